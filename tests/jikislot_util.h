// Stands a player's choice into the real player slot record, as a play in progress holds it:
// the story demo and the endings read the slots through JikiSlotInUse/Character/VoiceVariant.
#pragma once
#include "src/game/jiki.h"

struct JikiSlotChoice {
    int32_t inUse;         // the slot's message function set
    int32_t character;     // 0..7, 128 none
    int32_t voiceVariant;  // 0 or 1
};

inline void JikiSlotTestMessage(JikiSlotRecord*, int) {}

inline void JikiSlotChoiceSet(int slot, const JikiSlotChoice& c) {
    JikiSlotRecord& s = JikiSlot[slot];
    s.message = c.inUse ? JikiSlotTestMessage : nullptr;
    s.chara = c.character;
    s.costume = int16_t(c.voiceVariant);
}
