#include "framework/graphics/images/TriangleClipper.h"

#include <bit>

#include "framework/foundation/Saturate.h"
#include "framework/graphics/images/MemoryImage.h"

namespace Kavo {

namespace {

constexpr int32_t kFractionBits = 16;  // of a 16.16 number
constexpr double kFixedOne = 1 << kFractionBits;
constexpr int32_t kChannelShift = 16;  // a vertex colour channel as a rasteriser takes it

// Interpolated vertices of the triangle being clipped. One pool for every call: clipping is confined to the
// drawing thread, and the list handed back is good until the next triangle.
struct VertexPool {
    std::array<ClipVertex, TriangleClipper::kPoolSize> vertices;
    int32_t used = 0;
};

VertexPool& Pool() {
    static VertexPool pool;
    return pool;
}

enum class ClipEdge { Left, Right, Top, Bottom };

struct EdgeBound {
    ClipEdge edge;
    float bound;

    float Coordinate(const ClipVertex& p) const {
        return edge == ClipEdge::Left || edge == ClipEdge::Right ? p.x : p.y;
    }

    // Points on the bound are inside: the bounds are inclusive.
    bool Inside(const ClipVertex& p) const {
        const float c = Coordinate(p);
        return edge == ClipEdge::Left || edge == ClipEdge::Top ? c >= bound : c <= bound;
    }
};

uint32_t LerpChannel(uint32_t outside, uint32_t inside, int32_t shift, float t) {
    const float o = static_cast<float>((outside >> shift) & 0xFF);
    const float i = static_cast<float>((inside >> shift) & 0xFF);
    return (static_cast<uint32_t>(SaturatingToInt(o + (i - o) * t)) & 0xFF) << shift;
}

// A new vertex on the bound, always interpolated from the outside vertex toward the inside one, so that the divisor
// (the two coordinates across the bound) is never zero.
ClipVertex Intersect(const EdgeBound& edge, const ClipVertex& outside, const ClipVertex& inside) {
    const float t = (edge.bound - edge.Coordinate(outside)) / (edge.Coordinate(inside) - edge.Coordinate(outside));
    ClipVertex v;
    v.x = outside.x + (inside.x - outside.x) * t;
    v.y = outside.y + (inside.y - outside.y) * t;
    v.u = outside.u + (inside.u - outside.u) * t;
    v.v = outside.v + (inside.v - outside.v) * t;
    v.color = LerpChannel(outside.color, inside.color, 24, t) | LerpChannel(outside.color, inside.color, 16, t) |
              LerpChannel(outside.color, inside.color, 8, t) | LerpChannel(outside.color, inside.color, 0, t);
    return v;
}

// A stage takes at most one more vertex from the pool than it writes, so four stages never exhaust it.
static_assert(TriangleClipper::kPoolSize >= 4 * (TriangleClipper::kMaxClippedVertices + 1));

// One Sutherland-Hodgman pass. In exact arithmetic a convex polygon gains at most one vertex per edge; rounding of
// points made on an earlier bound can, on a clip one pixel wide, make it alternate across the bound, and then the
// triangle is dropped rather than let the list overflow. Returns the number of vertices written.
int32_t ClipAgainst(const EdgeBound& edge, const TriangleClipper::VertexList& in, int32_t count,
                    TriangleClipper::VertexList& out) {
    VertexPool& pool = Pool();
    int32_t written = 0;
    auto emit = [&](const ClipVertex* p) {
        if (written == TriangleClipper::kMaxClippedVertices) return false;
        out[written++] = p;
        return true;
    };
    for (int32_t k = 0; k < count; ++k) {
        const ClipVertex& p = *in[k];
        const ClipVertex& q = *in[k + 1 < count ? k + 1 : 0];
        const bool pInside = edge.Inside(p);
        const bool qInside = edge.Inside(q);
        if (pInside && !emit(&p)) return 0;
        if (pInside == qInside) continue;
        ClipVertex& made = pool.vertices[pool.used++];
        made = pInside ? Intersect(edge, q, p) : Intersect(edge, p, q);
        if (!emit(&made)) return 0;
    }
    out[written] = nullptr;
    return written;
}

// floor(log2 width) for width >= 1, 0 for none: how often width / 2 halves before it reaches 0.
int32_t HalvingCount(int32_t width) {
    return width < 2 ? 0 : static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(width))) - 1;
}

RasterTexture DescribeTexture(MemoryImage& texture) {
    const int32_t width = texture.GetWidth();
    const int32_t height = texture.GetHeight();
    RasterTexture description;
    description.texels = texture.AccessBits();
    description.rowShift = kFractionBits - HalvingCount(width);
    description.uLimit = static_cast<int32_t>(static_cast<uint32_t>(width - 1) << kFractionBits);
    description.vLimit = static_cast<int32_t>(static_cast<uint32_t>(height - 1) << kFractionBits);
    description.width = width;
    description.area = SaturatingToInt(static_cast<double>(width) * static_cast<double>(height));
    description.height = height;
    return description;
}

int32_t ToFixed(float value) {
    return SaturatingToInt(static_cast<double>(value) * kFixedOne);
}

// Fills what the polygon's vertices carry: the texel position only with a texture, the colour only when asked.
FixedVertex ToFixedVertex(const ClipVertex& p, const RasterTexture* texture, bool vertexColors) {
    FixedVertex f;
    f.x = ToFixed(p.x);
    f.y = ToFixed(p.y);
    if (texture != nullptr) {
        f.u = ToFixed(p.u * static_cast<float>(texture->width));
        f.v = ToFixed(p.v * static_cast<float>(texture->height));
    }
    if (vertexColors) {
        f.alpha = static_cast<int32_t>((p.color >> 24) & 0xFF) << kChannelShift;
        f.red = static_cast<int32_t>((p.color >> 16) & 0xFF) << kChannelShift;
        f.green = static_cast<int32_t>((p.color >> 8) & 0xFF) << kChannelShift;
        f.blue = static_cast<int32_t>(p.color & 0xFF) << kChannelShift;
    }
    return f;
}

