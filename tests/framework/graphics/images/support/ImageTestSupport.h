#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/images/MemoryImage.h"

namespace Kavo::Testing {

/// A memory image of no application holding the pixels, committed as a loader leaves it unless told otherwise.
inline std::unique_ptr<MemoryImage> MakeImage(int32_t width, int32_t height, const std::vector<uint32_t>& pixels,
                                              bool commit = true) {
    auto image = std::make_unique<MemoryImage>(nullptr);
    image->AssignBits(pixels.data(), width, height, commit);
    return image;
}

/// A width by height image of one word.
inline std::unique_ptr<MemoryImage> MakeFilled(int32_t width, int32_t height, uint32_t word, bool commit = true) {
    return MakeImage(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, word), commit);
}

inline std::vector<uint32_t> PixelsOf(MemoryImage& image) {
    const uint32_t* bits = image.AccessBits();
    return std::vector<uint32_t>(bits, bits + image.GetPixelCount());
}

inline uint32_t PixelAt(MemoryImage& image, int32_t x, int32_t y) {
    return image.AccessBits()[static_cast<size_t>(y) * image.mWidth + x];
}

/// With FENK_IMAGE_DUMP naming a folder, writes the image there as <name>.png to be looked at; otherwise nothing.
inline void DumpPng(MemoryImage& image, const std::string& name) {
    const char* folder = std::getenv("FENK_IMAGE_DUMP");
    if (folder == nullptr) return;
    const std::string raw = std::string(folder) + "/" + name + ".rgba";
    {
        std::ofstream out(raw, std::ios::binary);
        for (const uint32_t pixel : PixelsOf(image)) {
            const char rgba[4] = {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8),
                                  static_cast<char>(pixel), static_cast<char>(pixel >> 24)};
            out.write(rgba, 4);
        }
    }
    const std::string command = "convert -size " + std::to_string(image.mWidth) + "x" + std::to_string(image.mHeight) +
                                " -depth 8 rgba:'" + raw + "' '" + folder + "/" + name + ".png'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::remove(raw.c_str());
}

}  // namespace Kavo::Testing
