#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/bake/CatalogueContent.h"

namespace bake {

/// The effect stage: for every row of the effect tables with a file, its source in the content folder (a rig for
/// a reanimation, a description for a particle effect or trail) compiled into OUT/compiled/<file>.compiled, each file
/// replaced whole. Each source counts in `wanted`; a missing one joins `missing`; a bad one fails the bake with
/// "FILE:LINE: reason".
bool BakeEffects(const std::filesystem::path& content, const std::filesystem::path& output,
                 std::vector<MissingSource>* missing, size_t* wanted, std::string* error);

}  // namespace bake
