/*
 * Turns the release of a held garden cursor into its result, and also drives the introduction, the
 * hover highlights, the shop trip and a set of development keys. ReleaseHeldItem places carried
 * plants itself and passes other cursors to OnToolReleased, which sends the care tools on to
 * UseToolAt. Apart from chocolate, which acts at once, a care tool becomes a grid item with an
 * animation; UpdateToolItem waits for that animation to finish and then has ApplyToolEffect change
 * the plant. The introduction runs through the same path, with tutorialStep as the shared state
 * that the tool, shop and hint methods test and advance. Touch positions arrive in device pixels
 * while plant positions and most offsets are layout values, so each conversion matters.
 */
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/board/BoardButton.h"
#include "game/board/GridItem.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/garden/GamePacks.h"
#include "game/garden/ZenGarden.h"
#include "game/modes/challenge/Challenge.h"
#include "game/objects/Plant.h"
#include "generated/resources/ResourceHandles.h"

// The garden's tools: releasing a held tool, the short tool animations and what they do to a plant at their end.

namespace {

constexpr int32_t kToolItemOrder = 400000;
// Consumable stocks are stored as this base plus the amount left: 1000 means none left and 1005
// means five. Comparing a stock with zero would therefore not tell whether it has run out.
constexpr int32_t kStockBase = 1000;
constexpr int32_t kIntroFertilizeStep = 26;
constexpr int32_t kIntroContinueStep = 27;
constexpr int32_t kIntroFertilizerRefill = 1005;
// Added to a plant's corner so that the item's position falls inside the plant's spot, from which
// ApplyToolEffect works out the column and row again.
constexpr int32_t kToolItemOffset = 40;

/// The tool animation of each tool cursor: its state, reanimation, place off the plant, label, loop and foley.
struct ToolAnimation {
    CursorType cursor;
    GardenToolState state;
    ReanimationType reanimation;
    // Both offsets are added to the plant's own x and y unscaled, so they are layout values.
    int32_t offsetX;
    int32_t offsetY;
    const char* label;  // null: the whole file
    ReanimLoopType loop;
    float rate;
    Foley foley;
};

// UseToolAt searches this by cursor and takes the first match; a tool without a row does nothing
// there. The phonograph is the one entry that loops, which is why UpdateToolItem counts its rounds
// differently.
constexpr std::array kToolAnimations = {
    ToolAnimation{CursorType::WateringCan, GardenToolState::WateringCan, ReanimationType::ZENGARDEN_WATERINGCAN, 37,
                  -36, "anim_water", ReanimLoopType::PlayOnceAndHold, 12.0f, Foley::Watering},
    ToolAnimation{CursorType::Fertilizer, GardenToolState::Fertilizer, ReanimationType::ZENGARDEN_FERTILIZER, 15, -50,
                  nullptr, ReanimLoopType::PlayOnceAndHold, 12.0f, Foley::Fertilizer},
    ToolAnimation{CursorType::BugSpray, GardenToolState::BugSpray, ReanimationType::ZENGARDEN_BUGSPRAY, 59, -50,
                  nullptr, ReanimLoopType::PlayOnceAndHold, 12.0f, Foley::Bugspray},
    ToolAnimation{CursorType::Phonograph, GardenToolState::Phonograph, ReanimationType::ZENGARDEN_PHONOGRAPH, 25, -16,
                  nullptr, ReanimLoopType::Loop, 20.0f, Foley::Phonograph},
};
// Used for both x and y, and scaled before use because the golden can is placed at the touch and
// not at a plant.
constexpr int32_t kGoldenCanOffset = -14;
/// Where the chocolate's sparkle starts from the pet's corner, in layout units.
constexpr float kPetChocolateEffectX = 40.0f;
constexpr float kPetChocolateEffectY = 30.0f;
constexpr float kGoldenCanRate = 8.0f;

// Declared early because ApplyToolEffect needs it before its definition further down; both unnamed
// namespaces are the same one within this source file.
void ShowButton(Board* board, BoardButtonRole role, bool shown);

// Returns a reference into the player's purchases, so callers spend or refill by writing through
// it. The index is not range checked, and the value is raw: consumables include kStockBase, while
// the golden can is simply tested for nonzero.
int32_t& Stock(PlayerProfile& player, StoreItemType item) {
    return player.purchases[static_cast<size_t>(StoreItemIndex(item))];
}

}  // namespace

bool ZenGarden::IsGoldenCanOwned() const {
    PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    return player != nullptr && Stock(*player, StoreItemType::GoldenWateringCan) != 0;
}

