#pragma once

#include "host/web/WebView.h"

namespace Kavo {

/// The editing actions a page's text could offer.
enum class WebEditAction : int32_t {
    Copy = 0,
    Paste = 1,
    Cut = 2,
    Delete = 3,
    Select = 4,
    SelectAll = 5,
    Other = 6,  // any other action: the plain view's answer
};

/// A web view that can switch off scrolling, bouncing and double-tap zooming, and refuses the editing actions.
class CustomUIWebView final : public host::WebView {
public:
    CustomUIWebView(const host::ViewFrame& frame, bool preventScrolling, bool preventBouncing, bool preventZoom);

    void setPreventScrolling(bool prevent);
    void setPreventBouncing(bool prevent);
    void setPreventZooming(bool prevent) { mPreventDoubleTapZoom = prevent; }
    bool preventScrolling() const { return mPreventScrolling; }
    bool preventBouncing() const { return mPreventBouncing; }
    bool preventDoubleTapZoom() const { return mPreventDoubleTapZoom; }
    /// Whether the page bounces at its ends; this view never draws a bounce, it only keeps the setting.
    bool Bounces() const { return mBounces; }

    /// Whether a touch of `tapCount` taps reaches the page; with zooming prevented, a double tap goes to the
    /// view's superview instead.
    bool TouchReachesPage(int tapCount) const { return !(mPreventDoubleTapZoom && tapCount > 1); }
    /// NO for copy, paste, cut, delete, select and select-all; the plain view's answer (none of its own) else.
    bool canPerformAction(WebEditAction action) const;

private:
    bool mPreventScrolling = false;
    bool mPreventBouncing = false;
    bool mPreventDoubleTapZoom = false;
    bool mBounces = true;
};

}  // namespace Kavo
