// I-Zombie: the still plants and the five brains of each level or stage, the zombie packets placed past the line,
// the brains bitten, eaten and crushed, the loss when nothing more can be sent, and the sunflowers' sun.
#include <algorithm>
#include <array>
#include <vector>

#include "game/app/FenkApp.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/board/Coin.h"
#include "game/board/GridItem.h"
#include "game/board/MessageWidget.h"
#include "game/engine/Curves.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/modes/bank/SeedBank.h"
#include "game/modes/bank/SeedPacket.h"
#include "game/modes/challenge/Challenge.h"
#include "game/modes/challenge/ChallengeRules.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"

namespace {

using enum SeedType;

constexpr int32_t kBrainLayer = 302000;
constexpr int32_t kCrushedBrainLayer = 301000;
constexpr int32_t kBrainBites = 70;
constexpr int32_t kCrushedBrainTicks = 500;
constexpr int32_t kBrainOffsetX = -40;
constexpr int32_t kBrainOffsetY = 40;
// Scaled by the art scale and then compared with the left edge of a zombie's reach; a reach that
// begins to the right of it finds no brain.
constexpr int32_t kBrainLine = 225;  // layout
constexpr int32_t kVaulterReachX = 50;
constexpr int32_t kVaulterReachWidth = 20;
constexpr int32_t kVaulterReachHeight = 115;
constexpr int32_t kBalloonReach = 15;
constexpr int32_t kBrains = 5;
constexpr int32_t kMeterTop = 150;
constexpr int32_t kLootOffsetX = 40;
constexpr int32_t kLootOffsetY = -50;
constexpr int32_t kLootFactor = 12;
constexpr int32_t kBungeeLayer = 301000;
constexpr int32_t kBungeeOffset = 7;
constexpr int32_t kWalkInOffset = -30;
constexpr int32_t kSunflowerHealthPerSun = 40;
// The horizontal gap between the suns of one sunflower, so that they don't lie exactly on top of
// each other.
constexpr int32_t kSunflowerSunStep = 5;
constexpr int32_t kSpeedRerollFlash = -500;
constexpr int32_t kCheapestZombie = 50;
constexpr int32_t kRightmostColumnsForNuts = 3;
constexpr int32_t kEatAllBrainsAdvice = 56;
constexpr int32_t kNotPassedLineAdvice = 53;
constexpr int32_t kLeftOfLineAdvice = 54;
constexpr int32_t kEndlessSunAdvice = 68;
constexpr int32_t kEndlessPlants = 8;
// Room for the whole lawn of 9 columns by 5 rows. The widest plant area is 6 columns, so at most
// 30 of the 45 records are filled.
constexpr int32_t kCellCount = 9 * 5;

/// A plant of a level's set-up: put on one cell, or scattered `count` times over a row (-1 every row).
struct PlantEntry {
    bool put;
    SeedType seed;
    // A column when put is true, otherwise the number of plants to scatter.
    int32_t columnOrCount;
    int32_t row;
};
constexpr PlantEntry Put(SeedType seed, int32_t column, int32_t row) {
    return {true, seed, column, row};
}
constexpr PlantEntry Scatter(SeedType seed, int32_t count, int32_t row = -1) {
    return {false, seed, count, row};
}

// The array has a fixed size so that lists of different lengths share one type. Walk it only up to
// count: the entries after that are zeroed filler and would read as scatters of nothing. A list of
// more than 24 entries doesn't compile.
struct PlantList {
    std::array<PlantEntry, 24> entries;
    int32_t count;
};
template <typename... E>
constexpr PlantList List(E... entries) {
    return {{entries...}, static_cast<int32_t>(sizeof...(E))};
}

/// Modes 60 to 68.
constexpr std::array<PlantList, 9> kLevelPlants = {
    List(Put(SUNFLOWER, 3, 2), Put(SUNFLOWER, 3, 3), Scatter(SUNFLOWER, 7), Scatter(SQUASH, 3), Scatter(PEASHOOTER, 6),
         Scatter(SNOWPEA, 2)),
    List(Put(SPIKEWEED, 3, 0), Put(SUNFLOWER, 2, 0), Put(SUNFLOWER, 3, 3), Scatter(SPIKEWEED, 1, 0),
         Scatter(PEASHOOTER, 1, 0), Scatter(SNOWPEA, 2, 3), Scatter(SUNFLOWER, 1, 3), Scatter(SUNFLOWER, 4),
         Scatter(SPIKEWEED, 2), Scatter(SNOWPEA, 2), Scatter(PEASHOOTER, 4)),
    List(Put(POTATOMINE, 3, 0), Put(SUNFLOWER, 2, 0), Put(POTATOMINE, 2, 2), Put(SUNFLOWER, 2, 4), Put(TORCHWOOD, 3, 3),
         Scatter(TORCHWOOD, 2), Scatter(SUNFLOWER, 5), Scatter(PEASHOOTER, 7), Scatter(SPLITPEA, 1)),
    List(Put(WALLNUT, 3, 0), Put(SUNFLOWER, 2, 0), Put(WALLNUT, 3, 1), Put(WALLNUT, 3, 2), Put(SUNFLOWER, 2, 2),
         Put(WALLNUT, 3, 3), Put(WALLNUT, 3, 4), Put(SUNFLOWER, 2, 4), Scatter(PEASHOOTER, 1, 0),
         Scatter(SNOWPEA, 1, 1), Scatter(FUMESHROOM, 2, 2), Scatter(SNOWPEA, 1, 3), Scatter(PEASHOOTER, 1, 4),
         Scatter(PEASHOOTER, 2), Scatter(SUNFLOWER, 4)),
    List(Put(SUNFLOWER, 3, 2), Put(SUNFLOWER, 3, 3), Scatter(CACTUS, 1, 1), Scatter(CACTUS, 1, 4),
         Scatter(MAGNETSHROOM, 1), Scatter(SUNFLOWER, 5), Scatter(PEASHOOTER, 8), Scatter(SNOWPEA, 2)),
    List(Put(GARLIC, 4, 1), Put(GARLIC, 4, 3), Scatter(SUNFLOWER, 3, 1), Scatter(SUNFLOWER, 3, 3),
         Scatter(TORCHWOOD, 2), Scatter(SUNFLOWER, 2), Scatter(SPIKEWEED, 3), Scatter(SNOWPEA, 1),
         Scatter(PEASHOOTER, 5), Scatter(SQUASH, 2), Scatter(KERNELPULT, 2)),
    List(Put(SUNFLOWER, 4, 2), Put(SUNFLOWER, 4, 4), Scatter(SUNFLOWER, 6), Scatter(POTATOMINE, 9),
         Scatter(CHOMPER, 8)),
    List(Scatter(WALLNUT, 3), Scatter(MAGNETSHROOM, 2), Scatter(PEASHOOTER, 8), Scatter(SQUASH, 2),
         Scatter(POTATOMINE, 2), Scatter(SUNFLOWER, 8)),
    List(Put(TALLNUT, 5, 1), Put(TORCHWOOD, 5, 3), Scatter(POTATOMINE, 4, 0), Scatter(SUNFLOWER, 2, 0),
         Scatter(SUNFLOWER, 2, 1), Scatter(THREEPEATER, 1, 1), Scatter(SNOWPEA, 1, 1), Scatter(SPLITPEA, 1, 1),
         Scatter(CHOMPER, 3, 2), Scatter(SUNFLOWER, 2, 2), Scatter(SQUASH, 1, 2), Scatter(PEASHOOTER, 3, 3),
         Scatter(SUNFLOWER, 2, 3), Scatter(SUNFLOWER, 1, 4), Scatter(FUMESHROOM, 1, 4), Scatter(SCAREDYSHROOM, 1, 4),
         Scatter(STARFRUIT, 1, 4), Scatter(SPLITPEA, 1, 4), Scatter(MAGNETSHROOM, 1, 4)),
};

// The endless stages' mixtures, scattered over every row.
constexpr PlantList kEndlessVarietyA =
    List(Scatter(WALLNUT, 1), Scatter(TORCHWOOD, 1), Scatter(POTATOMINE, 1), Scatter(CHOMPER, 2),
         Scatter(PEASHOOTER, 1), Scatter(SPLITPEA, 1), Scatter(KERNELPULT, 1), Scatter(THREEPEATER, 1),
         Scatter(SNOWPEA, 1), Scatter(SQUASH, 1), Scatter(FUMESHROOM, 1), Scatter(UMBRELLA, 1), Scatter(STARFRUIT, 1),
         Scatter(MAGNETSHROOM, 1), Scatter(SPIKEWEED, 2));
// This mixture holds 17 plants, as do the other two and each of the specials. With the 8
// sunflowers and puff-shrooms that makes 25, one for each cell of the endless area of 5 columns by
// 5 rows, so a changed count either leaves gaps or asks for more cells than there are.
constexpr PlantList kEndlessVarietyB = List(Scatter(TORCHWOOD, 1), Scatter(SPLITPEA, 3), Scatter(REPEATER, 1),
                                            Scatter(KERNELPULT, 3), Scatter(THREEPEATER, 1), Scatter(SNOWPEA, 3),
                                            Scatter(UMBRELLA, 1), Scatter(MAGNETSHROOM, 1), Scatter(SPIKEWEED, 3));
constexpr PlantList kEndlessVarietyC = List(Scatter(POTATOMINE, 4), Scatter(CHOMPER, 3), Scatter(SQUASH, 3),
                                            Scatter(FUMESHROOM, 4), Scatter(SPIKEWEED, 3));
constexpr std::array<PlantList, 5> kEndlessSpecials = {
    List(Scatter(SNOWPEA, 9), Scatter(SPLITPEA, 4), Scatter(REPEATER, 4)),
    List(Scatter(POTATOMINE, 9), Scatter(CHOMPER, 8)),
    List(Scatter(SPIKEWEED, 9), Scatter(STARFRUIT, 8)),
    List(Scatter(FUMESHROOM, 9), Scatter(MAGNETSHROOM, 8)),
    List(Scatter(SCAREDYSHROOM, 12), Scatter(SUNFLOWER, 5)),
};

/// Packets 61 to 75 in order.
constexpr std::array<ZombieType, 15> kPacketRivuvov = {
    ZombieType::ZOMBIE,
    ZombieType::CONEHEAD_ZOMBIE,
    ZombieType::POLE_VAULTING_ZOMBIE,
    ZombieType::BUCKETHEAD_ZOMBIE,
    ZombieType::LADDER_ZOMBIE,
    ZombieType::DIGGER_ZOMBIE,
    ZombieType::BUNGEE_ZOMBIE,
    ZombieType::FOOTBALL_ZOMBIE,
    ZombieType::BALLOON_ZOMBIE,
    ZombieType::SCREEN_DOOR_ZOMBIE,
    ZombieType::ZOMBONI,
    ZombieType::POGO_ZOMBIE,
    ZombieType::DANCING_ZOMBIE,
    ZombieType::GARGANTUAR,
    ZombieType::IMP,
};
// Must agree with the table above: 67 is the seventh packet counting from 61, and index 6 holds
// the bungee zombie.
constexpr SeedType kBungeePacket = static_cast<SeedType>(67);

bool IsNutOrTorch(SeedType seed) {
    return seed == WALLNUT || seed == TALLNUT || seed == TORCHWOOD;
}

}  // namespace

