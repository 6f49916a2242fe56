/*
 * Keeps the garden's plant records in the current player's profile: it counts them, looks them up,
 * picks kinds and free cells for new ones, and appends them. The records fill the front of a fixed
 * array and `pottedPlantCount` says how many are in use, so the scans here clamp that count to the
 * array before walking it. Adding runs from AddPottedPlant through AddPottedPlantAt to
 * PickFreeSpot, and the new record is then put on the board if its place is being shown. The fixed
 * cell tables of the three garden places are here too.
 */
#include <algorithm>

#include "framework/platform/ios/PlatformGlue.h"
#include "game/app/FenkGameState.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/board/Coin.h"
#include "game/engine/Picks.h"
#include "game/garden/GamePacks.h"
#include "game/garden/ZenGarden.h"
#include "game/objects/Plant.h"

namespace {

// A stock of 1003 therefore means three pieces held, while 0 means that none has come yet.
constexpr int32_t kChocolateStockBase = 1000;  // a stock entry holds 1000 + count once the first came
constexpr int32_t kMaxChocolateForDrops = 10;
/// While the narrator talks his speech bubble covers the outer cells: only these are tried first.
constexpr int32_t kNarratorFirstColumn = 2;
// Columns 2 to 7 in rows 1 and 2 make the twelve cells tried first.
constexpr int32_t kNarratorFirstRow = 1;
constexpr int32_t kNarratorLastRow = 2;
constexpr int32_t kShopDialogId = 4;

// A constexpr shorthand, so that the cell tables below can be built at compile time. The mushroom
// garden and the aquarium use it as well.
constexpr GardenSpot Main(int32_t x, int32_t y, int32_t column, int32_t row) {
    return GardenSpot{x, y, column, row};
}

}  // namespace

// The cells are stored row by row, so column c of row r is entry r * 8 + c: column 3 of row 1 is
// entry 11, at (416, 285). The corners are uneven because they follow no regular grid, so a
// position has to be looked up here and can't be computed.
const std::array<GardenSpot, 32>& ZenGarden::MainGardenSpots() {
    static constexpr std::array<GardenSpot, 32> kSpots = {
        Main(125, 170, 0, 0), Main(224, 166, 1, 0), Main(323, 163, 2, 0), Main(420, 168, 3, 0), Main(523, 164, 4, 0),
        Main(616, 156, 5, 0), Main(717, 162, 6, 0), Main(818, 167, 7, 0), Main(117, 283, 0, 1), Main(214, 276, 1, 1),
        Main(314, 284, 2, 1), Main(416, 285, 3, 1), Main(537, 286, 4, 1), Main(634, 284, 5, 1), Main(733, 278, 6, 1),
        Main(833, 285, 7, 1), Main(88, 404, 0, 2),  Main(195, 399, 1, 2), Main(300, 392, 2, 2), Main(408, 400, 3, 2),
        Main(532, 400, 4, 2), Main(641, 392, 5, 2), Main(751, 396, 6, 2), Main(857, 403, 7, 2), Main(79, 523, 0, 3),
        Main(187, 514, 1, 3), Main(292, 521, 2, 3), Main(398, 524, 3, 3), Main(546, 526, 4, 3), Main(650, 523, 5, 3),
        Main(761, 518, 6, 3), Main(868, 523, 7, 3),
    };
    return kSpots;
}

// These eight cells form a single row, so the column alone tells them apart and equals the index
// in the table. The aquarium's table is laid out the same way.
const std::array<GardenSpot, 8>& ZenGarden::MushroomGardenSpots() {
    static constexpr std::array<GardenSpot, 8> kSpots = {
        Main(165, 559, 0, 0), Main(323, 480, 1, 0), Main(395, 584, 2, 0), Main(464, 405, 3, 0),
        Main(495, 308, 4, 0), Main(582, 503, 5, 0), Main(613, 602, 6, 0), Main(699, 397, 7, 0),
    };
    return kSpots;
}

const std::array<GardenSpot, 8>& ZenGarden::AquariumSpots() {
    static constexpr std::array<GardenSpot, 8> kSpots = {
        Main(158, 276, 0, 0), Main(388, 163, 1, 0), Main(446, 312, 2, 0), Main(629, 187, 3, 0),
        Main(796, 393, 4, 0), Main(186, 499, 5, 0), Main(462, 627, 6, 0), Main(644, 572, 7, 0),
    };
    return kSpots;
}

// The owner is just stored here. The seed list must be filled before PickNewPlantType can fall
// back on it.
ZenGarden::ZenGarden(FenkGameState* owner) : app(owner) {
    clocks.wallSeconds = [] { return Kavo::GetWallClockSeconds(); };
    clocks.localDate = [](int64_t seconds, int* year, int* dayOfYear) { Kavo::GetLocalDate(seconds, year, dayOfYear); };
    BuildGardenSeedList();
    ApplyPlantOffsetLayout();
}

