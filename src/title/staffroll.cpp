// The staff roll: a title page, the roll of the line table rising from the bottom of the
// canvas through a ring of 21 text slots, a final page and a closing fade. Shot or START held
// on a pad in play rolls 16 times as fast; START newly pressed ends the scene behind a fade.
#include "src/title/ending.h"

#include <cstdio>

#include "src/game/console.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/korun/krfile.h"
#include "src/korun/krpad.h"
#include "src/korun/krscene.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "src/media/mediaid.h"
#include "src/title/title.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

namespace {
// Plays the staff roll as one blocking scene and hands back every resource it took. StaffRollEntry
// makes the text slots and an effect record, then StaffRollRun steps through the pages, with
// StaffRollInputStep yielding one frame at a time. The record counts frames and draws the backdrop
// and closing fade, and its phase is how a START press reaches the drawing. StaffRoll holds the
// scroll position, which StaffRollLinesPlace turns into slot positions and new lines.
constexpr int8_t GlyphOfChar(int c) {
    if (c == ' ') return 0;
    if (c == '!') return 1;
    if (c == '"') return 2;
    if (c == '&') return 3;
    if (c == '(') return 4;
    if (c == ')') return 5;
    if (c == ',') return 7;
    if (c == '.') return 8;
    if (c >= '0' && c <= '9') return int8_t(9 + c - '0');
    if (c == ':') return 19;
    if (c >= 'A' && c <= 'Z') return int8_t(20 + c - 'A');
    if (c >= 'a' && c <= 'z') return int8_t(46 + c - 'a');
    if (c == '/') return 72;
    if (c == '@') return 73;
    if (c == '-') return 74;
    // Characters without a glyph of their own share glyph 6; the asterisks of the title page are
    // among them.
    return 6;
}
// Indexed by character code minus 32, covering codes 32 to 127: 'B' is 66, so entry 34 holds glyph
// 21.
struct FontMap {
    int8_t m[96];
    constexpr FontMap() : m{} {
        for (int i = 0; i < 96; ++i) m[i] = GlyphOfChar(32 + i);
    }
};
constexpr FontMap kFontMap;
}  // namespace

const int8_t StaffRollFontMap[96] = {
#define G(i) kFontMap.m[i]
    G(0),  G(1),  G(2),  G(3),  G(4),  G(5),  G(6),  G(7),  G(8),  G(9),  G(10), G(11), G(12), G(13), G(14), G(15),
    G(16), G(17), G(18), G(19), G(20), G(21), G(22), G(23), G(24), G(25), G(26), G(27), G(28), G(29), G(30), G(31),
    G(32), G(33), G(34), G(35), G(36), G(37), G(38), G(39), G(40), G(41), G(42), G(43), G(44), G(45), G(46), G(47),
    G(48), G(49), G(50), G(51), G(52), G(53), G(54), G(55), G(56), G(57), G(58), G(59), G(60), G(61), G(62), G(63),
    G(64), G(65), G(66), G(67), G(68), G(69), G(70), G(71), G(72), G(73), G(74), G(75), G(76), G(77), G(78), G(79),
    G(80), G(81), G(82), G(83), G(84), G(85), G(86), G(87), G(88), G(89), G(90), G(91), G(92), G(93), G(94), G(95),
#undef G
};
ConsoleFont StaffRollFont = {8, 24, nullptr, StaffRollFontMap};
StaffRollState StaffRoll = {};

void EndingStreamStart() {
    if (SoundOff()) return;
    const int32_t level = gSoundBgmMute ? -10000 : SoundAttenuation(gSoundBgmLevel);
    StreamPlay(level - 400, 0, 1);
}

void EndingCanvasQuad(float depth, uint32_t top, uint32_t bottom, bool translucent) {
    // The canvas's top edge is the screen's right edge, its bottom edge the left.
    const KRPRIMVERTEX v[4] = {{0, 0, depth, 0, 0, bottom}, {640, 0, depth, 0, 0, top},
                               {0, 480, depth, 0, 0, bottom}, {640, 480, depth, 0, 0, top}};
    krPrimitiveDraw(v, nullptr, 4, KRPD_QUADLIST | KRPD_VERTEXCOLOUR | (translucent ? KRPD_TRANSLUCENT : 0u));
}

