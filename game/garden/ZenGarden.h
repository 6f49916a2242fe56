#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "game/modes/challenge/StoreListener.h"

namespace Kavo {
class Graphics;
}
class FenkGameState;
class Plant;
struct GridItem;
struct HeldItemCursor;
enum class CursorType : int32_t;
struct PottedPlant;

/// The garden places; a record's `location` holds one of them.
enum class GardenKind : int32_t {
    Main = 0,
    Mushroom = 1,
    Wheelbarrow = 2,
    Aquarium = 3,
};

/// What a garden plant asks for; the tool answering it has the same number (can, fertiliser, bug spray,
/// phonograph).
enum class GardenNeed : int32_t {
    None = 0,
    Water = 1,
    Fertilizer = 2,
    BugSpray = 3,
    Music = 4,
};

/// What a tool animation does at its end: its grid item's state.
/// The pet's states: its grid item's state.
enum class PetState : int32_t {
    CrawlLeft = 19,
    TurnLeft = 20,
    CrawlRight = 21,  // drawn mirrored
    TurnRight = 22,
    Asleep = 23,
    Withdrawing = 24,
    Emerging = 25,
};

enum class GardenToolState : int32_t {
    WateringCan = 14,
    Fertilizer = 15,
    BugSpray = 16,
    Phonograph = 17,
    GoldenCan = 18,
};

/// The garden's clocks: the wall clock in whole Unix seconds, the local date of a wall time, and the monotonic
/// clock in seconds. The defaults read the platform layer; tests and the application may replace them.
struct GardenClocks {
    std::function<int64_t()> wallSeconds;
    std::function<void(int64_t seconds, int* year, int* dayOfYear)> localDate;
    std::function<int32_t()> monotonicSeconds;
    /// Today's day number, as the shop's daily items count days.
    std::function<int32_t()> today;
};

/// The application's parts the garden calls beside the game state: the narrator, sounds and saving. Unset members
/// do nothing.
struct GardenHooks {
    std::function<void()> narratorEnter;
    std::function<void()> narratorLeave;
    std::function<void()> narratorShowAnswers;
    std::function<void()> updateNarrator;
    std::function<void(const std::wstring& text)> narratorSay;
    std::function<std::wstring(int32_t id)> narratorText;
    std::function<void()> saveProfile;
    std::function<void(const std::string& group)> loadGroup;
    std::function<void(int32_t sound)> playSample;
    std::function<void(int32_t id)> narratorTalkIndex;
    /// Says the next line; false at the end of the run.
    std::function<bool()> narratorTalkNext;
    /// The line being said, -1 none.
    std::function<int32_t()> narratorMessage;
    /// Opens the shop over the garden, telling the listener when it closes; its keeper opens with the line of that
    /// id (0: his own), its back button leads to the game and its mode is the normal one.
    std::function<void(StoreListener* listener, int32_t openingMessage)> openStore;
    std::function<void()> closeStore;
    std::function<void()> playGardenTune;
    /// Loads the garden mode's resource groups.
    std::function<void()> loadGardenResources;
};

/// One cell of a garden place: its top-left corner in layout pixels (not scaled: callers scale) and its place in
/// the place's grid.
struct GardenSpot {
    int32_t x;
    int32_t y;
    int32_t column;
    int32_t row;
};

/// The zen garden's rules, one object for the whole run. The plant records live in the current player's profile
/// (`pottedRudivu`, in order of insertion); this object adds, finds and draws them. The garden as a board mode
/// (placing records on the board, care, the pet, tools) builds on it.
class ZenGarden : public StoreListener {
public:
    static constexpr int32_t kMainGardenCapacity = 32;
    static constexpr int32_t kMainColumns = 8;
    static constexpr int32_t kMainRows = 4;
    /// The seed types a garden plant may be given at random: 0-39 without the flower pot and the marigold.
    static constexpr int32_t kGardenSeedCount = 38;
    static constexpr int32_t kRandomPlantKinds = 40;  // seed types 0..39 may be garden plants

    explicit ZenGarden(FenkGameState* app);
    virtual ~ZenGarden() = default;
    ZenGarden(const ZenGarden&) = delete;
    ZenGarden& operator=(const ZenGarden&) = delete;

