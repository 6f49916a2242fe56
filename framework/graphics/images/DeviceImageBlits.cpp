/*
 * The four public blits mark the source as drawn, ask it for its memory image and stop when there
 * is none or when this image's surface is detached. Control then passes to one of two shared
 * workers, DrawNormalBlit or DrawAdditiveBlit, which lock the surface, clip, gather the source's
 * arrays in a SourceView and let WalkRuns hand the pixels to a blitter that computes the words to
 * write. Only an unmirrored normal blit in white, from a source with neither transparency flag,
 * leaves this path, for the plain copy loop in NormalBlt. A step that fails returns without
 * drawing.
 */
#include <algorithm>
#include <array>

#include "framework/graphics/images/DeviceImage.h"
#include "framework/graphics/images/DeviceSurfacePixels.h"

// The surface route's blits, plain and mirrored, normal and additive. Sources come premultiplied in the display's
// layout with the memory image's run tables, so the inner loops only copy, add and blend, and skip transparent
// stretches a run at a time.

namespace Kavo {

namespace {

using namespace SurfacePixels;

/// The part of a blit that lies inside both images: source rectangle and where its left column lands. Mirrored,
/// source column sx + j lands on column x + width - 1 - j.
struct BlitArea {
    // Width or height can come out of ClipBlit as zero or negative, which means there is nothing
    // to draw.
    TRect<int32_t> source;
    int32_t x = 0;
    int32_t y = 0;
};

// Clips against the source first and the destination second; every cut leaves the surviving pixels
// landing where they did before. An area that misses either image is not reported separately, so
// callers must test the size or use loops that do not run for it.
BlitArea ClipBlit(TRect<int32_t> source, int32_t x, int32_t y, const MemoryImage& from, const MemoryImage& to,
                  bool mirror) {
    // Unmirrored, losing k left columns moves the landing column right by k. Mirrored, those
    // columns land at the right end, so x stays.
    const auto cutFromSourceLeft = [&](int32_t k) {
        if (k <= 0) return;
        source.x += k;
        source.width -= k;
        if (!mirror) x += k;
    };
    // The reverse case: mirrored, the source's right columns land leftmost, so dropping them moves
    // x.
    const auto cutFromSourceRight = [&](int32_t k) {
        if (k <= 0) return;
        source.width -= k;
        if (mirror) x += k;
    };
    cutFromSourceLeft(-source.x);
    cutFromSourceRight(source.x + source.width - from.mWidth);
    // Rows never flip, so a top cut moves y in both modes: source.y = -2, height 10, y = 5 becomes
    // source.y = 0, height 8, y = 7.
    if (source.y < 0) {
        y -= source.y;
        source.height += source.y;
        source.y = 0;
    }
    source.height = std::min(source.height, from.mHeight - source.y);
    // Columns of the destination outside it, as cuts of the source.
    const int32_t destLeftCut = -x;
    // Both cuts are measured before either is applied, which holds because cutting one side leaves
    // the other edge in place. Mirrored with x = -3, width 10 and a destination 5 wide, the cuts
    // are 3 and 2: the width drops to 7 with x = 0, then source.x advances by 2 and the width ends
    // at 5.
    const int32_t destRightCut = x + source.width - to.mWidth;
    if (mirror) {
        if (destLeftCut > 0) {
            source.width -= destLeftCut;
            x = 0;
        }
        cutFromSourceLeft(destRightCut);
    } else {
        cutFromSourceLeft(destLeftCut);
        cutFromSourceRight(destRightCut);
    }
    if (y < 0) {
        source.y -= y;
        source.height += y;
        y = 0;
    }
    source.height = std::min(source.height, to.mHeight - y);
    return {source, x, y};
}

/// What a blit reads of its source: the premultiplied words and, for a palette image, the indices into them.
struct SourceView {
    // One word per pixel, or one per palette entry when indices is set; read it through At, which
    // picks the right form.
    const uint32_t* premultiplied = nullptr;
    const uint8_t* indices = nullptr;
    // Indexed by pixel even for a palette image. The plain copy leaves it null because it never
    // calls WalkRuns.
    const uint8_t* runs = nullptr;
    int32_t width = 0;

    uint32_t At(size_t i) const { return indices != nullptr ? premultiplied[indices[i]] : premultiplied[i]; }
};

// Sorted by cost: White needs no multiplication by the colour, Grey uses one factor for all three
// channels, and Other multiplies each channel by its own.
enum class BlitColor {
    White,
    Grey,
    Other,
};

struct NormalBlitter {
    // Refers to the surface inside the caller's SurfaceLock, so a blitter must not outlive that
    // lock.
    const Surface& s;
    std::array<uint32_t, 3> premultiplied;  // the colour's, r' g' b'
    uint32_t colorAlpha;
    BlitColor kind;

