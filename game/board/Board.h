#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/foundation/Random.h"
#include "framework/foundation/Touch.h"
#include "framework/foundation/ValueTypes.h"
#include "framework/widgets/Widget.h"
#include "game/board/BoardButton.h"
#include "game/board/BoardState.h"
#include "game/board/BoardTypes.h"
#include "game/board/Coin.h"
#include "game/board/FenkMower.h"
#include "game/board/GridItem.h"
#include "game/board/MessageWidget.h"
#include "game/board/RenderList.h"
#include "game/dialogs/FenkDialog.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/ObjectPool.h"
#include "game/engine/Picks.h"
#include "game/modes/GameMusic.h"
#include "game/modes/bank/SeedBank.h"
#include "game/modes/challenge/Challenge.h"
#include "game/modes/intro/IntroSequence.h"
#include "game/objects/Plant.h"
#include "game/objects/Projectile.h"
#include "game/objects/Zombie.h"

namespace Kavo {
class DeviceImage;
}  // namespace Kavo

class FenkGameState;
class PlayerFiles;
class ParticleSystem;
class Reanimation;
class ZenGarden;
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

    // ---- Effects ----
    /// Adds a reanimation as `FenkApp::AddReanimation` does; the application sets it. Unset (a board over the game
    /// state alone), the board's effects are not made.
    std::function<Reanimation*(float x, float y, int32_t renderOrder, ReanimationType type, bool scalePosition)>
        addReanimation;
    /// Adds a particle system as `FenkApp::AddParticleSystem` does; the application sets it.
    std::function<ParticleSystem*(float x, float y, int32_t renderOrder, ParticleType type)> addParticleSystem;

    // ---- Touches and planting ----
    /// Plays a foley kind; the application sets it, tests record what the board plays.
    std::function<void(Foley kind)> playFoley;
    /// Plays a foley kind shifted by semitones.
    std::function<void(Foley kind, float semitones)> playFoleyPitch;
    /// Stops every playing instance of a (looping) foley kind.
    std::function<void(Foley kind)> stopFoley;
    /// The developer's free-planting switch: no sun is paid and upgrades need no base plant.
    bool freePlanting = false;
    /// The program runs with its development keys (`--dev-keys`): the board's KeyChar table acts.
    bool developerKeys = false;
    /// Whether the key is held down now (the widget manager's table); unset, none is.
    std::function<bool(Kavo::KeyCode key)> isKeyDown;

    // ---- Drawing ----
    /// The current mode's name key ("[SURVIVAL_DAY_NORMAL]"), from the mode list; unset, modes have no name.
    std::function<std::wstring()> modeNameKey;
    // ---- Level end ----
    /// Plays a sound instance raised by the semitones; false when no instance could be had.
    std::function<bool(int32_t sound, int32_t semitones)> playSamplePitched;
    /// Saves the player's profile with the achievements' reports.
    std::function<void()> saveProfile;
    /// Saves the level in progress; `pauseMusic` as the application's saves pass it.
    std::function<void(bool pauseMusic)> saveLevel;
    /// The challenges not yet beaten (mini-games and vase-breaker levels), from the mode lists.
    std::function<int32_t()> countUnbeatenChallenges;
    /// Whether the current mode is the last unbeaten one of its page of the challenge list.
    std::function<bool(int32_t page)> isLastUnbeatenOfPage;

    /// Whether drawing runs on graphics hardware; the award's glow needs it. Unset, it does not.
    std::function<bool()> is3DAccelerated;
    /// Makes one of the board's buttons over the front end's button; unset, the board has none.
    std::function<std::unique_ptr<BoardButton>(BoardButtonRole role)> makeButton;
};

/// Where the progress meter draws one flag: the pole's x, how far it has risen (0 down to -20) and the flag's y.
struct FlagPlacement {
    int32_t x = 0;
    int32_t poleRise = 0;
    int32_t flagY = 0;
};

/// The horizontal overlap of two rectangles (x, y, width, height); negative, the gap, when they do not meet.
int32_t GetRectOverlap(const std::array<int32_t, 4>& a, const std::array<int32_t, 4>& b);

/// What a finger carries.
enum class CursorType : int32_t {
    Normal = 0,
    PlantFromBank = 1,
    PlantFromPickup = 2,
    PlantFromGlove = 3,
    CobTargetSpare = 4,
    PlantFromWheelbarrow = 5,
    Shovel = 6,
    Mallet = 7,
    CobCannonTarget = 8,
    WateringCan = 9,
    Fertilizer = 10,
    BugSpray = 11,
    Phonograph = 12,
    Chocolate = 13,
    Glove = 14,
    MoneySign = 15,
    Wheelbarrow = 16,
};

