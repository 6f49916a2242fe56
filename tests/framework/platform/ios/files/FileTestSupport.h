#pragma once

// Fixtures shared by every test program that touches files: fresh resource and documents folders for the whole
// program (set before the driver's first use), scratch folders made with mkdtemp, and files written byte for byte.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/FileDriver.h"

namespace FileTest {

using Bytes = std::vector<uint8_t>;

/// A folder of its own under the system's temporary folder, removed with everything in it (links are removed, not
/// followed) when the fixture goes.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fenk-files-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) mPath = pattern + "/";
    }
    ~ScratchFolder() {
        if (!mPath.empty()) std::filesystem::remove_all(mPath);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    /// The folder, ending in '/'; empty when mkdtemp failed.
    const std::string& Path() const { return mPath; }
    std::string File(const std::string& name) const { return mPath + name; }

private:
    std::string mPath;
};

/// Bytes 0, 1, 2, ... 255, 0, ... of the given length, offset by `seed` so two files differ.
inline Bytes Pattern(size_t length, uint8_t seed = 0) {
    Bytes bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + seed);
    return bytes;
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::string& path, const std::string& text) {
    WriteBytes(path, Bytes(text.begin(), text.end()));
}

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// Names in a folder, "." and ".." left out, sorted.
inline std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

/// A byte that another thread (the system's read) may be writing.
inline uint8_t Peek(uint8_t& byte) {
    return std::atomic_ref<uint8_t>(byte).load(std::memory_order_relaxed);
}

/// Waits (at most twenty seconds, for a loaded machine) until a read starts filling a buffer: its first byte no longer
/// holds `fill`, the value the buffer was filled with. The caller names it: the read may already have written the
/// byte when the wait begins.
inline bool WaitUntilWritten(uint8_t& first, uint8_t fill) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Peek(first) == fill) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
    }
    return true;
}

/// The resource and documents folders of the whole test program: fresh scratch folders, handed to the driver before
/// anything uses it.
class FreshFolders : public ::testing::Environment {
public:
    void SetUp() override {
        mRoot = std::make_unique<ScratchFolder>();
        ASSERT_FALSE(mRoot->Path().empty());
        Resources() = mRoot->File("resources/");
        Documents() = mRoot->File("documents/");
        std::filesystem::create_directories(Resources());
        ASSERT_TRUE(Kavo::SetBundleResourceFolder(Resources()));
        ASSERT_TRUE(Kavo::SetDocumentsFolder(Documents()));
    }
    void TearDown() override {
        Kavo::DestroyFileDriver();
        mRoot.reset();
    }

    static std::string& Resources() {
        static std::string folder;
        return folder;
    }
    static std::string& Documents() {
        static std::string folder;
        return folder;
    }

private:
    std::unique_ptr<ScratchFolder> mRoot;
};

inline ::testing::Environment* const kFreshFolders = ::testing::AddGlobalTestEnvironment(new FreshFolders);

}  // namespace FileTest
