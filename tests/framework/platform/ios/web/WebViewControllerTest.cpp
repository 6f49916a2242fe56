// The web view controller: the close address, store links, a page already shown, the flip's refusals, and what the
// web host hears; and the custom web view's switches.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/foundation/Clock.h"
#include "framework/platform/ios/WebHost.h"
#include "framework/platform/ios/WebViewController.h"
#include "tests/framework/app/support/AppTestEnvironment.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo {
namespace {

// The time in nanoseconds, moved by hand. It sits at namespace scope because the tick source is a
// plain function, which cannot carry state of its own.
uint64_t gNowNs = 0;
uint64_t ReadTestClock() {
    return gNowNs;
}

// Records what the controller tells the host, flips included. It allows orientation 4 alone, so a
// test can tell the host's answer from a general yes to landscape.
struct Heard final : WebHost, WebEventListener {
    WebEventListener* Listener() override { return this; }
    bool IsOrientationAllowed(int orientation) override { return orientation == 4; }
    bool ShowsLoadErrors() override { return false; }
    void LoadStarted(const std::string& url, bool view) override { Add("started", url, view); }
    void LoadFinished(const std::string& url, bool view) override { Add("finished", url, view); }
    void LoadFailed(const std::string& url, const std::string& message) override {
        lines.push_back("failed " + url + ": " + message);
    }
    // The flag gives the view's state at that moment, so it reads differently in the two notices.
    // At the start true means the web view is the side being left; at the end true means it is the
    // side now showing. Hiding a shown view therefore gives "flip from web" and then "web hidden".
    void TransitionStarted(bool shown) override { lines.push_back(shown ? "flip from web" : "flip to web"); }
    void TransitionFinished(bool shown) override { lines.push_back(shown ? "web shown" : "web hidden"); }
    void UrlCacheCleared() override {}
    void UrlCacheOverCapacity() override {}
    void Add(const char* what, const std::string& url, bool view) {
        lines.push_back(std::string(what) + " " + url + (view ? " view" : ""));
    }
    std::vector<std::string> lines;
};

class Controller : public ::testing::Test {
protected:
    void SetUp() override {
        gNowNs = 1'000'000'000;
        // The controller is a fixture member and so was constructed before this runs; it sees the
        // test clock and the host only from here on.
        SetTickSource(&ReadTestClock, TimeBase{});
        SetWebHost(&heard);
        WebResponseCache::Shared().Clear();
    }
    void TearDown() override {
        SetWebHost(nullptr);
        WebResponseCache::Shared().Clear();
        // Puts the tick source back to none, so that later tests in the program do not read this
        // frozen clock.
        SetTickSource(nullptr, TimeBase{});
    }
    // Moves the clock and then lets the controller look at it once; without the update no flip
    // would progress. For 0.2 seconds the clock gains 200,000,000 ns, and the controller sees one
    // jump however long the step is.
    void Advance(double seconds) {
        gNowNs += uint64_t(seconds * 1e9);
        controller.update();
    }

    // Declared before the controller, so it is destroyed after it.
    Heard heard;
    WebViewController controller;
    static constexpr const char* kPage = "https://pages.example/promo";
};

TEST_F(Controller, TheCloseAddressHidesTheViewWithoutARequest) {
    ASSERT_TRUE(controller.showWebView());
    // The flip has to be finished first, since hiding is refused while one is running.
    Advance(WebViewController::kTransitionSeconds);
    ASSERT_TRUE(controller.isWebViewVisible());
    // Drops the notices of the showing flip, so that the list compared below holds only what the
    // close address caused.
    heard.lines.clear();

    // False tells the web view not to load the address; the controller starts the hiding flip
    // instead.
    EXPECT_FALSE(controller.ShouldStartLoad(WebViewController::kCloseUrl, host::PageNavigation::LinkClicked));
    EXPECT_TRUE(controller.wasCloseUrlTriggered());
    EXPECT_TRUE(controller.isTransitionRunning());
    // An error after the close address is ignored.
    controller.DidFailLoad(-1, "late");
    Advance(WebViewController::kTransitionSeconds);
    EXPECT_FALSE(controller.isWebViewVisible());
    EXPECT_TRUE(controller.webView().Hidden());
    // The late error left no "failed" line between the two flip notices.
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"flip from web", "web hidden"}));

    // Another spelling is no close address.
    EXPECT_TRUE(controller.ShouldStartLoad("http://window_close/", host::PageNavigation::LinkClicked));
    EXPECT_TRUE(controller.ShouldStartLoad("https://WINDOW_CLOSE/", host::PageNavigation::Other));
}

