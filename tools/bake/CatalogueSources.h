#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "generated/resources/table/CatalogueTable.h"

// The content's sources of the catalogue's ids, found by name in their folders (tools/bake/CatalogueContent.md):
// images/ART/NAME (lettered ones in images/ART/LANGUAGE/), fonts/ART/NAME.font and sounds/NAME.caf.

namespace bake {

/// What a source is the source of: an id at an art size (0 for a sound) in a language ("" for none).
struct SourceKey {
    int32_t id = 0;
    int32_t art = 0;
    std::string language;

    auto operator<=>(const SourceKey&) const = default;
};

/// The sources found, each by the path its record names: an image or sound without its extension (the game's
/// loaders try theirs), a font as the description the font stage makes of it. Paths have '/' separators.
using SourceIndex = std::map<SourceKey, std::string>;

/// The sounds' one file format, which the game's sound manager adds to a sound's path.
inline constexpr char kSoundExtension[] = ".caf";

/// Every source the catalogue asks for, in id order: an image at both art sizes (a lettered one, an image of a group
/// by language, also in every language), a font at both art sizes, a sound once. Pages are never authored.
std::vector<SourceKey> WantedSources(const catalogue::Catalogue& table);

/// Finds the sources in the content folder; false, naming the file, when a file in those folders is no source of a
/// catalogue id or is a second source of one.
bool FindSources(const std::filesystem::path& content, const catalogue::Catalogue& table, SourceIndex* found,
                 std::string* error);

}  // namespace bake
