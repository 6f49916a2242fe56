#pragma once

#include <filesystem>
#include <string>

#include "game/engine/EffectDefinitions.h"
#include "tools/bake/RigReader.h"

namespace bake {

// The particle and trail descriptions of the content (content/particles/<stem>.xml, content/trails/<stem>.xml;
// syntax in tools/bake/EffectFiles.md), read into their compiled records. False with "FILE:LINE: reason".

bool ReadParticleDescription(const std::string& text, const std::string& file, const CatalogueNames& names,
                             ParticleDefinition* out, std::string* error);
bool ReadTrailDescription(const std::string& text, const std::string& file, const CatalogueNames& names,
                          TrailDefinition* out, std::string* error);

/// A whole file's text; false with "FILE:0: cannot be read".
bool ReadTextFile(const std::filesystem::path& path, std::string* text, std::string* error);

}  // namespace bake
