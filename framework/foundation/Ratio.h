#pragma once

#include <cstdint>

namespace Kavo {

/// A ratio of two ints kept in lowest terms, such as a screen's aspect (1024 x 768 is 4:3). A new ratio is 1:1.
class Ratio {
public:
    int32_t mNumerator = 1;
    int32_t mDenominator = 1;

    constexpr Ratio() = default;
    Ratio(int32_t numerator, int32_t denominator) { Set(numerator, denominator); }

    /// Stores both divided by their greatest common divisor. A sign stays where it was given; (0, 0), which has no
    /// divisor, is kept as it stands.
    void Set(int32_t numerator, int32_t denominator);

    bool operator==(const Ratio&) const = default;
};

}  // namespace Kavo
