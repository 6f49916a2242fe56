#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"
#include "game/dialogs/FenkDialog.h"
#include "game/modes/challenge/StoreListener.h"
#include "game/screens/almanac/AlmanacListener.h"
#include "game/screens/menu/GameCenterRetry.h"
#include "game/screens/menu/MainMenuStyle.h"
#include "game/screens/menu/MenuTypes.h"
#include "game/screens/quickplay/QuickPlayWidget.h"

class FenkApp;
class NewFenkButton;
class PlayerProfile;
class Reanimation;

namespace Kavo {
class AchievementsWidget;
class ScrollWidget;
}  // namespace Kavo

namespace Fenk {
class MoreGamesWidget;
}

/// The main menu: one widget over a canvas four screens wide and two high, which moves itself so that one screen of
/// it shows. Each screen is a page (the main page with the adventure button and the wooden signs, the more-games
/// page to its left, the more-ways page to its right, the mode lists at the far right, the achievements below);
/// going from page to page is an eased slide of the whole widget. GameSelector.cpp builds it and slides it,
/// GameSelectorButtons.cpp answers its buttons and keeps its unlocks, GameSelectorDraw.cpp updates and draws it.
class GameSelector : public Kavo::Widget,
                     public Kavo::ButtonListener,
                     public StoreListener,
                     public AlmanacListener,
                     public Kavo::QuickPlayWidgetListener {
public:
    /// Ticks of a move (to the more-games or achievements page and back) and of the fade from black.
    static constexpr int32_t kMoveTicks = 75;
    static constexpr int32_t kFadeTicks = 180;
    /// The glow phase steps by 3 and wraps at 508: one pulse in about 170 ticks.
    static constexpr int32_t kGlowStep = 3;
    static constexpr int32_t kGlowWrap = 508;
    static constexpr int32_t kGnomeFidgetDelay = 700;
    /// Ticks of the mode list's slide out of view and back.
    static constexpr int32_t kListSlideTicks = 15;
    /// The tombstones' slide label plays at 30 frames a second.
    static constexpr float kTombstoneRate = 30.0f;
    static constexpr float kSignRate = 30.0f;

    explicit GameSelector(FenkApp* app);
    ~GameSelector() override;
    GameSelector(const GameSelector&) = delete;
    GameSelector& operator=(const GameSelector&) = delete;

    // ---- Widget ----
    void AddedToManager(Kavo::WidgetManager* manager) override;
    void RemovedFromManager(Kavo::WidgetManager* manager) override;
    void Update() override;
    void Draw(Kavo::Graphics* g) override;
    void DrawOverlay(Kavo::Graphics* g) override;
    void KeyChar(wchar_t character) override;
    void KeyDown(Kavo::KeyCode key) override;
    using Kavo::Widget::MouseDown;
    /// Taps on the canvas itself do nothing: only the buttons react.
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;

    // ---- Buttons ----
    void ButtonMouseEnter(int32_t id) override;
    void ButtonPress(int32_t id, int32_t clickCount) override;
    void ButtonDepress(int32_t id) override;

    // ---- What the application and the buttons call ----
    /// Re-reads the current player's progress: level, first visit, locks, badges, then the buttons.
    void SyncProfile(bool reload);
    /// Which place and mode buttons are usable and how they look.
    void RefreshModeButtons();
    void HighlightButton(int32_t id);
    void ShowSubMenuButtons(int32_t group, int32_t list);
    /// The mode-list page on a group's list: the group's badge seen, the slide, the list's buttons lit.
    void OpenSubMenu(int32_t group, int32_t list);
    void StartAdventure();
    /// The first visit of the shop, when a locked mode is asked for before the shop's introduction is done.
    void OpenStoreForLockedMode();
    void OnStoreClosed() override;
    /// Back from the almanac: the menu's tune, and the pictures only the almanac used go.
    void OnAlmanacClosed() override;
    /// A tile of the mode list: the menu goes and the mode starts.
    void OnQuickPlayPicked(int32_t gameMode, int32_t category) override;
    /// Fills the quick-play grid for the selected list and places its scroller.
    void FillModeList();
    /// The menu opens on the mode list of the current mode, sliding there from the main page, with a fade.
    void ShowModePage(bool fade);
    /// The filled list slides in from above.
    void ShowNewModeList();
    /// The scroller at the mode-list page's left, as wide as the screen and as high as the grid.
    void PlaceModeListScroller();
    /// Another world's list of the quick-play lists, as its button does.
    void SelectWorldList(int32_t id);
    void DropSign();
    void LiftSign();
    bool IsSliding() const;
    void SetPage(MenuPage page, bool animated = true);
    void StartMove(int32_t x, int32_t y);
    /// Leaves the more-games page: the page closes and the main page's buttons come back.
    void CloseMoreGames();
    Fenk::MoreGamesWidget* GetMoreGamesWidget() const { return mMoreGamesWidget; }
    /// Whether the more-games button shows its "updated" badge: a catalogue newer than the player last looked.
    bool ShowsMoreGamesBadge() const;
    /// Ends the achievements page's race when the page closes.
    void ResetAchievementsWidget();

    // ---- Drawing pieces, public for their tests ----
    /// The world and sub-level digits of the adventure button for a level.
    struct LevelDigits {
        int32_t world = 1;
        int32_t subLevel = -1;  // 0-9 for one cel, 10 for "1" "0", -1 for none
    };
    static LevelDigits DigitsForLevel(int32_t level);
    /// The development key "u": the player's progress as a finished game's, for testers (the caller saves it).
    static void CompleteProfileForTesting(PlayerProfile& player);
    /// The glows' alpha for a glow phase: up to 254 and back down.
    static int32_t GlowAlpha(int32_t phase) { return phase < 254 ? phase : kGlowWrap - phase; }

    // ---- State ----
    uint32_t mTombstonesA = 0;
    uint32_t mTombstonesB = 0;
    std::unique_ptr<Kavo::MainMenuStyle> mStyle;
    /// Hears the refusal of the leaderboards while the player is not signed in.
    std::unique_ptr<GameCenterRetry> mGameCenterRetry;
    MenuPage mCurrentPage = MenuPage::Main;
    MenuPage mTargetPage = MenuPage::None;
    int32_t mSlideRemaining = 0;
    int32_t mSlideLength = 0;
    bool mListHidden = false;
    std::array<NewFenkButton*, kStyleButtonCount> mStyleButtons{};  // owned; null at 22
    FenkApp* mApp = nullptr;
    NewFenkButton* mShopButton = nullptr;
    NewFenkButton* mAlmanacButton = nullptr;
    NewFenkButton* mMoreGamesButton = nullptr;
    NewFenkButton* mMoreGamesPole = nullptr;
    NewFenkButton* mMoreGamesBackButton = nullptr;
    NewFenkButton* mSequelButton = nullptr;
    NewFenkButton* mMoreGamesMoreButton = nullptr;
    Fenk::MoreGamesWidget* mMoreGamesWidget = nullptr;  // owned
    int32_t mSelectedList = 0;
    bool mQuickPlayLocked = false;
    bool mFirstVisit = false;
    uint32_t mSign = 0;
    SignState mSignState = SignState::Up;
    int32_t mDisplayedLevel = 1;
    bool mReloading = false;
    bool mSequelLinkPresent = false;
    bool mMoreGamesBadgeAllowed = true;
    int32_t mMoveRemaining = 0;
    int32_t mTrophyTabStep = 0;
    int32_t mMoveFromX = 0;
    int32_t mMoveFromY = 0;
    int32_t mMoveToX = 0;
    int32_t mMoveToY = 0;
    bool mRollInSoundPending = false;
    int32_t mFadeRemaining = 0;
    int32_t mGlowPhase = 0;
    int32_t mTickCount = 0;
    bool mInputBlocked = true;
    bool mUnloadAchievements = false;
    uint32_t mGnome = 0;
    GnomeState mGnomeState = GnomeState::Idle;
    int32_t mGnomeTicks = 0;
    int32_t mGnomeFidgetDelay = kGnomeFidgetDelay;
    bool mStartAfterShop = false;
    int32_t mListSlideRemaining = 0;
    bool mListLeaving = false;
    Kavo::QuickPlayWidget* mQuickPlayWidget = nullptr;        // owned
    Kavo::ScrollWidget* mModeListScroller = nullptr;          // owned
    Kavo::AchievementsWidget* mAchievementsWidget = nullptr;  // owned; the client of its scroller
    Kavo::ScrollWidget* mAchievementsScroller = nullptr;      // owned

private:
    void CreateStyleButtons();
    NewFenkButton* StyleButton(MenuButton id) const { return mStyleButtons[static_cast<size_t>(ButtonId(id))]; }
    Reanimation* GetReanimation(uint32_t id) const;
    void UpdateSlide();
    void UpdateMove();
    void UpdateGnome();
    /// The sign's state after its label finished; the second check also lets the menu's input through.
    void CheckSignFinished(bool unblockInput);
    /// The first-visit notices, once the sign hangs.
    /// True when it closed the menu for the award screen (the menu's tick ends).
    bool UpdateHangingSign();
    void RestoreSignImages();
    void UpdateMiniGamesLook();
    void DrawBackgrounds(Kavo::Graphics* g);
    void DrawWelcome(Kavo::Graphics* g);
    void DrawGlows(Kavo::Graphics* g);
    void DrawLevelNumber(Kavo::Graphics* g);
    /// The trophies of all five challenge pages, on a tab at the foot of the more-ways page.
    void DrawSurvivalTrophyCount(Kavo::Graphics* g);
    /// The trophies of the list shown, sliding with it.
    void DrawTrophyCount(Kavo::Graphics* g);
    /// The player's coins beside the mode list.
    void DrawCoinBank(Kavo::Graphics* g);
    /// The race's stopwatch over the achievements page, once the page's achievement is earned.
    void DrawAchievementTimer(Kavo::Graphics* g);
    void UpdateListSlide();
    /// How far the list is out of view along its slide, 0 at rest in view to `full`.
    int32_t ListSlideDrop(int32_t full) const;
    /// True while the shop or the almanac covers the menu.
    bool IsCovered() const;
    /// The widget stands on the main page.
    bool AtMainPage() const;
    bool IsButtonHeld(MenuButton id) const;
    /// Opens the web store's page with the language code, once checked.
    void OpenWebStore();
    /// The leaderboards sign: the tower when the player is signed in to the game service, else the refusal.
    void OpenLeaderboards();
    void OpenSequel();
    void OpenMoreGames();
    void ShowStartOfLevel(bool show);
    void SetBadge(MenuBadge badge, BadgeState state);
    int32_t Badge(MenuBadge badge) const;
    /// A message box with the one button "[DIALOG_BUTTON_OK]"; keys.
    void ShowNotice(MenuNotice id, const std::wstring& header, const std::wstring& text,
                    FenkMessageBoxListener* listener = nullptr);
};
