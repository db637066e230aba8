// The converging streak of the ship bombs that gather light onto their ship (TEMO's, and BOSKE's
// reusing it): a particle that starts where a random ray from the ship leaves the play box and
// runs in toward the ship, keeping its offset relative to the ship so that it follows a moving
// ship. Main game thread only.
#pragma once

struct JikiSlotRecord;
struct ParticleNode;

// The play box the streaks start on: |x| <= 272, |y| <= 352 pixels around the ship.
constexpr int JKSTREAK_BOX_X = 272, JKSTREAK_BOX_Y = 352;

// One streak toward the slot's ship, `length` pixels long, `speed` 1/256 pixel a frame (> 0);
// null when the particle pool is empty. Draws: the 9-bit direction, then the colour set.
ParticleNode* JktemoStreakCreate(JikiSlotRecord* slot, int length, int speed);

// Where the ray of 9-bit direction `heading` from the origin leaves the box, in pixels: the
// nearer crossing with x = +-272 and y = +-352; the exact diagonals take the x line.
void JkstreakBoxExit(int heading, int* x, int* y);
