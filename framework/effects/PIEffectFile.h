#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kavo {

class PIEffect;
class PIFileSync;
class PIPointCurve;
class PIValueCurve;

/// One value curve in the encoding of the sync's form; `overLife` picks the tagged form's key class when writing.
void SyncPIValueCurve(PIFileSync& s, PIValueCurve& curve, bool overLife);
void SyncPIPointCurve(PIFileSync& s, PIPointCurve& curve);

/// Writes the effect's definition, notes, trailer and startup state in the compact form (`compact`) or the tagged
/// form, through the same field list the reader reads; what no field of ours holds is written as zeros. Version and
/// header come from the effect. The tagged form stores each texture's raw images (PIMultiTexture::mRawImages).
std::vector<uint8_t> WritePIEffectFile(PIEffect& effect, bool compact);

/// The form a file name asks for: compact when the lower-cased name contains ".ppf".
bool IsCompactPIEffectName(const std::string& fileName);

}  // namespace Kavo