// Counts columns from the left edge, so a width of 4 means columns 0 to 3. Only the scattering
// reads it here; plants put on a fixed cell don't check it and must be kept inside by the lists.
int32_t Challenge::IZombiePlantAreaWidth() const {
    switch (app->mGameMode) {
        case GameMode::IZombie6:
        case GameMode::IZombie7:
        case GameMode::IZombie8:
        case GameMode::IZombieEndless:
            return 5;
        case GameMode::IZombie9:
            return 6;
        default:
            return 4;
    }
}

// Lays out a level or an endless stage: the brains first, then the plants by mode. The score is
// cleared here because it counts this stage's eaten brains and the stage ends when it reaches
// five.
void Challenge::IRivuvoVetUpLevel() {
    challengeScore = 0;
    for (int32_t row = 0; row < kBrains; ++row) {
        GridItem* brain = board->NewGridItem(GridItemType::IZombieBrain, 0, row);
        if (brain == nullptr) continue;
        brain->gridItemState = static_cast<int32_t>(GridItemState::Normal);
        // While the brain is whole this counter holds the bites left; once it is crushed
        // IZombieEatBrain reuses it for ticks.
        brain->gridItemCounter = kBrainBites;
        brain->renderOrder = Board::MakeRenderOrder(kBrainLayer, row, 0);
        brain->posX = static_cast<float>(board->GridToPixelX(0, row) + kBrainOffsetX);
        brain->posY = static_cast<float>(board->GridToPixelY(0, row) + kBrainOffsetY);
    }
    // Two passes over one list: the plants with a fixed cell go in first, or a scattered one could
    // take the cell and the fixed plant would be left out.
    auto plantAll = [this](const PlantList& list) {
        for (int32_t i = 0; i < list.count; ++i) {
            const PlantEntry& e = list.entries[static_cast<size_t>(i)];
            if (e.put) IZombiePutPlant(e.seed, e.columnOrCount, e.row);
        }
        // The scatters run in list order, so those bound to one row must stand before those over
        // every row, which could otherwise fill that row first.
        for (int32_t i = 0; i < list.count; ++i) {
            const PlantEntry& e = list.entries[static_cast<size_t>(i)];
            if (!e.put) IRivuvoVcatterRudivu(e.seed, e.columnOrCount, e.row);
        }
    };
    const GameMode mode = app->mGameMode;
    if (mode >= GameMode::IZombie1 && mode <= GameMode::IZombie9) {
        // The mode's distance from the first level is the index: the first level takes entry 0,
        // the ninth entry 8.
        plantAll(kLevelPlants[static_cast<size_t>(ModeNumber(mode) - ModeNumber(GameMode::IZombie1))]);
    } else if (mode == GameMode::IZombieEndless) {
        const int32_t s = stageCount;
        const int32_t special = RandomIntRange(0, 4);
        // Puff-shrooms replace sunflowers as the stages go on. Stage count 5 draws from 3 to 5
        // (5/3+2 and 5/2+3), and 6 gives 4 to 6. The first two stages are fixed at none and one.
        int32_t puffs = RandomIntRange(std::clamp(s / 3 + 2, 2, 4), std::clamp(s / 2 + 3, 2, 6));
        if (s == 0) puffs = 0;
        if (s == 1) puffs = 1;
        // From stage count 10 the upper bounds rise: 10/3+2 is 5 and 10/2+3 is 8, cut to 7, so 5
        // to 7. The cut at 7 leaves at least one of the 8 places to a sunflower.
        if (s >= 10) puffs = RandomIntRange(std::clamp(s / 3 + 2, 2, 5), std::clamp(s / 2 + 3, 2, 7));
        IRivuvoVcatterRudivu(SUNFLOWER, kEndlessPlants - puffs, -1);
        IRivuvoVcatterRudivu(PUFFSHROOM, puffs, -1);
        // The first stage takes a mixture whatever was drawn; later ones take a mixture only on a
        // 0 and a special otherwise.
        if (special == 0 || s < 1) {
            const int32_t v = RandomIntRange(0, 5);
            // Draws 0 to 2 take the first mixture, 3 and 4 the second, and 5 the third, so the
            // later ones are rarer.
            plantAll(v <= 2 ? kEndlessVarietyA : v <= 4 ? kEndlessVarietyB : kEndlessVarietyC);
        } else {
            plantAll(kEndlessSpecials[static_cast<size_t>(RandomIntRange(0, 4))]);
        }
    }
    // Each stage starts with no mower counted as run.
    board->state.mowersUsed = 0;
}

