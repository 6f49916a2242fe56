/*
 * Turns touches into actions on the board: picking up seeds and tools, planting, digging, firing
 * cob cannons and pressing buttons. Each finger gets a BoardTouch slot with its own cursor;
 * touch-down fills the slot and may put an item in its cursor, dragging moves it, and release acts
 * at the slot's last position before the slot is given up. An item can stay in a cursor after the
 * finger lifts, so picking up and using may be two taps. The mode rules in challenge see many
 * touches first and can claim them. Leaving or cancelling must go through the Drop functions,
 * which return held seeds to where they came from.
 */
#include <algorithm>
#include <cstdlib>

#include "framework/foundation/Random.h"
#include "framework/widgets/Dialog.h"

#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/garden/ZenGarden.h"
#include "game/modes/GameMusic.h"
#include "generated/resources/ResourceHandles.h"

namespace {

/// The tutorial steps of the shovel lesson.
constexpr int32_t kShovelTutorialPickUp = 15;
// RewindTutorialAfterDrop takes this step back to the pick-up step, which is why PickUpTool is
// careful about when it drops seeds.
constexpr int32_t kShovelTutorialDig = 16;
constexpr int32_t kShovelTutorialDigMore = 17;
constexpr int32_t kShovelTutorialDone = 18;
/// The garden's lesson: take the can, then water a plant.
constexpr int32_t kZenPickUpCan = 22;
constexpr int32_t kZenWaterPlant = 23;

/// The shop's item numbers that hold the garden's consumable tools, 1000 plus the count once bought.
constexpr size_t kPurchaseFertilizer = 21;
// Fertilizer, bug spray and chocolate share one counting scheme: an entry of 1003 means three
// left, while 1000 and 0 both mean none.
constexpr size_t kPurchaseBugSpray = 22;
constexpr size_t kPurchaseChocolate = 29;
constexpr int32_t kToolStockBase = 1000;
/// A second tap within this distance of the aim point while the cob cannon's aim delay runs is ignored.
constexpr int32_t kCobAimSlack = 50;
/// The mode rules' state in which the board takes no touches.
constexpr int32_t kRulesBusy = 8;
/// The last stand's camera state while the zombie view runs.
constexpr int32_t kZombieViewStep = 5;
/// The developer's tap sets the next-stage and ice countdowns to this.
constexpr int32_t kDeveloperStageWait = 2;
/// The garden's introduction step whose menu tap ends it.
constexpr int32_t kZenTutorialLeave = 27;
/// The first wave of a started onslaught comes after this many ticks.
constexpr int32_t kOnslaughtFirstWave = 10;
/// The mallet phase in which it is being used.
constexpr int32_t kMalletInUse = 2;
/// A dug plant's refund: a sun coin per piece of its cost, scattered around it.
constexpr int32_t kRefundPiece = 25;
// The full width of the scatter; RefundPlant takes off half of it, 35, to centre it on the plant.
constexpr int32_t kRefundSpread = 70;

/// The planting refusals a dropped item takes off the banner.
constexpr std::array<int32_t, 12> kHeldItemAdvice = {5, 6, 7, 8, 9, 10, 11, 23, 24, 25, 26, 28};

}  // namespace

// The gate for board input. A fade countdown of 0 still blocks; it has to be negative. The blocked
// rules state has the same value as the top bar's kIdleHintState, so no button can be pressed
// while the bar slides away.
bool Board::CanInteract() const {
    return !state.paused && app->CountOpenDialogs() < 1 && state.levelFadeCountdown < 0 &&
           static_cast<int32_t>(challenge->challengeState) != kRulesBusy && !app->IsNarratorTalking();
}

// Takes screen coordinates, so the field's edges are scaled up to the art before comparing. There
// is no right or lower limit.
bool Board::IsInField(int32_t x, int32_t y) {
    return x >= ScaleByArtScale(kBoardFieldLeft) && y >= ScaleByArtScale(kBoardFieldTop);
}

void Board::TouchBegan(const Kavo::Touch& touch) {
    OnTouchDown(touch);
}

