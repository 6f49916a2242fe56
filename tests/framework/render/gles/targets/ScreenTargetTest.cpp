/*
 * Runs the application with a paint callback and timed actions, on either device version, and
 * checks the pixels and device state that result. A test first schedules its actions with At, then
 * calls Run, and makes its final checks on locals that the callbacks filled by reference. Images
 * are made while painting and released by a timed action before the closing time. A flag shared by
 * the two callbacks keeps later paints from making them again.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/render/gles/GlCallRecorder.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES11.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES20.h"
#include "tests/framework/render/gles/view/ViewRun.h"

// The screen as a render target among images, in the frames the application presents: what an image drawn into
// shows once blitted onto the screen, and when the screen's framebuffer is bound.

namespace Kavo::test {
namespace {

constexpr uint64_t kSettledMs = 200;  // a few frames in
// Must stay later than each scheduled action, the last of which is at kSettledMs + 10, or 210.
constexpr uint64_t kCloseMs = 300;

const Color kRed(255, 0, 0);
const Color kGreen(0, 255, 0);
const Color kBlue(0, 0, 255);

std::array<int, 4> Rgba(const Color& color) {
    return {color.mRed, color.mGreen, color.mBlue, color.mAlpha};
}

class ScreenTarget : public ViewRun, public ::testing::WithParamInterface<bool> {
protected:
    /// Runs the action on the graphics driver's device, whichever version it is.
    template <typename Action>
    void WithDevice(Action&& action) {
        iPhoneOSGraphicsDriver* driver = app->GetGraphics();
        // The choice is made at run time, so a generic action is compiled for both device types
        // and may use only what both offer. A failed ASSERT leaves just the function or lambda it
        // stands in, so the test's locals can then keep their starting values.
        if (GetParam()) {
            ASSERT_NE(driver->GetDeviceES20(), nullptr);
            action(*driver->GetDeviceES20());
        } else {
            ASSERT_NE(driver->GetDeviceES11(), nullptr);
            action(*driver->GetDeviceES11());
        }
    }
};

TEST_P(ScreenTarget, DrawingOnTheScreenThenIntoAnImageThenBlittingItBackKeepsBoth) {
    std::unique_ptr<DeviceImage> picture;
    host::Frame frame;
    At(kSettledMs, [&] { frame = View().LastFrame(); });
    // The image goes before the application does, its textures with it.
    bool released = false;
    At(kSettledMs + 10, [&] {
        picture->FreeAllDerivedData();
        picture.reset();
        released = true;
    });
    const auto paint = [&](Graphics& g) {
        // After the release picture is null, and a new one made here would have no later action to
        // release it.
        if (released) return;
        if (!picture) {
            picture = std::make_unique<DeviceImage>(app);
            picture->mWidth = 300;
            picture->mHeight = 200;
            picture->AddImageFlags(static_cast<uint32_t>(ImageFlag::RenderTarget));
        }
        g.SetColor(kRed);
        g.FillRect(0, 0, 100, 100);
        {
            // This second Graphics lives only between two uses of the screen's, so each paint goes
            // from the screen to the image and back. The red square is drawn before that switch
            // and has to survive it.
            Graphics into(picture.get());
            into.SetColor(kGreen);
            into.FillRect(0, 0, 300, 200);
            into.SetColor(kBlue);
            into.FillRect(10, 10, 20, 20);
        }
        g.DrawImage(picture.get(), 500, 300);
    };
    ASSERT_EQ(Run(GetParam(), paint, kCloseMs), 0);

    ASSERT_EQ(frame.width, 1024);
    EXPECT_EQ(PixelOf(frame, 50, 50), Rgba(kRed)) << "the screen's own drawing";
    // The image covers x 500 to 799 and y 300 to 499, so this is its pixel (200, 150), outside the
    // blue square.
    EXPECT_EQ(PixelOf(frame, 700, 450), Rgba(kGreen)) << "the image";
    // The image's row 0 comes out at its top: drawing into it and from it agree.
    EXPECT_EQ(PixelOf(frame, 515, 315), Rgba(kBlue));
    // The blue square fills image rows 10 to 29, screen rows 310 to 329. Upside down it would fill
    // screen rows 470 to 489, and this pixel would be blue.
    EXPECT_EQ(PixelOf(frame, 515, 485), Rgba(kGreen));
    EXPECT_EQ(PixelOf(frame, 499, 450), Rgba(Color(0, 0, 0))) << "beside the image";
}

TEST_P(ScreenTarget, AFourByFourImageOfTheEightColoursReadsBackExactly) {
    // Each colour twice; every channel 0 or 255, which RGB 565 holds exactly.
    const std::array<uint32_t, 8> colours = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                             0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFFFFFFFF};
    std::array<uint32_t, 16> pixels;
    // Steps of 3 through 8 colours reach each one before repeating: the indices run 0, 3, 6, 1 in
    // the first row and 4, 7, 2, 5 in the second, then the same again. Neighbours differ, and a
    // mirrored or flipped image would not match.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = colours[(i * 3) % colours.size()];
    std::unique_ptr<MemoryImage> picture;
    host::Frame frame;
    bool released = false;
    At(kSettledMs, [&] {
        frame = View().LastFrame();
        picture->FreeAllDerivedData();
        picture.reset();
        released = true;
    });
    const auto paint = [&](Graphics& g) {
        if (released) return;
        if (!picture) {
            picture = std::make_unique<MemoryImage>(app);
            picture->AssignBits(pixels.data(), 4, 4, true);
        }
        g.DrawImage(picture.get(), 10, 20);
    };
    ASSERT_EQ(Run(GetParam(), paint, kCloseMs), 0);

    ASSERT_EQ(frame.width, 1024);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(PixelOf(frame, 10 + x, 20 + y), Rgba(Color(pixels[static_cast<size_t>(y * 4 + x)])))
                << x << ", " << y;
        }
    }
}

TEST_P(ScreenTarget, FramebufferZeroAndTheSystemFramebufferAreOneTarget) {
    GLuint system = 0;
    std::vector<GlCall> calls;
    GLuint boundAfterSystem = 1;
    // Starts at 1 so that the 0 expected below has to come from the device.
    GLuint boundAfterZero = 1;
    At(kSettledMs, [&] {
        system = View().GetSysFBO();
        WithDevice([&](auto& device) {
            // Between frames the present has left framebuffer 0 current; the scene is opened outside the count.
            ASSERT_EQ(device.GetCurrentFramebuffer(), 0u);
            ASSERT_TRUE(device.BeginScene());
            GlCallRecorder recorder;
            ASSERT_TRUE(device.BindFramebuffer(system));
            boundAfterSystem = device.GetCurrentFramebuffer();
            ASSERT_TRUE(device.BindFramebuffer(0));
            boundAfterZero = device.GetCurrentFramebuffer();
            // Copied before the closing flush, so the list holds only what the two binds issue.
            calls = recorder.Calls();
            device.Flush(FlushFlag::kEndScene);
        });
    });
    ASSERT_EQ(Run(GetParam(), {}, kCloseMs), 0);

    ASSERT_NE(system, 0u);
    // Neither bind may issue a recorded call, yet the device must report the name last asked for.
    // The message is evaluated only on failure, when there is a first call to print.
    EXPECT_TRUE(calls.empty()) << calls.front().ToString();
    EXPECT_EQ(boundAfterSystem, system);
    EXPECT_EQ(boundAfterZero, 0u);
}

TEST_P(ScreenTarget, TheScreenIsTheLandscapePictureOverThePortraitView) {
    int32_t targetWidth = 0;
    int32_t targetHeight = 0;
    std::array<int32_t, 4> viewport = {};
    At(kSettledMs, [&] {
        WithDevice([&](auto& device) {
            ASSERT_TRUE(device.SetRenderTarget(nullptr));
            device.SetTargetProjection(nullptr);
            targetWidth = device.GetTargetWidth();
            targetHeight = device.GetTargetHeight();
            device.GetStateManager().GetViewport(&viewport[0], &viewport[1], &viewport[2], &viewport[3]);
        });
    });
    ASSERT_EQ(Run(GetParam(), {}, kCloseMs), 0);

    EXPECT_EQ(targetWidth, 1024);
    EXPECT_EQ(targetHeight, 768);
    // The viewport keeps the portrait size, 768 wide, while the target reports 1024 by 768. The
    // outer parentheses stop the macro from splitting its arguments at the commas in the braces.
    EXPECT_EQ(viewport, (std::array<int32_t, 4>{0, 0, 768, 1024}));
}

// Each test runs for false and for true; the value picks the device in WithDevice and is also
// passed to Run, so the two agree.
INSTANTIATE_TEST_SUITE_P(Versions, ScreenTarget, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "ES20" : "ES11"; });

}  // namespace
}  // namespace Kavo::test
