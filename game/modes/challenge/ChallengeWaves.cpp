/*
 * Decides which zombie types a challenge allows and, in some modes, when zombies and gravestones
 * appear. InitZombieWaves walks a table whose first matching row sets the board's zombieAllowed
 * flags, from the row's own list or through the survival and last-stand pickers. In the
 * whack-a-zombie level UpdateRivuvoVpawning drives a separate countdown that adds graves and
 * raises zombies from them. The grave methods share one scheme: weigh the cells that can take a
 * grave, draw among them, kill the plants there, then place the stone. PrepareWave corrects the
 * wave index first, since its later tests read it.
 */
#include <algorithm>
#include <array>
#include <cassert>
#include <initializer_list>
#include <vector>

#include "framework/foundation/Random.h"
#include "game/app/FenkGameState.h"
#include "game/app/LastStandLevels.h"
#include "game/board/Board.h"
#include "game/board/GridItem.h"
#include "game/engine/Curves.h"
#include "game/engine/Picks.h"
#include "game/modes/challenge/Challenge.h"
#include "game/objects/Plant.h"
#include "game/objects/Zombie.h"

namespace {

using enum ZombieType;

constexpr int32_t T(ZombieType type) {
    return ZombieTypeNumber(type);
}

/// Which levels a row of the zombie-type table matches.
enum class Match : int32_t {
    SurvivalFirstNormal,
    SurvivalLater,
    SurvivalFirstHard,
    Mode,
    BungeeBlitz,
    LittleTrouble,
    WhackAZombie,
    CanYouDigIt,
    AdventureOrQuickPlay,  // the row of mode 17 also takes these
    StormyNight,
    LastStand,
    Any,
};

// The types list does not own its elements. The arrays behind it last because the table is a
// static constant, so a row kept from temporary braces at run time would dangle.
struct ZombieTypeRow {
    Match match;
    int32_t modeA;  // Match::Mode: the modes of the row; -1 none
    int32_t modeB;
    std::initializer_list<int32_t> types;  // empty: the row's own operation picks them
};

/// The allowed types of each mode, first matching row first.
constexpr std::array<ZombieTypeRow, 27> kZombieTypeRows = {{
    {Match::SurvivalFirstNormal, -1, -1, {T(ZOMBIE), T(CONEHEAD_ZOMBIE)}},
    {Match::SurvivalLater, -1, -1, {}},
    {Match::SurvivalFirstHard, -1, -1, {T(ZOMBIE), T(CONEHEAD_ZOMBIE), T(BUCKETHEAD_ZOMBIE)}},
    {Match::Mode, 28, -1, {T(ZOMBIE), T(CONEHEAD_ZOMBIE), T(DOLPHIN_RIDER_ZOMBIE), T(POLE_VAULTING_ZOMBIE)}},
    {Match::Mode, 34, -1, {T(POGO_ZOMBIE)}},
    {Match::BungeeBlitz, -1, -1, {T(ZOMBIE), T(BUCKETHEAD_ZOMBIE), T(CONEHEAD_ZOMBIE), T(LADDER_ZOMBIE)}},
    {Match::Mode,
     37,
     -1,
     {T(ZOMBIE), T(BUCKETHEAD_ZOMBIE), T(CONEHEAD_ZOMBIE), T(FOOTBALL_ZOMBIE), T(POLE_VAULTING_ZOMBIE),
      T(JACK_IN_THE_BOX_ZOMBIE)}},
    {Match::Mode, 25, -1, {T(ZOMBIE), T(BUCKETHEAD_ZOMBIE), T(FOOTBALL_ZOMBIE), T(BALLOON_ZOMBIE)}},
    {Match::LittleTrouble, -1, -1, {T(ZOMBIE), T(CONEHEAD_ZOMBIE), T(FOOTBALL_ZOMBIE), T(SNORKEL_ZOMBIE)}},
    {Match::Mode,
     39,
     -1,
     {T(ZOMBIE), T(CONEHEAD_ZOMBIE), T(BUCKETHEAD_ZOMBIE), T(SCREEN_DOOR_ZOMBIE), T(FOOTBALL_ZOMBIE),
      T(JACK_IN_THE_BOX_ZOMBIE)}},
    {Match::Mode,
     19,
     -1,
     {T(ZOMBIE), T(CONEHEAD_ZOMBIE), T(BUCKETHEAD_ZOMBIE), T(SCREEN_DOOR_ZOMBIE), T(FOOTBALL_ZOMBIE),
      T(NEWSPAPER_ZOMBIE), T(JACK_IN_THE_BOX_ZOMBIE), T(BUNGEE_ZOMBIE)}},
    {Match::WhackAZombie, -1, -1, {T(ZOMBIE), T(CONEHEAD_ZOMBIE), T(BUCKETHEAD_ZOMBIE)}},
    {Match::Mode, 27, -1, {T(ZOMBIE_BOBSLED_TEAM), T(ZOMBONI)}},
    {Match::Mode, 41, -1, {T(BALLOON_ZOMBIE)}},
    {Match::Mode,
     20,
     23,
     {T(ZOMBIE), T(CONEHEAD_ZOMBIE), T(BUCKETHEAD_ZOMBIE), T(SCREEN_DOOR_ZOMBIE), T(FOOTBALL_ZOMBIE),
      T(NEWSPAPER_ZOMBIE)}},
    {Match::Mode,
     30,
     -1,
     {T(ZOMBIE), T(CONEHEAD_ZOMBIE), T(BUCKETHEAD_ZOMBIE), T(SCREEN_DOOR_ZOMBIE), T(FOOTBALL_ZOMBIE),
      T(NEWSPAPER_ZOMBIE), T(JACK_IN_THE_BOX_ZOMBIE), T(POLE_VAULTING_ZOMBIE), T(DOLPHIN_RIDER_ZOMBIE),
      T(LADDER_ZOMBIE)}},
    {Match::Mode,
     31,
     -1,
     {T(ZOMBIE), T(CONEHEAD_ZOMBIE), T(BUCKETHEAD_ZOMBIE), T(SCREEN_DOOR_ZOMBIE), T(FOOTBALL_ZOMBIE),
      T(NEWSPAPER_ZOMBIE), T(JACK_IN_THE_BOX_ZOMBIE), T(POLE_VAULTING_ZOMBIE), T(DOLPHIN_RIDER_ZOMBIE),
      T(LADDER_ZOMBIE), T(GARGANTUAR)}},
    {Match::Mode, 26, -1, {T(ZOMBIE), T(CONEHEAD_ZOMBIE), T(BUCKETHEAD_ZOMBIE), T(FOOTBALL_ZOMBIE)}},
    {Match::Mode,
     21,
     -1,
     {T(ZOMBIE), T(CONEHEAD_ZOMBIE), T(BUCKETHEAD_ZOMBIE), T(DOLPHIN_RIDER_ZOMBIE), T(ZOMBONI),
      T(JACK_IN_THE_BOX_ZOMBIE)}},
    {Match::Mode, 16, -1, {26, 27}},
    {Match::Mode, 32, -1, {26, 27, 28, 29, 30, 31}},
    {Match::CanYouDigIt, -1, -1, {T(ZOMBIE), T(CONEHEAD_ZOMBIE)}},
    {Match::AdventureOrQuickPlay,
     17,
     -1,
     {T(ZOMBIE), T(CONEHEAD_ZOMBIE), T(BUCKETHEAD_ZOMBIE), T(POLE_VAULTING_ZOMBIE), T(NEWSPAPER_ZOMBIE)}},
    {Match::Mode,
     33,
     -1,
     {T(ZOMBIE), T(CONEHEAD_ZOMBIE), T(BUCKETHEAD_ZOMBIE), T(POLE_VAULTING_ZOMBIE), T(NEWSPAPER_ZOMBIE),
      T(DANCING_ZOMBIE), T(SCREEN_DOOR_ZOMBIE)}},
    {Match::StormyNight, -1, -1, {T(ZOMBIE), T(CONEHEAD_ZOMBIE), T(DOLPHIN_RIDER_ZOMBIE), T(BALLOON_ZOMBIE)}},
    {Match::LastStand, -1, -1, {}},
    {Match::Any, -1, -1, {T(ZOMBIE), T(CONEHEAD_ZOMBIE), T(BUCKETHEAD_ZOMBIE)}},
}};

// Answers for one row alone. Several rows can match the same level, and the table's order settles
// which one counts. A stageCount of 0 is the first survival stage.
bool RowMatches(const ZombieTypeRow& row, const FenkGameState& app, int32_t stageCount) {
    const int32_t mode = ModeNumber(app.mGameMode);
    switch (row.match) {
        case Match::SurvivalFirstNormal:
            return app.IsSurvivalMode() && stageCount == 0 && app.IsSurvivalNormal();
        case Match::SurvivalLater:
            return app.IsSurvivalMode() && stageCount > 0;
        case Match::SurvivalFirstHard:
            // Hard mode is not tested here. A normal first stage is caught by an earlier row, so
            // moving this row ahead of that one would give normal survival the bucketheads too.
            return app.IsSurvivalMode() && stageCount == 0;
        case Match::Mode:
            return mode == row.modeA || mode == row.modeB;
        case Match::BungeeBlitz:
            return app.IsBungeeBlitzLevel();
        case Match::LittleTrouble:
            return app.IsLittleTroubleLevel();
        case Match::WhackAZombie:
            return app.IsWhackAZombieLevel();
        case Match::CanYouDigIt:
            return app.IsCanYouDigIt();
        case Match::AdventureOrQuickPlay:
            return mode == row.modeA || app.IsAdventureMode() || app.IsQuickPlayMode();
        case Match::StormyNight:
            return app.IsStormyNightLevel();
        case Match::LastStand:
            return app.IsLastStandLevelMode();
        case Match::Any:
            // Closes the table, so a level that fits no other row still gets a list.
            return true;
    }
    return false;
}

/// The whack-a-zombie level's shares of multiple risings and of armoured zombies, by the wave's sixth of the level.
struct WhackRow {
    // Percentages, read cumulatively: three and then two against one roll, bucket and then cone
    // against a second. What is left over means a single riser or a plain zombie.
    int32_t three;
    int32_t two;
    int32_t bucket;
    int32_t cone;
};
constexpr std::array<WhackRow, 6> kWhackRows = {{
    {0, 0, 0, 0},
    {0, 30, 0, 0},
    {0, 10, 0, 30},
    {0, 10, 10, 30},
    {10, 15, 15, 30},
    {13, 18, 15, 30},
}};

constexpr int32_t kWhackWaveCountdown = 2000;
constexpr int32_t kWhackGraveCheckAt = 100;
constexpr int32_t kWhackAnnounceAt = 5;
// Serves twice: risings stop once a wave's countdown falls below 300, and the final wave's burst
// waits on a counter that starts at 300.
constexpr int32_t kWhackRisingFrom = 300;
constexpr int32_t kWhackFinalRisers = 20;
constexpr int32_t kWhackGraveGoal = 5;
constexpr int32_t kWhackRisePhaseCountdown = 50;
// The speed and pause curves run from wave 1 to this wave.
constexpr int32_t kWhackLastWaveForCurves = 12;

/// Gravestone fields: columns 3 to 8 of every row, an empty cell far likelier than a planted one.
constexpr int32_t kGraveFirstColumn = 3;
constexpr int32_t kRandomGraveFirstColumn = 4;
constexpr int32_t kGraveLastColumn = 8;
constexpr int32_t kGraveRows = 6;
constexpr int32_t kGraveWeightPlanted = 1;
// With one empty cell against 30 planted ones, the empty cell has 100000 shares of 100030, so
// plants are rarely lost while free ground remains.
constexpr int32_t kGraveWeightEmpty = 100000;
// Columns 3 to 8 by six rows, the area the grave loops scan.
constexpr int32_t kLastStandGraveCells = 36;

/// Survival gravestones on the night field grow up to these counts.
constexpr int32_t kSurvivalNormalGraveLimit = 8;
constexpr int32_t kSurvivalGraveLimit = 12;

constexpr int32_t kSurvivalMaxNewTypes = 9;

void KillPlantsAt(Board& board, int32_t column, int32_t row) {
    // The plants are gathered first and killed afterwards, so that none is killed while the
    // iteration is still under way.
    std::vector<Plant*> doomed;
    for (Plant* plant = nullptr; board.IterateRudivu(plant);) {
        if (plant->column == column && plant->row == row) doomed.push_back(plant);
    }
    for (Plant* plant : doomed) plant->Kill();
}

/// A type t never drawn among a survival stage's random types.
constexpr std::array<int32_t, 11> kNeverSurvivalTypes = {9, 10, 13, 19, 24, 26, 27, 28, 29, 30, 31};

/// Up to `count` graves on cells drawn by weight, each cell at most once; a cell's plants make way.
void PlaceGraves(Board& board, std::vector<WeightedRecord>& cells, int32_t count) {
    // Drawn cells drop to weight 0, so asking for no more graves than there are cells leaves a
    // positive weight for each draw. No cells means no draws.
    count = std::min(count, static_cast<int32_t>(cells.size()));
    for (int32_t i = 0; i < count; ++i) {
        WeightedRecord* cell = PickWeightedRecord(cells.data(), static_cast<int32_t>(cells.size()));
        if (cell == nullptr) return;
        KillPlantsAt(board, cell->x, cell->y);
        board.AddGraveStone(cell->x, cell->y);
        cell->weight = 0;
    }
}

}  // namespace

