/*
 * Checks the matrix stack, matrix products, rotations, inverses, point transforms, quaternions and
 * vectors against results worked out by hand or built from simpler calls. Small helpers turn the
 * out-parameter functions into expressions, so a test can compose a transform and compare it in
 * one line. Points act as row vectors, so the left factor of a product applies first. The tests
 * share the global current matrix and assertion record, so each sets the current matrix before
 * relying on it and counts assertions from a saved value.
 */
#include "src/korun/vecmat.h"

#include <gtest/gtest.h>

#include <cmath>

#include "src/korun/krassert.h"

namespace {
constexpr float kEps = 1e-5f;

KRMATRIX Identity() {
    KRMATRIX m;
    krMatrixIdentity(&m);
    return m;
}
KRMATRIX Translation(float x, float y, float z) {
    KRMATRIX m = Identity();
    // Row 3 holds the translation because points multiply from the left.
    m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z;
    return m;
}
// Starting from the identity gives the pure rotation, whichever side the function multiplies on.
KRMATRIX Rot(void (*rotate)(KRMATRIX*, int), int angle) {
    KRMATRIX m = Identity();
    rotate(&m, angle);
    return m;
}
KRMATRIX Mul(const KRMATRIX& a, const KRMATRIX& b) {
    KRMATRIX r;
    krMatrixMultiply(&r, &a, &b);
    return r;
}
KRVECTOR Apply(const KRMATRIX& m, KRVECTOR p) {
    KRVECTOR out;
    krPointTransform(&m, &p, &out);
    return out;
}
// An eps of 0 demands equal elements; the tests use it where a result must be copied or computed
// identically, not merely closely.
void ExpectNear(const KRMATRIX& a, const KRMATRIX& b, float eps = kEps) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], eps) << i << "," << j;
}
void ExpectNear(KRVECTOR a, KRVECTOR b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MatrixStack, PushesAndPopsWithinThirtyOneEntries) {
    krMatrixStackInit();
    unsigned failures = krAssertCount;
    for (int i = 0; i < 31; ++i) {
        // Each saved matrix carries its own index, so a later pop shows which entry came back.
        krMatrixCurrent.m[3][0] = float(i);
        ASSERT_EQ(krMatrixPush(), 1) << i;
    }
    EXPECT_EQ(krMatrixPush(), 0);  // the 32nd
    EXPECT_EQ(krMatrixDepth, 31);
    EXPECT_EQ(krAssertCount, failures + 1);
    EXPECT_STREQ(krAssertLast.file, "njmat0");
    EXPECT_EQ(krMatrixPop(1), 1);
    EXPECT_EQ(krMatrixCurrent.m[3][0], 30.0f);
    // Depth is 30 after the single pop; ten more leave 20, and the matrix restored is the one
    // saved at index 20.
    EXPECT_EQ(krMatrixPop(10), 1);
    EXPECT_EQ(krMatrixCurrent.m[3][0], 20.0f);
    EXPECT_EQ(krMatrixDepth, 20);

    krMatrixStackInit();
    ExpectNear(krMatrixCurrent, Identity(), 0);
    krMatrixPush();
    krMatrixCurrent.m[0][1] = 5.0f;
    // Asking for more entries than are held still empties the stack, but the current matrix keeps
    // its 5 instead of being restored.
    EXPECT_EQ(krMatrixPop(2), 0);  // underflow at depth 1
    EXPECT_EQ(krMatrixDepth, 0);
    EXPECT_EQ(krMatrixCurrent.m[0][1], 5.0f);
    EXPECT_STREQ(krAssertLast.file, "njmat0");
}

TEST(Matrix, ProductsApplyTheirLeftFactorFirst) {
    KRMATRIX t = Translation(1, 2, 3), s = Identity();
    krMatrixScale(&s, 2, 3, 4);
    // (1,1,1) moves to (2,3,4), then scales to (4,9,16). In the other order it scales to (2,3,4),
    // then moves to (3,5,7).
    ExpectNear(Apply(Mul(t, s), {1, 1, 1}), {4, 9, 16});  // translate, then scale
    ExpectNear(Apply(Mul(s, t), {1, 1, 1}), {3, 5, 7});   // scale, then translate
    // krMatrixMul: dst = m2 x src, m2 first.
    KRMATRIX dst;
    krMatrixMul(&dst, &s, &t);
    ExpectNear(dst, Mul(t, s));
    krMatrixCurrent = s;
    // Null for both destination and source means the current matrix is read and overwritten.
    krMatrixMul(nullptr, nullptr, &t);
    ExpectNear(krMatrixCurrent, Mul(t, s));
    // Reported misuse: dst == m2 is still computed right; a null m2 changes nothing.
    KRMATRIX m2 = t;
    unsigned failures = krAssertCount;
    krMatrixMul(&m2, &s, &m2);
    ExpectNear(m2, Mul(t, s));
    EXPECT_STREQ(krAssertLast.expression, "(m0 != m2)");
    EXPECT_STREQ(krAssertLast.file, "vecmat");
    KRMATRIX before = dst;
    krMatrixMul(&dst, &s, nullptr);
    EXPECT_STREQ(krAssertLast.expression, "(m2 != NULL)");
    ExpectNear(dst, before, 0);
    EXPECT_EQ(krAssertCount, failures + 2);
    // Aliased products.
    KRMATRIX a = Mul(t, s);
    // The output is also the left input, so the product must not read elements it has already
    // replaced.
    krMatrixMultiply(&a, &a, &t);
    ExpectNear(a, Mul(Mul(t, s), t));
}

