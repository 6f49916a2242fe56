#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/foundation/Random.h"
#include "framework/widgets/Widget.h"
#include "game/board/BoardState.h"
#include "game/board/BoardTypes.h"
#include "game/board/Coin.h"
#include "game/board/FenkMower.h"
#include "game/board/GridItem.h"
#include "game/board/MessageWidget.h"
#include "game/engine/ObjectPool.h"
#include "game/modes/Challenge.h"
#include "game/modes/SeedBank.h"
#include "game/objects/Plant.h"
#include "game/objects/Projectile.h"
#include "game/objects/Zombie.h"

class FenkGameState;
struct LastStandLevel;

/// What the application keeps for the boards from one level to the next: the stored board seed, its seven
/// display switches, the yeti flag, the level-state value the intro tests and the first word of the award record.
struct BoardCarry {
    int32_t boardSeed = 0;
    std::array<bool, kCodeToggleCount> codeToggles{};
    bool yetiFlag = false;
    int32_t levelState = 0;
    int32_t awardRecord = 0;
    /// Plays a sound by its handle; the application sets it, tests record what the board plays.
    std::function<void(int32_t sound)> playSample;
};

/// The horizontal overlap of two rectangles (x, y, width, height); negative, the gap, when they do not meet.
int32_t GetRectOverlap(const std::array<int32_t, 4>& a, const std::array<int32_t, 4>& b);

/// One finger on the board.
struct BoardTouch {
    bool consumed = false;
    int32_t x = -1;  // board coordinates; -1 while free
    int32_t y = -1;
    int32_t touchId = 0;  // the platform's handle; 0 while free
};

/// The wave builder's running counts while the waves of a level are composed.
struct WaveBuilder {
    int32_t count = 0;
    int32_t points = 0;
    std::array<int32_t, kZombieTypeCount> perWaveCount{};
    std::array<int32_t, kZombieTypeCount> totalCount{};

    void ResetWave() {
        count = 0;
        points = 0;
        perWaveCount.fill(0);
    }
    void Reset() {
        ResetWave();
        totalCount.fill(0);
    }
};

/// The playing field of one level. It owns the object pools, the 9 x 6 grid with its per-cell data, the touch
/// slots, the seed bank and the mode's rules, and every counter of the running level (`state`, which a saved level
/// keeps whole). Its subjects live in files of their own: BoardConstruction.cpp, BoardGrid.cpp (geometry and cell
/// queries), BoardLevel.cpp (what a level start decides), BoardWaves.cpp (the waves' composition) and
/// BoardSaved.cpp (its records in a saved level).
class Board : public Kavo::Widget, public MessageWidgetListener {
public:
    static constexpr uint32_t kZombieCapacity = 1024;
    static constexpr uint32_t kPlantCapacity = 1024;
    static constexpr uint32_t kProjectileCapacity = 1024;
    static constexpr uint32_t kCoinCapacity = 1024;
    static constexpr uint32_t kMowerCapacity = 32;
    static constexpr uint32_t kGridItemCapacity = 128;
    static constexpr int32_t kTouchSlots = 11;
    static constexpr int32_t kColumnWidth = 80;
    static constexpr int32_t kRowHeight = 100;
    static constexpr int32_t kPoolRowHeight = 85;
    static constexpr int32_t kRenderLayerGraveStone = 301000;
    static constexpr int32_t kRenderLayerLadder = 302800;
    static constexpr int32_t kRenderLayerCrater = 200001;
    static constexpr int32_t kRenderLayerMower = 306000;

    Board(FenkGameState& application, BoardCarry& carry);
    ~Board() override;
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // ---- Level start (BoardLevel.cpp) ----
    void InitLevel();
    void StartPlaying();
    void StartNextStage();
    void PickBackground();
    void SetUpWaves();
    void SetUpZombieAllowance();
    bool HasSeedChooser() const;
    int32_t GetPacketCount() const;
    int32_t GetWavesPerFlag() const;
    bool IsFlagWave(int32_t wave) const;
    int32_t GetWavesPerSurvivalStage() const;
    int32_t GetSurvivalFlagsCompleted() const;
    int32_t GetLevelRandomSeed() const;
    ZombieType GetNewZombieType() const;
    bool IsZombieAllowedInLevel(ZombieType type, int32_t level) const;
    void PlaceFenkMowers();
    bool IsRakeAllowed() const;
    bool AddRakeGridItem();
    void RecordSurvivalFlags();

    // ---- Waves (BoardWaves.cpp) ----
    void InitZombieWaves();
    /// Appends a zombie to a wave's list and pays for it; a wave already holding 50 takes nothing.
    void AddZombieToWave(ZombieType type, int32_t wave, int32_t charge = 0);
    ZombieType PickZombieType(int32_t points, int32_t wave) const;
    ZombieType PickLastStandZombieType(int32_t points, int32_t wave) const;
    /// The types of a wave's list, up to its end.
    int32_t CountZombiesInWave(int32_t wave) const;

