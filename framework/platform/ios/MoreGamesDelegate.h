#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/web/WebView.h"

namespace Kavo {

/// Told when the player follows the cross-promotion page's back link. The game's widget implements it.
class MoreGamesOverlayOwner {
public:
    virtual void OnOverlayClosed() = 0;

protected:
    ~MoreGamesOverlayOwner() = default;
};

/// Why a page asks to load.
enum class WebNavigationType : int32_t {
    LinkClicked = 0,
    FormSubmitted = 1,
    BackForward = 2,
    Reload = 3,
    FormResubmitted = 4,
    Other = 5,  // the first load, a redirect
};

/// Interface orientations as the platform numbers them.
enum class InterfaceOrientation : int32_t {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4,
};

/// The cross-promotion page over the running game: a web view placed in the window above the game view, turned
/// by hand to the interface orientation, grown in and shrunk out by a scale animation, with a spinner while the
/// page loads. The page's own address loads inside, a link naming "tarvix_back" closes the overlay, and any other
/// link (or redirect) leaves for the system's browser. Main thread only.
class MoreGamesDelegate final : public host::WebViewDelegate {
public:
    /// The grow and shrink animations' length.
    static constexpr double kScaleSeconds = 0.35;
    /// A link naming this word (in any case) closes the overlay.
    static constexpr const char* kBackWord = "tarvix_back";

    /// `windowWidth` x `windowHeight`: the window's bounds in portrait points.
    MoreGamesDelegate(float windowWidth, float windowHeight, MoreGamesOverlayOwner* parent, int32_t xMargin,
                      int32_t yMargin);
    ~MoreGamesDelegate() override;
    MoreGamesDelegate(const MoreGamesDelegate&) = delete;
    MoreGamesDelegate& operator=(const MoreGamesDelegate&) = delete;

    void setOrientation(int32_t orientation) { mOrientation = orientation; }
    /// The games pages' address: the view shows https pages of its host only; none until it is set.
    void setAllowedPages(const std::string& pagesAddress) { mAllowedHost = host::AddressHost(pagesAddress); }
    /// Where links leaving the game go; by default the application's open-URL path.
    void setOpener(std::function<void(const std::string&)> opener) { mOpener = std::move(opener); }
    /// Shows the overlay and, once it has grown in, loads the address. Ignored while the view is in the window.
    void startup(const std::string& address);
    /// Closes the overlay for good: at once when hidden, else after the shrink.
    void shutdown();
    void hideUI();
    void showUI();
    bool uiHidden() const { return mIsHiding; }
    /// Advances the running animation on the host clock; the widget calls it every tick.
    void update();
    bool isComplete() const { return mIsComplete; }
    bool isError() const { return mIsError; }
    void InterfaceIsRotating(float degrees);
    void InterfaceOrientationChanged(int32_t orientation);
    void changeOrientation(bool flip);

    /// The link policy: whether the view loads the address itself.
    bool ShouldStartLoad(const std::string& url, WebNavigationType type);
    bool ShouldStartLoad(const std::string& url, host::PageNavigation type) override;
    void DidStartLoad() override {}
    void DidFinishLoad() override;
    void DidFailLoad(int code, const std::string& description) override;

    const host::WebView& View() const { return mMoreGamesView; }
    host::WebView& View() { return mMoreGamesView; }
    bool SpinnerShown() const { return mSpinnerShown; }
    bool Animating() const { return mAnimating; }
    const std::string& Request() const { return mMoreGamesRequest; }

    /// The ease-in-ease-out curve (cubic Bezier 0.42, 0, 0.58, 1) at time fraction t in [0, 1].
    static float EaseInEaseOut(float t);

private:
    void runScaleAnimation(float from, float to);
    void animationDidStop();
    void LoadRequest();
    void addActivityIndicator();
    void removeActivityIndicator();
    void removeMoreGamesView();
    /// The window's root orientation, which the first placement follows.
    int32_t RootOrientation() const;
    void OpenOutside(const std::string& url) const;

    float mWindowWidth;
    float mWindowHeight;
    host::WebView mMoreGamesView;
    MoreGamesOverlayOwner* mParent;
    bool mIsComplete = false;
    bool mIsError = false;
    bool mIsHiding = false;
    bool mIsShuttingDown = false;
    int32_t mXMargin;
    int32_t mYMargin;
    int32_t mOrientation = int32_t(InterfaceOrientation::LandscapeLeft);
    std::string mMoreGamesRequest;
    std::string mAllowedHost;
    std::function<void(const std::string&)> mOpener;
    bool mSpinnerShown = false;
    // The scale animation: from, to, and its start on the host clock.
    bool mAnimating = false;
    float mFrom = 0.0f;
    float mTo = 1.0f;
    uint64_t mStartMs = 0;
};

}  // namespace Kavo
