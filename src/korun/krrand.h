// The system's one source of random numbers.
//
// Two generators behind one call: while the game world is stepped (mode byte 0) a 55-entry
// subtractive generator whose draws are counted, so a replay can seek it to the n-th draw; at
// all other times (mode byte non-zero) a linear congruential generator, so presentation code
// never moves the replayed sequence. Game logic draws only through these calls. Main thread only.
#pragma once
#include <cstdint>

constexpr int32_t KRRAND_M = 1879048192;  // 7 * 2^28: the subtractive generator's modulus
constexpr int KRRAND_TABLE = 55;

struct KRRAND_STATE {
    int32_t table[KRRAND_TABLE + 1];  // entries 1..55 in [0, KRRAND_M); entry 0 unused
    int32_t index;                    // last entry handed out (1..55)
    uint32_t count;                   // draws since the last seed
};

// Non-zero: draw from the linear congruential generator; 0: from the game generator. The game
// frame loop holds it at 1 except around the logic pass.
extern uint8_t krRandMode;
extern KRRAND_STATE krRandGame;        // the game generator
extern KRRAND_STATE krRandCheckpoint;  // the replay reader's last saved state
extern uint32_t krRandLcg;             // the linear congruential state

// Seeds the game generator (draw count 0) and sets the linear congruential state to 0x1234.
// The seed is used as it stands.
void krRandSeed(int32_t seed);
// The next value: in [0, KRRAND_M) from the game generator, any 32-bit value from the other.
uint32_t krRand();
// Puts the game generator where it would be after n draws since seeding: forward from the
// present state by less than 65535 draws, else from the checkpoint when n lies within
// (checkpoint - 256, checkpoint + 65535); otherwise nothing changes. n = 0 re-seeds with 0.
void krRandSeek(uint32_t n);
// Copies the game generator's state into the checkpoint.
void krRandCheckpointSave();

// ((krRand() & 0xFFFF) * n) >> 16: a value in [0, n) for small positive n.
int krRandInt(int n);
// A value between a and b inclusive, in either order.
int krRandRange(int a, int b);
// A float in [0, x): the low 23 bits of one draw as the mantissa of [1, 2), minus 1, times x.
float krRandFloat(float x);
