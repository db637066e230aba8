// Stage 5's background layout, shared by the stage code and the media builder: the file ids of
// "st5_rs.kar" the background uses, the model timeline (and so the course each model is in view
// over), the flight of the master motion and the storm layer the bolts hang from.
//
// Scenery axes: x across the course, y along it (the direction of flight), z up. The camera
// flies at z = 0 looking down and a little ahead; the ground lies ST5_GROUND_DEPTH below it, so
// the sky the bolts cross (z -23.4..-15.7, from the thunder's inch figures) stands between. The
// ground and every prop that can be in view during the boss loop (positions 4902..9702) repeat
// every ST5_PERIOD world units of y, a whole divisor of the loop's flight, so the loop lands on
// the picture it left.
#pragma once
#include <cstdint>

// ---- ids ----
constexpr uint32_t ST5_BG_FIRST = 0x90007, ST5_BG_LAST = 0x90019;  // 19 models
constexpr int ST5_BG_MODELS = int(ST5_BG_LAST - ST5_BG_FIRST + 1);
constexpr uint32_t ST5_BG_MOTION_FIRST = 0x9001A;  // model ST5_BG_FIRST + i: motion + i
constexpr uint32_t ST5_BG_MASTER_MOTION = 0x9002E; // offset from the master's motion base
constexpr uint32_t ST5_BG_GROUND = 0x90007;        // the moor, the whole course
constexpr uint32_t ST5_BG_STORM = 0x90008;         // the storm layer: flies with the camera
constexpr uint32_t ST5_CURTAIN_TEXTURE = 0x80093008;

// ---- positions of the stage ----
constexpr int ST5_MASTER_END = 9703;                   // the master motion's last frame
constexpr int ST5_LOOP_AT = 9702, ST5_LOOP_TO = 4902;  // the boss loop
constexpr int ST5_WAVES_END = 2300, ST5_BOSS_AT = 2500, ST5_FINAL_AT = 4700;
constexpr int ST5_BOLTS_UNTIL = 2000;

// ---- the flight ----
constexpr float ST5_CRUISE = 0.12f;          // world units a position
constexpr float ST5_PERIOD = 6.0f;           // the ground's tile; 96 tiles are the loop's 576 units
constexpr float ST5_GROUND_DEPTH = 40.0f;    // the ground's z is minus this
constexpr float ST5_CAMERA_TILT_DEG = 15.0f; // from straight down, toward the flight
constexpr int ST5_CAMERA_FOV = 10923;        // Angle16, 60 degrees
constexpr float ST5_AHEAD = 44.0f, ST5_BEHIND = 12.0f;  // ground in view around the camera's y
constexpr float ST5_HALF_WIDTH = 36.0f;      // ground each side of the course
constexpr float ST5_STORM_BACK = 4.0f;       // the storm layer's origin trails the camera by this
constexpr float St5CameraY(float position) { return ST5_CRUISE * position; }
// Models run their motions at twice the master's rate: model frame = 2 x position.
constexpr int ST5_MODEL_FRAMES = 2 * ST5_MASTER_END + 1;

// ---- the model timeline ----
struct St5ModelRow {
    int32_t position;
    uint32_t id;
    int32_t show;
};
constexpr int ST5_MODEL_ROWS = 25;
inline constexpr St5ModelRow ST5_MODEL_TABLE[ST5_MODEL_ROWS] = {
    {0, 0x90007, 1},    {0, 0x90008, 1},    {40, 0x9000A, 1},   {350, 0x9000A, 0},  {1000, 0x9000B, 1},
    {1930, 0x9000C, 1}, {2030, 0x90013, 1}, {2040, 0x90011, 1}, {2050, 0x90010, 1}, {2090, 0x90017, 1},
    {2100, 0x90016, 1}, {2200, 0x9000B, 0}, {2200, 0x9000E, 1}, {2200, 0x9000F, 1}, {2200, 0x90015, 1},
    {2220, 0x9000C, 0}, {2220, 0x9000D, 1}, {2230, 0x90009, 1}, {2230, 0x90019, 1}, {2300, 0x90013, 0},
    {2300, 0x90014, 1}, {2400, 0x90017, 0}, {2400, 0x90018, 1}, {3110, 0x90011, 0}, {3110, 0x90012, 1},
};

// The positions a model is shown from and hidden at (hidden -1: stays shown; shown -1: never).
struct St5Span {
    int32_t shown, hidden;
};
constexpr St5Span St5SpanOf(uint32_t id) {
    St5Span s{-1, -1};
    for (const St5ModelRow& r : ST5_MODEL_TABLE)
        if (r.id == id) (r.show ? s.shown : s.hidden) = r.position;
    return s;
}
