// The loading bar's groups as the game binds them: baked by the real baker with the catalogue, read by a fresh
// application's resource manager from "main.rsb" and from the loose files, then bound by name.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "framework/resources/ResStreamsManager.h"
#include "framework/resources/ResourceManager.h"
#include "generated/resources/ResourceCatalogue.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/framework/resources/support/PixelStreamsDriver.h"
#include "tests/framework/resources/support/ResourceTestSupport.h"
#include "tests/generated/resources/support/CatalogueExpectations.h"
#include "tests/generated/resources/support/LoadingBarContent.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace catalogue::testing {
namespace {

using Kavo::ResourceManager;
using Kavo::Testing::AppTestEnvironment;

// The two ways baked images reach the game; both use the same manifest.
enum class Road { Bundle, LooseFiles };

const char* RoadName(Road road) {
    return road == Road::Bundle ? "main.rsb" : "loose files";
}

/// A fresh application whose manager has read the baked manifest by one road, at one art size. The manager is the
/// first that a binder meets, as the game's is.
class BakedApp {
public:
    // `appBundle` takes the application's own stream manager here, before the body puts another in
    // its place.
    BakedApp(Road road, int32_t art) : manager(*app.mResourceManager), appBundle(app.mResStreamsManager) {
        app.mSoundManager = new Kavo::Testing::FakeSoundManager();
        // Set before anything is loaded or bound, since composites and binders choose their leaf
        // by it.
        manager.mCurArtRes = art;
        if (road == Road::Bundle) {
            bundle.SetDriver(&pixels);
            app.mResStreamsManager = &bundle;
            // On the road of loose files this is never reached, so `opened` stays false there, and
            // the test expects just that.
            opened = bundle.Open("main.rsb");
        }
        parsed = manager.ParseResourcesFile("properties/resources.xml");
        // The flag is global and outlives each application. Without the reset, the manager of an
        // earlier case would still count as the first one met.
        ResourceGlobalsRegistered = false;
    }
    // `bundle` is a member and is destroyed before `app`, so the application must not be left
    // pointing to it.
    ~BakedApp() { app.mResStreamsManager = appBundle; }

    /// Loads the group, as the game's group loader does, and binds it.
    bool LoadAndBind(const char* group) {
        // The loader's own result is not passed on. Missing content shows in the handles and in
        // the manager's error text, while the returned value is the binder's.
        manager.LoadResources(group);
        return ExtractResourcesByName(&manager, group);
    }

    // Declared first and so destroyed last: `manager` refers into it and `bundle` is built with
    // its address. `pixels` likewise stands before `bundle`, which uses it as its driver.
    Kavo::Testing::TestApp app;
    ResourceManager& manager;
    Kavo::ResStreamsManager* appBundle;  // the application's own, put back at the end
    Kavo::Testing::PixelStreamsDriver pixels;
    Kavo::ResStreamsManager bundle{&app};
    bool opened = false;
    bool parsed = false;
};

class BakedLoadingBar : public ::testing::Test {
protected:
    ~BakedLoadingBar() override { fs::remove_all(content); }

    void Bake(const std::set<std::string>& without) {
        WriteLoadingBarContent(content, without);
        // The resource folder is shared by the tests of this program, so what an earlier bake left
        // is removed; a leftover file could otherwise stand in for one that is meant to be
        // missing. The folder itself stays.
        for (const auto& entry : fs::directory_iterator(AppTestEnvironment::ResourceFolder())) {
            fs::remove_all(entry.path());
        }
        baked = BakeWithCatalogue(content, AppTestEnvironment::ResourceFolder());
        // A failure here ends only Bake; the calling test carries on and fails at its own checks.
        ASSERT_EQ(baked.exitCode, 0) << baked.errors;
    }

