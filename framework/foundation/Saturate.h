#pragma once

#include <cstdint>
#include <limits>

namespace Kavo {

// Float-to-integer conversion as the tablet's processor performs it: truncation toward zero, NaN becomes 0 and
// anything past the range becomes the nearest limit. A plain cast of such a value is undefined behaviour in C++, so
// every computed float that becomes an integer goes through one of these.

constexpr int32_t SaturatingToInt(double value) {
    if (value != value) return 0;  // NaN
    // Compare in double: both limits are exactly representable, and the truncation of anything strictly between
    // them fits.
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The unsigned form gives 0 for every negative value, -0.7 included.
constexpr uint32_t SaturatingToUInt(double value) {
    if (value != value) return 0;  // NaN
    if (value <= 0.0) return 0;
    if (value >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

}  // namespace Kavo
