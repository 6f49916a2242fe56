#pragma once

#include <filesystem>
#include <string>

namespace bake {

/// The effect stage: for every row of the effect tables with a file, its source in the content folder (a rig for
/// a reanimation, a description for a particle effect or trail) compiled into OUT/compiled/<file>.compiled, each file
/// replaced whole. A bad source fails the bake with "FILE:LINE: reason". The missing sources are listed in
/// `missingList` when one is given, apart from the catalogue's missing content.
bool BakeEffects(const std::filesystem::path& content, const std::filesystem::path& output,
                 const std::string& missingList, std::string* error);

/// The list of missing effect sources, beside the resource folder: "<folder>-missing-effects.txt".
std::string MissingEffectsListPath(const std::string& outputFolder);

}  // namespace bake
