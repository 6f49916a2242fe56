// The cross-promotion overlay: where its view stands and turns, its grow and shrink on the clock, and what it does
// with each link.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/foundation/Clock.h"
#include "framework/platform/ios/MoreGamesDelegate.h"

namespace Kavo {
namespace {

// The tick source is a plain function pointer and cannot carry state, so the test's time is a
// global.
uint64_t gNowNs = 0;
uint64_t ReadTestClock() {
    return gNowNs;
}

struct Owner final : MoreGamesOverlayOwner {
    void OnOverlayClosed() override { ++closed; }
    int closed = 0;
};

// Drives one overlay on a clock that moves only when a test advances it, and collects the links it
// would open outside the game.
class Overlay : public ::testing::Test {
protected:
    // The overlay is a member and so already built by now; the test clock has to be in place
    // before a test starts an animation.
    void SetUp() override {
        gNowNs = 1'000'000'000;
        SetTickSource(&ReadTestClock, TimeBase{});
        overlay.setAllowedPages("https://games.example");
        overlay.setOpener([this](const std::string& url) { opened.push_back(url); });
    }
    // Takes the test clock out again, so that later tests in the process do not read the frozen
    // time.
    void TearDown() override { SetTickSource(nullptr, TimeBase{}); }
    // Moving the clock alone changes nothing: the overlay acts on the new time in update.
    void Advance(double seconds) {
        gNowNs += uint64_t(seconds * 1e9);
        overlay.update();
    }
    /// Opens the page and lets the grow run out.
    void OpenGrown() {
        overlay.startup(kPage);
        Advance(MoreGamesDelegate::kScaleSeconds);
    }

    static constexpr const char* kPage = "https://games.example/games/en/orrindel/ios/ipad";
    // Declared before the overlay, which is given its address, so the owner outlives it.
    Owner owner;
    MoreGamesDelegate overlay{768.0f, 1024.0f, &owner, 0, 0};
    std::vector<std::string> opened;
};

TEST_F(Overlay, TheViewIsALandscapeFrameCentredOnThePortraitWindow) {
    const host::ViewFrame& frame = overlay.View().Frame();
    // A 1024 x 768 frame centred on a 768 x 1024 window: (768 - 1024) / 2 = -128 across and (1024
    // - 768) / 2 = 128 down.
    EXPECT_EQ(frame.x, -128.0f);
    EXPECT_EQ(frame.y, 128.0f);
    EXPECT_EQ(frame.width, 1024.0f);
    EXPECT_EQ(frame.height, 768.0f);

    struct Case {
        int32_t orientation;
        float a, b, c, d;
    };
    // The entries are cosine, sine, minus sine and cosine of the angle: a quarter turn for
    // orientation 3, and the opposite quarter turn for 4.
    for (const Case& c : {Case{3, 0, 1, -1, 0}, Case{4, 0, -1, 1, 0}}) {
        overlay.InterfaceOrientationChanged(c.orientation);
        const host::ViewTransform& t = overlay.View().Transform();
        EXPECT_EQ(t.a, c.a) << c.orientation;
        EXPECT_EQ(t.b, c.b) << c.orientation;
        EXPECT_EQ(t.c, c.c) << c.orientation;
        EXPECT_EQ(t.d, c.d) << c.orientation;
    }
    // Portrait orientations leave the transform as it was.
    overlay.InterfaceOrientationChanged(1);
    EXPECT_EQ(overlay.View().Transform().b, -1.0f);

    overlay.InterfaceIsRotating(180.0f);
    const host::ViewTransform& half = overlay.View().Transform();
    EXPECT_NEAR(half.a, -1.0f, 1e-6);
    EXPECT_NEAR(half.b, 0.0f, 1e-6);
    EXPECT_NEAR(half.c, 0.0f, 1e-6);
    EXPECT_NEAR(half.d, -1.0f, 1e-6);
    // The sine of a single-precision pi is about 9e-8 in size: within the tolerance above, yet not
    // zero.
    EXPECT_NE(half.b, 0.0f) << "pi in single precision leaves a trace";
    // 270 degrees is the same turn as -90, so this matches the matrix of orientation 4.
    overlay.InterfaceIsRotating(270.0f);
    EXPECT_NEAR(overlay.View().Transform().b, -1.0f, 1e-6);  // landscape left
}

TEST_F(Overlay, ThePageLoadsOnlyOnceTheViewHasGrownIn) {
    overlay.startup(kPage);
    EXPECT_TRUE(overlay.View().Shown());
    // The three steps add up to 0.1, 0.3 and 0.35 s. The page is requested only when the grow has
    // ended, which is between the last two.
    Advance(0.1);
    const float early = overlay.View().LayerScale();
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 0.5f);
    Advance(0.2);
    EXPECT_EQ(overlay.View().RequestUrl(), "") << "0.3 s is still growing";
    Advance(0.05);
    EXPECT_EQ(overlay.View().LayerScale(), 1.0f);
    EXPECT_EQ(overlay.View().RequestUrl(), kPage);
    // No application, so no network here: the load fails, and the view and its spinner step aside for the menu.
    EXPECT_TRUE(overlay.isError());
    EXPECT_TRUE(overlay.isComplete());
    EXPECT_FALSE(overlay.SpinnerShown());
    EXPECT_TRUE(overlay.View().Hidden());
    EXPECT_TRUE(opened.empty());

