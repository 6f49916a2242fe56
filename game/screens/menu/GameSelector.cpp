/*
 * Builds the menu's buttons, scrollers and reanimations and moves the whole widget so that one
 * page of its canvas shows. A page at canvas point (x, y) is in view when the widget stands at
 * (-x, -y). Two separate motions do this: SetPage names a target page that UpdateSlide eases
 * towards, while StartMove gives a bare position that UpdateMove eases towards and leaves the page
 * state alone. ButtonDepress refuses input during both. Reanimations belong to the application and
 * are held by id, so each use looks them up again and copes with null.
 */
#include "game/screens/menu/GameSelector.h"

#include "framework/graphics/Image.h"
#include "framework/widgets/ScrollWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/achievements/AchievementsWidget.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/engine/Curves.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/Reanimation.h"
#include "game/modes/GameMusic.h"
#include "game/online/MoreGamesWidget.h"
#include "game/screens/buttons/MenuButtons.h"
#include "generated/resources/ResourceHandles.h"

namespace {

// One label serves both tombstone layers and both directions: a positive rate plays it on the way
// out, a negative one on the way back.
constexpr char kTombstoneSlideLabel[] = "anim_slide_to_more_ways_to_play";
/// The sign and the gnome draw above everything else of the menu.
constexpr int32_t kFrontRenderOrder = 400000;

// The picture for "over" also serves as the "down" picture. The caller owns the returned button,
// and a null listener is allowed, as for the pole.
NewFenkButton* MakePlainButton(MenuButton id, Kavo::ButtonListener* listener, Kavo::Image* image,
                               Kavo::Image* overImage, const Kavo::TPoint<int32_t>& at) {
    NewFenkButton* button = MakeNewFenkButton(ButtonId(id), listener, L"", nullptr, image, overImage, overImage);
    button->Move(at.x, at.y);
    return button;
}

}  // namespace

