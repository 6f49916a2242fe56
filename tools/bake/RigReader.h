#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "game/engine/EffectDefinitions.h"

namespace bake {

/// Where a staged picture lies in the drawing it was cut from, in 1024 units: its box's corner and its data-pin.
struct DrawnPiece {
    float boxX = 0.0f;
    float boxY = 0.0f;
    std::optional<std::pair<float, float>> pin;
};

/// Whether a name is a catalogue id of an image (or page), and of a font; and, when pictures are staged, where an
/// image was drawn (none for a picture not staged).
struct CatalogueNames {
    std::function<bool(const std::string&)> isImage;
    std::function<bool(const std::string&)> isFont;
    std::function<std::optional<DrawnPiece>(const std::string&)> drawnPiece;
};

/// Reads a rig (content/reanim/<stem>.rig; syntax in tools/bake/EffectFiles.md) and samples it into the compiled
/// reanimation: one frame per 1/fps of each label, each part's world transform decomposed into its track. A part
/// without `pin` takes its picture's data-pin, and one without `at` the place it was drawn in. False with
/// "FILE:LINE: reason" in `error`.
bool ReadRig(const std::filesystem::path& path, const CatalogueNames& names, ReanimDefinition* out, std::string* error);

/// The same over a rig's text, for the fuzz target: `name` stands for the file in errors, and an include reads
/// nothing.
bool ReadRigText(const std::string& text, const std::string& name, const CatalogueNames& names, ReanimDefinition* out,
                 std::string* error);

}  // namespace bake
