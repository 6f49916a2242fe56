/*
 * Prepares a board for play by choosing the field, gravestones, permitted zombies, starting sun
 * and seed packets, and later places mowers and rakes and records survival flags. InitLevel drives
 * the set-up and settles the level number first, because the background, the gravestones, the
 * zombie allowance and the first wave countdown are chosen from state.level. StartNextStage reuses
 * SetUpWaves for a further survival stage but writes neither the background nor the sun. Results
 * land in the shared state, whose row kinds and wave counters the later methods read back.
 * Last-stand levels take values from a LastStandLevel record, while other modes are often told
 * apart by mode number through fixed tables.
 */
#include <algorithm>
#include <initializer_list>

#include "game/app/FenkGameState.h"
#include "game/app/LastStandLevels.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/Picks.h"
#include "game/modes/GameMusic.h"

namespace {

bool ModeIn(GameMode mode, std::initializer_list<int32_t> numbers) {
    return std::ranges::find(numbers, ModeNumber(mode)) != numbers.end();
}

// Both markers travel in the same integer as real BackgroundType values, so they must stay outside
// that enum's range. This one sends PickBackground to its level ranges.
constexpr int32_t kBackgroundByLevel = -1;
// Makes PickBackground keep whatever state.background already holds.
constexpr int32_t kBackgroundUnchanged = -2;
/// The whack-a-zombie level's gravestones at its set-up.
constexpr int32_t kWhackAZombieGraves = 9;

/// The field of a mode that is not a last-stand level.
int32_t BackgroundOfMode(int32_t mode) {
    using enum BackgroundType;
    struct Row {
        BackgroundType background;
        std::initializer_list<int32_t> modes;
    };
    static const Row kRows[] = {
        {Day, {1, 6, 11, 16, 17, 18, 22, 33, 36, 37, 38, 39, 40, 42, 46}},
        {Night, {2, 7, 12, 20, 23, 25, 29, 45}},
        {Pool, {3, 8, 13, 24, 27, 28, 30, 31, 32, 71}},
        {Fog, {4, 9, 14, 19, 21, 41, 47}},
        {Roof, {5, 10, 15, 26, 34, 48}},
        {RoofNight, {35}},
        {Greenhouse, {43}},
        {Aquarium, {44}},
    };
    // Mode 106 is cut out of the by-level range and appears in no row, so it falls through to
    // kBackgroundUnchanged, as do 49 and 70.
    if (mode == 0 || (mode >= 72 && mode <= 121 && mode != 106)) return kBackgroundByLevel;
    if (mode >= 50 && mode <= 69) return static_cast<int32_t>(Night);
    // The first row holding the mode wins, so a mode listed twice would take the earlier
    // background.
    for (const Row& row : kRows) {
        if (std::ranges::find(row.modes, mode) != row.modes.end()) return static_cast<int32_t>(row.background);
    }
    return kBackgroundUnchanged;
}

/// Gravestones per column 0..8 at a level start on a night field.
using GraveCounts = std::array<int32_t, kGridColumns>;
// Which row of counts applies is decided in PlaceGraveStones. The sum of a row is the number of
// stones asked for, here 5, and the weight leans to the right-hand columns.
constexpr GraveCounts kGravesSurvival = {0, 0, 0, 0, 0, 1, 1, 1, 2};
constexpr GraveCounts kGravesLevels11To13 = {0, 0, 0, 0, 0, 0, 1, 1, 2};
// Serves levels 14, 16 and 18 only. Level 17 shares the next row with 19, and level 15 gets
// kGravesNone.
constexpr GraveCounts kGravesLevels14To18 = {0, 0, 0, 0, 0, 1, 1, 2, 3};
constexpr GraveCounts kGravesLevels17And19 = {0, 0, 0, 0, 1, 2, 2, 3, 3};
constexpr GraveCounts kGravesFromLevel20 = {0, 0, 0, 1, 2, 2, 2, 3, 3};
constexpr GraveCounts kGravesNone = {};
constexpr GraveCounts kGravesOtherModes = {0, 0, 0, 0, 1, 1, 2, 2, 3};

/// The bank's preset packets of the modes that fix them.
struct PresetPackets {
    int32_t mode;
    // An initializer_list does not own its elements. Their backing array lives as long as the row
    // only because the table is brace-initialised in place, so a row built from a temporary list
    // elsewhere would dangle.
    std::initializer_list<int32_t> seeds;
};
// Read twice: SetUpSeedBank deals these seeds into the slots in order, and GetPacketCount may
// return the length of the row. Mode 42, for example, has six seeds and so counts 6 packets.
const PresetPackets kPresetPackets[] = {
    {18, {1, 0, 5}},
    {42, {0, 2, 3, 7, 5, 6}},
    {44, {59, 60}},
    {60, {61, 64, 68}},
    {61, {61, 70, 64}},
    {62, {61, 64, 66}},
    {63, {61, 64, 65}},
    {64, {61, 64, 67, 69}},
    {65, {61, 63, 64, 74}},
    {66, {61, 63, 64, 73}},
    {67, {75, 62, 64, 67, 66, 65}},
    {68, {75, 62, 63, 64, 67, 66, 65, 68}},
    {69, {75, 62, 63, 64, 67, 66, 65, 68, 73}},
};
constexpr std::array kWhackAZombiePackets = {4, 11, 2};
constexpr int32_t kExtraSeedSlotsItem = 13;  // the shop's extra seed slots
constexpr int32_t kRoofCleanerItem = 15;
constexpr int32_t kRakeItem = 16;
constexpr int32_t kPoolCleanerItem = 14;

}  // namespace