    fs::path content = Kavo::Testing::MakeTemporaryFolder("catalogue-content");
    Kavo::Testing::BakeResult baked;
};

TEST_F(BakedLoadingBar, BothRoadsBindTheTitleAndTheLoadingBarAtBothArtSizes) {
    Bake({});
    EXPECT_NE(baked.output.find("missing content: 5948 of 5973"), std::string::npos) << baked.output;
    for (const Road road : {Road::Bundle, Road::LooseFiles}) {
        for (const int32_t art : {1024, 2048}) {
            SCOPED_TRACE(::testing::Message() << RoadName(road) << " at " << art);
            // A new application for each round, so that nothing loaded by one road or size can
            // satisfy the checks of the next.
            BakedApp game(road, art);
            ASSERT_EQ(game.opened, road == Road::Bundle);
            ASSERT_TRUE(game.parsed) << game.manager.GetErrorText();

            EXPECT_TRUE(game.LoadAndBind("LoadingBar_NoAtlas"));
            EXPECT_TRUE(game.LoadAndBind("LoadingBar_Loading"));
            EXPECT_FALSE(game.manager.HadError()) << game.manager.GetErrorText();
            // The title and the page; the ten pictures are places in the page.
            const size_t fromBundle = road == Road::Bundle ? 2 : 0;
            // Counts what the bundle's driver was asked for: two images by the bundle and none by
            // the loose files, which proves that each road really was the one used.
            EXPECT_EQ(game.pixels.mImageRequests.size(), fromBundle);
            // The loading bar's page has its own id for each art size, while its pictures share
            // one id across both.
            const int32_t page = art == 1024 ? 102 : 103;
            // The ranges include both ends: 197 to 207 are the title and the ten pictures, and the
            // page makes twelve handles.
            for (const int32_t id : Ids({{197, 207}, {page, page}})) EXPECT_NE(ImageHandle(id), nullptr) << id;
            ASSERT_NE(IMAGE_LOADBAR_DIRT, nullptr);
            // The table gives sizes at 1024, so the factor is 1 there and 2 at 2048.
            const int scale = art / 1024;
            EXPECT_EQ(IMAGE_LOADBAR_DIRT->mWidth, kLoadingBarPictures[1].width * scale);
            EXPECT_EQ(IMAGE_LOADBAR_DIRT->mHeight, kLoadingBarPictures[1].height * scale);
            // The picture points to the very page that was bound, whichever road brought it.
            EXPECT_EQ(IMAGE_LOADBAR_DIRT->mAtlasImage, ImageHandle(page));
            // The way back, from the bound image to its id.
            EXPECT_EQ(GetIdByImage(IMAGE_LOADBAR_DIRT), 198);

            // Deleting a group clears the handles of its resources. The title is in another group
            // and has to survive.
            game.manager.DeleteResources("LoadingBar_Loading");
            EXPECT_EQ(IMAGE_LOADBAR_DIRT, nullptr);
            EXPECT_NE(IMAGE_TITLESCREEN, nullptr);
        }
    }
}

TEST_F(BakedLoadingBar, MissingContentLeavesItsHandlesEmptyAndIsNamed) {
    Bake({"IMAGE_LOADBAR_GRASS", "SOUND_LOADINGBAR_ZOMBIE"});
    for (const Road road : {Road::Bundle, Road::LooseFiles}) {
        SCOPED_TRACE(RoadName(road));
        BakedApp game(road, 1024);
        ASSERT_TRUE(game.parsed) << game.manager.GetErrorText();

        // Binding succeeds although a picture is missing; the gap is told by the null handle and
        // the error text below.
        EXPECT_TRUE(game.LoadAndBind("LoadingBar_Loading"));
        EXPECT_EQ(IMAGE_LOADBAR_GRASS, nullptr);
        // All the group's ids but 199, the grass: one missing picture does not stop those after it
        // from being bound.
        for (const int32_t id : Ids({{102, 102}, {198, 198}, {200, 207}})) EXPECT_NE(ImageHandle(id), nullptr) << id;
        EXPECT_EQ(game.manager.GetErrorText(), "Image resource not found: IMAGE_LOADBAR_GRASS");

        // A mark that no check expects, so the 0 below proves that the binder wrote to the handle
        // and did not just leave it alone.
        SOUND_LOADINGBAR_ZOMBIE = 77;
        EXPECT_TRUE(game.LoadAndBind("LoadingBarFonts_Sounds"));
        EXPECT_EQ(SOUND_LOADINGBAR_ZOMBIE, 0);
        EXPECT_GE(SOUND_BUTTONCLICK, 0);
        EXPECT_GE(SOUND_LOADINGBAR_FLOWER, 0);
        EXPECT_NE(SOUND_BUTTONCLICK, SOUND_LOADINGBAR_FLOWER);
        EXPECT_EQ(game.manager.GetErrorText(), "Sound resource not found: SOUND_LOADINGBAR_ZOMBIE");

        EXPECT_TRUE(game.LoadAndBind("LoadingBarFonts_Fonts"));
        EXPECT_EQ(FONT_ONDRELVOSK16, nullptr);
        // With no font source for this leaf there are no sheets either, so its page was never
        // made.
        EXPECT_EQ(ImageHandle(104), nullptr);
        EXPECT_EQ(game.manager.GetErrorText(), "Font resource not found: FONT_ONDRELVOSK16");

        // Clears the font's error, so that the text checked below can only come from the next
        // binding.
        game.manager.ResetFailure();
        // The leaf is named directly and not loaded first, while the manager stays at 1024. The
        // binder still answers true, but every handle of the leaf ends up null.
        EXPECT_TRUE(ExtractResourcesByName(&game.manager, "LoadingBar_Loading_2048"));
        for (const int32_t id : Ids({{103, 103}, {198, 207}})) EXPECT_EQ(ImageHandle(id), nullptr) << id;
        // The page is the first thing this leaf fetches, and the text names it rather than one of
        // the ten pictures that fail after it.
        EXPECT_EQ(game.manager.GetErrorText(), "Attempted to load image of incorrect art resolution 2048 (expected "
                                               "1024): ATLASIMAGE_ATLAS_LOADINGBAR_LOADING_2048_00");
    }
}

}  // namespace
}  // namespace catalogue::testing
