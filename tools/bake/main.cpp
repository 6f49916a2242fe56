#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "tools/bake/Bake.h"

// fenk-bake CONTENT OUT: bakes the content folder into the resource folder OUT.

int main(int argc, char** argv) {
    CLI::App app{"Turns a content folder into the game's resource folder: loose files and main.rsb."};
    std::string content;
    std::string output;
    app.add_option("CONTENT", content, "the content folder, holding resources.xml")
        ->required()
        ->check(CLI::ExistingDirectory);
    app.add_option("OUT", output, "the resource folder to write")->required();
    CLI11_PARSE(app, argc, argv);

    std::string error;
    if (!bake::Bake(content, output, &error)) {
        std::fprintf(stderr, "fenk-bake: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