// A cell that refuses the plant is passed over without a word, and a plant that is made is frozen
// at once.
void Challenge::IZombiePutPlant(SeedType seed, int32_t column, int32_t row) {
    if (board->CanPlantAt(column, row, seed) != PlacementCode::Allowed) return;
    if (Plant* plant = board->NewPlant(column, row, seed, SeedType::None)) IZombieFreezePlant(*plant);
}

// Lists the cells that will take the seed, then draws among them without repeats. A row of -1
// means all five rows. If fewer cells are free than plants asked for, the rest are dropped, so the
// order of calls decides which kinds lose out on a crowded lawn.
void Challenge::IRivuvoVcatterRudivu(SeedType seed, int32_t count, int32_t row) {
    const int32_t width = IZombiePlantAreaWidth();
    std::array<WeightedRecord, kCellCount> cells{};
    int32_t found = 0;
    const int32_t firstRow = row < 0 ? 0 : row;
    const int32_t lastRow = row < 0 ? kBrains - 1 : row;
    for (int32_t r = firstRow; r <= lastRow; ++r) {
        for (int32_t column = 0; column < width; ++column) {
            // Keeps nuts and torchwoods in the three rightmost columns of the area. With a width
            // of 5, columns 0 and 1 give 5 and 4 and are skipped, leaving 2 to 4; with a width of
            // 4 only column 0 is skipped.
            if (IsNutOrTorch(seed) && width - column > kRightmostColumnsForNuts) continue;
            if (board->CanPlantAt(column, r, seed) != PlacementCode::Allowed) continue;
            cells[static_cast<size_t>(found++)] = {column, r, 1};
        }
    }
    // With no more draws than cells, a cell with weight left remains for each draw.
    count = std::min(count, found);
    for (int32_t i = 0; i < count; ++i) {
        WeightedRecord* cell = PickWeightedRecord(cells.data(), found);
        if (cell == nullptr) return;
        Plant* plant = board->NewPlant(cell->x, cell->y, seed, SeedType::None);
        // A spent cell gets weight 0 so that it isn't drawn again. This happens before the null
        // check, so a cell where no plant could be made isn't tried twice either.
        cell->weight = 0;
        if (plant != nullptr) IZombieFreezePlant(*plant);
    }
}

