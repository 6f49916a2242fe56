#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"
#include "game/modes/challenge/StoreListener.h"
#include "game/screens/almanac/AlmanacListener.h"

class FenkApp;
class GameButton;
class NewFenkButton;
namespace Kavo {
class ScrollWidget;
}

/// What the award screen shows.
enum class AwardType : int32_t {
    LevelAward = 0,         // what the level (or the mode's win) earned
    AdventureComplete = 1,  // the zombies' note on the credits, and the button that rolls them
    HelpNote = 2,
    AchievementsOnly = 3,
};

/// One achievement of the list: it slides up from `startY` to `targetY` between its two ticks.
struct EarnedAchievementRow {
    int32_t achievement = 0;
    int32_t startTick = 0;
    int32_t endTick = 0;
    int32_t targetY = 0;
    int32_t startY = 0;
    int32_t currentY = 0;
};

/// The screen between a won level and what follows: the new plant, item, note or trophy, and before it the
/// achievements earned since they were last announced. One screen serves the whole run: the application keeps it
/// and every opening rebuilds it (`Build`). AwardScreen.cpp builds it and answers it, AwardScreenDraw.cpp draws it.
class AwardScreen : public Kavo::Widget, public AlmanacListener, public Kavo::ButtonListener, public StoreListener {
public:
    static constexpr int32_t kContinueId = 100;
    static constexpr int32_t kMenuId = 101;
    static constexpr int32_t kFadeTicks = 180;
    /// Rows enter every 100 ticks from the 150th on, each sliding for 100 ticks; four or more scroll.
    static constexpr int32_t kFirstRowTick = 150;
    static constexpr int32_t kRowTicks = 100;
    static constexpr size_t kScrollRows = 4;

    AwardScreen(FenkApp* app, AwardType type, bool showAchievements, bool fromMenu);
    ~AwardScreen() override;
    AwardScreen(const AwardScreen&) = delete;
    AwardScreen& operator=(const AwardScreen&) = delete;

    void Build(AwardType type, bool showAchievements, bool fromMenu);
    void Update() override;
    void Draw(Kavo::Graphics* g) override;
    void LostFocus() override {}
    void KeyChar(wchar_t character) override;
    using Kavo::Widget::MouseDown;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    void ButtonPress(int32_t id) override;
    void ButtonDepress(int32_t id) override;

    virtual void PlayTapSound();
    virtual void ContinuePressed();
    void ListContinuePressed();
    /// The shop the award opened is left: the first visit is done, and the adventure goes on.
    /// The almanac of level 15 closed: that level starts.
    void OnAlmanacClosed() override;
    void OnStoreClosed() override;
    /// The notes (types 1 and 2, adventure levels 10 to 50 by tens) fade in from black; the rest from white.
    bool IsNoteAward() const;
    /// The seed type the new-plant award shows: the one unlocked by the level just won.
    int32_t NewPlantSeedType() const;
    /// The adventure level to come next.
    int32_t Level() const;

    NewFenkButton* mCreditsButton = nullptr;
    GameButton* mContinueButton = nullptr;
    GameButton* mMenuButton = nullptr;
    GameButton* mListContinueButton = nullptr;
    bool mContinueWasShown = false;
    bool mMenuWasShown = false;
    FenkApp* mApp = nullptr;
    int32_t mFadeCounter = kFadeTicks;
    AwardType mAwardType = AwardType::LevelAward;
    Kavo::Widget* mScrollContent = nullptr;
    Kavo::ScrollWidget* mScrollWidget = nullptr;
    int32_t mSlideTick = 0;
    std::vector<EarnedAchievementRow> mEarnedRows;
    bool mShowAchievements = false;
    bool mFromMenu = false;
    bool mSkipAchievementsOnce = false;

private:
    void BuildScrollList(int32_t count, int32_t rowHeight);
    void DeleteScrollList();
    void LoadPictureGroups();
    void SetUpButtons();
    /// Goes on from a level award of the adventure by the level to come.
    void ContinueAdventure();
    void DrawLevelAward(Kavo::Graphics* g);
    void DrawAwardPanel(Kavo::Graphics* g, const std::wstring& title, const std::wstring& name,
                        const std::wstring& description, int32_t seedType);
    void DrawNewPlantAward(Kavo::Graphics* g);
    void DrawNote(Kavo::Graphics* g);
    void DrawTrophyAward(Kavo::Graphics* g);
    /// Each earned row: its icon, "earned" title and description, moving with the list.
    void DrawEarnedRows(Kavo::Graphics* g);
    void DrawAchievementsEarned(Kavo::Graphics* g);
    void DrawAchievementsFrame(Kavo::Graphics* g);
    void DrawAchievementsMist(Kavo::Graphics* g);
};
