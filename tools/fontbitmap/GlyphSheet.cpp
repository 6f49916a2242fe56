/*
 * Renders an outline font into the one-bit glyph sheet of the built-in font and prints that sheet
 * as C++ source. `RasteriseSheet` walks the character codes, has `LoadFitting` render each glyph
 * small enough for its cell and `StampGlyph` copy the result in. The rendered bitmap lives in the
 * face's single glyph slot, so a glyph must be stamped before the next one is loaded.
 * `FormatSheetSource` then writes the words in the same row order in which `SetInk` fills them.
 */
#include "tools/fontbitmap/GlyphSheet.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <memory>

namespace FontBitmap {

namespace {

namespace Cell = Kavo::BuiltInFont;

constexpr int32_t kPixelSize = 14;  // the em; most glyphs then need no squeeze
constexpr int32_t kTopInkRow = 1;   // row 0 stays blank: the cell's top lies one pixel above the line
// These two limits keep a stamped glyph inside its cell: a glyph at the upper limit starts on row
// 1, and one at the lower limit ends on the cell's last row.
constexpr int32_t kRowsAboveBaseline = Cell::kBaselineRow - kTopInkRow;
constexpr int32_t kRowsBelowBaseline = Cell::kCellHeight - Cell::kBaselineRow;
constexpr int32_t kMaxSqueezeSteps = 12;
constexpr double kSqueezeMargin = 0.97;  // a squeezed outline can round one pixel wider than planned
constexpr double kFixedOne = 65536.0;    // 16.16 fixed point

struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
// FT_Done_FreeType also frees the faces opened from the library, so a face must be closed before
// its library.
struct LibraryCloser {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;

// Factors on the outline's width and height; 1.0 leaves it as it is.
struct Squeeze {
    double mX = 1.0;
    double mY = 1.0;
};

// The transform acts on the outline before it is rendered, so strokes are drawn afresh at the new
// size and no pixels are dropped. It stays set on the face until the next call replaces it.
bool LoadSqueezed(FT_Face face, FT_UInt glyphIndex, const Squeeze& squeeze) {
    FT_Matrix matrix{static_cast<FT_Fixed>(squeeze.mX * kFixedOne), 0, 0,
                     static_cast<FT_Fixed>(squeeze.mY * kFixedOne)};
    FT_Set_Transform(face, &matrix, nullptr);
    return FT_Load_Glyph(face, glyphIndex, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0;
}

/// Loads the glyph rendered small enough that its ink fits `inkColumns` columns and the rows around the baseline,
/// narrowing and flattening the outline step by step.
bool LoadFitting(FT_Face face, FT_UInt glyphIndex, int32_t inkColumns) {
    Squeeze squeeze;
    for (int32_t step = 0; step < kMaxSqueezeSteps; ++step) {
        if (!LoadSqueezed(face, glyphIndex, squeeze)) return false;
        const FT_GlyphSlot slot = face->glyph;
        const int32_t width = static_cast<int32_t>(slot->bitmap.width);
        const int32_t above = slot->bitmap_top;
        // bitmap_top counts the rows above the baseline, so the remainder lies below it; this is
        // negative for a glyph that floats above the line, such as a quote mark.
        const int32_t below = static_cast<int32_t>(slot->bitmap.rows) - slot->bitmap_top;
        const bool fitsAcross = width <= inkColumns;
        const bool fitsDown = above <= kRowsAboveBaseline && below <= kRowsBelowBaseline;
        if (fitsAcross && fitsDown) return true;
        // The factor builds on the earlier ones, since the width was measured with them applied. A
        // glyph 12 wide for 10 columns gets 0.97 * 10 / 12, about 0.81.
        if (!fitsAcross) squeeze.mX *= kSqueezeMargin * inkColumns / width;
        if (!fitsDown) {
            const double up = above > kRowsAboveBaseline ? static_cast<double>(kRowsAboveBaseline) / above : 1.0;
            const double down = below > kRowsBelowBaseline ? static_cast<double>(kRowsBelowBaseline) / below : 1.0;
            // One vertical factor serves both sides of the baseline, so the tighter side decides.
            squeeze.mY *= kSqueezeMargin * std::min(up, down);
        }
    }
    return false;
}

// The leftmost pixel of a word is its highest bit: column 5 within a word sets 0x04000000.
void SetInk(Sheet& sheet, int32_t x, int32_t y) {
    const int32_t word = y * Cell::kWordsPerRow + x / Cell::kBitsPerWord;
    sheet[word] |= 0x80000000u >> (x % Cell::kBitsPerWord);
}

/// Copies the rendered glyph into its cell: left edge at the first ink column, baseline on the baseline row.
void StampGlyph(Sheet& sheet, const FT_Bitmap& bitmap, int32_t bitmapTop, int32_t code) {
    const int32_t cellX = (code % Cell::kCellsPerRow) * Cell::kCellWidth;
    const int32_t cellY = (code / Cell::kCellsPerRow) * Cell::kCellHeight;
    const int32_t firstRow = Cell::kBaselineRow - bitmapTop;
    for (int32_t row = 0; row < static_cast<int32_t>(bitmap.rows); ++row) {
        // Rows are `pitch` bytes apart, which may be more than the width needs. Column 10 is bit
        // 0x20 of byte 1.
        const unsigned char* bits = bitmap.buffer + row * bitmap.pitch;
        for (int32_t column = 0; column < static_cast<int32_t>(bitmap.width); ++column) {
            if ((bits[column / 8] & (0x80 >> (column % 8))) == 0) continue;
            SetInk(sheet, cellX + Cell::kInkLeftColumn + column, cellY + firstRow + row);
        }
    }
}

}  // namespace

std::optional<Sheet> RasteriseSheet(const std::string& fontPath, std::string* error) {
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) {
        *error = "cannot start FreeType";
        return std::nullopt;
    }
    LibraryPtr library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), fontPath.c_str(), 0, &rawFace) != 0) {
        *error = "cannot open the font " + fontPath;
        return std::nullopt;
    }
    // Declared after `library`, so it is destroyed first, as the closers need.
    FacePtr face(rawFace);
    if (FT_Set_Pixel_Sizes(face.get(), 0, kPixelSize) != 0) {
        *error = "the font has no scalable outlines: " + fontPath;
        return std::nullopt;
    }

    Sheet sheet{};
    for (int32_t code = 0; code < Cell::kGlyphCount; ++code) {
        // The ink may use the columns from the first ink column to the end of the glyph's advance.
        const int32_t inkColumns = Cell::kWidths[code] - Cell::kInkLeftColumn;
        if (Cell::IsBlankCell(code) || inkColumns < 1) continue;
        const FT_UInt glyphIndex = FT_Get_Char_Index(face.get(), static_cast<FT_ULong>(code));
        // Index 0 means that the font lacks the character; its cell stays blank and the run goes
        // on.
        if (glyphIndex == 0) continue;
        if (!LoadFitting(face.get(), glyphIndex, inkColumns)) {
            *error = "glyph " + std::to_string(code) + " does not fit its cell";
            return std::nullopt;
        }
        StampGlyph(sheet, face->glyph->bitmap, face->glyph->bitmap_top, code);
    }
    return sheet;
}

std::string FormatSheetSource(const Sheet& sheet) {
    std::string text =
        "// The built-in font's glyph sheet, one bit a pixel. Made by tools/fontbitmap from Andika Regular; run it\n"
        "// again rather than editing the words by hand.\n"
        "\n"
        "#include \"framework/graphics/fonts/BuiltInFontData.h\"\n"
        "\n"
        "namespace Kavo::BuiltInFont {\n"
        "\n"
        "// clang-format off\n"
        "const std::array<uint32_t, kWordCount> kBitmap = {\n";
    char word[16];
    for (int32_t row = 0; row < Cell::kSheetHeight; ++row) {
        text += "   ";
        for (int32_t column = 0; column < Cell::kWordsPerRow; ++column) {
            // Each entry takes 12 characters and a terminator, which fits the 16 of `word`.
            std::snprintf(word, sizeof(word), " 0x%08X,", sheet[row * Cell::kWordsPerRow + column]);
            text += word;
        }
        text += "\n";
    }
    text += "};\n"
            "// clang-format on\n"
            "\n"
            "}  // namespace Kavo::BuiltInFont\n";
    return text;
}

}  // namespace FontBitmap
