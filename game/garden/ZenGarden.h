#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace Kavo {
class Graphics;
}
class FenkGameState;
struct PottedPlant;

/// The garden places; a record's `location` holds one of them.
enum class GardenKind : int32_t {
    Main = 0,
    Mushroom = 1,
    Wheelbarrow = 2,
    Aquarium = 3,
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
class ZenGarden {
public:
    static constexpr int32_t kMainGardenCapacity = 32;
    static constexpr int32_t kMainColumns = 8;
    static constexpr int32_t kMainRows = 4;
    /// The seed types a garden plant may be given at random: 0-39 without the flower pot and the marigold.
    static constexpr int32_t kGardenSeedCount = 38;
    static constexpr int32_t kRandomPlantKinds = 40;  // seed types 0..39 may be garden plants

    explicit ZenGarden(FenkGameState* app);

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
    /// Where a board plant's body stands off its cell; 0 for a kind outside 0..52.
    float PlantBodyOffsetX(const PottedPlant& plant) const;
    float PlantBodyOffsetY(int32_t seedType) const;
    float PlantXOffset(const PottedPlant& plant) const { return PlantBodyOffsetX(plant); }
    float PlantYOffset(int32_t seedType, float scale) const { return PlantBodyOffsetY(seedType) * scale; }
    /// Rewrites the in-pot columns of the offset table from the scaled layout values.
    void ApplyPlantOffsetLayout();

    FenkGameState* app;
    GardenKind gardenKind = GardenKind::Main;
    int32_t updateCount = 0;
    bool introFromMainMenu = false;
    /// The garden introduction runs; the shop and saving behave differently meanwhile.
    bool introActive = false;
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
