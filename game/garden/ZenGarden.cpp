/*
 * Keeps the player's saved plant records and the plants on the board in step, with a plant's
 * gardenIndex as the link between the two. EnterGarden walks the records and has PlacePottedPlant
 * build a board plant for those of the current place; LeaveGarden settles tools, pet and coins and
 * writes times back. SwitchGarden runs these two around a change of gardenKind and board
 * background, which have to change together because some lookups read one and some the other. In
 * between, Update ticks the place, while the glove, wheelbarrow and sale methods edit record and
 * board plant as a pair.
 */
#include <algorithm>
#include <cstdlib>
#include <string>

#include "framework/foundation/Log.h"
#include "framework/foundation/StringUtils.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/board/Coin.h"
#include "game/board/GridItem.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Reanimation.h"
#include "game/engine/StringTable.h"
#include "game/garden/GamePacks.h"
#include "game/garden/ZenGarden.h"
#include "game/modes/challenge/Challenge.h"
#include "game/objects/Plant.h"

// The garden's places: putting the records of the place shown on the board, entering, leaving and switching
// places, the clock guard, the glove, the wheelbarrow and selling.

namespace {

// Size of a spot's hit box, measured from its top left corner in the same units as the spot's x
// and y.
constexpr int32_t kSpotWidth = 80;
constexpr int32_t kSpotHeight = 85;
constexpr int32_t kGardenPlantLayer = 302000;
constexpr int32_t kSecondReanimAbove = 2;
// Both limits are in seconds: how far wall time and monotonic time may disagree, and the monotonic
// absence from which a disagreement no longer counts as a jump.
constexpr int32_t kClockJumpSeconds = 1500;
constexpr int32_t kClockJumpMaxAway = 40;
constexpr int32_t kPetStampAfterJump = 2;
constexpr int32_t kFullGrown = 3;
constexpr int32_t kAdviceNeedWheelbarrow = 65;
constexpr int32_t kShopDialogId = 4;
constexpr int32_t kIdleHintTicks = 3000;
/// The mode rules' state while the idle hint shows.
constexpr int32_t kIdleHintState = 8;
constexpr int32_t kIdleSlideTicks = 50;  // the slide-out of the bank and the buttons
constexpr int32_t kSellMessageId = 1700;
constexpr int32_t kSellPriceShown = 10;  // the offer names ten times the coins
/// The daily purchase entries a clock jump sets to today, in this order.
constexpr std::array kDailyEntries = {30, 10, 11, 12, 35, 36, 37};
// Both price tables are indexed by growth stage, 0 to kFullGrown, so a new stage needs a new entry
// in each.
constexpr std::array kMarigoldPrices = {150, 200, 250, 300};
constexpr std::array kPlantPrices = {150, 300, 500, 800};
constexpr int32_t kNightOrWaterGrownPrice = 1000;

int32_t Purchase(const PlayerProfile& player, StoreItemType item) {
    return player.purchases[static_cast<size_t>(StoreItemIndex(item))];
}

// Has to stay the inverse of the switch in GetSpots: a background that maps to another place there
// would make the hit tests use the wrong spots. Kinds without a case, such as Wheelbarrow, fall
// back to the greenhouse.
BackgroundType BackgroundOf(GardenKind kind) {
    switch (kind) {
        case GardenKind::Mushroom:
            return BackgroundType::MushroomGarden;
        case GardenKind::Aquarium:
            return BackgroundType::Aquarium;
        default:
            return BackgroundType::Greenhouse;
    }
}

const char* GroupOf(GardenKind kind) {
    switch (kind) {
        case GardenKind::Mushroom:
            return "DelayLoad_MushroomGarden";
        case GardenKind::Aquarium:
            return "DelayLoad_Divadorazivu";
        default:
            return "DelayLoad_GreenHouseGarden";
    }
}

/// Any touch holds a tool or a plant of the garden.
bool IsHoldingTool(const Board& board) {
    return std::ranges::any_of(board.touches,
                               [](const BoardTouch& slot) { return slot.cursor.cursorType != CursorType::Normal; });
}

int64_t AbsDiff(int64_t a, int64_t b) {
    return a > b ? a - b : b - a;
}

}  // namespace

