#include <algorithm>

#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"

// Touch routing of the widget manager: hit testing, capture and the manager's pointer state.

namespace Kavo {

namespace {

constexpr int32_t kLeftButtonBit = 1;

// Where the platform layer puts a touch it could not convert into game coordinates.
constexpr int32_t kUnplacedCoordinate = -1;

bool IsUnplaced(const Touch& touch) {
    return touch.mX == kUnplacedCoordinate && touch.mY == kUnplacedCoordinate;
}

}  // namespace

Widget* WidgetManager::GetWidgetAt(int32_t x, int32_t y, int32_t* localX, int32_t* localY) const {
    // A modal widget outside this tree leaves everything in it below.
    bool passedModal = mBaseModalWidget != nullptr && mBaseModalWidget->mWidgetManager != this;
    return FindTarget(*this, x - mX, y - mY, passedModal, localX, localY);
}

// Topmost first: the last child before the others, each child's children before the child. `passedModal` turns
// true once the walk has left the base modal widget behind, and everything after it lies below that widget.
Widget* WidgetManager::FindTarget(const WidgetContainer& container, int32_t x, int32_t y, bool& passedModal,
                                  int32_t* localX, int32_t* localY) const {
    const std::vector<Widget*>& children = container.GetChildren();
    for (size_t i = children.size(); i-- > 0;) {
        if (passedModal) return nullptr;
        Widget* child = children[i];
        if (child->mVisible && !child->mDisabled) {
            const int32_t cx = x - child->mX;
            const int32_t cy = y - child->mY;
            // Outside a clipping widget its children are not on screen.
            const bool childrenShow =
                !child->GetClip() || TRect<int32_t>(0, 0, child->mWidth, child->mHeight).Contains(cx, cy);
            if (childrenShow) {
                if (Widget* hit = FindTarget(*child, cx, cy, passedModal, localX, localY)) return hit;
            }
            if (!passedModal && child->HasFlag(WidgetFlag::TakesTouches) && child->IsInTouchArea(cx, cy)) {
                if (localX != nullptr) *localX = cx;
                if (localY != nullptr) *localY = cy;
                return child;
            }
        }
        if (mBaseModalWidget != nullptr && child->Contains(mBaseModalWidget)) passedModal = true;
    }
    return nullptr;
}

void WidgetManager::TouchBegan(Touch& touch) {
    if (IsUnplaced(touch)) return;
    // A second begin of a finger that is down means its end was lost: the old capture is cancelled first.
    if (const TouchRecord* stale = FindTouch(touch.mPlatformTouch)) {
        const TouchRecord record = *stale;
        EraseTouch(record.mPlatformTouch);
        CancelCapture(record);
    }

    NoteTouchPosition(touch);
    Widget* target = GetWidgetAt(touch.mX, touch.mY);
    mTouches.push_back({touch.mPlatformTouch, target, touch.mX, touch.mY});
    NoteTouchesDown();
    if (target == nullptr) return;

    target->mIsDown = true;
    if ((GetEffectiveFlags(target) & FlagBit(WidgetFlag::TakesFocus)) != 0) SetFocus(target);
    // The focus change may have taken the target out of the tree, which drops its capture.
    const TouchRecord* record = FindTouch(touch.mPlatformTouch);
    if (record == nullptr || record->mWidget != target) return;
    target->TouchBegan(LocalTouch(touch, *target));
}

void WidgetManager::TouchMoved(Touch& touch) {
    TouchRecord* record = FindTouch(touch.mPlatformTouch);
    if (record == nullptr || IsUnplaced(touch)) return;
    record->mX = touch.mX;
    record->mY = touch.mY;
    NoteTouchPosition(touch);
    if (Widget* widget = record->mWidget) widget->TouchMoved(LocalTouch(touch, *widget));
}

void WidgetManager::TouchEnded(Touch& touch) {
    const TouchRecord* found = FindTouch(touch.mPlatformTouch);
    if (found == nullptr) return;
    const TouchRecord record = *found;
    EraseTouch(record.mPlatformTouch);
    // With no position to release at, the touch is cancelled where it was last seen.
    if (IsUnplaced(touch)) {
        CancelCapture(record);
        return;
    }
    NoteTouchPosition(touch);
    Widget* widget = record.mWidget;
    if (widget == nullptr) return;
    DispatchRelease(widget, [&] { widget->TouchEnded(LocalTouch(touch, *widget)); });
}

void WidgetManager::TouchesCanceled() {
    while (!mTouches.empty()) {
        const TouchRecord record = mTouches.front();
        EraseTouch(record.mPlatformTouch);
        CancelCapture(record);
    }
}

void WidgetManager::CancelCapture(const TouchRecord& record) {
    Widget* widget = record.mWidget;
    if (widget == nullptr) return;
    Touch touch;
    touch.mPlatformTouch = record.mPlatformTouch;
    touch.mX = touch.mPrevX = record.mX;
    touch.mY = touch.mPrevY = record.mY;
    touch.mPhase = TouchPhase::Cancelled;
    DispatchRelease(widget, [&] { widget->TouchesCanceled(LocalTouch(touch, *widget)); });
}

template <typename Call>
void WidgetManager::DispatchRelease(Widget* widget, Call&& call) {
    mDispatchTargets.push_back(widget);
    call();
    // The pressed flag stays while the widget is told of the release; a widget that left the tree meanwhile
    // had it cleared then.
    if (mDispatchTargets.back() != nullptr && !HoldsTouch(widget)) widget->mIsDown = false;
    mDispatchTargets.pop_back();
}

WidgetManager::TouchRecord* WidgetManager::FindTouch(uint32_t platformTouch) {
    for (TouchRecord& record : mTouches) {
        if (record.mPlatformTouch == platformTouch) return &record;
    }
    return nullptr;
}

void WidgetManager::EraseTouch(uint32_t platformTouch) {
    std::erase_if(mTouches, [&](const TouchRecord& record) { return record.mPlatformTouch == platformTouch; });
    NoteTouchesDown();
}

bool WidgetManager::HoldsTouch(const Widget* widget) const {
    return std::any_of(mTouches.begin(), mTouches.end(),
                       [&](const TouchRecord& record) { return record.mWidget == widget; });
}

Touch WidgetManager::LocalTouch(const Touch& touch, const Widget& widget) {
    const TPoint<int32_t> origin = widget.GetAbsPos();
    Touch local = touch;
    local.mX -= origin.x;
    local.mY -= origin.y;
    local.mPrevX -= origin.x;
    local.mPrevY -= origin.y;
    return local;
}

void WidgetManager::NoteTouchPosition(const Touch& touch) {
    mLastMouseX = touch.mX;
    mLastMouseY = touch.mY;
}

void WidgetManager::NoteTouchesDown() {
    mMouseIn = !mTouches.empty();
    if (mMouseIn) {
        mDownButtons |= kLeftButtonBit;
    } else {
        mDownButtons &= ~kLeftButtonBit;
    }
}

}  // namespace Kavo
