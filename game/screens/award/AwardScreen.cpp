/*
 * Runs the award page, with an optional list of newly earned achievements in front of it, and
 * decides where the player goes next. Build resets the state, collects the rows, loads the
 * pictures and prepares the buttons; it must run before Update or the mouse handlers, which use
 * those buttons without a null check. Update slides the rows in and then reveals the list's own
 * continue button. Presses end in ContinuePressed or ListContinuePressed, which choose by award
 * type, game mode and level. When the almanac or the shop opens from here, the screen stays alive
 * as its listener and moves on once that closes.
 */
#include "game/screens/award/AwardScreen.h"

#include <algorithm>

#include "framework/graphics/Image.h"
#include "framework/widgets/KeyCode.h"
#include "framework/widgets/ScrollWidget.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/engine/Curves.h"
#include "game/garden/ZenGarden.h"
#include "game/garden/store/StoreScreen.h"
#include "game/modes/GameMusic.h"
#include "game/screens/GameButton.h"
#include "game/screens/buttons/MenuButtons.h"
#include "generated/resources/ResourceHandles.h"

namespace {

const Kavo::Color kButtonLabelColor(213, 159, 43);
constexpr int32_t kLastAdventureLevel = 50;
constexpr int32_t kNoteLevelStep = 10;
/// The levels whose continue leads somewhere else than the next level.
constexpr int32_t kAlmanacLevel = 15;
// On this level the continue button leads to the garden and not to the next adventure level.
constexpr int32_t kGardenLevel = 45;

/// The garden's first visit after level 45 is its introduction.
void StartGardenIntroduction(FenkApp* app) {
    // Takes the app and not the screen, because both callers have already closed the screen. They
    // also start the garden mode first, so that the garden can be asked for. A garden that was
    // opened before, or a player who already owns a potted plant, gets no introduction.
    const PlayerProfile* player = app->mPlayerInfo;
    ZenGarden* garden = app->GetZenGarden();
    if (garden != nullptr && player != nullptr && !player->gardenOpened && player->pottedPlantCount == 0) {
        garden->OpenFromMenu(false);
    }
}
// The levels whose award opens the shop, and the lines it opens with.
constexpr int32_t kShopGiftLevel25 = 25;
constexpr int32_t kShopGiftLevel35 = 35;
constexpr int32_t kShopGiftLevel42 = 42;
constexpr int32_t kShopIntroCoinType = 25;  // the award coin that makes level 25's visit the shop's first
// Set when the level 25 visit opens the shop as an introduction, and replaced by the done value in
// OnStoreClosed. While it is pending, a later continue in an unfinished adventure opens the
// introduction again.
constexpr int32_t kShopIntroPending = 1;
constexpr int32_t kLineShopIntro = 301;
// Used when the introduction is still pending after level 25 has passed.
constexpr int32_t kLineShopIntroAgain = 305;
constexpr int32_t kLineDiamond25 = 2100;
constexpr int32_t kLineDiamond35 = 601;
constexpr int32_t kLineCar42 = 3100;
/// A first adventure hides the menu button up to this level.
constexpr int32_t kMenuButtonFromLevel = 4;
// Added by the 0 key in KeyChar; the dollar key adds the smaller amount below.
constexpr int32_t kCoinsKeyAmount = 50000;
constexpr int32_t kDollarKeyAmount = 100;
constexpr uint32_t kVerticalOnly = 2;

/// The groups of each award's picture: the background swapped in and the note groups loaded beside it.
struct PictureGroups {
    const char* background;
    const char* note;
};

}  // namespace

// Only stores its arguments. The buttons and rows do not exist until Build has run.
AwardScreen::AwardScreen(FenkApp* app, AwardType type, bool showAchievements, bool fromMenu)
    : mApp(app), mAwardType(type), mShowAchievements(showAchievements), mFromMenu(fromMenu) {
    SetClip(false);
}