    // A second startup while the view is in the window is ignored.
    overlay.startup("https://games.example/other");
    EXPECT_EQ(overlay.Request(), kPage);
}

TEST_F(Overlay, EachLinkLoadsInsideClosesTheOverlayOrLeavesTheGame) {
    OpenGrown();
    opened.clear();
    EXPECT_TRUE(overlay.ShouldStartLoad(kPage, WebNavigationType::LinkClicked));
    // Navigation that is not a click loads inside the view whatever its host, as long as the
    // overlay is showing.
    for (WebNavigationType type : {WebNavigationType::FormSubmitted, WebNavigationType::BackForward,
                                   WebNavigationType::Reload, WebNavigationType::FormResubmitted}) {
        EXPECT_TRUE(overlay.ShouldStartLoad("https://anywhere.example/", type));
    }
    EXPECT_TRUE(opened.empty());

    EXPECT_FALSE(overlay.ShouldStartLoad("https://other/", WebNavigationType::LinkClicked));
    EXPECT_EQ(opened, std::vector<std::string>{"https://other/"});
    EXPECT_FALSE(overlay.uiHidden());
    EXPECT_EQ(owner.closed, 0);

    // The address is on the allowed host, yet the back marker wins: the link is not loaded, and
    // the owner is told at once, before the shrink has run.
    EXPECT_FALSE(overlay.ShouldStartLoad("https://games.example/x/TARVIX_BACK", WebNavigationType::LinkClicked));
    EXPECT_EQ(owner.closed, 1);
    EXPECT_TRUE(overlay.uiHidden());
    Advance(MoreGamesDelegate::kScaleSeconds);
    EXPECT_TRUE(overlay.isComplete());
    EXPECT_EQ(overlay.View().LayerScale(), 0.0f);

    // While hidden any other link brings it back rather than leaving the game.
    EXPECT_FALSE(overlay.ShouldStartLoad("https://other/", WebNavigationType::Other));
    EXPECT_FALSE(overlay.uiHidden());
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(Overlay, ShuttingDownWaitsForTheShrinkUnlessAlreadyHidden) {
    OpenGrown();
    overlay.shutdown();
    EXPECT_TRUE(overlay.View().Shown());
    // At 0.2 s the shrink is still running, so the view has to stay; at 0.4 s it is over and the
    // view is gone.
    Advance(0.2);
    EXPECT_TRUE(overlay.View().Shown());
    Advance(0.2);
    EXPECT_FALSE(overlay.View().Shown());

    // Opening again after a full shutdown also shows that the overlay can be reused.
    OpenGrown();
    overlay.hideUI();
    overlay.hideUI();  // one animation
    Advance(MoreGamesDelegate::kScaleSeconds);
    overlay.shutdown();
    EXPECT_FALSE(overlay.View().Shown()) << "hidden: the views go at once";
}

TEST_F(Overlay, AHideDuringTheGrowReportsTheGrowsEndWithoutLoading) {
    overlay.startup(kPage);
    // Hiding at 0.1 s replaces the unfinished grow, so completion is reported with no further time
    // passing.
    Advance(0.1);
    overlay.hideUI();
    EXPECT_TRUE(overlay.isComplete()) << "the replaced grow's end finds the overlay hiding";
    Advance(MoreGamesDelegate::kScaleSeconds);
    EXPECT_TRUE(opened.empty());
}

TEST_F(Overlay, APageOfAnotherHostOrOverHttpFailsToLoad) {
    // Each address breaks one condition: the first has the allowed host but the wrong scheme, the
    // second the right scheme but another host.
    for (const char* page : {"http://games.example/games/en", "https://elsewhere.example/games/en"}) {
        MoreGamesDelegate other(768.0f, 1024.0f, &owner, 0, 0);
        other.setAllowedPages("https://games.example");
        other.setOpener([this](const std::string& url) { opened.push_back(url); });
        other.startup(page);
        // Advance updates only the fixture's overlay, so the clock and this second overlay are
        // moved by hand, 400 ms being past the end of the grow.
        gNowNs += 400'000'000;
        other.update();
        EXPECT_TRUE(other.isError()) << page;
        EXPECT_TRUE(other.isComplete()) << page;
    }
    EXPECT_TRUE(opened.empty());
}

TEST(EaseInEaseOut, RunsFromZeroToOneSymmetricallyAndSlowAtBothEnds) {
    EXPECT_EQ(MoreGamesDelegate::EaseInEaseOut(0.0f), 0.0f);
    EXPECT_EQ(MoreGamesDelegate::EaseInEaseOut(1.0f), 1.0f);
    EXPECT_NEAR(MoreGamesDelegate::EaseInEaseOut(0.5f), 0.5f, 1e-4);
    // Symmetry means that the values at t and 1 - t add up to 1, so the slow start checked next
    // implies an equally slow end.
    EXPECT_NEAR(MoreGamesDelegate::EaseInEaseOut(0.2f) + MoreGamesDelegate::EaseInEaseOut(0.8f), 1.0f, 1e-4);
    EXPECT_LT(MoreGamesDelegate::EaseInEaseOut(0.1f), 0.1f);
    float last = 0.0f;
    // A hundred even steps, none of which may fall below the one before: the overlay must not
    // shrink back while it grows.
    for (int i = 1; i <= 100; ++i) {
        const float value = MoreGamesDelegate::EaseInEaseOut(float(i) / 100.0f);
        EXPECT_GE(value, last);
        last = value;
    }
}

}  // namespace
}  // namespace Kavo