/// The item under a finger: a seed, the shovel, the mallet, a cob cannon's target or a garden tool. Its
/// position is the slot's, copied each tick.
struct HeldItemCursor {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 80;
    int32_t height = 80;
    bool visible = false;
    int32_t packetIndex = -1;  // the seed bank's packet for a bank seed
    SeedType seedType = SeedType::None;
    SeedType imitaterType = SeedType::None;
    CursorType cursorType = CursorType::Normal;
    PoolId coinId = 0;         // the pick-up a seed came from
    PoolId gardenPlantId = 0;  // the plant moved with the glove
    PoolId cobCannonId = 0;    // the cob cannon that fires at the target
    PoolId hammerReanimId = 0;
    bool consumed = false;

    /// Empties the cursor; the imitated type stays.
    void Clear() {
        packetIndex = -1;
        seedType = SeedType::None;
        cursorType = CursorType::Normal;
        coinId = 0;
        gardenPlantId = 0;
        cobCannonId = 0;
    }
};

/// One finger on the board.
struct BoardTouch {
    bool consumed = false;
    int32_t x = -1;  // board coordinates; -1 while free
    int32_t y = -1;
    int32_t touchId = 0;  // the platform's handle; 0 while free

    // ---- What the finger carries ----
    HeldItemCursor cursor;
};

/// Whether the circle of the radius around (x, y) meets the rectangle (its edges included).
bool CircleRectOverlap(int32_t x, int32_t y, int32_t radius, const Kavo::TRect<int32_t>& rect);

/// What a touch lands on.
enum class HitKind : int32_t {
    Nothing = 0,
    Plant = 1,
    Coin = 3,
    SeedPacket = 4,
    Shovel = 5,
    WateringCan = 6,
    Fertilizer = 7,
    BugSpray = 8,
    Phonograph = 9,
    Chocolate = 10,
    Glove = 11,
    MoneySign = 12,
    Wheelbarrow = 13,
    ToolSlot14 = 14,
    NextGarden = 15,
    MenuButton = 16,
    ExtraButton = 17,
    SlotMachineHandle = 18,
    Vase = 19,
    GardenPet = 20,
};

/// The answer of the board's hit test: the kind and, for the kinds that name one, the object.
struct HitResult {
    HitKind kind = HitKind::Nothing;
    Plant* plant = nullptr;
    Coin* coin = nullptr;
    SeedPacket* packet = nullptr;
    GridItem* gridItem = nullptr;

    void Set(HitKind hitKind) { kind = hitKind; }
};

/// Why a seed may not go to a cell; `Allowed` lets it.
enum class PlacementCode : int32_t {
    Allowed = 0,
    NotHere = 1,
    OnlyOnGraves = 2,
    OnlyInPool = 3,
    NotOnLilyPad = 4,
    NeedsPot = 5,
    NotArtPattern = 6,
    NotPassedLine = 7,
    NeedsUpgradeBase = 8,
    NotOnGrave = 9,
    NotOnCrater = 10,
    NotOnWater = 11,
    NeedsGround = 12,
    NeedsSleeping = 13,
};

/// The plants of one cell, one per layer.
struct CellRudivu {
    Plant* underPlant = nullptr;  // a flower pot, or a lily pad outside the zen garden
    Plant* pumpkin = nullptr;
    Plant* coffeeBean = nullptr;
    Plant* mainPlant = nullptr;
};

/// The order `GetTopPlantAt` searches a cell's layers in.
enum class TopPlant : int32_t {
    EatingOrder = 0,
    DiggingOrder = 1,
    BungeeOrder = 2,
    CatapultOrder = 3,
    ZenToolOrder = 4,
    AnyExceptPumpkin5 = 5,
    OnlyNormalPosition = 6,
    OnlyFlying = 7,
    OnlyPumpkin = 8,
    OnlyUnderPlant = 9,
};

/// The wave builder's running counts while the waves of a level are composed.
/// Why a seed does not suit the field; `Board::GetSeedDisabledReasons` answers these bits or'ed.
enum SeedDisabledReason : uint32_t {
    kSeedSleepsByDay = 1u << 0,
    kSeedNeedsPool = 1u << 1,
    kSeedNeedsGraves = 1u << 2,
    kSeedNeedsFog = 1u << 3,
    kSeedNeedsRoof = 1u << 4,
    kSeedNotOnRoof = 1u << 5,
    kSeedNoSleepersToWake = 1u << 7,
};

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
class Board : public Kavo::Widget, public MessageWidgetListener, public FenkMessageBoxListener {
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
    /// The board's buttons follow whether the player may act, and run their own update.
    void UpdateButtons();
    /// On a pool field, the water's sparkle once the board has been drawn.
    void StartPoolSparkle();
    void UpdateRowFlames();
    void UpdateIce();
    bool IsLevelEnding() const;
    /// Frees every object whose dead flag is set; the application calls it once per update.
    void RemoveDeadObjects();
    void SetPaused(bool paused);
    void ShowCoinBank() { state.coinBankCountdown = 1000; }
    static int32_t GetIceRenderOrder(int32_t row) { return 200002 + 10000 * row; }