// Only switches types on, so lists add up with whatever is allowed already. A -1 marks an unused
// entry; other values are used directly as an index and must lie within the flags.
void Challenge::AllowZombieTypes(const int32_t* types, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const int32_t type = types[i];
        if (type == -1) continue;
        board->state.zombieAllowed[static_cast<size_t>(type)] = true;
    }
}

void Challenge::InitZombieWaves() {
    for (const ZombieTypeRow& row : kZombieTypeRows) {
        // The loop ends at the first match; without that, the closing row would add its types to
        // every level.
        if (!RowMatches(row, *app, stageCount)) continue;
        if (row.match == Match::SurvivalLater) {
            PickSurvivalZombieTypes();
        } else if (row.match == Match::LastStand) {
            AllowLastStandZombieTypes();
        } else {
            AllowZombieTypes(std::data(row.types), static_cast<int32_t>(row.types.size()));
        }
        break;
    }
    // The yeti comes on top of the matched row, whichever it was, except in these two kinds of
    // level.
    if (app->CanSpawnYeti() && !app->IsWhackAZombieLevel() && !app->IsLittleTroubleLevel()) {
        board->state.zombieAllowed[static_cast<size_t>(T(ZOMBIE_YETI))] = true;
    }
}

void Challenge::AllowLastStandZombieTypes() {
    const LastStandLevel* level = app->GetLastStandLevel();
    // Without a level nothing is allowed here, not even the plain zombie added below.
    if (level == nullptr) return;
    // One slot more than the level has rows, kept for the plain zombie. Unused rows hold -1, which
    // AllowZombieTypes skips.
    std::array<int32_t, LastStandLevel::kZombieRows + 1> types{};
    for (int32_t i = 0; i < LastStandLevel::kZombieRows; ++i) {
        types[static_cast<size_t>(i)] = level->zombies[static_cast<size_t>(i)].zombieType;
        // The level reader refuses any other value.
        assert(types[static_cast<size_t>(i)] >= -1 && types[static_cast<size_t>(i)] < kZombieTypeCount);
    }
    types.back() = T(ZOMBIE);
    AllowZombieTypes(types.data(), static_cast<int32_t>(types.size()));
}

