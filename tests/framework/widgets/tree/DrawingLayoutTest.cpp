/*
 * Builds small widget trees under a WidgetManager, runs draw, overlay, touch and keyboard passes
 * through them, and compares the text log written by the recording widgets with the expected order
 * of calls. The fixture gives the manager a 1024 by 768 image and equal source and destination
 * rectangles, so touch coordinates arrive unscaled. Draining empties the log, so an expectation
 * sees only what happened since the previous drain. The layout and colour cases read the widget's
 * own rectangle and colour list instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <utility>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/ProxyWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "tests/framework/widgets/support/RecordedWidgets.h"
#include "tests/framework/widgets/support/RecordingWidget.h"

namespace Kavo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Testing::RecordingWidget;
using Testing::TouchAt;

class DrawingLayout : public ::testing::Test {
protected:
    DrawingLayout() {
        mScreen.mWidth = 1024;
        mScreen.mHeight = 768;
        mManager.SetImage(&mScreen);
        mManager.Resize(TRect<int32_t>(0, 0, 1024, 768), TRect<int32_t>(0, 0, 1024, 768));
    }

    RecordingWidget* Make(const std::string& name, TRect<int32_t> rect, int32_t priority = 0) {
        return mRecorded.Make(name, rect, priority);
    }
    std::vector<std::string> Drain() { return mRecorded.Drain(); }

    // Declared before the manager, which is handed its address, so it is destroyed after the
    // manager.
    Image mScreen;
    WidgetManager mManager{nullptr};
    Testing::RecordedWidgets mRecorded;
};

TEST_F(DrawingLayout, AWidgetAtTheLargestPriorityIsDrawnLastAndHitFirst) {
    RecordingWidget* top = Make("top", {0, 0, 100, 100}, INT_MAX);
    RecordingWidget* low = Make("low", {0, 0, 100, 100}, -5);
    RecordingWidget* plain = Make("plain", {0, 0, 100, 100});
    mManager.AddWidget(top);
    mManager.AddWidget(low);
    mManager.AddWidget(plain);
    mManager.BringToFront(plain);  // in front of its equals only

    mManager.DrawScreen();
    EXPECT_THAT(Drain(), ElementsAre("low:draw", "plain:draw", "top:draw"));
    // The point 10,10 lies inside all three widgets, so the hit is decided by order alone: the
    // widget drawn last takes the touch, and the two beneath it log nothing.
    Touch touch = TouchAt(1, 10, 10);
    mManager.TouchBegan(touch);
    mManager.TouchEnded(touch);
    EXPECT_THAT(Drain(), ElementsAre("top:enter", "top:mouse down 10,10 1", "top:mouse up 10,10 1", "top:leave"));

    // Put in front of another, a widget is drawn right after it whatever the priorities say.
    mManager.PutInFront(low, top);
    mManager.DrawScreen();
    EXPECT_THAT(Drain(), ElementsAre("plain:draw", "top:draw", "low:draw"));
}

TEST_F(DrawingLayout, DeferredOverlaysRunAfterTheWholePassByPriorityThenRequestWithTheirOwnTranslationUnclipped) {
    RecordingWidget* panel = Make("panel", {10, 10, 50, 50});
    RecordingWidget* inner = Make("inner", {100, 50, 20, 20});  // outside its clipping parent
    RecordingWidget* late = Make("late", {300, 0, 10, 10});
    RecordingWidget* first = Make("first", {400, 0, 10, 10});
    mManager.AddWidget(panel);
    panel->AddWidget(inner);
    mManager.AddWidget(late);
    mManager.AddWidget(first);
    // The inner widget draws, and so asks, before the other two, but its overlay priority of 1
    // puts it behind their default. Equal priorities keep the order of the requests, hence late
    // before first.
    inner->mOnDraw = [&] { inner->DeferOverlay(1); };
    late->mOnDraw = [&] { late->DeferOverlay(); };
    first->mOnDraw = [&] { first->DeferOverlay(); };

    mManager.DrawScreen();
    EXPECT_THAT(Drain(), ElementsAre("panel:draw", "inner:draw", "late:draw", "first:draw", "late:overlay",
                                     "first:overlay", "inner:overlay"));
    // The translation is kept from the widget's own draw: panel at 10,10 plus inner at 100,50
    // gives 110,60, although the overlay runs long after the panel's drawing has ended.
    EXPECT_EQ(inner->mOverlayTrans, TPoint<int32_t>(110, 60));
    // A fresh Graphics on the same image supplies the unclipped rectangle to compare with. The
    // draw clip differs because the panel ends at x 60 and inner begins at x 110.
    EXPECT_EQ(inner->mOverlayClip, Graphics(&mScreen).mClipRect);
    EXPECT_NE(inner->mDrawClip, inner->mOverlayClip);

    // Asked outside the draw pass, an overlay never runs; an overlay that takes a later one out of the tree
    // stops that one.
    inner->mOnDraw = nullptr;
    // The draw callbacks are cleared so that the request made by hand below is the only one;
    // otherwise the next pass would queue overlays of its own and hide the result.
    late->mOnDraw = nullptr;
    first->mOnDraw = nullptr;
    first->DeferOverlay();
    mManager.DrawScreen();
    EXPECT_THAT(Drain(), ElementsAre("panel:draw", "inner:draw", "late:draw", "first:draw"));
    late->mOnDraw = [&] { late->DeferOverlay(); };
    first->mOnDraw = [&] { first->DeferOverlay(); };
    // Both overlays have equal priority and late asks first, so its overlay runs while first's is
    // still waiting. Removing first from the tree must drop that waiting request, not only future
    // draws.
    late->mOnOverlay = [&] { mManager.RemoveWidget(first); };
    mManager.DrawScreen();
    EXPECT_THAT(Drain(), ElementsAre("panel:draw", "inner:draw", "late:draw", "first:draw", "late:overlay"));
}

TEST_F(DrawingLayout, AProxyDrawsThroughItsListenerAtItsOwnPlaceAndLetsTouchesThrough) {
    struct Owner : ProxyWidgetListener {
        void DrawProxyWidget(Graphics* g, ProxyWidget* proxy) override {
            // Records the translation in force next to the proxy's own x, so one pair shows both
            // that the call came once and that the origin was already moved to the proxy.
            seen.emplace_back(static_cast<int32_t>(g->mTransX), proxy->mX);
        }
        std::vector<std::pair<int32_t, int32_t>> seen;
    } owner;
    RecordingWidget* below = Make("below", {0, 0, 100, 100});
    ProxyWidget proxy(&owner);
    proxy.Resize(40, 0, 60, 100);
    // Written straight to the field, which moves nothing in a list, so it has to happen before
    // AddWidget places the proxy among its siblings.
    proxy.mPriority = INT_MAX;
    mManager.AddWidget(below);
    mManager.AddWidget(&proxy);

    mManager.DrawScreen();
    EXPECT_THAT(owner.seen, ElementsAre(std::pair(40, 40)));
    // The point 50,50 is inside the proxy, which starts at x 40 and lies in front, and inside the
    // widget below. The touch still reaches the lower one, so a proxy covers nothing for input.
    Touch touch = TouchAt(1, 50, 50);
    mManager.TouchBegan(touch);
    mManager.TouchEnded(touch);
    EXPECT_THAT(Drain(), ElementsAre("below:draw", "below:enter", "below:mouse down 50,50 1", "below:mouse up 50,50 1",
                                     "below:leave"));
    // Taken out while the proxy and its listener, both locals of this test, still exist.
    mManager.RemoveWidget(&proxy);
}

// One row of the layout table: the flag bits to apply, whether the reference is the widget's
// parent or its sibling, and the rectangle that must result.
struct LayoutCase {
    const char* what;
    uint32_t flags;
    bool referenceIsParent;
    TRect<int32_t> expected;
};

// Each flag changes one field of the widget. Same width gives 120 + 10 = 130, same height 40 + 2 =
// 42, same left 200 + 7 = 207, and above gives 300 - 24 - 3 = 273. With all four set, above uses
// the new height: 300 - 42 - 3 = 255. For a parent reference the origin counts as 0,0, so above
// gives 0 - 24 - 3 = -27.
TEST_F(DrawingLayout, LayoutPlacesAWidgetFromItsReferenceByFlagsInAscendingBitOrder) {
    constexpr uint32_t kWidth = LayoutBit(LayoutFlag::SameWidth);
    constexpr uint32_t kHeight = LayoutBit(LayoutFlag::SameHeight);
    constexpr uint32_t kAbove = LayoutBit(LayoutFlag::Above);
    constexpr uint32_t kLeft = LayoutBit(LayoutFlag::SameLeft);
    // Reference (200, 300, 120, 40), widget (5, 6, 70, 24); dx 7, dy -3, dw 10, dh 2.
    const LayoutCase cases[] = {
        {"width", kWidth, false, {5, 6, 130, 24}},
        {"height", kHeight, false, {5, 6, 70, 42}},
        {"above", kAbove, false, {5, 273, 70, 24}},
        {"left", kLeft, false, {207, 6, 70, 24}},
        // The height is set before "above" stands on it.
        {"all", kWidth | kHeight | kAbove | kLeft, false, {207, 255, 130, 42}},
        {"other bits", 8 | 512, false, {5, 6, 70, 24}},
        // A parent reference lends its size but not its place.
        {"parent", kWidth | kAbove | kLeft, true, {7, -27, 130, 24}},
    };
    for (const LayoutCase& c : cases) {
        // Names the row in a failure message, since the rows share the same assertion.
        SCOPED_TRACE(c.what);
        // New widgets for each row, because Layout overwrites the rectangle and a later row would
        // otherwise start from an earlier result.
        RecordingWidget* reference = Make("ref", {200, 300, 120, 40});
        RecordingWidget* widget = Make("w", {5, 6, 70, 24});
        if (c.referenceIsParent) {
            reference->AddWidget(widget);
        } else {
            mManager.AddWidget(reference);
            mManager.AddWidget(widget);
        }
        widget->Layout(c.flags, reference, 7, -3, 10, 2);
        EXPECT_EQ(widget->GetRect(), c.expected);
        // Clears the manager for the next row. In the parent case neither widget is a direct child
        // of the manager, so these calls find nothing to take out.
        mManager.RemoveWidget(reference);
        mManager.RemoveWidget(widget);
    }
}

TEST_F(DrawingLayout, TheColourListGrowsOnDemandAndAnswersBlackOrTheFallbackPastItsEnd) {
    RecordingWidget* widget = Make("w", {});
    EXPECT_EQ(widget->GetColor(0), Color(0, 0, 0));
    // Writing index 2 into an empty list extends it to three entries. Reading does not extend it:
    // index 3 answers the fallback, and the size is still 3 afterwards.
    widget->SetColor(2, Color(1, 2, 3, 4));
    ASSERT_EQ(widget->mColors.size(), 3u);
    EXPECT_EQ(widget->GetColor(2), Color(1, 2, 3, 4));
    EXPECT_EQ(widget->GetColor(3, Color::White), Color::White);
    // A negative index is ignored; it neither grows the list nor changes an entry.
    widget->SetColor(-1, Color::Red);
    EXPECT_EQ(widget->mColors.size(), 3u);

    constexpr int32_t kRgb[][3] = {{10, 20, 30}, {40, 50, 60}};
    // SetColors replaces the list instead of merging into it, so the three earlier entries become
    // two. Rows of three numbers get alpha 255, while rows of four keep their own alpha, even 0.
    widget->SetColors(kRgb, 2);
    EXPECT_THAT(widget->mColors, ElementsAre(Color(10, 20, 30, 255), Color(40, 50, 60, 255)));
    constexpr int32_t kRgba[][4] = {{1, 2, 3, 0}};
    widget->SetColors(kRgba, 1);
    EXPECT_THAT(widget->mColors, ElementsAre(Color(1, 2, 3, 0)));
}

TEST_F(DrawingLayout, TheFourKeyboardNoticesReachEveryWidgetWithTheKeyboardsRectangle) {
    RecordingWidget* parent = Make("p", {});
    RecordingWidget* child = Make("c", {});
    mManager.AddWidget(parent);
    parent->AddWidget(child);
    const TRect<int32_t> keyboard(0, 400, 768, 264);
    mManager.KeyboardWillShow(keyboard);
    mManager.KeyboardDidShow(keyboard);
    mManager.KeyboardWillHide(keyboard);
    mManager.KeyboardDidHide(keyboard);
    // One notice runs through the whole tree, parent first, before the next begins. The child gets
    // the same rectangle as its parent, not one translated to its own origin.
    EXPECT_THAT(Drain(), ElementsAre("p:keyboard will show 0,400 768x264", "c:keyboard will show 0,400 768x264",
                                     "p:keyboard did show 0,400 768x264", "c:keyboard did show 0,400 768x264",
                                     "p:keyboard will hide 0,400 768x264", "c:keyboard will hide 0,400 768x264",
                                     "p:keyboard did hide 0,400 768x264", "c:keyboard did hide 0,400 768x264"));
}

}  // namespace
}  // namespace Kavo
