// Stand-ins for the stage-3 task's words until the task itself is built: the two handshake
// words the twin boss reads and writes, and the task's frame waits, which refuse.
#include "src/game/gamepending.h"
#include "src/st3/st3.h"

#include "src/korun/krdeterm.h"

int St3BossDone = 0;
int32_t St3TwinPhase = -1;

void St3FrameWait() { GAME_PENDING("St3FrameWait"); }
void St3FrameWaitN(int) { GAME_PENDING("St3FrameWaitN"); }