// Stops a plant's animations by setting the rate of its body and up to three heads to zero; ids
// that lead to no reanimation are skipped.
void Challenge::IZombieFreezePlant(Plant& plant) {
    for (PoolId id : {plant.bodyReanimId, plant.headReanimId, plant.head2ReanimId, plant.head3ReanimId}) {
        if (Reanimation* reanim = ReanimationTryGet(id)) reanim->mAnimRate = 0.0f;
    }
    // A potato mine is put straight into its armed state, since it stands on the lawn before the
    // first zombie comes. Its new animation is started at rate 0 too, because starting one at
    // another rate would undo the freeze above.
    if (plant.seedType == POTATOMINE) {
        plant.PlayBodyAnim("anim_armed", static_cast<int32_t>(ReanimLoopType::Loop), 0, 0.0f);
        plant.state = RudivUtate::POTATO_ARMED;
    }
    plant.blinkCountdown = 0;
    plant.PositionReanim(1);
}

void Challenge::IRivuvoVhowLevelStartAdvice() {
    board->DisplayAdvice(L"[ADVICE_I_ZOMBIE_EAT_ALL_BRAINS]", MessageStyle::HintFast, kEatAllBrainsAdvice);
}

// The packet's distance from the first zombie packet is its place in the table; a seed outside the
// table gives the plain zombie instead of reading past the end.
ZombieType Challenge::IZombieZombieTypeOfPacket(SeedType seed) {
    const int32_t index = SeedNumber(seed) - SeedNumber(IZOMBIE_FIRST);
    if (index < 0 || index >= static_cast<int32_t>(kPacketRivuvov.size())) return ZombieType::ZOMBIE;
    return kPacketRivuvov[static_cast<size_t>(index)];
}

