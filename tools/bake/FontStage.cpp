/*
 * Bakes ".font" files in two passes through a temporary folder. Run finds and sorts the sources,
 * then Stage parses each one, rasterises its face, lays out one sheet per layer and writes the
 * description and PNGs to staging. Compile then loads each description through the framework's
 * font, reads back the twin which that font has written, and copies twin, description and sheets
 * into the caller's maps. MakeStaging must come first, as it points the framework's file layer at
 * the folder, which the destructor deletes again. RenderFontSheet shares the parsing, rasterising
 * and layout but needs no staging.
 */
#include "tools/bake/FontStage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>

#include "framework/app/KavoApp.h"
#include "framework/foundation/FileDriver.h"
#include "framework/foundation/Paths.h"
#include "framework/graphics/files/ImageLib.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "tools/bake/FontRaster.h"
#include "tools/bake/FontSpec.h"

namespace bake {

namespace fs = std::filesystem;

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

constexpr int32_t kSheetWidth = 512;  // glyphs wrap to a new row past this
constexpr int32_t kGlyphGap = 1;  // transparent pixels between glyphs, so a scaled glyph takes none of its neighbour
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr int kCoverageShift = 24;
constexpr size_t kItemsPerLine = 12;
constexpr double kFullChannel = 255.0;
constexpr double kChannelMiddle = 0.5;  // a channel is written at its middle, so that the reader's cut gives it back

/// One layer's glyphs, placed in its sheet.
struct PlacedGlyph {
    const RasterGlyph* glyph;
    int32_t x, y, width, height;  // in the sheet
    int32_t offsetX, offsetY;     // from the pen and the line's top
};

// Borrows most of what it refers to: spec points at the caller's layer and each placed glyph into
// the RasterFont, so both must outlive the sheet.
struct LayerSheet {
    const FontLayerSpec* spec;
    std::string imageName;  // beside the description
    std::unique_ptr<ImageLib::Image> pixels;
    std::vector<PlacedGlyph> glyphs;
};

std::string RelativeName(const fs::path& path) {
    return path.generic_string();
}

// A file that cannot be opened gives none, an empty one an empty string.
std::optional<std::string> ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::optional<std::vector<uint8_t>> ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/// The glyph's coverage at (x, y) of its cell, grown by `grow` pixels on every side (the largest coverage within
/// that distance).
uint8_t CoverageAt(const RasterGlyph& glyph, int32_t x, int32_t y, int32_t grow) {
    uint8_t best = 0;
    for (int32_t dy = -grow; dy <= grow; ++dy) {
        for (int32_t dx = -grow; dx <= grow; ++dx) {
            // Keeps the search to a disc, so outlines get round corners: with grow 2, (1, 1)
            // counts, as 2 <= 4, but (2, 1) does not, as 5 > 4. With grow 0 the only sample is the
            // pixel itself.
            if (dx * dx + dy * dy > grow * grow) continue;
            const int32_t sx = x + dx;
            const int32_t sy = y + dy;
            // x and y may lie outside the ink, in the cell's margin or above a short glyph; such
            // samples count as empty.
            if (sx < 0 || sy < 0 || sx >= glyph.width || sy >= glyph.rows) continue;
            best = std::max(best, glyph.coverage[static_cast<size_t>(sy) * glyph.width + sx]);
        }
    }
    return best;
}

/// Lays the glyphs out in rows of whole line-high cells, every glyph's cell standing on the same baseline, so that
/// all glyphs share one vertical extent and a scaled font needs no strip of its own.
LayerSheet BuildSheet(const FontLayerSpec& spec, const RasterFont& font, const std::string& stem) {
    LayerSheet sheet;
    sheet.spec = &spec;
    sheet.imageName = stem + "_" + spec.name + ".png";
    const int32_t grow = spec.effect == LayerEffect::Outline ? spec.outlineWidth : 0;
    // The growth is added above and below, so a cell can take the outline of the tallest glyph.
    const int32_t cellHeight = font.ascent + font.descent + 2 * grow;
    int32_t x = 0;
    int32_t y = 0;
    // Starts at 1 so that a sheet of nothing but blank glyphs still has a column.
    int32_t usedWidth = 1;
    for (const RasterGlyph& glyph : font.glyphs) {
        // A glyph without ink gets a zero-width cell, even in an outline layer, and takes neither
        // room nor gap in the row.
        const int32_t width = glyph.width > 0 ? glyph.width + 2 * grow : 0;
        // A 12-pixel cell at x = 500 ends at 512 and fits; a 13-pixel one wraps. The x > 0 test
        // leaves a cell wider than the whole sheet at column 0, where it widens the sheet instead
        // of leaving an empty row behind.
        if (x > 0 && x + width > kSheetWidth) {
            x = 0;
            y += cellHeight + kGlyphGap;
        }
        // The offsets move the cell left and up by the growth, so the ink inside keeps the
        // position it has in an ungrown layer.
        sheet.glyphs.push_back({&glyph, x, y, width, cellHeight, glyph.left - grow, -grow});
        usedWidth = std::max(usedWidth, x + width);
        if (width > 0) x += width + kGlyphGap;
    }
    // The image is only as wide as its longest row, and that width is also the row stride used
    // below.
    sheet.pixels = std::make_unique<ImageLib::Image>(usedWidth, y + cellHeight);
    uint32_t* bits = sheet.pixels->GetBits();
    // Gaps and margins become white at zero alpha, so filtering at a glyph's edge blends alpha
    // alone and does not darken the colour.
    std::fill(bits, bits + sheet.pixels->GetPixelCount(), kWhite);
    for (const PlacedGlyph& placed : sheet.glyphs) {
        const int32_t inkTop = font.ascent - placed.glyph->top;  // the ink's first row in the cell, before growing
        for (int32_t row = 0; row < placed.height; ++row) {
            for (int32_t column = 0; column < placed.width; ++column) {
                // Turns cell coordinates into ink coordinates. With ascent 20, top 15 and grow 2,
                // inkTop is 5 and the ink's first row falls on cell row 7, since 7 - 2 - 5 = 0.
                const uint8_t coverage = CoverageAt(*placed.glyph, column - grow, row - grow - inkTop, grow);
                bits[static_cast<size_t>(placed.y + row) * usedWidth + placed.x + column] =
                    kWhite | (uint32_t{coverage} << kCoverageShift);
            }
        }
    }
    return sheet;
}

/// A character of the Basic Multilingual Plane in UTF-8.
std::string Utf8(uint32_t code) {
    std::string text;
    // Takes one, two or three bytes by size: 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC. The
    // parser's limit of 0xFFFF makes a four-byte form needless.
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

/// A character as a quoted description text.
std::string Quoted(uint32_t code) {
    std::string text = "'";
    if (code == '\'' || code == '\\') text += '\\';
    text += Utf8(code);
    return text + "'";
}

// Joins two quoted characters by dropping the first one's closing quote and the second one's
// opening quote: 'A' and 'V' give 'AV'. Escapes stay in place, since only the outer quotes go.
std::string QuotedPair(uint32_t first, uint32_t second) {
    const std::string a = Quoted(first);
    const std::string b = Quoted(second);
    return a.substr(0, a.size() - 1) + b.substr(1);
}

/// "(a b c ...)", broken into lines of a few items.
std::string List(const std::vector<std::string>& items) {
    std::string text = "(";
    for (size_t i = 0; i < items.size(); ++i) {
        // The break comes before items 12, 24 and so on, counted from 0.
        if (i > 0) text += (i % kItemsPerLine == 0) ? "\n    " : " ";
        text += items[i];
    }
    return text + ")";
}

// For 128 the text is 128.5 / 255 = 0.503922; 255 times that is about 128.5, which a cut brings
// back to 128 despite the rounding to six decimals. 255 comes out slightly above 1, as 1.001961.
std::string Channel(uint8_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.6f", (value + kChannelMiddle) / kFullChannel);
    return text;
}

// Appends one layer's commands to the description. Ascent and height are the font's own even for
// an outline, whose growth shows only in the rectangles and offsets.
void WriteLayer(const LayerSheet& sheet, const RasterFont& font, std::string* out) {
    const FontLayerSpec& spec = *sheet.spec;
    const std::string& name = spec.name;
    std::string& text = *out;
    text += "\nCreateLayer " + name + ";\n";
    text += "LayerSetImage " + name + " '" + sheet.imageName + "';\n";
    text += "LayerSetAscent " + name + " " + std::to_string(font.ascent) + ";\n";
    text += "LayerSetHeight " + name + " " + std::to_string(font.lineHeight) + ";\n";
    text += "LayerSetColorMult " + name + " " +
            List({Channel(spec.red), Channel(spec.green), Channel(spec.blue), Channel(spec.alpha)}) + ";\n";
    // A shadow's sheet holds the same pixels as a plain layer's; the displacement exists only in
    // this command.
    if (spec.effect == LayerEffect::Shadow) {
        text += "LayerSetOffset " + name + " (" + std::to_string(spec.offsetX) + " " + std::to_string(spec.offsetY) +
                ");\n";
    }
    if (spec.order) text += "LayerSetBaseOrder " + name + " " + std::to_string(*spec.order) + ";\n";

    // Filled in step, one entry a glyph, because each command below matches its characters to its
    // values by position.
    std::vector<std::string> characters, widths, rectangles, offsets;
    for (const PlacedGlyph& placed : sheet.glyphs) {
        characters.push_back(Quoted(placed.glyph->code));
        widths.push_back(std::to_string(placed.glyph->advance));
        rectangles.push_back("(" + std::to_string(placed.x) + " " + std::to_string(placed.y) + " " +
                             std::to_string(placed.width) + " " + std::to_string(placed.height) + ")");
        offsets.push_back("(" + std::to_string(placed.offsetX) + " " + std::to_string(placed.offsetY) + ")");
    }
    text += "LayerSetCharWidths " + name + "\n    " + List(characters) + "\n    " + List(widths) + ";\n";
    text += "LayerSetImageMap " + name + "\n    " + List(characters) + "\n    " + List(rectangles) + ";\n";
    text += "LayerSetCharOffsets " + name + "\n    " + List(characters) + "\n    " + List(offsets) + ";\n";
    if (font.kerning.empty()) return;
    std::vector<std::string> pairs, amounts;
    for (const KerningPair& pair : font.kerning) {
        pairs.push_back(QuotedPair(pair.first, pair.second));
        amounts.push_back(std::to_string(pair.offset));
    }
    text += "LayerSetKerningPairs " + name + "\n    " + List(pairs) + "\n    " + List(amounts) + ";\n";
}

/// One font staged for the framework to read: its description and sheets lie in the staging resource folder.
struct StagedFont {
    std::string relative;                 // the description's path in the resource folder
    std::vector<std::string> sheetNames;  // beside the description
};

class FontStage {
public:
    FontStage(fs::path content, GeneratedFiles* generated, FontSheets* sheets)
        : mContent(std::move(content)), mGenerated(generated), mSheets(sheets) {}
    // Runs after failures too. The error code keeps a failed removal from throwing out of the
    // destructor, and the check covers a run that made no folder.
    ~FontStage() {
        std::error_code ignored;
        if (!mStaging.empty()) fs::remove_all(mStaging, ignored);
    }

    bool Run(std::string* error) {
        std::vector<fs::path> sources;
        for (const auto& entry : fs::recursive_directory_iterator(mContent)) {
            if (entry.is_regular_file() && entry.path().extension() == kFontSourceExtension)
                sources.push_back(entry.path());
        }
        // Returning before MakeStaging leaves the process's folders alone when the content has no
        // fonts.
        if (sources.empty()) return true;
        // Directory order is unspecified; sorting makes the order of work, and the failure that is
        // reported first, repeatable.
        std::sort(sources.begin(), sources.end());
        if (!MakeStaging(error)) return false;
        for (const fs::path& source : sources) {
            if (!Stage(source, error)) return false;
        }
        return Compile(error);
    }

private:
    static bool Fail(const std::string& reason, std::string* error) {
        *error = reason;
        return false;
    }

    bool MakeStaging(std::string* error) {
        std::string pattern = (fs::temp_directory_path() / "fenk-bake-fonts-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so pattern must be a writable string and holds the
        // real path afterwards.
        if (mkdtemp(pattern.data()) == nullptr) return Fail("cannot make a staging folder for the fonts", error);
        // Set at once, so that the destructor clears the folder if a later step fails.
        mStaging = pattern;
        fs::create_directories(Resources());
        // The framework's font reads its description and sheets under the resource folder and writes the twin
        // under the user's folder: both are the stage's own.
        if (!Kavo::SetBundleResourceFolder(Resources().string()) ||
            !Kavo::SetDocumentsFolder((mStaging / "user").string())) {
            return Fail("the font stage must run before any file is read", error);
        }
        return true;
    }

    fs::path Resources() const { return mStaging / "resources"; }

    /// Rasterises one ".font" and writes its description and sheets into the staging folder.
    bool Stage(const fs::path& source, std::string* error) {
        const std::string name = RelativeName(fs::relative(source, mContent));
        std::string reason;
        const std::optional<std::string> text = ReadText(source);
        if (!text) return Fail(name + ": cannot be read", error);
        const std::optional<FontSpec> spec = ParseFontSpec(*text, &reason);
        if (!spec) return Fail(name + ": " + reason, error);
        const auto face = FindFace(spec->face, source.parent_path());
        if (!face) return Fail(name + ": no face " + spec->face, error);
        const std::optional<RasterFont> font = RasteriseFont(*face, spec->pixelSize, spec->characters, &reason);
        if (!font) return Fail(name + ": " + reason, error);
        if (font->glyphs.empty()) return Fail(name + ": the face has none of the characters", error);

        fs::path description = source;
        description.replace_extension(kFontDescriptionExtension);
        // The generated description would take the same resource path as that file.
        if (fs::exists(description)) return Fail(name + ": its description is in the content already", error);
        StagedFont staged;
        staged.relative = RelativeName(fs::relative(description, mContent));
        // The staging tree mirrors the content's subfolders: "ui/title.font" is written as
        // "ui/title.txt", and that relative path serves as resource name and map key alike.
        const fs::path folder = (Resources() / staged.relative).parent_path();
        fs::create_directories(folder);

        // The mark makes the description reader take the text as UTF-8, not one byte a character.
        std::string written = std::string(kUtf8Mark) + "# Made by fenk-bake from " + source.filename().string() + ": " +
                              face->filename().string() + " at " + std::to_string(spec->pixelSize) +
                              " pixels. Bake again rather than editing.\n\n";
        written += "SetDefaultPointSize " + std::to_string(spec->pixelSize) + ";\n";
        // Each sheet goes to disk within its turn while the commands gather in memory; the
        // description is saved last, after the sheets it names.
        for (const FontLayerSpec& layer : spec->layers) {
            const LayerSheet sheet = BuildSheet(layer, *font, source.stem().string());
            WriteLayer(sheet, *font, &written);
            if (!ImageLib::WritePNGImage((folder / sheet.imageName).string(), *sheet.pixels))
                return Fail(name + ": its sheet " + sheet.imageName + " cannot be written", error);
            staged.sheetNames.push_back(sheet.imageName);
        }
        if (!Kavo::ReplaceFile((Resources() / staged.relative).string(), written.data(), written.size()))
            return Fail(name + ": its description cannot be written", error);
        mStaged.push_back(std::move(staged));
        return true;
    }

    /// Reads every staged description through the framework's bitmap font, which writes each twin.
    bool Compile(std::string* error) {
        Kavo::KavoApp app;
        // The twin is read below from the font's cache folder, so the cache has to be on.
        app.mUseFontCache = true;
        for (const StagedFont& job : mStaged) {
            {
                const Kavo::ImageFont font(&app, job.relative, "");
                if (!font.mFontData->mLoaded)
                    return Fail(job.relative + ": the written description does not load", error);
            }
            const std::string twin = job.relative + Kavo::ImageFont::kCompiledExtension;
            // The twin lies in the user folder under the cache folder, at the description's
            // relative path with the compiled extension added after ".txt".
            const auto twinBytes = ReadBytes(Kavo::GetUserDataFolder() + Kavo::ImageFont::kCacheFolder + twin);
            if (!twinBytes) return Fail(job.relative + ": the font wrote no compiled twin", error);
            // Results go straight into the caller's maps, so after a failure these may still hold
            // the fonts collected before it.
            if (!Collect(job.relative, error)) return false;
            (*mGenerated)[twin] = *twinBytes;
            const fs::path folder = fs::path(job.relative).parent_path();
            std::vector<std::string>& sheets = (*mSheets)[job.relative];
            for (const std::string& sheet : job.sheetNames) {
                // Sheet names are relative to the description, so its folder goes in front:
                // "title_main.png" of "ui/title.txt" becomes "ui/title_main.png". For a font at
                // the content's root the name stays as it is.
                sheets.push_back(RelativeName(folder / sheet));
                if (!Collect(sheets.back(), error)) return false;
            }
        }
        return true;
    }

    // Takes one staged file into memory under its relative path, since the staging folder goes
    // away with the stage.
    bool Collect(const std::string& relative, std::string* error) {
        auto bytes = ReadBytes(Resources() / relative);
        if (!bytes) return Fail(relative + ": lost while staged", error);
        (*mGenerated)[relative] = std::move(*bytes);
        return true;
    }

    fs::path mContent;
    GeneratedFiles* mGenerated;
    FontSheets* mSheets;
    fs::path mStaging;
    std::vector<StagedFont> mStaged;
};

}  // namespace

// The maps hold the complete bytes by the time the local stage is destroyed and removes its
// folder. error must not be null, as failures are written through it unchecked.
bool BakeFonts(const fs::path& content, GeneratedFiles* generated, FontSheets* sheets, std::string* error) {
    FontStage stage(content, generated, sheets);
    return stage.Run(error);
}

// Works straight from the source file. Messages from the parser and the rasteriser are passed on
// as they come, while those made here begin with the file's path.
std::unique_ptr<ImageLib::Image> RenderFontSheet(const fs::path& fontFile, const std::string& layer,
                                                 std::string* error) {
    const std::optional<std::string> text = ReadText(fontFile);
    if (!text) {
        *error = fontFile.string() + ": cannot be read";
        return nullptr;
    }
    const std::optional<FontSpec> spec = ParseFontSpec(*text, error);
    if (!spec) return nullptr;
    const auto face = FindFace(spec->face, fontFile.parent_path());
    if (!face) {
        *error = fontFile.string() + ": no face " + spec->face;
        return nullptr;
    }
    const std::optional<RasterFont> font = RasteriseFont(*face, spec->pixelSize, spec->characters, error);
    if (!font) return nullptr;
    for (const FontLayerSpec& each : spec->layers) {
        // Only the pixels leave: the sheet's other pointers refer to spec and font, which end with
        // this call.
        if (each.name == layer) return BuildSheet(each, *font, fontFile.stem().string()).pixels;
    }
    *error = fontFile.string() + ": no layer " + layer;
    return nullptr;
}

}  // namespace bake
