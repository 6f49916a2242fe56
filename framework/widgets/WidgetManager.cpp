#include "framework/widgets/WidgetManager.h"

#include <algorithm>
#include <utility>

#include "framework/foundation/Saturate.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetAppLink.h"

namespace Kavo {

namespace {

constexpr uint32_t kUpdateBit = FlagBit(WidgetFlag::Update);
constexpr uint32_t kDrawBit = FlagBit(WidgetFlag::Draw);
constexpr uint32_t kClipBit = FlagBit(WidgetFlag::Clip);

constexpr wchar_t kTabCharacter = L'\t';

}  // namespace

WidgetManager::WidgetManager(WidgetAppLink* app) : mApp(app) {
    mWidgetManager = this;
    // Nothing has been drawn yet: the first frame draws and presents.
    mDirty = true;
}

WidgetManager::~WidgetManager() {
    for (const ModalLevel& level : mModalLevels) {
        level.mWidget->mModalManager = nullptr;
        level.mWidget->mModalLevels = 0;
    }
    mModalLevels.clear();
    mBaseModalWidget = nullptr;
    mFocusWidget = nullptr;
    mTouches.clear();
    WidgetContainer::RemoveAllWidgets(false, false);
}

// ---- Passes -------------------------------------------------------------------------------------------------------

void WidgetManager::UpdateFrame() {
    ++mUpdateCnt;
    RunPass({Pass::Update});
}

void WidgetManager::UpdateFrameF(float fraction) {
    PassArgs args{Pass::UpdateF};
    args.mFloat = fraction;
    RunPass(args);
}

void WidgetManager::UpdateElapsed(double stepSeconds, int32_t steps) {
    PassArgs args{Pass::UpdateElapsed};
    args.mDouble = stepSeconds;
    args.mInt = steps;
    RunPass(args);
}

void WidgetManager::BroadcastNotice(Pass notice, int32_t value) {
    PassArgs args{notice};
    args.mInt = value;
    RunPass(args);
}

void WidgetManager::BroadcastNotice1(int32_t value) {
    BroadcastNotice(Pass::Notice1, value);
}
void WidgetManager::BroadcastNotice2(int32_t value) {
    BroadcastNotice(Pass::Notice2, value);
}
void WidgetManager::BroadcastNotice3(int32_t value) {
    BroadcastNotice(Pass::Notice3, value);
}
void WidgetManager::BroadcastNotice4(int32_t value) {
    BroadcastNotice(Pass::Notice4, value);
}

void WidgetManager::BroadcastRotation(float degrees) {
    PassArgs args{Pass::Rotation};
    args.mFloat = degrees;
    RunPass(args);
}

void WidgetManager::BroadcastKeyboard(Pass notice, const TRect<int32_t>& keyboard) {
    PassArgs args{notice};
    args.mRect = keyboard;
    RunPass(args);
}

void WidgetManager::KeyboardWillShow(const TRect<int32_t>& keyboard) {
    BroadcastKeyboard(Pass::KeyboardWillShow, keyboard);
}
void WidgetManager::KeyboardDidShow(const TRect<int32_t>& keyboard) {
    BroadcastKeyboard(Pass::KeyboardDidShow, keyboard);
}
void WidgetManager::KeyboardWillHide(const TRect<int32_t>& keyboard) {
    BroadcastKeyboard(Pass::KeyboardWillHide, keyboard);
}
void WidgetManager::KeyboardDidHide(const TRect<int32_t>& keyboard) {
    BroadcastKeyboard(Pass::KeyboardDidHide, keyboard);
}

void WidgetManager::RunPass(const PassArgs& args) {
    bool belowModal = mBaseModalWidget != nullptr;
    RunPassOver(*this, nullptr, args, belowModal);
}

// `belowModal` runs along the drawing order: true until the walk reaches the base modal widget.
void WidgetManager::RunPassOver(WidgetContainer& container, const WidgetContainer::ChildWalk* outer,
                                const PassArgs& args, bool& belowModal) {
    // Broadcasts reach every widget; the update passes only those that take updates.
    const bool isUpdate =
        args.mPass == Pass::Update || args.mPass == Pass::UpdateF || args.mPass == Pass::UpdateElapsed;
    WidgetContainer::ChildWalk walk(container, outer);
    while (Widget* child = walk.Next()) {
        if (child == mBaseModalWidget) belowModal = false;
        const uint32_t flags = belowModal ? mBelowModalFlagsMod.Apply(child->mWidgetFlags) : child->mWidgetFlags;
        if (!isUpdate || (flags & kUpdateBit) != 0) CallPass(*child, args);
        // The call may have deleted the child: ask the walk before touching it again. A widget without
        // children, the common case, needs no walk of its own, and the base modal widget cannot lie inside it.
        if (!walk.CurrentStillHere() || child->GetChildren().empty()) continue;
        RunPassOver(*child, &walk, args, belowModal);
    }
}

void WidgetManager::CallPass(Widget& widget, const PassArgs& args) {
    switch (args.mPass) {
        case Pass::Update:
            widget.Update();
            break;
        case Pass::UpdateF:
            widget.UpdateF(args.mFloat);
            break;
        case Pass::UpdateElapsed:
            widget.UpdateElapsed(args.mDouble, args.mInt);
            break;
        case Pass::Notice1:
            widget.Notice1(args.mInt);
            break;
        case Pass::Notice2:
            widget.Notice2(args.mInt);
            break;
        case Pass::Notice3:
            widget.Notice3(args.mInt);
            break;
        case Pass::Notice4:
            widget.Notice4(args.mInt);
            break;
        case Pass::Rotation:
            widget.InterfaceRotated(args.mFloat);
            break;
        case Pass::KeyboardWillShow:
            widget.KeyboardWillShow(args.mRect);
            break;
        case Pass::KeyboardDidShow:
            widget.KeyboardDidShow(args.mRect);
            break;
        case Pass::KeyboardWillHide:
            widget.KeyboardWillHide(args.mRect);
            break;
        case Pass::KeyboardDidHide:
            widget.KeyboardDidHide(args.mRect);
            break;
    }
}

bool WidgetManager::DrawScreen() {
    // Marks made while drawing count for the next frame.
    const bool dirty = mDirty;
    mDirty = false;
    {
        Graphics g(mImage);
        g.SwapStateStorage(mDrawStates);
        bool belowModal = mBaseModalWidget != nullptr;
        mDrawing = true;
        DrawChildren(*this, nullptr, g, belowModal);
        mDrawing = false;
        g.SwapStateStorage(mDrawStates);
    }
    DrawOverlays();
    return dirty;
}

void WidgetManager::DeferOverlay(Widget* widget, int32_t priority) {
    if (!mDrawing || widget == nullptr || widget->mWidgetManager != this) return;
    mOverlays.push_back({widget, priority});
}

void WidgetManager::DrawOverlays() {
    // Stable: equal priorities keep the order they were asked in.
    std::stable_sort(mOverlays.begin(), mOverlays.end(),
                     [](const OverlayRequest& a, const OverlayRequest& b) { return a.mPriority < b.mPriority; });
    // An overlay may take later ones out of the tree, which clears their entries; none is added meanwhile.
    for (const OverlayRequest& request : mOverlays) {
        if (request.mWidget == nullptr) continue;
        Graphics g(mImage);
        const TPoint<int32_t> origin = request.mWidget->GetAbsPos();
        g.Translate(origin.x - mX, origin.y - mY);
        request.mWidget->DrawOverlay(&g);
    }
    mOverlays.clear();
}

void WidgetManager::DrawChildren(WidgetContainer& container, const WidgetContainer::ChildWalk* outer, Graphics& g,
                                 bool& belowModal) {
    WidgetContainer::ChildWalk walk(container, outer);
    while (Widget* child = walk.Next()) {
        if (child == mBaseModalWidget) belowModal = false;
        if (!child->mVisible) {
            // The modal widget may lie inside, unvisited: whatever comes after this widget is above it.
            if (belowModal && child->Contains(mBaseModalWidget)) belowModal = false;
            continue;
        }
        const uint32_t flags = belowModal ? mBelowModalFlagsMod.Apply(child->mWidgetFlags) : child->mWidgetFlags;

        g.PushState();
        g.Translate(child->mX, child->mY);
        if ((flags & kClipBit) != 0) g.ClipRect(0, 0, child->mWidth, child->mHeight);
        if ((flags & kDrawBit) != 0) child->Draw(&g);
        if (walk.CurrentStillHere()) {
            child->mDirty = false;
            // A widget without children needs no walk of its own.
            if (!child->GetChildren().empty()) DrawChildren(*child, &walk, g, belowModal);
        }
        g.PopState();
    }
}

// ---- Size and touch scaling ---------------------------------------------------------------------------------------

void WidgetManager::Resize(const TRect<int32_t>& destRect, const TRect<int32_t>& srcRect) {
    mWidth = destRect.width + 2 * destRect.x;
    mHeight = destRect.height + 2 * destRect.y;
    mMouseDestRect = destRect;
    mMouseSourceRect = srcRect;
    MarkAllDirty();
}

void WidgetManager::ScaleTouchPoint(int32_t& x, int32_t& y) const {
    if (mMouseDestRect == mMouseSourceRect) return;
    // An empty destination maps nothing: the point stays rather than dividing by zero.
    if (mMouseDestRect.width != 0) {
        x = mMouseSourceRect.x +
            SaturatingToInt(static_cast<double>(x - mMouseDestRect.x) * mMouseSourceRect.width / mMouseDestRect.width);
    }
    if (mMouseDestRect.height != 0) {
        y = mMouseSourceRect.y + SaturatingToInt(static_cast<double>(y - mMouseDestRect.y) * mMouseSourceRect.height /
                                                 mMouseDestRect.height);
    }
}

// ---- Keys, focus and gamepads -------------------------------------------------------------------------------------

void WidgetManager::KeyDown(KeyCode key) {
    if (!IsTableKey(key)) return;
    mKeyDown[static_cast<size_t>(key)] = true;
    if (mFocusWidget != nullptr) mFocusWidget->KeyDown(key);
}

void WidgetManager::KeyUp(KeyCode key) {
    if (!IsTableKey(key)) return;
    mKeyDown[static_cast<size_t>(key)] = false;
    if (mFocusWidget != nullptr) mFocusWidget->KeyUp(key);
}

void WidgetManager::KeyChar(wchar_t character) {
    // A Tab already moved the focus as a key; typed into a widget it would be handled twice.
    if (character == kTabCharacter) return;
    if (mFocusWidget != nullptr) mFocusWidget->KeyChar(character);
}

bool WidgetManager::IsKeyDown(KeyCode key) const {
    return IsTableKey(key) && mKeyDown[static_cast<size_t>(key)];
}

void WidgetManager::SetFocus(Widget* widget) {
    if (widget == mFocusWidget) return;
    if (widget != nullptr && widget->mWidgetManager != this) return;

    // The new widget holds the focus before it is told, so that taking it out of the tree meanwhile drops it;
    // its has-focus flag stays clear until GotFocus, and only a widget told of the focus is told of its loss.
    Widget* old = std::exchange(mFocusWidget, widget);
    if (old != nullptr && old->mHasFocus) {
        old->mHasFocus = false;
        old->LostFocus();
    }
    // LostFocus may have moved the focus again or taken the new widget out of the tree.
    if (widget == nullptr || mFocusWidget != widget) return;
    widget->mHasFocus = true;
    widget->GotFocus();
}

namespace {

bool PlayerPasses(const WidgetAppLink* app, int32_t player) {
    const int32_t filter = app != nullptr ? app->GetGamepadPlayerFilter() : -1;
    return filter == -1 || filter == player;
}

}  // namespace

void WidgetManager::GamepadButtonDown(int32_t button, int32_t player, bool repeat) {
    if (!PlayerPasses(mApp, player) || mFocusWidget == nullptr) return;
    mFocusWidget->GamepadButtonDown(button, player, repeat);
}

void WidgetManager::GamepadButtonUp(int32_t button, int32_t player, bool repeat) {
    if (!PlayerPasses(mApp, player) || mFocusWidget == nullptr) return;
    mFocusWidget->GamepadButtonUp(button, player, repeat);
}

void WidgetManager::GamepadAxisMove(int32_t axis, int32_t player, float value) {
    if (!PlayerPasses(mApp, player) || mFocusWidget == nullptr) return;
    mFocusWidget->GamepadAxisMove(axis, player, value);
}

// ---- Redrawing ----------------------------------------------------------------------------------------------------

void WidgetManager::MarkDirty() {
    mDirty = true;
}

void WidgetManager::MarkDirty(WidgetContainer* child) {
    child->mDirty = true;
    mDirty = true;
}

void WidgetManager::MarkAllDirty() {
    WidgetContainer::MarkAllDirty();
}

// ---- Joining and leaving the tree ---------------------------------------------------------------------------------

void WidgetManager::AdoptSubtree(Widget* widget) {
    widget->mWidgetManager = this;
    widget->AddedToManager(this);
    // AddedToManager may add children of its own, which are adopted as they come; the rest are adopted here.
    const std::vector<Widget*> children = widget->GetChildren();
    for (Widget* child : children) {
        if (widget->HasWidget(child) && child->mWidgetManager != this) AdoptSubtree(child);
    }
}

namespace {

void TellLeaving(Widget* widget, WidgetManager* manager) {
    widget->RemovedFromManager(manager);
    widget->mWidgetManager = nullptr;
    const std::vector<Widget*> children = widget->GetChildren();
    for (Widget* child : children) {
        if (widget->HasWidget(child) && child->mWidgetManager == manager) TellLeaving(child, manager);
    }
}

}  // namespace

void WidgetManager::DisownSubtree(Widget* widget) {
    DropReferences(widget);
    TellLeaving(widget, this);
}

void WidgetManager::DropReferences(Widget* widget) {
    // Quietly: a widget leaving the tree gets no further calls, and comes back neither pressed nor over. That
    // holds as well for one whose touch has already been erased while it is told of the touch's end.
    const auto release = [](Widget* leaving) {
        leaving->mIsDown = false;
        leaving->mIsOver = false;
    };
    for (TouchRecord& record : mTouches) {
        if (record.mWidget == nullptr || !widget->Contains(record.mWidget)) continue;
        release(std::exchange(record.mWidget, nullptr));
    }
    for (Widget*& target : mDispatchTargets) {
        if (target != nullptr && widget->Contains(target)) release(std::exchange(target, nullptr));
    }
    for (ModalLevel& level : mModalLevels) {
        if (level.mPrevFocus != nullptr && widget->Contains(level.mPrevFocus)) level.mPrevFocus = nullptr;
    }
    for (OverlayRequest& request : mOverlays) {
        if (request.mWidget != nullptr && widget->Contains(request.mWidget)) request.mWidget = nullptr;
    }
    if (mFocusWidget != nullptr && widget->Contains(mFocusWidget)) {
        Widget* old = std::exchange(mFocusWidget, nullptr);
        if (old->mHasFocus) {
            old->mHasFocus = false;
            old->LostFocus();
        }
    }
}

}  // namespace Kavo
