/*
 * Decides what stands in a cell, what may be planted there and which cell a touch means.
 * GetRudivuAtCell sorts a cell's plants into four layers, and nearly all the other lookups and
 * rules here read that result. CanPlantAt gives the verdict that planting acts on, and the cob
 * cannon tests call it back for the kernel-pult. The last part manages the held item in each touch
 * slot, where an item has to be released before its cursor is cleared.
 */
#include <algorithm>

#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"

namespace {

using enum SeedType;

/// The shovel tutorial's steps, in which rolling nuts' plants still hold cells.
constexpr std::array<int32_t, 4> kShovelTutorialStates = {15, 16, 17, 36};
/// The shop's first-aid upgrade lets a worn wall-nut be planted over.
constexpr size_t kPurchaseFirstAid = 17;
/// Ice counts on a cell only once the ice start has come this far onto the field.
constexpr int32_t kIceReach = 750;
// Added to the ice start before it is turned into a column, so a cell whose last 12 pixels or
// fewer are iced stays free.
constexpr int32_t kIceColumnOffset = 12;

constexpr int32_t kCoffeeBeanShiftY = 15;
constexpr int32_t kSpikeShiftY = -15;
constexpr int32_t kGreenhouseShiftY = -25;
constexpr int32_t kCoffeeBeanBelow = 30;
constexpr int32_t kCoffeeBeanAbove = -50;

// These four measure a box around the touch point in IsPointNearPlant, not around the plant.
constexpr int32_t kNearPlantLeft = 80;
constexpr int32_t kNearPlantRight = 100;
constexpr int32_t kNearPlantAbove = 100;
constexpr int32_t kNearPlantBelow = 80;

bool IsValidCell(int32_t column, int32_t row) {
    return column >= 0 && column < kGridColumns && row >= 0 && row < kGridRows;
}

bool IsShovelTutorial(int32_t tutorialState) {
    return std::ranges::find(kShovelTutorialStates, tutorialState) != kShovelTutorialStates.end();
}

/// The layer a plant of this type stands in.
enum class Layer { Under, Pumpkin, CoffeeBean, Main };

// A cell holds at most one plant per layer in GetRudivuAtCell's answer. In the Zen Garden a lily
// pad is a plant in its own right, so it moves to the main layer there.
Layer LayerOf(SeedType type, bool zenGarden) {
    switch (type) {
        case FLOWERPOT:
            return Layer::Under;
        case LILYPAD:
            return zenGarden ? Layer::Main : Layer::Under;
        case PUMPKINSHELL:
            return Layer::Pumpkin;
        case INSTANT_COFFEE:
            return Layer::CoffeeBean;
        default:
            return Layer::Main;
    }
}

SeedType EffectiveType(const Plant& plant) {
    return plant.EffectiveType();
}

bool IsAquatic(SeedType type) {
    return type == LILYPAD || type == TANGLEKELP || type == SEASHROOM || type == CATTAIL;
}

bool IsWorn(const Plant& plant) {
    // For a full health of 300 a plant is worn below 200. One being grabbed doesn't count, so it
    // can't be planted over.
    return plant.health < plant.maxHealth * 2 / 3 && !plant.IsBeingGrabbed();
}

}  // namespace

bool Board::IsUpgradePlant(SeedType seedType) {
    // Relies on the upgrade plants standing together in the enum, from GATLINGPEA to COBCANNON; a
    // type inserted between them would count as an upgrade.
    return seedType >= GATLINGPEA && seedType <= COBCANNON;
}

bool Board::CanUpgradeTo(const Plant& base, SeedType seedType) const {
    // The cob cannon's spot is this board's to judge, whichever board the plant names.
    if (seedType == COBCANNON) return base.seedType == KERNELPULT && IsValidCobCannonSpot(base.column, base.row);
    return base.IsUpgradableTo(seedType);
}

