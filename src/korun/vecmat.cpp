/*
 * Builds and combines transforms around one shared current matrix, which stands in wherever a
 * helper resolves a null pointer through Or. Radian angles pass through Units into the 16-bit
 * rotations, which build a 3 x 3 matrix and hand it to RotateRows to go in front of the target.
 * Push and pop copy whole matrices between the current matrix and the stack, so edits made after a
 * push are undone by the matching pop. Results are built in temporaries or from copied inputs
 * where an output may overlap an input.
 */
#include "src/korun/vecmat.h"

#include <cmath>

#include "src/korun/krassert.h"

// Static storage starts as all zeros, which sends every point to the origin; krMatrixStackInit
// makes it usable.
KRMATRIX krMatrixCurrent;
KRMATRIX krMatrixStack[KRMATRIX_STACK_DEPTH];
// Count of saved matrices and also the index of the next free entry, so it runs from 0 to
// KRMATRIX_STACK_DEPTH.
int krMatrixDepth = 0;

namespace {
constexpr float kRadPerUnit = 9.58737992e-05f;  // 2 pi / 65536
constexpr float kUnitsPerRad = 10430.378f;       // 65536 / 2 pi

inline KRMATRIX* Or(KRMATRIX* m) { return m ? m : &krMatrixCurrent; }
inline const KRMATRIX* Or(const KRMATRIX* m) { return m ? m : &krMatrixCurrent; }
// The narrowing wraps the angle into -32768..32767 before scaling: 49152 (three quarters of a
// turn) becomes -16384, or about -1.571 radians.
inline float Rad16(int angle) { return float(int16_t(uint16_t(angle))) * kRadPerUnit; }
// The fraction is dropped toward zero, so 0.5 gives 5215 and -0.5 gives -5215.
inline int Units(float radians) { return int(radians * kUnitsPerRad); }

// M = R x M for the 3 x 3 rotation R (the fourth row of M keeps its translation).
void RotateRows(KRMATRIX* m, const float r[3][3]) {
    // Each new row mixes all three old rows, so writing in place would feed changed rows into
    // later ones. The copy also carries the fourth row over.
    KRMATRIX out = *m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) out.m[i][j] = r[i][0] * m->m[0][j] + r[i][1] * m->m[1][j] + r[i][2] * m->m[2][j];
    *m = out;
}
}  // namespace

void krMatrixIdentity(KRMATRIX* m) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m->m[i][j] = i == j ? 1.0f : 0.0f;
}

void krMatrixMultiply(KRMATRIX* out, const KRMATRIX* a, const KRMATRIX* b) {
    // The temporary lets out overlap an operand; krMatrixMul and krMatrixRotateZ depend on this.
    KRMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                        a->m[i][3] * b->m[3][j];
    *out = r;
}

void krMatrixStackInit() {
    krMatrixIdentity(&krMatrixCurrent);
    for (KRMATRIX& m : krMatrixStack) krMatrixIdentity(&m);
    krMatrixDepth = 0;
}

int krMatrixPush() {
    if (krMatrixDepth >= KRMATRIX_STACK_DEPTH) {
        krAssertFailed("0", __func__, "njmat0", __LINE__);
        return 0;
    }
    krMatrixStack[krMatrixDepth++] = krMatrixCurrent;
    return 1;
}

int krMatrixPop(int n) {
    // After the subtraction the depth indexes the oldest entry dropped, and that one is restored:
    // popping 3 at depth 5 leaves depth 2 and reloads entry 2, the matrix saved when the depth was
    // 2.
    krMatrixDepth -= n;
    if (krMatrixDepth < 0) {
        krMatrixDepth = 0;
        krAssertFailed("0", __func__, "njmat0", __LINE__);
        return 0;
    }
    krMatrixCurrent = krMatrixStack[krMatrixDepth];
    return 1;
}

