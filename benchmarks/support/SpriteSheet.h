#pragma once

// The sprite sheet the sprite-drawing benchmarks draw from: an 8 x 8 grid of round 64-pixel sprites, as game art is
// shaped, each cell in its own colour, and the check of a colour read back from a 16-bit frame.

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace BenchSheet {

constexpr int32_t kSpriteSide = 64;
constexpr int32_t kSheetCells = 8;  // cells along each side of the sheet
constexpr int32_t kSheetSide = kSpriteSide * kSheetCells;
// Radii of a sprite: opaque inside the first, translucent out to the second, transparent beyond.
constexpr double kOpaqueRadius = 24.0;
constexpr double kOuterRadius = 31.0;
constexpr uint32_t kOpaque = 0xFF;
// A channel read back may be off by a step of the five bits RGB 565 keeps of it.
constexpr int32_t kRounding = 8;

/// A pixel of the sheet, 0xAARRGGBB.
inline uint32_t SheetPixel(int32_t x, int32_t y) {
    const auto cell = static_cast<uint32_t>((y / kSpriteSide) * kSheetCells + x / kSpriteSide);
    const double centre = (kSpriteSide - 1) / 2.0;
    const double radius = std::hypot(x % kSpriteSide - centre, y % kSpriteSide - centre);
    uint32_t alpha = 0;
    if (radius < kOpaqueRadius) {
        alpha = kOpaque;
    } else if (radius < kOuterRadius) {
        alpha = static_cast<uint32_t>(kOpaque * (kOuterRadius - radius) / (kOuterRadius - kOpaqueRadius));
    }
    return alpha << 24 | ((0x204060u + cell * 0x030507u) & 0xFFFFFFu);
}

/// Whether the red, green and blue bytes read back show the expected colour, within the rounding.
inline bool ShowsColour(uint32_t expected, uint8_t red, uint8_t green, uint8_t blue) {
    const auto near = [](uint32_t want, uint8_t got) {
        return std::abs(static_cast<int32_t>(want & 0xFF) - static_cast<int32_t>(got)) <= kRounding;
    };
    return near(expected >> 16, red) && near(expected >> 8, green) && near(expected, blue);
}

}  // namespace BenchSheet
