// The player profile's reader over any bytes, as main file and backup: it loads, falls back or resets, and never
// reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/game/app/MemoryPlayerFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryProfileHost host;
    host.files.files["userdata/user1.dat"] = std::vector<uint8_t>(data, data + size);
    host.files.files["userdata/user1_backup.dat"] = std::vector<uint8_t>(data, data + size / 2);
    PlayerProfile profile(&host);
    profile.id = 1;
    profile.Load();
    if (profile.pottedPlantCount < 0 || profile.pottedPlantCount > PlayerProfile::kMaxPottedRudivu) __builtin_trap();
    profile.Save();
    return 0;
}