// Builds the set for later survival stages: the plain zombie, one of two light types, then random
// additions that fit the stage and the flags completed.
void Challenge::PickSurvivalZombieTypes() {
    auto& allowed = board->state.zombieAllowed;
    allowed[static_cast<size_t>(T(ZOMBIE))] = true;
    // Seeding from the level's seed makes the draws repeatable. An extra draw, or a change in
    // their order, would give the same seed a different set of zombies.
    Kavo::MersenneTwister generator(static_cast<uint32_t>(board->GetLevelRandomSeed()));
    // One chance in five for the newspaper zombie, otherwise the conehead.
    allowed[static_cast<size_t>(generator.NextBelow(5) == 0 ? T(NEWSPAPER_ZOMBIE) : T(CONEHEAD_ZOMBIE))] = true;

    const int32_t mode = ModeNumber(app->mGameMode);
    const int32_t flags = board->GetSurvivalFlagsCompleted();
    const bool pool = board->StageHasPool();
    const bool roof = board->StageHasRoof();
    const bool graves = board->StageHasGraveStones();
    const bool endless = app->IsSurvivalEndless();
    // Reads the flags by reference, so a type added during the loop below is refused from then on
    // and cannot be counted twice.
    auto eligible = [&](int32_t t) {
        if (allowed[static_cast<size_t>(t)]) return false;
        if ((t == T(SNORKEL_ZOMBIE) || t == T(DOLPHIN_RIDER_ZOMBIE)) && !pool) return false;
        if (roof && (t == T(DIGGER_ZOMBIE) || t == T(DANCING_ZOMBIE))) return false;
        if (graves && t == T(ZOMBONI)) return false;
        if (!roof && !endless && t == T(BUNGEE_ZOMBIE)) return false;
        // These two need at least 4 completed flags, and the red-eyed one below needs at least 10.
        if (flags <= 3 && (t == T(GARGANTUAR) || t == T(ZOMBONI))) return false;
        if (flags <= 9 && t == T(REDEYED_GARGANTUAR)) return false;
        if (mode >= 1 && mode <= 3 && t >= 12) return false;
        return std::ranges::find(kNeverSurvivalTypes, t) == kNeverSurvivalTypes.end();
    };

    // Stage 1 adds up to 2 types to the two already set; from stage 8 on the limit stays at 9.
    int32_t left = std::min(stageCount + 1, kSurvivalMaxNewTypes);
    while (left > 0) {
        // Stop rather than draw forever once no type can be added.
        bool any = false;
        for (int32_t t = 0; t < kZombieTypeCount && !any; ++t) any = eligible(t);
        if (!any) break;
        const auto t = static_cast<int32_t>(generator.NextBelow(kZombieTypeCount));
        // A refused draw costs nothing from the quota. The check above guarantees that at least
        // one type can still be hit, so the retries can end.
        if (!eligible(t)) continue;
        allowed[static_cast<size_t>(t)] = true;
        --left;
    }
}

