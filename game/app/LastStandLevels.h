#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "game/app/GameMode.h"

/// One zombie kind of a last-stand level's wave points: when it may come, what it costs and how its weight grows.
struct LastStandLevelEntry {
    int32_t zombieType = -1;  // -1: an unused row
    int32_t endlessOnly = 0;
    int32_t points = 0;
    int32_t firstWave = 0;
    int32_t baseWeight = 0;
    int32_t growthStartWave = 0;
    float growthFactor = 0.0f;
    int32_t maxWeight = 0;
};

/// A last-stand level as "laststand.dat" describes it.
struct LastStandLevel {
    static constexpr int32_t kSeedSlots = 8;
    static constexpr int32_t kZombieRows = 17;

    int32_t GetWaveCount() const { return flags * wavesPerFlag; }

    GameMode mode = GameMode::LastStandFirst;
    bool endless = false;
    int32_t background = 0;
    int32_t startingSun = 0;
    int32_t stages = 0;  // the onslaughts of a finite level
    int32_t flags = 0;
    int32_t wavesPerFlag = 0;
    int32_t waveInterval = 0;  // ticks between onslaught waves
    int32_t basePoints = 0;
    float pointsPerWave = 0.0f;
    float flagFactor = 0.0f;
    std::array<int32_t, kSeedSlots> seeds{-1, -1, -1, -1, -1, -1, -1, -1};
    int32_t seedCount = 0;
    std::array<LastStandLevelEntry, kZombieRows> zombies{};
    int32_t zombieCount = 0;
    int32_t flagGoal = 0;  // of the endless-flags achievement
    int32_t streak = 0;    // the value shown as the streak
    int32_t graveFlag = 0;
    int32_t graveMin = 0;
    int32_t graveMax = 0;
};

/// The last-stand levels, modes 122 to 127. The file is text, one key a line, a block per level opened by
/// "level MODE"; '#' starts a comment. A single fault refuses the whole file, so that either every level it
/// describes is present or none is.
class LastStandLevels {
public:
    static constexpr char kFileName[] = "laststand.dat";

    /// Reads the text; false, with no level kept and the reason in `GetError`, on any fault.
    bool Parse(std::string_view text);
    const LastStandLevel* Find(GameMode mode) const;
    size_t GetCount() const { return mLevels.size(); }
    /// "laststand.dat:LINE: reason" of the refused file; empty otherwise.
    const std::string& GetError() const { return mError; }

private:
    std::map<int32_t, LastStandLevel> mLevels;
    std::string mError;
};
