// Game-flow words the player code reads that the game flow does not keep yet, at their neutral
// values (see game.h).
#include "src/game/game.h"

#include "src/korun/krdeterm.h"

int GameSectionNumber = 0;
int GameContinuedFlag = 0;
int GameNoContinue = 0;
int GamePracticeKeepLives = 0;
