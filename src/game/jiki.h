// Player-ship drawing helpers that the effects use. The player subsystem owns this header; the
// helpers here are defined for now in jikiring_pending.cpp.
#pragma once
#include <cstdint>

// A flat ring of 64 segments as a 130-vertex untextured world-space strip (flags 0x87) about
// (x, y, z) in the current matrix: the vertices at radius A carry the shade in all four colour
// bytes, those at radius B colour 0.
void JikiRingDraw(float x, float y, float z, float radiusA, float radiusB, int shade);
// A filled 64-segment disc: the shade at the centre fading to 0 at the rim.
void JikiDiscDraw(float x, float y, float z, float radius, int shade);

// The player slots' choice as the story demo reads it. The player subsystem owns the slot
// records; until it lands these read JikiSlotPending (jikiring_pending.cpp).
struct JikiSlotChoice {
    int32_t inUse;         // message function set
    int32_t character;     // 0..7, 128 none
    int32_t voiceVariant;  // 0 or 1
};
extern JikiSlotChoice JikiSlotPending[2];
bool JikiSlotInUse(int slot);
int JikiSlotCharacter(int slot);
int JikiSlotVoiceVariant(int slot);
