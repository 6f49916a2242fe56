#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <type_traits>

// The small values that every room passes around: colours, points, rectangles, vectors and insets. They are plain
// records, copied member by member and compared field by field; nothing here allocates, fails or throws, and every
// operation is meant to inline at its call site.

namespace Kavo {

/// A colour of four integer channels in the order red, green, blue, alpha. Channels are meant to lie in 0..255 but
/// nothing clamps them, so arithmetic on a colour may step outside and spill when packed.
class Color {
public:
    int32_t mRed = 0;
    int32_t mGreen = 0;
    int32_t mBlue = 0;
    int32_t mAlpha = 255;

    static const Color Black;
    static const Color White;
    static const Color Red;
    static const Color Green;
    static const Color Blue;
    static const Color Yellow;

    /// Opaque black.
    constexpr Color() = default;
    constexpr Color(int32_t red, int32_t green, int32_t blue) : mRed(red), mGreen(green), mBlue(blue) {}
    constexpr Color(int32_t red, int32_t green, int32_t blue, int32_t alpha)
        : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha) {}

    /// From a packed 0xAARRGGBB value. An alpha byte of 0 reads as 255, so a 24-bit constant such as 0xFF8000 is
    /// opaque; a transparent colour needs one of the other constructors or ColorFromARGB.
    constexpr explicit Color(uint32_t argb)
        : mRed(static_cast<int32_t>((argb >> 16) & 0xFF)), mGreen(static_cast<int32_t>((argb >> 8) & 0xFF)),
          mBlue(static_cast<int32_t>(argb & 0xFF)), mAlpha((argb >> 24) == 0 ? 255 : static_cast<int32_t>(argb >> 24)) {
    }

    /// Red, green and blue from the low 24 bits of a packed value (its top byte ignored); alpha as given, 0 included.
    constexpr Color(uint32_t rgb, int32_t alpha)
        : mRed(static_cast<int32_t>((rgb >> 16) & 0xFF)), mGreen(static_cast<int32_t>((rgb >> 8) & 0xFF)),
          mBlue(static_cast<int32_t>(rgb & 0xFF)), mAlpha(alpha) {}

    /// From a record of three ints red, green, blue, as the colour tables store them (12 bytes an entry).
    static constexpr Color CopyRGB(const int32_t (&rgb)[3]) { return Color(rgb[0], rgb[1], rgb[2]); }

    constexpr int32_t GetRed() const { return mRed; }
    constexpr int32_t GetGreen() const { return mGreen; }
    constexpr int32_t GetBlue() const { return mBlue; }
    constexpr int32_t GetAlpha() const { return mAlpha; }

    /// (alpha << 24) | (red << 16) | (green << 8) | blue with the channels shifted unmasked: a channel of 256 spills
    /// into the byte above. The shifts are done unsigned, where they are defined for every bit pattern.
    constexpr uint32_t ToInt() const {
        return (static_cast<uint32_t>(mAlpha) << 24) | (static_cast<uint32_t>(mRed) << 16) |
               (static_cast<uint32_t>(mGreen) << 8) | static_cast<uint32_t>(mBlue);
    }

    constexpr bool operator==(const Color&) const = default;
};

inline constexpr Color Color::Black{0, 0, 0};
inline constexpr Color Color::White{255, 255, 255};
inline constexpr Color Color::Red{255, 0, 0};
inline constexpr Color Color::Green{0, 255, 0};
inline constexpr Color Color::Blue{0, 0, 255};
inline constexpr Color Color::Yellow{255, 255, 0};

/// A colour from a packed 0xAARRGGBB value taken literally: an alpha byte of 0 stays 0.
constexpr Color ColorFromARGB(uint32_t argb) {
    return Color(argb & 0xFFFFFF, static_cast<int32_t>(argb >> 24));
}

/// A 2D point of ints or floats. The float form is what the Bezier path and the scrolling widgets work in; the
/// int form holds layout positions and polygon vertices.
template <typename T>
struct TPoint {
    T x{};
    T y{};

    constexpr TPoint() = default;
    constexpr TPoint(T px, T py) : x(px), y(py) {}

