#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>

#include "framework/graphics/RenderDevice3D.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES11.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES20.h"
#include "tests/framework/render/gles/view/ViewRun.h"

namespace Kavo::test {
namespace {

constexpr uint64_t kSettledMs = 200;
constexpr uint64_t kCloseMs = 300;

struct Viewport {
    int32_t x = -1;
    int32_t y = -1;
    int32_t width = -1;
    int32_t height = -1;
    bool operator==(const Viewport&) const = default;
};

void PrintTo(const Viewport& v, std::ostream* out) {
    *out << "(" << v.x << ", " << v.y << ", " << v.width << ", " << v.height << ")";
}

/// Makes the screen the device's target and asks for a viewport in game pixels; answers the one it will send.
Viewport AskScreenViewport(RenderDevice3D& device, int32_t x, int32_t y, int32_t width, int32_t height) {
    Viewport viewport;
    const auto ask = [&](auto& concrete) {
        concrete.SetRenderTarget(nullptr);
        concrete.SetViewport(x, y, width, height, 0.0f, 1.0f);
        concrete.GetStateManager().GetViewport(&viewport.x, &viewport.y, &viewport.width, &viewport.height);
    };
    if (auto* es20 = dynamic_cast<iPhoneOSRenderDeviceES20*>(&device)) ask(*es20);
    if (auto* es11 = dynamic_cast<iPhoneOSRenderDeviceES11*>(&device)) ask(*es11);
    return viewport;
}

class ScreenViewport : public ViewRun, public ::testing::WithParamInterface<bool> {};

// The screen is the portrait view of 768 x 1024 pixels in interface orientation 3: game (x, y) is view pixel
// (768 - y, x) counted from the top, and GL counts rows from the bottom.
TEST_P(ScreenViewport, GamePixelsTurnIntoTheViewsPixelsCountedFromItsBottom) {
    Viewport whole;
    Viewport part;
    Viewport unchanged;
    ASSERT_EQ(Run(
                  GetParam(),
                  [&](Graphics& g) {
                      (void)g;
                      RenderDevice3D& device = *app->GetGraphics()->GetActiveDevice();
                      whole = AskScreenViewport(device, 0, 0, 1024, 768);
                      part = AskScreenViewport(device, 100, 50, 200, 100);
                      unchanged = AskScreenViewport(device, 0, 0, 1024, 768);
                  },
                  kCloseMs),
              0);
    EXPECT_EQ(whole, (Viewport{0, 0, 768, 1024}));
    // Corners (100, 50) and (300, 150) are view (718, 100) and (618, 300) from the top: rows 924 and 724.
    EXPECT_EQ(part, (Viewport{618, 724, 100, 200}));
    EXPECT_EQ(unchanged, whole);
}

// ES 1.1 clears only the viewport, so the clear shows where the viewport lies in the picture.
class ScreenClear : public ViewRun {};

TEST_F(ScreenClear, OnES11AClearOfTheTopLeftQuarterOfTheGameColoursThatQuarter) {
    host::Frame frame;
    At(kSettledMs, [&] { frame = View().LastFrame(); });
    ASSERT_EQ(Run(
                  false,
                  [&](Graphics& g) {
                      g.SetColor(Color(0, 0, 255));
                      g.FillRect(0, 0, 1024, 768);
                      RenderDevice3D& device = *app->GetGraphics()->GetActiveDevice();
                      AskScreenViewport(device, 0, 0, 512, 384);
                      device.ClearTargetColor(Color(255, 0, 0));
                      AskScreenViewport(device, 0, 0, 1024, 768);
                  },
                  kCloseMs),
              0);
    ASSERT_EQ(frame.width, 1024);
    const std::array<int, 4> red{255, 0, 0, 255};
    const std::array<int, 4> blue{0, 0, 255, 255};
    EXPECT_EQ(PixelOf(frame, 0, 0), red);
    EXPECT_EQ(PixelOf(frame, 511, 383), red);
    EXPECT_EQ(PixelOf(frame, 512, 100), blue);
    EXPECT_EQ(PixelOf(frame, 100, 384), blue);
    EXPECT_EQ(PixelOf(frame, 1023, 767), blue);
}

INSTANTIATE_TEST_SUITE_P(Versions, ScreenViewport, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "ES20" : "ES11"; });

}  // namespace
}  // namespace Kavo::test
