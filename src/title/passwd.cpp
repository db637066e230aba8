// The password screen (a fresh result's password, or a stored entry's made again) with its
// cursor joining each symbol to the alphabet, and the replay-save offer (hiscore.h).
//
// Every random draw here comes from the presentation generator (krRandMode non-zero), mixed
// with the frame counter and the result itself: the game generator, which a replay seeks,
// is never touched, and two results or two showings get their own scrambles.
#include <cstdio>
#include <cstring>

#include "src/game/configdat.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/password.h"
#include "src/game/playresult.h"
#include "src/game/replaybrowser.h"
#include "src/game/replayfile.h"
#include "src/game/scorerec.h"
#include "src/korun/krpad.h"
#include "src/korun/krrand.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtex.h"
#include "src/sys/sjis.h"
#include "src/title/hiscore.h"
#include "src/title/replaysel.h"
#include "src/title/title.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

// Turns scores into passwords and runs the screen that shows one, with all screen state in gP.
// PasswordScreenStart copies the text left in PasswordPrepared or makes one from gPlayResult, then
// creates the texts, sprites and draw effect. PasswordScreenStep runs until it returns 1, passing
// through fade-in, cursor and fade-out, while ScreenDraw paints from the numbers it leaves in gP.
// PasswordScreenEnd must run before another start, which clears gP without freeing. The
// PasswordMakeFrom functions leave gP alone, and the replay offer stands apart.
char PasswordPrepared[26] = {};
// Must be set together with PasswordPrepared: non-zero lays the text out as five groups of five
// symbols, zero as four groups.
int PasswordPreparedPair = 0;

