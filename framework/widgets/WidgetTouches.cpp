#include <algorithm>

#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"

// Touch routing of the widget manager: hit testing, capture and the manager's pointer state.

namespace Kavo {

namespace {

constexpr int32_t kLeftButtonBit = 1;
constexpr uint32_t kTakesTouchesBit = FlagBit(WidgetFlag::TakesTouches);

// A touch may move this far and still be a tap: 10 pixels on a manager 1024 wide, in proportion on others.
constexpr int32_t kTouchSlopPerWidth = 10;
constexpr int32_t kTouchSlopWidth = 1024;

// Where the platform layer puts a touch it could not convert into game coordinates.
constexpr int32_t kUnplacedCoordinate = -1;

Touch WithPhase(const Touch& touch, TouchPhase phase) {
    Touch phased = touch;
    phased.mPhase = phase;
    return phased;
}

bool IsUnplaced(const Touch& touch) {
    return touch.mX == kUnplacedCoordinate && touch.mY == kUnplacedCoordinate;
}

}  // namespace

template <typename Call>
bool WidgetManager::DispatchKeep(Widget* widget, Call&& call) {
    mDispatchTargets.push_back(widget);
    call();
    const bool stayed = mDispatchTargets.back() != nullptr;
    mDispatchTargets.pop_back();
    return stayed;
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
        // Below the modal widget the level's flags decide; the usual ones leave nothing there to hit.
        if (passedModal && (mBelowModalFlagsMod.Apply(kTakesTouchesBit) & kTakesTouchesBit) == 0) return nullptr;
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
            const uint32_t flags = passedModal ? mBelowModalFlagsMod.Apply(child->mWidgetFlags) : child->mWidgetFlags;
            if ((flags & kTakesTouchesBit) != 0 && child->IsInTouchArea(cx, cy)) {
                if (localX != nullptr) *localX = cx;
                if (localY != nullptr) *localY = cy;
                return child;
            }
        }
        if (mBaseModalWidget != nullptr && child->Contains(mBaseModalWidget)) passedModal = true;
    }
    return nullptr;
}

void WidgetManager::TouchBegan(Touch& platformTouch) {
    // Widgets read the phase (a scroller tells a touch-down from a move by it), whatever the platform set.
    const Touch touch = WithPhase(platformTouch, TouchPhase::Began);
    if (IsUnplaced(touch)) return;
    // A second begin of a finger that is down means its end was lost: the old capture is cancelled first.
    if (const TouchRecord* stale = FindTouch(touch.mPlatformTouch)) {
        const TouchRecord record = *stale;
        EraseTouch(record.mPlatformTouch);
        CancelCapture(record);
    }

    NoteTouchPosition(touch);
    mTouches.push_back({touch.mPlatformTouch, GetWidgetAt(touch.mX, touch.mY), touch.mX, touch.mY});
    NoteTouchesDown();
    TouchRecord* record = &mTouches.back();
    if (record->mWidget == nullptr) return;
    // A container may take the touch before the widget under it sees it (a scroller whose content is moving).
    if (Widget* claimant = FindClaimant(*record, touch)) {
        record = FindTouch(touch.mPlatformTouch);
        if (record == nullptr) return;
        record->mWidget = claimant;
        record->mClaimed = true;
    }

    Widget* target = record->mWidget;
    if (target == nullptr || target->mWidgetManager != this) return;
    target->mIsDown = true;
    if ((GetEffectiveFlags(target) & FlagBit(WidgetFlag::TakesFocus)) != 0) SetFocus(target);
    // The focus change may have taken the target out of the tree, which drops its capture.
    record = FindTouch(touch.mPlatformTouch);
    if (record == nullptr || record->mWidget != target) return;
    target->TouchBegan(LocalTouch(touch, *target));
}