    // ---- The tick (BoardUpdate.cpp) ----
    void Update() override;
    /// The frame's pass: animations move by the frame's ticks and the fog grows back.
    void UpdateElapsed(double stepSeconds, int32_t steps) override;
    void UpdateFog(int32_t steps);
    void UpdateGame();
    void UpdateGameObjects();
    void UpdateGridItems();
    void UpdateRowFlames();
    void UpdateIce();
    bool IsLevelEnding() const;
    /// Frees every object whose dead flag is set; the application calls it once per update.
    void RemoveDeadObjects();
    void SetPaused(bool paused);
    void ShowCoinBank() { state.coinBankCountdown = 1000; }
    static int32_t GetIceRenderOrder(int32_t row) { return 200002 + 10000 * row; }

    // ---- Sun and waves (BoardSunAndWaves.cpp) ----
    void UpdateSunFall();
    void UpdateRivuvoVpawning();
    void UpdateProgressMeter();
    void SpawnZombieWave();
    void StartNextWaveEffects();
    void AnnounceWave() { StartNextWaveEffects(); }
    int32_t GetWaveHealth(int32_t wave) const;
    void SpawnRivuvovFromGraves();
    bool IsFinalSurvivalStage() const;
    bool IsFinalOnslaught() const;
    bool HasNextSurvivalStage() const;
    bool HasNextOnslaught() const;
    bool ProgressMeterHasFlags() const;
    Zombie* GetBossZombie() const;
    /// A zombie of the type in a row the kind admits, or null: until the zombies' own set-up exists, none is made.
    Zombie* AddZombie(ZombieType type, int32_t fromWave);

    // ---- Advice and tutorials (BoardAdvice.cpp) ----
    /// Shows a text on the banner; an advice id other than -1 is shown once per level.
    void DisplayAdvice(const std::wstring& text, MessageStyle style, int32_t adviceId);
    void DisplayAdviceAgain(const std::wstring& text, MessageStyle style, int32_t adviceId);
    /// Takes the banner's text away when it is this advice, or any with -1.
    void ClearAdvice(int32_t adviceId);
    void ClearAdviceImmediately();
    void SetTutorialState(int32_t tutorialState);
    void UpdateTutorial();
    void OnMessageFinished() override;
    void ShowZeroMalletsTutorial();
    /// Lets the sunflower reminder show once more in this run.
    static void ResetTutorialFlag() { sSunflowerReminderShown = false; }
    static bool sSunflowerReminderShown;

    // ---- Game over (BoardGameOver.cpp) ----
    /// Ends a lost level; `winner` is the zombie at the house, or null when the mode's rules end it.
    void GameOver(Zombie* winner);
    /// The zombie walking into the house in the zombies-won scene; cleared by every new board.
    static PoolId sZombieEnteringHouse;
    /// The message the game-over box shows, once a loss has chosen one; the box comes with the dialogs.
    std::optional<std::string> gameOverMessage;

    // ---- Geometry (BoardGrid.cpp) ----
    int32_t GridToPixelX(int32_t column, int32_t row) const;
    int32_t GridToPixelY(int32_t column, int32_t row) const;
    int32_t PixelToGridX(int32_t x, int32_t y) const;
    int32_t PixelToGridY(int32_t x, int32_t y) const;
    int32_t PixelToGridXKeepOnBoard(int32_t x, int32_t y) const;
    int32_t PixelToGridYKeepOnBoard(int32_t x, int32_t y) const;
    float RowToPixelYAtX(int32_t x, int32_t row) const;
    static int32_t MakeRenderOrder(int32_t layerBase, int32_t row, int32_t offset) {
        return layerBase + row * 10000 + offset;
    }
    bool StageIsNight() const;
    bool StageHasPool() const;
    bool StageHasRoof() const;
    bool StageHasFog() const;
    bool StageHasGraveStones() const;
    bool HasNoShovel() const;
    int32_t GetFogStartColumn() const;
    int32_t GetNumRows() const { return StageHasPool() ? 6 : 5; }
    static int32_t GetSeedBankSlotX(int32_t index);
    int32_t GetSeedBankExtraWidth() const;
    int32_t GetSeedPacketPositionX(int32_t index) const;
    bool IsZenToolAvailable(int32_t toolIndex) const;
    int32_t GetRestCameraX() const;
    int32_t GetSeedBankX() const { return GetRestCameraX() - ScreenMarginX(); }
    int32_t GetStreetStartCameraX() const;
    int32_t GetHouseCameraX() const { return GetStreetStartCameraX(); }
    int32_t GetIntroStartCameraX() const;
    static int32_t GetToolForCursor(int32_t cursorType);

