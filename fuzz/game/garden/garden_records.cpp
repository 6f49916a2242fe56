// Garden records from any bytes, as a damaged profile or saved level would carry them: the record check, the
// potted picture, the random kinds and the add never read or write out of bounds, and an added record lands in a
// main-garden cell inside the profile's 200.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/foundation/Random.h"
#include "framework/graphics/Graphics.h"
#include "fuzz/game/garden/GardenRecordBytes.h"
#include "game/app/FenkGameState.h"
#include "game/app/PlayerProfile.h"
#include "game/garden/ZenGarden.h"

namespace {

using fuzz_garden::kRecordBytes;
using fuzz_garden::RecordAt;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static PlayerProfile player;
    FenkGameState state;
    player.pottedPlantCount = data[0] % (PlayerProfile::kMaxPottedRudivu + 1);
    const int32_t percent = data[1];
    data += 2;
    size -= 2;
    ZenGarden garden(&state);
    state.mPlayerInfo = &player;
    Kavo::gRandom.Seed(percent);
    Kavo::Graphics g;
    for (int32_t i = 0; i < PlayerProfile::kMaxPottedRudivu; ++i) player.pottedRudivu[static_cast<size_t>(i)] = {};
    size_t record = 0;
    for (; (record + 1) * kRecordBytes <= size && record < PlayerProfile::kMaxPottedRudivu; ++record) {
        const PottedPlant plant = RecordAt(data + record * kRecordBytes);
        player.pottedRudivu[record] = plant;
        (void)IsValidPottedPlant(plant);
        garden.DrawPottedPlant(&g, 10.0f, 10.0f, plant, 0.8f, true, (record & 1) != 0);
        (void)garden.PlantBodyOffsetX(plant);
        (void)garden.PlantBodyOffsetY(plant.seedType);
    }
    const int32_t type = garden.PickNewPlantType(percent);
    if (type < 0 || type >= ZenGarden::kRandomPlantKinds || type == 33) __builtin_trap();
    const int32_t before = player.pottedPlantCount;
    PottedPlant fresh;
    fresh.seedType = type;
    if (garden.AddPottedPlant(fresh)) {
        if (player.pottedPlantCount != before + 1 || before >= PlayerProfile::kMaxPottedRudivu) __builtin_trap();
        const PottedPlant& added = player.pottedRudivu[static_cast<size_t>(before)];
        if (added.location != 0 || added.column < 0 || added.column > 7 || added.row < 0 || added.row > 3) {
            __builtin_trap();
        }
    } else if (player.pottedPlantCount != before) {
        __builtin_trap();
    }
    (void)garden.CountMissingGrownTypes();
    (void)garden.IsGardenFull(true);
    return 0;
}
