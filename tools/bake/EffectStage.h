#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bake {

/// The effect sources the tables name and the folder lacks, as paths within it, and how many the tables name.
struct EffectReport {
    std::vector<std::string> missing;
    size_t wanted = 0;
};

/// The effect stage: for every row of the effect tables with a file, its source in the content folder (a rig for
/// a reanimation, a description for a particle effect or trail) compiled into OUT/compiled/<file>.compiled, each file
/// replaced whole. A bad source fails the bake with "FILE:LINE: reason"; a missing one is listed in `report`. A rig's
/// parts take the pins and places of the pictures listed in the folder's pictures.txt, when it has one.
bool BakeEffects(const std::filesystem::path& content, const std::filesystem::path& output, EffectReport* report,
                 std::string* error);

}  // namespace bake