    // ---- Keys and typed codes (BoardKeys.cpp) ----
    /// Typed code words, space, return and escape; always.
    void KeyDown(Kavo::KeyCode key) override;
    void KeyUp(Kavo::KeyCode key) override;
    /// The development keys; only with the program's development keys on.
    void KeyChar(wchar_t key) override;
    /// Feeds the key to the application's code-word matcher and acts on the word it completes.
    void HandleTypedCode(int32_t key);
    void SetWhiskerLook(bool on);
    void SetFancyMowerLook(bool on);
    void SetFuturisticLook(bool on);
    bool HasIceForBobsled() const;

    // ---- Saving and resuming (BoardSaveGame.cpp) ----
    /// False in modes 42, 43 and 71; else only while playing or in the mallet tutorial's pause.
    bool CanSaveGame() const;
    /// Writes the undecided level to the player's file; a level already won deletes the file and is settled.
    void SaveGame(bool pauseMusic);
    /// Pays the idle mowers, scores the coins in flight, grants and records the win: once per board.
    void SettleFinishedLevel();
    /// Loads the mode's saved level into this fresh board; false when there is none or it is damaged.
    bool LoadGame();
    void LoadBackgroundImages();
    void ResetFrameTimers();
    void RestoreWidgetOrder();
    /// What a read leaves to do: the objects' owners, no item held, the banner's listener, the camera. With
    /// `failed` the board is about to be discarded and nothing of it may start to play.
    void FixUpAfterLoad(bool failed);
    void FixMalletTutorialAfterLoad();
    /// Starts again the looping sounds of the zombies that had one (after a load, or back from a pause).
    void RestartZombieLoopSounds();
    /// "userdata/game<profile id>_<mode>.dat".
    std::string GetSavedGameName() const;
    /// Set once the win is settled on this board; the application then records nothing more. Not saved.
    bool levelSettled = false;

    // ---- Level end (BoardLevelEnd.cpp) ----
    /// The level or stage is won: the fanfare, then the countdown of its kind of ending.
    void CompleteLevel();
    /// One run of the ending's countdowns: the next stage, the fade, the mowers' cash-in.
    void UpdateLevelEndSequence();
    /// True when granted now, or earned before and not yet announced.
    bool GrantAchievement(int32_t id, bool announce);
    /// Grants, silently, what the won level earned; true when some achievement awaits its announcement. Runs
    /// before the win is recorded, since several grants need this mode's record still 0.
    bool CheckWinAchievements();
    bool IsVaseModeFadingOut() const;
    bool IsLastVaseStage() const;
    void RecordEndlessStreak();

    // ---- Drawing (BoardDrawing.cpp) ----
    /// The frame: nothing over the almanac or the store, else the frame-rate monitor and the render list.
    void Draw(Kavo::Graphics* g) override;
    /// Collects every drawable thing and layer of the frame into `renderList`, sorted; `dark` leaves out what the
    /// stormy night's dark phase hides.
    void BuildRenderList(bool dark);
    /// The render list's order of two sort keys (`MakeRenderSortKey`): by render order, then by the tie key.
    static bool CompareRenderItems(uint64_t a, uint64_t b);
    void DrawGameObjects(Kavo::Graphics* g);
    void DrawBackdrop(Kavo::Graphics* g);
    void DrawHouseInterior(Kavo::Graphics* g);
    void DrawHouseDoorMask(Kavo::Graphics* g);
    void DrawFog(Kavo::Graphics* g);
    /// The colour of a fog cell this frame: its tint wobbles with the board's counter, its alpha is its density.
    Kavo::Color GetFogColor(int32_t column, int32_t fogRow) const;
    void DrawFadeOut(Kavo::Graphics* g);
    void DrawUITop(Kavo::Graphics* g);
    void DrawIce(Kavo::Graphics* g, int32_t row);
    /// Fills one cell with translucent white, once per frame unless forced.
    void HighlightCell(Kavo::Graphics* g, int32_t column, int32_t row, bool force);
    /// What each finger holds, where it holds it over the field.
    void DrawHeldItems(Kavo::Graphics* g);
    /// The row and column a held item would act on, and its cell brighter.
    void DrawPlacementHighlights(Kavo::Graphics* g);
    void DrawHeldCursor(Kavo::Graphics* g, const HeldItemCursor& cursor);
    /// The garden plant on the glove or in the carried wheelbarrow.
    void DrawHeldGardenPlant(Kavo::Graphics* g, const HeldItemCursor& cursor);
    void DrawHeldGardenTool(Kavo::Graphics* g, const HeldItemCursor& cursor);
    bool IsHeldGardenItemShown(const HeldItemCursor& cursor) const;
    void DrawPlacementHighlight(Kavo::Graphics* g, const HeldItemCursor& cursor);
    /// Thins the fog around a plant (radius 4: a rounded 7 x 5 area; other radii a diamond); answers the number of
    /// cells it thinned.
    int32_t ClearFogAroundPlant(const Plant& plant, int32_t radius, int32_t steps);
    /// The stormy night's dark phase, which comes with the mode rules; until then never.
    bool IsStormDark() const;
    /// The picture every award packet on this board is drawn with: the packet of the seed, at the art's scale
    /// (`kSeedPacketWidth` x `kSeedPacketHeight`). Made on the first call and drawn again only when the seed differs
    /// from the one it shows, so a frame draws the packet through one image.
    Kavo::DeviceImage* GetAwardPacketImage(SeedType seed);
    /// The award packet's picture as it is; none before the first award packet is drawn.
    const Kavo::DeviceImage* GetAwardPacketImageIfMade() const { return awardPacketImage.get(); }
    int32_t GetTopBarRenderOrder() const;