TEST_F(Controller, StoreLinksOfEitherPrefixGoToTheOpenerAndNeverLoad) {
    Testing::TestApp app;
    app.SetString("online.store_link_prefix_1", L"https://store.example/app/");
    app.SetString("online.store_link_prefix_2", L"https://go.example/r/");
    for (const char* link : {"https://store.example/app/id42", "https://go.example/r/x?y=1"}) {
        EXPECT_FALSE(controller.ShouldStartLoad(link, host::PageNavigation::LinkClicked)) << link;
    }
    // Same host as the first prefix but another path: the whole prefix has to match, not just the
    // host.
    EXPECT_TRUE(controller.ShouldStartLoad("https://store.example/other", host::PageNavigation::LinkClicked));
    std::vector<std::string> opened;
    for (const std::string& line : app.Driver().mLog) {
        // The driver's log can hold other calls too. "OpenURL " is 8 characters long, so a line
        // that begins with it gives the bare link from position 8 on.
        if (line.rfind("OpenURL ", 0) == 0) opened.push_back(line.substr(8));
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/app/id42", "https://go.example/r/x?y=1"}));

    // Empty prefixes (the default) make no link a store link.
    app.SetString("online.store_link_prefix_1", L"");
    app.SetString("online.store_link_prefix_2", L"");
    EXPECT_FALSE(controller.isUrlToAppStore("https://store.example/app/id42"));
    EXPECT_FALSE(controller.isUrlToAppStore(""));
}

TEST_F(Controller, APageAlreadyShownReplaysItsNoticesWithoutANewRequest) {
    // Stored beforehand so that the page can be shown under a policy that forbids a request.
    WebResponseCache::Shared().Store(kPage, "<p>kept</p>");
    controller.loadUrl(kPage, UrlCachePolicy::ReturnCacheDontLoad);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"started " + std::string(kPage) + " view",
                                                     "finished " + std::string(kPage) + " view"}));
    EXPECT_FALSE(controller.webView().LastPicture().Empty());
    heard.lines.clear();
    // With the kept reply gone, the second load cannot be answered from the cache. The same two
    // notices must then come from the page already on show.
    WebResponseCache::Shared().Clear();
    controller.loadUrl(kPage, UrlCachePolicy::UseProtocolPolicy);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"started " + std::string(kPage) + " view",
                                                     "finished " + std::string(kPage) + " view"}));

    // Only the cache, and nothing kept: the load fails without a request, and the view is hidden (it was not shown).
    heard.lines.clear();
    controller.loadUrl("https://pages.example/none", UrlCachePolicy::ReturnCacheDontLoad);
    // The failure names the page that is on show, not the address just asked for. No flip notice
    // follows, because the view was not visible and there was nothing to turn away.
    EXPECT_EQ(heard.lines,
              (std::vector<std::string>{"failed https://pages.example/promo: The page is not in the cache."}));
}

TEST_F(Controller, AShowDuringTheFlipIsRefusedAndAfterItNeedsNoOther) {
    EXPECT_TRUE(controller.showWebView());
    EXPECT_FALSE(controller.webView().Hidden()) << "the view coming is unhidden as the flip starts";
    // The steps of this test add up: 0.2 s is still in the first half of the flip, 0.6 s is well
    // into the second, and by 0.75 s it is over.
    Advance(0.2);
    EXPECT_FLOAT_EQ(controller.webView().HorizontalScale(), 0.0f) << "the game's side still faces the player";
    // Both directions are refused while a flip runs, and the refusal leaves the running flip as it
    // is: it still completes below.
    EXPECT_FALSE(controller.showWebView());
    EXPECT_FALSE(controller.hideWebView());
    Advance(0.4);
    EXPECT_GT(controller.webView().HorizontalScale(), 0.5f);
    Advance(0.15);
    EXPECT_TRUE(controller.isWebViewVisible());
    EXPECT_FLOAT_EQ(controller.webView().HorizontalScale(), 1.0f);
    heard.lines.clear();
    // True here means that the view is in the wanted state, not that a flip began; the empty list
    // of notices shows the difference.
    EXPECT_TRUE(controller.showWebView());
    EXPECT_TRUE(heard.lines.empty()) << "already shown: no second flip";
    EXPECT_TRUE(controller.hideWebView());
    // The clock has not moved since the line above, so the hiding flip is still running.
    EXPECT_FALSE(controller.hideWebView()) << "hiding while the flip runs is refused";
}

TEST_F(Controller, OrientationsReachThePageAndTheHost) {
    struct Case {
        int32_t orientation;
        const char* text;
        float width;
    };
    for (const Case& c : {Case{1, "portrait", 768.0f}, Case{2, "portrait", 768.0f}, Case{3, "landscape", 1024.0f},
                          Case{4, "landscape", 1024.0f}}) {
        // A duration of zero lets the new frame be checked at once, with no step of the clock.
        controller.willRotateToInterfaceOrientation(c.orientation, 0.0);
        EXPECT_STREQ(WebViewController::orientationToString(c.orientation), c.text);
        EXPECT_EQ(controller.webView().Frame().width, c.width) << c.orientation;
    }
    // The answer is the host's own: 3 is landscape just like 4, but this host allows only 4.
    EXPECT_TRUE(controller.shouldAutorotateToInterfaceOrientation(4));
    EXPECT_FALSE(controller.shouldAutorotateToInterfaceOrientation(3));
    const std::string text = "landscape";
    EXPECT_TRUE(controller.resetHtmlOrientation(&text));
    // The text is passed by pointer, and null, meaning no text at all, is refused.
    EXPECT_FALSE(controller.resetHtmlOrientation(nullptr));
}

TEST(CustomWebView, SwitchesOffScrollingAndDoubleTapsAndRefusesEditing) {
    CustomUIWebView view({0, 0, 100, 100}, true, true, true);
    EXPECT_FALSE(view.ScrollEnabled());
    EXPECT_FALSE(view.Bounces());
    // The argument is the number of taps: a single one reaches the page, a second is held back
    // while zooming is prevented.
    EXPECT_TRUE(view.TouchReachesPage(1));
    EXPECT_FALSE(view.TouchReachesPage(2)) << "a double tap goes to the superview";
    // The switches work on a live view, and each is turned off separately. Editing stays refused
    // below even with both of them off.
    view.setPreventZooming(false);
    EXPECT_TRUE(view.TouchReachesPage(2));
    view.setPreventScrolling(false);
    EXPECT_TRUE(view.ScrollEnabled());
    for (WebEditAction action : {WebEditAction::Copy, WebEditAction::Paste, WebEditAction::Cut, WebEditAction::Delete,
                                 WebEditAction::Select, WebEditAction::SelectAll}) {
        EXPECT_FALSE(view.canPerformAction(action));
    }
}

}  // namespace
}  // namespace Kavo
