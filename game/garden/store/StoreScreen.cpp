/*
 * Runs the coin shop as a dialog in which a narrator talks, the car shakes when its hatch moves,
 * and taps either continue the talk or pick an item. `Update` drives it with a few countdowns: a
 * shake goes first, then a pending intro message, then the current line, and last the idle
 * remarks. `waitingForTap` and `inConversation` decide whether input belongs to the narrator, and
 * `AdvanceNarrator` steps the talk and triggers the gifts tied to certain lines. What is sold,
 * hidden or sold out is asked of the rules in `StoreItems.cpp` through `Context()`. Leaving is
 * reported to the listener, which closes the shop.
 */
#include "game/garden/store/StoreScreen.h"

#include <array>

#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/StoreItems.h"
#include "game/dialogs/DialogHelpers.h"
#include "game/engine/EffectDefinitionStore.h"
#include "game/engine/EffectDefinitions.h"
#include "game/engine/FoleyManager.h"
#include "game/engine/Picks.h"
#include "game/garden/ZenGarden.h"
#include "game/modes/GameMusic.h"
#include "game/modes/challenge/StoreListener.h"
#include "game/objects/Plant.h"
#include "game/screens/buttons/MenuButtons.h"
#include "generated/resources/ResourceHandles.h"

namespace {

// Narrator lines with an effect of their own.
constexpr int32_t kLineGift = 310;  // the first visit's 1000 coins and the slot-machine pulse
constexpr int32_t kLineIntroIdle = 315;
constexpr int32_t kLineDiamondAfter34 = 603;
constexpr int32_t kLineCarAfterDiamond34 = 606;
constexpr int32_t kLineCoinsA = 902;
constexpr int32_t kLineCoinsB = 1002;
constexpr int32_t kLineDiamondAfter24 = 2103;
constexpr int32_t kLineCarAfterDiamond24 = 2105;
constexpr int32_t kLineCarAfterGarden = 2601;
constexpr int32_t kLineLevel42Car = 3100;
constexpr int32_t kLineAllPlantsFirst = 4000;
constexpr int32_t kLineAllPlantsLast = 4004;
constexpr std::array kIdleLines = {2015, 2016, 2017, 2018};
constexpr int32_t kIdleWeight = 100;
constexpr int32_t kFinishedIdleWeight = 20;  // the last remark, once the adventure is finished

constexpr int32_t kIdleLineTicks = 800;
constexpr int32_t kFirstIdleTicks = 200;
constexpr int32_t kIdleAfterConversation = 500;
constexpr int32_t kIdleMin = 500;
constexpr int32_t kIdleMax = 1000;
constexpr int32_t kIntroIdleMin = 1000;
constexpr int32_t kIntroIdleMax = 1500;
constexpr int32_t kShakeEndsBelow = 36;  // the car rests for the shake's last ticks

constexpr int32_t kGiftCoins = 1000;
constexpr int32_t kLineCoins = 100;
constexpr int32_t kDevCoinsBig = 50000;
constexpr int32_t kDevCoinsSmall = 750;
constexpr int32_t kMarigoldColourFirst = 2;
constexpr int32_t kMarigoldColourLast = 12;
constexpr int32_t kMalletShopSeen = 1;
// Must equal `kMalletShopBought` in `StoreItems.cpp`, since `ShouldStoreOpenOnPackPage` compares
// with that value.
constexpr int32_t kMalletShopDone = 2;

// Dialogs the shop reads.
constexpr int32_t kPurchaseDialog = 63;
constexpr int32_t kPostPurchaseNotice = 49;
// While one of these is open, `Update` returns before its countdowns and `CanInteract` is false.
// The purchase dialog and the notice above are not in the list; they only hold back the idle
// remarks.
constexpr std::array kBlockingDialogs = {46, 25, 47, 26, 67};

// Layout values for 1024x768.
constexpr Kavo::TPoint<int32_t> kBackPos{460, 630};
constexpr Kavo::TPoint<int32_t> kPrevPos{309, 499};
constexpr Kavo::TPoint<int32_t> kNextPos{709, 497};
// The gift diamonds, in the coins' own layout units (the coin draw scales them).
constexpr Kavo::TPoint<int32_t> kDiamond34Pos{160, 440};
constexpr Kavo::TPoint<int32_t> kDiamond24Pos{80, 520};
constexpr float kDiamondRiseSpeed = -5.0f;
constexpr int32_t kTopRowX = 545;
constexpr int32_t kTopRowStep = 74;
constexpr int32_t kTopRowY = 265;
constexpr int32_t kBottomRowX = 474;
constexpr int32_t kBottomRowStep = 85;
constexpr int32_t kBottomRowY = 385;
constexpr int32_t kSlotTouchDrop = 22;
constexpr int32_t kSlotTouchNarrower = 4;
constexpr int32_t kSlotTouchHeight = 65;

const Kavo::Color kBackColours[2] = {Kavo::Color(98, 153, 235), Kavo::Color(167, 192, 235)};
const Kavo::Color kArrowColours[2] = {Kavo::Color(255, 240, 0), Kavo::Color(200, 200, 255)};

// How long a line stays before `UpdateLine` acts on it. 0 sets no timer, so a line that waits for
// a tap stays until the tap comes.
int32_t LineTicksFor(int32_t message) {
    switch (message) {
        case 4001:
            return 200;
        case 4002:
            return 400;
        case 4003:
            return 150;
        case 4004:
            return 500;
        default:
            return 0;
    }
}

// The caller owns the button; the shop deletes its three in the destructor.
NewFenkButton* MakeShopButton(int32_t id, Kavo::ButtonListener* listener, Kavo::Image* image, Kavo::Image* over,
                              Kavo::Image* down, const Kavo::Color (&colours)[2]) {
    NewFenkButton* button = MakeNewFenkButton(id, listener, L"", nullptr, image, over, down);
    button->SetColor(0, colours[0]);
    button->SetColor(1, colours[1]);
    return button;
}

/// A layout value written for 1024x768, at the art's resolution.
int32_t Scaled(int32_t value) {
    return ScaleByResolutionFactor(value);
}

void SetHitTestable(Kavo::Widget* widget, bool on) {
    widget->SetFlag(Kavo::WidgetFlag::TakesTouches, on);
}

/// Saves the profile and reports what it earned to the game service.
void SaveProfile(FenkApp* app) {
    app->SaveProfileAndReport();
}

}  // namespace

