#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "framework/foundation/Matrices.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/TriangleClipper.h"
#include "tests/framework/graphics/images/support/ImageTestSupport.h"

namespace Kavo {
namespace {

using Testing::DumpPng;
using Testing::MakeFilled;
using Testing::MakeImage;
using Testing::PixelAt;
using Testing::PixelsOf;

constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhitePixel = 0xFFFFFFFF;
const Color kWhite(255, 255, 255, 255);
const TRect<int32_t> kWholeDest(0, 0, 20, 20);

// Every draw below puts a 4x4 source at (10, 10) of a 20x20 destination; only the columns and rows listed change.
struct Expected {
    std::vector<int32_t> columns;
    std::vector<int32_t> rows;
    std::vector<uint32_t> byColumn;  // the pixel every listed row gets in each listed column
};

void ExpectOnly(MemoryImage& dest, uint32_t background, const Expected& expected) {
    for (int32_t y = 0; y < dest.mHeight; ++y) {
        for (int32_t x = 0; x < dest.mWidth; ++x) {
            uint32_t want = background;
            for (size_t i = 0; i < expected.columns.size(); ++i) {
                const bool listedRow = std::find(expected.rows.begin(), expected.rows.end(), y) != expected.rows.end();
                if (listedRow && expected.columns[i] == x) want = expected.byColumn[i];
            }
            ASSERT_EQ(PixelAt(dest, x, y), want) << "at " << x << ", " << y;
        }
    }
}

std::unique_ptr<MemoryImage> Stripes(const std::array<uint32_t, 4>& row) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 4; ++y) pixels.insert(pixels.end(), row.begin(), row.end());
    return MakeImage(4, 4, pixels);
}

TEST(MemoryImageRotated, AnUnrotatedDrawLeavesOutTheFirstColumnAndTheLastColumnAndRow) {
    // The sample at column 1 weighs (255 * 0xFFFE) >> 16 = 254 of it, 254 >= 251 draws opaque:
    // channel (254 * c) >> 8.
    auto source = Stripes({0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF404040});
    auto dest = MakeFilled(20, 20, kClear);
    dest->BltF(source.get(), 10.0f, 10.0f, TRect<int32_t>(0, 0, 4, 4), kWholeDest, kWhite, DrawMode::Normal);
    ExpectOnly(*dest, kClear, {{11, 12}, {10, 11, 12}, {0xFF7F7F7F, 0xFFFDFDFD}});
    EXPECT_TRUE(source->mDrawn);
}

TEST(MemoryImageRotated, HalfAPixelAcrossMixesTwoColumns) {
    // At x 10.5 each destination pixel takes 127 of two neighbours: black and white give (127 * 255) >> 8.
    auto source = Stripes({kBlack, kWhitePixel, kWhitePixel, kBlack});
    auto dest = MakeFilled(20, 20, kClear);
    dest->BltF(source.get(), 10.5f, 10.0f, TRect<int32_t>(0, 0, 4, 4), kWholeDest, kWhite, DrawMode::Normal);
    ExpectOnly(*dest, kClear, {{11, 12, 13}, {10, 11, 12}, {0xFF7E7E7E, 0xFFFDFDFD, 0xFF7E7E7E}});
}

TEST(MemoryImageRotated, EachModeAndColourComposesItsOwnWay) {
    struct Case {
        const char* name;
        Color color;
        DrawMode mode;
        uint32_t dest;
        uint32_t expected;
    };
    const std::vector<Case> cases = {
        // Weight 254 scaled by alpha 128 is 127 < 251: over transparent A' = 127, stored 126, colour 253.
        {"tinted", Color(255, 255, 255, 128), DrawMode::Normal, kClear, 0x7EFDFDFD},
        // Additive keeps the destination alpha and adds (254 * 255) >> 8.
        {"additive", kWhite, DrawMode::Additive, 0x80000000, 0x80FDFDFD},
        {"additive saturating", kWhite, DrawMode::Additive, 0xFF101010, 0xFFFFFFFF},
        // m = (255, 0, 0): red (((254 * 255) >> 8) * 255) >> 8.
        {"additive tinted", Color(255, 0, 0, 255), DrawMode::Additive, 0x80000000, 0x80FC0000},
        // A tint so faint that no weight survives leaves a transparent pixel alone (its new alpha would be 0).
        {"tinted to nothing", Color(255, 255, 255, 1), DrawMode::Normal, kClear, kClear},
        // Any mode other than normal draws additively here.
        {"mode 2", kWhite, static_cast<DrawMode>(2), 0x80000000, 0x80FDFDFD},
    };
    for (const Case& c : cases) {
        auto source = MakeFilled(4, 4, kWhitePixel);
        auto dest = MakeFilled(20, 20, c.dest);
        dest->BltF(source.get(), 10.0f, 10.0f, TRect<int32_t>(0, 0, 4, 4), kWholeDest, c.color, c.mode);
        EXPECT_EQ(PixelAt(*dest, 11, 10), c.expected) << c.name;
        EXPECT_EQ(PixelAt(*dest, 10, 10), c.dest) << c.name;
    }
}