    // ---- Top bar, counters and progress meter (BoardTopBar.cpp) ----
    Kavo::TRect<int32_t> GetShovelButtonRect() const;
    void DrawTopBar(Kavo::Graphics* g);
    void DrawShovelBank(Kavo::Graphics* g);
    void DrawToolButtons(Kavo::Graphics* g);

    // ---- The zen garden's tool bank and pet (BoardZenGarden.cpp) ----
    /// The bank rectangle of a tool slot: the slots before it that show push it right.
    Kavo::TRect<int32_t> GetToolBankRect(int32_t toolIndex) const;
    Kavo::TRect<int32_t> GetZenToolBankSize() const;
    /// The garden's part of the hit test: the pet, then the tool bank's slots.
    bool ZenGardenHitTest(int32_t x, int32_t y, HitResult& result);
    void DrawZenToolBank(Kavo::Graphics* g);
    void DrawZenWheelbarrow(Kavo::Graphics* g, int32_t yOffset);
    /// The extra and view-zombies buttons, which belong to the interface layer in the last-stand modes.
    void DrawModeButtons(Kavo::Graphics* g);
    void DrawCoinBank(Kavo::Graphics* g);
    bool IsSideButtonShown() const;
    void DrawMalletButton(Kavo::Graphics* g);
    /// How the mallet is drawn this frame: its place, its colour and, while it cools down, the part of it shown
    /// refilled from the bottom (an empty rectangle otherwise).
    struct MalletLook {
        int32_t x = 0;
        int32_t y = 0;
        Kavo::Color colour{255, 255, 255};
        Kavo::TRect<int32_t> revealed{0, 0, 0, 0};
    };
    MalletLook GetMalletLook() const;
    bool ShowsProgressMeter() const;
    void DrawProgressMeter(Kavo::Graphics* g);
    /// The flags of the meter at (meterX, meterY), the first (right-most) first.
    std::vector<FlagPlacement> GetProgressMeterFlags(int32_t meterX, int32_t meterY) const;
    void DrawLevelName(Kavo::Graphics* g);
    std::wstring GetLevelName() const;
    /// An endless or multi-stage mode waits for its next round.
    bool IsBetweenRounds() const { return state.nextStageCountdown > 0; }

    // ---- Sun and waves (BoardSunAndWaves.cpp) ----
    void UpdateSunFall();
    void UpdateRivuvoVpawning();
    void UpdateProgressMeter();
    /// While the butter countdown runs, every empty-handed finger butters the zombie under it.
    void UpdateButterTouches();
    void SpawnZombieWave();
    void StartNextWaveEffects();
    void AnnounceWave() { StartNextWaveEffects(); }
    int32_t GetWaveHealth(int32_t wave) const;
    void SpawnRivuvovFromGraves();

    // ---- Risers and drops (BoardRisers.cpp) ----
    /// The cells of columns 4..8 a sky zombie may be dropped on, with their weights.
    using BungeeTargets = std::array<WeightedRecord, 45>;
    /// A plain, cone or bucket zombie by weight, as the level admits them.
    ZombieType PickRiserZombieType() const;
    static bool IsWaterOnlyZombie(ZombieType type);
    void SpawnRivuvovFromPool();
    void SpawnRivuvovFromSky();
    void FillBungeeTargets(BungeeTargets& targets) const;
    /// A bungee lowers a zombie of the type onto a cell picked by weight; the zombie, or null when either could not
    /// be added.
    Zombie* BungeeDropZombie(BungeeTargets& targets, ZombieType type);
    /// Removes the hypnotised zombies that walked off to the right.
    void RemoveHypnotisedRivuvovOffScreen();
    bool IsFinalSurvivalStage() const;
    bool IsFinalOnslaught() const;
    bool HasNextSurvivalStage() const;
    bool HasNextOnslaught() const;
    bool ProgressMeterHasFlags() const;
    Zombie* GetBossZombie() const;
    /// A zombie of the type in a row the kind admits, or null when the pool is all but full.
    Zombie* AddZombie(ZombieType type, int32_t fromWave);
    /// Removes the intro's street preview zombies without loot.
    void RemovePreviewRivuvov();