// Entry point when a held cursor is let go. The two carried-plant cursors are settled here and
// cleared whether or not the plant could be placed; anything else goes to OnToolReleased, which
// decides for itself when to clear.
void ZenGarden::ReleaseHeldItem(int32_t x, int32_t y, HeldItemCursor& cursor) {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    if (board == nullptr) return;
    if (cursor.cursorType == CursorType::PlantFromGlove) {
        Plant* plant = board->GetPlantInCursor(&cursor);
        // The spot lookup works in layout units, so the touch is unscaled first. A result of -1
        // means the touch is outside the spots.
        const int32_t column = SpotColumnAt(UnscaleByArtScale(x), UnscaleByArtScale(y));
        const int32_t row = SpotRowAt(UnscaleByArtScale(x), UnscaleByArtScale(y));
        // A plant held by the glove is still on the board, so refusing the drop needs no undo:
        // without MovePlant it simply stays where it was. Dropping it on its own spot counts as no
        // move.
        if (plant != nullptr && !plant->mDead && column != -1 && row != -1 &&
            (column != plant->column || row != plant->row) &&
            board->CanPlantAt(column, row, plant->seedType) == PlacementCode::Allowed) {
            MovePlant(plant, column, row);
        }
        cursor.Clear();
        return;
    }
    if (cursor.cursorType == CursorType::PlantFromWheelbarrow) {
        PlaceWheelbarrowPlant(x, y);
        cursor.Clear();
        return;
    }
    OnToolReleased(x, y, cursor);
}

// The order of the tests matters: a loaded wheelbarrow unloads wherever it is released, care tools
// do their own target search, and what remains needs a garden plant under the touch.
void ZenGarden::OnToolReleased(int32_t x, int32_t y, HeldItemCursor& cursor) {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    if (board == nullptr) return;
    const CursorType type = cursor.cursorType;
    // An empty wheelbarrow falls through to the switch below, where it picks a plant up instead.
    if (type == CursorType::Wheelbarrow && GetWheelbarrowPlant() != nullptr) {
        PlaceWheelbarrowPlant(x, y);
        cursor.Clear();
        return;
    }
    // Relies on the care tools being consecutive in CursorType from WateringCan to Chocolate; a
    // value inserted in that range would be sent to UseToolAt too.
    if (type >= CursorType::WateringCan && type <= CursorType::Chocolate) {
        UseToolAt(x, y, type);
        cursor.Clear();
        return;
    }
    HitResult hit;
    board->CanClickAt(x, y, hit);
    Plant* plant = hit.kind == HitKind::Plant ? hit.plant : nullptr;
    // A plant without a garden record cannot be sold, loaded or lifted, so it is treated like a
    // miss: a tap sound and an emptied cursor.
    if (plant == nullptr || RecordOf(*plant) == nullptr) {
        board->PlayFoley(Foley::Tap2);
        cursor.Clear();
        return;
    }
    switch (type) {
        case CursorType::MoneySign:
            OfferPlantForSale(plant);
            break;
        case CursorType::Wheelbarrow:
            LoadWheelbarrow(plant);
            cursor.Clear();
            break;
        case CursorType::Glove:
            // The cursor is changed rather than cleared: the first release of the glove on a plant
            // picks it up, and the next release arrives in ReleaseHeldItem as PlantFromGlove. The
            // plant is kept by id, so it is looked up again at the drop.
            cursor.cursorType = CursorType::PlantFromGlove;
            cursor.seedType = plant->seedType;
            cursor.imitaterType = plant->imitatedType;
            cursor.gardenPlantId = board->plants.GetId(plant);
            if (hooks.playSample) hooks.playSample(SOUND_TAP);
            break;
        default:
            break;
    }
}