TEST(MemoryImageRotated, TransparentNeighbourhoodsAndBoxesOutsideTheClipLeaveTheDestination) {
    auto clear = MakeFilled(4, 4, 0x00FFFFFF);
    auto dest = MakeFilled(20, 20, 0xFF123456);
    dest->BltF(clear.get(), 10.0f, 10.0f, TRect<int32_t>(0, 0, 4, 4), kWholeDest, kWhite, DrawMode::Normal);
    EXPECT_EQ(PixelsOf(*dest), std::vector<uint32_t>(400, 0xFF123456));

    auto source = MakeFilled(4, 4, kWhitePixel);
    const int32_t count = dest->mChangeCount;
    dest->BltRotated(source.get(), 10.0f, 10.0f, TRect<int32_t>(0, 0, 4, 4), TRect<int32_t>(0, 0, 5, 5), kWhite,
                     DrawMode::Normal, 0.3, 2.0f, 2.0f);
    EXPECT_EQ(dest->mChangeCount, count);
    EXPECT_EQ(PixelsOf(*dest), std::vector<uint32_t>(400, 0xFF123456));
}

TEST(MemoryImageRotated, ARotationTurnsTheSourceAboutItsCentre) {
    // A quarter turn about the centre: the top rows of the source (white) end up in the left columns. The first
    // row itself is left out like the first column of an unrotated draw, so two rows are white.
    std::vector<uint32_t> pixels(64, kBlack);
    for (int x = 0; x < 16; ++x) pixels[x] = kWhitePixel;
    auto source = MakeImage(8, 8, pixels);
    auto dest = MakeFilled(20, 20, kClear);
    dest->BltRotated(source.get(), 6.0f, 6.0f, TRect<int32_t>(0, 0, 8, 8), kWholeDest, kWhite, DrawMode::Normal,
                     1.5707963267948966, 4.0f, 4.0f);
    DumpPng(*dest, "rotated-quarter");
    int whiteInLeftColumns = 0;
    int whiteElsewhere = 0;
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
            if ((PixelAt(*dest, x, y) & 0xFF) < 0x80) continue;
            (x <= 7 ? whiteInLeftColumns : whiteElsewhere)++;
        }
    }
    EXPECT_GT(whiteInLeftColumns, 0);
    EXPECT_EQ(whiteElsewhere, 0);
}

// A rasteriser in every slot that records the slot and the first vertex of what it is handed.
struct Recorded {
    std::vector<int32_t> indices;
    std::vector<FixedVertex> firstVertices;
};
Recorded gRecorded;

template <int32_t Index>
void Record(const FixedVertex& a, const FixedVertex&, const FixedVertex&, void*, int32_t, const RasterTexture&,
            const RasterColor&) {
    gRecorded.indices.push_back(Index);
    gRecorded.firstVertices.push_back(a);
}

template <int32_t... Index>
TriangleClipper::RasterizerTable RecordingTable(std::integer_sequence<int32_t, Index...>) {
    return {&Record<Index>...};
}

class MemoryImageTriangles : public ::testing::Test {
protected:
    void SetUp() override { gRecorded = {}; }
    void TearDown() override { TriangleClipper::Rasterizers() = {}; }
    static void InstallRecorder() {
        TriangleClipper::Rasterizers() =
            RecordingTable(std::make_integer_sequence<int32_t, TriangleClipper::kRasterizerCount>());
    }
};