AwardScreen::~AwardScreen() {
    if (mShowAchievements) mApp->UnloadGameResourceGroup("DelayLoad_AchievementsScreen");
    mApp->UnloadGameResourceGroup("Almanac");
    mApp->CleanSharedImages();
    // The children are detached before they are deleted by hand, so the screen keeps no pointers
    // to dead widgets. The credits button may still be null, since only an adventure-complete
    // build creates it, and deleting null does nothing.
    RemoveAllWidgets(false, false);
    delete mCreditsButton;
    delete mContinueButton;
    delete mMenuButton;
    delete mListContinueButton;
    DeleteScrollList();
}

int32_t AwardScreen::Level() const {
    // Without a profile the level counts as 1, so callers need no null test of their own.
    return mApp->mPlayerInfo != nullptr ? mApp->mPlayerInfo->level : 1;
}

// Tells whether the page is a note. Two award types are notes in any mode; otherwise it takes an
// adventure level that is a multiple of ten from 10 to 50, so 20 is a note while 25 and 60 are
// not. The levels must match the cases in LoadPictureGroups.
bool AwardScreen::IsNoteAward() const {
    if (mAwardType == AwardType::AdventureComplete || mAwardType == AwardType::HelpNote) return true;
    const int32_t level = Level();
    return mApp->IsAdventureMode() && level >= kNoteLevelStep && level <= kLastAdventureLevel &&
           level % kNoteLevelStep == 0;
}

int32_t AwardScreen::NewPlantSeedType() const {
    // Seeds are numbered from zero, so the count available one level earlier is also the number of
    // the next seed: with 6 seeds before, the new one is number 6, the seventh.
    return FenkGameState::GetSeedsAvailableAtLevel(Level() - 1);
}

// Takes the list apart from the outside in: the scroll widget leaves the screen, the content
// leaves the scroll widget, and only then are both deleted. The pointers are cleared, so a second
// call does nothing. The HasWidget test covers the destructor, which has already detached all
// children.
void AwardScreen::DeleteScrollList() {
    if (mScrollWidget != nullptr && HasWidget(mScrollWidget)) RemoveWidget(mScrollWidget);
    if (mScrollWidget != nullptr && mScrollContent != nullptr) mScrollWidget->RemoveWidget(mScrollContent);
    delete mScrollContent;
    delete mScrollWidget;
    mScrollContent = nullptr;
    mScrollWidget = nullptr;
}

// Makes the scroll widget and its content anew and overwrites both pointers, so any earlier list
// must be deleted first, as Build does.
void AwardScreen::BuildScrollList(int32_t count, int32_t rowHeight) {
    const int32_t gradient =
        IMAGE_ALMANAC_RUDIVU_TOPGRADIENT != nullptr ? IMAGE_ALMANAC_RUDIVU_TOPGRADIENT->GetHeight() : 0;
    mScrollContent = new Kavo::Widget();
    // The content leaves room for the gradient above and below the rows: 8 rows of 60 with a
    // gradient of 20 make 480 + 40 = 520. If the picture is absent, the gradient counts as 0.
    mScrollContent->Resize(0, 0, AwardScrollRect.width, count * rowHeight + 2 * gradient);
    mScrollWidget = new Kavo::ScrollWidget();
    mScrollWidget->SetScrollMode(kVerticalOnly);
    mScrollWidget->AddWidget(mScrollContent);
    // In AwardScrollExtra, x is added to the width while y is the whole height of the visible
    // part.
    mScrollWidget->Resize(AwardScrollRect.x, AwardScrollRect.y, AwardScrollRect.width + AwardScrollExtra.x,
                          AwardScrollExtra.y);
    AddWidget(mScrollWidget);
}