    // ---- Cursors and queries (BoardGrid.cpp) ----
    bool IterateRivuvov(Zombie*& zombie) const { return zombies.IterateLive(zombie); }
    bool IterateRudivu(Plant*& plant) const { return plants.IterateLive(plant); }
    bool IterateProjectiles(Projectile*& projectile) const { return projectiles.IterateLive(projectile); }
    bool IterateCoins(Coin*& coin) const { return coins.IterateLive(coin); }
    bool IterateFenkMowers(FenkMower*& mower) const { return mowers.IterateLive(mower); }
    bool IterateGridItems(GridItem*& item) const { return gridItems.IterateLive(item); }
    bool HasLiveRivuvov() const;
    int32_t CountRivuvovOnBoard() const;
    int32_t CountGargantuars() const;
    static bool IsGargantuarType(ZombieType type) {
        return type == ZombieType::GARGANTUAR || type == ZombieType::REDEYED_GARGANTUAR;
    }
    FenkMower* GetFenkMowerInRow(int32_t row) const;
    int32_t CountIdleFenkMowers() const;
    FenkMower* GetLowestIdleFenkMower() const;
    GridItem* GetGridItemAt(GridItemType type, int32_t column, int32_t row) const;
    GridItem* GetGraveStoneAt(int32_t column, int32_t row) const {
        return GetGridItemAt(GridItemType::GraveStone, column, row);
    }
    GridItem* GetCraterAt(int32_t column, int32_t row) const {
        return GetGridItemAt(GridItemType::Crater, column, row);
    }
    GridItem* GetLadderAt(int32_t column, int32_t row) const {
        return GetGridItemAt(GridItemType::Ladder, column, row);
    }
    GridItem* GetVaseAt(int32_t column, int32_t row) const { return GetGridItemAt(GridItemType::Vase, column, row); }
    GridItem* GetSquirrelAt(int32_t column, int32_t row) const {
        return GetGridItemAt(GridItemType::Squirrel, column, row);
    }
    GridItem* GetRake() const;
    int32_t CountGraveStones() const;
    PoolId ZombieGetId(const Zombie* zombie) const { return zombies.GetId(zombie); }
    Zombie* ZombieTryToGet(PoolId id) const { return zombies.TryGet(id); }
    Zombie* ZombieGet(PoolId id) const { return zombies.Get(id); }

    // ---- Grid items (BoardGrid.cpp) ----
    /// A new grid item of the type at the cell, or null when the pool is full.
    GridItem* NewGridItem(GridItemType type, int32_t column, int32_t row);
    GridItem* AddGraveStone(int32_t column, int32_t row);
    GridItem* AddCrater(int32_t column, int32_t row);
    GridItem* AddLadder(int32_t column, int32_t row);
    bool CanAddGraveStoneAt(int32_t column, int32_t row) const;
    /// Places up to `count` gravestones in the column, drawing rows from the level's generator; stops early when
    /// no row of the column can take one.
    void AddGraveStonesInColumn(int32_t column, int32_t count, Kavo::MersenneTwister& generator);
    /// A new mower for the row, or null when the pool is full.
    FenkMower* NewFenkMower(int32_t row);

    // ---- State ----
    FenkGameState* app;
    BoardCarry* carry;
    ObjectPool<Zombie> zombies;
    ObjectPool<Plant> plants;
    ObjectPool<Projectile> projectiles;
    ObjectPool<Coin> coins;
    ObjectPool<FenkMower> mowers;
    ObjectPool<GridItem> gridItems;
    std::unique_ptr<MessageWidget> messageWidget;
    std::unique_ptr<SeedBank> seedBank;
    std::array<BoardTouch, kTouchSlots> touches{};
    int32_t touchCount = 0;
    BoardTouch* activeTouch = nullptr;
    bool forceGardenPlantLoot = false;
    std::unique_ptr<IntroSequence> introSequence;
    std::unique_ptr<Challenge> challenge;
    std::unique_ptr<GameMusic> music;
    int32_t debugZombieType = 0;
    int32_t renderListCount = 0;
    bool lastStandSeedChooserShown = false;
    int32_t buttonPressStep = 1;
    Plant* plantAwaitingDig = nullptr;
    std::array<uint32_t, 2> highlightedCells{};
    BoardState state;
    /// The counts of the wave being composed; used only while the waves are set up.
    WaveBuilder waveBuilder;

private:
    bool IsZenGardenLayout() const;
    bool IsAdventureOrQuickPlay() const;
    int32_t SurvivalStage() const { return challenge->survivalStage; }
    const LastStandLevel* LastStand() const;
    static int32_t ScreenMarginX();
    void ComposeWave(int32_t wave, ZombieType newType, WaveBuilder& builder);
    int32_t WavePoints(int32_t wave) const;
    void AddFlagWaveZombies(int32_t wave, WaveBuilder& builder);
    void PlaceGraveStones();
    void MarkSpecialGraveStone();
    void SetUpSeedBank();
    void PlaySample(int32_t sound) const {
        if (carry->playSample) carry->playSample(sound);
    }
    int32_t Step() const;
};
