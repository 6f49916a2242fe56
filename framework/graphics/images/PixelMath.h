#pragma once

#include <cstdint>

#include "framework/foundation/ValueTypes.h"

// The pixel arithmetic the software drawing shares. Every figure is unsigned 32-bit and divisions truncate: the
// rounding of each formula is part of what the drawing looks like, so none of them may be "improved" on its own.

namespace Kavo::Pixels {

inline constexpr uint32_t kAlphaShift = 24;
inline constexpr uint32_t kOpaque = 255;
inline constexpr uint32_t kOpaqueAlpha = 0xFF000000;
inline constexpr uint32_t kRedBlueMask = 0xFF00FF;
inline constexpr uint32_t kGreenMask = 0xFF00;
inline constexpr uint32_t kRedMask = 0xFF0000;
inline constexpr uint32_t kBlueMask = 0xFF;
inline constexpr uint32_t kColorMask = 0xFFFFFF;

constexpr uint32_t AlphaOf(uint32_t pixel) {
    return pixel >> kAlphaShift;
}
constexpr uint32_t RedOf(uint32_t pixel) {
    return (pixel >> 16) & 0xFF;
}
constexpr uint32_t GreenOf(uint32_t pixel) {
    return (pixel >> 8) & 0xFF;
}
constexpr uint32_t BlueOf(uint32_t pixel) {
    return pixel & 0xFF;
}
constexpr uint32_t Pack(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
    return (alpha << kAlphaShift) | (red << 16) | (green << 8) | blue;
}

/// The colour's packed word, each channel cut to its byte.
constexpr uint32_t PackColor(const Color& color) {
    return Pack(static_cast<uint32_t>(color.mAlpha) & 0xFF, static_cast<uint32_t>(color.mRed) & 0xFF,
                static_cast<uint32_t>(color.mGreen) & 0xFF, static_cast<uint32_t>(color.mBlue) & 0xFF);
}

constexpr bool IsWhite(const Color& color) {
    return color == Color(255, 255, 255, 255);
}

/// The destination alpha after laying alpha a over alpha dA.
constexpr uint32_t CombinedAlpha(uint32_t destAlpha, uint32_t alpha) {
    return destAlpha + (kOpaque - destAlpha) * alpha / kOpaque;
}

/// The source's share (0-255) of the combined alpha; 0 when both alphas are 0.
constexpr uint32_t SourceWeight(uint32_t alpha, uint32_t combinedAlpha) {
    return combinedAlpha == 0 ? 0 : alpha * kOpaque / combinedAlpha;
}

/// Colour k over pixel d at alpha a: the destination alpha accumulates and the colour is the mix weighted by the
/// source's share of the new alpha. Used by fills, coverage spans and anti-aliased lines.
constexpr uint32_t Blend(uint32_t dest, uint32_t color, uint32_t alpha) {
    const uint32_t combined = CombinedAlpha(AlphaOf(dest), alpha);
    const uint32_t w = SourceWeight(alpha, combined);
    const uint32_t redBlue = (((dest & kRedBlueMask) * (256 - w) + (color & kRedBlueMask) * w) >> 8) & kRedBlueMask;
    const uint32_t green = (((dest & kGreenMask) * (256 - w) + (color & kGreenMask) * w) >> 8) & kGreenMask;
    return (combined << kAlphaShift) | redBlue | green;
}

}  // namespace Kavo::Pixels
