/*
 * Supplies the base behaviour of a widget: its place, state flags and colours, and default
 * handlers that derived widgets override. Changes to place or state mark the widget dirty so that
 * it is redrawn. Touches are translated here into mouse calls, with SetOver sending enter and
 * leave as the finger crosses the hit area. Because a handler may take the widget out of its tree,
 * the touch methods check the manager pointer between calls.
 */
#include "framework/widgets/Widget.h"

#include "framework/graphics/Graphics.h"
#include "framework/widgets/WidgetManager.h"

namespace Kavo {

namespace {

// Has static lifetime because GetColor hands out a reference to it.
const Color kMissingColor;

}  // namespace

// By now the derived part is already destroyed, so a parent's RemoveWidget may compare this
// pointer but must not count on derived behaviour. The second call names the base method to get
// past an override that kept the child.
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
    // Goes through Resize, so a widget that overrides Resize also learns of plain moves.
    Resize(x, y, mWidth, mHeight);
}

void Widget::Resize(int32_t x, int32_t y, int32_t width, int32_t height) {
    // An unchanged rectangle costs no redraw. An override that calls this method still runs its
    // own code after the return.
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
    // Siblings are kept in priority order, so a changed priority means taking a new place in the
    // parent's list.
    if (mParent != nullptr) mParent->ReinsertByPriority(this);
}

void Widget::SetFlag(WidgetFlag flag, bool on) {
    if (on) {
        mWidgetFlags |= FlagBit(flag);
    } else {
        mWidgetFlags &= ~FlagBit(flag);
    }
}

// Sets only the edges and sizes named in the flags and leaves the rest as they are. With a
// reference at y 200 and 40 high, SameHeight and Above with dy = -5 and dh = 0 give a height of 40
// and y = 200 - 5 - 40 = 155.
void Widget::Layout(uint32_t flags, const Widget* reference, int32_t dx, int32_t dy, int32_t dw, int32_t dh) {
    if (reference == nullptr) return;
    // A child's coordinates count from its parent's corner, so the parent as reference stands at
    // 0, 0; a sibling's own position is used as it is.
    const bool isParent = reference == mParent;
    const int32_t refX = isParent ? 0 : reference->mX;
    const int32_t refY = isParent ? 0 : reference->mY;
    TRect<int32_t> rect = GetRect();
    // In ascending bit order: a height set here is the one "above" stands on.
    if ((flags & LayoutBit(LayoutFlag::SameWidth)) != 0) rect.width = reference->mWidth + dw;
    if ((flags & LayoutBit(LayoutFlag::SameHeight)) != 0) rect.height = reference->mHeight + dh;
    if ((flags & LayoutBit(LayoutFlag::Above)) != 0) rect.y = refY + dy - rect.height;
    if ((flags & LayoutBit(LayoutFlag::SameLeft)) != 0) rect.x = refX + dx;
    // Applied once at the end, so an overridden Resize sees only the finished rectangle.
    Resize(rect);
}

// ---- Colours ------------------------------------------------------------------------------------------------------

void Widget::SetColor(int32_t index, const Color& color) {
    if (index < 0) return;
    const auto slot = static_cast<size_t>(index);
    // Setting index 3 in an empty table creates slots 0 to 2 as well, with default colours.
    // GetColor then returns those defaults, not the caller's fallback, as the slots now exist.
    if (slot >= mColors.size()) mColors.resize(slot + 1);
    mColors[slot] = color;
    MarkDirty();
}

// Replaces the whole table, so a shorter one leaves no old colours behind and a count of 0 empties
// it.
void Widget::SetColors(const int32_t (*rows)[3], int32_t count) {
    mColors.clear();
    for (int32_t i = 0; i < count; ++i) mColors.emplace_back(rows[i][0], rows[i][1], rows[i][2]);
    MarkDirty();
}

void Widget::SetColors(const int32_t (*rows)[4], int32_t count) {
    mColors.clear();
    for (int32_t i = 0; i < count; ++i) mColors.emplace_back(rows[i][0], rows[i][1], rows[i][2], rows[i][3]);
    MarkDirty();
}

const Color& Widget::GetColor(int32_t index) const {
    return GetColor(index, kMissingColor);
}

// The result refers to the table or to the fallback itself. It must not be kept across SetColor or
// SetColors, which may move or clear the table, nor outlive the fallback passed in.
const Color& Widget::GetColor(int32_t index, const Color& fallback) const {
    if (index < 0 || static_cast<size_t>(index) >= mColors.size()) return fallback;
    return mColors[static_cast<size_t>(index)];
}

// ---- Hit area -----------------------------------------------------------------------------------------------------

TRect<int32_t> Widget::GetInsetRect() const {
    // In the widget's own coordinates, as touch positions are, so its mX and mY play no part.
    return mMouseInsets.Shrink(TRect<int32_t>(0, 0, mWidth, mHeight));
}

// Lets a derived widget narrow its hit area to a shape within the inset rectangle; by default the
// whole rectangle counts.
bool Widget::IsPointVisible(int32_t, int32_t) const {
    return true;
}

