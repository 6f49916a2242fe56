// The seed chooser's construction, its records and their flights between grid and bank, and its input.
#include "game/dialogs/chooser/SeedChooserScreen.h"

#include "framework/graphics/Image.h"
#include "framework/widgets/ScrollWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/dialogs/chooser/ImitaterDialog.h"
#include "game/engine/Curves.h"
#include "game/garden/store/StoreItems.h"
#include "game/garden/store/StoreScreen.h"
#include "game/modes/GameMusic.h"
#include "game/modes/bank/SeedBank.h"
#include "game/modes/bank/SeedPacket.h"
#include "game/modes/challenge/Challenge.h"
#include "game/modes/intro/IntroSequence.h"
#include "game/objects/Zombie.h"
#include "game/screens/GameButton.h"
#include "game/screens/buttons/MenuButtons.h"
#include "generated/resources/ResourceHandles.h"

namespace {

const Kavo::Color kStartEnabledColor{255, 231, 26};
const Kavo::Color kStartDisabledColor{64, 64, 64};
const Kavo::Color kCloseButtonLabelColor{42, 42, 90};
// The shop's first visit (the profile's `moreWaysState`): pending while it runs, put off once, done.
constexpr int32_t kShopIntroPending = 1;
// Set elsewhere than in the chooser; here it only selects the opening line for a repeated visit.
constexpr int32_t kShopIntroPutOff = 2;
// Its opening line: the fresh start, and the one for a player past level 25 or who put it off.
constexpr int32_t kLineShopIntro = 301;
constexpr int32_t kLineShopIntroAgain = 305;
constexpr int32_t kShopIntroLateLevel = 25;

int32_t ImageWidth(Kavo::Image* image) {
    return image != nullptr ? image->GetWidth() : 0;
}

int32_t ImageHeight(Kavo::Image* image) {
    return image != nullptr ? image->GetHeight() : 0;
}

// Distance from one cell's left edge to the next, gap included.
int32_t CellPitchX() {
    return kSeedPacketWidth + SeedPacketGapX;
}

int32_t CellPitchY() {
    return kSeedPacketHeight + SeedPacketGapY;
}

// Guards the numbers that come from packets or taps before they are used as an index into
// mChosenSeeds.
bool IsOffered(int32_t type) {
    return type >= 0 && type < SeedChooserScreen::kOfferedTypes;
}

// The right and bottom edges do not belong to the button, and a hidden button is never hit. A
// disabled one still is, so callers that care test mDisabled themselves.
bool IsOnButton(const GameButton* button, int32_t x, int32_t y) {
    return !button->mHidden && x >= button->mX && x < button->mX + button->mWidth && y >= button->mY &&
           y < button->mY + button->mHeight;
}

}  // namespace

