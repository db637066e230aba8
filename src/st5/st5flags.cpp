// Stage 5's handshake words (st5.h), shared by the stage task and its two bosses.
#include "src/st5/st5.h"

#include "src/korun/krdeterm.h"

int St5BossSignal = 0;
int St5BossDone = 0;
