// Stage 5's final boss: not built yet. Its creator refuses (a soft assertion) and makes
// nothing, so the stage task counts the fight as over.
#include "src/game/gamepending.h"
#include "src/st5/st5.h"

#include "src/korun/krdeterm.h"

TekiRecord* Boss52Create() {
    GAME_PENDING("stage 5 final boss");
    return nullptr;
}
