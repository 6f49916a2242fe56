#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/graphics/images/MemoryImage.h"
#include "tests/framework/graphics/images/support/ImageTestSupport.h"

namespace Kavo {
namespace {

using Testing::DumpPng;
using Testing::MakeFilled;
using Testing::MakeImage;
using Testing::PixelsOf;

constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kOpaqueBlack = 0xFF000000;
const Color kWhite(255, 255, 255, 255);

TEST(MemoryImageBlit, NormalModeTakesTheRunPathOnlyOverAKnownOpaqueDestination) {
    const std::vector<uint32_t> sprite = {0xFFFFFFFF, 0x00FFFFFF, 0x80FF0000, 0xFFABCDEF};
    struct Case {
        const char* name;
        uint32_t dest;
        std::vector<uint32_t> expected;
    };
    const std::vector<Case> cases = {
        // Runs: opaque copied exactly, transparent skipped, translucent mixed with the result kept opaque.
        {"opaque destination", kOpaqueBlack, {0xFFFFFFFF, kOpaqueBlack, 0xFF7F0000, 0xFFABCDEF}},
        // White path: even an opaque pixel is mixed, (255 * 255) >> 8 = 254.
        {"transparent destination", kClear, {0xFFFEFEFE, kClear, 0x80FE0000, 0xFFAACCEE}},
    };
    for (const bool palette : {false, true}) {
        for (const Case& c : cases) {
            auto source = MakeImage(4, 1, sprite);
            if (palette) {
                ASSERT_TRUE(source->ConvertToPalette());
            }
            auto dest = MakeFilled(6, 1, c.dest);
            dest->Blt(source.get(), 1, 0, TRect<int32_t>(0, 0, 4, 1), kWhite, DrawMode::Normal);
            std::vector<uint32_t> expected = {c.dest};
            expected.insert(expected.end(), c.expected.begin(), c.expected.end());
            expected.push_back(c.dest);
            EXPECT_EQ(PixelsOf(*dest), expected) << c.name << (palette ? ", palette" : "");
            EXPECT_TRUE(source->mDrawn);
        }
    }
}

TEST(MemoryImageBlit, AColourTintsThroughTheGreyOrTheColourPath) {
    struct Case {
        Color color;
        uint32_t source;
        uint32_t expected;
    };
    const std::vector<Case> cases = {
        {Color(128, 128, 128, 255), 0xFFFF8040, 0xFF7E3F1F},  // grey
        {Color(255, 128, 64, 255), 0xFFFFFFFF, 0xFFFD7F3F},   // colour
        // Grey white at half alpha: t = 128, A' = 128, w = 255; the grey scales once more, 253.
        {Color(255, 255, 255, 128), 0xFFFFFFFF, 0x80FDFDFD},
        {Color(255, 0, 0, 0), 0xFFFFFFFF, kClear},  // t = 0: skipped
    };
    for (const Case& c : cases) {
        auto source = MakeImage(1, 1, {c.source});
        auto dest = MakeFilled(1, 1, kClear);
        dest->Blt(source.get(), 0, 0, TRect<int32_t>(0, 0, 1, 1), c.color, DrawMode::Normal);
        EXPECT_EQ(PixelsOf(*dest)[0], c.expected) << std::hex << c.expected;
    }
}

TEST(MemoryImageBlit, AdditiveBlitsAddByTheSourcesCommittedAlphaFlag) {
    struct Case {
        const char* name;
        std::vector<uint32_t> source;
        Color color;
        std::vector<uint32_t> expected;
    };
    const std::vector<Case> cases = {
        // Without translucent pixels the alpha is not read: a transparent pixel adds its colour too.
        {"no alpha", {0x00102030, 0xFF010101}, kWhite, {0x80203040, 0x80111111}},
        // With them each channel adds (sA * s) >> 8.
        {"alpha", {0x80FF0000, 0xFF010101}, kWhite, {0x808F1010, 0x80101010}},
        // Tinted: m = k * kA / 255 = (128, 64, 0), then (m * s) >> 8.
        {"tinted", {0xFF808080, 0x00000000}, Color(255, 128, 0, 128), {0x80503010, 0x80101010}},
        // Tinted with alpha: (m * s * sA) >> 16, blue (sA * ((m * s) >> 8)) >> 8.
        {"tinted alpha", {0x80FFFFFF, 0x00000000}, Color(255, 128, 255, 128), {0x804F2F4F, 0x80101010}},
    };
    for (const Case& c : cases) {
        auto source = MakeImage(2, 1, c.source);
        auto dest = MakeFilled(2, 1, 0x80101010);
        dest->Blt(source.get(), 0, 0, TRect<int32_t>(0, 0, 2, 1), c.color, DrawMode::Additive);
        EXPECT_EQ(PixelsOf(*dest), c.expected) << c.name;
    }
    auto bright = MakeImage(1, 1, {0xFFF0F0F0});
    auto dest = MakeFilled(1, 1, 0xFF808080);
    dest->Blt(bright.get(), 0, 0, TRect<int32_t>(0, 0, 1, 1), kWhite, DrawMode::Additive);
    EXPECT_EQ(PixelsOf(*dest)[0], 0xFFFFFFFFu);
}

TEST(MemoryImageBlit, OtherModesAndMirrorsDrawAndMarkNothing) {
    auto source = MakeFilled(2, 2, 0xFFFFFFFF);
    auto dest = MakeFilled(4, 4, kClear);
    const int32_t count = dest->mChangeCount;
    dest->Blt(source.get(), 0, 0, TRect<int32_t>(0, 0, 2, 2), kWhite, static_cast<DrawMode>(2));
    dest->BltMirror(source.get(), 0, 0, TRect<int32_t>(0, 0, 2, 2), kWhite, DrawMode::Normal);
    const TRect<int32_t> all(0, 0, 4, 4);
    dest->StretchBlt(source.get(), all, TRect<int32_t>(0, 0, 2, 2), all, kWhite, DrawMode::Normal, true, true);
    EXPECT_EQ(dest->mChangeCount, count);
    EXPECT_FALSE(source->mDrawn);
    EXPECT_EQ(PixelsOf(*dest), std::vector<uint32_t>(16, kClear));
}

// Drawing a palette image into itself makes its bits, which frees the palette form; the source must be read from
// the bits then, not from the freed palette (the address sanitiser sees the difference).
TEST(MemoryImageBlit, AnImageDrawnIntoItselfReadsItsOwnBits) {
    const TRect<int32_t> left(0, 0, 1, 1);
    const TRect<int32_t> right(1, 0, 1, 1);
    const TRect<int32_t> all(0, 0, 2, 1);
    struct Case {
        const char* name;
        void (*draw)(MemoryImage&, const TRect<int32_t>&, const TRect<int32_t>&, const TRect<int32_t>&);
        uint32_t right;
    };
    const Case cases[] = {
        {"blit",
         [](MemoryImage& image, const TRect<int32_t>& from, const TRect<int32_t>&, const TRect<int32_t>&) {
             image.Blt(&image, 1, 0, from, kWhite, DrawMode::Normal);
         },
         0xFFFE0000},
        {"filtered stretch",
         [](MemoryImage& image, const TRect<int32_t>& from, const TRect<int32_t>& to, const TRect<int32_t>& clip) {
             image.StretchBlt(&image, to, from, clip, kWhite, DrawMode::Normal, false, false);
         },
         0xFFFE0000},
        // Column int(0 + 1) of the source is the transparent pixel: nothing is laid down.
        {"fast stretch",
         [](MemoryImage& image, const TRect<int32_t>& from, const TRect<int32_t>& to, const TRect<int32_t>& clip) {
             image.StretchBlt(&image, to, from, clip, kWhite, DrawMode::Normal, true, false);
         },
         kClear},
        // A source one row high has no 2x2 neighbourhood: the rotated draw leaves it.
        {"float blit",
         [](MemoryImage& image, const TRect<int32_t>& from, const TRect<int32_t>&, const TRect<int32_t>& clip) {
             image.BltF(&image, 1.0f, 0.0f, from, clip, kWhite, DrawMode::Normal);
         },
         kClear},
    };
    for (const Case& c : cases) {
        auto image = MakeImage(2, 1, {0xFFFF0000, kClear});
        ASSERT_TRUE(image->ConvertToPalette());
        c.draw(*image, left, right, all);
        EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{0xFFFF0000, c.right})) << c.name;
    }
}

