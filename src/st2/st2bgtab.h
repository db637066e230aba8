// Stage 2's background layout, shared by the stage code and the media builder: the file ids of
// "st2_rs.kar" the background uses, the course pieces each background model owns (and so the
// positions it is shown and hidden at), and the flight of the master motion.
//
// The course is measured in course units: one unit is the distance the camera flies in one
// stage position, so a piece of course [c0, c1) comes into view at position c0 - ahead and
// leaves it at c1 + behind. World y (the direction of flight) is ST2_CRUISE x (c - ST2_ORIGIN);
// x is across the course, z up; the sea lies at z = 0. The arena of the second boss lies around
// the world origin, where the beam and strip effects draw in their anchor models' space.
#pragma once
#include <array>
#include <cstdint>

// ---- ids ----
constexpr uint32_t ST2_BG_FIRST = 0x60019, ST2_BG_LAST = 0x60066;
constexpr uint32_t ST2_BG_SEA = 0x60019;           // the open sea under the storm, 0..2000
constexpr uint32_t ST2_BG_UNUSED = 0x6002A;        // loaded, never shown
constexpr uint32_t ST2_BG_ARENA_FIRST = 0x60060;   // 0x60060..0x60063: the arena, never hidden
constexpr uint32_t ST2_BG_BEAM_MODEL = 0x60061;    // the beams stand in its space
constexpr uint32_t ST2_BG_STRIP_FIRST = 0x60064;   // 0x60064..0x60066: the light strips' anchors
constexpr uint32_t ST2_BG_MASTER_MOTION = 0x600B6; // offset from the master's motion base
constexpr uint32_t ST2_TEX_BEAM_GLOW = 0x80063001, ST2_TEX_BEAM = 0x80063002, ST2_TEX_STRIP = 0x80063003,
                   ST2_TEX_RAIN = 0x80063004;
constexpr uint32_t ST2_SND_BEAM = 0xD880;  // the beams' hum (a looping effect)
constexpr int ST2_BEAM_DEPTH_BIAS = 1280;

// ---- the flight ----
constexpr int ST2_POSITION_MAX = 6870;  // the second boss's loop jumps back from 6869
constexpr int ST2_MASTER_END = 7000;    // end frame of the looping master motion
constexpr float ST2_CRUISE = 0.1f;      // world units a position
constexpr int ST2_ORIGIN = 5300;        // the course unit at world y = 0
constexpr float ST2_CAMERA_HEIGHT = 30.0f;
constexpr float ST2_CAMERA_TILT_DEG = 30.0f;  // from straight down, toward the flight
constexpr int ST2_CAMERA_FOV = 10923;         // Angle16, 60 degrees
constexpr int ST2_AHEAD = 750, ST2_BEHIND = 90;  // course units in view ahead of and behind the camera
constexpr float St2CourseY(float c) { return ST2_CRUISE * (c - float(ST2_ORIGIN)); }
constexpr float St2CameraY(int position) { return St2CourseY(float(position)); }

// ---- the loops the fights keep (the ground repeats with their period) ----
constexpr int ST2_BOSS21_LOOP_AT = 2296, ST2_BOSS21_LOOP_BACK = 238;
constexpr int ST2_BOSS22_LOOP_AT = 6869, ST2_BOSS22_LOOP_TO = 5069;
// Zones of the course (course units): the sea under the storm, the docks (repeating every
// 238 units: the first boss's loop), the sea city, the arena (repeating every 120 units, a
// divisor of the second boss's loop of 1800). The city runs up to the arena's first unit (the
// first arena model, shown at 4245, owns the course from 4245 + ST2_AHEAD): nothing but the
// clear colour would show between them.
constexpr int ST2_SEA_START = -60, ST2_DOCKS_START = 1940, ST2_CITY_START = 3100, ST2_ARENA_START = 4995,
              ST2_COURSE_END = 7800;
constexpr int ST2_DOCKS_PERIOD = 238, ST2_ARENA_PERIOD = 120;

// ---- model spans ----
constexpr int32_t ST2_NEVER = -1;
struct St2BgSpan {
    uint32_t id;
    int32_t shown, hidden;  // shown ST2_NEVER: never shown; hidden ST2_NEVER: stays shown
    int32_t c0, c1;         // the course it owns (c0 == c1: nothing)
};
constexpr int ST2_SEA_PIECES = 27, ST2_LAND_PIECES = 42;  // 0x6001A.. in id order, 0x6002A left out
constexpr int ST2_BG_SPAN_COUNT = int(ST2_BG_LAST - ST2_BG_FIRST + 1);
constexpr std::array<St2BgSpan, ST2_BG_SPAN_COUNT> St2BgSpans() {
    std::array<St2BgSpan, ST2_BG_SPAN_COUNT> out{};
    int piece = 0;
    for (int i = 0; i < ST2_BG_SPAN_COUNT; ++i) {
        const uint32_t id = ST2_BG_FIRST + uint32_t(i);
        St2BgSpan s{id, ST2_NEVER, ST2_NEVER, 0, 0};
        if (id == ST2_BG_SEA) {
            s = {id, 0, 2000, ST2_SEA_START, ST2_DOCKS_START};
        } else if (id == ST2_BG_UNUSED || id >= ST2_BG_STRIP_FIRST) {
        } else if (id >= ST2_BG_ARENA_FIRST) {
            constexpr int32_t shown[4] = {4245, 4545, 4760, 4760};
            const int k = int(id - ST2_BG_ARENA_FIRST);
            // 0x60062 and 0x60063 share the far arena: the deck and what stands on it.
            const int32_t c0 = k < 3 ? shown[k] + ST2_AHEAD : shown[2] + ST2_AHEAD;
            const int32_t c1 = k == 0 ? shown[1] + ST2_AHEAD : k == 1 ? shown[2] + ST2_AHEAD : ST2_COURSE_END;
            s = {id, shown[k], ST2_NEVER, c0, c1};
        } else {
            int32_t c0, c1;
            if (piece < ST2_SEA_PIECES) {
                c0 = ST2_SEA_START + (ST2_DOCKS_START - ST2_SEA_START) * piece / ST2_SEA_PIECES;
                c1 = ST2_SEA_START + (ST2_DOCKS_START - ST2_SEA_START) * (piece + 1) / ST2_SEA_PIECES;
            } else {
                const int k = piece - ST2_SEA_PIECES;
                c0 = ST2_DOCKS_START + (ST2_ARENA_START - ST2_DOCKS_START) * k / ST2_LAND_PIECES;
                c1 = ST2_DOCKS_START + (ST2_ARENA_START - ST2_DOCKS_START) * (k + 1) / ST2_LAND_PIECES;
            }
            ++piece;
            const int32_t on = c0 - ST2_AHEAD;
            s = {id, on < 0 ? 0 : on, c1 + ST2_BEHIND, c0, c1};
        }
        out[size_t(i)] = s;
    }
    return out;
}
inline constexpr std::array<St2BgSpan, ST2_BG_SPAN_COUNT> ST2_BG_SPANS = St2BgSpans();
