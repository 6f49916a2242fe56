#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "game/engine/EffectDefinitions.h"

namespace bake {

/// Whether a name is a catalogue id of an image (or page), and of a font.
struct CatalogueNames {
    std::function<bool(const std::string&)> isImage;
    std::function<bool(const std::string&)> isFont;
};

/// Reads a rig (content/reanim/<stem>.rig; syntax in tools/bake/EffectFiles.md) and samples it into the compiled
/// reanimation: one frame per 1/fps of each label, each part's world transform decomposed into its track. False with
/// "FILE:LINE: reason" in `error`.
bool ReadRig(const std::filesystem::path& path, const CatalogueNames& names, ReanimDefinition* out, std::string* error);

/// The same over a rig's text, for the fuzz target: `name` stands for the file in errors, and an include reads
/// nothing.
bool ReadRigText(const std::string& text, const std::string& name, const CatalogueNames& names, ReanimDefinition* out,
                 std::string* error);

}  // namespace bake
