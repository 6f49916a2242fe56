#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "tools/bake/Bake.h"

// fenk-bake [--catalogue FILE] CONTENT OUT: bakes the content folder into the resource folder OUT.

int main(int argc, char** argv) {
    CLI::App app{"Turns a content folder into the game's resource folder: loose files and main.rsb."};
    std::string content;
    std::string output;
    bake::BakeOptions options;
    app.add_option("--catalogue", options.catalogue,
                   "the resource catalogue's data file: its groups are made from it and the content's sources")
        ->check(CLI::ExistingFile);
    app.add_option("CONTENT", content, "the content folder, holding resources.xml")
        ->required()
        ->check(CLI::ExistingDirectory);
    app.add_option("OUT", output, "the resource folder to write")->required();
    CLI11_PARSE(app, argc, argv);

    std::string error;
    bake::BakeReport report;
    if (!bake::Bake(content, output, options, &report, &error)) {
        std::fprintf(stderr, "fenk-bake: %s\n", error.c_str());
        return 1;
    }
    // Content still to be made is listed, not refused: the game reports each missing resource when it binds it.
    if (report.withCatalogue) std::printf("missing content: %zu of %zu\n", report.missing, report.wanted);
    return 0;
}
