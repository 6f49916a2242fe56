/*
 * Draws the garden's potted plants, the bubbles that show what a plant needs, and the markers on
 * free cells. A plant's kind picks a row of offsets; ApplyPlantOffsetLayout fills those rows, so
 * it has to run before the drawing code reads them. DrawPottedPlant combines the row with the
 * record's stage, facing and place, then sends the pot and after it the plant to the picture
 * drawer. Bubbles and markers depend on the board's touches instead: what the player holds decides
 * which of them appear.
 */
#include <atomic>
#include <string>

#include "framework/foundation/Log.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/engine/Drawing.h"
#include "game/garden/ZenGarden.h"
#include "game/objects/PictureDrawer.h"
#include "game/objects/Plant.h"
#include "generated/resources/ResourceCatalogue.h"
#include "generated/resources/ResourceHandles.h"

namespace {

using Offsets = std::array<int32_t, ZenGarden::kOffsetColumns>;

// Per plant kind: the body's vertical offset, its horizontal offsets facing right and mirrored, an unused column,
// and the in-pot picture's vertical and horizontal offsets (the last two rewritten from the layout at start).
constexpr std::array<Offsets, kPlantKindCount> kGardenPlantOffsets = {{
    {30, 0, -35, -7, -14, -2},   {30, 0, -40, -9, -14, 0},   {36, 0, -30, -25, -14, 0},  {34, -2, -35, -27, -14, 0},
    {25, -5, -35, -13, -14, 0},  {30, -3, -40, -7, -14, -1}, {28, 4, -45, -16, -14, 0},  {30, -2, -37, -7, -14, -2},
    {32, -4, -37, -25, -14, 0},  {35, 0, -37, -25, -14, 0},  {28, 0, -37, -20, -14, 0},  {70, 0, -37, 0, -14, 0},
    {28, 0, -37, -25, -14, 0},   {34, 8, -43, -21, -14, -2}, {28, 0, -40, -21, -14, 0},  {28, 0, -40, -21, -14, 0},
    {6, 0, -40, -36, -14, 0},    {28, 0, -40, -19, -14, 0},  {30, 0, -40, -8, -14, 0},   {8, 0, -40, -28, -14, 0},
    {28, 0, -40, -22, -14, 0},   {22, 0, -40, -30, -14, 0},  {27, 0, -40, -19, -14, 0},  {28, 0, -40, -22, -14, 0},
    {5, 0, -40, -23, -14, 0},    {30, 0, -40, -28, -14, 0},  {33, 5, -45, -28, -14, -1}, {35, 0, -40, -32, -14, 0},
    {30, 0, -40, -20, -14, -10}, {30, 0, -40, -30, -14, 0},  {15, 0, -40, -18, -14, 0},  {30, 0, -40, -26, -14, -3},
    {33, 0, -40, -27, -14, -5},  {0, 0, 0, 0, -14, 0},       {30, 0, -37, -23, -14, -5}, {30, -5, -30, -10, -14, 0},
    {32, 0, -40, -25, -14, 0},   {35, 0, -40, -30, -14, -2}, {30, 0, -40, -8, -14, 0},   {33, 0, -40, -28, -14, -5},
    {30, 0, -40, -22, -14, 0},   {30, 0, -38, -22, -14, 0},  {35, 0, -40, -26, -14, 0},  {30, 0, -40, -26, -14, 0},
    {34, 0, -40, -26, -14, -5},  {30, 0, -40, -25, -14, -2}, {25, 0, -40, -35, -14, 0},  {0, 0, -40, 0, -14, 0},
    {33, 0, -40, 0, -14, 0},     {20, 0, 0, 0, -14, 0},      {0, 0, 0, 0, -14, 0},       {30, 0, -38, -35, -14, 0},
    {30, 0, 37, 0, -14, -5},
}};

// These values index a row directly, so they must follow the column order of the table above.
// Column 3 has no name because nothing here reads it.
enum OffsetColumn : size_t {
    BodyY = 0,
    BodyX = 1,
    BodyXMirrored = 2,
    PotY = 4,
    PotX = 5,
};

constexpr int32_t kPotPictureY = -14;
/// In-pot horizontal offsets that differ from 0, as layout values.
struct PotShift {
    SeedType seed;
    int32_t x;
};
// A kind that is not listed keeps its column 5 value from the table, without any scaling.
constexpr std::array kPotShifts = {
    PotShift{SeedType::CABBAGEPULT, -5},      PotShift{SeedType::KERNELPULT, -5},
    PotShift{SeedType::MELONPULT, -5},        PotShift{SeedType::WINTERMELON, -5},
    PotShift{SeedType::REVERSE_REPEATER, -5}, PotShift{SeedType::MAGNETSHROOM, -3},
    PotShift{SeedType::PEASHOOTER, -2},       PotShift{SeedType::REPEATER, -2},
    PotShift{SeedType::SCAREDYSHROOM, -2},    PotShift{SeedType::UMBRELLA, -2},
    PotShift{SeedType::GOLD_MAGNET, -2},      PotShift{SeedType::SNOWPEA, -1},
    PotShift{SeedType::CACTUS, -1},
};

// Picture variations of the plant pictures.
constexpr int32_t kPotVariation = 13;
constexpr int32_t kWaterPotVariation = 14;
constexpr int32_t kSproutVariation = 15;
constexpr int32_t kAquariumVariation = 17;
constexpr int32_t kSunShroomVariation = 18;
constexpr int32_t kMarigoldSproutVariation = 19;

// Replaces the caller's scale for the pot alone; the plant in it still uses the caller's scale.
constexpr float kSmallPotScale = 0.5f;
constexpr int32_t kPotDrop = 8;
constexpr float kStageOneScale = 0.5f;
constexpr int32_t kStageOneLift = 4;
constexpr float kStageTwoScale = 0.75f;
constexpr int32_t kStageTwoLift = 2;

// Callers turn the kind into a size_t index after this test, so the lower bound matters as much as
// the upper one: -1 would become a huge index.
bool IsDrawableKind(int32_t seedType) {
    return seedType >= 0 && seedType < kPlantKindCount;
}

void LogBadKindOnce(int32_t seedType) {
    static std::atomic<bool> logged{false};
    // exchange returns the previous value, so exactly one caller sees false, even with several
    // threads. Later bad kinds stay silent, different ones included, which keeps a broken record
    // from filling the log on each frame.
    if (!logged.exchange(true)) Kavo::LogLine("potted plant: no picture for kind " + std::to_string(seedType));
}

/// The still picture the drawer shows for the kind and variation, for its width.
const Kavo::Image* PlantPicture(SeedType drawn, int32_t variation) {
    if (variation == PictureDrawer::kSproutVariation) return GetResourceById(ResourceId::IMAGE_CACHED_SPROUT);
    if (variation == PictureDrawer::kMarigoldSproutVariation) {
        return GetResourceById(ResourceId::IMAGE_CACHED_MARIGOLD_SPROUT);
    }
    // Relies on the plant picture ids being consecutive in seed order: seed number 5 is the id of
    // IMAGE_CACHED_PLANT_00 plus 5.
    return GetResourceById(static_cast<int32_t>(ResourceId::IMAGE_CACHED_PLANT_00) + SeedNumber(drawn));
}

}  // namespace