// The order matters. The style comes before the buttons and SetPage, which read its table and
// slide time, and the tombstone ids are stored before SetPage looks them up. The style buttons are
// only created here; they become children in AddedToManager.
GameSelector::GameSelector(FenkApp* app) : mApp(app) {
    // The widget is one screen wide but stands at the page's offset on the canvas: it clips its drawing to the
    // canvas itself, and its buttons take touches wherever the canvas puts them.
    SetClip(false);
    mStyle = std::make_unique<Kavo::MainMenuStyle>();
    // Decided once for the life of the menu. It picks the positions of the pole and the more-games
    // button, and whether the sequel button becomes a child at all.
    mSequelLinkPresent = !mApp->mSequelLink.empty();
    mMoreGamesBadgeAllowed = true;
    CreateStyleButtons();
    mGameCenterRetry = std::make_unique<GameCenterRetry>(mApp);

    if (Reanimation* tombstones =
            mApp->AddReanimation(static_cast<float>(MenuTombstonesAPos.x), static_cast<float>(MenuTombstonesAPos.y), 0,
                                 ReanimationType::FOREGROUND_TOMBSTONES, true)) {
        mTombstonesA = mApp->ReanimationGetId(tombstones);
    }
    // The second layer waits two screen heights above the canvas, for example at -640 before
    // unscaling when the height is 320, until SetPage puts it at its real place for the mode list.
    if (Reanimation* tombstones = mApp->AddReanimation(static_cast<float>(MenuTombstonesBPos.x),
                                                       static_cast<float>(UnscaleByArtScale(-2 * mApp->mHeight)), 0,
                                                       ReanimationType::FOREGROUND_TOMBSTONES, true)) {
        tombstones->PlayAnim(kTombstoneSlideLabel, ReanimLoopType::PlayOnceAndHold, 0, -kTombstoneRate);
        // A backward play runs from the end of the label to its start, so the time is set to the
        // end.
        tombstones->mAnimTime = 1.0f;
        mTombstonesB = mApp->ReanimationGetId(tombstones);
    }
    // mCurrentPage already starts as Main, so this request goes from Main to Main. It sets the
    // buttons' states, plays no tombstones and leaves IsSliding false, so nothing moves.
    SetPage(MenuPage::Main);

    mDisplayedLevel = 1;
    mReloading = false;
    mStartAfterShop = false;
    mFadeRemaining = 0;
    mApp->UnloadGameResources();
    mApp->LoadGameResourceGroup("Selector_Backgrounds");

    mShopButton = MakePlainButton(MenuButton::Shop, this, IMAGE_SELECTORSCREEN_STORE,
                                  IMAGE_SELECTORSCREEN_STOREHIGHLIGHT, MenuShopPos);
    mAlmanacButton = MakePlainButton(MenuButton::Almanac, this, IMAGE_SELECTORSCREEN_ALMANAC,
                                     IMAGE_SELECTORSCREEN_ALMANACHIGHLIGHT, MenuAlmanacPos);
    // The pole is just a picture: it has no listener and looks the same in each state.
    mMoreGamesPole = MakePlainButton(MenuButton::MoreGamesPole, nullptr, IMAGE_REANIM_SELECTORSCREEN_MOREGAMES_POLE,
                                     IMAGE_REANIM_SELECTORSCREEN_MOREGAMES_POLE,
                                     mSequelLinkPresent ? MenuPoleSequelPos : MenuPolePos);
    mMoreGamesButton = MakePlainButton(MenuButton::MoreGames, this, IMAGE_REANIM_SELECTORSCREEN_MOREGAMES_BUTTON,
                                       IMAGE_REANIM_SELECTORSCREEN_MOREGAMES_HIGHLIGHT,
                                       mSequelLinkPresent ? MenuMoreGamesSequelPos : MenuMoreGamesPos);
    mSequelButton = MakePlainButton(MenuButton::Sequel, this, IMAGE_REANIM_SELECTORSCREEN_DOWNLOADQLX2,
                                    IMAGE_REANIM_SELECTORSCREEN_DOWNLOADQLX2, MenuSequelPos);
    mMoreGamesBackButton = MakePlainButton(MenuButton::MoreGamesBack, this, IMAGE_SELECTORSCREEN_MOREGAMESB_BACKBUTTON,
                                           IMAGE_SELECTORSCREEN_MOREGAMESB_BACKHIGHLIGHT, MenuMoreGamesBackPos);
    // Only the height grows, so the button takes touches below its picture as well.
    mMoreGamesBackButton->Resize(mMoreGamesBackButton->mX, mMoreGamesBackButton->mY, mMoreGamesBackButton->mWidth,
                                 mMoreGamesBackButton->mHeight + MenuMoreGamesBackExtraHeight);
    mMoreGamesMoreButton = MakePlainButton(MenuButton::MoreGamesMore, this, IMAGE_SELECTORSCREEN_MOREGAMESB_MOREBUTTON,
                                           IMAGE_SELECTORSCREEN_MOREGAMESB_MOREHIGHLIGHT, MenuMoreGamesMorePos);
    // A zero translation keeps these pictures still while pressed. The shop and almanac buttons
    // are left out and keep the translation they were made with.
    for (NewFenkButton* button :
         {mMoreGamesPole, mMoreGamesButton, mSequelButton, mMoreGamesBackButton, mMoreGamesMoreButton}) {
        button->mTranslateX = 0;
        button->mTranslateY = 0;
    }

    mQuickPlayWidget = new Kavo::QuickPlayWidget(mApp, this);
    mModeListScroller = new Kavo::ScrollWidget();
    mModeListScroller->SetScrollMode(Kavo::AxisBit(Kavo::ScrollAxis::Horizontal));
    mModeListScroller->AddWidget(mQuickPlayWidget);
    mModeListScroller->SetScrollIndicatorImage(IMAGE_SCROLL_INDICATOR);
    // The grid must be sized first, because the scroller's height just below is taken from it.
    mQuickPlayWidget->SizeToEntries(0);
    // The scroller covers the fourth screen of the canvas plus a margin on both sides. With a
    // width of 480 and a margin of 10 it starts at 1430 and is 500 wide, so it ends at 1930, 10
    // past the screen's edge at 1920.
    mModeListScroller->Resize(3 * mApp->mWidth - kScreenMarginX, 0, mApp->mWidth + 2 * kScreenMarginX,
                              mQuickPlayWidget->mHeight + Kavo::QuickPlayWidget::kTileGap);
    mModeListScroller->ClientSizeChanged();

    mMoreGamesWidget = new Fenk::MoreGamesWidget(mApp);
    mAchievementsWidget = new Kavo::AchievementsWidget(mApp);
    mAchievementsScroller = new Kavo::ScrollWidget();
    mAchievementsScroller->SetScrollMode(Kavo::AxisBit(Kavo::ScrollAxis::Vertical));
    mAchievementsScroller->EnableBounce(false);
    mAchievementsScroller->SetIndicatorImage(IMAGE_SCROLL_INDICATOR);
    // StartMove(-MenuMainPageX, -MenuAchievementsPageY) brings exactly this place into view, so
    // the two must change together.
    mAchievementsScroller->Resize(MenuMainPageX, MenuAchievementsPageY, mApp->mWidth, mApp->mHeight);
    mAchievementsScroller->AddWidget(mAchievementsWidget);

    AddWidget(mShopButton);
    AddWidget(mAlmanacButton);
    AddWidget(mMoreGamesPole);
    AddWidget(mMoreGamesButton);
    // The button is created in either case, so other code may use the pointer without a check, but
    // without a link it never becomes a child.
    if (mSequelLinkPresent) AddWidget(mSequelButton);
    AddWidget(mModeListScroller);
    AddWidget(mMoreGamesWidget);
    AddWidget(mMoreGamesBackButton);
    AddWidget(mAchievementsScroller);

    if (mApp->mMusic != nullptr) mApp->mMusic->ChangeTune(Tune::Narrator);
    mQuickPlayLocked = false;
    mFirstVisit = false;

    if (Reanimation* sign = mApp->AddReanimation(static_cast<float>(MenuSignX), 0.0f, kFrontRenderOrder,
                                                 ReanimationType::WOODSIGN, false)) {
        sign->AssignRenderGroupToPrefix("woodsign5", -1);
        mSign = mApp->ReanimationGetId(sign);
    }
    mGnomeTicks = 0;
    mGnomeFidgetDelay = kGnomeFidgetDelay;
    // The gnome takes its place from the hole button's row, so moving that row in the style moves
    // both.
    const Kavo::MainMenuButtonStyle& hole = mStyle->buttonTable[ButtonId(MenuButton::AchievementsHole)];
    if (Reanimation* gnome = mApp->AddReanimation(static_cast<float>(hole.x), static_cast<float>(hole.y),
                                                  kFrontRenderOrder, ReanimationType::GNOME, false)) {
        gnome->SetBasePoseFromAnim("anim_idle");
        for (ReanimatorTrackInstance& track : gnome->mTrackInstances) track.hideWhenNextFrameHidden = false;
        gnome->PlayAnim("anim_idle", ReanimLoopType::PlayOnceAndHold, 0, gnome->mAnimRate);
        gnome->AssignRenderGroupToTrack("gnomehat_xmasbobble", -1);
        gnome->AssignRenderGroupToTrack("gnomehat_base_xmas", -1);
        mGnome = mApp->ReanimationGetId(gnome);
    }
    mGnomeState = GnomeState::Idle;
    mSignState = SignState::Up;

    // This ends in RefreshModeButtons, which sets up the shop and almanac buttons and the sign, so
    // those must exist by now. It also replaces the starting values given above to
    // mDisplayedLevel, mFirstVisit and mQuickPlayLocked with the profile's.
    SyncProfile(false);
    DropSign();

    mMoveRemaining = 0;
    mTrophyTabStep = 0;
    mMoveFromX = mMoveFromY = mMoveToX = mMoveToY = 0;
    mGlowPhase = 0;
    // ButtonDepress ignores every button while this is set, so the menu does not react until the
    // sign has finished its entrance.
    mInputBlocked = true;
    mUnloadAchievements = false;

    ReinsertByPriority(mShopButton);
    // Only the first opening of a run asks the service to sign the player in.
    if (mApp->mPlayerInfo != nullptr) mApp->AuthenticateGameCenter(false);
}