    constexpr TPoint operator+(const TPoint& o) const { return TPoint(x + o.x, y + o.y); }
    constexpr TPoint operator-(const TPoint& o) const { return TPoint(x - o.x, y - o.y); }
    constexpr TPoint& operator+=(const TPoint& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr TPoint& operator-=(const TPoint& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr TPoint operator*(T s) const { return TPoint(x * s, y * s); }
    /// Each product is formed in double and then narrowed, which is not the same as narrowing the factor first.
    constexpr TPoint operator*(double s) const requires std::floating_point<T> &&(!std::same_as<T, double>) {
        return TPoint(static_cast<T>(static_cast<double>(x) * s), static_cast<T>(static_cast<double>(y) * s));
    }
    /// An integer factor on a float point, so that `p * 2` is not ambiguous between the two overloads above.
    template <std::integral I>
    constexpr TPoint operator*(I s) const requires std::floating_point<T> {
        return *this * static_cast<T>(s);
    }
    /// No guard against 0: a float point divided by 0 holds infinities (an int point must not be divided by 0).
    constexpr TPoint operator/(T s) const { return TPoint(x / s, y / s); }
    constexpr bool operator==(const TPoint&) const = default;

    /// The component-wise product (x1 * x2, y1 * y2).
    constexpr TPoint Scale(const TPoint& o) const { return TPoint(x * o.x, y * o.y); }
    constexpr T MagnitudeSquared() const { return x * x + y * y; }
    /// The length; the square root is taken in double and narrowed.
    float Magnitude() const requires std::floating_point<T> {
        return static_cast<float>(std::sqrt(static_cast<double>(MagnitudeSquared())));
    }
};

/// A rectangle covering the half-open ranges [x, x + width) and [y, y + height); a width or height of 0 or less
/// covers nothing. The int form is the layout's and the clip's, the float form the blitters'.
template <typename T>
struct TRect {
    T x{};
    T y{};
    T width{};
    T height{};

    constexpr TRect() = default;
    constexpr TRect(T px, T py, T w, T h) : x(px), y(py), width(w), height(h) {}

    constexpr bool Contains(T px, T py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    constexpr bool Contains(const TPoint<T>& p) const { return Contains(p.x, p.y); }

    /// True only when the two share interior: rectangles that meet at an edge or a corner do not intersect.
    constexpr bool Intersects(const TRect& o) const {
        return o.x < x + width && x < o.x + o.width && o.y < y + height && y < o.y + o.height;
    }

    /// The common part. Rectangles that only touch give a rectangle of width or height 0 on the touching edge;
    /// apart ones give (0, 0, 0, 0).
    constexpr TRect Intersection(const TRect& o) const {
        // Integer edges are summed wide, so that a rectangle near the end of the range cannot overflow; the common
        // part is never larger than either rectangle, so it fits back.
        using Wide = std::conditional_t<std::is_integral_v<T>, int64_t, T>;
        const Wide left = x > o.x ? x : o.x;
        const Wide top = y > o.y ? y : o.y;
        const Wide right = std::min<Wide>(Wide{x} + width, Wide{o.x} + o.width);
        const Wide bottom = std::min<Wide>(Wide{y} + height, Wide{o.y} + o.height);
        if (right - left < Wide{} || bottom - top < Wide{}) return TRect();
        return TRect(static_cast<T>(left), static_cast<T>(top), static_cast<T>(right - left),
                     static_cast<T>(bottom - top));
    }

    /// Moves the rectangle by (dx, dy); its size stays.
    constexpr TRect& Offset(T dx, T dy) {
        x += dx;
        y += dy;
        return *this;
    }
    constexpr TRect& Offset(const TPoint<T>& d) { return Offset(d.x, d.y); }

    constexpr bool operator==(const TRect&) const = default;
};

/// Distances a widget keeps from the edges of its rectangle, in the order left, top, right, bottom.
struct Insets {
    int32_t mLeft = 0;
    int32_t mTop = 0;
    int32_t mRight = 0;
    int32_t mBottom = 0;

    constexpr Insets() = default;
    constexpr Insets(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : mLeft(left), mTop(top), mRight(right), mBottom(bottom) {}

    /// The rectangle shrunk by these insets.
    constexpr TRect<int32_t> Shrink(const TRect<int32_t>& r) const {
        return TRect<int32_t>(r.x + mLeft, r.y + mTop, r.width - mLeft - mRight, r.height - mTop - mBottom);
    }

    constexpr bool operator==(const Insets&) const = default;
};

/// Radians to degrees by the single-precision value nearest 180 / pi.
constexpr float RadiansToDegrees(float radians) {
    return radians * 57.2957764f;
}

// Readable output for test failures and logs.
std::ostream& operator<<(std::ostream& out, const Color& c);
std::ostream& operator<<(std::ostream& out, const TPoint<int32_t>& p);
std::ostream& operator<<(std::ostream& out, const TPoint<float>& p);
std::ostream& operator<<(std::ostream& out, const TRect<int32_t>& r);
std::ostream& operator<<(std::ostream& out, const TRect<float>& r);

}  // namespace Kavo

/// A 2D float vector, a type of its own beside Kavo::TPoint<float> with the same layout. The vector operations
/// (negation, perpendicular, length, normalisation) belong to it, and KavoMatrix3 transforms it; particles, trails,
/// projectiles, vector animation and the render devices work in it.
struct KavoVector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr KavoVector2() = default;
    constexpr KavoVector2(float px, float py) : x(px), y(py) {}

    constexpr KavoVector2 operator+(const KavoVector2& o) const { return KavoVector2(x + o.x, y + o.y); }
    constexpr KavoVector2 operator-(const KavoVector2& o) const { return KavoVector2(x - o.x, y - o.y); }
    constexpr KavoVector2 operator*(float s) const { return KavoVector2(x * s, y * s); }
    constexpr KavoVector2 operator/(float s) const { return KavoVector2(x / s, y / s); }
    constexpr KavoVector2& operator+=(const KavoVector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr KavoVector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const KavoVector2&) const = default;

    constexpr KavoVector2 Negate() const { return KavoVector2(-x, -y); }
    /// The vector turned a quarter turn: (-y, x).
    constexpr KavoVector2 Perpendicular() const { return KavoVector2(-y, x); }
    /// The length, in single precision throughout.
    float Magnitude() const { return std::sqrt(x * x + y * y); }
    /// The unit vector; a zero vector is returned unchanged, without dividing.
    KavoVector2 Normalize() const {
        const float length = Magnitude();
        return length == 0.0f ? *this : *this / length;
    }
};

/// Three floats, the column a KavoMatrix3 multiplies in full.
struct KavoVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr KavoVector3() = default;
    constexpr KavoVector3(float px, float py, float pz) : x(px), y(py), z(pz) {}

    constexpr bool operator==(const KavoVector3&) const = default;
};

std::ostream& operator<<(std::ostream& out, const KavoVector2& v);
std::ostream& operator<<(std::ostream& out, const KavoVector3& v);
