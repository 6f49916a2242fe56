#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A ".font" file of the content: which outline face to rasterise, at what pixel size, which characters, and the
// layers the bitmap font draws them in (tools/bake/FontFiles.md gives the syntax).

namespace bake {

/// How a layer's glyphs are drawn from the face's coverage.
enum class LayerEffect {
    Plain,    // the glyph as rasterised
    Shadow,   // the glyph as rasterised, moved by the layer's offset
    Outline,  // the glyph grown by the outline width on every side
};

struct FontLayerSpec {
    std::string name;
    uint8_t red = 255, green = 255, blue = 255, alpha = 255;  // the layer's colour multiplier
    LayerEffect effect = LayerEffect::Plain;
    int32_t offsetX = 0, offsetY = 0;  // a shadow's displacement, in pixels
    int32_t outlineWidth = 0;          // an outline's width, in pixels
    std::optional<int32_t> order;      // draw order; the layer's place in the file when not given
};

struct FontSpec {
    std::string face;                   // a file name or path of the outline font
    int32_t pixelSize = 0;              // the em, in pixels
    std::vector<uint32_t> characters;   // ascending, each once
    std::vector<FontLayerSpec> layers;  // in the order they are written
};

/// The characters a file names when it names none: printable ASCII.
inline constexpr uint32_t kFirstDefaultCharacter = 0x20;
inline constexpr uint32_t kLastDefaultCharacter = 0x7E;
/// The description is written in UTF-8 and its compiled twin stores 16-bit codes: the Basic Multilingual Plane.
inline constexpr uint32_t kLastWritableCharacter = 0xFFFF;

/// Reads a ".font" file's text; none, with the reason (and its line) in `error`, when it is not well formed.
std::optional<FontSpec> ParseFontSpec(const std::string& text, std::string* error);

}  // namespace bake
