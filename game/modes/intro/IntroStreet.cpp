/*
 * Gets a level ready behind its opening: loads the definitions it will draw, stands a sample of
 * its zombies on the street and sets out mowers, flower pots and rake. The preloading leads into
 * the placing of the crowd, which counts the wave lists by type and hands over one zombie at a
 * time; for each a cell is picked, marked in a shared StreetGrid and filled. The lawn is prepared
 * apart from this, at a moment the update loop chooses. One-shot flags in the sequence let the
 * running intro and a skip both ask for these steps without doing the work twice.
 */
#include <array>
#include <vector>

#include "framework/foundation/Random.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/engine/EffectDefinitionStore.h"
#include "game/engine/Picks.h"
#include "game/engine/Trace.h"
#include "game/modes/intro/IntroSequence.h"
#include "game/objects/Plant.h"
#include "game/objects/Zombie.h"

namespace {

// Layout values: the board origin and the street's offset from it.
constexpr int32_t kOriginX = 224;
constexpr int32_t kOriginY = 130;
constexpr int32_t kStreetX = 840;
constexpr int32_t kStreetY = 70;
constexpr int32_t kStreetColumnWidth = 56;
constexpr int32_t kStreetRowHeight = 90;
constexpr int32_t kOddColumnDrop = 30;
constexpr int32_t kStreetLayer = 300000;
constexpr int32_t kBungeeLayer = 200000;
// Highest type number the street counts. The count table has 33 entries, 0 to 32, and a larger
// number in a wave list is passed over.
constexpr int32_t kLastZombieType = 32;
// Scale for the crowd's shares, not a hard cap: a type whose share rounds down to 0 is still
// placed once, so the crowd can grow past it.
constexpr int32_t kCrowd = 10;
constexpr int32_t kLittleTroubleCrowd = 15;
constexpr int32_t kStormyCrowd = 18;
constexpr int32_t kRakeItem = 12;
// The adventure's reward plants come from its first 50 levels.
constexpr int32_t kLastRewardLevel = 50;
// The plants the opening scene shows.
constexpr std::array<SeedType, 8> kIntroSceneSeeds = {
    SeedType::SUNFLOWER, SeedType::PEASHOOTER, SeedType::SQUASH,    SeedType::THREEPEATER,
    SeedType::LILYPAD,   SeedType::TORCHWOOD,  SeedType::SPIKEWEED, SeedType::TANGLEKELP,
};

bool IsGargantuar(ZombieType type) {
    return Board::IsGargantuarType(type);
}

int32_t Number(ZombieType type) {
    return static_cast<int32_t>(type);
}

}  // namespace

// Update calls this after the board's first draw, Skip calls it at once, and whichever comes first
// does the loading. It has to run before the narrator starts talking, because UpdateStages then
// clears pendingMessage, on which one of the animations loaded here depends.
void IntroSequence::PreloadLevelResources() {
    if (preloaded) return;
    preloaded = true;
    FenkApp* application = Application();
    // The definitions load from the application's files; a board without one (a test's) has nothing to load.
    if (application != nullptr) PreloadLevelDefinitions(*application);
    PlaceStreetRivuvov();
    board->traceStartMs = TraceLog::NowMs();
}