StoreScreenOverlay::StoreScreenOverlay(StoreScreen* owner) : shop(owner) {
    // The overlay covers the whole shop, so it must not take touches or the buttons beneath would
    // get none.
    SetHitTestable(this, false);
    mHasAlpha = true;
}

void StoreScreenOverlay::Draw(Kavo::Graphics* g) {
    shop->DrawOverlay(g);
}

StoreScreen::StoreScreen(FenkApp* owner, StoreListener* storeListener, bool fromMenu)
    : Kavo::Dialog(nullptr, nullptr, kDialogId, true, L"[STORE]", L"", L"", Kavo::DialogButtons::None), app(owner),
      listener(storeListener) {
    SetClip(false);
    // `SetStoreMode` cannot have been called yet, so this choice uses the initial `storeMode`; a
    // later switch to `Intro` moves to the pack page anyway.
    page = GetFirstAvailablePage();
    // The second test is needed because the preference is also true without a profile, when the
    // page itself may be closed.
    if (ShouldOpenOnPackPage() && IsPageAvailable(kGamePackPage)) page = kGamePackPage;
    coins.Init(kCoinCapacity, "coins");

    app->LoadGameResourceGroup("DelayLoad_Store");
    app->LoadGameResourceGroup(app->IsNightProgress() ? "DelayLoad_StoreNight" : "DelayLoad_StoreDay");
    // Loaded only when absent, and not unloaded by the destructor, unlike the two store groups
    // above.
    if (!app->AreResourceGroupsLoaded({"SeedPackets"})) app->LoadGameResourceGroup("SeedPackets");
    app->LoadGameResources(GameMode::ZenGarden, true);
    ReanimDefinition::Free(ReanimationType::ZENGARDEN_FERTILIZER);

    Resize(0, 0, app->mWidth, app->mHeight);
    if (app->mPlayerInfo != nullptr) {
        app->mPlayerInfo->ResetZenPlant(marigoldRecord, SeedNumber(SeedType::MARIGOLD));
        // Drawn once per visit, so the marigold keeps its colour while the shop is open. It is set
        // after the reset, which would otherwise be free to overwrite it.
        marigoldRecord.drawVariation = RandomIntRange(kMarigoldColourFirst, kMarigoldColourLast);
    }

    // `fromMenu` picks only the art; both variants use the same id and so close the shop the same
    // way. `SetIntroMessage` later replaces the menu art with the continue art.
    backButton = fromMenu
                     ? MakeShopButton(kBackButtonId, this, IMAGE_STORE_MAINMENUBUTTON, IMAGE_STORE_MAINMENUBUTTONDOWN,
                                      IMAGE_STORE_MAINMENUBUTTONDOWN, kBackColours)
                     : MakeShopButton(kBackButtonId, this, IMAGE_STORE_CONTINUEBUTTON, IMAGE_STORE_CONTINUEBUTTONDOWN,
                                      IMAGE_STORE_CONTINUEBUTTONDOWN, kBackColours);
    backButton->Resize(Scaled(kBackPos.x), Scaled(kBackPos.y), backButton->mWidth + 1, backButton->mHeight + 1);
    backButton->mTextOffsetX = -7;
    backButton->mTextOffsetY = 1;
    backButton->mDownLabelOffsetX = 2;
    backButton->mDownLabelOffsetY = 1;
    // `Update` sets this flag again on each call and lifts it once `elapsedTicks` reaches
    // `kInteractAfterTicks`.
    backButton->SetDisabled(true);
    prevButton = MakeShopButton(kPrevButtonId, this, IMAGE_STORE_PREVBUTTON, IMAGE_STORE_PREVBUTTONHIGHLIGHT,
                                IMAGE_STORE_PREVBUTTONHIGHLIGHT, kArrowColours);
    prevButton->mDisabledImage = IMAGE_STORE_PREVBUTTONDISABLED;
    prevButton->Move(Scaled(kPrevPos.x), Scaled(kPrevPos.y));
    nextButton = MakeShopButton(kNextButtonId, this, IMAGE_STORE_NEXTBUTTON, IMAGE_STORE_NEXTBUTTONHIGHLIGHT,
                                IMAGE_STORE_NEXTBUTTONHIGHLIGHT, kArrowColours);
    nextButton->mDisabledImage = IMAGE_STORE_NEXTBUTTONDISABLED;
    nextButton->Move(Scaled(kNextPos.x), Scaled(kNextPos.y));
    overlay = new StoreScreenOverlay(this);
    overlay->Resize(0, 0, app->mWidth, app->mHeight);

    int32_t available = 0;
    for (int32_t p = 0; p < kStorePageCount; ++p) available += IsPageAvailable(p) ? 1 : 0;
    if (available < 2) {
        prevButton->SetDisabled(true);
        nextButton->SetDisabled(true);
    }
}

