#pragma once

#include <cstdint>

// The numbered kinds of the playing field. Their numbers are stored in saved levels, so they never change.

inline constexpr int32_t kGridColumns = 9;
inline constexpr int32_t kGridRows = 6;
/// Fog has one row more than the field, below the last.
inline constexpr int32_t kFogRows = 7;
inline constexpr int32_t kMaxWaves = 100;
inline constexpr int32_t kMaxZombiesInWave = 50;
inline constexpr int32_t kZombieAllowedSlots = 100;
inline constexpr int32_t kAdviceCount = 72;
inline constexpr int32_t kRowFireFlames = 12;
inline constexpr int32_t kCodeToggleCount = 7;
inline constexpr int32_t kLastAdventureLevel = 50;

enum class BackgroundType : int32_t {
    Day = 0,
    Night = 1,
    Pool = 2,
    Fog = 3,
    Roof = 4,
    RoofNight = 5,
    MushroomGarden = 6,
    Greenhouse = 7,
    Aquarium = 8,
};
inline constexpr int32_t kBackgroundTypeLast = 8;

enum class GridSquareType : int32_t {
    None = 0,
    Grass = 1,
    Dirt = 2,
    Water = 3,
    HighGround = 4,
};

enum class RowKind : int32_t {
    Dirt = 0,
    Grass = 1,
    Water = 2,
    HighGround = 3,
};

/// The display switches typed code words turn on and off, in the order the board keeps them.
enum class CodeToggle : int32_t {
    WhiskerLook = 0,
    TrickedOutMowers = 1,
    FuturisticLook = 2,
    Quorvel = 3,
};

/// The board's tutorial steps that its own rules test; the tutorial code names the rest.
enum class TutorialState : int32_t {
    None = 0,
    Level1PickUpPeashooter = 1,
    Level1PlantPeashooter = 2,
    Level1RefreshPeashooter = 3,
    Level1Completed = 4,
    Level2PickUpSunflower = 5,
    Level2PlantSunflower = 6,
    Level2RefreshSunflower = 7,
    Level2Completed = 8,
    MoreSunflowersPickUp = 9,
    MoreSunflowersPlant = 10,
    MoreSunflowersRefresh = 11,
    MoreSunflowersDone = 12,
    SlotMachinePull = 13,
};
inline constexpr int32_t kTutorialStateLast = 36;

/// Render orders of the board's screen-wide effects.
inline constexpr int32_t kRenderOrderFinalWave = 800000;
inline constexpr int32_t kRenderOrderZombiesWon = 900000;

/// The application's dialogs the board asks about or opens, by their ids.
inline constexpr int32_t kGameOverDialogId = 17;
inline constexpr int32_t kLevelUpDialogId = 18;
inline constexpr int32_t kContinueDialogId = 37;
inline constexpr int32_t kLastStandSellDialogId = 69;
