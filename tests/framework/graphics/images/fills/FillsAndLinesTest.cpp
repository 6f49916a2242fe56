#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "framework/graphics/images/MemoryImage.h"
#include "tests/framework/graphics/images/support/ImageTestSupport.h"

namespace Kavo {
namespace {

using Testing::DumpPng;
using Testing::MakeFilled;
using Testing::PixelsOf;

constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kOpaqueBlack = 0xFF000000;
const Color kWhite(255, 255, 255, 255);

TEST(MemoryImageFills, AFillBlendsByTheColoursAlphaWhateverTheMode) {
    struct Case {
        uint32_t dest;
        Color color;
        uint32_t expected;
    };
    const std::vector<Case> cases = {
        // Over a transparent pixel: alpha kA and each channel (k * 255) >> 8.
        {kClear, Color(200, 100, 50, 128), 0x80C76331},
        {0xFF102030, Color(200, 100, 50, 255), 0xFFC86432},  // opaque: stored as it is
        // Over opaque black: A' = 255, w = 128 * 255 / 255 = 128, red (200 * 128) >> 8 = 100.
        {kOpaqueBlack, Color(200, 100, 50, 128), 0xFF643219},
        {0x12345678, Color(1, 2, 3, 0), 0x12345678},  // alpha 0: w = 0 keeps the pixel
    };
    for (const Case& c : cases) {
        for (const DrawMode mode : {DrawMode::Normal, DrawMode::Additive}) {
            auto image = MakeFilled(3, 2, c.dest);
            image->FillRect(TRect<int32_t>(1, 0, 2, 1), c.color, mode);
            EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{c.dest, c.expected, c.expected, c.dest, c.dest, c.dest}))
                << std::hex << c.dest;
        }
    }
}

TEST(MemoryImageFills, ClearRectMakesTransparentBlackAndMarksTheChange) {
    auto image = MakeFilled(2, 2, 0xFFFFFFFF);
    const int32_t count = image->mChangeCount;
    image->ClearRect(TRect<int32_t>(0, 1, 2, 1));
    EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFFFF, 0, 0}));
    EXPECT_EQ(image->mChangeCount, count + 1);
}

TEST(MemoryImageFills, CoverageScalesTheColoursAlphaPixelByPixel) {
    // The map's first byte is device pixel (0, 0); the span starts at (1, 1), so it reads bytes 5 to 7.
    const std::vector<uint8_t> coverage = {9, 9, 9, 9, 9, 0, 128, 255};
    const Span span{1, 1, 3};
    constexpr uint32_t kDest = 0x40102030;
    auto image = MakeFilled(4, 2, kDest);
    image->FillScanLinesWithCoverage(&span, 1, Color(255, 0, 0, 255), DrawMode::Normal, coverage.data(), 0, 0, 4, 2);
    // Byte 0 gives alpha (1 * 255) >> 8 = 0 and leaves the pixel. 128 gives alpha 128: A' = 64 + 191 * 128 / 255 =
    // 159, w = 128 * 255 / 159 = 205; 255 gives full alpha and w = 255.
    EXPECT_EQ(PixelsOf(*image),
              (std::vector<uint32_t>{kDest, kDest, kDest, kDest, kDest, kDest, 0x9FCF0609, 0xFFFE0000}));
}

TEST(MemoryImageLines, AxisLinesAreFillsOfTheirIntegerSpan) {
    auto image = MakeFilled(6, 7, kClear);
    image->DrawLine(3.7, 5, 1.2, 5, kWhite, DrawMode::Normal, false);
    image->DrawLine(5, 0.5, 5, 2.9, kWhite, DrawMode::Normal, false);
    std::vector<uint32_t> expected(42, kClear);
    for (const int x : {1, 2, 3}) expected[5 * 6 + x] = 0xFFFFFFFF;
    for (const int y : {0, 1, 2}) expected[y * 6 + 5] = 0xFFFFFFFF;
    EXPECT_EQ(PixelsOf(*image), expected);
}

