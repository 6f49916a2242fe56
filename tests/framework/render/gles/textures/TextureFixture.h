#pragma once

#include "framework/graphics/images/MemoryImage.h"
#include "framework/render/gles/GlesEntryPoints.h"
#include "framework/render/gles/ImageRenderData.h"
#include "tests/framework/render/gles/device/DeviceFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace Kavo::Testing {

/// The colour of every pixel of a test picture, 0xAARRGGBB.
using PixelRule = std::function<uint32_t(int32_t x, int32_t y)>;

/// Colours that RGBA 4444 and RGB 565 hold exactly (each channel a multiple of 17), different for each of the
/// first 4096 columns, so that a column drawn from the wrong place shows.
inline uint32_t ColumnColor(int32_t x, int32_t /*y*/) {
    const auto nibble = [x](int32_t shift) { return static_cast<uint32_t>((x >> shift) & 0xF) * 17u; };
    return 0xFF000000u | nibble(0) << 16 | nibble(4) << 8 | nibble(8);
}

/// A different opaque colour for every pixel of a picture up to 256 x 256, none of them repeated by padding.
inline uint32_t PixelColor(int32_t x, int32_t y) {
    return 0xFF000000u | static_cast<uint32_t>(x & 0xFF) << 16 | static_cast<uint32_t>(y & 0xFF) << 8 |
           static_cast<uint32_t>((x * 7 + y * 3) & 0xFF);
}

/// At most 256 colours, so that the picture can take its palette form.
inline uint32_t PaletteColor(int32_t x, int32_t y) {
    return 0xFF000000u | static_cast<uint32_t>(x % 16) * 16u << 16 | static_cast<uint32_t>(y % 16) * 16u << 8 | 0x40u;
}

/// True when the test runs with the non-power-of-two extension taken away; such tests skip otherwise.
inline bool WithoutNonPowerOfTwo() {
    const char* override = std::getenv("MESA_EXTENSION_OVERRIDE");
    return override != nullptr && std::string(override).find("-GL_OES_texture_npot") != std::string::npos;
}

/// The device fixture with pictures of a pixel rule and texture read-back.
template <typename Device>
class TextureTest : public DeviceTest<Device> {
protected:
    MemoryImage& MakePicture(int32_t width, int32_t height, const PixelRule& rule) {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) pixels[static_cast<size_t>(y * width + x)] = rule(x, y);
        }
        MemoryImage& image = this->MakeImage(width, height, 0);
        image.AssignBits(pixels.data(), width, height, true);
        return image;
    }

    /// The texture's texels as 0xAARRGGBB words, texel row 0 first. The read-back draws behind the device's state
    /// caches, so it comes last in a test.
    std::vector<uint32_t> ReadTexture(GLuint texture, int32_t width, int32_t height) {
        this->mDevice->Flush(FlushFlag::kBatch);
        const std::vector<uint8_t> bytes = this->mGl.ReadTexture(texture, width, height);
        std::vector<uint32_t> words(bytes.size() / 4);
        for (size_t i = 0; i < words.size(); ++i) {
            const uint8_t* p = &bytes[4 * i];
            words[i] = static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 |
                       static_cast<uint32_t>(p[1]) << 8 | p[2];
        }
        return words;
    }

    /// A row of the bound framebuffer as 0xAARRGGBB words.
    std::vector<uint32_t> ReadRow(int32_t y, int32_t width) {
        this->mDevice->Flush(FlushFlag::kBatch);
        std::vector<uint8_t> bytes(static_cast<size_t>(width) * 4);
        if constexpr (Device::kApi == GlesApi::ES20) {
            Gles2().PixelStorei(GL_PACK_ALIGNMENT, 1);
            Gles2().ReadPixels(0, y, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        } else {
            Gles1().PixelStorei(GL_PACK_ALIGNMENT, 1);
            Gles1().ReadPixels(0, y, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        }
        std::vector<uint32_t> words(static_cast<size_t>(width));
        for (size_t i = 0; i < words.size(); ++i) {
            const uint8_t* p = &bytes[4 * i];
            words[i] = static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 |
                       static_cast<uint32_t>(p[1]) << 8 | p[2];
        }
        return words;
    }

    /// A pixel of the target image read from its own framebuffer, whatever the device believes bound. The bind is
    /// made behind the device's caches, so this comes last in a test.
    Color ReadTargetPixel(const Image& target, int32_t x, int32_t y) {
        this->mDevice->Flush(FlushFlag::kBatch);
        const GLuint framebuffer = DataOf(target).mExtra.mFramebuffer;
        if constexpr (Device::kApi == GlesApi::ES20) {
            Gles2().BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        } else {
            Gles1().BindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
        }
        return this->ReadPixel(x, y);
    }

    static const ImageRenderData& DataOf(const Image& image) {
        const ImageRenderData* data = ImageRenderData::Of(image);
        EXPECT_NE(data, nullptr);
        static const ImageRenderData kNone(nullptr);
        return data != nullptr ? *data : kNone;
    }

    static GLenum Error() {
        if constexpr (Device::kApi == GlesApi::ES20) {
            return Gles2().GetError();
        } else {
            return Gles1().GetError();
        }
    }
};

}  // namespace Kavo::Testing
