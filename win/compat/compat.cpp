#include "win/compat/compat.h"