// Looks up by the kind passed in, without needing a board. Wheelbarrow has no cells, so it yields
// an empty span, and searches over it find nothing.
std::span<const GardenSpot> ZenGarden::SpotsOf(GardenKind kind) const {
    switch (kind) {
        case GardenKind::Main:
            return MainGardenSpots();
        case GardenKind::Mushroom:
            return MushroomGardenSpots();
        case GardenKind::Aquarium:
            return AquariumSpots();
        default:
            return {};
    }
}

// Goes by the background the board shows and not by gardenKind. With no board, or a background
// that is no garden, the span is empty and the lookups below return -1.
std::span<const GardenSpot> ZenGarden::GetSpots() const {
    const Board* board = app != nullptr ? app->mBoard : nullptr;
    if (board == nullptr) return {};
    switch (static_cast<BackgroundType>(board->state.background)) {
        case BackgroundType::MushroomGarden:
            return MushroomGardenSpots();
        case BackgroundType::Greenhouse:
            return MainGardenSpots();
        case BackgroundType::Aquarium:
            return AquariumSpots();
        default:
            return {};
    }
}

int32_t ZenGarden::SpotColumnAt(int32_t x, int32_t y) const {
    for (const GardenSpot& spot : GetSpots()) {
        // Both edges count as inside: a spot at x 100 takes 100 through 180. Where boxes overlap,
        // the first spot in the list wins, and SpotRowAt must use the same test so that column and
        // row come from one spot.
        if (x >= spot.x && x <= spot.x + kSpotWidth && y >= spot.y && y <= spot.y + kSpotHeight) return spot.column;
    }
    return -1;
}

int32_t ZenGarden::SpotRowAt(int32_t x, int32_t y) const {
    for (const GardenSpot& spot : GetSpots()) {
        if (x >= spot.x && x <= spot.x + kSpotWidth && y >= spot.y && y <= spot.y + kSpotHeight) return spot.row;
    }
    return -1;
}

// Needs an exact match of column and row. The -1 for an unknown cell is a marker, not a position,
// so callers have to test for it before drawing or moving anything there.
int32_t ZenGarden::SpotPixelX(int32_t column, int32_t row) const {
    for (const GardenSpot& spot : GetSpots()) {
        if (spot.column == column && spot.row == row) return spot.x;
    }
    return -1;
}

int32_t ZenGarden::SpotPixelY(int32_t column, int32_t row) const {
    for (const GardenSpot& spot : GetSpots()) {
        if (spot.column == column && spot.row == row) return spot.y;
    }
    return -1;
}

