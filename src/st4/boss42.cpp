// Stage 4's boss: not built yet. Its creator refuses (a soft assertion) and makes nothing, so
// the stage task counts the fight as over.
#include "src/game/gamepending.h"
#include "src/st4/st4.h"

#include "src/korun/krdeterm.h"

TekiRecord* Boss42Create() {
    GAME_PENDING("stage 4 boss");
    return nullptr;
}