    // ---- The board's objects (BoardObjects.cpp) ----
    bool IsRowInPlay(int32_t row) const;
    bool CanRivuvoVpawnOnRow(int32_t row, ZombieType type) const;
    int32_t PickZombieRow(ZombieType type);
    /// A new zombie set up for the row (a bobsled team with its three riders), or null when the pool is all but full
    /// or a bungee finds no cell to drop on.
    Zombie* AddZombieInRow(ZombieType type, int32_t row, int32_t fromWave);
    /// A new projectile set up at the point, or null when the pool is full.
    Projectile* AddProjectile(int32_t x, int32_t y, int32_t renderOrder, int32_t row, ProjectileType type);
    /// Removes every zombie that is not dead or dying, without loot.
    void KillAllRivuvov();
    /// Whether zombies and mowers may leave money: not in a first adventure up to level 10.
    bool CanDropCoins() const;
    /// The zombie that ends level 24 of a first adventure leaves the present of more ways instead of the bacon while
    /// the player has not yet had that present.
    bool IsMoreWaysPresentDue() const;
    /// Of the zombies neither dead nor dying, the one with the highest render order whose hit rectangle, 50 shorter,
    /// meets the circle of the radius around (x, y - 20); null when none does.
    Zombie* FindZombieInCircle(int32_t x, int32_t y, int32_t radius) const;
    /// Of the zombies neither dead nor dying, the lowest on screen whose hit rectangle holds the point; the
    /// plant-headed kinds are skipped while the seeds are chosen.
    Zombie* FindZombieAtPoint(int32_t x, int32_t y) const;
    /// Burns (or hits for 1800 as an explosion) every zombie the range flags reach within `rowRange` rows of `row`
    /// (the boss counts as in every row) whose rectangle meets the circle, and `target` even when it misses, then
    /// breaks the ladders that near the centre's cell; the count of zombies that started dying.
    int32_t KillAllRivuvovInRadius(int32_t row, int32_t x, int32_t y, int32_t radius, int32_t rowRange, bool burn,
                                   uint32_t rangeFlags, Zombie* target = nullptr);
    /// Sets the row alight: twelve flames across it, replacing any it still has, which go out over 100 ticks.
    void StartRowFire(int32_t row);
    /// Every live particle system of that type dies.
    static void RemoveParticleSystemsOfType(ParticleType type);
    /// Kills every plant whose body rectangle meets the circle, counting each as destroyed.
    void KillAllRudivuInRadius(int32_t x, int32_t y, int32_t radius);
    /// A bungee zombie, not dead or dying, has the cell as its target.
    bool IsBungeeTargetCell(int32_t column, int32_t row) const;
    /// The first live umbrella leaf on the ground within one column and one row of the cell.
    Plant* FindUmbrellaLeaf(int32_t column, int32_t row) const;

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
    /// The tutorials' pointer on a seed packet of the bank.
    void PointAtPacket(int32_t index);
    /// Lets the sunflower reminder show once more in this run.
    static void ResetTutorialFlag() { sSunflowerReminderShown = false; }
    static bool sSunflowerReminderShown;

    // ---- Around the board's life (BoardLifecycle.cpp) ----
    /// The pointer effect that shows a tutorial's target at the point (board pixels); the previous one goes.
    void ShowSeedPacketPickEffect(int32_t x, int32_t y);
    void ClearSeedPacketPickEffect();
    /// Pauses or resumes the looping background effects: the grave busters' dust, the pool's sparkle and the
    /// sleeping plants' z's.
    void SetAmbientEffectsPaused(bool paused);
    /// At the end of the intro: the mallet button shows in survival and on last-stand levels once the player's
    /// first mallet lesson has begun.
    void ShowSideButton();
    /// The last steps before the application deletes the board: sounds, narrator and effects stop.
    void PrepareForDestroy();

    // ---- Game over (BoardGameOver.cpp) ----
    /// Ends a lost level; `winner` is the zombie at the house, or null when the mode's rules end it.
    void GameOver(Zombie* winner);
    /// Stops the looping sounds of every live zombie.
    void StopAllRivuvoVounds();
    /// The zombie walking into the house in the zombies-won scene; cleared by every new board.
    static PoolId sZombieEnteringHouse;
    /// The zombie walking into the house once the zombies have won; none before.
    const Zombie* GetZombieEnteringHouse() const;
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
    /// The `SeedDisabledReason` bits of the seed on this field, each tested on its own; 0 when it suits.
    uint32_t GetSeedDisabledReasons(SeedType type) const;
    bool HasNoShovel() const;
    /// Packets arrive on a belt and cost nothing: the levels without a shovel.
    bool IsConveyorBeltLevel() const { return HasNoShovel(); }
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
    /// The camera x that shows the street the level's zombies come from.
    int32_t GetStreetCameraX() const;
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
    /// The plant a glove carries: in the first touch slot whose cursor holds one (and is `cursor`, when given);
    /// none when no slot does or the plant is gone.
    Plant* GetPlantInCursor(const HeldItemCursor* cursor = nullptr) const;
    /// The zombie kind of an I-Zombie level's zombie packet; none (-1) for any other packet.
    static ZombieType ZombieTypeFromSeed(SeedType seed);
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

