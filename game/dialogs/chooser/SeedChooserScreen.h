#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "framework/foundation/ValueTypes.h"
#include "framework/widgets/Widget.h"
#include "game/dialogs/FenkDialog.h"
#include "game/dialogs/chooser/SeedPacketsWidget.h"
#include "game/modes/challenge/StoreListener.h"
#include "game/objects/Plant.h"
#include "game/screens/almanac/AlmanacListener.h"

class Board;
class FenkApp;
class GameButton;

namespace Kavo {
class ScrollWidget;
}

/// Where a seed's record stands.
enum class ChosenSeedState : int32_t {
    FlyingToBank = 0,
    InBank = 1,
    FlyingToGrid = 2,
    InGrid = 3,
    Hidden = 4,  // the imitater's record while it is not chosen
};

/// One seed type's place on the chooser: its packet's position in the screen, its flight, its bank slot, the
/// recharge carried over from an earlier round, the seed the imitater copies and whether it was chosen for the
/// player.
struct ChosenSeed {
    int32_t x = 0;
    int32_t y = 0;
    int32_t startTime = 0;  // of the flight, in chooser ticks
    int32_t endTime = 0;
    int32_t startX = 0;
    int32_t startY = 0;
    int32_t endX = 0;
    int32_t endY = 0;
    SeedType seedType = SeedType::None;
    ChosenSeedState state = ChosenSeedState::InGrid;
    int32_t bankIndex = 0;
    bool refreshing = false;
    int32_t refreshCounter = 0;
    SeedType imitaterType = SeedType::None;
    bool locked = false;

    bool IsFlying() const { return state == ChosenSeedState::FlyingToBank || state == ChosenSeedState::FlyingToGrid; }
    bool IsChosen() const { return state == ChosenSeedState::FlyingToBank || state == ChosenSeedState::InBank; }
};