StoreScreen::~StoreScreen() {
    // The mallets were shown but not bought. Moving the step from 1 to 2 keeps later visits from
    // opening on the pack page for them.
    if (app->mPlayerInfo != nullptr && app->mPlayerInfo->malletShopStep == kMalletShopSeen) {
        app->mPlayerInfo->malletShopStep = kMalletShopDone;
        SaveProfile(app);
    }
    app->UnloadGameResourceGroup("DelayLoad_Store");
    app->UnloadGameResourceGroup(app->IsNightProgress() ? "DelayLoad_StoreNight" : "DelayLoad_StoreDay");
    app->CleanSharedImages();
    for (Coin& coin : coins.Live()) coin.Die();
    coins.FreeAll();
    // Adding these widgets to the dialog does not hand them over; `RemovedFromManager` takes them
    // out and they are freed here.
    delete backButton;
    delete prevButton;
    delete nextButton;
    delete overlay;
}

// Built anew for each question, so a change of day, garden or `revealAll` takes effect at once,
// even while the shop stays open.
StoreContext StoreScreen::Context() const {
    return StoreContext{app, app->mZenGarden.get(), revealAll, GetDaysSince2000()};
}

// ---- Pages and slots ------------------------------------------------------------------------------------------------

bool StoreScreen::IsPageAvailable(int32_t p) const {
    return IsStorePageAvailable(Context(), p, storeMode);
}

bool StoreScreen::ShouldOpenOnPackPage() const {
    return ShouldStoreOpenOnPackPage(Context(), storeMode);
}

// Also the page a forward turn wraps to. With no page available it still names the pack page, so
// `page` is always a valid index.
int32_t StoreScreen::GetFirstAvailablePage() const {
    for (int32_t p = 0; p < kStorePageCount; ++p) {
        if (IsPageAvailable(p)) return p;
    }
    return kGamePackPage;
}

