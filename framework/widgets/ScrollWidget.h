#pragma once

#include <cstdint>

#include "framework/foundation/ValueTypes.h"
#include "framework/widgets/ProxyWidget.h"
#include "framework/widgets/Widget.h"

namespace Kavo {

class Image;

/// The axes a scroller moves its client along, one bit each.
enum class ScrollAxis : uint32_t {
    Horizontal = 1,
    Vertical = 2,
};

constexpr uint32_t AxisBit(ScrollAxis axis) {
    return static_cast<uint32_t>(axis);
}

/// A window onto one larger widget, its client, which the finger drags about. The first widget added becomes the
/// client and is placed at the scroll offset; as the content scrolls up and left the client's position turns
/// negative. Offsets run from 0 to the client's size less the scroller's (never below 0).
///
/// A touch goes to the widget under it, inside the client, as usual. Once it has moved further than the touch
/// slop along an axis the scroller moves, the scroller takes it over and the widget that held it is cancelled:
/// within the slop a touch is a tap for whatever lies under it; past it, a drag of the content. A touch-down
/// on moving content stops it and taps nothing.
///
/// A drag follows the finger one to one from where it went down; past a limit, with bounce on, the content moves
/// half as far and springs back once let go. A fast release glides on, slowing by 5% each update. Every motion
/// runs on the update step, never on wall time, so a run repeats.
///
/// The scroller owns its client and its indicator: deleting the scroller deletes them.
class ScrollWidget : public Widget, private ProxyWidgetListener {
public:
    static constexpr uint32_t kBothAxes = AxisBit(ScrollAxis::Horizontal) | AxisBit(ScrollAxis::Vertical);
    static constexpr int32_t kAnimationUpdates = 30;      // animated scrolls and the spring back
    static constexpr int32_t kIndicatorFadeUpdates = 50;  // the indicator fades out once the content rests
    static constexpr double kGlideFriction = 0.05;        // of the speed, lost every update
    static constexpr int32_t kWheelFraction = 10;         // a wheel step scrolls a tenth of the scroller

    /// Vertical, with bounce, no client.
    ScrollWidget();
    ~ScrollWidget() override;

    /// Which axes the content moves along: AxisBit values, or'ed.
    void SetScrollMode(uint32_t axes);
    uint32_t GetScrollMode() const { return mAxes; }
    void EnableBounce(bool bounce);
    /// Brings the client's point to the scroller's origin, as far as the limits allow; ignored while disabled.
    void ScrollTo(const TPoint<int32_t>& point, bool animated);
    /// Back to the top-left; false jumps at once.
    void ScrollToMin(bool animated);
    /// Recomputes the limits from the client's size, keeping the content inside them.
    void ClientSizeChanged();
    /// A picture for the position indicator shows the indicator; null removes it.
    void SetScrollIndicatorImage(Image* image);
    void SetIndicatorImage(Image* image) { SetScrollIndicatorImage(image); }

    Widget* GetClient() const { return mClient; }
    /// How far the content is scrolled: the client point at the scroller's origin.
    TPoint<double> GetScrollOffset() const { return mOffset; }
    /// The largest offset along each axis.
    TPoint<int32_t> GetScrollLimit() const { return mLimit; }
    /// The content is being dragged, glides, springs back or animates.
    bool IsMoving() const;
    /// How strongly the indicator shows, 0 to 1.
    double GetIndicatorAlpha() const;
    /// Where the indicator of an axis lies in the scroller: along the right edge for vertical scrolling, the
    /// bottom edge for horizontal, as long as the viewport is of the content. Empty when the content fits.
    TRect<int32_t> GetIndicatorRect(ScrollAxis axis) const;
    const Widget* GetIndicator() const { return mIndicator; }

    /// The first widget added becomes the client; later ones are not taken.
    void AddWidget(Widget* widget) override;
    void RemoveWidget(Widget* widget) override;
    void Resize(int32_t x, int32_t y, int32_t width, int32_t height) override;
    using Widget::Resize;
    void Update() override;

    bool ClaimsTouch(const Touch& touch) override;
    void TouchBegan(const Touch& touch) override;
    void TouchMoved(const Touch& touch) override;
    void TouchEnded(const Touch& touch) override;
    void TouchesCanceled(const Touch& touch) override;
    bool MouseWheel(int32_t x, int32_t y, int32_t steps) override;

private:
    enum class Motion { None, Drag, Glide, Animate };

    /// The three-slice indicator bars, drawn by the indicator above the client.
    void DrawProxyWidget(Graphics* g, ProxyWidget* proxy) override;

    bool Moves(ScrollAxis axis) const { return (mAxes & AxisBit(axis)) != 0; }
    /// The offset clamped to the limits, along the axes the scroller moves.
    TPoint<double> Clamped(const TPoint<double>& offset) const;
    /// A drag's offset past a limit moves the content half as far, with bounce on; without, it stops there.
    TPoint<double> Rubber(const TPoint<double>& offset) const;
    void SetOffset(const TPoint<double>& offset);
    void StartAnimation(const TPoint<double>& target);
    void StartDrag(const Touch& touch);
    void DragTo(const Touch& touch);
    void EndDrag(bool mayGlide);
    void StepGlide();
    void StepAnimation();
    void Stop();
    bool IsTrackedTouch(const Touch& touch) const;
    /// Watches the touch from where it is now, with the offset the content has now.
    void Track(const Touch& touch);

    Widget* mClient = nullptr;
    ProxyWidget* mIndicator = nullptr;
    Image* mIndicatorImage = nullptr;  // not owned
    uint32_t mAxes = AxisBit(ScrollAxis::Vertical);
    bool mBounce = true;
    TPoint<double> mOffset;
    TPoint<int32_t> mLimit;

    Motion mMotion = Motion::None;
    // The touch the scroller watches, from its begin: the one it drags once it claims it.
    bool mTracking = false;
    uint32_t mTouchId = 0;
    TPoint<int32_t> mTouchStart;  // where it went down, in the scroller's coordinates
    TPoint<double> mStartOffset;  // the offset when it went down
    TPoint<double> mRawOffset;    // the drag's offset before the limits have their say
    TPoint<double> mRawAtLastUpdate;
    TPoint<double> mVelocity;  // per update
    TPoint<double> mAnimFrom;
    TPoint<double> mAnimTo;
    int32_t mAnimStep = 0;
    int32_t mIndicatorFade = 0;  // updates left before the indicator is gone
};

}  // namespace Kavo