namespace {
constexpr uint32_t kPanelPicture = 0x800D801F, kBoxColour = 0x6EEFFF, kBandColour = 0x9D7870,
                   kLineColour = 0xF3D7C0;
// Indexed by pair, then group, then x and y. The last single-player position is filler, since
// Groups then places only four groups.
constexpr int kGroupPos[2][5][2] = {{{32, 299}, {175, 299}, {318, 299}, {175, 331}, {0, 0}},
                                    {{32, 299}, {175, 299}, {318, 299}, {103, 331}, {246, 331}}};
constexpr int kAlphabetX = 24, kAlphabetY = 407;

struct PasswordScreen {
    int state;
    bool stored;
    int cursor, fade, count;
    // 25 symbols and a terminator, the length of a pair password.
    char text[26];
    bool pair;
    int groups;
    ConsoleText* groupText[5];
    ConsoleText* caption;
    ConsoleText* alphabet;
    KRSPRITE* panel[2];
    EffectRecord* draw;
    float progress;  // the panel's opening 0..1
    int level;       // 0..255 everything's level
    int boxX, boxY, box2X, box2Y;
    bool boxShown;
    bool repeatOn;
    uint32_t held;
    // Counts frames since the held direction last changed; Directions times its repeats by it.
    int holdCount;
};
PasswordScreen gP = {};

// The presentation generator for one draw sequence, seeded from the frame counter and a salt.
struct FrontRandom {
    // The caller's mode, put back by the destructor, so the object must stay in scope across every
    // draw it is meant to cover.
    uint8_t mode;
    explicit FrontRandom(uint32_t salt) : mode(krRandMode) {
        krRandMode = 1;
        // The seed is XORed into the running state, not stored over it, so earlier draws still
        // count. Multiplication and shift bind tighter than XOR, so only the salt is shifted by 7.
        krRandLcg ^= uint32_t(GameMenuFrames) * 2654435761u ^ salt * 40503u ^ salt >> 7;
    }
    ~FrontRandom() { krRandMode = mode; }
};

// FNV-1a over the packed result: a change in one packed byte changes the salt, so results with
// equal scores can still scramble differently.
uint32_t ResultSalt() {
    uint8_t bytes[PLAY_RESULT_SIZE];
    PlayResultPack(gPlayResult, bytes, sizeof bytes);
    uint32_t h = 2166136261u;
    for (uint8_t b : bytes) h = (h ^ b) * 16777619u;
    return h;
}

void Level(int level) {
    gP.level = level;
    // Console alpha runs the other way from level: 255 gives 0 (solid) and 0 gives 256 (hidden);
    // 127 gives 256 - 127 = 129. The panels take half the level, so they stay translucent at 127
    // when all else is full.
    const int fade = 256 - level * 256 / 255;
    for (ConsoleText* t : gP.groupText)
        if (t) ConsoleAlphaSet(t, fade);
    if (gP.caption) ConsoleAlphaSet(gP.caption, fade);
    if (gP.alphabet) ConsoleAlphaSet(gP.alphabet, fade);
    for (KRSPRITE* s : gP.panel) SceneSpriteAlpha(s, level / 2);
}

// The four bars are 2 pixels thick and lie inside the w by h box, so the outline never grows past
// the given size.
void Outline(int x, int y, int w, int h, uint32_t argb, int priority) {
    HiscoreRectDraw(x, y, x + w, y + 2, argb, priority);
    HiscoreRectDraw(x, y + h - 2, x + w, y + h, argb, priority);
    HiscoreRectDraw(x, y, x + 2, y + h, argb, priority);
    HiscoreRectDraw(x + w - 2, y, x + w, y + h, argb, priority);
}

void ScreenDraw(EffectRecord*) {
    const float p = gP.progress;
    // Capped because the value is shifted into the top byte of the colour; anything above 255
    // would lose its high bits.
    const int L = gP.level > 255 ? 255 : gP.level;
    if (p > 0.0f) {
        const uint32_t a = uint32_t(float(L) * p * 255.0f / 256.0f);
        HiscoreRectDraw(0, 295, 480, 359, a << 24 | kBandColour, 90);
        const uint32_t line = uint32_t(L) << 24 | kLineColour;
        // The edges part from the middle, y 327, by up to 32 pixels. At progress 1 they stand at
        // 295 and 359, exactly the band's top and bottom, so these numbers must change together.
        const int up = 327 - int(32.0f * p), down = 327 + int(32.0f * p);
        HiscoreRectDraw(0, up - 2, 480, up, line, 88);
        HiscoreRectDraw(0, down, 480, down + 2, line, 88);
        // The two thin lines grow from opposite sides: at progress 0.5 the upper covers x 240 to
        // 480 and the lower 0 to 240.
        const int len = int(480.0f * p);
        HiscoreRectDraw(480 - len, 292, 480, 293, line, 89);
        HiscoreRectDraw(0, 361, len, 362, line, 89);
    }
    if (gP.boxShown) {
        const uint32_t c = uint32_t(L) << 24 | kBoxColour;
        Outline(gP.boxX, gP.boxY, 28, 28, c, 87);
        Outline(gP.box2X, gP.box2Y, 22, 22, c, 87);
        // The joining line: from the password box's bottom centre to the alphabet box's top.
        const int x0 = gP.boxX + 14, y0 = gP.boxY + 28, x1 = gP.box2X + 11, y1 = gP.box2Y;
        // At least 1, so the division below is defined even if the boxes are level or reversed.
        // With the first symbol 'A' of a single password the line goes from (46, 325) to (33,
        // 405): 80 steps, and at i = 40 x is 46 - 6 = 40.
        const int steps = (y1 - y0) > 0 ? (y1 - y0) : 1;
        for (int i = 0; i < steps; i += 2) {
            const int x = x0 + (x1 - x0) * i / steps, y = y0 + i;
            HiscoreRectDraw(x - 1, y, x + 1, y + 2, c, 85);
        }
    }
}

// Needs a cursor inside the text, since it indexes both the text and the group table. Cursor 7 is
// place 2 of group 1: x = 175 + 52 = 227.
void BoxPlace() {
    const int i = gP.cursor;
    const int g = i / 5;
    const int (*pos)[2] = kGroupPos[gP.pair ? 1 : 0];
    gP.boxX = pos[g][0] + 26 * (i % 5);
    gP.boxY = pos[g][1] - 2;
    const char s = gP.text[i];
    if (s >= 'A' && s <= 'T') {
        // Symbols are 20 pixels apart, with 10 more for the space after every five. 'H' is number
        // 7, so x = 24 + 140 + 10 - 2 = 172.
        gP.box2X = kAlphabetX + 20 * (s - 'A') + 10 * ((s - 'A') / 5) - 2;
        gP.box2Y = kAlphabetY - 2;
    } else if (s >= 'U' && s <= 'Z') {
        gP.box2X = kAlphabetX + 20 * (s - 'U') - 2;
        gP.box2Y = kAlphabetY + 26 - 2;
    } else if (s >= '0' && s <= '9') {
        // Six letters of 20 pixels and two spaces of 10 put '0' at 140 on the second row. These
        // offsets depend on the alphabet string in PasswordScreenStart and must follow any change
        // to it.
        gP.box2X = kAlphabetX + 140 + 20 * (s - '0') - 2;
        gP.box2Y = kAlphabetY + 26 - 2;
    }
}

void CaptionAndPanel() {
    gP.caption = HiscoreText(HFONT_LABEL, 16, 266, 86, "YOUR PASSWORD");
    gP.progress = 0.0f;
}

// Needs gP.text and gP.pair set first. The text length becomes the cursor's wrap limit, and part
// has a zeroed sixth byte that ends each group of five.
void Groups() {
    gP.count = int(std::strlen(gP.text));
    gP.groups = gP.pair ? 5 : 4;
    for (int g = 0; g < gP.groups; ++g) {
        char part[6] = {};
        std::memcpy(part, gP.text + 5 * g, 5);
        const int (*pos)[2] = kGroupPos[gP.pair ? 1 : 0];
        gP.groupText[g] = HiscoreText(HFONT_PASSWORD, pos[g][0], pos[g][1], 86, part);
    }
}

void PassFill(PassRecord* r, int mode, uint32_t score, uint32_t x8, int grade, int allClear) {
    *r = {};
    r->mode = mode;
    r->score = score;
    r->x8 = x8;
    r->grade = grade;
    r->flag = allClear;
}

// Modes 0 and 1 mean that player alone, and 2 or more means both, so the pad of a player who took
// no part is ignored.
bool Plays(int p) {
    const int m = GamePlayersMode;
    return (p == 0 && (m == 0 || m >= 2)) || (p == 1 && (m == 1 || m >= 2));
}

// Merges the playing pads and adds auto-repeat. A new press passes at once; a direction held
// unchanged fires again after 24 further frames and then every 7, at 24, 31, 38. Changing or
// releasing it restarts the count.
uint32_t Directions() {
    uint32_t pressed = 0, held = 0;
    for (int p = 0; p < 2; ++p)
        if (Plays(p)) {
            pressed |= MenuTrigger(p);
            held |= krPad[p].current & krPadEnableMask[p];
        }
    pressed &= MENU_LEFT | MENU_RIGHT;
    held &= MENU_LEFT | MENU_RIGHT;
    if (!gP.repeatOn || held == 0) {
        gP.held = 0;
        gP.holdCount = 0;
        return pressed;
    }
    if (held != gP.held) {
        gP.held = held;
        gP.holdCount = 0;
        return pressed;
    }
    const int n = ++gP.holdCount;
    if (n == 24 || (n > 24 && (n - 24) % 7 == 0)) pressed |= held;
    return pressed;
}

}  // namespace