// Slots 0 to 3 form the top row and 4 to 7 the bottom one, which starts further left and is spaced
// wider. Slot 3 lies at x 545 + 3 * 74 = 767 and slot 5 at 474 + 85 = 559, before scaling.
Kavo::TPoint<int32_t> StoreScreen::GetSlotPosition(int32_t slot) const {
    if (slot < 4) return {Scaled(kTopRowX + kTopRowStep * slot), Scaled(kTopRowY)};
    if (slot < 8) return {Scaled(kBottomRowX + kBottomRowStep * (slot - 4)), Scaled(kBottomRowY)};
    return {Scaled(kTopRowX + kBottomRowStep * (slot - 8)), Scaled(kTopRowY)};
}

// The area begins 22 layout units below the slot's position and is 65 high, so a tap on the top
// strip of an item does not count. Its width follows the price tag image.
Kavo::TRect<int32_t> StoreScreen::GetSlotRect(int32_t slot) const {
    const Kavo::TPoint<int32_t> at = GetSlotPosition(slot);
    const int32_t width = IMAGE_STORE_PRICETAG != nullptr ? IMAGE_STORE_PRICETAG->GetWidth() : 0;
    return {at.x, at.y + Scaled(kSlotTouchDrop), width - Scaled(kSlotTouchNarrower), Scaled(kSlotTouchHeight)};
}

StoreItemType StoreScreen::GetItemForSlot(int32_t slot) const {
    return GetStoreItemForSlot(app->mPlayerInfo, page, slot);
}

bool StoreScreen::IsItemHidden(StoreItemType item) const {
    return IsStoreItemHidden(Context(), item);
}
bool StoreScreen::IsItemComingSoon(StoreItemType item) const {
    return IsStoreItemComingSoon(Context(), item);
}
bool StoreScreen::IsItemSoldOut(StoreItemType item) const {
    return IsStoreItemSoldOut(Context(), item);
}

// ---- Modes, navigation and the narrator -----------------------------------------------------------------------------

void StoreScreen::SetIntroMessage(int32_t messageId, bool withEntrance) {
    introMessage = messageId;
    hatchOpen = false;
    backButton->mButtonImage = IMAGE_STORE_CONTINUEBUTTON;
    backButton->mOverImage = IMAGE_STORE_CONTINUEBUTTONDOWN;
    backButton->mDownImage = IMAGE_STORE_CONTINUEBUTTONDOWN;
    EnableNavigation(false);
    // Must follow the reset of `hatchOpen` above, because the entrance sets it to true.
    if (withEntrance) StartCarEntrance();
}

void StoreScreen::SetStoreMode(StoreMode mode) {
    // Set before the switch, since `EnableNavigation(true)` does nothing while this is still
    // `Intro`.
    storeMode = mode;
    switch (mode) {
        case StoreMode::Intro:
            if (app->mPlayerInfo != nullptr) {
                // A leftover purchase would make the pack count as sold out, and the introduction
                // depends on buying it.
                app->mPlayerInfo->purchases[StoreItemIndex(StoreItemType::PackSlotMachine)] = 0;
            }
            page = kGamePackPage;
            EnableNavigation(false);
            break;
        case StoreMode::IntroBought:
            // This hides the back button along with the arrows, so the lines below must come after
            // it to bring the button back alone.
            EnableNavigation(false);
            backButton->SetVisible(true);
            SetHitTestable(backButton, true);
            backButton->SetDisabled(false);
            // -1 means no pulse; `Update` advances it in `Intro` mode only from 0 upwards.
            pulseTicks = -1;
            break;
        case StoreMode::Normal:
            EnableNavigation(true);
            break;
    }
}

void StoreScreen::EnableNavigation(bool enable) {
    // Lets `UpdateShake` and `AdvanceNarrator` ask for navigation without knowing the mode; during
    // the introduction the request is dropped.
    if (enable && storeMode == StoreMode::Intro) return;
    for (NewFenkButton* arrow : {prevButton, nextButton}) {
        SetHitTestable(arrow, enable);
        arrow->SetDisabled(!enable);
    }
    // Hiding the button and ending its hit tests is what keeps it out of reach, because `Update`
    // may clear the disabled flag on its next call.
    backButton->SetVisible(enable);
    SetHitTestable(backButton, enable);
    backButton->SetDisabled(!enable);
}

