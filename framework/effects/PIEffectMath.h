#pragma once

// Small helpers shared by the playback, scenery and drawing files of the particle effect.

#include <cmath>
#include <cstdint>

#include "framework/effects/PIEffectDef.h"
#include "framework/foundation/Matrices.h"
#include "framework/foundation/ValueTypes.h"

namespace Kavo::PIMath {

/// The particle engine's own degree factor: 3.14159, not full-precision pi.
inline constexpr float kPi = 3.14159f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kHalfPi = 1.570795f;
inline constexpr float kTwoPi = 6.28318f;
/// Turns of spawn offsets and scenery go through KavoTransform2D with this finer pi.
inline constexpr float kRotatePi = 3.1415927f;
inline constexpr float kActiveOn = 0.99f;
inline constexpr float kFullLife = 2147483648.0f;
inline constexpr float kAgeSpan = 2.1474836e9f;
inline constexpr int32_t kRowShift = 26;
inline constexpr int32_t kRowDivisor = 0x3FFFFFF;
inline constexpr float kRowFraction = 67108864.0f;

inline TPoint<float> Apply(const KavoMatrix3& m, TPoint<float> p) {
    return {m.m00 * p.x + m.m01 * p.y + m.m02, m.m10 * p.x + m.m11 * p.y + m.m12};
}

/// The turn of RotateOffset by degrees, to turn many offsets by one angle.
inline KavoTransform2D OffsetTurn(float degrees) {
    KavoTransform2D m;
    m.RotateRad(degrees * kRotatePi / 180.0f);
    return m;
}

/// An offset turned by a turn of OffsetTurn.
inline TPoint<float> TurnOffset(const KavoTransform2D& m, TPoint<float> p) {
    return {m.m00 * p.x + m.m01 * p.y, m.m10 * p.x + m.m11 * p.y};
}

/// An offset turned by degrees as KavoTransform2D::RotateRad turns it: (1, 0) goes towards (0, -1).
inline TPoint<float> RotateOffset(TPoint<float> p, float degrees) {
    return TurnOffset(OffsetTurn(degrees), p);
}

inline void RotateDeg(KavoTransform2D& m, float degrees) {
    m.RotateRad(degrees * kRotatePi / 180.0f);
}

inline TPoint<float> Add(TPoint<float> a, TPoint<float> b) {
    return {a.x + b.x, a.y + b.y};
}
inline TPoint<float> Sub(TPoint<float> a, TPoint<float> b) {
    return {a.x - b.x, a.y - b.y};
}
inline TPoint<float> Mul(TPoint<float> a, float s) {
    return {a.x * s, a.y * s};
}

/// The over-life row of a fixed-point age: 0 to 32.
inline int32_t RowOf(int32_t age) {
    const int32_t row = age / kRowDivisor;
    return row < 0 ? 0 : (row > 32 ? 32 : row);
}

/// n mod count kept inside 0..count-1 (count above 0).
inline int32_t Wrap(int32_t n, int32_t count) {
    const int32_t r = n % count;
    return r < 0 ? r + count : r;
}

/// The curve that scales a particle type's curve of the same role: the emitter's own, or, for particles of a
/// child emitter, the emitter type's scale of that role.
inline PIValueCurve& ScaleCurve(PIEmitterDef& emitter, PIEmitterType& type, bool ownedByChild, EmitterCurve role) {
    if (!ownedByChild) return emitter.Curve(role);
    switch (role) {
        case EmitterCurve::Life:
            return type.Curve(EmitterTypeCurve::LifeScale);
        case EmitterCurve::Number:
            return type.Curve(EmitterTypeCurve::NumberScale);
        case EmitterCurve::Size:
            return type.Curve(EmitterTypeCurve::SizeScale);
        case EmitterCurve::SizeY:
            return type.Curve(EmitterTypeCurve::SizeYScale);
        case EmitterCurve::Velocity:
            return type.Curve(EmitterTypeCurve::VelocityScale);
        case EmitterCurve::Weight:
            return type.Curve(EmitterTypeCurve::WeightScale);
        case EmitterCurve::Spin:
            return type.Curve(EmitterTypeCurve::SpinScale);
        case EmitterCurve::MotionRand:
            return type.Curve(EmitterTypeCurve::MotionRandScale);
        case EmitterCurve::Bounce:
            return type.Curve(EmitterTypeCurve::BounceScale);
        case EmitterCurve::Zoom:
            return type.Curve(EmitterTypeCurve::Zoom);
        case EmitterCurve::Visibility:
            return type.Curve(EmitterTypeCurve::Visibility);
        case EmitterCurve::TintStrength:
            return type.Curve(EmitterTypeCurve::TintStrength);
        case EmitterCurve::EmissionAngle:
            return type.Curve(EmitterTypeCurve::EmissionAngle);
        case EmitterCurve::EmissionRange:
            return type.Curve(EmitterTypeCurve::EmissionRange);
        default:
            return emitter.Curve(role);
    }
}

}  // namespace Kavo::PIMath