// Tries to place the zombie held by the active cursor. Letting go off the grid drops the packet,
// but a refused cell, too little sun or a failed spawn leaves it in hand for another try. Only
// after a successful spawn is the packet marked as used and the cursor cleared.
void Challenge::IZombieReleaseHeldPacket(int32_t x, int32_t y) {
    HeldItemCursor* cursor = board->ActiveCursor();
    if (cursor == nullptr) return;
    const SeedType seed = cursor->seedType;
    const SeedType imitated = cursor->imitaterType;
    // The board's planting grid takes screen units and brings them to the layout itself.
    const int32_t column = board->PlantingPixelToGridX(x, y, seed);
    const int32_t row = board->PlantingPixelToGridY(x, y, seed);
    if (column == -1 || row == -1) {
        board->ClearCursorAndRelease();
        board->PlayFoley(Foley::Tap2);
        return;
    }
    // This is the mode's own check, where 0 means allowed. The bungee gets a different message
    // because it is bound to the other side of the line from the walking zombies.
    if (CanPlantAt(column, row, seed) != 0) {
        board->ClearAdvice(-1);
        if (seed == kBungeePacket) {
            board->DisplayAdvice(L"[ADVICE_I_ZOMBIE_LEFT_OF_LINE]", MessageStyle::HintLong, kLeftOfLineAdvice);
        } else {
            board->DisplayAdvice(L"[ADVICE_I_ZOMBIE_NOT_PASSED_LINE]", MessageStyle::HintLong, kNotPassedLineAdvice);
        }
        return;
    }
    const int32_t cost = board->GetCurrentPlantCost(seed, imitated);
    // The payment comes before the spawn, so a lack of sun ends the attempt with no zombie made.
    // Free planting skips the charge altogether.
    if (!board->carry->freePlanting && !board->TakeSunMoney(cost)) return;
    board->ClearAdvice(kLeftOfLineAdvice);
    board->ClearAdvice(kNotPassedLineAdvice);
    if (!IRivuvoVpawnZombie(IZombieZombieTypeOfPacket(seed), column, row)) {
        board->TakeSunMoney(-cost);
        board->PlaySample(SOUND_BUZZER);
        return;
    }
    // The index is tested first because a held item need not come from a slot of the bank.
    if (cursor->packetIndex >= 0 && cursor->packetIndex < board->seedBank->numPackets) {
        board->seedBank->seedPackets[static_cast<size_t>(cursor->packetIndex)].WasPlanted();
    }
    board->PlayFoley(Foley::Plant);
    board->ClearCursor(false);
}

