// The program's entry: registers the game's frame loop with the platform's frame driver, then
// hands the command line to WinMain as one string. The one file that wires the game into the
// platform (the layer check lets it include both).
#include <string>

#include "src/game/game.h"
#include "win/api/loop.h"
#include "win/src/winmain.h"

int main(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    LoopSetGameEntry(GameFrameLoop);
    return WinMain(nullptr, nullptr, line.data(), 1);
}
