/*
 * Runs each kind of software draw once, in a 32 by 32 box of its own within one opaque picture,
 * and compares the whole picture before and after. A draw is a function that gets the picture, the
 * top left corner of its box and the box itself, which some draws pass on as the clip and others
 * keep to by their coordinates alone. The position of a draw in the list decides its box and is
 * the number shown when it fails. The finished picture is written out at the end, so one image
 * shows all the draws together.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/graphics/images/MemoryImage.h"
#include "tests/framework/graphics/images/support/ImageTestSupport.h"

namespace Kavo {
namespace {

using Testing::DumpPng;
using Testing::MakeFilled;
using Testing::MakeImage;
using Testing::PixelAt;

constexpr int32_t kBox = 32;  // every draw kind gets a box of its own
constexpr int32_t kBoxesAcross = 8;
// Alpha 255 throughout, so normal blits of the ball can take the path for a known opaque
// destination; it also differs from the colours drawn, which lets a changed pixel be told by its
// value.
constexpr uint32_t kBackground = 0xFF202830;
const Color kWhite(255, 255, 255, 255);

// A 24x24 ball of colour: opaque inside, a translucent rim, transparent corners.
std::unique_ptr<MemoryImage> Ball() {
    // The middle of 24 pixels lies between columns 11 and 12, so distances are taken in half
    // pixels: 2 * x - 23 runs over the odd numbers from -23 to 23 and needs no fractions.
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < 24; ++y) {
        for (int32_t x = 0; x < 24; ++x) {
            const int32_t dx = 2 * x - 23;
            const int32_t dy = 2 * y - 23;
            const int32_t d = dx * dx + dy * dy;
            const uint32_t colour = static_cast<uint32_t>(x * 10) << 16 | static_cast<uint32_t>(y * 10) << 8 | 0xC0;
            // The limits are squared half pixels: opaque to a radius of about 8.7 pixels, half
            // transparent to about 11.2. In row 11, x = 3 gives 289 + 1 = 290 and is opaque, x = 1
            // gives 442 and is rim, and x = 0 gives 530 and is clear. Clear pixels keep their
            // colour under alpha 0, so a draw that ignored alpha would show it.
            pixels.push_back(d < 300 ? 0xFF000000 | colour : d < 500 ? 0x80000000 | colour : colour);
        }
    }
    return MakeImage(24, 24, pixels);
}

// Each kind of software draw in a box of an opaque picture (written out as a PNG to be looked at): each draws
// inside its own box, and nothing outside the boxes changes.
TEST(MemoryImageDrawKinds, EachKindDrawsInsideItsBox) {
    // The draws below capture the ball and the ramp by reference, so both must live until the last
    // draw has run.
    auto ball = Ball();
    const TRect<int32_t> whole(0, 0, 24, 24);
    // Coverage for one box, a byte per pixel, rising from 0 in the left column to 31 * 8 = 248 in
    // the right one, the same in each row.
    const std::vector<uint8_t> ramp = [] {
        std::vector<uint8_t> bytes;
        for (int32_t y = 0; y < kBox; ++y) {
            for (int32_t x = 0; x < kBox; ++x) bytes.push_back(static_cast<uint8_t>(x * 8));
        }
        return bytes;
    }();
    using Draw = std::function<void(MemoryImage&, int32_t, int32_t, const TRect<int32_t>&)>;
    // A new kind is best added at the end, since inserting one moves the boxes and numbers of
    // those after it. Each must change at least one pixel and none outside its box.
    const std::vector<Draw> draws = {
        [](MemoryImage& d, int32_t x, int32_t y, const TRect<int32_t>&) {
            d.FillRect(TRect<int32_t>(x + 4, y + 4, 24, 24), Color(230, 120, 40, 255), DrawMode::Normal);
        },
        [](MemoryImage& d, int32_t x, int32_t y, const TRect<int32_t>&) {
            d.FillRect(TRect<int32_t>(x + 4, y + 4, 24, 24), Color(230, 120, 40, 100), DrawMode::Normal);
        },
        [&](MemoryImage& d, int32_t x, int32_t y, const TRect<int32_t>&) {
            std::vector<Span> spans;
            // Rows 4 to 27 and columns 2 to 29 of the box, so the spans stay within the 32 by 32
            // bytes of the ramp, whose corner is placed at the corner of the box.
            for (int32_t row = 4; row < 28; ++row) spans.push_back(Span{y + row, x + 2, 28});
            d.FillScanLinesWithCoverage(spans.data(), static_cast<int32_t>(spans.size()), Color(80, 220, 120, 255),
                                        DrawMode::Normal, ramp.data(), x, y, kBox, kBox);
        },
        [](MemoryImage& d, int32_t x, int32_t y, const TRect<int32_t>&) {
            d.DrawLine(x + 2, y + 3, x + 29, y + 28, kWhite, DrawMode::Normal, false);
            d.DrawLine(x + 2, y + 28, x + 29, y + 10, Color(255, 0, 0, 128), DrawMode::Normal, false);
        },
        [](MemoryImage& d, int32_t x, int32_t y, const TRect<int32_t>&) {
            // Lines get no clip, so the ends stay at least two pixels inside the box, which leaves
            // room for a line with fractional ends to touch the pixels beside it.
            d.DrawLine(x + 2.5, y + 3.25, x + 29.5, y + 21.75, kWhite, DrawMode::Normal, true);
            d.DrawLine(x + 3.5, y + 28.5, x + 12.25, y + 2.5, Color(120, 200, 255, 200), DrawMode::Normal, true);
        },
        [](MemoryImage& d, int32_t x, int32_t y, const TRect<int32_t>&) {
            d.DrawLine(x + 2, y + 3, x + 29, y + 28, Color(90, 60, 200, 255), DrawMode::Additive, false);
            d.DrawLine(x + 2, y + 28, x + 29, y + 3, Color(90, 60, 200, 255), DrawMode::Additive, false);
        },
        [&](MemoryImage& d, int32_t x, int32_t y, const TRect<int32_t>&) {
            d.Blt(ball.get(), x + 4, y + 4, whole, kWhite, DrawMode::Normal);
        },
        [&](MemoryImage& d, int32_t x, int32_t y, const TRect<int32_t>&) {
            // Equal channels tint by the grey path; the unequal ones of the next draw take the
            // colour path, with an alpha below 255 as well.
            d.Blt(ball.get(), x + 4, y + 4, whole, Color(160, 160, 160, 255), DrawMode::Normal);
        },
        [&](MemoryImage& d, int32_t x, int32_t y, const TRect<int32_t>&) {
            d.Blt(ball.get(), x + 4, y + 4, whole, Color(255, 80, 80, 200), DrawMode::Normal);
        },
        [&](MemoryImage& d, int32_t x, int32_t y, const TRect<int32_t>&) {
            d.Blt(ball.get(), x + 4, y + 4, whole, kWhite, DrawMode::Additive);
        },
        [&](MemoryImage& d, int32_t x, int32_t y, const TRect<int32_t>& box) {
            // Wider and lower than the source, 24 to 30 columns and 24 to 20 rows, so one draw
            // both enlarges and shrinks. The next draw repeats it with the filtered form in place
            // of the fast one.
            d.StretchBlt(ball.get(), TRect<int32_t>(x + 1, y + 6, 30, 20), whole, box, kWhite, DrawMode::Normal, true,
                         false);
        },
        [&](MemoryImage& d, int32_t x, int32_t y, const TRect<int32_t>& box) {
            d.StretchBlt(ball.get(), TRect<int32_t>(x + 1, y + 6, 30, 20), whole, box, kWhite, DrawMode::Normal, false,
                         false);
        },
        [&](MemoryImage& d, int32_t x, int32_t y, const TRect<int32_t>& box) {
            // Shrinks both ways, 24 to 16, so that each target pixel has to gather more than one
            // source pixel.
            d.StretchBlt(ball.get(), TRect<int32_t>(x + 8, y + 8, 16, 16), whole, box, kWhite, DrawMode::Normal, false,
                         false);
        },
        [&](MemoryImage& d, int32_t x, int32_t y, const TRect<int32_t>& box) {
            // The fractions differ in x and y and neither is whole, so the ball falls between
            // pixels in both directions.
            d.BltF(ball.get(), static_cast<float>(x) + 4.5f, static_cast<float>(y) + 4.25f, whole, box, kWhite,
                   DrawMode::Normal);
        },
        [&](MemoryImage& d, int32_t x, int32_t y, const TRect<int32_t>& box) {
            // The turn is about (12, 12), the middle of the ball. Half the diagonal of a 24 pixel
            // square is about 17, more than the 16 from the middle of the box to its side, so the
            // corners could reach past the box without the clip.
            d.BltRotated(ball.get(), static_cast<float>(x) + 4.0f, static_cast<float>(y) + 4.0f, whole, box, kWhite,
                         DrawMode::Normal, 0.5, 12.0f, 12.0f);
        },
        [&](MemoryImage& d, int32_t x, int32_t y, const TRect<int32_t>& box) {
            d.BltRotated(ball.get(), static_cast<float>(x) + 4.0f, static_cast<float>(y) + 4.0f, whole, box,
                         Color(255, 200, 100, 180), DrawMode::Additive, -0.8, 12.0f, 12.0f);
        },
    };
    // Rounded up, so a partly filled last row still gets its space: 16 draws need (16 + 7) / 8 = 2
    // rows, and 17 would need 3.
    const int32_t rows = (static_cast<int32_t>(draws.size()) + kBoxesAcross - 1) / kBoxesAcross;
    // A margin of one box all round stays untouched.
    auto dest = MakeFilled((kBoxesAcross + 2) * kBox, (rows + 2) * kBox, kBackground);
    std::vector<TRect<int32_t>> boxes;
    for (size_t i = 0; i < draws.size(); ++i) {
        // The 1 skips the margin. Draw 9 is in column 1 of row 1, so its box starts at (64, 64).
        const int32_t x = (1 + static_cast<int32_t>(i) % kBoxesAcross) * kBox;
        const int32_t y = (1 + static_cast<int32_t>(i) / kBoxesAcross) * kBox;
        const TRect<int32_t> box(x, y, kBox, kBox);
        boxes.push_back(box);
        // Taken anew for each draw, so that what earlier draws left in their boxes does not count
        // as a change.
        const std::vector<uint32_t> before = Testing::PixelsOf(*dest);
        draws[i](*dest, x, y, box);
        int32_t changedInside = 0;
        int32_t changedOutside = 0;
        const std::vector<uint32_t> after = Testing::PixelsOf(*dest);
        for (int32_t py = 0; py < dest->mHeight; ++py) {
            for (int32_t px = 0; px < dest->mWidth; ++px) {
                const size_t at = static_cast<size_t>(py * dest->mWidth + px);
                // Outside means the margin and the boxes of all other draws alike, so a draw that
                // spills into its neighbour is caught as well.
                if (before[at] == after[at]) continue;
                (box.Contains(px, py) ? changedInside : changedOutside)++;
            }
        }
        EXPECT_GT(changedInside, 0) << "draw " << i;
        EXPECT_EQ(changedOutside, 0) << "draw " << i;
    }
    EXPECT_EQ(PixelAt(*dest, 0, 0), kBackground);
    DumpPng(*dest, "every-draw-kind");
}

}  // namespace
}  // namespace Kavo
