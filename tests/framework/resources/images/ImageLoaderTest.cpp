// The resource manager's image loader: pictures from loose files through the shared-image cache, their separate
// alpha and alpha-grid images, the alpha-only colour, the record's settings, aliases, atlas children and the
// warm-up list. Fixtures are written by ImageMagick into the program's fresh resource folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/app/PreFlightManager.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/resources/ResourceManager.h"
#include "framework/resources/ResourceRecords.h"
#include "tests/framework/app/support/AppTestEnvironment.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

// Kept as a void function because ASSERT can only return from one, which also lets the fixture's
// constructor call it. A failure leaves this helper alone; the calling code carries on. The tool's
// own messages are discarded, so its exit status is the sole sign of trouble.
void Convert(const std::string& arguments, const std::string& relativePath) {
    const std::filesystem::path path = AppTestEnvironment::ResourceFolder() / relativePath;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_EQ(std::system(("convert " + arguments + " '" + path.string() + "' 2>/dev/null").c_str()), 0);
}

std::wstring Manifest(const std::wstring& images) {
    return L"<ResourceManifest version=\"2\"><Resources id=\"G\">" + images + L"</Resources></ResourceManifest>";
}

class ImageLoader : public ::testing::Test {
protected:
    // pic.png and pic_alpha.png are both 4x2 and so can be merged. wide_alpha.png is one column
    // wider on purpose, to serve wherever a size mismatch is wanted.
    ImageLoader() {
        Convert("-size 4x2 xc:'#336699'", "images/pic.png");
        Convert("-size 4x2 gradient:white-black -colorspace gray", "images/pic_alpha.png");
        Convert("-size 5x2 xc:gray", "images/wide_alpha.png");
    }

    ResourceManager::ImageRes* Record(const std::string& id) {
        return static_cast<ResourceManager::ImageRes*>(resources.FindResource(ResType_Image, id));
    }
    // Null covers three cases: no such record, a record whose handle is empty, and an image that
    // is not a memory image.
    MemoryImage* Loaded(const std::string& id) {
        ResourceManager::ImageRes* record = Record(id);
        Image* image = record != nullptr ? record->mImage.GetImage() : nullptr;
        return image != nullptr ? image->AsMemoryImage() : nullptr;
    }
    // The parse check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value. The load therefore runs even after a failed parse, and its result is left for the
    // caller to check.
    bool Load(const std::wstring& images) {
        EXPECT_TRUE(resources.ParseResourcesText(Manifest(images))) << resources.GetErrorText();
        return resources.LoadResources("G");
    }
    // Returns a copy in row order, so pixel (x, y) is at y * width + x. An image that did not load
    // gives an empty vector, so check the size or the image before indexing.
    std::vector<uint32_t> Pixels(const std::string& id) {
        MemoryImage* image = Loaded(id);
        if (image == nullptr) return {};
        const uint32_t* bits = image->AccessBits();
        return {bits, bits + static_cast<size_t>(image->mWidth) * static_cast<size_t>(image->mHeight)};
    }

    TestApp app;
    ResourceManager resources{&app};
};

TEST_F(ImageLoader, TheAlphaImageReplacesEveryPixelsAlphaByItsBlueAndTheSettingsReachTheImage) {
    Image* global = nullptr;
    app.mPreFlightManager->Enable();
    ASSERT_TRUE(
        resources.ParseResourcesText(Manifest(L"<Image id=\"PIC\" path=\"images/pic.png\" "
                                              L"alphaimage=\"images/pic_alpha.png\" rows=\"2\" cols=\"2\" "
                                              L"notrirep=\"true\" atlas=\"true\" anim=\"loop\" framedelay=\"5\"/>")));
    // The pointer is registered between parsing and loading. The load then fills it with the
    // image, and deleting the group sets it back to null.
    resources.RegisterGlobalPtr("PIC", ResType_Image, &global);
    ASSERT_TRUE(resources.LoadResources("G")) << resources.GetErrorText();

    MemoryImage* image = Loaded("PIC");
    ASSERT_NE(image, nullptr);
    const std::vector<uint32_t> pixels = Pixels("PIC");
    ASSERT_EQ(pixels.size(), 8u);
    // The gradient runs white to black down the picture: the top row opaque, the bottom row clear.
    for (int x = 0; x < 4; ++x) {
        // The alpha picture's blue is 0xFF in the top row and 0 in the bottom one. The colour
        // 0x336699 must survive even where alpha is 0, so the merge may change nothing but the top
        // byte.
        EXPECT_EQ(pixels[x], 0xFF336699u) << x;
        EXPECT_EQ(pixels[4 + x], 0x00336699u) << x;
    }
    // An exact comparison, so an extra flag fails too. MinSubdivide is expected although no
    // attribute of the record names it.
    EXPECT_EQ(image->GetImageFlags(), ImageFlag::NoTriangleRepeat | ImageFlag::Atlas | ImageFlag::MinSubdivide);
    EXPECT_EQ(image->mRows, 2);
    EXPECT_EQ(image->mColumns, 2);
    ASSERT_NE(image->mAnimation, nullptr);
    EXPECT_EQ(image->mAnimation->mType, AnimType::Loop);
    EXPECT_FALSE(image->mBitsChanged);  // committed by the settings
    // pic.png is opaque by itself; the transparency comes from the merged alpha's clear bottom
    // row.
    EXPECT_TRUE(image->mHasTransparency);
    EXPECT_EQ(app.mPreFlightManager->GetImageCount(), 1u);
    EXPECT_EQ(global, image);

    resources.DeleteResources("G");
    // The record outlives the deletion and is only emptied, which is why it can be dereferenced
    // here.
    EXPECT_EQ(Record("PIC")->mImage.GetImage(), nullptr);
    EXPECT_EQ(global, nullptr);
}

