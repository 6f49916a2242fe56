/*
 * Paints solid rectangles and lines directly into the memory of a locked driver surface, blending
 * by alpha or through the display's add tables. A drawing routine holds a SurfaceLock for its
 * whole body, gives up when Begin fails, prepares the colour before its loop, then reads, blends
 * and writes the covered pixels one by one. Rectangles are clipped once, while lines are walked in
 * full and tested pixel by pixel. The Surface points into locked memory, so it must not be used
 * after the lock goes out of scope.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "framework/foundation/Saturate.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/graphics/images/DeviceSurfacePixels.h"

// The surface route's fills and lines, on 16- and 32-bit surfaces of any channel layout given by masks. Colours are
// turned into the surface's format once a call; the anti-aliased line blends 5-6-5 and 5-5-5 with one multiply.

namespace Kavo {

namespace {

using namespace SurfacePixels;

// Picks the rounding used when a colour is scaled into a channel. Before the final shift a 16-bit
// fill adds the whole mask, a line half of it and the anti-aliased colour nothing, so one colour
// can differ by a step between them.
enum class ColorUse {
    Fill,
    Line,
    AntiAliased,
};

// One channel's term: the opaque pixel is the OR of the three, the translucent colour term their sum.
uint32_t ChannelTerm(ColorUse use, SurfaceBits bits, uint32_t mask, uint32_t c, uint32_t a) {
    const bool opaque = a == kOpaque;
    switch (use) {
        case ColorUse::AntiAliased:
            return (mask * c >> 8) & mask;
        case ColorUse::Line:
            return opaque ? ((mask / 2 + mask * c) >> 8) & mask
                          : ((mask / 2 + mask * ((c * a + 128) >> 8)) >> 8) & mask;
        case ColorUse::Fill:
            break;
    }
    if (bits == SurfaceBits::Sixteen) {
        // Adding the mask lets a full channel come out whole: 0xF800 * 256 >> 8 is 0xF800 for 255.
        // At alpha 128 the scaled value is 128, and 0xF800 * 129 >> 8, cut to the mask, is 0x7800.
        return opaque ? ((mask + mask * c) >> 8) & mask : ((mask + mask * ((c * a + 128) >> 8)) >> 8) & mask;
    }
    // The largest product, 0xFF0000 * 256, just fits 32 bits, which holds while the masks lie in
    // the low 24 bits.
    return opaque ? (mask * c >> 8) & mask : ((mask + mask * ((c * a + 127) >> 8)) >> 8) & mask;
}

uint32_t SurfaceColor(const Surface& s, ColorUse use, const Color& color) {
    const std::array<uint32_t, 3> rgb = ChannelsOf(color);
    const uint32_t a = AlphaOfColor(color);
    uint32_t word = 0;
    for (size_t i = 0; i < rgb.size(); ++i) {
        const uint32_t term = ChannelTerm(use, s.bits, s.channels[i].mask, rgb[i], a);
        word = a == kOpaque ? word | term : word + term;
    }
    return word;
}

// The translucent fill's and line's part of the old pixel.
uint32_t KeptPart(const Surface& s, ColorUse use, uint32_t d, uint32_t a) {
    // Each channel is cut back to its mask, so the colour term can be added without a carry into
    // its neighbour: in a 16-bit fill a full 6-bit channel reaches at most 63 * 258 / 256, still
    // 63. Bits outside the three masks become 0.
    uint32_t kept = 0;
    for (const Channel& c : s.channels) {
        const uint32_t x = c.mask;
        if (use == ColorUse::Line) {
            kept += ((x / 2 + (256 - a) * (d & x)) >> 8) & x;
        } else if (s.bits == SurfaceBits::Sixteen) {
            kept += ((x + (256 - a) * (d & x)) >> 8) & x;
        } else {
            kept += ((256 - a) * (d & x) >> 8) & x;
        }
    }
    return kept;
}

uint32_t PaintNormal(const Surface& s, ColorUse use, uint32_t d, uint32_t term, uint32_t a) {
    return a == kOpaque ? term : term + KeptPart(s, use, d, a);
}

// Each channel of the premultiplied colour added through the display's add tables.
uint32_t PaintAdditive(const Surface& s, uint32_t d, const std::array<uint32_t, 3>& premultiplied) {
    uint32_t word = 0;
    for (size_t i = 0; i < premultiplied.size(); ++i) {
        const Channel& c = s.channels[i];
        // The index is the sum of two channel values, so a 5-bit table is read up to entry 31 + 31
        // = 62; a premultiplied 200 becomes 25 and meets an old 20 at entry 45. The mask comes
        // from the locked surface but bits and shift from the display, so the two formats must
        // agree.
        const uint32_t index = ShiftRight(premultiplied[i], 8 - c.bits) + ShiftRight(d & c.mask, c.shift);
        word |= ShiftLeft(c.addTable[index], c.shift);
    }
    return word;
}

// ---- Anti-aliased blending ----------------------------------------------------------------------------------------

uint32_t BlendWeighted(const Surface& s, uint32_t c, uint32_t d, uint32_t w) {
    if (s.bits == SurfaceBits::ThirtyTwo) {
        // Red and blue share one multiply because the weights add up to 256 and blue's largest
        // product, 255 * 256, still ends below bit 16, where red begins.
        return ((((c & kRedBlue32) * w + (d & kRedBlue32) * (256 - w)) >> 8) & kRedBlue32) |
               ((((c & kGreen32) * w + (d & kGreen32) * (256 - w)) >> 8) & kGreen32);
    }
    const uint32_t m = s.SpreadMask();
    // Spreading moves green to the upper half and leaves at least five free bits above each field,
    // enough for a weight of up to 32. At w = 128 both weights are 16; at w = 100 they are 12 and
    // 19, so the result is slightly darker.
    const uint32_t u = (((w >> 3) * Spread(c, m)) >> 5) & m;
    const uint32_t t = ((((256 - w) >> 3) * Spread(d, m)) >> 5) & m;
    return (Fold(u) + Fold(t)) & kLow16;
}

// The rectangle is cut to the image once, so the loops need no test for each pixel. Paint gets the
// old pixel and must return the complete new word.
template <typename Paint>
void ForEachPixel(const Surface& s, const TRect<int32_t>& rect, int32_t width, int32_t height, Paint paint) {
    const TRect<int32_t> area = rect.Intersection(TRect<int32_t>(0, 0, width, height));
    for (int32_t y = area.y; y < area.y + area.height; ++y) {
        for (int32_t x = area.x; x < area.x + area.width; ++x) s.Write(x, y, paint(s.Read(x, y)));
    }
}

}  // namespace

// ---- Fills ------------------------------------------------------------------------------------------------------

void DeviceImage::NormalFillRect(const TRect<int32_t>& rect, const Color& color) {
    SurfaceLock lock(*this);
    if (!lock.Begin(DisplayOf(*this))) return;
    const Surface& s = lock.surface;
    const uint32_t term = SurfaceColor(s, ColorUse::Fill, color);
    const uint32_t a = AlphaOfColor(color);
    ForEachPixel(s, rect, mWidth, mHeight, [&](uint32_t d) { return PaintNormal(s, ColorUse::Fill, d, term, a); });
}

void DeviceImage::AdditiveFillRect(const TRect<int32_t>& rect, const Color& color) {
    SurfaceLock lock(*this);
    if (!lock.Begin(DisplayOf(*this)) || !lock.surface.HasAddTables()) return;
    const Surface& s = lock.surface;
    const std::array<uint32_t, 3> premultiplied = Premultiplied(color);
    ForEachPixel(s, rect, mWidth, mHeight, [&](uint32_t d) { return PaintAdditive(s, d, premultiplied); });
}

// ---- Lines --------------------------------------------------------------------------------------------------------

namespace {

struct LinePoint {
    double x;
    double y;
};

// The Bresenham walk of the plain lines: plots the start pixel and one pixel a major step, and stops where the
// minor step would leave the line's own bounding box.
template <typename Plot>
void WalkLine(LinePoint p1, LinePoint p2, Plot plot) {
    const double minX = std::min(p1.x, p2.x);
    const double maxX = std::max(p1.x, p2.x);
    const double minY = std::min(p1.y, p2.y);
    const double maxY = std::max(p1.y, p2.y);
    const double dx = p2.x - p1.x;
    const double dy = p2.y - p1.y;
    // The comparison is strict, so a 45-degree line steps along y. The ends are then ordered so
    // that the major coordinate grows, which makes a line drawn backwards cover the same pixels.
    const bool xMajor = std::fabs(dy) < std::fabs(dx);
    const bool forward = xMajor ? dx >= 0 : dy >= 0;
    const LinePoint start = forward ? p1 : p2;
    const LinePoint end = forward ? p2 : p1;
    const double startMajor = xMajor ? start.x : start.y;
    const double startMinor = xMajor ? start.y : start.x;
    const double endMajor = xMajor ? end.x : end.y;
    const double endMinor = xMajor ? end.y : end.x;
    const int32_t minorStep = endMinor > startMinor ? 1 : -1;
    const double a = xMajor ? std::fabs(dy) : std::fabs(dx);
    const double l = xMajor ? std::fabs(dx) : std::fabs(dy);
    int32_t major = SaturatingToInt(startMajor);
    int32_t minor = SaturatingToInt(startMinor);
    const double fraction = startMinor - minor;
    // From (0,0) to (5,2), a is 2 and l is 5, so e starts at -1 and then runs 3, -3, 1, -5, -1.
    // The minor coordinate moves when e was at least 1 before the step, which gives y = 0, 0, 1,
    // 1, 2, 2.
    double e = SaturatingToInt(SaturatingToInt(2 * a - l) + SaturatingToInt(2 * a) * fraction);
    const auto pixel = [&](int32_t mj, int32_t mn) { return xMajor ? std::array{mj, mn} : std::array{mn, mj}; };
    const auto outside = [&](const std::array<int32_t, 2>& p) {
        return p[0] < minX || p[0] > maxX || p[1] < minY || p[1] > maxY;
    };
    std::array<int32_t, 2> at = pixel(major, minor);
    plot(at[0], at[1]);
    for (++major; static_cast<double>(major) <= endMajor; ++major) {
        if (e < 1) {
            e += 2 * a;
        } else {
            minor += minorStep;
            if (outside(pixel(major, minor))) return;
            e += 2 * (a - l);
        }
        at = pixel(major, minor);
        plot(at[0], at[1]);
    }
}

}  // namespace

void DeviceImage::NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color) {
    SurfaceLock lock(*this);
    if (!lock.Begin(DisplayOf(*this))) return;
    const Surface& s = lock.surface;
    const uint32_t term = SurfaceColor(s, ColorUse::Line, color);
    const uint32_t a = AlphaOfColor(color);
    // The major coordinate moves at every step, so no pixel is visited twice and a translucent
    // colour is blended into each only once.
    WalkLine({x1, y1}, {x2, y2}, [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
        s.Write(x, y, PaintNormal(s, ColorUse::Line, s.Read(x, y), term, a));
    });
}

void DeviceImage::AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color) {
    SurfaceLock lock(*this);
    if (!lock.Begin(DisplayOf(*this)) || !lock.surface.HasAddTables()) return;
    const Surface& s = lock.surface;
    const std::array<uint32_t, 3> premultiplied = Premultiplied(color);
    WalkLine({x1, y1}, {x2, y2}, [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
        s.Write(x, y, PaintAdditive(s, s.Read(x, y), premultiplied));
    });
}

void DeviceImage::NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color) {
    SurfaceLock lock(*this);
    if (!lock.Begin(DisplayOf(*this))) return;
    const Surface& s = lock.surface;
    const uint32_t c = SurfaceColor(s, ColorUse::AntiAliased, color);
    const uint32_t a = AlphaOfColor(color);
    const int32_t rowPixels = s.pitch / s.pixelSize;
    const auto blend = [&](int32_t x, int32_t y, uint32_t intensity) {
        // The colour word was made without alpha, so alpha enters here: at 128, an intensity of
        // 255 becomes 255 * 129 >> 8 = 128.
        const uint32_t w = a == kOpaque ? intensity : (intensity * (a + 1)) >> 8;
        if (w == 0 || x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
        s.Write(x, y, BlendWeighted(s, c, s.Read(x, y), w));
    };

    int32_t X0 = SaturatingToInt(x1);
    int32_t Y0 = SaturatingToInt(y1);
    int32_t X1 = SaturatingToInt(x2);
    int32_t Y1 = SaturatingToInt(y2);
    // The line is made to run towards larger y, so y never decreases and xd alone carries a
    // direction. The exact coordinates are swapped too because the slope and the start's fraction
    // come from them.
    if (Y1 < Y0) {
        std::swap(X0, X1);
        std::swap(Y0, Y1);
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    int32_t deltaX = X1 - X0;
    const int32_t deltaY = Y1 - Y0;
    double ddx = x2 - x1;
    const double ddy = y2 - y1;
    int32_t xd = 1;
    if (deltaX < 0) {
        deltaX = -deltaX;
        ddx = -ddx;
        xd = -1;
    }
    // The upper byte of e's 16-bit fraction is the share of the second pixel in a pair. A start at
    // x = 2.25, y = 3 covers 0.75 of its pixel, so e is 16384, the intensity 64 and the start's
    // weight 191.
    int32_t e = kFixedOne - SaturatingToInt((1 - std::fabs(x1 - X0)) * (1 - std::fabs(y1 - Y0)) * kFixedOne);
    const auto intensity = [&] { return static_cast<uint32_t>((e >> 8) & 0xFF); };
    blend(X0, Y0, kOpaque - intensity());
    int32_t x = X0;
    int32_t y = Y0;
    if (deltaX < deltaY) {
        const int32_t adjust = SaturatingToInt(ddx / ddy * kFixedOne);
        // From (0,0) to (1,4) adjust is 16384, and rows 1 to 3 get the weights 191 and 64, 127 and
        // 128, then 63 and 192 in columns 0 and 1. The loop stops one row short because the end
        // pixel is blended after it.
        for (int32_t step = 0; step < deltaY - 1; ++step) {
            e += adjust;
            if (e > kFixedFraction) {
                e &= kFixedFraction;
                x += xd;
            }
            ++y;
            blend(x, y, kOpaque - intensity());
            if (x + xd >= 0 && x + xd < rowPixels) blend(x + xd, y, intensity());
        }
    } else {
        const int32_t adjust = SaturatingToInt(ddy / ddx * kFixedOne);
        for (int32_t step = 0; step < deltaX - 1; ++step) {
            e += adjust;
            if (e > kFixedFraction) {
                e &= kFixedFraction;
                ++y;
            }
            x += xd;
            blend(x, y, kOpaque - intensity());
            if (y + 1 < mHeight) blend(x, y + 1, intensity());
        }
    }
    blend(X1, Y1, kOpaque - intensity());
}

void DeviceImage::AdditiveDrawLineAA(double, double, double, double, const Color&) {}

}  // namespace Kavo
