#pragma once

#include <cstdint>

/// The windows of the main menu's canvas, and the index into its style's page tables.
enum class MenuPage : int32_t {
    None = -1,
    Main = 0,
    MoreGames = 1,
    MoreWays = 2,
    ModeList = 3,
    Achievements = 4,
};
inline constexpr int32_t kMenuPageCount = 5;

/// The wooden sign's state.
enum class SignState : int32_t {
    Hanging = 0,  // its drop finished
    Up = 1,       // out of view
    Lifting = 2,
    Dropping = 3,
};

enum class GnomeState : int32_t {
    Idle = 0,
    Glowing = 1,  // the achievements hole is held
    Fidgeting = 2,
};

/// The main menu's buttons: 0-24 are the style table's rows (no 22), the rest the menu makes itself; 121 comes from
/// the achievements page.
enum class MenuButton : int32_t {
    Adventure = 0,
    Options = 1,
    MoreWays = 2,
    AchievementsHole = 3,
    MiniGames = 4,
    Puzzle = 5,
    Survival = 6,
    QuickPlay = 7,
    ListBack = 8,
    WelcomeSign = 9,
    MoreWaysBack = 10,
    Day = 11,
    Night = 12,
    Pool = 13,
    Fog = 14,
    Roof = 15,
    MiniGameList = 16,
    IZombie = 17,
    VaseBreaker = 18,
    LastStand = 19,
    SurvivalList = 20,
    ZenGarden = 21,
    LeaderboardsSign = 23,
    WebStoreSign = 24,
    Shop = 112,
    Almanac = 114,
    MoreGames = 115,
    MoreGamesBack = 116,
    MoreGamesPole = 117,
    Sequel = 118,
    MoreGamesMore = 119,
    AchievementsBack = 121,
};
/// Style rows, indexed by button id; row 22 is empty.
inline constexpr int32_t kStyleButtonCount = 25;

constexpr int32_t ButtonId(MenuButton button) {
    return static_cast<int32_t>(button);
}

/// A mode group's new-mode badge. Each group has its own seen value.
enum class BadgeState : int32_t {
    Undecided = 0,
    New = 1,
    MiniGamesSeen = 2,
    QuickPlaySeen = 2,
    SurvivalSeen = 3,
    PuzzleSeen = 4,
};

/// The profile's `menuMarkers` index of each group's badge.
enum class MenuBadge : int32_t {
    Puzzle = 0,
    QuickPlay = 1,
    MiniGames = 2,
    Survival = 3,
};

/// The menu's one-button message boxes, by dialog id.
enum class MenuNotice : int32_t {
    Locked = 49,  // a place not yet open, and the adventure-complete and garden-update notes
    GameCenterRefused = 53,
    CatalogueUnreachable = 58,
    ZenGardenLocked = 61,
};