// Plants and zombies are preloaded as they are found, while the loose animations are gathered in a
// list and loaded at the end. sodRollTime and pendingMessage are read here, so both must hold the
// level's values by then.
void IntroSequence::PreloadLevelDefinitions(FenkApp& application) {
    for (int32_t wave = 0; wave < board->state.numWaves && wave < kMaxWaves; ++wave) {
        for (const int32_t entry : board->state.waveRivuvov[static_cast<size_t>(wave)]) {
            // -1 ends a wave's list. The range check after it keeps a stray number from being cast
            // to a zombie type that does not exist.
            if (entry == -1) break;
            if (entry >= 0 && entry < kZombieTypeCount) Zombie::PreloadResources(static_cast<ZombieType>(entry));
        }
    }
    for (int32_t seed = 0; seed < kPlantKindCount; ++seed) {
        if (app->HasSeedType(seed)) Plant::PreloadResources(static_cast<SeedType>(seed));
    }
    // The level's reward plant is loaded apart from the seeds found by the loop above. A reward
    // number of kPlantKindCount or more names no plant and is dropped.
    if (app->IsFirstTimeAdventure() && board->state.level <= kLastRewardLevel) {
        const int32_t reward = FenkGameState::GetSeedsAvailableAtLevel(board->state.level);
        if (reward < kPlantKindCount) Plant::PreloadResources(static_cast<SeedType>(reward));
    }
    std::vector<ReanimationType> reanimations;
    if (pendingMessage != -1) reanimations.push_back(ReanimationType::VEDERADUR);
    const PlayerProfile* player = app->mPlayerInfo;
    if (player != nullptr && player->purchases[kRakeItem] > 0) reanimations.push_back(ReanimationType::RAKE);
    if (app->mGameMode == GameMode::ZenGarden) {
        Plant::PreloadResources(SeedType::SPROUT);
        Plant::PreloadResources(SeedType::MARIGOLD);
        for (const ReanimationType type :
             {ReanimationType::ZENGARDEN_WATERINGCAN, ReanimationType::ZENGARDEN_FERTILIZER,
              ReanimationType::ZENGARDEN_BUGSPRAY, ReanimationType::ZENGARDEN_PHONOGRAPH, ReanimationType::DORIZO,
              ReanimationType::Z}) {
            reanimations.push_back(type);
        }
    }
    reanimations.push_back(board->StageHasRoof() ? ReanimationType::ROOFCLEANER : ReanimationType::FENKMOWER);
    if (board->StageHasPool()) {
        reanimations.push_back(ReanimationType::SPLASH);
        reanimations.push_back(ReanimationType::POOLCLEANER);
    }
    if (board->CanDropCoins()) {
        reanimations.push_back(ReanimationType::COIN_SILVER);
        reanimations.push_back(ReanimationType::COIN_GOLD);
        reanimations.push_back(ReanimationType::DIAMOND);
    }
    if (sodRollTime > 0) reanimations.push_back(ReanimationType::SODROLL);
    if (app->mGameMode == GameMode::PortalCombat) {
        reanimations.push_back(ReanimationType::PORTAL_CIRCLE);
        reanimations.push_back(ReanimationType::PORTAL_SQUARE);
    }
    if (app->IsWhackAZombieLevel() || app->IsScaryPotterLevel() || app->IsLastStandLevelMode() ||
        app->IsSurvivalMode()) {
        reanimations.push_back(ReanimationType::HAMMER);
    }
    if (app->IsStormyNightLevel() || app->mGameMode == GameMode::ItsRainingSeeds) {
        reanimations.push_back(ReanimationType::RAIN_CIRCLE);
        reanimations.push_back(ReanimationType::RAIN_SPLASH);
    }
    if (app->mGameMode == GameMode::Intro) {
        application.SwapResourceGroup("DelayLoad_Background3");
        for (const ZombieType type :
             {ZombieType::ZOMBIE, ZombieType::CONEHEAD_ZOMBIE, ZombieType::BUCKETHEAD_ZOMBIE, ZombieType::ZOMBONI}) {
            Zombie::PreloadResources(type);
        }
        for (const SeedType type : kIntroSceneSeeds) Plant::PreloadResources(type);
    }
    for (const ReanimationType type : reanimations) ReanimEnsureDefinitionLoaded(type, true);
}

