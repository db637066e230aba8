#include "win/api/transform.h"

#include "src/korun/vecmat.h"

const float* gTransformMatrix = &krMatrixCurrent.m[0][0];

// One path for every processor: the plain one, storing x, y, z (and the normal's three
// components) only, so the words after them keep what the caller put there.
void TransformVertices(const float* in, float* out, int count, int outStride, int inStride) {
    const float* m = gTransformMatrix;
    for (int i = 0; i < count; ++i, in += inStride, out += outStride) {
        float x = in[0], y = in[1], z = in[2];
        out[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
        out[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
        out[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
    }
}

void TransformVerticesWithNormals(const float* in, int count, float* out, int outStride, int inStride) {
    const float* m = gTransformMatrix;
    for (int i = 0; i < count; ++i, in += inStride, out += outStride) {
        float x = in[0], y = in[1], z = in[2], nx = in[3], ny = in[4], nz = in[5];
        out[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
        out[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
        out[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
        out[4] = nx * m[0] + ny * m[4] + nz * m[8];
        out[5] = nx * m[1] + ny * m[5] + nz * m[9];
        out[6] = nx * m[2] + ny * m[6] + nz * m[10];
    }
}
