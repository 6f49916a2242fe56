/*
 * Moves one client widget inside a smaller window and keeps its scroll offset, limits and motion
 * in step. Touches and code calls set the motion state, and Update advances a glide or an
 * animation by one step per call. Position changes go through SetOffset, which stores the offset
 * as doubles and moves the client to the negated, rounded position. A drag starts from the tracked
 * touch; its release ends in rest, a glide or a spring back to the limits. The indicator is a
 * second child that covers the window and draws its bars from the same offset and limits.
 */
#include "framework/widgets/ScrollWidget.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/foundation/Saturate.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetDrawing.h"
#include "framework/widgets/WidgetManager.h"

namespace Kavo {

namespace {

// A release faster than this, in pixels per update, glides on; a glide slower than the stop speed ends.
constexpr double kGlideStartSpeed = 2.0;
constexpr double kGlideStopSpeed = 0.5;
// Past a limit, a drag moves the content by this part of the finger's motion.
constexpr double kRubberFactor = 0.5;
// The indicator at full strength.
constexpr double kOpaqueAlpha = 255.0;

double Component(const TPoint<double>& point, ScrollAxis axis) {
    return axis == ScrollAxis::Horizontal ? point.x : point.y;
}

int32_t RoundToInt(double value) {
    return SaturatingToInt(std::round(value));
}

/// Ease-out: fast at first, settling at the end.
double EaseOut(double t) {
    const double rest = 1.0 - t;
    return 1.0 - rest * rest * rest;
}

}  // namespace

ScrollWidget::ScrollWidget() = default;

ScrollWidget::~ScrollWidget() {
    // Both are children; each one's destructor takes it out of this widget, which forgets it.
    delete mIndicator;
    delete mClient;
}

// ---- Settings -----------------------------------------------------------------------------------------------------

void ScrollWidget::SetScrollMode(uint32_t axes) {
    // Bits outside the two axes are dropped. Clamped gives 0 for an axis that does not move, so
    // switching an axis off also brings the content back to its start there.
    mAxes = axes & kBothAxes;
    SetOffset(Clamped(mOffset));
}

void ScrollWidget::EnableBounce(bool bounce) {
    mBounce = bounce;
}

void ScrollWidget::SetScrollIndicatorImage(Image* image) {
    mIndicatorImage = image;
    if (image == nullptr) {
        delete mIndicator;  // its destructor takes it out of this widget
        return;
    }
    // A new picture for an existing indicator needs no new child, since drawing reads
    // mIndicatorImage each time.
    if (mIndicator != nullptr) return;
    mIndicator = new ProxyWidget(this);
    mIndicator->SetPriority(std::numeric_limits<int32_t>::max());
    mIndicator->Resize(0, 0, mWidth, mHeight);
    // The base method is called directly because this class's own AddWidget would refuse the
    // indicator, and would otherwise treat a widget as the client.
    Widget::AddWidget(mIndicator);
}

// ---- Client and limits --------------------------------------------------------------------------------------------

void ScrollWidget::AddWidget(Widget* widget) {
    if (mClient != nullptr || widget == nullptr || widget == mIndicator) return;
    Widget::AddWidget(widget);
    // The base class may not have taken the widget. Only one that really became a child is kept as
    // the client, since the destructor deletes it.
    if (widget->mParent != this) return;
    mClient = widget;
    ClientSizeChanged();
    // ClientSizeChanged leaves the position alone during a drag or an animation, so the new client
    // is placed at the current offset here in any case.
    SetOffset(mOffset);
}

// Also reached from a child's destructor, through its parent pointer. The matching member is
// cleared so that nothing here later moves, draws or deletes a widget that is gone; losing the
// client also ends any motion.
void ScrollWidget::RemoveWidget(Widget* widget) {
    if (widget == mClient) {
        mClient = nullptr;
        Stop();
    }
    if (widget == mIndicator) mIndicator = nullptr;
    Widget::RemoveWidget(widget);
}

void ScrollWidget::Resize(int32_t x, int32_t y, int32_t width, int32_t height) {
    Widget::Resize(x, y, width, height);
    // The indicator lies over the whole window at its origin, so its drawing coordinates are the
    // scroller's own.
    if (mIndicator != nullptr) mIndicator->Resize(0, 0, width, height);
    ClientSizeChanged();
}

void ScrollWidget::ClientSizeChanged() {
    const int32_t clientWidth = mClient != nullptr ? mClient->mWidth : 0;
    const int32_t clientHeight = mClient != nullptr ? mClient->mHeight : 0;
    // A client of 480x1000 in a window of 320x480 gives limits of 160 and 520. A client smaller
    // than the window gives 0, never a negative limit, which std::clamp in Clamped depends on.
    mLimit = TPoint<int32_t>(std::max(0, clientWidth - mWidth), std::max(0, clientHeight - mHeight));
    if (mMotion == Motion::Drag) return;  // the drag answers to the new limits at its next move
    // A running animation keeps its start and step count and only has its target pulled inside the
    // new limits. A glide or resting content is moved inside at once by the next line.
    if (mMotion == Motion::Animate) mAnimTo = Clamped(mAnimTo);
    if (mMotion != Motion::Animate) SetOffset(Clamped(mOffset));
}

TPoint<double> ScrollWidget::Clamped(const TPoint<double>& offset) const {
    TPoint<double> clamped(0.0, 0.0);
    if (Moves(ScrollAxis::Horizontal)) clamped.x = std::clamp(offset.x, 0.0, static_cast<double>(mLimit.x));
    if (Moves(ScrollAxis::Vertical)) clamped.y = std::clamp(offset.y, 0.0, static_cast<double>(mLimit.y));
    return clamped;
}

// With a limit of 100, a raw offset of 140 gives 100 + 40 * 0.5 = 120, and a raw offset of -30
// gives -15. Inside the limits the excess is 0 and the offset comes back unchanged.
TPoint<double> ScrollWidget::Rubber(const TPoint<double>& offset) const {
    const TPoint<double> clamped = Clamped(offset);
    if (!mBounce) return clamped;
    TPoint<double> rubber = clamped;
    if (Moves(ScrollAxis::Horizontal)) rubber.x += (offset.x - clamped.x) * kRubberFactor;
    if (Moves(ScrollAxis::Vertical)) rubber.y += (offset.y - clamped.y) * kRubberFactor;
    return rubber;
}

// Does not clamp: drags and glides with bounce pass offsets beyond the limits on purpose, and
// other callers clamp first. Only the client's position is rounded; mOffset keeps its fraction, so
// slow motion adds up over several updates instead of being lost.
void ScrollWidget::SetOffset(const TPoint<double>& offset) {
    mOffset = offset;
    if (mClient != nullptr) mClient->Move(-RoundToInt(mOffset.x), -RoundToInt(mOffset.y));
}

// ---- Scrolling from code ------------------------------------------------------------------------------------------

void ScrollWidget::ScrollTo(const TPoint<int32_t>& point, bool animated) {
    if (mDisabled) return;
    const TPoint<double> target = Clamped(TPoint<double>(Moves(ScrollAxis::Horizontal) ? point.x : mOffset.x,
                                                         Moves(ScrollAxis::Vertical) ? point.y : mOffset.y));
    // Content already at the target does not move: an animation there would only turn the next tap into a touch
    // on moving content, which taps nothing.
    if (animated && target != mOffset) {
        StartAnimation(target);
        return;
    }
    // Ends a glide or animation before the jump, as the next Update would otherwise carry the
    // content away from the target. It also drops the tracked touch, so a finger still down no
    // longer drags.
    Stop();
    SetOffset(target);
}

void ScrollWidget::ScrollToMin(bool animated) {
    ScrollTo(TPoint<int32_t>(0, 0), animated);
}

// Starts from wherever the content is now, which may lie past a limit when it springs back.
// Nothing moves until the next Update takes the first step.
void ScrollWidget::StartAnimation(const TPoint<double>& target) {
    mMotion = Motion::Animate;
    mAnimFrom = mOffset;
    mAnimTo = target;
    mAnimStep = 0;
    mIndicatorFade = kIndicatorFadeUpdates;
}

void ScrollWidget::Stop() {
    mMotion = Motion::None;
    mTracking = false;
    mVelocity = TPoint<double>(0.0, 0.0);
}

bool ScrollWidget::IsMoving() const {
    return mMotion != Motion::None;
}

// ---- The update step ----------------------------------------------------------------------------------------------

void ScrollWidget::Update() {
    Widget::Update();
    // The step that brings the content to rest still shows the indicator in full.
    const bool wasMoving = IsMoving();
    switch (mMotion) {
        case Motion::Drag:
            mVelocity = TPoint<double>(mRawOffset.x - mRawAtLastUpdate.x, mRawOffset.y - mRawAtLastUpdate.y);
            // Remembering the raw offset at each update lets EndDrag measure only the latest
            // motion: a finger that rests for an update before letting go has a speed of 0 and
            // does not glide.
            mRawAtLastUpdate = mRawOffset;
            break;
        case Motion::Glide:
            StepGlide();
            break;
        case Motion::Animate:
            StepAnimation();
            break;
        case Motion::None:
            break;
    }
    if (wasMoving) {
        mIndicatorFade = kIndicatorFadeUpdates;
    } else if (mIndicatorFade > 0) {
        --mIndicatorFade;
        // Resting content causes no redraw of its own, so each step of the fade has to ask for
        // one.
        if (mIndicator != nullptr) mIndicator->MarkDirty();
    }
}

// Each step moves by the current speed, then takes 5% off it. A start at 10 pixels per update
// falls below 0.5 after 59 steps, having covered about 190 pixels.
void ScrollWidget::StepGlide() {
    const TPoint<double> next(mOffset.x + mVelocity.x, mOffset.y + mVelocity.y);
    const TPoint<double> inside = Clamped(next);
    if (next.x != inside.x || next.y != inside.y) {
        // Running into a limit: with bounce the content overshoots by one step and springs back.
        if (mBounce) {
            SetOffset(next);
            // With a limit of 500, an offset of 495 and a speed of 12, the content is put at 507
            // and then animated back to 500. The glide ends here, since the motion is now an
            // animation.
            StartAnimation(inside);
        } else {
            SetOffset(inside);
            Stop();
        }
        return;
    }
    SetOffset(next);
    mVelocity.x *= 1.0 - kGlideFriction;
    mVelocity.y *= 1.0 - kGlideFriction;
    if (std::hypot(mVelocity.x, mVelocity.y) < kGlideStopSpeed) Stop();
}

void ScrollWidget::StepAnimation() {
    ++mAnimStep;
    const double eased = EaseOut(static_cast<double>(mAnimStep) / kAnimationUpdates);
    if (mAnimStep >= kAnimationUpdates) {
        // The last step sets the target itself rather than an interpolated value, so the content
        // rests exactly on it.
        SetOffset(mAnimTo);
        Stop();
        return;
    }
    SetOffset(TPoint<double>(mAnimFrom.x + (mAnimTo.x - mAnimFrom.x) * eased,
                             mAnimFrom.y + (mAnimTo.y - mAnimFrom.y) * eased));
}

// ---- Touches ------------------------------------------------------------------------------------------------------

bool ScrollWidget::IsTrackedTouch(const Touch& touch) const {
    // The id keeps its old value after tracking ends, so it counts only while mTracking is set.
    return mTracking && touch.mPlatformTouch == mTouchId;
}

void ScrollWidget::Track(const Touch& touch) {
    mTracking = true;
    mTouchId = touch.mPlatformTouch;
    mTouchStart = TPoint<int32_t>(touch.mX, touch.mY);
    mStartOffset = mOffset;
}

// Answers whether the scroller takes the touch from the widget under it. A touch-down is tracked
// even when the answer is false, because later moves are measured from that point.
bool ScrollWidget::ClaimsTouch(const Touch& touch) {
    if (mDisabled || mClient == nullptr) return false;
    if (touch.mPhase == TouchPhase::Began) {
        // A second finger on content that is being dragged is not the scroller's.
        if (mMotion == Motion::Drag) return false;
        Track(touch);
        // Touching content in motion stops it: that touch is the scroller's, and taps nothing below.
        return IsMoving();
    }
    // A running drag already belongs to the scroller and needs no second claim.
    if (!IsTrackedTouch(touch) || mMotion == Motion::Drag) return false;
    const int32_t slop = mWidgetManager != nullptr ? mWidgetManager->GetTouchSlop() : 0;
    // Only axes that scroll count, so a sideways swipe over a vertical scroller stays with the
    // widget below. The test is strict: with a slop of 8, a move of 8 pixels is still a tap and
    // one of 9 is a drag.
    const bool pastX = Moves(ScrollAxis::Horizontal) && std::abs(touch.mX - mTouchStart.x) > slop;
    const bool pastY = Moves(ScrollAxis::Vertical) && std::abs(touch.mY - mTouchStart.y) > slop;
    return pastX || pastY;
}

void ScrollWidget::TouchBegan(const Touch& touch) {
    Widget::TouchBegan(touch);
    if (mDisabled) return;
    // Held directly (no client under the finger), or claimed at the touch-down: either way a drag from here. The
    // touch is tracked afresh: what an earlier touch of the same finger left behind must not move the content.
    Track(touch);
    // Must follow Track, because StartDrag copies the start offset that Track has just stored.
    StartDrag(touch);
}

void ScrollWidget::TouchMoved(const Touch& touch) {
    Widget::TouchMoved(touch);
    if (mDisabled || !IsTrackedTouch(touch)) return;
    // The drag begins from the tracked start, so the distance the finger has already covered is
    // applied by DragTo right away.
    if (mMotion != Motion::Drag) StartDrag(touch);
    DragTo(touch);
}

void ScrollWidget::TouchEnded(const Touch& touch) {
    Widget::TouchEnded(touch);
    if (!IsTrackedTouch(touch)) return;
    // Applies the final position before the speed is measured, so the last bit of motion counts
    // towards the glide. Without a drag, EndDrag merely stops tracking.
    if (mMotion == Motion::Drag) DragTo(touch);
    EndDrag(true);
}

void ScrollWidget::TouchesCanceled(const Touch& touch) {
    Widget::TouchesCanceled(touch);
    // A cancelled drag never glides, but still springs back if it was past a limit.
    if (IsTrackedTouch(touch)) EndDrag(false);
}

void ScrollWidget::StartDrag(const Touch&) {
    mMotion = Motion::Drag;
    mRawOffset = mStartOffset;
    mRawAtLastUpdate = mStartOffset;
    mVelocity = TPoint<double>(0.0, 0.0);
    mIndicatorFade = kIndicatorFadeUpdates;
}

void ScrollWidget::DragTo(const Touch& touch) {
    if (mMotion != Motion::Drag) return;
    const double dx = Moves(ScrollAxis::Horizontal) ? touch.mX - mTouchStart.x : 0.0;
    const double dy = Moves(ScrollAxis::Vertical) ? touch.mY - mTouchStart.y : 0.0;
    // Worked out from the start each time rather than added up, so a finger that returns to its
    // start brings the content back exactly. A finger moving up by 30 raises the offset by 30.
    mRawOffset = TPoint<double>(mStartOffset.x - dx, mStartOffset.y - dy);
    SetOffset(Rubber(mRawOffset));
}

void ScrollWidget::EndDrag(bool mayGlide) {
    if (mMotion != Motion::Drag) {
        mTracking = false;
        return;
    }
    // The motion since the last update is the speed the finger let go at.
    const TPoint<double> velocity(mRawOffset.x - mRawAtLastUpdate.x, mRawOffset.y - mRawAtLastUpdate.y);
    mTracking = false;
    mMotion = Motion::None;
    const TPoint<double> inside = Clamped(mOffset);
    // Springing back comes before gliding: content let go past a limit returns to it however fast
    // the finger was.
    if (inside.x != mOffset.x || inside.y != mOffset.y) {
        StartAnimation(inside);
        return;
    }
    if (mayGlide && std::hypot(velocity.x, velocity.y) > kGlideStartSpeed) {
        mMotion = Motion::Glide;
        mVelocity = velocity;
    }
}

bool ScrollWidget::MouseWheel(int32_t, int32_t, int32_t steps) {
    if (mDisabled || mClient == nullptr || steps == 0) return false;
    // With both axes on, the wheel scrolls vertically.
    const ScrollAxis axis = Moves(ScrollAxis::Vertical) ? ScrollAxis::Vertical : ScrollAxis::Horizontal;
    if (!Moves(axis)) return false;
    const int32_t size = axis == ScrollAxis::Vertical ? mHeight : mWidth;
    // One step in a window 480 high is 48 pixels. A positive step lowers the offset, towards the
    // top or left. Working in double keeps the fraction and avoids integer overflow in the
    // product.
    const double distance = static_cast<double>(steps) * size / kWheelFraction;
    TPoint<double> target = mOffset;
    if (axis == ScrollAxis::Vertical) {
        target.y -= distance;
    } else {
        target.x -= distance;
    }
    target = Clamped(target);
    // At the limit nothing would move, so the wheel step is reported as not used and any motion is
    // left running.
    if (Component(target, axis) == Component(mOffset, axis)) return false;
    Stop();
    SetOffset(target);
    mIndicatorFade = kIndicatorFadeUpdates;
    return true;
}

// ---- The indicator ------------------------------------------------------------------------------------------------

double ScrollWidget::GetIndicatorAlpha() const {
    return static_cast<double>(mIndicatorFade) / kIndicatorFadeUpdates;
}

TRect<int32_t> ScrollWidget::GetIndicatorRect(ScrollAxis axis) const {
    if (mClient == nullptr || !Moves(axis)) return TRect<int32_t>();
    const bool vertical = axis == ScrollAxis::Vertical;
    const int32_t viewport = vertical ? mHeight : mWidth;
    const int32_t content = vertical ? mClient->mHeight : mClient->mWidth;
    const int32_t limit = vertical ? mLimit.y : mLimit.x;
    // Also guards the divisions below, by content and by limit.
    if (content <= viewport || viewport <= 0 || limit == 0) return TRect<int32_t>();

    // A window of 480 on content of 1920 gives a bar 480 * 480 / 1920 = 120 long. With the limit
    // at 1440 and the offset at 720, the bar starts at 0.5 * (480 - 120) = 180. The clamp below
    // keeps it inside the window while the content is past a limit.
    const int32_t length = SaturatingToInt(static_cast<double>(viewport) * viewport / content);
    const double along = std::clamp(Component(mOffset, axis) / limit, 0.0, 1.0);
    const int32_t start = SaturatingToInt(along * (viewport - length));
    // The bar is as thick as its picture across the bar.
    int32_t thickness = 0;
    if (mIndicatorImage != nullptr)
        thickness = vertical ? mIndicatorImage->GetCelWidth() : mIndicatorImage->GetCelHeight();
    if (vertical) return TRect<int32_t>(mWidth - thickness, start, thickness, length);
    return TRect<int32_t>(start, mHeight - thickness, length, thickness);
}

void ScrollWidget::DrawProxyWidget(Graphics* g, ProxyWidget*) {
    const double alpha = GetIndicatorAlpha();
    if (mIndicatorImage == nullptr || alpha <= 0.0) return;
    g->SetColorizeImages(true);
    // White keeps the picture's own colours, so only the alpha changes: with 25 of the 50 fade
    // updates left, the bars show at about half strength.
    g->SetColor(Color(255, 255, 255, SaturatingToInt(alpha * kOpaqueAlpha)));
    for (const ScrollAxis axis : {ScrollAxis::Vertical, ScrollAxis::Horizontal}) {
        const TRect<int32_t> bar = GetIndicatorRect(axis);
        if (bar.width <= 0 || bar.height <= 0) continue;
        DrawThreeSlice(g, mIndicatorImage, mIndicatorImage->GetCelRect(0), bar, axis == ScrollAxis::Vertical);
    }
    // Switched off again so that what is drawn next with the same Graphics is not tinted.
    g->SetColorizeImages(false);
}

}  // namespace Kavo
