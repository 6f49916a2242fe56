#include <CLI/CLI.hpp>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <cstdio>

#include "tools/bake/PictureStage.h"
#include "tools/sheet/Sheet.h"

// fenk-sheet STAGE OUT.png [--section NAME] [--pages DIR --catalogue FILE] [--rigs DIR]: the contact sheet of a bake's
// stage folder, for looking at everything the content draws.

int main(int argc, char** argv) {
    CLI::App app{"Lays a bake's staged pictures on one sheet to look at."};
    sheet::SheetOptions options;
    std::string stage, output, pages, catalogue;
    app.add_option("STAGE", stage, "the bake's stage folder")->required()->check(CLI::ExistingDirectory);
    app.add_option("OUT", output, "the PNG to write")->required();
    app.add_option("--section", options.section, "one section: cast, silhouettes, states, grounds, lettering");
    app.add_option("--pages", pages, "also every picture by group, from this resource folder's missing list")
        ->check(CLI::ExistingDirectory);
    app.add_option("--catalogue", catalogue, "catalogue.txt, for --pages")->check(CLI::ExistingFile);
    std::string rigs;
    app.add_option("--rigs", rigs, "the compiled rigs to pose in the cast (default: the resource folder beside STAGE)");
    CLI11_PARSE(app, argc, argv);
    if (!pages.empty() && catalogue.empty()) {
        std::fprintf(stderr, "fenk-sheet: --pages needs --catalogue\n");
        return 1;
    }
    options.stage = stage;
    options.output = output;
    options.pages = pages;
    options.catalogue = catalogue;
    // A stage folder build/P/bake/stage bakes into build/P/resources.
    options.rigs = !rigs.empty() ? std::filesystem::path(rigs)
                                 : options.stage.parent_path().parent_path() / "resources" / "compiled" / "reanim";
    std::string error;
    // Labels use the bake's own font configuration: Andika and League Spartan only.
    if (!bake::ConfigurePictureFonts(options.stage.parent_path() / "fontconfig", &error)) {
        std::fprintf(stderr, "fenk-sheet: %s\n", error.c_str());
        return 1;
    }
    sheet::SheetReport report;
    if (!sheet::DrawSheets(options, &report, &error)) {
        std::fprintf(stderr, "fenk-sheet: %s\n", error.c_str());
        return 1;
    }
    for (const auto& section : report.sections)
        std::printf("section %s: %zu pictures\n", section.name.c_str(), section.pictures);
    for (const auto& path : report.written) std::printf("wrote %s\n", path.c_str());
    if (!options.pages.empty()) std::printf("hatched cards: %zu\n", report.hatched);
    // Pango, cairo and fontconfig keep their font maps and caches for the whole process: hand them back, so that
    // the program ends owning nothing.
    pango_cairo_font_map_set_default(nullptr);
    cairo_debug_reset_static_data();
    FcFini();
    return 0;
}