void Board::TouchMoved(const Kavo::Touch& touch) {
    OnTouchDrag(touch);
}

void Board::TouchEnded(const Kavo::Touch& touch) {
    OnTouchUp(touch);
}

void Board::TouchesCanceled(const Kavo::Touch& /*touch*/) {
    OnTouchCancel();
}

// Claims a slot, offers the touch to the mode rules, then acts on whatever the hit test finds. The
// early returns after AddTouch leave the slot in place, so the matching drag and release still
// find it.
void Board::OnTouchDown(const Kavo::Touch& touch) {
    // In the garden a tap on the slot of a held tool puts it back.
    if (app->mGameMode == GameMode::ZenGarden) {
        for (const BoardTouch& held : touches) {
            const int32_t tool = GetToolForCursor(static_cast<int32_t>(held.cursor.cursorType));
            // Zero means this cursor holds no garden tool.
            if (tool == 0) continue;
            const Kavo::TRect<int32_t> rect = GetToolBankRect(tool);
            if (touch.mX >= rect.x && touch.mX < rect.x + rect.width && touch.mY >= rect.y &&
                touch.mY < rect.y + rect.height) {
                // Returning before AddTouch gives this finger no slot, so its release does
                // nothing. Going on to the hit test could pick the same tool up again.
                ClearCursor(false);
                return;
            }
        }
    }
    BoardTouch* slot = AddTouch(touch);
    if (slot == nullptr) return;  // no slot: the touch is ignored whole
    activeTouch = slot;
    if (app->IsWhackAZombieLevel() && slot->cursor.cursorType == CursorType::Normal &&
        app->mGameScene == GameScene::Playing) {
        // In this mode each finger that holds nothing else swings a mallet. HandleTouchRelease and
        // OnTouchUp allow for these cursors.
        slot->cursor.cursorType = CursorType::Mallet;
    }
    slot->x = touch.mX;
    slot->y = touch.mY;
    // A consumed touch is skipped at release. Marking it now means that a finger put down during a
    // dialog or pause doesn't act when it lifts, even if the board has become playable by then.
    slot->consumed = !CanInteract();

    HitResult hit;
    MouseHitTest(touch.mX, touch.mY, hit);
    // The mode rules come first; if they claim the touch, neither button sounds nor pick-ups
    // follow.
    if (challenge->TouchDown(touch.mX, touch.mY, 1, hit)) return;
    PlayButtonTouchSounds(touch.mX, touch.mY);
    if (app->IsLastStandLevelMode() && buttonPressStep == kZombieViewStep) challenge->SkipTutorialWait();
    if (app->mGameScene == GameScene::SeedChoice) app->SkipSeedChooserTransition();
    if (app->mGameScene == GameScene::ZombiesWon) {
        introSequence->OnRivuvovWonTap();
        return;
    }
    if (app->mGameScene == GameScene::SeedChoice) introSequence->OnTap();
    if (carry->developerKeys && !app->IsScaryPotterLevel() && state.nextStageCountdown > 0) {
        // The developer's tap cuts the wait for the next stage short.
        state.nextStageCountdown = kDeveloperStageWait;
        // Taking the smaller value shortens long ice but leaves a countdown of 0 or 1 alone, so no
        // row gains ice from the tap.
        for (int32_t& ice : state.iceCountdown) ice = std::min(ice, kDeveloperStageWait);
    }
    switch (hit.kind) {
        case HitKind::Coin: {
            if (app->HasSeedPacketPickups()) {
                if (slot->cursor.cursorType == CursorType::PlantFromPickup) {
                    bool letGoHit = false;
                    // Puts back the packets being carried, and notes whether the tapped coin was
                    // one of them. If so, the tap meant putting it down, and going on would pick
                    // it up again at once.
                    for (Coin& coin : coins.Live()) {
                        if (coin.coinType != CoinType::UsableSeedPacket || !coin.isBeingCollected) continue;
                        coin.ReturnFromCursor();
                        letGoHit = letGoHit || &coin == hit.coin;
                    }
                    ClearCursor(false);
                    if (letGoHit) {
                        slot->consumed = true;
                        return;
                    }
                }
            }
            // A seed from the bank goes back to its packet before the coin takes the touch, so
            // that collecting something can't lose it.
            if (slot->cursor.cursorType == CursorType::PlantFromBank) ClearCursorAndRelease();
            hit.coin->TouchDown(touch.mX, touch.mY, 1);
            slot->consumed = true;
            break;
        }
        case HitKind::Shovel:
        case HitKind::WateringCan:
        case HitKind::Fertilizer:
        case HitKind::BugSpray:
        case HitKind::Phonograph:
        case HitKind::Chocolate:
        case HitKind::Glove:
        case HitKind::MoneySign:
        case HitKind::Wheelbarrow:
        case HitKind::ToolSlot14:
        case HitKind::SlotMachineHandle: {
            // Read before the cursor is cleared, since afterwards the answer would always be no.
            // With a shovel in hand, a tap on a tool only puts the shovel away.
            const bool holdingShovel = slot->cursor.cursorType == CursorType::Shovel;
            ClearCursorAndRelease();
            if (!holdingShovel) PickUpTool(hit.kind);
            break;
        }
        case HitKind::SeedPacket:
            ClearCursorAndRelease();
            hit.packet->MouseDown();
            break;
        case HitKind::NextGarden:
            ClearCursorAndRelease();
            if (ZenGarden* garden = app->GetZenGarden()) garden->SwitchGarden();
            // The release would otherwise be handled in the garden just switched to.
            slot->consumed = true;
            break;
        case HitKind::Plant:
            // An armed cob cannon gives the touch its target cursor; other plants take no touch.
            if (hit.plant->seedType == SeedType::COBCANNON) hit.plant->TakeCobCannonTouch(touch.mX, touch.mY, 1);
            break;
        default:
            break;
    }
}

