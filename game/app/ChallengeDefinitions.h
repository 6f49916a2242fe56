#pragma once

#include <array>
#include <cstdint>

#include "game/app/GameMode.h"

/// The menu pages that list challenges.
enum class ChallengePage : int32_t {
    None = 0,
    MiniGames = 1,
    IZombie = 2,
    VaseBreaker = 3,
    Survival = 4,
    LastStand = 5,
};

/// One mode's place in the menus: its picture, its page and its cell there, and the string key of its name.
struct ChallengeDefinition {
    GameMode mode = GameMode::Adventure;
    int32_t pictureId = -1;  // a catalogue image id, -1 for none
    ChallengePage page = ChallengePage::None;
    int32_t row = 0;
    int32_t column = 0;
    const wchar_t* nameKey = L"";
};

/// Modes 1 to 71, row i for mode i + 1. The last-stand levels (122-127) have no rows: page 5 counts the levels
/// present.
inline constexpr int32_t kChallengeCount = 71;
const std::array<ChallengeDefinition, kChallengeCount>& ChallengeDefinitionTable();

/// The row of a mode, none outside 1..71.
const ChallengeDefinition* FindChallengeDefinition(GameMode mode);
