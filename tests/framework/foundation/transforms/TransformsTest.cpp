/*
 * Pins the matrix layouts and the order in which transform steps combine. The 2D types multiply a
 * matrix by a column vector, and each new step goes on the left; the 3D type uses row vectors, and
 * each new step goes on the right. In both, a later step acts on the result of the earlier ones.
 * KavoTransform keeps separate rotation and scale values while the steps allow it, and mComplex
 * tells when it no longer does.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/foundation/Matrices.h"

namespace {

// A float cannot hold a quarter turn exactly, so its cosine is not quite zero and the checks using
// it allow 1e-6.
constexpr float kHalfPi = 1.57079633f;

// Takes the cells in reading order, row by row, so that expected matrices look in the tests as
// they do on paper.
KavoMatrix3 Rows(float a, float b, float c, float d, float e, float f, float g, float h, float i) {
    KavoMatrix3 m;
    m.m00 = a, m.m01 = b, m.m02 = c;
    m.m10 = d, m.m11 = e, m.m12 = f;
    m.m20 = g, m.m21 = h, m.m22 = i;
    return m;
}

void ExpectNear(const KavoMatrix3& actual, const KavoMatrix3& expected) {
    const float a[] = {actual.m00, actual.m01, actual.m02, actual.m10, actual.m11,
                       actual.m12, actual.m20, actual.m21, actual.m22};
    const float e[] = {expected.m00, expected.m01, expected.m02, expected.m10, expected.m11,
                       expected.m12, expected.m20, expected.m21, expected.m22};
    // The index gives the cell in a failure message: 5 prints as row 1, column 2.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(a[i], e[i], 1e-6f) << "cell " << i / 3 << "," << i % 3;
}

}  // namespace

TEST(Matrix3, MultipliesRowsByColumnsAndMapsPointsAndColumns) {
    const KavoMatrix3 a = Rows(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const KavoMatrix3 b = Rows(9, 8, 7, 6, 5, 4, 3, 2, 1);
    EXPECT_EQ(a * b, Rows(30, 24, 18, 84, 69, 54, 138, 114, 90));
    EXPECT_EQ(b * a, Rows(90, 114, 138, 54, 69, 84, 18, 24, 30));
    // The first row gives 1 - 2 + 3 = 2 and the second 4 - 5 + 6 = 5. The bottom row would give 8,
    // and the result is not divided by it.
    EXPECT_EQ(a * KavoVector2(1, -1), KavoVector2(2, 5));  // the third column is the translation
    EXPECT_EQ(a * KavoVector3(1, 0, -1), KavoVector3(-2, -2, -2));

    KavoMatrix3 identity;
    identity.LoadIdentity();
    EXPECT_EQ(identity * a, a);
    EXPECT_EQ(Rows(2, 0, 5, 0, 3, 7, 0, 0, 1).GetScaleFactor(), 6.0f);
    // The factor is the product of the lengths of the first two rows without their translation,
    // here 5 times 0.5. The determinant would be 1.5.
    EXPECT_EQ(Rows(3, 4, 0, 0, 0.5f, 0, 0, 0, 1).GetScaleFactor(), 2.5f);
}

TEST(Transform2D, EachStepAppliesAfterTheMatrixSoFar) {
    KavoTransform2D t;
    EXPECT_EQ(t, Rows(1, 0, 0, 0, 1, 0, 0, 0, 1));
    t.RotateRad(kHalfPi);
    const KavoVector2 turned = t * KavoVector2(1, 0);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    // The matrix has the sine in m01 and its negative in m10, so a positive angle takes (1, 0) to
    // (0, -1).
    EXPECT_NEAR(turned.y, -1.0f, 1e-6f);

    KavoTransform2D m;
    m.Translate(10, 20);
    m.Scale(2, 3);  // scales the translation too
    // The point moves to (11, 21) first and is then scaled to (22, 63).
    EXPECT_EQ(m * KavoVector2(1, 1), KavoVector2(22, 63));
    m.Translate(-1, -2);
    EXPECT_EQ(m * KavoVector2(0, 0), KavoVector2(19, 58));
}

TEST(Transform, StartsAsTheIdentityAndAddsSimpleRotations) {
    KavoTransform t;
    EXPECT_EQ(t.GetMatrix(), KavoTransform2D());

    t.RotateRad(0.3f);
    t.RotateRad(0.4f);
    EXPECT_FALSE(t.mComplex);
    // Simple rotations add their angles, so the matrix comes from one sine and cosine of the sum.
    // That is why exact equality can be asked for below.
    EXPECT_EQ(t.mRot, 0.3f + 0.4f);
    KavoTransform2D once;
    once.RotateRad(0.3f + 0.4f);
    EXPECT_EQ(t.GetMatrix(), once);
}

TEST(Transform, ScaleStaysSimpleOnlyAsAMirrorOfAnUnscaledAxisOrWithoutNegativeFactors) {
    struct Case {
        float sx, sy;
        bool secondMirror;  // scale once more by (-1, 1)
        bool complex;
    };
    // Only an exact -1 on x with 1 on y counts as a simple mirror. Repeating it finds the x scale
    // already at -1 and turns the transform complex, although the product is the identity. Zero
    // factors stay simple.
    const Case cases[] = {
        {-1, 1, false, false}, {-2, 1, false, true}, {1, -1, false, true},
        {2, 3, false, false},  {-1, 1, true, true},  {0, 0, false, false},
    };
    for (const Case& c : cases) {
        KavoTransform t;
        t.Scale(c.sx, c.sy);
        if (c.secondMirror) t.Scale(-1, 1);
        EXPECT_EQ(t.mComplex, c.complex) << c.sx << "," << c.sy << (c.secondMirror ? " mirrored again" : "");
    }

    KavoTransform mirror;
    mirror.Scale(-1, 1);
    EXPECT_EQ(mirror.mScaleX, -1.0f);
    EXPECT_EQ(mirror.GetMatrix() * KavoVector2(5, 7), KavoVector2(-5, 7));

    KavoTransform twice;
    twice.Scale(-1, 1);
    twice.Scale(-1, 1);  // complex now, and the matrix holds both mirrors
    EXPECT_EQ(twice.GetMatrix(), KavoTransform2D());
}

TEST(Transform, ScaleThenRotateIsRotationTimesScaleAndTheOtherOrderScaleTimesRotation) {
    const float t = 0.6f;
    const float c = std::cos(t);
    const float s = std::sin(t);
    struct Case {
        float sx, sy;
        bool scaleFirst;
        KavoMatrix3 expected;
    };
    // An equal scale commutes with a rotation, so the first two matrices match. With 2 and 3 the
    // order shows in m01: 3s when the scale comes first, 2s when the rotation does.
    const Case cases[] = {
        {2, 2, true, Rows(2 * c, 2 * s, 0, -2 * s, 2 * c, 0, 0, 0, 1)},   // R(t) · diag(2, 2, 1)
        {2, 2, false, Rows(2 * c, 2 * s, 0, -2 * s, 2 * c, 0, 0, 0, 1)},  // diag(2, 2, 1) · R(t)
        {2, 3, true, Rows(2 * c, 3 * s, 0, -2 * s, 3 * c, 0, 0, 0, 1)},   // R(t) · diag(2, 3, 1)
        {2, 3, false, Rows(2 * c, 2 * s, 0, -3 * s, 3 * c, 0, 0, 0, 1)},  // diag(2, 3, 1) · R(t)
    };
    for (const Case& k : cases) {
        KavoTransform x;
        if (k.scaleFirst) {
            x.Scale(k.sx, k.sy);
            EXPECT_FALSE(x.mComplex);
            x.RotateRad(t);
        } else {
            x.RotateRad(t);
            EXPECT_FALSE(x.mComplex);
            x.Scale(k.sx, k.sy);
        }
        // Mixing the two kinds of step makes the transform complex in either order, even for an
        // equal scale.
        EXPECT_TRUE(x.mComplex);
        SCOPED_TRACE(testing::Message() << k.sx << "," << k.sy << (k.scaleFirst ? " scale first" : " rotate first"));
        ExpectNear(x.GetMatrix(), k.expected);
    }
}

TEST(Transform3D, StepsMultiplyOnTheRightInTheRowVectorConvention) {
    KavoTransform3D t;
    t.Translate(1, 2, 3);
    // Elements 12 to 14 hold the translation, the last row when the sixteen values are read in
    // fours.
    EXPECT_EQ(t[12], 1.0f);
    EXPECT_EQ(t[13], 2.0f);
    EXPECT_EQ(t[14], 3.0f);
    t.Scale(2, 2, 2);
    EXPECT_EQ(t[12], 2.0f);
    EXPECT_EQ(t[13], 4.0f);
    EXPECT_EQ(t[14], 6.0f);
    EXPECT_EQ(t[0], 2.0f);
    EXPECT_EQ(t[15], 1.0f);

    // A translation rotated afterwards turns with the rotation: (1, 0) by a quarter turn becomes (0, 1).
    KavoTransform3D r;
    r.Translate(1, 0, 0);
    r.RotateZ(kHalfPi);
    EXPECT_NEAR(r[12], 0.0f, 1e-6f);
    EXPECT_NEAR(r[13], 1.0f, 1e-6f);
    // The positive sine sits in element 1, so (1, 0) turns toward (0, 1), opposite to the 2D
    // transform for the same angle.
    EXPECT_EQ(r[1], std::sin(kHalfPi));
    EXPECT_EQ(r[4], -std::sin(kHalfPi));

    KavoTransform3D a;
    a.Scale(2, 3, 4);
    KavoTransform3D b;
    b.Translate(5, 6, 7);
    KavoTransform3D both;
    both.Scale(2, 3, 4);
    both.Translate(5, 6, 7);
    // The left operand acts first, so a * b matches scaling and then translating, and the
    // translation stays 5, 6, 7. In b * a it would become 10, 18, 28.
    EXPECT_EQ(a * b, both);
    EXPECT_FALSE(b * a == both);  // scaling second would scale the translation
    both.LoadIdentity();
    EXPECT_EQ(both, KavoTransform3D());
}