// With `waitForTap` the line holds taps and keys until the player continues. `inConversation` is
// left as it is, so whether the talk moves on by itself is decided elsewhere.
void StoreScreen::NarratorSay(int32_t messageId, int32_t lineTicks, bool waitForTap) {
    app->NarratorTalkIndex(messageId);
    lineTicksLeft = lineTicks;
    waitingForTap = waitForTap;
}

bool StoreScreen::IsBlockingDialogOpen() const {
    for (const int32_t id : kBlockingDialogs) {
        if (app->IsDialogOpen(id)) return true;
    }
    return false;
}

// `elapsedTicks` starts counting only once the narrator has been called in, so the initial delay
// runs from then and not from the opening of the shop.
bool StoreScreen::CanInteract() const {
    return elapsedTicks >= kInteractAfterTicks && !waitingForTap && !inConversation && hatchTicksLeft <= 0 &&
           !IsBlockingDialogOpen();
}

// `Update` calls this after the shop has been drawn once, so these loads happen with the shop
// already on screen.
void StoreScreen::PrepareNarratorEntrance() {
    ReanimEnsureDefinitionLoaded(ReanimationType::VEDERADUR, true);
    ReanimEnsureDefinitionLoaded(ReanimationType::MONEYBAG, true);
    app->NarratorEnter();
    Plant::PreloadResources(SeedType::GATLINGPEA);
    Plant::PreloadResources(SeedType::TWINSUNFLOWER);
    if (app->HasFinishedAdventure()) {
        // Walks the seed numbers, so it relies on the upgrade plants being numbered without gaps
        // from `TWINSUNFLOWER` to `IMITATER`. Before the finish several of them are hidden in the
        // shop.
        for (int32_t seed = SeedNumber(SeedType::TWINSUNFLOWER); seed <= SeedNumber(SeedType::IMITATER); ++seed) {
            Plant::PreloadResources(static_cast<SeedType>(seed));
        }
    }
}

// While `hatchTicksLeft` is above 0, `Update` runs the shake in place of lines and remarks, and
// `CanInteract` refuses item taps.
void StoreScreen::StartCarEntrance() {
    hatchTicksLeft = kEntranceShakeTicks;
    hatchOpen = true;
    app->PlaySample(SOUND_HATCHBACK_OPEN);
}

void StoreScreen::AdvanceNarrator() {
    if (!waitingForTap && !inConversation) return;
    // These two effects belong to leaving a line, so they must read `mNarratorMessage` before
    // `NarratorTalkNext` changes it. Effects of reaching a line follow at the end of the method.
    if (app->mNarratorMessage == kLineGift) app->NarratorDropHeldItem();
    if (app->mNarratorMessage == kLineLevel42Car) StartCarEntrance();
    if (!app->NarratorTalkNext()) {
        app->NarratorStopTalking();
        waitingForTap = false;
        inConversation = false;
        idleTicksLeft = kIdleAfterConversation;
        // If the car is still shaking, `UpdateShake` turns navigation on when it stops, which
        // works because `waitingForTap` has just been cleared.
        if (hatchTicksLeft == 0) EnableNavigation(true);
        return;
    }
    const int32_t message = app->mNarratorMessage;
    // Speaks the new line with its own duration, such as 400 ticks for 4002, and keeps the current
    // tap setting.
    NarratorSay(message, LineTicksFor(message), waitingForTap);
    ApplyMessageEffect(message);
}

// Runs for lines reached through `AdvanceNarrator`. `Update` speaks the intro message with
// `NarratorSay` alone, so an effect placed on a conversation's opening line would not fire from
// there.
void StoreScreen::ApplyMessageEffect(int32_t message) {
    PlayerProfile* player = app->mPlayerInfo;
    switch (message) {
        case kLineGift:
            StartCarEntrance();
            if (player != nullptr) player->AddCoins(kGiftCoins);
            app->PlayFoley(Foley::Moneyfalls);
            // Starts the pulse that `Update` then keeps running until `SetStoreMode` sets it to
            // -1.
            pulseTicks = 0;
            break;
        case kLineCarAfterDiamond34:
        case kLineCarAfterDiamond24:
        case kLineCarAfterGarden:
            StartCarEntrance();
            break;
        case kLineDiamondAfter34:
            if (player != nullptr) {
                // Cleared and saved when the diamond is handed out rather than at the end of the
                // talk, so closing the shop early still leaves the notice cleared.
                player->progressWords[static_cast<size_t>(ProgressWord::Level34Notice)] = 0;
                SaveProfile(app);
            }
            app->PlaySample(SOUND_DIAMOND);
            AddDiamond(static_cast<float>(kDiamond34Pos.x), static_cast<float>(kDiamond34Pos.y));
            break;
        case kLineDiamondAfter24:
            if (player != nullptr) {
                player->levelShopNotice = 0;
                SaveProfile(app);
            }
            app->PlaySample(SOUND_DIAMOND);
            AddDiamond(static_cast<float>(kDiamond24Pos.x), static_cast<float>(kDiamond24Pos.y));
            break;
        case kLineCoinsA:
        case kLineCoinsB:
            if (player != nullptr) player->AddCoins(kLineCoins);
            break;
        default:
            break;
    }
}