TEST(Matrix, AxisRotationsBySixteenBitAngles) {
    // A full turn is 65536 units, so 0x4000 is 90 degrees and 0x14000 is one turn plus 90 degrees.
    struct { void (*rotate)(KRMATRIX*, int); int angle; KRVECTOR in, out; } rows[] = {
        {krMatrixRotateZ16, 0x4000, {1, 0, 0}, {0, 1, 0}},
        {krMatrixRotateZ16, 0x14000, {1, 0, 0}, {0, 1, 0}},  // taken modulo 65536
        {krMatrixRotateZ16, -0x4000, {1, 0, 0}, {0, -1, 0}},
        {krMatrixRotateX16, 0x4000, {0, 1, 0}, {0, 0, 1}},
        {krMatrixRotateY16, 0x4000, {0, 0, 1}, {1, 0, 0}},
        {krMatrixRotateY16, 0x8000, {1, 0, 0}, {-1, 0, 0}},
    };
    for (auto& r : rows) ExpectNear(Apply(Rot(r.rotate, r.angle), r.in), r.out);
    // M = R x M: the rotation applies before what the matrix already held.
    KRMATRIX m = Translation(5, 0, 0);
    // (1,0,0) turns to (0,1,0), then moves to (5,1,0); the opposite order would give (0,6,0).
    krMatrixRotateZ16(&m, 0x4000);
    ExpectNear(Apply(m, {1, 0, 0}), {5, 1, 0});
    krMatrixCurrent = Identity();
    krMatrixRotateZ16(nullptr, 0x4000);
    ExpectNear(krMatrixCurrent, Rot(krMatrixRotateZ16, 0x4000));
}

TEST(Matrix, EulerRotationOrders) {
    const float x = 0.3f, y = -1.1f, z = 2.0f;
    // The factor is 65536 / (2 pi). Truncation can drop nearly one unit, about 9.6e-5 radians and
    // more than kEps, so the expected matrices need angles cut the same way as in the functions
    // under test.
    auto units = [](float r) { return int(r * 10430.378f); };
    KRMATRIX rx = Rot(krMatrixRotateX16, units(x)), ry = Rot(krMatrixRotateY16, units(y)),
             rz = Rot(krMatrixRotateZ16, units(z));
    KRMATRIX src = Translation(1, 2, 3), dst;
    krMatrixRotateXYZ(&src, &dst, x, y, z);
    ExpectNear(dst, Mul(Mul(Mul(rx, ry), rz), src));
    krMatrixRotateZXY(&src, &dst, x, y, z);
    ExpectNear(dst, Mul(Mul(Mul(rz, rx), ry), src));
    krMatrixCurrent = src;
    krMatrixRotateXYZ(nullptr, nullptr, x, y, z);
    ExpectNear(krMatrixCurrent, Mul(Mul(Mul(rx, ry), rz), src));
    // krMatrixRotateZ turns after the source matrix and leaves the result current.
    krMatrixCurrent = Identity();
    krMatrixRotateZ(&dst, &src, z);
    ExpectNear(dst, Mul(src, rz));
    ExpectNear(krMatrixCurrent, dst, 0);
}

TEST(Matrix, InverseOfAnAffineMatrix) {
    KRMATRIX m = Rot(krMatrixRotateY16, 0x1234);
    krMatrixRotateX16(&m, 0x3456);
    // Unequal scale factors keep the transpose from passing as the inverse.
    krMatrixScale(&m, 2, 0.5f, 3);
    m = Mul(m, Translation(4, -5, 6));
    KRMATRIX inv;
    krMatrixInverse(&inv, &m);
    ExpectNear(Mul(m, inv), Identity());
    krMatrixInverse(&m, &m);  // in place
    ExpectNear(m, inv, 0);
    // A singular matrix gives its adjugate without translation.
    KRMATRIX flat = Translation(7, 8, 9);
    flat.m[2][2] = 0;
    krMatrixInverse(&inv, &flat);
    // The identity's zero translation row is part of the expectation: carrying the source's
    // translation through this adjugate would give -9 in z.
    KRMATRIX adj = Identity();
    adj.m[0][0] = adj.m[1][1] = 0;  // cofactors of diag(1, 1, 0)
    adj.m[2][2] = 1;
    ExpectNear(inv, adj, 0);
}

