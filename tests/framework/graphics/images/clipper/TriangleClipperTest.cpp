/*
 * Checks a triangle clipper and the strip drawing built on it, from single clipped polygons up to
 * the arguments a rasteriser receives. The first tests call ClipTriangle directly and compare
 * vertices in order, with linear attributes showing whether interpolation kept step with position.
 * The later ones fill the shared rasteriser table with functions that only log their calls, so a
 * draw is judged by the slot chosen and the values passed, not by pixels. That table and the log
 * are global state, which is why a fixture installs and clears them around each test that uses
 * them. The last test needs the table empty.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/TriangleClipper.h"

namespace Kavo {
namespace {

using Polygon = std::vector<std::pair<float, float>>;

// Attributes that vary linearly with position, so that every clipped vertex can be checked against its place.
ClipVertex At(float x, float y, uint32_t color = 0) {
    // Dividing by 16 changes only the exponent of a float, so u and v stay exact and Clip can
    // compare them with EXPECT_EQ instead of a tolerance.
    return ClipVertex{x, y, x / 16.0f, y / 16.0f, color};
}

// Edges are inclusive: with right at 10 a vertex at x 10 is still inside, and left equal to right
// leaves one column. The field order matches the argument order of ClipTriangle.
struct Bounds {
    float left, right, top, bottom;
};

// Copies positions out of the pointer list, so the returned polygon does not depend on the list or
// the input triangle, both of which may be gone by the time it is compared.
Polygon Clip(const std::array<ClipVertex, 3>& t, const Bounds& b, int32_t* countOut = nullptr) {
    TriangleClipper::VertexList out;
    const int32_t count = TriangleClipper::ClipTriangle(out, {&t[0], &t[1], &t[2]}, b.left, b.right, b.top, b.bottom);
    if (countOut != nullptr) *countOut = count;
    Polygon polygon;
    for (int32_t i = 0; i < count; ++i) {
        const ClipVertex& v = *out[static_cast<size_t>(i)];
        EXPECT_EQ(v.u, v.x / 16.0f);
        EXPECT_EQ(v.v, v.y / 16.0f);
        polygon.emplace_back(v.x, v.y);
    }
    // A null entry follows the last vertex, so the list needs room for one more pointer than the
    // polygon has vertices. With a count of 0 this is the first entry.
    EXPECT_EQ(out[static_cast<size_t>(count)], nullptr);
    return polygon;
}

// The expected polygon is compared as a vector, so the starting vertex and the direction count as
// well as the set of points.
struct ClipCase {
    const char* name;
    std::array<ClipVertex, 3> triangle;
    Polygon expected;
};

// In the "left" case (-4, 2) is outside. Its edge to (4, 2) crosses x 0 halfway, giving (0, 2) as
// the new first vertex, and the closing edge from (4, 10) crosses at (0, 6), which is appended
// last. Contact at a single corner still yields three coincident points, not an empty polygon.
TEST(TriangleClipper, ClipsAgainstEachEdgeInOrderAndKeepsAnInsideTriangleAsItCame) {
    const Bounds b{0, 10, 0, 10};
    const ClipCase cases[] = {
        {"inside", {At(1, 1), At(9, 1), At(1, 9)}, {{1, 1}, {9, 1}, {1, 9}}},
        {"on every edge", {At(0, 0), At(10, 0), At(0, 10)}, {{0, 0}, {10, 0}, {0, 10}}},
        {"left", {At(-4, 2), At(4, 2), At(4, 10)}, {{0, 2}, {4, 2}, {4, 10}, {0, 6}}},
        {"right", {At(6, 2), At(14, 2), At(6, 10)}, {{6, 2}, {10, 2}, {10, 6}, {6, 10}}},
        {"top", {At(2, -4), At(10, 4), At(2, 4)}, {{6, 0}, {10, 4}, {2, 4}, {2, 0}}},
        {"bottom", {At(2, 6), At(10, 6), At(6, 14)}, {{2, 6}, {10, 6}, {8, 10}, {4, 10}}},
        {"wholly outside", {At(11, 1), At(15, 1), At(11, 5)}, {}},
        {"below the bottom, across left and right", {At(-5, 12), At(15, 12), At(5, 20)}, {}},
        {"touching the bottom at a corner", {At(5, 10), At(1, 14), At(9, 14)}, {{5, 10}, {5, 10}, {5, 10}}},
        {"zero area", {At(1, 1), At(2, 2), At(3, 3)}, {{1, 1}, {2, 2}, {3, 3}}},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Clip(c.triangle, b), c.expected);
    }
}

TEST(TriangleClipper, AVertexBeyondACornerLeavesFiveVertices) {
    // The right edge first cuts the far corner into (8, 7) and (8, 9). The bottom edge then
    // removes (8, 9) and puts (8, 8) and (6, 8) in its place, which brings three vertices to five.
    EXPECT_EQ(Clip({At(0, 1), At(16, 13), At(0, 5)}, {0, 8, 0, 8}), (Polygon{{0, 1}, {8, 7}, {8, 8}, {6, 8}, {0, 5}}));
}

TEST(TriangleClipper, AClipOnePixelWideKeepsOnlyItsColumn) {
    // Left and right are both 5, so the two vertices at x 5 stay and (9, 4) is replaced by two
    // crossings that fall on them. The result has four vertices and no area, yet is not rejected.
    const Polygon polygon = Clip({At(5, 1), At(5, 8), At(9, 4)}, {5, 5, 0, 9});
    ASSERT_EQ(polygon.size(), 4u);
    for (const auto& [x, y] : polygon) EXPECT_EQ(x, 5.0f);
}

TEST(TriangleClipper, InterpolatedColoursTruncateEachChannel) {
    const std::array<ClipVertex, 3> t = {At(-4, 0, 0xFF000000), At(4, 0, 0x00FFFFFF), At(4, 8, 0x00FFFFFF)};
    TriangleClipper::VertexList out;
    // The first vertex lies outside, so out[0] is the crossing at x 0, halfway along its edge.
    // Each channel there is 127.5, which truncates to 0x7F; rounding would give 0x80.
    ASSERT_EQ(TriangleClipper::ClipTriangle(out, {&t[0], &t[1], &t[2]}, 0, 10, 0, 10), 4);
    EXPECT_EQ(out[0]->x, 0.0f);
    EXPECT_EQ(out[0]->color, 0x7F7F7F7Fu);  // halfway between opaque black and transparent white
}

// Rounding on a clip one pixel wide or high must never let a polygon outgrow its list or leave the bounds.
TEST(TriangleClipper, RandomTrianglesStayInsideTheirBounds) {
    // The fixed seed repeats the same triangles on every run of a build, so a failure can be
    // reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-40.0f, 40.0f);
    std::uniform_int_distribution<int> size(1, 3);
    for (int i = 0; i < 20000; ++i) {
        const float left = std::floor(coordinate(random));
        const float top = std::floor(coordinate(random));
        // Since edges are inclusive, subtracting 1 turns a size of 1 to 3 pixels into a distance
        // of 0 to 2.
        const Bounds b{left, left + static_cast<float>(size(random) - 1), top,
                       top + static_cast<float>(size(random) - 1)};
        const std::array<ClipVertex, 3> t = {At(coordinate(random), coordinate(random)),
                                             At(coordinate(random), coordinate(random)),
                                             At(coordinate(random), coordinate(random))};
        TriangleClipper::VertexList out;
        const int32_t n = TriangleClipper::ClipTriangle(out, {&t[0], &t[1], &t[2]}, b.left, b.right, b.top, b.bottom);
        // A polygon of one or two vertices is never acceptable. This has to be an ASSERT, because
        // the loop below indexes the list with n.
        ASSERT_TRUE(n == 0 || (n >= 3 && n <= TriangleClipper::kMaxClippedVertices));
        for (int32_t k = 0; k < n; ++k) {
            const ClipVertex& v = *out[static_cast<size_t>(k)];
            ASSERT_GE(v.x, b.left - 0.001f);
            ASSERT_LE(v.x, b.right + 0.001f);
            ASSERT_GE(v.y, b.top - 0.001f);
            ASSERT_LE(v.y, b.bottom + 0.001f);
        }
    }
}

// The index is a sum of bits: linear blend 1, tint 2, vertex colours 4, translucent texture 8,
// textured 16, the format times 32, additive 128. An unrecognised format counts as 0, and all
// needs together reach 255.
TEST(TriangleClipper, IndexBitsFollowWhatTheTriangleNeeds) {
    struct IndexCase {
        RasterNeeds needs;
        int32_t index;
    };
    const IndexCase cases[] = {
        {{}, 0},
        {{.linearBlend = true}, 1},
        {{.tinted = true}, 2},
        {{.vertexColors = true}, 4},
        {{.translucentTexture = true}, 0},  // never without a texture
        {{.translucentTexture = true, .textured = true}, 24},
        {{.textured = true}, 16},
        {{.format = PixelFormatCode::Rgb888}, 32},
        {{.format = PixelFormatCode::Rgb565}, 64},
        {{.format = PixelFormatCode::Rgb555}, 96},
        {{.format = static_cast<PixelFormatCode>(0x4444)}, 0},
        {{.additive = true}, 128},
        {{true, true, true, true, true, PixelFormatCode::Rgb555, true}, 255},
    };
    for (const IndexCase& c : cases) EXPECT_EQ(TriangleClipper::RasterizerIndex(c.needs), c.index);
}

// A rasteriser in every slot that notes its slot and what it was handed.
struct RasterCall {
    int32_t index;
    std::array<FixedVertex, 3> vertices;
    void* pixels;
    int32_t pitch;
    RasterTexture texture;
    RasterColor color;
};

// Rasterisers are plain functions with no object to hold state, so the log is a static shared by
// all of them and must be cleared before a new set of calls is counted.
std::vector<RasterCall>& Calls() {
    static std::vector<RasterCall> calls;
    return calls;
}

// The slot number is a template argument, so each slot gets a function of its own that knows where
// it sits.
template <int32_t Index>
void Record(const FixedVertex& a, const FixedVertex& b, const FixedVertex& c, void* pixels, int32_t pitch,
            const RasterTexture& texture, const RasterColor& color) {
    Calls().push_back({Index, {a, b, c}, pixels, pitch, texture, color});
}

template <int32_t... I>
constexpr TriangleClipper::RasterizerTable RecordingTable(std::integer_sequence<int32_t, I...>) {
    // The pack expands in order, which puts Record<i> in slot i.
    return {&Record<I>...};
}

class RecordingRasterizers : public ::testing::Test {
protected:
    void SetUp() override {
        TriangleClipper::Rasterizers() =
            RecordingTable(std::make_integer_sequence<int32_t, TriangleClipper::kRasterizerCount>());
        Calls().clear();
    }
    // Emptying the table again keeps the recorders from leaking into tests that expect null slots,
    // whatever order the tests run in.
    void TearDown() override { TriangleClipper::Rasterizers() = {}; }

    void Draw(const std::vector<ClipVertex>& vertices, MemoryImage* texture = nullptr,
              const Color& color = Color::White, DrawMode mode = DrawMode::Normal,
              PixelFormatCode format = PixelFormatCode::Argb8888, bool vertexColors = false) {
        // The pitch is in bytes: 11 pixels of 4 bytes make 44, matching the 121 words of mPixels.
        TriangleClipper::DrawTexturedStrip(vertices.data(), static_cast<int32_t>(vertices.size()), texture, color, mode,
                                           TRect<int32_t>(0, 0, 11, 11), mPixels.data(), 44, format, false,
                                           vertexColors);
    }

    // The x of each vertex handed over, in pixels.
    static std::vector<std::array<int32_t, 3>> TrianglesByX() {
        std::vector<std::array<int32_t, 3>> out;
        for (const RasterCall& call : Calls()) {
            // Coordinates are 16.16 fixed point, so the shift drops the fraction.
            out.push_back({call.vertices[0].x >> 16, call.vertices[1].x >> 16, call.vertices[2].x >> 16});
        }
        return out;
    }

    std::array<uint32_t, 121> mPixels{};
};

TEST_F(RecordingRasterizers, AStripAlternatesItsWinding) {
    // Each x equals the vertex's place in the strip, so the result reads as vertex numbers. The
    // second triangle is 1, 3, 2 and not 1, 2, 3, which keeps both turning the same way. Two
    // vertices make no triangle.
    Draw({At(0, 0), At(1, 5), At(2, 0), At(3, 5)});
    EXPECT_EQ(TrianglesByX(), (std::vector<std::array<int32_t, 3>>{{0, 1, 2}, {1, 3, 2}}));
    Calls().clear();
    Draw({At(0, 0), At(1, 5)});
    EXPECT_TRUE(Calls().empty());
}

TEST_F(RecordingRasterizers, AFivePointPolygonIsDrawnAsAFanFromItsFirstVertex) {
    // A clip of 9 by 9 pixels has 8 as its last column and row, so this gives the same five points
    // as the direct clipping test. The temporary array lives until the call ends, which keeps its
    // data pointer valid.
    TriangleClipper::DrawTexturedStrip(std::array{At(0, 1), At(16, 13), At(0, 5)}.data(), 3, nullptr, Color::White,
                                       DrawMode::Normal, TRect<int32_t>(0, 0, 9, 9), mPixels.data(), 36,
                                       PixelFormatCode::Argb8888, false, false);
    // (0, 1), (8, 7), (8, 8), (6, 8), (0, 5)
    EXPECT_EQ(TrianglesByX(), (std::vector<std::array<int32_t, 3>>{{0, 8, 8}, {0, 8, 6}, {0, 6, 0}}));
    // Looks at y as well, to confirm that the second triangle ends at (6, 8).
    EXPECT_EQ(Calls()[1].vertices[2].y, 8 << 16);
}

TEST_F(RecordingRasterizers, VerticesArriveInFixedPointWithWhatTheyCarry) {
    MemoryImage texture(nullptr);
    std::vector<uint32_t> texels(600, 0xFF102030);
    texture.AssignBits(texels.data(), 300, 2, true);
    // Every channel differs, so a swapped pair would show. Color takes red, green, blue, alpha,
    // while the packed vertex word has alpha in its top byte.
    Draw({ClipVertex{1.5f, 2.25f, 0.5f, 0.25f, 0x80402010}, At(9, 2), At(1, 9)}, &texture, Color(10, 20, 30, 40),
         DrawMode::Normal, PixelFormatCode::Argb8888, true);
    ASSERT_EQ(Calls().size(), 1u);
    const RasterCall& call = Calls()[0];
    const FixedVertex& v = call.vertices[0];
    EXPECT_EQ(v.x, 98304);
    EXPECT_EQ(v.y, 147456);
    // Texture coordinates are scaled to texels before conversion: 0.5 of 300 is 150, and 0.25 of 2
    // is 0.5, or 32768.
    EXPECT_EQ(v.u, 150 << 16);
    EXPECT_EQ(v.v, 32768);
    EXPECT_EQ(v.alpha, 0x80 << 16);
    EXPECT_EQ(v.red, 0x40 << 16);
    EXPECT_EQ(v.green, 0x20 << 16);
    EXPECT_EQ(v.blue, 0x10 << 16);
    // Textured, vertex colours and tint; the texels are all opaque, so the translucent bit stays
    // clear.
    EXPECT_EQ(call.index, 16 + 4 + 2);
    EXPECT_EQ(call.pixels, mPixels.data());
    EXPECT_EQ(call.pitch, 44);
    EXPECT_EQ(call.texture.texels, texture.mBits.get());
    EXPECT_EQ(call.texture.rowShift, 8);  // 16 - floor(log2 300)
    // The limits are the last column and row, 299 and 1, not the sizes.
    EXPECT_EQ(call.texture.uLimit, 299 << 16);
    EXPECT_EQ(call.texture.vLimit, 1 << 16);
    EXPECT_EQ(call.texture.width, 300);
    EXPECT_EQ(call.texture.height, 2);
    EXPECT_EQ(call.texture.area, 600);
    EXPECT_EQ(call.color.alpha, 40);
    EXPECT_EQ(call.color.red, 10);
    EXPECT_EQ(call.color.green, 20);
    EXPECT_EQ(call.color.blue, 30);
}

TEST_F(RecordingRasterizers, WithoutATextureOrVertexColoursThoseFieldsStayEmpty) {
    // The first vertex carries non-zero coordinates and colour, so the zeros below show that they
    // were left out, not that they were zero to begin with.
    Draw({ClipVertex{1, 1, 0.5f, 0.5f, 0xFFFFFFFF}, At(9, 1), At(1, 9)});
    ASSERT_EQ(Calls().size(), 1u);
    const FixedVertex& v = Calls()[0].vertices[0];
    EXPECT_EQ(v.u, 0);
    EXPECT_EQ(v.alpha, 0);
    EXPECT_EQ(Calls()[0].texture.texels, nullptr);
    EXPECT_EQ(Calls()[0].index, 0);
}

// The texture is committed first, so a pixel made translucent since the last commit already counts.
TEST_F(RecordingRasterizers, ATranslucentTextureDrawnAdditivelyPicksItsSlot) {
    MemoryImage texture(nullptr);
    std::vector<uint32_t> texels(16, 0xFFFFFFFF);
    texture.AssignBits(texels.data(), 4, 4, true);
    ASSERT_FALSE(texture.mHasAlpha);
    texture.AccessBits()[5] = 0x80FFFFFF;
    texture.MarkBitsChanged();

    Draw({At(1, 1), At(9, 1), At(1, 9)}, &texture, Color::White, DrawMode::Additive);
    Draw({At(1, 1), At(9, 1), At(1, 9)}, &texture, Color::White, DrawMode::Additive, PixelFormatCode::Rgb888);
    ASSERT_EQ(Calls().size(), 2u);
    // 128 additive, 16 textured and 8 translucent make 152; Rgb888 adds 32 for 184. A white colour
    // adds no tint bit.
    EXPECT_EQ(Calls()[0].index, 152);
    EXPECT_EQ(Calls()[1].index, 184);
}

TEST(TriangleClipper, AsShippedTheTableIsEmptyAndNothingIsDrawn) {
    for (Rasterizer r : TriangleClipper::Rasterizers()) EXPECT_EQ(r, nullptr);
    MemoryImage texture(nullptr);
    std::vector<uint32_t> texels(16, 0xFFFFFFFF);
    texture.AssignBits(texels.data(), 4, 4, true);
    std::array<uint32_t, 100> pixels;
    // The fill is neither zero nor the texture's white, so a cleared pixel would show as well as a
    // drawn one.
    pixels.fill(0x12345678);
    const std::array vertices = {At(0, 0), At(9, 0), At(0, 9), At(9, 9)};
    TriangleClipper::DrawTexturedStrip(vertices.data(), 4, &texture, Color::White, DrawMode::Normal,
                                       TRect<int32_t>(0, 0, 10, 10), pixels.data(), 40, PixelFormatCode::Argb8888, true,
                                       false);
    for (uint32_t p : pixels) EXPECT_EQ(p, 0x12345678u);
}

}  // namespace
}  // namespace Kavo