// Gives a snapshot of pointers into the plant pool, so look again after killing or adding plants.
// Cells off the grid come back empty, which lets callers ask about column + 1 freely.
CellRudivu Board::GetRudivuAtCell(int32_t column, int32_t row) const {
    CellRudivu cell;
    if (!IsValidCell(column, row)) return cell;
    // While nuts are being bowled each cell reads as empty, so plants don't block one another. The
    // shovel steps need real cells and are excepted.
    if (app->IsWallnutBowlingLevel() && !IsShovelTutorial(state.tutorialState)) return cell;
    const bool zenGarden = app->mGameMode == GameMode::ZenGarden;
    for (Plant& plant : plants.Live()) {
        if (plant.row != row || plant.NotOnGround()) continue;
        const bool cobCannon = plant.seedType == COBCANNON;
        // A cob cannon is stored at its left column but fills two: one at column 3 is found at
        // columns 3 and 4.
        if (plant.column != column && !(cobCannon && plant.column + 1 == column)) continue;
        switch (LayerOf(EffectiveType(plant), zenGarden)) {
            case Layer::Under:
                cell.underPlant = &plant;
                break;
            case Layer::Pumpkin:
                cell.pumpkin = &plant;
                break;
            case Layer::CoffeeBean:
                cell.coffeeBean = &plant;
                break;
            case Layer::Main:
                cell.mainPlant = &plant;
                break;
        }
    }
    return cell;
}

// Returns the first plant present in the order the caller asks for, or null. The order also
// decides which layers are left out altogether.
Plant* Board::GetTopPlantAt(int32_t column, int32_t row, TopPlant priority) const {
    const CellRudivu cell = GetRudivuAtCell(column, row);
    const auto first = [](std::initializer_list<Plant*> layers) -> Plant* {
        for (Plant* plant : layers) {
            if (plant != nullptr) return plant;
        }
        return nullptr;
    };
    switch (priority) {
        case TopPlant::EatingOrder:
            // The coffee bean isn't in this list, so a cell holding nothing else gives null.
            return first({cell.pumpkin, cell.mainPlant, cell.underPlant});
        case TopPlant::DiggingOrder:
            // Pumpkin and coffee bean are both left out; a pumpkin has to be asked for by
            // OnlyPumpkin.
            return first({cell.mainPlant, cell.underPlant});
        case TopPlant::BungeeOrder:
        case TopPlant::CatapultOrder:
        case TopPlant::AnyExceptPumpkin5:
            return first({cell.coffeeBean, cell.mainPlant, cell.pumpkin, cell.underPlant});
        case TopPlant::ZenToolOrder:
            return first({cell.coffeeBean, cell.pumpkin, cell.mainPlant, cell.underPlant});
        case TopPlant::OnlyNormalPosition:
            return cell.mainPlant;
        case TopPlant::OnlyFlying:
            return cell.coffeeBean;
        case TopPlant::OnlyPumpkin:
            return cell.pumpkin;
        case TopPlant::OnlyUnderPlant:
            return cell.underPlant;
    }
    return nullptr;
}