TEST(MemoryImageStretch, TheFastFormSamplesAfterEachStepAndReadsOnePastTheRow) {
    // Columns int(0.25 (j + 1)): 0, 0, 0, 1. Column 1 of a 1-wide image is the next row's first pixel, and past
    // the last pixel the guard word 0x4BEEFADE, laid over transparent as (255 * c) >> 8 at alpha 0x4B.
    struct Case {
        const char* name;
        int32_t height;
        bool palette;
        uint32_t last;
    };
    const std::vector<Case> cases = {
        {"next row", 2, false, 0xFF0000FE},
        {"guard word", 1, false, 0x4BEDF9DD},
        {"palette guard word", 1, true, 0x4BEDF9DD},
    };
    for (const Case& c : cases) {
        auto source = MakeImage(1, c.height,
                                c.height == 2 ? std::vector<uint32_t>{0xFFFF0000, 0xFF0000FF}
                                              : std::vector<uint32_t>{0xFFFF0000});
        if (c.palette) {
            ASSERT_TRUE(source->ConvertToPalette());
        }
        auto dest = MakeFilled(4, 1, kClear);
        const TRect<int32_t> all(0, 0, 4, 1);
        dest->StretchBlt(source.get(), all, TRect<int32_t>(0, 0, 1, 1), all, kWhite, DrawMode::Normal, true, false);
        EXPECT_EQ(PixelsOf(*dest), (std::vector<uint32_t>{0xFFFE0000, 0xFFFE0000, 0xFFFE0000, c.last})) << c.name;
    }
}