// The children are detached first and then deleted one by one, because the menu owns them through
// its own pointers, whether or not they are children at that moment.
GameSelector::~GameSelector() {
    RemoveAllWidgets(false);
    // Slots without a button hold null, which delete ignores.
    for (NewFenkButton* button : mStyleButtons) delete button;
    for (NewFenkButton* button : {mShopButton, mAlmanacButton, mMoreGamesButton, mMoreGamesPole, mMoreGamesBackButton,
                                  mSequelButton, mMoreGamesMoreButton}) {
        delete button;
    }
    delete mMoreGamesWidget;
    // A grid is taken out of its scroller before either is deleted, so the scroller is not left
    // with a pointer to a dead child. The achievements pair below follows the same order.
    mModeListScroller->RemoveWidget(mQuickPlayWidget);
    delete mQuickPlayWidget;
    delete mModeListScroller;
    mAchievementsScroller->RemoveWidget(mAchievementsWidget);
    delete mAchievementsWidget;
    delete mAchievementsScroller;
    for (const uint32_t id : {mTombstonesA, mTombstonesB, mSign, mGnome}) mApp->RemoveReanimation(id);
    mApp->UnloadMenuResources();
}

// A button's id is also its index in the style table and in mStyleButtons. A row whose id differs
// from its index yields no button and its slot stays null, which is why users of the array check
// for null.
void GameSelector::CreateStyleButtons() {
    for (int32_t id = 0; id < kStyleButtonCount; ++id) {
        const Kavo::MainMenuButtonStyle& row = mStyle->buttonTable[id];
        if (row.id != id) continue;  // row 22 is empty
        NewFenkButton* button =
            MakeNewFenkButton(row.id, this, row.label, row.font, row.image, row.overImage, row.downImage);
        button->Resize(row.x, row.y, row.width, row.height);
        button->SetVisible(true);
        if (id != ButtonId(MenuButton::AchievementsHole)) {
            // Nothing of these buttons shifts when pressed.
            button->mTranslateX = 0;
            button->mTranslateY = 0;
            button->mImageOffsetX = 1;
            button->mImageOffsetY = 1;
        }
        mStyleButtons[static_cast<size_t>(id)] = button;
    }
}