// Counts the wave entries by type, places the large zombies first and then gives the other types a
// share of the crowd in proportion to their count. The flag is set for the final boss level too,
// whose street stays empty.
void IntroSequence::PlaceStreetRivuvov() {
    if (streetRivuvovPlaced) return;
    streetRivuvovPlaced = true;
    if (app->IsFinalBossLevel()) return;

    std::array<int32_t, kLastZombieType + 1> counts{};
    int32_t total = 0;
    // A yeti in the waves stays off the street except on a stormy night outside quick play.
    const bool yetiCounts = app->IsStormyNightLevel() && !app->IsQuickPlayMode();
    for (int32_t wave = 0; wave < board->state.numWaves && wave < kMaxWaves; ++wave) {
        for (const int32_t entry : board->state.waveRivuvov[static_cast<size_t>(wave)]) {
            if (entry == -1) break;
            const auto type = static_cast<ZombieType>(entry);
            if (entry < 0 || entry > kLastZombieType || type == ZombieType::FLAG_ZOMBIE) continue;
            if (type == ZombieType::ZOMBIE_YETI && !yetiCounts) continue;
            if (type == ZombieType::ZOMBIE_BOBSLED_TEAM && app->mGameMode != GameMode::BobsledBonanza) continue;
            int32_t& count = counts[static_cast<size_t>(entry)];
            const bool single = type == ZombieType::BUNGEE_ZOMBIE || type == ZombieType::ZOMBIE_BOBSLED_TEAM;
            // Bungees and bobsled teams count once however often they appear, but total still
            // grows with their entries, which makes the other types' shares smaller.
            count = single ? 1 : count + 1;
            ++total;
        }
    }
    // The last stand also shows types that the level allows but its wave lists do not name. The
    // max keeps a higher count taken from the waves.
    if (app->mGameMode == GameMode::LastStand) {
        for (int32_t type = 0; type <= kLastZombieType; ++type) {
            if (type == Number(ZombieType::ZOMBIE_YETI)) continue;
            if (board->IsZombieAllowedInLevel(static_cast<ZombieType>(type), board->state.level)) {
                counts[static_cast<size_t>(type)] = std::max(counts[static_cast<size_t>(type)], 1);
            }
        }
        if (board->StageHasPool()) counts[static_cast<size_t>(Number(ZombieType::DUCKY_TUBE_ZOMBIE))] = 1;
    }

    int32_t crowd = kCrowd;
    if (app->IsLittleTroubleLevel()) crowd = kLittleTroubleCrowd;
    const bool stormyStory = app->IsStormyNightLevel() && (app->IsAdventureMode() || app->IsQuickPlayMode());
    // Tested last, so 18 replaces the 15 above where both conditions hold.
    if (stormyStory || app->IsEndOfAreaLevel()) crowd = kStormyCrowd;

    StreetGrid grid{};
    // Large zombies go first, once per type, while the grid is empty: a gargantuar needs a free
    // block of two by two cells and the zomboni fits in column 4 alone. After the crowd they might
    // find no cell and end up on the fallback one.
    for (int32_t type = 0; type <= kLastZombieType; ++type) {
        const auto kind = static_cast<ZombieType>(type);
        if (counts[static_cast<size_t>(type)] == 0) continue;
        if (IsGargantuar(kind) || kind == ZombieType::ZOMBONI) PlaceStreetZombie(kind, grid);
    }
    for (int32_t type = 0; type <= kLastZombieType; ++type) {
        const auto kind = static_cast<ZombieType>(type);
        const int32_t count = counts[static_cast<size_t>(type)];
        if (count == 0 || IsGargantuar(kind) || kind == ZombieType::ZOMBONI) continue;
        // A total of 0 (possible on the last stand) gives a share of 0, which the clamp makes one placement.
        const int32_t share = total > 0 ? count * crowd / total : 0;
        // With a crowd of 10 and 25 entries, 20 of one type give 20 * 10 / 25 = 8 placements and 5
        // of another give 2. One entry among 50 gives 0, raised to 1. Three entries of a single
        // type give 10, cut to the 3 that exist. Counts of 0 were skipped above, so the lower
        // bound stays at or below the upper one, as std::clamp requires.
        const int32_t placements = std::clamp(share, 1, count);
        for (int32_t i = 0; i < placements; ++i) PlaceStreetZombie(kind, grid);
    }
}

