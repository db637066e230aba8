// The program's entry: registers the game's frame loop with the platform's frame driver, then
// hands the command line to WinMain as one string. The one file that wires the game into the
// platform (the layer check lets it include both). With no display it refuses to start (unless
// running without one was asked for): a game nobody can see would run on for ever. --help
// prints the options and ends, display or not.
#include <cstdio>
#include <cstring>
#include <string>

#include "src/game/game.h"
#include "win/api/loop.h"
#include "win/compat/compat.h"
#include "win/compat/windows.h"
#include "win/src/winmain.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "-help")) {
            std::fputs(kConsoleUsageText, stdout);
            return 0;
        }
    if (!compat::DisplayFound() && !compat::HeadlessAsked()) {
        std::fprintf(stderr,
                     "varnosk: no display found (DISPLAY and WAYLAND_DISPLAY are not set), so there is no window "
                     "to play in.\nStart it from a desktop session, or set VARNOSK_HEADLESS=1 to run it without "
                     "one (for scripted runs see tools/headless: vk_headless --help).\n");
        return 1;
    }
    compat::CatchStopSignals();
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    LoopSetGameEntry(GameFrameLoop);
    return WinMain(nullptr, nullptr, line.data(), 1);
}