namespace {
constexpr uint32_t kHeld = 0x90;   // shot or START
constexpr uint32_t kStart = 0x80;

// frame counts from the start of the current phase, so whoever changes phase must also reset frame
// to 0.
struct RollUser {
    intptr_t phase;  // 0 rolling, 1 closing fade
    intptr_t frame;
};
EffectRecord* gRollRecord = nullptr;
ConsoleText* gSlots[STAFF_ROLL_SLOTS] = {};

// Null when no record could be made. The scene then still plays through, but START can't end it,
// since StaffRollInputStep has no phase to set.
RollUser* Roll() { return gRollRecord ? EffectUser<RollUser>(gRollRecord) : nullptr; }

void StaffRollCount(EffectRecord* rec) { ++EffectUser<RollUser>(rec)->frame; }

void StaffRollDraw(EffectRecord* rec) {
    const RollUser* u = EffectUser<RollUser>(rec);
    // Brings the lower edge's colour up from black over 16 frames: at frame 8, a is 128 and the
    // colour is (71, 89, 104), half of the final (142, 179, 208).
    const int a = u->phase == 0 && u->frame < 16 ? int(16 * u->frame) : 256;
    const uint32_t bottom = 0xFF000000u | uint32_t(142 * a / 256) << 16 | uint32_t(179 * a / 256) << 8 |
                            uint32_t(208 * a / 256);
    EndingCanvasQuad(1.0f, 0xFF000000u, bottom, false);
    if (u->phase == 1) {
        const int alpha = u->frame < 249 ? int(8 * u->frame) : 255;
        EndingCanvasQuad(2.0f, uint32_t(alpha) << 24, uint32_t(alpha) << 24, true);
    }
}

bool SlotInUse(int p) { return JikiIsActive(p); }

bool Held() {
    for (int p = 0; p < 2; ++p)
        if (SlotInUse(p) && (krPad[p].current & krPadEnableMask[p] & kHeld)) return true;
    return false;
}

// One frame; true once START has ended the scene (32 frames after it, behind the fade).
bool StaffRollInputStep() {
    // Yielding here gives each loop that calls this function its one frame per pass.
    krTaskYield();
    RollUser* u = Roll();
    if (!u) return false;
    if (u->phase == 0) {
        for (int p = 0; p < 2; ++p) {
            if (!SlotInUse(p) || !(MenuTrigger(p) & kStart)) continue;
            if (!SoundOff()) StreamStop(0);
            GameSoundPlay(SE_CHOICE);
            u->phase = 1;
            // The count restarts so that the test below measures 32 frames from the press. Until
            // then it returns false, so the caller's page keeps moving behind the fade.
            u->frame = 0;
            StaffRoll.startExit = 1;
            break;
        }
    }
    return u->phase == 1 && u->frame >= 32;
}

// 0 is fully visible and 255 is hidden. The still pages use two slots, so the rest of the ring is
// left alone.
void SlotFade(int fade) {
    ConsoleAlphaSet(gSlots[0], fade);
    ConsoleAlphaSet(gSlots[1], fade);
}

void SlotText(ConsoleText* slot, const char* text, int x, int y) {
    if (!slot) return;
    ConsolePrintfReplace(slot, "%s", text);
    ConsoleMove(y, x, slot);
}

// Places the ring for the current scroll; the slot that stands at the bottom edge takes the
// next line; the null end stops the roll.
void StaffRollLinesPlace() {
    StaffRollState& r = StaffRoll;
    int y = 32 * r.lineIndex - r.scroll;
    for (int i = 0; i < STAFF_ROLL_SLOTS; ++i, y += 32) {
        ConsoleText* slot = gSlots[(r.lineIndex + i) % STAFF_ROLL_SLOTS];
        ConsoleMove(y, 28, slot);
        if (y >= 640) {
            // The index may equal the line count, where the table's null end is read; beyond that,
            // null stands in for it. An empty line is printed as a space.
            const char* line = r.lineIndex <= STAFF_ROLL_LINE_COUNT ? StaffRollLines[r.lineIndex] : nullptr;
            if (!line) {
                r.ended = 1;
                return;
            }
            if (slot) ConsolePrintfUpdate(slot, "%s", line[0] ? line : " ");
            ConsoleMove(y, 28, slot);
            ++r.linesShown;
        }
    }
}

// A held button makes one frame count as 16, so a wait of 180 takes 12 frames.
int Grow(int counter) { return counter + (Held() ? 16 : 1); }

// The title page, the roll and the final page; true when START ended them.
bool StaffRollRun() {
    SlotText(gSlots[0], "VARNOSKEL  NO  ZOLTA2", 94, 288);
    SlotText(gSlots[1], "* Staff *", 186, 320);
    SlotFade(255);
    // Fades in over 33 frames, 255 down to 7 in eights and then 0. Holding a button does not
    // shorten this part.
    for (int v = 255;; v -= 8) {
        if (v < 0) v = 0;
        if (StaffRollInputStep()) return true;
        SlotFade(v);
        if (v == 0) break;
    }
    for (int c = 0; c < 180; c = Grow(c))
        if (StaffRollInputStep()) return true;
    for (int c = 0; c < 32; c = Grow(c)) {
        if (StaffRollInputStep()) return true;
        SlotFade(8 * c);
    }
    SlotText(gSlots[0], " ", 0, 0);
    SlotText(gSlots[1], " ", 0, 0);
    SlotFade(0);

    StaffRollState& r = StaffRoll;
    r.lineIndex = 0;
    r.scroll = 0;
    for (;;) {
        if (StaffRollInputStep()) return true;
        if (r.ended) break;
        int step = 1;
        if (Held()) {
            // Distance to the next multiple of 32, which a fast step must not jump over, because
            // lines are loaded just there. From scroll 40 the distance is 24, so the step is 16;
            // from 56 it is 8, landing on 64.
            const int edge = 32 * (r.scroll / 32 + 1) - r.scroll;
            step = edge < 16 ? edge : 16;
        }
        StaffRollLinesPlace();
        r.scroll += step;
        // One increment is enough, as a step is at most 16.
        if (r.scroll - 32 * r.lineIndex >= 32) ++r.lineIndex;
    }

    BgmFade(5000, 0);
    for (ConsoleText* s : gSlots) SlotText(s, " ", 0, 0);
    SlotText(gSlots[0], "Thank you for playing.", 102, 288);
    SlotText(gSlots[1], "See you next.", 158, 320);
    SlotFade(255);
    int j = 0;
    for (; j <= 32; j = Grow(j)) {
        if (StaffRollInputStep()) return true;
        SlotFade(j < 32 ? 255 - 8 * j : 0);
    }
    SlotFade(0);
    for (; j < 240; j = Grow(j))
        if (StaffRollInputStep()) return true;
    return false;
}
}  // namespace