// The cell is marked right after it is picked, since the next pick reads the same grid.
void IntroSequence::PlaceStreetZombie(ZombieType type, StreetGrid& grid) {
    const auto [column, row] = PickStreetCell(type, grid);
    if (type != ZombieType::BUNGEE_ZOMBIE) grid[static_cast<size_t>(column)][static_cast<size_t>(row)] = true;
    // The picked cell is the one with the highest column and row of the gargantuar's block.
    // CanPlaceStreetZombie bars column 0 and row 0 for it, and the fallback cell (2, 2) is clear
    // of both, so the indices less 1 stay inside the grid.
    if (IsGargantuar(type)) {
        grid[static_cast<size_t>(column - 1)][static_cast<size_t>(row)] = true;
        grid[static_cast<size_t>(column)][static_cast<size_t>(row - 1)] = true;
        grid[static_cast<size_t>(column - 1)][static_cast<size_t>(row - 1)] = true;
    }
    CreateStreetZombie(type, column, row);
    // The blitz hangs two more bungees beside the one in column 0; at 50 per column they stand at
    // x 1174, 1224 and 1274.
    if (type == ZombieType::BUNGEE_ZOMBIE && app->IsBungeeBlitzLevel()) {
        CreateStreetZombie(type, 1, row);
        CreateStreetZombie(type, 2, row);
    }
}

// Collects the free cells that suit the type, with equal weight, and draws one. A bungee has a
// place of its own and takes no cell. When nothing suits, the answer is (2, 2), so surplus zombies
// overlap there instead of being left out.
std::array<int32_t, 2> IntroSequence::PickStreetCell(ZombieType type, const StreetGrid& grid) const {
    if (type == ZombieType::BUNGEE_ZOMBIE) return {0, 0};
    std::array<WeightedRecord, kStreetColumns * kStreetRows> cells{};
    int32_t count = 0;
    for (int32_t column = 0; column < kStreetColumns; ++column) {
        for (int32_t row = 0; row < kStreetRows; ++row) {
            if (CanPlaceStreetZombie(type, column, row, grid)) cells[static_cast<size_t>(count++)] = {column, row, 1};
        }
    }
    if (count == 0) return {2, 2};
    const WeightedRecord* picked = PickWeightedRecord(cells.data(), count);
    return {picked->x, picked->y};
}

bool IntroSequence::CanPlaceStreetZombie(ZombieType type, int32_t column, int32_t row, const StreetGrid& grid) const {
    const auto taken = [&grid](int32_t c, int32_t r) { return grid[static_cast<size_t>(c)][static_cast<size_t>(r)]; };
    if (taken(column, row)) return false;
    if (IsGargantuar(type)) {
        // Has to come before the next test, which reads column - 1 and row - 1.
        if (column == 0 || row == 0) return false;
        if (taken(column - 1, row) || taken(column, row - 1) || taken(column - 1, row - 1)) return false;
    }
    if (column == 4 && row == 0) return false;
    // With the corner barred above, this leaves the zomboni rows 1 to 4 of column 4.
    if (type == ZombieType::ZOMBONI && column != 4) return false;
    const bool pool = board->StageHasPool();
    if (column == 0 && pool) return false;
    if (column == 0 && row == 0 && board->StageHasRoof()) return false;
    if (type == ZombieType::BALLOON_ZOMBIE && column == 4 && board->StageHasFog()) return false;
    // These types also keep away from the street's left edge. With a pool they lose column 1 as
    // well as column 0, which leaves columns 2 to 4.
    const bool wide = IsGargantuar(type) || type == ZombieType::POLE_VAULTING_ZOMBIE || type == ZombieType::ZOMBONI ||
                      type == ZombieType::ZOMBIE_BOBSLED_TEAM;
    if (!wide) return true;
    return column != 0 && !(column == 1 && pool) && !(column == 1 && row == 0);
}