// Null when the current level is not a last-stand one, so each caller tests the pointer before
// reading the record.
const LastStandLevel* Board::LastStand() const {
    return app->GetLastStandLevel();
}

// The order matters: state.level must be known before PickBackground and SetUpWaves, which read
// it. Both of those may call into challenge (SpawnGraves, InitZombieWaves) before
// challenge->InitLevel runs at the end, so these calls cannot count on anything that InitLevel
// prepares for this level.
void Board::InitLevel() {
    state.levelTime = 0;
    state.gravesRising = false;
    state.introOffset = 0;
    state.appStateAtStart = carry->levelState;
    if (app->mPlayerInfo != nullptr) app->mPlayerInfo->lastAwardCoinType = 0;

    if (app->IsAdventureMode()) {
        state.level = app->mPlayerInfo != nullptr ? app->mPlayerInfo->level : 1;
    } else if (app->IsQuickPlayMode()) {
        // Quick-play modes are numbered straight after IntroScene, so the distance from it is the
        // level: the fifth mode after IntroScene plays level 5.
        state.level = ModeNumber(app->mGameMode) - ModeNumber(GameMode::IntroScene);
    } else {
        state.level = 0;
    }

    PickBackground();
    state.currentWave = 0;
    SetUpWaves();

    const LastStandLevel* lastStand = LastStand();
    // The first matching case decides the sun. The vase and whack-a-zombie checks therefore come
    // before the last-stand record and before the 150 sun of the first adventure level.
    if (ModeIn(app->mGameMode, {20, 23}) || app->IsScaryPotterLevel() || app->IsWhackAZombieLevel()) {
        state.sun = 0;
    } else if (ModeIn(app->mGameMode, {30})) {
        state.sun = 5000;
    } else if (lastStand != nullptr) {
        state.sun = lastStand->startingSun;
    } else if (app->IsIZombieLevel() || (app->IsFirstTimeAdventure() && state.level == 1)) {
        state.sun = 150;
    } else {
        state.sun = 50;
    }

    state.rowPicks = {};
    // All kGridRows rows are reset, including a sixth row that a five-row field does not use, so
    // that nothing from an earlier level lingers there.
    for (int32_t row = 0; row < kGridRows; ++row) {
        state.rowMowerStartWave[row] = -100;
        state.iceX[row] = kBoardOffsetX + kBoardWidth;
        state.iceCountdown[row] = 0;
        state.reservedRows[row] = 0;
        state.rowPicks[row].value = row;
    }

    state.sunDrops = 0;
    // At night the countdown is not written and keeps its former value, so code that reads it has
    // to check for night itself.
    if (!StageIsNight()) state.sunCountdown = RandomIntRange(425, 700);
    // The last three advice flags belong to the whole run, not to one level.
    std::fill_n(state.adviceShown.begin(), 69, false);

    SetUpSeedBank();
    state.paused = false;
    state.sunFlashCountdown = 0;
    if (StageHasFog()) {
        // Each column further right moves the fog 80 pixels left in this offset: a start column of
        // 4 gives 1065 - 320 = 745, and 5 gives 665.
        state.fogOffsetX = static_cast<float>(1065 - 80 * GetFogStartColumn());
        state.fogBlownCountdown = 200;
    }
    challenge->InitLevel();
}