// Builds the scrolling grid and the buttons, resets every record, and then fills the bank with
// what is already decided: the packets kept from an earlier stage, the starfruit of Seeing Stars
// or the narrator's picks. The board and its intro sequence must exist, since both are read here.
SeedChooserScreen::SeedChooserScreen()
    : mStartButton(new GameButton(kStartButtonId)), mViewFieldButton(new GameButton(kViewFieldButtonId)),
      mShopButton(new GameButton(kShopButtonId)), mAlmanacButton(new GameButton(kAlmanacButtonId)),
      mMenuButton(new GameButton(kMenuButtonId)), mImitaterButton(new GameButton(kImitaterButtonId)),
      mSeedPacketsWidget(nullptr), mScrollWidget(new Kavo::ScrollWidget()), mApp(gFenkApp), mBoard(gFenkApp->mBoard) {
    SetClip(false);
    mSeedPacketsWidget =
        new SeedPacketsWidget(mApp, HasSixRows() ? SeedChooserRowsExtended : SeedChooserRows, false, this);

    // The scroll area takes its width from the grid, which therefore has to be created first.
    mScrollWidget->Resize(SeedChooserGridPos.x, SeedChooserGridPos.y,
                          mSeedPacketsWidget->mWidth + SeedChooserScrollSize.x, SeedChooserScrollSize.y);
    mScrollWidget->SetScrollIndicatorImage(IMAGE_SCROLL_INDICATOR);
    mSeedPacketsWidget->Move(0, 0);
    mScrollWidget->AddWidget(mSeedPacketsWidget);
    AddWidget(mScrollWidget);

    mBoard->ClearCursor(true);
    mBoard->seedBank->UpdateWidth();

    // Start: just right of the seed bank.
    mStartButton->mNormalImage = IMAGE_SEEDCHOOSER_BUTTON;
    mStartButton->mDisabledImage = IMAGE_SEEDCHOOSER_BUTTON_DISABLED;
    mStartButton->mOverOverlayImage = IMAGE_SEEDCHOOSER_BUTTON_GLOW;
    mStartButton->SetFont(FONT_DWARVENVOSKCRAFT18);
    mStartButton->mColors[1] = Kavo::Color(255, 255, 255);
    mStartButton->mLabelOffsetY = -1;
    mStartButton->mParentWidget = this;
    mStartButton->Resize(mBoard->GetSeedBankExtraWidth() + ImageWidth(IMAGE_SUNBANK) + 2, 0,
                         ImageWidth(IMAGE_SEEDCHOOSER_BUTTON), ImageHeight(IMAGE_SEEDCHOOSER_BUTTON));
    // Start stays off until the bank is full; AddToBank and the refills below switch it on.
    SetStartButtonEnabled(false);

    mMenuButton->mNormalImage = IMAGE_BOARD_MENU_BUTTON;
    mMenuButton->mLabelOffsetY = -1;
    mMenuButton->mParentWidget = this;
    mMenuButton->Resize(mApp->mWidth - ImageWidth(IMAGE_BOARD_MENU_BUTTON) - 2, 2, ImageWidth(IMAGE_BOARD_MENU_BUTTON),
                        ImageHeight(IMAGE_BOARD_MENU_BUTTON));

    const auto closeButtonLook = [this](GameButton* button, const wchar_t* label) {
        button->SetLabel(label);
        button->mNormalImage = IMAGE_ALMANAC_CLOSEBUTTON;
        button->mDownImage = IMAGE_ALMANAC_CLOSEBUTTON_HIGHLIGHTED;
        button->SetFont(FONT_ONDRELVOSK16);
        button->mColors[0] = button->mColors[1] = kCloseButtonLabelColor;
        button->mParentWidget = this;
    };
    closeButtonLook(mViewFieldButton, L"[VIEW_FENK]");
    mViewFieldButton->Resize(ViewFieldButtonRect.x, ViewFieldButtonRect.y, ImageWidth(IMAGE_SEEDCHOOSER_BUTTON2),
                             ViewFieldButtonRect.height);
    mViewFieldButton->mLabelOffsetX = mViewFieldButton->mLabelOffsetY = ViewFieldLabelOffset;
    // Looking at the field is offered only when there may be plants to look at: at a survival
    // repick or from the second stage of Last Stand on.
    const bool viewField = mBoard->introSequence->IsSurvivalRepick() ||
                           (mApp->IsLastStandLevelMode() && mBoard->challenge->stageCount >= 1);
    mViewFieldButton->mHidden = !viewField;
    // Hiding alone is not enough, because MouseDown tests mDisabled before it looks at the
    // position.
    mViewFieldButton->SetDisabled(!viewField);

    const int32_t cornerWidth = ImageWidth(IMAGE_ALMANAC_CLOSEBUTTON_HIGHLIGHTED);
    const int32_t cornerHeight = ImageHeight(IMAGE_ALMANAC_CLOSEBUTTON_HIGHLIGHTED);
    closeButtonLook(mAlmanacButton, L"[ALMANAC_BUTTON]");
    mAlmanacButton->Resize(mApp->mWidth - cornerWidth, mApp->mHeight - cornerHeight, cornerWidth, cornerHeight);
    mAlmanacButton->mLabelOffsetX = mAlmanacButton->mLabelOffsetY = ScaleByArtScale(-8);
    mAlmanacButton->mHidden = !mApp->CanShowAlmanac();
    mAlmanacButton->SetDisabled(mAlmanacButton->mHidden);

    closeButtonLook(mShopButton, L"[SHOP_BUTTON]");
    mShopButton->Resize(mApp->mWidth - cornerWidth, mApp->mHeight - 2 * cornerHeight, cornerWidth, cornerHeight);
    mShopButton->mLabelOffsetX = mShopButton->mLabelOffsetY = ScaleByArtScale(-8);
    mShopButton->mHidden = !mApp->CanShowStore();
    mShopButton->SetDisabled(mShopButton->mHidden);

    mImitaterButton->mParentWidget = this;
    // Has to come before the records are set up: GetSeedPositionInChooser reads this button's
    // place for the imitater.
    mImitaterButton->Resize(ImitaterButtonPos.x, ImitaterButtonPos.y, kSeedPacketWidth, kSeedPacketHeight);

    for (int32_t type = 0; type < kRecordCount; ++type) {
        ChosenSeed& seed = mChosenSeeds[static_cast<size_t>(type)];
        seed = ChosenSeed{};
        seed.seedType = static_cast<SeedType>(type);
        const Kavo::TPoint<int32_t> at = GetSeedPositionInChooser(type);
        seed.x = seed.startX = seed.endX = at.x;
        seed.y = seed.startY = seed.endY = at.y;
        // The imitater has no place in the grid until a seed to copy is chosen, so its record
        // starts Hidden.
        seed.state = type == SeedPacketsWidget::kImitaterCell ? ChosenSeedState::Hidden : ChosenSeedState::InGrid;
    }

    SeedBank& bank = *mBoard->seedBank;
    const int32_t bankSize = BankSize();
    if (mBoard->introSequence->IsSurvivalRepick()) {
        for (int32_t slot = 0; slot < bankSize; ++slot) {
            SeedPacket& packet = bank.seedPackets[static_cast<size_t>(slot)];
            // An empty slot or a packet that is not offered has no record to restore, and its
            // number would index outside the offered ones.
            if (!IsOffered(static_cast<int32_t>(packet.packetType))) continue;
            ChosenSeed& seed = Record(packet.packetType);
            if (packet.packetType == SeedType::IMITATER) seed.imitaterType = packet.imitaterType;
            PlaceChosenSeed(seed, slot, {Board::GetSeedBankSlotX(slot), ScaleByArtScale(30)});
            // The recharge is saved before Activate resets the packet. StartLevel puts it back if
            // the seed is still in the bank.
            seed.refreshing = packet.refreshing;
            seed.refreshCounter = packet.refreshCounter;
            packet.Activate();
        }
        if (mSeedsInBank == bankSize) SetStartButtonEnabled(true);
    } else if (mApp->IsLastStandLevelMode() && mBoard->challenge->stageCount >= 1) {
        // The start value is read once, so the counting in PlaceChosenSeed does not make the loop
        // skip slots. Recharge is not kept in this mode, unlike in a survival repick.
        for (int32_t slot = mSeedsInBank; slot < bankSize; ++slot) {
            SeedPacket& packet = bank.seedPackets[static_cast<size_t>(slot)];
            packet.Activate();
            if (!IsOffered(static_cast<int32_t>(packet.packetType))) continue;
            ChosenSeed& seed = Record(packet.packetType);
            if (packet.packetType == SeedType::IMITATER) seed.imitaterType = packet.imitaterType;
            PlaceChosenSeed(seed, slot, {Board::GetSeedBankSlotX(slot), GetBankSlotPosition(slot).y});
        }
        LandAllSeeds();
        if (mSeedsInBank == bankSize) SetStartButtonEnabled(true);
    }
    if (mApp->mGameMode == GameMode::SeeingStars) {
        ChosenSeed& star = Record(SeedType::STARFRUIT);
        PlaceChosenSeed(star, 0, GetBankSlotPosition(0));
        // The mode needs its starfruit, so RemoveFromBank answers a tap on it with the buzzer.
        star.locked = true;
    }
    // Comes after the records are reset, because the picks go into the slots counted by
    // mSeedsInBank.
    if (mApp->IsAdventureMode() && !mApp->IsFirstTimeAdventure()) PickNarratorSeeds();

    UpdateImitaterButton();
    mWarningShown.fill(false);
}