// Plays the press sound on touch-down, while the button's action waits for the release. Nothing
// sounds while the board refuses input.
void Board::PlayButtonTouchSounds(int32_t x, int32_t y) {
    if (!CanInteract()) return;
    const bool overExtra = IsButtonUnder(BoardButtonRole::Extra, x, y);
    if (IsButtonUnder(BoardButtonRole::Menu, x, y)) {
        PlaySample(SOUND_GRAVEBUTTON);
    } else if (app->mGameMode == GameMode::ZenGarden && overExtra) {
        PlaySample(SOUND_TAP);
    }
    if ((app->mGameMode == GameMode::LastStand || app->IsLastStandLevelMode()) && overExtra) {
        PlaySample(SOUND_GRAVEBUTTON);
    }
}

void Board::OnTouchDrag(const Kavo::Touch& touch) {
    BoardTouch* slot = FindTouch(touch);
    activeTouch = slot;
    if (slot == nullptr) {
        challenge->TouchDrag(touch.mX, touch.mY);
        return;
    }
    // Tapping a seed packet on the field marks the touch consumed, so a plain tap keeps the packet
    // in hand. Once the finger moves it becomes a drag, and the release has to count again in
    // order to plant.
    if (slot->consumed && slot->cursor.cursorType == CursorType::PlantFromPickup) slot->consumed = false;
    slot->x = touch.mX;
    slot->y = touch.mY;
    challenge->TouchDrag(touch.mX, touch.mY);
}

// The release is handled while the slot still exists, and only then is the slot removed. Held
// items are tidied up after the last finger has lifted.
void Board::OnTouchUp(const Kavo::Touch& touch) {
    HandleTouchRelease(touch);
    RemoveTouch(touch);
    activeTouch = nullptr;
    if (touchCount != 0) return;
    // In the mallet mode only seed packets are counted, because fingers there carry a mallet as a
    // matter of course.
    const int32_t held = app->IsWhackAZombieLevel() ? seedBank->CountHeldPackets() : CountHeldItems();
    // With no finger down, one item may stay in hand for the next tap, provided it sits in the
    // first slot. Two items, or one in a later slot, are put back.
    if (held > 1 || (held == 1 && touches[0].cursor.cursorType == CursorType::Normal)) {
        DropHeldSeeds();
        DropShovelAndMallet();
    }
}

