/*
 * Runs the headless host's GL contexts without a window surface and checks what they share and
 * show. The SurfacelessTest cases repeat for ES20 and ES11 and make contexts directly or through a
 * view, while the overlay case draws with real GL calls and reads the picture back as pixels. GL
 * functions are looked up by name through Gl and act on whichever context is current on the
 * calling thread, so contexts must be made before the first call. The last test needs no context,
 * as it turns a plain byte buffer.
 */
#include "host/headless/HeadlessView.h"
#include "host/headless/SurfacelessContexts.h"
#include "host/headless/VirtualClock.h"

#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <thread>

namespace host {
namespace {

// Looks a GL function up at run time, with the caller giving its type through decltype of the
// header's declaration. The result is called unchecked, so the name string and the type must
// belong to the same function.
template <typename Function>
Function Gl(const char* name) {
    return reinterpret_cast<Function>(eglGetProcAddress(name));
}

class SurfacelessTest : public ::testing::TestWithParam<GlesVersion> {};

TEST_P(SurfacelessTest, BothContextsAreCurrentWithoutASurfaceAndShareTheirObjects) {
    SurfacelessContexts contexts;
    ASSERT_TRUE(contexts.Make(GetParam()));
    EXPECT_TRUE(contexts.IsMainCurrent());
    EXPECT_EQ(eglGetCurrentSurface(EGL_DRAW), EGL_NO_SURFACE);
    GLuint name = 0;
    // The loading context is used on a second thread because a context can be current on only one
    // thread at a time, and main stays current on this one.
    std::thread loader([&] {
        contexts.MakeLoadingCurrent();
        EXPECT_FALSE(contexts.IsMainCurrent());
        Gl<decltype(&glGenTextures)>("glGenTextures")(1, &name);
        // glGenTextures only reserves a name; it becomes a texture object at its first bind, and
        // without that glIsTexture below would answer false.
        Gl<decltype(&glBindTexture)>("glBindTexture")(GL_TEXTURE_2D, name);
        // Completes the loader's commands before main looks at the object they made.
        Gl<decltype(&glFinish)>("glFinish")();
        contexts.ReleaseCurrent();
    });
    loader.join();
    ASSERT_NE(name, 0u);
    EXPECT_TRUE(Gl<decltype(&glIsTexture)>("glIsTexture")(name));
}

TEST_P(SurfacelessTest, ABindingTakenIsMadeCurrentAgain) {
    SurfacelessContexts contexts;
    ASSERT_TRUE(contexts.Make(GetParam()));
    const View::ContextBinding main = contexts.CurrentBinding();
    // Displaces main on this same thread, so the restore below has something to undo.
    contexts.MakeLoadingCurrent();
    contexts.RestoreBinding(main);
    EXPECT_TRUE(contexts.IsMainCurrent());
}

TEST_P(SurfacelessTest, TheFailureSeamRefusesOnlyItsVersion) {
    VirtualClock clock;
    HeadlessView view(
        clock, [] {}, HeadlessGraphics::Surfaceless);
    // The switch is a free function that takes no view, so it must be turned off again below. The
    // checks between are EXPECT, not ASSERT, so a failure still reaches that reset.
    FailContextCreation(GetParam(), true);
    EXPECT_FALSE(view.MakeContexts(GetParam()));
    const GlesVersion other = GetParam() == GlesVersion::ES20 ? GlesVersion::ES11 : GlesVersion::ES20;
    EXPECT_TRUE(view.MakeContexts(other));
    FailContextCreation(GetParam(), false);
    EXPECT_TRUE(view.MakeContexts(GetParam()));
    EXPECT_TRUE(view.IsMainContextCurrent());
}

INSTANTIATE_TEST_SUITE_P(Versions, SurfacelessTest, ::testing::Values(GlesVersion::ES20, GlesVersion::ES11),
                         [](const ::testing::TestParamInfo<GlesVersion>& info) {
                             return info.param == GlesVersion::ES20 ? "ES20" : "ES11";
                         });

TEST(HeadlessViewShot, AnOverlayShowsInPlaceOfTheFrameUntilTheNextFrame) {
    VirtualClock clock;
    HeadlessView view(
        clock, [] {}, HeadlessGraphics::Surfaceless);
    ASSERT_TRUE(view.MakeContexts(GlesVersion::ES20));
    view.Show();
    // A portrait framebuffer of 6x8 pixels cleared to blue: the landscape frame is 8x6.
    constexpr int kWidth = 6;
    constexpr int kHeight = 8;
    GLuint texture = 0;
    GLuint framebuffer = 0;
    Gl<decltype(&glGenTextures)>("glGenTextures")(1, &texture);
    Gl<decltype(&glBindTexture)>("glBindTexture")(GL_TEXTURE_2D, texture);
    // A null pointer allocates storage without filling it; the clear below gives the pixels their
    // first defined value.
    Gl<decltype(&glTexImage2D)>("glTexImage2D")(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA,
                                                GL_UNSIGNED_BYTE, nullptr);
    Gl<decltype(&glGenFramebuffers)>("glGenFramebuffers")(1, &framebuffer);
    Gl<decltype(&glBindFramebuffer)>("glBindFramebuffer")(GL_FRAMEBUFFER, framebuffer);
    Gl<decltype(&glFramebufferTexture2D)>("glFramebufferTexture2D")(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                                                    texture, 0);
    Gl<decltype(&glClearColor)>("glClearColor")(0, 0, 1, 1);
    Gl<decltype(&glClear)>("glClear")(GL_COLOR_BUFFER_BIT);
    const FramebufferPicture picture{framebuffer, texture, kWidth, kHeight, kWidth, kHeight};
    EXPECT_TRUE(view.ShownPicture().empty());
    view.ShowFramebuffer(picture);
    // Shown pixels are words of alpha, red, green and blue from the top byte down, so the clear to
    // (0, 0, 1, 1) reads as 0xFF0000FF.
    constexpr uint32_t kBlue = 0xFF0000FF;
    EXPECT_EQ(view.ShownPicture(), std::vector<uint32_t>(kWidth * kHeight, kBlue));

    // An overlay at the view's own pixels, red on its left half and green on its right, sampled to the frame.
    view.ShowOverlay([](uint32_t* pixels, int width, int height) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                pixels[size_t(y) * size_t(width) + size_t(x)] = x < width / 2 ? 0xFFFF0000 : 0xFF00FF00;
        }
    });
    EXPECT_TRUE(view.IsOverlayShowing());
    const std::vector<uint32_t> covered = view.ShownPicture();
    ASSERT_EQ(covered.size(), size_t(kWidth * kHeight));
    // The shown picture is landscape, so the constants trade places: 6 rows of 8 pixels, with a
    // stride of kHeight. Columns 0 to 3 are red and 4 to 7 green.
    for (int y = 0; y < kWidth; ++y) {
        for (int x = 0; x < kHeight; ++x) {
            EXPECT_EQ(covered[size_t(y) * kHeight + size_t(x)], x < kHeight / 2 ? 0xFFFF0000u : 0xFF00FF00u)
                << x << "," << y;
        }
    }
    // The game's next frame shows again.
    view.ShowFramebuffer(picture);
    EXPECT_FALSE(view.IsOverlayShowing());
    EXPECT_EQ(view.ShownPicture(), std::vector<uint32_t>(kWidth * kHeight, kBlue));
    Gl<decltype(&glDeleteFramebuffers)>("glDeleteFramebuffers")(1, &framebuffer);
    Gl<decltype(&glDeleteTextures)>("glDeleteTextures")(1, &texture);
}

TEST(TurnUpright, APortraitFramebufferBecomesTheLandscapePictureOfOrientationThree) {
    // A 2x3 portrait framebuffer, GL's row 0 at the bottom; each pixel's red byte is its number.
    constexpr int kWidth = 2;
    constexpr int kHeight = 3;
    std::vector<uint8_t> portrait(kWidth * kHeight * 4);
    for (int i = 0; i < kWidth * kHeight; ++i) portrait[size_t(i) * 4] = uint8_t(i);
    const Frame frame = TurnUpright(portrait, kWidth, kHeight);
    ASSERT_EQ(frame.width, kHeight);
    ASSERT_EQ(frame.height, kWidth);
    // Picture (x, y) is view pixel (1 - y, x) from the top, which is GL row 2 - x.
    const int expected[2][3] = {{5, 3, 1}, {4, 2, 0}};
    // At (0, 0) the rule picks column 1 of GL row 2, number 2 * 2 + 1 = 5; at (2, 1) it picks
    // column 0 of row 0, number 0.
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) EXPECT_EQ(frame.At(x, y)[0], expected[y][x]) << x << "," << y;
    }
}

}  // namespace
}  // namespace host