// Takes the widgets apart from the inside out: each child leaves its parent before either is
// deleted, so no parent is left with a pointer to a deleted child. The buttons are not child
// widgets and are simply deleted.
SeedChooserScreen::~SeedChooserScreen() {
    if (mScrollWidget->HasWidget(mSeedPacketsWidget)) mScrollWidget->RemoveWidget(mSeedPacketsWidget);
    if (HasWidget(mScrollWidget)) RemoveWidget(mScrollWidget);
    delete mSeedPacketsWidget;
    delete mScrollWidget;
    for (GameButton* button :
         {mStartButton, mViewFieldButton, mShopButton, mAlmanacButton, mMenuButton, mImitaterButton}) {
        delete button;
    }
}

// Puts a seed into a slot at once, without a flight, so mSeedsInFlight stays as it is. It does not
// check for room or for a seed already there; the caller picks the slot.
void SeedChooserScreen::PlaceChosenSeed(ChosenSeed& seed, int32_t slot, Kavo::TPoint<int32_t> position) {
    seed.state = ChosenSeedState::InBank;
    seed.bankIndex = slot;
    seed.x = seed.endX = position.x;
    seed.y = seed.endY = position.y;
    seed.startTime = seed.endTime = 0;
    ++mSeedsInBank;
}

bool SeedChooserScreen::TakesTouches() const {
    return HasFlag(Kavo::WidgetFlag::TakesTouches);
}

int32_t SeedChooserScreen::BankSize() const {
    return mBoard->seedBank->numPackets;
}

