// The drawing matrix stack as the chunk-model walk uses it: pushes and pops that record a soft
// assertion (and do nothing) past 31 saved levels or below none, and transforms put in front of
// the current matrix (a point p becomes p x T x current).
#pragma once

#include "src/korun/vecmat.h"

// Saves the current matrix: 1, or 0 with the soft assertion "0" when 31 are already saved.
int njPushMatrixEx();
// Restores the matrix saved last: 1, or 0 with the soft assertion "0" (depth stays 0).
int njPopMatrixEx();
// current = T(x, y, z) x current.
void njTranslate(float x, float y, float z);
// current = R(q) x current for a unit quaternion (x, y, z, w).
void njRotateQuat(float x, float y, float z, float w);
// The first three rows of the current matrix scaled by sx, sy and sz.
void njScale(float sx, float sy, float sz);