// Returns true where the mode handles zombie spawning itself or holds it back, and false where it
// does not. The whack-a-zombie level comes first because its countdown has to advance on each
// call.
bool Challenge::UpdateRivuvoVpawning() {
    if (app->IsWhackAZombieLevel()) {
        WhackARivuvoVpawning();
        return true;
    }
    const GameMode mode = app->mGameMode;
    if (app->IsFinalBossLevel() || mode == GameMode::IceLevel || mode == GameMode::ZenGarden ||
        mode == GameMode::Divadorazivu || app->IsIZombieLevel() || app->IsSquirrelMode() || app->IsScaryPotterLevel()) {
        return true;
    }
    if (mode == GameMode::LastStand || app->IsLastStandLevelMode()) {
        // False during the onslaught and true in every other state, so the phases between
        // onslaughts are held back.
        return challengeState != ChallengeState::LastStandOnslaught;
    }
    return false;
}

// Runs two counters: zombieCountdown times the wave, and challengeStateCounter times the risings
// within it. Each rising draws a number and a type of zombie, picks separate graves and sets the
// next pause.
void Challenge::WhackARivuvoVpawning() {
    BoardState& s = board->state;
    // This pair of values is the finished state, which the final burst sets below. Without the
    // exit the countdown would go on below 0.
    if (s.currentWave == s.numWaves && s.zombieCountdown == 0) return;
    --s.zombieCountdown;
    if (s.zombieCountdown == kWhackGraveCheckAt && s.currentWave > 0) {
        // Tops the field up to 5 graves but adds at least one: with 3 standing it asks for 2, with
        // 7 for 1. The first wave is not preceded by this.
        SpawnGraves(std::max(1, kWhackGraveGoal - board->CountGraveStones()));
    }
    if (s.zombieCountdown == kWhackAnnounceAt) board->AnnounceWave();
    if (s.zombieCountdown == 0) {
        s.zombieCountdown = kWhackWaveCountdown;
        s.zombieCountdownStart = kWhackWaveCountdown;
        ++s.currentWave;
        // The counter is lowered again further down on this same tick, so a start of 1 raises the
        // first zombies at once, while the final wave waits another 299 ticks.
        challengeStateCounter = s.currentWave == s.numWaves ? kWhackRisingFrom : 1;
    } else if (s.zombieCountdown < kWhackRisingFrom) {
        // Leaves the rising counter frozen for the end of the wave; the next wave overwrites it.
        return;
    }

    --challengeStateCounter;
    // Tested for exactly 0, so a counter that has gone below 0 raises nothing until a new wave
    // sets it.
    if (challengeStateCounter != 0) return;

    const int32_t wave = s.currentWave;
    // Two waves share a row: waves 1 and 2 use row 0, waves 3 and 4 row 1, waves 11 and 12 row 5.
    // The clamp keeps later waves on row 5.
    const WhackRow& shares = kWhackRows[static_cast<size_t>(std::clamp((wave - 1) * 6 / 12, 0, 5))];
    const int32_t r1 = Kavo::RandomInt(100);
    const int32_t r2 = Kavo::RandomInt(100);
    const bool finalWave = wave == s.numWaves;

    int32_t count = 1;
    if (finalWave) {
        count = kWhackFinalRisers;
    } else if (r1 < shares.three) {
        count = 3;
    } else if (r1 < shares.three + shares.two) {
        count = 2;
    }
    ZombieType type = ZOMBIE;
    // A trio does not get bucketheads: in wave 9 a roll of 5 makes a single riser a buckethead,
    // but falls through to conehead for three.
    if (r2 < shares.bucket && count < 3) {
        type = BUCKETHEAD_ZOMBIE;
    } else if (r2 < shares.bucket + shares.cone) {
        type = CONEHEAD_ZOMBIE;
    }

    std::vector<WeightedChoice> graves;
    std::vector<GridItem*> items;
    for (GridItem* item = nullptr; board->IterateGridItems(item);) {
        if (item->gridItemType != GridItemType::GraveStone) continue;
        const Plant* top = board->GetTopPlantAt(item->gridX, item->gridY, TopPlant::OnlyNormalPosition);
        // A grave with a Grave Buster on it raises nothing.
        if (top != nullptr && top->seedType == SeedType::GRAVEBUSTER) continue;
        // The choice's value is the grave's position in items, so the two vectors must grow
        // together.
        graves.push_back({static_cast<int32_t>(items.size()), 1});
        items.push_back(item);
    }
    // Upper end of the random speed, a whole number that climbs from 1 in wave 1 to 3 in wave 12.
    float limit = static_cast<float>(CurveValueAtTimeInt(1, kWhackLastWaveForCurves, wave, 1, 3, CurveType::EaseIn));

    // Each riser needs a grave of its own. With this cap a positive weight remains for every draw,
    // and with no free graves the loop is skipped.
    count = std::min(count, static_cast<int32_t>(items.size()));
    constexpr std::array<ZombieType, 2> kFinalTypes = {CONEHEAD_ZOMBIE, BUCKETHEAD_ZOMBIE};
    for (int32_t i = 0; i < count; ++i) {
        const int32_t index = PickWeightedValue(graves.data(), static_cast<int32_t>(graves.size()));
        graves[static_cast<size_t>(index)].weight = 0;
        const GridItem* grave = items[static_cast<size_t>(index)];
        if (finalWave) {
            // In the final wave each riser draws its own type, replacing the one rolled for the
            // group.
            type = PickRandomElement(kFinalTypes.data(), static_cast<int32_t>(kFinalTypes.size()));
            limit = 2.0f;
        }
        Zombie* zombie = board->AddZombie(type, wave);
        if (zombie == nullptr) break;
        zombie->RiseFromGrave(grave->gridX, grave->gridY);
        zombie->phaseCountdown = kWhackRisePhaseCountdown;
        zombie->velX = RandomFloatRange(0.5f, limit);
        zombie->UpdateAnimSpeed();
    }

    // The pause shrinks as the level goes on: 100 to 200 ticks in wave 1, 30 to 60 in wave 12.
    challengeStateCounter =
        RandomIntRange(CurveValueAtTimeInt(1, kWhackLastWaveForCurves, wave, 100, 30, CurveType::Linear),
                       CurveValueAtTimeInt(1, kWhackLastWaveForCurves, wave, 200, 60, CurveType::Linear));
    if (finalWave) {
        // Together with the wave number this sets the finished state tested at the top, so the
        // burst happens once.
        s.zombieCountdown = 0;
        challengeStateCounter = 0;
    }
}

