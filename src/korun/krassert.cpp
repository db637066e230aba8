/*
 * Stores a failed check, keeping its strings by pointer since KRASSERT passes static ones, counts
 * and prints it, then returns.
 */
#include "src/korun/krassert.h"

#include <cstdio>

KRASSERT_RECORD krAssertLast{};
unsigned krAssertCount = 0;

void krAssertFailed(const char* expression, const char* function, const char* file, int line) {
    krAssertLast = {expression, function, file, line};
    ++krAssertCount;
    std::fprintf(stderr, "assertion failed: %s in %s (%s:%d)\n", expression, function, file, line);
}
