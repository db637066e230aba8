// The refusals of what is not built yet (gamepending.h).
#include "src/game/gamepending.h"

#include "src/korun/krassert.h"

#include "src/korun/krdeterm.h"

int GamePendingRefusals = 0;

void GamePendingRefuse(const char* what, const char* function, int line) {
    ++GamePendingRefusals;
    krAssertFailed(what, function, "gamepending", line);
}
