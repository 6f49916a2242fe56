/*
 * Runs the picture application on a headless host and checks which OpenGL ES version the view, the
 * driver and the device settle on, what a frame looks like, in what order a present works, and how
 * images are stored when textures must have power-of-two sides. A test schedules its probes with
 * At and only then calls Run, which blocks until the close. The probes run inside the loop while
 * the application lives and copy what they see into locals. Those locals are compared after Run
 * has returned, when app must no longer be used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/graphics/RenderDevice3D.h"
#include "framework/graphics/files/ImageLib.h"
#include "framework/render/gles/GlCallRecorder.h"
#include "framework/render/gles/GlesEntryPoints.h"
#include "framework/render/gles/ImageRenderData.h"
#include "framework/resources/BundleLayout.h"
#include "framework/resources/ResStreamsDriver.h"
#include "host/core/View.h"
#include "tests/framework/render/gles/view/ViewRun.h"

namespace Kavo::test {
namespace {

// With a frame due every 1/30 s, about six have been due by 200 ms, well past the first swap,
// which shows nothing.
constexpr uint64_t kSettledMs = 200;  // a few frames in
// Has to lie after the latest probe, at kSettledMs + 40 = 240 ms; a probe that the close overtakes
// would leave its locals at their starting values.
constexpr uint64_t kCloseMs = 300;

// ---- The back end's choice ------------------------------------------------------------------------------------

struct Choice {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::optional<bool> useGles20;  // "drivers.ios.use_gles20", unset when none
    bool failES20;                  // the ES 2.0 contexts cannot be made
    bool gles1;                     // the command line's --gles1
    // The version expected of the view and of the driver alike.
    bool es20;
    // Compared as a whole word, so an extra capability bit fails as surely as a missing one.
    uint32_t capabilities;
    // Compared exactly, with its leading space.
    const char* info;
};

// ES 2.0 needs three things at once: the key set to true, contexts that can be made, and no
// --gles1. One row has them; each of the others lacks one and expects ES 1.1, still with exit code
// 0.
const Choice kChoices[] = {
    {"KeyAbsent", std::nullopt, false, false, false, 0x08, " MAX_TEX=16384"},
    {"KeyFalse", false, false, false, false, 0x08, " MAX_TEX=16384"},
    {"KeyTrue", true, false, false, true, 0x10E, " MAX_TEX=2048"},
    {"KeyTrueButES20Fails", true, true, false, false, 0x08, " MAX_TEX=16384"},
    {"KeyTrueAndGles1", true, false, true, false, 0x08, " MAX_TEX=16384"},
};

// ViewRun already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base. The plain TEST_F below shares the fixture and
// must not call GetParam.
class BackEndChoice : public ViewRun, public ::testing::WithParamInterface<Choice> {
protected:
    void TearDown() override {
        // These switches are not part of the host object and so outlast it. Both are put back
        // whatever the test set, or later tests in the same process would be refused their
        // contexts.
        host::FailContextCreation(host::GlesVersion::ES20, false);
        host::FailContextCreation(host::GlesVersion::ES11, false);
        ViewRun::TearDown();
    }
};

TEST_P(BackEndChoice, PicksTheDeviceOfTheViewsRenderer) {
    const Choice& choice = GetParam();
    // Options must be complete before the first At or Run, because Host() builds the host from
    // them on its first use.
    options.gles1 = choice.gles1;
    host::FailContextCreation(host::GlesVersion::ES20, choice.failES20);
    // Starts at the opposite of the expected answer, so a probe that never ran fails the
    // comparisons instead of passing them.
    bool viewES20 = !choice.es20;
    bool driverES20 = !choice.es20;
    uint32_t capabilities = 0;
    std::string info;
    At(kSettledMs, [&] {
        viewES20 = View().IsOpenGLES20();
        iPhoneOSGraphicsDriver* driver = app->GetGraphics();
        driverES20 = driver->IsOpenGLES20();
        RenderDevice3D* device = driver->GetActiveDevice();
        // An ASSERT leaves only this lambda; the run goes on to its close, and the failure stays
        // recorded.
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(driver->GetRenderDevice3D(kActiveRenderDevice), device);
        capabilities = device->GetCapabilities();
        info = device->GetInfoString(DeviceInfo::Capabilities);
    });
    // The empty paint is allowed: PaintWidget skips it, and the choice of device does not depend
    // on what is drawn.
    ASSERT_EQ(Run(choice.useGles20, {}, kCloseMs), 0);
    EXPECT_EQ(viewES20, choice.es20);
    EXPECT_EQ(driverES20, choice.es20);
    EXPECT_EQ(capabilities, choice.capabilities);
    EXPECT_EQ(info, choice.info);
}

INSTANTIATE_TEST_SUITE_P(Keys, BackEndChoice, ::testing::ValuesIn(kChoices),
                         [](const ::testing::TestParamInfo<Choice>& info) { return info.param.name; });

// Without any context the devices would call GL with none current: the start stops there and says why.
TEST_F(BackEndChoice, WithoutEitherVersionTheGameDoesNotRun) {
    // Refusing ES 2.0 alone would only lead to the ES 1.1 fallback of the KeyTrueButES20Fails row,
    // so both versions are refused.
    host::FailContextCreation(host::GlesVersion::ES20, true);
    host::FailContextCreation(host::GlesVersion::ES11, true);
    EXPECT_NE(Run(true, {}, kCloseMs), 0);
}

// ---- Frames -----------------------------------------------------------------------------------------------------

class Frames : public ViewRun, public ::testing::WithParamInterface<bool> {};

const Color kGrey(128, 128, 128);
const Color kWhite(255, 255, 255);

/// Grey everywhere and a white 8x8 square whose top-left corner is game pixel (10, 10).
void PaintGreyWithAWhiteSquare(Graphics& g) {
    // The grey has to come first, since it covers the whole picture; the white then replaces
    // pixels 10 to 17 in both directions.
    g.SetColor(kGrey);
    g.FillRect(0, 0, 1024, 768);
    g.SetColor(kWhite);
    g.FillRect(10, 10, 8, 8);
}

// In RGB 565, 16/31 of 255 is about 132 and 32/63 about 130, hence the range and the tolerance of
// 4 for green. Red and blue have five bits each and must come out equal.
bool IsGrey(const host::Frame& frame, int x, int y) {
    const std::array<int, 4> p = PixelOf(frame, x, y);
    // RGB 565 keeps 128 as 16/31 and 32/63 of full scale.
    return p[0] >= 120 && p[0] <= 136 && std::abs(p[1] - p[0]) <= 4 && p[2] == p[0];
}

// Needs no tolerance: full scale stays 255 whether a channel has five, six or eight bits. Alpha
// must be opaque too.
bool IsWhite(const host::Frame& frame, int x, int y) {
    return PixelOf(frame, x, y) == std::array<int, 4>{255, 255, 255, 255};
}

TEST_P(Frames, TheFirstSwapShowsNothingAndEveryLaterOneShowsTheFrameUprightInTheLandscapePicture) {
    std::vector<std::pair<int, int>> swapsAtDraw;  // presents requested and frames shown, as each frame is drawn
    host::Frame frame;
    At(kSettledMs, [&] { frame = View().LastFrame(); });
    ASSERT_EQ(Run(
                  GetParam(),
                  [&](Graphics& g) {
                      // Read before painting, so entry n holds the counts after n presents: (0,
                      // 0), then (1, 0) because the first present shows nothing, then (2, 1).
                      swapsAtDraw.emplace_back(View().PresentCount(), View().ShownFrameCount());
                      PaintGreyWithAWhiteSquare(g);
                  },
                  kCloseMs),
              0);
    // Guards the three indexed reads below.
    ASSERT_GE(swapsAtDraw.size(), 3u);
    EXPECT_EQ(swapsAtDraw[0], std::make_pair(0, 0));
    EXPECT_EQ(swapsAtDraw[1], std::make_pair(1, 0));
    EXPECT_EQ(swapsAtDraw[2], std::make_pair(2, 1));

    // The size stops the test if it is wrong, because the pixels read below reach (1023, 767).
    ASSERT_EQ(frame.width, 1024);
    ASSERT_EQ(frame.height, 768);
    // The square lies close to one corner on purpose: a picture turned or mirrored would carry it
    // to another corner and leave grey here.
    EXPECT_TRUE(IsWhite(frame, 10, 10) && IsWhite(frame, 17, 10) && IsWhite(frame, 10, 17) && IsWhite(frame, 17, 17))
        << "the square";
    EXPECT_TRUE(IsGrey(frame, 9, 10) && IsGrey(frame, 18, 10) && IsGrey(frame, 10, 9) && IsGrey(frame, 10, 18))
        << "around the square";
    EXPECT_TRUE(IsGrey(frame, 0, 0) && IsGrey(frame, 1023, 0) && IsGrey(frame, 0, 767) && IsGrey(frame, 1023, 767))
        << "the corners";
}

TEST_P(Frames, PresentDrawsTheBatchSwapsAndThenClearsTheFramebufferToBlack) {
    // Recording lasts as long as the recorder exists; the optional lets one probe begin it and a
    // later one end it.
    std::optional<GlCallRecorder> recorder;
    std::vector<GlCall> frameCalls;
    host::Frame shown;
    std::vector<uint8_t> afterwards;
    // Recording starts after one frame, ends after the next.
    At(kSettledMs, [&] { recorder.emplace(); });
    // 40 ms is a little more than the 33.3 ms between frames, so a frame falls between the two
    // probes.
    At(kSettledMs + 40, [&] {
        // The calls are copied out before the recorder goes, and before ReadPixels makes GL calls
        // of its own, so that the frame's glClear is still the last one.
        frameCalls = recorder->Calls();
        recorder.reset();
        shown = View().LastFrame();
        afterwards = View().Contexts().ReadPixels(View().GetSysFBO(), 1, 1);
    });
    ASSERT_EQ(Run(GetParam(), PaintGreyWithAWhiteSquare, kCloseMs), 0);

    ASSERT_GE(frameCalls.size(), 2u);
    const GlCall& last = frameCalls.back();
    EXPECT_EQ(last, (GlCall{"glClear", GlArguments(GL_COLOR_BUFFER_BIT)})) << last.ToString();
    // The widget's fills are drawn by the present's flush.
    const auto drawn = std::find_if(frameCalls.rbegin(), frameCalls.rend(),
                                    [](const GlCall& call) { return call.name == "glDrawArrays"; });
    EXPECT_NE(drawn, frameCalls.rend());
    // The shown frame is white here while the framebuffer read afterwards is black. Only the order
    // draw, swap, clear gives both.
    EXPECT_TRUE(IsWhite(shown, 10, 10)) << "the swap came after the draw";
    ASSERT_EQ(afterwards.size(), 4u);
    EXPECT_EQ(afterwards, (std::vector<uint8_t>{0, 0, 0, 255})) << "the clear came after the swap";
}

// Mesa reads its extension override once per process: this runs in a program run of its own (see CMakeLists.txt).
class WithoutNonPowerOfTwo : public ViewRun {
protected:
    void SetUp() override {
        // In Mesa's override a leading minus takes an extension away. Without it the skip returns
        // before the base SetUp, and googletest does not run the test's body.
        const char* override = std::getenv("MESA_EXTENSION_OVERRIDE");
        if (override == nullptr || std::string(override).find("-GL_OES_texture_npot") == std::string::npos) {
            GTEST_SKIP() << "runs under MESA_EXTENSION_OVERRIDE=-GL_OES_texture_npot";
        }
        ViewRun::SetUp();
    }
};

TEST_F(WithoutNonPowerOfTwo, TheEs11DeviceAsksForPowersOfTwoAndThePictureStillShowsUpright) {
    std::string info;
    host::Frame frame;
    At(kSettledMs, [&] {
        info = app->GetGraphics()->GetActiveDevice()->GetInfoString(DeviceInfo::Capabilities);
        frame = View().LastFrame();
    });
    // The key is false so that the ES 1.1 device is chosen, which is the one that reports the
    // power-of-two limits.
    ASSERT_EQ(Run(false, PaintGreyWithAWhiteSquare, kCloseMs), 0);
    EXPECT_EQ(info, " FBO_MUST_BE_POW2 TEX_MUST_BE_POW2 MAX_TEX=16384");
    ASSERT_EQ(frame.width, 1024);
    EXPECT_TRUE(IsWhite(frame, 10, 10) && IsWhite(frame, 17, 17) && IsGrey(frame, 9, 10) && IsGrey(frame, 18, 17));
    EXPECT_TRUE(IsGrey(frame, 1023, 767) && IsGrey(frame, 0, 767));
}

/// An image whose sides are not powers of two, as the ES 1.1 device without non-power-of-two textures holds it.
struct PowerOfTwoCase {
    bool fromFile;  // else streamed: over a texture the bundle made
    int32_t width;
    int32_t height;
    // Each side is rounded up to a power of two, and to no less than 16: 100 becomes 128, 300
    // becomes 512, and 3 becomes 16.
    int32_t textureWidth;
    int32_t textureHeight;
    // The share of the texture that the image fills: 100 / 128 = 0.78125 across and 300 / 512 =
    // 0.5859375 down.
    float extentU;
    float extentV;
};

TEST_F(WithoutNonPowerOfTwo, FileAndStreamedImagesLieInTheCornerOfPowerOfTwoTexturesOfAtLeastSixteen) {
    const PowerOfTwoCase kCases[] = {
        {true, 1, 1, 16, 16, 0.0625f, 0.0625f},
        {true, 100, 300, 128, 512, 0.78125f, 0.5859375f},
        {false, 100, 60, 128, 64, 0.78125f, 0.9375f},
        {false, 3, 40, 16, 64, 0.1875f, 0.625f},
    };
    std::filesystem::create_directories(userDir);
    At(kSettledMs, [&] {
        iPhoneOSGraphicsDriver* driver = app->GetGraphics();
        for (const PowerOfTwoCase& c : kCases) {
            SCOPED_TRACE(std::string(c.fromFile ? "file " : "streamed ") + std::to_string(c.width) + "x" +
                         std::to_string(c.height));
            // A fresh recorder for each case, so the counts of glTexImage2D and glTexSubImage2D
            // below belong to one image.
            GlCallRecorder recorder;
            std::unique_ptr<Image> image;
            if (c.fromFile) {
                ImageLib::Image picture(c.width, c.height);
                std::fill_n(picture.GetBits(), picture.GetPixelCount(), 0xFF336699u);
                const std::string path = (userDir / "picture.png").string();
                ASSERT_TRUE(ImageLib::WritePNGImage(path, picture));
                image.reset(driver->CreateImageFromFile(path, false, false));
            } else {
                // The entry starts as zeros and gets only the image's own size; the rounding up to
                // 128x64 or 16x64 is the driver's work.
                BundleEntryWords entry{};
                entry[Bundle::kEntryImageWidth] = uint32_t(c.width);
                entry[Bundle::kEntryImageHeight] = uint32_t(c.height);
                image.reset(driver->CreateStreamedImage("streamed", 0, entry.data()));
            }
            ASSERT_NE(image, nullptr);
            const ImageRenderData* data = ImageRenderData::Of(*image);
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->mWidth, c.width);
            EXPECT_EQ(data->mHeight, c.height);
            EXPECT_EQ(data->mTileWidth, c.textureWidth);
            EXPECT_EQ(data->mTileHeight, c.textureHeight);
            ASSERT_EQ(data->mPieces.size(), 1u);
            EXPECT_EQ(data->mPieces[0].mWidth, c.textureWidth);
            EXPECT_EQ(data->mPieces[0].mHeight, c.textureHeight);
            EXPECT_FLOAT_EQ(data->mExtentU, c.extentU);
            EXPECT_FLOAT_EQ(data->mExtentV, c.extentV);
            // The upload checks hold for files only, since a streamed image lies over a texture
            // that already exists.
            if (!c.fromFile) continue;
            // The texture is made at its size without pixels, then the image's pixels go into its corner.
            // (target, level, internal format, width, height, border, format, type, pixels) and
            // (target, level, x, y, width, height, format, type, pixels)
            const std::vector<GlCall> made = recorder.Named("glTexImage2D");
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(made[0].arguments[3], GlValue(int64_t{c.textureWidth}));
            EXPECT_EQ(made[0].arguments[4], GlValue(int64_t{c.textureHeight}));
            EXPECT_EQ(made[0].arguments[8], GlValue(static_cast<const void*>(nullptr)));
            const std::vector<GlCall> filled = recorder.Named("glTexSubImage2D");
            ASSERT_EQ(filled.size(), 1u);
            EXPECT_EQ(filled[0].arguments[2], GlValue(int64_t{0}));
            EXPECT_EQ(filled[0].arguments[3], GlValue(int64_t{0}));
            EXPECT_EQ(filled[0].arguments[4], GlValue(int64_t{c.width}));
            EXPECT_EQ(filled[0].arguments[5], GlValue(int64_t{c.height}));
        }
    });
    ASSERT_EQ(Run(false, {}, kCloseMs), 0);
}

INSTANTIATE_TEST_SUITE_P(Versions, Frames, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "ES20" : "ES11"; });

}  // namespace
}  // namespace Kavo::test