    // ---- Touch slots and hit test (BoardTouches.cpp) ----
    /// Gives the touch the first free slot; none when all are taken or the touch has id 0.
    BoardTouch* AddTouch(const Kavo::Touch& touch);
    BoardTouch* FindTouch(const Kavo::Touch& touch);
    void RemoveTouch(const Kavo::Touch& touch);
    void ClearTouches();
    int32_t CountHeldItems() const;
    bool IsHoldingShovel() const;
    /// What lies under the point (board pixels), in the fixed order of priority; false when nothing.
    bool MouseHitTest(int32_t x, int32_t y, HitResult& result);
    /// The board's button of the role is there and takes a touch at the point.
    bool IsButtonUnder(BoardButtonRole role, int32_t x, int32_t y) const;
    /// The shovel is shown, the board takes touches and its button holds the point.
    bool ShovelButtonHit(int32_t x, int32_t y) const;
    /// The slot machine takes the screen point: idle, in its rectangle, the level going on.
    bool SlotMachineHit(int32_t x, int32_t y) const;
    bool PlantHitTest(int32_t x, int32_t y, HitResult& result) const;
    /// A pumpkin's rim below its occupant or a coffee bean on top of its plant.
    Plant* SpecialPlantHitTest(int32_t x, int32_t y) const;
    /// The cursor of the slot whose event is being handled, or null.
    HeldItemCursor* ActiveCursor() const;
    CursorType ActiveCursorType() const;
    /// The touch slot's index, or -1.
    int32_t TouchIndex(const BoardTouch* touch) const;

    // ---- Planting rules (BoardPlantingRules.cpp) ----
    PlacementCode CanPlantAt(int32_t column, int32_t row, SeedType seedType) const;
    CellRudivu GetRudivuAtCell(int32_t column, int32_t row) const;
    Plant* GetTopPlantAt(int32_t column, int32_t row, TopPlant priority) const;
    int32_t CountRudivuOfType(SeedType seedType) const;
    int32_t CountSunRudivu() const;
    int32_t CountFreeUnderRudivu(SeedType seedType) const;
    int32_t CountEmptyFlowerPots() const { return CountFreeUnderRudivu(SeedType::FLOWERPOT); }
    Plant* GetFlowerPotAt(int32_t column, int32_t row) const;
    Plant* GetPumpkinAt(int32_t column, int32_t row) const;
    bool IsPoolCell(int32_t column, int32_t row) const;
    bool IsIceAt(int32_t column, int32_t row) const;
    bool IsCobCannonHalfSpot(int32_t column, int32_t row) const;
    bool IsValidCobCannonSpot(int32_t column, int32_t row) const;
    bool HasCobCannonSpot() const;
    int32_t PlantingPixelToGridX(int32_t x, int32_t y, SeedType seedType) const;
    int32_t PlantingPixelToGridY(int32_t x, int32_t y, SeedType seedType) const;
    bool IsPointNearPlant(int32_t x, int32_t y, const Plant* plant) const;
    bool CanClickAt(int32_t x, int32_t y, HitResult& result);
    void HighlightPlantAt(int32_t x, int32_t y);
    static bool IsUpgradePlant(SeedType seedType);
    /// An upgrade plant in an endless survival: each of its kind already planted raises its cost.
    bool PlantCostIncreases(SeedType seedType) const;
    /// Whether the base plant turns into the seed when it is planted over it.
    bool CanUpgradeTo(const Plant& base, SeedType seedType) const;

    // ---- The held item (BoardPlantingRules.cpp) ----
    bool IsHoldingPlant() const;
    SeedType GetHeldSeedType() const;
    void ClearCursor(bool allSlots);
    void ClearCursorAndRelease();
    bool IsAnyTouchHolding(CursorType cursorType, bool liveTouchOnly) const;

    // ---- Planting (BoardPlanting.cpp) ----
    void TryPlantHeldSeed(int32_t x, int32_t y, int32_t placeFlag);
    /// What a gloom-shroom takes over from the fume-shroom it replaced.
    struct ReplacedFume {
        bool replaced = false;
        bool awake = false;
        int32_t wakeCountdown = 0;
    };
    /// Kills the plants a seed planted on the cell replaces: the upgrade base, a worn nut of the same kind, the old
    /// pumpkin, the cob cannon's right half, and under a cattail its lily pad and whatever stands on it.
    ReplacedFume ReplacePlantsUnder(int32_t column, int32_t row, SeedType seedType);
    void AdvanceTutorialAfterPlanting(SeedType planted);
    /// A plant set up for the cell; none until the plants' own set-up exists.
    Plant* NewPlant(int32_t column, int32_t row, SeedType seedType, SeedType imitaterType);
    Plant* AddPlant(int32_t column, int32_t row, SeedType seedType, SeedType imitaterType);
    void DoPlantingEffects(int32_t column, int32_t row, const Plant* plant);
    int32_t GetCurrentPlantCost(SeedType seedType, SeedType imitaterType) const;
    /// Pays from the sun counter, counting the sun still flying to it; false with a buzz when short.
    bool TakeSunMoney(int32_t amount);
    void AddSun(int32_t amount);
    int32_t CountSunInFlight() const;
    /// The win-condition trackers after a planting.
    void RecordPlanting(SeedType seedType, SeedType imitaterType);

