#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/foundation/Saturate.h"

namespace Kavo {

/// How a bitmap font rounds a scaled metric or advance: half a pixel and a little more away from zero, so that a
/// value a rounding error short of .5 still goes up.
constexpr double kFontRoundingBias = 0.501;

inline int32_t RoundFontMetric(double value) {
    // The conversion truncates toward zero itself, and saturates what lies beyond the int range either way.
    return SaturatingToInt(value >= 0 ? value + kFontRoundingBias : value - kFontRoundingBias);
}

/// A sum or difference of font figures, worked out wide and held to the int range: glyph offsets and sizes come
/// from files, and no sum of them may overflow.
inline int32_t ClampFontSum(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

/// The integer part, toward zero, as every truncated font figure takes it.
inline int32_t TruncateFontValue(double value) {
    return SaturatingToInt(value);  // the conversion truncates; a separate trunc would change no result
}

}  // namespace Kavo