/// The items of the garden's touches: the plants carried by the glove or the wheelbarrow and the tools.
bool Board::IsGardenHeldItem(CursorType type) {
    return type == CursorType::PlantFromGlove || type == CursorType::PlantFromWheelbarrow ||
           (type >= CursorType::WateringCan && type <= CursorType::Wheelbarrow);
}

// Decides what a lifted finger does, first match first: menu button, planting, garden tools,
// shovel, cob cannon, mode rules, then the other buttons. The position comes from the slot, as
// last set by touch-down or drag, not from the release event. Setting x and y to -1 marks the slot
// as having no position.
void Board::HandleTouchRelease(const Kavo::Touch& touch) {
    BoardTouch* slot = FindTouch(touch);
    activeTouch = slot;
    if (slot == nullptr) return;
    if (slot->consumed) {
        slot->x = -1;
        slot->y = -1;
        return;
    }
    const int32_t x = slot->x;
    const int32_t y = slot->y;
    const bool inField = IsInField(x, y);
    const CursorType held = slot->cursor.cursorType;
    if (IsButtonUnder(BoardButtonRole::Menu, x, y) && CanInteract()) {
        PressMenuButton();
        return;
    }
    if (inField && IsHoldingPlant()) {
        TryPlantHeldSeed(x, y, 1);
        // Reads the slot again instead of using held, because planting may have changed the
        // cursor.
        if (slot->cursor.cursorType == CursorType::Mallet) slot->cursor.Clear();
        return;
    }
    if (app->mGameMode == GameMode::ZenGarden && IsGardenHeldItem(held)) {
        ZenGarden* garden = app->GetZenGarden();
        if (garden != nullptr) garden->ReleaseHeldItem(x, y, slot->cursor);
        // A tool let go over the shop button still opens the shop.
        if (garden != nullptr && IsButtonUnder(BoardButtonRole::Extra, x, y) && CanInteract() && touch.mTapCount > 0) {
            ClearAdviceImmediately();
            garden->OpenStoreFromGarden();
        }
        slot->x = -1;
        slot->y = -1;
        return;
    }
    if (held == CursorType::Shovel) {
        // Over the seed bank and the shovel's own button the shovel stays in hand.
        const Kavo::TRect<int32_t> button = GetShovelButtonRect();
        const bool onButton =
            x >= button.x && x < button.x + button.width && y >= button.y && y < button.y + button.height;
        // Together with inField this covers everything at or below the field's top edge, including
        // the strip to its left.
        const bool leftOfField = x < ScaleByArtScale(kBoardFieldLeft) && y >= ScaleByArtScale(kBoardFieldTop);
        if ((inField || leftOfField) && !onButton) UseToolAt(x, y, 1, CursorType::Shovel);
        return;
    }
    if (held == CursorType::CobCannonTarget) {
        if (inField) {
            // FireCobCannonAt works in unscaled board coordinates, so the art scale is removed
            // here.
            FireCobCannonAt(UnscaleByArtScale(x), UnscaleByArtScale(y), 1);
            slot->x = -1;
            slot->y = -1;
        } else {
            ClearCursor(false);
        }
        return;
    }
    // Reached when no held item has used the release. A claim by the mode rules keeps the buttons
    // below from being pressed by the same finger.
    if (challenge->TouchUp(x, y)) return;
    if (app->IsLastStandLevelMode() && IsButtonUnder(BoardButtonRole::ViewRivuvov, x, y) && CanInteract()) {
        buttonPressStep = kZombieViewStep;
    }
    if (const BoardButton* extra = GetButton(BoardButtonRole::Extra);
        extra != nullptr && !extra->mLocked && extra->IsUnder(x, y) && CanInteract()) {
        PressExtraButton();
    }
    if (IsButtonUnder(BoardButtonRole::Side, x, y) && CanInteract()) PressMalletButton();
    slot->x = -1;
    slot->y = -1;
}