// Clears every slot, then lets one source fill the bank from slot 0: the mode's preset row, the
// vase or whack-a-zombie packets, the last-stand record, or the plain seed order. Where the player
// chooses seeds, the slots stay at None for the chooser to fill.
void Board::SetUpSeedBank() {
    seedBank->UpdateWidth();
    for (int32_t index = 0; index < SeedBank::kPacketSlots; ++index) {
        SeedPacket& packet = seedBank->seedPackets[static_cast<size_t>(index)];
        packet.index = index;
        packet.x = GetSeedBankSlotX(index);
        packet.y = kSeedPacketY;
        packet.packetType = SeedType::None;
        packet.imitaterType = SeedType::None;
    }
    auto preset = [this](auto seeds) {
        size_t slot = 0;
        for (int32_t seed : seeds) {
            // Seeds beyond the bank's slots are dropped rather than written past the array.
            if (slot >= seedBank->seedPackets.size()) break;
            seedBank->seedPackets[slot++].SetPacketType(static_cast<SeedType>(seed), SeedType::None);
        }
    };
    for (const PresetPackets& row : kPresetPackets) {
        if (ModeNumber(app->mGameMode) == row.mode) preset(row.seeds);
    }
    if (app->IsScaryPotterLevel()) {
        preset(std::array{static_cast<int32_t>(SeedType::CHERRYBOMB)});
    } else if (app->IsWhackAZombieLevel()) {
        // In any other kind of mode the whack-a-zombie bank stays empty, although GetPacketCount
        // still answers 3 for it.
        if (IsAdventureOrQuickPlay() || app->IsMiniGameMode()) preset(kWhackAZombiePackets);
    } else if (const LastStandLevel* lastStand = LastStand(); lastStand != nullptr && !lastStand->endless) {
        std::vector<int32_t> seeds;
        for (int32_t seed : lastStand->seeds) {
            // An entry of -1 means no seed. Skipping it closes the gap, so {3, -1, 7} fills slots
            // 0 and 1 with 3 and 7.
            if (seed != -1) seeds.push_back(seed);
        }
        preset(seeds);
    } else if (!HasSeedChooser()) {
        // Without a chooser the bank gets the seed types in number order: numPackets of 3 deals 0,
        // 1 and 2. The clamp to 0 matters because a negative count cast to size_t would ask for an
        // enormous vector.
        std::vector<int32_t> seeds(static_cast<size_t>(std::max(seedBank->numPackets, 0)));
        for (size_t i = 0; i < seeds.size(); ++i) seeds[i] = static_cast<int32_t>(i);
        // Modes that fix their own packets or have none leave the bank as the rows above set it.
        if (!ModeIn(app->mGameMode, {18, 42, 44}) && !app->IsIZombieLevel() && !app->HasFixedSeedSelection() &&
            !HasNoShovel()) {
            preset(seeds);
        }
    }
}

// Settles state.background, derives the kind of each row from it, turns the rows into grid
// squares, and only then places gravestones. A last-stand record overrides the mode table, and the
// level ranges are used only when the table returns kBackgroundByLevel.
void Board::PickBackground() {
    using enum BackgroundType;
    const int32_t mode = ModeNumber(app->mGameMode);
    int32_t background = BackgroundOfMode(mode);
    if (const LastStandLevel* lastStand = LastStand(); lastStand != nullptr) {
        background = lastStand->background;
    } else if (background == kBackgroundByLevel) {
        const int32_t level = state.level;
        if (level <= 10) {
            background = static_cast<int32_t>(Day);
        } else if (level <= 20) {
            background = static_cast<int32_t>(Night);
        } else if (level <= 30) {
            // The vase check sits below this range, so it changes only levels above 30: a vase
            // level 35 is set at night, while any other level 35 gets fog.
            background = static_cast<int32_t>(Pool);
        } else if (app->IsScaryPotterLevel()) {
            background = static_cast<int32_t>(Night);
        } else if (level <= 40) {
            background = static_cast<int32_t>(Fog);
        } else if (level <= 49) {
            background = static_cast<int32_t>(Roof);
        } else if (level == 50) {
            background = static_cast<int32_t>(RoofNight);
        } else {
            background = static_cast<int32_t>(Day);
        }
    }
    // The images are loaded even when the background is kept, since the line after this one runs
    // in both cases.
    if (background != kBackgroundUnchanged) state.background = background;
    LoadBackgroundImages();

    using enum RowKind;
    auto setRows = [this](std::array<RowKind, kGridRows> kinds) {
        for (int32_t row = 0; row < kGridRows; ++row) state.rowKind[row] = static_cast<int32_t>(kinds[row]);
    };
    switch (static_cast<BackgroundType>(state.background)) {
        case Day:
        case Greenhouse:
            // The first adventure opens the lawn step by step: level 1 has grass only in row 2,
            // levels 2 and 3 in rows 1 to 3. Later playthroughs get all five rows at once, except
            // in mode 38, which uses the three-row lawn.
            if (app->IsFirstTimeAdventure() && state.level == 1) {
                setRows({Dirt, Dirt, Grass, Dirt, Dirt, Dirt});
            } else if ((app->IsFirstTimeAdventure() && (state.level == 2 || state.level == 3)) ||
                       (!app->IsFirstTimeAdventure() && mode == 38)) {
                setRows({Dirt, Grass, Grass, Grass, Dirt, Dirt});
            } else {
                setRows({Grass, Grass, Grass, Grass, Grass, Dirt});
            }
            break;
        case Night:
        case Roof:
        case RoofNight:
            // Five-row fields still fill six entries. Marking row 5 as dirt is what closes it, for
            // instance to the mower and rake placement below.
            setRows({Grass, Grass, Grass, Grass, Grass, Dirt});
            break;
        case Pool:
        case Fog:
        case Aquarium:
            setRows({Grass, Grass, Water, Water, Grass, Grass});
            break;
        // Row kinds are left as they were, so the squares below are derived from whatever the
        // state held before.
        case MushroomGarden:
            break;
    }

    for (int32_t column = 0; column < kGridColumns; ++column) {
        for (int32_t row = 0; row < kGridRows; ++row) {
            switch (static_cast<RowKind>(state.rowKind[row])) {
                case Dirt:
                    state.gridSquareType[column][row] = static_cast<int32_t>(GridSquareType::Dirt);
                    break;
                case Water:
                    state.gridSquareType[column][row] = static_cast<int32_t>(GridSquareType::Water);
                    break;
                case HighGround:
                    if (column >= 4)
                        state.gridSquareType[column][row] = static_cast<int32_t>(GridSquareType::HighGround);
                    break;
                // Grass writes nothing: the square keeps its earlier type. This loop therefore
                // does not turn a former water or dirt square back into grass.
                case Grass:
                    break;
            }
        }
    }
    PlaceGraveStones();
    MarkSpecialGraveStone();
}