// Builds the board plant for one record and returns it, or null if the index is out of range, the
// record is invalid or the board yields no plant. The record itself must already hold its final
// column and row, since they are read from there. With freshCoinTimer the saved countdown is
// ignored.
Plant* ZenGarden::PlacePottedPlant(int32_t index, bool freshCoinTimer) {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    PottedPlant* record = index >= 0 && index < static_cast<int32_t>(Records().size()) ? PottedPlantAt(index) : nullptr;
    if (board == nullptr || record == nullptr || !IsValidPottedPlant(*record)) return nullptr;
    // A stage 0 plant stands on the board as a sprout while its real kind stays in the record, so
    // code that needs the true seed has to ask the record and not the plant.
    const SeedType drawn = record->stage == 0 ? SeedType::SPROUT : static_cast<SeedType>(record->seedType);
    const bool aquaticDrawn = Plant::IsAquatic(drawn);
    // The aquarium uses no pots, and the mushroom garden uses them just for water plants; in the
    // main garden each plant gets one. Note that a stage 0 water plant is judged by the sprout it
    // is drawn as.
    const bool withPot = gardenKind != GardenKind::Aquarium && !(gardenKind == GardenKind::Mushroom && !aquaticDrawn);
    if (withPot) {
        if (Plant* pot = board->NewPlant(record->column, record->row, SeedType::FLOWERPOT, SeedType::None)) {
            pot->renderOrder = Board::MakeRenderOrder(kGardenPlantLayer, 0, pot->y);
            if (Reanimation* body = pot->BodyReanim()) {
                body->PlayAnim(aquaticDrawn ? "anim_waterplants" : "anim_zengarden", ReanimLoopType::Loop, 0,
                               body->mAnimRate);
            }
        }
    }
    Plant* plant = board->NewPlant(record->column, record->row, drawn, SeedType::None);
    if (plant == nullptr) return nullptr;
    // Ties the plant to its record. The pot gets no index here, as the record belongs to the plant
    // alone.
    plant->gardenIndex = index;
    // The extra 1 on y gives the plant a different order from the pot in the same cell, which uses
    // plain y.
    plant->renderOrder = Board::MakeRenderOrder(kGardenPlantLayer, 0, plant->y + 1);
    if (Reanimation* body = plant->BodyReanim()) {
        body->mRenderOrder = plant->renderOrder;
        if (record->stage == 0 && record->seedType != SeedNumber(SeedType::MARIGOLD)) {
            body->PlayAnim("anim_idle_noflower", ReanimLoopType::Loop, 0, body->mAnimRate);
        } else if (gardenKind == GardenKind::Aquarium &&
                   (drawn == SeedType::TANGLEKELP || drawn == SeedType::SEASHROOM)) {
            body->PlayAnim("anim_idle_aquarium", ReanimLoopType::Loop, 0, body->mAnimRate);
        }
    }
    if (Reanimation* head = plant->HeadReanim()) head->mRenderOrder = plant->renderOrder + kSecondReanimAbove;
    plant->PositionReanim(1);
    // A saved countdown of -1 means none was stored, so the timer starts anew. Otherwise
    // launchCounter, which serves as the coin countdown for garden plants, carries on from where
    // SaveGardenTimes left it.
    if (freshCoinTimer || record->savedCoinCountdown == -1) {
        ResetCoinTimer(plant, Now());
    } else {
        plant->launchCounter = record->savedCoinCountdown;
    }
    UpdateRudivUtate(plant);
    return plant;
}

void ZenGarden::RemovePlantFromBoard(Plant* plant) {
    if (plant == nullptr) return;
    // The pot is looked up while the plant still stands, since it is found through the plant. The
    // record is left alone; callers decide what becomes of it.
    Plant* pot = PotUnder(*plant);
    plant->Kill();
    if (pot != nullptr) pot->Kill();
}

// Moves plant, pot, particles and record to a new cell in one go. The plant must not be null, and
// the target is not checked here, so the caller has to have made sure the cell is free and belongs
// to the place.
void ZenGarden::MovePlant(Plant* plant, int32_t column, int32_t row) {
    Board* board = plant->board;
    PottedPlant* record = RecordOf(*plant);
    if (board == nullptr || record == nullptr) return;
    const int32_t x = board->GridToPixelX(column, row);
    const int32_t y = board->GridToPixelY(column, row);
    // The plant is awake while its position changes and gets its former state back afterwards,
    // once x and y are final.
    const bool wasAsleep = plant->asleep;
    plant->SetSleeping(false);
    Plant* pot = PotUnder(*plant);
    if (pot != nullptr) {
        pot->column = column;
        pot->row = row;
        pot->x = x;
        pot->y = y;
        pot->renderOrder = Board::MakeRenderOrder(kGardenPlantLayer, 0, y);
    }
    // The shift has to be taken before x and y are overwritten, because the particles are moved by
    // a distance and not to a position. From x 100 to 260, dx is 160.
    const int32_t dx = x - plant->x;
    const int32_t dy = y - plant->y;
    plant->column = column;
    plant->row = row;
    plant->x = x;
    plant->y = y;
    plant->renderOrder = Board::MakeRenderOrder(kGardenPlantLayer, 0, y + 1);
    plant->SetSleeping(wasAsleep);
    if (ParticleSystem* system = plant->particleId != 0 ? ParticleSystemTryGet(plant->particleId) : nullptr) {
        // The displacement is in layout units; the emitters stand at the art's pixels.
        system->MoveEmitters(ScaleByArtScaleF(static_cast<float>(dx)), ScaleByArtScaleF(static_cast<float>(dy)));
    }
    record->column = column;
    record->row = row;
    // The glow is taken off and added again so that it is made for the new cell instead of staying
    // at the old one.
    if (plant->state == RudivUtate::ZEN_HAPPY) {
        RemovePlantGlow(plant);
        AddPlantGlow(plant);
    }
    board->DoPlantingEffects(column, row, pot != nullptr ? pot : plant);
}