void ZenGarden::BuildGardenSeedList() {
    gardenSeedCount = 0;
    for (int32_t type = 0; type < kRandomPlantKinds; ++type) {
        if (type == SeedNumber(SeedType::FLOWERPOT) || type == SeedNumber(SeedType::MARIGOLD)) continue;
        // The list is packed from the front, so `gardenSeedCount` and not the array's size of 40
        // bounds a draw from it.
        gardenSeeds[static_cast<size_t>(gardenSeedCount++)] = type;
    }
}

PottedPlant* ZenGarden::PottedPlantAt(int32_t index) {
    PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    // The index is checked against the array's capacity and not against the records in use, so an
    // index past the count gives an unused slot and not null.
    if (player == nullptr || index < 0 || index >= PlayerProfile::kMaxPottedRudivu) return nullptr;
    return &player->pottedRudivu[static_cast<size_t>(index)];
}

int32_t ZenGarden::CountMainGardenRecords() const {
    const PlayerProfile* player = app->mPlayerInfo;
    if (player == nullptr) return 0;
    // The clamp keeps the end iterator inside the array even if the stored count is negative or
    // too large.
    const int32_t count = std::clamp(player->pottedPlantCount, 0, PlayerProfile::kMaxPottedRudivu);
    return static_cast<int32_t>(std::count_if(player->pottedRudivu.begin(), player->pottedRudivu.begin() + count,
                                              [](const PottedPlant& plant) { return plant.location == 0; }));
}

// Coins still lying on the board count as plants because each may become one: 30 records and two
// uncollected presents already make a full garden.
bool ZenGarden::IsGardenFull(bool countAwardCoins) const {
    int32_t count = CountMainGardenRecords();
    if (countAwardCoins && app->mBoard != nullptr) {
        count += app->mBoard->CountCoinsOfType(CoinType::GardenPresent) +
                 app->mBoard->CountCoinsOfType(CoinType::AwardPresent);
    }
    return count >= kMainGardenCapacity;
}

bool ZenGarden::CanAwardGardenPlant() const {
    const PlayerProfile* player = app->mPlayerInfo;
    // Without a profile the introduction counts as done, and the other two conditions decide.
    const bool introDone = player == nullptr || player->gardenOpened;
    return introDone && app->HasFinishedAdventure() && !IsGardenFull(true);
}

bool ZenGarden::CanDropChocolate() const {
    const PlayerProfile* player = app->mPlayerInfo;
    if (player == nullptr || player->purchases[StoreItemIndex(StoreItemType::GardenPet)] == 0) return false;
    const int32_t stock = player->purchases[StoreItemIndex(StoreItemType::Chocolate)];
    // A stock of 1009 gives nine held and allows another drop, 1010 gives ten and stops them.
    // Below 1000 nothing is held, which avoids a negative count.
    const int32_t held = stock >= kChocolateStockBase ? stock - kChocolateStockBase : 0;
    return held < kMaxChocolateForDrops;
}

// Records in all places count as held, the wheelbarrow's included. The marigold can come out of
// the missing kinds, but not out of the fallback list, which leaves it out. The fallback also
// serves when no kind is missing.
int32_t ZenGarden::PickNewPlantType(int32_t percent) {
    if (Kavo::RandomInt(100) < percent) {
        std::array<int32_t, kRandomPlantKinds> held{};
        if (const PlayerProfile* player = app->mPlayerInfo) {
            const int32_t count = std::clamp(player->pottedPlantCount, 0, PlayerProfile::kMaxPottedRudivu);
            for (int32_t i = 0; i < count; ++i) {
                const int32_t type = player->pottedRudivu[static_cast<size_t>(i)].seedType;
                if (type >= 0 && type < kRandomPlantKinds) ++held[static_cast<size_t>(type)];
            }
        }
        std::array<int32_t, kRandomPlantKinds> missing{};
        int32_t missingCount = 0;
        for (int32_t type = 0; type < kRandomPlantKinds; ++type) {
            if (type != SeedNumber(SeedType::FLOWERPOT) && held[static_cast<size_t>(type)] == 0) {
                missing[static_cast<size_t>(missingCount++)] = type;
            }
        }
        if (missingCount > 0) return missing[static_cast<size_t>(Kavo::RandomInt(missingCount))];
    }
    return PickRandomElement(gardenSeeds.data(), gardenSeedCount);
}

// A kind held just as a sprout (stage 0) still counts as missing. With no profile the result is
// 39, the forty kinds less the pot. The purchase dialog asks for confirmation once this reaches 0.
int32_t ZenGarden::CountMissingGrownTypes() const {
    std::array<bool, kRandomPlantKinds> grown{};
    if (const PlayerProfile* player = app->mPlayerInfo) {
        const int32_t count = std::clamp(player->pottedPlantCount, 0, PlayerProfile::kMaxPottedRudivu);
        for (int32_t i = 0; i < count; ++i) {
            const PottedPlant& plant = player->pottedRudivu[static_cast<size_t>(i)];
            if (plant.stage > 0 && plant.seedType >= 0 && plant.seedType < kRandomPlantKinds) {
                grown[static_cast<size_t>(plant.seedType)] = true;
            }
        }
    }
    int32_t missing = 0;
    for (int32_t type = 0; type < kRandomPlantKinds; ++type) {
        if (type != SeedNumber(SeedType::FLOWERPOT) && !grown[static_cast<size_t>(type)]) ++missing;
    }
    return missing;
}

