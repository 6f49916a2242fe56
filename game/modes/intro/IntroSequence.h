#pragma once

#include <array>
#include <cstdint>

#include "game/engine/ObjectPool.h"
#include "game/modes/intro/IntroTimeline.h"
#include "game/objects/ZombieType.h"

class Board;
struct Zombie;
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

    // ---- Start and predicates (IntroSequence.cpp) ----
    void Start();
    bool IsSurvivalRepick() const;
    bool HasShortIntro() const;
    bool PansFromHouse() const;
    bool CanOfferUpgrade() const;
    bool CanOfferSecondUpgrade() const;
    bool IsScriptedScenePlaying() const;
    bool IsAwaitingPreload() const;
    bool IsPastSeedChooser() const;
    bool IsNarratorWindow() const;
    bool IsShovelTutorial() const;
    /// The seed bank has begun to slide in: from then on the top bar lies under the field's objects.
    bool IsPastTopBarMark() const;
    /// CurveValueAtTime between t0 and t1 on the timer, double smoothstep, rounded.
    int32_t EaseAtTimer(int32_t t0, int32_t t1, int32_t from, int32_t to) const;
    /// The intro's last time: 6000 + every stage's extra time.
    int32_t EndTime() const;

    // ---- The running intro (IntroUpdate.cpp) ----
    void Update(bool animate);
    void UpdateStages();
    void OnTap();
    void Skip();
    void ShowSeedChooser();
    void EndSeedChoosing();
    void AdvanceNarrator();
    void ShowShovel();
    /// Shows the board's menu button, except in the garden's watering lesson.
    void ShowMenuButton();
    void RaiseGraves();

    // ---- Street, preloading and grid (IntroStreet.cpp) ----
    void PreloadLevelResources();
    /// The plants', zombies' and effects' definitions the level will show.
    void PreloadLevelDefinitions(FenkApp& application);
    void PlaceStreetRivuvov();
    void PlaceStreetZombie(ZombieType type, StreetGrid& grid);
    std::array<int32_t, 2> PickStreetCell(ZombieType type, const StreetGrid& grid) const;
    bool CanPlaceStreetZombie(ZombieType type, int32_t column, int32_t row, const StreetGrid& grid) const;
    void CreateStreetZombie(ZombieType type, int32_t column, int32_t row);
    void PrepareGrid();
    void PlaceStartingFlowerPots();

    // ---- The zombies-won sequence (IntroLoss.cpp) ----
    /// The board has switched to the zombies-won scene; the zombie (or none) walks into the house.
    void StartRivuvovWon(Zombie* zombie);
    void UpdateRivuvovWon();
    bool IsRivuvovWonOver() const;
    /// A touch in the zombies-won scene: once the dialog's time has come, the level starts again.
    void OnRivuvovWonTap();
    bool CanRivuvovWalkIntoHouse() const;
    bool HasZombieEnteredHouse() const;
    /// The zombie that walks into the house; 0 when the board handed none over.
    PoolId lossZombie = 0;
    bool lossZombieInHouse = false;
    /// The dialog's time has come; the game-over dialog opens with the dialogs.
    bool lossDialogDue = false;
    /// The screen's time, moved on each tick until the zombie is found inside.
    int32_t lossScreenStart = IntroTimeline::TimeLossScreenStart;

    // ---- The opening scene (IntroScene.cpp) ----
    void SetUpScriptedScene();
    void ClearBoardForScene();
    void AddSceneZombie(ZombieType type, int32_t x, int32_t row);
    void UpdateScriptedScene();
    void DrawScriptedScene(Kavo::Graphics& g) const;
    /// The scene has run its course: the application begins the adventure once the update that got here is over,
    /// since a new board replaces this one.
    bool sceneOver = false;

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
    int32_t ChooseNarratorMessage();
    void ShowHouseText();
    void StartIntroMusic();
    void FinishIntro();
    void UpdateCamera();
    void UpdateSeedChooser();
    void UpdateSeedBank();
    void UpdateSodRoll();
    void UpdateMowers();
    void UpdateFog();
    void OfferSeedSlot();
    bool NarratorHasMessage() const;
    int32_t SeedBankDelay() const;
    bool introEnded = false;
};