// Starts a care tool at a touch. Chocolate is fed immediately; the golden can is put at the touch
// point and needs no plant; the other tools are put at one target plant. The caller clears the
// cursor afterwards in each case.
void ZenGarden::UseToolAt(int32_t x, int32_t y, CursorType tool) {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    if (board == nullptr || player == nullptr) return;
    HitResult hit;
    board->CanClickAt(x, y, hit);
    Plant* target =
        hit.kind == HitKind::Plant && hit.plant != nullptr && RecordOf(*hit.plant) != nullptr ? hit.plant : nullptr;
    const bool petHit = hit.kind == HitKind::GardenPet;
    const bool goldenCan = tool == CursorType::WateringCan && IsGoldenCanOwned();
    // Chocolate passes without a plant because it may be meant for the pet, and the golden can
    // because it waters an area.
    if (target == nullptr && !goldenCan && tool != CursorType::Chocolate) return;
    // The plant that UpdateHover lit up wins over the one from the hit test, so the tool acts on
    // the plant the player saw highlighted.
    for (Plant& plant : board->plants.Live()) {
        if (plant.highlighted && RecordOf(plant) != nullptr) {
            target = &plant;
            break;
        }
    }
    if (tool == CursorType::Chocolate) {
        // A reference and not a copy, because FeedPetChocolate takes from the same stock. With
        // 1001 in stock and both pet and plant hit, the pet takes the last piece, the stock reads
        // 1000 and the plant check below fails.
        int32_t& chocolate = Stock(*player, StoreItemType::Chocolate);
        if (petHit) FeedPetChocolate();
        if (target != nullptr && chocolate > kStockBase) {
            --chocolate;
            FeedPlantChocolate(target);
            board->PlayFoley(Foley::Wakeup);
        }
        return;
    }
    if (goldenCan) {
        GridItem* item = board->NewGridItem(GridItemType::ZenTool, 0, 0);
        if (item == nullptr) return;
        item->gridItemState = static_cast<int32_t>(GardenToolState::GoldenCan);
        // Kept as the raw touch position, since ApplyToolEffect passes it on to IsPointNearPlant,
        // which UpdateHover also calls with touch coordinates.
        item->posX = static_cast<float>(x);
        item->posY = static_cast<float>(y);
        item->renderOrder = kToolItemOrder;
        // The touch point is in the art's pixels; the offset is a layout value.
        const int32_t offset = ScaleByArtScale(kGoldenCanOffset);
        if (Reanimation* can = board->AddReanimation(static_cast<float>(x + offset), static_cast<float>(y + offset),
                                                     kToolItemOrder, ReanimationType::ZENGARDEN_WATERINGCAN, false)) {
            can->PlayAnim("anim_water_area", ReanimLoopType::PlayOnceAndHold, 0, kGoldenCanRate);
            item->gridItemReanimID = EffectIdOf(can);
        }
        board->PlayFoley(Foley::Watering);
        return;
    }
    for (const ToolAnimation& animation : kToolAnimations) {
        if (animation.cursor != tool) continue;
        // The pack is spent when the tool is put down, not when its effect lands, and the plant's
        // need is not looked at here. One use takes the stock from 1005 to 1004.
        if (tool == CursorType::Fertilizer) --Stock(*player, StoreItemType::FertilizerPack);
        if (tool == CursorType::BugSpray) --Stock(*player, StoreItemType::BugSprayPack);
        // The item records a place and not the plant itself, so the plant can move or vanish while
        // the animation plays without leaving a stale pointer.
        GridItem* item = board->NewGridItem(GridItemType::ZenTool, target->column, target->row);
        if (item == nullptr) return;
        item->gridItemState = static_cast<int32_t>(animation.state);
        item->posX = static_cast<float>(target->x + kToolItemOffset);
        item->posY = static_cast<float>(target->y + kToolItemOffset);
        item->renderOrder = kToolItemOrder;
        if (Reanimation* reanim = board->AddReanimation(static_cast<float>(target->x + animation.offsetX),
                                                        static_cast<float>(target->y + animation.offsetY),
                                                        kToolItemOrder, animation.reanimation, true)) {
            if (animation.label != nullptr) {
                reanim->PlayAnim(animation.label, animation.loop, 0, animation.rate);
            } else {
                reanim->mLoopType = animation.loop;
                reanim->mAnimRate = animation.rate;
            }
            // The id is stored instead of the pointer; UpdateToolItem resolves it again on each
            // call and copes with an animation that is gone.
            item->gridItemReanimID = EffectIdOf(reanim);
        }
        board->PlayFoley(animation.foley);
        return;
    }
}

// Must be called repeatedly while the item lives. It returns early until the animation has
// finished its rounds, then applies the effect once and removes both the animation and the item.
void ZenGarden::UpdateToolItem(GridItem& item) {
    // A tool whose animation could not be made, or has no frames to play, acts at once.
    Reanimation* reanim = item.gridItemReanimID != 0 ? ReanimationTryGet(item.gridItemReanimID) : nullptr;
    // The phonograph loops, so it is given two full rounds: at a loop count of 1 it keeps playing,
    // at 2 it takes effect. The other tools finish after their single round.
    const int32_t loops = item.gridItemState == static_cast<int32_t>(GardenToolState::Phonograph) ? 2 : 1;
    if (reanim != nullptr && reanim->mFrameCount > 0 && reanim->mLoopCount < loops) return;
    // The effect reads the item's position and state, so it comes before the item is ended.
    ApplyToolEffect(static_cast<int32_t>(item.posX), static_cast<int32_t>(item.posY),
                    static_cast<GardenToolState>(item.gridItemState));
    if (reanim != nullptr) reanim->Die();
    item.gridItemReanimID = 0;
    item.Die();
}