// Chooses one row of counts by mode and level, then hands the stones out column by column.
// Whack-a-zombie is served first and leaves early, because challenge places its own stones.
void Board::PlaceGraveStones() {
    if (!StageHasGraveStones()) return;
    if (app->IsWhackAZombieLevel()) {
        challenge->SpawnGraves(kWhackAZombieGraves);
        return;
    }
    const GraveCounts* counts = &kGravesOtherModes;
    if (app->IsSurvivalNormal()) {
        counts = &kGravesSurvival;
    } else if (IsAdventureOrQuickPlay()) {
        const int32_t level = state.level;
        if (level >= 11 && level <= 13) {
            counts = &kGravesLevels11To13;
        } else if (level == 14 || level == 16 || level == 18) {
            counts = &kGravesLevels14To18;
        } else if (level == 17 || level == 19) {
            counts = &kGravesLevels17And19;
        } else if (level >= 20) {
            counts = &kGravesFromLevel20;
        } else {
            // Reached by levels up to 10 and by level 15, which start without gravestones even on
            // a field that can have them.
            counts = &kGravesNone;
        }
    }
    // The level's own generator, so that a level's graves repeat from play to play.
    Kavo::MersenneTwister generator(static_cast<uint32_t>(GetLevelRandomSeed()));
    // Columns are served left to right with the same generator object. Changing this order, or the
    // seed, would change where a given level's graves appear.
    for (int32_t column = 0; column < kGridColumns; ++column) {
        if ((*counts)[column] > 0) AddGraveStonesInColumn(column, (*counts)[column], generator);
    }
}

// Turns one gravestone at random into the special one. It must run after PlaceGraveStones, and the
// pick does not use the generator passed to the columns, so the seeded layout does not fix which
// stone is chosen.
void Board::MarkSpecialGraveStone() {
    std::vector<GridItem*> stones;
    for (GridItem& item : gridItems.Live()) {
        if (item.gridItemType == GridItemType::GraveStone) stones.push_back(&item);
    }
    // Fields without gravestones end here, so the random pick is never given an empty list.
    if (stones.empty()) return;
    GridItem* chosen = PickRandomElement(stones.data(), static_cast<int32_t>(stones.size()));
    chosen->gridItemState = static_cast<int32_t>(GridItemState::GraveStoneSpecial);
}

