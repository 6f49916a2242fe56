/*
 * Draws one image into another under a rotation, a matrix or a list of textured triangles.
 * BltRotated composites by itself: it finds the clipped box of the turned rectangle, maps the
 * box's pixels row by row back to 16.16 source positions, gathers the four pixels around each
 * sample and passes them to a composite chosen by mode and colour. BltMatrix and BltTrianglesTex
 * prepare vertices and leave the pixels to TriangleClipper. All three take the destination's bits
 * from AccessBits first and call MarkBitsChanged after drawing.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "framework/foundation/Matrices.h"
#include "framework/foundation/Saturate.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/PixelMath.h"
#include "framework/graphics/images/SourcePixels.h"
#include "framework/graphics/images/TriangleClipper.h"

namespace Kavo {

namespace {

using namespace Pixels;

constexpr int64_t kFixedOne = 0x10000;  // 1.0 in 16.16
// Clearing the lowest bit before adding 1 keeps a fraction between 1 and 0xFFFF. Its complement
// then lies in the same range, and the product of two such values fits in 32 bits, where 0x10000 *
// 0x10000 would wrap to 0.
constexpr uint32_t kFractionMask = 0xFFFE;
// A 2x2 neighbourhood that carries at least this much weight covers the pixel: it is written opaque.
constexpr uint32_t kOpaqueWeight = 251;
constexpr float kBoxStart = 10000000.0f;
constexpr uint32_t kOpaqueWhiteVertex = 0xFFFFFFFF;

// The intersection of two float rectangles; a negative extent gives the zero rectangle, a zero one stays.
TRect<float> Intersect(const TRect<float>& a, const TRect<float>& b) {
    const float left = std::max(a.x, b.x);
    const float top = std::max(a.y, b.y);
    const float width = std::min(a.x + a.width, b.x + b.width) - left;
    const float height = std::min(a.y + a.height, b.y + b.height) - top;
    if (width < 0.0f || height < 0.0f) return {};
    return {left, top, width, height};
}

// Where the rotated source rectangle lands, inside the clip.
TRect<float> RotatedBox(float x, float y, float w, float h, float cx, float cy, double angle,
                        const TRect<int32_t>& clip) {
    const float cf = std::cos(static_cast<float>(angle));
    const float sf = std::sin(static_cast<float>(angle));
    float minX = kBoxStart;
    float minY = kBoxStart;
    float maxX = -kBoxStart;
    float maxY = -kBoxStart;
    const std::array<std::array<float, 2>, 4> corners = {{{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}}};
    for (const auto& [cornerX, cornerY] : corners) {
        // The forward turn, of which DrawRotated computes the inverse, so a sign changed here must
        // change there too. With y pointing down, a quarter turn about (0,0) takes the corner
        // (w,0) to (0,-w).
        const float px = cx + (cornerX - cx) * cf + (cornerY - cy) * sf + x;
        const float py = cy + (cornerY - cy) * cf - (cornerX - cx) * sf + y;
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
    }
    const TRect<float> clipF(static_cast<float>(clip.x), static_cast<float>(clip.y), static_cast<float>(clip.width),
                             static_cast<float>(clip.height));
    return Intersect(TRect<float>(minX, minY, maxX - minX, maxY - minY), clipF);
}

// The first and last pixel of a destination row whose 2x2 samples stay inside the source rectangle along one axis;
// false when the row starts outside it in the direction of travel.
bool LimitSpan(int64_t position, int64_t delta, int64_t size, int64_t& start, int64_t& end) {
    // The calls for u and v narrow the same start and end in turn, and a start above the end means
    // an empty row. A sample also reads the pixel after it, so positions stay below size - 1, and
    // a source one pixel wide or high draws nothing.
    if (delta < 0) {
        if ((position >> 16) < 0) return false;
        // The mirror of the case below. Truncation moves the landing point by less than one step,
        // and it stays inside because a step is at most 1.0.
        start = std::max(start, (size * kFixedOne - 0x27FFF - position) / delta);
        end = std::min(end, (0x7FFF - position) / delta);
    } else if (delta > 0) {
        if ((position >> 16) >= size - 1) return false;
        // From -0.5 with step 1.0 and size 4, start is 1 and end is 3: samples run from 0.5 to
        // 2.5, and the last one reads columns 2 and 3.
        start = std::max(start, (kFixedOne - position) / delta);
        end = std::min(end, (size * kFixedOne - 0x17FFF - position) / delta);
    } else if (position < 0 || position >= (size - 1) * kFixedOne) {
        return false;
    }
    return true;
}

// The four neighbours of a sample, with weights that already carry each pixel's alpha.
struct Neighbourhood {
    std::array<uint32_t, 4> pixels;
    std::array<uint32_t, 4> weights;
    uint32_t total;
};

// Splits a weight of 1.0 over the 2x2 pixels by area, then scales by alpha, so the colour of a
// transparent pixel does not bleed in. Truncation loses a little: halfway between four opaque
// pixels each weight is 63 and the total 252, which is why kOpaqueWeight lies below 255.
template <typename Fetch>
Neighbourhood Gather(const Fetch& fetch, int32_t u, int32_t v) {
    const int32_t column = u >> 16;
    const int32_t row = v >> 16;
    const uint32_t fu = (static_cast<uint32_t>(u) & kFractionMask) + 1;
    const uint32_t fv = (static_cast<uint32_t>(v) & kFractionMask) + 1;
    const uint32_t gu = 0x10000 - fu;
    const uint32_t gv = 0x10000 - fv;
    Neighbourhood n{};
    n.pixels = {fetch(column, row), fetch(column + 1, row), fetch(column, row + 1), fetch(column + 1, row + 1)};
    const std::array<uint32_t, 4> shares = {(gu * gv) >> 16, (fu * gv) >> 16, (gu * fv) >> 16, (fu * fv) >> 16};
    n.total = 0;
    for (size_t i = 0; i < 4; ++i) {
        n.weights[i] = (AlphaOf(n.pixels[i]) * shares[i]) >> 16;
        n.total += n.weights[i];
    }
    return n;
}

// The weights of a neighbourhood add up to at most 255, so the largest possible sum, 255 *
// 0xFF0000, still fits in 32 bits.
struct ChannelSums {
    uint32_t red;    // sum of w * (p & 0xFF0000)
    uint32_t green;  // sum of w * (p & 0xFF00)
    uint32_t blue;   // sum of w * (p & 0xFF)
};

ChannelSums SumChannels(const Neighbourhood& n, const std::array<uint32_t, 4>& weights) {
    ChannelSums sums{0, 0, 0};
    for (size_t i = 0; i < 4; ++i) {
        sums.red += weights[i] * (n.pixels[i] & kRedMask);
        sums.green += weights[i] * (n.pixels[i] & kGreenMask);
        sums.blue += weights[i] * (n.pixels[i] & kBlueMask);
    }
    return sums;
}

// The destination's colour premultiplied by its own alpha, each channel in place.
struct PremultipliedDest {
    uint32_t red;
    uint32_t green;
    uint32_t blue;
    uint32_t alpha;
};

PremultipliedDest Premultiply(uint32_t d) {
    const uint32_t dA = AlphaOf(d);
    return {((dA * (d & kRedMask)) >> 8) & kRedMask, ((dA * (d & kGreenMask)) >> 8) & kGreenMask,
            (dA * (d & kBlueMask)) >> 8, dA};
}

// Joins two coverages on a scale of 0 to 256: weight 128 over alpha 128 gives 256 - 64 = 192, and
// over alpha 255 it gives 256. Over therefore stores the result less 1. It is 0 only when both
// inputs are 0.
constexpr uint32_t CoverAlpha(uint32_t weight, uint32_t destAlpha) {
    return 256 - (((256 - weight) * (256 - destAlpha)) >> 8);
}

// Premultiplied source over destination, divided by the new alpha; the terms hold each channel one byte high.
uint32_t Over(uint32_t d, uint32_t weight, uint32_t redTerm, uint32_t greenTerm, uint32_t blueTerm) {
    const PremultipliedDest p = Premultiply(d);
    const uint32_t a = CoverAlpha(weight, p.alpha);
    // DrawRotated already skips empty neighbourhoods, so this is reached when a tint's alpha has
    // brought the weights down to 0. Without it the lines below would divide by zero.
    if (a == 0) return d;  // nothing laid over a transparent pixel
    const uint32_t red = ((redTerm + (256 - weight) * p.red) / a) & kRedMask;
    const uint32_t green = ((greenTerm + (256 - weight) * p.green) / a) & kGreenMask;
    const uint32_t blue = ((blueTerm + (256 - weight) * p.blue) / a) & kBlueMask;
    return ((a - 1) << kAlphaShift) | red | green | blue;
}

// Untinted normal mode. Cutting each sum to a whole byte just above its channel gives the form
// Over expects. From kOpaqueWeight on, the destination is not mixed in and the sums are not
// stretched to 255: weight 252 of white gives channels of 251.
struct WhiteNormal {
    uint32_t operator()(uint32_t d, const Neighbourhood& n) const {
        const ChannelSums s = SumChannels(n, n.weights);
        const uint32_t red = s.red & 0xFF000000;
        const uint32_t green = s.green & 0xFF0000;
        const uint32_t blue = s.blue & 0xFF00;
        if (n.total >= kOpaqueWeight) return kOpaqueAlpha | red >> 8 | green >> 8 | blue >> 8;
        return Over(d, n.total, red, green, blue);
    }
};

// Tinted normal mode: the tint's alpha scales the weights and its channels scale the sums, by
// channel + 1 so that 255 changes nothing. The total is taken again because it decides between
// opaque and blended.
struct TintedNormal {
    uint32_t kA, kR, kG, kB;
    uint32_t operator()(uint32_t d, const Neighbourhood& n) const {
        std::array<uint32_t, 4> weights{};
        uint32_t total = 0;
        for (size_t i = 0; i < 4; ++i) {
            weights[i] = (n.weights[i] * kA) >> 8;
            total += weights[i];
        }
        const ChannelSums s = SumChannels(n, weights);
        const uint32_t red = ((s.red >> 8) * (kR + 1)) & 0xFF000000;
        // Green and blue have room to be multiplied without the shift red needs first, so they end
        // up two bytes above their channels instead of one; hence the >> 16 and the divisions by
        // 256 below.
        const uint32_t green = ((kG + 1) * (s.green & 0xFF0000)) & 0xFF000000;
        const uint32_t blue = ((kB + 1) * (s.blue & 0xFF00)) & 0xFF0000;
        if (total >= kOpaqueWeight)
            return kOpaqueAlpha | red >> 8 | green >> 16 | ((kB + 1) * ((s.blue >> 8) & 0xFF)) >> 8;
        return Over(d, total, red, green / 256, blue / 256);
    }
};

// Untinted additive mode: keeps the destination's alpha and adds colour that the weights have
// already scaled by the source's alpha. The table index is a sum of two bytes, at most 510.
struct WhiteAdditive {
    const uint8_t* saturate;
    uint32_t operator()(uint32_t d, const Neighbourhood& n) const {
        const ChannelSums s = SumChannels(n, n.weights);
        return (d & kOpaqueAlpha) | uint32_t{saturate[RedOf(d) + ((s.red >> 16) >> 8)]} << 16 |
               uint32_t{saturate[GreenOf(d) + ((s.green >> 8) >> 8)]} << 8 | saturate[BlueOf(d) + (s.blue >> 8)];
    }
};

struct TintedAdditive {
    uint32_t mR, mG, mB;  // the colour premultiplied by its alpha
    const uint8_t* saturate;
    uint32_t operator()(uint32_t d, const Neighbourhood& n) const {
        const ChannelSums s = SumChannels(n, n.weights);
        // s.red can already fill the top byte, so it is brought down to 8 bits before the
        // multiplication; blue has room to be multiplied first.
        const uint32_t red = (((s.red >> 16) >> 8) * mR) >> 8;
        const uint32_t green = (mG * (s.green >> 8)) >> 16;
        const uint32_t blue = (s.blue * mB) >> 16;
        return (d & kOpaqueAlpha) | uint32_t{saturate[RedOf(d) + red]} << 16 |
               uint32_t{saturate[GreenOf(d) + green]} << 8 | saturate[BlueOf(d) + blue];
    }
};

// One rotated draw's walk: for each destination row the 16.16 source position of its first pixel, the span of
// pixels whose samples stay inside the source rectangle, then a composite per pixel.
struct RotatedWalk {
    TRect<float> box;
    double cosA;
    double sinA;
    float x, y, cx, cy;
    int32_t width;  // source rectangle
    int32_t height;
};

// A step right in the destination moves the source position by (cos, sin): along a source row at
// angle 0, down a column at a quarter turn. A pixel whose neighbourhood has no weight is left
// untouched.
template <typename Fetch, typename Composite>
void DrawRotated(uint32_t* dest, int32_t destWidth, const RotatedWalk& walk, const Fetch& fetch,
                 const Composite& composite) {
    const int32_t du = SaturatingToInt(walk.cosA * 65536);
    const int32_t dv = SaturatingToInt(walk.sinA * 65536);
    const int32_t left = SaturatingToInt(walk.box.x);
    const int32_t top = SaturatingToInt(walk.box.y);
    // top is truncated and the box lies inside the clip, so top + row stays above the clip's lower
    // edge even when the height has a fraction.
    for (int32_t row = 0; static_cast<float>(row) < walk.box.height; ++row) {
        const float x0 = static_cast<float>(left) - walk.cx - walk.x;
        const float y0 = static_cast<float>(top + row) - walk.cy - walk.y;
        // The inverse of the turn in RotatedBox, worked out afresh for each row so that the
        // rounding of du and dv does not pile up from row to row.
        int64_t u = SaturatingToInt((walk.cosA * x0 - walk.sinA * y0 + walk.cx) * 65536);
        int64_t v = SaturatingToInt((walk.cosA * y0 + walk.sinA * x0 + walk.cy) * 65536);
        int64_t start = 0;
        int64_t end = SaturatingToInt(walk.box.width - 1);
        if (!LimitSpan(u, du, walk.width, start, end) || !LimitSpan(v, dv, walk.height, start, end)) continue;
        u += start * du;
        v += start * dv;
        uint32_t* pixel = dest + static_cast<ptrdiff_t>(top + row) * destWidth + left + start;
        for (int64_t i = start; i <= end; ++i, ++pixel, u += du, v += dv) {
            const Neighbourhood n = Gather(fetch, static_cast<int32_t>(u), static_cast<int32_t>(v));
            if (n.total != 0) *pixel = composite(*pixel, n);
        }
    }
}

// Picks the composite for the mode and colour: normal mode 0, every other mode additive.
template <typename Fetch>
void DrawRotatedWith(uint32_t* dest, int32_t destWidth, const RotatedWalk& walk, const Fetch& fetch, const Color& color,
                     DrawMode drawMode, const uint8_t* saturate) {
    const uint32_t k = PackColor(color);
    const bool white = IsWhite(color);
    if (drawMode == DrawMode::Normal) {
        if (white) return DrawRotated(dest, destWidth, walk, fetch, WhiteNormal{});
        return DrawRotated(dest, destWidth, walk, fetch, TintedNormal{AlphaOf(k), RedOf(k), GreenOf(k), BlueOf(k)});
    }
    if (white) return DrawRotated(dest, destWidth, walk, fetch, WhiteAdditive{saturate});
    const uint32_t kA = AlphaOf(k);
    return DrawRotated(
        dest, destWidth, walk, fetch,
        TintedAdditive{RedOf(k) * kA / kOpaque, GreenOf(k) * kA / kOpaque, BlueOf(k) * kA / kOpaque, saturate});
}

// Comparing with width - rect.x avoids forming rect.x + rect.width, which could overflow. The test
// for a negative rect.x has to come first.
bool RectInside(const TRect<int32_t>& rect, int32_t width, int32_t height) {
    return rect.x >= 0 && rect.y >= 0 && rect.width >= 0 && rect.height >= 0 && rect.width <= width - rect.x &&
           rect.height <= height - rect.y;
}

}  // namespace

void MemoryImage::BltRotated(Image* image, float x, float y, const TRect<int32_t>& srcRect,
                             const TRect<int32_t>& clipRect, const Color& color, DrawMode drawMode, double angle,
                             float centerX, float centerY) {
    // The context clips to the image already; the cut keeps a bad clip from writing outside it.
    const TRect<int32_t> clip = clipRect.Intersection(TRect<int32_t>(0, 0, mWidth, mHeight));
    const TRect<float> box = RotatedBox(x, y, static_cast<float>(srcRect.width), static_cast<float>(srcRect.height),
                                        centerX, centerY, angle, clip);
    // The negated test also stops on a NaN extent. It comes before mDrawn is set, so a source that
    // is clipped away entirely is not marked as drawn.
    if (!(box.width > 0.0f) || !(box.height > 0.0f)) return;
    MemoryImage* sourceImage = image != nullptr ? image->AsMemoryImage() : nullptr;
    if (sourceImage == nullptr) return;
    sourceImage->mDrawn = true;
    // The destination's bits come first: an image drawn into itself gives up its palette form for them.
    uint32_t* dest = AccessBits();
    const SourcePixels source(*sourceImage);
    if (source.IsEmpty() || dest == nullptr) return;
    const RotatedWalk walk{box,     std::cos(angle), std::sin(angle), x, y, centerX,
                           centerY, srcRect.width,   srcRect.height};
    const uint8_t* saturate = GetSaturationTable();
    // Columns and rows of the sample relative to the source rectangle. A rectangle inside the source is read
    // directly, by a reader made for the source's form; one that reaches past it reads the nearest pixel inside.
    if (RectInside(srcRect, source.Width(), source.Height())) {
        source.WithReader([&](const auto& at) {
            // The index itself is not checked: LimitSpan keeps column + 1 and row + 1 inside
            // srcRect, and RectInside has shown that srcRect lies inside the source.
            const auto fetch = [&](int32_t column, int32_t row) {
                return at(static_cast<size_t>(srcRect.y + row) * source.Width() + srcRect.x + column);
            };
            DrawRotatedWith(dest, mWidth, walk, fetch, color, drawMode, saturate);
        });
    } else {
        const auto fetch = [&](int32_t column, int32_t row) {
            return source.Sample(int64_t{srcRect.x} + column, int64_t{srcRect.y} + row);
        };
        DrawRotatedWith(dest, mWidth, walk, fetch, color, drawMode, saturate);
    }
    MarkBitsChanged();
}

// Until mFlagsFixed is set the two alpha flags are not relied on, and the answer is the format
// with alpha.
PixelFormatCode MemoryImage::GetDestinationFormat() const {
    return mFlagsFixed && !mHasAlpha && !mHasTransparency ? PixelFormatCode::Rgb888 : PixelFormatCode::Argb8888;
}

// The corners are laid out around (0,0), so the matrix turns and scales about the middle of
// srcRect, and x and y say where that middle goes. With an identity matrix, a 32-pixel width at x
// = 100 spans 83.5 to 115.5 after the half-pixel shift. The corner order suits a triangle strip.
std::array<ClipVertex, 4> MemoryImage::MatrixCorners(const MemoryImage& source, float x, float y,
                                                     const KavoMatrix3& matrix, const TRect<int32_t>& srcRect) {
    const float hw = static_cast<float>(srcRect.width) / 2.0f;
    const float hh = static_cast<float>(srcRect.height) / 2.0f;
    const auto sourceWidth = static_cast<float>(source.mWidth);
    const auto sourceHeight = static_cast<float>(source.mHeight);
    const float uL = static_cast<float>(srcRect.x) / sourceWidth;
    const float uR = static_cast<float>(srcRect.x + srcRect.width) / sourceWidth;
    const float vT = static_cast<float>(srcRect.y) / sourceHeight;
    const float vB = static_cast<float>(srcRect.y + srcRect.height) / sourceHeight;
    std::array<ClipVertex, 4> corners = {
        ClipVertex{-hw, -hh, uL, vT, kOpaqueWhiteVertex}, ClipVertex{hw, -hh, uR, vT, kOpaqueWhiteVertex},
        ClipVertex{-hw, hh, uL, vB, kOpaqueWhiteVertex}, ClipVertex{hw, hh, uR, vB, kOpaqueWhiteVertex}};
    for (ClipVertex& corner : corners) {
        const KavoVector3 placed = matrix * KavoVector3(corner.x, corner.y, 1.0f);
        corner.x = placed.x + x - 0.5f;
        corner.y = placed.y + y - 0.5f;
    }
    return corners;
}

void MemoryImage::BltMatrix(Image* image, float x, float y, const KavoMatrix3& matrix, const TRect<int32_t>& clipRect,
                            const Color& color, DrawMode drawMode, const TRect<int32_t>& srcRect, bool linearBlend) {
    if (image != nullptr) image->mDrawn = true;
    uint32_t* dest = AccessBits();
    MemoryImage* source = image != nullptr ? image->AsMemoryImage() : nullptr;
    if (source != nullptr && dest != nullptr) {
        const std::array<ClipVertex, 4> corners = MatrixCorners(*source, x, y, matrix, srcRect);
        TriangleClipper::DrawTexturedStrip(corners.data(), static_cast<int32_t>(corners.size()), source, color,
                                           drawMode, clipRect, dest, mWidth * 4, GetDestinationFormat(), linearBlend,
                                           false);
    }
    MarkBitsChanged();
}

// Moves a triangle by (tx, ty) and passes u and v on unchanged. One vertex colour other than 0
// raises colored; nothing here clears it, so the caller must start it at false.
std::array<ClipVertex, 3> MemoryImage::TriangleVertices(const TriVertexTriangle& triangle, float tx, float ty,
                                                        bool* colored) {
    std::array<ClipVertex, 3> vertices;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const TriVertex& vertex = triangle[i];
        vertices[i] = ClipVertex{vertex.x + tx, vertex.y + ty, vertex.u, vertex.v, vertex.color};
        *colored = *colored || vertex.color != 0;
    }
    return vertices;
}

void MemoryImage::BltTrianglesTex(Image* image, const TriVertexTriangle* triangles, int32_t count, const Color& color,
                                  DrawMode drawMode, float tx, float ty, bool linearBlend,
                                  const TRect<int32_t>* clipRect) {
    if (image != nullptr) image->mDrawn = true;
    uint32_t* dest = AccessBits();
    MemoryImage* source = image != nullptr ? image->AsMemoryImage() : nullptr;
    const TRect<int32_t> clip = clipRect != nullptr ? *clipRect : TRect<int32_t>(0, 0, mWidth, mHeight);
    for (int32_t t = 0; t < count && dest != nullptr; ++t) {
        // Declared inside the loop so that one triangle's vertex colours do not switch them on for
        // the next.
        bool colored = false;
        const std::array<ClipVertex, 3> vertices = TriangleVertices(triangles[t], tx, ty, &colored);
        TriangleClipper::DrawTexturedStrip(vertices.data(), static_cast<int32_t>(vertices.size()), source, color,
                                           drawMode, clip, dest, mWidth * 4, GetDestinationFormat(), linearBlend,
                                           colored);
    }
    MarkBitsChanged();
}

}  // namespace Kavo
