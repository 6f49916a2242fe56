/*
 * Turns a moment in time into a value between two end points along an easing curve. The int, float
 * and rounded forms all lead to ValueAt, which works out what fraction of the span has passed,
 * answers the start and the end itself, and leaves only the fractions strictly between 0 and 1 to
 * CurveEase. Nothing is stored between calls.
 */
#include "game/engine/Curves.h"

#include <cmath>
#include <numbers>

#include "game/engine/EngineMath.h"

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

float Smooth(float x) {
    return x * x * (3.0f - 2.0f * x);
}

/// Fast at both ends, slow through the middle: two half parabolas meeting at (1/2, 1/2).
float OutIn(float x) {
    if (x <= 0.5f) {
        // At x = 0.25, d is 0.5 and the result 0.375; the other half mirrors it, 0.625 at x =
        // 0.75.
        const float d = 1.0f - 2.0f * x;
        return (1.0f - d * d) * 0.5f;
    }
    const float d = 2.0f * x - 1.0f;
    return (1.0f + d * d) * 0.5f;
}

bool EndsAtStart(CurveType curve) {
    // Relies on the enum's order: a new curve that does not come back to the start must be
    // numbered below UpDown.
    return static_cast<int32_t>(curve) >= static_cast<int32_t>(CurveType::UpDown);
}

/// The shared rule of the three forms, in float.
float ValueAt(float timeFrom, float timeTo, float time, float valueFrom, float valueTo, CurveType curve) {
    const float span = timeTo - timeFrom;
    const float past = time - timeFrom;
    float fraction;
    if (span == 0.0f) {
        // No time to pass: the end is reached at its moment. The direction of the (empty) span decides nothing.
        fraction = past >= 0.0f ? 1.0f : 0.0f;
    } else {
        // Both differences change sign when times run downward: from 100 to 0 at time 75 this is
        // -25 / -100 = 0.25.
        fraction = past / span;
    }
    if (fraction <= 0.0f) return valueFrom;
    // Answered without the curve, so the sine curves end exactly on valueFrom despite rounding in
    // sin, and Constant jumps to valueTo here although its weight is 0.
    if (fraction >= 1.0f) return EndsAtStart(curve) ? valueFrom : valueTo;
    return valueFrom + (valueTo - valueFrom) * CurveEase(curve, fraction);
}

}  // namespace

float CurveEase(CurveType curve, float f) {
    f = ClampFloat(f, 0.0f, 1.0f);
    const float up = 1.0f - std::fabs(1.0f - 2.0f * f);
    switch (curve) {
        case CurveType::Constant:
            return 0.0f;
        case CurveType::Linear:
            return f;
        case CurveType::EaseIn:
            return f * f;
        case CurveType::EaseOut:
            return 2.0f * f - f * f;
        case CurveType::DoubleSmoothstep:
            return Smooth(Smooth(f));
        case CurveType::Smoothstep:
            return Smooth(f);
        case CurveType::DoubleFastInOut:
            return OutIn(OutIn(f));
        case CurveType::FastInOut:
            return OutIn(f);
        case CurveType::HalfFastInOut:
            return (f + OutIn(f)) * 0.5f;
        case CurveType::UpDown:
            return up;
        case CurveType::UpDownEaseIn:
            return up * up;
        case CurveType::UpDownEaseOut:
            return 2.0f * up - up * up;
        case CurveType::SineWave:
            return std::sin(kTwoPi * f);
        case CurveType::SmoothSineWave:
            return std::sin(kTwoPi * Smooth(f));
    }
    // A value outside the enum eases like Linear.
    return f;
}

float CurveValueAtTime(int32_t timeFrom, int32_t timeTo, int32_t time, float valueFrom, float valueTo,
                       CurveType curve) {
    return ValueAt(static_cast<float>(timeFrom), static_cast<float>(timeTo), static_cast<float>(time), valueFrom,
                   valueTo, curve);
}

float CurveValueAtTimeF(float timeFrom, float timeTo, float time, float valueFrom, float valueTo, CurveType curve) {
    return ValueAt(timeFrom, timeTo, time, valueFrom, valueTo, curve);
}

int32_t CurveValueAtTimeInt(int32_t timeFrom, int32_t timeTo, int32_t time, int32_t valueFrom, int32_t valueTo,
                            CurveType curve) {
    // Linear from 0 to 10 over 4 ticks is 2.5 at tick 1, which becomes 3.
    return RoundToInt(
        CurveValueAtTime(timeFrom, timeTo, time, static_cast<float>(valueFrom), static_cast<float>(valueTo), curve));
}
