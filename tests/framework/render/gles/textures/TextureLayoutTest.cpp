/*
 * Checks the arithmetic that cuts an image into textures, finds the texture and coordinates for a
 * source rectangle, and copies padded pixels for upload. Images and render data are built by hand
 * with a null device, and sizes, flags and texture names are written straight into their fields.
 * LayoutPieces has to run first, because GetTexturePiece looks up the pieces it made. The copy
 * tests work on a 2 x 2 image and need no layout.
 */
#include "framework/graphics/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/render/gles/ImageRenderData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// How images are cut into textures, worked out by hand from the size rules: no GL is needed for any of this.

namespace Kavo {
namespace {

constexpr uint32_t kRenderTarget = static_cast<uint32_t>(ImageFlag::RenderTarget);
constexpr uint32_t kFixedTiles = static_cast<uint32_t>(ImageFlag::FixedTiles);
constexpr uint32_t kCubeMap = static_cast<uint32_t>(ImageFlag::CubeMap);

// The minimum is 16 both ways and the maximum and the power-of-two rule apply to both sides alike.
// The default aspect limit is far above the 30 to 1 of the longest image here, so it changes
// nothing unless a case sets it.
constexpr TextureLimits Limits(int32_t maximum, bool pow2, int32_t aspect = 65536) {
    return TextureLimits{16, 16, maximum, maximum, aspect, pow2, pow2};
}

struct Size {
    int32_t width;
    int32_t height;
    // Lets EXPECT_EQ compare sizes, and vectors of sizes, directly.
    bool operator==(const Size&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints 128x64 in a failure instead of raw
// bytes. It has to stay in the namespace of Size.
void PrintTo(const Size& size, std::ostream* out) {
    *out << size.width << "x" << size.height;
}

struct LayoutCase {
    const char* name;
    TextureLimits limits;
    Size image;
    uint32_t flags;
    Size grid;                 // columns x rows
    std::vector<Size> pieces;  // row after row
    // Image width over the width of the first piece, and likewise for v with heights. It is below
    // 1 when the piece is padded and above 1 when the image needs several, as 3000 / 2048 does.
    float extentU;
    float extentV;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, CutsTheImageIntoPiecesOfTheDevicesSizes) {
    const LayoutCase& c = GetParam();
    MemoryImage image(nullptr);
    image.mWidth = c.image.width;
    image.mHeight = c.image.height;
    // The flags are set on the image and on the render data, so both agree whichever one the
    // layout consults.
    image.mFlags = c.flags;
    ImageRenderData data(nullptr);
    data.mFlags = c.flags;

    data.LayoutPieces(c.limits, image);

    EXPECT_EQ((Size{data.mColumns, data.mRows}), c.grid);
    std::vector<Size> pieces;
    for (const TexturePiece& piece : data.mPieces) {
        pieces.push_back({piece.mWidth, piece.mHeight});
        // The layout settles sizes alone, so the texture holders must still be empty afterwards.
        EXPECT_EQ(piece.mTexture2D, GLTexHolder());
    }
    EXPECT_EQ(pieces, c.pieces);
    EXPECT_FLOAT_EQ(data.mExtentU, c.extentU);
    EXPECT_FLOAT_EQ(data.mExtentV, c.extentV);
}

// With the power-of-two rule 100 x 60 becomes 128 x 64, so the extents are 100 / 128 = 0.78125 and
// 60 / 64 = 0.9375. The left-over column of a 3000 wide image is 3000 - 2048 = 952, which the rule
// rounds up to 1024. Fixed tiles stay 64 x 64 even at the edge: 130 x 70 takes three columns and
// two rows, the last column holding just 2 pixels of the image.
INSTANTIATE_TEST_SUITE_P(
    Textures, Layout,
    ::testing::Values(
        LayoutCase{
            "PowerOfTwoPadsTheOnePiece", Limits(16384, true), {100, 60}, 0, {1, 1}, {{128, 64}}, 0.78125f, 0.9375f},
        LayoutCase{"AnySizeKeepsTheImageSize", Limits(2048, false), {100, 60}, 0, {1, 1}, {{100, 60}}, 1.0f, 1.0f},
        // The tile is clamped to the maximum; what is left over gets a texture of its own size.
        LayoutCase{"WideImageWithoutRule",
                   Limits(2048, false),
                   {3000, 100},
                   0,
                   {2, 1},
                   {{2048, 100}, {952, 100}},
                   3000.0f / 2048.0f,
                   1.0f},
        LayoutCase{"WideImageWithRule",
                   Limits(2048, true),
                   {3000, 100},
                   0,
                   {2, 1},
                   {{2048, 128}, {1024, 128}},
                   3000.0f / 2048.0f,
                   100.0f / 128.0f},
        LayoutCase{"BigImageHasALastColumnARowAndACorner",
                   Limits(2048, false),
                   {3000, 2500},
                   0,
                   {2, 2},
                   {{2048, 2048}, {952, 2048}, {2048, 452}, {952, 452}},
                   3000.0f / 2048.0f,
                   2500.0f / 2048.0f},
        LayoutCase{"FixedTilesEvenWhenSmaller",
                   Limits(2048, false),
                   {10, 10},
                   kFixedTiles,
                   {1, 1},
                   {{64, 64}},
                   10.0f / 64.0f,
                   10.0f / 64.0f},
        LayoutCase{"FixedTilesCutAGrid",
                   Limits(2048, false),
                   {130, 70},
                   kFixedTiles,
                   {3, 2},
                   {{64, 64}, {64, 64}, {64, 64}, {64, 64}, {64, 64}, {64, 64}},
                   130.0f / 64.0f,
                   70.0f / 64.0f},
        LayoutCase{"RenderTargetPassesTheMaximum",
                   Limits(2048, false),
                   {3000, 100},
                   kRenderTarget,
                   {1, 1},
                   {{3000, 100}},
                   1.0f,
                   1.0f},
        LayoutCase{
            "TinyImageGetsTheMinimum", Limits(2048, false), {5, 3}, 0, {1, 1}, {{16, 16}}, 5.0f / 16.0f, 3.0f / 16.0f},
        // 256 x 16 is wider than four times its height: the height doubles to 64.
        LayoutCase{
            "AspectRatioDoublesTheShortSide", Limits(2048, false, 4), {256, 16}, 0, {1, 1}, {{256, 64}}, 1.0f, 0.25f}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// The six faces are stacked as rows of one image, so a face is 384 / 6 = 64 high. The recorded
// size and tile size are those of a face, not of the whole strip.
TEST(Layout, CubeMapIsOnePieceOfTheCelSize) {
    MemoryImage image(nullptr);
    image.mWidth = 64;
    image.mHeight = 384;
    image.mRows = 6;
    ImageRenderData data(nullptr);
    data.mFlags = kCubeMap;
    data.LayoutPieces(Limits(2048, false), image);
    ASSERT_EQ(data.mPieces.size(), 1u);
    EXPECT_EQ((Size{data.mPieces[0].mWidth, data.mPieces[0].mHeight}), (Size{64, 64}));
    EXPECT_EQ((Size{data.mWidth, data.mHeight}), (Size{64, 64}));
    EXPECT_EQ((Size{data.mTileWidth, data.mTileHeight}), (Size{64, 64}));
}

// ---- Where a source point lies ----------------------------------------------------------------------------------

/// Lays a 3000 x 100 image out in pieces of 2048 and 952 columns, textures 7 and 8.
void LayOutWideImage(MemoryImage& image, ImageRenderData& data) {
    image.mWidth = 3000;
    image.mHeight = 100;
    data.LayoutPieces(Limits(2048, false), image);
    // The names are made up, since no GL call is made. They differ so that a lookup shows which
    // piece it chose.
    data.mPieces[0].mTexture2D = GLTexHolder(7);
    data.mPieces[1].mTexture2D = GLTexHolder(8);
}

// Columns 2000 to 2099 cross the border at 2048. The call shortens the width to 2048 - 2000 = 48,
// and the caller asks again for the remaining 52, which is how a wide blit is walked piece by
// piece.
TEST(TexturePiece, RequestAcrossAPieceBorderStopsAtTheBorder) {
    MemoryImage image(nullptr);
    ImageRenderData data(nullptr);
    LayOutWideImage(image, data);
    int32_t width = 100;
    int32_t height = 100;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    EXPECT_EQ(data.GetTexturePiece(image, 2000, 0, &width, &height, &u0, &v0, &u1, &v1), GLTexHolder(7));
    EXPECT_EQ(width, 48);
    EXPECT_EQ(height, 100);
    EXPECT_FLOAT_EQ(u0, 2000.0f / 2048.0f);
    EXPECT_FLOAT_EQ(u1, 1.0f);

    // The rest of the row: the second piece from its own left edge.
    width = 52;
    EXPECT_EQ(data.GetTexturePiece(image, 2048, 0, &width, &height, &u0, &v0, &u1, &v1), GLTexHolder(8));
    EXPECT_EQ(width, 52);
    EXPECT_FLOAT_EQ(u0, 0.0f);
    // Fractions are taken of the piece's own 952 columns and not of the first piece's 2048.
    EXPECT_FLOAT_EQ(u1, 52.0f / 952.0f);
    EXPECT_FLOAT_EQ(v1, 1.0f);
}

// The entry's place on the sheet is added before dividing: 128 + 8 = 136 and 64 + 4 = 68, then the
// requested 32 x 16 gives 168 and 84. The right end lies past the entry's own edge at 160, so the
// coordinates are not cut to the entry.
TEST(TexturePiece, AtlasCoordinatesAreFractionsOfTheSheet) {
    MemoryImage sheet(nullptr);
    sheet.mWidth = 512;
    sheet.mHeight = 256;
    ImageRenderData data(nullptr);
    data.mFlags = static_cast<uint32_t>(ImageFlag::Atlas);
    data.LayoutPieces(Limits(2048, false), sheet);
    Image entry;
    entry.mWidth = 32;
    entry.mHeight = 16;
    entry.mAtlasImage = &sheet;
    entry.mAtlasLeft = 128;
    entry.mAtlasTop = 64;

    int32_t width = 32;
    int32_t height = 16;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    data.GetTexturePiece(entry, 8, 4, &width, &height, &u0, &v0, &u1, &v1);
    EXPECT_FLOAT_EQ(u0, 136.0f / 512.0f);
    EXPECT_FLOAT_EQ(v0, 68.0f / 256.0f);
    EXPECT_FLOAT_EQ(u1, 168.0f / 512.0f);
    EXPECT_FLOAT_EQ(v1, 84.0f / 256.0f);

    // The sheet drawn as itself: fractions of its own size.
    width = 512;
    height = 256;
    data.GetTexturePiece(sheet, 0, 0, &width, &height, &u0, &v0, &u1, &v1);
    EXPECT_FLOAT_EQ(u1, 1.0f);
    EXPECT_FLOAT_EQ(v1, 1.0f);
}

TEST(TexturePiece, CubeMapHasNoTextureAndKeepsTheRequest) {
    MemoryImage image(nullptr);
    image.mWidth = 64;
    image.mHeight = 384;
    ImageRenderData data(nullptr);
    data.mFlags = kCubeMap;
    data.LayoutPieces(Limits(2048, false), image);
    int32_t width = 64;
    int32_t height = 384;
    // Starting from -1, a value outside the normal range, shows whether the call wrote to the
    // coordinates.
    float u0 = -1, v0 = -1, u1 = -1, v1 = -1;
    EXPECT_EQ(data.GetTexturePiece(image, 0, 0, &width, &height, &u0, &v0, &u1, &v1), GLTexHolder());
    EXPECT_EQ((Size{width, height}), (Size{64, 384}));
    EXPECT_EQ(u0, -1.0f);
}

// ---- Copying a piece's pixels ------------------------------------------------------------------------------------

constexpr uint32_t kA = 0xFF112233;
constexpr uint32_t kB = 0xFF445566;
// Half and fully transparent pixels are included so that a copy which alters alpha, or drops the
// colour beneath zero alpha, is noticed.
constexpr uint32_t kC = 0x80778899;
constexpr uint32_t kD = 0x00AABBCC;

/// Makes the image 2 x 2, A B over C D, as 32-bit pixels or in its palette form.
void FillTwoByTwo(MemoryImage& image, bool palette) {
    const uint32_t pixels[] = {kA, kB, kC, kD};
    image.AssignBits(pixels, 2, 2, true);
    if (palette) {
        ASSERT_TRUE(image.ConvertToPalette());
        // The conversion gives up the 32-bit pixels, so a copy made afterwards has to look its
        // colours up in the palette.
        ASSERT_FALSE(image.mBits);
    }
}

// The parameter selects the form of the source image: true for palette, false for 32-bit pixels.
// Both must give the same output.
class CopyRect : public ::testing::TestWithParam<bool> {};

TEST_P(CopyRect, PaddingRepeatsTheLastPixelOfEachRowAndTheLastRow) {
    MemoryImage image(nullptr);
    FillTwoByTwo(image, GetParam());
    // The filler matches none of the four pixels, so a word the copy skipped stands out.
    std::vector<uint32_t> buffer(4 * 3, 0xDEADBEEF);
    CopyImageRect(buffer.data(), image, 0, 0, 4, 3);
    // Palette rows are padded all the way like the others, never left as the buffer held them.
    const std::vector<uint32_t> expected = {kA, kB, kB, kB,  //
                                            kC, kD, kD, kD,  //
                                            kC, kD, kD, kD};
    EXPECT_EQ(buffer, expected);
}

// From column 1 a single source pixel is left in each row. The first word is B or D itself and the
// second is its repetition.
TEST_P(CopyRect, StartsAtTheRequestedPixel) {
    MemoryImage image(nullptr);
    FillTwoByTwo(image, GetParam());
    std::vector<uint32_t> buffer(2 * 2, 0xDEADBEEF);
    CopyImageRect(buffer.data(), image, 1, 0, 2, 2);
    EXPECT_EQ(buffer, (std::vector<uint32_t>{kB, kB, kD, kD}));
}

// Bool() runs the suite with false and true, and the names replace the bare indexes in the test
// output.
INSTANTIATE_TEST_SUITE_P(Textures, CopyRect, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "Palette" : "Bits");
});

TEST(CopyRect, AreaOutsideTheImageCopiesNothing) {
    MemoryImage image(nullptr);
    FillTwoByTwo(image, false);
    std::vector<uint32_t> buffer(4, 0xDEADBEEF);
    // Column 2 is the first one past a 2 pixel wide image. There is no pixel to repeat, so the
    // buffer keeps its filler instead of being padded.
    CopyImageRect(buffer.data(), image, 2, 0, 2, 2);
    EXPECT_EQ(buffer, std::vector<uint32_t>(4, 0xDEADBEEF));
}

// On a little-endian machine 0x80112233 lies in memory as 33 22 11 80. Exchanging red and blue
// gives 0x80332211, whose bytes 11 22 33 80 are the order GL reads for RGBA. Alpha and green stay
// in place.
TEST(SwapRedAndBlue, TurnsArgbWordsIntoRgbaBytes) {
    uint32_t pixels[] = {0x80112233};
    SwapRedAndBlue(pixels, 1);
    const auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[2], 0x33);
    EXPECT_EQ(bytes[3], 0x80);
}

}  // namespace
}  // namespace Kavo
