// fenk-fontbitmap: rasterises the built-in font's glyph sheet and writes it as the framework's source file.

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>

#include "tools/fontbitmap/GlyphSheet.h"

// Returns 0 once the source is written, or 1 with a message on standard error.
int main(int argc, char** argv) {
    CLI::App app{"Rasterises the built-in 12x16 glyph sheet from an outline font"};
    std::string fontPath = "/usr/share/fonts/truetype/andika/Andika-Regular.ttf";
    std::string outputPath;
    app.add_option("--font", fontPath, "The outline font to rasterise");
    app.add_option("output", outputPath, "The C++ source file to write")->required();
    CLI11_PARSE(app, argc, argv);

    std::string error;
    // The font is rasterised before the output is opened, so a font that fails leaves an existing
    // output file as it was.
    const std::optional<FontBitmap::Sheet> sheet = FontBitmap::RasteriseSheet(fontPath, &error);
    if (!sheet) {
        std::cerr << "fenk-fontbitmap: " << error << "\n";
        return 1;
    }
    std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
    out << FontBitmap::FormatSheetSource(*sheet);
    // A failed open also puts the stream in its failed state, so this test covers both the open
    // and the write.
    if (!out) {
        std::cerr << "fenk-fontbitmap: cannot write " << outputPath << "\n";
        return 1;
    }
    return 0;
}
