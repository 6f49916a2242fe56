#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/ValueTypes.h"
#include "framework/widgets/Widget.h"

class FenkApp;
class MessageWidget;

namespace Kavo {

class ScrollWidget;

/// Where the hidden race down the achievements hole stands.
enum class HoleRunState : int32_t {
    Idle = 0,
    Running = 1,  // the stopwatch shows and counts
    Failed = 2,   // too slow or abandoned; the stopwatch fades
    Record = 3,   // the bottom reached in time; the record shows
    Fading = 4,   // the record's display fades out
};

/// The achievements page of the main menu: one very tall picture of a hole dug from the grass down to China, with
/// the 48 achievements listed near the top. The menu hosts it as the client of a vertical scroller the size of the
/// screen, so the widget's y is minus the scrolled depth. The widget also runs the hidden race: a scroll from the top
/// to the bottom within 70 seconds earns the page's own achievement and records the time.
///
/// The menu drives it: `Update` once per menu tick (the widget manager's own update pass is switched off, so a tick
/// never counts twice), `SetState`(Idle) when the page is closed. Times are `GetElapsedMs` readings; their
/// differences are taken as unsigned 32-bit numbers, so a wrapped clock still measures right.
class AchievementsWidget : public Widget {
public:
    static constexpr int32_t kTileCount = 128;
    static constexpr int32_t kEdgeTileCount = 125;
    static constexpr uint32_t kRaceLimitMs = 70000;
    static constexpr uint32_t kIdleTimeoutMs = 10000;
    static constexpr int32_t kRecordUpdates = 700;
    static constexpr int32_t kNoticeDraws = 210;
    static constexpr int32_t kFadeStep = 2;
    static constexpr int32_t kFadeMax = 255;

    explicit AchievementsWidget(FenkApp* app);
    ~AchievementsWidget() override;
    AchievementsWidget(const AchievementsWidget&) = delete;
    AchievementsWidget& operator=(const AchievementsWidget&) = delete;

    void Draw(Graphics* g) override;
    using Widget::MouseDown;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    /// The race's tick: the idle time-out, the stopwatch's fade and the test at the bottom.
    void Update() override;
    void SetState(HoleRunState state);

    /// The page's full height: the fill's tiles, the bottom picture and their offsets.
    static int32_t PageHeight();
    /// The depth at which the bottom of the page fills the screen.
    static int32_t BottomDepth();
    int32_t Depth() const { return mY < 0 ? -mY : mY; }

    /// One row of the list: the achievement on the left and the one on the right (-1 for none).
    struct ListRow {
        int32_t left = -1;
        int32_t right = -1;
    };
    /// The list's rows; the page's own achievement is left out until earned, so the rows after it pair up anew.
    static std::vector<ListRow> ListRows(bool pageAchievementEarned);
    /// A record's description, "{TIME_LEFT_DECIMAL}" and "{TIME_RIGHT_DECIMAL}" filled from the time.
    static std::wstring RecordDescription(const std::wstring& description, int32_t timeMs);

    HoleRunState State() const { return mState; }
    uint32_t RunStartTime() const { return mRunStartTime; }
    int32_t StopwatchFade() const { return mStopwatchFade; }
    Color& StopwatchColor() { return mStopwatchColor; }
    const MessageWidget* Notice() const { return mNotice.get(); }
    int32_t NoticeDrawsLeft() const { return mNoticeDrawsLeft; }

private:
    ScrollWidget* Scroller() const;
    bool InBackArea(int32_t x, int32_t y) const;
    bool PageAchievementEarned() const;
    void UpdateFade();
    void FinishRun();
    void DrawFill(Graphics* g);
    void DrawDecorations(Graphics* g);
    void DrawList(Graphics* g);
    void DrawEntry(Graphics* g, int32_t index, int32_t rowY, bool right);
    void DrawNotice(Graphics* g);

    FenkApp* mApp;
    std::unique_ptr<MessageWidget> mNotice;
    int32_t mNoticeDrawsLeft = 0;
    uint32_t mRunStartTime = 0;
    HoleRunState mState = HoleRunState::Idle;
    int32_t mStopwatchFade = 0;  // 0-255; in the record state a count of updates
    bool mTouched = false;       // the last touch time holds a reading
    uint32_t mLastTouchTime = 0;
    Color mStopwatchColor{0, 255, 0, 255};
};

}  // namespace Kavo
