/*
 * Gives profile tests a real folder on disk and a way to build and read raw file bytes. The host
 * hands its file store to the code under test, while its byte helpers reach the same folder
 * directly, so a test can plant a file before a load and inspect it after a save. Byte images are
 * built by chained calls that return the same object. Version, clock and random answers don't vary
 * by themselves, which keeps results repeatable.
 */
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/app/DataVersion.h"
#include "game/app/PlayerFiles.h"
#include "game/app/PlayerProfile.h"

namespace fenk_test {

/// A profile host over a fresh folder of its own, standing in for the application.
class TestProfileHost : public ProfileHost {
public:
    // The process id keeps test processes that run at once apart. Two hosts alive in one process
    // need different tags, because construction deletes a folder of the same name.
    explicit TestProfileHost(const std::string& tag)
        : folder(
              (std::filesystem::temp_directory_path() / ("fenk-" + tag + "-" + std::to_string(::getpid()))).string() +
              "/"),
          files(folder) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~TestProfileHost() override { std::filesystem::remove_all(folder); }

    PlayerFiles& GetPlayerFiles() override { return files; }
    int32_t GetCurrentDataVersion() override { return currentVersion; }
    void SetPreviousDataVersion(int32_t version) override { previousVersion = version; }
    bool IsZenGardenBoardShown() override { return inZenGarden; }
    int32_t RandomInt(int32_t range) override { return range - 1; }
    int32_t GetMonotonicSeconds() override { return 77; }

    std::vector<uint8_t> ReadBytes(const std::string& name) const {
        std::ifstream file(folder + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
        // Names carry a subfolder, such as "userdata/users.dat", which a fresh folder does not
        // have yet.
        std::filesystem::create_directories(std::filesystem::path(folder + name).parent_path());
        // A new file, as the game's own writes make: a backup may be a second name of the main file.
        std::filesystem::remove(folder + name);
        std::ofstream(folder + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(folder + name); }

    // Must stay declared before files, which is constructed from it.
    std::string folder;
    FolderPlayerFiles files;
    int32_t currentVersion = CurrentDataVersion();
    int32_t previousVersion = 0;
    bool inZenGarden = false;
};

/// Little-endian bytes, written by hand so that the layouts under test are stated apart from the code.
struct Bytes {
    std::vector<uint8_t> data;
    Bytes& Int(int32_t value) {
        // The lowest byte goes first: 14 becomes 0E 00 00 00.
        for (int shift = 0; shift < 32; shift += 8) data.push_back(static_cast<uint8_t>(uint32_t(value) >> shift));
        return *this;
    }
    Bytes& Short(uint16_t value) {
        data.push_back(static_cast<uint8_t>(value));
        data.push_back(static_cast<uint8_t>(value >> 8));
        return *this;
    }
    Bytes& Ints(int count, int32_t value = 0) {
        for (int i = 0; i < count; ++i) Int(value);
        return *this;
    }
    Bytes& Flags(int count, bool value = false) {
        for (int i = 0; i < count; ++i) data.push_back(value ? 1 : 0);
        return *this;
    }
    Bytes& Text(const std::string& text) {
        data.insert(data.end(), text.begin(), text.end());
        return *this;
    }
};

// Needs four bytes from offset on. The top byte is made unsigned before its shift, so FF FF FF FF
// gives -1 without overflowing a signed int.
inline int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset) {
    return static_cast<int32_t>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                                uint32_t(bytes[offset + 3]) << 24);
}

}  // namespace fenk_test
