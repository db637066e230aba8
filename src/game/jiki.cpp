/*
 * Answers questions about the two player slots: whether one is in use or able to play, where it
 * is, and which one an enemy should aim at. A non-null message handler marks a slot as in use, and
 * the mode and life tests build on that. Aiming and position lookups share JikiTargetPos, so each
 * valid lookup overwrites the last.
 */
#include "src/game/jiki.h"

#include <cmath>

#include "src/korun/krrand.h"

#include "src/korun/krdeterm.h"

JikiSlotRecord JikiSlot[JIKI_SLOTS];

bool JikiSlotInUse(int slot) { return (slot == 0 || slot == 1) && JikiSlot[slot].message != nullptr; }
int JikiSlotCharacter(int slot) { return slot == 0 || slot == 1 ? int(JikiSlot[slot].chara) : 128; }
int JikiSlotVoiceVariant(int slot) { return slot == 0 || slot == 1 ? JikiSlot[slot].costume & 1 : 0; }
JikiPoint JikiTargetPos;
int32_t NearestThreatDistance = NEAREST_THREAT_RESET;
uint32_t JikiSlowBits;
uint32_t JikiFrameCounter;

bool JikiIsActive(int player) {
    return player >= 0 && player < JIKI_SLOTS && JikiSlot[player].message != nullptr;
}

bool JikiIsInPlay(int player) {
    if (!JikiIsActive(player)) return false;
    const JikiSlotRecord& s = JikiSlot[player];
    return (s.mode == 1 || s.mode == 2 || s.mode == 4) && s.life > 0;
}

bool JikiCanPlay(int player) {
    if (!JikiIsActive(player)) return false;
    const JikiSlotRecord& s = JikiSlot[player];
    return (s.mode == 2 || s.mode == 4) && s.life > 0;
}

int JikiTargetChoose() {
    bool a = JikiCanPlay(0), b = JikiCanPlay(1);
    if (a && b) return int(krRand() & 1);
    if (b) return 1;
    return 0;
}

int JikiAimAngle(int target, int32_t x, int32_t y) {
    if (target == 4) target = JikiTargetChoose();
    if (target < 0 || target >= JIKI_SLOTS) target = 0;
    const JikiSlotRecord& s = JikiSlot[target];
    JikiTargetPos.x = s.x;
    JikiTargetPos.y = s.y;
    // The factor is 65536 / 2 pi, and truncation is towards zero: straight towards +y gives 16383,
    // straight towards -y gives -16383, masked to 49153.
    double a = std::atan2(double(s.y) - double(y), double(s.x) - double(x)) * 10430.378;
    return int(a) & 0xFFFF;
}

// An index out of range leaves the previously stored position in place and returns that.
const JikiPoint* JikiPositionGet(int player) {
    if (player >= 0 && player < JIKI_SLOTS) {
        JikiTargetPos.x = JikiSlot[player].x;
        JikiTargetPos.y = JikiSlot[player].y;
    }
    return &JikiTargetPos;
}

int JikiMultiplier(int player) {
    if (player < 0 || player >= JIKI_SLOTS) return 1;
    int m = JikiSlot[player].level;
    return m <= 0 ? 1 : m;
}
