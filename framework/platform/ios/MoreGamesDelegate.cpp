/*
 * Grows a web page in over the game, loads it once it stands at full size, and shrinks it out
 * again. startup, hideUI and showUI set the state flags and start a scale animation; update
 * advances it from tick to tick, and animationDidStop reads the flags to choose between loading,
 * marking the overlay complete and removing the view. The flags must therefore be right before an
 * animation starts. The web view reports back through ShouldStartLoad, DidFinishLoad and
 * DidFailLoad, and a refused address takes the same failure path as a page that did not load.
 */
#include "framework/platform/ios/MoreGamesDelegate.h"

#include <algorithm>
#include <cmath>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/FileDriver.h"
#include "framework/foundation/StringUtils.h"
#include "framework/online/OnlineSettings.h"
#include "framework/platform/ios/WebViewSupport.h"
#include "host/web/WebView.h"

namespace Kavo {

namespace {

constexpr float kPi = 3.1415927f;

/// One coordinate of the cubic Bezier (0, p1, p2, 1) at parameter s.
float Bezier(float p1, float p2, float s) {
    const float u = 1.0f - s;
    return 3.0f * u * u * s * p1 + 3.0f * u * s * s * p2 + s * s * s;
}

}  // namespace

// Halves the interval 32 times to find the parameter for time t, then evaluates the other
// coordinate there. Parameter 0.25, for example, has x 0.274 and y 0.156, so at 27% of the time
// the animation has covered about 16% of its way.
float MoreGamesDelegate::EaseInEaseOut(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // Find the curve's parameter whose x is t (x rises monotonically), then give its y.
    float low = 0.0f;
    float high = 1.0f;
    for (int i = 0; i < 32; ++i) {
        const float mid = 0.5f * (low + high);
        if (Bezier(0.42f, 0.58f, mid) < t) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return Bezier(0.0f, 1.0f, 0.5f * (low + high));
}

MoreGamesDelegate::MoreGamesDelegate(float windowWidth, float windowHeight, MoreGamesOverlayOwner* parent,
                                     int32_t xMargin, int32_t yMargin)
    : mWindowWidth(windowWidth), mWindowHeight(windowHeight), mParent(parent), mXMargin(xMargin), mYMargin(yMargin) {
    // A landscape frame centred on the portrait window, which a quarter turn makes cover it.
    const float w = mWindowWidth - 2.0f * float(mXMargin);
    const float h = mWindowHeight - 2.0f * float(mYMargin);
    // With a 320 x 480 window and no margins this gives (-80, 80, 480, 320), whose centre (160,
    // 240) is the window's. The frame must be set before changeOrientation, which reads it.
    mMoreGamesView.SetFrame({(w - h) / 2.0f, (h - w) / 2.0f, h, w});
    mMoreGamesView.SetDelegate(this);
    ConnectWebView(mMoreGamesView);
    changeOrientation(false);
}

MoreGamesDelegate::~MoreGamesDelegate() {
    removeActivityIndicator();
    mMoreGamesView.StopLoading();
    // The view is a member and outlives this body, so it must let go of the delegate before the
    // rest of the object is destroyed.
    mMoreGamesView.SetDelegate(nullptr);
}

// An orientation outside 1 to 4, or no application, falls back to mOrientation, which starts as
// LandscapeLeft.
int32_t MoreGamesDelegate::RootOrientation() const {
    if (gAppBase != nullptr) {
        const int32_t orientation = gAppBase->GetOrientation();
        if (orientation >= 1 && orientation <= 4) return orientation;
    }
    return mOrientation;
}

void MoreGamesDelegate::changeOrientation(bool flip) {
    const host::ViewFrame& frame = mMoreGamesView.Frame();
    float tx = (frame.height - frame.width) * 0.5f + float(mYMargin);
    float ty = (frame.width - frame.height) * 0.5f + float(mXMargin);
    if (flip) {
        // Mirrors the shift about the margin: with a margin of 10, a shift of -70 (-80 + 10)
        // becomes 90 (80 + 10).
        tx = 2.0f * float(mYMargin) - tx;
        ty = 2.0f * float(mXMargin) - ty;
    }
    switch (InterfaceOrientation(RootOrientation())) {
        case InterfaceOrientation::LandscapeLeft:
            mMoreGamesView.SetTransform({0.0f, -1.0f, 1.0f, 0.0f, tx, ty});
            break;
        case InterfaceOrientation::LandscapeRight:
            mMoreGamesView.SetTransform({0.0f, 1.0f, -1.0f, 0.0f, tx, ty});
            break;
        // A portrait or unknown orientation leaves the transform as it was.
        default:
            break;
    }
}

void MoreGamesDelegate::InterfaceOrientationChanged(int32_t orientation) {
    switch (InterfaceOrientation(orientation)) {
        case InterfaceOrientation::LandscapeLeft:
            mMoreGamesView.SetTransform({0.0f, -1.0f, 1.0f, 0.0f, 0.0f, 0.0f});
            break;
        case InterfaceOrientation::LandscapeRight:
            mMoreGamesView.SetTransform({0.0f, 1.0f, -1.0f, 0.0f, 0.0f, 0.0f});
            break;
        default:
            break;
    }
}

// Agrees with the fixed matrices at the quarter turns: 90 degrees gives LandscapeRight's and 270
// gives LandscapeLeft's, apart from rounding.
void MoreGamesDelegate::InterfaceIsRotating(float degrees) {
    const float theta = (360.0f - degrees) * kPi / 180.0f;
    const float s = float(std::sin(double(theta)));
    const float c = float(std::cos(double(theta)));
    mMoreGamesView.SetTransform({c, -s, s, c, 0.0f, 0.0f});
}

void MoreGamesDelegate::startup(const std::string& address) {
    if (mMoreGamesView.Shown()) return;
    mIsHiding = false;
    mIsShuttingDown = false;
    mMoreGamesRequest = address;
    InterfaceOrientationChanged(mOrientation);
    // Undoes the hiding that DidFailLoad leaves behind, so that a new start is visible after a
    // failed page.
    mMoreGamesView.SetHidden(false);
    mMoreGamesView.SetShown(true);
    runScaleAnimation(0.0f, 1.0f);
}

void MoreGamesDelegate::runScaleAnimation(float from, float to) {
    // A replaced animation still reports its end.
    if (mAnimating) {
        mAnimating = false;
        // The flags already describe the new animation here, so a hideUI during the grow ends the
        // grow as hidden and the page is not loaded.
        animationDidStop();
    }
    mFrom = from;
    mTo = to;
    mStartMs = GetTickMs();
    mAnimating = true;
    mMoreGamesView.SetLayerScale(from);
}

void MoreGamesDelegate::update() {
    if (!mAnimating) return;
    const double elapsed = double(GetTickMs() - mStartMs) / 1000.0;
    // Clamped so that a late tick lands exactly on mTo. Halfway, at 0.175 s, a grow stands at
    // scale 0.5.
    const float t = float(std::min(1.0, elapsed / kScaleSeconds));
    mMoreGamesView.SetLayerScale(mFrom + (mTo - mFrom) * EaseInEaseOut(t));
    if (t >= 1.0f) {
        mAnimating = false;
        animationDidStop();
    }
}

void MoreGamesDelegate::animationDidStop() {
    // Tested first because shutdown goes through hideUI, which sets mIsHiding as well.
    if (mIsShuttingDown) {
        removeMoreGamesView();
        removeActivityIndicator();
        return;
    }
    if (mIsHiding) {
        mIsComplete = true;
        return;
    }
    // The spinner comes before the request, because a refused address fails inside LoadRequest and
    // must find the spinner there to remove.
    addActivityIndicator();
    LoadRequest();
}

void MoreGamesDelegate::LoadRequest() {
    if (!host::IsAllowedPageAddress(mMoreGamesRequest, mAllowedHost)) {
        DidFailLoad(host::WebView::kFailed, "The page's address is not an https address of the games host.");
        return;
    }
    // The first load asks the link policy like any other.
    mMoreGamesView.LoadRequest(mMoreGamesRequest);
}

void MoreGamesDelegate::hideUI() {
    if (mIsHiding) return;
    mIsHiding = true;
    runScaleAnimation(1.0f, 0.0f);
}

void MoreGamesDelegate::showUI() {
    if (!mIsHiding) return;
    mIsHiding = false;
    runScaleAnimation(0.0f, 1.0f);
}

void MoreGamesDelegate::shutdown() {
    mIsShuttingDown = true;
    // uiHidden is true from the start of the shrink, so a shutdown during it removes the view at
    // once. Clearing mAnimating keeps update from reporting that shrink's end.
    if (uiHidden()) {
        mAnimating = false;
        removeMoreGamesView();
        removeActivityIndicator();
    } else {
        hideUI();
    }
}

void MoreGamesDelegate::addActivityIndicator() {
    mSpinnerShown = true;
    ShowActivityIndicator(this, true);
}

void MoreGamesDelegate::removeActivityIndicator() {
    mSpinnerShown = false;
    ShowActivityIndicator(this, false);
}

void MoreGamesDelegate::removeMoreGamesView() {
    if (!mMoreGamesView.Shown()) return;
    mAnimating = false;
    mMoreGamesView.StopLoading();
    mMoreGamesView.SetShown(false);
}

bool MoreGamesDelegate::ShouldStartLoad(const std::string& url, host::PageNavigation type) {
    // The cast carries the number over unchanged, so both enumerations must keep the same codes.
    return ShouldStartLoad(url, WebNavigationType(int32_t(type)));
}

bool MoreGamesDelegate::ShouldStartLoad(const std::string& url, WebNavigationType type) {
    if (type != WebNavigationType::LinkClicked && type != WebNavigationType::Other) return true;
    // The match is exact: a redirect to another address, even on the same host, goes on to the
    // checks below.
    if (url == mMoreGamesRequest) return true;
    if (Kavo::StringToLower(url).find(kBackWord) != std::string::npos) {
        // If the owner answers with shutdown, mIsHiding is already set and the hideUI below does
        // nothing.
        if (mParent != nullptr) mParent->OnOverlayClosed();
        hideUI();
    } else if (uiHidden()) {
        showUI();
    } else {
        OpenOutside(url);
    }
    return false;
}

void MoreGamesDelegate::DidFinishLoad() {
    removeActivityIndicator();
}

void MoreGamesDelegate::DidFailLoad(int code, const std::string& description) {
    (void)code;
    mIsComplete = true;
    mIsError = true;
    // A page that never came has no back link: the view and its spinner step aside (no picture, no touches), so
    // that the menu's own back button under them closes the overlay.
    mMoreGamesView.SetHidden(true);
    removeActivityIndicator();
    LogOnce("moregames.page_failed", "MOREGAMES: the page did not load: " + description);
}

void MoreGamesDelegate::OpenOutside(const std::string& url) const {
    if (mOpener) {
        mOpener(url);
    } else if (gAppBase != nullptr) {
        gAppBase->OpenURL(url, false);
    }
}

}  // namespace Kavo