const char* PasswordScreenText() { return gP.text; }
int PasswordScreenGroups() { return gP.groups; }

void PasswordMakeFromEntry(const RankEntry* e, char* text, int mode) {
    PassRecord r;
    PassFill(&r, mode, e->score, e->x8, e->grade, e->section > 9);
    std::memcpy(r.name1, e->name, 4);
    // The character byte is packed: bits 0 to 2 character, bit 3 costume, bit 4 type. 0x1B gives
    // character 3, costume 1, type 1.
    r.chara1 = e->character & 7;
    r.costume1 = e->character >> 3 & 1;
    r.type1 = e->character >> 4 & 1;
    // Must precede PassMakeSingle and outlive it, so that the draws made there use the
    // presentation generator.
    FrontRandom rnd(e->score ^ uint32_t(e->x8) << 8);
    PassMakeSingle(text, &r);
}

void PasswordMakeFromPairEntry(const RankPairEntry* e, char* text, int mode) {
    PassRecord r;
    PassFill(&r, mode, e->score, e->x8, e->grade, e->section > 9);
    std::memcpy(r.name1, e->name1, 4);
    std::memcpy(r.name2, e->name2, 4);
    r.chara1 = e->character1 & 7, r.costume1 = e->character1 >> 3 & 1, r.type1 = e->character1 >> 4 & 1;
    r.chara2 = e->character2 & 7, r.costume2 = e->character2 >> 3 & 1, r.type2 = e->character2 >> 4 & 1;
    // The extra constant keeps a pair entry's salt apart from that of a single entry with the same
    // score and x8.
    FrontRandom rnd(e->score ^ uint32_t(e->x8) << 8 ^ 0x5A5A);
    PassMakeDouble(&r, text);
}

