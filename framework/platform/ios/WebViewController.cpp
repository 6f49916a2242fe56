/*
 * Runs a web view that flips in and out over the game, and decides for each address whether to
 * load it, serve it from the response cache, close the view or hand it to the application. The
 * view calls back into the controller as its delegate, and the controller passes the outcome on to
 * the web host. A flip starts from a show or hide request and moves only when update is called, so
 * update must run regularly until the flip ends. Cancelling a load replaces the view, so
 * references to it must not be held across a load or a cancel.
 */
#include "framework/platform/ios/WebViewController.h"

#include <cmath>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/FileDriver.h"
#include "framework/online/OnlineSettings.h"
#include "framework/platform/ios/MoreGamesDelegate.h"
#include "framework/platform/ios/WebHost.h"
#include "framework/platform/ios/WebViewSupport.h"
#include "host/core/Log.h"

namespace Kavo {

namespace {

constexpr int kNotConnected = host::WebView::kNotConnected;
constexpr const char* kNotCachedText = "The page is not in the cache.";

bool IsLandscape(int32_t orientation) {
    return orientation == int32_t(InterfaceOrientation::LandscapeRight) ||
           orientation == int32_t(InterfaceOrientation::LandscapeLeft);
}

}  // namespace

WebViewController::WebViewController(float screenWidth, float screenHeight)
    : mScreenWidth(screenWidth), mScreenHeight(screenHeight) {
    // The view is loaded at once, and the first rotation is announced as landscape left.
    mWebView = MakeWebView();
    const int32_t first = int32_t(InterfaceOrientation::LandscapeLeft);
    // The view must exist by now, because the rotation sets its frame: the default 768 x 1024
    // becomes 1024 x 768.
    willRotateToInterfaceOrientation(first, 0.0);
}

WebViewController::~WebViewController() {
    mWebView->SetDelegate(nullptr);
}

// A new view starts hidden and with the portrait frame, so the caller must follow with a rotation,
// as the constructor and cancelLoad do.
std::unique_ptr<CustomUIWebView> WebViewController::MakeWebView() const {
    auto view =
        std::make_unique<CustomUIWebView>(host::ViewFrame{0.0f, 0.0f, mScreenWidth, mScreenHeight}, true, true, true);
    view->SetHidden(true);
    view->SetDelegate(const_cast<WebViewController*>(this));
    ConnectWebView(*view);
    return view;
}

void WebViewController::willRotateToInterfaceOrientation(int32_t orientation, double /*duration*/) {
    mToOrientation = orientation;
    host::ViewFrame frame{0.0f, 0.0f, mScreenWidth, mScreenHeight};
    if (IsLandscape(orientation)) std::swap(frame.width, frame.height);
    mWebView->SetFrame(frame);
}

bool WebViewController::shouldAutorotateToInterfaceOrientation(int32_t orientation) const {
    return WebHostIsOrientationAllowed(orientation);
}

void WebViewController::loadUrl(const std::string& url, UrlCachePolicy policy) {
    if (mWebView->RequestUrl() == url && !mWebView->IsLoading() && !mLoadCancelled && !url.empty()) {
        // The page is there already: its notices are told again, nothing is requested.
        DidStartLoad();
        DidFinishLoad();
        return;
    }
    // Cancelling sets the cancelled flag when a load was running, so the flag has to be cleared
    // afterwards; left set, it would block showWebView and silence failures.
    cancelLoad();
    mLoadCancelled = false;
    mPolicy = policy;
    const bool readCache =
        policy == UrlCachePolicy::ReturnCacheElseLoad || policy == UrlCachePolicy::ReturnCacheDontLoad;
    const std::string* kept = readCache ? WebResponseCache::Shared().Find(url) : nullptr;
    if (kept != nullptr || policy == UrlCachePolicy::ReturnCacheDontLoad) {
        // The navigation check is made by hand here, so the close address and store links are
        // caught before a kept reply is shown.
        if (!ShouldStartLoad(url, host::PageNavigation::Other)) return;
        if (kept != nullptr) {
            mWebView->LoadHtml(*kept, url);
        } else {
            DidFailLoad(host::WebView::kFailed, kNotCachedText);
        }
        return;
    }
    mWebView->LoadRequest(url);
}

// The delegate is detached before the stop, so nothing the stop reports reaches this controller as
// a failed load. The replacement takes over the hidden state and the orientation; the flag then
// keeps showWebView refusing until the next loadUrl.
void WebViewController::cancelLoad() {
    if (!mWebView->IsLoading()) return;
    // The loading view goes with its load; a fresh one, not yet in the window, takes its place.
    mWebView->SetDelegate(nullptr);
    mWebView->StopLoading();
    const bool hidden = mWebView->Hidden();
    mWebView = MakeWebView();
    mWebView->SetHidden(hidden);
    willRotateToInterfaceOrientation(mToOrientation, 0.0);
    mLoadCancelled = true;
}

bool WebViewController::showWebView() {
    if (mViewTransition || mLoadCancelled) return false;
    if (mDisplayed) return true;
    return transitionViews();
}

bool WebViewController::hideWebView() {
    if (mViewTransition) return false;
    if (!mDisplayed) return true;
    return transitionViews();
}

bool WebViewController::transitionViews() {
    if (mViewTransition) return false;
    mTransitionShows = !mDisplayed;
    animationWillStart();
    mTransitionStartMs = GetTickMs();
    // The first step is applied at once: when showing, t near 0 gives scale 0, so the view just
    // unhidden does not flash at full width.
    update();
    return true;
}

// The running flag is up before the host is told, so a show or hide request made from that notice
// is refused rather than starting a second flip.
void WebViewController::animationWillStart() {
    mViewTransition = true;
    WebHostTransitionStarted(mDisplayed);
    if (!mDisplayed) mWebView->SetHidden(false);
}

void WebViewController::update() {
    if (!mViewTransition) return;
    // At 150 ms of the 750, t is 0.2 and the width |cos(0.2 pi)| = 0.81; at 600 ms t is 0.8 and
    // the width is 0.81 again. A view being hidden has that width at 150 ms and 0 at 600 ms, a
    // view being shown the reverse.
    const double t = std::min(1.0, double(GetTickMs() - mTransitionStartMs) / 1000.0 / kTransitionSeconds);
    // A flip about the vertical axis: the view going squeezes to nothing in the first half, the view coming
    // widens from nothing in the second.
    const float width = float(std::fabs(std::cos(t * 3.14159265358979)));
    const bool webFacing = mTransitionShows ? t >= 0.5 : t < 0.5;
    mWebView->SetHorizontalScale(webFacing ? width : 0.0f);
    if (t >= 1.0) animationDidStop(true);
}

// Both flags take their new values before the host hears of the end, so its listener sees the
// final visibility and may start the next flip from the notice.
void WebViewController::animationDidStop(bool finished) {
    if (!finished) return;
    mViewTransition = false;
    mDisplayed = !mDisplayed;
    mWebView->SetHorizontalScale(1.0f);
    // The flip takes the view it leaves out of the window.
    if (!mDisplayed) mWebView->SetHidden(true);
    WebHostTransitionFinished(mDisplayed);
}

// The last address checked is remembered, so the answer stays true after the refused navigation,
// until another address is checked.
bool WebViewController::wasCloseUrlTriggered() const {
    return !mRecentUrl.empty() && mRecentUrl == kCloseUrl;
}

bool WebViewController::isUrlToAppStore(const std::string& url) const {
    if (url.empty()) return false;
    for (OnlineSetting prefix : {OnlineSetting::StoreLinkPrefix1, OnlineSetting::StoreLinkPrefix2}) {
        const std::string text = GetOnlineSetting(prefix);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test; an empty prefix would match every address.
        if (!text.empty() && url.rfind(text, 0) == 0) return true;
    }
    return false;
}

const char* WebViewController::orientationToString(int32_t orientation) {
    const bool portrait = orientation == int32_t(InterfaceOrientation::Portrait) ||
                          orientation == int32_t(InterfaceOrientation::PortraitUpsideDown);
    return portrait ? "portrait" : "landscape";
}

bool WebViewController::resetHtmlOrientation(const std::string* orientation) {
    return orientation != nullptr;
}

bool WebViewController::ShouldStartLoad(const std::string& url, host::PageNavigation /*type*/) {
    mRecentUrl = url;
    if (wasCloseUrlTriggered()) {
        hideWebView();
        return false;
    }
    if (isUrlToAppStore(url)) {
        // Through the opener's check, like every address that leaves the game.
        if (gAppBase != nullptr) gAppBase->OpenURL(url, false);
        return false;
    }
    return true;
}

void WebViewController::DidStartLoad() {
    WebHostLoadStarted(mWebView->RequestUrl(), true);
}

void WebViewController::DidFinishLoad() {
    Finished(true);
}

void WebViewController::Finished(bool keepReply) {
    const std::string orientation = orientationToString(mToOrientation);
    resetHtmlOrientation(&orientation);
    const std::string& url = mWebView->RequestUrl();
    // An offline failure passes false, so whatever the view still shows is not stored again as a
    // fresh reply.
    if (keepReply && mWebView->PageStatus() == 200) WebResponseCache::Shared().Store(url, mWebView->PageBytes());
    WebHostLoadFinished(url, true);
}

void WebViewController::DidFailLoad(int code, const std::string& description) {
    if (wasCloseUrlTriggered() || mLoadCancelled) return;
    if (code == kNotConnected) {
        // Offline: what the view shows already stays, as if it had loaded.
        Finished(false);
        return;
    }
    if (WebHostShowsLoadErrors()) host::ShowMessageBox("Error", description);
    WebHostLoadFailed(mWebView->RequestUrl(), description);
    hideWebView();
}

}  // namespace Kavo