void StoreScreen::AddDiamond(float x, float y) {
    if (coins.IsFull()) return;
    // The diamond spills up out of the boot, then flies to the coin bank, which is when the player has it.
    Coin* coin = coins.Alloc();
    coin->InitWithoutBoard(*app, static_cast<int32_t>(x), static_cast<int32_t>(y), CoinType::Diamond,
                           CoinMotion::FromSpill);
    // Set after the initialisation so that it cannot replace them. The negative speed sends the
    // diamond upwards, as y grows downwards.
    coin->velX = 0.0f;
    coin->velY = kDiamondRiseSpeed;
}

// Dead coins are freed in a second step, so the pool does not change while the loop above walks
// it.
void StoreScreen::UpdateCoins() {
    for (Coin& coin : coins.Live()) coin.Update();
    coins.FreeIf([](const Coin& coin) { return coin.mDead; });
}

// ---- Update ---------------------------------------------------------------------------------------------------------

void StoreScreen::AdvancePulse() {
    // Step and period both go through `FastForwardInt`, so they are scaled alike. The count wraps
    // to 0, not -1, and so the pulse goes on.
    pulseTicks += app->FastForwardInt(kPulseStep);
    if (pulseTicks >= app->FastForwardInt(kPulsePeriod)) pulseTicks = 0;
}

void StoreScreen::MoveButtons(int32_t dx, int32_t dy) {
    for (NewFenkButton* button : {backButton, prevButton, nextButton}) {
        button->Move(button->mX + dx, button->mY + dy);
    }
}

void StoreScreen::UpdateShake(int32_t step) {
    hatchTicksLeft -= step;
    // Takes back the previous offset before a new one is applied; without this the random steps
    // would add up and the buttons would drift from their places.
    MoveButtons(-shakeX, -shakeY);
    shakeX = 0;
    shakeY = 0;
    if (hatchTicksLeft > 0) {
        // Gives -1, 0 or 1 while at least 36 ticks remain. Below that the offset stays 0, so the
        // buttons end exactly where they began.
        if (hatchTicksLeft >= kShakeEndsBelow) shakeY = Kavo::RandomInt(3) - 1;
    } else if (!waitingForTap) {
        // Skipped while a line waits for a tap; `AdvanceNarrator` then enables navigation when the
        // talk is over.
        EnableNavigation(true);
    }
    MoveButtons(shakeX, shakeY);
}

void StoreScreen::UpdateLine(int32_t step) {
    lineTicksLeft -= step;
    if (lineTicksLeft > 0) return;
    FoleyManager* foley = app->mFoleyManager.get();
    if (foley != nullptr &&
        (foley->IsFoleyPlaying(Foley::NarratorShort) || foley->IsFoleyPlaying(Foley::NarratorLong) ||
         foley->IsFoleyPlaying(Foley::NarratorExtraLong))) {
        // The voice is still playing, so the line is held and looked at again on the next update.
        // 1 is the smallest value that works, because `Update` comes here only while the count is
        // at least 1.
        lineTicksLeft = 1;
    } else if (inConversation) {
        AdvanceNarrator();
    } else {
        app->NarratorStopTalking();
    }
}