// Carries out a finished tool. The need is tested now, at the end of the animation, so a tool that
// does not match the plant's current need changes nothing.
void ZenGarden::ApplyToolEffect(int32_t x, int32_t y, GardenToolState toolState) {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    if (board == nullptr) return;
    if (toolState == GardenToolState::GoldenCan) {
        for (Plant& plant : board->plants.Live()) {
            // The golden can covers an area: each garden plant near the touch that needs water
            // gets it, and plants with another need are passed over.
            if (RecordOf(plant) != nullptr && board->IsPointNearPlant(x, y, &plant) && PlantNeedsWater(plant)) {
                WaterPlant(&plant);
            }
        }
        return;
    }
    // A plant's tool stands at the plant's middle in layout pixels; the golden can at the touch, in device pixels.
    const int32_t column = SpotColumnAt(x, y);
    const int32_t row = SpotRowAt(x, y);
    if (column == -1 || row == -1) return;
    // Looks up whatever stands on the spot at this moment. If the plant has been taken away
    // meanwhile, the lookup finds no garden record and the method ends.
    Plant* plant = board->GetTopPlantAt(column, row, TopPlant::ZenToolOrder);
    PottedPlant* record = plant != nullptr ? RecordOf(*plant) : nullptr;
    if (record == nullptr) return;
    const GardenNeed need = GetPlantNeed(*record);
    if (need == GardenNeed::Water && toolState == GardenToolState::WateringCan) {
        WaterPlant(plant);
    } else if (need == GardenNeed::Fertilizer && toolState == GardenToolState::Fertilizer) {
        FertilizePlant(plant);
    } else if ((need == GardenNeed::BugSpray && toolState == GardenToolState::BugSpray) ||
               (need == GardenNeed::Music && toolState == GardenToolState::Phonograph)) {
        FulfilPlantWant(plant);
    }
    // From here on it concerns the introduction, after fertilizer has been used during step 26. It
    // follows the plant's update so that HasTwoGrownPlants sees the growth just caused.
    if (tutorialStep != kIntroFertilizeStep || toolState != GardenToolState::Fertilizer || player == nullptr) return;
    if (HasTwoGrownPlants()) {
        tutorialStep = kIntroContinueStep;
        board->DisplayAdvice(L"[ADVICE_ZEN_GARDEN_CONTINUE_ADVENTURE]", MessageStyle::HintLow, -1);
        ShowButton(board, BoardButtonRole::Menu, true);
        board->ClearSeedPacketPickEffect();
        fertilizerPointerShown = false;
    } else if (Stock(*player, StoreItemType::FertilizerPack) == kStockBase) {
        Stock(*player, StoreItemType::FertilizerPack) = kIntroFertilizerRefill;
        board->DisplayAdvice(L"[ADVICE_ZEN_GARDEN_NEED_MORE_FERTILIZER]", MessageStyle::BigMiddle, -1);
    }
}

// Wakes the pet, notes the time of the feeding and takes one chocolate. It does its own
// accounting, so UseToolAt must not charge for the pet as well.
void ZenGarden::FeedPetChocolate() {
    PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    Board* board = app != nullptr ? app->mBoard : nullptr;
    if (player == nullptr || !HasPet()) return;
    WakePet();
    // The pet's place is in the art's pixels already; the offset is not.
    if (const GridItem* pet = board != nullptr ? FindPet() : nullptr) {
        board->AddParticleSystem(pet->posX + ScaleByArtScaleF(kPetChocolateEffectX),
                                 pet->posY + ScaleByArtScaleF(kPetChocolateEffectY), pet->renderOrder + 1,
                                 ParticleType::PRESENTPICKUP);
    }
    player->progressWords[kPetChocolateTimeWord] = static_cast<int32_t>(Now());
    int32_t& chocolate = Stock(*player, StoreItemType::Chocolate);
    // The test keeps the stock from dropping below its base of 1000.
    if (chocolate > kStockBase) --chocolate;
    if (board != nullptr) board->PlayFoley(Foley::Wakeup);
    if (hooks.playSample) hooks.playSample(SOUND_MINDCONTROLLED);
}

// ---- The introduction ----

