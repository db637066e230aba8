// Stage 5's shared words and entry points: the stage task, the two handshake flags the bosses
// share with it, and the bosses' creators. Main thread only.
#pragma once
#include <cstdint>

struct TekiRecord;

// ---- the handshake ----
// St5BossSignal: written 1 by boss 51 when its entry is over and when its destruction begins;
// cleared by the task once it has run the story demo of that point.
// St5BossDone: written 1 by boss 51 and by boss 52 when their fight and leaving are over.
extern int St5BossSignal;
extern int St5BossDone;

// ---- the stage task ----
// The scene function (row 6): returns 0 when the stage is over or was left.
int Stage5Entry();

// ---- the bosses ----
// Boss 51 (section 1) and boss 52 (section 2, the final fight): each makes its record and runs
// its initialisation at once; null when nothing was made (the task then counts the fight over).
TekiRecord* Boss51Create();
TekiRecord* Boss52Create();