void krMatrixMul(KRMATRIX* dst, const KRMATRIX* src, const KRMATRIX* m2) {
    // Resolved before the comparisons below, so a null dst is also recognised as the same matrix
    // as an explicit pointer to the current one.
    dst = Or(dst);
    if (m2 == nullptr) {
        krAssertFailed("(m2 != NULL)", __func__, "vecmat", __LINE__);
        return;
    }
    KRMATRIX second = *m2;  // dst may be m2: take it before dst changes
    if (dst == m2) krAssertFailed("(m0 != m2)", __func__, "vecmat", __LINE__);
    // With a null src, dst keeps its value and serves as the right-hand operand.
    if (src && src != dst) *dst = *src;
    krMatrixMultiply(dst, &second, dst);
}

// A quarter turn (16384) takes +Y to +Z; the Y version takes +Z to +X and the Z version +X to +Y.
void krMatrixRotateX16(KRMATRIX* m, int angle) {
    float a = Rad16(angle), c = std::cos(a), s = std::sin(a);
    const float r[3][3] = {{1, 0, 0}, {0, c, s}, {0, -s, c}};
    RotateRows(Or(m), r);
}

void krMatrixRotateY16(KRMATRIX* m, int angle) {
    float a = Rad16(angle), c = std::cos(a), s = std::sin(a);
    const float r[3][3] = {{c, 0, -s}, {0, 1, 0}, {s, 0, c}};
    RotateRows(Or(m), r);
}

void krMatrixRotateZ16(KRMATRIX* m, int angle) {
    float a = Rad16(angle), c = std::cos(a), s = std::sin(a);
    const float r[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
    RotateRows(Or(m), r);
}

void krMatrixRotateXYZ(const KRMATRIX* src, KRMATRIX* dst, float x, float y, float z) {
    dst = Or(dst);
    *dst = *Or(src);
    // Each call puts its rotation in front of the earlier ones, so the calls run in the reverse of
    // the order in which the rotations reach a point.
    krMatrixRotateZ16(dst, Units(z));
    krMatrixRotateY16(dst, Units(y));
    krMatrixRotateX16(dst, Units(x));
}

void krMatrixRotateZXY(const KRMATRIX* src, KRMATRIX* dst, float x, float y, float z) {
    dst = Or(dst);
    *dst = *Or(src);
    krMatrixRotateY16(dst, Units(y));
    krMatrixRotateX16(dst, Units(x));
    krMatrixRotateZ16(dst, Units(z));
}

// Here the rotation goes behind src, so src's translation turns too: a translation of (1, 0, 0)
// becomes (0, 1, 0) after a quarter turn. The current matrix is overwritten even when dst is
// another matrix.
void krMatrixRotateZ(KRMATRIX* dst, const KRMATRIX* src, float angle) {
    KRMATRIX rz;
    krMatrixIdentity(&rz);
    krMatrixRotateZ16(&rz, Units(angle));
    krMatrixMultiply(&krMatrixCurrent, Or(src), &rz);
    if (dst && dst != &krMatrixCurrent) *dst = krMatrixCurrent;
}

// The fourth row is untouched, so points are scaled before the matrix's own rotation and
// translation.
void krMatrixScale(KRMATRIX* m, float sx, float sy, float sz) {
    m = Or(m);
    const float s[3] = {sx, sy, sz};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) m->m[i][j] *= s[i];
}

