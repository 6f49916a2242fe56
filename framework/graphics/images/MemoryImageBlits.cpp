/*
 * Draws one image into the pixels of another on the processor: unscaled blits, nearest-pixel
 * stretches and area-averaging stretches. A drawing call first obtains the destination bits and
 * then a reader over the source, because making the destination bits may change the source's form
 * when both are the same image. It then cuts the request to the pixels that exist, blends
 * straight-alpha words in place, and ends in MarkBitsChanged so that stale derived copies are
 * dropped. Blt picks the cheapest loop that fits the draw mode, the colour and the destination's
 * transparency flags, while StretchBlt maps the clipped area back to the source once and hands it
 * to the fast or the filtered stretch.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/foundation/Saturate.h"
#include "framework/graphics/images/BlendRows.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/PixelMath.h"
#include "framework/graphics/images/SourcePixels.h"

namespace Kavo {

namespace {

using namespace Pixels;

// The colour's share of a tinted source pixel; 0 skips the pixel.
constexpr uint32_t TintedAlpha(uint32_t colorAlpha, uint32_t source) {
    // The division rounds down, so a colour alpha of 128 on a source alpha of 128 gives 16384 /
    // 255 = 64, and a colour alpha of 1 on the same pixel gives 0, which the callers skip.
    return colorAlpha * AlphaOf(source) / kOpaque;
}

// Blends a source pixel tinted by a single factor for all three channels. One shared factor is
// what lets red and blue be scaled together in one word, so a colour with differing channels needs
// ColorOver.
constexpr uint32_t GreyOver(uint32_t dest, uint32_t source, uint32_t grey, uint32_t alpha) {
    const uint32_t combined = CombinedAlpha(AlphaOf(dest), alpha);
    const uint32_t w = SourceWeight(alpha, combined);
    // Red and blue sit 8 bits apart, and that gap takes the low bits of each product until the
    // mask removes them. The weights w and 256 - w add up to 256, and 0x00FF00FF * 256 still fits
    // in 32 bits.
    const uint32_t redBlue = ((((dest & kRedBlueMask) * (256 - w)) >> 8) +
                              ((w * (((grey * (source & kRedBlueMask)) >> 8) & kRedBlueMask)) >> 8)) &
                             kRedBlueMask;
    // Green stays in its place at bits 8 to 15 through both multiplications. Even at w = 256,
    // 0xFF00 * 255 * 256 = 4261478400 stays below 2^32, so a single shift by 16 at the end is
    // enough.
    const uint32_t green =
        ((((dest & kGreenMask) * (256 - w)) >> 8) + (((source & kGreenMask) * grey * w) >> 16)) & kGreenMask;
    return (combined << kAlphaShift) | redBlue | green;
}

// Blends a source pixel tinted by a separate factor per channel. The colour's own alpha is already
// contained in the alpha argument, so only its red, green and blue are read here.
constexpr uint32_t ColorOver(uint32_t dest, uint32_t source, uint32_t color, uint32_t alpha) {
    const uint32_t combined = CombinedAlpha(AlphaOf(dest), alpha);
    const uint32_t w = SourceWeight(alpha, combined);
    const uint32_t blue = ((((256 - w) * BlueOf(dest)) >> 8) + ((w * BlueOf(source) * BlueOf(color)) >> 16)) & 0xFF;
    const uint32_t green =
        ((((256 - w) * (dest & kGreenMask)) >> 8) + (((source & kGreenMask) * w * GreenOf(color)) >> 16)) & kGreenMask;
    // Red must be shifted down between its two multiplications: 0xFF0000 * 256 just fits in 32
    // bits, and multiplying that by the colour's red as well would overflow. Blue and green are
    // small enough to be shifted once.
    const uint32_t red =
        ((((256 - w) * (dest & kRedMask)) >> 8) + (((((source & kRedMask) * w) >> 8) * RedOf(color)) >> 8)) & kRedMask;
    return (combined << kAlphaShift) | red | green | blue;
}

// What an additive blit adds to each channel of one pixel.
struct AddedColor {
    uint32_t red;
    uint32_t green;
    uint32_t blue;
};

// Computes the amounts an additive blit adds, without touching the destination. A tint is first
// scaled by its own alpha: red 200 at alpha 128 becomes 200 * 128 / 255 = 100, and a source red of
// 255 then adds 100 * 255 >> 8 = 99, or 49 when the source pixel's alpha is 128 as well. Without
// sourceHasAlpha the pixel's alpha is not consulted at all.
AddedColor AdditiveTerms(uint32_t source, uint32_t color, bool white, bool sourceHasAlpha) {
    const uint32_t sA = AlphaOf(source);
    const uint32_t sR = RedOf(source);
    const uint32_t sG = GreenOf(source);
    const uint32_t sB = BlueOf(source);
    if (white) {
        if (!sourceHasAlpha) return {sR, sG, sB};
        return {(sA * sR) >> 8, (sA * sG) >> 8, (sA * sB) >> 8};
    }
    const uint32_t kA = AlphaOf(color);
    const uint32_t mR = RedOf(color) * kA / kOpaque;
    const uint32_t mG = GreenOf(color) * kA / kOpaque;
    const uint32_t mB = BlueOf(color) * kA / kOpaque;
    if (!sourceHasAlpha) return {(mR * sR) >> 8, (mG * sG) >> 8, (mB * sB) >> 8};
    return {(mR * sR * sA) >> 16, (mG * sG * sA) >> 16, (sA * ((mB * sB) >> 8)) >> 8};
}

// One blit's rows: source row r starts at (sy + r) * sourceWidth + sx, destination row r at (y + r) * width + x.
struct BlitRows {
    int32_t x;
    int32_t y;
    TRect<int32_t> src;
};

// The part of a blit that lies inside both images; the context clips already, so this cuts only bad requests.
BlitRows ClipBlit(int32_t x, int32_t y, TRect<int32_t> src, int32_t sourceWidth, int32_t sourceHeight,
                  int32_t destWidth, int32_t destHeight) {
    // The cut is the larger of what sticks out of the source and of the destination, and it moves
    // both starting points together so that pixels stay paired. With x = -3 and src.x = 0, three
    // columns go: x becomes 0 and src.x becomes 3.
    const int32_t cutLeft = std::max({0, -src.x, -x});
    const int32_t cutTop = std::max({0, -src.y, -y});
    src.x += cutLeft;
    src.y += cutTop;
    x += cutLeft;
    y += cutTop;
    // These sizes can come out zero or negative when nothing overlaps. The signed row and column
    // loops then do not run, but a caller that converts the width to size_t has to guard against
    // it.
    src.width = std::min({src.width - cutLeft, sourceWidth - src.x, destWidth - x});
    src.height = std::min({src.height - cutTop, sourceHeight - src.y, destHeight - y});
    return {x, y, src};
}

// Calls perPixel with a reference to each destination pixel and the value of the matching source
// pixel, left to right and top to bottom. The inner lambda is generic, so the loop is compiled
// separately for each reader type that WithReader passes, with no choice of pixel form inside the
// loop.
template <typename PerPixel>
void ForEachBlitPixel(uint32_t* dest, int32_t destWidth, const SourcePixels& source, const BlitRows& rows,
                      const PerPixel& perPixel) {
    source.WithReader([&](const auto& at) {
        for (int32_t r = 0; r < rows.src.height; ++r) {
            // Widening to size_t before the multiplication keeps the index of a large image from
            // overflowing 32-bit arithmetic.
            const size_t from = static_cast<size_t>(rows.src.y + r) * source.Width() + rows.src.x;
            uint32_t* to = dest + static_cast<ptrdiff_t>(rows.y + r) * destWidth + rows.x;
            for (int32_t c = 0; c < rows.src.width; ++c) perPixel(to[c], at(from + c));
        }
    });
}

// Asks for a destination row before the blend reaches it. Rows of a wide image lie a page or more apart, where the
// processor's own look-ahead stops, so each row would otherwise start with a wait on memory.
void PrefetchRow(const uint32_t* row, int32_t width) {
    constexpr int32_t kPixelsPerLine = 16;
    // The second argument of 1 announces a write. One request for every 16 pixels of 4 bytes
    // covers steps of 64 bytes.
    for (int32_t c = 0; c < width; c += kPixelsPerLine) __builtin_prefetch(row + c, 1);
}

// Opaque runs are copied and transparent ones skipped by the source's run table; only translucent runs blend.
void BlitByRuns(uint32_t* dest, int32_t destWidth, const SourcePixels& source, const uint8_t* runs,
                const BlitRows& rows, bool vectors) {
    // This path reads the source's bits directly and works on whole runs, so it needs
    // source.Bits() to be non-null and the source to be a different image from the destination.
    // The path below goes through the reader, one pixel at a time.
    if (vectors) {
        for (int32_t r = 0; r < rows.src.height; ++r) {
            const size_t from = static_cast<size_t>(rows.src.y + r) * source.Width() + rows.src.x;
            const uint32_t* bits = source.Bits() + from;
            const uint8_t* lengths = runs + from;
            uint32_t* to = dest + static_cast<ptrdiff_t>(rows.y + r) * destWidth + rows.x;
            int32_t c = 0;
            while (c < rows.src.width) {
                // A run entry counts from its own pixel to the end of the run, so a blit may start
                // in the middle of one. The minimum stops it at the right edge of the rectangle. A
                // run of 600 pixels is handled in three steps, 255, 255 and 90, since an entry
                // holds at most 255.
                const int32_t length = std::min<int32_t>(lengths[c], rows.src.width - c);
                // All pixels of a run share one alpha class, so the first pixel's alpha decides
                // for the whole run. The translucent class may still hold different alpha values,
                // which is why those pixels are blended individually from their own words.
                const uint32_t alpha = AlphaOf(bits[c]);
                if (alpha == kOpaque) {
                    CopyRow(to + c, bits + c, static_cast<size_t>(length));
                } else if (alpha != 0) {
                    OverOpaqueRow(to + c, bits + c, static_cast<size_t>(length));
                }
                c += length;
            }
        }
        return;
    }
    source.WithReader([&](const auto& at) {
        for (int32_t r = 0; r < rows.src.height; ++r) {
            const size_t from = static_cast<size_t>(rows.src.y + r) * source.Width() + rows.src.x;
            uint32_t* to = dest + static_cast<ptrdiff_t>(rows.y + r) * destWidth + rows.x;
            int32_t c = 0;
            while (c < rows.src.width) {
                const int32_t length = std::min<int32_t>(runs[from + c], rows.src.width - c);
                const uint32_t alpha = AlphaOf(at(from + c));
                if (alpha == kOpaque) {
                    for (int32_t i = c; i < c + length; ++i) to[i] = at(from + i);
                } else if (alpha != 0) {
                    for (int32_t i = c; i < c + length; ++i) to[i] = OverOpaque(to[i], at(from + i));
                }
                c += length;
            }
        }
    });
}

}  // namespace

// Draws srcRect unscaled at (x, y). Additive drawing comes first; normal drawing then goes from
// the most specialised case to the most general: white onto a destination without transparency,
// white onto any other, a grey tint, and a tint with differing channels.
void MemoryImage::Blt(Image* image, int32_t x, int32_t y, const TRect<int32_t>& srcRect, const Color& color,
                      DrawMode drawMode) {
    if (drawMode != DrawMode::Normal && drawMode != DrawMode::Additive) return;
    MemoryImage* sourceImage = image != nullptr ? image->AsMemoryImage() : nullptr;
    if (sourceImage == nullptr) return;
    // The destination's bits come first: an image drawn into itself gives up its palette form for them.
    uint32_t* dest = AccessBits();
    const SourcePixels source(*sourceImage);
    if (source.IsEmpty() || dest == nullptr) return;
    sourceImage->mDrawn = true;
    const BlitRows rows = ClipBlit(x, y, srcRect, source.Width(), source.Height(), mWidth, mHeight);
    const uint32_t k = PackColor(color);
    const bool white = IsWhite(color);
    // Rows of the source's own bits blend several pixels at a time. An image drawn into itself keeps the one-by-one
    // loops: their reads see the pixels that the same row has just written.
    const bool vectors = source.Bits() != nullptr && sourceImage != this;

    if (drawMode == DrawMode::Additive) {
        const uint8_t* saturate = GetSaturationTable();
        const bool sourceHasAlpha = sourceImage->mHasAlpha;
        ForEachBlitPixel(dest, mWidth, source, rows, [&](uint32_t& d, uint32_t s) {
            const AddedColor add = AdditiveTerms(s, k, white, sourceHasAlpha);
            // The destination keeps its alpha; only its colours grow. Each index is at most 255 +
            // 255 = 510, inside the table's 512 entries, and a sum such as 200 + 100 = 300 comes
            // out as 255.
            d = Pack(AlphaOf(d), saturate[RedOf(d) + add.red], saturate[GreenOf(d) + add.green],
                     saturate[BlueOf(d) + add.blue]);
        });
    } else if (white && !mHasAlpha && !mHasTransparency) {
        // With both destination flags clear the destination counts as opaque, so the blend can
        // leave out the combined alpha. This relies on the flags matching the pixels, or on the
        // owner having fixed them.
        const uint8_t* runs = sourceImage->GetAlphaRuns();
        if (runs != nullptr && rows.src.width > 0) BlitByRuns(dest, mWidth, source, runs, rows, vectors);
    } else if (white && vectors) {
        for (int32_t r = 0; r < rows.src.height; ++r) {
            const size_t from = static_cast<size_t>(rows.src.y + r) * source.Width() + rows.src.x;
            uint32_t* to = dest + static_cast<ptrdiff_t>(rows.y + r) * mWidth + rows.x;
            // The next row is requested while the current one is blended, which gives memory time
            // to deliver it. The last row has no successor inside the rectangle, so nothing is
            // requested there.
            if (r + 1 < rows.src.height) PrefetchRow(to + mWidth, rows.src.width);
            // A clipped width may be negative, and converting it to size_t directly would turn it
            // into a huge count.
            WhiteOverRow(to, source.Bits() + from, static_cast<size_t>(std::max(rows.src.width, 0)));
        }
    } else if (white) {
        ForEachBlitPixel(dest, mWidth, source, rows, [](uint32_t& d, uint32_t s) {
            if (AlphaOf(s) != 0) d = WhiteOver(d, s);
        });
    } else if (RedOf(k) == GreenOf(k) && GreenOf(k) == BlueOf(k)) {
        const uint32_t grey = RedOf(k);
        ForEachBlitPixel(dest, mWidth, source, rows, [&](uint32_t& d, uint32_t s) {
            const uint32_t alpha = TintedAlpha(AlphaOf(k), s);
            if (alpha != 0) d = GreyOver(d, s, grey, alpha);
        });
    } else {
        ForEachBlitPixel(dest, mWidth, source, rows, [&](uint32_t& d, uint32_t s) {
            const uint32_t alpha = TintedAlpha(AlphaOf(k), s);
            if (alpha != 0) d = ColorOver(d, s, k, alpha);
        });
    }
    // Reached even when clipping left no pixels to draw, so such a blit also counts as a change
    // and drops the derived copies.
    MarkBitsChanged();
}

// A fractional position is treated as a rotation by an angle of zero, so clipping, sampling and
// blending are those of BltRotated.
void MemoryImage::BltF(Image* image, float x, float y, const TRect<int32_t>& srcRect, const TRect<int32_t>& clipRect,
                       const Color& color, DrawMode drawMode) {
    if (image != nullptr) image->mDrawn = true;
    BltRotated(image, x, y, srcRect, clipRect, color, drawMode, 0.0, 0.0f, 0.0f);
}

void MemoryImage::BltMirror(Image*, int32_t, int32_t, const TRect<int32_t>&, const Color&, DrawMode) {}

// ---- Stretching -----------------------------------------------------------------------------------------------------

MemoryImage::StretchMapping MemoryImage::MapStretch(const TRect<int32_t>& destRect, const TRect<int32_t>& srcRect,
                                                    const TRect<int32_t>& clipRect, bool mirror) {
    // Works out the source part from what the clip removed. Stretching 200 source pixels onto 100
    // gives fx = 2; a clip that keeps columns 10 to 59 leaves dest.x = 10 and a width of 50, hence
    // source.x = 20 and a source width of 200 + (50 - 100) * 2 = 100.
    const TRect<int32_t> dest = destRect.Intersection(clipRect);
    const double fx = static_cast<double>(srcRect.width) / destRect.width;
    const double fy = static_cast<double>(srcRect.height) / destRect.height;
    // Mirrored, the columns cut on the right of the destination are the ones missing on the left
    // of the source. In the same example 100 - 60 = 40 columns are cut there, so the source starts
    // at 80 instead of 20.
    const double cutLeft = mirror ? (destRect.x + destRect.width) - (dest.x + dest.width) : dest.x - destRect.x;
    const TRect<float> source(static_cast<float>(srcRect.x + cutLeft * fx),
                              static_cast<float>(srcRect.y + (dest.y - destRect.y) * fy),
                              static_cast<float>(srcRect.width + (dest.width - destRect.width) * fx),
                              static_cast<float>(srcRect.height + (dest.height - destRect.height) * fy));
    return {dest, source};
}

void MemoryImage::StretchBlt(Image* image, const TRect<int32_t>& destRect, const TRect<int32_t>& srcRect,
                             const TRect<int32_t>& clipRect, const Color& color, DrawMode, bool fastStretch,
                             bool mirror) {
    if (mirror || image == nullptr) return;
    image->mDrawn = true;
    // The context clips to the image already; the cut keeps a bad clip from writing outside it.
    const TRect<int32_t> clip = clipRect.Intersection(TRect<int32_t>(0, 0, mWidth, mHeight));
    const StretchMapping mapping = MapStretch(destRect, srcRect, clip, false);
    // Written as negated comparisons so that NaN is turned away too. An empty destRect divides by
    // zero in MapStretch and yields NaN sizes, which a plain test for <= 0 would let through.
    if (!(mapping.source.width > 0.0f) || !(mapping.source.height > 0.0f)) return;
    MemoryImage* source = image->AsMemoryImage();
    if (fastStretch) {
        if (source != nullptr && IsWhite(color)) StretchFast(*source, mapping);
        // StretchFast does not mark the change itself, so it happens here, also when the colour
        // was not white and nothing was drawn. StretchFiltered marks its own changes.
        MarkBitsChanged();
        return;
    }
    if (source != nullptr) StretchFiltered(*source, mapping);
}

// Takes one source pixel for each destination pixel and blends it by its alpha. It writes while it
// reads, so an image stretched into itself can sample pixels already drawn. A caller has to follow
// it with MarkBitsChanged.
void MemoryImage::StretchFast(MemoryImage& sourceImage, const StretchMapping& mapping) {
    uint32_t* dest = AccessBits();
    const SourcePixels source(sourceImage);
    if (source.IsEmpty() || dest == nullptr) return;
    const TRect<int32_t>& d = mapping.dest;
    const TRect<float>& s = mapping.source;
    // Source pixels per destination pixel: 100 source columns on 50 destination columns give a
    // step of 2. Callers must pass a non-empty destination area, as StretchBlt does by rejecting
    // empty mappings.
    const double stepX = s.width / static_cast<float>(d.width);
    const double stepY = s.height / static_cast<float>(d.height);
    double v = s.y;
    for (int32_t i = 0; i < d.height; ++i, v += stepY) {
        const int32_t sourceRow = SaturatingToInt(v);
        uint32_t* row = dest + static_cast<ptrdiff_t>(d.y + i) * mWidth + d.x;
        double u = s.x;
        for (int32_t j = 0; j < d.width; ++j) {
            u += stepX;
            const uint32_t sp = source.Sample(SaturatingToInt(u), sourceRow);
            const uint32_t sA = AlphaOf(sp);
            if (sA == 0) continue;
            const uint32_t dp = row[j];
            const uint32_t combined = CombinedAlpha(AlphaOf(dp), sA);
            const uint32_t w = SourceWeight(sA, combined);
            const uint32_t blue = ((((256 - w) * BlueOf(dp)) >> 8) + ((w * BlueOf(sp)) >> 8)) & 0xFF;
            const uint32_t green = ((w * GreenOf(sp) + (256 - w) * GreenOf(dp)) >> 8) & 0xFF;
            const uint32_t red = (((256 - w) * RedOf(dp) + w * RedOf(sp)) >> 8) & 0xFF;
            row[j] = Pack(combined, red, green, blue);
        }
    }
}

namespace {

// Four sums of a resampled pixel, in the order blue, green, red, alpha.
struct Cell {
    // The order matters outside this struct: StretchFiltered reads the channels back by these
    // indices.
    int64_t channel[4] = {0, 0, 0, 0};

    void Add(const Cell& other, int64_t weight) {
        for (int i = 0; i < 4; ++i) channel[i] += other.channel[i] * weight;
    }
    // Colour is weighted by area only and not by alpha, so the colour stored in a fully
    // transparent pixel still takes part in the average of its neighbours.
    void AddPixel(uint32_t pixel, int64_t weight) {
        channel[0] += BlueOf(pixel) * weight;
        channel[1] += GreenOf(pixel) * weight;
        channel[2] += RedOf(pixel) * weight;
        channel[3] += AlphaOf(pixel) * weight;
    }
};

// Weights across sum to 257 and down to 256, so that a full 255 comes out of the >> 16 as 255.
constexpr int64_t kAcrossWeight = 257;
// 255 * 257 * 256 >> 16 is 255, and it remains 255 when truncated weights across add up to only
// 256. The extra unit across absorbs that loss.
constexpr int64_t kDownWeight = 256;
// Results are drawn from cells 1 up to the destination size. Cell 0 and those beyond take the
// shares of source pixels that reach over the edges of the area, and these are never drawn.
constexpr int32_t kGridMargin = 4;

class CellGrid {
public:
    // Every cell starts at zero, which the shrinking paths rely on because they only add. Both
    // sizes must be at least 1, or the clamp in At would have an upper bound below its lower one.
    CellGrid(int32_t columns, int32_t rows)
        : mColumns(columns), mRows(rows), mCells(static_cast<size_t>(columns) * static_cast<size_t>(rows)) {}

    // Cells are clamped into the grid: the edge formulas stay inside it for every sane request.
    Cell& At(int64_t column, int64_t row) {
        const int64_t c = std::clamp<int64_t>(column, 0, mColumns - 1);
        const int64_t r = std::clamp<int64_t>(row, 0, mRows - 1);
        return mCells[static_cast<size_t>(r * mColumns + c)];
    }
    int32_t Columns() const { return mColumns; }

private:
    int32_t mColumns;
    int32_t mRows;
    std::vector<Cell> mCells;
};

int64_t Truncate(double value) {
    return SaturatingToInt(value);
}

// Source row y0 + j of the covered block into row j of the first grid.
void ResampleRow(CellGrid& grid, int32_t j, const SourcePixels& source, int32_t x0, int32_t y0, int32_t sw,
                 const TRect<float>& s, int32_t destWidth) {
    const int32_t sourceRow = y0 + j;
    // Shrinking spreads each source pixel over at most two cells, since ratio is at most 1. For 3
    // pixels onto 2 the ratio is 2/3: pixel 0 gives its whole weight of 171 to cell 1, and pixel 1
    // spans 1.67 to 2.33, giving 85 each to cells 1 and 2. Cell 1 thus collects 256.
    if (s.width >= static_cast<float>(destWidth)) {
        const double ratio = destWidth / static_cast<double>(s.width);
        for (int32_t i = 0; i < sw; ++i) {
            const uint32_t pixel = source.Sample(int64_t{x0} + i, sourceRow);
            // The pixel's left edge in grid columns. The 1 skips the margin cell, and the last
            // term shifts by the fraction of a pixel by which the area starts inside its first
            // source pixel.
            const double e = ratio * i + 1 + ratio * (x0 - s.x);
            const int64_t left = Truncate(e);
            const int64_t right = Truncate(e + ratio);
            if (left == right) {
                grid.At(left, j).AddPixel(pixel, Truncate(kAcrossWeight * ratio));
            } else {
                grid.At(left, j).AddPixel(pixel, Truncate(kAcrossWeight * (right - e)));
                grid.At(left + 1, j).AddPixel(pixel, Truncate(kAcrossWeight * (e + ratio - right)));
            }
        }
        return;
    }
    // Enlarging blends two neighbouring source pixels. The step puts the first and last
    // destination pixels on the first and last source pixels: 2 pixels onto 5 give 0.25, so the
    // second destination pixel gets weights 192 and 65. A width of 1 is separate because destWidth
    // - 1 would be a zero divisor.
    const double step = destWidth == 1 ? s.width / static_cast<double>(destWidth)
                                       : (s.width - 1.0) / static_cast<double>(destWidth - 1);
    for (int32_t l = 1; l <= destWidth + 2; ++l) {
        const double g = (l - 1) * step + s.x;
        const int64_t p = Truncate(g);
        const int64_t w1 = Truncate(kAcrossWeight * (1 - (g - p)));
        Cell& cell = grid.At(l, j);
        cell = Cell();
        cell.AddPixel(source.Sample(p, sourceRow), w1);
        // Taking the rest of the total, rather than truncating a second product, makes the two
        // weights add up to exactly 257.
        cell.AddPixel(source.Sample(p + 1, sourceRow), kAcrossWeight - w1);
    }
}

// Applies the same two methods down the columns, reading the first grid instead of the source.
// After this pass a cell holds channel sums scaled by about 2^16, which StretchFiltered shifts
// away.
void ResampleColumns(CellGrid& out, CellGrid& rows, int32_t y0, int32_t sh, const TRect<float>& s, int32_t destHeight) {
    const int32_t columns = out.Columns();
    if (s.height >= static_cast<float>(destHeight)) {
        const double ratio = destHeight / static_cast<double>(s.height);
        for (int32_t n = 0; n < sh; ++n) {
            const double h = ratio * n + 1 + ratio * (y0 - s.y);
            const int64_t top = Truncate(std::floor(h));
            const int64_t bottom = Truncate(std::floor(h + ratio));
            for (int32_t c = 0; c < columns; ++c) {
                const Cell& cell = rows.At(c, n);
                if (top == bottom) {
                    out.At(c, top).Add(cell, Truncate(kDownWeight * ratio));
                } else {
                    out.At(c, top).Add(cell, Truncate(kDownWeight * (bottom - h)));
                    out.At(c, bottom).Add(cell, Truncate(kDownWeight * (h + ratio - bottom)));
                }
            }
        }
        return;
    }
    const double step = destHeight == 1 ? s.height / static_cast<double>(destHeight)
                                        : (s.height - 1.0) / static_cast<double>(destHeight - 1);
    // Row 0 of the first grid already is source row y0, so positions here start from the fraction
    // of s.y alone, whereas ResampleRow samples the source with absolute columns.
    const double start = s.y - SaturatingToInt(s.y);
    for (int32_t t = 1; t <= destHeight; ++t) {
        const double g = (t - 1) * step + start;
        const int64_t upper = std::clamp<int64_t>(Truncate(g), 0, sh - 1);
        // At the bottom row there is no lower neighbour, so that row is used for both shares and
        // its full weight is kept.
        const int64_t lower = upper == sh - 1 ? upper : upper + 1;
        const int64_t m = Truncate(kDownWeight * (1 - (g - Truncate(g))));
        for (int32_t c = 1; c <= columns - 2; ++c) {
            Cell& cell = out.At(c, t);
            cell = Cell();
            cell.Add(rows.At(c, upper), m);
            cell.Add(rows.At(c, lower), kDownWeight - m);
        }
    }
}

}  // namespace

bool MemoryImage::FilteredStretchFits(int32_t destWidth, int32_t destHeight, int32_t sourceRows) {
    // Empty sizes count as fitting because no grid is made for them; StretchFiltered has already
    // returned in that case.
    if (destWidth < 1 || destHeight < 1 || sourceRows < 1) return true;
    const uint64_t columns = uint64_t{static_cast<uint32_t>(destWidth)} + kGridMargin;
    const uint64_t cells = columns * static_cast<uint32_t>(sourceRows) +
                           columns * (uint64_t{static_cast<uint32_t>(destHeight)} + kGridMargin);
    // A Cell takes 32 bytes, so the limit is 2^28 / 32 = 8388608 cells. A 1920 x 1080 destination
    // needs 1924 * 2000 + 1924 * 1084 = 5933616 for 2000 source rows and fits; with 4000 rows it
    // needs 9781616 and does not.
    return cells <= kMaxPixelCount * sizeof(uint32_t) / sizeof(Cell);
}

// Resamples in two passes, across into one grid and then down into another, and blends the result
// last. All source reads finish before the first destination write, so an image stretched into
// itself is sampled from its old pixels.
void MemoryImage::StretchFiltered(MemoryImage& sourceImage, const StretchMapping& mapping) {
    uint32_t* dest = AccessBits();
    const SourcePixels source(sourceImage);
    if (source.IsEmpty() || dest == nullptr) return;
    const TRect<int32_t>& d = mapping.dest;
    const TRect<float>& s = mapping.source;
    // The block of source pixels the area touches, cut to the source.
    int32_t x0 = SaturatingToInt(std::floor(s.x));
    int32_t y0 = SaturatingToInt(std::floor(s.y));
    // The start's fraction is added before rounding up, so partly covered pixels count at both
    // ends: s.x = 0.5 with a width of 2 touches pixels 0, 1 and 2, and ceil(2.5) = 3.
    int32_t sw = SaturatingToInt(std::ceil(s.width + (s.x - x0)));
    int32_t sh = SaturatingToInt(std::ceil(s.height + (s.y - y0)));
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    sw = static_cast<int32_t>(std::min<int64_t>(sw, int64_t{source.Width()} - x0));
    sh = static_cast<int32_t>(std::min<int64_t>(sh, int64_t{source.Height()} - y0));
    if (sw < 1 || sh < 1 || d.width < 1 || d.height < 1) return;
    // Checked only once sh is cut to the source, since the first grid has a row for each source
    // row really read, and before either grid is allocated.
    if (!FilteredStretchFits(d.width, d.height, sh)) return;

    CellGrid rows(d.width + kGridMargin, sh);
    for (int32_t j = 0; j < sh; ++j) ResampleRow(rows, j, source, x0, y0, sw, s, d.width);
    CellGrid grid(d.width + kGridMargin, d.height + kGridMargin);
    ResampleColumns(grid, rows, y0, sh, s, d.height);

    for (int32_t r = 0; r < d.height; ++r) {
        uint32_t* row = dest + static_cast<ptrdiff_t>(d.y + r) * mWidth + d.x;
        for (int32_t c = 0; c < d.width; ++c) {
            const Cell& cell = grid.At(c + 1, r + 1);
            const auto channel = [&](int i) {
                return static_cast<uint32_t>(std::clamp<int64_t>(cell.channel[i] >> 16, 0, 255));
            };
            const uint32_t a = channel(3);
            if (a == 0) continue;
            const uint32_t dp = row[c];
            const uint32_t combined = CombinedAlpha(AlphaOf(dp), a);
            const uint32_t w = SourceWeight(a, combined);
            const auto mix = [&](uint32_t destChannel, uint32_t sourceChannel) {
                // Each share is rounded down separately and the weights add up to 256, so the sum
                // cannot exceed 255 and needs no mask before packing.
                return (((256 - w) * destChannel) >> 8) + ((sourceChannel * w) >> 8);
            };
            row[c] =
                Pack(combined, mix(RedOf(dp), channel(2)), mix(GreenOf(dp), channel(1)), mix(BlueOf(dp), channel(0)));
        }
    }
    MarkBitsChanged();
}

}  // namespace Kavo
