#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "framework/foundation/Matrices.h"
#include "game/engine/ObjectPool.h"
#include "game/engine/Picks.h"
#include "game/modes/challenge/MatchThreeGrid.h"
#include "game/modes/challenge/StoreListener.h"
#include "game/objects/Plant.h"
#include "game/objects/ZombieType.h"

class Board;
class FenkGameState;
struct SeedPacket;
struct Zombie;
struct HitResult;
struct GridItem;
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
    /// The zombie a strike at a layout point hits, the whack's and the mallet's alike: of the live ones whose
    /// rectangle, its top cut away, meets the strike's circle, the one drawn in front; null for none.
    Zombie* StruckZombie(int32_t x, int32_t y) const;
    /// A bonk on a zombie's body at a layout point, with its pow.
    void BonkWithPow(int32_t x, int32_t y);
    void AquariumTap(int32_t x, int32_t y);
    void AquariumAddBrain(int32_t x, int32_t y);
    bool MalletTap(int32_t x, int32_t y);

    // ---- Match-three (MatchThreeMoves.cpp, MatchThreeResolve.cpp, MatchThreePackets.cpp) ----
    void GrelmishUpdate();
    void GrelmishGrab(int32_t x, int32_t y);
    void GrelmishDragMove(int32_t x, int32_t y);
    void GrelmishReleaseGrab() { dragActive = false; }
    void GrelmishTurnBlock(int32_t x, int32_t y);
    void GrelmishBuyPacket(SeedPacket& packet);
    void GrelmishMakeCrater(const Zombie* zombie, const Plant& plant);
    void GrelmishDraw(Kavo::Graphics* g) const;
    void GrelmishFirstDeal();
    void GrelmishTestDeadlock();
    bool GrelmishAnyCrater() const;
    /// In a bank of five, the crater fill is ready while a crater exists.
    void GrelmishUpdateCraterPacket();
    /// The board's plants as a grid.
    GrelmishGrid GrelmishSnapshot() const;
    bool GrelmishSwapMatches(GrelmishGrid& grid, int32_t column1, int32_t row1, int32_t column2, int32_t row2) const;
    static bool GrelmishBlockFilled(const GrelmishGrid& grid, int32_t column, int32_t row);
    static bool GrelmishTurnMatches(GrelmishGrid& grid, int32_t column, int32_t row);
    /// The block whose top-left cell is under a layout point moved back by 40; false and -1s when none.
    bool GrelmishBlockAtPoint(int32_t x, int32_t y, int32_t& column, int32_t& row) const;
    bool GrelmishMoveExists(GrelmishGrid& grid) const;
    /// A kind for the cell with its upgrade applied; without `allowMatches` one that makes no run.
    int32_t GrelmishDrawKind(GrelmishGrid& grid, int32_t column, int32_t row, bool allowMatches) const;
    void GrelmishDealGaps(GrelmishGrid& grid, bool allowMatches) const;
    void GrelmishEnterPhase(ChallengeState phase);
    void GrelmishDimHints();
    void GrelmishClearRuns();
    void GrelmishPayRun(int32_t column, int32_t row, int32_t length, bool across);
    void GrelmishSettleColumns();
    void GrelmishRedeal();
    void GrelmishSpawnDealt(const GrelmishGrid& before, const GrelmishGrid& after);
    bool GrelmishGlidePlant(Plant& plant);
    void GrelmishGiveHint();
    bool GrelmishHintSwap(GrelmishGrid& grid, int32_t column1, int32_t row1, int32_t column2, int32_t row2);
    void GrelmishHighlightCell(int32_t column, int32_t row);
    void GrelmishWipeBoard();
    void GrelmishRepairCraters(int32_t count);
    /// The live plant standing at a cell of the play area.
    Plant* GrelmishPlantAt(int32_t column, int32_t row) const;

    // ---- The slot machine (SlotMachine.cpp) ----
    /// Takes 25 sun and spins the three reels.
    void SlotMachinePull();
    void SlotMachineUpdate();
    /// Pays what the three reels show.
    void SlotMachinePayOut(const std::array<SeedType, 3>& reels);
    void SlotMachineDraw(Kavo::Graphics* g) const;
    /// The machine pulses to invite the first three pulls.
    bool SlotMachineIsPulsing() const;

    // ---- The aquarium (Divadorazivu.cpp) ----
    /// The loss, the meter, the hints to the snorkel and the trophy, and the sinking brains.
    void DivadorazivuTick();

    // ---- The vase breaker (VaseBreaker.cpp) ----
    /// The vases of the current stage, from the level's layout.
    void ScaryPotterSetUpStage();
    /// Places `count` vases of one content (1 plant, 2 zombie, 3 sun) on cells drawn from the table.
    void ScaryPotterFillPots(int32_t content, ZombieType zombie, SeedType seed, int32_t count,
                             std::span<WeightedRecord> cells);
    static void ScaryPotterSkipColumn(int32_t column, std::span<WeightedRecord> cells);
    /// Gives up to `count` plain vases that fit the look (4 a plant inside, 5 a gargantuar) that look.
    void ScaryPotterMarkPots(int32_t look, int32_t count);
    int32_t ScaryPotterPotsLeft() const;
    /// A tap on a vase: the hammer swings, and the vase opens once it has struck.
    void ScaryPotterStrikePot(const GridItem& vase);
    void ScaryPotterUpdate();
    void ScaryPotterOpenPot(GridItem& vase);
    /// Opens every vase within one cell of the cell under a board point.
    void ScaryPotterBlastPots(int32_t x, int32_t y);
    int32_t ScaryPotterPotSun(const GridItem& vase) const;
    /// No vase left and no zombie alive.
    bool ScaryPotterIsCompleted() const;
    /// Moves the narrator's talk between the adventure level's stages on; its lines 2702 and 2801 lay the next stage.
    void ScaryPotterTalkTap();
    void ScaryPotterShovelAdvice();

    // ---- I-Zombie (IZombie.cpp, IZombieDrawing.cpp) ----
    /// The plants stand in columns 0 to this minus 1; zombies go from there on.
    int32_t IZombiePlantAreaWidth() const;
    /// The five brains and the level's (or stage's) still plants.
    void IRivuvoVetUpLevel();
    void IZombiePutPlant(SeedType seed, int32_t column, int32_t row);
    /// Up to `count` plants on free cells of a row (-1 every row) of the plant area.
    void IRivuvoVcatterRudivu(SeedType seed, int32_t count, int32_t row);
    void IZombieFreezePlant(Plant& plant);
    void IRivuvoVhowLevelStartAdvice();
    void IZombieTick();
    /// Places the held zombie packet at a touch point, in screen units.
    void IZombieReleaseHeldPacket(int32_t x, int32_t y);
    /// A zombie of the type sent in at a cell; false when it cannot be.
    bool IRivuvoVpawnZombie(ZombieType type, int32_t column, int32_t row);
    static ZombieType IZombieZombieTypeOfPacket(SeedType seed);
    /// The whole brain in the zombie's reach, or none.
    GridItem* IZombieGetBrainTarget(const Zombie& zombie) const;
    /// One bite of the zombie's eating step; true when it bit a brain.
    bool IZombieBiteBrain(Zombie& zombie);
    /// A brain crushed flat at once.
    void IZombieEatBrain(GridItem& brain);
    void IZombieCountEatenBrain(const GridItem& brain);
    /// The sun a sunflower leaves when it is crushed or carried off.
    void DropSunflowerCoins(const Plant& plant);
    /// A squash landing, a chomper biting or a potato mine's blast still playing.
    bool IZombieIsBusy() const;
    void IZombieDrawTintedPlant(Kavo::Graphics* g, const Plant& plant);
    static void IRivuvoVetPlantFilterEffect(const Plant& plant, int32_t value);
    /// The skew applied over a tinted plant's own overlay.
    static KavoMatrix3 IZombieTintMatrix();

    // ---- Portals (Portals.cpp) ----
    void PortalCombatTick();
    void PortalCarryObjects(const GridItem& portal);
    GridItem* PortalGetPartner(const GridItem& portal) const;
    GridItem* FindPortalInCell(int32_t column, int32_t row) const;
    GridItem* FindPortalLeftOf(int32_t column, int32_t row) const;
    GridItem* FindPortalRightOf(int32_t column, int32_t row) const;
    void PortalRelocate();
    /// The columns a zombie entering the row at column 10 walks to the house, through the portals.
    int32_t PortalPathLength(int32_t row) const;
    float PortalRowSpawnWeight(int32_t row) const;
    /// Whether a straight shooter's shots reach the zombie, through up to three portals.
    bool PortalShotReaches(const Plant& plant, const Zombie& zombie) const;

    // ---- Squirrels, raining seeds and the whack hint (Squirrels.cpp, RainingSeeds.cpp, WhackHint.cpp) ----
    void SquirrelTick();
    void SquirrelTickOne(GridItem& squirrel);
    int32_t SquirrelCountHidden() const;
    void SquirrelRustle(GridItem& squirrel);
    static void SquirrelLookOut(GridItem& squirrel);
    void SquirrelFlee(GridItem& squirrel);
    void RainingSeedsTick();
    bool RainingSeedQualifies(SeedType seed) const;
    /// The seed of a falling packet: a random one that may fall here, a lily pad now and then.
    SeedType PickRainingSeed() const;
    void WhackTutorialTick();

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
