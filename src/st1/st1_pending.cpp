// The mid-boss's camera-roll record, and the stage-1 smoke puff the bosses use until the stage's
// effects exist: the puff is refused (counted, the first refusal reported as a soft assertion).
#include "src/st1/st1boss.h"

#include "src/korun/krassert.h"

#include "src/korun/krdeterm.h"

EffectRecord* St1MidBossEffect = nullptr;
int St1SmokeCalls = 0;

void St1SmokeCreate(int32_t x, int32_t y, int angle, int speed, int alpha) {
    (void)x, (void)y, (void)angle, (void)speed, (void)alpha;
    // Refused on every call; reported once, since the approach asks several times a frame.
    if (St1SmokeCalls++ == 0) KRASSERT(!"St1SmokeCreate: stage-1 effects pending");
}
