#include "framework/foundation/Ratio.h"

namespace Kavo {

namespace {

// Euclid's algorithm with remainders, on 64 bits so that INT32_MIN has a magnitude; the result is never negative.
int64_t GreatestCommonDivisor(int64_t a, int64_t b) {
    while (b != 0) {
        const int64_t rest = a % b;
        a = b;
        b = rest;
    }
    return a < 0 ? -a : a;
}

}  // namespace

void Ratio::Set(int32_t numerator, int32_t denominator) {
    const int64_t divisor = GreatestCommonDivisor(numerator, denominator);
    if (divisor == 0) {
        mNumerator = numerator;
        mDenominator = denominator;
        return;
    }
    // Dividing by a positive divisor never grows a magnitude, so both quotients fit.
    mNumerator = static_cast<int32_t>(numerator / divisor);
    mDenominator = static_cast<int32_t>(denominator / divisor);
}

}  // namespace Kavo
