/*
 * Finds a font face on disk and turns a set of its characters into grey bitmaps, with metrics and
 * kerning in whole pixels. FreeType loads and renders the glyphs, then HarfBuzz shapes pairs of
 * the glyphs that were rendered, on the same sized face. The library, face and shaping objects sit
 * in owning pointers, so the early returns on failure release them too.
 */
#include "tools/bake/FontRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <system_error>
#include <type_traits>

namespace bake {

namespace fs = std::filesystem;

namespace {

constexpr char kSystemFontFolder[] = "/usr/share/fonts";
constexpr double kUnitsPerPixel = 64.0;  // FreeType's and HarfBuzz's 26.6 fixed point
// Shared by the rendering and by HarfBuzz. Hinting can change advances, so different flags could
// make the pair offsets disagree with the glyphs' own advances.
constexpr int32_t kLoadFlags = FT_LOAD_DEFAULT;
// Each pair is shaped as it stands: no ligature may swallow it.
constexpr const char* kPairFeatures[] = {"-liga", "-clig", "-dlig", "-rlig"};

struct LibraryCloser {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct HbFontCloser {
    void operator()(hb_font_t* font) const { hb_font_destroy(font); }
};
struct HbBufferCloser {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;
using HbFontPtr = std::unique_ptr<hb_font_t, HbFontCloser>;
using HbBufferPtr = std::unique_ptr<hb_buffer_t, HbBufferCloser>;

// Rounds to the nearest pixel, halves away from zero: 96 units make 2 pixels and -96 make -2.
int32_t WholePixels(double units) {
    return static_cast<int32_t>(std::lround(units / kUnitsPerPixel));
}

// Rounds up, so a height never comes out smaller than the face asks for: 65 units make 2 pixels.
int32_t PixelsUp(FT_Pos units) {
    return static_cast<int32_t>(std::ceil(static_cast<double>(units) / kUnitsPerPixel));
}

std::optional<RasterGlyph> Rasterise(FT_Face face, uint32_t code, FT_UInt index) {
    if (FT_Load_Glyph(face, index, kLoadFlags) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return std::nullopt;
    }
    // The slot belongs to the face and the next load overwrites it, so the coverage has to be
    // copied out.
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // A blank such as a space has no rows and passes whatever its pixel mode; it keeps its advance
    // and gets empty coverage.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0) return std::nullopt;
    RasterGlyph glyph;
    glyph.code = code;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int32_t>(bitmap.width);
    glyph.rows = static_cast<int32_t>(bitmap.rows);
    glyph.advance = WholePixels(static_cast<double>(slot->advance.x));
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.rows));
    for (int32_t row = 0; row < glyph.rows; ++row) {
        // Rows lie pitch bytes apart, which need not equal the width, so they are copied one by
        // one into a buffer without gaps.
        const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        std::copy(source, source + glyph.width, glyph.coverage.begin() + static_cast<ptrdiff_t>(row) * glyph.width);
    }
    return glyph;
}

/// Shapes every ordered pair of the glyphs: the adjustment is how far the second glyph lands from where the first's
/// plain advance would put it.
std::vector<KerningPair> ShapePairs(FT_Face face, const std::vector<RasterGlyph>& glyphs) {
    HbFontPtr font(hb_ft_font_create_referenced(face));
    hb_ft_font_set_load_flags(font.get(), kLoadFlags);
    HbBufferPtr buffer(hb_buffer_create());
    std::vector<hb_feature_t> features;
    for (const char* text : kPairFeatures) {
        hb_feature_t feature;
        if (hb_feature_from_string(text, -1, &feature)) features.push_back(feature);
    }
    std::vector<KerningPair> pairs;
    for (const RasterGlyph& first : glyphs) {
        // Order matters and a glyph is also paired with itself, so 100 glyphs mean 10000 shapings.
        for (const RasterGlyph& second : glyphs) {
            // Clearing also drops the direction and script, so they are set again for each pair.
            // The guess fills in only what is still unset and leaves the given direction alone.
            hb_buffer_clear_contents(buffer.get());
            const uint32_t text[] = {first.code, second.code};
            hb_buffer_add_utf32(buffer.get(), text, 2, 0, 2);
            hb_buffer_set_direction(buffer.get(), HB_DIRECTION_LTR);
            hb_buffer_guess_segment_properties(buffer.get());
            hb_shape(font.get(), buffer.get(), features.data(), static_cast<unsigned>(features.size()));
            unsigned count = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &count);
            const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer.get(), nullptr);
            // Any other count means shaping merged or split the pair, so the two positions read
            // below would not be those of the two characters.
            if (count != 2) continue;
            const hb_position_t plain = hb_font_get_glyph_h_advance(font.get(), info[0].codepoint);
            // With a plain advance of 640 units, a shaped one of 576 and no x offset, the result
            // is -64 units, or -1 pixel. Less than half a pixel rounds to 0 and the pair is left
            // out.
            const int32_t offset =
                WholePixels(static_cast<double>(position[0].x_advance - plain + position[1].x_offset));
            if (offset != 0) pairs.push_back({first.code, second.code, offset});
        }
    }
    return pairs;
}

}  // namespace

