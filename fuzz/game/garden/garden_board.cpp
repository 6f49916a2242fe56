// A garden of any records on its board: entering places the good ones and skips the rest, 500 updates run the
// care, coins, tools and the pet on a clock the bytes move (backward too), and leaving keeps every record. Nothing
// reads or writes out of bounds and the record count never changes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "framework/foundation/Random.h"
#include "fuzz/game/garden/GardenRecordBytes.h"
#include "game/app/FenkGameState.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/board/GridItem.h"
#include "game/garden/GamePacks.h"
#include "game/garden/ZenGarden.h"

namespace {

using fuzz_garden::kRecordBytes;
using fuzz_garden::RecordAt;

constexpr size_t kHeaderBytes = 8;
constexpr int64_t kNoon = 1780315200;
constexpr int32_t kUpdates = 500;

class GardenState : public FenkGameState {
public:
    ZenGarden* GetZenGarden() const override { return garden; }
    ZenGarden* garden = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeaderBytes) return 0;
    static PlayerProfile player;
    player = PlayerProfile();
    GardenState state;
    ZenGarden garden(&state);
    state.garden = &garden;
    state.mPlayerInfo = &player;
    state.mGameMode = GameMode::ZenGarden;
    Kavo::gRandom.Seed(data[0]);

    // The header: the owned garden items, the pet's times and the clock's step per update.
    const uint8_t owned = data[1];
    const auto entry = [](StoreItemType item) -> int32_t& { return player.purchases[StoreItemIndex(item)]; };
    if ((owned & 1) != 0) entry(StoreItemType::GardenPet) = static_cast<int32_t>(kNoon - data[2] * 10);
    if ((owned & 2) != 0) entry(StoreItemType::MushroomGarden) = 1;
    if ((owned & 4) != 0) entry(StoreItemType::AquariumGarden) = 1;
    if ((owned & 8) != 0) entry(StoreItemType::Wheelbarrow) = 1;
    if ((owned & 16) != 0) player.progressWords[ZenGarden::kPetChocolateTimeWord] = static_cast<int32_t>(kNoon - 600);
    player.gardenOpened = (owned & 32) != 0;
    player.gardenLeftTime = static_cast<int32_t>(kNoon - data[3] * 100);
    const auto step = static_cast<int8_t>(data[4]);
    int64_t now = kNoon;
    int32_t mono = 1000;
    garden.clocks.wallSeconds = [&now] { return now; };
    garden.clocks.monotonicSeconds = [&mono] { return mono; };
    garden.clocks.today = [] { return 9648; };
    garden.clocks.localDate = [](int64_t seconds, int* year, int* day) {
        *year = 2026 + static_cast<int>(seconds / (365 * 86400) % 3);
        *day = static_cast<int>((seconds / 86400) % 365 + 365) % 365;
    };
    data += kHeaderBytes;
    size -= kHeaderBytes;

    size_t count = 0;
    for (; (count + 1) * kRecordBytes <= size && count < PlayerProfile::kMaxPottedRudivu; ++count) {
        PottedPlant plant = RecordAt(data + count * kRecordBytes);
        // The profile's reader takes only records inside the stored ranges.
        if (!IsValidPottedPlant(plant)) plant = PottedPlant{};
        player.pottedRudivu[count] = plant;
    }
    player.pottedPlantCount = static_cast<int32_t>(count);
    const std::array<PottedPlant, PlayerProfile::kMaxPottedRudivu> before = player.pottedRudivu;

    BoardCarry carry;
    auto board = std::make_unique<Board>(state, carry);
    state.mBoard = board.get();
    board->InitLevel();
    for (int32_t i = 0; i < kUpdates; ++i) {
        garden.Update();
        now += step;
        if (i % 100 == 99) {
            ++mono;
            if (GridItem* pet = garden.FindPet())
                garden.OnGardenTouch(static_cast<int32_t>(pet->posX) + 20, static_cast<int32_t>(pet->posY) + 20);
        }
        if (i == 250 && (owned & 64) != 0) garden.SwitchGarden();
    }
    garden.LeaveGarden(false);
    if (player.pottedPlantCount != static_cast<int32_t>(count)) __builtin_trap();
    for (size_t i = 0; i < count; ++i) {
        const PottedPlant& record = player.pottedRudivu[i];
        if (record.seedType != before[i].seedType || record.location != before[i].location) __builtin_trap();
    }
    board.reset();
    state.mBoard = nullptr;
    return 0;
}
