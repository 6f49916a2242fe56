#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/graphics/images/PixelMath.h"

// The two source-over loops that most drawing runs through, each in its plain form, one pixel at a time, and a
// vector form that blends four pixels at a time with exactly the plain form's arithmetic. The blits call the vector
// forms on sources that hold their own bits and do not overlap the destination; the plain forms stay as their
// reference.

namespace Kavo::Pixels {

// Source-over of a white-drawn source pixel with destination alpha; even an opaque source pixel is mixed, so 255
// over 0 gives 254.
constexpr uint32_t WhiteOver(uint32_t dest, uint32_t source) {
    const uint32_t alpha = AlphaOf(source);
    // An opaque pixel always lands at alpha 255 with weight 255; only translucent ones need the divisions.
    const uint32_t combined = alpha == kOpaque ? kOpaque : CombinedAlpha(AlphaOf(dest), alpha);
    const uint32_t w = alpha == kOpaque ? kOpaque : SourceWeight(alpha, combined);
    const uint32_t redBlue =
        ((((dest & kRedBlueMask) * (256 - w)) >> 8) + (((source & kRedBlueMask) * w) >> 8)) & kRedBlueMask;
    const uint32_t green = ((((dest & kGreenMask) * (256 - w)) >> 8) + (((source & kGreenMask) * w) >> 8)) & kGreenMask;
    return (combined << kAlphaShift) | redBlue | green;
}

// Over a destination known to be opaque: the result stays opaque.
constexpr uint32_t OverOpaque(uint32_t dest, uint32_t source) {
    const uint32_t alpha = AlphaOf(source);
    const uint32_t redBlue =
        ((((256 - alpha) * (dest & kRedBlueMask)) >> 8) + ((alpha * (source & kRedBlueMask)) >> 8)) & kRedBlueMask;
    const uint32_t green =
        ((((256 - alpha) * (dest & kGreenMask)) >> 8) + ((alpha * (source & kGreenMask)) >> 8)) & kGreenMask;
    return kOpaqueAlpha | redBlue | green;
}

/// Makes the vector forms use AVX2's eight pixels at a time (the default where the processor has it) or SSE2's four;
/// false, changing nothing, when asked for AVX2 on a processor without it. Both give the plain forms' pixels.
bool SelectWideVectors(bool wide);

/// White source-over onto a destination with alpha: pixels of alpha 0 are skipped, the others mixed by their share of
/// the combined alpha, which the destination takes.
void WhiteOverRowPlain(uint32_t* dest, const uint32_t* source, size_t count);
void WhiteOverRow(uint32_t* dest, const uint32_t* source, size_t count);

/// The copy of an opaque run. The runs are short (a run table stores at most 255 pixels), where a plain loop of
/// vector moves starts faster than the string copy that the compiler makes of a bounded memcpy.
void CopyRow(uint32_t* dest, const uint32_t* source, size_t count);

/// Source-over onto a destination known to be opaque: every pixel mixed by its own alpha, the result opaque.
void OverOpaqueRowPlain(uint32_t* dest, const uint32_t* source, size_t count);
void OverOpaqueRow(uint32_t* dest, const uint32_t* source, size_t count);

}  // namespace Kavo::Pixels