// Gives the place in the unscrolled grid. Callers that need the visible place add the grid
// widget's mY, except for the imitater, whose button does not scroll. If a row had 8 columns, type
// 10 would be in column 2 of row 1.
Kavo::TPoint<int32_t> SeedChooserScreen::GetSeedPositionInChooser(int32_t seedType) const {
    if (seedType == SeedPacketsWidget::kImitaterCell) return {mImitaterButton->mX, mImitaterButton->mY};
    const int32_t column = seedType % SeedChooserColumns;
    const int32_t row = seedType / SeedChooserColumns;
    return {SeedChooserGridPos.x + column * CellPitchX(), SeedChooserGridPos.y + row * CellPitchY()};
}

// The bank lives in the board's coordinates, so the chooser's own position is subtracted to get a
// place inside this widget.
Kavo::TPoint<int32_t> SeedChooserScreen::GetBankSlotPosition(int32_t slot) const {
    const SeedBank& bank = *mBoard->seedBank;
    return {bank.x + Board::GetSeedBankSlotX(slot) - mX, bank.y + SeedBankSlotY - mY};
}

// An imitater answers for two types: one that copies the sunflower makes this true for both
// IMITATER and SUNFLOWER.
bool SeedChooserScreen::SeedInBank(SeedType type) const {
    for (int32_t i = 0; i < kOfferedTypes; ++i) {
        const ChosenSeed& seed = mChosenSeeds[static_cast<size_t>(i)];
        if (!seed.IsChosen()) continue;
        if (seed.seedType == type) return true;
        if (seed.seedType == SeedType::IMITATER && seed.imitaterType == type) return true;
    }
    return false;
}

// Returns the record's index, or -1 for a slot that is empty or whose seed is still flying. In
// Seeing Stars the starfruit counts even if the player does not own it, since the mode hands it
// out.
int32_t SeedChooserScreen::GetSeedInBankSlot(int32_t slot) const {
    for (int32_t i = 0; i < kOfferedTypes; ++i) {
        const ChosenSeed& seed = mChosenSeeds[static_cast<size_t>(i)];
        const bool owned =
            mApp->HasSeedType(i) || (mApp->mGameMode == GameMode::SeeingStars && seed.seedType == SeedType::STARFRUIT);
        if (owned && seed.state == ChosenSeedState::InBank && seed.bankIndex == slot) return i;
    }
    return -1;
}

// Coffee in the bank can wake a sleeping mushroom, so only the sleeps-by-day bit is cleared; the
// board's other reasons stay.
uint32_t SeedChooserScreen::GetSeedDisabledReasons(SeedType type) const {
    uint32_t reasons = mBoard->GetSeedDisabledReasons(type);
    if (SeedInBank(SeedType::INSTANT_COFFEE)) reasons &= ~static_cast<uint32_t>(kSeedSleepsByDay);
    return reasons;
}

// In the Last Stand modes the sun producers, puff-shroom and sea-shroom cannot be picked; in other
// modes nothing is locked.
bool SeedChooserScreen::IsSeedLockedForMode(SeedType type) const {
    if (mApp->mGameMode != GameMode::LastStand && !mApp->IsLastStandLevelMode()) return false;
    return type == SeedType::SUNFLOWER || type == SeedType::PUFFSHROOM || type == SeedType::SUNSHROOM ||
           type == SeedType::SEASHROOM || type == SeedType::TWINSUNFLOWER;
}

void SeedChooserScreen::SetStartButtonEnabled(bool enabled) {
    mStartButton->SetDisabled(!enabled);
    mStartButton->mColors[0] = enabled ? kStartEnabledColor : kStartDisabledColor;
}

void SeedChooserScreen::UpdateImitaterButton() {
    const bool owned = mApp->HasSeedType(static_cast<int32_t>(SeedType::IMITATER));
    mImitaterButton->mHidden = !owned;
    mImitaterButton->SetDisabled(!owned);
}

// The extra row is needed once the adventure is finished or the player owns at least one type from
// GATLINGPEA to COBCANNON.
bool SeedChooserScreen::HasSixRows() const {
    if (mApp->HasFinishedAdventure()) return true;
    for (int32_t type = static_cast<int32_t>(SeedType::GATLINGPEA); type <= static_cast<int32_t>(SeedType::COBCANNON);
         ++type) {
        if (mApp->HasSeedType(type)) return true;
    }
    return false;
}

