#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "framework/graphics/images/BlendRows.h"
#include "framework/graphics/images/MemoryImage.h"
#include "tests/framework/graphics/images/support/ImageTestSupport.h"

namespace Kavo {
namespace {

using Testing::MakeImage;
using Testing::PixelsOf;

using RowFunction = void (*)(uint32_t*, const uint32_t*, size_t);

struct RowForms {
    const char* name;
    RowFunction plain;
    RowFunction vector;
};

void CopyOneByOne(uint32_t* dest, const uint32_t* source, size_t count) {
    for (size_t i = 0; i < count; ++i) dest[i] = source[i];
}

const RowForms kForms[] = {
    {"white over", &Pixels::WhiteOverRowPlain, &Pixels::WhiteOverRow},
    {"over opaque", &Pixels::OverOpaqueRowPlain, &Pixels::OverOpaqueRow},
    {"copy", &CopyOneByOne, &Pixels::CopyRow},
};

uint32_t WithAlpha(uint32_t colour, uint32_t alpha) {
    return (alpha << 24) | (colour & 0xFFFFFF);
}

// Runs both forms on copies of one destination and compares every word, the guard words around the row included;
// the vector form runs four pixels at a time and, where the processor has AVX2, eight.
void ExpectSameRows(const RowForms& forms, const std::vector<uint32_t>& dest, const std::vector<uint32_t>& source,
                    size_t offset, size_t count, const char* what) {
    std::vector<uint32_t> plain = dest;
    forms.plain(plain.data() + offset, source.data() + offset, count);
    for (const bool wide : {false, true}) {
        if (!Pixels::SelectWideVectors(wide)) continue;
        std::vector<uint32_t> vector = dest;
        forms.vector(vector.data() + offset, source.data() + offset, count);
        ASSERT_EQ(plain, vector) << forms.name << ", " << what << ", offset " << offset << ", " << count << " pixels, "
                                 << (wide ? "eight" : "four") << " at a time";
    }
    Pixels::SelectWideVectors(true);
}

TEST(BlendRows, TheVectorFormsEqualThePlainOnEveryPairOfAlphas) {
    // Every destination alpha against every source alpha, each pair with its own colours, so that alpha 0 and 255
    // sit beside each other and beside every other value in the same vector.
    std::mt19937 random(40);
    std::vector<uint32_t> dest(65536);
    std::vector<uint32_t> source(65536);
    for (uint32_t i = 0; i < 65536; ++i) {
        dest[i] = WithAlpha(static_cast<uint32_t>(random()), i >> 8);
        source[i] = WithAlpha(static_cast<uint32_t>(random()), i & 0xFF);
    }
    std::vector<uint32_t> extremes(65536);
    for (uint32_t i = 0; i < 65536; ++i) extremes[i] = WithAlpha(source[i], (i % 3) == 0 ? 0 : (i % 3 == 1 ? 255 : 1));
    for (const RowForms& forms : kForms) {
        ExpectSameRows(forms, dest, source, 0, source.size(), "all pairs");
        ExpectSameRows(forms, dest, extremes, 0, extremes.size(), "alphas 0, 255 and 1 in turn");
    }
}

TEST(BlendRows, AnOpaqueSourceEqualsThePlainOnEveryPairOfChannelValues) {
    // Each channel of the destination against the same channel of an opaque source, all 256 by 256 pairs, in eights
    // of opaque pixels (the wide form's own way for them), over destination alphas of every value.
    std::vector<uint32_t> dest(65536);
    std::vector<uint32_t> source(65536);
    for (uint32_t i = 0; i < 65536; ++i) {
        const uint32_t d = i >> 8;
        const uint32_t s = i & 0xFF;
        dest[i] = (((d ^ s) & 0xFF) << 24) | (d << 16) | (((d + 85) & 0xFF) << 8) | ((d + 170) & 0xFF);
        source[i] = 0xFF000000u | (s << 16) | (((s + 85) & 0xFF) << 8) | ((s + 170) & 0xFF);
    }
    ExpectSameRows(kForms[0], dest, source, 0, source.size(), "opaque over every channel pair");
}

TEST(BlendRows, TheVectorFormsEqualThePlainAtEveryOffsetAndLength) {
    // Lengths from none to four vectors of eight and a bit, at every start within a vector, so that each tail length
    // meets each alignment; the words on either side must stay as they were.
    std::mt19937 random(41);
    std::vector<uint32_t> dest(64);
    std::vector<uint32_t> source(64);
    for (size_t i = 0; i < 64; ++i) {
        const uint32_t alphas[] = {0, 255, 128, static_cast<uint32_t>(random() & 0xFF)};
        dest[i] = WithAlpha(static_cast<uint32_t>(random()), alphas[random() % 4]);
        source[i] = WithAlpha(static_cast<uint32_t>(random()), alphas[random() % 4]);
    }
    for (const RowForms& forms : kForms) {
        for (size_t offset = 0; offset < 8; ++offset) {
            for (size_t count = 0; count <= 34 && offset + count < 64; ++count) {
                ExpectSameRows(forms, dest, source, offset, count, "mixed alphas");
            }
        }
    }
}

TEST(BlendRows, BlitsFromBitsEqualBlitsFromTheSamePixelsAsAPalette) {
    // A palette source reads through the one-by-one loops, its bits through the vector rows: the same sprite in both
    // forms, blitted partly off every edge of destinations with and without alpha, must give the same picture.
    std::mt19937 random(42);
    std::vector<uint32_t> colours(200);
    for (uint32_t& colour : colours) {
        const uint32_t alphas[] = {0, 255, 255, 0, 1, 254, 128, static_cast<uint32_t>(random() & 0xFF)};
        colour = WithAlpha(static_cast<uint32_t>(random()), alphas[random() % 8]);
    }
    constexpr int32_t kSide = 37;
    std::vector<uint32_t> sprite(kSide * kSide);
    for (size_t i = 0; i < sprite.size(); ++i) {
        // Runs of a few pixels, as sprites have them, broken at random.
        sprite[i] = i > 0 && random() % 4 != 0 ? sprite[i - 1] : colours[random() % colours.size()];
    }
    struct Destination {
        const char* name;
        uint32_t alphaMask;
    };
    for (const Destination& d : {Destination{"opaque", 0xFF000000u}, Destination{"with alpha", 0u}}) {
        std::vector<uint32_t> background(50 * 40);
        for (uint32_t& pixel : background) pixel = static_cast<uint32_t>(random()) | d.alphaMask;
        for (const auto& [x, y] : {std::pair{5, 1}, std::pair{-3, -7}, std::pair{30, 20}, std::pair{0, 0}}) {
            auto fromBits = MakeImage(kSide, kSide, sprite);
            auto fromPalette = MakeImage(kSide, kSide, sprite);
            ASSERT_TRUE(fromPalette->ConvertToPalette());
            auto plain = MakeImage(50, 40, background);
            auto vector = MakeImage(50, 40, background);
            const TRect<int32_t> area(2, 1, kSide - 3, kSide - 1);
            plain->Blt(fromPalette.get(), x, y, area, Color(255, 255, 255, 255), DrawMode::Normal);
            vector->Blt(fromBits.get(), x, y, area, Color(255, 255, 255, 255), DrawMode::Normal);
            EXPECT_EQ(PixelsOf(*plain), PixelsOf(*vector)) << d.name << " at " << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace Kavo
