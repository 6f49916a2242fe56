/*
 * Multiplies, builds and compares the 2D and 3D transforms. The 2D steps put the new matrix on the
 * left, the 3D steps on the right, and in both the new step acts after the earlier ones.
 * KavoTransform puts the matrix work off: a lone rotation or scale changes only its record and
 * sets mNeedsBuild, and GetMatrix builds on demand. The first step the record can't express goes
 * through MakeComplex, which must bring the matrix up to date before that step is applied to it.
 */
#include "framework/foundation/Matrices.h"

#include <cmath>

void KavoMatrix3::LoadIdentity() {
    m00 = 1.0f, m01 = 0.0f, m02 = 0.0f;
    m10 = 0.0f, m11 = 1.0f, m12 = 0.0f;
    m20 = 0.0f, m21 = 0.0f, m22 = 1.0f;
}

KavoMatrix3 KavoMatrix3::operator*(const KavoMatrix3& o) const {
    KavoMatrix3 r;
    r.m00 = m00 * o.m00 + m01 * o.m10 + m02 * o.m20;
    r.m01 = m00 * o.m01 + m01 * o.m11 + m02 * o.m21;
    r.m02 = m00 * o.m02 + m01 * o.m12 + m02 * o.m22;
    r.m10 = m10 * o.m00 + m11 * o.m10 + m12 * o.m20;
    r.m11 = m10 * o.m01 + m11 * o.m11 + m12 * o.m21;
    r.m12 = m10 * o.m02 + m11 * o.m12 + m12 * o.m22;
    r.m20 = m20 * o.m00 + m21 * o.m10 + m22 * o.m20;
    r.m21 = m20 * o.m01 + m21 * o.m11 + m22 * o.m21;
    r.m22 = m20 * o.m02 + m21 * o.m12 + m22 * o.m22;
    return r;
}

// The third row is not read, so the result is right only while that row is (0, 0, 1).
KavoVector2 KavoMatrix3::operator*(const KavoVector2& v) const {
    return KavoVector2(m00 * v.x + m01 * v.y + m02, m10 * v.x + m11 * v.y + m12);
}

// With z = 1 the third column moves the point; with z = 0 the translation drops out, as a
// direction needs.
KavoVector3 KavoMatrix3::operator*(const KavoVector3& v) const {
    return KavoVector3(m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
                       m20 * v.x + m21 * v.y + m22 * v.z);
}

// Scales of -2 and 3 give 6: the roots lose the sign, so a mirror doesn't show.
float KavoMatrix3::GetScaleFactor() const {
    // The sums are single precision; only the roots and their product are double.
    const double row0 = std::sqrt(static_cast<double>(m00 * m00 + m01 * m01));
    const double row1 = std::sqrt(static_cast<double>(m10 * m10 + m11 * m11));
    return static_cast<float>(row0 * row1);
}

KavoTransform2D::KavoTransform2D() {
    LoadIdentity();
}

KavoTransform2D::KavoTransform2D(bool loadIdentity) {
    if (loadIdentity) LoadIdentity();
}

void KavoTransform2D::RotateRad(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    KavoMatrix3 rotation;
    rotation.m00 = c, rotation.m01 = s, rotation.m02 = 0.0f;
    rotation.m10 = -s, rotation.m11 = c, rotation.m12 = 0.0f;
    rotation.m20 = 0.0f, rotation.m21 = 0.0f, rotation.m22 = 1.0f;
    // The product is a plain KavoMatrix3, so it is assigned through the base part.
    static_cast<KavoMatrix3&>(*this) = rotation * *this;
}

// The third column is scaled too, since the step follows the translation: an m02 of 10 under sx =
// 2 becomes 20.
void KavoTransform2D::Scale(float sx, float sy) {
    m00 *= sx, m01 *= sx, m02 *= sx;
    m10 *= sy, m11 *= sy, m12 *= sy;
}

void KavoTransform2D::Translate(float dx, float dy) {
    m02 += dx;
    m12 += dy;
}

