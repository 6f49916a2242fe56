#pragma once

#include <filesystem>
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

bool BakePictures(const PictureStageInput& input, StageReport* report, std::string* error);

/// Points the renderer's font lookup at a configuration of the bake's own, listing only the two picture faces, so
/// that a picture never falls back to another face. Call on the main thread before any picture is drawn.
bool ConfigurePictureFonts(const std::filesystem::path& folder, std::string* error);

}  // namespace bake