    // A pixel of an opaque run.
    uint32_t Opaque(uint32_t n) const {
        if (kind == BlitColor::White) return n;
        // The factor is cut to five bits so that one multiplication scales all the spread
        // channels: 128 >> 3 is 16, and 16 / 32 halves each of them.
        if (kind == BlitColor::Grey && s.IsFast16()) {
            const uint32_t m = s.SpreadMask();
            return Fold((((premultiplied[0] >> 3) * Spread(n, m)) >> 5) & m);
        }
        if (kind == BlitColor::Grey && s.bits == SurfaceBits::ThirtyTwo) {
            const uint32_t k = premultiplied[0];
            return (((k * (n & kRedBlue32)) >> 8) & kRedBlue32) | (((k * (n & kGreen32)) >> 8) & kGreen32);
        }
        uint32_t word = 0;
        for (size_t i = 0; i < premultiplied.size(); ++i) {
            const uint32_t x = s.channels[i].mask;
            word += ((premultiplied[i] * (n & x)) >> 8) & x;
        }
        return word;
    }

    // A pixel blended over d; alpha is the source pixel's own.
    uint32_t Blended(uint32_t n, uint32_t d, uint32_t alpha) const {
        if (kind == BlitColor::White) return BlendWhite(n, d, alpha);
        // The two alphas multiply: 128 and 128 give 16384 / 255 = 64, so the destination keeps
        // (256 - 64) / 256, three quarters. The source term needs no alpha factor, as both n and
        // the colour are already premultiplied.
        const uint32_t beta = colorAlpha * alpha / kOpaque;
        if (kind == BlitColor::Grey && s.IsFast16()) {
            const uint32_t m = s.SpreadMask();
            return Fold(((((256 - beta) >> 3) * Spread(d, m) + (premultiplied[0] >> 3) * Spread(n, m)) >> 5) & m);
        }
        if (kind == BlitColor::Grey && s.bits == SurfaceBits::ThirtyTwo) {
            // Two channels can share a multiplication because a channel's sum stays below 65536
            // while premultiplied values do not exceed their alpha; larger values would carry into
            // the neighbouring channel.
            const uint32_t k = premultiplied[0];
            return ((((256 - beta) * (d & kRedBlue32) + k * (n & kRedBlue32)) >> 8) & kRedBlue32) |
                   ((((256 - beta) * (d & kGreen32) + k * (n & kGreen32)) >> 8) & kGreen32);
        }
        uint32_t word = 0;
        for (size_t i = 0; i < premultiplied.size(); ++i) {
            const uint32_t x = s.channels[i].mask;
            word += ((((256 - beta) * (d & x) + premultiplied[i] * (n & x)) >> 8) & x);
        }
        return word;
    }

    // The source word is added whole and only the destination is weighted. Weighting by 256 -
    // alpha rather than 255 - alpha lets alpha 0 keep the destination exactly.
    uint32_t BlendWhite(uint32_t n, uint32_t d, uint32_t alpha) const {
        if (s.IsFast16()) {
            const uint32_t m = s.SpreadMask();
            const uint32_t u = ((((256 - alpha) >> 3) * Spread(d, m)) >> 5) & m;
            // Adding u >> 16 folds the spread halves back together, and the mask drops whatever n
            // carries above its sixteen pixel bits.
            return (n + u + (u >> 16)) & kLow16;
        }
        if (s.bits == SurfaceBits::Sixteen) {
            uint32_t word = n;
            for (const Channel& c : s.channels) word += (((256 - alpha) * (d & c.mask)) >> 8) & c.mask;
            return word;
        }
        return n + ((((256 - alpha) * (d & kRedBlue32)) >> 8) & kRedBlue32) +
               ((((256 - alpha) * (d & kGreen32)) >> 8) & kGreen32);
    }
};

// Adds per channel through the surface's addTable, so HasAddTables must be checked before one is
// used.
struct AdditiveBlitter {
    const Surface& s;
    std::array<uint32_t, 3> scaled;  // a c / 255 of each channel of the colour
    bool white;