namespace {

// The narrator has two parallel sets of lines, one for arriving from an award and one from the
// main menu, with matching lines ten apart: 2052 and 2062 both bring the gift.
constexpr int32_t kIntroFromAward = 2050;
constexpr int32_t kIntroFromMenu = 2060;
constexpr int32_t kIntroGiftFromAward = 2052;
constexpr int32_t kIntroGiftFromMenu = 2062;
constexpr int32_t kIntroLastFromAward = 2053;
constexpr int32_t kIntroLastFromMenu = 2063;
// Values of tutorialStep, in rising order: 22 pick up the can, 24 keep watering, 25 visit the
// shop, 26 fertilize, 27 continue. Several methods test for an exact step, so renumbering one
// affects them all.
constexpr int32_t kIntroPickUpWaterStep = 22;
constexpr int32_t kIntroKeepWateringStep = 24;
constexpr int32_t kIntroVisitShopStep = 25;
constexpr int32_t kShopDialogId = 4;
constexpr int32_t kBlockingDialogId = 48;
constexpr int32_t kGiftMarigolds = 2;
constexpr int32_t kMarigoldFirstColour = 2;
constexpr int32_t kMarigoldLastColour = 12;
constexpr int32_t kGiftWaterNeeded = 3;
constexpr int32_t kPointerInset = 29;  // the pointer stands this far into a tool's bank slot
constexpr int32_t kShopOpeningLine = 2600;
constexpr int32_t kIdleHintState = 8;  // the mode rules' state while the idle hint shows
constexpr int32_t kIdleHintTicks = 3000;

// Sets both flags together, so a hidden button is disabled as well and cannot be left active while
// invisible. A role the board has no button for is ignored.
void ShowButton(Board* board, BoardButtonRole role, bool shown) {
    if (BoardButton* button = board->GetButton(role)) {
        button->mHidden = !shown;
        button->mDisabled = !shown;
    }
}

}  // namespace

// Starts the introduction with an emptied garden, which is also what lets AdvanceIntroduction hand
// out the gift plants.
void ZenGarden::OpenFromMenu(bool fromMainMenu) {
    PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    if (player != nullptr) player->ClearZenGarden();
    introActive = true;
    introFromMainMenu = fromMainMenu;
    if (Board* board = app->mBoard) {
        if (BoardButton* menu = board->GetButton(BoardButtonRole::Menu)) {
            menu->mLabel = fromMainMenu ? L"[MAIN_MENU_BUTTON]" : L"[CONTINUE_BUTTON]";
        }
        // Both ways out stay hidden during the introduction. Extra comes back in
        // UpdateIntroductionShopHint at the shop step, Menu in ApplyToolEffect once two plants are
        // grown.
        ShowButton(board, BoardButtonRole::Menu, false);
        ShowButton(board, BoardButtonRole::Extra, false);
    }
    if (hooks.narratorEnter) hooks.narratorEnter();
    if (hooks.narratorTalkIndex) hooks.narratorTalkIndex(fromMainMenu ? kIntroFromMenu : kIntroFromAward);
}

// Moves the narrator on by one line. It does nothing while either dialog is open, so touches meant
// for the shop do not skip lines.
void ZenGarden::AdvanceIntroduction() {
    if (app == nullptr || !app->IsNarratorTalking() || app->IsDialogOpen(kShopDialogId) ||
        app->IsDialogOpen(kBlockingDialogId)) {
        return;
    }
    const int32_t current = hooks.narratorMessage ? hooks.narratorMessage() : -1;
    if (current == kIntroLastFromAward || current == kIntroLastFromMenu) ShowPickUpWaterHint();
    if (!hooks.narratorTalkNext || !hooks.narratorTalkNext()) {
        if (hooks.narratorLeave) hooks.narratorLeave();
        return;
    }
    const int32_t next = hooks.narratorMessage ? hooks.narratorMessage() : -1;
    PlayerProfile* player = app->mPlayerInfo;
    // The garden must still be empty, so coming to the gift line again does not add another pair.
    if ((next == kIntroGiftFromAward || next == kIntroGiftFromMenu) && player != nullptr && Records().empty()) {
        for (int32_t i = 0; i < kGiftMarigolds; ++i) {
            PottedPlant marigold;
            player->ResetZenPlant(marigold, SeedNumber(SeedType::MARIGOLD));
            marigold.drawVariation = RandomIntRange(kMarigoldFirstColour, kMarigoldLastColour);
            // Makes each gift plant want three waterings, so the watering steps have something to
            // work with.
            marigold.waterNeeded = kGiftWaterNeeded;
            AddPottedPlant(marigold);
        }
    }
}