PottedPlant* ZenGarden::GetWheelbarrowPlant() {
    PlayerProfile* player = app->mPlayerInfo;
    if (player == nullptr) return nullptr;
    const int32_t count = std::clamp(player->pottedPlantCount, 0, PlayerProfile::kMaxPottedRudivu);
    for (int32_t i = 0; i < count; ++i) {
        PottedPlant& plant = player->pottedRudivu[static_cast<size_t>(i)];
        // The first match in order of insertion wins. The pointer leads into the profile's own
        // array, so writing through it changes the stored record.
        if (plant.location == static_cast<int32_t>(GardenKind::Wheelbarrow)) return &plant;
    }
    return nullptr;
}

// Needs a profile: the pointer is used unchecked, and PickFreeSpot tests it beforehand.
bool ZenGarden::IsMainCellTaken(int32_t column, int32_t row) const {
    const PlayerProfile* player = app->mPlayerInfo;
    const int32_t count = std::clamp(player->pottedPlantCount, 0, PlayerProfile::kMaxPottedRudivu);
    return std::any_of(
        player->pottedRudivu.begin(), player->pottedRudivu.begin() + count,
        [&](const PottedPlant& plant) { return plant.location == 0 && plant.column == column && plant.row == row; });
}

std::optional<std::pair<int32_t, int32_t>> ZenGarden::PickFreeSpot() {
    if (app->mPlayerInfo == nullptr) return std::nullopt;
    const bool narratorTalking = app->IsNarratorTalking();
    // While the narrator talks this makes a restricted pass and then an open one. Otherwise the
    // first pass is already open, and the break below skips the second.
    for (const bool restricted : {narratorTalking, false}) {
        std::array<WeightedRecord, kMainColumns * kMainRows> candidates{};
        int32_t count = 0;
        for (int32_t column = 0; column < kMainColumns; ++column) {
            for (int32_t row = 0; row < kMainRows; ++row) {
                if (IsMainCellTaken(column, row)) continue;
                if (restricted &&
                    (column < kNarratorFirstColumn || row < kNarratorFirstRow || row > kNarratorLastRow)) {
                    continue;
                }
                candidates[static_cast<size_t>(count++)] = WeightedRecord{column, row, 1};
            }
        }
        if (count > 0) {
            // The pick points into this pass's candidates, so its cell is copied out before they
            // go out of scope. Equal weights give each candidate the same chance.
            const WeightedRecord* pick = PickWeightedRecord(candidates.data(), count);
            return std::make_pair(pick->x, pick->y);
        }
        if (!restricted) break;
    }
    return std::nullopt;
}

bool ZenGarden::AddPottedPlant(const PottedPlant& plant) {
    return AddPottedPlantAt(plant, -1, -1, GardenKind::Main);
}

// All refusals come before the first write, so a false result leaves the profile unchanged. A cell
// passed in is taken as it is, without a test whether it is free. With -1 the cell comes from the
// main garden, so that form belongs with GardenKind::Main.
bool ZenGarden::AddPottedPlantAt(const PottedPlant& plant, int32_t column, int32_t row, GardenKind location) {
    PlayerProfile* player = app->mPlayerInfo;
    if (player == nullptr || player->pottedPlantCount < 0 ||
        player->pottedPlantCount >= PlayerProfile::kMaxPottedRudivu) {
        return false;
    }
    if (column == -1 || row == -1) {
        const auto spot = PickFreeSpot();
        if (!spot) return false;
        column = spot->first;
        row = spot->second;
    }
    PottedPlant& added = player->pottedRudivu[static_cast<size_t>(player->pottedPlantCount)];
    // The whole record is copied first and its place and watering time are then overwritten, so
    // whatever the caller had in those fields is ignored.
    added = plant;
    added.location = static_cast<int32_t>(location);
    added.column = column;
    added.row = row;
    added.lastWateredTime = 0;
    ++player->pottedPlantCount;
    Board* board = app->mBoard;
    // A plant for a place that isn't on show stays a record until that place is set up. The count
    // has already gone up, so count - 1 is the new record's index. Under an open shop the planting
    // effects are left out.
    if (app->mGameMode == GameMode::ZenGarden && board != nullptr && location == gardenKind) {
        Plant* placed = PlacePottedPlant(player->pottedPlantCount - 1, true);
        if (placed != nullptr && !app->IsDialogOpen(kShopDialogId)) board->DoPlantingEffects(column, row, placed);
    }
    return true;
}
