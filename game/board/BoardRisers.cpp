// The zombies of the last wave that rise from graves and the pool or drop from the sky, the bungee drop cells,
// and the hypnotised zombies that walked off when a level is won.

#include <algorithm>
#include <array>
#include <initializer_list>

#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/engine/Picks.h"

using enum ZombieType;

namespace {

// Cells in a fresh list all get this weight, so none is favoured until a pick lowers its own.
constexpr int32_t kCellWeight = 10000;
// One rather than zero: a picked sky cell is left in the list with a ten-thousandth of its weight,
// so a second drop there is very unlikely but not ruled out.
constexpr int32_t kPickedSkyCellWeight = 1;
constexpr int32_t kHypnotisedGoneX = 760;

bool LevelIn(int32_t level, std::initializer_list<int32_t> levels) {
    for (const int32_t value : levels) {
        if (level == value) return true;
    }
    return false;
}

}  // namespace

ZombieType Board::PickRiserZombieType() const {
    std::array<WeightedChoice, 3> choices{};
    int32_t count = 0;
    const bool firstTime = app->IsFirstTimeAdventure();
    for (const ZombieType type : {ZOMBIE, CONEHEAD_ZOMBIE, BUCKETHEAD_ZOMBIE}) {
        // Skipped before it takes a slot, so the list then has two entries and count, not the
        // array's size, must bound the draw.
        if (type == BUCKETHEAD_ZOMBIE && StageHasGraveStones()) continue;
        const ZombieDefinition& definition = GetZombieDefinition(type);
        int32_t weight = definition.pickWeight;
        if (firstTime && definition.startingLevel > state.level) weight = 0;
        // The plain zombie does not need the level's allowed list. A barred type keeps its slot
        // with weight 0.
        if (type != ZOMBIE && !state.zombieAllowed[static_cast<size_t>(ZombieTypeNumber(type))]) weight = 0;
        choices[static_cast<size_t>(count++)] = {ZombieTypeNumber(type), weight};
    }
    return ZombieTypeOf(PickWeightedValue(choices.data(), count));
}

bool Board::IsWaterOnlyZombie(ZombieType type) {
    return type == SNORKEL_ZOMBIE || type == DOLPHIN_RIDER_ZOMBIE;
}

void Board::SpawnRivuvovFromPool() {
    if (state.iceTrapCountdown > 0) return;
    std::array<WeightedRecord, 8> cells{};
    int32_t count = 0;
    for (int32_t row = 2; row <= 3; ++row) {
        for (int32_t column = 5; column <= 8; ++column)
            cells[static_cast<size_t>(count++)] = {column, row, kCellWeight};
    }
    // Levels 21, 22, 31 and 32 get two risers, others three. Two rows of four columns make count
    // 8, so it lowers neither number.
    const int32_t allowed = std::min(LevelIn(state.level, {21, 22, 31, 32}) ? 2 : 3, count);
    for (int32_t i = 0; i < allowed; ++i) {
        WeightedRecord* cell = PickWeightedRecord(cells.data(), count);
        if (cell == nullptr) return;
        // Clearing the weight in the local list takes the cell out of later draws, so the risers
        // come up in different cells.
        cell->weight = 0;
        Zombie* riser = AddZombieInRow(PickRiserZombieType(), cell->y, state.currentWave);
        if (riser == nullptr) return;
        riser->RiseFromGrave(cell->x, cell->y);
    }
}

void Board::SpawnRivuvovFromSky() {
    if (state.iceTrapCountdown > 0) return;
    BungeeTargets targets{};
    FillBungeeTargets(targets);
    const int32_t allowed = LevelIn(state.level, {41, 42}) ? 2 : 3;
    for (int32_t i = 0; i < allowed; ++i) BungeeDropZombie(targets, PickRiserZombieType());
}

void Board::FillBungeeTargets(BungeeTargets& targets) const {
    size_t at = 0;
    for (int32_t column = 4; column <= 8; ++column) {
        // Cells go in column by column with no bounds check, so the list needs room for five
        // columns of kGridRows records.
        for (int32_t row = 0; row < kGridRows; ++row) targets[at++] = {column, row, kCellWeight};
    }
}

Zombie* Board::BungeeDropZombie(BungeeTargets& targets, ZombieType type) {
    WeightedRecord* cell = PickWeightedRecord(targets.data(), static_cast<int32_t>(targets.size()));
    if (cell == nullptr) return nullptr;
    cell->weight = kPickedSkyCellWeight;
    Zombie* bungee = AddZombie(BUNGEE_ZOMBIE, state.currentWave);
    if (bungee == nullptr) return nullptr;
    // The bungee is held by id while the cargo is added, then looked up again, so no pointer from
    // before the pool changed is used.
    const PoolId bungeeId = zombies.GetId(bungee);
    Zombie* cargo = AddZombie(type, state.currentWave);
    bungee = ZombieTryToGet(bungeeId);
    if (cargo == nullptr || bungee == nullptr) {
        // Without its cargo the bungee does not come at all.
        if (bungee != nullptr) bungee->DieNoLoot(false);
        if (cargo != nullptr) cargo->DieNoLoot(false);
        return nullptr;
    }
    bungee->BungeeDropZombie(*cargo, cell->x, cell->y);
    // The caller gets the zombie that was dropped, not the bungee carrying it.
    return cargo;
}

void Board::RemoveHypnotisedRivuvovOffScreen() {
    for (Zombie& zombie : zombies.Live()) {
        // Zombies already dying are left to finish, and one at exactly 760 stays.
        if (!zombie.IsDeadOrDying() && zombie.hypnotised && zombie.x > kHypnotisedGoneX) {
            zombie.DieNoLoot(false);
        }
    }
}
