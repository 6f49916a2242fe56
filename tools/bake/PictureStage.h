#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "generated/resources/table/CatalogueTable.h"
#include "tools/bake/ContentStages.h"
#include "tools/bake/StageSupport.h"
#include "tools/bake/TextStage.h"

// The picture stage: every top-level SVG element of content/pictures/ whose id is a catalogue image becomes that
// image's PNG at both art sizes. One user unit is one pixel at 1024 art; 2048 art draws the same vector at scale 2.
// Each picture is cut out into a document of its own (palette, shared paper defs, the file's defs, the element) and
// drawn whole; its box is the ink rectangle grown by 4 units (the "cut" shadow reaches 3.8) unless the element gives
// data-box, and a picture without data-box or cels is trimmed in whole 1024 units at both sizes alike, so that a
// 2048 picture is exactly twice its 1024 one in size and offset. pictures.txt in the stage folder lists each one.

namespace bake {

struct PictureStageInput {
    std::filesystem::path content;
    std::filesystem::path stage;
    const catalogue::Catalogue* table = nullptr;
    const Lettering* lettering = nullptr;
    const BakeCache* cache = nullptr;
    unsigned jobs = 1;
};

/// A picture's place in 1024 units: its offset from the piece's origin and its size.
struct PictureBox {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

/// What the stage drew, for the compose rules and the stage folder's list.
struct PictureStageOutput {
    std::string list;                         // pictures.txt's lines
    std::map<std::string, PictureBox> boxes;  // every picture of no language
    std::set<std::filesystem::path> written;  // every PNG staged
    std::map<std::string, std::string> keys;  // each picture of no language: the digest of all its inputs
};

inline constexpr char kPictureListName[] = "pictures.txt";
inline constexpr char kPictureListHeader[] =
    "# id art locale source x y w h cols rows pin: the stage's pictures, boxes in 1024 units\n";

bool BakePictures(const PictureStageInput& input, StageReport* report, PictureStageOutput* output, std::string* error);

/// pictures.txt's line of one picture at one art size.
std::string PictureListLine(const std::string& id, int art, const std::string& locale, const std::string& source,
                            const PictureBox& box, int cols, int rows, const std::string& pin);

/// Removes the staged PNGs this bake did not write, so that the road never takes a picture the content dropped.
void RemoveStalePictures(const std::filesystem::path& stage, const std::set<std::filesystem::path>& written);

/// Points the renderer's font lookup at a configuration of the bake's own, listing only the two picture faces, so
/// that a picture never falls back to another face. Call on the main thread before any picture is drawn.
bool ConfigurePictureFonts(const std::filesystem::path& folder, std::string* error);

}  // namespace bake
