#pragma once

// Fixtures of the image-file tests: pictures written by ImageMagick (and by OpenJPEG's encoder for the JPEG-2000
// layouts ImageMagick does not write) into the program's fresh resource folder, ImageMagick's own decoding of a
// file as the reference, and TGA files written field by field.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/graphics/files/ImageLib.h"
#include "tests/framework/platform/ios/files/FileTestSupport.h"

namespace ImageFileTest {

/// A file below the program's resource folder, its folders made.
inline std::string Resource(const std::string& relativePath) {
    const std::string path = FileTest::FreshFolders::Resources() + relativePath;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return path;
}

/// Runs a shell command line, failing the test when it does not succeed.
inline void RunCommand(const std::string& command) {
    ASSERT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
}

/// `convert ARGUMENTS OUT`, with OUT below the resource folder; returns OUT's full path.
inline std::string Convert(const std::string& arguments, const std::string& out) {
    const std::string path = Resource(out);
    RunCommand("convert " + arguments + " '" + path + "'");
    return path;
}

/// A picture as ImageMagick decodes it: width, height and 0xAARRGGBB words.
struct Reference {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

inline std::string Capture(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof(chunk), pipe)) > 0;) out.append(chunk, n);
    pclose(pipe);
    return out;
}

inline Reference Decode(const std::string& path) {
    Reference reference;
    const std::string size = Capture("identify -format '%w %h' '" + path + "[0]'");
    if (std::sscanf(size.c_str(), "%d %d", &reference.width, &reference.height) != 2) return reference;
    const std::string rgba = Capture("convert '" + path + "[0]' -depth 8 RGBA:-");
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const auto byte = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(rgba[i + k])); };
        reference.pixels.push_back(byte(3) << 24 | byte(0) << 16 | byte(1) << 8 | byte(2));
    }
    return reference;
}

inline std::vector<uint32_t> PixelsOf(const ImageLib::Image& image) {
    const uint32_t* bits = image.GetBits();
    return bits == nullptr ? std::vector<uint32_t>() : std::vector<uint32_t>(bits, bits + image.GetPixelCount());
}

/// The header of a TGA file in its layout; the defaults are those of the pictures the reader takes.
struct TgaHeader {
    uint8_t imageType = 2;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t depth = 32;
    uint8_t descriptor = 0x28;
};

inline FileTest::Bytes TgaBytes(const TgaHeader& header, const std::vector<uint32_t>& pixels) {
    FileTest::Bytes bytes;
    const auto put8 = [&](uint8_t v) { bytes.push_back(v); };
    const auto put16 = [&](uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    put8(0);  // ID length
    put8(0);  // colour map type
    put8(header.imageType);
    put16(0);  // colour map first entry
    put16(0);  // colour map length
    put8(0);   // colour map entry size
    put16(0);  // x origin
    put16(0);  // y origin
    put16(header.width);
    put16(header.height);
    put8(header.depth);
    put8(header.descriptor);
    for (const uint32_t p : pixels) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(p >> shift));
    }
    return bytes;
}

inline std::string WriteTga(const std::string& relativePath, const TgaHeader& header,
                            const std::vector<uint32_t>& pixels) {
    const std::string path = Resource(relativePath);
    FileTest::WriteBytes(path, TgaBytes(header, pixels));
    return path;
}

}  // namespace ImageFileTest