// Shared by InitLevel and StartNextStage. The allowance is cleared and refilled before
// InitZombieWaves, so that the waves are not drawn from the kinds of the previous stage.
void Board::SetUpWaves() {
    state.zombieAllowed.fill(false);
    SetUpZombieAllowance();
    InitZombieWaves();
    state.currentWave = 0;
    state.wavesSpawned = 0;
    carry->yetiFlag = false;

    // The first wave normally waits 1800 ticks. Level 2 of the first adventure gets 5000, and a
    // survival stage after the first only 600. The stage count must already be raised when this
    // runs, which is why StartNextStage increments it first.
    if (app->IsFirstTimeAdventure() && state.level == 2) {
        state.zombieCountdown = 5000;
    } else if (app->IsSurvivalMode() && SurvivalStage() > 0) {
        state.zombieCountdown = 600;
    } else {
        state.zombieCountdown = 1800;
    }
    state.zombieCountdownStart = state.zombieCountdown;
    state.waveHealthThreshold = -1;
    state.waveStartHealth = 0;
    state.waveFlagSpare = 0;
    state.progressMeter = 0;
    state.hugeWaveCountdown = 0;
    state.levelAwarded = false;
}

void Board::SetUpZombieAllowance() {
    // These modes leave the choice of kinds to challenge. Wall-nut bowling goes by the level table
    // only during the first adventure.
    if (!IsAdventureOrQuickPlay() || app->IsWhackAZombieLevel() ||
        (app->IsWallnutBowlingLevel() && !app->IsFirstTimeAdventure())) {
        challenge->InitZombieWaves();
        return;
    }
    for (int32_t type = 0; type < kZombieTypeCount; ++type) {
        state.zombieAllowed[static_cast<size_t>(type)] = IsZombieAllowedInLevel(ZombieTypeOf(type), state.level);
    }
}

// Also steers SetUpSeedBank: a false answer lets it deal packets itself. The fixed-bank modes are
// ruled out first, and what remains has a chooser, except levels 1 to 7 of the first adventure.
bool Board::HasSeedChooser() const {
    const GameMode mode = app->mGameMode;
    if (app->HasFixedSeedSelection() || HasNoShovel() || mode == GameMode::ZenGarden ||
        ModeIn(mode, {42, 20, 23, 44}) || app->IsIZombieLevel() || app->IsSquirrelMode() || app->IsSlotMachine() ||
        app->IsLastStandLevelFinite()) {
        return false;
    }
    // An endless last-stand level offers the chooser only until lastStandSeedChooserShown is set,
    // after which the answer turns false.
    if (app->IsLastStandLevelMode()) return app->IsLastStandLevelEndless() && !lastStandSeedChooserShown;
    if (!IsAdventureOrQuickPlay()) return true;
    return !(app->IsFirstTimeAdventure() && state.level <= 7);
}

// The special modes are tested before the preset table and the shop's slots, so the first match
// fixes the count whatever the player has bought.
int32_t Board::GetPacketCount() const {
    const GameMode mode = app->mGameMode;
    if (app->IsScaryPotterLevel()) return 1;
    if (app->IsWhackAZombieLevel()) return 3;
    if (app->HasFixedSeedSelection()) return 0;
    if (HasNoShovel()) return 9;
    for (const PresetPackets& row : kPresetPackets) {
        if (ModeNumber(mode) == row.mode) return static_cast<int32_t>(row.seeds.size());
    }
    if (ModeIn(mode, {20, 23})) return 0;
    if (const LastStandLevel* lastStand = LastStand(); lastStand != nullptr && !lastStand->endless) {
        return lastStand->seedCount;
    }
    const int32_t extra = app->mPlayerInfo != nullptr ? app->mPlayerInfo->purchases[kExtraSeedSlotsItem] : 0;
    // Never more slots than seeds to put in them: with 2 extra slots the limit is 8, but a player
    // with 5 seeds available gets 5.
    return std::min(6 + extra, app->GetSeedsAvailable());
}

int32_t Board::GetWavesPerFlag() const {
    // A short first-adventure level is a single flag: 6 waves give 6, so wave 5 is the flag wave.
    // With numWaves at 0 the result is 0, which callers must test before dividing.
    if (app->IsFirstTimeAdventure() && state.numWaves < 10) return state.numWaves;
    if (const LastStandLevel* lastStand = LastStand(); lastStand != nullptr) return lastStand->wavesPerFlag;
    return 10;
}

bool Board::IsFlagWave(int32_t wave) const {
    if (app->IsFirstTimeAdventure() && state.level == 1) return false;
    const int32_t perFlag = GetWavesPerFlag();
    // A level without waves, or a bad level record, has no flags.
    if (perFlag <= 0) return false;
    // Waves count from 0, so with 10 waves per flag the flag waves are 9, 19 and so on. For wave
    // -1, before anything has come, the remainder is -1 and the answer is false at that spacing.
    return wave % perFlag == perFlag - 1;
}

