#pragma once

#include "framework/graphics/Image.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES11.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES20.h"
#include "tests/framework/app/support/AppTestEnvironment.h"
#include "tests/framework/render/gles/support/GlesTestContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

// A GL device of either API on Mesa, with an application for its images and files, drawing into render-target
// images that a test reads back pixel by pixel. No graphics driver: the device draws into images only.

namespace Kavo::Testing {

/// One pixel read back, as bytes.
struct Rgba {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& p) {
    return out << "(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a) << ")";
}

/// Every pixel of the bound framebuffer from (0, 0), row after row, in a context of the API.
inline std::vector<Rgba> ReadFramebuffer(GlesApi api, int32_t width, int32_t height) {
    std::vector<Rgba> pixels(size_t(width) * size_t(height));
    if (api == GlesApi::ES20) {
        Gles2().ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    } else {
        Gles1().ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    return pixels;
}

/// Either device, so that a test can run on both and still reach what only the concrete type has.
class TestDevice {
public:
    explicit TestDevice(GlesApi api) {
        if (api == GlesApi::ES20) {
            mDevice = std::make_unique<iPhoneOSRenderDeviceES20>(nullptr);
        } else {
            mDevice = std::make_unique<iPhoneOSRenderDeviceES11>(nullptr);
        }
    }

    /// The device's 3D interface.
    RenderDevice3D& operator*() {
        return *std::visit([](auto& device) -> RenderDevice3D* { return device.get(); }, mDevice);
    }
    RenderDevice3D* operator->() { return &**this; }

    /// Calls `call` with the concrete device.
    template <typename Call>
    decltype(auto) Visit(Call&& call) {
        return std::visit([&](auto& device) -> decltype(auto) { return call(*device); }, mDevice);
    }

private:
    std::variant<std::unique_ptr<iPhoneOSRenderDeviceES20>, std::unique_ptr<iPhoneOSRenderDeviceES11>> mDevice;
};

/// The application of the device tests: every image file it is asked for is a new 4 x 4 white image, but for
/// names with "missing" in them, which load nothing.
class DeviceTestApp : public TestApp {
public:
    Image* GetImage(const std::string& path, bool commitBits, bool skipFlag128, bool createEmpty,
                    uint32_t alphaColor) override {
        (void)commitBits;
        (void)skipFlag128;
        (void)createEmpty;
        (void)alphaColor;
        mLoadedPaths.push_back(path);
        if (path.find("missing") != std::string::npos) return nullptr;
        auto* image = new MemoryImage(this);
        const std::vector<uint32_t> pixels(16, 0xFFFFFFFF);
        image->AssignBits(pixels.data(), 4, 4, true);
        return image;
    }

    std::vector<std::string> mLoadedPaths;
};

/// A test on both APIs: the context, the application, the device and the images the test makes, each image's
/// textures given back to the device before the device goes.
class DeviceTest : public ::testing::TestWithParam<GlesApi> {
protected:
    void SetUp() override {
        ASSERT_TRUE(mGl.IsReady());
        mDevice = std::make_unique<TestDevice>(GetParam());
    }
    void TearDown() override {
        if (mDevice) {
            for (const std::unique_ptr<MemoryImage>& image : mImages) (*mDevice)->RemoveImageTexture(image.get());
        }
        mImages.clear();
        mDevice.reset();
    }

    bool IsES20() const { return GetParam() == GlesApi::ES20; }
    TestDevice& Device() { return *mDevice; }

    /// A render target of the size, without alpha (so it stores RGB 565): the colours the tests draw are those
    /// that format holds exactly.
    DeviceImage* NewTarget(int32_t width, int32_t height) {
        auto image = std::make_unique<DeviceImage>(&mApp);
        image->mWidth = width;
        image->mHeight = height;
        image->AddImageFlags(static_cast<uint32_t>(ImageFlag::RenderTarget));
        image->SetTransparencyFlags(false, false);
        DeviceImage* target = image.get();
        mImages.push_back(std::move(image));
        return target;
    }

    /// An opaque image of one colour (0xAARRGGBB).
    MemoryImage* NewImage(int32_t width, int32_t height, uint32_t argb) {
        auto image = std::make_unique<MemoryImage>(&mApp);
        std::vector<uint32_t> pixels(size_t(width) * size_t(height), argb);
        image->AssignBits(pixels.data(), width, height, true);
        MemoryImage* made = image.get();
        mImages.push_back(std::move(image));
        return made;
    }

    /// Opens the scene and makes the target the one drawn into, cleared to black.
    void DrawInto(Image* target) {
        Device().Visit([&](auto& device) {
            ASSERT_TRUE(device.BeginScene());
            ASSERT_TRUE(device.SetRenderTarget(target));
            device.SetTargetProjection(target);
        });
        Device()->ClearTargetColor(Color(0, 0, 0));
    }

    /// Draws what is batched and reads the current target's pixel (x, y), row 0 being the image's row 0.
    Rgba Pixel(int32_t x, int32_t y) {
        Device()->Flush(FlushFlag::kBatch);
        Rgba pixel;
        if (IsES20()) {
            Gles2().ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
        } else {
            Gles1().ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
        }
        return pixel;
    }

    /// Every pixel of the current target, row after row.
    std::vector<Rgba> Pixels(int32_t width, int32_t height) {
        Device()->Flush(FlushFlag::kBatch);
        return ReadFramebuffer(GetParam(), width, height);
    }

    GlesTestContext mGl{GetParam()};
    DeviceTestApp mApp;
    std::unique_ptr<TestDevice> mDevice;
    std::vector<std::unique_ptr<MemoryImage>> mImages;
};

}  // namespace Kavo::Testing