// Brings resting seeds, the Start button and the number of rows in line with the current layout
// and the player's seeds, for instance after a purchase added a packet slot.
void SeedChooserScreen::UpdateChosenSeedPositions() {
    for (int32_t i = 0; i < kOfferedTypes; ++i) {
        ChosenSeed& seed = mChosenSeeds[static_cast<size_t>(i)];
        Kavo::TPoint<int32_t> at;
        if (seed.state == ChosenSeedState::InBank) {
            at = GetBankSlotPosition(seed.bankIndex);
        } else if (seed.state == ChosenSeedState::InGrid) {
            at = GetSeedPositionInChooser(i);
        } else {
            // Flying seeds keep their path and land by themselves; a hidden imitater has no place
            // to update.
            continue;
        }
        seed.x = seed.startX = seed.endX = at.x;
        seed.y = seed.startY = seed.endY = at.y;
    }
    SetStartButtonEnabled(mSeedsInBank == BankSize());
    mSeedPacketsWidget->SetRows(HasSixRows() ? SeedChooserRowsExtended : SeedChooserRows, false);
    mScrollWidget->RemoveWidget(mSeedPacketsWidget);
    mScrollWidget->AddWidget(mSeedPacketsWidget);
    UpdateImitaterButton();
}

// Reserves the next free slot and starts the flight there. The slot is counted at take-off, not on
// landing, so quick taps cannot send two seeds to the same place. A full bank or a seed the player
// does not own is ignored.
void SeedChooserScreen::AddToBank(ChosenSeed& seed) {
    if (mSeedsInBank >= BankSize() || !mApp->HasSeedType(static_cast<int32_t>(seed.seedType))) return;
    PlayerProfile* player = mApp->mPlayerInfo;
    // The first pick that the level advises against only brings up the hint: the flag is cleared
    // and the pick is dropped. Tapping the seed again then puts it into the bank.
    if (player != nullptr && player->seedHintPending && GetSeedDisabledReasons(seed.seedType) != 0) {
        player->seedHintPending = false;
        FenkDialog* dialog =
            mApp->DoDialog(kNotRecommendedDialogId, true, L"[DIALOG_WARNING]", L"[NOT_RECOMMENDED_FOR_LEVEL]",
                           L"[DIALOG_BUTTON_OK]", FenkDialogButtons::Footer);
        if (dialog != nullptr) {
            dialog->mSpaceAfterHeader = 0;
            dialog->CalcSize(0, 0, 0);
        }
        return;
    }
    // Flight times are in ticks of mSeedChooserAge, the same clock that UpdateFlyingSeed reads.
    seed.startTime = mSeedChooserAge;
    seed.endTime = mSeedChooserAge + kFlyInTicks;
    Kavo::TPoint<int32_t> from = GetSeedPositionInChooser(static_cast<int32_t>(seed.seedType));
    // Scrolling moves the grid's mY below 0, so the flight starts where the packet is seen. The
    // imitater starts at its fixed button.
    if (seed.seedType != SeedType::IMITATER) from.y += mSeedPacketsWidget->mY;
    seed.startX = from.x;
    seed.startY = from.y;
    const Kavo::TPoint<int32_t> to = GetBankSlotPosition(mSeedsInBank);
    seed.endX = to.x;
    seed.endY = to.y;
    seed.state = ChosenSeedState::FlyingToBank;
    // The old count is the first free slot, so it is read before the increment: with 3 seeds in
    // the bank the new one takes slot 3 and the count becomes 4.
    seed.bankIndex = mSeedsInBank;
    ++mSeedsInFlight;
    ++mSeedsInBank;
    mApp->PlaySample(SOUND_TAP);
    if (mSeedsInBank == BankSize()) SetStartButtonEnabled(true);
}