// Ignored while the game-over or level-up dialog is open, or during the zombie view. Held tools
// and cannon targets are dropped first, so none is still in hand when play resumes.
void Board::PressMenuButton() {
    if (app->IsDialogOpen(kGameOverDialogId) || app->IsDialogOpen(kLevelUpDialogId) ||
        buttonPressStep == kZombieViewStep) {
        return;
    }
    if (BoardButton* menu = GetButton(BoardButtonRole::Menu)) {
        // Unlit at once: the screen it opens covers the board before the next update would clear them.
        menu->mOver = false;
        menu->mPressed = false;
    }
    DropShovelAndMallet();
    DropCobCannonTargets();
    if (state.tutorialState == kZenTutorialLeave) {
        app->FinishZenIntroduction();
    } else if (app->mGameMode == GameMode::ZenGarden) {
        app->mLevelExitReason = LevelExitReason::ToMenu;
        app->ReturnToMenu(false);
    } else {
        PlaySample(SOUND_PAUSE);
        app->OpenOptionsDialog(false);
    }
}

// In the garden this opens the shop; in last-stand play it starts the onslaught. On last-stand
// levels it is refused while the zombie view runs.
void Board::PressExtraButton() {
    if (app->mGameMode == GameMode::ZenGarden) {
        // The stone shop button takes the garden to the shop.
        ClearAdviceImmediately();
        if (ZenGarden* garden = app->GetZenGarden()) garden->OpenStoreFromGarden();
        return;
    }
    const bool lastStandLevel = app->IsLastStandLevelMode();
    if (app->mGameMode != GameMode::LastStand && !(lastStandLevel && buttonPressStep != kZombieViewStep)) return;
    BoardButton* start = GetButton(BoardButtonRole::Extra);
    // This state also brings up the mallet button and swaps the money sign for the shovel on
    // last-stand levels, and from here on digging pays no refund. The cooldown is reset so that
    // the mallet is ready at the start.
    challenge->challengeState = ChallengeState::LastStandOnslaught;
    challenge->malletCooldown = 0;
    // Locked as well as hidden: HandleTouchRelease tests mLocked, so the onslaught can't be
    // started a second time.
    start->mLocked = true;
    start->Show(false);
    state.zombieCountdown = kOnslaughtFirstWave;
    state.zombieCountdownStart = kOnslaughtFirstWave;
    if (!lastStandLevel) return;
    challenge->LastStandSpawnGraves();
    if (BoardButton* view = GetButton(BoardButtonRole::ViewRivuvov)) {
        view->mLocked = true;
        view->Show(false);
    }
    RemovePreviewRivuvov();
    if (app->mMusic != nullptr) app->mMusic->StartLevelMusic();
}

// Uses the mallet if the rules allow it; otherwise it answers according to the reason. Hidden, in
// use or level already won gives silence, a running cooldown buzzes, and an empty stock offers the
// purchase.
void Board::PressMalletButton() {
    if (challenge->CanUseMallet()) {
        challenge->UseMallet();
        return;
    }
    if (!IsSideButtonShown() || challenge->malletPhase == kMalletInUse || state.levelAwarded) return;
    if (challenge->malletCooldown > 0) {
        PlaySample(SOUND_BUZZER);
        return;
    }
    if (challenge->MalletStock() <= 0) ShowMalletPurchaseDialog();
}

void Board::ShowMalletPurchaseDialog() {
    app->ShowMalletPurchaseDialog();
    ShowZeroMalletsTutorial();
}

// Opens the question without waiting for the answer, which arrives later in OnMessageBoxResult.
// The plant is remembered in plantAwaitingDig by the caller.
bool Board::ShowLastStandSellDialog() {
    app->OpenYesNoBox(kLastStandSellDialogId, L"[LASTSTAND_SELL_RUDIVU_TITLE]", L"[LASTSTAND_SELL_RUDIVU_MSG]", this);
    return false;
}

void Board::OnMessageBoxButton(int32_t buttonId) {
    OnMessageBoxResult(buttonId);
}