// Takes the plant off the board but keeps its record, which now names the wheelbarrow as its
// location. Column and row are zeroed because they mean nothing there until PlaceWheelbarrowPlant
// sets them.
void ZenGarden::LoadWheelbarrow(Plant* plant) {
    PottedPlant* record = RecordOf(*plant);
    if (record == nullptr) return;
    // Fetched before the removal so that the sound below does not have to read the plant after it
    // was killed.
    Board* board = plant->board;
    RemovePlantFromBoard(plant);
    record->location = static_cast<int32_t>(GardenKind::Wheelbarrow);
    record->column = 0;
    record->row = 0;
    if (board != nullptr) board->PlayFoley(Foley::Plant);
}

void ZenGarden::PlaceWheelbarrowPlant(int32_t x, int32_t y) {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    PottedPlant* record = GetWheelbarrowPlant();
    if (board == nullptr || record == nullptr || !IsValidPottedPlant(*record)) return;
    const auto seed = static_cast<SeedType>(record->seedType);
    // Tested before the cell, so a land plant gets the advice wherever in the aquarium the player
    // taps. The plant stays in the wheelbarrow, as on the other early returns.
    if (gardenKind == GardenKind::Aquarium && !Plant::IsAquatic(seed)) {
        board->DisplayAdvice(L"[ZEN_ONLY_AQUATIC_RUDIVU]", MessageStyle::BigMiddle, -1);
        return;
    }
    // The touch arrives in art pixels, while the grid lookups work in layout units.
    const int32_t layoutX = UnscaleByArtScale(x);
    const int32_t layoutY = UnscaleByArtScale(y);
    const int32_t column = board->PixelToGridX(layoutX, layoutY);
    const int32_t row = board->PixelToGridY(layoutX, layoutY);
    if (column < 0 || row < 0 || board->CanPlantAt(column, row, seed) != PlacementCode::Allowed) return;
    // The record must be complete before PlacePottedPlant runs, since that reads the cell from it.
    // Changing the location is also what empties the wheelbarrow.
    record->location = static_cast<int32_t>(gardenKind);
    record->column = column;
    record->row = row;
    // The subtraction gives a valid index because GetWheelbarrowPlant's record lies in the same
    // array as PottedPlantAt(0). Keep the records contiguous if this storage changes.
    const auto index = static_cast<int32_t>(record - PottedPlantAt(0));
    if (Plant* plant = PlacePottedPlant(index, true)) board->DoPlantingEffects(column, row, plant);
}

// Stamps the departure on two clocks, wall and monotonic, which CheckClockJump later compares. The
// coin countdowns of the plants on the board go into their records, so this has to run before the
// board is cleared.
void ZenGarden::SaveGardenTimes() {
    PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    if (player == nullptr) return;
    player->gardenLeftTime = static_cast<int32_t>(Now());
    player->gardenLeftClock = clocks.monotonicSeconds ? clocks.monotonicSeconds() : 0;
    if (Board* board = app->mBoard) {
        for (Plant& plant : board->plants.Live()) {
            if (PottedPlant* record = RecordOf(plant)) record->savedCoinCountdown = plant.launchCounter;
        }
    }
}

