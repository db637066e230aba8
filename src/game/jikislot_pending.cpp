// The select's pending slot choices the story demo reads, until the select screens keep them.
#include <cstdint>

#include "src/game/jiki.h"
#include "src/korun/krdevice.h"
#include "src/korun/krscene.h"

#include "src/korun/krdeterm.h"

JikiSlotChoice JikiSlotPending[2] = {{0, 128, 0}, {0, 128, 0}};
bool JikiSlotInUse(int slot) { return (slot == 0 || slot == 1) && JikiSlotPending[slot].inUse; }
int JikiSlotCharacter(int slot) { return slot == 0 || slot == 1 ? JikiSlotPending[slot].character : 128; }
int JikiSlotVoiceVariant(int slot) { return slot == 0 || slot == 1 ? JikiSlotPending[slot].voiceVariant : 0; }