// Fills gP with the fresh password and its groups, and returns a number from 0 to 31 drawn before
// the password is made. Moving that draw would change the scramble that follows.
int PasswordFreshShow() {
    CaptionAndPanel();
    const PlayResult& pr = gPlayResult;
    const ResultSummaryRecord& s = ResultSummary;
    PassRecord r;
    PassFill(&r, s.difficulty, pr.score, uint32_t(pr.x8), pr.grade, s.allClear);
    FrontRandom rnd(ResultSalt());
    const int drawn = int(krRand() & 0x1F);
    gP.pair = s.twoPlayers != 0;
    if (gP.pair) {
        std::memcpy(r.name1, NameFields[0].name, 4);
        std::memcpy(r.name2, NameFields[1].name, 4);
        r.chara1 = pr.chara[0], r.costume1 = pr.costume[0], r.type1 = pr.type[0];
        r.chara2 = pr.chara[1], r.costume2 = pr.costume[1], r.type2 = pr.type[1];
        PassMakeDouble(&r, gP.text);
    } else {
        // In a single game the result and name are read from the slot of whoever played, but go
        // into the record's first-player fields.
        const int p = GamePlayersMode == 1 ? 1 : 0;
        std::memcpy(r.name1, NameFields[p].name, 4);
        r.chara1 = pr.chara[p], r.costume1 = pr.costume[p], r.type1 = pr.type[p];
        PassMakeSingle(gP.text, &r);
    }
    Groups();
    return drawn;
}

void PasswordScreenStart(bool stored) {
    gP = {};
    gP.stored = stored;
    gP.panel[0] = krSpriteCreate();
    SceneSpritePlace(gP.panel[0], 89, kPanelPicture, 0, 16, 395);
    gP.panel[1] = krSpriteCreate();
    SceneSpritePlace(gP.panel[1], 88, kPanelPicture, 1, 172, 472);
    gP.alphabet = HiscoreText(HFONT_ALPHABET, kAlphabetX, kAlphabetY, 86, "ABCDE FGHIJ KLMNO PQRST\nUVWXYZ  0123456789");
    if (stored) {
        CaptionAndPanel();
        std::memcpy(gP.text, PasswordPrepared, sizeof gP.text);
        // The prepared text is copied whole, so this guarantees an end for the strlen in Groups.
        gP.text[25] = 0;
        gP.pair = PasswordPreparedPair != 0;
        Groups();
    } else {
        // The drawn number goes in the low five bits and 0x40 is added, so the byte lies in 0x40
        // to 0x5F; a draw of 5 gives 0x45.
        ResultPasswordByte = uint8_t(PasswordFreshShow() | 0x40);
    }
    gP.draw = EffectCreate();
    if (gP.draw) {
        gP.draw->flags = EFFECT_FLAG_STILL;
        gP.draw->update = nullptr;
        gP.draw->draw = ScreenDraw;
        gP.draw->kill = nullptr;
    }
    gP.cursor = 0;
    gP.state = 0;
    // Comes last because Level acts only on objects that exist; the screen starts hidden.
    Level(0);
}

