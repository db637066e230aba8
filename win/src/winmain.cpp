#include "win/src/winmain.h"
int WinMain(void*, void*, char*, int) { return 0; }
