// The last-stand level file over any text: either every level it names is kept, or none.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/app/LastStandLevels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LastStandLevels levels;
    const bool parsed = levels.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed && levels.GetCount() != 0) __builtin_trap();
    for (int mode = 122; mode <= 127; ++mode) {
        if (const LastStandLevel* level = levels.Find(static_cast<GameMode>(mode))) {
            if (level->GetWaveCount() > 100 || level->zombieCount > LastStandLevel::kZombieRows) __builtin_trap();
        }
    }
    return 0;
}