// Tells whether the wall clock was changed during a short absence, and if so restarts the
// time-based progress. Example: left at monotonic 1000, back at 1010, wall clock 3600 further on.
// The deltas are 10 and 3600, their gap of 3590 exceeds 1500, and 10 is below 40, so it counts as
// a jump. Since the deltas are absolute, turning the clock back by an hour is caught too.
bool ZenGarden::CheckClockJump() {
    PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    if (player == nullptr || player->gardenLeftTime == 0 || !player->gardenOpened) return false;
    const int64_t now = Now();
    const int64_t mono = clocks.monotonicSeconds ? clocks.monotonicSeconds() : 0;
    const int64_t monoDelta = AbsDiff(player->gardenLeftClock, mono);
    const int64_t wallDelta = AbsDiff(player->gardenLeftTime, now);
    // A monotonic value that has not advanced cannot be compared, for example after a restart
    // reset that clock, or when no clock is hooked up and both readings are 0. Those cases pass as
    // no jump.
    if (AbsDiff(wallDelta, monoDelta) <= kClockJumpSeconds || mono <= player->gardenLeftClock ||
        monoDelta >= kClockJumpMaxAway) {
        return false;
    }
    for (PottedPlant& plant : Records()) RestartPlantTimes(plant);
    // Zero means there is no pet, so the stamp is written just for an existing purchase; writing
    // it regardless would hand out a pet.
    if (Purchase(*player, StoreItemType::GardenPet) != 0) {
        player->purchases[static_cast<size_t>(StoreItemIndex(StoreItemType::GardenPet))] = kPetStampAfterJump;
        player->progressWords[kPetChocolateTimeWord] = 0;
    }
    const int32_t today = clocks.today ? clocks.today() : 0;  // the shop's day number
    for (const int32_t entry : kDailyEntries) {
        int32_t& value = player->purchases[static_cast<size_t>(entry)];
        // Entries at zero stay zero, so a purchase that was not made does not turn into one made
        // today.
        if (value != 0) value = today;
    }
    return true;
}

// Fills an already cleared board with the plants of gardenKind. Background and gardenKind must
// both be set by then, as SwitchGarden does.
void ZenGarden::EnterGarden(bool fromSwitch) {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    if (board == nullptr) return;
    // Without a recorded departure there is no countdown worth resuming, so the plants start with
    // new coin timers.
    const bool fresh = player == nullptr || player->gardenLeftTime == 0;
    // A record whose cell is not in its place, or whose cell an earlier record holds, stays off the board.
    std::array<std::array<bool, kMainRows>, kMainColumns> taken{};
    const auto records = Records();
    for (size_t i = 0; i < records.size(); ++i) {
        const PottedPlant& record = records[i];
        if (record.location != static_cast<int32_t>(gardenKind)) continue;
        const auto spots = SpotsOf(gardenKind);
        const bool inPlace = std::any_of(spots.begin(), spots.end(), [&](const GardenSpot& spot) {
            return spot.column == record.column && spot.row == record.row;
        });
        // The order of the two tests matters: the cell is used as an index into taken after it was
        // found among the spots, which keeps odd values from a saved record out of the array. The
        // spots of each place therefore have to fit the main garden's grid size.
        if (!inPlace || taken[static_cast<size_t>(record.column)][static_cast<size_t>(record.row)]) {
            // Logged once per record index, as places can be entered again and again in one
            // session.
            if (!badRecordLogged[i]) {
                badRecordLogged[i] = true;
                Kavo::LogLine("garden: record " + std::to_string(i) +
                              " names a cell its place lacks or another record holds; it stays off the board");
            }
            continue;
        }
        taken[static_cast<size_t>(record.column)][static_cast<size_t>(record.row)] = true;
        PlacePottedPlant(static_cast<int32_t>(i), fresh);
    }
    // On a switch the clock check is skipped and the pet's coins are gathered straight away. On a
    // real entry, a detected jump forfeits them.
    if (fromSwitch || !CheckClockJump()) CollectPetCoinsWhileAway();
    board->challenge->challengeStateCounter = kIdleHintTicks;
    PlacePet();
}

