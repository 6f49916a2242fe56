#pragma once

#include <filesystem>
#include <string>

#include "generated/resources/table/CatalogueTable.h"
#include "tools/bake/ContentStages.h"
#include "tools/bake/StageSupport.h"

// The sound stage: each content/sounds/SOUND_*.sfx recipe is mixed at 22050 Hz mono, loses its DC, fades in over 3
// ms and out over 10 ms (a loop is cross-faded across its seam), is brought to its class's RMS, peak-limited to -3
// dBFS and written as 16-bit LPCM CAF to sounds/ID.caf in the stage folder.

namespace bake {

inline constexpr int kSoundRate = 22050;

struct SoundStageInput {
    std::filesystem::path content;
    std::filesystem::path stage;
    const catalogue::Catalogue* table = nullptr;
    const BakeCache* cache = nullptr;
    unsigned jobs = 1;
};

bool BakeSounds(const SoundStageInput& input, StageReport* report, std::string* error);

/// Whether the sound library has an effect of this name (allowed or not).
bool NamesSoxEffect(std::string_view name);

}  // namespace bake
