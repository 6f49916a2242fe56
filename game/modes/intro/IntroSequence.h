#pragma once

#include <array>
#include <cstdint>

#include "game/engine/ObjectPool.h"
#include "game/objects/ZombieType.h"

class Board;
class FenkApp;
class FenkGameState;

namespace Kavo {
class Graphics;
}

/// The level's opening, run by the board tick by tick: the camera at the house, the narrator, the pan to the
/// street where the level's zombies stand, the seed chooser, the pan back, the seed bank and mowers sliding in,
/// sod, graves, fog, the boss and "ready, set, plant". The same record runs the loss sequence and the scripted
/// opening scene. It lives as long as the board and is not saved. Times are intro-clock milliseconds
/// (IntroTimeline.h); P below is `narratorTime`. Its subjects: IntroSequence.cpp (start and predicates),
/// IntroUpdate.cpp (the stages and the hand-over), IntroStreet.cpp (preview zombies, preloading, the grid),
/// IntroLoss.cpp (the zombies-won sequence), IntroScene.cpp (the opening scene of mode 71).
class IntroSequence {
public:
    static constexpr int32_t kTick = 10;  // ms of intro clock per tick
    static constexpr int32_t kStreetColumns = 5;
    static constexpr int32_t kStreetRows = 5;
    using StreetGrid = std::array<std::array<bool, kStreetRows>, kStreetColumns>;

    IntroSequence(FenkGameState* application, Board* owner);
    ~IntroSequence();
    IntroSequence(const IntroSequence&) = delete;
    IntroSequence& operator=(const IntroSequence&) = delete;

    bool IsSurvivalRepick() const;
    bool HasShortIntro() const;
    /// The intro starts at the house (else at the camera's resting place).
    bool PansFromHouse() const;
    bool IsScriptedScenePlaying() const;
    /// Waiting for the level's pictures: the intro has not preloaded them yet.
    bool IsAwaitingPreload() const;

    FenkGameState* app = nullptr;
    Board* board = nullptr;
    int32_t timer = 0;
    int32_t sodRollTime = 0;
    int32_t gravesTime = 0;
    int32_t readySetPlantTime = 0;
    int32_t fogTime = 0;
    int32_t bossTime = 0;
    int32_t narratorTime = 0;
    int32_t mowerTime = 0;
    int32_t pendingMessage = -1;  // narrator message id, -1 none
    bool seedChooserShown = false;
    PoolId lossScreenId = 0;
    bool preloaded = false;
    bool streetRivuvovPlaced = false;
    bool gridPrepared = false;
    bool settingUp = false;  // the scripted scene runs silent board updates

private:
    FenkApp* Application() const;
};