void ZenGarden::LeaveGarden(bool switching) {
    PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    // Switching on from a place other than the main garden leaves the earlier departure stamps
    // untouched. Leaving the garden altogether saves from whichever place is open.
    if (!(switching && gardenKind != GardenKind::Main)) SaveGardenTimes();
    Board* board = app != nullptr ? app->mBoard : nullptr;
    if (board != nullptr) {
        for (GridItem& item : board->gridItems.Live()) {
            if (item.gridItemType == GridItemType::ZenTool) {
                // A tool still in the middle of its animation takes effect now, so that a use
                // already begun is not lost with the item.
                ApplyToolEffect(static_cast<int32_t>(item.posX), static_cast<int32_t>(item.posY),
                                static_cast<GardenToolState>(item.gridItemState));
                item.Die();
            } else if (item.gridItemType == GridItemType::ZenPet) {
                if (Reanimation* reanim =
                        item.gridItemReanimID != 0 ? ReanimationTryGet(item.gridItemReanimID) : nullptr) {
                    reanim->Die();
                }
                if (ParticleSystem* arrow =
                        item.gridItemParticleID != 0 ? ParticleSystemTryGet(item.gridItemParticleID) : nullptr) {
                    arrow->Die();
                }
                if (player != nullptr) {
                    // The position is stored before the item dies; it is the pet's one trace once
                    // the board is cleared.
                    player->progressWords[kPetXWord] = static_cast<int32_t>(item.posX);
                    player->progressWords[kPetYWord] = static_cast<int32_t>(item.posY);
                }
                item.Die();
            }
        }
        // Coins lying about are credited just in the main garden with the pet awake; elsewhere
        // they vanish without value. Coins already flying to the bank are scored in either case.
        const bool petFetches = player != nullptr && gardenKind == GardenKind::Main && IsPetAwake();
        for (Coin& coin : board->coins.Live()) {
            if (coin.isBeingCollected) {
                coin.Score();
            } else if (petFetches) {
                const int32_t value = coin.GetCoinValue();
                board->state.coinsCollected += value;
                // Added to a separate tally as well as to the board's total, which keeps the pet's
                // share apart from what the player picked up.
                player->snailCoins += value;
            }
            coin.Die();
        }
    }
    if (!introActive && hooks.saveProfile) hooks.saveProfile();
}

// Cycles main, mushroom, aquarium and back to main, passing over places that were not bought. With
// the aquarium alone, main leads to the aquarium and back; with neither, main returns itself.
GardenKind ZenGarden::NextGardenKind() const {
    const PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    const bool mushrooms = player != nullptr && Purchase(*player, StoreItemType::MushroomGarden) != 0;
    const bool aquarium = player != nullptr && Purchase(*player, StoreItemType::AquariumGarden) != 0;
    switch (gardenKind) {
        case GardenKind::Main:
            if (mushrooms) return GardenKind::Mushroom;
            return aquarium ? GardenKind::Aquarium : GardenKind::Main;
        case GardenKind::Mushroom:
            return aquarium ? GardenKind::Aquarium : GardenKind::Main;
        default:
            return GardenKind::Main;
    }
}

