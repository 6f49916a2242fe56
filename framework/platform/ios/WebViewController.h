#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/platform/ios/CustomUIWebView.h"
#include "framework/platform/ios/UrlLoader.h"

namespace Kavo {

/// Owns one full-screen web view and swaps it with the game's view by a flip, keeps the page told of the screen's
/// orientation, closes itself when the page goes to the close address, and hands store links to the application's
/// open-URL path instead of loading them. Its loads and transitions reach the web host. The flip runs on the host
/// clock: `update` advances it. Main thread only.
class WebViewController final : public host::WebViewDelegate {
public:
    static constexpr double kTransitionSeconds = 0.75;
    static constexpr int kLoadTimeoutSeconds = 60;
    /// A page that navigates here closes the view; it is compared, never requested.
    static constexpr const char* kCloseUrl = "http://WINDOW_CLOSE/";

    /// `screenWidth` x `screenHeight`: the main screen's bounds in portrait points.
    explicit WebViewController(float screenWidth = 768.0f, float screenHeight = 1024.0f);
    ~WebViewController() override;
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    void loadUrl(const std::string& url, UrlCachePolicy policy);
    bool isLoading() const { return mWebView->IsLoading(); }
    void cancelLoad();
    /// YES when the request is accepted or already satisfied, NO while a flip runs (or, to show, after a cancel).
    bool showWebView();
    bool hideWebView();
    bool isWebViewVisible() const { return mDisplayed; }
    bool isTransitionRunning() const { return mViewTransition; }

    bool shouldAutorotateToInterfaceOrientation(int32_t orientation) const;
    void willRotateToInterfaceOrientation(int32_t orientation, double duration);
    int32_t toOrientation() const { return mToOrientation; }

    /// Advances a running flip.
    void update();

    bool wasCloseUrlTriggered() const;
    /// Whether the address begins with one of the two store-link prefixes (settings; an empty one matches none).
    bool isUrlToAppStore(const std::string& url) const;
    static const char* orientationToString(int32_t orientation);
    /// Tells the page its orientation. Pages run no scripts here, so nothing is run: YES for a text, NO without.
    bool resetHtmlOrientation(const std::string* orientation);

    CustomUIWebView& webView() { return *mWebView; }
    const CustomUIWebView& webView() const { return *mWebView; }
    const std::string& recentUrl() const { return mRecentUrl; }

    bool ShouldStartLoad(const std::string& url, host::PageNavigation type) override;
    void DidStartLoad() override;
    void DidFinishLoad() override;
    void DidFailLoad(int code, const std::string& description) override;

private:
    std::unique_ptr<CustomUIWebView> MakeWebView() const;
    void Finished(bool keepReply);
    bool transitionViews();
    void animationWillStart();
    void animationDidStop(bool finished);

    float mScreenWidth;
    float mScreenHeight;
    int32_t mToOrientation = 0;
    std::unique_ptr<CustomUIWebView> mWebView;
    std::string mRecentUrl;
    bool mLoadCancelled = false;
    bool mDisplayed = false;
    bool mViewTransition = false;
    // The running flip: its start on the host clock and whether it shows the web view.
    uint64_t mTransitionStartMs = 0;
    bool mTransitionShows = false;
    UrlCachePolicy mPolicy = UrlCachePolicy::UseProtocolPolicy;
};

}  // namespace Kavo