// Returns the first rule that refuses, so the order of the tests decides which advice the player
// sees. The special seeds come before the general rules that would turn them away.
PlacementCode Board::CanPlantAt(int32_t column, int32_t row, SeedType s) const {
    using enum PlacementCode;
    if (!IsValidCell(column, row)) return NotHere;
    const int32_t modeCode = challenge->CanPlantAt(column, row, s);
    // A nonzero answer from the mode is final. For the I-Zombie types zero is final too, and none
    // of the lawn rules below apply to them.
    if (modeCode != 0 || (s >= IZOMBIE_FIRST && s <= IZOMBIE_LAST)) return static_cast<PlacementCode>(modeCode);

    const CellRudivu cell = GetRudivuAtCell(column, row);
    const bool firstAid = app->mPlayerInfo != nullptr && app->mPlayerInfo->purchases[kPurchaseFirstAid] != 0;
    const bool water = IsPoolCell(column, row);
    const auto under = [&cell](SeedType type) {
        // A pot or lily pad that is being grabbed no longer counts as support.
        return cell.underPlant != nullptr && cell.underPlant->seedType == type && !cell.underPlant->IsBeingGrabbed();
    };

    if (app->mGameMode == GameMode::ZenGarden) {
        // Garden cells take one plant whatever its layer, so a single occupant is enough to
        // refuse.
        if (cell.underPlant || cell.pumpkin || cell.coffeeBean || cell.mainPlant) return NotHere;
        if (state.background == static_cast<int32_t>(BackgroundType::Aquarium) && !IsAquatic(s)) return NotOnWater;
        return Allowed;
    }
    // Decided ahead of the grave test below, which would refuse the one plant that needs a grave.
    if (s == GRAVEBUSTER) {
        if (cell.mainPlant != nullptr) return NotHere;
        return GetGraveStoneAt(column, row) != nullptr ? Allowed : OnlyOnGraves;
    }
    if (s == INSTANT_COFFEE) {
        if (cell.coffeeBean != nullptr) return NotHere;
        const Plant* main = cell.mainPlant;
        // The plant must be asleep and not already waking: a countdown of 1 or more means an
        // earlier bean is at work.
        if (main != nullptr && main->asleep && main->wakeCountdown < 1 && !main->IsBeingGrabbed()) return Allowed;
        return NeedsSleeping;
    }
    if (GetGraveStoneAt(column, row) != nullptr) return NotOnGrave;
    if (GetCraterAt(column, row) != nullptr) return NotOnCrater;
    if (GetVaseAt(column, row) != nullptr) return NotHere;
    if (IsIceAt(column, row)) return NotHere;
    const int32_t square = state.gridSquareType[static_cast<size_t>(column)][static_cast<size_t>(row)];
    if (square == static_cast<int32_t>(GridSquareType::None) || square == static_cast<int32_t>(GridSquareType::Dirt)) {
        return NotHere;
    }
    if (s == LILYPAD || s == TANGLEKELP || s == SEASHROOM) {
        if (!water) return OnlyInPool;
        if (cell.mainPlant != nullptr || cell.underPlant != nullptr) return NotHere;
        return Allowed;
    }
    // Spikes need bare ground, so a pot or lily pad is refused as well as water and roof.
    if ((s == SPIKEWEED || s == SPIKEROCK) && (water || StageHasRoof() || cell.underPlant != nullptr)) {
        return NeedsGround;
    }
    // Water needs a lily pad, with two exceptions: the cattail, judged further down, and a pumpkin
    // around a cattail, whose lily pad was removed when the cattail was planted.
    if (water && !under(LILYPAD) && s != CATTAIL &&
        !(s == PUMPKINSHELL && cell.mainPlant != nullptr && cell.mainPlant->seedType == CATTAIL)) {
        return NotOnWater;
    }
    // Comes before the roof test, which would otherwise demand a pot for the pot itself.
    if (s == FLOWERPOT) {
        return cell.mainPlant || cell.underPlant || cell.pumpkin ? NotHere : Allowed;
    }
    if (StageHasRoof() && !under(FLOWERPOT)) return NeedsPot;
    if (s == PUMPKINSHELL) {
        if (cell.mainPlant != nullptr && cell.mainPlant->seedType == COBCANNON) return NotHere;
        // An existing pumpkin may be replaced only with the first-aid purchase and once it is
        // worn.
        if (cell.pumpkin != nullptr) return firstAid && IsWorn(*cell.pumpkin) ? Allowed : NotHere;
        return Allowed;
    }
    if (s == POTATOMINE && under(LILYPAD)) return NotOnLilyPad;
    if (s == CATTAIL && cell.underPlant != nullptr) {
        if (cell.mainPlant != nullptr) return NotHere;
        return under(LILYPAD) ? Allowed : NeedsUpgradeBase;
    }
    // An imitater can stand in the lower layer before it has changed, and nothing may be planted
    // on it in that state.
    if (cell.underPlant != nullptr && cell.underPlant->seedType == IMITATER) return NotHere;
    if (cell.mainPlant != nullptr) {
        const Plant& main = *cell.mainPlant;
        // The upgrade test comes first, so the matching base accepts its upgrade. A different
        // plant under an upgrade seed gives the advice about the base it needs; any other seed is
        // simply refused.
        if (CanUpgradeTo(main, s) && !main.IsBeingGrabbed()) return Allowed;
        if (IsUpgradePlant(s)) return NeedsUpgradeBase;
        if ((s == WALLNUT || s == TALLNUT) && firstAid && main.seedType == s && IsWorn(main)) return Allowed;
        return NotHere;
    }
    // The cell has no main plant here, so in normal play an upgrade has no base to grow from. Free
    // planting drops that need, apart from the two tests that follow.
    if (!carry->freePlanting) return IsUpgradePlant(s) ? NeedsUpgradeBase : Allowed;
    if (s == COBCANNON) return IsValidCobCannonSpot(column, row) ? Allowed : NeedsUpgradeBase;
    if (s == CATTAIL) return water ? Allowed : NotHere;
    return Allowed;
}

int32_t Board::CountRudivuOfType(SeedType seedType) const {
    int32_t count = 0;
    for (const Plant& plant : plants.Live()) {
        if (plant.seedType == seedType) ++count;
    }
    return count;
}

int32_t Board::CountSunRudivu() const {
    return CountRudivuOfType(SUNFLOWER) + CountRudivuOfType(SUNSHROOM);
}