void Board::OnMessageBoxResult(int32_t buttonId) {
    if (buttonId != Kavo::Dialog::kYesButtonId && buttonId != Kavo::Dialog::kNoButtonId) return;
    // The plant is looked up by id because it may have died while the dialog was open; the lookup
    // then gives null and nothing is dug. The id is cleared on yes and no alike, so a later answer
    // can't dig the same plant.
    Plant* plant = plants.TryGet(plantAwaitingDig);
    plantAwaitingDig = 0;
    if (buttonId != Kavo::Dialog::kYesButtonId || plant == nullptr) return;
    DigUpPlant(*plant);
}

// Removes a plant and counts the dig. It pays nothing itself: a refund has to be given beforehand,
// and a damaged nut confirmed through the dialog gets none.
void Board::DigUpPlant(Plant& plant) {
    PlayFoley(Foley::Dig);
    ++state.digUps;
    // Type and cell are copied before Kill, as the plant shouldn't be read afterwards.
    const bool cattail = plant.seedType == SeedType::CATTAIL;
    const int32_t column = plant.column;
    const int32_t row = plant.row;
    plant.Kill();
    if (cattail && GetTopPlantAt(column, row, TopPlant::OnlyPumpkin) != nullptr) {
        // The cattail also carried the pumpkin around it, so a lily pad takes its place
        // underneath.
        NewPlant(column, row, SeedType::LILYPAD, SeedType::None);
    }
}

// Seeds are returned before the slots are cleared, because the cursors hold the packet index or
// coin id needed to give them back.
void Board::OnTouchCancel() {
    DropShovelAndMallet();
    DropCobCannonTargets();
    DropHeldSeeds();
    ClearTouches();
}

// Puts the tapped tool into the active touch's cursor, during play only. The garden's consumables
// need stock, and without it the cursor type is left as it was.
void Board::PickUpTool(HitKind kind) {
    if (state.paused || app->mGameScene != GameScene::Playing) return;
    HeldItemCursor* cursor = ActiveCursor();
    if (cursor == nullptr) return;
    const PlayerProfile* player = app->mPlayerInfo;
    const auto inStock = [](int32_t count) { return count > kToolStockBase; };
    switch (kind) {
        case HitKind::Shovel:
            if (IsHoldingShovel()) {
                ClearCursor(false);
                return;
            }
            // DropHeldSeeds ends by rewinding the tutorial, which would turn the dig step just set
            // back into the pick-up step. That is why seeds are dropped in the other branch only.
            if (state.tutorialState == kShovelTutorialPickUp) {
                SetTutorialState(kShovelTutorialDig);
            } else {
                DropHeldSeeds();
            }
            cursor->cursorType = CursorType::Shovel;
            PlayFoley(Foley::Shovel);
            break;
        case HitKind::Fertilizer:
        case HitKind::BugSpray:
        case HitKind::Chocolate: {
            int32_t count = 0;
            if (player != nullptr) {
                const size_t item = kind == HitKind::Fertilizer ? kPurchaseFertilizer
                                    : kind == HitKind::BugSpray ? kPurchaseBugSpray
                                                                : kPurchaseChocolate;
                count = player->purchases[item];
            }
            if (!inStock(count)) {
                PlaySample(SOUND_BUZZER);
                break;
            }
            cursor->cursorType = kind == HitKind::Fertilizer ? CursorType::Fertilizer
                                 : kind == HitKind::BugSpray ? CursorType::BugSpray
                                                             : CursorType::Chocolate;
            PlayFoley(Foley::Tap2);
            break;
        }
        case HitKind::WateringCan:
            if (ZenGarden* garden = app->GetZenGarden(); garden != nullptr && garden->tutorialStep == kZenPickUpCan) {
                garden->tutorialStep = kZenWaterPlant;
                DisplayAdvice(L"[ADVICE_ZEN_GARDEN_WATER_PLANT]", MessageStyle::ZenGarden, -1);
                ClearSeedPacketPickEffect();
                garden->canPointerShown = false;
            }
            [[fallthrough]];
        case HitKind::Phonograph:
        case HitKind::Glove:
        case HitKind::MoneySign:
        case HitKind::Wheelbarrow:
            // Tool hits and their cursors run in the same order in both enums, three apart.
            // Inserting a value in one of them without the other would hand out the wrong tool.
            cursor->cursorType = static_cast<CursorType>(static_cast<int32_t>(kind) + 3);
            PlayFoley(Foley::Tap2);
            break;
        default:
            break;
    }
    cursor->seedType = SeedType::None;
}