// The style buttons join here and leave in RemovedFromManager, so they live on while the menu is
// out of the manager and can join again.
void GameSelector::AddedToManager(Kavo::WidgetManager* manager) {
    Widget::AddedToManager(manager);
    for (NewFenkButton* button : mStyleButtons) {
        if (button != nullptr) AddWidget(button);
    }
    // Both buttons must already be children here, so this follows the loop.
    PutInFront(mShopButton, StyleButton(MenuButton::MoreWays));
    // The main page lies at MenuMainPageX on the canvas, so the widget stands at the negative: an
    // offset of 480 puts it at -480.
    Move(-MenuMainPageX, mY);
}

void GameSelector::RemovedFromManager(Kavo::WidgetManager* manager) {
    Widget::RemovedFromManager(manager);
    for (NewFenkButton* button : mStyleButtons) {
        // HasWidget skips a button that has already been detached.
        if (button != nullptr && HasWidget(button)) RemoveWidget(button);
    }
}

void GameSelector::MouseDown(int32_t /*x*/, int32_t /*y*/, int32_t /*clickCount*/) {}

// The result can be null, for instance when the reanimation could not be made, so callers test it
// each time.
Reanimation* GameSelector::GetReanimation(uint32_t id) const {
    return mApp->ReanimationTryGet(id);
}

// There are two forms of rest: no target, as after a finished slide, or a target equal to the
// current page, as after the constructor's SetPage(Main).
bool GameSelector::IsSliding() const {
    return mCurrentPage != MenuPage::None && mTargetPage != MenuPage::None && mCurrentPage != mTargetPage;
}

