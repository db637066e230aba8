/*
 * Guards the matrix stack's depth on push and pop, and applies translation, rotation and scale to
 * the current matrix in place.
 */
#include "src/korun/njmat0.h"

#include "src/korun/krassert.h"

int njPushMatrixEx() {
    if (krMatrixDepth >= KRMATRIX_STACK_DEPTH) {
        krAssertFailed("0", __func__, "njmat0", __LINE__);
        return 0;
    }
    return krMatrixPush();
}

int njPopMatrixEx() {
    if (krMatrixDepth < 1) {
        krAssertFailed("0", __func__, "njmat0", __LINE__);
        krMatrixDepth = 0;
        return 0;
    }
    return krMatrixPop(1);
}

void njTranslate(float x, float y, float z) {
    KRMATRIX& m = krMatrixCurrent;
    // Row 3 gains the axis rows weighted by x, y and z: with axes scaled by 2, x = 3 moves it by
    // 6.
    for (int c = 0; c < 4; ++c) m.m[3][c] += x * m.m[0][c] + y * m.m[1][c] + z * m.m[2][c];
}

void njRotateQuat(float x, float y, float z, float w) {
    KRQUATERNION q{x, y, z, w};
    KRMATRIX r;
    krQuatToMatrix(&q, &r);
    krMatrixMultiply(&krMatrixCurrent, &r, &krMatrixCurrent);
}

void njScale(float sx, float sy, float sz) { krMatrixScale(&krMatrixCurrent, sx, sy, sz); }
