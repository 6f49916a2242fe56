/*
 * Shows the view in a real window on an X server and checks screenshots of it pixel by pixel, once
 * with ES 1.1 and once with ES 2.0. The ViewWindow tests drive the window host by hand: Launch
 * makes the view and waits until it is active, then a test draws into the view's framebuffer,
 * swaps, lets the loop run and takes the screenshot. The framebuffer is portrait while the window
 * shows a landscape picture centred between black bars, so expected window columns are a bar's
 * width plus a picture column. The last test runs the whole application instead and works from a
 * timer in its run loop.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "framework/render/gles/ESRenderer.h"
#include "framework/render/gles/GlesEntryPoints.h"
#include "host/movie/MoviePlayer.h"
#include "host/window/WindowHost.h"
#include "tests/framework/render/gles/view/ViewRun.h"
#include "tests/host/headless/Recorder.h"
#include "tests/host/window/WindowFixture.h"
#include "tests/host/window/XServer.h"

namespace fs = std::filesystem;

namespace Kavo::test {
namespace {

using host::test::RunProgram;

// Limits the timer-driven application test: once it has passed, the window is closed and the test
// fails on the missing screenshot instead of hanging.
constexpr auto kPatience = std::chrono::seconds(10);

/// Makes the view with a renderer at launch, gives it a content scale, then shows it.
class ShowingListener : public host::LifeRecorder {
public:
    // Keeps a reference to the host, so the host has to be made before the listener.
    ShowingListener(host::Host& host, bool es20, float scale) : mHost(host), mES20(es20), mScale(scale) {}
    void DidFinishLaunching() override {
        // The base class records the event in the list that Launch searches.
        LifeRecorder::DidFinishLaunching();
        host::View& view = mHost.CreateView(host::ViewOptions{mES20, &MakeESRenderer});
        // The scale must be set before the view is shown, because the framebuffer takes its size
        // from the first layout and keeps it.
        view.SetContentScale(mScale);
        view.Show();
    }

private:
    host::Host& mHost;
    bool mES20;
    float mScale;
};

// The parameter is the version: true asks for an ES 2.0 view, false for ES 1.1.
class ViewWindow : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The window is what these show: without an X server they fail rather than pass unseen.
        ASSERT_TRUE(host::test::XServerReady()) << "no X server could be started";
    }
    void TearDown() override {
        listener.reset();
        windowHost.reset();
    }

    void Launch(float scale = 1) {
        windowHost = std::make_unique<host::WindowHost>(options);
        listener = std::make_unique<ShowingListener>(*windowHost, GetParam(), scale);
        windowHost->Begin(*listener);
        // The tests use View() straight after this, so the wait must not end before launching has
        // made the view and the recorder has noted "active".
        ASSERT_TRUE(Await([&] {
            return std::find(listener->events.begin(), listener->events.end(), "active") != listener->events.end();
        }));
    }
    bool Await(const std::function<bool()>& done) { return host::test::AwaitOn(*windowHost, done); }
    host::EglView& View() { return *windowHost->GetWindowView(); }
    void ResizeTo(int width, int height) { ASSERT_TRUE(host::test::MoveAndResize(*windowHost, width, height)); }

    host::test::WindowTestSupport support{"render-window"};
    // Refers to an object inside support, so support must stay declared above it; members are
    // initialised in the order of declaration.
    host::Options& options = support.HostOptions();
    std::unique_ptr<host::WindowHost> windowHost;
    std::unique_ptr<ShowingListener> listener;
};

/// The calls both versions share, from the table of the view's version.
template <typename Action>
void WithGl(host::View& view, Action&& action) {
    // The action gets the function table, the framebuffer target and a bind function, because ES
    // 1.1 has framebuffers only under OES names. It is compiled once for each table type, so its
    // body must be valid for both.
    if (view.IsOpenGLES20()) {
        action(Gles2(), GL_FRAMEBUFFER, [](GLuint name) { Gles2().BindFramebuffer(GL_FRAMEBUFFER, name); });
    } else {
        action(Gles1(), GL_FRAMEBUFFER_OES, [](GLuint name) { Gles1().BindFramebufferOES(GL_FRAMEBUFFER_OES, name); });
    }
}

/// Grey everywhere and a white 8x8 square whose top-left corner, as the player sees it, is picture point (10, 10):
/// in the portrait view that square is x 750 to 757, y 10 to 17, and GL counts rows from the bottom (1024 - 18).
void PaintGreyWithAWhiteSquare(host::View& view) {
    // GL calls act on the calling thread's current context, so this has to come before anything
    // else here.
    view.SetCurrentContext();
    WithGl(view, [&](const auto& gl, GLenum, auto bind) {
        bind(view.GetSysFBO());
        gl.Viewport(0, 0, view.PixelWidth(), view.PixelHeight());
        gl.ClearColor(0.5f, 0.5f, 0.5f, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        // glClear obeys the scissor box, so the second clear paints only the square and leaves the
        // grey around it.
        gl.Enable(GL_SCISSOR_TEST);
        // The player's column 10 is framebuffer x 767 - 10 = 757 and column 17 is 750, so the box
        // starts at 750. Rows 10 to 17 from the top are GL rows 1013 down to 1006, and 1006 is
        // 1024 - 18.
        gl.Scissor(750, 1024 - 18, 8, 8);
        gl.ClearColor(1, 1, 1, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        // The scissor test is context state; left on, it would cut whatever is drawn or cleared
        // next in this context.
        gl.Disable(GL_SCISSOR_TEST);
    });
}

// Half of full scale comes out near 132 in five bits and near 130 in six, so green may differ a
// little from red while blue must equal it.
bool IsGrey(const host::test::Screenshot& shot, int x, int y) {
    const auto p = shot.At(x, y);
    // RGB 565 keeps half of full scale as 16/31 and 32/63.
    return p.r >= 120 && p.r <= 136 && std::abs(p.g - p.r) <= 4 && p.b == p.r;
}

// Used with 0 and 255, which keep their exact value at any channel depth, so no tolerance is
// needed.
bool Is(const host::test::Screenshot& shot, int x, int y, int value) {
    const auto p = shot.At(x, y);
    return p.r == value && p.g == value && p.b == value;
}

TEST_P(ViewWindow, ShowsThePortraitFramebufferUprightBetweenBlackBars) {
    Launch();
    EXPECT_EQ(View().IsOpenGLES20(), GetParam());
    EXPECT_NE(View().GetSysFBO(), 0u);
    // The picture keeps its 1024x768 size, so each bar is (1200 - 1024) / 2 = 88 wide: columns 0
    // to 87 and 1112 to 1199 are black, 88 to 1111 are picture.
    ResizeTo(1200, 768);
    PaintGreyWithAWhiteSquare(View());
    host::test::Screenshot shot;
    for (int i = 0; i < 3; ++i) {  // present again after the X server has settled the window
        // The picture is drawn once and swapped three times, so the check relies on a swap leaving
        // the framebuffer's contents as they are.
        View().SwapBuffers();
        // Lets the loop run for 50 ms, given in nanoseconds, so that window events are handled
        // between swaps.
        windowHost->RunUntil(windowHost->GetClock().NowNs() + 50'000'000);
    }
    ASSERT_TRUE(host::test::TakeScreenshot(View().X11Window(), shot));
    ASSERT_EQ(shot.width, 1200);
    ASSERT_EQ(shot.height, 768);
    for (int y : {0, 384, 767}) {
        EXPECT_TRUE(Is(shot, 0, y, 0) && Is(shot, 87, y, 0)) << "left bar, row " << y;
        EXPECT_TRUE(Is(shot, 1112, y, 0) && Is(shot, 1199, y, 0)) << "right bar, row " << y;
        EXPECT_TRUE(IsGrey(shot, 88, y) && IsGrey(shot, 1111, y)) << "picture edges, row " << y;
    }
    // The square's corners are 88 + 10 = 98 and 98 + 7 = 105 across; the rows stay 10 to 17
    // because there is no bar above.
    EXPECT_TRUE(Is(shot, 98, 10, 255) && Is(shot, 105, 10, 255) && Is(shot, 98, 17, 255) && Is(shot, 105, 17, 255))
        << "the square";
    EXPECT_TRUE(IsGrey(shot, 97, 10) && IsGrey(shot, 106, 10) && IsGrey(shot, 98, 9) && IsGrey(shot, 98, 18))
        << "around the square";
}

bool IsColour(const host::test::Screenshot& shot, int x, int y, int r, int g, int b) {
    const auto p = shot.At(x, y);
    return p.r == r && p.g == g && p.b == b;
}

/// A 512x384 movie picture, red over blue on the left and green on the right, laid unscaled as the movie view
/// shows it: in a 1200x768 window it covers window x 344 to 855, y 192 to 575, black around it, whatever the game
/// last showed.
TEST_P(ViewWindow, AMoviePictureShowsOverTheGameWhereTheMovieViewLaysIt) {
    Launch();
    ResizeTo(1200, 768);
    PaintGreyWithAWhiteSquare(View());
    // The game's picture is presented first, so that the black points checked below prove that the
    // overlay replaced it.
    View().SwapBuffers();
    View().SwapBuffers();
    host::MovieFrame frame;
    frame.width = 512;
    frame.height = 384;
    frame.pixels.resize(size_t(frame.width) * size_t(frame.height));
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            // Pixels are 0xAARRGGBB. Splitting at column 256 and row 192, the middle of the frame,
            // gives the sides and halves different colours, so a mirrored or turned movie would
            // fail.
            frame.pixels[size_t(y) * size_t(frame.width) + size_t(x)] =
                x >= 256 ? 0xFF00FF00u : (y < 192 ? 0xFFFF0000u : 0xFF0000FFu);
        }
    }
    int painted = 0;
    host::test::Screenshot shot;
    for (int i = 0; i < 3; ++i) {
        // The painter is given the picture's 1024x768 pixels, not the window's 1200x768; the bars
        // are outside its reach.
        View().ShowOverlay([&](uint32_t* pixels, int width, int height) {
            EXPECT_EQ(width, 1024);
            EXPECT_EQ(height, 768);
            // Unscaled, the frame is centred: (1024 - 512) / 2 = 256 and 88 for the bar give
            // column 344, and (768 - 384) / 2 gives row 192.
            host::LayMovieFrame(frame, host::MovieScaling::None, pixels, width, height);
            ++painted;
        });
        windowHost->RunUntil(windowHost->GetClock().NowNs() + 50'000'000);
    }
    // One call of the painter for each ShowOverlay, neither skipped nor repeated.
    EXPECT_EQ(painted, 3);
    ASSERT_TRUE(host::test::TakeScreenshot(View().X11Window(), shot));
    ASSERT_EQ(shot.width, 1200);
    // Both bars, the spot (98, 10) where the game's white square was, and one point just outside
    // each of the movie's four sides.
    for (auto [x, y] : {std::pair{0, 384}, {98, 10}, {343, 384}, {600, 191}, {856, 384}, {600, 576}, {1199, 767}}) {
        EXPECT_TRUE(Is(shot, x, y, 0)) << "black at " << x << "," << y;
    }
    // Opposite corners of the red part; the blue and green parts are checked in the same way, so
    // each boundary is exact to the pixel.
    for (auto [x, y] : {std::pair{344, 192}, {599, 383}}) {
        EXPECT_TRUE(IsColour(shot, x, y, 255, 0, 0)) << "red at " << x << "," << y;
    }
    for (auto [x, y] : {std::pair{344, 384}, {599, 575}}) {
        EXPECT_TRUE(IsColour(shot, x, y, 0, 0, 255)) << "blue at " << x << "," << y;
    }
    for (auto [x, y] : {std::pair{600, 192}, {855, 575}}) {
        EXPECT_TRUE(IsColour(shot, x, y, 0, 255, 0)) << "green at " << x << "," << y;
    }
}

TEST_P(ViewWindow, TheLoadingContextSharesTheMainContextsObjects) {
    Launch();
    GLuint name = 0;
    std::thread loader([&] {
        View().SetLoadingContext();
        WithGl(View(), [&](const auto& gl, GLenum, auto) {
            gl.GenTextures(1, &name);
            // A generated name becomes a texture only when it is first bound; without this
            // glIsTexture would answer false even in a sharing context.
            gl.BindTexture(GL_TEXTURE_2D, name);
            // Waits until the commands are carried out, so the other context can rely on the
            // object.
            gl.Finish();
        });
        // The context must not stay current on a thread that is about to end.
        View().ReleaseCurrentContext();
    });
    // After the join the name written by the loader can be read here without a lock.
    loader.join();
    ASSERT_NE(name, 0u);
    View().SetCurrentContext();
    const auto isTexture = reinterpret_cast<GLboolean (*)(GLuint)>(eglGetProcAddress("glIsTexture"));
    EXPECT_TRUE(isTexture(name));
}

TEST_P(ViewWindow, TheSystemFramebufferTakesThePixelSizeOfTheFirstLayoutOnly) {
    // At scale 2 the 768x1024 view gets a framebuffer of 1536x2048 pixels.
    Launch(2);
    // A later layout at another scale changes nothing.
    View().SetContentScale(1);
    View().LayoutSubviews();
    View().SetCurrentContext();
    uint8_t corner[4] = {};
    GLenum status = 0;
    WithGl(View(), [&](const auto& gl, GLenum framebufferTarget, auto bind) {
        bind(View().GetSysFBO());
        // The discarded branch is not compiled for the given table type, which matters because
        // each table has the status check under a different name.
        if constexpr (std::is_same_v<std::decay_t<decltype(gl)>, Gles2Functions>) {
            status = gl.CheckFramebufferStatus(framebufferTarget);
        } else {
            // Translates the OES answer into the common constant, so a single check after the
            // lambda serves both versions.
            status = gl.CheckFramebufferStatusOES(framebufferTarget) == GL_FRAMEBUFFER_COMPLETE_OES
                         ? GL_FRAMEBUFFER_COMPLETE
                         : 0;
        }
        gl.Viewport(0, 0, 1536, 2048);
        gl.ClearColor(0, 1, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        // The last pixel of a 1536x2048 framebuffer. It lies outside a 768x1024 one, where the
        // read could not be relied on to give the green of the clear.
        gl.ReadPixels(1535, 2047, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
    });
    EXPECT_EQ(status, GLenum(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(corner[0], 0);
    EXPECT_EQ(corner[1], 255);
}

INSTANTIATE_TEST_SUITE_P(Versions, ViewWindow, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "ES20" : "ES11"; });

// ---- The application's own picture -----------------------------------------------------------------------------

class ApplicationWindow : public ViewWindow {};

/// The game draws a white 8x8 marker at (10, 10) on grey; in a 1280x768 window the 1024x768 picture sits between
/// two black bars of 128 pixels, so the marker's corner is at window (138, 10).
TEST_P(ApplicationWindow, AMarkerTheGameDrawsAtTenTenIsAtWindow138TenBetweenBarsOf128) {
    // A host of the test's own: Launch is not called, so the fixture's windowHost stays empty.
    host::WindowHost runHost(options);
    int draws = 0;
    // The timer moves one way through these phases: resize once the game has drawn three frames,
    // wait for the new size, let the picture settle, take the screenshot.
    enum class Phase { Starting, Resizing, Settling, Done } phase = Phase::Starting;
    int settleTicks = 0;
    host::test::Screenshot shot;
    bool shotTaken = false;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // RunApplication blocks below, so the work on the window has to happen from a timer inside its
    // loop, every 50 ms.
    runHost.GetRunLoop().AddTimer(0.05, [&] {
        const std::string window = std::to_string(runHost.GetWindowView()->X11Window());
        if (phase == Phase::Starting && draws >= 3) {
            RunProgram({"xdotool", "windowmove", window, "0", "0"});
            RunProgram({"xdotool", "windowsize", window, "1280", "768"});
            phase = Phase::Resizing;
        } else if (phase == Phase::Resizing) {
            int width = 0;
            int height = 0;
            // The resize is only a request to the X server, so the phase changes when SDL reports
            // the new size.
            SDL_GetWindowSize(runHost.GetWindowView()->Window(), &width, &height);
            if (width == 1280 && height == 768) phase = Phase::Settling;
        } else if (phase == Phase::Settling && ++settleTicks == 4) {
            // Reached on the fourth tick after the size was seen, about 0.2 s later; the tick
            // count rises only in the Settling phase.
            shotTaken = host::test::TakeScreenshot(runHost.GetWindowView()->X11Window(), shot);
            phase = Phase::Done;
        }
        if (phase == Phase::Done || std::chrono::steady_clock::now() > deadline) {
            // Closing the window ends the run. After the deadline this happens without a
            // screenshot, and shotTaken stays false.
            RunProgram({"xdotool", "windowclose", window});
        }
    });
    const auto paint = [&](Graphics& g) {
        ++draws;
        g.SetColor(Color(128, 128, 128));
        g.FillRect(0, 0, 1024, 768);
        g.SetColor(Color(255, 255, 255));
        g.FillRect(10, 10, 8, 8);
    };
    ASSERT_EQ(RunApplication(runHost, [&] { return std::make_unique<PictureApp>(GetParam(), paint); }), 0);
    ASSERT_TRUE(shotTaken);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 768);
    // The bars are (1280 - 1024) / 2 = 128 wide, so the picture covers columns 128 to 1151.
    for (int y : {0, 384, 767}) {
        EXPECT_TRUE(Is(shot, 0, y, 0) && Is(shot, 127, y, 0)) << "left bar, row " << y;
        EXPECT_TRUE(Is(shot, 1152, y, 0) && Is(shot, 1279, y, 0)) << "right bar, row " << y;
        EXPECT_TRUE(IsGrey(shot, 128, y) && IsGrey(shot, 1151, y)) << "picture edges, row " << y;
    }
    // The marker runs from 128 + 10 = 138 to 145 across and from 10 to 17 down; these are two
    // opposite corners.
    EXPECT_TRUE(Is(shot, 138, 10, 255) && Is(shot, 145, 17, 255)) << "the marker";
    EXPECT_TRUE(IsGrey(shot, 137, 10) && IsGrey(shot, 138, 9) && IsGrey(shot, 146, 17) && IsGrey(shot, 145, 18))
        << "around the marker";
}

INSTANTIATE_TEST_SUITE_P(Versions, ApplicationWindow, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "ES20" : "ES11"; });

}  // namespace
}  // namespace Kavo::test