TEST_F(MemoryImageTriangles, TheMatrixBlitHandsTwoTrianglesAboutTheCentreLessHalfAPixel) {
    InstallRecorder();
    auto texture = MakeFilled(4, 4, 0x80FFFFFF);  // translucent
    KavoMatrix3 identity;
    identity.LoadIdentity();
    struct Case {
        bool fixedOpaque;
        int32_t index;
    };
    // Texture 16, translucent 8, additive 128; a destination fixed opaque adds format 0x888 (32).
    for (const Case c : {Case{false, 152}, Case{true, 184}}) {
        gRecorded = {};
        auto dest = MakeFilled(20, 20, kClear);
        if (c.fixedOpaque) dest->SetTransparencyFlags(false, false);
        dest->BltMatrix(texture.get(), 10.0f, 10.0f, identity, kWholeDest, kWhite, DrawMode::Additive,
                        TRect<int32_t>(0, 0, 4, 4), false);
        EXPECT_EQ(gRecorded.indices, (std::vector<int32_t>{c.index, c.index}));
        ASSERT_EQ(gRecorded.firstVertices.size(), 2u);
        EXPECT_EQ(gRecorded.firstVertices[0].x, 491520);  // 7.5 in 16.16
        EXPECT_EQ(gRecorded.firstVertices[0].y, 491520);
        EXPECT_EQ(gRecorded.firstVertices[1].x, 753664);  // 11.5: the second triangle starts at the second corner
    }
}

TEST_F(MemoryImageTriangles, TriangleBlitsCountColouredVerticesAndATint) {
    InstallRecorder();
    auto texture = MakeFilled(4, 4, kWhitePixel);
    auto dest = MakeFilled(20, 20, kClear);
    const TriVertexTriangle triangles[2] = {
        {{1, 1, 0, 1, 0, 0, 0, 0}, {5, 1, 0, 1, 0, 0, 1, 0}, {1, 5, 0, 1, 0xFF00FF00, 0, 0, 1}},
        {{1, 1, 0, 1, 0, 0, 0, 0}, {5, 1, 0, 1, 0, 0, 1, 0}, {1, 5, 0, 1, 0, 0, 0, 1}},
    };
    dest->BltTrianglesTex(texture.get(), triangles, 2, Color(255, 0, 0, 255), DrawMode::Normal, 2.0f, 3.0f, true,
                          nullptr);
    // Textured 16, linear blend 1 (which also counts as translucent, 8), tinted 2, coloured vertices 4.
    EXPECT_EQ(gRecorded.indices, (std::vector<int32_t>{31, 27}));
    EXPECT_EQ(gRecorded.firstVertices[0].x, 3 * 65536);
    EXPECT_EQ(gRecorded.firstVertices[0].y, 4 * 65536);
}

TEST_F(MemoryImageTriangles, WithTheTableAsShippedTheDestinationStaysButIsMarked) {
    auto texture = MakeFilled(4, 4, kWhitePixel);
    auto dest = MakeFilled(20, 20, kClear);
    const int32_t count = dest->mChangeCount;
    KavoMatrix3 identity;
    identity.LoadIdentity();
    dest->BltMatrix(texture.get(), 10.0f, 10.0f, identity, kWholeDest, kWhite, DrawMode::Normal,
                    TRect<int32_t>(0, 0, 4, 4), true);
    const TriVertexTriangle triangle[1] = {
        {{1, 1, 0, 1, 0, 0, 0, 0}, {5, 1, 0, 1, 0, 0, 1, 0}, {1, 5, 0, 1, 0, 0, 0, 1}}};
    dest->BltTrianglesTex(texture.get(), triangle, 1, kWhite, DrawMode::Normal, 0, 0, false, &kWholeDest);
    EXPECT_EQ(PixelsOf(*dest), std::vector<uint32_t>(400, kClear));
    EXPECT_EQ(dest->mChangeCount, count + 2);
    EXPECT_TRUE(texture->mDrawn);
}

}  // namespace
}  // namespace Kavo