void AwardScreen::Build(AwardType type, bool showAchievements, bool fromMenu) {
    SetClip(false);
    mFadeCounter = kFadeTicks;
    mAwardType = type;
    // The skip flag keeps the list away even when the caller asks for it. It stays set until an
    // adventure-complete build clears it in SetUpButtons.
    mShowAchievements = showAchievements && !mSkipAchievementsOnce;
    mSlideTick = 0;
    mFromMenu = fromMenu;
    mEarnedRows.clear();
    // An earlier list must go before new rows are collected, since BuildScrollList does not free
    // the old widgets.
    DeleteScrollList();
    // Loaded before the rows are built, because the scroll list takes its gradient height from an
    // almanac picture.
    mApp->LoadGameResourceGroup("Almanac", true);

    PlayerProfile* player = mApp->mPlayerInfo;
    if (mShowAchievements && player != nullptr) {
        mApp->LoadGameResourceGroup("DelayLoad_AchievementsScreen");
        for (int32_t i = 0; i < FenkGameState::kAchievementCount; ++i) {
            const auto index = static_cast<size_t>(i);
            // Only achievements that are earned and not yet shown become rows. They are marked as
            // shown right away, so each is presented once, and the save after the loop records
            // that.
            if (!player->achievementsEarned[index] || player->achievementsShown[index]) continue;
            player->achievementsShown[index] = true;
            const int32_t n = static_cast<int32_t>(mEarnedRows.size());
            EarnedAchievementRow row;
            row.achievement = i;
            // Each row starts on the tick where the one before it ends. With a first tick of 100
            // and 50 ticks per row, row 0 runs from 100 to 150 and row 2 from 200 to 250.
            row.startTick = kFirstRowTick + kRowTicks * n;
            row.endTick = row.startTick + kRowTicks;
            row.startY = row.currentY = AwardRowStartY;
            mEarnedRows.push_back(row);
        }
        // With nothing new to show the list is dropped, and the award page appears with its normal
        // buttons.
        if (mEarnedRows.empty()) {
            mShowAchievements = false;
        } else {
            const auto count = static_cast<int32_t>(mEarnedRows.size());
            const int32_t centre = AwardRowHeight * count / 2;
            for (int32_t n = 0; n < count; ++n) {
                // The centre and the half height are the same value and cancel out, so row n lands
                // at AwardRowFirstY + AwardRowHeight * n for any number of rows.
                mEarnedRows[static_cast<size_t>(n)].targetY =
                    centre - AwardRowHeight * count / 2 + AwardRowFirstY + AwardRowHeight * n;
            }
            if (mEarnedRows.size() >= kScrollRows) BuildScrollList(count, AwardRowHeight);
        }
        mApp->SaveProfileAndReport();
    } else if (player == nullptr) {
        mShowAchievements = false;
    }

    // Both calls come after the rows, since SetUpButtons needs the final value of
    // mShowAchievements. The pictures come first, because the buttons take their sizes from them.
    LoadPictureGroups();
    SetUpButtons();
    if (mApp->mMusic != nullptr) mApp->mMusic->StopMusic();
    // The drop is added to positions that SetUpButtons has just set afresh, so building the screen
    // again does not push the buttons further down.
    if (IsNoteAward()) {
        mContinueButton->mY += AwardNoteDrop;
        mMenuButton->mY += AwardNoteDrop;
        mApp->PlayFoley(Foley::Paper);
    }
}

// Chooses the background and note by award type first and by level only for other awards in the
// adventure. An ordinary level leaves both names null and loads nothing here.
void AwardScreen::LoadPictureGroups() {
    PictureGroups groups{nullptr, nullptr};
    if (mAwardType == AwardType::AdventureComplete) {
        groups = {"DelayLoad_Background6", "DelayLoad_credits_note"};
    } else if (mAwardType == AwardType::HelpNote) {
        groups = {"DelayLoad_Background1", "DelayLoad_ZombieNoteHelp"};
    } else if (mApp->IsAdventureMode()) {
        switch (Level()) {
            case 10:
                groups = {"DelayLoad_Background1", "DelayLoad_ZombieNote1"};
                break;
            case 20:
                groups = {"DelayLoad_Background2", "DelayLoad_ZombieNote2"};
                break;
            case 30:
                groups = {"DelayLoad_Background1", "DelayLoad_ZombieNote3"};
                break;
            case 40:
                groups = {"DelayLoad_Background2", "DelayLoad_ZombieNote4"};
                break;
            case 50:
                groups = {"DelayLoad_Background1", "DelayLoad_ZombieFinalNote"};
                break;
            default:
                break;
        }
    }
    if (groups.background == nullptr) return;
    mApp->SwapResourceGroup(groups.background);
    // This group is loaded for every note, in addition to the one that belongs to the particular
    // note.
    mApp->LoadGameResourceGroup("DelayLoad_ZombieNote");
    mApp->LoadGameResourceGroup(groups.note);
}