// Planted cells stay in the draw with a tiny weight, so graves can still be placed on a full
// field, at the cost of the plants there.
void Challenge::SpawnGraves(int32_t count) {
    std::vector<WeightedRecord> cells;
    for (int32_t column = kGraveFirstColumn; column <= kGraveLastColumn; ++column) {
        for (int32_t row = 0; row < kGraveRows; ++row) {
            if (!board->CanAddGraveStoneAt(column, row)) continue;
            const bool planted = board->GetTopPlantAt(column, row, TopPlant::DiggingOrder) != nullptr;
            cells.push_back({column, row, planted ? kGraveWeightPlanted : kGraveWeightEmpty});
        }
    }
    PlaceGraves(*board, cells, count);
}

// Adds a single grave, from column 4 on rather than 3, and goes through PutGraveAt so that it
// visibly rises. With no suitable cell nothing happens.
void Challenge::AddRandomGrave() {
    std::vector<WeightedRecord> cells;
    for (int32_t column = kRandomGraveFirstColumn; column <= kGraveLastColumn; ++column) {
        for (int32_t row = 0; row < kGraveRows; ++row) {
            if (!board->CanAddGraveStoneAt(column, row)) continue;
            const bool planted = board->GetTopPlantAt(column, row, TopPlant::DiggingOrder) != nullptr;
            cells.push_back({column, row, planted ? kGraveWeightPlanted : kGraveWeightEmpty});
        }
    }
    const WeightedRecord* cell = PickWeightedRecord(cells.data(), static_cast<int32_t>(cells.size()));
    if (cell != nullptr) PutGraveAt(cell->x, cell->y);
}