void Widget::MarkDirty() {
    // Inside a tree the manager works out which flags apply; a widget without a manager goes by
    // its own. With the mark-dirty flag off the request is dropped, unlike in the setters above,
    // which call the container's version directly.
    const uint32_t flags = mWidgetManager != nullptr ? mWidgetManager->GetEffectiveFlags(this) : mWidgetFlags;
    if ((flags & FlagBit(WidgetFlag::MarkDirty)) == 0) return;
    WidgetContainer::MarkDirty();
}

// ---- Text ---------------------------------------------------------------------------------------------------------

int32_t Widget::GetWordWrappedHeight(Graphics* g, int32_t width, const std::wstring& text, int32_t lineSpacing) {
    return g->GetWordWrappedHeight(width, text, lineSpacing);
}

int32_t Widget::WriteWordWrapped(Graphics* g, const TRect<int32_t>& rect, const std::wstring& text, int32_t lineSpacing,
                                 Justification justification) {
    return g->WriteWordWrapped(rect, text, lineSpacing, justification);
}

void Widget::WriteCenteredLine(Graphics* g, int32_t y, const std::wstring& line) {
    // Centred over the widget's full width, starting from its left edge.
    g->WriteString(line, 0, y, mWidth, Justification::Center);
}

// ---- Passes -------------------------------------------------------------------------------------------------------

void Widget::Update() {
    ++mUpdateCnt;
}

void Widget::UpdateF(float) {}
void Widget::UpdateElapsed(double, int32_t) {}
void Widget::Draw(Graphics*) {}
void Widget::DrawOverlay(Graphics*) {}

void Widget::DeferOverlay(int32_t priority) {
    // Without a manager there is nobody to run the overlay pass, so the request is dropped.
    if (mWidgetManager != nullptr) mWidgetManager->DeferOverlay(this, priority);
}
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

// Each touch form may end early: a MouseEnter, MouseLeave or MouseUp that takes the widget out of its tree ends
// its part in the touch, and it gets no further call.

void Widget::TouchBegan(const Touch& touch) {
    const WidgetManager* manager = mWidgetManager;
    // The over flag is brought up to date first, so MouseDown and any MouseEnter already see it.
    SetOver(IsInTouchArea(touch.mX, touch.mY));
    if (mWidgetManager != manager) return;
    // A touch is the left button clicked once, whatever the platform's tap count.
    MouseDown(touch.mX, touch.mY, 0, 1);
}

void Widget::TouchMoved(const Touch& touch) {
    const WidgetManager* manager = mWidgetManager;
    // Dragging off the widget and back sends MouseLeave and then MouseEnter, while MouseDrag keeps
    // coming in both places.
    SetOver(IsInTouchArea(touch.mX, touch.mY));
    if (mWidgetManager != manager) return;
    MouseDrag(touch.mX, touch.mY);
}

void Widget::TouchEnded(const Touch& touch) {
    const WidgetManager* manager = mWidgetManager;
    SetOver(IsInTouchArea(touch.mX, touch.mY));
    if (mWidgetManager != manager) return;
    // The release is handled while the over flag still tells where it happened (a button fires only over
    // itself); the pointer then leaves with the finger.
    MouseUp(touch.mX, touch.mY, 1);
    // MouseUp may have removed the widget, and then even the closing MouseLeave is left out.
    if (mWidgetManager != manager) return;
    SetOver(false);
}

void Widget::TouchesCanceled(const Touch&) {
    // No MouseUp is sent, so a cancelled touch does not fire a button; the widget only sees the
    // pointer leave.
    SetOver(false);
}

void Widget::MouseDown(int32_t, int32_t, int32_t) {}

// Touches arrive at this form, which drops the button and passes on the rest. A widget that does
// not care about the button overrides the shorter form; overriding this one takes over both steps.
void Widget::MouseDown(int32_t x, int32_t y, int32_t, int32_t clickCount) {
    MouseDown(x, y, clickCount);
}

void Widget::MouseUp(int32_t, int32_t, int32_t) {}
void Widget::MouseDrag(int32_t, int32_t) {}
void Widget::MouseEnter() {}
void Widget::MouseLeave() {}

bool Widget::MouseWheel(int32_t, int32_t, int32_t) {
    // False tells the caller that the wheel step was not used here.
    return false;
}

bool Widget::ClaimsTouch(const Touch&) {
    // By default a widget never takes over a touch that began on another one; a scroller overrides
    // this to turn it into a drag.
    return false;
}

bool Widget::IsInTouchArea(int32_t x, int32_t y) const {
    return GetInsetRect().Contains(x, y) && IsPointVisible(x, y);
}

void Widget::SetOver(bool over) {
    if (mIsOver == over) return;
    // Stored before the handlers run, so they read the new state, and a nested call with the same
    // value does nothing. Enter and leave therefore alternate.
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
void Widget::KeyboardWillShow(const TRect<int32_t>&) {}
void Widget::KeyboardDidShow(const TRect<int32_t>&) {}
void Widget::KeyboardWillHide(const TRect<int32_t>&) {}
void Widget::KeyboardDidHide(const TRect<int32_t>&) {}

}  // namespace Kavo