void krMatrixInverse(KRMATRIX* out, const KRMATRIX* in) {
    const KRMATRIX a = *in;  // out may be in
    auto cross = [](const float* p, const float* q, float* r) {
        r[0] = p[1] * q[2] - p[2] * q[1];
        r[1] = p[2] * q[0] - p[0] * q[2];
        r[2] = p[0] * q[1] - p[1] * q[0];
    };
    float c[3][3];
    // The cross products of row pairs are the cofactors; storing them transposed below gives the
    // adjugate, and dividing that by the determinant gives the inverse.
    cross(a.m[1], a.m[2], c[0]);
    cross(a.m[2], a.m[0], c[1]);
    cross(a.m[0], a.m[1], c[2]);
    float det = a.m[0][0] * c[0][0] + a.m[0][1] * c[0][1] + a.m[0][2] * c[0][2];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) out->m[i][j] = c[j][i];
        out->m[i][3] = 0.0f;
    }
    out->m[3][0] = out->m[3][1] = out->m[3][2] = 0.0f;
    out->m[3][3] = 1.0f;
    if (det == 0.0f) return;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out->m[i][j] /= det;
    // Uses the 3 x 3 part already divided, so it must come last. For a scale of 2 with translation
    // (4, 0, 0), the inverse scales by 0.5 and translates by -2.
    for (int j = 0; j < 3; ++j)
        out->m[3][j] = -(a.m[3][0] * out->m[0][j] + a.m[3][1] * out->m[1][j] + a.m[3][2] * out->m[2][j]);
}

// The fourth column is ignored and there is no perspective divide. Since the translation is added,
// directions need a matrix whose translation is zero.
void krPointTransform(const KRMATRIX* m, const KRVECTOR* in, KRVECTOR* out) {
    m = Or(m);
    KRVECTOR p = *in;
    out->x = p.x * m->m[0][0] + p.y * m->m[1][0] + p.z * m->m[2][0] + m->m[3][0];
    out->y = p.x * m->m[0][1] + p.y * m->m[1][1] + p.z * m->m[2][1] + m->m[3][1];
    out->z = p.x * m->m[0][2] + p.y * m->m[1][2] + p.z * m->m[2][2] + m->m[3][2];
}

void krPointsTransform(const KRMATRIX* m, KRVECTOR* out, const KRVECTOR* in, int count) {
    for (int i = 0; i < count; ++i) krPointTransform(m, &in[i], &out[i]);
}

void krPointTransformOrCurrent(const KRVECTOR* in, KRVECTOR* out, const KRMATRIX* m) { krPointTransform(m, in, out); }

void krPointTransformCurrent(const KRVECTOR* in, KRVECTOR* out) { krPointTransform(&krMatrixCurrent, in, out); }

void krQuatFromEuler(int x, KRQUATERNION* out, int y, int z) {
    // Quaternions take half angles. Halving comes before the 16-bit wrap, so 49152 and -16384 give
    // quaternions of opposite sign, which stand for the same rotation. An odd angle loses its last
    // unit.
    float a = Rad16(x / 2), b = Rad16(y / 2), c = Rad16(z / 2);
    float sA = std::sin(a), cA = std::cos(a), sB = std::sin(b), cB = std::cos(b), sC = std::sin(c), cC = std::cos(c);
    out->x = sA * cB * cC - cA * sB * sC;
    out->y = cA * sB * cC + sA * cB * sC;
    out->z = cA * cB * sC - sA * sB * cC;
    out->w = sA * sB * sC + cA * cB * cC;
}

// Each term is a product of two components, so q and -q give the same matrix. A length other than
// 1 would distort the result, as nothing here normalizes.
void krQuatToMatrix(const KRQUATERNION* q, KRMATRIX* out) {
    float x = q->x, y = q->y, z = q->z, w = q->w;
    out->m[0][0] = 1 - 2 * (y * y + z * z);
    out->m[0][1] = 2 * (x * y + w * z);
    out->m[0][2] = 2 * (x * z - w * y);
    out->m[1][0] = 2 * (x * y - w * z);
    out->m[1][1] = 1 - 2 * (x * x + z * z);
    out->m[1][2] = 2 * (y * z + w * x);
    out->m[2][0] = 2 * (x * z + w * y);
    out->m[2][1] = 2 * (y * z - w * x);
    out->m[2][2] = 1 - 2 * (x * x + y * y);
    out->m[0][3] = out->m[1][3] = out->m[2][3] = 0.0f;
    out->m[3][0] = out->m[3][1] = out->m[3][2] = 0.0f;
    out->m[3][3] = 1.0f;
}

