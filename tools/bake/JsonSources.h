#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/bake/FontStage.h"

// The walk the particle and animation stages share: each source below the content folder whose name ends with one
// of the stage's suffixes ("NAME.ppf.json") becomes the generated file at its relative path less ".json".

namespace bake {

/// Bakes one source; `outputFolder` is its folder relative to the content ('/' separators, empty for the top), where
/// the pictures it names go. Nothing, with the reason in `error`, on failure.
using JsonSourceBaker = std::function<std::optional<std::vector<uint8_t>>(
    const std::filesystem::path& source, const std::string& outputFolder, GeneratedFiles* generated,
    std::string* error)>;

/// Every source of those suffixes below `content`, in the walk's order; true when there is no such folder. False at
/// the first source that fails.
bool BakeJsonSources(const std::filesystem::path& content, std::initializer_list<std::string_view> suffixes,
                     const JsonSourceBaker& bakeOne, GeneratedFiles* generated, std::string* error);

}  // namespace bake