void ZenGarden::ApplyPlantOffsetLayout() {
    // Each call starts again from the unscaled table, so a second call after a layout change does
    // not scale values that were already scaled. The two loops below overwrite pot columns and
    // therefore have to come after this copy.
    for (size_t seed = 0; seed < plantOffsets.size(); ++seed) plantOffsets[seed] = kGardenPlantOffsets[seed];
    for (Offsets& row : plantOffsets) row[PotY] = ScaleByResolutionFactor(kPotPictureY);
    for (const PotShift& shift : kPotShifts) {
        plantOffsets[static_cast<size_t>(SeedNumber(shift.seed))][PotX] = ScaleByResolutionFactor(shift.x);
    }
}

float ZenGarden::PlantBodyOffsetX(const PottedPlant& plant) const {
    // A stage 0 plant is shown as a sprout, so it takes the sprout's row whatever it will grow
    // into. For kind 0 at a later stage, facing 1 gives -35 and any other facing gives 0.
    const int32_t seed = plant.stage == 0 ? SeedNumber(SeedType::SPROUT) : plant.seedType;
    if (!IsDrawableKind(seed)) return 0.0f;
    const Offsets& row = plantOffsets[static_cast<size_t>(seed)];
    return static_cast<float>(plant.facing == 1 ? row[BodyXMirrored] : row[BodyX]);
}

// Takes a bare kind and knows nothing of the stage, so a caller with a stage 0 plant has to pass
// the sprout's number itself. Kind 11 gives 70; a kind outside the table gives 0.
float ZenGarden::PlantBodyOffsetY(int32_t seedType) const {
    if (!IsDrawableKind(seedType)) return 0.0f;
    return static_cast<float>(plantOffsets[static_cast<size_t>(seedType)][BodyY]);
}

