// The catalogue reader over any text: a refusal names "catalogue.txt" and a line and fills nothing; a catalogue it
// takes holds every id once in id order, and its leaves fetch only ids it holds.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "generated/resources/table/CatalogueTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    catalogue::Catalogue read;
    std::string error;
    if (!catalogue::ReadCatalogue(text, read, error)) {
        if (!error.starts_with("catalogue.txt:") || !read.groups.empty() || !read.ids.empty()) abort();
        return 0;
    }
    if (read.ids.size() != static_cast<size_t>(catalogue::kIdCount)) abort();
    for (size_t k = 0; k < read.ids.size(); ++k) {
        if (read.ids[k].id != static_cast<int32_t>(k)) abort();
    }
    for (const catalogue::Leaf& leaf : catalogue::Leaves(read)) {
        for (const int32_t id : leaf.members) {
            if (id < 0 || id >= catalogue::kIdCount) abort();
        }
    }
    return 0;
}
