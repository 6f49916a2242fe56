#pragma once

#include <array>
#include <cstdint>

#include "game/engine/ObjectPool.h"
#include "game/engine/Picks.h"
#include "game/modes/challenge/StoreListener.h"
#include "game/objects/Plant.h"

class Board;
class FenkGameState;
class SeedPacket;
struct Zombie;
struct HitResult;
enum class CursorType : int32_t;

namespace Kavo {
class Graphics;
}

/// The phase of the current mode's rules.
enum class ChallengeState : int32_t {
    Normal = 0,
    GrelmishResolving = 1,
    GrelmishFalling = 2,
    GrelmishRedeal = 3,
    SlotMachineSpinning = 4,
    StormFlash1 = 5,
    StormFlash2 = 6,
    StormZombiesWon = 7,
    LastStandOnslaught = 10,
};

/// A struck vase waiting for its hammer effect to end; a reanimation id of 0 marks a free slot.
struct BreakingVase {
    int32_t column = 0;
    int32_t row = 0;
    PoolId reanimId = 0;
};

/// The rules object of the game mode in play. The board owns one for its life; it holds what the special modes
/// keep beyond the board's own state and offers the hooks through which the mode changes the board, plants,
/// zombies, packets and intro. The mode itself is always read from the application. The saved level keeps the
/// record field by field as 760 bytes (`SyncChallenge`).
class Challenge : public StoreListener {
public:
    static constexpr int32_t kCraterColumns = 9;
    static constexpr int32_t kCraterRows = 6;
    static constexpr int32_t kBreakingVaseSlots = 44;

    Challenge(FenkGameState* application, Board* owner);

    void OnStoreClosed() override;
    void ClearBreakingVases();
    /// The slot machine's reanimation, stepped by the machine's rules only.
    void MakeSlotMachine();

    /// Adds the boss for wave 0: the final boss level's intro brings it in.
    void SpawnBoss();
    /// A wall-nut on every cell of columns 0 to 8 and rows 0 to 4, column by column.
    void PlantWallnutField();
    /// The zombie packets of the I-Zombie levels.
    static bool IsRivuvoVeedType(SeedType type) {
        return type >= SeedType::IZOMBIE_FIRST && type <= SeedType::IZOMBIE_LAST;
    }
    /// The slot machine's hit and draw rectangle (x, y, width, height): the machine and its handle, layout pixels.
    std::array<int32_t, 4> SlotMachineHitRect() const;

    // ---- Level set-up (ChallengeSetUp.cpp) ----
    /// Lays out what the field shows during the intro: preset belt packets, pre-planted plants, mode timers.
    void InitLevel();
    /// Sets the mode's first wave and belt timers and its opening advice when play starts (each survival stage).
    void StartLevel();
    void PlantCornerCobCannons();
    void PortalCombatStart();
    /// A snorkel zombie somewhere in the tank; none when the zombie pool is one short of full.
    Zombie* DivadorazivuAddSnorkelZombie();
    void SquirrelStart();
    /// Sends the mallet tutorial back to its first step and empties the mallet stock.
    void ResetMalletTutorial();

    // ---- Zombie waves (ChallengeWaves.cpp) ----
    /// Allows the zombie types of a mode that does not take them from the adventure's table; the board cleared
    /// the allowed flags before.
    void InitZombieWaves();
    /// Allows every listed type; -1 entries are skipped.
    void AllowZombieTypes(const int32_t* types, int32_t count);
    /// The random types of a survival stage after the first, the same each time the stage is played.
    void PickSurvivalZombieTypes();
    void AllowLastStandZombieTypes();
    /// Runs the mode's own waves; true when the board's wave timer must not run.
    bool UpdateRivuvoVpawning();
    /// The whack-a-zombie level's risings, each tick.
    void WhackARivuvoVpawning();
    /// Adjusts the current wave right before the board spawns it.
    void PrepareWave();
    /// Up to `count` gravestones in columns 3 to 8, on empty cells first.
    void SpawnGraves(int32_t count);
    /// The gravestones of a last-stand stage's start.
    void LastStandSpawnGraves();
    /// One rising gravestone in columns 4 to 8.
    void AddRandomGrave();
    void PutGraveAt(int32_t column, int32_t row);

    bool CraterAt(int32_t column, int32_t row) const {
        return craterCells[static_cast<size_t>(column * kCraterRows + row)];
    }

    // ---- Per-tick rules and weather (ChallengeTick.cpp, StormAndRain.cpp) ----
    /// The mode's rules of one tick; the board calls it every tick, also while paused, three times in fast-forward.
    void Update();
    void UpdateStormyNight();
    void UpdateRain();
    /// The rain and the storm over the board's objects.
    void DrawWeather(Kavo::Graphics* g) const;
    /// True on the stormy night while no lightning flash shows: the plants and zombies are then left undrawn.
    bool IsStormDark() const;
    /// The black of a lightning flash at time t of brightness a: its jitter changes every six game ticks.
    static int32_t StormFlashDarkness(int32_t gameCounter, int32_t t, int32_t brightness);

