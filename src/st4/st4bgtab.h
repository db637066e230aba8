// Stage 4's background layout, shared by the stage code and the media builder: the file ids of
// "st4_rs.kar" the background uses, the model timeline (and so the positions each model is in
// view), the corridor walls the mid-boss moves and the flight of the master motion.
//
// Scenery axes: y along the course (the direction of flight), z across it (the players' field
// x grows with z), x down into the shaft: the camera hangs at x = -ST4_EYE looking straight down
// +x onto the wall tops at x = 0, and the shaft's floor lies at x = ST4_FLOOR. At the wall tops
// one world unit of z is ST4_PX_PER_UNIT field pixels, so a wall's inner top edge is where the
// players' x limit stands. The camera flies ST4_CRUISE world units a position; each zone of the
// shaft repeats with a period that divides the background loop run inside it, so a loop lands
// on the picture it left.
#pragma once
#include <cstdint>

// ---- ids ----
constexpr uint32_t ST4_BG_FIRST = 0x80019, ST4_BG_LAST = 0x80055;
constexpr uint32_t ST4_BG_MASTER_MOTION = 0x80094;  // offset from the master's motion base
constexpr uint32_t ST4_BG_SPIN_A = 0x8001F, ST4_BG_SPIN_B = 0x8002B;   // the two spinning rings
constexpr uint32_t ST4_BG_WALL_A = 0x80042, ST4_BG_WALL_B = 0x80043;   // the corridor walls (low x, high x)
constexpr uint32_t ST4_BG_CORRIDOR = 0x80044;                          // the corridor's floor
constexpr uint32_t ST4_BG_SLIDE_A = 0x80045, ST4_BG_SLIDE_B = 0x80046; // the shutter that slides apart
constexpr uint32_t ST4_BG_DOORS_A = 0x80048, ST4_BG_DOORS_B = 0x8004B, ST4_BG_DOORS_C = 0x8004E,
                   ST4_BG_DOORS_D = 0x80051;  // the first model of each door pair (the second is + 1)
constexpr int ST4_MODEL_ROWS = 115;

// ---- positions of the stage ----
constexpr int ST4_MASTER_END = 4496;  // the master motion's last frame
constexpr int ST4_LOOP_A_AT = 500, ST4_LOOP_A_PASSES = 2;        // positions 0..500 three times
constexpr int ST4_LOOP_B_AT = 2962, ST4_LOOP_B_BACK = 328, ST4_LOOP_B_PASSES = 8;  // 2634..2962
constexpr int ST4_MID_SKIP_AT = 1066, ST4_MID_SKIP = 391;        // on to the mid-boss's corridor
constexpr int ST4_MID_LOOP_AT = 2225, ST4_MID_LOOP_BACK = 86;    // 2139..2225 through the fight
constexpr int ST4_BOSS_LOOP_AT = 4495, ST4_BOSS_LOOP_BACK = 960; // 3535..4495

// ---- the corridor walls ----
// Their z at load (fully open) and their ranges: wall A from -199.497878 (open, field x -240)
// to -198.103394 (closed, -115); wall B from -202.15007 (open, +240) to -203.544556 (closed,
// +115). Field x from a wall's z: wall A trunc((-z - 196.8261) x -22995.92256542282), wall B
// trunc((-z - 204.8177) x -23031.67980567018) (Fixed8).
constexpr float ST4_WALL_A_OPEN = -199.497878f, ST4_WALL_A_SHUT = -198.103394f;
constexpr float ST4_WALL_B_OPEN = -202.15007f, ST4_WALL_B_SHUT = -203.544556f;
constexpr double ST4_WALL_A_REF = 196.8261, ST4_WALL_A_GAIN = -22995.92256542282;
constexpr double ST4_WALL_B_REF = 204.8177, ST4_WALL_B_GAIN = -23031.67980567018;
constexpr int32_t St4WallAX(float z) { return int32_t((-double(z) - ST4_WALL_A_REF) * ST4_WALL_A_GAIN); }
constexpr int32_t St4WallBX(float z) { return int32_t((-double(z) - ST4_WALL_B_REF) * ST4_WALL_B_GAIN); }

// ---- the flight and the shaft ----
constexpr float ST4_CRUISE = 0.1f;        // world units a position
constexpr float ST4_PX_PER_UNIT = 89.9f;  // field pixels a world unit of z at the wall tops
constexpr int ST4_CAMERA_FOV = 10923;     // Angle16, 60 degrees (the field's 480 pixels across)
constexpr float ST4_EYE = 6.16f;          // the camera above the wall tops: the 360 screen pixels of the field
                                          // see 480 field pixels, 240 / tan 30 / (89.9 x 0.75)
constexpr float ST4_FLOOR = 3.0f;         // the shaft floor below the wall tops
constexpr float ST4_AXIS_Z = -200.8219f;  // z of the field's x = 0 (between the walls' references)
// The model-local z of each wall's inner top edge: z + this is the edge's world z.
constexpr float ST4_WALL_A_EDGE = float(ST4_WALL_A_REF) + ST4_AXIS_Z;  // -3.9958
constexpr float ST4_WALL_B_EDGE = float(ST4_WALL_B_REF) + ST4_AXIS_Z;  //  3.9958
constexpr float St4CameraY(float position) { return ST4_CRUISE * position; }
// The camera's turn (x, y, z, w): looking down +x with the course's y up the screen's width and
// z across it.
inline constexpr float ST4_CAMERA_QUAT[4] = {0.5f, -0.5f, 0.5f, 0.5f};

