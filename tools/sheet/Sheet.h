#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The contact sheet: a bake's staged pictures laid out to be looked at, on one PNG of at most 4096 x 4096 pixels.
// Five sections: cast (each character file's pieces in their drawn places, on a patch of ground, then each compiled
// rig's labels posed at their first and middle frames), silhouettes
// (every cached plant and zombie picture in solid ink, 50 pixels high), states (the rows of sheets/states.txt),
// grounds (each field of sheets/grounds.txt with its shots, sun and coins on it) and lettering (each lettered
// picture in the five languages). With pages, every catalogue picture by group with its id, a missing one as an
// ink-hatched card, on sheets of their own.

namespace sheet {

struct SheetOptions {
    std::filesystem::path stage;
    std::filesystem::path output;
    std::string section;              // "": all five
    std::filesystem::path pages;      // the resource folder whose missing list the pages show; "": none
    std::filesystem::path catalogue;  // catalogue.txt, for the pages' groups
    std::filesystem::path rigs;       // the compiled rigs ("compiled/reanim" of a resource folder); "": none
};

/// One titled section of the sheet and the pictures drawn in it.
struct SheetSection {
    std::string name;
    size_t pictures = 0;
};

struct SheetReport {
    std::vector<std::filesystem::path> written;
    std::vector<SheetSection> sections;  // in the order they stand on the sheet
    size_t hatched = 0;                  // missing pictures drawn as cards
};

bool DrawSheets(const SheetOptions& options, SheetReport* report, std::string* error);

}  // namespace sheet
