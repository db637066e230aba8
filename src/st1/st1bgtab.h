// Stage 1's background layout, shared by the stage code and the media builder: the file ids of
// "st1_rs.kar", the span of every background model (the position it is shown at and the one it
// is hidden at), and the path the master motion flies (the camera of the scenery). The model
// timeline of the stage is these spans as rows; the media builder cuts the ground into the
// models so that each piece of ground belongs to a model shown while that ground is in view.
//
// Scenery axes: x across the course, y along it (the direction of flight), z up; the ground
// lies at z = 0. Distances here are world units (the models are stored at world scale too,
// see BG_LOAD_SCALE).
#pragma once
#include <cstdint>

// ---- ids ----
constexpr uint32_t ST1_BG_FIRST = 0x50025, ST1_BG_LAST = 0x5004E;
constexpr uint32_t ST1_BG_MOTION_FAN = 0x5004F;     // 0x5003A's rotor
constexpr uint32_t ST1_BG_MOTION_LAYER = 0x50050;   // 0x50047's scrolling cloud layer
constexpr uint32_t ST1_BG_MOTION_BEACON = 0x50051;  // 0x50048, 0x50049, 0x5004A: their turning tops
constexpr uint32_t ST1_BG_MASTER_MOTION = 0x50055;
constexpr uint32_t ST1_TEX_RAIN = 0x80053000, ST1_TEX_GLOW = 0x80053001, ST1_TEX_POD_GLOW = 0x80053002,
                   ST1_TEX_SMOKE = 0x80053003;
constexpr uint32_t ST1_ANIM_POD_GLOW = 0x53004, ST1_ANIM_SMOKE = 0x53006;
constexpr uint32_t ST1_BG_GLOW_MODEL = 0x50048;
// The glow point in 0x50048's space (inches).
constexpr float ST1_GLOW_POINT[3] = {-48.95f, 18275.44f, 149.45f};

// ---- model spans ----
constexpr int32_t ST1_NEVER = -1;
struct St1BgSpan {
    uint32_t id;
    int32_t shown, hidden;  // hidden ST1_NEVER: stays shown
};
// In the order of the stage's table (sorted by the position shown at).
constexpr St1BgSpan ST1_BG_SPANS[] = {
    {0x50025, 0, 340},     {0x50026, 0, 400},     {0x50027, 0, 600},     {0x5003A, 0, 150},
    {0x50028, 250, 690},   {0x50029, 380, 850},   {0x5002A, 500, 950},   {0x5002B, 700, 980},
    {0x5002C, 700, 1100},  {0x5002D, 800, 1200},  {0x5002E, 900, 1300},  {0x5002F, 1000, 1400},
    {0x50030, 1100, 1500}, {0x50031, 1210, 1610}, {0x50032, 1320, 1750}, {0x50033, 1430, 1830},
    {0x50034, 1540, 1980}, {0x50035, 1650, 2000}, {0x50036, 1790, 2050}, {0x50037, 1900, 2100},
    {0x50038, 1950, 2200}, {0x50039, 2000, 2280}, {0x5003B, 2100, 2360}, {0x5003C, 2200, 2520},
    {0x5003D, 2280, 2620}, {0x5003E, 2310, 2640}, {0x5003F, 2420, 2740}, {0x50040, 2500, 2730},
    {0x50041, 2650, 2920}, {0x50042, 2750, 2930}, {0x50043, 2830, 3010}, {0x50044, 2930, 3140},
    {0x50045, 3000, 3280}, {0x50046, 3040, 3300}, {0x5004C, 3040, 3500}, {0x50048, 3040, ST1_NEVER},
    {0x50049, 3040, 5200}, {0x5004A, 3040, 5200}, {0x5004D, 3230, 4260}, {0x5004E, 4030, 4950},
    {0x50047, 4900, ST1_NEVER}, {0x5004B, 4900, ST1_NEVER},
};
constexpr int ST1_BG_SPAN_COUNT = int(sizeof ST1_BG_SPANS / sizeof ST1_BG_SPANS[0]);

// ---- the flight ----
// The highest position the stage reaches (its end-boss loop jumps back from 12275) and the end
// frame of the looping master motion, above it.
constexpr int ST1_POSITION_MAX = 12276;
constexpr int ST1_MASTER_END = 12400;
constexpr float ST1_CAMERA_HEIGHT = 36.0f;
constexpr float ST1_CAMERA_TILT_DEG = 30.0f;  // from straight down, toward the flight
constexpr int ST1_CAMERA_FOV = 10923;         // Angle16, 60 degrees
// Cruise speed (units a frame) from 0 to 4700, then an even slowing to a halt at 5075: the
// end-boss fight (5075..12275, looped) hovers over the fortress. 93 frames of cruise are two
// ground tiles, so the mid-boss loop (2752..2937) and its way out keep the ground's phase.
constexpr float ST1_CRUISE = 0.09f;
constexpr int ST1_BRAKE_START = 4700, ST1_BRAKE_END = 5075;
constexpr float ST1_TILE = ST1_CRUISE * 93.0f / 2.0f;
// The camera's y at a whole position.
constexpr float St1CameraY(int position) {
    if (position <= ST1_BRAKE_START) return ST1_CRUISE * float(position);
    const float brake = float(ST1_BRAKE_END - ST1_BRAKE_START);
    const float t = float((position < ST1_BRAKE_END ? position : ST1_BRAKE_END) - ST1_BRAKE_START);
    return ST1_CRUISE * float(ST1_BRAKE_START) + ST1_CRUISE * (t - t * t / (2.0f * brake));
}