void ZenGarden::DrawPottedPlant(Kavo::Graphics* g, float x, float y, const PottedPlant& plant, float scale,
                                bool withPot, bool smallPot) const {
    if (g == nullptr) return;
    if (!IsDrawableKind(plant.seedType)) {
        LogBadKindOnce(plant.seedType);
        return;
    }
    const bool marigold = plant.seedType == SeedNumber(SeedType::MARIGOLD);
    const bool inAquarium = plant.location == static_cast<int32_t>(GardenKind::Aquarium);
    SeedType drawn = static_cast<SeedType>(plant.seedType);
    int32_t variation = plant.drawVariation;
    // The order of these branches decides: stage 0 wins over the aquarium and sun-shroom pictures,
    // so a young SEASHROOM in the aquarium is still drawn as a sprout. With no match, the record's
    // own variation stands.
    if (plant.stage == 0) {
        drawn = SeedType::SPROUT;
        variation = marigold ? kMarigoldSproutVariation : kSproutVariation;
    } else if (inAquarium && (drawn == SeedType::TANGLEKELP || drawn == SeedType::SEASHROOM)) {
        variation = kAquariumVariation;
    } else if (drawn == SeedType::SUNSHROOM) {
        variation = kSunShroomVariation;
    }

    const PictureDrawer* drawer = app != nullptr ? app->mPictureDrawer.get() : nullptr;
    if (drawer == nullptr) return;
    // The scales are changed several times below; working on a copy leaves the caller's scale as
    // it was. The scale argument replaces the one in g and is not multiplied with it.
    Kavo::Graphics copy(*g);
    copy.mScaleX = scale;
    copy.mScaleY = scale;
    if (withPot) {
        const float potScale = smallPot ? kSmallPotScale : scale;
        copy.mScaleX = potScale;
        copy.mScaleY = potScale;
        // Asks about the drawn kind, so a stage 0 record is judged as SPROUT and not as the plant
        // it will become.
        const int32_t potVariation = Plant::IsAquatic(drawn) ? kWaterPotVariation : kPotVariation;
        // The drop shrinks with the pot: if the layout turns 8 into 8, a pot at scale 1 sits 8
        // lower and a small pot 4 lower.
        drawer->DrawSeedPicture(&copy, x, y + static_cast<float>(ScaleByResolutionFactor(kPotDrop)) * potScale,
                                SeedType::FLOWERPOT, potVariation, false);
        copy.mScaleX = scale;
        copy.mScaleY = scale;
    }
    // Must come before the pot offsets, because the negative scale also flips their horizontal
    // part: a PotX of -5 at scale 1 moves the plant by -5 normally and by +5 when mirrored.
    if (plant.facing == 1) copy.mScaleX = -scale;

    float offsetX = 0.0f;
    float offsetY = 0.0f;
    if (withPot) {
        const Offsets& row = plantOffsets[static_cast<size_t>(SeedNumber(drawn))];
        offsetY += static_cast<float>(row[PotY]) * copy.mScaleY;
        offsetX += static_cast<float>(row[PotX]) * copy.mScaleX;
    }
    // The shrink comes after the pot offsets, so they still use the full scale and a young plant
    // stays at the pot's centre line. The lift is a plain layout distance that ignores the scale
    // argument. Stages other than 1 and 2 keep the full scale here.
    if (plant.stage == 1) {
        copy.mScaleX *= kStageOneScale;
        copy.mScaleY *= kStageOneScale;
        offsetY -= static_cast<float>(ScaleByResolutionFactor(kStageOneLift));
    } else if (plant.stage == 2) {
        copy.mScaleX *= kStageTwoScale;
        copy.mScaleY *= kStageTwoScale;
        offsetY -= static_cast<float>(ScaleByResolutionFactor(kStageTwoLift));
    }
    // A picture drawn at a negative horizontal scale reaches left from its point; the mirrored plant keeps the
    // box the unmirrored one fills, so it stands on its pot.
    if (plant.facing == 1) {
        if (const Kavo::Image* picture = PlantPicture(drawn, variation)) {
            // mScaleX is negative here, so the subtraction moves the plant to the right. With a
            // picture 80 wide at scale 1 and stage 1, mScaleX is -0.5 and the shift is +40. The
            // stage scale must already be applied, or the box would be too wide.
            offsetX -= static_cast<float>(picture->GetWidth()) * copy.mScaleX;
        }
    }
    drawer->DrawSeedPicture(&copy, x + offsetX, y + offsetY, drawn, variation, false);
}

// ---- Need bubbles and free-cell markers ----