    uint32_t Add(uint32_t n, uint32_t d) const {
        uint32_t word = 0;
        for (size_t i = 0; i < s.channels.size(); ++i) {
            const Channel& c = s.channels[i];
            // The index can reach twice the channel's largest value, so the table has to cover
            // sums and not just channel values. With scaled = 128, a source channel of 200
            // contributes 100.
            const uint32_t index =
                white ? ShiftRight((d & c.mask) + (n & c.mask), c.shift)
                      : (scaled[i] * ShiftRight(n & c.mask, c.shift)) / 256 + ShiftRight(d & c.mask, c.shift);
            word |= ShiftLeft(c.addTable[index], c.shift);
        }
        return word;
    }
};

// Walks every row of the area run by run; visit(n index, destination x, y, run length, first pixel's word).
template <typename Visit>
void WalkRuns(const SourceView& source, const BlitArea& area, bool mirror, Visit visit) {
    const TRect<int32_t>& r = area.source;
    for (int32_t row = 0; row < r.height; ++row) {
        const size_t base = static_cast<size_t>(r.y + row) * static_cast<size_t>(source.width) + r.x;
        int32_t column = 0;
        while (column < r.width) {
            const size_t first = base + column;
            // Clipping can start a row in the middle of a run, so the length is looked up at the
            // current pixel. The lower bound keeps a zero entry from stalling the loop; the upper
            // one stops at the clipped edge: an entry of 20 at column 7 of 10 gives 3.
            const int32_t run = std::clamp<int32_t>(source.runs[first], 1, r.width - column);
            for (int32_t j = 0; j < run; ++j) {
                const int32_t c = column + j;
                const int32_t destX = mirror ? area.x + r.width - 1 - c : area.x + c;
                // The word is passed only for a run's first pixel and is 0 afterwards, so the
                // visitor must remember what it decided there.
                visit(first + j, destX, area.y + row, j == 0 ? source.At(first) : 0u, j == 0);
            }
            column += run;
        }
    }
}

// White is tested first because it would also pass as grey. Equality is tested on the
// premultiplied values, since the blitter uses premultiplied[0] for all three channels.
BlitColor KindOf(const Color& color, const std::array<uint32_t, 3>& premultiplied) {
    if (Pixels::IsWhite(color)) return BlitColor::White;
    if (premultiplied[0] == premultiplied[1] && premultiplied[1] == premultiplied[2]) return BlitColor::Grey;
    return BlitColor::Other;
}

enum class Mirror : bool {
    No = false,
    Yes = true,
};

void DrawNormalBlit(DeviceImage& dest, MemoryImage& source, int32_t x, int32_t y, const TRect<int32_t>& srcRect,
                    const Color& color, Mirror mirror) {
    const NativeDisplay& display = DisplayOf(dest);
    SurfaceLock lock(dest);
    if (!lock.Begin(display)) return;
    const Surface& s = lock.surface;
    const BlitArea area = ClipBlit(srcRect, x, y, source, dest, mirror == Mirror::Yes);
    if (area.source.width <= 0 || area.source.height <= 0) return;
    SourceView view{source.GetPremultipliedData(display), source.mPalette ? source.mColorIndices.get() : nullptr,
                    source.GetAlphaRuns(), source.mWidth};
    if (view.premultiplied == nullptr || view.runs == nullptr) return;
    const std::array<uint32_t, 3> premultiplied = Premultiplied(color);
    const uint32_t colorAlpha = AlphaOfColor(color);
    const NormalBlitter blitter{s, premultiplied, colorAlpha, KindOf(color, premultiplied)};
    bool opaqueRun = false;
    bool skipRun = false;
    WalkRuns(view, area, mirror == Mirror::Yes, [&](size_t i, int32_t dx, int32_t dy, uint32_t first, bool starts) {
        if (starts) {
            // One decision covers the whole run. An opaque run may skip reading the destination
            // only if the colour does not thin it; otherwise each pixel is blended with its own
            // alpha.
            const uint32_t alpha = Pixels::AlphaOf(first);
            skipRun = alpha == 0;
            opaqueRun = alpha == kOpaque && (blitter.kind == BlitColor::White || colorAlpha == kOpaque);
        }
        if (skipRun) return;
        const uint32_t n = view.At(i);
        if (opaqueRun) {
            s.Write(dx, dy, blitter.Opaque(n));
        } else {
            s.Write(dx, dy, blitter.Blended(n, s.Read(dx, dy), Pixels::AlphaOf(n)));
        }
    });
}

void DrawAdditiveBlit(DeviceImage& dest, MemoryImage& source, int32_t x, int32_t y, const TRect<int32_t>& srcRect,
                      const Color& color, Mirror mirror) {
    const NativeDisplay& display = DisplayOf(dest);
    SurfaceLock lock(dest);
    if (!lock.Begin(display)) return;
    lock.Again();
    const Surface& s = lock.surface;
    if (!s.HasAddTables()) return;
    const BlitArea area = ClipBlit(srcRect, x, y, source, dest, mirror == Mirror::Yes);
    if (area.source.width <= 0 || area.source.height <= 0) return;
    const uint32_t* premultipliedData = source.GetPremultipliedData(display);
    source.CommitChanges();
    SourceView view{premultipliedData, source.mPalette ? source.mColorIndices.get() : nullptr,
                    source.GetAdditiveRuns(display), source.mWidth};
    if (view.premultiplied == nullptr || view.runs == nullptr) return;
    const std::array<uint32_t, 3> rgb = ChannelsOf(color);
    const uint32_t a = AlphaOfColor(color);
    // Alpha is folded into the colour once, before the loop: a = 128 and c = 200 give 25600 / 255
    // = 100.
    const AdditiveBlitter blitter{
        s, {a * rgb[0] / kOpaque, a * rgb[1] / kOpaque, a * rgb[2] / kOpaque}, Pixels::IsWhite(color)};
    bool skipRun = false;
    WalkRuns(view, area, mirror == Mirror::Yes, [&](size_t i, int32_t dx, int32_t dy, uint32_t first, bool starts) {
        // Tests the colour bits rather than alpha, because adding black changes nothing whatever
        // its alpha is.
        if (starts) skipRun = (first & kColorBits) == 0;
        if (!skipRun) s.Write(dx, dy, blitter.Add(view.At(i), s.Read(dx, dy)));
    });
}

}  // namespace

void DeviceImage::NormalBlt(Image* image, int32_t x, int32_t y, const TRect<int32_t>& srcRect, const Color& color) {
    if (image == nullptr) return;
    // Set before the checks below, so the source counts as drawn even when nothing reaches the
    // surface.
    image->mDrawn = true;
    MemoryImage* source = image->AsMemoryImage();
    if (source == nullptr || mSurfaceDetached) return;
    // The commit must precede the flag tests below, since the transparency flags may be out of
    // date until then.
    source->CommitChanges();
    const bool opaqueCopy = !source->mHasAlpha && !source->mHasTransparency && Pixels::IsWhite(color);
    if (!opaqueCopy) {
        DrawNormalBlit(*this, *source, x, y, srcRect, color, Mirror::No);
        return;
    }
    // A source that keeps its own surface is not copied from here.
    DeviceImage* deviceSource = source->AsDeviceImage();
    // With a surface on the source, the copy goes ahead only when the source is a render target
    // and this image is not.
    if (deviceSource != nullptr && deviceSource->GetSurface() != nullptr &&
        (HasImageFlag(ImageFlag::RenderTarget) || !source->HasImageFlag(ImageFlag::RenderTarget))) {
        return;
    }
    const NativeDisplay& display = DisplayOf(*this);
    SurfaceLock lock(*this);
    if (!lock.Begin(display)) return;
    const BlitArea area = ClipBlit(srcRect, x, y, *source, *this, false);
    const SourceView view{source->GetPremultipliedData(display),
                          source->mPalette ? source->mColorIndices.get() : nullptr, nullptr, source->mWidth};
    if (view.premultiplied == nullptr) return;
    const Surface& s = lock.surface;
    // On a sixteen-bit surface only the low half of the word is pixel data.
    const uint32_t keep = s.bits == SurfaceBits::Sixteen ? kLow16 : 0xFFFFFFFF;
    // No size check is needed: an area clipped to zero or less runs neither loop.
    for (int32_t row = 0; row < area.source.height; ++row) {
        const size_t base = static_cast<size_t>(area.source.y + row) * source->mWidth + area.source.x;
        for (int32_t c = 0; c < area.source.width; ++c) s.Write(area.x + c, area.y + row, view.At(base + c) & keep);
    }
}

void DeviceImage::AdditiveBlt(Image* image, int32_t x, int32_t y, const TRect<int32_t>& srcRect, const Color& color) {
    if (image == nullptr) return;
    image->mDrawn = true;
    MemoryImage* source = image->AsMemoryImage();
    if (source == nullptr || mSurfaceDetached) return;
    // No commit is made here because DrawAdditiveBlit does it.
    DrawAdditiveBlit(*this, *source, x, y, srcRect, color, Mirror::No);
}

void DeviceImage::NormalBltMirror(Image* image, int32_t x, int32_t y, const TRect<int32_t>& srcRect,
                                  const Color& color) {
    if (image == nullptr) return;
    image->mDrawn = true;
    MemoryImage* source = image->AsMemoryImage();
    if (source == nullptr || mSurfaceDetached) return;
    source->CommitChanges();
    // There is no plain-copy shortcut when mirrored; an opaque source in white goes through the
    // run walk and is written unblended there.
    DrawNormalBlit(*this, *source, x, y, srcRect, color, Mirror::Yes);
}

void DeviceImage::AdditiveBltMirror(Image* image, int32_t x, int32_t y, const TRect<int32_t>& srcRect,
                                    const Color& color) {
    if (image == nullptr) return;
    image->mDrawn = true;
    MemoryImage* source = image->AsMemoryImage();
    if (source == nullptr || mSurfaceDetached) return;
    DrawAdditiveBlit(*this, *source, x, y, srcRect, color, Mirror::Yes);
}

}  // namespace Kavo
