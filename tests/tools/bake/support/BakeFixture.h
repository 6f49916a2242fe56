#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Content folders for the baker's tests: files and PNG images (made by ImageMagick, which also gives their
// expected pixels), and fenk-bake run as a child process. FENK_BAKE names the program.

namespace Kavo::Testing {

namespace fs = std::filesystem;

inline fs::path MakeTemporaryFolder(const char* prefix) {
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

inline void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// A PNG whose four channels all vary (red across, green down, blue and alpha in a pattern of both), so a channel
/// cut to the wrong bits or a pixel in the wrong place shows. `salt` changes the pattern.
inline void MakePng(const fs::path& path, int width, int height, int salt = 0) {
    fs::create_directories(path.parent_path());
    const std::string command =
        "convert -size " + std::to_string(width) + "x" + std::to_string(height) +
        " xc: -alpha set -channel R -fx 'i/w' -channel G -fx 'j/h' -channel B -fx '((i*7+j*13+" + std::to_string(salt) +
        ")%256)/255' -channel A -fx '((i*31+j*17+" + std::to_string(salt * 3) + ")%256)/255' +channel PNG32:'" +
        path.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

/// ImageMagick's straight-alpha RGBA bytes of an image file.
inline std::vector<uint8_t> ReferenceRgba(const fs::path& path) {
    const std::string command = "convert '" + path.string() + "' rgba:-";
    std::vector<uint8_t> bytes;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        uint8_t chunk[4096];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
        pclose(pipe);
    }
    return bytes;
}

struct BakeResult {
    int exitCode = -1;
    std::string errors;  // what the baker wrote to its error stream
    std::string output;  // and to its output stream
};

/// Runs fenk-bake [OPTIONS] CONTENT OUT; `options` is put on the command line as it stands.
inline BakeResult RunBake(const fs::path& content, const fs::path& out, const std::string& options = "") {
    const fs::path errors = out.parent_path() / (out.filename().string() + ".errors");
    const fs::path output = out.parent_path() / (out.filename().string() + ".output");
    const std::string command = std::string("'") + FENK_BAKE + "' " + options + " '" + content.string() + "' '" +
                                out.string() + "' 2> '" + errors.string() + "' > '" + output.string() + "'";
    BakeResult result;
    const int status = std::system(command.c_str());
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const std::vector<uint8_t> text = ReadBytes(errors);
    result.errors.assign(text.begin(), text.end());
    const std::vector<uint8_t> printed = ReadBytes(output);
    result.output.assign(printed.begin(), printed.end());
    fs::remove(errors);
    fs::remove(output);
    return result;
}

/// The manifest text around the sections.
inline std::string Manifest(const std::string& sections) {
    return "<ResourceManifest version=\"2\">\n" + sections + "\n</ResourceManifest>\n";
}

/// Pixels of straight-alpha RGBA in a bundle format: channels cut to their top bits, 16-bit values low byte first,
/// row by row (tiled formats too: a texture holds its tiles in place).
inline std::vector<uint8_t> ExpectedPixels(const std::vector<uint8_t>& rgba, uint32_t format) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const uint32_t r = rgba[i], g = rgba[i + 1], b = rgba[i + 2], a = rgba[i + 3];
        uint32_t value = 0;
        switch (format % 20) {
            case 0:
                out.insert(out.end(), {static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r),
                                       static_cast<uint8_t>(a)});
                continue;
            case 1:
                value = (r / 16) * 4096 + (g / 16) * 256 + (b / 16) * 16 + a / 16;
                break;
            case 2:
                value = (r / 8) * 2048 + (g / 4) * 32 + b / 8;
                break;
            case 3:
                value = (r / 8) * 2048 + (g / 8) * 64 + (b / 8) * 2 + a / 128;
                break;
        }
        out.push_back(static_cast<uint8_t>(value & 0xFF));
        out.push_back(static_cast<uint8_t>(value >> 8));
    }
    return out;
}

}  // namespace Kavo::Testing
