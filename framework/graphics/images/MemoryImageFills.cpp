/*
 * Draws solid rectangles, masked spans and one-pixel lines straight into the 32-bit pixels of a
 * MemoryImage. The drawing methods get the pixels from AccessBits, pack the colour into one word,
 * composite pixel by pixel and then call MarkBitsChanged. DrawLine hands horizontal and vertical
 * lines to FillRect through AxisLineRect; sloped ones go to the anti-aliased walk or to WalkLine,
 * whose functor decides how a pixel is written. CoveragePlot alone tests coordinates against the
 * image, so shapes sent down the other paths must already lie inside it.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "framework/foundation/Saturate.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/PixelMath.h"

namespace Kavo {

namespace {

using namespace Pixels;

constexpr uint32_t kFixedOne = 0x10000;  // 1.0 in 16.16
constexpr uint32_t kFixedFraction = 0xFFFF;

// The opaque word a plain line writes for a colour (channels already premultiplied when translucent): each channel
// scaled by 255/256 with rounding, so 255 becomes 254.
constexpr uint32_t LineWord(uint32_t red, uint32_t green, uint32_t blue) {
    return kOpaqueAlpha | (((red * 0xFF0000 + 0x7F8000) >> 8) & kRedMask) |
           (((green * 0xFF00 + 0x7F80) >> 8) & kGreenMask) | (((blue * 0xFF + 0x7F) >> 8) & kBlueMask);
}

// Every pixel of a line is written by one of these; the walk is the same for all.
struct OpaqueLinePixel {
    uint32_t word;
    void operator()(uint32_t& pixel) const { pixel = word; }
};

// Adds what is left of the old pixel to a word that LineWord has already scaled. White at alpha
// 128 over white gives 127 + 127 = 254, so no channel carries into its neighbour. The result is
// opaque through the word's own alpha.
struct TranslucentLinePixel {
    uint32_t word;
    uint32_t inverse;  // 256 - the colour's alpha
    void operator()(uint32_t& pixel) const {
        pixel = word + ((((pixel & kRedMask) * inverse + 0x7F8000) >> 8) & kRedMask) +
                ((((pixel & kGreenMask) * inverse + 0x7F80) >> 8) & kGreenMask) +
                ((((pixel & kBlueMask) * inverse + 0x7F) >> 8) & kBlueMask);
    }
};

// The channels come in already multiplied by the colour's alpha. A sum can reach 255 + 255, so the
// table has to answer indices up to 510.
struct AdditiveLinePixel {
    uint32_t red;
    uint32_t green;
    uint32_t blue;
    const uint8_t* saturate;
    void operator()(uint32_t& pixel) const {
        pixel = Pack(kOpaque, saturate[RedOf(pixel) + red], saturate[GreenOf(pixel) + green],
                     saturate[BlueOf(pixel) + blue]);
    }
};

// Bresenham over double end points. The fractional part of the start shifts the first error term unless the line
// is additive; the walk stops when a diagonal step leaves the box of the two end points.
template <typename Plot>
void WalkLine(uint32_t* bits, int32_t width, double x1, double y1, double x2, double y2, bool fractionalStart,
              const Plot& plot) {
    const double minX = std::min(x1, x2);
    const double maxX = std::max(x1, x2);
    const double minY = std::min(y1, y2);
    const double maxY = std::max(y1, y2);
    double dx = x2 - x1;
    double dy = y2 - y1;
    const auto at = [&](int32_t x, int32_t y) -> uint32_t& { return bits[static_cast<ptrdiff_t>(y) * width + x]; };
    // A tie counts as y-major. DrawLine keeps axis-parallel lines away from here, so da ends up
    // above zero on either branch.
    const bool xMajor = std::fabs(dy) < std::fabs(dx);
    // The major axis is a, the minor b.
    double a1 = xMajor ? x1 : y1;
    double b1 = xMajor ? y1 : x1;
    double a2 = xMajor ? x2 : y2;
    double b2 = xMajor ? y2 : x2;
    double da = xMajor ? dx : dy;
    double db = xMajor ? dy : dx;
    if (da < 0) {
        std::swap(a1, a2);
        std::swap(b1, b2);
        da = -da;
        db = -db;
    }
    int32_t step = 1;
    if (db < 0) {
        db = -db;
        step = -1;
    }
    const auto plotAt = [&](int32_t a, int32_t b) { plot(xMajor ? at(a, b) : at(b, a)); };
    plotAt(SaturatingToInt(a1), SaturatingToInt(b1));
    const double minA = xMajor ? minX : minY;
    const double maxA = xMajor ? maxX : maxY;
    const double minB = xMajor ? minY : minX;
    const double maxB = xMajor ? maxY : maxX;
    int32_t b = SaturatingToInt(b1);
    int32_t a = SaturatingToInt(a1 + 1);
    // For (0,0) to (4,2) da is 4 and db is 2, so err starts at 0, diag is -4 and straight is 4.
    // The loop then plots (1,0), (2,1), (3,1) and (4,2), stepping b when err is above zero.
    int32_t err = SaturatingToInt(2 * db - da);
    const int32_t diag = SaturatingToInt(2 * (db - da));
    const int32_t straight = SaturatingToInt(2 * db);
    if (fractionalStart) err = SaturatingToInt(err + straight * (b1 - SaturatingToInt(b1)));
    while (a <= a2) {
        if (err > 0) {
            err += diag;
            b += step;
            if (a < minA || b < minB || a > maxA || b > maxB) break;
        } else {
            err += straight;
        }
        plotAt(a, b);
        ++a;
    }
}

// Coverage c of the anti-aliased line laid over one pixel: at the colour's own alpha scaled by c. A coverage that
// comes out as alpha 0 leaves the pixel alone. The accumulator can carry the line one pixel past its end point
// across the minor axis (a start just short of a pixel line, an end just short of the next), so only pixels inside
// the image are drawn.
struct CoveragePlot {
    uint32_t* bits;
    int32_t width;
    int32_t height;
    uint32_t color;
    uint32_t alpha;
    void operator()(int32_t x, int32_t y, uint32_t coverage) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint32_t& pixel = bits[static_cast<ptrdiff_t>(y) * width + x];
        if (alpha == kOpaque) {
            if (coverage != 0) pixel = Blend(pixel, color, coverage);
            return;
        }
        // The + 1 lets full coverage keep the colour's own alpha: 255 * 129 >> 8 is 128. At alpha
        // 128 a coverage of 1 gives 129, which is under 256 and draws nothing.
        const uint32_t scaled = coverage * (alpha + 1);
        if (scaled > 255) pixel = Blend(pixel, color, scaled >> 8);
    }
};

// A one-pixel line whose 16.16 accumulator splits each step's coverage between the pixel on the line and its
// neighbour across it.
void DrawAntiAliasedLine(uint32_t* bits, int32_t width, int32_t height, double x1, double y1, double x2, double y2,
                         uint32_t color) {
    int32_t x1i = SaturatingToInt(x1);
    int32_t y1i = SaturatingToInt(y1);
    int32_t x2i = SaturatingToInt(x2);
    int32_t y2i = SaturatingToInt(y2);
    // From here on y does not decrease, and xDir alone holds the sideways direction. Double and
    // integer end points must be swapped together, since the start coverage comes from their
    // difference.
    if (y1i > y2i) {
        std::swap(x1i, x2i);
        std::swap(y1i, y2i);
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    int32_t dxi = x2i - x1i;
    const int32_t dyi = y2i - y1i;
    double dx = x2 - x1;
    const double dy = y2 - y1;
    int32_t xDir = 1;
    if (dxi < 0) {
        dxi = -dxi;
        dx = -dx;
        xDir = -1;
    }
    const CoveragePlot plot{bits, width, height, color, AlphaOf(color)};
    // A start on whole coordinates gives 65536, hence u = 0 and a first pixel at weight 255. A
    // start half a pixel off in x gives 32768, hence u = 0x8000 and a weight of 127.
    const float startCoverage =
        (1.0f - static_cast<float>(std::fabs(x1 - x1i))) * (1.0f - static_cast<float>(std::fabs(y1 - y1i))) * 65536.0f;
    uint32_t u = kFixedOne - SaturatingToUInt(startCoverage);
    const auto coverageOf = [&] { return (u >> 8) & 0xFF; };
    int32_t x = x1i;
    int32_t y = y1i;
    plot(x, y, 255 - coverageOf());
    if (dxi >= dyi) {
        const uint32_t step = SaturatingToUInt(dy / dx * 65536.0);
        // For 4 across and 1 down from a whole start, step is 0x4000: the weights on the line and
        // below it are 191 and 64, then 127 and 128, then 63 and 192.
        for (int32_t i = 1; i < dxi; ++i) {
            u += step;
            if (u > kFixedFraction) {
                u &= kFixedFraction;
                ++y;
            }
            x += xDir;
            const uint32_t c = coverageOf();
            plot(x, y, 255 - c);
            plot(x, y + 1, c);  // the row below, where there is one
        }
    } else {
        const uint32_t step = SaturatingToUInt(dx / dy * 65536.0);
        for (int32_t i = 1; i < dyi; ++i) {
            u += step;
            if (u > kFixedFraction) {
                u &= kFixedFraction;
                x += xDir;
            }
            ++y;
            const uint32_t c = coverageOf();
            plot(x, y, 255 - c);
            plot(x + xDir, y, c);  // the pixel beside, where the row has one
        }
    }
    // Both loops stop one step before the end, which leaves this pixel to be drawn with the weight
    // the accumulator last held.
    plot(x2i, y2i, 255 - coverageOf());
}

}  // namespace

// Gives the pixel rectangle of a horizontal or vertical line, both end pixels included: (2,5) to
// (6,5) becomes x 2, y 5, width 5, height 1. A single point becomes 1 by 1. The comparison is
// exact, so y 5 to y 5.2 counts as sloped.
std::optional<TRect<int32_t>> MemoryImage::AxisLineRect(double x1, double y1, double x2, double y2) {
    if (y1 == y2) {
        const int32_t left = SaturatingToInt(std::min(x1, x2));
        const int32_t right = SaturatingToInt(std::max(x1, x2));
        return TRect<int32_t>(left, SaturatingToInt(y1), right - left + 1, SaturatingToInt(y2 - y1 + 1));
    }
    if (x1 == x2) {
        const int32_t top = SaturatingToInt(std::min(y1, y2));
        const int32_t bottom = SaturatingToInt(std::max(y1, y2));
        return TRect<int32_t>(SaturatingToInt(x1), top, SaturatingToInt(x2 - x1 + 1), bottom - top + 1);
    }
    return std::nullopt;
}

// Stores the word directly when the colour is opaque and blends otherwise; the mode has no effect
// here. Nothing is clipped, so the rectangle must lie inside the image. A zero or negative extent
// writes nothing.
void MemoryImage::FillRect(const TRect<int32_t>& rect, const Color& color, DrawMode) {
    uint32_t* bits = AccessBits();
    if (bits == nullptr) return;
    const uint32_t word = PackColor(color);
    const uint32_t alpha = AlphaOf(word);
    for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
        uint32_t* row = bits + static_cast<ptrdiff_t>(y) * mWidth;
        for (int32_t x = rect.x; x < rect.x + rect.width; ++x)
            row[x] = alpha == kOpaque ? word : Blend(row[x], word, alpha);
    }
    MarkBitsChanged();
}

void MemoryImage::ClearRect(const TRect<int32_t>& rect) {
    uint32_t* bits = AccessBits();
    if (bits == nullptr) return;
    for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
        uint32_t* row = bits + static_cast<ptrdiff_t>(y) * mWidth;
        // std::fill needs an end that does not come before its start, so a negative width is
        // raised to 0 and leaves the row alone.
        std::fill(row + rect.x, row + rect.x + std::max(rect.width, 0), 0u);
    }
    MarkBitsChanged();
}

// The coverage bytes form a grid, coverageWidth to a row, whose first byte belongs to image pixel
// (coverageX, coverageY). Spans use image coordinates and have to lie inside both the image and
// that grid.
void MemoryImage::FillScanLinesWithCoverage(const Span* spans, int32_t count, const Color& color, DrawMode,
                                            const uint8_t* coverage, int32_t coverageX, int32_t coverageY,
                                            int32_t coverageWidth, int32_t) {
    uint32_t* bits = AccessBits();
    if (bits == nullptr) return;
    const uint32_t word = PackColor(color);
    const uint32_t colorAlpha = AlphaOf(word);
    for (int32_t i = 0; i < count; ++i) {
        const Span& span = spans[i];
        uint32_t* pixel = bits + static_cast<ptrdiff_t>(span.y) * mWidth + span.x;
        const uint8_t* cover =
            coverage + static_cast<ptrdiff_t>(span.y - coverageY) * coverageWidth + (span.x - coverageX);
        for (int32_t n = 0; n < span.width; ++n, ++pixel, ++cover) {
            // Coverage 255 keeps the colour's full alpha, and coverage 0 gives colorAlpha >> 8,
            // which is 0 and skips the pixel. Coverage 127 with alpha 255 gives 128 * 255 >> 8 =
            // 127.
            const uint32_t alpha = ((*cover + 1u) * colorAlpha) >> 8;
            if (alpha > 0) *pixel = Blend(*pixel, word, alpha);
        }
    }
    MarkBitsChanged();
}

void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, DrawMode drawMode,
                           bool antiAlias) {
    if (const std::optional<TRect<int32_t>> fill = AxisLineRect(x1, y1, x2, y2)) {
        FillRect(*fill, color, drawMode);
        return;
    }
    uint32_t* bits = AccessBits();
    if (bits != nullptr) {
        const uint32_t word = PackColor(color);
        const uint32_t alpha = AlphaOf(word);
        const uint32_t red = RedOf(word);
        const uint32_t green = GreenOf(word);
        const uint32_t blue = BlueOf(word);
        if (antiAlias) {
            if (drawMode == DrawMode::Normal) DrawAntiAliasedLine(bits, mWidth, mHeight, x1, y1, x2, y2, word);
        } else if (drawMode == DrawMode::Normal && alpha == kOpaque) {
            WalkLine(bits, mWidth, x1, y1, x2, y2, true, OpaqueLinePixel{LineWord(red, green, blue)});
        } else if (drawMode == DrawMode::Normal) {
            const auto premultiply = [&](uint32_t c) { return (c * alpha + 128) >> 8; };
            WalkLine(
                bits, mWidth, x1, y1, x2, y2, true,
                TranslucentLinePixel{LineWord(premultiply(red), premultiply(green), premultiply(blue)), 256 - alpha});
        } else if (drawMode == DrawMode::Additive) {
            // Dividing by kOpaque leaves the channels as they are at full alpha, where a shift by
            // 8 would turn 255 into 254.
            WalkLine(bits, mWidth, x1, y1, x2, y2, false,
                     AdditiveLinePixel{red * alpha / kOpaque, green * alpha / kOpaque, blue * alpha / kOpaque,
                                       GetSaturationTable()});
        }
    }
    MarkBitsChanged();
}

}  // namespace Kavo