// This only prepares a slide: it sets the buttons for the new page, starts the tombstones and
// records target and length. UpdateSlide does the moving, one step a call. The second parameter is
// ignored.
void GameSelector::SetPage(MenuPage page, bool /*animated*/) {
    if (mCurrentPage == MenuPage::None && mTargetPage == MenuPage::None) {
        mTargetPage = page;
        mSlideRemaining = mSlideLength = 0;
    }
    Reanimation* tombstonesA = GetReanimation(mTombstonesA);
    Reanimation* tombstonesB = GetReanimation(mTombstonesB);
    const auto play = [](Reanimation* tombstones, float rate) {
        if (tombstones != nullptr) {
            tombstones->PlayAnim(kTombstoneSlideLabel, ReanimLoopType::PlayOnceAndHold, 0, rate);
        }
    };
    const auto setDisabled = [this](MenuButton id, bool disabled) {
        if (NewFenkButton* button = StyleButton(id)) button->SetDisabled(disabled);
    };
    // Read before a running slide is retargeted further down. If ModeList is asked for while Main
    // is still sliding to MoreWays, the switch sees Main here.
    const MenuPage from = mCurrentPage;
    switch (page) {
        case MenuPage::Main:
            setDisabled(MenuButton::Puzzle, true);
            setDisabled(MenuButton::Options, false);
            if (from == MenuPage::MoreWays) play(tombstonesA, -kTombstoneRate);
            if (from == MenuPage::ModeList) play(tombstonesB, -kTombstoneRate);
            break;
        case MenuPage::MoreGames:
            setDisabled(MenuButton::Options, true);
            break;
        case MenuPage::MoreWays:
            setDisabled(MenuButton::Puzzle, false);
            setDisabled(MenuButton::QuickPlay, false);
            setDisabled(MenuButton::Options, true);
            // Coming back from the mode list only the second layer retreats; the first one was
            // already played out on the way there.
            if (from == MenuPage::ModeList) {
                play(tombstonesB, -kTombstoneRate);
            } else {
                play(tombstonesA, kTombstoneRate);
            }
            break;
        case MenuPage::ModeList:
            setDisabled(MenuButton::QuickPlay, true);
            setDisabled(MenuButton::Options, true);
            // On the direct way from the main page both layers jump to the end of the label, as if
            // the more-ways page had been passed.
            if (from == MenuPage::None || from == MenuPage::Main) {
                play(tombstonesA, kTombstoneRate);
                if (tombstonesA != nullptr) tombstonesA->mAnimTime = 1.0f;
                play(tombstonesB, kTombstoneRate);
                if (tombstonesB != nullptr) {
                    // SetPosition is given scaled coordinates, while the constructor hands
                    // AddReanimation unscaled ones.
                    tombstonesB->SetPosition(ScaleByArtScaleF(static_cast<float>(MenuTombstonesBPos.x)),
                                             ScaleByArtScaleF(static_cast<float>(MenuTombstonesBPos.y)));
                    tombstonesB->mAnimTime = 1.0f;
                }
            } else if (from == MenuPage::MoreWays) {
                setDisabled(MenuButton::Options, true);
                play(tombstonesB, kTombstoneRate);
                if (tombstonesB != nullptr) {
                    tombstonesB->SetPosition(ScaleByArtScaleF(static_cast<float>(MenuTombstonesBPos.x)),
                                             ScaleByArtScaleF(static_cast<float>(MenuTombstonesBPos.y)));
                }
            }
            break;
        case MenuPage::Achievements:
        case MenuPage::None:
            break;
    }
    if (IsSliding()) {
        // A request during a slide starts from the old target with the full length.
        mCurrentPage = mTargetPage;
        mSlideRemaining = mSlideLength = mStyle->slideTime;
    }
    mTargetPage = page;
    mSlideRemaining = mStyle->slideTime;
    // Tombstones without frames (their definition missing from the content) keep the style's time.
    if (tombstonesA != nullptr && tombstonesA->mFrameCount > 0) {
        // Turns frames at 30 a second into ticks at 100 a second, so the slide lasts as long as
        // the label: 45 frames give 150 ticks, and 31 give 103 after truncation.
        mSlideRemaining = static_cast<int32_t>(static_cast<float>(tombstonesA->mFrameCount) * 100.0f / 30.0f);
    }
    mSlideLength = mSlideRemaining;
}

