// Soft assertions: a failed check records the expression, the function, the source file and
// the line, and execution goes on. Callers then take the path their own contract gives.
#pragma once

struct KRASSERT_RECORD {
    const char* expression;
    const char* function;
    const char* file;
    int line;
};

// The last failed check and the number of failures since start-up (tests read both).
extern KRASSERT_RECORD krAssertLast;
extern unsigned krAssertCount;

void krAssertFailed(const char* expression, const char* function, const char* file, int line);

#define KRASSERT(e) \
    ((e) ? (void)0 : krAssertFailed(#e, __func__, __FILE__, __LINE__))
