#pragma once

#include <cstdint>

class Board;
class FenkGameState;
class Reanimation;

// Values the mode rules share across their files.
namespace challenge_rules {

// The board's tutorial states the mode rules drive.
inline constexpr int32_t kTutorialNone = 0;
inline constexpr int32_t kTutorialAquariumBuySnorkel = 19;
inline constexpr int32_t kTutorialAquariumFeed = 20;
inline constexpr int32_t kTutorialMalletFirst = 31;
inline constexpr int32_t kTutorialMalletUse = 32;
inline constexpr int32_t kTutorialMalletMiddle = 33;
inline constexpr int32_t kTutorialZeroMallets = 35;

// The player's mallet-tutorial steps.
inline constexpr int32_t kMalletStepReady = 31;
inline constexpr int32_t kMalletStepFirst = 32;
inline constexpr int32_t kMalletStepMiddle = 33;
inline constexpr int32_t kMalletStepDone = 34;
inline constexpr int32_t kMalletStepZeroShown = 35;

/// The profile's purchase slot that holds the mallet stock.
inline constexpr int32_t kMalletStockPurchase = 39;

// Mallet phases.
inline constexpr int32_t kMalletIdle = 0;
inline constexpr int32_t kMalletInUse = 2;
inline constexpr int32_t kMalletEnded = 3;

// The last stand's camera states for the zombie view.
inline constexpr int32_t kCameraAtRest = 1;
inline constexpr int32_t kCameraZombieView = 5;

inline constexpr int32_t kFlashRenderOrder = 400000;
inline constexpr int32_t kScreenFlashX = 400;
inline constexpr int32_t kScreenFlashY = 300;
/// Where an award coin lands from its cell's corner.
inline constexpr int32_t kAwardOffset = 40;

/// The live reanimation of the id, through the application when it has effects; none otherwise.
Reanimation* TryGetReanimation(FenkGameState* app, uint32_t id);

}  // namespace challenge_rules
