// The pause menu: RESTART, WAIT ON/OFF, MAIN MENU, EXIT GAME and RESUME over a frozen game, the
// confirmation of the three items that end it, and the notices of the stop warning and the
// replay-playback prompt. Runs in the frame loop itself, between the pause check and the render.
#include <cstdio>
#include <cstring>

#include "src/game/console.h"
#include "src/game/game.h"
#include "src/korun/krpad.h"
#include "src/korun/krscene.h"
#include "src/sys/sjis.h"
#include "src/sys/syssprite.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

// Splits the pause into two input steps and a drawing step that share the cursor, kind and window
// geometry. PauseWindowUpdate opens, draws and closes the window as its open argument changes.
// PauseMenuStep handles the item list, kind 1, and PauseConfirmStep the YES/NO question, kind 2;
// each moves to the other by changing PauseMenuKind. Both return 0 to stay paused and 1 to resume,
// and the confirmation returns 2, 3 or 4 for exit, main menu and restart.
uint8_t PauseMenuKind = 0;
uint8_t PauseReduced = 0;
uint8_t PauseItemCount = 5;
uint8_t PauseCursor = 0;
uint8_t PauseConfirmCursor = 1;
uint8_t PauseNoticeKind = 0;
int16_t PauseCursorPulse = 0;