/// The screen on which the player picks a level's seed packets: the owned packets in a scrolling grid under the
/// board's bank, packets flying between grid and bank, the start, shop, almanac, menu and playing-field buttons
/// and the imitater's add-on. Start runs the level checks (SeedChooserChecks.cpp) and hands the packets to the
/// bank. Its files: SeedChooserScreen.cpp (construction, picking and input), SeedChooserChecks.cpp (warnings,
/// start, the narrator's picks and the playing-field view), SeedChooserDraw.cpp.
class SeedChooserScreen : public Kavo::Widget,
                          public StoreListener,
                          public AlmanacListener,
                          public FenkMessageBoxListener,
                          public SeedPacketsWidgetListener {
public:
    static constexpr int32_t kRecordCount = 54;  // one per seed type; only 0 to 48 are offered
    static constexpr int32_t kOfferedTypes = 49;
    static constexpr int32_t kWarningCount = 20;
    static constexpr int32_t kStartButtonId = 100;
    static constexpr int32_t kViewFieldButtonId = 102;
    static constexpr int32_t kAlmanacButtonId = 103;
    static constexpr int32_t kMenuButtonId = 104;
    static constexpr int32_t kShopButtonId = 105;
    static constexpr int32_t kImitaterButtonId = 106;
    static constexpr int32_t kWarningDialogId = 28;
    static constexpr int32_t kNotRecommendedDialogId = 16;
    static constexpr int32_t kFlyInTicks = 25;
    static constexpr int32_t kShiftTicks = 15;
    // The playing-field view's times, in updates.
    static constexpr int32_t kViewPanEnd = 100;
    static constexpr int32_t kViewSlideOutEnd = 40;
    static constexpr int32_t kViewHold = 250;
    static constexpr int32_t kViewSlideInStart = 310;
    static constexpr int32_t kViewEnd = 350;
    static constexpr int32_t kViewAdviceId = 62;

    SeedChooserScreen();
    ~SeedChooserScreen() override;
    SeedChooserScreen(const SeedChooserScreen&) = delete;
    SeedChooserScreen& operator=(const SeedChooserScreen&) = delete;

    void Update() override;
    void Draw(Kavo::Graphics* g) override;
    void DrawOverlay(Kavo::Graphics* g) override;
    void KeyChar(wchar_t key) override;
    void KeyDown(Kavo::KeyCode key) override;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    using Kavo::Widget::MouseDown;
    using Kavo::Widget::MouseUp;

    void OnButton(int32_t buttonId);
    /// The shop of button 105 closed: back to the chooser's tune, and the first visit counted done.
    void OnStoreClosed() override;
    void OnAlmanacClosed() override;
    void OnMessageBoxButton(int32_t buttonId) override;
    void OnSeedPacketPicked(int32_t seedType) override;

    // ---- Picking ----
    Kavo::TPoint<int32_t> GetSeedPositionInChooser(int32_t seedType) const;
    Kavo::TPoint<int32_t> GetBankSlotPosition(int32_t slot) const;
    bool SeedInBank(SeedType type) const;
    /// The seed of the record resting in the slot, among the owned types (and the star fruit of mode 22); -1 none.
    int32_t GetSeedInBankSlot(int32_t slot) const;
    uint32_t GetSeedDisabledReasons(SeedType type) const;
    bool IsSeedLockedForMode(SeedType type) const;
    void SetStartButtonEnabled(bool enabled);
    void UpdateImitaterButton();
    bool HasSixRows() const;
    /// Puts every resting packet where it belongs again and the grid's rows after the bank or the owned seeds
    /// changed.
    void UpdateChosenSeedPositions();
    void AddToBank(ChosenSeed& seed);
    void RemoveFromBank(ChosenSeed& seed);
    void UpdateFlyingSeed(ChosenSeed& seed);
    void LandSeed(ChosenSeed& seed);
    void LandAllSeeds();
    /// The number of packets the board's bank holds.
    int32_t BankSize() const;
    /// The intro's touch into the slide-in: the playing-field view goes on.
    void SkipTransition() { ContinueFieldView(); }

    // ---- Checks, start, the narrator's picks and the playing-field view (SeedChooserChecks.cpp) ----
    void CheckWarningsAndStart();
    bool ShowWarning(int32_t index, const std::wstring& textKey);
    bool ShowWarningText(int32_t index, const std::wstring& text);
    bool CheckUpgradeWarning(int32_t index, SeedType upgrade, SeedType base);
    void StartLevel();
    void PickNarratorSeeds();
    void ContinueFieldView();
    void UpdateViewField();

    ChosenSeed& Record(SeedType type) { return mChosenSeeds[static_cast<size_t>(type)]; }
    const ChosenSeed& Record(SeedType type) const { return mChosenSeeds[static_cast<size_t>(type)]; }
    /// Whether the screen takes touches: the intro gives and takes them.
    bool TakesTouches() const;

    GameButton* mStartButton;
    GameButton* mViewFieldButton;
    GameButton* mShopButton;
    GameButton* mAlmanacButton;
    GameButton* mMenuButton;
    GameButton* mImitaterButton;
    SeedPacketsWidget* mSeedPacketsWidget;
    Kavo::ScrollWidget* mScrollWidget;
    std::array<ChosenSeed, kRecordCount> mChosenSeeds{};
    FenkApp* mApp;
    Board* mBoard;
    int32_t mSeedChooserAge = 0;
    int32_t mSeedsInFlight = 0;
    int32_t mSeedsInBank = 0;
    int32_t mViewFieldState = 0;
    int32_t mViewFieldTime = 0;
    bool mRecheckStart = false;
    std::array<bool, kWarningCount> mWarningShown{};
    int32_t mPendingWarning = 0;

private:
    void PlaceChosenSeed(ChosenSeed& seed, int32_t slot, Kavo::TPoint<int32_t> position);
    void OpenImitaterDialog();
    /// The shop over the chooser, with its continue pictures and, until the first visit is done, its introduction.
    void OpenShop();
    void DrawPacket(Kavo::Graphics* g, const ChosenSeed& seed, int32_t x, int32_t y) const;
};
