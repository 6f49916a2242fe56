#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/app/KavoApp.h"
#include "framework/foundation/FileDriver.h"
#include "tests/framework/app/support/RecordingAppDriver.h"

namespace Kavo::Testing {

/// Set-up of every application test program: applications get the recording driver, and the file driver's
/// resource and documents folders lie in a fresh temporary folder, removed at the end.
class AppTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kavo-app-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Root() = pattern;
        std::filesystem::create_directories(ResourceFolder());
        ASSERT_TRUE(SetBundleResourceFolder(ResourceFolder().string()));
        ASSERT_TRUE(SetDocumentsFolder((Root() / "documents").string()));
        SetAppDriverFactory(&MakeRecordingAppDriver);
    }
    void TearDown() override {
        SetAppDriverFactory(nullptr);
        std::filesystem::remove_all(Root());
    }

    static std::filesystem::path& Root() {
        static std::filesystem::path root;
        return root;
    }
    static std::filesystem::path ResourceFolder() { return Root() / "resources"; }

    /// Writes a file below the resource folder, making its folders.
    static void WriteResource(const std::string& relativePath, const std::string& contents) {
        const std::filesystem::path path = ResourceFolder() / relativePath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }
};

/// A framework application as the game will be: 1024x768.
class TestApp : public KavoApp {
public:
    TestApp() {
        mWidth = 1024;
        mHeight = 768;
    }
    RecordingAppDriver& Driver() { return DriverOf(*this); }
};

}  // namespace Kavo::Testing

/// Registers the environment; one test source of each program says it once.
#define KAVO_APP_TEST_ENVIRONMENT                                                                                      \
    [[maybe_unused]] static ::testing::Environment* const gKavoAppTestEnvironment =                                    \
        ::testing::AddGlobalTestEnvironment(new ::Kavo::Testing::AppTestEnvironment)