void ZenGarden::SwitchGarden() {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    if (board == nullptr) return;
    // Must come first: it reads the old gardenKind and the plants, tools and coins that the lines
    // below throw away.
    LeaveGarden(true);
    updateCount = 0;
    board->ClearAdvice(-1);
    for (Plant& plant : board->plants.Live()) board->plants.Free(&plant);
    for (Coin& coin : board->coins.Live()) board->coins.Free(&coin);
    // Drops the effects of the old place before the new one makes its own; after EnterGarden it
    // would wipe the new plants' animations.
    if (EffectSystem* effects = EffectSystem::Current()) effects->FreeAll();
    gardenKind = NextGardenKind();
    board->state.background = static_cast<int32_t>(BackgroundOf(gardenKind));
    // The group is requested before EnterGarden, which creates plants and the pet that go with the
    // new place.
    if (hooks.loadGroup) hooks.loadGroup(GroupOf(gardenKind));
    const PlayerProfile* player = app->mPlayerInfo;
    const bool needsBarrow = gardenKind == GardenKind::Mushroom || gardenKind == GardenKind::Aquarium;
    // A reminder and no barrier: the switch goes ahead without the wheelbarrow. A missing profile
    // counts as not owning one.
    if (needsBarrow && (player == nullptr || Purchase(*player, StoreItemType::Wheelbarrow) == 0)) {
        board->DisplayAdvice(L"[ADVICE_NEED_WHEELBARROW]", MessageStyle::BigMiddle, kAdviceNeedWheelbarrow);
    }
    EnterGarden(true);
}

// Runs one tick. The count advances even while the shop dialog is open, but everything after the
// check stands still until it closes.
void ZenGarden::Update() {
    ++updateCount;
    Board* board = app != nullptr ? app->mBoard : nullptr;
    if (board == nullptr || app->IsDialogOpen(kShopDialogId)) return;
    if (hooks.updateNarrator) hooks.updateNarrator();
    Challenge& rules = *board->challenge;
    // Holding a tool restarts the full idle wait and, if the view was already cleared, returns the
    // state to normal.
    if (IsHoldingTool(*board)) {
        rules.challengeStateCounter = kIdleHintTicks;
        if (static_cast<int32_t>(rules.challengeState) == kIdleHintState) rules.challengeState = ChallengeState::Normal;
    } else if (tutorialStep == 0 && rules.challengeStateCounter > 0) {
        --rules.challengeStateCounter;
        // Left idle, the garden clears its view: the tool bank and the buttons slide away over the hint's ticks.
        if (rules.challengeStateCounter == 0 && rules.challengeState == ChallengeState::Normal) {
            rules.challengeState = static_cast<ChallengeState>(kIdleHintState);
            rules.challengeStateCounter = kIdleSlideTicks;
        }
    }
    RenewAllWants();
    CheckAllRudivuAchievement();
    CheckTenGrownAchievement();
    for (Plant& plant : board->plants.Live()) {
        // Plants with index -1 have no record behind them, as with one that was just sold.
        if (plant.gardenIndex != -1) UpdatePlant(&plant);
    }
    for (GridItem& item : board->gridItems.Live()) {
        if (item.mDead) continue;
        if (item.gridItemType == GridItemType::ZenTool) UpdateToolItem(item);
        if (item.gridItemType == GridItemType::ZenPet) UpdatePet(item);
    }
    UpdateIntroductionShopHint();
    UpdateHover();
}

// Price in coins by kind and growth; 0 for a plant without a record. It goes by the record's seed,
// because a sprout on the board does not show its kind. A marigold at stage 2 brings 250, a
// full-grown night or water plant 1000, another full-grown plant 800.
int32_t ZenGarden::GetRudivUellPrice(const Plant& plant) const {
    const PottedPlant* record = plant.gardenIndex >= 0 && plant.gardenIndex < static_cast<int32_t>(Records().size())
                                    ? &Records()[static_cast<size_t>(plant.gardenIndex)]
                                    : nullptr;
    if (record == nullptr) return 0;
    // The clamp keeps a stage from a saved record inside the four-entry tables.
    const auto stage = static_cast<size_t>(std::clamp(record->stage, 0, kFullGrown));
    if (record->seedType == SeedNumber(SeedType::MARIGOLD)) return kMarigoldPrices[stage];
    const auto seed = static_cast<SeedType>(record->seedType);
    if (stage == kFullGrown && (Plant::IsNocturnal(seed) || Plant::IsAquatic(seed))) return kNightOrWaterGrownPrice;
    return kPlantPrices[stage];
}

