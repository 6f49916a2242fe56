/*
 * Writes description files below the root folder of the test environment, loads them and checks
 * what the FontData keeps on success and on failure. FontImageApp takes the place of the real
 * image loading, so image paths can be compared without image files on disk. The result of a load
 * has to be read from mLoaded, because Load also returns true when the file is absent or a command
 * fails. The last test follows the reference count through to the deletion of the object.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/foundation/StringUtils.h"
#include "framework/graphics/Image.h"
#include "tests/framework/app/support/AppTestEnvironment.h"
#include "tests/framework/graphics/fonts/support/RecordingFontData.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

using KavoTest::RecordingFontData;

/// Loads every image path as a plain 32x16 image, except those containing "missing", and records each load with
/// the write-to-data-cache flag it met.
class FontImageApp : public TestApp {
public:
    Image* GetImage(const std::string& path, bool commitBits, bool skipFlag128, bool createEmpty,
                    uint32_t alphaColor) override {
        // Requests for an empty image go to the base class and are not recorded, so mLoads lists
        // just the loads by path.
        if (createEmpty) return KavoAppBase::GetImage(path, commitBits, skipFlag128, createEmpty, alphaColor);
        // Recorded before the test for missing, so a load that fails is listed too, with the cache
        // flag as it was at that moment.
        mLoads.push_back({path, mWriteToDataCache});
        if (path.find("missing") != std::string::npos) return nullptr;
        auto* image = new Image();
        image->mWidth = 32;
        image->mHeight = 16;
        return image;
    }

    struct Load {
        std::string path;
        bool writeToDataCache;
        // Lets EXPECT_EQ compare the whole vector of loads at once.
        bool operator==(const Load&) const = default;
    };
    std::vector<Load> mLoads;
};

std::string WriteDescription(const std::string& relativePath, const std::string& text) {
    const std::filesystem::path path = AppTestEnvironment::Root() / relativePath;
    // An output stream does not create folders, so they have to exist before the file is opened.
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // path is returned. Binary mode keeps the line ends as given.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

TEST(FontDataLoad, ReadsTheFileAndKeepsItsNameAndErrorHeader) {
    FontImageApp app;
    const std::string path = WriteDescription("fonts/Big.txt", "# a comment line\n"
                                                               "SetDefaultPointSize 14;\n"
                                                               "CreateLayer Main;\n");
    RecordingFontData data;
    EXPECT_TRUE(data.Load(&app, path));
    EXPECT_TRUE(data.mLoaded);
    EXPECT_EQ(data.mApp, &app);
    EXPECT_EQ(data.mSourceFile, path);
    EXPECT_EQ(data.mErrorHeader, L"Font Descriptor Error in " + StringToWString(path) + L"\r\n");
    EXPECT_EQ(data.mDefaultPointSize, 14);
    EXPECT_EQ(data.mLayers.size(), 1u);

    // A loaded FontData refuses a second description and keeps what it had.
    EXPECT_FALSE(data.Load(&app, "elsewhere.txt"));
    EXPECT_EQ(data.mSourceFile, path);
    EXPECT_EQ(data.mErrorHeader, L"Font Descriptor Error in " + StringToWString(path) + L"\r\n");
}

TEST(FontDataLoad, FailureShowsOnlyInTheLoadedFlagAndKeepsWhatWasBuilt) {
    FontImageApp app;
    RecordingFontData missing;
    EXPECT_TRUE(missing.Load(&app, (AppTestEnvironment::Root() / "nowhere.txt").string()));
    EXPECT_FALSE(missing.mLoaded);

    // The second command fails because x is not an integer, and layer B is not created.
    const std::string path = WriteDescription("fonts/Bad.txt", "CreateLayer A; LayerSetAscent A x; CreateLayer B;");
    RecordingFontData bad;
    EXPECT_TRUE(bad.Load(&app, path));
    EXPECT_FALSE(bad.mLoaded);
    EXPECT_EQ(bad.mLayers.size(), 1u);  // reading stopped at the failed command
    EXPECT_EQ(bad.mMessages, std::vector<std::wstring>{L"Invalid Paramater Type"});
}

TEST(FontDataLoad, LayerImagesResolveAgainstTheDescriptionFolderWithCacheWritesPaused) {
    FontImageApp app;
    // Set to true beforehand, so that the false recorded during the load and the true found
    // afterwards show the flag being cleared and then restored.
    app.mWriteToDataCache = true;
    const std::string path =
        WriteDescription("fonts/sub/Title.txt", "CreateLayer Main; LayerSetImage Main '../sheets/title.png';"
                                                "LayerSetImageMap Main ('a') ((0 0 32 16));");
    RecordingFontData data;
    // This folder is put in front of the path handed to the loader and of nothing else.
    data.mImageFolder = "art/";
    data.Load(&app, path);
    EXPECT_TRUE(data.mLoaded);
    // From fonts/sub, the script path '../sheets/title.png' leads to fonts/sheets/title.png, with
    // the parent step folded away.
    const std::string resolved = (AppTestEnvironment::Root() / "fonts/sheets/title.png").string();
    EXPECT_EQ(app.mLoads, (std::vector<FontImageApp::Load>{{"art/" + resolved, false}}));
    EXPECT_TRUE(app.mWriteToDataCache);
    const FontLayer& main = data.Layer("MAIN");
    EXPECT_EQ(main.mImageFileName, resolved);  // without the image folder
    ASSERT_NE(main.mImage.GetImage(), nullptr);
    EXPECT_EQ(main.mImage.GetImage()->GetWidth(), 32);
}

TEST(FontDataLoad, MissingLayerImageFailsKeepingTheOldImageAndStoringTheName) {
    FontImageApp app;
    RecordingFontData data;
    // Run reads the text without going through Load, so the application that serves LayerSetImage
    // has to be set by hand.
    data.mApp = &app;
    ASSERT_TRUE(data.Run(L"CreateLayer M; LayerSetImage M 'first.png';"));
    Image* first = data.Layer("M").mImage.GetImage();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(data.Run(L"LayerSetImage M 'missing.png';"));
    EXPECT_EQ(data.mMessages, std::vector<std::wstring>{L"Failed to Load Image"});
    EXPECT_EQ(data.Layer("M").mImage.GetImage(), first);
    // The name is stored although the load failed, so after a failure it no longer belongs to the
    // image the layer still holds.
    EXPECT_EQ(data.Layer("M").mImageFileName, "missing.png");
    EXPECT_TRUE(app.mWriteToDataCache);
}

TEST(FontData, ReferenceCountDeletesOnTheLastRelease) {
    // Must come from the heap, because the last Release deletes it. A new object starts at count
    // 0, and the first AddRef brings it to 1.
    auto* data = new FontData();
    data->AddRef();
    EXPECT_EQ(data->mRefCount, 1);
    data->AddRef();
    data->Release();
    EXPECT_EQ(data->mRefCount, 1);
    ASSERT_TRUE(data->LoadText(L"Define L (1 2 (3 4)); Define S 'x';"));
    data->Release();  // frees the definitions too: the sanitizer build checks for leaks
}

}  // namespace
}  // namespace Kavo::Testing