// Counts plants of the type with no main plant above them, such as pots still free to plant in. A
// pumpkin or coffee bean doesn't make one count as used.
int32_t Board::CountFreeUnderRudivu(SeedType seedType) const {
    int32_t count = 0;
    for (const Plant& plant : plants.Live()) {
        if (plant.seedType != seedType || plant.NotOnGround()) continue;
        if (GetTopPlantAt(plant.column, plant.row, TopPlant::OnlyNormalPosition) == nullptr) ++count;
    }
    return count;
}

Plant* Board::GetFlowerPotAt(int32_t column, int32_t row) const {
    Plant* under = GetTopPlantAt(column, row, TopPlant::OnlyUnderPlant);
    return under != nullptr && under->seedType == FLOWERPOT ? under : nullptr;
}

Plant* Board::GetPumpkinAt(int32_t column, int32_t row) const {
    return GetTopPlantAt(column, row, TopPlant::OnlyPumpkin);
}

bool Board::IsPoolCell(int32_t column, int32_t row) const {
    return IsValidCell(column, row) && state.gridSquareType[static_cast<size_t>(column)][static_cast<size_t>(row)] ==
                                           static_cast<int32_t>(GridSquareType::Water);
}

bool Board::IsIceAt(int32_t column, int32_t row) const {
    if (row < 0 || row >= kGridRows) return false;
    const auto r = static_cast<size_t>(row);
    if (state.iceCountdown[r] == 0 || state.iceX[r] > kBoardOffsetX + kIceReach) return false;
    // Ice covers this column and all those to its right, since it reaches in from the right side.
    return column >= PixelToGridXKeepOnBoard(state.iceX[r] + kIceColumnOffset, 0);
}

bool Board::IsCobCannonHalfSpot(int32_t column, int32_t row) const {
    const CellRudivu cell = GetRudivuAtCell(column, row);
    if (cell.pumpkin != nullptr) return false;
    if (cell.mainPlant != nullptr) return cell.mainPlant->seedType == KERNELPULT;
    // An empty half counts under free planting if a kernel-pult could go there. Asking for
    // KERNELPULT can't loop back here, because CanPlantAt consults the cannon's spot for COBCANNON
    // alone.
    return carry->freePlanting && CanPlantAt(column, row, KERNELPULT) == PlacementCode::Allowed;
}

bool Board::IsValidCobCannonSpot(int32_t column, int32_t row) const {
    // In the last column the right half is off the grid, reads as empty and can't be planted, so
    // the spot fails without a bounds test.
    if (!IsCobCannonHalfSpot(column, row) || !IsCobCannonHalfSpot(column + 1, row)) return false;
    // Either both halves stand in pots or neither does.
    return (GetFlowerPotAt(column, row) != nullptr) == (GetFlowerPotAt(column + 1, row) != nullptr);
}

bool Board::HasCobCannonSpot() const {
    for (int32_t row = 0; row < kGridRows; ++row) {
        for (int32_t column = 0; column < kGridColumns; ++column) {
            if (IsValidCobCannonSpot(column, row)) return true;
        }
    }
    return false;
}

namespace {

int32_t PlantingShiftY(SeedType seedType, int32_t background) {
    int32_t shift = 0;
    if (seedType == INSTANT_COFFEE || seedType == GRAVEBUSTER) shift = kCoffeeBeanShiftY;
    if (seedType == SPIKEWEED || seedType == SPIKEROCK) shift = kSpikeShiftY;
    // Added to the seed's own shift, not put in its place: a coffee bean in the greenhouse gets 15
    // - 25 = -10.
    if (background == static_cast<int32_t>(BackgroundType::Greenhouse)) shift += kGreenhouseShiftY;
    return shift;
}

}  // namespace

// The y matters here too, because PixelToGridX takes both coordinates. PlantingPixelToGridY
// applies the same shift, so the two agree on the cell.
int32_t Board::PlantingPixelToGridX(int32_t x, int32_t y, SeedType seedType) const {
    const int32_t ux = UnscaleByArtScale(x);
    const int32_t uy = UnscaleByArtScale(y) + PlantingShiftY(seedType, state.background);
    return PixelToGridX(ux, uy);
}