TEST_F(ImageLoader, AWrongSizedAlphaOrGridImageFailsNamingBothFilesAndLeavesTheHandleEmpty) {
    struct Case {
        const wchar_t* record;
        const char* message;
    };
    // In the first case the 5x2 alpha is compared with the whole 4x2 picture. In the second, two
    // columns make each cel 4 / 2 = 2 wide, and the 5 wide grid image does not fit that either.
    const Case cases[] = {
        {L"<Image id=\"PIC\" path=\"images/pic.png\" alphaimage=\"images/wide_alpha.png\"/>",
         "AlphaImage size mismatch between images/pic.png and images/wide_alpha.png"},
        {L"<Image id=\"PIC\" path=\"images/pic.png\" alphagrid=\"images/wide_alpha.png\" cols=\"2\"/>",
         "GridAlphaImage size mismatch between images/pic.png and images/wide_alpha.png"},
        {L"<Image id=\"PIC\" path=\"images/pic.png\" alphagrid=\"images/pic_alpha.png\" cols=\"\"/>",
         "GridAlphaImage size mismatch between images/pic.png and images/pic_alpha.png"},
        {L"<Image id=\"PIC\" path=\"images/pic.png\" alphaimage=\"images/none.png\"/>",
         "Failed to load image: images/none.png"},
        {L"<Image id=\"PIC\" path=\"images/none.png\"/>", "Failed to load image: images/none.png"},
        {L"<Image id=\"PIC\" path=\"!ref:NOBODY\"/>", "Ref Image not found: NOBODY"},
    };
    for (const Case& c : cases) {
        // A new app and manager for each case keep a cached picture or an error text from an
        // earlier case out of this one, as several cases load the same pic.png.
        TestApp caseApp;
        ResourceManager manager{&caseApp};
        ASSERT_TRUE(manager.ParseResourcesText(Manifest(c.record)));
        Image* global = nullptr;
        manager.RegisterGlobalPtr("PIC", ResType_Image, &global);
        EXPECT_FALSE(manager.LoadResources("G")) << c.message;
        // Searches for the message rather than comparing the whole text, so other wording may
        // surround it.
        EXPECT_NE(manager.GetErrorText().find(c.message), std::string::npos) << manager.GetErrorText();
        auto* record = static_cast<ResourceManager::ImageRes*>(manager.FindResource(ResType_Image, "PIC"));
        // In the mismatch cases pic.png itself can be read, yet the handle must still end up
        // empty: a half-finished picture is not kept.
        EXPECT_EQ(record->mImage.GetImage(), nullptr) << c.message;
        EXPECT_EQ(global, nullptr) << c.message;
    }
}

TEST_F(ImageLoader, TheGridImageIsLaidOverEveryCel) {
    // Four columns and two rows divide 8x4 into 2x2 cels, the size of the grid image. Its four
    // alphas all differ, so a flipped or shifted cel would show.
    Convert("-size 8x4 xc:'#102030'", "images/sheet.png");
    // One 2x2 cel: 0x11 0x22 over 0x33 0x44.
    Convert("-size 2x2 xc:black -fill '#111111' -draw 'point 0,0' -fill '#222222' -draw 'point 1,0' "
            "-fill '#333333' -draw 'point 0,1' -fill '#444444' -draw 'point 1,1'",
            "images/cel_alpha.png");
    ASSERT_TRUE(Load(L"<Image id=\"SHEET\" path=\"images/sheet.png\" alphagrid=\"images/cel_alpha.png\" "
                     L"rows=\"2\" cols=\"4\"/>"))
        << resources.GetErrorText();
    const std::vector<uint32_t> pixels = Pixels("SHEET");
    ASSERT_EQ(pixels.size(), 32u);
    const uint32_t celAlpha[2][2] = {{0x11, 0x22}, {0x33, 0x44}};
    for (int y = 0; y < 4; ++y) {
        // The remainders pick the place within the cel. Pixel (5, 3) falls on column 1, row 1, so
        // its alpha is 0x44 and the whole value 0x44102030.
        for (int x = 0; x < 8; ++x) EXPECT_EQ(pixels[y * 8 + x], (celAlpha[y % 2][x % 2] << 24) | 0x102030u);
    }
}