int StaffRollEntry() {
    SceneSetPlain();
    StaffRoll = StaffRollState{};
    gRollRecord = EffectCreate();
    if (gRollRecord) {
        gRollRecord->flags = EFFECT_FLAG_FIRST;
        gRollRecord->update = StaffRollCount;
        gRollRecord->draw = StaffRollDraw;
        gRollRecord->kill = nullptr;
        *Roll() = RollUser{0, 0};
    }
    bool alt = false;
    for (int p = 0; p < 2; ++p) alt |= SlotInUse(p) && JikiSlot[p].chara == 7;
    BgmOpen(alt ? MUSIC_STAFF_ROLL_ALT : MUSIC_STAFF_ROLL);
    BgmSetLevel(128);
    EndingStreamStart();
    GameSleep(16);

    const int archive = krFileArchiveLoad(KAR_TITLE3);
    KRTEXTURE* font = krTextureGetByID(STAFF_ROLL_FONT_TEXTURE);
    StaffRollFont.texture = font;
    for (ConsoleText*& s : gSlots) {
        s = ConsolePrintf(0, 0, "%s", "");
        if (!s) continue;
        s->font = &StaffRollFont;
        ConsolePrioritySet(s, 61);
        ConsoleTextSet("", s, 0, 0);
    }

    // A roll that ran to its end has had no closing fade, so it is started here and given 32
    // frames. After START that fade has already run.
    if (!StaffRollRun()) {
        if (!SoundOff()) StreamStop(0);
        BgmFade(0, 128);
        if (RollUser* u = Roll()) *u = RollUser{1, 0};
        for (int f = 0; f < 32; ++f) {
            krTaskYield();
            SlotFade(8 * f);
        }
        SlotText(gSlots[0], " ", 0, 0);
        SlotText(gSlots[1], " ", 0, 0);
        SlotFade(0);
    }

    // Texts go before the font texture they draw with, and the texture goes before its archive.
    for (ConsoleText*& s : gSlots) {
        if (s) ConsoleDestroy(s);
        s = nullptr;
    }
    StaffRollFont.texture = nullptr;
    if (font) krTextureRelease(font);
    if (archive >= 0) krFileArchiveFree(archive);
    if (gRollRecord) EffectKill(gRollRecord);
    gRollRecord = nullptr;
    SceneSetPlainEnd();
    GameSleep(3);
    return 0;
}
