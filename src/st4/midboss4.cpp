#include "src/st4/st4.h"
#include "src/korun/krdeterm.h"
TekiRecord* St4MidBossCreate() { return nullptr; }
TekiRecord* Boss42Create() { return nullptr; }