// Sends a seed back to the grid and closes the gap it leaves. When slot 1 of four is emptied, the
// seeds in slots 2 and 3 move to 1 and 2, and slot 3 becomes free.
void SeedChooserScreen::RemoveFromBank(ChosenSeed& seed) {
    if (seed.locked) {
        mApp->PlaySample(SOUND_BUZZER);
        return;
    }
    for (int32_t i = 0; i < kOfferedTypes; ++i) {
        ChosenSeed& later = mChosenSeeds[static_cast<size_t>(i)];
        // Seeds at the same or a lower slot stay put, which also leaves out the seed being
        // removed.
        if (!later.IsChosen() || later.bankIndex <= seed.bankIndex) continue;
        later.startTime = mSeedChooserAge;
        later.endTime = mSeedChooserAge + kShiftTicks;
        // The shift starts from where the packet is now, so one that is still in flight turns
        // towards its new slot without a jump.
        later.startX = later.x;
        later.startY = later.y;
        const Kavo::TPoint<int32_t> to = GetBankSlotPosition(later.bankIndex - 1);
        later.endX = to.x;
        later.endY = to.y;
        // A seed already in flight has been counted. Counting it twice would keep mSeedsInFlight
        // above 0 after the landing, and OnButton would ignore the buttons from then on.
        if (later.state == ChosenSeedState::InBank) ++mSeedsInFlight;
        later.state = ChosenSeedState::FlyingToBank;
        --later.bankIndex;
    }
    seed.startTime = mSeedChooserAge;
    seed.endTime = mSeedChooserAge + kFlyInTicks;
    seed.startX = seed.x;
    seed.startY = seed.y;
    Kavo::TPoint<int32_t> home = GetSeedPositionInChooser(static_cast<int32_t>(seed.seedType));
    // The target follows the current scroll, so the packet lands on its cell as the player sees
    // it.
    if (seed.seedType != SeedType::IMITATER) home.y += mSeedPacketsWidget->mY;
    seed.endX = home.x;
    seed.endY = home.y;
    if (seed.state == ChosenSeedState::InBank) ++mSeedsInFlight;
    seed.state = ChosenSeedState::FlyingToGrid;
    // Reset only after the loop above, which compares the other seeds with this slot.
    seed.bankIndex = 0;
    --mSeedsInBank;
    // One slot is free now, so the bank cannot be full.
    SetStartButtonEnabled(false);
    mApp->PlaySample(SOUND_TAP);
}

// Places the packet on its eased path for the current age and lands it once the end time is
// reached. Resting seeds are left alone.
void SeedChooserScreen::UpdateFlyingSeed(ChosenSeed& seed) {
    if (!seed.IsFlying()) return;
    seed.x = CurveValueAtTimeInt(seed.startTime, seed.endTime, mSeedChooserAge, seed.startX, seed.endX,
                                 CurveType::DoubleSmoothstep);
    seed.y = CurveValueAtTimeInt(seed.startTime, seed.endTime, mSeedChooserAge, seed.startY, seed.endY,
                                 CurveType::DoubleSmoothstep);
    if (mSeedChooserAge >= seed.endTime) LandSeed(seed);
}

// Ends a flight at its target, whether in time or early. The first test makes a second call
// harmless, since each flight may lower mSeedsInFlight only once.
void SeedChooserScreen::LandSeed(ChosenSeed& seed) {
    if (!seed.IsFlying()) return;
    const bool home = seed.state == ChosenSeedState::FlyingToGrid;
    seed.state = home ? ChosenSeedState::InGrid : ChosenSeedState::InBank;
    seed.startTime = seed.endTime = 0;
    seed.x = seed.endX;
    seed.y = seed.endY;
    --mSeedsInFlight;
    // An imitater that returns forgets its copy and becomes Hidden again, which lets MouseDown
    // open its dialog for a new choice.
    if (home && seed.seedType == SeedType::IMITATER) {
        seed.state = ChosenSeedState::Hidden;
        seed.imitaterType = SeedType::None;
        UpdateImitaterButton();
    }
}

void SeedChooserScreen::LandAllSeeds() {
    for (int32_t i = 0; i < kOfferedTypes; ++i) LandSeed(mChosenSeeds[static_cast<size_t>(i)]);
}

// Called by the grid for a tapped cell. Only a seed resting in the grid reacts, so a tap on the
// cell of one that is flying or in the bank does nothing.
void SeedChooserScreen::OnSeedPacketPicked(int32_t seedType) {
    if (!IsOffered(seedType) || IsSeedLockedForMode(static_cast<SeedType>(seedType))) return;
    ChosenSeed& seed = mChosenSeeds[static_cast<size_t>(seedType)];
    if (seed.state == ChosenSeedState::InGrid) AddToBank(seed);
}

// Acts on a released button, or on the pressed view button. Nothing happens while seeds fly,
// during the field view or while the chooser takes no touches, so the bank cannot change under a
// starting level.
void SeedChooserScreen::OnButton(int32_t buttonId) {
    if (mSeedsInFlight > 0 || mViewFieldState != 0 || !TakesTouches()) return;
    if (buttonId == kViewFieldButtonId) {
        // From here UpdateViewField runs the view from tick 0 and sets the state back to 0 at its
        // end.
        mViewFieldState = 1;
        mViewFieldTime = 0;
        mMenuButton->SetDisabled(true);
    } else if (buttonId == kAlmanacButtonId) {
        mApp->OpenAlmanac(-1, -1, this, false);
    } else if (buttonId == kMenuButtonId) {
        // The options dialog takes over the input, so the button is released by hand instead of
        // staying drawn as pressed.
        mMenuButton->mOver = false;
        mMenuButton->mPressed = false;
        mApp->OpenOptionsDialog(false);
    } else if (buttonId == kShopButtonId) {
        OpenShop();
        return;
    }
    if (mApp->GetSeedsAvailable() < BankSize()) return;
    if (buttonId == kStartButtonId) CheckWarningsAndStart();
}