TEST(Matrix, PointTransforms) {
    KRMATRIX m = Mul(Rot(krMatrixRotateZ16, 0x4000), Translation(10, 0, 0));
    KRVECTOR in[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, out[3];
    // The output array comes before the input here, the reverse of krPointTransform.
    krPointsTransform(&m, out, in, 3);
    ExpectNear(out[0], {10, 1, 0});
    ExpectNear(out[1], {9, 0, 0});
    ExpectNear(out[2], {10, 0, 1});
    krMatrixCurrent = m;
    KRVECTOR p = {1, 0, 0};
    krPointTransformCurrent(&p, &p);
    ExpectNear(p, {10, 1, 0});
    p = {1, 0, 0};
    // A null matrix selects the current one, and the point is transformed in place.
    krPointTransformOrCurrent(&p, &p, nullptr);
    ExpectNear(p, {10, 1, 0});
}

// Comparing quaternions as matrices ignores their sign, since q and -q give the same rotation.
KRMATRIX QuatMatrix(KRQUATERNION q) {
    KRMATRIX m;
    krQuatToMatrix(&q, &m);
    return m;
}

TEST(Quaternion, FromEulerAndToMatrix) {
    KRQUATERNION q;
    // The argument order is X angle, output, Y angle, Z angle.
    krQuatFromEuler(0, &q, 0, 0);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    ExpectNear(QuatMatrix(q), Identity(), 0);
    krQuatFromEuler(0x8000, &q, 0, 0);  // half a turn about X
    EXPECT_NEAR(q.x, 1, kEps);
    EXPECT_NEAR(q.y, 0, kEps);
    EXPECT_NEAR(q.z, 0, kEps);
    EXPECT_NEAR(q.w, 0, kEps);
    KRMATRIX flip = Identity();
    flip.m[1][1] = flip.m[2][2] = -1;
    // Uses exact components rather than the computed q, so the matrix can be compared without
    // tolerance.
    ExpectNear(QuatMatrix({1, 0, 0, 0}), flip, 0);
    // The Euler quaternion is the rotation X, then Y, then Z.
    const int x = 0x1800, y = -0x2200, z = 0x5000;
    krQuatFromEuler(x, &q, y, z);
    KRMATRIX want = Mul(Mul(Rot(krMatrixRotateX16, x), Rot(krMatrixRotateY16, y)), Rot(krMatrixRotateZ16, z));
    ExpectNear(QuatMatrix(q), want);
}

TEST(Quaternion, MatrixToQuatOnEveryBranch) {
    // Rotations whose quaternion has w, z, x and y as its largest component.
    KRQUATERNION cases[] = {{0.1f, 0.2f, 0.3f, 0.9f}, {0.2f, 0.1f, 0.95f, 0.1f}, {0.9f, 0.3f, 0.1f, 0.2f},
                            {0.1f, 0.9f, 0.3f, -0.2f}};
    for (KRQUATERNION c : cases) {
        KRQUATERNION q, back;
        // The cases are not unit length (the first has squares summing to 0.95), and the dot
        // product below reaches 1 or -1 only for unit quaternions.
        krQuatNormalize(&c, &q);
        KRMATRIX m = QuatMatrix(q);
        krMatrixToQuat(&m, &back);
        ExpectNear(QuatMatrix(back), QuatMatrix(q));
        float dot = q.x * back.x + q.y * back.y + q.z * back.z + q.w * back.w;
        EXPECT_NEAR(std::fabs(dot), 1.0f, kEps);  // the same rotation, up to sign
    }
}

TEST(Quaternion, ProductIsTheFirstRotationThenTheSecond) {
    KRQUATERNION a, b, ab;
    krQuatFromEuler(0x1000, &a, 0x2000, 0);
    krQuatFromEuler(0, &b, 0x0800, 0x3000);
    krQuatMul(&a, &b, &ab);
    ExpectNear(QuatMatrix(ab), Mul(QuatMatrix(a), QuatMatrix(b)));
    // This overwrites a, so the comparison with the separate factors has to come first.
    krQuatMul(&a, &b, &a);  // out may be an input
    ExpectNear(QuatMatrix(a), QuatMatrix(ab), 0);
    // A zero quaternion stays zero instead of being divided by its length.
    KRQUATERNION zero = {0, 0, 0, 0}, n;
    krQuatNormalize(&zero, &n);
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.w, 0.0f);
    // The length is 5, giving 3/5 and 4/5.
    KRQUATERNION big = {0, 0, 3, 4};
    krQuatNormalize(&big, &n);
    EXPECT_FLOAT_EQ(n.z, 0.6f);
    EXPECT_FLOAT_EQ(n.w, 0.8f);
}

TEST(Vector, NormalizeAndCross) {
    KRVECTOR v = {3, 0, 4};
    // The return value is the length before normalizing; a zero vector returns 0 and is left at
    // zero.
    EXPECT_FLOAT_EQ(krVectorNormalize(&v), 5.0f);
    ExpectNear(v, {0.6f, 0, 0.8f});
    KRVECTOR zero = {0, 0, 0};
    EXPECT_EQ(krVectorNormalize(&zero), 0.0f);
    EXPECT_EQ(zero.x, 0.0f);
    KRVECTOR a = {1, 0, 0}, b = {0, 2, 0}, out;
    // The output sits between the inputs. The result is not normalized, and its length, 2, is
    // returned.
    EXPECT_FLOAT_EQ(krVectorCross(&a, &out, &b), 2.0f);
    ExpectNear(out, {0, 0, -2});  // b x a
}
}  // namespace