TEST_F(ImageLoader, APictureMadeOfItsAlphaFileAloneTakesTheRecordsAlphaColour) {
    // Only the files with a leading underscore are written, while the records name the paths
    // without it, so there is no colour picture to find. Grey 0x80 becomes the alpha, and the
    // colour comes from alphacolor, or is white when the record gives none.
    Convert("-size 2x1 xc:'#808080'", "images/_ghost.png");
    Convert("-size 2x1 xc:'#808080'", "images/_white.png");
    ASSERT_TRUE(Load(L"<Image id=\"GHOST\" path=\"images/ghost\" alphacolor=\"FF8000\"/>"
                     L"<Image id=\"WHITE\" path=\"images/white\"/>"))
        << resources.GetErrorText();
    EXPECT_EQ(Pixels("GHOST"), (std::vector<uint32_t>{0x80FF8000u, 0x80FF8000u}));
    EXPECT_EQ(Pixels("WHITE"), (std::vector<uint32_t>{0x80FFFFFFu, 0x80FFFFFFu}));
}

TEST_F(ImageLoader, ACachedImageIsSharedWithoutMergingAgainAndAnAliasSharesItsTarget) {
    app.mPreFlightManager->Enable();
    // The second path differs from the first in case alone and must still hit the same cache
    // entry. Were its 5x2 alpha tried, the load would fail.
    ASSERT_TRUE(Load(L"<Image id=\"FIRST\" path=\"images/pic.png\" alphaimage=\"images/pic_alpha.png\"/>"
                     L"<Image id=\"AGAIN\" path=\"IMAGES/PIC.PNG\" alphaimage=\"images/wide_alpha.png\" "
                     L"rows=\"2\"/>"
                     L"<Image id=\"ALIAS\" path=\"!ref:FIRST\"/>"))
        << resources.GetErrorText();
    MemoryImage* first = Loaded("FIRST");
    ASSERT_NE(first, nullptr);
    // The second record found the image cached: its wrong-sized alpha is never tried, its settings are applied.
    EXPECT_EQ(Loaded("AGAIN"), first);
    // FIRST asked for no rows, but the setting lands on the one shared image, so a later record
    // changes what the earlier one sees.
    EXPECT_EQ(first->mRows, 2);
    EXPECT_EQ(Loaded("ALIAS"), first);
    EXPECT_TRUE(Record("ALIAS")->IsAlias());
    // FIRST and AGAIN count once each although they hold the same image.
    EXPECT_EQ(app.mPreFlightManager->GetImageCount(), 2u);  // an alias adds nothing
}

TEST_F(ImageLoader, AnAtlasChildIsMadeEmptyAtItsManifestSizeAndPointsIntoItsSheet) {
    // The sheet is solid red and child.png is never written, so the child's size and pixels can
    // come only from the manifest and the sheet.
    Convert("-size 16x8 xc:'#FF0000'", "images/atlas.png");
    ASSERT_TRUE(Load(L"<Image id=\"ATLAS\" path=\"images/atlas.png\" atlas=\"true\"/>"
                     L"<Image id=\"CHILD\" path=\"images/child.png\" parent=\"ATLAS\" ax=\"4\" ay=\"2\" aw=\"10\" "
                     L"ah=\"5\"/>"))
        << resources.GetErrorText();
    MemoryImage* child = Loaded("CHILD");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->mWidth, 10);
    EXPECT_EQ(child->mHeight, 5);
    EXPECT_EQ(child->mAtlasImage, Loaded("ATLAS"));
    EXPECT_EQ(child->mAtlasLeft, 4);
    EXPECT_EQ(child->mAtlasTop, 2);
    // Right and bottom lie one past the last pixel: 4 + 10 = 14 and 2 + 5 = 7, both inside the
    // 16x8 sheet.
    EXPECT_EQ(child->mAtlasRight, 14);
    EXPECT_EQ(child->mAtlasBottom, 7);
    EXPECT_EQ(Pixels("CHILD")[0], 0xFFFF0000u);  // read from the sheet
}

}  // namespace
}  // namespace Kavo::Testing