// Applies a tool at a point and normally empties the cursor afterwards. A negative tap count
// cancels the tool, and a miss puts it away; a coin under the finger leaves it in hand.
void Board::UseToolAt(int32_t x, int32_t y, int32_t tapCount, CursorType cursorType) {
    if (tapCount < 0) {
        ClearCursor(false);
        PlayFoley(Foley::Tap2);
        return;
    }
    // The zen garden uses its tools with the garden's code.
    HitResult hit;
    CanClickAt(x, y, hit);
    if (hit.kind != HitKind::Plant) {
        if (hit.kind == HitKind::Coin) return;
        PlayFoley(Foley::Tap2);
        ClearCursor(false);
        return;
    }
    if (cursorType == CursorType::Shovel) {
        Plant& plant = *hit.plant;
        // Before the onslaught, plants are sold back rather than just dug up, so the refund comes
        // first, while the plant can still be read for its cost.
        if (app->IsLastStandLevelMode() && challenge->challengeState != ChallengeState::LastStandOnslaught) {
            // A nut at two thirds of its health or less asks first. The division is in integers: a
            // maximum of 4000 gives 1333 * 2 = 2666, so 2666 asks and 2667 is refunded at once.
            if (IsSellableNut(plant.seedType) && plant.health <= (plant.maxHealth / 3) * 2) {
                ShowLastStandSellDialog();
                plantAwaitingDig = plants.GetId(&plant);
                ClearCursor(false);
                return;
            }
            RefundPlant(plant);
        }
        DigUpPlant(plant);
        if (state.tutorialState == kShovelTutorialDig || state.tutorialState == kShovelTutorialDigMore) {
            // Counted after the dig, so removing the last peashooter finishes the lesson.
            SetTutorialState(CountRudivuOfType(SeedType::PEASHOOTER) == 0 ? kShovelTutorialDone
                                                                          : kShovelTutorialDigMore);
        }
    }
    ClearCursor(false);
}

bool Board::IsSellableNut(SeedType type) {
    return type == SeedType::WALLNUT || type == SeedType::TALLNUT || type == SeedType::SPIKEROCK ||
           type == SeedType::GARLIC || type == SeedType::PUMPKINSHELL;
}

void Board::RefundPlant(const Plant& plant) {
    const int32_t cost = Plant::GetCost(*app, plant.EffectiveType(), SeedType::None);
    // Pays in steps of 25 and rounds up: a cost of 125 gives five coins, and 110 would give five
    // as well. A cost of 0 gives none.
    for (int32_t paid = 0; paid < cost; paid += kRefundPiece) {
        const int32_t dx = Kavo::RandomInt(kRefundSpread) - kRefundSpread / 2;
        const int32_t dy = Kavo::RandomInt(kRefundSpread) - kRefundSpread / 2;
        Coin* sun = AddCoin(plant.x + dx, plant.y + dy, CoinType::Sun, CoinMotion::FromPlant);
        if (sun == nullptr) {
            AddSun(kRefundPiece);  // a full pool still pays the piece
            continue;
        }
        // Collected at once, so the player needn't tap each coin.
        sun->Collect();
    }
}

void Board::ClearHeldItemAdvice() {
    if (!messageWidget->IsBeingDisplayed()) return;
    // Other advice stays on the banner, since it has nothing to do with the item being dropped.
    if (std::ranges::find(kHeldItemAdvice, state.adviceId) != kHeldItemAdvice.end()) ClearAdvice(state.adviceId);
}

bool Board::CanPickUpSecondPacket() const {
    return seedBank->seedPackets[1].CanPickUp();
}

