#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"

class FenkApp;
class FenkStoneButton;
class NewFenkButton;

/// The game's credits: for a player who has finished the adventure a full-screen movie and then the scrolling
/// list of roles and names with a button back to the menu and one that plays it all again; for anyone else the
/// list alone with the menu button. The list is read from the string table's "[CREDITS_ROLES<n>]" and
/// "[CREDITS_NAMES<n>]" pairs, measured once, and scrolls up from the bottom edge for as long as the screen is open.
class CreditScreen : public Kavo::Widget, public Kavo::ButtonListener {
public:
    static constexpr int32_t kMaxEntries = 120;
    static constexpr int32_t kReplayButtonId = 0;
    static constexpr int32_t kMenuButtonId = 1;
    /// Updates after the text starts when the two buttons show.
    static constexpr int32_t kButtonRevealTime = 100;
    /// The buttons show this far below their places and rise this much per update.
    static constexpr int32_t kButtonRevealDrop = 50;
    static constexpr int32_t kButtonRiseStep = 5;

    explicit CreditScreen(FenkApp* app);
    ~CreditScreen() override;

    void AddedToManager(Kavo::WidgetManager* manager) override;
    void RemovedFromManager(Kavo::WidgetManager* manager) override;
    void Update() override;
    void Draw(Kavo::Graphics* g) override;
    /// Taps on the screen itself do nothing.
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    void ButtonPress(int32_t id) override;
    void ButtonDepress(int32_t id) override;

    /// The movie's preload ended: the text may show; a movie that failed starts the text at once.
    void OnMoviePreloaded(bool ok);
    /// The movie ended (or was cancelled, when the focus stays where the player put it): the list scrolls from
    /// the bottom to the credits tune, and the buttons wait for their time.
    void StartTextCredits(bool cancelled);

    /// Draws the entry with its top at y and answers where it ends.
    int32_t DrawEntry(Kavo::Graphics* g, int32_t entry, int32_t y) const;

    FenkApp* mApp = nullptr;
    FenkStoneButton* mMenuButton = nullptr;  // owned
    NewFenkButton* mReplayButton = nullptr;  // owned
    bool mTextHidden = false;
    bool mDrawn = false;
    bool mMoviePending = false;
    std::vector<std::wstring> mRoles;
    std::vector<std::wstring> mNames;
    int32_t mEntryCount = 0;
    int32_t mTotalHeight = 0;
    float mScrollY = 0.0f;
    int32_t mRevealCounter = 0;
    std::vector<int32_t> mEntryHeights;

private:
    void ReadEntries();
    void MeasureEntries();
};
