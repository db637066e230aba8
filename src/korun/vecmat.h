// Vector, quaternion and matrix maths, the current matrix and the matrix stack.
//
// Single-precision floats. Matrices are 4 x 4, stored row by row, row-vector convention: a
// point p becomes p x M, the translation is the fourth row, and in A x B the transform A applies
// first. Angles in 16-bit units (65536 a turn) are taken modulo 65536 as signed values; radian
// arguments become 16-bit units by x 10430.378, truncated toward zero. Functions that take a
// matrix pointer use the current matrix when given null. Main thread (drawing) only.
#pragma once
#include <cstdint>

struct KRVECTOR {
    float x, y, z;
};
struct KRQUATERNION {
    float x, y, z, w;
};
struct KRMATRIX {
    float m[4][4];
};

constexpr int KRMATRIX_STACK_DEPTH = 31;

extern KRMATRIX krMatrixCurrent;
extern KRMATRIX krMatrixStack[KRMATRIX_STACK_DEPTH];
extern int krMatrixDepth;

// out = a x b (a applied first); out may be a or b.
void krMatrixMultiply(KRMATRIX* out, const KRMATRIX* a, const KRMATRIX* b);
void krMatrixIdentity(KRMATRIX* m);

// Current matrix and every stack entry = identity, depth 0.
void krMatrixStackInit();
// Saves the current matrix: 1, or 0 (soft assertion) when 31 are already saved.
int krMatrixPush();
// Drops n entries and makes the new top current: 1, or 0 (soft assertion, depth 0, current
// matrix unchanged) when fewer than n are saved.
int krMatrixPop(int n);

// dst = m2 x src (m2 applied first). Null dst: the current matrix; null src: dst as it stands.
// m2 must not be null (soft assertion, nothing done); dst == m2 is reported and still computed.
void krMatrixMul(KRMATRIX* dst, const KRMATRIX* src, const KRMATRIX* m2);
// M = R x M for a rotation about one axis by a 16-bit angle.
void krMatrixRotateX16(KRMATRIX* m, int angle);
void krMatrixRotateY16(KRMATRIX* m, int angle);
void krMatrixRotateZ16(KRMATRIX* m, int angle);
// dst = Rx x Ry x Rz x src (X applied first); radians. Null src or dst: the current matrix.
void krMatrixRotateXYZ(const KRMATRIX* src, KRMATRIX* dst, float x, float y, float z);
// dst = Rz x Rx x Ry x src (Z applied first); radians. Null src or dst: the current matrix.
void krMatrixRotateZXY(const KRMATRIX* src, KRMATRIX* dst, float x, float y, float z);
// current = src x Rz(angle), then copied to dst (when not null); radians.
void krMatrixRotateZ(KRMATRIX* dst, const KRMATRIX* src, float angle);
// The first three rows multiplied by sx, sy and sz.
void krMatrixScale(KRMATRIX* m, float sx, float sy, float sz);
// Inverse of an affine matrix; with a zero determinant the adjugate without translation.
void krMatrixInverse(KRMATRIX* out, const KRMATRIX* in);

// out = (in, 1) x M, three components; out may be in.
void krPointTransform(const KRMATRIX* m, const KRVECTOR* in, KRVECTOR* out);
void krPointsTransform(const KRMATRIX* m, KRVECTOR* out, const KRVECTOR* in, int count);
void krPointTransformOrCurrent(const KRVECTOR* in, KRVECTOR* out, const KRMATRIX* m);
void krPointTransformCurrent(const KRVECTOR* in, KRVECTOR* out);

// The rotation X, then Y, then Z by 16-bit angles.
void krQuatFromEuler(int x, KRQUATERNION* out, int y, int z);
// Rotation matrix of a unit quaternion; fourth row and column (0, 0, 0, 1).
void krQuatToMatrix(const KRQUATERNION* q, KRMATRIX* out);
// Quaternion of a matrix's rotation part.
void krMatrixToQuat(const KRMATRIX* m, KRQUATERNION* out);
// dst = src / length; all zero when the length is 0.
void krQuatNormalize(const KRQUATERNION* src, KRQUATERNION* dst);
// The rotation a followed by b; out may be a or b.
void krQuatMul(const KRQUATERNION* a, const KRQUATERNION* b, KRQUATERNION* out);

// v / length in place; returns the length. A zero vector is left as it is and 0 returned.
float krVectorNormalize(KRVECTOR* v);
// out = (az by - ay bz, ax bz - az bx, ay bx - ax by) (that is b x a); returns its length.
float krVectorCross(const KRVECTOR* a, KRVECTOR* out, const KRVECTOR* b);
