// What the game flow calls that is not built yet: the scene rows whose screens do not exist
// (stages 4 and 5). Each refuses with a soft
// assertion ("not built: <what>" for the flow's callees, "scene not built" for the rows, see
// SceneRefuse) and returns its neutral value; none pretends to work. When a screen or an
// operation is built, its refusal here is replaced by the real one in its own module.
#pragma once
#include <cstdint>

extern int GamePendingRefusals;  // refusals so far (the boot test tells them from real faults)
void GamePendingRefuse(const char* what, const char* function, int line);
#define GAME_PENDING(what) GamePendingRefuse("not built: " what, __func__, __LINE__)


// The stages whose rows are built: a game ends after the last of them (the row of stage 5
// refuses), so NORMAL and EXTREME reach the ending and the staff roll after stage 4.
constexpr int GAME_STAGES_BUILT = 4;
