#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "framework/graphics/RenderDevice3D.h"

// The two devices' own vertices and the polygon the clipper works on. The batch holds nothing else, so these two
// layouts are all that 2D drawing ever hands to GL.

namespace Kavo {

/// A colour as the bytes R, G, B, A in memory, the order both devices' vertices carry it in.
constexpr uint32_t PackColor(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    return (static_cast<uint32_t>(red) & 0xFFu) | (static_cast<uint32_t>(green) & 0xFFu) << 8 |
           (static_cast<uint32_t>(blue) & 0xFFu) << 16 | (static_cast<uint32_t>(alpha) & 0xFFu) << 24;
}
constexpr uint32_t PackColor(const Color& color) {
    return PackColor(color.mRed, color.mGreen, color.mBlue, color.mAlpha);
}
/// A 0xAARRGGBB word repacked to the bytes R, G, B, A.
constexpr uint32_t PackArgb(uint32_t argb) {
    return PackColor(static_cast<int32_t>(argb >> 16), static_cast<int32_t>(argb >> 8), static_cast<int32_t>(argb),
                     static_cast<int32_t>(argb >> 24));
}

/// The clipper's colour between two vertices at t (0 at p, 1 at q): every channel ((255 - w) p + w q) >> 8 with
/// w = t x 255 as an unsigned integer, clamped to 0..255. The same colours stay as they are.
uint32_t LerpPackedColor(uint32_t p, uint32_t q, float t);

/// The ES 2.0 device's vertex: 20 bytes, format word 0x1140.
struct iPhoneOSGL20Vertex {
    static constexpr uint32_t kFormat = VertexFormat::kGL20Vertex;
    static constexpr int32_t kTexCoordOffset = 12;

    float x = 0.0f;  // pixels
    float y = 0.0f;
    uint32_t color = 0;  // bytes R, G, B, A
    float u = 0.0f;
    float v = 0.0f;

    void Set(float px, float py, uint32_t packedColor, float pu, float pv) {
        x = px;
        y = py;
        color = packedColor;
        u = pu;
        v = pv;
    }
    void SetPosition(float px, float py) {
        x = px;
        y = py;
    }
    float GetX() const { return x; }
    float GetY() const { return y; }

    /// The point at t on the edge from p to q (the clipper's intersection).
    static iPhoneOSGL20Vertex Lerp(const iPhoneOSGL20Vertex& p, const iPhoneOSGL20Vertex& q, float t);
};
static_assert(sizeof(iPhoneOSGL20Vertex) == 20);
static_assert(offsetof(iPhoneOSGL20Vertex, u) == iPhoneOSGL20Vertex::kTexCoordOffset);
static_assert(VertexFormat::TexCoordOffset(iPhoneOSGL20Vertex::kFormat, 0) == iPhoneOSGL20Vertex::kTexCoordOffset);

/// The ES 1.1 device's vertex: 12 bytes, format word 0x2141. Positions carry 4 fraction bits and saturate at
/// +-2043.75 pixels; texture coordinates carry 13. The vertex pointers scale both back when drawing.
struct iPhoneOSGL11Vertex {
    static constexpr uint32_t kFormat = VertexFormat::kGL11Vertex;
    static constexpr int32_t kTexCoordOffset = 8;
    static constexpr float kPositionScale = 16.0f;
    static constexpr float kTexCoordScale = 8192.0f;
    static constexpr float kPositionLimit = 2043.75f;
    static constexpr int16_t kPositionLimitFixed = 32700;

    int16_t x = 0;
    int16_t y = 0;
    uint32_t color = 0;  // bytes R, G, B, A
    int16_t u = 0;
    int16_t v = 0;

    static int16_t ToFixedPosition(float p) {
        if (p <= -kPositionLimit) return -kPositionLimitFixed;
        if (p >= kPositionLimit) return kPositionLimitFixed;
        return static_cast<int16_t>(p * kPositionScale);
    }
    /// Truncated toward zero and kept in 16 bits, as the hardware format would.
    static int16_t ToFixedTexCoord(float t) { return static_cast<int16_t>(static_cast<int32_t>(t * kTexCoordScale)); }

    void Set(float px, float py, uint32_t packedColor, float pu, float pv) {
        SetPosition(px, py);
        color = packedColor;
        u = ToFixedTexCoord(pu);
        v = ToFixedTexCoord(pv);
    }
    void SetPosition(float px, float py) {
        x = ToFixedPosition(px);
        y = ToFixedPosition(py);
    }
    float GetX() const { return static_cast<float>(x) / kPositionScale; }
    float GetY() const { return static_cast<float>(y) / kPositionScale; }

    /// The point at t on the edge from p to q, interpolated in 15-bit fixed point.
    static iPhoneOSGL11Vertex Lerp(const iPhoneOSGL11Vertex& p, const iPhoneOSGL11Vertex& q, float t);
};
static_assert(sizeof(iPhoneOSGL11Vertex) == 12);
static_assert(offsetof(iPhoneOSGL11Vertex, u) == iPhoneOSGL11Vertex::kTexCoordOffset);
static_assert(VertexFormat::TexCoordOffset(iPhoneOSGL11Vertex::kFormat, 0) == iPhoneOSGL11Vertex::kTexCoordOffset);

/// A convex polygon of device vertices for the clipper: room for 100 without touching the heap, doubling after.
template <typename Vertex>
class VertexList {
public:
    static constexpr int32_t kInlineCapacity = 100;

    VertexList() = default;
    VertexList(const VertexList&) = delete;
    VertexList& operator=(const VertexList&) = delete;

    void Add(const Vertex& vertex) {
        if (mCount == mCapacity) Grow(mCapacity * 2);
        mData[mCount++] = vertex;
    }
    void Assign(const VertexList& other) {
        if (other.mCount > mCapacity) Grow(other.mCount);
        std::copy_n(other.mData, other.mCount, mData);
        mCount = other.mCount;
    }
    void Clear() { mCount = 0; }

    int32_t GetCount() const { return mCount; }
    Vertex* GetData() { return mData; }
    const Vertex* GetData() const { return mData; }
    Vertex& operator[](int32_t i) { return mData[i]; }
    const Vertex& operator[](int32_t i) const { return mData[i]; }

private:
    void Grow(int32_t capacity) {
        auto larger = std::make_unique<Vertex[]>(static_cast<size_t>(capacity));
        std::copy_n(mData, mCount, larger.get());
        mHeap = std::move(larger);
        mData = mHeap.get();
        mCapacity = capacity;
    }

    Vertex mInline[kInlineCapacity];
    std::unique_ptr<Vertex[]> mHeap;
    Vertex* mData = mInline;
    int32_t mCount = 0;
    int32_t mCapacity = kInlineCapacity;
};

}  // namespace Kavo