void ZenGarden::ShowPickUpWaterHint() {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    if (board == nullptr) return;
    const Kavo::TRect<int32_t> can = board->GetToolBankRect(static_cast<int32_t>(HitKind::WateringCan));
    // The bank rectangle is already in the art's pixels, so just the inset is scaled. The same sum
    // places the pointer on the fertilizer in OnStoreClosed.
    board->ShowSeedPacketPickEffect(can.x + ScaleByArtScale(kPointerInset), can.y + ScaleByArtScale(kPointerInset));
    canPointerShown = true;
    board->DisplayAdvice(L"[ADVICE_ZEN_GARDEN_PICK_UP_WATER]", MessageStyle::ZenGarden, -1);
    tutorialStep = kIntroPickUpWaterStep;
}

// Meant to be polled. It acts once, when the first plant wants fertilizer during step 24; setting
// step 25 makes later calls return at the top.
void ZenGarden::UpdateIntroductionShopHint() {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    if (board == nullptr || tutorialStep != kIntroKeepWateringStep || CountPlantsNeedingFertilizer() == 0) return;
    board->DisplayAdvice(L"[ADVICE_ZEN_GARDEN_VISIT_STORE]", MessageStyle::HintLowLong, -1);
    tutorialStep = kIntroVisitShopStep;
    ShowButton(board, BoardButtonRole::Extra, true);
}

// Handles the touches that the garden itself consumes and returns true for those; false leaves the
// touch to the caller. The pet and the wheelbarrow are tested before the narrator, so touching
// them while the narrator talks does not advance the text.
bool ZenGarden::OnGardenTouch(int32_t x, int32_t y) {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    if (board == nullptr) return false;
    Challenge& rules = *board->challenge;
    // Any touch dismisses the idle hint and restarts its countdown from 3000, without consuming
    // the touch.
    if (static_cast<int32_t>(rules.challengeState) == kIdleHintState) {
        rules.challengeState = ChallengeState::Normal;
        rules.challengeStateCounter = kIdleHintTicks;
    }
    HitResult hit;
    board->MouseHitTest(x, y, hit);
    HeldItemCursor* held = board->ActiveCursor();
    const CursorType heldType = held != nullptr ? held->cursorType : CursorType::Normal;
    if (hit.kind == HitKind::GardenPet && heldType == CursorType::Normal) {
        WakePet();
        return true;
    }
    const auto wheelbarrowAt = [&] {
        if (!board->IsZenToolAvailable(static_cast<int32_t>(HitKind::Wheelbarrow))) return false;
        const Kavo::TRect<int32_t> rect = board->GetToolBankRect(static_cast<int32_t>(HitKind::Wheelbarrow));
        // The right and lower edges are excluded: a slot at x 100 with width 80 takes 100 to 179.
        return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
    };
    if (heldType == CursorType::Glove && wheelbarrowAt()) {
        if (const PottedPlant* carried = GetWheelbarrowPlant()) {
            // Clearing comes first because it would wipe the fields set next. The carried record
            // is not removed here; PlaceWheelbarrowPlant deals with it when the cursor is
            // released.
            held->Clear();
            held->cursorType = CursorType::PlantFromWheelbarrow;
            held->seedType = static_cast<SeedType>(carried->seedType);
            held->imitaterType = SeedType::None;
            return true;
        }
    } else if (heldType == CursorType::PlantFromGlove && wheelbarrowAt()) {
        // The reverse exchange puts the glove's plant into an empty wheelbarrow. The plant is
        // fetched before the cursor is cleared, since the cursor holds its id; an occupied
        // wheelbarrow refuses it and the glove keeps its plant.
        Plant* plant = board->GetPlantInCursor(held);
        if (plant != nullptr && !plant->mDead && GetWheelbarrowPlant() == nullptr) {
            LoadWheelbarrow(plant);
            held->Clear();
            return true;
        }
    }
    if (app->IsNarratorTalking()) {
        AdvanceIntroduction();
        return true;
    }
    return false;
}

