#include "src/st4/st4.h"
#include "src/korun/krdeterm.h"
TekiRecord* Boss42Create() { return nullptr; }
