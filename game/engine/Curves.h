#pragma once

#include <cstdint>

/// The easing curves of timed moves and fades. Each maps a fraction f in [0, 1] to a weight; the up-and-down
/// curves (UpDown and after) come back to 0 at f = 1, so a move along them ends where it started.
enum class CurveType : int32_t {
    Constant = 0,          // 0: stays at the start value
    Linear = 1,            // f
    EaseIn = 2,            // f²
    EaseOut = 3,           // 2f - f²
    DoubleSmoothstep = 4,  // s(s(f)) with s(x) = 3x² - 2x³
    Smoothstep = 5,        // s(f)
    DoubleFastInOut = 6,   // o(o(f))
    FastInOut = 7,         // o(f): quick at both ends, slow through the middle
    HalfFastInOut = 8,     // (f + o(f)) / 2
    UpDown = 9,            // u = 1 - |1 - 2f|: the end value at half time, then back
    UpDownEaseIn = 10,     // u²
    UpDownEaseOut = 11,    // 2u - u²
    SineWave = 12,         // sin 2πf
    SmoothSineWave = 13,   // sin 2πs(f)
};

/// The curve's weight at f, f clamped to [0, 1] first.
float CurveEase(CurveType curve, float f);

/// The value at `time` on the way from `valueFrom` at `timeFrom` to `valueTo` at `timeTo`, in float. Before the
/// start the start value; at or after the end the end value (the up-and-down curves: the start value). Times may
/// run downward. Equal times give the end value at or past them and the start value before, never NaN.
float CurveValueAtTime(int32_t timeFrom, int32_t timeTo, int32_t time, float valueFrom, float valueTo, CurveType curve);
/// The same with float times.
float CurveValueAtTimeF(float timeFrom, float timeTo, float time, float valueFrom, float valueTo, CurveType curve);
/// The float value rounded to the nearest int, halves away from zero.
int32_t CurveValueAtTimeInt(int32_t timeFrom, int32_t timeTo, int32_t time, int32_t valueFrom, int32_t valueTo,
                            CurveType curve);
