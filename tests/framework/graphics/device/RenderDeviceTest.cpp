/*
 * Runs the base RenderDevice bodies on a recording device and compares its log, a text line per
 * FillRect, so the order of the calls counts as well as their arguments. The last test checks the
 * fixed answers of the shared null device.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/NullRenderDevice.h"
#include "tests/framework/graphics/support/RecordingRenderDevice.h"

namespace {

using Kavo::Color;
using Kavo::DrawMode;
using Kavo::NullRenderDevice;
using Kavo::RenderContextHandle;
using Kavo::Span;
using Kavo::TRect;
using KavoTest::RecordingRenderDevice;
using Lines = std::vector<std::string>;

// The default outline and span bodies are what the software and GL devices draw with, so their FillRect calls must
// cover exactly the outline's pixels.
TEST(RenderDeviceDefaults, AnOutlineIsTopBottomLeftRightCoveringOneMorePixelEachWay) {
    // For {0, 0, 4, 2} the rows at y 0 and 2 are 4 + 1 wide, and the sides at x 0 and 4 start at y
    // 1 with height 2 - 1, so no corner is filled twice. A 0 x 0 rectangle therefore passes on
    // sides of height -1.
    const struct {
        TRect<int32_t> rect;
        Lines fills;
    } cases[] = {
        {{10, 20, 0, 0},
         {"FillRect(10, 20, 1, 1) Color(1, 2, 3, 4) add", "FillRect(10, 20, 1, 1) Color(1, 2, 3, 4) add",
          "FillRect(10, 21, 1, -1) Color(1, 2, 3, 4) add", "FillRect(10, 21, 1, -1) Color(1, 2, 3, 4) add"}},
        {{0, 0, 4, 2},
         {"FillRect(0, 0, 5, 1) Color(1, 2, 3, 4) add", "FillRect(0, 2, 5, 1) Color(1, 2, 3, 4) add",
          "FillRect(0, 1, 1, 1) Color(1, 2, 3, 4) add", "FillRect(4, 1, 1, 1) Color(1, 2, 3, 4) add"}},
    };
    for (const auto& c : cases) {
        RecordingRenderDevice device;
        // The qualified name runs the base body even if the recorder overrides DrawRect; the
        // FillRect calls inside still reach the recorder.
        device.RenderDevice::DrawRect(c.rect, Color(1, 2, 3, 4), DrawMode::Additive);
        EXPECT_EQ(device.mLog, c.fills) << c.rect;
    }
}

TEST(RenderDeviceDefaults, EachSpanIsOneRowFilledInOrder) {
    // Each span reads as y, x, width: {5, 2, 3} becomes FillRect(2, 5, 3, 1). Zero widths and
    // negative x pass through unclipped.
    const Span spans[] = {{5, 2, 3}, {6, 1, 0}, {4, -3, 7}};
    RecordingRenderDevice device;
    device.RenderDevice::FillScanLines(spans, 3, Color(9, 8, 7), DrawMode::Normal);
    EXPECT_EQ(device.mLog,
              (Lines{"FillRect(2, 5, 3, 1) Color(9, 8, 7, 255)", "FillRect(1, 6, 0, 1) Color(9, 8, 7, 255)",
                     "FillRect(-3, 4, 7, 1) Color(9, 8, 7, 255)"}));

    device.mLog.clear();
    device.RenderDevice::FillScanLines(spans, 0, Color::White, DrawMode::Normal);
    // A negative count must end the call before the null pointer is read.
    device.RenderDevice::FillScanLines(nullptr, -1, Color::White, DrawMode::Normal);
    EXPECT_TRUE(device.mLog.empty());
}

TEST(NullRenderDevice, IsOneStaticDeviceWithoutThreeDOrPolygonsThatGivesEveryoneContextOne) {
    NullRenderDevice& device = NullRenderDevice::Instance();
    EXPECT_EQ(&device, &NullRenderDevice::Instance());
    EXPECT_EQ(device.Get3D(), nullptr);
    EXPECT_FALSE(device.CanFillPoly());

    Kavo::Image image;
    const RenderContextHandle first = device.CreateContext(&image, RenderContextHandle());
    const RenderContextHandle second = device.CreateContext(nullptr, first);
    EXPECT_EQ(first.GetValue(), 1u);
    EXPECT_EQ(second.GetValue(), 1u);
    // Selecting 7 leaves the current context at 1.
    device.SetCurrentContext(RenderContextHandle(7));
    EXPECT_EQ(device.GetCurrentContext().GetValue(), 1u);
}

}  // namespace
