#pragma once

// Fixtures shared by the text readers' tests: a scratch folder, files written byte for byte or through iconv, and
// memory files fed straight to a reader's open step.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/FileDriver.h"
#include "framework/foundation/PakInterface.h"
#include "framework/foundation/StringUtils.h"
#include "framework/readers/EncodingParser.h"

namespace Kavo {

/// The one way in to a reader's open step besides a path: what the bundle's memory files will take.
struct EncodingParserAccess {
    static bool Open(EncodingParser& parser, PakFile* file) { return parser.OpenPakFile(file); }
};

}  // namespace Kavo

namespace ReaderTest {

using Bytes = std::vector<uint8_t>;

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fenk-readers-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        mPath = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const std::string& name) const { return (mPath / name).string(); }

private:
    std::filesystem::path mPath;
};

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::string& path, const std::string& text) {
    WriteBytes(path, Bytes(text.begin(), text.end()));
}

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// Writes UTF-8 text to `path` converted by the system's iconv into `encoding` ("UTF-16LE", "UTF-16BE", "UTF-8").
/// A byte-order mark comes out only when the text starts with U+FEFF.
inline void WriteWithIconv(const TempFolder& folder, const std::string& utf8, const std::string& encoding,
                           const std::string& path) {
    const std::string source = folder.File("iconv-source.txt");
    WriteText(source, utf8);
    const std::string command = "iconv -f UTF-8 -t " + encoding + " '" + source + "' > '" + path + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

/// The resource and documents folders of the whole test program: fresh scratch folders, given to the file driver
/// before anything uses it, so that no test reads or makes the user's own.
class FreshFolders : public ::testing::Environment {
public:
    void SetUp() override {
        mRoot = std::make_unique<TempFolder>();
        const std::string resources = mRoot->File("resources/");
        std::filesystem::create_directories(resources);
        ASSERT_TRUE(Kavo::SetBundleResourceFolder(resources));
        ASSERT_TRUE(Kavo::SetDocumentsFolder(mRoot->File("documents/")));
    }
    void TearDown() override {
        Kavo::DestroyFileDriver();
        mRoot.reset();
    }

private:
    std::unique_ptr<TempFolder> mRoot;
};

inline ::testing::Environment* const kFreshFolders = ::testing::AddGlobalTestEnvironment(new FreshFolders);

/// A memory file over bytes the caller keeps alive; the reader that adopts it closes it.
inline PakFile* MemoryFile(const Bytes& bytes) {
    return PakOpenMemory(bytes.data(), static_cast<int32_t>(bytes.size()));
}

}  // namespace ReaderTest
