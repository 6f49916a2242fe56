/*
 * Draws into offscreen images on both devices and reads pixels back to prove that a change of
 * target, texture or surface neither loses nor misplaces drawing that is still batched. A test
 * gets its targets from the fixture, opens a frame on one, queues fills and blits, then makes the
 * change under test. ReadPixel looks at the framebuffer that is bound, so what it returns also
 * shows which target is current. Where the sequence of GL calls matters, a GlCallRecorder made
 * just before the step captures it.
 */
#include "framework/graphics/Image.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/render/gles/DeviceImages.h"
#include "framework/render/gles/GlCallRecorder.h"
#include "framework/render/gles/ImageRenderData.h"
#include "framework/render/gles/RenderSurface.h"
#include "tests/framework/render/gles/textures/TextureFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// Drawing into images on both devices on Mesa. Render targets store RGBA 4444 here, so every colour below is one
// such a target holds exactly.

namespace Kavo::Testing {
namespace {

const Color kBlack(0, 0, 0);
const Color kRed(255, 0, 0);
const Color kGreen(0, 255, 0);
const Color kBlue(0, 0, 255);

template <typename Device>
class RenderTargets : public TextureTest<Device> {
protected:
    // Goes through DataOf, which records a test failure and falls back to an empty record when the
    // image has no render data. The number belongs to the render data and not to the image, so it
    // changes when render data is swapped or made anew.
    static GLuint FramebufferOf(const Image& image) { return TextureTest<Device>::DataOf(image).mExtra.mFramebuffer; }