// Creates buttons once and restores their looks, places and visibility on every build, since the
// same objects are reused. Apart from the credits button they are not added as child widgets, so
// Update and the mouse handlers have to drive them.
void AwardScreen::SetUpButtons() {
    const auto labelStyle = [this](GameButton* button) {
        button->SetFont(FONT_DWARVENVOSKCRAFT15);
        button->mColors[0] = button->mColors[1] = kButtonLabelColor;
        button->mLabelJustify = GameButton::kJustifyCentre;
        button->mLabelOffsetY = -1;
        button->mParentWidget = this;
    };
    if (mContinueButton == nullptr) mContinueButton = new GameButton(kContinueId);
    Kavo::Image* picture = IMAGE_AWARDS_CONTINUE_BUTTON;
    const int32_t pictureWidth = picture != nullptr ? picture->GetWidth() : 0;
    mContinueButton->mNormalImage = picture;
    mContinueButton->mDisabledImage = IMAGE_AWARDS_CONTINUE_BUTTON_DISABLED;
    mContinueButton->mOverOverlayImage = IMAGE_AWARDS_CONTINUE_BUTTON_HIGHLIGHT;
    mContinueButton->mOverImage = mContinueButton->mDownImage = nullptr;
    labelStyle(mContinueButton);
    // Centred on the screen: on a width of 800 a picture 200 wide starts at 300. Without a picture
    // the width is 0 and the button has no area.
    mContinueButton->Resize(mApp->mWidth / 2 - pictureWidth / 2, AwardContinueY, pictureWidth, AwardContinueHeight);
    mContinueButton->mHidden = false;
    mContinueButton->SetDisabled(false);

    if (mListContinueButton == nullptr) mListContinueButton = new GameButton(kContinueId);
    // While the list shows, this button has the stone look and its own centred place; otherwise it
    // takes the pictures of the normal continue button.
    if (mShowAchievements) {
        mListContinueButton->mStoneLook = true;
        mListContinueButton->mNormalImage = mListContinueButton->mDisabledImage = nullptr;
        mListContinueButton->mOverOverlayImage = nullptr;
        mListContinueButton->Resize(mApp->mWidth / 2 - AwardListContinueRect.width / 2, AwardListContinueRect.y,
                                    AwardListContinueRect.width, AwardListContinueRect.height);
    } else {
        mListContinueButton->mStoneLook = false;
        mListContinueButton->mNormalImage = picture;
        mListContinueButton->mDisabledImage = IMAGE_AWARDS_CONTINUE_BUTTON_DISABLED;
        mListContinueButton->mOverOverlayImage = IMAGE_AWARDS_CONTINUE_BUTTON_HIGHLIGHT;
        mListContinueButton->Resize(AwardListContinueAltRect.x, AwardListContinueAltRect.y,
                                    AwardListContinueAltRect.width, AwardListContinueAltRect.height);
    }
    mListContinueButton->mOverImage = mListContinueButton->mDownImage = nullptr;
    labelStyle(mListContinueButton);
    // Hidden at first in either look; Update reveals it when the last row has landed.
    mListContinueButton->mHidden = true;
    mListContinueButton->SetDisabled(true);

    if (mMenuButton == nullptr) mMenuButton = new GameButton(kMenuId);
    // The label is kept without a font, so it is never drawn.
    mMenuButton->SetLabel(L"[AWARD_MAIN_MENU_BUTTON]");
    Kavo::Image* menuPicture = IMAGE_BOARD_MENU_BUTTON;
    mMenuButton->mNormalImage = menuPicture;
    mMenuButton->mDownImage = IMAGE_BOARD_MENU_BUTTON_LIT;
    mMenuButton->mOverImage = mMenuButton->mDisabledImage = mMenuButton->mOverOverlayImage = nullptr;
    const int32_t menuWidth = menuPicture != nullptr ? menuPicture->GetWidth() : 0;
    const int32_t menuHeight = menuPicture != nullptr ? menuPicture->GetHeight() : 0;
    mMenuButton->Resize(mApp->mWidth - menuWidth - AwardMenuButtonMargin, AwardMenuButtonY, menuWidth, menuHeight);
    mMenuButton->mParentWidget = this;
    mMenuButton->mHidden = false;
    mMenuButton->SetDisabled(false);

    // A credits button left from an earlier build is hidden by default, and only the
    // adventure-complete branch below can show it again.
    if (mCreditsButton != nullptr) {
        mCreditsButton->mHidden = true;
        mCreditsButton->SetDisabled(true);
    }
    // Hiding and disabling go together, so that an unseen button cannot take a press.
    const auto hide = [](GameButton* button) {
        button->mHidden = true;
        button->SetDisabled(true);
    };
    // In a first adventure levels 1 to 3 have no menu button; from level 4 it stays.
    if (mApp->IsFirstTimeAdventure() && Level() < kMenuButtonFromLevel) hide(mMenuButton);

    const bool adventure = mApp->IsAdventureMode();
    if (mAwardType == AwardType::AdventureComplete) {
        if (mCreditsButton == nullptr) {
            mCreditsButton = MakeNewFenkButton(kContinueId, this, L"[ROLL_CREDITS]", FONT_HOUSEOFTERROR28,
                                               IMAGE_CREDITS_PLAYBUTTON, nullptr, nullptr);
        }
        // The button outlives a build, so it is added only if it is not yet a child.
        if (!HasWidget(mCreditsButton)) AddWidget(mCreditsButton);
        mCreditsButton->mDownLabelOffsetX = mCreditsButton->mDownLabelOffsetY = 1;
        mCreditsButton->SetColor(0, Kavo::Color(255, 255, 255));
        mCreditsButton->SetColor(1, kButtonLabelColor);
        mCreditsButton->Resize(AwardCreditsRect);
        mCreditsButton->mTextOffsetX = AwardCreditsLabelOffset.x;
        mCreditsButton->mTextOffsetY = AwardCreditsLabelOffset.y;
        // While the achievement list is up, the credits button waits behind it.
        const bool waits = mShowAchievements;
        mCreditsButton->mHidden = waits;
        mCreditsButton->SetDisabled(waits);
        mSkipAchievementsOnce = false;
        hide(mContinueButton);
        Resize(0, 0, mApp->mWidth, mApp->mHeight);
    } else if (mAwardType == AwardType::HelpNote) {
        mContinueButton->SetLabel(L"[MAIN_MENU_BUTTON]");
        hide(mMenuButton);
    } else if (!adventure) {
        mContinueButton->SetLabel(L"[CONTINUE_BUTTON]");
        hide(mMenuButton);
    } else {
        const int32_t level = Level();
        // Level 1 with the adventure already finished is not an ordinary first level, so it gets
        // the plain continue label and no menu button.
        if (level == 1 && mApp->HasFinishedAdventure()) {
            mContinueButton->SetLabel(L"[CONTINUE_BUTTON]");
            hide(mMenuButton);
        } else if (level == kAlmanacLevel) {
            mContinueButton->SetLabel(L"[VIEW_ALMANAC_BUTTON]");
        } else if (level == 25 || level == 35 || level == kGardenLevel) {
            mContinueButton->SetLabel(L"[CONTINUE_BUTTON]");
        } else {
            mContinueButton->SetLabel(L"[NEXT_LEVEL_BUTTON]");
        }
    }
    if (mShowAchievements) {
        // The state is noted after all the branches above and just before hiding, so
        // ListContinuePressed can tell which buttons this award really has.
        mContinueWasShown = !mContinueButton->mHidden;
        mMenuWasShown = !mMenuButton->mHidden;
        hide(mContinueButton);
        hide(mMenuButton);
        mListContinueButton->SetLabel(L"[CONTINUE_BUTTON]");
    }
}

