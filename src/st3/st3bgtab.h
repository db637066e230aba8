// Stage 3's background layout, shared by the stage code and the media builder: the file ids of
// "st3_rs.kar" the background uses, the span of every background model (the position it is
// shown at and the one it is hidden at) and the flight of the master motion.
//
// Scenery axes: x across the course, y along it (the direction of flight), z up; the ground
// lies at z = 0. The ground is cut into rows of ST3_ROW world units. The camera flies at
// ST3_CRUISE a position, a little faster over the plate works around the mid-boss loop (there
// two rows are exactly the loop's 46 positions), and brakes to a halt over the arena, so that
// every background loop of the stage lands on the same picture: the plates repeat every two
// rows, the lava field of the second wave section every twelve (its 300-position loop), and the
// arena loop does not move the camera at all.
#pragma once
#include <array>
#include <cstdint>

// ---- ids ----
constexpr uint32_t ST3_BG_FIRST = 0x7000E, ST3_BG_LAST = 0x70045;
constexpr uint32_t ST3_BG_ARENA_DECK = 0x70043, ST3_BG_ARENA_RIM = 0x70044, ST3_BG_ARENA_RING = 0x70045;
constexpr uint32_t ST3_BG_MOTION_RING = 0x7007D;   // 0x70045's turning ring
constexpr uint32_t ST3_BG_MASTER_MOTION = 0x7007F; // offset from the master's motion base

// ---- positions of the stage ----
constexpr int ST3_START = 600;
constexpr int ST3_MID_LOOP_FROM = 1374, ST3_MID_LOOP_AT = 1420, ST3_MID_LOOP_BACK = 46;
constexpr int ST3_SEC2_LOOP_FROM = 2200, ST3_SEC2_LOOP_AT = 2500, ST3_SEC2_LOOP_BACK = 300, ST3_SEC2_ROUNDS = 6;
constexpr int ST3_ARENA_LOOP_FROM = 2880, ST3_ARENA_LOOP_AT = 4079, ST3_ARENA_LOOP_BACK = 1199;
constexpr int ST3_MASTER_END = 4080;  // the master motion's last frame

// ---- model spans ----
constexpr int32_t ST3_NEVER = -1;
struct St3BgSpan {
    uint32_t id;
    int32_t shown, hidden;  // hidden ST3_NEVER: stays shown
};
constexpr int ST3_BG_SPAN_COUNT = int(ST3_BG_LAST - ST3_BG_FIRST + 1);  // 56
inline constexpr St3BgSpan ST3_BG_SPANS[ST3_BG_SPAN_COUNT] = {
    {0x7000E, 0, 130},     {0x7000F, 45, 240},    {0x70010, 150, 275},   {0x70011, 210, 300},
    {0x70012, 150, 310},   {0x70013, 225, 430},   {0x70014, 345, 535},   {0x70015, 460, 575},
    {0x70016, 510, 600},   {0x70017, 450, 610},   {0x70018, 520, 730},   {0x70019, 645, 840},
    {0x7001A, 760, 875},   {0x7001B, 805, 900},   {0x7001C, 750, 915},   {0x7001D, 825, 1045},
    {0x7001E, 970, 1120},  {0x7001F, 1075, 1190}, {0x70020, 1145, 1225}, {0x70021, 1180, 1265},
    {0x70022, 1215, 1300}, {0x70023, 1145, 1300}, {0x70024, 1255, 1355}, {0x70025, 1305, 1415},
    {0x70026, 1365, 1480}, {0x70027, 1430, 1520}, {0x70028, 1465, 1560}, {0x70029, 1510, 1600},
    {0x7002A, 1430, 1600}, {0x7002B, 1550, 1655}, {0x7002C, 1605, 1715}, {0x7002D, 1670, 1780},
    {0x7002E, 1730, 1820}, {0x7002F, 1765, 1860}, {0x70030, 1810, 1900}, {0x70031, 1730, 1900},
    {0x70032, 1850, 1955}, {0x70033, 1905, 2015}, {0x70034, 1970, 2080}, {0x70035, 2030, 2120},
    {0x70036, 2065, 2160}, {0x70037, 2110, 2200}, {0x70038, 2030, 2200}, {0x70039, 2150, 2260},
    {0x7003A, 2205, 2325}, {0x7003B, 2270, 2395}, {0x7003C, 2340, 2430}, {0x7003D, 2380, 2470},
    {0x7003E, 2425, 2500}, {0x7003F, 2340, 2500}, {0x70040, 2460, 2565}, {0x70041, 2510, 2640},
    {0x70042, 2585, 2730}, {0x70043, 2665, ST3_NEVER}, {0x70044, 2665, ST3_NEVER}, {0x70045, 2665, ST3_NEVER},
};

