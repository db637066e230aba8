// The refusal of a callee that cannot do its work because what it needs is not there (today:
// a ship without its demo handler). It refuses with a soft assertion ("not built: <what>";
// scene rows refuse through SceneRefuse) and the caller returns its neutral value; none
// pretends to work.
#pragma once
#include <cstdint>

extern int GamePendingRefusals;  // refusals so far (the boot test tells them from real faults)
void GamePendingRefuse(const char* what, const char* function, int line);
#define GAME_PENDING(what) GamePendingRefuse("not built: " what, __func__, __LINE__)

