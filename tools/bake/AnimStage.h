#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/bake/FontStage.h"

// The bake's animation stage: every NAME.zub.json of the content becomes NAME.zub at the same relative path, with
// the pictures its image records name copied beside it (from "images/" or beside the source, keeping which).
// Mod files are plain text and go through as they stand. The source's keys are listed in tools/bake/AnimFiles.md.

namespace bake {

inline constexpr char kAnimSource[] = ".zub.json";

/// Bakes every animation source below the content folder into `generated`; false with the source and key that
/// failed in `error`.
bool BakeAnimations(const std::filesystem::path& content, GeneratedFiles* generated, std::string* error);

/// One source; its pictures go into `generated` under `outputFolder` (relative, '/' separators). Nothing on failure.
std::optional<std::vector<uint8_t>> BakeAnimSource(const std::filesystem::path& source, const std::string& outputFolder,
                                                   GeneratedFiles* generated, std::string* error);

}  // namespace bake
