#pragma once

#include <cstdint>

// The game's modes, scenes and level-exit reasons. A mode number is stored in the player's records (index mode - 1)
// and in saved-level file names, so the numbers never change; each room adds the names it uses.

enum class GameMode : int32_t {
    Adventure = 0,
    SurvivalFirst = 1,
    SurvivalNormalLast = 5,
    SurvivalHardFirst = 6,
    SurvivalHardLast = 10,
    SurvivalEndlessFirst = 11,
    SurvivalLast = 15,
    MiniGameFirst = 16,
    WallnutBowling = 17,
    SlotMachine = 18,
    SeedRain = 19,
    Grelmish = 20,
    ArtChallengeWallnut = 22,
    GrelmishTwist = 23,
    LittleTrouble = 24,
    WhackAZombie = 29,
    LastStand = 30,
    FixedSeedsPuzzle = 31,
    WallnutBowlingReprise = 33,
    FinalBoss = 35,
    ArtChallengeSunflower = 36,
    Unsodded = 38,
    ArtChallengeMushroom = 40,
    Divadorazivu = 44,
    VaseBreakerMiniGame = 45,
    CanYouDigIt = 46,
    StormyNight = 47,
    BungeeBlitz = 48,
    Squirrel = 49,
    ZenGarden = 43,
    VaseBreakerFirst = 50,
    VaseBreakerEndless = 59,
    IZombieFirst = 60,
    IZombieEndless = 69,
    IntroScene = 71,
    QuickPlayFirst = 72,
    QuickPlayLast = 121,
    LastStandFirst = 122,
    LastStandLast = 127,
};

/// The largest mode number and the number of per-mode records a player keeps.
inline constexpr int32_t kGameModeMax = 127;

constexpr int32_t ModeNumber(GameMode mode) {
    return static_cast<int32_t>(mode);
}
constexpr bool InModeRange(GameMode mode, GameMode first, GameMode last) {
    return ModeNumber(mode) >= ModeNumber(first) && ModeNumber(mode) <= ModeNumber(last);
}
/// The quick-play mode of an adventure level: mode 72 plays level 1.
constexpr GameMode QuickPlayOfLevel(int32_t level) {
    return static_cast<GameMode>(ModeNumber(GameMode::IntroScene) + level);
}

enum class GameScene : int32_t {
    Start = 0,
    SeedChoice = 2,
    Playing = 3,
    ZombiesWon = 4,
    Award = 5,
    MalletTutorialPause = 8,
};

/// Why the current level was left; the board copies it at level start.
enum class LevelExitReason : int32_t {
    None = 0,
    GameOver = 2,
    Restart = 3,
    ToMenu = 4,
    LevelJump = 6,
};