int32_t Board::GetWavesPerSurvivalStage() const {
    const GameMode mode = app->mGameMode;
    if (ModeIn(mode, {30})) return 10;
    if (const LastStandLevel* lastStand = LastStand(); lastStand != nullptr) return lastStand->GetWaveCount();
    if (ModeIn(mode, {31})) return 20;
    if (app->IsSurvivalNormal()) return 10;
    if (app->IsSurvivalHard() || app->IsSurvivalEndless()) return 20;
    // Marks a mode without survival stages. GetSurvivalFlagsCompleted multiplies the result
    // without testing for it, so it should be asked only in the modes covered above.
    return -666;
}

// Adds the flags of finished stages to those of the current one. With 20 waves a stage and 10 a
// flag, two survived stages give 40 / 10 = 4 before the present stage is counted.
int32_t Board::GetSurvivalFlagsCompleted() const {
    const int32_t perFlag = GetWavesPerFlag();
    if (perFlag <= 0) return 0;
    int32_t flags = SurvivalStage() * GetWavesPerSurvivalStage() / perFlag;
    // A flag still being fought is not counted yet.
    const bool fightingFlag =
        IsFlagWave(state.currentWave - 1) && state.levelFadeCountdown < 0 && state.nextStageCountdown == 0;
    // With currentWave at 10 and wave 9 still being fought, 9 / 10 adds 0. Once a fade or
    // next-stage countdown runs, or another wave has come, the same flag adds 1.
    flags += fightingFlag ? (state.currentWave - 1) / perFlag : state.currentWave / perFlag;
    return flags;
}

// Mixes the board's seed, the profile and the level, so equal inputs give equal gravestones. The
// factor 101 keeps levels below 101 apart across playthroughs: level 12 adds 12 at first and 113
// after one completion.
int32_t Board::GetLevelRandomSeed() const {
    const PlayerProfile* profile = app->mPlayerInfo;
    const auto profileId = profile != nullptr ? static_cast<int32_t>(profile->id) : 0;
    const int32_t completions = profile != nullptr ? profile->adventureCompletions : 0;
    // Wrapping sums, as the seed is only ever a generator's start.
    uint32_t seed = static_cast<uint32_t>(state.seed) + static_cast<uint32_t>(profileId);
    if (IsAdventureOrQuickPlay()) {
        seed += static_cast<uint32_t>(state.level) + 101u * static_cast<uint32_t>(completions);
    } else {
        seed += static_cast<uint32_t>(ModeNumber(app->mGameMode)) + 101u * static_cast<uint32_t>(SurvivalStage());
    }
    return static_cast<int32_t>(seed);
}

// Returns the first kind, in type order, whose startingLevel equals this level, or None. If two
// kinds started at the same level, only the lower-numbered one would be reported.
ZombieType Board::GetNewZombieType() const {
    if (!IsAdventureOrQuickPlay() || state.level <= 1) return ZombieType::None;
    for (int32_t type = 0; type < kZombieTypeCount; ++type) {
        const ZombieType zombieType = ZombieTypeOf(type);
        // The yeti depends on the player's progress, so its startingLevel counts only when it may
        // appear at all.
        if (zombieType == ZombieType::ZOMBIE_YETI && !app->CanSpawnYeti()) continue;
        if (GetZombieDefinition(zombieType).startingLevel == state.level) return zombieType;
    }
    return ZombieType::None;
}