TEST(MemoryImageLines, PlainDiagonalsWriteTheirOwnConversionOfTheColour) {
    struct Case {
        const char* name;
        Color color;
        DrawMode mode;
        uint32_t dest;
        uint32_t expected;
    };
    const std::vector<Case> cases = {
        // Opaque white scales by 255/256 with rounding: 254.
        {"opaque", kWhite, DrawMode::Normal, kClear, 0xFFFEFEFE},
        // Premultiplied red (255 * 128 + 128) >> 8 = 128 converts to 0x7F; white below adds 0x7F of each channel.
        {"translucent", Color(255, 0, 0, 128), DrawMode::Normal, 0xFFFFFFFF, 0xFFFE7F7F},
        // Additive: the colour times its alpha / 255 is added, saturating, and the pixel becomes opaque.
        {"additive", Color(100, 50, 200, 255), DrawMode::Additive, 0x10102030, 0xFF7452F8},
        {"saturating", Color(100, 50, 200, 255), DrawMode::Additive, 0x00F0F0F0, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        auto image = MakeFilled(4, 4, c.dest);
        image->DrawLine(0, 0, 2, 2, c.color, c.mode, false);
        std::vector<uint32_t> expected(16, c.dest);
        for (const int i : {0, 5, 10}) expected[i] = c.expected;
        EXPECT_EQ(PixelsOf(*image), expected) << c.name;
    }
}

TEST(MemoryImageLines, TheWalkStepsTheMinorAxisByTheErrorTerm) {
    // x-major from (0, 0) to (4, 2): err starts at 2 * 2 - 4 = 0, so x 1 stays on row 0 and the rows step at 2, 4.
    auto image = MakeFilled(5, 3, kClear);
    image->DrawLine(4, 2, 0, 0, kWhite, DrawMode::Normal, false);
    constexpr uint32_t W = 0xFFFEFEFE;
    EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{W, W, 0, 0, 0, 0, 0, W, W, 0, 0, 0, 0, 0, W}));
    DumpPng(*image, "line-walk");
}

TEST(MemoryImageLines, AnAntiAliasedLineSplitsEachStepBetweenTwoPixels) {
    auto image = MakeFilled(6, 4, kClear);
    image->DrawLine(0, 0, 4, 2, kWhite, DrawMode::Normal, true);
    // Half a step a column: coverage 127 on the line and 128 below it, then whole pixels where the rows meet.
    constexpr uint32_t F = 0xFFFEFEFE;
    constexpr uint32_t L = 0x7FFEFEFE;
    constexpr uint32_t H = 0x80FEFEFE;
    const std::vector<uint32_t> expected = {
        F, L, 0, 0, 0, 0,  //
        0, H, F, L, 0, 0,  //
        0, 0, 0, H, L, 0,  //
        0, 0, 0, 0, 0, 0,
    };
    EXPECT_EQ(PixelsOf(*image), expected);
    DumpPng(*image, "line-antialiased");
}

// The 16.16 accumulator can step one pixel past the end point across the minor axis; those pixels lie outside the
// image (or, in a one-pixel-wide image, on the next row) and are not drawn.
TEST(MemoryImageLines, AnAntiAliasedLineDrawsOnlyInsideTheImage) {
    struct Case {
        const char* name;
        int32_t width, height;
        double x1, y1, x2, y2;
        std::vector<std::pair<int32_t, uint32_t>> drawn;  // pixel index and word; every other pixel stays 0
    };
    const std::vector<Case> cases = {
        // y-major: u starts at 59048 and one step of 58385 carries x to column 1, which is not in the row. Start
        // coverage 255 - 230, end coverage 255 - 202.
        {"beside the row", 1, 3, 0.01, 0.9, 0.99, 2.0, {{0, 0x19FEFEFE}, {2, 0x35FEFEFE}}},
        // x-major on the last row: the first step carries the line to row 6, below the image.
        {"below the image", 4, 6, 0.99, 5.0, 3.0, 5.99, {{20, 0x02FEFEFE}, {23, 0x06FEFEFE}}},
    };
    for (const Case& c : cases) {
        auto image = MakeFilled(c.width, c.height, kClear);
        image->DrawLine(c.x1, c.y1, c.x2, c.y2, kWhite, DrawMode::Normal, true);
        std::vector<uint32_t> expected(static_cast<size_t>(c.width * c.height), kClear);
        for (const auto& [index, word] : c.drawn) expected[static_cast<size_t>(index)] = word;
        EXPECT_EQ(PixelsOf(*image), expected) << c.name;
        EXPECT_EQ(image->AccessBits()[expected.size()], kGuardWord) << c.name;
    }
}

TEST(MemoryImageLines, AnAdditiveAntiAliasedLineDrawsNothingButMarksTheChange) {
    auto image = MakeFilled(6, 4, kOpaqueBlack);
    const int32_t count = image->mChangeCount;
    image->DrawLine(0, 0, 4, 2, kWhite, DrawMode::Additive, true);
    EXPECT_EQ(PixelsOf(*image), std::vector<uint32_t>(24, kOpaqueBlack));
    EXPECT_EQ(image->mChangeCount, count + 1);
}

}  // namespace
}  // namespace Kavo
