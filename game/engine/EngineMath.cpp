/*
 * Stateless arithmetic for clamping, rounding, flag words, colour sums, polygon tests and 2D
 * transforms.
 */
#include "game/engine/EngineMath.h"

#include <algorithm>
#include <cmath>

#include "framework/foundation/Saturate.h"

namespace {
constexpr int32_t kFlagBits = 32;
constexpr int32_t kChannelMax = 255;
}  // namespace

// A NaN fails both comparisons and comes back unchanged. With low above high, 5 between 10 and 0
// gives 10.
float ClampFloat(float value, float low, float high) {
    if (value <= low) return low;
    if (value >= high) return high;
    return value;
}

int32_t ClampInt(int32_t value, int32_t low, int32_t high) {
    if (value <= low) return low;
    if (value >= high) return high;
    return value;
}

int32_t RoundToInt(float value) {
    return Kavo::SaturatingToInt(std::round(static_cast<double>(value)));
}

void SetBit(uint32_t& word, int32_t n, bool on) {
    // Shifting a 32-bit word by a negative count or by 32 and more is undefined in C++.
    if (n < 0 || n >= kFlagBits) return;
    const uint32_t bit = uint32_t{1} << n;
    word = on ? (word | bit) : (word & ~bit);
}

bool TestBit(uint32_t word, int32_t n) {
    if (n < 0 || n >= kFlagBits) return false;
    return (word >> n & 1u) != 0;
}

Kavo::Color ColorAdd(const Kavo::Color& a, const Kavo::Color& b) {
    // Sums in 64 bits so that extreme channels cannot overflow before the clamp; 200 + 100 gives
    // 300, then 255.
    const auto add = [](int32_t x, int32_t y) { return std::clamp<int64_t>(int64_t{x} + y, 0, kChannelMax); };
    return Kavo::Color(static_cast<int32_t>(add(a.mRed, b.mRed)), static_cast<int32_t>(add(a.mGreen, b.mGreen)),
                       static_cast<int32_t>(add(a.mBlue, b.mBlue)), static_cast<int32_t>(add(a.mAlpha, b.mAlpha)));
}

bool PointInConvexPolygon(const KavoVector2* corners, int32_t count, const KavoVector2& point) {
    if (corners == nullptr || count < 3) return false;
    for (int32_t i = 0; i < count; ++i) {
        const KavoVector2& from = corners[i];
        const KavoVector2& to = corners[(i + 1) % count];
        const float dx = to.x - from.x;
        const float dy = to.y - from.y;
        // Negative means outside this edge: from (0,0) to (10,0), point (5,-1) gives -10 and is
        // rejected, while (5,0) gives 0 and passes. Corners in the opposite order flip the sign.
        if (-dy * (point.x - from.x) + dx * (point.y - from.y) < 0.0f) return false;
    }
    return true;
}

KavoTransform2D MakeTransformMatrix(float x, float y, float angle, float scaleX, float scaleY) {
    KavoTransform2D matrix;
    // Translation comes last so that x and y are neither scaled nor rotated.
    matrix.Scale(scaleX, scaleY);
    matrix.RotateRad(angle);
    matrix.Translate(x, y);
    return matrix;
}

void MakeTransformMatrix(KavoMatrix3& out, float x, float y, float angle, float scaleX, float scaleY) {
    out = MakeTransformMatrix(x, y, angle, scaleX, scaleY);
}