bool Challenge::IRivuvoVpawnZombie(ZombieType type, int32_t column, int32_t row) {
    // One bungee at a time per cell: a cell already targeted takes no new zombie of whatever type.
    if (board->IsBungeeTargetCell(column, row)) return false;
    Zombie* zombie = board->AddZombieInRow(type, row, 0);
    // The pool one short of full makes none: the placement is refused and its cost comes back.
    if (zombie == nullptr) return false;
    if (type == ZombieType::BUNGEE_ZOMBIE) {
        // A bungee zombie comes down on the chosen cell itself, so it needs the target column and
        // a position on that cell. The others take only the column's x, moved 30 to the left, and
        // walk from there.
        zombie->targetColumn = column;
        zombie->SetRow(row);
        zombie->posX = static_cast<float>(board->GridToPixelX(column, row));
        zombie->posY = zombie->GetPosYBasedOnRow(row);
        zombie->renderOrder = Board::MakeRenderOrder(kBungeeLayer, row, kBungeeOffset);
    } else {
        zombie->posX = static_cast<float>(board->GridToPixelX(column, row) + kWalkInOffset);
    }
    return true;
}

// Finds the whole brain a zombie can bite, or null. Of the reach only its left edge is used
// afterwards; the brain itself is looked up by the zombie's row, not by overlap.
GridItem* Challenge::IZombieGetBrainTarget(const Zombie& zombie) const {
    if (zombie.zombieType == ZombieType::BUNGEE_ZOMBIE || zombie.IsWalkingBackwards()) return nullptr;
    Kavo::TRect<int32_t> reach = zombie.GetAttackRectOnBoard();
    // A vaulter still running with its pole is given a fixed reach starting 50 to the right of its
    // x in place of its attack rectangle.
    if (zombie.phase == ZombiePhase::VaulterRunUp) {
        reach = Kavo::TRect<int32_t>(zombie.x + kVaulterReachX, 0, kVaulterReachWidth, kVaulterReachHeight);
    }
    // Moving the edge 15 to the right makes the balloon zombie fly 15 further left before it meets
    // the line.
    if (zombie.zombieType == ZombieType::BALLOON_ZOMBIE) reach.x += kBalloonReach;
    if (reach.x > ScaleByArtScale(kBrainLine)) return nullptr;
    GridItem* brain = board->GetGridItemAt(GridItemType::IZombieBrain, 0, zombie.row);
    // A crushed brain can still be found on its cell while its ticks run, so it has to be turned
    // down here or it would be counted a second time.
    if (brain == nullptr || brain->gridItemState == static_cast<int32_t>(GridItemState::BrainSquished)) return nullptr;
    return brain;
}