void StoreScreen::UpdateIdle(int32_t step) {
    // These two dialogs do not stop `Update`, so the remarks have to be held back here.
    if (app->IsDialogOpen(kPurchaseDialog) || app->IsDialogOpen(kPostPurchaseNotice)) return;
    idleTicksLeft -= step;
    if (idleTicksLeft > 0) return;
    // The introduction has a single remark, repeated at longer intervals, so the rule against
    // repeats below does not apply to it.
    if (storeMode == StoreMode::Intro) {
        lastIdleMessage = kLineIntroIdle;
        NarratorSay(kLineIntroIdle, kIdleLineTicks, false);
        idleTicksLeft = RandomIntRange(kIntroIdleMin, kIntroIdleMax);
        return;
    }
    std::array<WeightedChoice, kIdleLines.size()> choices{};
    for (size_t i = 0; i < kIdleLines.size(); ++i) {
        const bool last = i + 1 == kIdleLines.size();
        const int32_t weight = last ? (app->HasFinishedAdventure() ? kFinishedIdleWeight : 0) : kIdleWeight;
        // The previous remark gets weight 0, so none is said twice in a row. The last one also has
        // 0 until the adventure is finished: after 2015 the weights are then 0, 100, 100 and 20,
        // before that 0, 100, 100 and 0. At least two choices always remain.
        choices[i] = WeightedChoice{kIdleLines[i], kIdleLines[i] == lastIdleMessage ? 0 : weight};
    }
    const int32_t pick = PickWeightedValue(choices.data(), static_cast<int32_t>(choices.size()));
    lastIdleMessage = pick;
    NarratorSay(pick, kIdleLineTicks, false);
    // Counted only after the line has ended, because `UpdateIdle` is not called while
    // `lineTicksLeft` is 1 or more.
    idleTicksLeft = RandomIntRange(kIdleMin, kIdleMax);
}

void StoreScreen::Update() {
    const int32_t step = app->FastForwardInt(1);
    backButton->SetDisabled(elapsedTicks < kInteractAfterTicks);
    if (app->mMusic != nullptr) app->mMusic->ChangeTune(Tune::Narrator);
    app->UpdateNarrator(true);

    // The pulses and the coins come before the early returns below, so they keep moving behind an
    // open dialog.
    if (storeMode == StoreMode::Intro && pulseTicks >= 0) AdvancePulse();
    PlayerProfile* player = app->mPlayerInfo;
    // Marks the mallets as seen once the pack page is actually showing. The step leaves 0 here, so
    // the profile is saved a single time, and the destructor later turns the 1 into 2.
    if (player != nullptr && player->malletShopStep == 0 && ShouldOpenOnPackPage() && page == kGamePackPage) {
        player->malletShopStep = kMalletShopSeen;
        SaveProfile(app);
    }
    if (player != nullptr && player->malletShopStep == kMalletShopSeen && page == kGamePackPage) AdvancePulse();
    UpdateCoins();

    if (IsBlockingDialogOpen()) return;
    if (app->mNarratorState == NarratorState::None) {
        // Waits for the first draw; until the narrator has been called in, nothing below runs.
        if (drawnOnce) PrepareNarratorEntrance();
        return;
    }

    elapsedTicks += step;
    const int32_t message = app->mNarratorMessage;
    const bool describing = message >= kLineAllPlantsFirst && message <= kLineAllPlantsLast && lineTicksLeft > 0;
    // The order matters: a shake delays the intro message, and the message comes before any line
    // or remark.
    if (app->mNarratorState != NarratorState::Entering) {
        if (hatchTicksLeft >= 1) {
            UpdateShake(step);
        } else if (introMessage != -1) {
            NarratorSay(introMessage, 0, true);
            introMessage = -1;
        } else if (!waitingForTap || describing) {
            if (lineTicksLeft >= 1) {
                UpdateLine(step);
            } else {
                UpdateIdle(step);
            }
        }
    }
    Kavo::Dialog::Update();
    MarkDirty();
}

// ---- Input ----------------------------------------------------------------------------------------------------------

void StoreScreen::MouseDown(int32_t x, int32_t y, int32_t clickCount) {
    (void)clickCount;
    // During a talk a tap anywhere continues it, even on an item, and is then used up.
    if (waitingForTap) {
        AdvanceNarrator();
        return;
    }
    if (!CanInteract()) return;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const StoreItemType item = GetItemForSlot(slot);
        if (item == StoreItemType::None || !GetSlotRect(slot).Contains(x, y)) continue;
        // The first filled slot under the tap decides. One that cannot be sold ends the search, so
        // the tap is not passed to another slot.
        if (IsItemSoldOut(item) || IsItemHidden(item) || IsItemComingSoon(item)) return;
        PromptPurchase(item);
        return;
    }
}

