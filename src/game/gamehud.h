// The HUD of a stage: the two player panels (score, counter, bombs, lives), the boss's segmented
// life gauge with its caption, the boss time-limit display, the music title plates and the
// fly-in stage caption. Built from sprites and console texts in the turned layout (screen modes
// other than 0..2) or the upright one. Nothing of it exists in the attract demo (replay mode 1).
#pragma once
#include <cstdint>

struct KRSPRITE;
struct KRTEXTURE;
struct ConsoleText;

constexpr uint32_t HUD_TEX_GAUGE = 0x800E0007, HUD_TEX_PANEL = 0x800E0008, HUD_TEX_PICTURE = 0x800E0009,
                   HUD_TEX_CAPTION = 0x800E000A, HUD_TEX_PANEL_ANIM = 0x800E000C,
                   HUD_TEX_STAGE_CAPTION = 0x800E000D, HUD_TEX_SYSTEM2 = 0x800E0014,
                   HUD_TEX_PLATE0 = 0x800E0016, HUD_TEX_PLATE1 = 0x800E0017;
constexpr uint32_t HUD_ANIM_PANEL = 0xE0406;
constexpr int HUD_GAUGE_MAX = 8;

// A bar: drawn from its anchor, length x scale long, coloured from the start colour toward the
// end colour by length / maximum.
struct HudBar {
    int priority, anchorY, x;
    int maximum, length;
    uint32_t startColour, endColour;  // ARGB
    int upright;
    float scale;
};

struct HudGaugeSegment {
    int fill, maximum, x, width, startPercent;
    HudBar bar;
    KRSPRITE* cap;
};
struct HudBossGauge {
    int count, total, shown;
    HudGaugeSegment segments[HUD_GAUGE_MAX];
    KRSPRITE* caption;
};
extern HudBossGauge HudGauge;
extern int HudBossGaugeValue;  // the gauge's target word, written by the boss as it loses hit points

struct HudPanel {
    ConsoleText* score;
    ConsoleText* counter;
    KRSPRITE* mark;
    KRSPRITE* picture;
    KRSPRITE* decoration[2];
    KRSPRITE* animated;
    KRSPRITE* bombs[5];
    HudBar life[3];
    int shown;
    int bombX, bombY;
};
extern HudPanel HudPanels[2];
extern int HudPlayerWords[8];   // the eight per-player display words
void HudPlayerWordsClear();

// The boss time-limit display: 0 none, 1 shown, 2 fading out.
extern int HudTimerState;
extern ConsoleText* HudTimerTexts[2][2];  // per item {seconds, hundredths}

// The music plate: state 0 in, 1 hold, 2 out, 3 none.
extern int HudPlateState;
extern uint8_t HudPlateShownOnce[32];
struct HudPlateRow {
    int texture;  // 0, 1, or -1 no plate
    int bound;
};
HudPlateRow HudPlateFor(int music);

void HudCreate();
void HudFree();
void HudUpdate();
void HudBossGaugeCreate(int count, const int* values);
void HudBossGaugeFree();
bool HudBossGaugeAbsent();
void HudBossGaugeStep();
void HudBossTimerCreate();
void HudBossTimerFree();
// A boss leaving its fight: a shown time-limit display starts fading out (state 2).
void HudBossTimerClose();
void HudMusicPlateShow(int music);
void HudCaptionTextureTake();
void HudCaptionTextureDrop();
void StageCaptionShow(void (*frame)());
void StageCaptionFree();
// The HUD's score text of a statistics record: "%10d%1d" of (score, continues capped at 9),
// or "%11d" of the continues when the score is 0.
void HudScoreText(char* out, int score, int continues);
// Bomb icon i's x offset from the row's start for n bombs.
int HudBombOffset(int i, int n);
// The width of segment i of a gauge of count segments.
int HudGaugeWidth(int value, int total, int count);
uint32_t HudGaugeColour(int percent);

void HudBarCreate(HudBar* bar, int priority, int anchorY, int x, int maximum, uint32_t startColour,
                  uint32_t endColour, int upright);
void HudBarDraw(const HudBar* bar);
KRSPRITE* HudSpriteCreate(KRTEXTURE* texture, int bound, int x, int y, int priority);
// Puts a sprite at screen point (x, y) (its top left corner), unturned and over everything,
// drawn at `scale`: how the upright screen modes show what reads along the screen's rows.
// (The field's pictures come out at 3/4 of their size there: kUprightScale matches them.)
constexpr float kUprightScale = 0.75f;
void HudScreenPlace(KRSPRITE* s, int x, int y, float scale = 1.0f);
// Puts a sprite that reads across the field with its top left corner at point (x, y) of the
// field's portrait frame (480 wide, 640 tall, y down): upright screens show it unturned at
// kUprightScale over the field between the side panels (screen (140 + 3x/4, 3y/4)); turned ones
// turn it with the field. Either way it reads along the field's rows.
void HudFieldPlace(KRSPRITE* s, int x, int y);
void HudDraw();  // the bars and the gauge (render step)

// The stage-clear results' gauge, on the results' portrait canvas (screen (640 - y, x)): a bar
// of maximum 256 from (58, 182, 255) to white, value x width / 256 pixels long, and four sprites
// of the gauge picture: the pointer at the bar's end and the frame (its two ends and the middle
// mark, the section's average at value 128). The record owns its sprites and its use of the
// picture; ResultBarsFree gives both back (a record never created frees nothing).
constexpr uint32_t RESULT_BARS_TEXTURE = 0x800E0043;
enum : int { RESULT_BAR_POINTER = 0, RESULT_BAR_FRAME_LEFT, RESULT_BAR_FRAME_MIDDLE, RESULT_BAR_FRAME_RIGHT, RESULT_BAR_SPRITES };
struct ResultBars {
    HudBar bar;      // length = value, scale = width / 256
    int value;       // 0..256
    int width;       // pixels of the whole gauge
    KRSPRITE* sprites[RESULT_BAR_SPRITES];
    KRTEXTURE* texture;
};
// Builds the gauge with its left end at canvas x and its bar's top at canvas y anchor, width
// pixels long, at the priority; the frame one priority nearer (lower) and the pointer two, so
// both stand over the bar. Value 0, fully transparent.
void ResultBarsCreate(ResultBars* bars, int anchor, int x, int width, int priority);
// One frame toward target (0..256): +2 up or -1 down, stopping on it; the bar's length follows
// and the pointer moves to the bar's end. True once the value is on the target.
bool ResultBarStep(ResultBars* bars, int target);
// Level 0 (gone) .. 256 (fully shown) for the bar and every sprite.
void ResultBarsFade(ResultBars* bars, int level);
void ResultBarsDraw(const ResultBars* bars);  // the bar (the sprites draw themselves)
void ResultBarsFree(ResultBars* bars);
