#pragma once

// A garden record read from fuzzed bytes: its seventeen fields, each four bytes in the machine's order.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "game/app/PlayerProfile.h"

namespace fuzz_garden {

constexpr size_t kRecordBytes = 17 * 4;

/// The record the `kRecordBytes` bytes at `data` spell.
inline PottedPlant RecordAt(const uint8_t* data) {
    PottedPlant plant;
    int32_t* fields[] = {&plant.seedType,
                         &plant.location,
                         &plant.column,
                         &plant.row,
                         &plant.facing,
                         &plant.lastWateredTime,
                         &plant.drawVariation,
                         &plant.stage,
                         &plant.waterCount,
                         &plant.waterNeeded,
                         &plant.want,
                         &plant.lastHappyTime,
                         &plant.lastFertilizedTime,
                         &plant.lastChocolateTime,
                         &plant.timesFulfilled,
                         &plant.savedCoinCountdown,
                         &plant.timesRestarted};
    for (size_t i = 0; i < 17; ++i) std::memcpy(fields[i], data + 4 * i, 4);
    return plant;
}

}  // namespace fuzz_garden