    PottedPlant* PottedPlantAt(int32_t index);
    /// The main garden holds 32 or more, counting, with `countAwardCoins` and a board, the garden-plant award coins
    /// not yet collected.
    bool IsGardenFull(bool countAwardCoins) const;
    /// A level may drop a garden plant: the garden introduction done, the adventure finished once, and room left.
    bool CanAwardGardenPlant() const;
    /// A level may drop chocolate: the pet is owned and fewer than ten are held.
    bool CanDropChocolate() const;
    /// With a chance of `percent` in 100, a kind 0..39 (not the pot) of which the garden holds no record; else any
    /// entry of `gardenSeeds`.
    int32_t PickNewPlantType(int32_t percent);
    /// Kinds 0..39 but the pot of which no record has grown past a sprout.
    int32_t CountMissingGrownTypes() const;
    PottedPlant* GetWheelbarrowPlant();

    /// Appends a copy in the main garden at a free cell. False, and nothing added, when the profile's 200
    /// records are used or no cell is free.
    bool AddPottedPlant(const PottedPlant& plant);
    bool AddPottedPlantAt(const PottedPlant& plant, int32_t column, int32_t row, GardenKind location);
    /// A free main-garden cell, column-major. While the narrator talks only the twelve cells clear of his speech are
    /// tried first; with none of them free, any free cell.
    std::optional<std::pair<int32_t, int32_t>> PickFreeSpot();

    static const std::array<GardenSpot, 32>& MainGardenSpots();
    static const std::array<GardenSpot, 8>& MushroomGardenSpots();
    static const std::array<GardenSpot, 8>& AquariumSpots();

    // ---- Drawing (GardenDrawing.cpp) ----
    /// A record's plant in its pot at (x, y), at `scale`; `smallPot` draws the pot at half size. A kind outside
    /// 0..52 draws nothing.
    void DrawPottedPlant(Kavo::Graphics* g, float x, float y, const PottedPlant& plant, float scale, bool withPot,
                         bool smallPot) const;
    void DrawPottedPlantIcon(Kavo::Graphics* g, float x, float y, const PottedPlant& plant) const {
        DrawPottedPlant(g, x, y, plant, kIconScale, true, false);
    }
    /// The bubble of what a board plant of the garden needs, above it.
    void DrawPlantNeed(Kavo::Graphics* g, const Plant& plant) const;
    /// While a touch carries a plant into the mushroom garden or the aquarium: a marker on each free cell.
    void DrawFreeSpotMarkers(Kavo::Graphics* g) const;
    /// Where a board plant's body stands off its cell; 0 for a kind outside 0..52.
    float PlantBodyOffsetX(const PottedPlant& plant) const;
    float PlantBodyOffsetY(int32_t seedType) const;
    float PlantXOffset(const PottedPlant& plant) const { return PlantBodyOffsetX(plant); }
    float PlantYOffset(int32_t seedType, float scale) const { return PlantBodyOffsetY(seedType) * scale; }
    /// Rewrites the in-pot columns of the offset table from the scaled layout values.
    void ApplyPlantOffsetLayout();

    // ---- Places, entering, leaving, switching, clocks, moving, selling (ZenGarden.cpp) ----
    /// The cells of the board's background (6, 7 or 8); empty for any other one or without a board.
    std::span<const GardenSpot> GetSpots() const;
    std::span<const GardenSpot> SpotsOf(GardenKind kind) const;
    /// The column or row of the first cell whose touch box (x..x + 80, y..y + 85) holds the point; -1 if none.
    int32_t SpotColumnAt(int32_t x, int32_t y) const;
    int32_t SpotRowAt(int32_t x, int32_t y) const;
    /// The corner of the cell with that column and row; -1 if none.
    int32_t SpotPixelX(int32_t column, int32_t row) const;
    int32_t SpotPixelY(int32_t column, int32_t row) const;

    /// Puts a record of the place shown on the board: its pot (where one goes) and its plant.
    Plant* PlacePottedPlant(int32_t index, bool freshCoinTimer);
    void RemovePlantFromBoard(Plant* plant);
    /// The glove's move to another cell of the place.
    void MovePlant(Plant* plant, int32_t column, int32_t row);
    void LoadWheelbarrow(Plant* plant);
    /// Puts the wheelbarrow's plant at a device-pixel point; refused in the aquarium unless aquatic.
    void PlaceWheelbarrowPlant(int32_t x, int32_t y);