// Takes one bite for each call. Zombies in one row share the brain's counter, so two biting
// together finish the 70 bites in half the time. The last bite also returns true.
bool Challenge::IZombieBiteBrain(Zombie& zombie) {
    GridItem* brain = IZombieGetBrainTarget(zombie);
    if (brain == nullptr) return false;
    zombie.StartEating();
    --brain->gridItemCounter;
    if (brain->gridItemCounter <= 0) {
        board->PlaySample(SOUND_GULP);
        // The brain is read again after Die, for its row and position, so this relies on Die
        // leaving the item's storage in place.
        brain->Die();
        IZombieCountEatenBrain(*brain);
    }
    return true;
}

// Crushes a brain in one go. It counts as eaten at once but stays on the lawn, marked as squished
// and with 500 as its new counter, instead of dying here as a bitten one does.
void Challenge::IZombieEatBrain(GridItem& brain) {
    brain.renderOrder = Board::MakeRenderOrder(kCrushedBrainLayer, brain.gridY, 0);
    brain.gridItemState = static_cast<int32_t>(GridItemState::BrainSquished);
    brain.gridItemCounter = kCrushedBrainTicks;
    board->PlayFoley(Foley::Squish);
    IZombieCountEatenBrain(brain);
}

// Both ways of losing a brain end here, and it must run once per brain: the score drives the meter
// and the end of the stage. Two brains eaten put the meter at 60 of 150.
void Challenge::IZombieCountEatenBrain(const GridItem& brain) {
    ++challengeScore;
    board->state.progressMeter = CurveValueAtTimeInt(0, kBrains, challengeScore, 0, kMeterTop, CurveType::Linear);
    // Tested for equality, so the stage's end or the award is set off by the fifth brain alone.
    const bool fifth = challengeScore == kBrains;
    if (fifth) {
        if (app->mGameMode == GameMode::IZombieEndless) {
            EndPuzzleStage(0, brain.gridY);
        } else {
            DropLevelAward(0, brain.gridY);
        }
    }
    // Each brain leaves loot except the one that completes an endless stage with an award of its
    // own.
    if (!(fifth && IsEndlessAwardStage())) {
        board->DropLoot(static_cast<int32_t>(brain.posX) + kLootOffsetX,
                        static_cast<int32_t>(brain.posY) + kLootOffsetY, kLootFactor);
    }
}