// Rebuilds the highlights from nothing on each call, so a plant the touch has left does not stay
// lit. UseToolAt reads these flags when the tool is released.
void ZenGarden::UpdateHover() {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    if (board == nullptr || app->mGameMode != GameMode::ZenGarden) return;
    for (Plant& plant : board->plants.Live()) plant.highlighted = false;
    const BoardTouch* touch = board->activeTouch;
    // Without an active touch, the first slot with a nonzero id stands in for it.
    if (touch == nullptr) {
        for (const BoardTouch& slot : board->touches) {
            if (slot.touchId != 0) {
                touch = &slot;
                break;
            }
        }
    }
    GridItem* pet = FindPet();
    // Cleared before the early return below, so the pet does not stay lit after the finger is
    // lifted.
    if (pet != nullptr) pet->highlighted = false;
    if (touch == nullptr || touch->x < 0 || touch->y < 0) return;
    const int32_t x = touch->x;
    const int32_t y = touch->y;
    HitResult hit;
    board->MouseHitTest(x, y, hit);
    if (pet != nullptr) pet->highlighted = hit.kind == HitKind::GardenPet;
    const CursorType held = touch->cursor.cursorType;
    if (held == CursorType::WateringCan && IsGoldenCanOwned()) {
        for (Plant& plant : board->plants.Live()) {
            if (!board->IsPointNearPlant(x, y, &plant)) continue;
            plant.highlighted = true;
            // The pot below is lit together with its plant, so the two look like one.
            if (Plant* pot = PotUnder(plant)) pot->highlighted = true;
        }
        return;
    }
    const auto type = static_cast<int32_t>(held);
    // These cursors act on a single plant. A loaded wheelbarrow is left out because it puts a
    // plant down rather than choosing one.
    const bool tool = held == CursorType::Shovel ||
                      (type >= static_cast<int32_t>(CursorType::WateringCan) &&
                       type <= static_cast<int32_t>(CursorType::MoneySign)) ||
                      (held == CursorType::Wheelbarrow && GetWheelbarrowPlant() == nullptr);
    if (tool) board->HighlightPlantAt(x, y);
}

// ---- The shop trip ----

void ZenGarden::OpenStoreFromGarden() {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    if (board == nullptr || app->IsDialogOpen(kShopDialogId)) return;
    // Empties the cursor of each touch slot, so nothing is still held when the garden is left.
    for (BoardTouch& slot : board->touches) slot.cursor.Clear();
    LeaveGarden(false);
    // An introduction visit gets five fertilizers and its own opening line. The step stays at 25
    // while the shop is open, which is how OnStoreClosed recognises the same visit.
    const bool introVisit = tutorialStep == kIntroVisitShopStep;
    if (introVisit) {
        if (PlayerProfile* player = app->mPlayerInfo)
            Stock(*player, StoreItemType::FertilizerPack) = kIntroFertilizerRefill;
    }
    if (hooks.openStore) hooks.openStore(this, introVisit ? kShopOpeningLine : 0);
}

// Restores the garden after the shop. On the introduction visit it also points at the fertilizer
// and moves to step 26, the step ApplyToolEffect waits for.
void ZenGarden::OnStoreClosed() {
    if (hooks.closeStore) hooks.closeStore();
    if (hooks.playGardenTune) hooks.playGardenTune();
    Board* board = app != nullptr ? app->mBoard : nullptr;
    if (board != nullptr && tutorialStep == kIntroVisitShopStep) {
        const Kavo::TRect<int32_t> bag = board->GetToolBankRect(static_cast<int32_t>(HitKind::Fertilizer));
        board->ShowSeedPacketPickEffect(bag.x + ScaleByArtScale(kPointerInset), bag.y + ScaleByArtScale(kPointerInset));
        fertilizerPointerShown = true;
        board->DisplayAdvice(L"[ADVICE_ZEN_GARDEN_FERTILIZE]", MessageStyle::ZenGarden, -1);
        tutorialStep = kIntroFertilizeStep;
    }
    if (hooks.loadGardenResources) hooks.loadGardenResources();
    PlacePet();
    CollectPetCoinsWhileAway();
}

// ---- Development keys ----

namespace {

constexpr int32_t kChocolateFirst = 1001;
constexpr int32_t kDevPlantKinds = 40;  // seed types 0..39
constexpr int32_t kFullBoardPlants = 32;

}  // namespace