// Opens the shop with a continue button and, until its introduction is done, with an opening line.
void SeedChooserScreen::OpenShop() {
    StoreScreen* shop = mApp->OpenStore(this, false);
    shop->backButton->mButtonImage = IMAGE_STORE_CONTINUEBUTTON;
    shop->backButton->mDownImage = IMAGE_STORE_CONTINUEBUTTONDOWN;
    PlayerProfile* player = mApp->mPlayerInfo;
    if (player == nullptr || player->moreWaysState == kShopIntroDone) return;
    const bool later = player->level > kShopIntroLateLevel || player->moreWaysState == kShopIntroPutOff;
    shop->SetIntroMessage(later ? kLineShopIntroAgain : kLineShopIntro, false);
    player->moreWaysState = kShopIntroPending;
    shop->SetStoreMode(StoreMode::Intro);
}

// Closes the shop and goes back to the chooser's tune. If the introduction was pending it is now
// marked as done and the profile is saved, so OpenShop does not play it again.
void SeedChooserScreen::OnStoreClosed() {
    mApp->KillDialog(StoreScreen::kDialogId);
    mApp->UnloadGameResourceGroup("QuickPlay_Backgrounds");
    if (mApp->mMusic != nullptr) mApp->mMusic->ChangeTune(Tune::ChooseYourSeeds);
    PlayerProfile* player = mApp->mPlayerInfo;
    if (player != nullptr && player->moreWaysState == kShopIntroPending) {
        player->moreWaysState = kShopIntroDone;
        mApp->SaveProfileAndReport();
    }
}

void SeedChooserScreen::OnAlmanacClosed() {
    if (mApp->mMusic != nullptr) mApp->mMusic->ChangeTune(Tune::ChooseYourSeeds);
}

// Yes means going on in spite of the warning. Any other button leaves the flags alone, so the
// player can pick again and the same warning can return.
void SeedChooserScreen::OnMessageBoxButton(int32_t buttonId) {
    if (buttonId != FenkDialog::kYesId) return;
    if (mPendingWarning >= 0 && mPendingWarning < kWarningCount) {
        mWarningShown[static_cast<size_t>(mPendingWarning)] = true;
    }
    // The checks are not run from inside the box's own callback; the next Update runs them and may
    // then open another box.
    mRecheckStart = true;
}

void SeedChooserScreen::OpenImitaterDialog() {
    auto* dialog = new ImitaterDialog(mApp);
    const int32_t width = dialog->mWidth;
    const int32_t height = dialog->mHeight;
    // The extra width is part of the centring. In a chooser 800 wide, a dialog of 400 with 50
    // extra starts at 175 and ends at 625, with 175 left on each side.
    dialog->Resize((mWidth - width - ImitaterDialogExtraWidth) / 2, (mHeight - height) / 2,
                   width + ImitaterDialogExtraWidth, height);
    mApp->AddDialog(ImitaterDialog::kDialogId, dialog);
    if (mApp->mWidgetManager != nullptr) mApp->mWidgetManager->SetFocus(dialog);
}