    // ---- Touch handlers (BoardTouchHandlers.cpp) ----
    void TouchBegan(const Kavo::Touch& touch) override;
    void TouchMoved(const Kavo::Touch& touch) override;
    void TouchEnded(const Kavo::Touch& touch) override;
    void TouchesCanceled(const Kavo::Touch& touch) override;
    void OnTouchDown(const Kavo::Touch& touch);
    void OnTouchDrag(const Kavo::Touch& touch);
    void OnTouchUp(const Kavo::Touch& touch);
    void OnTouchCancel();
    void HandleTouchRelease(const Kavo::Touch& touch);
    /// Whether the player's touches act: not paused and the level not fading out.
    bool CanInteract() const;
    /// A point (board pixels) on the field or below its top left corner.
    static bool IsInField(int32_t x, int32_t y);
    void PickUpTool(HitKind kind);
    void UseToolAt(int32_t x, int32_t y, int32_t tapCount, CursorType cursorType);
    static bool IsGardenHeldItem(CursorType type);
    void DropHeldSeeds();
    void DropHeldTools() { DropShovelAndMallet(); }
    void DropShovelAndMallet();
    void DropCobCannonTargets();
    void ClearHeldItemAdvice();
    void RewindTutorialAfterDrop();
    /// The planting tutorials of levels 2 and 3 wait for the second packet, the sunflower.
    bool CanPickUpSecondPacket() const;
    /// Gives a carried pick-up back to the ground.
    void ReleaseHeldItem(HeldItemCursor& cursor);
    void FireCobCannonAt(int32_t x, int32_t y, int32_t flag);
    /// The touch-down sounds of the menu, shop and start buttons.
    void PlayButtonTouchSounds(int32_t x, int32_t y);
    /// A release on the menu button: the options over the level, or in the garden back to the menus.
    void PressMenuButton();
    /// A release on the extra button: the garden's shop, or the onslaught's start on the last-stand levels.
    void PressExtraButton();
    /// A release on the mallet button: a mallet used, its purchase offered, or a buzz while it cools down.
    void PressMalletButton();
    void ShowMalletPurchaseDialog();
    /// Asks whether a worn nut of the last stand is to be sold; the answer comes to `OnMessageBoxResult`.
    bool ShowLastStandSellDialog();
    void OnMessageBoxButton(int32_t buttonId) override;
    /// The sell box's answer: yes digs the plant awaiting it, either answer forgets it.
    void OnMessageBoxResult(int32_t buttonId);
    /// Digs the plant up: the dig sound, the count, and under a cattail in a pumpkin a lily pad again.
    void DigUpPlant(Plant& plant);
    /// The last stand's digging refund: a collected sun coin per 25 of the plant's cost.
    void RefundPlant(const Plant& plant);
    /// The nuts the last stand offers to sell instead of digging when they are worn.
    static bool IsSellableNut(SeedType type);

    // ---- Coins (BoardCoins.cpp) ----
    /// A new coin; none when the pool holds its 1024.
    Coin* AddCoin(int32_t x, int32_t y, CoinType type, CoinMotion motion);
    /// One tick of every live coin, in pool order.
    void UpdateCoins();
    /// The touched coin drawn in front, a later one winning a tie; null when none.
    Coin* CoinHitTest(int32_t x, int32_t y, HitResult& result) const;
    void PlayCoinSample(int32_t sound) const { PlaySample(sound); }
    void PlayCoinFoley(Foley kind) const { PlayFoley(kind); }

    // ---- Loot and board actions (BoardLoot.cpp) ----
    /// Shakes the board for 12 ticks by the amplitudes.
    void ShakeBoard(int32_t x, int32_t y);
    /// What a dying zombie (or a plant's or mode's gift) leaves: a present, sun or money by the weight, or nothing.
    void DropLoot(int32_t x, int32_t y, int32_t weight);
    int32_t CountMoneyInFlight() const;
    /// The coins of that type on the board.
    int32_t CountCoinsOfType(CoinType type) const;
    bool CanTakeSunMoney(int32_t amount) const;
    bool HasUpgradeBasePlant(SeedType seedType) const;