// Opens the question without selling anything; SellPlant acts on the answer. The price shown is
// the coin value times kSellPriceShown, so 250 coins read as 2500 with separators.
void ZenGarden::OfferPlantForSale(Plant* plant) {
    Board* board = plant->board;
    const PottedPlant* record = RecordOf(*plant);
    if (board == nullptr || record == nullptr) return;
    board->ClearCursor(false);
    if (app->mNarratorState == NarratorState::None && hooks.narratorEnter) hooks.narratorEnter();
    if (hooks.narratorShowAnswers) hooks.narratorShowAnswers();
    std::wstring text = hooks.narratorText ? hooks.narratorText(kSellMessageId) : std::wstring();
    const std::wstring price = Kavo::FormatIntWithSeparators(GetRudivUellPrice(*plant) * kSellPriceShown);
    // A marigold sprout has a name of its own. Other stage 0 plants go by the board plant's type,
    // which PlacePottedPlant set to the sprout, so the text does not give away what will grow.
    const std::wstring name = record->stage == 0 && record->seedType == SeedNumber(SeedType::MARIGOLD)
                                  ? StringTable::Translate(L"[MARIGOLD_SPROUT]")
                                  : Plant::GetNameString(plant->seedType, plant->imitatedType);
    text = ReplaceTokenWithString(text, L"{SELL_PRICE}", price);
    text = ReplaceTokenWithString(text, L"{PLANT_TYPE}", name);
    if (hooks.narratorSay) hooks.narratorSay(text);
    board->ShowCoinBank();
    // An id is kept instead of a pointer, because the plant may be gone by the time the answer
    // comes.
    plantOnOffer = board->plants.GetId(plant);
}

void ZenGarden::SellPlant(bool confirmed) {
    if (hooks.narratorLeave) hooks.narratorLeave();
    // The offer is cleared before any check, so a refusal ends it and a second confirmation finds
    // nothing to sell.
    const PoolId offered = plantOnOffer;
    plantOnOffer = 0;
    Board* board = app != nullptr ? app->mBoard : nullptr;
    PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    if (!confirmed || board == nullptr || player == nullptr || offered == 0) return;
    Plant* plant = board->plants.TryGet(offered);
    if (plant == nullptr || plant->mDead || RecordOf(*plant) == nullptr) return;
    // Worked out before the records shift, since afterwards the plant's index would name its
    // neighbour's record.
    const int32_t price = GetRudivUellPrice(*plant);
    player->AddCoins(price);
    board->state.coinsCollected += price;
    const int32_t sold = plant->gardenIndex;
    const int32_t count = static_cast<int32_t>(Records().size());
    // Closes the gap so that records stay dense and in order. Selling index 2 of 5 moves records 3
    // and 4 to 2 and 3, blanks slot 4 and sets the count to 4.
    for (int32_t i = sold; i + 1 < count; ++i) {
        player->pottedRudivu[static_cast<size_t>(i)] = player->pottedRudivu[static_cast<size_t>(i + 1)];
    }
    player->pottedRudivu[static_cast<size_t>(count - 1)] = PottedPlant{};
    player->pottedPlantCount = count - 1;
    // Board plants have to follow their records: those with index 3 and 4 in the example become 2
    // and 3. Without this they would read and write another plant's record.
    for (Plant& other : board->plants.Live()) {
        if (other.gardenIndex > sold) --other.gardenIndex;
    }
    // The old index now belongs to the next record, so the link is cut before the plant is
    // removed.
    plant->gardenIndex = -1;
    board->PlayFoley(Foley::Dig);
    RemovePlantFromBoard(plant);
}
