// The ring and disc helpers of the player ships, defined here until the player code brings its
// own (same contract as jiki.h).
#include <cstdint>

#include "src/game/jiki.h"
#include "src/korun/krdevice.h"
#include "src/korun/krscene.h"

#include "src/korun/krdeterm.h"

// The 130 vertices are 65 pairs, one on each radius. The last pair, k = 64, stands at angle 65536,
// a full turn, so it meets the first pair and closes the ring.
void JikiRingDraw(float x, float y, float z, float radiusA, float radiusB, int shade) {
    const uint32_t s = uint32_t(shade & 0xFF);
    // The low byte of the shade fills all four colour bytes, so 192 gives 0xC0C0C0C0 and 256 would
    // wrap to 0.
    const uint32_t c = s << 24 | s << 16 | s << 8 | s;
    KRPRIMVERTEX v[130];
    for (int k = 0; k <= 64; ++k) {
        const int a = k * 1024;
        const float co = krCos16(a), si = krSin16(a);
        v[2 * k] = {x + co * radiusA, y + si * radiusA, z, 0, 0, c};
        // Colour 0 on the radiusB edge makes the ring fade from radiusA towards radiusB, whichever
        // of the two is larger.
        v[2 * k + 1] = {x + co * radiusB, y + si * radiusB, z, 0, 0, 0};
    }
    krPrimitiveDraw(v, nullptr, 130, 0x87);
}

void JikiDiscDraw(float x, float y, float z, float radius, int shade) {
    const uint32_t s = uint32_t(shade & 0xFF);
    KRPRIMVERTEX v[66];
    v[0] = {x, y, z, 0, 0, s << 24 | s << 16 | s << 8 | s};
    for (int k = 0; k <= 64; ++k) {
        const int a = k * 1024;
        v[k + 1] = {x + krCos16(a) * radius, y + krSin16(a) * radius, z, 0, 0, 0};
    }
    krPrimitiveDraw(v, nullptr, 66, 0xC7);
}

JikiSlotChoice JikiSlotPending[2] = {{0, 128, 0}, {0, 128, 0}};
// The range test comes first, so another slot number gives false without touching the array.
bool JikiSlotInUse(int slot) { return (slot == 0 || slot == 1) && JikiSlotPending[slot].inUse; }
int JikiSlotCharacter(int slot) { return slot == 0 || slot == 1 ? JikiSlotPending[slot].character : 128; }
int JikiSlotVoiceVariant(int slot) { return slot == 0 || slot == 1 ? JikiSlotPending[slot].voiceVariant : 0; }
