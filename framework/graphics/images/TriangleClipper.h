#pragma once

#include <array>
#include <cstdint>

#include "framework/foundation/ValueTypes.h"
#include "framework/graphics/RenderDevice.h"

// The software road for textured triangles: strips are clipped against the clip rectangle, turned to 16.16 fixed
// point, split into fans and handed to a span rasteriser chosen by what each triangle needs. No rasteriser ships in
// the table, so software textured drawing computes everything up to the lookup and leaves the pixels alone.

namespace Kavo {

class MemoryImage;

/// One vertex as the matrix and triangle blits hand it over, and the working record of the clipper.
struct ClipVertex {
    float x = 0.0f;  // destination pixels
    float y = 0.0f;
    float u = 0.0f;      // 0 to 1 across the texture's width
    float v = 0.0f;      // 0 to 1 down the texture's height
    uint32_t color = 0;  // 0xAARRGGBB
};

/// What a rasteriser receives: position and texel position in 16.16, colour channels shifted left by 16.
struct FixedVertex {
    int32_t x = 0;
    int32_t y = 0;
    int32_t alpha = 0;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    int32_t u = 0;
    int32_t v = 0;
};

/// The sampled texture as a rasteriser sees it.
struct RasterTexture {
    const uint32_t* texels = nullptr;
    int32_t rowShift = 0;  // 16 - floor(log2 width)
    int32_t uLimit = 0;    // (width - 1) << 16
    int32_t vLimit = 0;    // (height - 1) << 16
    int32_t width = 0;
    int32_t area = 0;  // width * height
    int32_t height = 0;
};

/// The modulating colour, 0-255 a channel.
struct RasterColor {
    int32_t alpha = 0;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
};

/// Layout of the destination pixels. Any other value counts as Argb8888.
enum class PixelFormatCode : uint32_t {
    Argb8888 = 0x8888,
    Rgb888 = 0x888,
    Rgb565 = 0x565,
    Rgb555 = 0x555,
};

/// Fills one triangle: three vertices, destination pixels, destination pitch in bytes, texture and colour.
using Rasterizer = void (*)(const FixedVertex& a, const FixedVertex& b, const FixedVertex& c, void* pixels,
                            int32_t pitch, const RasterTexture& texture, const RasterColor& color);

/// What a triangle needs of its rasteriser; each field is one bit (or, for the format, two) of the table index.
struct RasterNeeds {
    bool linearBlend = false;         // filtered sampling
    bool tinted = false;              // the modulating colour is not opaque white
    bool vertexColors = false;        // the vertices carry colours
    bool translucentTexture = false;  // the texture has transparency or alpha, or linear blend is on
    bool textured = false;
    PixelFormatCode format = PixelFormatCode::Argb8888;
    bool additive = false;
};

/// Bits of the rasteriser table index.
enum class RasterBit : int32_t {
    LinearBlend = 1,
    Tinted = 2,
    VertexColors = 4,
    TranslucentTexture = 8,
    Textured = 16,
    Rgb888 = 32,
    Rgb565 = 64,
    Rgb555 = 96,
    Additive = 128,
};

class TriangleClipper {
public:
    static constexpr int32_t kRasterizerCount = 256;
    static constexpr int32_t kPoolSize = 64;           // interpolated vertices; emptied at the start of every triangle
    static constexpr int32_t kMaxClippedVertices = 7;  // a triangle gains at most one vertex per edge
    /// A null-terminated list of vertex references.
    using VertexList = std::array<const ClipVertex*, kMaxClippedVertices + 1>;
    using RasterizerTable = std::array<Rasterizer, kRasterizerCount>;

    /// Draws count vertices as a strip: triangle k takes k, k+1, k+2 when k is even and k, k+2, k+1 when odd. The
    /// texture, when given, is committed first; without one the triangle is untextured.
    static void DrawTexturedStrip(const ClipVertex* vertices, int32_t count, MemoryImage* texture, const Color& color,
                                  DrawMode drawMode, const TRect<int32_t>& clipRect, void* pixels, int32_t pitch,
                                  PixelFormatCode format, bool linearBlend, bool vertexColors);

    /// Clips the triangle against the inclusive bounds (Sutherland-Hodgman, left, right, top, bottom) into out,
    /// null-terminated. Returns the number of vertices left, 0 when the triangle is dropped. New vertices come
    /// from the shared pool, which this empties, so out is good only until the next call.
    static int32_t ClipTriangle(VertexList& out, const std::array<const ClipVertex*, 3>& triangle, float left,
                                float right, float top, float bottom);

    /// The table index of a triangle with these needs.
    static int32_t RasterizerIndex(const RasterNeeds& needs);

    /// Hands the triangle to the rasteriser its needs select; an empty slot skips it.
    static void Rasterize(const RasterNeeds& needs, const FixedVertex& a, const FixedVertex& b, const FixedVertex& c,
                          void* pixels, int32_t pitch, const RasterTexture& texture, const RasterColor& color);

    /// The table the rasterisers are looked up in; empty as shipped. Only the drawing thread touches it.
    static RasterizerTable& Rasterizers();
};

}  // namespace Kavo