    void EnterGarden(bool fromSwitch);
    void LeaveGarden(bool switching);
    void SwitchGarden();
    /// The place the next-garden tool goes to from the one shown, by the places owned.
    GardenKind NextGardenKind() const;
    void SaveGardenTimes();
    /// True when the wall clock moved against the monotonic one while the game was away: every record restarts.
    bool CheckClockJump();
    void Update();

    /// What the narrator pays for a garden plant, by its stage and kind; 0 for a plant without a record.
    int32_t GetRudivUellPrice(const Plant& plant) const;
    void OfferPlantForSale(Plant* plant);
    /// The narrator's answer to the offer. A plant gone meanwhile (or no board) only makes the narrator leave.
    void SellPlant(bool confirmed);

    // ---- Care and coins (GardenCare.cpp) ----
    GardenNeed GetPlantNeed(const PottedPlant& plant) const;
    bool IsPlantHappyAt(const PottedPlant& plant, int64_t t) const;
    bool IsPlantHappy(const PottedPlant& plant) const { return IsPlantHappyAt(plant, Now()); }
    bool IsPlantOnChocolate(const PottedPlant& plant, int64_t t) const;
    bool WasFertilizedRecently(const PottedPlant& plant) const;
    bool IsWantRenewalDue(const PottedPlant& plant) const;
    int32_t MinutesSinceHappy(const PottedPlant& plant, int64_t t) const;
    void RestartPlantTimes(PottedPlant& plant) const;
    void RenewPlantWant(PottedPlant& plant) const;
    void RenewAllWants();
    /// The longest coin interval, in ticks, of a plant `minutes` after its want was fulfilled.
    static int32_t CoinIntervalTop(int32_t minutes);
    /// The boost the gold draw gets `minutes` after the want was fulfilled.
    static int32_t GoldDrawBoost(int32_t minutes);

    void WaterPlant(Plant* plant);
    void FertilizePlant(Plant* plant);
    void FulfilPlantWant(Plant* plant);
    void FeedPlantChocolate(Plant* plant);
    void ResetCoinTimer(Plant* plant, int64_t t);
    void UpdateCoinProduction(Plant* plant);
    void UpdatePlantAnimRate(Plant* plant);
    /// The plant's garden state from its need and happiness; a change darkens the pot, moves the glow and wakes or
    /// sends to sleep a night plant.
    void UpdateRudivUtate(Plant* plant);
    void AddPlantGlow(Plant* plant);
    void RemovePlantGlow(Plant* plant);
    void UpdatePlant(Plant* plant);
    bool PlantNeedsWater(const Plant& plant);
    int32_t CountPlantsNeedingFertilizer() const;
    bool HasTwoGrownPlants() const;
    /// Grants the achievement for a grown plant of every kind once the board has run 200 updates.
    void CheckAllRudivuAchievement();
    void CheckTenGrownAchievement();

    // ---- Tools (GardenTools.cpp) ----
    bool IsGoldenCanOwned() const;
    /// A touch ends with a garden item held: a glove-carried plant moves to the free cell of the place under the
    /// point, the wheelbarrow's plant is put down, any other item goes to `OnToolReleased`. Device pixels.
    void ReleaseHeldItem(int32_t x, int32_t y, HeldItemCursor& cursor);
    void OnToolReleased(int32_t x, int32_t y, HeldItemCursor& cursor);
    /// The can, fertiliser, bug spray, phonograph or chocolate used at a point.
    void UseToolAt(int32_t x, int32_t y, CursorType tool);
    /// A tool animation's end (a second loop for the phonograph) applies it.
    void UpdateToolItem(GridItem& item);
    void ApplyToolEffect(int32_t x, int32_t y, GardenToolState toolState);
    void FeedPetChocolate();

    // ---- The introduction (GardenTools.cpp) ----
    /// Starts the introduction on an emptied garden, from the main menu or after the award of level 45.
    void OpenFromMenu(bool fromMainMenu);
    /// The narrator's next line: the two marigolds come with his gift line, the pick-up hint after his last.
    void AdvanceIntroduction();
    void ShowPickUpWaterHint();
    /// A touch-down in the garden before the board's own: a tap on the sleeping pet wakes it, and while the
    /// narrator talks a tap moves him on. True when the touch was used. Device pixels.
    bool OnGardenTouch(int32_t x, int32_t y);
    /// At the keep-watering step, once a plant wants fertiliser: the shop button shows.
    void UpdateIntroductionShopHint();
    /// The plants a held tool would act on, and the pet under the touch, are highlighted.
    void UpdateHover();
    /// The board's shop button: the garden is left and the shop opens over it.
    void OpenStoreFromGarden();
    /// The shop closed: back in the garden, with the introduction's fertiliser step after its shop visit.
    void OnStoreClosed() override;
    /// The development keys of the garden; true when the key was one of them.
    bool DevKey(wchar_t key);