// mSlideRemaining counts down from mSlideLength, so the first call yields the old page's position.
// With a length of 100, calls 1 to 100 ease and call 101 settles on the new page.
void GameSelector::UpdateSlide() {
    const auto pageIndex = [](MenuPage page) { return static_cast<size_t>(page); };
    if (IsSliding()) {
        if (mSlideRemaining > 0) {
            const int32_t x =
                CurveValueAtTimeInt(mSlideLength, 0, mSlideRemaining, mStyle->pageX[pageIndex(mCurrentPage)],
                                    mStyle->pageX[pageIndex(mTargetPage)], CurveType::Smoothstep);
            const int32_t y =
                CurveValueAtTimeInt(mSlideLength, 0, mSlideRemaining, mStyle->pageY[pageIndex(mCurrentPage)],
                                    mStyle->pageY[pageIndex(mTargetPage)], CurveType::Smoothstep);
            Move(-x, -y);
            --mSlideRemaining;
            return;
        }
        mCurrentPage = mTargetPage;
        mTargetPage = MenuPage::None;
        mSlideRemaining = 0;
        // The exact position is written rather than an eased one, because AtMainPage and the test
        // below compare for equality.
        mX = -mStyle->pageX[pageIndex(mCurrentPage)];
        mY = -mStyle->pageY[pageIndex(mCurrentPage)];
        if (mX == -MenuMainPageX && mY == 0 && mSignState == SignState::Up) DropSign();
        return;
    }
    // With no page before it there is nothing to slide from, so the widget jumps to the target at
    // once.
    if (mCurrentPage == MenuPage::None && mTargetPage != MenuPage::None) {
        mCurrentPage = mTargetPage;
        mTargetPage = MenuPage::None;
        mSlideRemaining = 0;
        Move(-mStyle->pageX[pageIndex(mCurrentPage)], -mStyle->pageY[pageIndex(mCurrentPage)]);
    }
}

// Takes widget positions, that is negated canvas points, and starts from wherever the widget
// stands, so a new call replaces a running move. mCurrentPage does not change: it is still Main on
// the more-games and achievements pages.
void GameSelector::StartMove(int32_t x, int32_t y) {
    mMoveRemaining = kMoveTicks;
    mMoveFromX = mX;
    mMoveFromY = mY;
    mMoveToX = x;
    mMoveToY = y;
}

// The counter is 75 on the first call, which gives the starting point, and 1 on the last, 74 ticks
// along the curve. Reaching the main page brings the sign down if it was up.
void GameSelector::UpdateMove() {
    if (mMoveRemaining < 1) return;
    const int32_t x =
        CurveValueAtTimeInt(kMoveTicks, 0, mMoveRemaining, mMoveFromX, mMoveToX, CurveType::DoubleSmoothstep);
    const int32_t y =
        CurveValueAtTimeInt(kMoveTicks, 0, mMoveRemaining, mMoveFromY, mMoveToY, CurveType::DoubleSmoothstep);
    Move(x, y);
    --mMoveRemaining;
    if (mMoveRemaining == 0 && mX == -MenuMainPageX && mY == 0 && mSignState == SignState::Up) DropSign();
}

// The state changes even when the sign's reanimation is missing.
void GameSelector::DropSign() {
    if (Reanimation* sign = GetReanimation(mSign)) {
        sign->PlayAnim("anim_drop", ReanimLoopType::PlayOnceAndHold, 0, kSignRate);
    }
    mSignState = SignState::Dropping;
    mRollInSoundPending = true;
}

// Plays the drop backwards and cancels a roll-in sound still waiting from DropSign.
void GameSelector::LiftSign() {
    if (Reanimation* sign = GetReanimation(mSign)) {
        sign->PlayAnim("anim_drop", ReanimLoopType::PlayOnceAndHold, 0, -kSignRate);
    }
    mSignState = SignState::Lifting;
    mRollInSoundPending = false;
}

// Compares x alone, so it also holds on the achievements page, which lies below the main page at
// the same x. It turns false as soon as a slide moves the widget sideways.
bool GameSelector::AtMainPage() const {
    return mX == -MenuMainPageX;
}

// Hovering counts as held. Ids outside the style table give false instead of reading past the
// array.
bool GameSelector::IsButtonHeld(MenuButton id) const {
    const NewFenkButton* button = nullptr;
    if (ButtonId(id) < kStyleButtonCount) button = StyleButton(id);
    return button != nullptr && (button->mIsDown || button->mIsOver);
}

bool GameSelector::IsCovered() const {
    return mApp->GetDialog(3) != nullptr || mApp->GetDialog(4) != nullptr;
}
