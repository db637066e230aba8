// The options screen (OptionEntry) with its EXTRA page, the vertical-monitor warning and the
// cancel question. Changes take effect at once; EXIT writes "config.dat", a confirmed cancel
// puts back every value the screen found on entry and writes nothing.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "src/demo/windows.h"
#include "src/game/backup.h"
#include "src/game/configdat.h"
#include "src/game/console.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/korun/krpad.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "src/korun/krtask.h"
#include "src/sys/syswindow.h"
#include "src/title/extras.h"
#include "src/title/title.h"
#include "win/api/loop.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

namespace {
void Yield() { krTaskYield(); }

constexpr uint32_t kCursorTex = 0x80021018, kCursorAnim = 0x8002101A, kBarTex = 0x80022005,
                   kStatusTex = 0x80022008, kArrowTex = 0x8002200C;
constexpr uint32_t SE_OPEN = 0x1042, SE_WINDOW = 0x104E;

// ---- the item table ----
struct OptionValue {
    const char* text;
    const char* help[3];
    // Help lines beyond this count are null and must not be shown.
    int helpCount;
};
struct OptionItem {
    const char* label;
    const OptionValue* values;  // one per value for fewer than 10 values, else one for the item
    int16_t valueCount;
    // Text line in the scrolling list, 16 pixels each. Items are three lines apart, except that
    // LIFE RECOVERY takes four because its value fills two lines.
    int16_t line;
};

const OptionValue kScreenValues[] = {
    {"HORIZONTAL 1", {"画面モードを設定します", "横画面１（縮小率７５％）", "ステータス：サイドバー"}, 3},
    {"HORIZONTAL 2", {"画面モードを設定します", "横画面２（縮小率７５％）", "ステータス：オリジナル"}, 3},
    {"VERTICAL", {"画面モードを設定します", "縦画面（右側が上方向）", "ステータス：オリジナル"}, 3},
    {"VERTICAL ROTATE", {"画面モードを設定します", "縦画面（左側が上方向）", "ステータス：オリジナル"}, 3},
};
const OptionValue kDifficultyValues[] = {
    {"VERY EASY", {"難易度を設定します", "とてもやさしい", "ランキング登録はできません"}, 3},
    {"EASY", {"難易度を設定します", "やさしい", "ランキング登録はできません"}, 3},
    {"NORMAL", {"難易度を設定します", "普通", nullptr}, 2},
    {"HARD", {"難易度を設定します", "難しい", "ランキング登録はできません"}, 3},
    {"VERY HARD", {"難易度を設定します", "とても難しい", "ランキング登録はできません"}, 3},
};
// Each text has a line break, which OptionItemsLayout must count to keep the values below it on
// their lines.
const OptionValue kLifeValues[] = {
    {"250000000 /        \n500000000 EVERY", {"ライフの回復頻度を設定します", "とてもやさしい", "ランキング登録はできません"}, 3},
    {"300000000 /        \n600000000 EVERY", {"ライフの回復頻度を設定します", "やさしい", "ランキング登録はできません"}, 3},
    {"400000000 /        \n700000000 EVERY", {"ライフの回復頻度を設定します", "普通", nullptr}, 2},
    {"500000000 /        \n800000000 EVERY", {"ライフの回復頻度を設定します", "難しい", "ランキング登録はできません"}, 3},
    {"600000000 /        \n900000000 EVERY", {"ライフの回復頻度を設定します", "とても難しい", "ランキング登録はできません"}, 3},
};
const OptionValue kWaitValues[] = {
    {"ON", {"ＷＡＩＴを設定します", "ＷＡＩＴあり", nullptr}, 2},
    {"OFF", {"ＷＡＩＴを設定します", "ＷＡＩＴなし", nullptr}, 2},
};
const OptionValue kSoundValues[] = {
    {"ARRANGED", {"ＢＧＭ音源をアレンジ", "付きで演奏します", nullptr}, 2},
    {"ARCADE", {"アーケードのＢＧＭ音源を", "忠実に再現します", nullptr}, 2},
};
const OptionValue kBgmHelp[] = {{"", {"ＢＧＭの音量を設定します", nullptr, nullptr}, 1}};
const OptionValue kSeHelp[] = {{"", {"ＳＥの音量を設定します", nullptr, nullptr}, 1}};
const OptionValue kVoiceHelp[] = {{"", {"音声の音量を設定します", nullptr, nullptr}, 1}};
const OptionValue kExtraHelp[] = {{"", {"ゲーム内の様々な設定を行えます", "変更するとランキング登録は", "できません"}, 3}};
const OptionValue kExitHelp[] = {{"", {"オプションを終了します", nullptr, nullptr}, 1}};

// These numbers index kItems, the working values in gOpt.value and the cases of OptionValueWrite
// alike, so the three must keep the same order.
constexpr int kItemScreen = 0, kItemSound = 4, kItemBgm = 5, kItemSe = 6, kItemVoice = 7, kItemExtra = 8;
// The first five items have one entry per value; from BGM VOLUME on there is a single entry that
// holds the help alone. A count of 128 gives the volumes 0 to 127.
const OptionItem kItems[OPTION_ITEMS_MAX] = {
    {"SCREEN MODE", kScreenValues, 4, 0},   {"GAME DIFFICULTY", kDifficultyValues, 5, 3},
    {"LIFE RECOVERY", kLifeValues, 5, 6},   {"WAIT", kWaitValues, 2, 10},
    {"SOUND MODE", kSoundValues, 2, 13},    {"BGM VOLUME", kBgmHelp, 128, 16},
    {"SE VOLUME", kSeHelp, 128, 19},        {"VOICE VOLUME", kVoiceHelp, 128, 22},
    {"EXTRA OPTION", kExtraHelp, 1, 25},    {"EXIT", kExitHelp, 1, 28},
};
// The table row of list item i: without EXTRA OPTION the ninth item is EXIT, on EXTRA OPTION's
// line.
const OptionItem kExitLocked = {"EXIT", kExitHelp, 1, 25};
// Every lookup goes through here because item 8 is EXTRA OPTION in the list of ten but EXIT in the
// list of nine.
const OptionItem& ItemAt(const OptionList& list, int i) {
    return (list.count < OPTION_ITEMS_MAX && i >= kItemExtra) ? kExitLocked : kItems[i];
}
bool IsExit(const OptionList& list, int i) { return i == list.count - 1; }
bool IsExtra(const OptionList& list, int i) { return list.count == OPTION_ITEMS_MAX && i == kItemExtra; }
bool IsVolume(int i) { return i >= kItemBgm && i <= kItemVoice; }

int Clamp127(int v) { return v < 0 ? 0 : v > 127 ? 127 : v; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Rules
// ---------------------------------------------------------------------------------------------
bool OptionExtraUnlockRule() {
    // Either enough play time or a furthest section above 10 unlocks the page. Without a current
    // record only the play time counts.
    const GameRecord* g = GameRecordCurrent;
    return GamePlayFrames >= PLAY_FRAMES_EXTRA || (g && g->furthestSection > 10);
}

// Sets the flag and never clears it, so an unlocked page stays unlocked when the rule no longer
// holds.
void OptionExtraUnlockUpdate() {
    if (!GameOptionsCurrent.extraPage && OptionExtraUnlockRule()) GameOptionsCurrent.extraPage = 1;
}

// A stored 256 is 100 percent. Adding 128 rounds to the nearest percent, which makes up for the
// truncation in OptionBulletSizeStored: 105 is stored as 268 and reads back as 105, where plain
// division would give 104.
int OptionBulletSizePercent(int stored) { return (stored * 100 + 128) / 256; }
int OptionBulletSizeStored(int percent) { return percent * 256 / 100; }

OptionSettings OptionSettingsCapture() {
    OptionSettings s{};
    // The stored screen mode is the list value plus 2. Modes outside the four list entries are
    // clamped so that the value can index kScreenValues and kStatus.
    const int mode = GameOptionsCurrent.screenMode - 2;
    s.value[0] = mode < 0 ? 0 : mode > 3 ? 3 : mode;
    s.value[1] = GameOptionsCurrent.difficulty;
    s.value[2] = GameOptionsCurrent.lifeRecovery;
    s.value[3] = GameWaitOption ? 1 : 0;
    s.value[4] = gSoundBgmSet ? 1 : 0;
    s.value[5] = Clamp127(gSoundBgmMaster);
    s.value[6] = Clamp127(gSoundSeMaster);
    s.value[7] = Clamp127(gSoundVoiceMaster);
    // The raw mode is kept beside the clamped value, so a cancel can put back even a mode the list
    // cannot show.
    s.screenMode = GameOptionsCurrent.screenMode;
    s.gameSpeed = GameOptionsCurrent.gameSpeed;
    s.bulletSpeed = GameOptionsCurrent.bulletSpeed;
    s.bulletSize = GameOptionsCurrent.bulletSize;
    s.tensionRange = GameOptionsCurrent.tensionRange;
    s.returnFire = GameOptionsCurrent.returnFire;
    s.extraPage = GameOptionsCurrent.extraPage;
    return s;
}

// Passes one list value on to the live settings. Items 8 and above have no value and are ignored.
void OptionValueWrite(int item, int value) {
    switch (item) {
    case 0: GameOptionsCurrent.screenMode = value + 2; break;
    case 1: GameOptionsCurrent.difficulty = value; break;
    case 2: GameOptionsCurrent.lifeRecovery = value; break;
    case 3: GameWaitOptionSet(value); break;
    case 4: gSoundBgmSet = value; break;
    case 5: gSoundBgmMaster = Clamp127(value); break;
    case 6: gSoundSeMaster = Clamp127(value); break;
    case 7: gSoundVoiceMaster = Clamp127(value); break;
    default: break;
    }
}

void OptionSettingsApply(const OptionSettings& s) {
    for (int i = 0; i < 8; ++i) OptionValueWrite(i, s.value[i]);
    // Must follow the loop, which writes the clamped mode. A stored mode of 0 was captured as
    // value 0, the loop writes 2, and this line brings back 0.
    GameOptionsCurrent.screenMode = s.screenMode;
    GameOptionsCurrent.gameSpeed = s.gameSpeed;
    GameOptionsCurrent.bulletSpeed = s.bulletSpeed;
    GameOptionsCurrent.bulletSize = s.bulletSize;
    GameOptionsCurrent.tensionRange = s.tensionRange;
    GameOptionsCurrent.returnFire = s.returnFire;
    GameOptionsCurrent.extraPage = s.extraPage;
}

int OptionItemLine(const OptionList& list, int item) { return ItemAt(list, item).line; }

void OptionListUp(OptionList* l) {
    if (l->cursor == 0) {
        l->cursor = l->count - 1;
        // Wrapping to EXIT puts six items on screen. With ten items the cursor goes to 9 and the
        // top to 4, leaving EXIT 15 lines below the top.
        l->top = l->count - 6;
        return;
    }
    --l->cursor;
    // Scrolls early so that one item stays visible above the cursor: moving up from 5 to 4 with
    // the top at 4 makes the top 3.
    if (l->cursor == l->top && l->cursor != 0) l->top = l->cursor - 1;
}

void OptionListDown(OptionList* l) {
    // The screen height of the item being left. From the top of the list, SOUND MODE is at 272 and
    // does not scroll; BGM VOLUME is at (16 + 4) * 16 = 320 and does.
    const int leaving = (OptionItemLine(*l, l->cursor) - OptionItemLine(*l, l->top) + 4) * 16;
    // The top stops at count - 6, the same last page that OptionListUp jumps to.
    if (l->top < l->count - 6 && leaving > 300) ++l->top;
    if (++l->cursor >= l->count) {
        l->cursor = 0;
        l->top = 0;
    }
}

int ExtraOptionStep(int row, int value, int dir) {
    if (row == 0) {
        static const int kSpeeds[3] = {50, 100, 200};
        // A speed between the three steps counts as the next higher one, so 75 is treated as 100
        // before it moves.
        int i = value <= 50 ? 0 : value <= 100 ? 1 : 2;
        // Adding 2 modulo 3 is one step back, so the speeds wrap both ways: 200 goes on to 50.
        i = (i + (dir > 0 ? 1 : 2)) % 3;
        return kSpeeds[i];
    }
    if (row >= 1 && row <= 3) {
        value += dir > 0 ? 5 : -5;
        // The percentages wrap at their ends: 300 plus 5 becomes 50, and 50 minus 5 becomes 300.
        // Callers that want to stop at a limit must check before calling.
        if (value > 300) value = 50;
        if (value < 50) value = 300;
        return value;
    }
    // Adding 3 modulo 4 is one step back through the four patterns.
    if (row == 4) return (value + (dir > 0 ? 1 : 3)) % 4;
    return value;
}

// ---------------------------------------------------------------------------------------------
// The screen
// ---------------------------------------------------------------------------------------------
namespace {
// Layout of the illustration behind the list for one screen mode: the play field rectangle, then
// the places, scale and turn of the four status pictures. The bound34 field picks the image for
// the third and fourth picture.
struct StatusRow {
    int16_t x, y, w, h;
    int16_t pos[4][2];
    float scale;
    int32_t angle;
    int bound34;
};
// Indexed by the SCREEN MODE value, so the rows follow the order of kScreenValues.
const StatusRow kStatus[4] = {
    {140, 0, 360, 480, {{20, 20}, {488, 20}, {20, 350}, {512, 350}}, 1.0f, 0, 3},
    {140, 0, 360, 480, {{144, 4}, {380, 4}, {144, 436}, {360, 436}}, 0.75f, 0, 2},
    {0, 0, 640, 480, {{628, 4}, {628, 324}, {56, 4}, {56, 292}}, 1.0f, 0xC000, 2},
    {0, 0, 640, 480, {{4, 474}, {4, 148}, {584, 474}, {584, 186}}, 1.0f, 0x4000, 2},
};

// All state of the open list. The value array is the working copy that the layout and drawing
// read, and kept holds the settings from entry for a cancel.
struct OptionScreen {
    OptionList list;
    int value[8];
    OptionSettings kept;
    KRSPRITE* cursor;
    KRSPRITE* bar;
    KRSPRITE* status[4];
    KRSPRITE* arrows[2];
    int arrowStep, arrowFrame;
    bool arrowsOn;
    ConsoleText* labels;
    ConsoleText* values;
    WindowsSlot* help;
    EffectRecord* record;
    int bgmTest, bgmTestPhase;  // the music test's counter; phase 1 running up, 2 running down
    bool warned, enteredVertical;
    bool pageOpen;  // the EXTRA page hides the list under it
};
OptionScreen gOpt;

void StatusPicturesSet(bool create) {
    const StatusRow& r = kStatus[gOpt.value[kItemScreen]];
    for (int i = 0; i < 4; ++i) {
        KRSPRITE* s = gOpt.status[i];
        if (!s) continue;
        const int bound = i < 2 ? i : r.bound34;
        // On opening the sprite gets its texture and image. Later mode changes only switch the
        // image on the existing material, and both paths then set place, scale and angle.
        if (create) SceneSpritePlaceUpright(s, 83, kStatusTex, bound, r.pos[i][0], r.pos[i][1]);
        else if (s->mat) krMaterialBoundSet(bound, s->mat);
        s->x = r.pos[i][0];
        s->y = r.pos[i][1];
        s->scaleX = s->scaleY = r.scale;
        s->angle = r.angle;
    }
}

// The illustration's play field and the volume gauges of the rows on screen.
void OptionDraw(EffectRecord*) {
    const StatusRow& r = kStatus[gOpt.value[kItemScreen]];
    FrontRectFill(r.x, r.y, r.w, r.h, 0x40B28B00u, 84);
    FrontRectOutline(r.x, r.y, r.w, r.h, 2, 0xFFFFFFFFu, 84);
    // The gauges are drawn apart from the list's texts, so they need their own test to vanish
    // under the EXTRA page.
    for (int i = kItemBgm; i <= kItemVoice && !gOpt.pageOpen; ++i) {
        const int rel = OptionItemLine(gOpt.list, i) - OptionItemLine(gOpt.list, gOpt.list.top);
        // The same 17-line window that OptionItemsLayout uses for the labels, so a gauge is drawn
        // just when its label is.
        if (rel < 0 || rel > 16) continue;
        // Under the label, on its value line (the labels' glyphs are 16 pixels high).
        const int y = (rel + 4) * 16 + 20;
        // Scales 0 to 127 onto a 192 pixel gauge: 64 gives 97, and 127 gives 192.48, cut to 192.
        int fill = int(float(gOpt.value[i]) * 1.515625f);
        if (fill > 192) fill = 192;
        FrontRectFill(256, y, fill, 4, 0xFFABC5F2u, 83);
        // One pixel larger than the full gauge on each side, hence 194 by 6 starting at 255.
        FrontRectOutline(255, y - 1, 194, 6, 1, 0xFFFFFFFFu, 83);
    }
}

void OptionArrowsStep(EffectRecord*) {
    // The arrows move on every second call. Their visibility is also updated here, so a change of
    // arrowsOn can take a call longer to show.
    if (++gOpt.arrowFrame < 2) return;
    gOpt.arrowFrame = 0;
    // Nine positions, 0 to 8: the upper arrow drifts from 16 to 8 and the lower one from 432 to
    // 440, then both jump back.
    if (++gOpt.arrowStep > 8) gOpt.arrowStep = 0;
    const OptionList& l = gOpt.list;
    const bool firstHidden = l.top > 0;
    // The lower arrow shows while the last item is more than 16 lines below the top, outside the
    // visible window.
    const int lastRel = OptionItemLine(l, l.count - 1) - OptionItemLine(l, l.top);
    if (gOpt.arrows[0]) {
        gOpt.arrows[0]->y = 16 - gOpt.arrowStep;
        gOpt.arrows[0]->flags = (gOpt.arrowsOn && firstHidden) ? gOpt.arrows[0]->flags | KRSP_DISP
                                                               : gOpt.arrows[0]->flags & ~KRSP_DISP;
    }
    if (gOpt.arrows[1]) {
        gOpt.arrows[1]->y = 432 + gOpt.arrowStep;
        gOpt.arrows[1]->flags = (gOpt.arrowsOn && lastRel > 16) ? gOpt.arrows[1]->flags | KRSP_DISP
                                                                : gOpt.arrows[1]->flags & ~KRSP_DISP;
    }
}

void OptionItemsLayout() {
    char labels[CONSOLE_TEXT_SIZE] = "", values[CONSOLE_TEXT_SIZE] = "";
    size_t nl = 0, nv = 0;
    const OptionList& l = gOpt.list;
    const int topLine = OptionItemLine(l, l.top);
    // One text for the labels and one for the values, each a line per 16 pixels from y 64.
    int labelLine = 0, valueLine = 0;
    for (int i = 0; i < l.count; ++i) {
        const OptionItem& it = ItemAt(l, i);
        const int rel = it.line - topLine;
        if (rel >= 0 && rel <= 16) {
            for (; labelLine < rel; ++labelLine) nl += size_t(std::snprintf(labels + nl, sizeof labels - nl, "\n"));
            nl += size_t(std::snprintf(labels + nl, sizeof labels - nl, "%s", it.label));
        }
        // Values stand one line below their label, so the limit of 15 keeps them inside the same
        // window.
        if (i < 5 && rel >= -1 && rel <= 15) {
            const char* v = it.values[gOpt.value[i]].text;
            for (; valueLine < rel + 1; ++valueLine) nv += size_t(std::snprintf(values + nv, sizeof values - nv, "\n"));
            nv += size_t(std::snprintf(values + nv, sizeof values - nv, "%s", v));
            // A two-line value has already moved the text one line down. Without this count the
            // values after LIFE RECOVERY would land a line too low.
            if (std::strchr(v, '\n')) ++valueLine;
        }
        // The snprintf return value is the length it wanted to write, so after a cut text the
        // offset could lie past the buffer. This brings it back before the next item.
        if (nl >= sizeof labels) nl = sizeof labels - 1;
        if (nv >= sizeof values) nv = sizeof values - 1;
    }
    if (gOpt.labels) ConsoleTextSet(labels, gOpt.labels, 208, 64);
    if (gOpt.values) {
        ConsoleTextSet(values, gOpt.values, 448, 64);
        ConsoleAlignRight(gOpt.values);
    }
    // The texts start at y 64, four lines down. With the cursor on the top item y is 64, which
    // puts the cursor sprite at 73 and the bar at 63.
    const int y = (OptionItemLine(l, l.cursor) - topLine + 4) * 16;
    if (gOpt.cursor) {
        gOpt.cursor->x = 184;
        gOpt.cursor->y = y + 9;
    }
    if (gOpt.bar) {
        gOpt.bar->x = 196;
        gOpt.bar->y = y - 1;
    }
}

void OptionHelpOpen() {
    FrontHelpClose(gOpt.help);
    const OptionList& l = gOpt.list;
    const OptionItem& it = ItemAt(l, l.cursor);
    // The first five items have help for each value. The others have one entry, so using a volume
    // as the index would run past their table.
    const bool perValue = l.cursor < 5;
    const OptionValue& v = it.values[perValue ? gOpt.value[l.cursor] : 0];
    gOpt.help = FrontHelpOpen(3, 184, 350, 15, v.help, v.helpCount);
}

void CursorShow(bool on) {
    for (KRSPRITE* s : {gOpt.cursor, gOpt.bar})
        if (s) s->flags = on ? s->flags | KRSP_DISP : s->flags & ~KRSP_DISP;
    // The arrows' display flags belong to OptionArrowsStep, so only the switch is set here.
    gOpt.arrowsOn = on;
}

void ListShow(bool on) {
    // OptionDraw reads this flag to leave out the volume gauges, which hiding the two texts would
    // not remove.
    gOpt.pageOpen = !on;
    for (ConsoleText* t : {gOpt.labels, gOpt.values})
        if (t) ConsoleShow(t, on ? 1 : 0);
}

void OptionVerticalWarning() {
    static const char* const kLines[] = {
        "！　警告　！\n\n", "このモードでプレイする時は、ＴＶもしくは\n", "モニターを縦置きにして下さい。\n\n",
        "ただし、普通のＴＶやモニターを縦置きにすると、\n", "故障の原因となる恐れがあります。\n",
        "なるべく縦置きに対応したＴＶやモニターを\n", "ご使用下さい。\n\n",
        "なお、ＴＶやモニターを縦置きにした事による\n", "故障が生じた場合の保証は致しかねますので、\n",
        "予めご了承下さい。\n\n", "\aＯＫ\n",
    };
    SoundPlay(SE_WINDOW);
    FrontSysQuestion(32, 48, 576, 384, kLines, int(std::size(kLines)), 0, SYSWIN_SEL_CANCEL);
}

bool OptionCancelQuestion() {
    static const char* const kLines[] = {
        "ＯＰＴＩＯＮ設定が有効になりませんが、\n", "よろしいですか？\n\n", "\aはい\n", "\aいいえ\n\n",
        "設定を有効にするには、ＥＸＩＴを選択\n", "してＯＰＴＩＯＮを終了してください。\n",
    };
    SoundPlay(SE_WINDOW);
    // Answer 0 is the first choice, yes. Any other answer keeps the player on the options screen.
    return FrontSysQuestion(92, 96, 456, 288, kLines, int(std::size(kLines)), 1, SYSWIN_SEL_CANCEL) == 0;
}

// The first confirm starts the music and the next one stops it, but only once BgmTestStep has run
// the counter down to 1. Presses while either run is in progress are ignored.
void BgmTestConfirm() {
    if (gOpt.bgmTest == 0) {
        if (!SoundOff()) {
            StreamStop(0);
            StreamRelease(0);
        }
        BgmFade(0, 127);
        BgmSetLevel(127);
        BgmOpen(3);
        BgmPlay();
        gOpt.bgmTest = 20;
        gOpt.bgmTestPhase = 1;
    } else if (gOpt.bgmTest == 1 && gOpt.bgmTestPhase == 1) {
        StreamStop(0);
        gOpt.bgmTest = 20;
        gOpt.bgmTestPhase = 2;
    }
}

// In phase 1 the counter falls from 20 and rests at 1 while the music plays. In phase 2 it falls
// to 0 and the phase clears, which allows a new start.
void BgmTestStep() {
    if (gOpt.bgmTestPhase == 1 && gOpt.bgmTest > 1) --gOpt.bgmTest;
    if (gOpt.bgmTestPhase == 2 && gOpt.bgmTest > 0 && --gOpt.bgmTest == 0) gOpt.bgmTestPhase = 0;
}

// The EXTRA page: five play settings over a darkened panel.
struct ExtraPage {
    // Rows 0 to 4 are the settings held in value, and row 5 is EXIT. The values are working copies
    // until the page closes.
    int row, value[5];
    bool helpDue;
    ConsoleText* labels;
    ConsoleText* values;
    KRSPRITE* cursor;
    WindowsSlot* help;
};
ExtraPage gExtra;
ConsoleFont gExtraFont;  // the small font with the page's 24-pixel rows

// One place per row, 24 pixels apart to match the page's line height. EXIT stands apart because a
// blank line precedes it in the label text.
const int16_t kExtraCursor[6][2] = {{118, 166}, {118, 190}, {118, 214}, {118, 238}, {118, 262}, {278, 310}};
const char* const kPatternNames[4] = {"     NORMAL", "  EXTREME_2", "  EXTREME_3", "EXTREME_MIX"};
const char* const kExtraHelp0[] = {"ゲーム速度", "ゲーム全体の速度を設定します", "全ての速度に影響します"};
const char* const kExtraHelp1[] = {"敵弾速度", "敵の発射する弾の速度を設定します", "ただし、レーザーの速度は変化しません"};
const char* const kExtraHelp2[] = {"敵弾サイズ", "敵の発射する弾のサイズを設定します"};
const char* const kExtraHelp3[] = {"Ｔ・Ｂ・Ｓレンジ", "Ｔ・Ｂ・Ｓレンジを設定します"};
const char* const kPatternHelp[4] = {"通常のＥＸＴＲＥＭＥ　ＭＯＤＥです", "より多くの撃ち返し弾が発生します",
                                     "全方向系の撃ち返しが発生します", "全ての撃ち返しパターンがランダムに発生します"};

void ExtraBackdrop(EffectRecord*) {
    // The first fill darkens the full 640 by 480 screen, the second draws the panel. Both use 82,
    // between the list's 83 and the page's own 81.
    FrontRectFill(0, 0, 640, 480, 0xC8000000u, 82);
    FrontRectFill(96, 90, 448, 248, 0x40B28B00u, 82);
    FrontRectOutline(96, 90, 448, 248, 2, 0xFFFFFFFFu, 82);
}

void ExtraValuesPrint() {
    char text[256];
    // Five lines in the order of the setting labels, printed from the same height as GAME SPEED so
    // that each value stands beside its name.
    std::snprintf(text, sizeof text, "%d%%\n%d%%\n%d%%\n%d%%\n%s", gExtra.value[0], gExtra.value[1], gExtra.value[2],
                  gExtra.value[3], kPatternNames[gExtra.value[4] & 3]);
    if (gExtra.values) {
        ConsoleTextSet(text, gExtra.values, 504, 152);
        ConsoleAlignRight(gExtra.values);
    }
    if (gExtra.cursor) {
        gExtra.cursor->x = kExtraCursor[gExtra.row][0];
        gExtra.cursor->y = kExtraCursor[gExtra.row][1];
    }
}

void ExtraHelpOpen() {
    FrontHelpClose(gExtra.help);
    const char* pattern[2] = {"ＥＸＴＲＥＭＥ設定", nullptr};
    const char* const* lines = nullptr;
    int n = 0;
    switch (gExtra.row) {
    case 0: lines = kExtraHelp0, n = 3; break;
    case 1: lines = kExtraHelp1, n = 3; break;
    case 2: lines = kExtraHelp2, n = 2; break;
    case 3: lines = kExtraHelp3, n = 2; break;
    case 4: {
        // Static because the pointer to this array is used after the case's block has ended.
        static const char* rows[3];
        rows[0] = pattern[0];
        rows[1] = "敵弾の撃ち返しパターンを設定します";
        rows[2] = kPatternHelp[gExtra.value[4] & 3];
        lines = rows, n = 3;
        break;
    }
    default: break;
    }
    // EXIT sets no lines, so the help window stays closed on that row.
    if (lines) gExtra.help = FrontHelpOpen(3, 128, 350, 22, lines, n);
}

// One frame of the page's input; true when EXIT was confirmed.
bool ExtraOptionInput() {
    const uint32_t rep = MenuRepeat(0) | MenuRepeat(1), trig = MenuTrigger(0) | MenuTrigger(1);
    uint32_t d = rep & KRPAD_DIRECTIONS;
    // A held direction stops at the first and last row; wrapping round needs a fresh press.
    if (gExtra.row == 0 && !(trig & MENU_UP)) d &= ~MENU_UP;
    if (gExtra.row == 5 && !(trig & MENU_DOWN)) d &= ~MENU_DOWN;
    // Opposite directions can come from the two merged pads, and they cancel each other.
    if ((d & MENU_UP) && (d & MENU_DOWN)) d &= ~(MENU_UP | MENU_DOWN);
    if ((d & MENU_LEFT) && (d & MENU_RIGHT)) d &= ~(MENU_LEFT | MENU_RIGHT);
    bool moved = false;
    if (d & (MENU_UP | MENU_DOWN)) {
        // Adding 5 modulo 6 is one row up, so row 0 goes to EXIT.
        gExtra.row = (gExtra.row + ((d & MENU_UP) ? 5 : 1)) % 6;
        SoundPlay(SE_OPEN);
        FrontHelpClose(gExtra.help);
        // The new help window opens on the first frame without a move, so running through the rows
        // does not open one for each.
        gExtra.helpDue = true;
        moved = true;
    } else if ((d & (MENU_LEFT | MENU_RIGHT)) && gExtra.row < 5) {
        int& v = gExtra.value[gExtra.row];
        const int low = gExtra.row == 4 ? 0 : 50, high = gExtra.row == 0 ? 200 : gExtra.row == 4 ? 3 : 300;
        const int dir = (d & MENU_RIGHT) ? 1 : -1;
        const bool fresh = (trig & (dir > 0 ? MENU_RIGHT : MENU_LEFT)) != 0;
        // A repeat stops at the limit and a fresh press may pass it. Holding right halts at 300,
        // and pressing right again wraps to 50 in ExtraOptionStep.
        if (fresh || (dir > 0 ? v < high : v > low)) {
            v = ExtraOptionStep(gExtra.row, v, dir);
            SoundPlay(SE_OPEN);
            // This is the one setting whose help text depends on the value.
            if (gExtra.row == 4) gExtra.helpDue = true;
            moved = true;
        }
    }
    ExtraValuesPrint();
    if (!moved && gExtra.helpDue) {
        gExtra.helpDue = false;
        ExtraHelpOpen();
    }
    if ((trig & MENU_CONFIRM) && gExtra.row == 5) {
        SoundPlay(SE_SUBCHOICE);
        return true;
    }
    return false;
}

void ExtraOptionPage() {
    Yield();
    Yield();
    Yield();
    SoundPlay(SE_WINDOW);
    EffectRecord* rec = SceneEffectMake(nullptr, ExtraBackdrop, nullptr, 0);
    gExtra = ExtraPage{};
    // The settings are edited as copies and written back after EXIT. The bullet size is shown in
    // percent and converted both ways.
    gExtra.value[0] = GameOptionsCurrent.gameSpeed;
    gExtra.value[1] = GameOptionsCurrent.bulletSpeed;
    gExtra.value[2] = OptionBulletSizePercent(GameOptionsCurrent.bulletSize);
    gExtra.value[3] = GameOptionsCurrent.tensionRange;
    gExtra.value[4] = GameOptionsCurrent.returnFire & 3;
    // A copy, so the 24-pixel line height does not reach the list's texts, which use
    // FrontSmallFont itself.
    gExtraFont = FrontSmallFont;
    gExtraFont.lineHeight = 24;
    gExtra.labels = FrontTextCreate(&gExtraFont, 132, 104, 81,
                                    "           EXTRA OPTION\n\nGAME SPEED\nBULLET SPEED\nBULLET SIZE\n"
                                    "T|B|S RANGE\nEXTREME MODE\n\n                    EXIT\n");
    gExtra.values = FrontTextCreate(&gExtraFont, 504, 152, 81, " ");
    gExtra.cursor = krSpriteCreate();
    SceneSpritePlaceUpright(gExtra.cursor, 81, kCursorTex, -1, 118, 166);
    if (gExtra.cursor) krSpAnimSetByID(gExtra.cursor, kCursorAnim);
    ExtraValuesPrint();
    ExtraHelpOpen();
    for (;;) {
        const int steps = GameStepCounter;
        Yield();
        // If more than one game step passed during the yield the speed is set to 200, otherwise to
        // 100. The page puts it back to 100 when it closes.
        gGameSpeed = GameStepCounter - steps > 1 ? 200 : 100;
        if (ExtraOptionInput()) break;
    }
    GameOptionsCurrent.bulletSpeed = gExtra.value[1];
    GameOptionsCurrent.gameSpeed = gExtra.value[0];
    GameOptionsCurrent.bulletSize = OptionBulletSizeStored(gExtra.value[2]);
    GameOptionsCurrent.tensionRange = gExtra.value[3];
    GameOptionsCurrent.returnFire = gExtra.value[4];
    FrontHelpClose(gExtra.help);
    if (gExtra.labels) ConsoleDestroy(gExtra.labels);
    if (gExtra.values) ConsoleDestroy(gExtra.values);
    if (gExtra.cursor) krSpriteDestroy(gExtra.cursor);
    if (rec) EffectKill(rec);
    gExtra = ExtraPage{};
    gGameSpeed = 100;
}

// Opening: the working values, the kept copy, the sprites, the texts and the help window.
void OptionOpen() {
    // Must run before the list is counted, so a page that has just been unlocked shows up at once.
    OptionExtraUnlockUpdate();
    gOpt = OptionScreen{};
    gOpt.list = {GameOptionsCurrent.extraPage ? OPTION_ITEMS_MAX : OPTION_ITEMS_MAX - 1, 0, 0};
    // Captured before this screen writes any setting, and after the unlock, so a cancel does not
    // take the new page away.
    gOpt.kept = OptionSettingsCapture();
    for (int i = 0; i < 8; ++i) gOpt.value[i] = gOpt.kept.value[i];
    // Values 2 and 3 are the vertical modes. A player who enters with one of them gets no warning
    // about turning the monitor.
    gOpt.enteredVertical = gOpt.value[kItemScreen] >= 2;
    WindowsInit();
    FrontSmallFontTake();
    for (KRSPRITE*& s : gOpt.status) s = krSpriteCreate();
    StatusPicturesSet(true);
    gOpt.cursor = krSpriteCreate();
    SceneSpritePlaceUpright(gOpt.cursor, 83, kCursorTex, -1, 184, 73);
    if (gOpt.cursor) krSpAnimSetByID(gOpt.cursor, kCursorAnim);
    gOpt.bar = krSpriteCreate();
    SceneSpritePlaceUpright(gOpt.bar, 83, kBarTex, -1, 196, 63);
    SceneSpriteAlpha(gOpt.bar, 72);  // the label shows through
    gOpt.labels = FrontTextCreate(&FrontSmallFont, 208, 64, 83, " ");
    gOpt.values = FrontTextCreate(&FrontSmallFont, 448, 80, 83, " ");
    for (int i = 0; i < 2; ++i) {
        gOpt.arrows[i] = krSpriteCreate();
        SceneSpritePlaceUpright(gOpt.arrows[i], 83, kArrowTex, i, 290, i ? 432 : 16);
    }
    gOpt.arrowsOn = true;
    // From here on the arrows are stepped and the illustration drawn through this record, which
    // reads the values and sprites set up above.
    gOpt.record = SceneEffectMake(OptionArrowsStep, OptionDraw, nullptr, 0);
    // Writes the volumes back in their clamped form, so the sound uses the same 0 to 127 values
    // that the gauges show.
    for (int i = kItemBgm; i <= kItemVoice; ++i) OptionValueWrite(i, gOpt.value[i]);
    BgmSetLevel(127);
    OptionItemsLayout();
    OptionHelpOpen();
}

void OptionClose(bool save) {
    SoundStopAll();
    if (!SoundOff()) StreamStop(0);
    // Lets a running music test count down before the screen goes. The counter is at most 20, so
    // 30 frames are enough.
    for (int f = 0; f < 30 && gOpt.bgmTest > 0; ++f) {
        // A test that is still playing rests at 1 and would not reach 0 in phase 1, so it is moved
        // on to the run down.
        if (gOpt.bgmTestPhase == 1) gOpt.bgmTestPhase = 2;
        BgmTestStep();
        Yield();
    }
    // The record goes first because its step moves the arrow sprites that are destroyed below.
    if (gOpt.record) EffectKill(gOpt.record);
    for (KRSPRITE* s : gOpt.status)
        if (s) krSpriteDestroy(s);
    FrontHelpClose(gOpt.help);
    if (gOpt.labels) ConsoleDestroy(gOpt.labels);
    if (gOpt.values) ConsoleDestroy(gOpt.values);
    for (KRSPRITE* s : {gOpt.cursor, gOpt.bar, gOpt.arrows[0], gOpt.arrows[1]})
        if (s) krSpriteDestroy(s);
    FrontSmallFontDrop();
    WindowsExit();
    // This also clears the kept settings, so a cancel must have applied them before OptionClose is
    // called.
    gOpt = OptionScreen{};
    if (save) ConfigDatSave();
}

// One frame of the list: 1 leave and save, -1 leave without saving, 0 stay.
int OptionListFrame() {
    OptionList& l = gOpt.list;
    const uint32_t rep = MenuRepeat(0) | MenuRepeat(1), trig = MenuTrigger(0) | MenuTrigger(1);
    uint32_t d = rep & KRPAD_DIRECTIONS;
    if ((d & MENU_UP) && (d & MENU_DOWN)) d &= ~(MENU_UP | MENU_DOWN);
    if ((d & MENU_LEFT) && (d & MENU_RIGHT)) d &= ~(MENU_LEFT | MENU_RIGHT);
    // Holding a direction stops at either end of the list; wrapping round needs a fresh press.
    if (l.cursor == 0 && !(trig & MENU_UP)) d &= ~MENU_UP;
    if (l.cursor == l.count - 1 && !(trig & MENU_DOWN)) d &= ~MENU_DOWN;
    // Moving through the list wins over changing a value when both directions are held.
    if (d & (MENU_UP | MENU_DOWN)) d &= ~(MENU_LEFT | MENU_RIGHT);
    bool changed = false, volume = false;
    if (d & MENU_UP) {
        SoundPlay(SE_OPEN);
        OptionListUp(&l);
        changed = true;
    } else if (d & MENU_DOWN) {
        SoundPlay(SE_OPEN);
        OptionListDown(&l);
        changed = true;
    } else if ((d & (MENU_LEFT | MENU_RIGHT)) && l.cursor < 8 && ItemAt(l, l.cursor).valueCount > 1) {
        int& v = gOpt.value[l.cursor];
        const int n = v + ((d & MENU_RIGHT) ? 1 : -1);
        // Unlike on the EXTRA page, values stop at both ends and do not wrap.
        if (n >= 0 && n < ItemAt(l, l.cursor).valueCount) {
            SoundPlay(SE_OPEN);
            v = n;
            // The change is live at once, which is why leaving by cancel has to restore the kept
            // copy.
            OptionValueWrite(l.cursor, v);
            changed = true;
            volume = IsVolume(l.cursor);
            if (l.cursor == kItemScreen) {
                StatusPicturesSet(false);
                // The warning comes at most once per visit, on the first change to a vertical
                // mode. The cursor and arrows are hidden while it is open.
                if (v >= 2 && !gOpt.warned && !gOpt.enteredVertical) {
                    gOpt.warned = true;
                    CursorShow(false);
                    OptionVerticalWarning();
                    CursorShow(true);
                }
            }
            if (l.cursor == kItemSound || l.cursor == kItemBgm) BgmSetLevel(127);
        }
    }
    if (changed) {
        OptionItemsLayout();
        // A volume has the same help at each level, so its window is left open while the gauge
        // moves.
        if (!volume) OptionHelpOpen();
    }
    const uint32_t held = krPad[0].current | krPad[1].current;
    if ((held & KRPAD_ANALOG3) && l.cursor == kItemSe) SoundPlay(0x3401);
    if (trig & MENU_CONFIRM) {
        if (IsExtra(l, l.cursor)) {
            // The list's help, cursor and texts must be out of the way before the page opens,
            // because ExtraOptionPage runs its own loop and returns only after EXIT.
            FrontHelpClose(gOpt.help);
            CursorShow(false);
            ListShow(false);
            ExtraOptionPage();
            ListShow(true);
            CursorShow(true);
            OptionHelpOpen();
        } else if (IsExit(l, l.cursor)) {
            SoundPlay(SE_SUBCHOICE);
            return 1;
        } else if (l.cursor == kItemBgm) {
            BgmTestConfirm();
        } else if (l.cursor == kItemSe) {
            SoundPlay(0x1300);
        } else if (l.cursor == kItemVoice) {
            SoundPlay(0x12500);
        }
    } else if (trig & MENU_CANCEL) {
        SoundPlay(SE_REFUSE);
        CursorShow(false);
        if (OptionCancelQuestion()) {
            OptionSettingsApply(gOpt.kept);
            GameOptionsCurrent.extraPage = gOpt.kept.extraPage;
            // The restored flag may be older than the unlock, so the rule is asked once more.
            OptionExtraUnlockUpdate();
            BgmSetLevel(127);
            return -1;
        }
        CursorShow(true);
    }
    if (trig & KRPAD_AUTO) SoundStopAll();
    // Runs on each frame that stays on the screen. When the screen is left, OptionClose finishes
    // the count.
    BgmTestStep();
    return 0;
}
}  // namespace

// Runs the whole screen inside this call, yielding once before each frame of input. Only EXIT
// gives a positive result and saves; a confirmed cancel gives -1 and closes without writing.
int OptionEntry() {
    OptionOpen();
    int r = 0;
    while (r == 0) {
        Yield();
        r = OptionListFrame();
    }
    OptionClose(r > 0);
    return 0;
}
