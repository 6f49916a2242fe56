// Images and text drawn through matrices on the ES 2.0 device, read back from its render target: where the pixels
// land is worked out by hand from the image's size and the glyph's box.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <numbers>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "game/engine/Drawing.h"
#include "tests/framework/graphics/support/RecordingRenderDevice.h"
#include "tests/framework/render/gles/support/DeviceTestSupport.h"
#include "tests/game/engine/support/SampleFontContent.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace {

using namespace Kavo;
using Kavo::Testing::GlesTestContext;
using Kavo::Testing::Rgba;
using Kavo::Testing::TestApp;
using Kavo::Testing::TestDevice;

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 320;

/// One frame on an opaque black render target of the ES 2.0 device: `draw` draws, and the frame comes back as
/// rows from the top.
class MatrixFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite() { engine::testing::BakeSampleFontContent(); }

    template <typename Draw>
    std::vector<Rgba> DrawFrame(Draw&& draw) {
        DeviceImage target(&mApp);
        target.mWidth = kWidth;
        target.mHeight = kHeight;
        target.AddImageFlags(static_cast<uint32_t>(ImageFlag::RenderTarget));
        target.SetTransparencyFlags(false, false);
        std::vector<Rgba> read;
        {
            KavoTest::TestDriverDevices driver(&*mDevice, &*mDevice);
            {
                Graphics clear(&target);
                clear.SetColor(Color::Black);
                clear.FillRect(0, 0, kWidth, kHeight);
                mDevice->Flush(FlushFlag::kEndScene);
            }
            Graphics g(&target);
            draw(g);
            mDevice->Flush(FlushFlag::kBatch);
            read = Kavo::Testing::ReadFramebuffer(GlesApi::ES20, kWidth, kHeight);
            mDevice->Flush(FlushFlag::kEndScene);
        }
        mDevice->RemoveImageTexture(&target);
        return read;
    }

    static bool Lit(const Rgba& p) { return p.r > 8 || p.g > 8 || p.b > 8; }

    GlesTestContext mGl{GlesApi::ES20};
    TestApp mApp;
    TestDevice mDevice{GlesApi::ES20};
};

TEST_F(MatrixFrame, AScaledCentredImageCoversTwiceItsSizeAboutItsCentre) {
    ASSERT_TRUE(mGl.IsReady());
    MemoryImage image(&mApp);
    const std::vector<uint32_t> pixels(40 * 40, 0xFFFF0000);
    image.AssignBits(pixels.data(), 40, 40, true);
    const std::vector<Rgba> frame =
        DrawFrame([&](Graphics& g) { DrawImageScaledCenteredF(&g, &image, 100, 60, 2, 2); });
    mDevice->RemoveImageTexture(&image);
    ASSERT_EQ(frame.size(), size_t(kWidth * kHeight));
    // Centre (120, 80), half size 40 after scaling: pixels 80..159 by 40..119.
    int32_t inside = 0, unlit = 0, outside = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const bool lit = Lit(frame[size_t(y * kWidth + x)]);
            if (x >= 80 && x < 160 && y >= 40 && y < 120) {
                ++inside;
                unlit += lit ? 0 : 1;
            } else if (x < 78 || x >= 162 || y < 38 || y >= 122) {
                outside += lit ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(inside, 80 * 80);
    EXPECT_EQ(unlit, 0);
    EXPECT_EQ(outside, 0) << "nothing 2 pixels outside";
}

TEST_F(MatrixFrame, TextTurnedAQuarterLightsOnlyTheTurnedGlyphBox) {
    ASSERT_TRUE(mGl.IsReady());
    ImageFont font(&mApp, "fonts/Andika16.txt", "");
    ASSERT_TRUE(font.mFontData->mLoaded);
    // Where the font itself puts the glyph of "A" with the baseline at (0, 0).
    std::list<TRect<int32_t>> areas;
    {
        Graphics layout(nullptr);
        font.DrawStringLayered(&layout, 0, 0, L"A", Color::White, layout.mClipRect, &areas, nullptr);
    }
    ASSERT_FALSE(areas.empty());
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const TRect<int32_t>& box : areas) {
        // A quarter turn the foundation's way takes (x, y) to (y, -x), then the move to (200, 200).
        for (const auto& [x, y] :
             {std::pair{box.x, box.y}, std::pair{box.x + box.width, box.y}, std::pair{box.x, box.y + box.height},
              std::pair{box.x + box.width, box.y + box.height}}) {
            const float tx = 200.0f + float(y);
            const float ty = 200.0f - float(x);
            left = std::min(left, tx);
            right = std::max(right, tx);
            top = std::min(top, ty);
            bottom = std::max(bottom, ty);
        }
    }
    KavoTransform2D matrix;
    matrix.RotateRad(std::numbers::pi_v<float> / 2.0f);
    matrix.Translate(200.0f, 200.0f);
    const std::vector<Rgba> frame =
        DrawFrame([&](Graphics& g) { DrawStringMatrix(&g, &font, L"A", matrix, Color::White); });
    for (ActiveFontLayer& layer : font.mActiveLayers) {
        if (MemoryImage* image = layer.GetImage() != nullptr ? layer.GetImage()->AsMemoryImage() : nullptr)
            mDevice->RemoveImageTexture(image);
    }
    int32_t lit = 0, stray = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            if (!Lit(frame[size_t(y * kWidth + x)])) continue;
            ++lit;
            const bool inBox = x >= left - 1 && x + 1 <= right + 1 && y >= top - 1 && y + 1 <= bottom + 1;
            stray += inBox ? 0 : 1;
        }
    }
    EXPECT_GT(lit, 20);
    EXPECT_EQ(stray, 0) << "box " << left << ".." << right << " x " << top << ".." << bottom;
    // The upright glyph would sit right of x = 200 and below its top; the turned box lies almost wholly left of it.
    EXPECT_LT(right, 200.0f + float(font.GetDescent()) + 2.0f);
}

}  // namespace
