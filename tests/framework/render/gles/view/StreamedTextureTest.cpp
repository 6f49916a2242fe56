#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "framework/graphics/images/DeviceImage.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/render/gles/GlCallRecorder.h"
#include "framework/render/gles/GlesEntryPoints.h"
#include "framework/render/gles/ImageRenderData.h"
#include "framework/resources/BundleLayout.h"
#include "framework/resources/ResStreamsManager.h"
#include "framework/resources/iPhoneOSResStreamsDriver.h"
#include "tests/framework/render/gles/view/ViewRun.h"

namespace Kavo::test {
namespace {

constexpr uint64_t kStartMs = 10;
constexpr uint64_t kCloseMs = 400;
constexpr int kRecordedFrame = 5;
constexpr int kSide = 16;

/// The streaming driver over the running application's graphics driver, and a group of one 32x16 RGB 565 image.
struct Streaming {
    explicit Streaming(PictureApp& app) {
        driver.Init(&app);
        driver.SetGraphicsDriver(app.GetGraphics());
        group.images.push_back(BundleImage{32, 16, 64, static_cast<uint32_t>(Bundle::PixelFormat::Rgb565)});
    }
    iPhoneOSResStreamsDriver driver;
    BundleGroup group;
};

/// The first such call at or after `from`; the size of the list when there is none.
size_t IndexOf(const std::vector<GlCall>& calls, const GlCall& wanted, size_t from = 0) {
    return size_t(std::find(calls.begin() + long(from), calls.end(), wanted) - calls.begin());
}

class StreamedTextures : public ViewRun, public ::testing::WithParamInterface<bool> {};

// The streaming driver makes and binds textures of its own in the middle of a frame: the device first draws what it
// has batched, and afterwards binds the image's texture again rather than trust its old belief.
TEST_P(StreamedTextures, TheDeviceDrawsItsBatchAndForgetsItsTextureBeforeTheStreamBindsOne) {
    std::unique_ptr<MemoryImage> red;
    std::optional<Streaming> streaming;
    std::optional<GlCallRecorder> recorder;
    std::vector<GlCall> calls;
    GLuint redTexture = 0;
    int frames = 0;
    host::Frame frame;
    // The image and the streaming driver live while the application runs.
    At(kStartMs, [&] {
        red = std::make_unique<MemoryImage>(app);
        const std::vector<uint32_t> pixels(kSide * kSide, 0xFFFF0000);
        red->AssignBits(pixels.data(), kSide, kSide, true);
        streaming.emplace(*app);
    });
    At(kCloseMs - 20, [&] {
        red.reset();
        streaming.reset();
    });
    // Every frame draws the image twice; the recorded one makes the group's textures in between.
    const auto paint = [&](Graphics& g) {
        if (!red) return;
        ++frames;
        if (frames == kRecordedFrame + 1) {
            calls = recorder->Calls();
            recorder.reset();
            frame = View().LastFrame();  // the recorded frame's
        }
        if (frames == kRecordedFrame) recorder.emplace();
        g.DrawImage(red.get(), 100, 100);
        if (frames == kRecordedFrame) streaming->driver.PrepareGroupTextures(nullptr, 0, nullptr, &streaming->group);
        g.DrawImage(red.get(), 200, 100);
        redTexture = ImageRenderData::Of(*red)->mPieces[0].mTexture2D.mName;
    };
    ASSERT_EQ(Run(GetParam(), paint, kCloseMs), 0);
    // The stream's own GL calls do not pass the recording layer; the device's do. Without the flush and the
    // forgetting the two quads would be one draw of twelve vertices after the stream's bind, sampling its texture.
    const GlCall quad{"glDrawArrays", GlArguments(GL_TRIANGLES, 0, 6)};
    const size_t firstQuad = IndexOf(calls, quad);
    ASSERT_LT(firstQuad, calls.size());
    const size_t rebound = IndexOf(calls, GlCall{"glBindTexture", GlArguments(GL_TEXTURE_2D, redTexture)}, firstQuad);
    const size_t secondQuad = IndexOf(calls, quad, firstQuad + 1);
    EXPECT_LT(rebound, secondQuad) << "the image's texture is bound again for the second quad";
    EXPECT_LT(secondQuad, calls.size());
    // Both quads show the image.
    EXPECT_EQ(PixelOf(frame, 100, 100), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(PixelOf(frame, 200 + kSide - 1, 100 + kSide - 1), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST_P(StreamedTextures, AStreamedImageIsSizedByItsEntryAndNeverOwnsItsTexture) {
    bool sized = false;
    bool opaqueKindDrawsOpaque = false;
    bool otherKindBlends = false;
    bool textureLives = false;
    At(100, [&] {
        Streaming streaming(*app);
        streaming.driver.PrepareGroupTextures(nullptr, 0, nullptr, &streaming.group);
        const GLuint texture = streaming.group.textureNames[0];
        BundleEntryWords entry{};
        entry[Bundle::kEntryImageWidth] = 30;
        entry[Bundle::kEntryImageHeight] = 12;
        BundleImage opaque = streaming.group.images[0];
        BundleImage translucent = opaque;
        translucent.format = static_cast<uint32_t>(Bundle::PixelFormat::Rgba4444);
        {
            std::unique_ptr<Image> image(streaming.driver.CreateImage("streamed", texture, entry, opaque));
            ASSERT_NE(image, nullptr);
            sized = image->GetWidth() == 30 && image->GetHeight() == 12 && image->mFilePath == "streamed";
            const MemoryImage* memory = image->AsMemoryImage();
            opaqueKindDrawsOpaque = !memory->mHasAlpha && !memory->mHasTransparency;
            std::unique_ptr<Image> other(streaming.driver.CreateImage("other", texture, entry, translucent));
            otherKindBlends = other->AsMemoryImage()->mHasAlpha;
        }
        const auto isTexture = reinterpret_cast<GLboolean (*)(GLuint)>(eglGetProcAddress("glIsTexture"));
        textureLives = isTexture(texture);
        streaming.driver.PrepareGroupTextures(nullptr, 0, &streaming.group, nullptr);
    });
    ASSERT_EQ(Run(GetParam(), {}, 300), 0);
    EXPECT_TRUE(sized);
    EXPECT_TRUE(opaqueKindDrawsOpaque);
    EXPECT_TRUE(otherKindBlends);
    EXPECT_TRUE(textureLives);
}

INSTANTIATE_TEST_SUITE_P(Versions, StreamedTextures, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "ES20" : "ES11"; });

}  // namespace
}  // namespace Kavo::test
