#include "host/headless/HeadlessView.h"
#include "host/headless/SurfacelessContexts.h"
#include "host/headless/VirtualClock.h"

#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <thread>

namespace host {
namespace {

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
    std::thread loader([&] {
        contexts.MakeLoadingCurrent();
        EXPECT_FALSE(contexts.IsMainCurrent());
        Gl<decltype(&glGenTextures)>("glGenTextures")(1, &name);
        Gl<decltype(&glBindTexture)>("glBindTexture")(GL_TEXTURE_2D, name);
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
    contexts.MakeLoadingCurrent();
    contexts.RestoreBinding(main);
    EXPECT_TRUE(contexts.IsMainCurrent());
}

TEST_P(SurfacelessTest, TheFailureSeamRefusesOnlyItsVersion) {
    VirtualClock clock;
    HeadlessView view(
        clock, [] {}, HeadlessGraphics::Surfaceless);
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
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) EXPECT_EQ(frame.At(x, y)[0], expected[y][x]) << x << "," << y;
    }
}

}  // namespace
}  // namespace host
