#include "framework/widgets/Widget.h"

#include "framework/widgets/WidgetManager.h"

namespace Kavo {

Widget::~Widget() {
    if (mParent != nullptr) mParent->RemoveWidget(this);
    // A parent whose RemoveWidget refuses must still not keep a pointer to a dead widget.
    if (mParent != nullptr) mParent->WidgetContainer::RemoveWidget(this);
    if (mModalManager != nullptr) mModalManager->ForgetModal(this);
}

// ---- Place and state ----------------------------------------------------------------------------------------------

void Widget::SetVisible(bool visible) {
    if (mVisible == visible) return;
    mVisible = visible;
    // Hiding changes what is on screen as much as showing: marked whatever the widget's own mark-dirty flag.
    WidgetContainer::MarkDirty();
}

void Widget::SetDisabled(bool disabled) {
    if (mDisabled == disabled) return;
    mDisabled = disabled;
    WidgetContainer::MarkDirty();
}

void Widget::Move(int32_t x, int32_t y) {
    Resize(x, y, mWidth, mHeight);
}

void Widget::Resize(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (mX == x && mY == y && mWidth == width && mHeight == height) return;
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    WidgetContainer::MarkDirty();
}

void Widget::SetPriority(int32_t priority) {
    if (mPriority == priority) return;
    mPriority = priority;
    if (mParent != nullptr) mParent->ReinsertByPriority(this);
}

void Widget::SetFlag(WidgetFlag flag, bool on) {
    if (on) {
        mWidgetFlags |= FlagBit(flag);
    } else {
        mWidgetFlags &= ~FlagBit(flag);
    }
}

TRect<int32_t> Widget::GetInsetRect() const {
    return mMouseInsets.Shrink(TRect<int32_t>(0, 0, mWidth, mHeight));
}

bool Widget::IsPointVisible(int32_t, int32_t) const {
    return true;
}

void Widget::MarkDirty() {
    const uint32_t flags = mWidgetManager != nullptr ? mWidgetManager->GetEffectiveFlags(this) : mWidgetFlags;
    if ((flags & FlagBit(WidgetFlag::MarkDirty)) == 0) return;
    WidgetContainer::MarkDirty();
}

// ---- Passes -------------------------------------------------------------------------------------------------------

void Widget::Update() {
    ++mUpdateCnt;
}

void Widget::UpdateF(float) {}
void Widget::UpdateElapsed(double, int32_t) {}
void Widget::Draw(Graphics*) {}
void Widget::DrawOverlay(Graphics*) {}
void Widget::AddedToManager(WidgetManager*) {}
void Widget::RemovedFromManager(WidgetManager*) {}

// ---- Keys and focus -----------------------------------------------------------------------------------------------

void Widget::KeyChar(wchar_t) {}
void Widget::KeyDown(KeyCode) {}
void Widget::KeyUp(KeyCode) {}
void Widget::GotFocus() {}
void Widget::LostFocus() {}
void Widget::GamepadButtonDown(int32_t, int32_t, bool) {}
void Widget::GamepadButtonUp(int32_t, int32_t, bool) {}
void Widget::GamepadAxisMove(int32_t, int32_t, float) {}

// ---- Touches and the mouse forms ----------------------------------------------------------------------------------

void Widget::TouchBegan(const Touch& touch) {
    SetOver(IsInTouchArea(touch.mX, touch.mY));
    // A touch is the left button clicked once, whatever the platform's tap count.
    MouseDown(touch.mX, touch.mY, 0, 1);
}

void Widget::TouchMoved(const Touch& touch) {
    SetOver(IsInTouchArea(touch.mX, touch.mY));
    MouseDrag(touch.mX, touch.mY);
}

void Widget::TouchEnded(const Touch& touch) {
    SetOver(IsInTouchArea(touch.mX, touch.mY));
    // The release is handled while the over flag still tells where it happened (a button fires only over
    // itself); the pointer then leaves with the finger.
    MouseUp(touch.mX, touch.mY, 1);
    SetOver(false);
}

void Widget::TouchesCanceled(const Touch&) {
    SetOver(false);
}

void Widget::MouseDown(int32_t, int32_t, int32_t) {}

void Widget::MouseDown(int32_t x, int32_t y, int32_t, int32_t clickCount) {
    MouseDown(x, y, clickCount);
}

void Widget::MouseUp(int32_t, int32_t, int32_t) {}
void Widget::MouseDrag(int32_t, int32_t) {}
void Widget::MouseEnter() {}
void Widget::MouseLeave() {}

bool Widget::IsInTouchArea(int32_t x, int32_t y) const {
    return GetInsetRect().Contains(x, y) && IsPointVisible(x, y);
}

void Widget::SetOver(bool over) {
    if (mIsOver == over) return;
    mIsOver = over;
    if (over) {
        MouseEnter();
    } else {
        MouseLeave();
    }
}

// ---- Broadcasts ---------------------------------------------------------------------------------------------------

void Widget::Notice1(int32_t) {}
void Widget::Notice2(int32_t) {}
void Widget::Notice3(int32_t) {}
void Widget::Notice4(int32_t) {}
void Widget::InterfaceRotated(float) {}

}  // namespace Kavo
