#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// An outline face rasterised at one pixel size: each character's 8-bit coverage with its placement and advance
// (FreeType, hinted as the face asks), and the pair adjustments the face's positioning tables give (HarfBuzz
// shaping each pair, since faces keep their kerning in those tables rather than in a kerning table).

namespace bake {

struct RasterGlyph {
    uint32_t code = 0;
    int32_t left = 0;               // ink's first column from the pen
    int32_t top = 0;                // ink's first row above the baseline
    int32_t width = 0;              // ink columns
    int32_t rows = 0;               // ink rows
    int32_t advance = 0;            // whole pixels
    std::vector<uint8_t> coverage;  // width x rows, row after row
};

struct KerningPair {
    uint32_t first = 0;
    uint32_t second = 0;
    int32_t offset = 0;  // whole pixels added to the first character's advance
};

struct RasterFont {
    int32_t ascent = 0;                // rows above the baseline that every glyph fits in
    int32_t descent = 0;               // rows below it
    int32_t lineHeight = 0;            // the face's line spacing, at least ascent + descent
    std::vector<RasterGlyph> glyphs;   // the characters the face has, in the order asked
    std::vector<KerningPair> kerning;  // pairs whose adjustment is a whole pixel or more, by first then second
};

/// The face file a ".font" names: a path as given, else beside the ".font" file, else by file name under the
/// system font folder. None when it is nowhere.
std::optional<std::filesystem::path> FindFace(const std::string& face, const std::filesystem::path& besideFolder);

/// Rasterises the characters the face has; none, with the reason in `error`, when the face cannot be used.
std::optional<RasterFont> RasteriseFont(const std::filesystem::path& facePath, int32_t pixelSize,
                                        const std::vector<uint32_t>& characters, std::string* error);

}  // namespace bake
