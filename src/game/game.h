// The game coroutine's body.
#pragma once

// Entry of the game coroutine that the platform switches into once per game step. Never returns.
void GameFrameLoop();