void StoreScreen::KeyChar(wchar_t character) {
    // Space and Enter act like a tap. Other keys are dropped here, so the development keys do not
    // work during a talk.
    if (waitingForTap) {
        if (character == L' ' || character == L'\r') AdvanceNarrator();
        return;
    }
    if (!app->mDevKeys) return;
    PlayerProfile* player = app->mPlayerInfo;
    if (character == L'c' || character == L'C') {
        // Lifts only the hidden state; sold-out and coming-soon items stay unsellable, and page
        // availability does not depend on it.
        revealAll = true;
        for (NewFenkButton* arrow : {prevButton, nextButton}) {
            SetHitTestable(arrow, true);
            arrow->SetDisabled(false);
        }
        app->PlaySample(SOUND_BUTTONCLICK);
    } else if ((character == L'0' || character == L'$') && player != nullptr) {
        // `0` adds 50000 and `$` adds 750.
        player->AddCoins(character == L'0' ? kDevCoinsBig : kDevCoinsSmall);
        app->PlaySample(SOUND_BUTTONCLICK);
    }
}

void StoreScreen::KeyDown(Kavo::KeyCode key) {
    (void)key;  // no key moves the focus out of the shop
}

void StoreScreen::ButtonPress(int32_t id) {
    // The arrows make no click because `TurnPage` plays the hatch sound for them.
    if (id != kPrevButtonId && id != kNextButtonId) app->PlaySample(SOUND_BUTTONCLICK);
}

void StoreScreen::TurnPage(int32_t direction) {
    // The page changes at once, but navigation is turned off below until `UpdateShake` has run
    // this countdown out, so a second turn cannot start in between.
    hatchTicksLeft = kPageShakeTicks;
    app->PlaySample(SOUND_HATCHBACK_CLOSE);
    lineTicksLeft = 0;
    app->NarratorStopTalking();
    EnableNavigation(false);
    int32_t candidate = page;
    // Skips closed pages and stops after five tries. With pages 0 and 2 open, going forward from 0
    // rejects 1 and takes 2; going back from 0 starts at 4. If nothing is found, `page` stays.
    for (int32_t tries = 0; tries < kStorePageCount; ++tries) {
        if (direction < 0) {
            candidate = candidate == 0 ? kStorePageCount - 1 : candidate - 1;
        } else {
            candidate = candidate == kStorePageCount - 1 ? GetFirstAvailablePage() : candidate + 1;
        }
        if (IsPageAvailable(candidate)) {
            page = candidate;
            return;
        }
    }
}

void StoreScreen::SetBackLabel(const std::wstring& key) {
    if (backButton != nullptr) backButton->SetLabel(key);
}

void StoreScreen::ButtonDepress(int32_t id) {
    switch (id) {
        case kBackButtonId:
            mResult = kYesButtonId;
            // Must be the last step: the listener closes the shop during this call, so no member
            // may be used afterwards and `mResult` has to be set before it.
            if (listener != nullptr) listener->OnStoreClosed();
            break;
        case kPrevButtonId:
            TurnPage(-1);
            break;
        case kNextButtonId:
            TurnPage(1);
            break;
        default:
            break;
    }
}

void StoreScreen::AddedToManager(Kavo::WidgetManager* manager) {
    Kavo::Dialog::AddedToManager(manager);
    AddWidget(backButton);
    AddWidget(prevButton);
    AddWidget(nextButton);
    // Added last so that it is drawn above the buttons.
    AddWidget(overlay);
}

// Undoes `AddedToManager` before the destructor deletes the widgets, and ends the narrator, who
// would otherwise outlast the shop.
void StoreScreen::RemovedFromManager(Kavo::WidgetManager* manager) {
    Kavo::Dialog::RemovedFromManager(manager);
    RemoveWidget(backButton);
    RemoveWidget(prevButton);
    RemoveWidget(nextButton);
    RemoveWidget(overlay);
    app->NarratorDie();
}

// Both outputs keep their values when there is no game or no open shop, so the caller must set
// them beforehand.
void GetOpenStoreModeAndPulse(StoreMode& mode, int32_t& pulse) {
    if (gFenkApp == nullptr) return;
    auto* shop = dynamic_cast<StoreScreen*>(gFenkApp->GetDialog(StoreScreen::kDialogId));
    if (shop == nullptr) return;
    mode = shop->storeMode;
    pulse = shop->pulseTicks;
}
