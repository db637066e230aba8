// Stand-ins for the twin end boss and the stage-3 effects this branch calls before they are
// merged: each refuses (counted as a pending refusal, soft assertion) and makes nothing, as a
// full pool would. To be deleted when the real st3twin and st3eff land.
#include "src/game/gamepending.h"
#include "src/st3/st3.h"
#include "src/st3/st3eff.h"

#include "src/korun/krdeterm.h"

EffectRecord* St3BoardEffect = nullptr;

void St3TwinBossCreate() { GAME_PENDING("St3TwinBossCreate"); }
EffectRecord* St3BoardEffectCreate() {
    GAME_PENDING("St3BoardEffectCreate");
    St3BoardEffect = nullptr;
    return nullptr;
}
int32_t* St3BoardRows() { return nullptr; }
EffectRecord* St3BlockClearEffect(TekiRecord*) {
    GAME_PENDING("St3BlockClearEffect");
    return nullptr;
}
EffectRecord* St3OrbRingCreate(int, const int32_t*, float, float, float, int, int, float) {
    GAME_PENDING("St3OrbRingCreate");
    return nullptr;
}
void St3OrbRingAlphaSet(EffectRecord*, int) { GAME_PENDING("St3OrbRingAlphaSet"); }
