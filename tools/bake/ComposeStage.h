#pragma once

#include <filesystem>
#include <string>

#include "generated/resources/table/CatalogueTable.h"
#include "tools/bake/ContentStages.h"
#include "tools/bake/PictureStage.h"
#include "tools/bake/StageSupport.h"

// The compose stage, after the pictures: content/pictures/compose.txt's rules (grids of cels, tinted, grey,
// mirrored or scaled copies, a font's glyph sheet as a picture) and the glows an id ending "_GLOW" gets from its
// base when nothing draws it. A drawn picture always wins over a rule. Works at both art sizes from the staged PNGs.

namespace bake {

struct ComposeStageInput {
    std::filesystem::path content;
    std::filesystem::path stage;
    const catalogue::Catalogue* table = nullptr;
    const BakeCache* cache = nullptr;
};

bool BakeComposed(const ComposeStageInput& input, StageReport* report, PictureStageOutput* pictures,
                  std::string* error);

}  // namespace bake