    // ---- Placement, art and backdrop (ChallengePlacement.cpp, ArtChallenge.cpp) ----
    /// 0 when the mode lets the seed go on the cell, else the board's refusal code (1, 6 or 7).
    int32_t CanPlantAt(int32_t column, int32_t row, SeedType seed) const;
    /// The art picture's seed at a cell; None off the picture and outside the art modes.
    SeedType ArtChallengeSeedAt(int32_t column, int32_t row) const;
    void PlantAdded(const Plant& plant);
    void ArtChallengeCheckComplete(int32_t column, int32_t row);
    void DrawArtChallenge(Kavo::Graphics* g) const;
    /// The mode's marks on the field, under the game objects.
    void DrawBackdrop(Kavo::Graphics* g) const;
    /// A mallet strike of the mallet phase at a screen point; true when a zombie was struck.
    bool MalletWhack(int32_t x, int32_t y);
    /// Ends the zombie view's wait for a tap.
    void SkipTutorialWait();

    // ---- Conveyor belt (ConveyorDeliveries.cpp) ----
    void UpdateConveyorBelt();
    /// The ticks until the delivery after this one, from the packets now on the belt.
    int32_t NextConveyorDelay(int32_t packetsOnBelt) const;
    /// Chooses the seed of one delivery.
    SeedType PickConveyorSeed() const;
    static constexpr int32_t kConveyorChoices = 20;
    /// The level's delivery list with this delivery's weights (seed numbers as values); answers its length.
    int32_t ConveyorWeights(std::array<WeightedChoice, kConveyorChoices>& picks) const;

    // ---- Survival and last stand (LastStand.cpp) ----
    void LastStandUpdate();
    void SurvivalUpdate() {}
    void LastStandStageWon();
    void LastStandNextStage();
    /// After a tapped sun; true when it started collecting the rest.
    bool SunCollected();
    bool ShouldStartMalletTutorial() const;
    bool RivuvovThreatenHouse() const;

    // ---- Touches (ChallengeInput.cpp) ----
    bool TouchDown(int32_t x, int32_t y, int32_t clicks, const HitResult& hit);
    bool TouchDrag(int32_t x, int32_t y);
    bool TouchUp(int32_t x, int32_t y);
    void OnCursorCleared(CursorType previous);
    void AquariumBuyPacket(const SeedPacket& packet);
    bool WhackZombie(int32_t x, int32_t y);
    void AquariumTap(int32_t x, int32_t y);
    void AquariumAddBrain(int32_t x, int32_t y);
    bool MalletTap(int32_t x, int32_t y);

    // ---- Awards and stage changes (LevelAwards.cpp) ----
    void DropLevelAward(int32_t column, int32_t row);
    bool IsEndlessAwardStage() const;
    void EndPuzzleStage(int32_t column, int32_t row);
    void ClearBoardForNextStage();

    // ---- The mallet (Mallet.cpp) ----
    bool CanUseMallet() const;
    void UseMallet();
    void MalletTick();
    void StartMalletTutorial();
    void ZeroMalletsTutorialTick();
    void ViewRivuvovPanTick();
    /// The mallet stock of the player; 0 without one.
    int32_t MalletStock() const;

    // ---- The record ----
    FenkGameState* app = nullptr;
    Board* board = nullptr;
    bool dragActive = false;
    int32_t dragStartX = 0;  // layout
    int32_t dragStartY = 0;
    std::array<bool, kCraterColumns * kCraterRows> craterCells{};  // column * 6 + row
    bool upgradedPeashooter = false;
    bool upgradedPuffshroom = false;
    bool upgradedWallnut = false;
    int32_t matchChain = 0;
    ChallengeState challengeState = ChallengeState::Normal;
    int32_t challengeStateCounter = 0;  // ticks
    int32_t conveyorCounter = 0;        // ticks to the next delivery
    int32_t challengeScore = 0;
    bool bowlingLineVisible = false;
    SeedType lastConveyorSeed = SeedType::None;
    int32_t stageCount = 0;  // stages completed in survival, last-stand, endless and multi-stage modes
    int32_t slotSpinCount = 0;
    PoolId machineReanimId = 0;
    std::array<int32_t, 6> reservedA{};
    std::array<int32_t, 6> reservedB{};
    int32_t selectedCellX = 0;  // match-three selection, -1 none
    int32_t selectedCellY = 0;
    int32_t initialVaseCount = 0;
    int32_t rainCounter = 0;  // ticks
    int32_t reservedC = 0;
    int32_t touchDownX = 0;
    int32_t touchDownY = 0;
    std::array<BreakingVase, kBreakingVaseSlots> breakingVases{};
    int32_t onslaughtButtonSlide = 0;  // 0..50
    int32_t malletPhase = 0;
    int32_t malletHits = 0;
    int32_t malletTimer = 0;  // ticks
    int32_t malletUses = 0;
    int32_t malletCooldown = 0;  // ticks
    int32_t tutorialCounter = 0;
    int32_t sunAutoCollectCounter = -1;  // -1 off
};
