/*
 * Draws one atlas effect through the shared particle batch on a real GL device, once for each GLES
 * API, and checks the picture against the particles that produced it. The effect is updated once,
 * its particles are collected, and the frame is drawn and read back. Each particle's matrix then
 * says which pixel to look at, and its colour says what that pixel should hold.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/effects/PIEffect.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/files/ImageLib.h"
#include "framework/graphics/images/DeviceImage.h"
#include "tests/framework/effects/support/EffectDrawing.h"
#include "tests/framework/effects/support/EffectsFixture.h"
#include "tests/framework/render/gles/support/DeviceTestSupport.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

constexpr int32_t kSide = 128;

class BatchOnGl : public DeviceTest {
protected:
    static void SetUpTestSuite() { BakeEffectFixtures(); }
};

TEST_P(BatchOnGl, EachQuadsCentreShowsItsParticlesColour) {
    // This suite derives from DeviceTest, not EffectsTest, so it must do the reset that
    // EffectsTest does in its constructor.
    ResetPIRandomPairsForTesting();
    PIEffect effect;
    ASSERT_TRUE(effect.LoadEffect("fx/gl.ppf")) << effect.mError;
    effect.mDef->mUsesAtlas = true;  // the device test's pictures are plain images: batch them as atlas pages are
    effect.Update();
    // The list holds bare pointers into the emitter's linked list, so the effect has to stay
    // alive, without another Update, until the last comparison.
    const std::vector<const PIParticle*> particles = [&] {
        std::vector<const PIParticle*> list;
        for (const PIParticle* r = effect.mLayers[0].mEmitters[0].mGroup.mHead; r != nullptr; r = r->mNext) {
            list.push_back(r);
        }
        return list;
    }();
    // Without an exact count, an effect that emitted nothing would pass, since the comparison loop
    // would have no particles to visit.
    ASSERT_EQ(particles.size(), 6u);

    DeviceImage* target = NewTarget(kSide, kSide);
    std::vector<Rgba> frame;
    {
        // The scope ends batching and the driver override before the textures are removed, and the
        // pixels are read while both still hold.
        KavoTest::TestDriverDevices driver(&*Device(), &*Device());
        BatchDrawing batch;
        DrawInto(target);
        Graphics g(target);
        effect.Draw(g);
        frame = Pixels(kSide, kSide);
    }
    // The effect's pictures outlive this test's device: give their textures back before the device goes.
    for (const std::unique_ptr<PIMultiTexture>& texture : effect.mDef->mTextures) {
        for (const PITextureCel& cel : texture->mCels) {
            // A cel may have no image, or one that is not a MemoryImage; neither is handed to the
            // device.
            if (MemoryImage* image = cel.mImage != nullptr ? cel.mImage->AsMemoryImage() : nullptr) {
                Device()->RemoveImageTexture(image);
            }
        }
    }
    for (const PIParticle* r : particles) {
        // The quad's centre: its matrix's translation, as the batch's offset and the device's half pixel leave it.
        const auto x = static_cast<int32_t>(r->mMatrix.tx);
        const auto y = static_cast<int32_t>(r->mMatrix.ty);
        // Besides catching a stray particle, this keeps the index into the frame within its
        // bounds.
        ASSERT_TRUE(x >= 0 && y >= 0 && x < kSide && y < kSide) << x << ", " << y;
        // The particle's alpha byte is replaced by 0xFF; only red, green and blue are compared,
        // each within 8 steps of 255.
        const uint32_t color = (r->mColorAdd & 0xFFFFFFu) | 0xFF000000u;
        // The frame is stored row by row: x = 10, y = 2 gives index 2 * 128 + 10 = 266.
        const Rgba& seen = frame[static_cast<size_t>(y) * kSide + x];
        EXPECT_NEAR(seen.r, (color >> 16) & 0xFF, 8) << x << ", " << y;
        EXPECT_NEAR(seen.g, (color >> 8) & 0xFF, 8) << x << ", " << y;
        EXPECT_NEAR(seen.b, color & 0xFF, 8) << x << ", " << y;
    }
    if (std::getenv("FENK_KEEP_SCREENSHOTS") != nullptr) {
        ImageLib::Image png(kSide, kSide);
        for (size_t i = 0; i < frame.size(); ++i) {
            // Packs alpha, red, green and blue from the high byte down, with alpha forced opaque
            // whatever the frame held.
            png.GetBits()[i] = 0xFF000000u | uint32_t{frame[i].r} << 16 | uint32_t{frame[i].g} << 8 | frame[i].b;
        }
        const auto path = std::filesystem::temp_directory_path() /
                          (std::string("effects-batch-") + (IsES20() ? "es20" : "es11") + ".png");
        EXPECT_TRUE(ImageLib::WritePNGImage(path.string(), png)) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(BothApis, BatchOnGl, ::testing::Values(GlesApi::ES20, GlesApi::ES11),
                         [](const auto& info) { return info.param == GlesApi::ES20 ? "ES20" : "ES11"; });

}  // namespace
}  // namespace Kavo::Testing