void WidgetManager::TouchMoved(Touch& platformTouch) {
    const Touch touch = WithPhase(platformTouch, TouchPhase::Moved);
    TouchRecord* record = FindTouch(touch.mPlatformTouch);
    if (record == nullptr || IsUnplaced(touch)) return;
    record->mX = touch.mX;
    record->mY = touch.mY;
    NoteTouchPosition(touch);
    if (record->mWidget == nullptr) return;
    if (!record->mClaimed) {
        if (Widget* claimant = FindClaimant(*record, touch)) {
            if (!HandOver(touch.mPlatformTouch, claimant)) return;
        }
    }
    record = FindTouch(touch.mPlatformTouch);
    if (record == nullptr) return;
    if (Widget* widget = record->mWidget) widget->TouchMoved(LocalTouch(touch, *widget));
}

Widget* WidgetManager::FindClaimant(const TouchRecord& record, const Touch& touch) {
    const uint32_t platformTouch = record.mPlatformTouch;
    Widget* holder = record.mWidget;
    for (WidgetContainer* node = holder->GetParentContainer(); node != nullptr && node != this;) {
        // Only widgets lie between a widget of this tree and the manager.
        auto* container = static_cast<Widget*>(node);
        const Touch local = LocalTouch(touch, *container);
        bool claims = false;
        const bool stayed = DispatchKeep(container, [&] { claims = container->ClaimsTouch(local); });
        // The question may have changed the tree: the answer counts only while both still stand where they did.
        const TouchRecord* now = FindTouch(platformTouch);
        if (!stayed || now == nullptr || now->mWidget != holder || !container->Contains(holder)) return nullptr;
        if (claims) return container;
        node = container->GetParentContainer();
    }
    return nullptr;
}

bool WidgetManager::HandOver(uint32_t platformTouch, Widget* claimant) {
    TouchRecord* record = FindTouch(platformTouch);
    const TouchRecord cancelled = *record;
    record->mWidget = claimant;
    record->mClaimed = true;
    claimant->mIsDown = true;
    CancelCapture(cancelled);
    record = FindTouch(platformTouch);
    return record != nullptr && record->mWidget == claimant;
}

void WidgetManager::TouchEnded(Touch& platformTouch) {
    const Touch touch = WithPhase(platformTouch, TouchPhase::Ended);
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

void WidgetManager::RecheckTouchWidget() {
    const TouchRecord* record = FindTouch(mLastTouch);
    if (record == nullptr) return;
    const uint32_t platformTouch = record->mPlatformTouch;
    const int32_t x = record->mX;
    const int32_t y = record->mY;

    Widget* holder = record->mWidget;
    if (holder != nullptr && holder != GetWidgetAt(x, y)) {
        FindTouch(platformTouch)->mWidget = nullptr;
        DispatchRelease(holder, [&] { holder->SetOver(false); });
    }
    record = FindTouch(platformTouch);
    if (record == nullptr || record->mWidget != nullptr) return;
    int32_t localX = 0;
    int32_t localY = 0;
    Widget* under = GetWidgetAt(x, y, &localX, &localY);
    if (under == nullptr) return;
    FindTouch(platformTouch)->mWidget = under;
    under->mIsDown = true;
    DispatchKeep(under, [&] { under->SetOver(under->IsInTouchArea(localX, localY)); });
}

int32_t WidgetManager::GetTouchSlop() const {
    return kTouchSlopPerWidth * mWidth / kTouchSlopWidth;
}

void WidgetManager::MouseWheel(int32_t x, int32_t y, int32_t steps) {
    int32_t localX = 0;
    int32_t localY = 0;
    Widget* widget = GetWidgetAt(x, y, &localX, &localY);
    // Innermost first, outwards to the manager: the first list or scroller there takes the steps.
    while (widget != nullptr) {
        bool taken = false;
        const bool stayed = DispatchKeep(widget, [&] { taken = widget->MouseWheel(localX, localY, steps); });
        if (taken || !stayed) return;
        WidgetContainer* parent = widget->GetParentContainer();
        if (parent == nullptr || parent == this) return;
        localX += widget->mX;
        localY += widget->mY;
        // Only widgets lie between a widget of this tree and the manager.
        widget = static_cast<Widget*>(parent);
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
    mLastTouch = touch.mPlatformTouch;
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
