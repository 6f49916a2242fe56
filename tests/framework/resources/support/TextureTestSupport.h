#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "framework/resources/ResStreamsManager.h"
#include "framework/resources/iPhoneOSResStreamsDriver.h"
#include "tests/framework/app/support/AppTestEnvironment.h"
#include "tests/framework/resources/support/GlesContext.h"
#include "tests/tools/bake/support/BakeFixture.h"

// Streamed textures on real GL: content baked by fenk-bake into the test program's resource folder, a bundle
// manager over it with the tablet's streaming driver in a Mesa context, and the textures read back and compared
// with ImageMagick's pixels cut to each format's bits.

namespace Kavo::Testing {

/// Straight-alpha pixels of no pattern zlib could shrink, so compressed streams span many reads and inflate into
/// outputs of odd lengths.
inline std::vector<uint8_t> NoisePixels(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> rgba(count * 4);
    for (uint8_t& byte : rgba) byte = static_cast<uint8_t>(random());
    return rgba;
}

/// PNG images of the raw pixels, frame after frame of width x height, named by `pattern` (a printf-style "%03d"
/// for more than one frame). ImageMagick writes them.
inline void WritePngs(const fs::path& folder, const std::string& pattern, int width, int height,
                      const std::vector<uint8_t>& rgba) {
    fs::create_directories(folder);
    const fs::path raw = folder / "pixels.rgba";
    WriteText(raw, std::string(rgba.begin(), rgba.end()));
    const std::string command = "convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                                " -depth 8 rgba:'" + raw.string() + "' +adjoin PNG32:'" + (folder / pattern).string() +
                                "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    fs::remove(raw);
}

/// The bits each channel of a format keeps (red, green, blue, alpha); alpha 0 for an opaque format.
inline std::array<int, 4> FormatBits(uint32_t format) {
    switch (static_cast<Bundle::PixelFormat>(format)) {
        case Bundle::PixelFormat::Bgra8888:
            return {8, 8, 8, 8};
        case Bundle::PixelFormat::Rgba4444:
        case Bundle::PixelFormat::Rgba4444Tiles:
            return {4, 4, 4, 4};
        case Bundle::PixelFormat::Rgb565:
        case Bundle::PixelFormat::Rgb565Tiles:
            return {5, 6, 5, 0};
        case Bundle::PixelFormat::Rgba5551:
        case Bundle::PixelFormat::Rgba5551Tiles:
            return {5, 5, 5, 1};
    }
    return {8, 8, 8, 8};
}

/// The first texel (in row order) where the texture's pixels, read back as 8-bit channels, differ from the
/// reference image cut to the format's bits; empty when none does. The texture's read-back may be wider than the
/// image (a power-of-two texture): only its top-left width x height is compared.
inline std::string FirstDifference(const std::vector<uint8_t>& reference, const std::vector<uint8_t>& texture,
                                   uint32_t format, int width, int height, int textureWidth) {
    if (reference.size() != static_cast<size_t>(width) * height * 4) return "the reference has another size";
    const std::array<int, 4> bits = FormatBits(format);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* want = &reference[(static_cast<size_t>(y) * width + x) * 4];
            const uint8_t* got = &texture[(static_cast<size_t>(y) * textureWidth + x) * 4];
            for (int c = 0; c < 4; ++c) {
                // GL widens an n-bit channel to v * 255 / (2^n - 1), rounded; narrowing back is exact.
                const int max = (1 << bits[c]) - 1;
                const int expected = bits[c] == 0 ? 255 : want[c] >> (8 - bits[c]);
                const int actual = bits[c] == 0 ? got[c] : (got[c] * max + 127) / 255;
                if (expected != actual) {
                    return "texel (" + std::to_string(x) + ", " + std::to_string(y) + ") channel " + std::to_string(c) +
                           ": " + std::to_string(actual) + " instead of " + std::to_string(expected);
                }
            }
        }
    }
    return {};
}

/// One image the bake gets: its file, its size and its format by the baker's name and number.
struct BakedImage {
    std::string path;  // under the content folder
    int width;
    int height;
    const char* formatName;
    uint32_t format;
};

/// An application, a Mesa context of the test's API made current, the tablet's streaming driver reading it, and the
/// application's bundle manager over the baked "main.rsb".
class StreamedTextureTest : public ::testing::Test {
protected:
    explicit StreamedTextureTest(GlesContext::Api api) : gl(api) {
        appBundle = std::exchange(app.mResStreamsManager, &bundle);
        driver.Init(&app);
        driver.SetGraphicsDriver(nullptr);
        bundle.SetDriver(&driver);
    }
    ~StreamedTextureTest() override { app.mResStreamsManager = appBundle; }

    static fs::path Resources() { return AppTestEnvironment::ResourceFolder(); }

    /// Bakes the content folder's manifest of these sections into the resource folder.
    static void Bake(const fs::path& content, const std::string& sections) {
        WriteText(content / "resources.xml", Manifest(sections));
        for (const auto& entry : fs::directory_iterator(Resources())) fs::remove_all(entry.path());
        const BakeResult result = RunBake(content, Resources());
        ASSERT_EQ(result.exitCode, 0) << result.errors;
    }

    const ResStreamsManager::Group* GroupNamed(const std::string& name) const {
        for (uint32_t i = 0; i < bundle.GetGroupCount(); ++i) {
            if (bundle.GetGroup(i).name == name) return &bundle.GetGroup(i);
        }
        return nullptr;
    }

    /// Each image of the group against ImageMagick's pixels of its PNG; the texture is read back at `textureWidth`
    /// x `textureHeight` when given, else at the image's size.
    void ExpectExact(const std::string& groupName, const fs::path& content, const std::vector<BakedImage>& images,
                     int textureWidth = 0, int textureHeight = 0) {
        const ResStreamsManager::Group* group = GroupNamed(groupName);
        ASSERT_NE(group, nullptr) << groupName;
        ASSERT_EQ(group->textureNames.size(), images.size()) << groupName;
        for (size_t i = 0; i < images.size(); ++i) {
            const BakedImage& image = images[i];
            const int width = textureWidth != 0 ? textureWidth : image.width;
            const int height = textureHeight != 0 ? textureHeight : image.height;
            const std::vector<uint8_t> texture = gl.ReadTexture(group->textureNames[i], width, height);
            EXPECT_EQ(FirstDifference(ReferenceRgba(content / image.path), texture, image.format, image.width,
                                      image.height, width),
                      "")
                << groupName << " " << image.path << " (" << image.formatName << ")";
        }
    }

    TestApp app;
    GlesContext gl;
    iPhoneOSResStreamsDriver driver;
    ResStreamsManager bundle{&app};
    ResStreamsManager* appBundle = nullptr;  // the application's own, put back at the end
};

/// The manifest of one group of the images.
inline std::string GroupSection(const std::string& name, const std::vector<BakedImage>& images, bool compressed) {
    std::string section = "<Resources id=\"" + name + "\"" + (compressed ? "" : " compress=\"false\"") + ">";
    for (size_t i = 0; i < images.size(); ++i) {
        section += "<Image id=\"" + name + std::to_string(i) + "\" path=\"" + images[i].path + "\" format=\"" +
                   images[i].formatName + "\"/>";
    }
    return section + "</Resources>";
}

}  // namespace Kavo::Testing
