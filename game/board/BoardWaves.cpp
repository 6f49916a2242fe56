/*
 * Fills the wave lists of a level, each a run of zombie type numbers ended by -1. InitZombieWaves
 * picks the number of waves and calls ComposeWave for them in order. ComposeWave turns the wave
 * number into a points budget, places the fixed zombies first, then spends what is left on
 * weighted random picks. Additions go through AddZombieToWave, which writes the list and charges
 * the budget in the member waveBuilder, so the builder handed to ComposeWave must be that same
 * object.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/app/FenkGameState.h"
#include "game/app/LastStandLevels.h"
#include "game/board/Board.h"
#include "game/engine/Curves.h"
#include "game/engine/Picks.h"

namespace {

using enum ZombieType;

// Indexed by level minus one: level 1 has 4 waves, level 50 has 30. Raising kLastAdventureLevel
// without adding entries would give the new levels zero waves, since missing initialisers are
// zero.
constexpr std::array<int32_t, kLastAdventureLevel> kAdventureWaveCounts = {
    4,  6,  8,  10, 8,  10, 20, 10, 20, 20, 10, 20, 10, 20, 10, 10, 20, 10, 20, 20, 10, 20, 20, 30, 20,
    20, 30, 20, 30, 30, 10, 20, 10, 20, 20, 10, 20, 10, 20, 20, 10, 20, 20, 30, 20, 20, 30, 20, 30, 30,
};

/// The flag wave's plain zombies stay at most this many.
constexpr int32_t kFlagWaveMaxZombies = 8;

bool ModeIn(GameMode mode, std::initializer_list<int32_t> numbers) {
    return std::ranges::find(numbers, ModeNumber(mode)) != numbers.end();
}

/// A linear fall from 1 to 0 as `flags` runs from `from` to `from + span`.
float LinearShare(int32_t flags, float from, float span) {
    // With `from` 18 and `span` 32, 18 flags or fewer give 0, 34 give 0.5, and 50 or more give 1.
    return std::clamp((static_cast<float>(flags) - from) / span, 0.0f, 1.0f);
}

}  // namespace

// The length is not stored but found from the first -1. A completely full list has no mark and
// counts to its whole size.
int32_t Board::CountZombiesInWave(int32_t wave) const {
    const auto& list = state.waveRivuvov[static_cast<size_t>(wave)];
    const auto end = std::ranges::find(list, -1);
    return static_cast<int32_t>(end - list.begin());
}

void Board::InitZombieWaves() {
    const GameMode mode = app->mGameMode;
    const LastStandLevel* lastStand = LastStand();
    int32_t waves;
    // Tested before the adventure table, which would otherwise claim these levels too.
    if (IsAdventureOrQuickPlay() && app->IsWhackAZombieLevel()) {
        waves = 8;
    } else if (lastStand != nullptr) {
        waves = lastStand->GetWaveCount();
    } else if (IsAdventureOrQuickPlay()) {
        waves = kAdventureWaveCounts[static_cast<size_t>(std::clamp(state.level - 1, 0, kLastAdventureLevel - 1))];
        // Replayed levels run longer, except at the end of an area: 8 waves become 20, 10 become
        // 20, and 20 become 30.
        if (!app->IsFirstTimeAdventure() && !app->IsEndOfAreaLevel()) waves = waves < 10 ? 20 : waves + 10;
    } else if (app->IsSurvivalMode() || ModeIn(mode, {30, 31})) {
        waves = GetWavesPerSurvivalStage();
    } else if (mode == GameMode::ZenGarden) {
        waves = 0;
    } else if (ModeIn(mode, {29})) {
        waves = 12;
    } else if (ModeIn(mode, {16, 17, 21, 25, 41})) {
        waves = 20;
    } else if (app->IsStormyNightLevel() || app->IsLittleTroubleLevel() || app->IsBungeeBlitzLevel() ||
               mode == GameMode::CanYouDigIt || ModeIn(mode, {26, 32, 33, 34})) {
        waves = 30;
    } else {
        waves = 40;
    }
    // A bad level record must not reach past the hundred lists.
    state.numWaves = std::clamp(waves, 0, kMaxWaves);

    waveBuilder.Reset();
    const ZombieType newType = GetNewZombieType();
    // Needs state.numWaves already set, because ComposeWave reads it to find the middle and last
    // waves.
    for (int32_t wave = 0; wave < state.numWaves; ++wave) ComposeWave(wave, newType, waveBuilder);
}

// The first matching rule wins, and the divisions drop fractions. By the last rule waves 0 to 2
// give 1 point and wave 3 gives 2. Survival's first stage, stage 0, passes over its own rule and
// takes a later one.
int32_t Board::WavePoints(int32_t wave) const {
    const int32_t stage = SurvivalStage();
    const int32_t perStage = GetWavesPerSurvivalStage();
    if (ModeIn(app->mGameMode, {30, 31})) return (stage * perStage + wave + 10) * 2 / 5 + 1;
    if (app->IsSurvivalMode() && stage > 0) return (stage * perStage + wave) * 2 / 5 + 1;
    if (const LastStandLevel* lastStand = LastStand(); lastStand != nullptr) {
        return static_cast<int32_t>(static_cast<float>(stage * perStage + wave) * lastStand->pointsPerWave +
                                    static_cast<float>(lastStand->basePoints));
    }
    if (app->IsAdventureMode() && app->HasFinishedAdventure() && state.level != 5) return wave * 2 / 5 + 1;
    return wave / 3 + 1;
}

void Board::AddFlagWaveZombies(int32_t wave, WaveBuilder& builder) {
    // Taken before the budget is raised below: 4 points give 4 plain zombies, then the budget
    // becomes 10 and pays for them.
    int32_t plain = std::min(builder.points, kFlagWaveMaxZombies);
    if (app->IsSurvivalMode()) {
        // Fewer plain zombies lead the flag as the flags mount, none from the tenth on.
        const float share = 1.0f - LinearShare(GetSurvivalFlagsCompleted(), 1.0f, 9.0f);
        // With 4 flags completed the share is 1 - 3/9, so 8 plain zombies become 5.
        plain = static_cast<int32_t>(std::round(static_cast<float>(plain) * share));
    }
    const LastStandLevel* lastStand = LastStand();
    const float factor = lastStand != nullptr ? 2.5f * lastStand->flagFactor : 2.5f;
    builder.points = static_cast<int32_t>(static_cast<float>(builder.points) * factor);
    // These modes keep the raised budget but get no flag bearer or escort, so all of it remains
    // for the later steps.
    if (ModeIn(app->mGameMode, {16, 32})) return;
    for (int32_t i = 0; i < plain; ++i) AddZombieToWave(ZOMBIE, wave);
    AddZombieToWave(FLAG_ZOMBIE, wave);
}

void Board::ComposeWave(int32_t wave, ZombieType newType, WaveBuilder& builder) {
    const GameMode mode = app->mGameMode;
    builder.ResetWave();
    // Marks the list empty at once, so a wave that adds nothing counts as zero instead of showing
    // old entries.
    state.waveRivuvov[static_cast<size_t>(wave)][0] = -1;
    const bool flag = IsFlagWave(wave);
    const bool last = wave == state.numWaves - 1;

    // On these levels a flag wave other than the last is just five bungee zombies. In the last
    // wave the budget is set afresh below, so the five cost nothing but still take up five places.
    if (app->IsBungeeBlitzLevel() && flag) {
        for (int32_t i = 0; i < 5; ++i) AddZombieToWave(BUNGEE_ZOMBIE, wave);
        if (!last) return;
    }

    builder.points = WavePoints(wave);
    if (flag) AddFlagWaveZombies(wave, builder);

    // Multiplies what remains after the flag zombies were charged. At most one branch applies, so
    // the factors never stack.
    if (ModeNumber(mode) == 26) {
        builder.points *= 6;
    } else if (app->IsLittleTroubleLevel() || app->IsWallnutBowlingLevel()) {
        builder.points *= 4;
    } else if (app->IsEndOfAreaLevel()) {
        builder.points *= 3;
    } else if (app->IsStormyNightLevel() && IsAdventureOrQuickPlay()) {
        builder.points *= 3;
    } else if (mode == GameMode::CanYouDigIt || app->IsBungeeBlitzLevel() || ModeIn(mode, {21, 25})) {
        builder.points *= 2;
    }

    if (newType != ZombieType::None && newType != DUCKY_TUBE_ZOMBIE) {
        // Waves count from 0: with 20 waves the middle is wave 10 and the last is wave 19.
        const int32_t middle = state.numWaves / 2;
        if (newType == BALLOON_ZOMBIE || newType == DIGGER_ZOMBIE) {
            if (wave == 6 || last) AddZombieToWave(newType, wave);
        } else if (newType == ZOMBIE_YETI) {
            if (wave == middle && !carry->yetiFlag && !app->IsQuickPlayMode() && !app->IsLastStandLevelMode()) {
                AddZombieToWave(newType, wave);
            }
        } else if (wave == middle || last) {
            AddZombieToWave(newType, wave);
        }
    }

    if (state.level == kLastAdventureLevel && last) AddZombieToWave(GARGANTUAR, wave);

    if (IsAdventureOrQuickPlay() && last) {
        // The last wave shows at least one of each type the level allows, as far as the list has
        // room. Types already placed are skipped, and the additions are charged, so they can leave
        // no points for random picks.
        for (int32_t type = 0; type < kZombieTypeCount; ++type) {
            const ZombieType zombieType = ZombieTypeOf(type);
            if (zombieType == ZOMBIE_YETI || builder.perWaveCount[static_cast<size_t>(type)] > 0) continue;
            if (IsZombieAllowedInLevel(zombieType, state.level)) AddZombieToWave(zombieType, wave);
        }
    }

    if (ModeNumber(mode) == 26) {
        auto addMany = [this, wave](ZombieType type, int32_t count) {
            for (int32_t i = 0; i < count; ++i) AddZombieToWave(type, wave);
        };
        if (wave % 10 == 5) addMany(LADDER_ZOMBIE, 10);
        if (wave % 10 == 8) addMany(JACK_IN_THE_BOX_ZOMBIE, 10);
        if (wave == 19) addMany(GARGANTUAR, 3);
        if (wave == 29) addMany(GARGANTUAR, 5);
    }

    const LastStandLevel* lastStand = LastStand();
    // Fixed zombies may already have pushed the points to zero or below, in which case nothing is
    // drawn. The count limit also ends the loop when a type costs nothing.
    while (builder.points > 0 && builder.count < kMaxZombiesInWave) {
        const ZombieType type =
            lastStand != nullptr ? PickLastStandZombieType(builder.points, wave) : PickZombieType(builder.points, wave);
        // Nothing fits the points left: the wave ends here rather than draw from nothing.
        if (type == ZombieType::None) break;
        // Zero makes AddZombieToWave charge the type's own zombieValue, as happens for a plain
        // zombie the level does not list.
        int32_t charge = 0;
        if (lastStand != nullptr) {
            for (const LastStandLevelEntry& entry : lastStand->zombies) {
                if (entry.zombieType == ZombieTypeNumber(type) &&
                    state.zombieAllowed[static_cast<size_t>(entry.zombieType)]) {
                    charge = entry.points;
                    break;
                }
            }
        }
        AddZombieToWave(type, wave, charge);
    }
}

void Board::AddZombieToWave(ZombieType type, int32_t wave, int32_t charge) {
    WaveBuilder& builder = waveBuilder;
    // A full list takes nothing more: a 51st entry would run into the next wave's.
    if (builder.count >= kMaxZombiesInWave) return;
    auto& list = state.waveRivuvov[static_cast<size_t>(wave)];
    list[static_cast<size_t>(builder.count)] = ZombieTypeNumber(type);
    ++builder.count;
    // Moves the end mark behind the new entry. The entry that fills the list leaves no room for
    // one, which CountZombiesInWave allows for.
    if (builder.count < kMaxZombiesInWave) list[static_cast<size_t>(builder.count)] = -1;
    builder.points -= LastStand() != nullptr && charge > 0 ? charge : GetZombieDefinition(type).zombieValue;
    ++builder.perWaveCount[static_cast<size_t>(ZombieTypeNumber(type))];
    ++builder.totalCount[static_cast<size_t>(ZombieTypeNumber(type))];
}

ZombieType Board::PickZombieType(int32_t points, int32_t wave) const {
    const GameMode mode = app->mGameMode;
    std::vector<WeightedChoice> candidates;
    int64_t totalWeight = 0;
    for (int32_t type = 0; type < kZombieTypeCount; ++type) {
        if (!state.zombieAllowed[static_cast<size_t>(type)]) continue;
        const ZombieType zombieType = ZombieTypeOf(type);
        const ZombieDefinition& definition = GetZombieDefinition(zombieType);
        // In endless survival bungee zombies come on flag waves only, and there they skip both the
        // first-wave and the price test below.
        if (zombieType == BUNGEE_ZOMBIE && app->IsSurvivalEndless()) {
            if (!IsFlagWave(wave)) continue;
        } else if (!ModeIn(mode, {27, 34, 41})) {
            int32_t firstWave = definition.firstAllowedWave;
            if (app->IsSurvivalEndless()) {
                // Late types come earlier as flags mount: at 34 flags the share is 0.5, 7.5 rounds
                // to 8, and a first wave of 20 becomes 12.
                const float lowered = std::round(15.0f * LinearShare(GetSurvivalFlagsCompleted(), 18.0f, 32.0f));
                firstWave = std::max(1, firstWave - static_cast<int32_t>(lowered));
            }
            if (wave + 1 < firstWave || points < definition.zombieValue) continue;
        }
        candidates.push_back(WeightedChoice{type, definition.pickWeight});
        totalWeight += definition.pickWeight;
    }
    if (totalWeight <= 0) return ZombieType::None;
    return ZombieTypeOf(PickWeightedValue(candidates.data(), static_cast<int32_t>(candidates.size())));
}

// Call only when LastStand() is not null, since the result is dereferenced unchecked.
ZombieType Board::PickLastStandZombieType(int32_t points, int32_t wave) const {
    const LastStandLevel& level = *LastStand();
    const int32_t stage = SurvivalStage();
    std::vector<WeightedChoice> candidates;
    int64_t totalWeight = 0;
    for (const LastStandLevelEntry& entry : level.zombies) {
        if (entry.zombieType < 0 || entry.zombieType >= kZombieTypeCount) continue;
        if (!state.zombieAllowed[static_cast<size_t>(entry.zombieType)]) continue;
        int32_t n = stage * GetWavesPerFlag() + wave;
        int32_t firstWave = entry.firstWave;
        // Such entries are timed by the wave within the stage, while others count waves across all
        // stages.
        if (level.endless && entry.endlessOnly != 0) {
            n = wave;
            const float lowered = std::round(15.0f * LinearShare(GetSurvivalFlagsCompleted(), 18.0f, 32.0f));
            firstWave = std::max(1, firstWave - static_cast<int32_t>(lowered));
        }
        if (firstWave > n + 1 || entry.points > points) continue;
        int32_t weight = entry.baseWeight;
        // One growth step for each wave from growthStartWave up to n - 2. With base 10, factor
        // 0.5, limit 20, start 0 and n 4, the weight goes 10, 15, 20, 20.
        for (int32_t step = entry.growthStartWave; step < n - 1; ++step) {
            weight = std::min(
                static_cast<int32_t>(static_cast<float>(weight) * entry.growthFactor + static_cast<float>(weight)),
                entry.maxWeight);
        }
        candidates.push_back(WeightedChoice{entry.zombieType, weight});
        totalWeight += std::max(weight, 0);
    }
    const int32_t zombieWeight = GetZombieDefinition(ZOMBIE).pickWeight;
    // The plain zombie joins without a wave, price or permission test, so there is something to
    // draw even when no entry fits.
    candidates.push_back(WeightedChoice{ZombieTypeNumber(ZOMBIE), zombieWeight});
    totalWeight += zombieWeight;
    if (totalWeight <= 0) return ZombieType::None;
    return ZombieTypeOf(PickWeightedValue(candidates.data(), static_cast<int32_t>(candidates.size())));
}