constexpr int32_t Bit(RasterBit bit) {
    return static_cast<int32_t>(bit);
}

int32_t FormatBits(PixelFormatCode format) {
    switch (format) {
        case PixelFormatCode::Rgb888:
            return Bit(RasterBit::Rgb888);
        case PixelFormatCode::Rgb565:
            return Bit(RasterBit::Rgb565);
        case PixelFormatCode::Rgb555:
            return Bit(RasterBit::Rgb555);
        case PixelFormatCode::Argb8888:
            break;
    }
    return 0;
}

}  // namespace

TriangleClipper::RasterizerTable& TriangleClipper::Rasterizers() {
    static RasterizerTable table{};
    return table;
}

int32_t TriangleClipper::RasterizerIndex(const RasterNeeds& needs) {
    int32_t index = FormatBits(needs.format);
    if (needs.linearBlend) index |= Bit(RasterBit::LinearBlend);
    if (needs.tinted) index |= Bit(RasterBit::Tinted);
    if (needs.vertexColors) index |= Bit(RasterBit::VertexColors);
    if (needs.textured && needs.translucentTexture) index |= Bit(RasterBit::TranslucentTexture);
    if (needs.textured) index |= Bit(RasterBit::Textured);
    if (needs.additive) index |= Bit(RasterBit::Additive);
    return index;
}

void TriangleClipper::Rasterize(const RasterNeeds& needs, const FixedVertex& a, const FixedVertex& b,
                                const FixedVertex& c, void* pixels, int32_t pitch, const RasterTexture& texture,
                                const RasterColor& color) {
    const Rasterizer rasterizer = Rasterizers()[static_cast<size_t>(RasterizerIndex(needs))];
    if (rasterizer != nullptr) rasterizer(a, b, c, pixels, pitch, texture, color);
}

int32_t TriangleClipper::ClipTriangle(VertexList& out, const std::array<const ClipVertex*, 3>& triangle, float left,
                                      float right, float top, float bottom) {
    Pool().used = 0;
    const std::array<EdgeBound, 4> edges = {EdgeBound{ClipEdge::Left, left}, EdgeBound{ClipEdge::Right, right},
                                            EdgeBound{ClipEdge::Top, top}, EdgeBound{ClipEdge::Bottom, bottom}};
    VertexList lists[2] = {};
    lists[0] = {triangle[0], triangle[1], triangle[2], nullptr};
    int32_t count = 3;
    int32_t current = 0;
    for (const EdgeBound& edge : edges) {
        count = ClipAgainst(edge, lists[current], count, lists[1 - current]);
        current = 1 - current;
        if (count < 3) {
            out[0] = nullptr;
            return 0;
        }
    }
    out = lists[current];
    return count;
}

void TriangleClipper::DrawTexturedStrip(const ClipVertex* vertices, int32_t count, MemoryImage* texture,
                                        const Color& color, DrawMode drawMode, const TRect<int32_t>& clipRect,
                                        void* pixels, int32_t pitch, PixelFormatCode format, bool linearBlend,
                                        bool vertexColors) {
    // Inclusive bounds, formed in 64 bits so that a huge rectangle cannot wrap.
    const auto left = static_cast<float>(clipRect.x);
    const auto right = static_cast<float>(static_cast<int64_t>(clipRect.x) + clipRect.width - 1);
    const auto top = static_cast<float>(clipRect.y);
    const auto bottom = static_cast<float>(static_cast<int64_t>(clipRect.y) + clipRect.height - 1);
    const RasterColor rasterColor{color.mAlpha, color.mRed, color.mGreen, color.mBlue};

    RasterNeeds needs;
    needs.linearBlend = linearBlend;
    needs.tinted = color != Color(255, 255, 255, 255);
    needs.vertexColors = vertexColors;
    needs.format = format;
    needs.additive = drawMode == DrawMode::Additive;
    if (texture != nullptr) {
        texture->CommitChanges();
        needs.textured = true;
        needs.translucentTexture = texture->mHasTransparency || texture->mHasAlpha || linearBlend;
    }

    RasterTexture rasterTexture;
    bool textureDescribed = false;
    for (int32_t k = 0; k + 3 <= count; ++k) {
        const bool odd = (k & 1) != 0;
        const std::array<const ClipVertex*, 3> triangle = {&vertices[k], &vertices[odd ? k + 2 : k + 1],
                                                           &vertices[odd ? k + 1 : k + 2]};
        VertexList polygon;
        const int32_t n = ClipTriangle(polygon, triangle, left, right, top, bottom);
        if (n < 3) continue;
        if (texture != nullptr && !textureDescribed) {
            rasterTexture = DescribeTexture(*texture);
            textureDescribed = true;
        }
        std::array<FixedVertex, kMaxClippedVertices> fixed;
        for (int32_t i = 0; i < n; ++i) {
            fixed[static_cast<size_t>(i)] = ToFixedVertex(*polygon[static_cast<size_t>(i)],
                                                          texture != nullptr ? &rasterTexture : nullptr, vertexColors);
        }
        for (int32_t j = 1; j + 1 < n; ++j) {
            Rasterize(needs, fixed[0], fixed[static_cast<size_t>(j)], fixed[static_cast<size_t>(j + 1)], pixels, pitch,
                      rasterTexture, rasterColor);
        }
    }
}

}  // namespace Kavo