void krMatrixToQuat(const KRMATRIX* mp, KRQUATERNION* out) {
    const auto& m = mp->m;
    // With m[3][3] at 1 and a pure rotation, this sum is 4w², so the first branch handles w of at
    // least 0.5 in size.
    float trace = m[0][0] + m[1][1] + m[2][2] + m[3][3];
    KRQUATERNION q;
    if (trace >= 1.0f) {
        float s = std::sqrt(trace), k = 1.0f / (2.0f * s);
        q.w = s / 2;
        q.x = k * (m[1][2] - m[2][1]);
        q.y = k * (m[2][0] - m[0][2]);
        q.z = k * (m[0][1] - m[1][0]);
    } else if (m[2][2] > m[0][0] && m[2][2] > m[1][1]) {
        float s = std::sqrt(m[2][2] - m[0][0] - m[1][1] + 1), k = 1.0f / (2.0f * s);
        q.z = s / 2;
        q.x = k * (m[2][0] + m[0][2]);
        q.y = k * (m[2][1] + m[1][2]);
        q.w = k * (m[0][1] - m[1][0]);
    } else if (m[1][1] < m[0][0]) {
        float s = std::sqrt(m[0][0] - m[1][1] - m[2][2] + 1), k = 1.0f / (2.0f * s);
        q.x = s / 2;
        q.y = k * (m[1][0] + m[0][1]);
        q.z = k * (m[2][0] + m[0][2]);
        q.w = k * (m[1][2] - m[2][1]);
    } else {
        float s = std::sqrt(m[1][1] - m[2][2] - m[0][0] + 1), k = 1.0f / (2.0f * s);
        q.y = s / 2;
        q.z = k * (m[2][1] + m[1][2]);
        q.x = k * (m[1][0] + m[0][1]);
        q.w = k * (m[2][0] - m[0][2]);
    }
    *out = q;
}

// The quotients are all formed before dst is assigned, so dst may be src.
void krQuatNormalize(const KRQUATERNION* src, KRQUATERNION* dst) {
    float len = std::sqrt(src->x * src->x + src->y * src->y + src->z * src->z + src->w * src->w);
    if (len == 0.0f) {
        *dst = {0, 0, 0, 0};
        return;
    }
    *dst = {src->x / len, src->y / len, src->z / len, src->w / len};
}

// Matches the matrix order: the result's matrix is a's matrix times b's. Nothing is renormalized,
// so rounding drift builds up over long chains of products.
void krQuatMul(const KRQUATERNION* a, const KRQUATERNION* b, KRQUATERNION* out) {
    KRQUATERNION r;
    r.w = a->w * b->w - a->x * b->x - a->y * b->y - a->z * b->z;
    r.x = a->w * b->x + b->w * a->x + b->y * a->z - a->y * b->z;
    r.y = a->w * b->y + b->w * a->y + a->x * b->z - b->x * a->z;
    r.z = a->w * b->z + b->w * a->z + b->x * a->y - a->x * b->y;
    *out = r;
}

float krVectorNormalize(KRVECTOR* v) {
    float len = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    if (len == 0.0f) return 0.0f;
    v->x /= len;
    v->y /= len;
    v->z /= len;
    return len;
}

// The operand order sets the sign: a = (1, 0, 0) and b = (0, 1, 0) give (0, 0, -1). The output is
// left unnormalized, and parallel inputs give a zero vector and length 0.
float krVectorCross(const KRVECTOR* a, KRVECTOR* out, const KRVECTOR* b) {
    KRVECTOR r = {a->z * b->y - a->y * b->z, a->x * b->z - a->z * b->x, a->y * b->x - a->x * b->y};
    *out = r;
    return std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
}
