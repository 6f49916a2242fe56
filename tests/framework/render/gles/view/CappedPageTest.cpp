#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/graphics/files/ImageLib.h"
#include "framework/render/gles/iPhoneOSRenderDeviceES20.h"
#include "framework/resources/ResStreamsManager.h"
#include "framework/resources/ResourceManager.h"
#include "tests/framework/render/gles/view/ViewRun.h"
#include "tests/tools/bake/support/BakeFixture.h"
#include "tools/bake/CataloguePages.h"

// A leaf whose pictures pass the page cap, baked with the catalogue by the real baker and loaded from main.rsb by
// the tablet's streaming driver on the ES 2.0 device: the page fits the device's textures, and the picture left off
// it loads and draws as a plain image of its own.

namespace Kavo::test {
namespace {

namespace fs = std::filesystem;

static_assert(bake::kMaxPageSide == iPhoneOSRenderDeviceES20::kMaxTextureSize,
              "a page must load as one texture of the ES 2.0 device");

constexpr uint64_t kLoadMs = 100;
constexpr uint64_t kCloseMs = 400;
constexpr char kLeaf[] = "LoadingBar_Loading_2048";
constexpr char kPage[] = "ATLASIMAGE_ATLAS_LOADINGBAR_LOADING_2048_00";
// Two pictures of 2000x1100: side by side they need a page 4096 wide, one above the other 2202 high, so the first
// in id order takes the page and the second is left off.
constexpr char kOnPage[] = "IMAGE_LOADBAR_DIRT";
constexpr char kLeftOff[] = "IMAGE_LOADBAR_GRASS";
constexpr int kWidth = 2000;
constexpr int kHeight = 1100;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;

/// A picture whose left half is one colour and right half another, so a misplaced or cut texture shows.
void WriteHalves(const fs::path& path, uint32_t left, uint32_t right) {
    fs::create_directories(path.parent_path());
    ImageLib::Image picture(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) picture.GetBits()[size_t(y) * kWidth + x] = x < kWidth / 2 ? left : right;
    }
    ASSERT_TRUE(ImageLib::WritePNGImage(path.string(), picture));
}

std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class CappedPage : public ViewRun {
protected:
    void SetUp() override {
        ViewRun::SetUp();
        const fs::path content = userDir / "content";
        resources = userDir / "resources";
        Testing::WriteText(content / "resources.xml", Testing::Manifest(""));
        WriteHalves(content / "images/2048" / (std::string(kOnPage) + ".png"), kRed, kRed);
        WriteHalves(content / "images/2048" / (std::string(kLeftOff) + ".png"), kGreen, kBlue);
        const Testing::BakeResult baked =
            Testing::RunBake(content, resources, std::string("--catalogue '") + FENK_CATALOGUE + "'");
        ASSERT_EQ(baked.exitCode, 0) << baked.errors;
        options.resources = resources.string();
    }

    fs::path resources;
};

TEST_F(CappedPage, ThePictureLeftOffTheLeafsPageLoadsAndDrawsOnTheES20Device) {
    const std::string report = ReadText(userDir / "resources-report.txt");
    EXPECT_NE(report.find(std::string("outside-page ") + kLeftOff + " " + kPage + "\n"), std::string::npos) << report;
    EXPECT_EQ(report.find(std::string("outside-page ") + kOnPage), std::string::npos) << report;

    bool es20 = false;
    bool loaded = false;
    std::array<int32_t, 2> pageSize{};
    std::array<int32_t, 2> plainSize{};
    Image* plain = nullptr;
    Image* packed = nullptr;
    SharedImageHandle plainHandle;
    SharedImageHandle packedHandle;
    SharedImageHandle pageHandle;
    host::Frame frame;
    int framesDrawn = 0;
    At(kLoadMs, [&] {
        es20 = View().IsOpenGLES20() && app->GetGraphics()->IsOpenGLES20();
        ResStreamsManager& bundle = *app->mResStreamsManager;
        bundle.SetDriver(app->mResStreamsDriver);
        ASSERT_TRUE(bundle.Open("main.rsb"));
        ResourceManager& manager = *app->mResourceManager;
        manager.mCurArtRes = 2048;
        ASSERT_TRUE(manager.ParseResourcesFile("properties/resources.xml")) << manager.GetErrorText();
        loaded = manager.LoadResources(kLeaf);
        pageHandle = manager.GetImageChecked(kPage, 2048, false);
        plainHandle = manager.GetImageChecked(kLeftOff, 2048, false);
        packedHandle = manager.GetImageChecked(kOnPage, 2048, false);
        plain = plainHandle.GetImage();
        packed = packedHandle.GetImage();
        if (Image* page = pageHandle.GetImage()) pageSize = {page->GetWidth(), page->GetHeight()};
        if (plain != nullptr) plainSize = {plain->GetWidth(), plain->GetHeight()};
    });
    At(kCloseMs - 20, [&] {
        plainHandle.Release();
        packedHandle.Release();
        pageHandle.Release();
        plain = nullptr;
        packed = nullptr;
        app->mResourceManager->DeleteResources(kLeaf);
    });
    // The plain picture from 500 pixels into it: its green half, then its blue one; below, the right end of the
    // page's red picture.
    const auto paint = [&](Graphics& g) {
        if (plain == nullptr || packed == nullptr) return;
        g.DrawImage(plain, -500, 0);
        g.DrawImage(packed, 500 - kWidth, 700);
        if (++framesDrawn == 3) frame = View().LastFrame();
    };
    ASSERT_EQ(Run(true, paint, kCloseMs), 0);
    EXPECT_TRUE(es20);
    EXPECT_TRUE(loaded);
    EXPECT_GT(pageSize[0], 0);
    EXPECT_LE(pageSize[0], iPhoneOSRenderDeviceES20::kMaxTextureSize);
    EXPECT_LE(pageSize[1], iPhoneOSRenderDeviceES20::kMaxTextureSize);
    EXPECT_EQ(plainSize, (std::array<int32_t, 2>{kWidth, kHeight}));
    ASSERT_GE(framesDrawn, 3);
    EXPECT_EQ(PixelOf(frame, 100, 100), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(PixelOf(frame, 700, 100), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(PixelOf(frame, 100, 740), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(PixelOf(frame, 700, 740), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST_F(CappedPage, AGroupLoadedAgainRightAfterItsDeletionDrawsFromItsNewTextures) {
    Image* packed = nullptr;
    SharedImageHandle packedHandle;
    bool loadedAgain = false;
    host::Frame frame;
    int framesDrawn = 0;
    At(kLoadMs, [&] {
        ResStreamsManager& bundle = *app->mResStreamsManager;
        bundle.SetDriver(app->mResStreamsDriver);
        ASSERT_TRUE(bundle.Open("main.rsb"));
        ResourceManager& manager = *app->mResourceManager;
        manager.mCurArtRes = 2048;
        ASSERT_TRUE(manager.ParseResourcesFile("properties/resources.xml")) << manager.GetErrorText();
        ASSERT_TRUE(manager.LoadResources(kLeaf));
        // Deleted and loaded again with no clean-up of the shared images between, as a screen may do.
        manager.DeleteResources(kLeaf);
        loadedAgain = manager.LoadResources(kLeaf);
        packedHandle = manager.GetImageChecked(kOnPage, 2048, false);
        packed = packedHandle.GetImage();
    });
    At(kCloseMs - 20, [&] {
        packedHandle.Release();
        packed = nullptr;
        app->mResourceManager->DeleteResources(kLeaf);
    });
    const auto paint = [&](Graphics& g) {
        if (packed == nullptr) return;
        g.DrawImage(packed, 500 - kWidth, 700);
        if (++framesDrawn == 3) frame = View().LastFrame();
    };
    ASSERT_EQ(Run(true, paint, kCloseMs), 0);
    EXPECT_TRUE(loadedAgain);
    ASSERT_GE(framesDrawn, 3);
    EXPECT_EQ(PixelOf(frame, 100, 740), (std::array<int, 4>{255, 0, 0, 255}));
}

}  // namespace
}  // namespace Kavo::test
