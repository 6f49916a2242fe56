#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "framework/app/KavoAppBase.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/resources/BundleLayout.h"
#include "tests/framework/resources/support/MemoryStreamsDriver.h"

namespace Kavo::Testing {

/// Serves each bundle image as a device image holding its texture's bytes, as a device with textures would draw
/// them; only the 8-bit format is read.
class PixelStreamsDriver : public MemoryStreamsDriver {
public:
    Image* CreateImage(const std::string& name, uint32_t textureName, const BundleEntryWords& entry,
                       const BundleImage& image) override {
        MemoryStreamsDriver::CreateImage(name, textureName, entry, image);
        const Texture* texture = FindTexture(textureName);
        if (texture == nullptr || image.format != static_cast<uint32_t>(Bundle::PixelFormat::Bgra8888)) return nullptr;
        std::vector<uint32_t> words(size_t{image.width} * image.height);
        for (uint32_t y = 0; y < image.height; ++y) {
            std::memcpy(&words[size_t{y} * image.width], &texture->bytes[size_t{y} * image.pitch], image.width * 4);
        }
        auto* made = new DeviceImage(gAppBase);
        made->AssignBits(words.data(), static_cast<int32_t>(image.width), static_cast<int32_t>(image.height), true);
        return made;
    }
};

}  // namespace Kavo::Testing