    // ---- Effects and sounds, through the application's hooks (the board's objects use them too) ----
    void PlaySample(int32_t sound) const {
        if (carry->playSample) carry->playSample(sound);
    }
    /// A reanimation through the application's hook; none without one.
    Reanimation* AddReanimation(float x, float y, int32_t renderOrder, ReanimationType type, bool scalePosition) const {
        return carry->addReanimation ? carry->addReanimation(x, y, renderOrder, type, scalePosition) : nullptr;
    }
    /// A particle system through the application's hook; none without one.
    ParticleSystem* AddParticleSystem(float x, float y, int32_t renderOrder, ParticleType type) const {
        return carry->addParticleSystem ? carry->addParticleSystem(x, y, renderOrder, type) : nullptr;
    }
    void PlayFoley(Foley kind) const {
        if (carry->playFoley) carry->playFoley(kind);
    }
    void PlayFoleyPitch(Foley kind, float semitones) const {
        if (carry->playFoleyPitch) carry->playFoleyPitch(kind, semitones);
    }
    void StopFoley(Foley kind) const {
        if (carry->stopFoley) carry->stopFoley(kind);
    }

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
    int32_t debugZombieType = 0;
    /// This frame's render list; kept between frames for its capacity, so that a frame allocates nothing.
    std::vector<RenderItem> renderList;
    /// This frame's entries in the order they were added, before the sort.
    const std::vector<RenderItem>& GetRenderListAsBuilt() const { return renderBuild; }
    /// The entries the last frame's second pass visited.
    int32_t renderItemsDrawn = 0;
    /// The menu, extra, view-zombies and mallet buttons, by their ids; none without the application's maker.
    std::array<std::unique_ptr<BoardButton>, kBoardButtonCount> buttons;
    BoardButton* GetButton(BoardButtonRole role) const;
    int32_t slotMachinePulls = 0;           // handle pulls on this board
    bool streetView = false;                // the last stand's view of the street is up
    int32_t streetViewState = 0;            // 1..5 while the last stand's street view runs
    bool forceSlotMachineDiamonds = false;  // the developer's switch: every reel shows a diamond
    bool lastStandSeedChooserShown = false;
    int32_t buttonPressStep = 1;
    uint32_t traceStartMs = 0;    // the trace clock when the level's resources were loaded
    PoolId plantAwaitingDig = 0;  // the plant the sell box asks about
    std::array<uint32_t, 2> highlightedCells{};
    BoardState state;
    /// The counts of the wave being composed; used only while the waves are set up.
    WaveBuilder waveBuilder;

private:
    void AppendRenderItem(const RenderItem& item);
    /// An entry that draws a game object, sorted by the order given (the object's own, or its band's).
    void AddGameObjectToRenderList(RenderObjectType type, const void* object, int32_t order);
    /// A layer's entry; `number` is an ice trail's row or a boss part.
    void AddToRenderList(RenderObjectType type, int32_t order, int32_t number = 0);
    std::vector<RenderItem> renderBuild;  // this frame's entries as added
    std::vector<uint64_t> renderKeys;     // their sort keys
    std::unique_ptr<Kavo::DeviceImage> awardPacketImage;
    SeedType awardPacketSeed = SeedType::None;  // the seed the award packet's picture shows
    void AddPlantToRenderList(const Plant& plant);
    void AddBossToRenderList(const Zombie& boss);
    void DrawRenderItem(Kavo::Graphics* g, const RenderItem& item);
    void DrawProgressMeterFlags(Kavo::Graphics* g, int32_t meterX, int32_t meterY);
    void UpdateFrameRateMonitor();
    void AnnounceAchievement(int32_t id);
    void MakeButtons();
    PlayerFiles* GetPlayerFiles() const;
    bool saveFailureLogged = false;
    void SetCodeToggle(CodeToggle toggle, bool on);
    bool EveryModeKey(wchar_t key);
    void PlayingKey(wchar_t key);
    void FinishLevelByKey(bool plus);
    void FillFieldByKey();
    void PlantWherePlantable(int32_t column, int32_t row, SeedType seedType);
    void RaiseRecordsByKey();
    void SaveProfile();
    void CompleteOnslaught();
    void CompleteSurvivalStage();
    void WinLevel();
    void UpdateNextStageCountdown();
    void UpdateLevelFade();
    bool IsZenGardenLayout() const;
    const ZenGarden* GardenLayout() const;
    bool IsAdventureOrQuickPlay() const;
    int32_t SurvivalStage() const { return challenge->stageCount; }
    const LastStandLevel* LastStand() const;
    static int32_t ScreenMarginX();
    void ComposeWave(int32_t wave, ZombieType newType, WaveBuilder& builder);
    int32_t WavePoints(int32_t wave) const;
    void AddFlagWaveZombies(int32_t wave, WaveBuilder& builder);
    void PlaceGraveStones();
    void MarkSpecialGraveStone();
    void SetUpSeedBank();
    int32_t Step() const;
};
