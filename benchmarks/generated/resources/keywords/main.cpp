#include <cstdio>
#include <fstream>
#include <string>

#include "generated/resources/table/CatalogueTable.h"

// fenk-catalogue-keywords CATALOGUE OUT: the id names of catalogue.txt with their ids as a gperf keyword file, from
// which the catalogue benchmark's peer, a perfect hash, is made.

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CATALOGUE OUT\n", argv[0]);
        return 2;
    }
    catalogue::Catalogue table;
    std::string error;
    if (!catalogue::ReadCatalogueFile(argv[1], table, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << "%language=C++\n%struct-type\n%readonly-tables\n%compare-lengths\n"
           "%define class-name PeerIdsByName\n%define lookup-function-name Find\n"
           "%{\n#include <cstdint>\n#include <cstring>\n%}\n"
           "struct PeerIdEntry { const char* name; int32_t id; };\n%%\n";
    for (const catalogue::IdRow& row : table.ids) out << row.name << ", " << row.id << "\n";
    out << "%%\n";
    return out.good() ? 0 : 1;
}