namespace {
constexpr int kLine = 40;
// Cancel and confirm each hold two bits, and the steps test for a nonzero overlap, so either
// button of the pair is enough.
constexpr uint32_t kUp = 0x01, kDown = 0x02, kCancel = 0x220, kConfirm = 0x90;
constexpr int kItemRestart = 0, kItemWait = 1, kItemMainMenu = 2, kItemExit = 3, kItemResume = 4;
// Must list the same items in the same order as the reduced text of PauseTextBuild: cursor 0 is
// WAIT, 1 is EXIT GAME, 2 is RESUME.
constexpr int kReducedItems[3] = {kItemWait, kItemExit, kItemResume};

// The two notices (held as UTF-8 here; shown as Shift-JIS).
const char kNoticeReplay[] = "リプレイ再生を続ける場合はＳボタンを、\n中止する場合はＡボタンを押してください\n";
const char kNoticeStop[] = "ゲームを中止します。今回のプレイの\n記録は保存できません。よろしいですか？\n";

ConsoleFont gPauseFont = {};
ConsoleText* gMenuText = nullptr;
int16_t gX = 0, gY = 0, gW = 0, gH = 0;
uint8_t gBlink = 0, gBlinkCount = 0, gShownWait = 0;
SysSprite* gNotice = nullptr;

int ItemAt(int cursor) { return PauseReduced ? kReducedItems[cursor] : cursor; }

void TextPlace(const char* text) {
    if (!gMenuText) return;
    ConsoleTextSet(text, gMenuText, gY + 16, gX + 16);
}

// The layout is rotated, so gH spans x, the direction in which lines advance, and gW spans y. The
// line count is the title plus the items: six lines give gH 260 and gX 190, four give 180 and 230.
void MainGeometry() {
    int lines = PauseReduced ? 4 : 6;
    gH = int16_t(lines * kLine + 20);
    gW = 180;
    gX = int16_t((640 - gH) / 2);
    gY = 150;
}

void MenuTextBuild() {
    char text[CONSOLE_TEXT_SIZE];
    PauseTextBuild(text, sizeof text);
    TextPlace(text);
}

void ConfirmTextBuild() {
    gW = 220;
    gH = 140;
    gX = 250;
    gY = 130;
    static const char* const kQuestions[4] = {" RESTART OK?\n", "\n", "MAIN MENU OK?\n", "EXIT GAME OK?\n"};
    int item = ItemAt(PauseCursor);
    // While blinked off, the question becomes a bare newline, so YES and NO stay on their lines
    // under the cursor bar. RESUME is item 4, past the table's end, hence the bound.
    const char* q = gBlink ? "\n" : (item < 4 ? kQuestions[item] : "\n");
    char text[CONSOLE_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%s%s%s", q, "          YES\n", "          NO\n");
    TextPlace(text);
}

// Setting previous to current and clearing trigger and repeat keeps the press that closed the menu
// from also acting in the game.
void PauseEnd(int vibration) {
    SoundUnmuteAll();
    krPadVibrateCtrl(vibration);
    for (int p = 0; p < KRPAD_PLAYERS; ++p) {
        krPad[p].previous = krPad[p].current;
        krPad[p].trigger = 0;
        krPad[p].repeat = 0;
        GameInput[p] = {0, 0};
    }
}

uint32_t Buttons() {
    return (krPad[0].trigger & krPadEnableMask[0]) | (krPad[1].trigger & krPadEnableMask[1]);
}

void BlinkStep(bool confirm) {
    // The count rises by 2 during a slowdown, so the blink flips after 15 calls instead of 30.
    gBlinkCount = uint8_t(gBlinkCount + (GameSlowdownActive() ? 2 : 1));
    if (gBlinkCount >= 30) {
        gBlink ^= 1;
        gBlinkCount = 0;
        if (confirm) ConfirmTextBuild();
        else MenuTextBuild();
    }
}

void WindowOpen() {
    PauseMenuKind = 1;
    // PauseReduced comes first because the item count, MainGeometry and the text all depend on it.
    PauseReduced = GamePracticeFlag ? 1 : 0;
    PauseItemCount = PauseReduced ? 3 : 5;
    MainGeometry();
    gBlink = 0;
    gBlinkCount = 0;
    // The private font is copied from the default once, with a line height equal to the cursor
    // bar's step; the texture is taken afresh at each opening.
    if (!gPauseFont.map) {
        gPauseFont = ConsoleFontDefault;
        gPauseFont.lineHeight = kLine;
    }
    gPauseFont.texture = ConsoleFontDefault.texture;
    gMenuText = ConsolePrintf(166, PauseReduced ? 246 : 206, " ");
    if (gMenuText) gMenuText->font = &gPauseFont;
    // The cursor starts on the last item, RESUME in both lists.
    PauseCursor = uint8_t(PauseItemCount - 1);
    MenuTextBuild();
    krPadVibrateCtrl(2);
    SoundMute(1);
    gSoundBgmMute = 1;
    if (!SoundOff()) StreamSetVolume(-10000, 0);
    SoundPlay(4174);
}

void WindowClose() {
    PauseMenuKind = 0;
    if (gMenuText) ConsoleDestroy(gMenuText);
    gMenuText = nullptr;
}

void NoticeSet(int kind) {
    // The same notice is not rebuilt while its sprite exists, so this can be called every frame.
    // Kind 0 only removes the notice.
    if (PauseNoticeKind == kind && gNotice) return;
    if (gNotice) SysSpriteFree(gNotice);
    gNotice = nullptr;
    PauseNoticeKind = uint8_t(kind);
    if (kind == 0) return;
    gNotice = SysSpriteAlloc();
    if (!gNotice) return;
    gNotice->flags = SYSSPRITE_ACTIVE | SYSSPRITE_TURNED;
    gNotice->x = 24;
    gNotice->y = 456;
    gNotice->width = 432;
    gNotice->height = 60;
    gNotice->depth = 200;
    for (auto& c : gNotice->colour) c = 0x00000000u;
    gNotice->textColour = 0x80808080u;
    char sjis[256];
    SjisFromUtf8(sjis, sizeof sjis, kind == 4 ? kNoticeReplay : kNoticeStop);
    SysSpriteSetText(0, sjis, gNotice, 8, 8);
}

// A window: the shaded rectangle, a black shadow band along one side and a light frame.
void WindowDraw() {
    const int x0 = gX, x1 = gX + gH, y0 = gY, y1 = gY + gW, t = 3;
    GradientRectDraw(x0 - 8, 43, y0, y1, x0, 0xFF000000, 0xFF000000, 192);
    GradientRectDraw(x0, 42, y0, y1, x1, 0xFF343020, 0xFF343000, 192);
    GradientRectDraw(x0, 41, y0, y0 + t, x1, 0xFFC0C0C0, 0xFFC0C0C0, 255);
    GradientRectDraw(x0, 41, y1 - t, y1, x1, 0xFFC0C0C0, 0xFFC0C0C0, 255);
    GradientRectDraw(x0, 41, y0, y1, x0 + t, 0xFFC0C0C0, 0xFFC0C0C0, 255);
    GradientRectDraw(x1 - t, 41, y0, y1, x1, 0xFFC0C0C0, 0xFFC0C0C0, 255);
}

// The cursor bar over line n: a pulsing 2-pixel frame with a black inner frame.
void CursorDraw(int line) {
    // The pulse runs 0 to 149 and is folded into a triangle: 0 gives level 127, 75 gives 254, 149
    // is back near 128. Cursor moves set it to 75, so the bar is brightest just after a move.
    int p = PauseCursorPulse < 75 ? PauseCursorPulse : 150 - PauseCursorPulse;
    int level = int(127 + p * 1.7f);
    uint32_t c = 0xFF000000u | uint32_t(level) << 16 | uint32_t(level) << 8;
    const int x0 = gX + line * kLine + 12, x1 = x0 + 32, y0 = gY + 8, y1 = gY + gW - 8;
    GradientRectDraw(x0, 40, y0, y0 + 2, x1, c, c, 255);
    GradientRectDraw(x0, 40, y1 - 2, y1, x1, c, c, 255);
    GradientRectDraw(x0, 40, y0, y1, x0 + 2, c, c, 255);
    GradientRectDraw(x1 - 2, 40, y0, y1, x1, c, c, 255);
    GradientRectDraw(x0 + 2, 40, y0 + 2, y0 + 3, x1 - 2, 0xFF000000, 0xFF000000, 255);
    GradientRectDraw(x0 + 2, 40, y1 - 3, y1 - 2, x1 - 2, 0xFF000000, 0xFF000000, 255);
    GradientRectDraw(x0 + 2, 40, y0 + 2, y1 - 2, x0 + 3, 0xFF000000, 0xFF000000, 255);
    GradientRectDraw(x1 - 3, 40, y0 + 2, y1 - 2, x1 - 2, 0xFF000000, 0xFF000000, 255);
}
}  // namespace

// The blinked-off title keeps its newline so the items do not shift, while items missing from the
// reduced list lose their line altogether.
void PauseTextBuild(char* out, size_t size) {
    gShownWait = GameWaitOption;
    const bool r = PauseReduced != 0;
    std::snprintf(out, size, "%s%s%s%s%s%s%s", gBlink ? "\n" : "   _PAUSE_\n", r ? "" : "  RESTART\n",
                  GameWaitOption == 0 ? "  WAIT ON\n" : "  WAIT OFF\n", r ? "" : " MAIN MENU\n", " EXIT GAME\n", "",
                  "   RESUME\n");
}

void GradientRectDraw(int x0, int priority, int y0, int y1, int x1, uint32_t colour0, uint32_t colour1, int alpha) {
    // Rotated layout: x runs right to left on the screen (screen x = 640 - x), y downwards;
    // colour 0 lies along x0, colour 1 along x1.
    float z = ConsoleDepth(priority);
    // The clamped alpha replaces the top byte of both colours, so the FF in the callers' colours
    // has no effect.
    uint32_t a = uint32_t(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha) << 24;
    uint32_t c0 = (colour0 & 0xFFFFFF) | a, c1 = (colour1 & 0xFFFFFF) | a;
    // Mirroring swaps the sides: x 456 to 516 becomes screen x 124 to 184, with x1 on the left.
    float sxFar = float(640 - x1), sxNear = float(640 - x0), sy0 = float(y0), sy1 = float(y1);
    KRPRIMVERTEX v[4] = {{sxFar, sy0, z, 0, 0, c1}, {sxNear, sy0, z, 0, 0, c0}, {sxFar, sy1, z, 0, 0, c1},
                         {sxNear, sy1, z, 0, 0, c0}};
    krPrimitiveDraw(v, nullptr, 4, KRPD_QUADLIST | KRPD_VERTEXCOLOUR | KRPD_TRANSLUCENT);
}

int PauseMenuStep() {
    uint32_t b = Buttons();
    if (b & kUp) {
        SoundPlay(4162);
        PauseCursor = PauseCursor == 0 ? uint8_t(PauseItemCount - 1) : uint8_t(PauseCursor - 1);
        PauseCursorPulse = 75;
    } else if (b & kDown) {
        SoundPlay(4162);
        PauseCursor = PauseCursor + 1 >= PauseItemCount ? 0 : uint8_t(PauseCursor + 1);
        PauseCursorPulse = 75;
    }
    if (b & kCancel) {
        SoundPlay(4173);
        PauseEnd(0);
        return 1;
    }
    if (b & kConfirm) {
        int item = ItemAt(PauseCursor);
        SoundPlay(4172);
        if (item == kItemWait) {
            GameWaitOptionSet(GameWaitOption ? 0 : 1);
            MenuTextBuild();
        } else if (item == kItemResume) {
            PauseEnd(0);
            return 1;
        } else {
            gBlink = 0;
            // The question opens on NO, so a second confirm press only returns to the list.
            PauseConfirmCursor = 1;
            ConfirmTextBuild();
            PauseMenuKind = 2;
            // Leaving here skips BlinkStep(false), which could otherwise put the item list back
            // over the question.
            return 0;
        }
    }
    BlinkStep(false);
    return 0;
}

int PauseConfirmStep() {
    uint32_t b = Buttons();
    if (b & (kUp | kDown)) {
        SoundPlay(4162);
        // With two choices, 0 for YES and 1 for NO, up and down do the same thing.
        PauseConfirmCursor ^= 1;
        PauseCursorPulse = 75;
    }
    // Cancel ends the whole pause here; only NO goes back to the item list.
    if (b & kCancel) {
        SoundPlay(4173);
        PauseEnd(0);
        return 1;
    }
    if (b & kConfirm) {
        SoundPlay(4172);
        if (PauseConfirmCursor == 1) {
            // The geometry is restored before the text because TextPlace positions the text from
            // gX and gY.
            MainGeometry();
            MenuTextBuild();
            PauseMenuKind = 1;
            return 0;
        }
        PauseEnd(1);
        int item = ItemAt(PauseCursor);
        return item == kItemRestart ? 4 : item == kItemMainMenu ? 3 : 2;
    }
    BlinkStep(true);
    return 0;
}

void PauseWindowUpdate(int prompt, int open) {
    if (open && PauseMenuKind == 0 && !gMenuText) WindowOpen();
    else if (!open && gMenuText) WindowClose();
    // The replay prompt takes precedence: while it is up, the stop warning of the confirmation is
    // not set.
    if (prompt && PauseNoticeKind != 4) NoticeSet(4);
    if (!prompt && !open) {
        NoticeSet(0);
        return;
    }
    if (++PauseCursorPulse >= 150) PauseCursorPulse = 0;
    if (PauseMenuKind == 1) {
        WindowDraw();
        CursorDraw(PauseCursor + 1);
    } else if (PauseMenuKind == 2) {
        WindowDraw();
        CursorDraw(PauseConfirmCursor + 1);
        if (!prompt) NoticeSet(1);
    }
    // Coming back from the question by NO, the stop warning is removed here and the notice box is
    // not drawn.
    if (PauseMenuKind == 1 && !prompt) {
        NoticeSet(0);
        return;
    }
    // Covers the same area as the notice sprite with the axes exchanged: the sprite's x 24 and
    // width 432 are the y range here, its y 456 and height 60 the x range.
    GradientRectDraw(456, 42, 24, 24 + 432, 456 + 60, 0xFF343020, 0xFF343000, 192);  // the notice box
}
