// The scenes that frame a game outside the menus: the how-to-play tutorial before stage 1, the
// closing picture after an EASY game, the ending story demo and the staff roll after the other
// modes. Each runs inside the top-level game task as straight-line code that yields one frame
// at a time, frees everything it made and returns 0. What tests read of them stands here.
#pragma once
#include <cstdint>

struct ConsoleFont;
struct EffectRecord;

// ---- staff roll ----
constexpr int STAFF_ROLL_LINE_COUNT = 216;
constexpr int STAFF_ROLL_SLOTS = 21;       // text slots used as a ring of lines
constexpr uint32_t STAFF_ROLL_FONT_TEXTURE = 0x800D2003;
// The roll's lines, ended by a null entry (the last 23 lines are empty).
extern const char* const StaffRollLines[STAFF_ROLL_LINE_COUNT + 1];
// Glyph index of each character 32..127 in the staff-roll font (every character it has no
// glyph for shows glyph 6, the star).
extern const int8_t StaffRollFontMap[96];
extern ConsoleFont StaffRollFont;
// The roll's state: set while the scene runs, left as it ended.
struct StaffRollState {
    int ended;       // the null entry was reached
    int lineIndex;   // the line that enters next
    int scroll;      // canvas pixels rolled
    int linesShown;  // lines given to a slot so far (the null end not counted)
    int startExit;   // START ended the scene
};
extern StaffRollState StaffRoll;

// ---- closing picture ----
constexpr uint32_t CLOSING_PICTURE_OTHER = 0x800D2000, CLOSING_PICTURE_EASY = 0x800D2001,
                   CLOSING_PICTURE_MARK = 0x800D2002;
constexpr int CLOSING_WAIT_FRAMES = 420;
constexpr int MUSIC_CLOSING = 28, MUSIC_STAFF_ROLL = 18, MUSIC_STAFF_ROLL_ALT = 30;

// ---- tutorial ----
constexpr uint32_t TUTORIAL_PAD_TEXTURE = 0x800D0003, TUTORIAL_KEY_TEXTURE = 0x800D0004,
                   TUTORIAL_BUTTON_TEXTURE = 0x80021019;
struct TutorialButtonName {
    const char* name;  // UTF-8 (printed as Shift-JIS)
    uint32_t bit;
};
extern const TutorialButtonName TutorialButtonNames[8];
// The final segment's spawn rows {frame, field x, heading}, ended by the frame-1000 row.
struct TutorialSpawnRow {
    int16_t frame, x;
    int32_t heading;
};
extern const TutorialSpawnRow TutorialFinalSpawns[45];
// What the last tutorial did (tests read it).
struct TutorialReport {
    int frames;          // frames of the script (START or its end)
    int finalSpawns;     // enemies of the final segment spawned
    int lastSpawnFrame;  // the frame of the last of them
    int startExit;       // START ended the script
    int pages;           // text pages printed
};
extern TutorialReport TutorialLast;

// Starts the opened music looping on stream channel 0, 4 dB below the current music level
// (silent while the music is muted); nothing while sound is off.
void EndingStreamStart();
// A full-canvas quad of the portrait canvas, `top` the colour of its top edge and `bottom` of
// its bottom edge (ARGB), at the depth.
void EndingCanvasQuad(float depth, uint32_t top, uint32_t bottom, bool translucent);
