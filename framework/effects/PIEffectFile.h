#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kavo {

class PIEffect;

/// Writes the effect's definition, notes, trailer and startup state in the compact form (`compact`) or the tagged
/// form, through the same field list the reader reads; what no field of ours holds is written as zeros. Version and
/// header come from the effect. The tagged form stores each texture's raw images (PIMultiTexture::mRawImages).
std::vector<uint8_t> WritePIEffectFile(PIEffect& effect, bool compact);

/// The form a file name asks for: compact when the lower-cased name contains ".ppf".
bool IsCompactPIEffectName(const std::string& fileName);

}  // namespace Kavo