// The zones of the shaft (world y) and their repeat periods (each divides its loop's travel).
struct St4Zone {
    float y0, y1;    // world y
    float period;    // the pattern repeats every period units of y
    uint32_t wall, floor, light;  // colours 0xRRGGBB
};
inline constexpr St4Zone ST4_ZONES[4] = {
    {-20.0f, 125.0f, 2.5f, 0x3c4a5c, 0x1c2430, 0xffa040},   // the intake (loop A: 50 units)
    {125.0f, 246.0f, 4.3f, 0x40385c, 0x181428, 0x80c0ff},   // the corridor (mid-boss loop: 8.6)
    {246.0f, 312.0f, 4.1f, 0x2c5048, 0x101c1c, 0x60ffb0},   // the locks (loop B: 32.8)
    {312.0f, 470.0f, 4.0f, 0x503038, 0x201014, 0xffd070},   // the core (boss loop: 96)
};

// ---- the model timeline: {position, model id, show} in the order the stage plays them ----
struct St4ModelRow {
    int32_t position;
    uint32_t id;
    int32_t show;
};
inline constexpr St4ModelRow ST4_MODEL_TABLE[ST4_MODEL_ROWS] = {
    {0, 0x80019, 1},    {0, 0x8001A, 1},    {0, 0x8001B, 1},    {10, 0x80019, 0},   {30, 0x8001A, 0},
    {50, 0x8001C, 1},   {70, 0x8001D, 1},   {200, 0x8001B, 0},  {215, 0x8001C, 0},  {235, 0x8001E, 1},
    {255, 0x8001F, 1},  {265, 0x80020, 1},  {280, 0x80021, 1},  {290, 0x80022, 1},  {300, 0x80023, 1},
    {325, 0x80024, 1},  {330, 0x80025, 1},  {370, 0x80026, 1},  {380, 0x80027, 1},  {385, 0x8001D, 0},
    {395, 0x8001F, 0},  {405, 0x8001E, 0},  {495, 0x80021, 0},  {495, 0x80022, 0},  {495, 0x80023, 0},
    {495, 0x80024, 0},  {495, 0x80025, 0},  {510, 0x80020, 0},  {530, 0x80026, 0},  {555, 0x80028, 1},
    {580, 0x80029, 1},  {730, 0x80027, 0},  {745, 0x80028, 0},  {760, 0x8002A, 1},  {775, 0x8002B, 1},
    {785, 0x8002C, 1},  {795, 0x80030, 1},  {795, 0x80031, 1},  {810, 0x8002D, 1},  {810, 0x80038, 1},
    {815, 0x80032, 1},  {815, 0x80034, 1},  {815, 0x80035, 1},  {830, 0x80037, 1},  {830, 0x8003A, 1},
    {830, 0x8003B, 1},  {830, 0x8003D, 1},  {830, 0x80039, 1},  {835, 0x8002E, 1},  {835, 0x80041, 1},
    {845, 0x8002F, 1},  {845, 0x80033, 1},  {870, 0x80029, 0},  {875, 0x8002B, 0},  {885, 0x80036, 1},
    {885, 0x8003F, 1},  {885, 0x8002A, 0},  {890, 0x8003C, 1},  {900, 0x8002C, 0},  {905, 0x8002E, 0},
    {915, 0x8002F, 0},  {935, 0x8002D, 0},  {950, 0x80030, 0},  {965, 0x80032, 0},  {965, 0x80033, 0},
    {975, 0x8003E, 1},  {980, 0x80040, 1},  {980, 0x80031, 0},  {985, 0x80034, 0},  {995, 0x80036, 0},
    {995, 0x80037, 0},  {1010, 0x80035, 0}, {1070, 0x8003A, 0}, {1075, 0x8003C, 0}, {1080, 0x80040, 0},
    {1085, 0x8003E, 0}, {1095, 0x8003B, 0}, {1105, 0x8003D, 0}, {1190, 0x80038, 0}, {1190, 0x8003F, 0},
    {1310, 0x80042, 1}, {1310, 0x80043, 1}, {1310, 0x80044, 1}, {1320, 0x80039, 0}, {1535, 0x80041, 0},
    {2250, 0x80045, 1}, {2250, 0x80046, 1}, {2300, 0x80047, 1}, {2300, 0x80048, 1}, {2300, 0x80049, 1},
    {2300, 0x8004A, 1}, {2300, 0x8004B, 1}, {2300, 0x8004C, 1}, {2435, 0x80042, 0}, {2435, 0x80043, 0},
    {2435, 0x80044, 0}, {2610, 0x8004D, 1}, {2610, 0x8004E, 1}, {2610, 0x8004F, 1}, {2610, 0x80047, 0},
    {2610, 0x80048, 0}, {2610, 0x80049, 0}, {2780, 0x80050, 1}, {2780, 0x80051, 1}, {2780, 0x80052, 1},
    {2780, 0x8004A, 0}, {2780, 0x8004B, 0}, {2780, 0x8004C, 0}, {2940, 0x8004D, 0}, {2940, 0x8004E, 0},
    {2940, 0x8004F, 0}, {3000, 0x80053, 1}, {3000, 0x80054, 1}, {3000, 0x80055, 1}, {3095, 0x80050, 0},
};

// The positions a model is shown from and hidden at (hidden -1: stays shown; shown -1: never).
struct St4Span {
    int32_t shown, hidden;
};
constexpr St4Span St4SpanOf(uint32_t id) {
    St4Span s{-1, -1};
    for (const St4ModelRow& r : ST4_MODEL_TABLE)
        if (r.id == id) (r.show ? s.shown : s.hidden) = r.position;
    return s;
}
