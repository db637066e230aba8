// Services of subsystems still to come that the game code already calls: the background
// camera word (the stage background owns it) and the score pop-ups (refused with a soft
// assertion until they exist).
#include "src/game/game.h"

#include "src/korun/krassert.h"

#include "src/korun/krdeterm.h"

KROBJECT* BgCamera = nullptr;

void ScorePopupMultiplier(int32_t x, int32_t y, int multiplier) {
    (void)x, (void)y, (void)multiplier;
    KRASSERT(!"ScorePopupMultiplier: score pop-ups pending");
}

void ScorePopupMultiplierSmall(int32_t x, int32_t y, int multiplier) {
    (void)x, (void)y, (void)multiplier;
    KRASSERT(!"ScorePopupMultiplierSmall: score pop-ups pending");
}
