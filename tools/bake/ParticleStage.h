#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/bake/FontStage.h"

// The bake's particle stage: every NAME.ppf.json of the content becomes NAME.ppf (the compact form) and every
// NAME.ip3.json NAME.ip3 (the tagged form), at the same relative path, with the pictures the source names copied
// beside it. The source's keys are listed in tools/bake/ParticleFiles.md.

namespace bake {

inline constexpr char kCompactParticleSource[] = ".ppf.json";
inline constexpr char kTaggedParticleSource[] = ".ip3.json";

/// Bakes every particle source below the content folder into `generated`; false with the source and key that
/// failed in `error`.
bool BakeParticles(const std::filesystem::path& content, GeneratedFiles* generated, std::string* error);

/// One source, in the form its name asks for; its pictures go into `generated` under `outputFolder` (relative,
/// '/' separators, empty for the top). Nothing on failure.
std::optional<std::vector<uint8_t>> BakeParticleSource(const std::filesystem::path& source,
                                                       const std::string& outputFolder, GeneratedFiles* generated,
                                                       std::string* error);

}  // namespace bake