// Takes a lesson back to the step that fits empty hands, so it doesn't ask to plant a seed that is
// no longer held. For the sunflower steps the packet decides: ready to pick up, or still
// refreshing.
void Board::RewindTutorialAfterDrop() {
    using enum TutorialState;
    const auto tutorial = static_cast<TutorialState>(state.tutorialState);
    const auto to = [this](TutorialState next) { SetTutorialState(static_cast<int32_t>(next)); };
    if (tutorial == Level1PlantPeashooter) {
        to(Level1PickUpPeashooter);
    } else if (tutorial == Level2PlantSunflower || tutorial == Level2RefreshSunflower) {
        to(CanPickUpSecondPacket() ? Level2PickUpSunflower : Level2RefreshSunflower);
    } else if (tutorial == MoreSunflowersPlant || tutorial == MoreSunflowersRefresh) {
        to(CanPickUpSecondPacket() ? MoreSunflowersPickUp : MoreSunflowersRefresh);
    } else if (state.tutorialState == kShovelTutorialDig) {
        SetTutorialState(kShovelTutorialPickUp);
    }
}

// Returns seeds held by all fingers. The rewind comes last, because giving a packet back can
// change whether it may be picked up, and it runs even if no seed was held.
void Board::DropHeldSeeds() {
    ClearHeldItemAdvice();
    for (BoardTouch& slot : touches) {
        const CursorType held = slot.cursor.cursorType;
        if (held != CursorType::PlantFromBank && held != CursorType::PlantFromPickup) continue;
        ReleaseHeldItem(slot.cursor);
        slot.cursor.Clear();
    }
    RewindTutorialAfterDrop();
}

// These tools have no packet or coin to return, so clearing the cursor is enough; DropHeldSeeds
// has to do more.
void Board::DropShovelAndMallet() {
    for (BoardTouch& slot : touches) {
        const CursorType held = slot.cursor.cursorType;
        if (held != CursorType::Shovel && held != CursorType::Mallet) continue;
        slot.cursor.Clear();
        slot.x = -1;
        slot.y = -1;
    }
}

void Board::DropCobCannonTargets() {
    for (BoardTouch& slot : touches) {
        if (slot.cursor.cursorType != CursorType::CobCannonTarget) continue;
        slot.cursor.Clear();
        slot.x = -1;
        slot.y = -1;
    }
}

// Gives the item back to its source but leaves the cursor as it is; the caller clears it. Other
// cursor types are ignored.
void Board::ReleaseHeldItem(HeldItemCursor& cursor) {
    if (cursor.cursorType == CursorType::PlantFromBank && cursor.packetIndex >= 0 &&
        cursor.packetIndex < SeedBank::kPacketSlots) {
        seedBank->seedPackets[static_cast<size_t>(cursor.packetIndex)].Activate();
        return;
    }
    if (cursor.cursorType != CursorType::PlantFromPickup) return;
    // The coin is found by id, since it may have vanished while its seed was in hand.
    if (Coin* coin = coins.TryGet(cursor.coinId)) coin->ReturnFromCursor();
}

// Expects unscaled coordinates, as kBoardFieldTop is compared without scaling. A negative flag or
// a point above the field cancels the target without firing.
void Board::FireCobCannonAt(int32_t x, int32_t y, int32_t flag) {
    HeldItemCursor* cursor = ActiveCursor();
    if (cursor == nullptr) return;
    if (flag < 0 || y < kBoardFieldTop) {
        cursor->Clear();
        return;
    }
    const bool nearAim = std::abs(x - state.cobAimX) <= kCobAimSlack && std::abs(y - state.cobAimY) <= kCobAimSlack;
    // Keeps the target in hand, so the tap that armed the cannon doesn't fire it as well. With the
    // aim point at x 300, a tap at 340 on the same row is ignored during the delay, and one at 351
    // fires.
    if (state.cobAimDelay > 0 && nearAim) return;
    // The target is spent either way.
    Plant* cannon = plants.TryGet(cursor->cobCannonId);
    // The cannon may have been dug up or eaten since it was aimed, so its id is looked up and its
    // type checked before launching.
    if (cannon != nullptr && cannon->seedType == SeedType::COBCANNON) cannon->LaunchCob(x, y);
    cursor->Clear();
}
