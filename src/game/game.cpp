#include "src/game/game.h"

#include "win/src/frame.h"

void GameFrameLoop() {
    for (;;) GameTaskSwitch();
}
