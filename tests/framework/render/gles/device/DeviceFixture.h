#pragma once

#include "framework/graphics/Image.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/render/gles/GlesEntryPoints.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES11.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES20.h"
#include "tests/framework/render/gles/support/GlesTestContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kavo::Testing {

/// Both GL devices on a Mesa context of their API, drawing into off-screen render-target images of their own. A
/// frame is what the graphics driver makes of it: a scene begun, a fresh context made current on the target, the
/// drawing, and the scene ended.
template <typename Device>
class DeviceTest : public ::testing::Test {
protected:
    static constexpr GlesApi kApi = Device::kApi;

    void SetUp() override {
        ASSERT_TRUE(mGl.IsReady());
        mDevice = std::make_unique<Device>(nullptr);
    }

    void TearDown() override {
        if (!mDevice) return;
        for (const RenderContextHandle& context : mContexts) mDevice->DeleteContext(context);
        for (const auto& image : mImages) {
            if (MemoryImage* memory = image->AsMemoryImage()) mDevice->RemoveImageTexture(memory);
        }
        mDevice.reset();
        mImages.clear();
    }

    /// An image the device can draw into, width x height, transparent black at first.
    DeviceImage& MakeTarget(int32_t width, int32_t height) {
        auto target = std::make_unique<DeviceImage>(nullptr);
        target->mWidth = width;
        target->mHeight = height;
        target->mFlags = static_cast<uint32_t>(ImageFlag::RenderTarget);
        // Marked translucent, the target keeps alpha (RGBA 4444 storage) and so shows what blending leaves there.
        target->SetTransparencyFlags(true, true);
        DeviceImage& result = *target;
        mImages.push_back(std::move(target));
        return result;
    }

    /// A picture of one colour (0xAARRGGBB) to draw.
    MemoryImage& MakeImage(int32_t width, int32_t height, uint32_t argb) {
        auto image = std::make_unique<MemoryImage>(nullptr);
        const std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), argb);
        image->AssignBits(pixels.data(), width, height, true);
        MemoryImage& result = *image;
        mImages.push_back(std::move(image));
        return result;
    }

    /// A sub-image of an atlas sheet at (left, top) in sheet pixels.
    Image& MakeAtlasEntry(Image& sheet, int32_t left, int32_t top, int32_t width, int32_t height) {
        auto entry = std::make_unique<Image>();
        entry->mWidth = width;
        entry->mHeight = height;
        entry->mAtlasImage = &sheet;
        entry->mAtlasLeft = left;
        entry->mAtlasTop = top;
        entry->mAtlasRight = left + width;
        entry->mAtlasBottom = top + height;
        Image& result = *entry;
        mImages.push_back(std::move(entry));
        return result;
    }

    /// Opens a scene and makes a new context on the target current, as a drawing context of a frame does.
    RenderContextHandle BeginFrame(DeviceImage& target) {
        EXPECT_TRUE(mDevice->BeginScene());
        const RenderContextHandle context = mDevice->CreateContext(&target, RenderContextHandle());
        EXPECT_TRUE(context);
        mContexts.push_back(context);
        mDevice->SetCurrentContext(context);
        return context;
    }

    void EndFrame() { mDevice->Flush(FlushFlag::kEndScene); }

    /// The target's pixel, row 0 at the top of the image: off-screen targets are drawn without a vertical flip.
    Color ReadPixel(int32_t x, int32_t y) {
        mDevice->Flush(FlushFlag::kBatch);
        uint8_t rgba[4] = {};
        if constexpr (kApi == GlesApi::ES20) {
            Gles2().ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        } else {
            Gles1().ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        }
        return Color(rgba[0], rgba[1], rgba[2], rgba[3]);
    }

    /// The GL name of the first texture of a drawn image.
    static GLuint TextureOf(const Image& image) {
        const ImageRenderData* data = ImageRenderData::Of(image);
        return data != nullptr && !data->mPieces.empty() ? data->mPieces.front().mTexture2D.mName : 0;
    }

    GlesTestContext mGl{kApi};
    std::unique_ptr<Device> mDevice;
    std::vector<RenderContextHandle> mContexts;
    std::vector<std::unique_ptr<Image>> mImages;
};

using BothDevices = ::testing::Types<iPhoneOSRenderDeviceES20, iPhoneOSRenderDeviceES11>;

struct DeviceNames {
    template <typename Device>
    static std::string GetName(int) {
        return Device::kApi == GlesApi::ES20 ? "Es20" : "Es11";
    }
};

/// Channels within the step of a 4-bit target channel and rounding.
inline ::testing::AssertionResult Near(const Color& actual, const Color& expected, int32_t tolerance = 17) {
    const bool close =
        std::abs(actual.mRed - expected.mRed) <= tolerance && std::abs(actual.mGreen - expected.mGreen) <= tolerance &&
        std::abs(actual.mBlue - expected.mBlue) <= tolerance && std::abs(actual.mAlpha - expected.mAlpha) <= tolerance;
    if (close) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual << ", expected " << expected;
}

}  // namespace Kavo::Testing