void AwardScreen::Update() {
    Widget::Update();
    // The rows move before the dialog test below, so they keep sliding while a dialog is open.
    if (mShowAchievements && !mEarnedRows.empty()) {
        ++mSlideTick;
        for (EarnedAchievementRow& row : mEarnedRows) {
            if (row.startTick > mSlideTick) continue;
            // Compared before the move, so the sound plays once, on the tick the row arrives, and
            // not again while it rests there.
            const bool landed = row.currentY == row.targetY;
            row.currentY = CurveValueAtTimeInt(row.startTick, row.endTick, mSlideTick, row.startY, row.targetY,
                                               CurveType::DoubleSmoothstep);
            if (!landed && row.currentY == row.targetY) mApp->PlaySample(SOUND_ACHIEVEMENT);
        }
        // The rows start one after another, so the last one landing means that the list is
        // complete.
        if (mEarnedRows.back().currentY == mEarnedRows.back().targetY) {
            mListContinueButton->mHidden = false;
            mListContinueButton->SetDisabled(false);
        }
    }
    // An open dialog stops both the buttons and the fade counter until it has closed.
    if (mApp->GetDialogCount() > 0) return;
    mContinueButton->Update();
    mMenuButton->Update();
    mListContinueButton->Update();
    if (mFadeCounter > 0) --mFadeCounter;
}