namespace {

/// The adventure's zombie allowance: for each kind, the level ranges (inclusive) that may send it.
struct Allowance {
    ZombieType type;
    std::initializer_list<std::pair<int32_t, int32_t>> levels;
};
using enum ZombieType;
// Keep one row per kind, because AllowanceFlag stops at the first match and would ignore a second.
// A kind with no row is refused at every level.
const Allowance kAllowance[] = {
    {ZOMBIE, {{1, 50}}},
    {FLAG_ZOMBIE, {{1, 50}}},
    {CONEHEAD_ZOMBIE, {{3, 10}, {12, 50}}},
    {POLE_VAULTING_ZOMBIE, {{6, 7}, {9, 10}, {14, 15}, {24, 24}, {29, 29}, {42, 42}}},
    {BUCKETHEAD_ZOMBIE,
     {{8, 10},
      {12, 12},
      {15, 15},
      {22, 22},
      {24, 24},
      {27, 27},
      {29, 30},
      {37, 37},
      {39, 40},
      {42, 42},
      {45, 45},
      {49, 50}}},
    {NEWSPAPER_ZOMBIE, {{11, 12}, {15, 15}, {22, 22}, {24, 24}}},
    {SCREEN_DOOR_ZOMBIE, {{13, 14}, {17, 17}, {19, 20}}},
    {FOOTBALL_ZOMBIE, {{16, 17}, {20, 20}, {22, 22}, {25, 25}, {32, 32}, {44, 44}}},
    {DANCING_ZOMBIE, {{18, 20}}},
    {BACKUP_DANCER, {{18, 20}}},
    {SNORKEL_ZOMBIE, {{23, 25}, {27, 27}, {30, 30}}},
    {ZOMBONI, {{26, 27}, {29, 30}}},
    {ZOMBIE_BOBSLED_TEAM, {{26, 27}, {29, 30}}},
    {DOLPHIN_RIDER_ZOMBIE, {{28, 30}, {34, 34}}},
    {JACK_IN_THE_BOX_ZOMBIE, {{31, 32}, {37, 37}, {40, 40}, {49, 50}}},
    {BALLOON_ZOMBIE, {{33, 34}, {39, 40}}},
    {DIGGER_ZOMBIE, {{36, 37}, {40, 40}}},
    {POGO_ZOMBIE, {{38, 40}, {44, 44}}},
    {BUNGEE_ZOMBIE, {{41, 42}, {47, 47}, {49, 50}}},
    {LADDER_ZOMBIE, {{43, 45}, {47, 47}, {49, 50}}},
    {CATAPULT_ZOMBIE, {{46, 47}, {49, 50}}},
    {GARGANTUAR, {{48, 50}}},
    {IMP, {{48, 50}}},
};

bool AllowanceFlag(ZombieType type, int32_t level) {
    for (const Allowance& row : kAllowance) {
        if (row.type != type) continue;
        return std::ranges::any_of(row.levels,
                                   [level](auto range) { return level >= range.first && level <= range.second; });
    }
    return false;
}

}  // namespace

bool Board::IsZombieAllowedInLevel(ZombieType type, int32_t level) const {
    // The yeti follows the player's progress rather than the level.
    if (type == ZOMBIE_YETI) return app->CanSpawnYeti();
    // The definition and the table must both agree. Widening a range in kAllowance has no effect
    // below the kind's startingLevel, or for a kind whose pickWeight is 0.
    const ZombieDefinition& definition = GetZombieDefinition(type);
    if (level < definition.startingLevel || definition.pickWeight == 0) return false;
    // The clamp makes levels past the last adventure level use that level's ranges.
    return AllowanceFlag(type, std::clamp(level - 1, 0, kLastAdventureLevel - 1) + 1);
}

void Board::StartPlaying() {
    state.coinBankCountdown = 0;
    state.coinBankFade = 1000;
    carry->awardRecord = 0;
    challenge->StartLevel();
    app->mMusic->StartLevelMusic();
}

// Moves a survival game on to its next stage, back through the seed chooser. The packets are
// emptied for a new choice, while their vertical position stays as SetUpSeedBank set it.
void Board::StartNextStage() {
    // The stage just survived counts before the next one's waves, types and timers are drawn from the count.
    ++challenge->stageCount;
    state.levelDone = false;
    SetUpWaves();
    app->mGameScene = GameScene::SeedChoice;
    app->OpenSeedChooser();
    introSequence->Start();
    seedBank->UpdateWidth();
    for (int32_t index = 0; index < SeedBank::kPacketSlots; ++index) {
        SeedPacket& packet = seedBank->seedPackets[static_cast<size_t>(index)];
        packet.x = GetSeedBankSlotX(index);
        packet.packetType = SeedType::None;
    }
    if (StageHasFog()) state.fogBlownCountdown = 2000;
    state.rowMowerStartWave.fill(-100);
}

// Decides row by row, and the first matching case wins. Level 35 is tested before the vase
// exclusion, so it gets a mower in each row even if it is a vase level.
void Board::PlaceFenkMowers() {
    const GameMode mode = app->mGameMode;
    const PlayerProfile* profile = app->mPlayerInfo;
    const int32_t rows = StageHasPool() ? 6 : 5;
    for (int32_t row = 0; row < rows; ++row) {
        bool placed;
        if (ModeIn(mode, {38}) && row < 5) {
            placed = true;
        } else if (IsAdventureOrQuickPlay() && state.level == 35) {
            placed = true;
        } else if (mode == GameMode::ZenGarden) {
            placed = false;
        } else if (ModeIn(mode, {45})) {
            placed = true;
        } else if (app->IsScaryPotterLevel() || ModeIn(mode, {20, 23, 30, 31, 44}) || app->IsLastStandLevelMode() ||
                   app->IsSquirrelMode() || app->IsIZombieLevel()) {
            placed = false;
        } else if (StageHasRoof() && (profile == nullptr || profile->purchases[kRoofCleanerItem] == 0)) {
            placed = false;
        } else {
            // In the ordinary case a row of dirt gets none, so level 1 of the first adventure has
            // a single mower, in row 2.
            placed = state.rowKind[row] != static_cast<int32_t>(RowKind::Dirt);
        }
        if (!placed) continue;
        FenkMower* mower = NewFenkMower(row);
        // The intro shows the mowers as they roll in.
        if (mower != nullptr) mower->visible = false;
    }
}