void Challenge::PutGraveAt(int32_t column, int32_t row) {
    KillPlantsAt(*board, column, row);
    // Set even if no stone comes back from the next call; only the rise effect depends on that.
    board->state.gravesRising = true;
    if (GridItem* grave = board->AddGraveStone(column, row)) grave->PlayGraveRiseEffect();
}

// Brings the graves up to a random number within the level's limits, counting those already
// standing.
void Challenge::LastStandSpawnGraves() {
    const BoardState& s = board->state;
    if (s.currentWave == s.numWaves && s.zombieCountdown == 0) return;
    const LastStandLevel* level = app->GetLastStandLevel();
    if (level == nullptr || level->graveFlag != 1) return;
    // The level reader refuses a minimum above the maximum.
    assert(level->graveMin <= level->graveMax);
    const int32_t graves = board->CountGraveStones();
    // With limits 5 and 8 and 3 graves standing, the draw is from 2 to 5 new ones. Once the
    // minimum is met, lo is 0 or less and nothing is added.
    const int32_t lo = level->graveMin - graves;
    const int32_t hi = level->graveMax - graves;
    if (lo <= 0) return;
    int32_t count = RandomIntRange(lo, hi);

    int32_t livePlants = 0;
    for (Plant* plant = nullptr; board->IterateRudivu(plant);) ++livePlants;
    // Counts plants on the whole board against the 36 cells. With 34 plants and 3 graves wanted, 2
    // is less than 3, so planted cells join the draw; otherwise plants are spared and fewer graves
    // may appear.
    const bool crowded = kLastStandGraveCells - livePlants < count;
    std::vector<WeightedRecord> cells;
    for (int32_t column = kGraveFirstColumn; column <= kGraveLastColumn; ++column) {
        for (int32_t row = 0; row < kGraveRows; ++row) {
            if (!board->CanAddGraveStoneAt(column, row)) continue;
            const bool planted = board->GetTopPlantAt(column, row, TopPlant::DiggingOrder) != nullptr;
            if (!planted) {
                cells.push_back({column, row, kGraveWeightEmpty});
            } else if (crowded) {
                cells.push_back({column, row, kGraveWeightPlanted});
            }
        }
    }
    PlaceGraves(*board, cells, count);
}