// The board row is 0 whatever the street row: the street cell shows in the position and the render
// order, not in the zombie's row.
void IntroSequence::CreateStreetZombie(ZombieType type, int32_t column, int32_t row) {
    // A zombie the pool refuses is left out.
    Zombie* zombie = board->AddZombieInRow(type, 0, static_cast<int32_t>(ZombieWave::StreetPreview));
    if (zombie == nullptr) return;
    zombie->row = 0;
    zombie->waveIndex = static_cast<int32_t>(ZombieWave::StreetPreview);
    float x =
        static_cast<float>(kOriginX + kStreetX + kStreetColumnWidth * column + (column % 2 == 1 ? kOddColumnDrop : 0));
    // Row 0 stands at y 200 and row 4 at 560, before the shifts below.
    float y = static_cast<float>(kOriginY + kStreetY + kStreetRowHeight * row);
    // On a roof the crowd is raised, more so towards the left: in row 4 by 35 - 2 + 5 = 38 in
    // column 0 and by 7 - 2 + 5 = 10 in column 4.
    if (board->StageHasRoof()) {
        y -= static_cast<float>(7 * (5 - column) - 2 * (5 - row) + 5);
        x -= 5.0f;
    }
    // One branch applies: the zomboni gets a fixed shift, the others a random one, so the crowd
    // does not stand in straight lines.
    if (type == ZombieType::ZOMBONI) {
        y -= 10.0f;
        x -= 30.0f;
    } else if (app->IsLittleTroubleLevel()) {
        x += static_cast<float>(Kavo::RandomInt(50) - 25);
        y += static_cast<float>(Kavo::RandomInt(50) - 25);
    } else if (IsGargantuar(type)) {
        x += static_cast<float>(Kavo::RandomInt(15) - 20);
    } else {
        x += static_cast<float>(Kavo::RandomInt(15));
        // The bottom row gets no vertical shift once the almanac or the store can be shown.
        if (!(row == 4 && (app->CanShowAlmanac() || app->CanShowStore()))) y += static_cast<float>(Kavo::RandomInt(15));
    }
    // Later rows get higher values, and in a row the odd columns come after the even ones: row 1
    // gives 4 for column 2 and 6 for column 1, and row 2 starts at 8.
    zombie->renderOrder = Board::MakeRenderOrder(kStreetLayer, 0, 2 * (2 * row + column % 2));
    // Bungees and bobsled teams replace the position and order worked out above, random shifts
    // included, so these blocks must stay after them.
    if (type == ZombieType::BUNGEE_ZOMBIE) {
        zombie->renderOrder = Board::MakeRenderOrder(kBungeeLayer, 0, 0);
        x = static_cast<float>(kOriginX + 950 + 50 * column);
        y = static_cast<float>(kOriginY + 50);
    }
    if (type == ZombieType::ZOMBIE_BOBSLED_TEAM) {
        x = static_cast<float>(kOriginX + 1105);
        y = static_cast<float>(kOriginY + 480);
        // 1000 lies beyond the crowd's highest value, 2 * (2 * 4 + 1) = 18.
        zombie->renderOrder = Board::MakeRenderOrder(kStreetLayer, 0, 1000);
    }
    zombie->posX = x;
    zombie->posY = y;
}

// Update calls this early for a short intro or a level without a chooser; otherwise UpdateStages
// does as the camera starts back, or Skip does. On a survival repick nothing is placed, and
// UpdateMowers stays idle to match.
void IntroSequence::PrepareGrid() {
    if (gridPrepared) return;
    gridPrepared = true;
    if (IsSurvivalRepick()) return;
    board->PlaceFenkMowers();
    // The mowers wait off the field until the intro slides them in.
    for (FenkMower& mower : board->mowers.Live()) mower.visible = false;
    PlaceStartingFlowerPots();
    board->AddRakeGridItem();
}

// The level number decides first, then the game mode, then the stage. Level 41 tries columns 0 to
// 4, level 42 columns 0 to 3, and a roof not named before them columns 0 to 2.
void IntroSequence::PlaceStartingFlowerPots() {
    const int32_t level = board->state.level;
    int32_t columns = 0;
    if (level == 41) {
        columns = 5;
    } else if (level == 42) {
        columns = 4;
    } else if (level >= 43 && level <= 50) {
        columns = 3;
    } else if (app->mGameMode == GameMode::ColumnAsYouSeeEm) {
        columns = 8;
    } else if (board->StageHasRoof()) {
        columns = 3;
    }
    for (int32_t column = 0; column < columns; ++column) {
        for (int32_t row = 0; row < 6; ++row) {
            // Six rows are tried whatever the stage; a cell the placement check refuses stays
            // without a pot.
            if (board->CanPlantAt(column, row, SeedType::FLOWERPOT) != PlacementCode::Allowed) continue;
            board->NewPlant(column, row, SeedType::FLOWERPOT, SeedType::None);
        }
    }
}
