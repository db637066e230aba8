// The refusals of what is not built yet (gamepending.h).
#include "src/game/gamepending.h"

#include "src/game/start.h"
#include "src/korun/krassert.h"

#include "src/korun/krdeterm.h"

int GamePendingRefusals = 0;

void GamePendingRefuse(const char* what, const char* function, int line) {
    ++GamePendingRefusals;
    krAssertFailed(what, function, "gamepending", line);
}


// ---- scene rows whose screens are not built yet ----
int Stage5Entry() { return SceneRefuse(SCENE_STAGE5); }
