// The program's entry: hands the command line to WinMain as one string, the way the
// platform it was written for does.
#include <string>

#include "win/src/winmain.h"

int main(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return WinMain(nullptr, nullptr, line.data(), 1);
}
