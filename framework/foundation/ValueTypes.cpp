/*
 * Writes colours, points, rectangles and vectors as parenthesised, comma-separated text, handing
 * each field to the stream unchanged and returning the stream for chaining.
 */
#include "framework/foundation/ValueTypes.h"

#include <ostream>

namespace Kavo {

std::ostream& operator<<(std::ostream& out, const Color& c) {
    return out << "Color(" << c.mRed << ", " << c.mGreen << ", " << c.mBlue << ", " << c.mAlpha << ")";
}

std::ostream& operator<<(std::ostream& out, const TPoint<int32_t>& p) {
    return out << "(" << p.x << ", " << p.y << ")";
}

// At a stream's default precision of six significant digits, unequal floats can print alike:
// 1.0000001f shows as 1.
std::ostream& operator<<(std::ostream& out, const TPoint<float>& p) {
    return out << "(" << p.x << ", " << p.y << ")";
}

std::ostream& operator<<(std::ostream& out, const TRect<int32_t>& r) {
    return out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

std::ostream& operator<<(std::ostream& out, const TRect<float>& r) {
    return out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

}  // namespace Kavo

// Declared outside Kavo, beside its type, so argument-dependent lookup finds it from any
// namespace.
std::ostream& operator<<(std::ostream& out, const KavoVector2& v) {
    return out << "(" << v.x << ", " << v.y << ")";
}

std::ostream& operator<<(std::ostream& out, const KavoVector3& v) {
    return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