// ---- the flight ----
constexpr float ST3_CRUISE = 0.18f;               // world units a position
constexpr float ST3_ROW = 25.0f * ST3_CRUISE;      // 4.5: one ground row
constexpr int ST3_PLATES_FROM = 1300, ST3_PLATES_TO = 1668;  // 16 rows of 23 positions
constexpr float ST3_PLATES_SPEED = ST3_ROW / 23.0f;
constexpr int ST3_BRAKE_FROM = 2750, ST3_BRAKE_TO = 2880;
constexpr float ST3_CAMERA_HEIGHT = 40.0f;
constexpr float ST3_CAMERA_TILT_DEG = 15.0f;  // from straight down, toward the flight
constexpr int ST3_CAMERA_FOV = 10923;         // Angle16, 60 degrees
constexpr float ST3_AHEAD = 42.0f, ST3_BEHIND = 11.0f;  // ground in view around the camera's y
// The camera's y at a (whole or fractional) position.
constexpr float St3CameraY(float p) {
    const float a = float(ST3_PLATES_FROM), b = float(ST3_PLATES_TO);
    const float ya = ST3_CRUISE * a, yb = ya + ST3_PLATES_SPEED * (b - a);
    if (p <= a) return ST3_CRUISE * p;
    if (p <= b) return ya + ST3_PLATES_SPEED * (p - a);
    const float b0 = float(ST3_BRAKE_FROM), b1 = float(ST3_BRAKE_TO);
    const float y0 = yb + ST3_CRUISE * (b0 - b);
    if (p <= b0) return yb + ST3_CRUISE * (p - b);
    const float t = (p < b1 ? p : b1) - b0, len = b1 - b0;
    return y0 + ST3_CRUISE * (t - t * t / (2.0f * len));
}
// The zones of the ground (world y): the canyon, the plate works, the furnace halls, the lava
// field (repeating every 12 rows) and the arena.
constexpr float ST3_PLATES_Y0 = St3CameraY(float(ST3_PLATES_FROM)) - 2.0f * ST3_ROW;
constexpr float ST3_PLATES_Y1 = St3CameraY(float(ST3_PLATES_TO)) + ST3_AHEAD;
// The plates give way to a shore of three rows where the halls' floor breaks up into the lava
// field (the field must begin before the second section's loop shows).
constexpr float ST3_LAVA_Y0 = St3CameraY(1880.0f) + 4.0f * ST3_ROW;
constexpr float ST3_SHORE_Y0 = ST3_LAVA_Y0 - 3.0f * ST3_ROW;
static_assert(ST3_SHORE_Y0 > ST3_PLATES_Y1 && ST3_LAVA_Y0 < St3CameraY(float(ST3_SEC2_LOOP_FROM)) - ST3_BEHIND,
              "the shore after the plates; the lava under the whole of the loop's view");
constexpr float ST3_ARENA_Y0 = St3CameraY(float(ST3_SEC2_LOOP_AT)) + ST3_AHEAD + 1.0f;
constexpr float ST3_STOP_Y = St3CameraY(float(ST3_BRAKE_TO));