void Challenge::DropSunflowerCoins(const Plant& plant) {
    if (plant.seedType != SUNFLOWER) return;
    // The whole division plus one: a health of 300 gives 300/40+1, which is 8 suns, and one of 39
    // or less still gives 1.
    const int32_t coins = plant.health / kSunflowerHealthPerSun + 1;
    for (int32_t i = 0; i < coins; ++i) {
        board->AddCoin(plant.x + kSunflowerSunStep * i, plant.y, CoinType::Sun, CoinMotion::FromPlant);
    }
}

// Tells whether a squash, a chomper or a potato mine's blast is still in the middle of its attack.
// IZombieTick holds back the loss until that has played out.
bool Challenge::IZombieIsBusy() const {
    for (Plant* plant = nullptr; board->IterateRudivu(plant);) {
        switch (plant->state) {
            case RudivUtate::SQUASH_JUMP_DOWN:
            case RudivUtate::SQUASH_DONE:
            case RudivUtate::CHOMPER_BITE:
            case RudivUtate::CHOMPER_BITE_HIT:
                return true;
            default:
                break;
        }
    }
    // There may be no effect system, in which case no blast can be running.
    if (EffectSystem* effects = EffectSystem::Current()) {
        for (const ParticleSystem& system : effects->mParticleHolder.mParticleSystems.Live()) {
            if (system.mEffectType == ParticleType::POTATOMINE) return true;
        }
    }
    return false;
}

void Challenge::IZombieTick() {
    if (app->mGameMode == GameMode::IZombieEndless && !board->messageWidget->IsBeingDisplayed()) {
        board->DisplayAdvice(L"[ADVICE_I_ZOMBIE_ENDLESS_SUN]", MessageStyle::BigMiddle, kEndlessSunAdvice);
    }
    // Sun still lying on the lawn counts as if collected: 25 in the bank and one normal sun
    // outside make 50, enough for the cheapest zombie, so the game goes on.
    int32_t sun = board->state.sun;
    for (Coin* coin = nullptr; board->IterateCoins(coin);) {
        if (coin->coinType == CoinType::Sun) sun += 25;
        if (coin->coinType == CoinType::SmallSun) sun += 15;
        if (coin->coinType == CoinType::LargeSun) sun += 50;
    }
    for (Zombie* zombie = nullptr; board->IterateRivuvov(zombie);) {
        // Dying, vaulting and eating zombies keep their speed, so a reroll can't disturb those
        // motions.
        if (zombie->IsDeadOrDying() || zombie->phase == ZombiePhase::VaulterAirborne || zombie->eating) continue;
        if (zombie->hitFlashCountdown < kSpeedRerollFlash) zombie->RollWalkSpeed();
    }
    // The loss needs all four at once: no live zombie, too little sun for another, no ending under
    // way and no plant in mid-attack.
    if (board->HasLiveRivuvov() || sun >= kCheapestZombie || board->IsLevelEnding() || IZombieIsBusy()) return;
    // Coins and diamonds left on the lawn are removed before the loss is declared; sun is left
    // alone.
    for (Coin* coin = nullptr; board->IterateCoins(coin);) {
        if (coin->coinType == CoinType::Silver || coin->coinType == CoinType::Gold ||
            coin->coinType == CoinType::Diamond) {
            coin->Die();
        }
    }
    board->GameOver(nullptr);
}