// Rotations add up in the record, 0.5 and then 0.25 giving 0.75, but one that follows a scale
// needs the matrix.
void KavoTransform::RotateRad(float angle) {
    if (!mComplex && mScaled) MakeComplex();
    if (mComplex) {
        mMatrix.RotateRad(angle);
        return;
    }
    mNeedsBuild = true;
    mRotated = true;
    mRot += angle;
}

void KavoTransform::Scale(float sx, float sy) {
    if (!mComplex) {
        // Stays a plain scale only when it needs no matrix to express: no rotation, no pre-translation, no
        // negative factor except a mirror of an unscaled axis, and a post-translation only under an even scale.
        const bool mirrorsUnscaledX = sx * mScaleX == -1.0f;
        // The mirror test looks at the resulting factor: -1 on a scale of 1 passes, and so does
        // -0.5 on a scale of 2, while -1 on a scale of 2 gives -2 and goes to the matrix.
        const bool simple = !mRotated && mPreTransX == 0.0f && mPreTransY == 0.0f && (sx >= 0.0f || mirrorsUnscaledX) &&
                            sy >= 0.0f && ((mPostTransX == 0.0f && mPostTransY == 0.0f) || sx == sy);
        if (simple) {
            mNeedsBuild = true;
            mScaled = true;
            mScaleX *= sx;
            mScaleY *= sy;
            mPostTransX *= sx;
            mPostTransY *= sy;
            return;
        }
        MakeComplex();
    }
    mMatrix.Scale(sx, sy);
}

// Folds the record into the matrix one last time. The simple branches, which alone set
// mNeedsBuild, are not taken afterwards, so no later build overwrites the steps made directly on
// the matrix.
void KavoTransform::MakeComplex() {
    if (mComplex) return;
    mComplex = true;
    BuildMatrix();
}

void KavoTransform::BuildMatrix() {
    if (!mNeedsBuild) return;
    mNeedsBuild = false;
    mMatrix.LoadIdentity();
    mMatrix.m02 = mPreTransX;
    mMatrix.m12 = mPreTransY;
    // Scale and rotation are not both on record, because adding either to the other makes the
    // transform complex; one branch is enough.
    if (mScaled) {
        mMatrix.m00 = mScaleX;
        mMatrix.m11 = mScaleY;
    } else if (mRotated) {
        mMatrix.RotateRad(mRot);
    }
    if (mPostTransX != 0.0f || mPostTransY != 0.0f) {
        mMatrix.m02 += mPostTransX;
        mMatrix.m12 += mPostTransY;
    }
}

const KavoTransform2D& KavoTransform::GetMatrix() {
    BuildMatrix();
    return mMatrix;
}

KavoTransform3D::KavoTransform3D() {
    LoadIdentity();
}

void KavoTransform3D::LoadIdentity() {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
    }
}

// The result is a separate object, so a step may assign it back to its own left operand.
KavoTransform3D KavoTransform3D::operator*(const KavoTransform3D& o) const {
    KavoTransform3D p;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            p.m[r][c] = m[r][0] * o.m[0][c] + m[r][1] * o.m[1][c] + m[r][2] * o.m[2][c] + m[r][3] * o.m[3][c];
        }
    }
    return p;
}

// Compares exactly, without tolerance: 0 equals -0, and a NaN makes the matrices unequal.
bool KavoTransform3D::operator==(const KavoTransform3D& o) const {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (m[r][c] != o.m[r][c]) return false;
        }
    }
    return true;
}

// After a scale by 2, a translation by 5 takes x = 1 to 2 and then to 7.
void KavoTransform3D::Translate(float x, float y, float z) {
    KavoTransform3D t;
    t[12] = x;
    t[13] = y;
    t[14] = z;
    *this = *this * t;
}

void KavoTransform3D::RotateZ(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    KavoTransform3D t;
    t.m[0][0] = c, t.m[0][1] = s;
    t.m[1][0] = -s, t.m[1][1] = c;
    *this = *this * t;
}

void KavoTransform3D::Scale(float x, float y, float z) {
    KavoTransform3D t;
    t.m[0][0] = x;
    t.m[1][1] = y;
    t.m[2][2] = z;
    *this = *this * t;
}
