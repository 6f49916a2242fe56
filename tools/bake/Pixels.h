#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/graphics/files/ImageLib.h"
#include "framework/resources/BundleLayout.h"

// The baker's pixels: a picture the image library decoded, its alpha images merged, as straight-alpha RGBA packed
// in one of the bundle's pixel formats.

namespace bake {

/// Straight-alpha pixels, four bytes each (red, green, blue, alpha), row after row.
struct RgbaImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;

    uint8_t* At(uint32_t x, uint32_t y) { return &rgba[(size_t{y} * width + x) * 4]; }
    const uint8_t* At(uint32_t x, uint32_t y) const { return &rgba[(size_t{y} * width + x) * 4]; }
};

/// The decoded picture's 0xAARRGGBB words as bytes.
RgbaImage ToRgba(const ImageLib::Image& image);

/// The pixels in the format, each channel cut to its top bits, 16-bit pixels low byte first, tiled formats tile by
/// tile; padded with zeros to the stream's alignment. Width and height of a tiled format are whole tiles.
std::vector<uint8_t> PackPixels(const RgbaImage& image, Kavo::Bundle::PixelFormat format);

/// The format named by the manifest's "format" attribute (empty: bgra8888); none for an unknown name.
std::optional<Kavo::Bundle::PixelFormat> ParsePixelFormat(const std::string& name);

}  // namespace bake