// Tries the name as a path, then inside besideFolder, then by file name alone under the system
// fonts, so a file beside the content wins over an installed one.
std::optional<fs::path> FindFace(const std::string& face, const fs::path& besideFolder) {
    std::error_code fault;
    if (fs::is_regular_file(face, fault)) return fs::path(face);
    if (fs::is_regular_file(besideFolder / face, fault)) return besideFolder / face;
    const fs::path name = fs::path(face).filename();
    // Walked in sorted order, so the same system always gives the same face.
    std::vector<fs::path> found;
    // Errors go to fault instead of being thrown; a system folder that does not exist ends the
    // walk at once with nothing found.
    for (fs::recursive_directory_iterator it(kSystemFontFolder, fault), end; !fault && it != end; it.increment(fault)) {
        if (it->is_regular_file(fault) && it->path().filename() == name) found.push_back(it->path());
    }
    if (found.empty()) return std::nullopt;
    return *std::min_element(found.begin(), found.end());
}

std::optional<RasterFont> RasteriseFont(const fs::path& facePath, int32_t pixelSize,
                                        const std::vector<uint32_t>& characters, std::string* error) {
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) {
        *error = "cannot start FreeType";
        return std::nullopt;
    }
    // Declared before the face and so destroyed after it. Closing the library also frees its
    // faces, and FT_Done_Face would then work on freed memory.
    LibraryPtr library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), facePath.c_str(), 0, &rawFace) != 0) {
        *error = "cannot open the face " + facePath.string();
        return std::nullopt;
    }
    FacePtr face(rawFace);
    // A width of 0 means the same as the height. The size must be set before the metrics are read
    // and before ShapePairs makes its HarfBuzz font, which takes its scale from the face.
    if (!FT_IS_SCALABLE(face.get()) || FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        *error = "the face has no scalable outlines: " + facePath.string();
        return std::nullopt;
    }

    RasterFont font;
    const FT_Size_Metrics& metrics = face->size->metrics;
    font.ascent = PixelsUp(metrics.ascender);
    // FreeType's descender is negative below the baseline, so it is negated first: -200 units
    // become 4 pixels.
    font.descent = PixelsUp(-metrics.descender);
    for (const uint32_t code : characters) {
        const FT_UInt index = FT_Get_Char_Index(face.get(), code);
        // Index 0 means the face lacks the character. It is left out without an error, so the font
        // may hold fewer glyphs than were asked for.
        if (index == 0) continue;
        auto glyph = Rasterise(face.get(), code, index);
        if (!glyph) {
            *error = "cannot rasterise character " + std::to_string(code) + " of " + facePath.string();
            return std::nullopt;
        }
        // Rendered glyphs may reach past the face's own metrics, so both extents grow to hold
        // them. A glyph of 20 rows with top 15 goes 5 pixels below the baseline.
        font.ascent = std::max(font.ascent, glyph->top);
        font.descent = std::max(font.descent, glyph->rows - glyph->top);
        font.glyphs.push_back(std::move(*glyph));
    }
    // At least ascent plus descent, so glyphs on neighbouring lines do not overlap even where the
    // face asks for less.
    font.lineHeight = std::max(PixelsUp(metrics.height), font.ascent + font.descent);
    font.kerning = ShapePairs(face.get(), font.glyphs);
    return font;
}

}  // namespace bake