// Call once a frame; returns 0 while running and 1 once the fade-out is over, and keeps returning
// 1 after that.
int PasswordScreenStep() {
    switch (gP.state) {
    case 0:
        ++gP.fade;
        gP.progress = gP.fade >= 15 ? 1.0f : float(gP.fade) / 15.0f;
        for (KRSPRITE* s : gP.panel) SceneSpriteAlpha(s, gP.fade >= 15 ? 128 : gP.fade * 128 / 15);
        if (gP.fade >= 15) {
            Level(255);
            // The boxes need a position before boxShown lets ScreenDraw use them.
            BoxPlace();
            gP.boxShown = true;
            gP.repeatOn = true;
            gP.held = 0;
            gP.holdCount = 0;
            gP.state = 1;
        }
        break;
    case 1: {
        uint32_t t = 0;
        for (int p = 0; p < 2; ++p)
            if (Plays(p)) t |= MenuTrigger(p);
        if (t & MENU_CONFIRM) {
            SoundPlay(SE_SUBCHOICE);
            gP.repeatOn = false;
            gP.state = 2;
            // The counter is shared by both fades, so it has to restart here.
            gP.fade = 0;
            if (!gP.stored) {
                NameEntryRowsFadeOut();
                HiscoreTitleFadeStart();
            }
            HiscorePortraitsFadeStart();
            break;
        }
        const uint32_t d = Directions();
        if (d & MENU_RIGHT) {
            // Wraps at both ends: with 20 symbols, right from 19 goes to 0 and left from 0 to 19.
            // Right wins if both are down.
            gP.cursor = gP.cursor + 1 >= gP.count ? 0 : gP.cursor + 1;
            SoundPlay(SE_CURSOR);
        } else if (d & MENU_LEFT) {
            gP.cursor = gP.cursor == 0 ? gP.count - 1 : gP.cursor - 1;
            SoundPlay(SE_CURSOR);
        }
        BoxPlace();
        break;
    }
    case 2:
        ++gP.fade;
        Level(gP.fade >= 20 ? 0 : (20 - gP.fade) * 255 / 20);
        // Twenty frames is only the minimum: the portraits must finish too and, for a fresh
        // result, the title fade started on confirm. A stored entry never started that fade, so it
        // is not waited for.
        if (gP.fade >= 20 && !HiscorePortraitsBusy() && (gP.stored || HiscoreTitleRecord.state != 2)) {
            gP.boxShown = false;
            gP.progress = 0.0f;
            gP.state = 3;
        }
        break;
    default:
        return 1;
    }
    return 0;
}

int PasswordScreenCursor() { return gP.cursor; }

// Pointers are cleared as their objects go, but the text, cursor and group count stay readable
// until the next start.
void PasswordScreenEnd() {
    for (ConsoleText*& t : gP.groupText) HiscoreTextFree(t);
    HiscoreTextFree(gP.caption);
    HiscoreTextFree(gP.alphabet);
    for (KRSPRITE*& s : gP.panel) {
        if (s) krSpriteDestroy(s);
        s = nullptr;
    }
    if (gP.draw) EffectKill(gP.draw);
    gP.draw = nullptr;
}

void ResultReplaySaveOffer() {
    const PlayResult& r = gPlayResult;
    // True only when exactly one side has a character; two-player results and empty ones get no
    // offer.
    const bool one = (r.chara[0] == PLAY_RESULT_NO_PLAYER) != (r.chara[1] == PLAY_RESULT_NO_PLAYER);
    const int chara = r.chara[0] != PLAY_RESULT_NO_PLAYER ? r.chara[0] : r.chara[1];
    if (!one || chara < 0 || chara > 7) return;
    char text[512];
    SjisFromUtf8(text, sizeof text,
         "リプレイデータを保存しますか？\n\n（１キャラにつき１０プレイまで保存します）\n\n\aはい\n\aいいえ\n\n");
    // Repeats only when making room returns -1, which brings the question back. 0 saves, any other
    // value leaves without saving, and the select screen is freed before either.
    for (;;) {
        if (SysNoticeAsk(text, 0, 0) != 0) return;
        ReplaySelectInstall();
        const int room = ReplayBrowserMakeRoom(r);
        ReplaySelectScreenFree();
        if (room == 0) {
            ReplaySaveAndTell(r);
            return;
        }
        if (room != -1) return;
    }
}