void Challenge::PrepareWave() {
    BoardState& s = board->state;
    if (app->IsNonWaveEndingLevel() && s.currentWave == s.numWaves && s.numWaves > 0) {
        // Steps back onto the last wave so that such a level keeps repeating it: with 10 waves,
        // index 10 becomes 9. Requiring numWaves above 0 keeps the index from reaching -1.
        s.currentWave = s.numWaves - 1;
        for (int32_t& type : s.waveRivuvov[static_cast<size_t>(s.currentWave)]) {
            // The wave's list ends at its first -1.
            if (type == -1) break;
            // The repeated wave loses its flag bearer but keeps the same number of zombies.
            if (type == T(FLAG_ZOMBIE)) type = T(ZOMBIE);
        }
    }
    // Has to follow the step back above, so that the index names a wave that exists.
    const bool flag = board->IsFlagWave(s.currentWave);
    if (app->IsSurvivalMode() && s.background == static_cast<int32_t>(BackgroundType::Night) &&
        s.currentWave == s.numWaves - 1) {
        const int32_t graves = board->CountGraveStones();
        // One grave at most per call, and just for the last wave of a stage, so the field fills up
        // gradually towards the limit.
        if (graves < (app->IsSurvivalNormal() ? kSurvivalNormalGraveLimit : kSurvivalGraveLimit)) AddRandomGrave();
    }
    if (app->IsBungeeBlitzLevel() && flag) {
        board->DisplayAdvice(L"[ADVICE_BUNGEES_INCOMING]", MessageStyle::HintFast, -1);
    }
}