TEST(MemoryImageStretch, AColouredFastStretchDrawsNothingButMarksTheChange) {
    auto source = MakeFilled(2, 2, 0xFFFFFFFF);
    auto dest = MakeFilled(4, 4, kClear);
    const int32_t count = dest->mChangeCount;
    const TRect<int32_t> all(0, 0, 4, 4);
    dest->StretchBlt(source.get(), all, TRect<int32_t>(0, 0, 2, 2), all, Color(255, 0, 0, 255), DrawMode::Normal, true,
                     false);
    EXPECT_EQ(PixelsOf(*dest), std::vector<uint32_t>(16, kClear));
    EXPECT_EQ(dest->mChangeCount, count + 1);
    EXPECT_TRUE(source->mDrawn);
}

TEST(MemoryImageStretch, TheFilteredFormReproducesASameSizeSourceAndAveragesAShrink) {
    const std::vector<uint32_t> pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080, 0xFFFFFFFF, 0xFF102030};
    auto source = MakeImage(3, 2, pixels);
    auto dest = MakeFilled(3, 2, kClear);
    const TRect<int32_t> all(0, 0, 3, 2);
    dest->StretchBlt(source.get(), all, all, all, Color(1, 2, 3, 4), DrawMode::Additive, false, false);
    std::vector<uint32_t> expected;
    for (const uint32_t p : pixels) {
        const auto scaled = [&](int shift) { return ((((p >> shift) & 0xFF) * 255) >> 8) << shift; };
        expected.push_back(0xFF000000 | scaled(16) | scaled(8) | scaled(0));
    }
    EXPECT_EQ(PixelsOf(*dest), expected);

    // Black and white halved: each pixel weighs int(257 * 0.5) = 128, so the grey is (128 * 255 * 256) >> 16 =
    // 127, laid over transparent as (127 * 255) >> 8.
    auto pair = MakeImage(2, 1, {0xFF000000, 0xFFFFFFFF});
    auto one = MakeFilled(1, 1, kClear);
    const TRect<int32_t> target(0, 0, 1, 1);
    one->StretchBlt(pair.get(), target, TRect<int32_t>(0, 0, 2, 1), target, kWhite, DrawMode::Normal, false, false);
    EXPECT_EQ(PixelsOf(*one)[0], 0xFF7E7E7Eu);
}

TEST(MemoryImageStretch, TheClipCutsTheDestinationAndTheSourceAlike) {
    // A 2x1 source doubled onto 4x1 with only the right half inside the clip: the right source pixel fills it.
    auto source = MakeImage(2, 1, {0xFFFF0000, 0xFF0000FF});
    auto dest = MakeFilled(4, 1, kClear);
    dest->StretchBlt(source.get(), TRect<int32_t>(0, 0, 4, 1), TRect<int32_t>(0, 0, 2, 1), TRect<int32_t>(2, 0, 2, 1),
                     kWhite, DrawMode::Normal, true, false);
    // S.x = 1, step 0.5: columns int(1.5), int(2.0): 1 and one past the row (the guard word).
    EXPECT_EQ(PixelsOf(*dest), (std::vector<uint32_t>{kClear, kClear, 0xFF0000FE, 0x4BEDF9DD}));
}

TEST(MemoryImageStretch, SamplesStayInsideThePixelsWhateverTheRequest) {
    // Run under the address sanitiser: a palette source has no guard after its indices, and the source rectangles
    // below lie partly or wholly outside the image.
    for (const bool palette : {false, true}) {
        auto source = MakeImage(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF});
        if (palette) {
            ASSERT_TRUE(source->ConvertToPalette());
        }
        const std::vector<TRect<int32_t>> requests = {
            {0, 0, 2, 2}, {1, 1, 3, 3}, {-3, -2, 9, 7}, {5, 5, 2, 2}, {1, 1, -2, -2}};
        for (const TRect<int32_t>& srcRect : requests) {
            auto dest = MakeFilled(9, 7, kClear);
            const TRect<int32_t> all(0, 0, 9, 7);
            for (const bool fast : {false, true})
                dest->StretchBlt(source.get(), all, srcRect, all, kWhite, DrawMode::Normal, fast, false);
            dest->Blt(source.get(), 1, 1, srcRect, kWhite, DrawMode::Normal);
            dest->BltF(source.get(), 0.5f, 0.5f, srcRect, all, kWhite, DrawMode::Normal);
            dest->BltRotated(source.get(), 4.0f, 3.0f, srcRect, all, kWhite, DrawMode::Additive, 0.7, 1.0f, 1.0f);
        }
        // Inside the image the enlargement reads "pixel p + 1" of the last column as the nearest pixel inside.
        auto dest = MakeFilled(4, 4, kClear);
        const TRect<int32_t> all(0, 0, 4, 4);
        dest->StretchBlt(source.get(), all, TRect<int32_t>(0, 0, 2, 2), all, kWhite, DrawMode::Normal, false, false);
        EXPECT_EQ(PixelsOf(*dest)[0], 0xFFFE0000u);
        DumpPng(*dest, palette ? "stretch-filtered-palette" : "stretch-filtered");
    }
}

}  // namespace
}  // namespace Kavo
