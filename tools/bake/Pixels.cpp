/*
 * Turns decoded pictures into the pixel bytes of a bundle stream. ToRgba first spreads the image
 * library's packed words into RGBA bytes, and PackPixels then reorders or narrows those bytes for
 * the chosen format, through AppendPixel and Pack16 except in the plain 32-bit case.
 * ParsePixelFormat picks that format by name from a fixed table. No state is kept between calls.
 */
#include "tools/bake/Pixels.h"

#include <array>

namespace bake {

using Kavo::Bundle::PixelFormat;

namespace {

struct FormatName {
    const char* name;
    PixelFormat format;
};
// The only spellings ParsePixelFormat accepts, apart from the empty name. A new 16-bit format
// needs an entry here and a case in Pack16, or its pixels pack to 0.
constexpr std::array kFormatNames = {
    FormatName{"bgra8888", PixelFormat::Bgra8888},
    FormatName{"rgba4444", PixelFormat::Rgba4444},
    FormatName{"rgb565", PixelFormat::Rgb565},
    FormatName{"rgba5551", PixelFormat::Rgba5551},
    FormatName{"rgba4444tiles", PixelFormat::Rgba4444Tiles},
    FormatName{"rgb565tiles", PixelFormat::Rgb565Tiles},
    FormatName{"rgba5551tiles", PixelFormat::Rgba5551Tiles},
};

/// The 16-bit form of one pixel, its channels cut to their top bits.
uint16_t Pack16(const uint8_t* p, PixelFormat format) {
    const uint32_t r = p[0], g = p[1], b = p[2], a = p[3];
    switch (format) {
        case PixelFormat::Rgba4444:
        case PixelFormat::Rgba4444Tiles:
            // Red 255, green 128, blue 64, alpha 255 gives the nibbles F, 8, 4, F, so 0xF84F,
            // which AppendPixel writes as 4F F8.
            return static_cast<uint16_t>((r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | a >> 4);
        case PixelFormat::Rgb565:
        case PixelFormat::Rgb565Tiles:
            // Green keeps six bits and alpha is dropped: 255, 128, 64 gives 31, 32, 8, packed as
            // 0xFC08.
            return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
        case PixelFormat::Rgba5551:
        case PixelFormat::Rgba5551Tiles:
            // Alpha becomes a single bit, so 127 turns fully transparent and 128 fully opaque.
            return static_cast<uint16_t>((r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | a >> 7);
        case PixelFormat::Bgra8888:
            break;
    }
    return 0;
}

void AppendPixel(const uint8_t* p, PixelFormat format, std::vector<uint8_t>* out) {
    if (format == PixelFormat::Bgra8888) {
        out->insert(out->end(), {p[2], p[1], p[0], p[3]});
        return;
    }
    const uint16_t value = Pack16(p, format);
    out->push_back(static_cast<uint8_t>(value));
    out->push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

RgbaImage ToRgba(const ImageLib::Image& image) {
    RgbaImage rgba;
    rgba.width = static_cast<uint32_t>(image.GetWidth());
    rgba.height = static_cast<uint32_t>(image.GetHeight());
    const uint32_t* words = image.GetBits();
    const size_t count = image.GetPixelCount();
    // The result then has its width and height set but an empty rgba, so At must not be called on
    // it.
    if (words == nullptr) return rgba;
    // Written through a pointer: a page holds millions of pixels, and a debug build's per-pixel insert is slow.
    rgba.rgba.resize(count * 4);
    uint8_t* to = rgba.rgba.data();
    for (size_t i = 0; i < count; ++i, to += 4) {
        // Shifting the value keeps the result independent of the host's byte order: 0x80FF4020
        // becomes FF 40 20 80.
        const uint32_t w = words[i];
        to[0] = static_cast<uint8_t>(w >> 16);
        to[1] = static_cast<uint8_t>(w >> 8);
        to[2] = static_cast<uint8_t>(w);
        to[3] = static_cast<uint8_t>(w >> 24);
    }
    return rgba;
}

std::vector<uint8_t> PackPixels(const RgbaImage& image, PixelFormat format) {
    using namespace Kavo::Bundle;
    const auto info = DescribeFormat(static_cast<uint32_t>(format));
    std::vector<uint8_t> out;
    out.reserve(ImageStreamSize(image.height, image.width * info->bytesPerPixel, info->tiled));
    if (info->tiled) {
        // Tiles go left to right, then down, with rows inside each tile. The pixel at x =
        // kTileSide, y = 0 therefore follows the whole first tile, at index kTileSide * kTileSide.
        // The divisions round down, so a partial tile at an edge would be left out.
        for (uint32_t ty = 0; ty < image.height / kTileSide; ++ty) {
            for (uint32_t tx = 0; tx < image.width / kTileSide; ++tx) {
                for (uint32_t y = 0; y < kTileSide; ++y) {
                    for (uint32_t x = 0; x < kTileSide; ++x) {
                        AppendPixel(image.At(tx * kTileSide + x, ty * kTileSide + y), format, &out);
                    }
                }
            }
        }
    } else if (format == PixelFormat::Bgra8888) {
        // The common case, written through a pointer: pages are large and a debug build's inserts are slow.
        out.resize(static_cast<size_t>(image.width) * image.height * 4);
        // The byte order here must match the Bgra8888 branch of AppendPixel.
        uint8_t* to = out.data();
        for (uint32_t y = 0; y < image.height; ++y) {
            for (uint32_t x = 0; x < image.width; ++x, to += 4) {
                const uint8_t* p = image.At(x, y);
                to[0] = p[2];
                to[1] = p[1];
                to[2] = p[0];
                to[3] = p[3];
            }
        }
    } else {
        for (uint32_t y = 0; y < image.height; ++y) {
            for (uint32_t x = 0; x < image.width; ++x) AppendPixel(image.At(x, y), format, &out);
        }
    }
    out.resize(RoundUp(out.size(), kStreamAlign), 0);
    return out;
}

std::optional<PixelFormat> ParsePixelFormat(const std::string& name) {
    if (name.empty()) return PixelFormat::Bgra8888;
    // The match is exact and case-sensitive: "rgb565" is found, "RGB565" is not.
    for (const FormatName& entry : kFormatNames) {
        if (name == entry.name) return entry.format;
    }
    return std::nullopt;
}

}  // namespace bake
