#include <cstdio>
#include <string>
#include <vector>

#include "framework/foundation/FileDriver.h"
#include "generated/resources/generator/CatalogueSources.h"
#include "generated/resources/table/CatalogueTable.h"

// fenk-catalogue-gen CATALOGUE OUT: writes the catalogue's C++ from catalogue.txt into the folder OUT. The build runs
// it whenever catalogue.txt changes. A file that breaks a rule is refused with "catalogue.txt:LINE: reason" and
// nothing is written, so the build stops with the files of the last good table, if any.

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CATALOGUE OUT\n", argv[0]);
        return 2;
    }
    const std::string output = argv[2];

    catalogue::Catalogue table;
    std::string error;
    std::vector<catalogue::GeneratedFile> files;
    if (!catalogue::ReadCatalogueFile(argv[1], table, error) || !catalogue::MakeCatalogueSources(table, files, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    for (const catalogue::GeneratedFile& file : files) {
        const std::string path = output + "/" + file.name;
        if (!Kavo::ReplaceFile(path, file.text.data(), file.text.size())) {
            std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
