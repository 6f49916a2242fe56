/*
 * Exercises the widget tree through its manager: the order of draw and update passes, the flags
 * that hold a widget out of them, clipping, dirty marks, broadcasts and touch scaling. The hardest
 * cases change the tree from inside a running update pass, by removing, moving or deleting the
 * widget being visited. They check both the log of calls and the links left behind, namely the
 * child lists, mParent and mWidgetManager. Widgets from Make belong to the fixture, whereas those
 * that a test creates itself are freed by that test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "tests/framework/widgets/support/RecordedWidgets.h"
#include "tests/framework/widgets/support/RecordingWidget.h"

namespace Kavo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Testing::RecordingWidget;

class WidgetTree : public ::testing::Test {
protected:
    WidgetTree() {
        mScreen.mWidth = 1024;
        mScreen.mHeight = 768;
        mManager.SetImage(&mScreen);
    }

    RecordingWidget* Make(const std::string& name, int32_t priority = 0) { return mRecorded.Make(name, priority); }
    std::vector<std::string> Drain() { return mRecorded.Drain(); }

    // The manager is given this image's address, so the image comes first here and is destroyed
    // last.
    Image mScreen;
    WidgetManager mManager{nullptr};
    Testing::RecordedWidgets mRecorded;  // its widgets are destroyed before the manager
};

TEST_F(WidgetTree, DrawsAndUpdatesInAscendingPriorityParentsBeforeChildrenEqualsInAddingOrder) {
    RecordingWidget* high = Make("high", 5);
    RecordingWidget* low = Make("low", -1);
    RecordingWidget* firstEqual = Make("first", 0);
    RecordingWidget* secondEqual = Make("second", 0);
    // Priority is compared among siblings only: at -10 the child has the lowest value of all, yet
    // it still follows its parent and precedes the parent's next sibling.
    RecordingWidget* child = Make("child", -10);
    mManager.AddWidget(high);
    mManager.AddWidget(firstEqual);
    mManager.AddWidget(low);
    mManager.AddWidget(secondEqual);
    firstEqual->AddWidget(child);

    mManager.DrawScreen();
    EXPECT_THAT(Drain(), ElementsAre("low:draw", "first:draw", "child:draw", "second:draw", "high:draw"));
    mManager.UpdateFrame();
    EXPECT_THAT(Drain(), ElementsAre("low:update", "first:update", "child:update", "second:update", "high:update"));

    // A priority change re-inserts; bringing to the front moves a widget behind its equals only.
    low->SetPriority(10);
    // Moves first past second, its only equal at priority 0, but not past high at 5. The child
    // goes along with its parent.
    mManager.BringToFront(firstEqual);
    mManager.DrawScreen();
    EXPECT_THAT(Drain(), ElementsAre("second:draw", "first:draw", "child:draw", "high:draw", "low:draw"));
}

TEST_F(WidgetTree, HiddenWidgetsAreNotDrawnWithTheirChildrenButStillUpdate) {
    RecordingWidget* parent = Make("parent");
    RecordingWidget* child = Make("child");
    mManager.AddWidget(parent);
    parent->AddWidget(child);
    parent->SetVisible(false);

    mManager.DrawScreen();
    EXPECT_THAT(Drain(), IsEmpty());
    mManager.UpdateFrame();
    EXPECT_THAT(Drain(), ElementsAre("parent:update", "child:update"));
    // The widget's own counter rises as well, so being hidden leaves the bookkeeping of an update
    // untouched.
    EXPECT_EQ(parent->mUpdateCnt, 1);
}

TEST_F(WidgetTree, UpdateFlagGovernsTheThreeUpdatePassesOfTheWidgetItselfOnly) {
    RecordingWidget* parent = Make("parent");
    RecordingWidget* child = Make("child");
    mManager.AddWidget(parent);
    parent->AddWidget(child);
    // Only the parent loses its calls. The walk still descends through it, so switching off a
    // whole branch takes the flag on each widget in it.
    parent->SetFlag(WidgetFlag::Update, false);

    mManager.UpdateFrame();
    mManager.UpdateFrameF(0.5f);
    mManager.UpdateElapsed(0.01, 3);
    EXPECT_THAT(Drain(), ElementsAre("child:update", "child:updateF 0.5", "child:elapsed 0.01 3"));
    // Three passes ran but the manager's counter stands at 1, so the passes do not each advance
    // it.
    EXPECT_EQ(mManager.mUpdateCnt, 1);
}

TEST_F(WidgetTree, DrawTranslatesEachWidgetToItsOriginAndClipsToItsRectangleWhileItsClipFlagIsSet) {
    RecordingWidget* parent = Make("parent");
    RecordingWidget* child = Make("child");
    RecordingWidget* grandchild = Make("grandchild");
    parent->Resize(100, 50, 200, 100);
    child->Resize(150, 10, 100, 100);  // sticks out of the parent on the right and below
    grandchild->Resize(-20, 5, 40, 40);
    mManager.AddWidget(parent);
    parent->AddWidget(child);
    child->AddWidget(grandchild);

    mManager.DrawScreen();
    // Origins add up: 100 + 150 = 250 and 50 + 10 = 60. The parent covers x 100 to 300 and y 50 to
    // 150, so 50 of the child's 100 columns and 90 of its 100 rows remain.
    EXPECT_EQ(child->mDrawTrans, TPoint<int32_t>(250, 60));
    EXPECT_EQ(child->mDrawClip, TRect<int32_t>(250, 60, 50, 90));
    // The negative offset puts the origin at 250 - 20 = 230, left of the child. The origin is kept
    // as it is, and only the clip is cut: columns 250 to 270 remain, which makes 20.
    EXPECT_EQ(grandchild->mDrawTrans, TPoint<int32_t>(230, 65));
    EXPECT_EQ(grandchild->mDrawClip, TRect<int32_t>(250, 65, 20, 40));

    child->SetClip(false);
    mManager.DrawScreen();
    EXPECT_EQ(child->mDrawClip, TRect<int32_t>(100, 50, 200, 100));  // only the parent's clip
    // With the child no longer clipping, the grandchild is cut by the parent alone. Columns 230 to
    // 270 lie inside 100 to 300, so its full 40 by 40 shows.
    EXPECT_EQ(grandchild->mDrawClip, TRect<int32_t>(230, 65, 40, 40));
}

TEST_F(WidgetTree, DrawScreenAnswersWhetherAnythingWasMarkedDirtySinceTheLastCall) {
    RecordingWidget* parent = Make("parent");
    RecordingWidget* child = Make("child");
    mManager.AddWidget(parent);
    parent->AddWidget(child);

    // A newly filled tree counts as dirty. The second call answers false but still draws, as the
    // doubled log below shows: the answer reports a change and does not decide whether to draw.
    EXPECT_TRUE(mManager.DrawScreen());
    EXPECT_FALSE(mManager.DrawScreen());
    EXPECT_THAT(Drain(), ElementsAre("parent:draw", "child:draw", "parent:draw", "child:draw"));

    child->MarkDirty();
    // The mark climbs from the child to its parent, and the draw that follows takes it off again.
    EXPECT_TRUE(child->mDirty);
    EXPECT_TRUE(parent->mDirty);
    EXPECT_TRUE(mManager.DrawScreen());
    EXPECT_FALSE(child->mDirty);

    // A widget whose mark-dirty flag is clear does not count.
    child->SetFlag(WidgetFlag::MarkDirty, false);
    child->MarkDirty();
    EXPECT_FALSE(mManager.DrawScreen());
    // Moving a widget changes the screen even while its own mark-dirty flag is clear, so the
    // answer turns true although MarkDirty alone had no effect.
    child->Move(3, 4);
    EXPECT_TRUE(mManager.DrawScreen());
    // Nor does the parent's, yet taking a child away changes the screen.
    parent->SetFlag(WidgetFlag::MarkDirty, false);
    parent->RemoveWidget(child);
    EXPECT_TRUE(mManager.DrawScreen());
}

/// A widget that runs a test's action in its Update.
class ActingWidget : public RecordingWidget {
public:
    using RecordingWidget::RecordingWidget;
    // The call is logged before the action runs, so the entry exists even if the action removes
    // the widget. Nothing may follow the action here, because it may have deleted this object.
    void Update() override {
        RecordingWidget::Update();
        if (mAction) mAction();
    }
    std::function<void()> mAction;
};

TEST_F(WidgetTree, AWidgetRemovingItselfAndASiblingInUpdateEndsTheirCallsForThatPass) {
    // Created here because Make returns plain recording widgets. It writes to the shared log, so
    // its calls interleave with those of the others.
    auto actor = std::make_unique<ActingWidget>(mRecorded.mLog, "actor");
    RecordingWidget* before = Make("before", -1);
    RecordingWidget* actorChild = Make("actorChild");
    RecordingWidget* sibling = Make("sibling", 1);
    RecordingWidget* last = Make("last", 2);
    mManager.AddWidget(before);
    mManager.AddWidget(actor.get());
    mManager.AddWidget(sibling);
    mManager.AddWidget(last);
    actor->AddWidget(actorChild);
    // Removes a sibling the pass has not reached yet, then the widget whose Update is running. The
    // pass must skip the sibling, not descend into the actor's child, and still find its way to
    // last.
    actor->mAction = [&] {
        mManager.RemoveWidget(sibling);
        mManager.RemoveWidget(actor.get());
    };

    mManager.UpdateFrame();
    EXPECT_THAT(Drain(), ElementsAre("before:update", "actor:update", "last:update"));
    EXPECT_THAT(mManager.GetChildren(), ElementsAre(before, last));
    EXPECT_EQ(actor->mWidgetManager, nullptr);
    // Leaving the tree clears the manager link through the whole branch, not just on the widget
    // that was removed.
    EXPECT_EQ(actorChild->mWidgetManager, nullptr);
}

TEST_F(WidgetTree, AWidgetMovedBehindTheRunningPassIsNotVisitedTwice) {
    auto actor = std::make_unique<ActingWidget>(mRecorded.mLog, "actor");
    RecordingWidget* other = Make("other");
    mManager.AddWidget(actor.get());
    mManager.AddWidget(other);
    // The move puts the actor after other, which is still to come. A walk that simply followed the
    // list would meet the actor again, and its action would move it once more.
    actor->mAction = [&] { mManager.BringToFront(actor.get()); };

    mManager.UpdateFrame();
    EXPECT_THAT(Drain(), ElementsAre("actor:update", "other:update"));
    EXPECT_THAT(mManager.GetChildren(), ElementsAre(other, actor.get()));
}

TEST_F(WidgetTree, AWidgetThatMovesBehindItsEqualsAndThenLeavesGetsNoCallsInsideItForThatPass) {
    // Runs the same scenario twice: the actor is first only taken out, then destroyed from inside
    // its own Update.
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "removed");
        // A raw pointer, since in the second round the widget deletes itself in the middle of the
        // pass and no other owner may free it again.
        auto* actor = new ActingWidget(mRecorded.mLog, "actor");
        RecordingWidget* actorChild = Make("actorChild");
        RecordingWidget* other = Make("other");
        mManager.AddWidget(actor);
        mManager.AddWidget(other);
        actor->AddWidget(actorChild);
        actor->mAction = [&] {
            // The move comes first so that the widget has already changed its place in the list
            // when it leaves. The pass must not treat it as merely moved and go on to its child.
            mManager.BringToFront(actor);
            if (!destroy) {
                mManager.RemoveWidget(actor);
                return;
            }
            // The lambda dies with the widget: nothing of it is read after the delete.
            delete std::exchange(actor, nullptr);
        };

        mManager.UpdateFrame();
        EXPECT_THAT(Drain(), ElementsAre("actor:update", "other:update"));
        EXPECT_THAT(mManager.GetChildren(), ElementsAre(other));
        // Holds in both rounds: removal clears the link down the branch, and destruction detaches
        // the child.
        EXPECT_EQ(actorChild->mWidgetManager, nullptr);
        // Frees the widget in the removed round. In the destroyed round the exchange has left null
        // here, and deleting null does nothing.
        delete actor;
        // Other lives on in the fixture, so it has to leave the manager or the next round would
        // find two widgets of that name in the list.
        mManager.RemoveWidget(other);
    }
}

TEST_F(WidgetTree, AddWidgetMovesAWidgetThatHasAParentAndRefusesACycle) {
    RecordingWidget* a = Make("a");
    RecordingWidget* b = Make("b");
    RecordingWidget* c = Make("c");
    mManager.AddWidget(a);
    mManager.AddWidget(b);
    a->AddWidget(c);

    // No removal is needed beforehand: adding c to b takes it out of a, so a widget is never in
    // two child lists.
    b->AddWidget(c);
    EXPECT_THAT(a->GetChildren(), IsEmpty());
    EXPECT_THAT(b->GetChildren(), ElementsAre(c));
    EXPECT_EQ(c->mParent, b);

    c->AddWidget(b);  // b holds c: refused
    EXPECT_EQ(b->mParent, &mManager);
    EXPECT_THAT(c->GetChildren(), IsEmpty());
}

/// Counts its destructions.
struct CountedWidget : Widget {
    explicit CountedWidget(int& count) : mCount(count) {}
    ~CountedWidget() override { ++mCount; }
    // A reference to the test's counter, which therefore has to outlive the widget.
    int& mCount;
};

TEST_F(WidgetTree, RemoveAllWidgetsDeletesOnlyWithDeleteAndRecursesOnlyWithRecursive) {
    for (const bool doDelete : {false, true}) {
        for (const bool recursive : {false, true}) {
            SCOPED_TRACE(testing::Message() << "delete " << doDelete << " recursive " << recursive);
            int deleted = 0;
            // A local of the innermost loop, so each combination starts with an empty parent.
            Widget parent;
            auto* child = new CountedWidget(deleted);
            auto* grandchild = new CountedWidget(deleted);
            mManager.AddWidget(&parent);
            parent.AddWidget(child);
            child->AddWidget(grandchild);

            parent.RemoveAllWidgets(doDelete, recursive);
            EXPECT_THAT(parent.GetChildren(), IsEmpty());
            // Without delete the count is 0 whatever recursive says. Delete alone frees the child
            // and gives 1; both together free the grandchild too and give 2.
            EXPECT_EQ(deleted, (doDelete ? 1 : 0) + (doDelete && recursive ? 1 : 0));
            if (!doDelete) {
                EXPECT_EQ(child->mParent, nullptr);
                EXPECT_EQ(child->mWidgetManager, nullptr);
                // Without recursive the removed child keeps its own branch; with it the grandchild
                // has been taken off as well.
                EXPECT_EQ(child->HasWidget(grandchild), !recursive);
                delete child;
            }
            // The grandchild survives in three of the four combinations. Destroying a widget
            // detaches its children without deleting them, so this is its only delete.
            if (!(doDelete && recursive)) {
                EXPECT_EQ(grandchild->mParent, nullptr);  // removed first, or detached by the child's end
                delete grandchild;
            }
        }
    }
}

TEST_F(WidgetTree, DestroyingAWidgetTakesItOutOfItsParentAndDetachesItsChildren) {
    RecordingWidget* child = Make("child");
    {
        // A local widget, so its destructor runs at the closing brace while it is still in the
        // manager and still holds the child.
        RecordingWidget parent(mRecorded.mLog, "parent");
        mManager.AddWidget(&parent);
        parent.AddWidget(child);
    }
    EXPECT_THAT(mManager.GetChildren(), IsEmpty());
    EXPECT_EQ(child->mParent, nullptr);
    EXPECT_EQ(child->mWidgetManager, nullptr);
    // An update now reaches nobody: the manager's list is empty, and the orphaned child is not
    // moved up in its parent's place.
    mManager.UpdateFrame();
    EXPECT_THAT(Drain(), IsEmpty());
}

TEST_F(WidgetTree, EachBroadcastReachesEveryWidgetThroughTheOperationOfTheSameOrder) {
    RecordingWidget* parent = Make("parent");
    RecordingWidget* child = Make("child");
    mManager.AddWidget(parent);
    parent->AddWidget(child);
    // Broadcasts are no pass of the widget's own flags or state.
    parent->SetVisible(false);
    parent->SetDisabled(true);
    // Together with the hidden and disabled parent this sets the states that could hold a widget
    // back, and the broadcasts ignore them.
    child->SetFlag(WidgetFlag::Update, false);

    mManager.BroadcastNotice1(1);
    mManager.BroadcastNotice2(-2);
    mManager.BroadcastNotice3(3);
    mManager.BroadcastNotice4(4);
    mManager.BroadcastRotation(-90.5f);
    EXPECT_THAT(Drain(), ElementsAre("parent:notice1 1", "child:notice1 1", "parent:notice2 -2", "child:notice2 -2",
                                     "parent:notice3 3", "child:notice3 3", "parent:notice4 4", "child:notice4 4",
                                     "parent:rotated -90.5", "child:rotated -90.5"));
}

TEST_F(WidgetTree, TheManagerIsSizedFromTheDestinationAndScalesTouchesFromItToTheSource) {
    // The first rectangle is the destination. The size counts its offset on both sides: 100 + 2 *
    // 10 = 120 wide and 50 + 2 * 20 = 90 high.
    mManager.Resize(TRect<int32_t>(10, 20, 100, 50), TRect<int32_t>(0, 0, 150, 100));
    EXPECT_EQ(mManager.mWidth, 120);
    EXPECT_EQ(mManager.mHeight, 90);

    int32_t x = 60;
    int32_t y = 45;
    // The offset is taken off before scaling: (60 - 10) * 150 / 100 = 75 and (45 - 20) * 100 / 50
    // = 50. Both arguments are changed in place.
    mManager.ScaleTouchPoint(x, y);
    EXPECT_EQ(x, 75);
    EXPECT_EQ(y, 50);
    x = 9;  // -1.5, left of the destination: truncated toward zero
    mManager.ScaleTouchPoint(x, y);
    EXPECT_EQ(x, -1);

    // With equal rectangles the points come back unchanged, and those outside the screen are not
    // clamped.
    mManager.Resize(TRect<int32_t>(0, 0, 1024, 768), TRect<int32_t>(0, 0, 1024, 768));
    x = 1234;
    y = -7;
    mManager.ScaleTouchPoint(x, y);
    EXPECT_EQ(x, 1234);
    EXPECT_EQ(y, -7);
}

}  // namespace
}  // namespace Kavo