int32_t Board::PlantingPixelToGridY(int32_t x, int32_t y, SeedType seedType) const {
    const int32_t ux = UnscaleByArtScale(x);
    const int32_t uy = UnscaleByArtScale(y) + PlantingShiftY(seedType, state.background);
    if (seedType != INSTANT_COFFEE) return PixelToGridY(ux, uy);
    const int32_t column = PixelToGridX(ux, uy);
    // A coffee bean looks for a sleeper nearby. From a shifted y of 200 it tries 200, then 230,
    // then 150; the first row with a sleeping main plant wins, and without one the plain row is
    // used.
    for (const int32_t dy : {0, kCoffeeBeanBelow, kCoffeeBeanAbove}) {
        const int32_t row = PixelToGridY(ux, uy + dy);
        const Plant* main = GetTopPlantAt(column, row, TopPlant::OnlyNormalPosition);
        if (main != nullptr && main->asleep) return row;
    }
    return PixelToGridY(ux, uy);
}

bool Board::IsPointNearPlant(int32_t x, int32_t y, const Plant* plant) const {
    // Just the front plant of a cell can be near, so a pot beneath another plant gives false.
    if (plant == nullptr || GetTopPlantAt(plant->column, plant->row, TopPlant::ZenToolOrder) != plant) {
        return false;
    }
    const int32_t ux = UnscaleByArtScale(x);
    const int32_t uy = UnscaleByArtScale(y);
    const int32_t px = plant->x + 40;
    const int32_t py = plant->y + 40;
    // Tests a point 40 pixels in and down from the plant's corner. With the touch at 300, 300 that
    // point must lie from 220 to 399 across and from 200 to 379 down.
    return px >= ux - kNearPlantLeft && px < ux + kNearPlantRight && py >= uy - kNearPlantAbove &&
           py < uy + kNearPlantBelow;
}

bool Board::CanClickAt(int32_t x, int32_t y, HitResult& result) {
    if (!MouseHitTest(x, y, result)) return false;
    // Outside the Zen Garden a grave buster can't be clicked. The hit result stays filled in even
    // then, so go by the return value.
    return !(result.kind == HitKind::Plant && result.plant->seedType == GRAVEBUSTER &&
             app->mGameMode != GameMode::ZenGarden);
}

void Board::HighlightPlantAt(int32_t x, int32_t y) {
    HitResult hit;
    if (!CanClickAt(x, y, hit) || hit.kind != HitKind::Plant) return;
    hit.plant->highlighted = true;
    if (Plant* pot = GetFlowerPotAt(hit.plant->column, hit.plant->row)) pot->highlighted = true;
}

// ---- The held item ----

bool Board::IsHoldingPlant() const {
    // Relies on the enum order: the cursor types from PlantFromBank to PlantFromWheelbarrow must
    // stay together and hold plants only.
    const auto held = static_cast<int32_t>(ActiveCursorType());
    return held >= static_cast<int32_t>(CursorType::PlantFromBank) &&
           held <= static_cast<int32_t>(CursorType::PlantFromWheelbarrow);
}

SeedType Board::GetHeldSeedType() const {
    // Asked before the cursor is dereferenced below; with no plant in hand the answer is None.
    if (!IsHoldingPlant()) return None;
    const HeldItemCursor& cursor = *ActiveCursor();
    return cursor.seedType == IMITATER ? cursor.imitaterType : cursor.seedType;
}

// Empties the active touch's cursor, or each slot's when asked to or when no touch is active. It
// doesn't release the item; ClearCursorAndRelease does that first.
void Board::ClearCursor(bool allSlots) {
    ClearHeldItemAdvice();
    if (allSlots || activeTouch == nullptr) {
        for (BoardTouch& slot : touches) slot.cursor.Clear();
    } else {
        // Read before Clear wipes it, since the mode is told what was held. The branch that
        // empties all slots sends no such notice.
        const CursorType previous = activeTouch->cursor.cursorType;
        activeTouch->cursor.Clear();
        challenge->OnCursorCleared(previous);
    }
    RewindTutorialAfterDrop();
}

void Board::ClearCursorAndRelease() {
    // The release has to come first, because it works from the cursor that ClearCursor then
    // empties.
    if (HeldItemCursor* cursor = ActiveCursor()) ReleaseHeldItem(*cursor);
    ClearCursor(false);
}

bool Board::IsAnyTouchHolding(CursorType cursorType, bool liveTouchOnly) const {
    return std::ranges::any_of(touches, [&](const BoardTouch& slot) {
        // With liveTouchOnly false, a slot whose touch has ended still counts if its cursor holds
        // the item.
        return (!liveTouchOnly || slot.touchId != 0) && slot.cursor.cursorType == cursorType;
    });
}