    /// The framebuffer binds the calls made, on either API.
    static size_t Binds(const GlCallRecorder& recorder) {
        // The recorder counts by exact entry point name, and ES 1.1 has framebuffers only through
        // the OES extension, hence the suffix.
        return recorder.Count(Device::kApi == GlesApi::ES20 ? "glBindFramebuffer" : "glBindFramebufferOES");
    }
};
TYPED_TEST_SUITE(RenderTargets, BothDevices, DeviceNames);

// Clip x is 2 * 150 / 300 - 1 = 0, and y works the same way with 100 of 200. A fill of 150 x 100
// from the origin therefore ends exactly at the centre, and the pixels on both sides of that
// corner show an error of a single pixel.
TYPED_TEST(RenderTargets, AnImageOf300x200MapsPixel150x100ToTheClipCentreWithRowZeroAtTheBottomOfGl) {
    DeviceImage& target = this->MakeTarget(300, 200);
    // Made before the frame begins, so that the viewport set while selecting the target is
    // captured too.
    GlCallRecorder recorder;
    this->BeginFrame(target);
    this->mDevice->ClearColorBuffer(kBlack);
    this->mDevice->FillRect(TRect<int32_t>(0, 0, 150, 100), kBlue, DrawMode::Normal);

    EXPECT_EQ(this->ReadPixel(149, 99), kBlue);
    EXPECT_EQ(this->ReadPixel(150, 99), kBlack);
    EXPECT_EQ(this->ReadPixel(149, 100), kBlack);
    // Row 0 of the image is read as row 0 of GL, so the picture is not flipped within a target.
    EXPECT_EQ(this->ReadPixel(0, 0), kBlue);
    const std::vector<GlCall> viewports = recorder.Named("glViewport");
    // Calling back() on an empty vector is undefined, so the test has to stop here when nothing
    // was recorded.
    ASSERT_FALSE(viewports.empty());
    EXPECT_EQ(viewports.back(), (GlCall{"glViewport", GlArguments(0, 0, 300, 200)})) << viewports.back().ToString();
    this->EndFrame();
}

TYPED_TEST(RenderTargets, EveryFramebufferChangeDrawsTheBatchIntoTheTargetItWasMadeFor) {
    DeviceImage& first = this->MakeTarget(32, 32);
    DeviceImage& second = this->MakeTarget(32, 32);
    // The second target is selected and cleared first, which gives it a framebuffer and a known
    // black picture before the first one becomes current.
    this->BeginFrame(second);
    this->mDevice->ClearColorBuffer(kBlack);
    this->BeginFrame(first);
    this->mDevice->ClearColorBuffer(kBlack);
    this->mDevice->FillRect(TRect<int32_t>(0, 0, 32, 32), kRed, DrawMode::Normal);
    GlCallRecorder recorder;

    // The red fill was queued for the first target and has to be drawn before the bind takes
    // effect. If it were drawn afterwards, pixel (5, 5) of the second target would be red.
    ASSERT_TRUE(this->mDevice->BindFramebuffer(this->FramebufferOf(second)));
    EXPECT_EQ(this->ReadPixel(5, 5), kBlack);
    // The same target twice binds once.
    ASSERT_TRUE(this->mDevice->SetRenderTarget(&first));
    ASSERT_TRUE(this->mDevice->SetRenderTarget(&first));
    EXPECT_EQ(this->ReadPixel(5, 5), kRed);

    // One bind comes from BindFramebuffer and one from the first SetRenderTarget. The repeated
    // SetRenderTarget and the pixel reads add none.
    EXPECT_EQ(this->Binds(recorder), 2u);
    std::vector<GlCall> discards = recorder.Named("glDiscardFramebufferEXT");
    if constexpr (TypeParam::kApi == GlesApi::ES20) {
        // Depth alone is given up: the colour of the target left behind is its picture.
        ASSERT_EQ(discards.size(), 2u);
        // The arguments are the framebuffer target, the number of attachments and the pointer to
        // their list.
        EXPECT_EQ(discards[0].arguments[0], GlValue(int64_t{GL_FRAMEBUFFER}));
        EXPECT_EQ(discards[0].arguments[1], GlValue(int64_t{1}));
        // The list the device passed lives on: its one entry can be read back.
        const auto* attachments = static_cast<const GLenum*>(std::get<const void*>(discards[0].arguments[2]));
        EXPECT_EQ(attachments[0], static_cast<GLenum>(GL_DEPTH_ATTACHMENT));
    } else {
        EXPECT_TRUE(discards.empty());
    }
    this->EndFrame();
}

// The unused target has no framebuffer until the blit needs its texture. Making one in the middle
// of a frame must neither send the batched red fill elsewhere nor leave the new framebuffer bound
// for the green fill.
TYPED_TEST(RenderTargets, DrawingATargetBeforeDrawingIntoItLeavesTheCurrentTargetsPictureWhole) {
    DeviceImage& current = this->MakeTarget(32, 32);
    DeviceImage& unused = this->MakeTarget(16, 16);
    this->BeginFrame(current);
    this->mDevice->ClearColorBuffer(kBlack);
    this->mDevice->FillRect(TRect<int32_t>(0, 0, 8, 8), kRed, DrawMode::Normal);
    // The first draw of a render target makes its framebuffer, binding it on the way.
    this->mDevice->Blt(&unused, 16, 16, TRect<int32_t>(0, 0, 16, 16), Color::White, DrawMode::Normal);
    this->mDevice->FillRect(TRect<int32_t>(8, 0, 8, 8), kGreen, DrawMode::Normal);

    // The frame ends before the reads because ReadTargetPixel binds a framebuffer without the
    // device knowing, so no drawing may follow it.
    this->EndFrame();
    EXPECT_EQ(this->ReadTargetPixel(current, 4, 4), kRed);
    EXPECT_EQ(this->ReadTargetPixel(current, 12, 4), kGreen);
}

// A fill has no texture, but an upload has to bind one to fill it. If that binding leaked into the
// drawing state, a fill next to the upload would be mixed with the red texels and lose its plain
// colour.
TYPED_TEST(RenderTargets, UploadsLeaveUntexturedFillsBeforeAndAfterThemUntextured) {
    DeviceImage& target = this->MakeTarget(32, 32);
    MemoryImage& first = this->MakeImage(8, 8, 0xFFFF0000);
    MemoryImage& second = this->MakeImage(8, 8, 0xFFFF0000);
    this->BeginFrame(target);
    this->mDevice->ClearColorBuffer(kBlack);
    // Batched, then a first draw of an image uploads its texture.
    this->mDevice->FillRect(TRect<int32_t>(0, 0, 8, 8), kBlue, DrawMode::Normal);
    this->mDevice->Blt(&first, 16, 16, TRect<int32_t>(0, 0, 8, 8), Color::White, DrawMode::Normal);
    this->mDevice->Flush(FlushFlag::kBatch);
    // An upload while stage 0 has no texture, then a fill.
    this->mDevice->FillRect(TRect<int32_t>(8, 0, 8, 8), kBlue, DrawMode::Normal);
    this->mDevice->Flush(FlushFlag::kBatch);
    // The second image is uploaded but not drawn, so the upload alone could disturb the green fill
    // that follows.
    ASSERT_TRUE(this->mDevice->CreateImageTexture(&second));
    this->mDevice->FillRect(TRect<int32_t>(0, 8, 8, 8), kGreen, DrawMode::Normal);

    EXPECT_EQ(this->ReadPixel(4, 4), kBlue);
    EXPECT_EQ(this->ReadPixel(4, 12), kGreen);
    EXPECT_EQ(this->ReadPixel(20, 20), kRed);
    this->EndFrame();
}

TYPED_TEST(RenderTargets, ATargetWhoseTexturesWereRemovedIsMadeAnewWhenSelectedAgain) {
    DeviceImage& target = this->MakeTarget(32, 32);
    this->BeginFrame(target);
    this->mDevice->FillRect(TRect<int32_t>(0, 0, 32, 32), kRed, DrawMode::Normal);
    // The target is still the current one here, so its framebuffer goes away while the device is
    // using it.
    this->mDevice->RemoveImageTexture(&target);

    // The device drew into it last, but its framebuffer is gone.
    ASSERT_TRUE(this->mDevice->SetRenderTarget(&target));
    // Selecting the same image must not be skipped as a repeat: the render data has to exist again
    // before anything can be drawn.
    EXPECT_NE(ImageRenderData::Of(target), nullptr);
    this->mDevice->ClearColorBuffer(kBlack);
    this->mDevice->FillRect(TRect<int32_t>(0, 0, 8, 8), kBlue, DrawMode::Normal);
    EXPECT_EQ(this->ReadPixel(4, 4), kBlue);
    EXPECT_EQ(this->ReadPixel(12, 12), kBlack);
    this->EndFrame();
}

TYPED_TEST(RenderTargets, AReUploadBetweenTwoBlitsOfOneImageLeavesBothOnThatImage) {
    DeviceImage& target = this->MakeTarget(32, 32);
    MemoryImage& red = this->MakeImage(8, 8, 0xFFFF0000);
    MemoryImage& other = this->MakeImage(8, 8, 0xFF0000FF);
    // Gives the other image its texture ahead of time, so that the later call replaces texels in
    // an existing texture.
    ASSERT_TRUE(this->mDevice->CreateImageTexture(&other));
    this->BeginFrame(target);
    this->mDevice->ClearColorBuffer(kBlack);
    this->mDevice->Blt(&red, 0, 0, TRect<int32_t>(0, 0, 8, 8), Color::White, DrawMode::Normal);
    // New pixels go up into the other image's texture, bound behind the state manager, while the blit is batched.
    std::fill_n(other.mBits.get(), 8 * 8, 0xFF00FF00u);
    other.MarkBitsChanged();
    ASSERT_TRUE(this->mDevice->CreateImageTexture(&other));
    // The device may believe the red texture is still bound. If the upload's binding stayed in
    // place, this blit would show green at (12, 4).
    this->mDevice->Blt(&red, 8, 0, TRect<int32_t>(0, 0, 8, 8), Color::White, DrawMode::Normal);

    EXPECT_EQ(this->ReadPixel(4, 4), kRed);
    EXPECT_EQ(this->ReadPixel(12, 4), kRed);
    this->EndFrame();
}

TYPED_TEST(RenderTargets, SwappingTheSurfaceRedirectsTheScreenAndTheSecondSwapGivesItBack) {
    DeviceImage& screen = this->MakeTarget(768, 1024);
    DeviceImage& picture = this->MakeTarget(64, 64);
    this->mDevice->SetScreenSize(768, 1024);
    SetupScreenTarget(*this->mDevice, &screen);
    // Selecting the screen gives it render data and a framebuffer, both of which are read below.
    ASSERT_TRUE(this->mDevice->SetRenderTarget(&screen));
    this->BeginFrame(picture);
    this->mDevice->FillRect(TRect<int32_t>(0, 0, 64, 64), kGreen, DrawMode::Normal);

    // Pointers and framebuffer names are saved before the swap, because afterwards the same
    // lookups through the images give the other one's values.
    void* screenData = screen.mRenderData;
    void* pictureData = picture.mRenderData;
    const GLuint screenFramebuffer = this->FramebufferOf(screen);
    const GLuint pictureFramebuffer = this->FramebufferOf(picture);
    Image* image = &picture;
    RenderSurface* surface = nullptr;
    // The picture takes over the screen's render data and the screen takes the picture's. The
    // surface handed back carries the old screen framebuffer, while drawing to the screen now
    // lands in the picture's.
    EXPECT_EQ(this->mDevice->SwapRenderSurface(&image, &surface), &picture);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->mFramebuffer, screenFramebuffer);
    EXPECT_EQ(screen.mRenderData, pictureData);
    EXPECT_EQ(picture.mRenderData, screenData);
    EXPECT_EQ(this->mDevice->GetCurrentFramebuffer(), pictureFramebuffer);
    EXPECT_EQ(this->mDevice->GetCurrentTargetImage(), &screen);
    // A surface's first use starts it from opaque black.
    EXPECT_EQ(this->ReadPixel(5, 5), Color(0, 0, 0, 255));

    // The same call undoes the exchange, and the surface now carries the picture's framebuffer
    // instead.
    EXPECT_EQ(this->mDevice->SwapRenderSurface(&image, &surface), &picture);
    EXPECT_EQ(screen.mRenderData, screenData);
    EXPECT_EQ(picture.mRenderData, pictureData);
    EXPECT_EQ(this->mDevice->GetCurrentFramebuffer(), screenFramebuffer);
    EXPECT_EQ(surface->mFramebuffer, pictureFramebuffer);

    // A null image is a valid request that yields null.
    Image* none = nullptr;
    EXPECT_EQ(this->mDevice->SwapRenderSurface(&none, &surface), nullptr);
    this->EndFrame();
}

}  // namespace
}  // namespace Kavo::Testing
