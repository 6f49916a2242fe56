#include "framework/platform/ios/CustomUIWebView.h"

namespace Kavo {

CustomUIWebView::CustomUIWebView(const host::ViewFrame& frame, bool preventScrolling, bool preventBouncing,
                                 bool preventZoom) {
    SetFrame(frame);
    setPreventScrolling(preventScrolling);
    setPreventBouncing(preventBouncing);
    setPreventZooming(preventZoom);
}

void CustomUIWebView::setPreventScrolling(bool prevent) {
    mPreventScrolling = prevent;
    SetScrollEnabled(!prevent);
}

void CustomUIWebView::setPreventBouncing(bool prevent) {
    mPreventBouncing = prevent;
    mBounces = !prevent;
}

bool CustomUIWebView::canPerformAction(WebEditAction action) const {
    // The page offers no editing of its own either: the plain view answers NO to every action.
    (void)action;
    return false;
}

}  // namespace Kavo
