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
void HudDraw();  // the bars and the gauge (render step)