// Handles the press in order of priority: running flights, the field view, the buttons, a zombie
// on the street, and last a packet in the bank. Most buttons only sound here and act in MouseUp.
void SeedChooserScreen::MouseDown(int32_t x, int32_t y, int32_t clickCount) {
    Kavo::Widget::MouseDown(x, y, clickCount);
    // Landing everything first gives the bank test below final positions, and lets OnButton accept
    // the release, which it refuses while seeds fly.
    if (mSeedsInFlight > 0) LandAllSeeds();
    if (mViewFieldState != 0) {
        ContinueFieldView();
        return;
    }
    for (GameButton* button :
         {mStartButton, mViewFieldButton, mAlmanacButton, mShopButton, mMenuButton, mImitaterButton}) {
        button->Update();
    }
    // This button acts on the press; MouseUp leaves it out of its list, so the view is not started
    // twice.
    if (!mViewFieldButton->mDisabled && IsOnButton(mViewFieldButton, x, y)) {
        mApp->PlaySample(SOUND_TAP);
        OnButton(kViewFieldButtonId);
        return;
    }
    if (IsOnButton(mMenuButton, x, y)) mApp->PlaySample(SOUND_GRAVEBUTTON);
    for (const GameButton* button : {mStartButton, mAlmanacButton, mShopButton}) {
        if (IsOnButton(button, x, y)) mApp->PlaySample(SOUND_TAP);
    }
    if (!mImitaterButton->mDisabled && IsOnButton(mImitaterButton, x, y)) {
        const ChosenSeed& imitater = Record(SeedType::IMITATER);
        const bool owned = mApp->HasSeedType(static_cast<int32_t>(SeedType::IMITATER));
        // A record that is not Hidden means the imitater is already in use, and a full bank has no
        // slot for it. The press ends here in both cases.
        if ((owned && imitater.state != ChosenSeedState::Hidden) || mSeedsInBank >= BankSize()) return;
        mApp->PlaySample(SOUND_TAP);
        OpenImitaterDialog();
        return;
    }
    const int32_t screenX = x + mX;
    const int32_t screenY = y + mY;
    // The bank and the two corner buttons lie over the street, so a press on them must not reach a
    // zombie behind them.
    if (!mBoard->seedBank->ContainsPoint(screenX, screenY) && !IsOnButton(mAlmanacButton, x, y) &&
        !IsOnButton(mShopButton, x, y) && mApp->CanShowAlmanac()) {
        // The point is moved into the board's frame and then scaled back from art size, because
        // the zombies are looked up in unscaled coordinates.
        const Zombie* zombie =
            mBoard->FindZombieAtPoint(UnscaleByArtScale(screenX - mBoard->mX), UnscaleByArtScale(screenY - mBoard->mY));
        // Only the zombies on show in the street open their almanac page. For the red-eyed
        // gargantuar the press goes on to the bank test.
        if (zombie != nullptr && zombie->waveIndex == static_cast<int32_t>(ZombieWave::StreetPreview) &&
            zombie->zombieType != ZombieType::REDEYED_GARGANTUAR) {
            mApp->PlaySample(SOUND_TAP);
            mApp->OpenAlmanac(-1, ZombieTypeNumber(zombie->zombieType), this, false);
            return;
        }
    }
    // Takes the first landed packet under the point. Its stored x and y are already in the
    // chooser's coordinates, so no offset is added.
    for (int32_t i = 0; i < kOfferedTypes; ++i) {
        ChosenSeed& seed = mChosenSeeds[static_cast<size_t>(i)];
        if (seed.state != ChosenSeedState::InBank) continue;
        if (x >= seed.x && x < seed.x + kSeedPacketWidth && y >= seed.y && y < seed.y + kSeedPacketHeight) {
            RemoveFromBank(seed);
            return;
        }
    }
}

// Runs the button the pointer is over when a single press is released. The imitater's button has
// no case in OnButton, because its dialog already opened on the press.
void SeedChooserScreen::MouseUp(int32_t x, int32_t y, int32_t clickCount) {
    Kavo::Widget::MouseUp(x, y, clickCount);
    if (clickCount != 1) return;
    for (GameButton* button : {mMenuButton, mStartButton, mAlmanacButton, mShopButton, mImitaterButton}) {
        if (button->IsMouseOver()) {
            OnButton(button->mId);
            return;
        }
    }
}

void SeedChooserScreen::KeyDown(Kavo::KeyCode key) {
    mBoard->HandleTypedCode(static_cast<int32_t>(key));
}

// During the field view the keys serve only to end the hold and do not reach the board; otherwise
// each character is passed on to it.
void SeedChooserScreen::KeyChar(wchar_t key) {
    if (mViewFieldState != 0) {
        if (key == L'\r' || key == 27 || key == L' ') ContinueFieldView();
        return;
    }
    mBoard->KeyChar(key);
}

// Advances the chooser by one tick: the clock first, then the flights that read it, the buttons,
// the field view and last a start that is waiting for its checks.
void SeedChooserScreen::Update() {
    Kavo::Widget::Update();
    mSeedChooserAge += mApp->FastForwardInt(1);
    for (int32_t i = 0; i < kOfferedTypes; ++i) {
        if (mApp->HasSeedType(i)) UpdateFlyingSeed(mChosenSeeds[static_cast<size_t>(i)]);
    }
    // Set again on each tick, so the button stays beside the seed bank when the bank's width
    // changes.
    mStartButton->Resize(ImageWidth(IMAGE_SUNBANK) + mBoard->GetSeedBankExtraWidth() + 2 * kResolutionFactor,
                         kResolutionFactor, mStartButton->mWidth, mStartButton->mHeight);
    for (GameButton* button :
         {mStartButton, mViewFieldButton, mAlmanacButton, mImitaterButton, mShopButton, mMenuButton}) {
        button->Update();
    }
    UpdateViewField();
    if (mRecheckStart) {
        // Cleared before the call, because the checks may open another box whose answer sets the
        // flag again.
        mRecheckStart = false;
        CheckWarningsAndStart();
    }
    MarkDirty();
}