// Returns true for a key it knows, even if the garden's state left nothing to do, and false for
// other keys or without a board or player.
bool ZenGarden::DevKey(wchar_t key) {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    if (board == nullptr || player == nullptr) return false;
    // Removing a plant from the board leaves its record in place, so the record count is reset
    // separately. Plants with index -1 have no garden record and are left alone.
    const auto clearAll = [&] {
        for (Plant& plant : board->plants.Live()) {
            if (plant.gardenIndex != -1) RemovePlantFromBoard(&plant);
        }
        player->pottedPlantCount = 0;
    };
    const auto addKind = [&](int32_t seed, int32_t stage) {
        PottedPlant plant;
        player->ResetZenPlant(plant, seed);
        plant.stage = stage;
        return AddPottedPlant(plant);
    };
    switch (key) {
        // Ends the introduction from whichever step it is in, undoing what it set up: the step,
        // the pointer flags, the advice and the two hidden buttons.
        case L'!':
            tutorialStep = 0;
            introActive = false;
            canPointerShown = false;
            fertilizerPointerShown = false;
            player->gardenOpened = true;
            board->ClearSeedPacketPickEffect();
            board->ClearAdvice(-1);
            ShowButton(board, BoardButtonRole::Menu, true);
            ShowButton(board, BoardButtonRole::Extra, true);
            if (hooks.narratorLeave) hooks.narratorLeave();
            return true;
        case L'm':
            if (!IsGardenFull(true)) {
                PottedPlant marigold;
                player->ResetZenPlant(marigold, SeedNumber(SeedType::MARIGOLD));
                marigold.drawVariation = RandomIntRange(kMarigoldFirstColour, kMarigoldLastColour);
                AddPottedPlant(marigold);
            }
            return true;
        case L'B':
            if (gardenKind != GardenKind::Main) return true;
            clearAll();
            for (int32_t i = 0; i < kFullBoardPlants; ++i) {
                PottedPlant plant;
                player->ResetZenPlant(plant, i);
                // Fills the garden row by row, with the loop counter serving as both seed type and
                // place.
                AddPottedPlantAt(plant, i % kMainColumns, i / kMainColumns, GardenKind::Main);
            }
            return true;
        case L'b': {
            // Placing adds to the pool being walked, so the plants are taken off first.
            std::array<int32_t, kMainGardenCapacity> shown{};
            size_t count = 0;
            for (Plant& plant : board->plants.Live()) {
                PottedPlant* record = RecordOf(plant);
                if (record == nullptr || count == shown.size()) continue;
                // Cycles the stages 1, 2, 3 and back to 1; stage 0 also goes to 1. The index is
                // remembered because PlacePottedPlant rebuilds the plant from its record.
                record->stage = record->stage % 3 + 1;
                shown[count++] = plant.gardenIndex;
                RemovePlantFromBoard(&plant);
                plant.gardenIndex = -1;
            }
            for (size_t i = 0; i < count; ++i) PlacePottedPlant(shown[i], false);
            return true;
        }
        case L'+':
            if (!IsGardenFull(true)) addKind(PickNewPlantType(0), 0);
            return true;
        case L'a':
            // Adds one plant of each kind not yet owned until the garden is full. The records are
            // fetched anew in each round because the previous round may have added one.
            for (int32_t seed = 0; seed < kDevPlantKinds && !IsGardenFull(true); ++seed) {
                if (seed == SeedNumber(SeedType::FLOWERPOT)) continue;
                const auto records = Records();
                const bool owned = std::any_of(records.begin(), records.end(),
                                               [seed](const PottedPlant& plant) { return plant.seedType == seed; });
                if (!owned) addKind(seed, 1);
            }
            return true;
        case L'F':
            for (Plant& plant : board->plants.Live()) {
                const PottedPlant* record = RecordOf(plant);
                if (record == nullptr) continue;
                // Meets one need per plant and key press, so a plant wanting several waterings
                // takes several presses.
                switch (GetPlantNeed(*record)) {
                    case GardenNeed::Water:
                        WaterPlant(&plant);
                        break;
                    case GardenNeed::Fertilizer:
                        FertilizePlant(&plant);
                        break;
                    case GardenNeed::BugSpray:
                    case GardenNeed::Music:
                        FulfilPlantWant(&plant);
                        break;
                    default:
                        break;
                }
            }
            return true;
        case L'z':
            clearAll();
            return true;
        case L'r':
            for (Plant& plant : board->plants.Live()) {
                if (PottedPlant* record = RecordOf(plant)) RestartPlantTimes(*record);
            }
            return true;
        case L's':
            // The pet falls asleep when awake and wakes when asleep.
            if (FindPet() != nullptr) {
                if (IsPetAwake()) {
                    ResetPetClock();
                } else {
                    WakePet();
                }
            }
            return true;
        case L'c': {
            int32_t& chocolate = Stock(*player, StoreItemType::Chocolate);
            // An unstocked value such as 0 jumps to 1001, one piece, because adding 1 to it would
            // still be below the base. From 1005 it goes to 1006.
            chocolate = chocolate < kStockBase ? kChocolateFirst : chocolate + 1;
            return true;
        }
        case L']':
            if (PottedPlant* carried = GetWheelbarrowPlant()) {
                // Steps the carried plant through the kinds, with 39 wrapping to 0, and moves past
                // the flower pot.
                carried->seedType = (carried->seedType + 1) % kDevPlantKinds;
                if (carried->seedType == SeedNumber(SeedType::FLOWERPOT)) ++carried->seedType;
            }
            return true;
        default:
            return false;
    }
}