namespace {

constexpr int32_t kAlmanacDialogId = 3;
constexpr int32_t kBubbleShiftX = 5;
constexpr int32_t kBubbleRiseMain = 36;
constexpr int32_t kBubbleRiseElsewhere = 20;
constexpr int32_t kNeedX = 55;
constexpr int32_t kWaterY = 10;
// Indexed by the need minus Fertilizer, the same number that selects the icon's cel.
constexpr std::array<int32_t, 3> kIconY = {5, 7, 7};  // fertiliser, bug spray, music
constexpr int32_t kMarkerShiftX = 33;
constexpr int32_t kMarkerShiftY = 13;
constexpr float kMarkerScale = 1.7f;

/// The garden tool the board's touches hold, the first one found; `CursorType::Normal` for none.
CursorType HeldTool(const Board& board) {
    for (const BoardTouch& slot : board.touches) {
        if (slot.cursor.cursorType != CursorType::Normal) return slot.cursor.cursorType;
    }
    return CursorType::Normal;
}

/// The need a tool cursor answers, or none for anything but the four care tools.
GardenNeed NeedAnsweredBy(CursorType tool) {
    switch (tool) {
        case CursorType::WateringCan:
            return GardenNeed::Water;
        case CursorType::Fertilizer:
            return GardenNeed::Fertilizer;
        case CursorType::BugSpray:
            return GardenNeed::BugSpray;
        case CursorType::Phonograph:
            return GardenNeed::Music;
        default:
            return GardenNeed::None;
    }
}

}  // namespace

void ZenGarden::DrawPlantNeed(Kavo::Graphics* g, const Plant& plant) const {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    if (g == nullptr || board == nullptr) return;
    const auto records = Records();
    // gardenIndex points into the player's records, and a plant outside that range has no record
    // to ask for a need.
    if (plant.gardenIndex < 0 || plant.gardenIndex >= static_cast<int32_t>(records.size())) return;
    const GardenNeed need = GetPlantNeed(records[static_cast<size_t>(plant.gardenIndex)]);
    if (need == GardenNeed::None) return;
    const GardenNeed answered = NeedAnsweredBy(HeldTool(*board));
    // Holding a care tool hides the bubbles it cannot answer: with the watering can, only water
    // drops remain. An empty hand or any other cursor yields None and filters nothing.
    if (answered != GardenNeed::None && answered != need) return;
    float x = ScaleByArtScaleF(static_cast<float>(plant.x));
    float y = ScaleByArtScaleF(static_cast<float>(plant.y));
    if (!app->IsDialogOpen(kAlmanacDialogId)) {
        x += static_cast<float>(ScaleByArtScale(kBubbleShiftX));
        y -= static_cast<float>(
            ScaleByArtScale(gardenKind == GardenKind::Main ? kBubbleRiseMain : kBubbleRiseElsewhere));
    }
    const float needX = x + static_cast<float>(ScaleByArtScale(kNeedX));
    if (need == GardenNeed::Water) {
        if (IMAGE_WATERDROP != nullptr)
            g->DrawImageF(IMAGE_WATERDROP, needX, y + static_cast<float>(ScaleByArtScale(kWaterY)));
        return;
    }
    if (IMAGE_ZEN_NEED_ICONS == nullptr) return;
    // Counts on Fertilizer, BugSpray and Music being consecutive in that order, giving 0, 1 and 2.
    // Water has to return earlier, since it has no entry in kIconY.
    const auto cel = static_cast<size_t>(static_cast<int32_t>(need) - static_cast<int32_t>(GardenNeed::Fertilizer));
    DrawImageCelF(g, IMAGE_ZEN_NEED_ICONS, needX, y + static_cast<float>(ScaleByArtScale(kIconY[cel])),
                  static_cast<int32_t>(cel), 0);
}

void ZenGarden::DrawFreeSpotMarkers(Kavo::Graphics* g) const {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    if (g == nullptr || board == nullptr || IMAGE_RUDIVUHADOW == nullptr) return;
    // The other gardens show no markers, whatever the player is holding.
    if (gardenKind != GardenKind::Mushroom && gardenKind != GardenKind::Aquarium) return;
    for (const BoardTouch& slot : board->touches) {
        const CursorType held = slot.cursor.cursorType;
        if (held != CursorType::PlantFromGlove && held != CursorType::PlantFromWheelbarrow &&
            held != CursorType::Wheelbarrow) {
            continue;
        }
        for (const GardenSpot& spot : SpotsOf(gardenKind)) {
            // A cell with a plant in its normal position is taken and gets no marker.
            if (board->GetTopPlantAt(spot.column, spot.row, TopPlant::OnlyNormalPosition) != nullptr) continue;
            DrawImageCelRowScaledF(
                g, IMAGE_RUDIVUHADOW,
                ScaleByArtScaleF(static_cast<float>(spot.x)) - static_cast<float>(ScaleByArtScale(kMarkerShiftX)),
                ScaleByArtScaleF(static_cast<float>(spot.y)) + static_cast<float>(ScaleByArtScale(kMarkerShiftY)), 0, 0,
                kMarkerScale, kMarkerScale);
        }
    }
}
