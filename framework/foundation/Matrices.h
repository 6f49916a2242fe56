#pragma once

#include "framework/foundation/ValueTypes.h"

// The matrices that place sprites, particles and animation parts. Angles are in radians and go through the
// single-precision sine and cosine, so that a run repeats bit for bit wherever it runs.

/// A row-major 3x3 float matrix for 2D affine work. A point (x, y) is the column (x, y, 1): the third column holds
/// the translation and the third row is normally (0, 0, 1). The default constructor leaves the values unset, as
/// the hot paths that fill every cell expect.
class KavoMatrix3 {
public:
    float m00, m01, m02;
    float m10, m11, m12;
    float m20, m21, m22;

    KavoMatrix3() = default;

    void LoadIdentity();

    /// this × other: the other matrix applies first to a column vector.
    KavoMatrix3 operator*(const KavoMatrix3& other) const;
    /// The affine map of a point: (m00 x + m01 y + m02, m10 x + m11 y + m12).
    KavoVector2 operator*(const KavoVector2& v) const;
    /// The full product with a column (row 0 · v, row 1 · v, row 2 · v).
    KavoVector3 operator*(const KavoVector3& v) const;

    /// The product of the two row lengths of the linear part, each root taken in double: for a matrix without
    /// shear, the factor by which it scales areas.
    float GetScaleFactor() const;

    bool operator==(const KavoMatrix3&) const = default;
};

/// A 2D transform matrix that builds itself up step by step: every step applies after what the matrix already does.
class KavoTransform2D : public KavoMatrix3 {
public:
    /// The identity.
    KavoTransform2D();
    /// The identity when asked for, otherwise unset values for a caller that fills every cell.
    explicit KavoTransform2D(bool loadIdentity);

    /// this = R × this with R = [[cos, sin, 0], [-sin, cos, 0], [0, 0, 1]]: on the screen's y-down axes a positive
    /// angle turns (1, 0) towards (0, -1).
    void RotateRad(float angle);
    /// this = diag(sx, sy, 1) × this.
    void Scale(float sx, float sy);
    /// m02 += dx, m12 += dy: a translation after the rest while the third row is (0, 0, 1).
    void Translate(float dx, float dy);
};

/// A 2D transform that keeps the common simple cases (only a rotation, or only a possibly mirrored scale) as plain
/// numbers, which image drawing reads directly, and turns into a full matrix once it becomes anything else. Once
/// complex, further steps go straight into the matrix and the record is no longer read.
class KavoTransform {
public:
    KavoTransform2D mMatrix;  // identity until the first build, so that a copy never reads unset floats
    bool mNeedsBuild = true;  // the matrix must be rebuilt from the record below
    bool mComplex = false;    // the matrix is the only truth
    bool mRotated = false;
    bool mScaled = false;
    // Nothing in the game sets the two translations; the build step and the scale rule still read them.
    float mPreTransX = 0.0f;  // applied first
    float mPreTransY = 0.0f;
    float mPostTransX = 0.0f;  // applied last
    float mPostTransY = 0.0f;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mRot = 0.0f;  // radians, the sum of every simple rotation

    void RotateRad(float angle);
    void Scale(float sx, float sy);
    void MakeComplex();
    /// Rebuilds the matrix from the record when it is out of date; otherwise does nothing.
    void BuildMatrix();
    const KavoTransform2D& GetMatrix();
};

/// A 4x4 float matrix for the render back end's projection and model-view set-up, row-major with the row-vector
/// convention: a translation sits in elements 12, 13 and 14 (the last row), and each step multiplies on the right.
class KavoTransform3D {
public:
    float m[4][4];

    /// The identity.
    KavoTransform3D();
    void LoadIdentity();

    /// Element 0..15 in row-major order.
    float& operator[](int element) { return m[element / 4][element % 4]; }
    float operator[](int element) const { return m[element / 4][element % 4]; }

    KavoTransform3D operator*(const KavoTransform3D& other) const;
    bool operator==(const KavoTransform3D& other) const;

    /// this = this × T, with T the identity holding (x, y, z) in elements 12-14.
    void Translate(float x, float y, float z);
    /// this = this × [[cos, sin, 0, 0], [-sin, cos, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]].
    void RotateZ(float angle);
    /// this = this × diag(x, y, z, 1).
    void Scale(float x, float y, float z);
};