// The mower stays in the board's pool and the caller only borrows it. A full pool gives null,
// which PlaceFenkMowers has to check.
FenkMower* Board::NewFenkMower(int32_t row) {
    if (mowers.IsFull()) return nullptr;
    FenkMower* mower = mowers.Alloc();
    mower->Init(*this, row);
    return mower;
}

bool Board::IsRakeAllowed() const {
    const GameMode mode = app->mGameMode;
    return !(app->IsWhackAZombieLevel() || ModeIn(mode, {42, 43, 44}) || app->IsFinalBossLevel() ||
             app->IsIZombieLevel() || app->IsSquirrelMode() || app->IsScaryPotterLevel());
}

// Spends one bought rake and lays it in a random grass row. False means that no rake was placed
// and none was used up.
bool Board::AddRakeGridItem() {
    PlayerProfile* profile = app->mPlayerInfo;
    if (profile == nullptr || profile->purchases[kRakeItem] == 0) return false;
    int32_t column = 7;
    // Vase levels take this branch before IsRakeAllowed is asked, which would refuse them.
    if (app->IsScaryPotterLevel()) {
        for (const GridItem& item : gridItems.Live()) {
            // Ends one column left of the leftmost vase, in whatever order the items come: vases
            // at 7 and 5 move the rake from 7 to 6 and then to 4. Vases in column 0 are passed
            // over, so the column cannot go negative.
            if (item.gridItemType == GridItemType::Vase && item.gridX > 0 && item.gridX <= column) {
                column = item.gridX - 1;
            }
        }
    } else if (!IsRakeAllowed() || ModeIn(app->mGameMode, {20, 23, 27})) {
        return false;
    }
    std::array<WeightedChoice, 5> rows{};
    int32_t count = 0;
    for (int32_t row = 0; row < 5; ++row) {
        // Equal weights make each grass row equally likely. Water and dirt rows are left out, so
        // on a pool field the choice is between rows 0, 1 and 4.
        if (state.rowKind[row] == static_cast<int32_t>(RowKind::Grass)) rows[count++] = WeightedChoice{row, 1};
    }
    if (count == 0) return false;
    const int32_t row = PickWeightedValue(rows.data(), count);
    GridItem* rake = NewGridItem(GridItemType::Rake, column, row);
    if (rake == nullptr) return false;
    // Charged only once the grid item exists, so a failed placement costs the player nothing.
    --profile->purchases[kRakeItem];
    rake->posX = static_cast<float>(GridToPixelX(column, row));
    rake->posY = static_cast<float>(GridToPixelY(column, row));
    rake->renderOrder = MakeRenderOrder(kRenderLayerGraveStone, row, 10);
    rake->gridItemState = static_cast<int32_t>(GridItemState::RakeAttracting);
    // The rake lies still until a zombie comes in reach.
    if (Reanimation* lying =
            AddReanimation(rake->posX + 20.0f, rake->posY, rake->renderOrder, ReanimationType::RAKE, true)) {
        // A rate of 0 freezes the animation at its start, and the hold setting keeps its last
        // frame once it has been played. If no animation could be made, the rake is still placed,
        // just without one.
        lying->mAnimRate = 0.0f;
        lying->mLoopType = ReanimLoopType::PlayOnceAndHold;
        rake->gridItemReanimID = EffectIdOf(lying);
    }
    return true;
}

// Stores the player's best flag count for the mode. An equal or lower count returns early, so the
// profile is saved only when the record really rises.
void Board::RecordSurvivalFlags() {
    PlayerProfile* profile = app->mPlayerInfo;
    if (!app->IsSurvivalMode() || profile == nullptr) return;
    const int32_t flags = GetSurvivalFlagsCompleted();
    // Records start at mode 1, which uses entry 0. Mode 0 would wrap to a huge index, so the
    // survival check above must keep it out. The reference makes the later assignment write into
    // the profile itself.
    int32_t& record = profile->modeRecords[static_cast<size_t>(ModeNumber(app->mGameMode) - 1)];
    if (flags <= record) return;
    record = flags;
    // Saved with the achievements' reports in the game; a board over the game state alone saves the file itself.
    if (carry->saveProfile) {
        carry->saveProfile();
    } else {
        profile->Save();
    }
}
