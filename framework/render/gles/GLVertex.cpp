/*
 * Interpolates the two devices' vertices along an edge, for the points where the clipper cuts it.
 * Each Lerp mixes position and texture coordinates in its vertex's own number format, and both
 * share one integer colour mix; t is expected from 0 to 1.
 */
#include "framework/render/gles/GLVertex.h"

#include <algorithm>

namespace Kavo {

namespace {

constexpr int32_t kFixedLerpShift = 15;
constexpr float kFixedLerpOne = 32768.0f;

/// a + (t15 (b - a)) >> 15 in the 16-bit value's own range.
int16_t LerpFixed(int16_t a, int16_t b, int32_t t15) {
    // With t15 from 0 to 32768 the product fits 32 bits: the widest gap, 65535, gives 2147450880.
    // From 160 to 320 at t15 = 8192 the result is 160 + (1310720 >> 15) = 200.
    return static_cast<int16_t>(a + ((t15 * (b - a)) >> kFixedLerpShift));
}

}  // namespace

uint32_t LerpPackedColor(uint32_t p, uint32_t q, float t) {
    // The mix below divides by 256, not 255, so without this return two equal channels of 255
    // would come out as 254.
    if (p == q) return p;
    const auto w = static_cast<uint32_t>(std::clamp(t * 255.0f, 0.0f, 255.0f));
    uint32_t mixed = 0;
    for (int32_t shift = 0; shift < 32; shift += 8) {
        const uint32_t from = (p >> shift) & 0xFFu;
        const uint32_t to = (q >> shift) & 0xFFu;
        mixed |= (((255u - w) * from + w * to) >> 8) << shift;
    }
    return mixed;
}

iPhoneOSGL20Vertex iPhoneOSGL20Vertex::Lerp(const iPhoneOSGL20Vertex& p, const iPhoneOSGL20Vertex& q, float t) {
    iPhoneOSGL20Vertex out;
    out.x = p.x + t * (q.x - p.x);
    out.y = p.y + t * (q.y - p.y);
    out.u = p.u + t * (q.u - p.u);
    out.v = p.v + t * (q.v - p.v);
    out.color = LerpPackedColor(p.color, q.color, t);
    return out;
}

iPhoneOSGL11Vertex iPhoneOSGL11Vertex::Lerp(const iPhoneOSGL11Vertex& p, const iPhoneOSGL11Vertex& q, float t) {
    const auto t15 = static_cast<int32_t>(t * kFixedLerpOne);
    iPhoneOSGL11Vertex out;
    out.x = LerpFixed(p.x, q.x, t15);
    out.y = LerpFixed(p.y, q.y, t15);
    out.u = LerpFixed(p.u, q.u, t15);
    out.v = LerpFixed(p.v, q.v, t15);
    out.color = LerpPackedColor(p.color, q.color, t);
    return out;
}

}  // namespace Kavo