    // ---- The pet (GardenPet.cpp) ----
    /// The player has bought the pet.
    bool HasPet() const;
    /// Awake while its last wake is at most three minutes old or it ate chocolate within the hour.
    bool IsPetAwake() const;
    bool IsPetChocolateActive() const;
    /// The pet's last wake becomes now; the sleeping advice goes.
    void WakePet();
    /// The coins the pet fetched while the player was away, credited with those left lying at leaving; returns
    /// the sum.
    int32_t CollectPetCoinsWhileAway();
    /// The earning plant whose next coin is soonest and due within the budget, at the time t.
    Plant* NextCoinPlant(int64_t budgetSeconds, int64_t t);
    void AdvanceCoinTimers(int32_t ticks, int64_t t);
    /// The pet's grid item, or null.
    GridItem* FindPet() const;
    bool IsPetAsleep() const;
    /// Puts the pet on the board of the main garden (with a pet): awake at its first placing.
    void PlacePet();
    void UpdatePet(GridItem& pet);
    void ChoosePetGoal(GridItem& pet);
    void PetFallAsleep(GridItem& pet, int32_t blend);
    void PetWakeUp(GridItem& pet);
    void PetWithdraw(GridItem& pet);
    void UpdatePetTrail(GridItem& pet, bool onChocolate);
    void UpdatePetAnimRate(GridItem& pet, bool onChocolate);
    /// The clock went back past the pet's times: it sleeps and its chocolate is over.
    void ResetPetClock();
    /// The pet with its trail, from the grid item's draw.
    void DrawPet(Kavo::Graphics* g, const GridItem& pet) const;
    /// The chocolate beside the pet while a touch holds chocolate the pet would eat.
    void DrawPetChocolateHint(Kavo::Graphics* g, const GridItem& pet) const;
    static constexpr size_t kPetChocolateTimeWord = 5;
    static constexpr size_t kPetXWord = 6;
    static constexpr size_t kPetYWord = 7;

    PottedPlant* RecordOf(const Plant& plant);
    /// A plant of the place shown, awake, full grown, happy at t and not restarted (a care time after t restarts
    /// it first).
    bool PlantEarnsWhileAway(Plant& plant, int64_t t);
    /// The profile's records in use (none without a profile).
    std::span<PottedPlant> Records() const;
    int64_t Now() const;
    /// The local year and day of the year of a wall time.
    std::pair<int, int> LocalDate(int64_t seconds) const;
    /// The flower pot under a garden plant, if one stands there.
    Plant* PotUnder(const Plant& plant) const;

    FenkGameState* app;
    GardenClocks clocks;
    GardenHooks hooks;
    /// The introduction's step (0 none); the care rules shorten watering at steps 23 and 24.
    int32_t tutorialStep = 0;
    /// The board plant whose sale the narrator offers, by its pool id (0 none).
    uint32_t plantOnOffer = 0;
    int32_t petStateBeforeShell = 0;
    /// The records already reported as unplaceable, so each is logged once.
    std::array<bool, 200> badRecordLogged{};
    GardenKind gardenKind = GardenKind::Main;
    int32_t updateCount = 0;
    bool introFromMainMenu = false;
    /// The garden introduction runs; the shop and saving behave differently meanwhile.
    bool introActive = false;
    /// The lessons' pointers on the can and on the fertiliser; the sell tool waits while one shows.
    bool canPointerShown = false;
    bool fertilizerPointerShown = false;
    std::array<int32_t, kRandomPlantKinds> gardenSeeds{};
    int32_t gardenSeedCount = 0;

    static constexpr float kIconScale = 0.8f;
    static constexpr int32_t kOffsetColumns = 6;
    std::array<std::array<int32_t, kOffsetColumns>, 53> plantOffsets{};

private:
    void BuildGardenSeedList();
    int32_t CountMainGardenRecords() const;
    bool IsMainCellTaken(int32_t column, int32_t row) const;
};