void AwardScreen::MouseDown(int32_t /*x*/, int32_t /*y*/, int32_t clickCount) {
    // Any click count other than 1 is ignored here and in MouseUp, so the second tap of a double
    // tap does not act twice.
    if (clickCount != 1) return;
    // The buttons are updated first so that their mouse-over state fits this press and not the
    // last tick.
    mContinueButton->Update();
    mMenuButton->Update();
    mListContinueButton->Update();
    if (mContinueButton->IsMouseOver()) PlayTapSound();
    if (mMenuButton->IsMouseOver()) PlayTapSound();
    if (mListContinueButton->IsMouseOver()) mApp->PlaySample(SOUND_TAP);
}

void AwardScreen::MouseUp(int32_t /*x*/, int32_t /*y*/, int32_t clickCount) {
    if (clickCount != 1) return;
    FenkApp* app = mApp;
    // All three states are read before any handler runs, because a handler may hide buttons or
    // close the screen. The app pointer is copied above for the same reason.
    const bool continueOver = mContinueButton->IsMouseOver();
    const bool listOver = mListContinueButton->IsMouseOver();
    const bool menuOver = mMenuButton->IsMouseOver();
    if (continueOver) ContinuePressed();
    if (listOver) ListContinuePressed();
    if (menuOver) {
        app->KillAwardScreen();
        app->OpenMainMenu();
    }
}

void AwardScreen::PlayTapSound() {
    mApp->PlaySample(SOUND_TAP);
}

void AwardScreen::ButtonPress(int32_t /*id*/) {
    PlayTapSound();
}

// Serves the credits button, the only one here made with this screen as its listener, so the id
// need not be looked at.
void AwardScreen::ButtonDepress(int32_t /*id*/) {
    ContinuePressed();
}

void AwardScreen::KeyChar(wchar_t character) {
    if (character == L' ' || character == L'\r' || character == static_cast<wchar_t>(Kavo::KeyCode::Escape)) {
        ContinuePressed();
        return;
    }
    // Without a profile there is nowhere to put the coins, so the keys do nothing.
    if ((character == L'0' || character == L'$') && mApp->mPlayerInfo != nullptr) {
        mApp->mPlayerInfo->AddCoins(character == L'0' ? kCoinsKeyAmount : kDollarKeyAmount);
        mApp->PlaySample(SOUND_BUTTONCLICK);
    }
}

void AwardScreen::ContinuePressed() {
    // While the dialog with id 4 is open, a press of continue has no effect.
    if (mApp->GetDialog(4) != nullptr) return;
    FenkApp* app = mApp;
    switch (mAwardType) {
        case AwardType::AdventureComplete:
            app->KillAwardScreen();
            app->OpenCredits();
            return;
        case AwardType::HelpNote:
            app->KillAwardScreen();
            app->OpenMainMenu();
            return;
        case AwardType::LevelAward:
            if (!app->IsAdventureMode()) {
                // Every mode outside the adventure has a page of the menu to go back to.
                app->KillAwardScreen();
                app->ShowChallengeScreen(false);
                return;
            }
            // Only an adventure award gets this far; it shares the next step with the
            // achievements-only type.
            break;
        case AwardType::AchievementsOnly:
            break;
    }
    ContinueAdventure();
}

// Leads from the current level to the next place. The special levels are tested first and each
// returns, so the plain next level at the end is reached only when none of them applies.
void AwardScreen::ContinueAdventure() {
    FenkApp* app = mApp;
    if (Level() == kGardenLevel) {
        app->KillAwardScreen();
        // Saved before the garden starts. The app copy is used from here on, since the screen has
        // been closed.
        app->SaveProfileAndReport();
        app->BeginGameOrResume(GameMode::ZenGarden, false);
        StartGardenIntroduction(app);
        return;
    }
    PlayerProfile* player = app->mPlayerInfo;
    const int32_t level = Level();
    if (level == kAlmanacLevel) {
        // The screen stays below until the almanac closes.
        app->OpenAlmanac(-1, -1, this, false);
        return;
    }
    // Level 25 always opens the shop. The last award coin decides between the introduction, which
    // also marks it as pending, and a single line in the usual mode.
    if (level == kShopGiftLevel25) {
        StoreScreen* shop = app->OpenStore(this, false);
        if (player != nullptr && player->lastAwardCoinType == kShopIntroCoinType) {
            shop->SetIntroMessage(kLineShopIntro, false);
            shop->SetStoreMode(StoreMode::Intro);
            player->moreWaysState = kShopIntroPending;
        } else {
            shop->SetIntroMessage(kLineDiamond25, false);
        }
        return;
    }
    if (level == kShopGiftLevel35 || level == kShopGiftLevel42) {
        // The shop stays open over this screen, and OnStoreClosed starts the next level.
        app->OpenStore(this, false)->SetIntroMessage(level == kShopGiftLevel35 ? kLineDiamond35 : kLineCar42, false);
        return;
    }
    if (app->IsAdventureMode() && !app->HasFinishedAdventure() && player != nullptr &&
        player->moreWaysState == kShopIntroPending) {
        StoreScreen* shop = app->OpenStore(this, false);
        shop->SetIntroMessage(level > kShopGiftLevel25 ? kLineShopIntroAgain : kLineShopIntro, false);
        shop->SetStoreMode(StoreMode::Intro);
        return;
    }
    app->KillAwardScreen();
    app->BeginGameOrResume(GameMode::Adventure, false);
}

// Finishes what ContinueAdventure began on level 15. The almanac holds this screen as its
// listener, so the screen can be closed only now.
void AwardScreen::OnAlmanacClosed() {
    FenkApp* app = mApp;
    app->KillAwardScreen();
    app->BeginGameOrResume(GameMode::Adventure, false);
    app->CleanSharedImages();
}

void AwardScreen::OnStoreClosed() {
    FenkApp* app = mApp;
    if (app->mPlayerInfo != nullptr && app->mPlayerInfo->moreWaysState == kShopIntroPending) {
        // Marked as done and saved before the next level starts, so that later levels do not open
        // the introduction again.
        app->mPlayerInfo->moreWaysState = kShopIntroDone;
        app->SaveProfileAndReport();
    }
    // The shop goes first, because it was opened with this screen as its listener.
    app->KillDialog(StoreScreen::kDialogId);
    app->KillAwardScreen();
    app->BeginGameOrResume(GameMode::Adventure, false);
}

// Leaves the achievement list. Opened from the menu it returns there; an achievements-only screen
// goes on to a trophy award, the challenge page or the adventure; otherwise the award that was
// waiting behind the list comes next.
void AwardScreen::ListContinuePressed() {
    FenkApp* app = mApp;
    if (mFromMenu) {
        app->KillAwardScreen();
        app->ReturnToMenu(false);
        return;
    }
    if (mAwardType == AwardType::AchievementsOnly) {
        app->KillAwardScreen();
        // A trophy won in this mode gets its own award page, opened with the list switched off
        // because it has just been seen.
        if (app->IsTrophyJustEarned(app->mGameMode)) {
            app->OpenAwardScreen(AwardType::LevelAward, false, false);
        } else if (!app->IsAdventureMode()) {
            app->ShowChallengeScreen(false);
        } else {
            app->BeginGameOrResume(GameMode::Adventure, false);
        }
        return;
    }
    if (!mContinueWasShown) {
        mContinueButton->mHidden = true;
        mContinueButton->SetDisabled(true);
    }
    if (!mMenuWasShown) {
        mMenuButton->mHidden = true;
        mMenuButton->SetDisabled(true);
    }
    mListContinueButton->mHidden = true;
    mListContinueButton->SetDisabled(true);
    // Kept because the member is cleared on the next line, while the branches below still need to
    // know whether a list was up.
    const bool listWasShown = mShowAchievements;
    mShowAchievements = false;

    if (app->IsAdventureMode()) {
        app->KillAwardScreen();
        const int32_t level = Level();
        if (level == 1 && app->HasFinishedAdventure()) {
            mSkipAchievementsOnce = true;
            app->OpenAwardScreen(AwardType::AdventureComplete, listWasShown, false);
            if (mCreditsButton != nullptr) {
                mCreditsButton->mHidden = false;
                mCreditsButton->SetDisabled(false);
            }
            Resize(0, 0, app->mWidth, app->mHeight);
            return;
        }
        // Here the garden follows only in an adventure that is not yet finished; after that, level
        // 45 goes on like any other.
        if (level == kGardenLevel && !app->HasFinishedAdventure()) {
            app->SaveProfileAndReport();
            app->BeginGameOrResume(GameMode::ZenGarden, false);
            StartGardenIntroduction(app);
            return;
        }
        // If no list was up there is no award left behind it, so the current mode simply goes on.
        if (!listWasShown) {
            app->BeginGameOrResume(app->mGameMode, false);
            return;
        }
        app->OpenAwardScreen(AwardType::LevelAward, false, false);
        return;
    }
    app->KillAwardScreen();
    const PlayerProfile* player = app->mPlayerInfo;
    const int32_t index = app->GetCurrentChallengeIndex();
    // The index is tested at both ends before the lookup: with 5 records, -1 and 5 are refused and
    // 0 to 4 pass. Only a record of exactly 1 opens the award page; any other value leads to the
    // challenge page.
    if (player != nullptr && index >= 0 && static_cast<size_t>(index) < player->modeRecords.size() &&
        player->modeRecords[static_cast<size_t>(index)] == 1) {
        app->OpenAwardScreen(AwardType::LevelAward, listWasShown, false);
    } else {
        app->ShowChallengeScreen(false);
    }
}
