/*
 * Writes .zub and mod files into the application's resource folder and loads them back, by path
 * through LoadWithMod or by id through a ResourceManager. Each suite first draws the pictures that
 * the files name; a test then builds a ZubFile in memory, writes its bytes, loads it and inspects
 * the widget's images, cels and error text. The resource folder and the application object are
 * shared state, so tests use file names of their own and put back the managers they swap in. The
 * last test bakes real sources and compares the loose file with the packed bundle.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <utility>
#include <vector>

#include "framework/app/KavoAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/resources/ResStreamsManager.h"
#include "framework/resources/ResourceManager.h"
#include "framework/resources/ResourceRecords.h"
#include "tests/framework/effects/anim/AnimFixture.h"
#include "tests/framework/graphics/support/RecordingRenderDevice.h"
#include "tests/framework/resources/support/MemoryStreamsDriver.h"
#include "tests/tools/bake/support/BakeFixture.h"

// Animations loaded from files of the resource folder: image lookup, mod files and the resource manager's records.
// The pictures are drawn by ImageMagick.

namespace Kavo::Testing {
namespace {

namespace fs = std::filesystem;

fs::path Res(const std::string& relative) {
    return AppTestEnvironment::ResourceFolder() / relative;
}

// A failed ASSERT leaves only this function and the caller goes on, so a picture that could not be
// drawn also shows up later as a missing image. PNG32 forces red, green, blue and alpha channels
// whatever the colours, and convert needs the folder to exist already.
void Draw(const std::string& args, const std::string& relative) {
    fs::create_directories(Res(relative).parent_path());
    const std::string command = "convert " + args + " PNG32:'" + Res(relative).string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Replaces what the file held before, and the temporary stream closes within the statement, so a
// load on the next line sees the whole text.
void WriteText(const std::string& relative, const std::string& text) {
    fs::create_directories(Res(relative).parent_path());
    std::ofstream(Res(relative)) << text;
}

/// A file whose one image record has the name given and one object showing it.
ZubFile WithImage(const std::string& name) {
    ZubFile f = MinimalFile();
    f.images[0].name = name;
    f.mainSprite.frames[0].adds = {AddImage(0)};
    return f;
}

class AnimFiles : public AnimTest {
protected:
    // AnimResources inherits this, so it runs again for that suite and must be repeatable; convert
    // simply overwrites the pictures.
    static void SetUpTestSuite() {
        Draw("-size 80x40 xc:red", "anims/images/arm.png");
        Draw("-size 80x40 xc:blue", "anims/arm.png");  // shadowed by the images folder
        // Half the width of arm.png, so that the width alone shows whether a remap took effect.
        Draw("-size 40x20 xc:lime", "anims/images/new_arm.png");
        Draw("-size 64x32 xc:white", "anims/images/coin.png");
        for (const char* n : {"a", "b", "c", "d"}) Draw("-size 8x4 xc:gray", std::string("anims/images/") + n + ".png");
        // Red on the left and blue on the right, so the first pixel tells whether the picture was
        // mirrored.
        Draw("-size 4x2 xc:red -size 4x2 xc:blue +append", "anims/images/half.png");
        // Its size differs from the 8 x 4 of a.png, which lets a source rectangle show which of
        // the two files was drawn.
        Draw("-size 10x6 xc:gray", "anims/images/wide.png");
        // Transparent corners give this picture an outline that differs from its rectangle, unlike
        // the plain filled ones.
        Draw("-size 64x64 xc:none -fill white -draw 'circle 31.5,31.5 31.5,3'", "anims/images/round.png");
        // Only the tint test loads these two, and it gives each record a picture of its own, so
        // one tint can't show up in the other's pixels.
        for (const char* n : {"two", "five"}) Draw("-size 4x4 xc:white", std::string("anims/images/") + n + ".png");
    }

    // Returns the widget even when loading fails, so the caller can read loaded and errorText;
    // checking them is left to each test.
    std::unique_ptr<VornAnim> LoadPath(const std::string& path, bool mirror = false) {
        auto anim = std::make_unique<VornAnim>(0, nullptr);
        anim->LoadWithMod(path, mirror);
        return anim;
    }
};

TEST_F(AnimFiles, ImagesComeFromTheImagesFolderFirstAndAreCutByTheirGrid) {
    WriteFile(Res("anims/arm.zub"), Bytes(WithImage("arm.png")));
    auto arm = LoadPath("anims/arm.zub");
    ASSERT_TRUE(arm->loaded) << arm->errorText;
    ASSERT_EQ(arm->images[0].imageHandles.size(), 1u);
    const Image* image = arm->images[0].imageHandles[0].GetImage();
    EXPECT_EQ(image->mWidth, 80);
    // Both files called arm.png are 80 x 40, so only the path shows that the one in the images
    // folder was taken.
    EXPECT_NE(image->mFilePath.find("images"), std::string::npos) << image->mFilePath;

    WriteFile(Res("anims/coin.zub"), Bytes(WithImage("coin[4,2].png")));
    auto coin = LoadPath("anims/coin.zub");
    // The grid is columns, then rows: 4 x 2 gives 8 cels of 16 x 16 from the 64 x 32 picture. Cel
    // 5 is column 1 of row 1, so its left edge is at 1/4 and its top at 1/2.
    ASSERT_EQ(coin->images[0].cels.size(), 8u);
    EXPECT_EQ(coin->images[0].cels[5].width, 16.0f);
    EXPECT_FLOAT_EQ(coin->images[0].cels[5].texLeft, 0.25f);
    EXPECT_FLOAT_EQ(coin->images[0].cels[5].texTop, 0.5f);

    WriteFile(Res("anims/multi.zub"), Bytes(WithImage("a.png,b.png,c.png,d.png[2,2]")));
    auto multi = LoadPath("anims/multi.zub");
    // With several files the [2,2] cuts nothing: each file is one whole cel, 8 wide with its right
    // edge at 1.0, so there are 4 cels and not 16.
    ASSERT_EQ(multi->images[0].cels.size(), 4u);
    for (const VAImageCel& cel : multi->images[0].cels) {
        EXPECT_EQ(cel.width, 8.0f);
        EXPECT_EQ(cel.texRight, 1.0f);
    }
    EXPECT_EQ(multi->images[0].cels[3].image, multi->images[0].imageHandles[3].GetImage());
}

TEST_F(AnimFiles, AMissingFileOfARecordLeavesTheOthersTheirCels) {
    WriteFile(Res("anims/gap.zub"), Bytes(WithImage("a.png,missing.png,c.png[3,1]")));
    auto gap = LoadPath("anims/gap.zub");
    ASSERT_TRUE(gap->loaded) << gap->errorText;
    // Cels and handles close up over the gap: c.png, third in the list, becomes cel 1 and handle
    // 1. A cel number authored for the full list would therefore pick a different file here.
    ASSERT_EQ(gap->images[0].cels.size(), 2u);
    EXPECT_EQ(gap->images[0].cels[1].image, gap->images[0].imageHandles[1].GetImage());
    EXPECT_NE(gap->images[0].imageHandles[1].GetImage()->mFilePath.find("c.png"), std::string::npos);

    WriteFile(Res("anims/none.zub"), Bytes(WithImage("missing.png")));
    auto none = LoadPath("anims/none.zub");
    // Even with its only picture missing the animation counts as loaded and reports no error; the
    // record just has no cels.
    EXPECT_TRUE(none->loaded);
    EXPECT_TRUE(none->errorText.empty());
    EXPECT_TRUE(none->images[0].cels.empty());
}

TEST_F(AnimFiles, TheAuthoredSizeShiftsTheFirstFile) {
    ZubFile f = WithImage("arm.png");
    // The authored size is larger than the real 80 x 40 only in width, so the picture is centred
    // across and stays put vertically, (40 - 40) / 2 = 0.
    f.images[0].width = 100;
    f.images[0].height = 40;
    WriteFile(Res("anims/shift.zub"), Bytes(f));
    auto anim = LoadPath("anims/shift.zub");
    EXPECT_FLOAT_EQ(anim->images[0].transform.tx, 10.0f);  // (100 - 80) / 2
    EXPECT_FLOAT_EQ(anim->images[0].transform.ty, 0.0f);
}

TEST_F(AnimFiles, AMirroredImageIsMirroredOnceWhenFirstLoaded) {
    WriteFile(Res("anims/half.zub"), Bytes(WithImage("half.png")));
    auto first = LoadPath("anims/half.zub", true);
    // The first widget is still alive, so this load gets the image it already holds. Mirroring
    // that again would bring red back to the front.
    auto second = LoadPath("anims/half.zub", true);
    MemoryImage* image = first->images[0].imageHandles[0].GetImage()->AsMemoryImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(second->images[0].imageHandles[0].GetImage(), image);
    // The mask drops the alpha byte and leaves red, green and blue.
    EXPECT_EQ(image->AccessBits()[0] & 0xFFFFFF, 0x0000FFu) << "blue first: mirrored once";
}

TEST_F(AnimFiles, ModFilesRemapTintAndSetParameters) {
    // No old_arm.png is ever drawn, so the image can only load under its remapped name.
    ZubFile f = WithImage("old_arm.png");
    f.images.push_back(f.images[0]);
    f.images[1].name = "coin.png";
    f.sprites = {SpriteOf(1)};
    f.sprites[0].frames[0].commands = {{"playsample", "s1"}, {"playsample", "s2"}};
    f.mainSprite.frames[0].commands = {{"playsample", "m1"}};
    WriteFile(Res("anims/base.zub"), Bytes(f));
    // The number in brackets counts matching commands from 1, the main sprite first and then the
    // other sprites: m1 is 1, s1 is 2 and s2 is 3, so [2] changes s1.
    WriteText("anims/anim.txt", "SetZubFile base.zub\nSetZubFile other.zub\nRemap old_* new_*\n"
                                "SetParam playsample[2] X\nColorize coin* (255, 0, 0)\n");
    // The path has no extension, and there is no anim.zub here, so the load must find anim.txt.
    auto anim = LoadPath("anims/anim");
    ASSERT_TRUE(anim->loaded) << anim->errorText;
    EXPECT_TRUE(anim->errorText.empty());
    // The first SetZubFile wins; the second names a file that this test never writes.
    EXPECT_EQ(anim->zubFileName, "base.zub");
    EXPECT_EQ(anim->images[0].name, "new_arm.png");
    EXPECT_EQ(anim->images[0].imageHandles[0].GetImage()->mWidth, 40);
    EXPECT_EQ(anim->animData->mainSprite->frames[0].commands[0].param, "m1");
    EXPECT_EQ(anim->animData->sprites[0].frames[0].commands[0].param, "X");
    EXPECT_EQ(anim->animData->sprites[0].frames[0].commands[1].param, "s2");
    // For white under opaque red, (255 * 255) >> 8 is 254, or FE, for alpha and red, and 0 for
    // green and blue. Even a full channel loses one step.
    const uint32_t tinted = anim->images[1].imageHandles[0].GetImage()->AsMemoryImage()->AccessBits()[0];
    EXPECT_EQ(tinted, 0xFEFE0000u);  // each channel (c x k) >> 8: white under red of alpha 255

    struct Case {
        const char* text;
        bool ok;
        const char* error;
    };
    // Command names are case-sensitive, and a pattern that matches no image is an error. A
    // SetParam index of 0 matches no command, as counting starts at 1, yet that is not reported.
    for (const Case& c : {Case{"SetParam playsample[0] X\n", true, ""}, Case{"Colorize coin* (1, 2)\n", true, ""},
                          Case{"colorize coin* (1, 2, 3)\n", false, "Unknown Command"},
                          Case{"HueShift nothing* 20\n", false, "Unable to locate specified element"},
                          Case{"SetParam x\n", false, "Invalid Number of Parameters"},
                          // A tint or hue shift left without its value reads it as one of the wrong kind.
                          Case{"Colorize coin*\n", true, ""}, Case{"HueShift coin*\n", false, "Mod file loading error"},
                          Case{"Colorize\n", false, "Unable to locate specified element"}}) {
        SCOPED_TRACE(c.text);
        // The SetZubFile line comes first in each case, so the file itself loads and the error
        // text can only come from the command under test.
        WriteText("anims/case.txt", std::string("SetZubFile base.zub\n") + c.text);
        auto loaded = LoadPath("anims/case.txt");
        EXPECT_EQ(loaded->errorText.empty(), c.ok);
        if (!c.ok) {
            EXPECT_EQ(loaded->errorText, c.error);
        }
    }
    // Neither a .zub nor a .txt file of this name exists, so the load must leave an error text.
    auto missing = LoadPath("anims/neither");
    EXPECT_FALSE(missing->errorText.empty());
}

TEST_F(AnimFiles, ANameInCapitalsLoadsAsAZubFile) {
    // The extension is matched without regard to case; the file must be read as an animation and
    // not as mod commands.
    WriteFile(Res("anims/UPPER.ZUB"), Bytes(WithImage("arm.png")));
    auto anim = LoadPath("anims/UPPER.ZUB");
    EXPECT_TRUE(anim->loaded) << anim->errorText;
    EXPECT_TRUE(anim->errorText.empty());
}

TEST_F(AnimFiles, TheCelNumberPicksAFileOfSeveralOrACelOfOne) {
    KavoTest::RecordingRenderDevice device;
    KavoTest::TestDriverDevices devices{nullptr, &device};
    Image destination;
    destination.mWidth = 1024;
    destination.mHeight = 768;
    struct Case {
        const char* name;
        int16_t cel;
        const char* drawn;  // the source rectangle of the one draw
    };
    // With two files, cel 1 is the whole second picture, 10 x 6. With a grid of 16 x 16 cels, cel
    // 3 is column 3 of row 0, at (48, 0), and cel 5 is column 1 of row 1, at (16, 16).
    for (const Case& c : {Case{"a.png,wide.png", 1, "(0, 0, 10, 6)"}, Case{"coin[4,2].png", 3, "(48, 0, 16, 16)"},
                          Case{"coin[4,2].png", 5, "(16, 16, 16, 16)"}}) {
        SCOPED_TRACE(c.name);
        ZubFile f = WithImage(c.name);
        ZubMoveRecord m;
        m.hasCel = true;
        m.cel = c.cel;
        f.mainSprite.frames[0].moves = {m};
        WriteFile(Res("anims/cel.zub"), Bytes(f));
        auto anim = LoadPath("anims/cel.zub");
        ASSERT_TRUE(anim->loaded) << anim->errorText;
        // Cleared after the load, so that only calls made by this draw are counted.
        device.mLog.clear();
        {
            Graphics g(&destination);
            anim->Draw(&g);
        }
        std::vector<std::string> draws;
        for (const std::string& line : device.mLog) {
            if (line.starts_with("Blt")) draws.push_back(line);
        }
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_TRUE(draws[0].starts_with(std::string("Blt(0, 0) ") + c.drawn)) << draws[0];
    }
}

TEST_F(AnimFiles, ACelTakesItsMeshOnlyWhenItCoversEnoughOfTheScreen) {
    WriteFile(Res("anims/round.zub"), Bytes(WithImage("round.png")));
    auto onTablet = LoadPath("anims/round.zub");
    ASSERT_EQ(onTablet->images[0].cels.size(), 1u);
    EXPECT_NE(onTablet->images[0].cels[0].triangles, nullptr) << "64 x 64 of 1024 x 768 is above a thousandth";
    EXPECT_GT(onTablet->images[0].cels[0].triangleCount, 0);
    // The same cel on a screen eight times the size covers less than a thousandth of it.
    app.mWidth = 4096;
    // The screen is now 6291456 pixels and a thousandth of it about 6291, more than the cel's 64 *
    // 64 = 4096. On 1024 x 768 the limit was about 786. The size must be set before the load,
    // since the cels have their triangles by the time LoadPath returns.
    app.mHeight = 1536;
    auto onWall = LoadPath("anims/round.zub");
    EXPECT_EQ(onWall->images[0].cels.at(0).triangles, nullptr);
    EXPECT_EQ(onWall->images[0].cels[0].triangleCount, 0);
}

TEST_F(AnimFiles, AColorizeListOfTheWrongLengthTintsByItsFirstFourOrNotAtAll) {
    ZubFile f = WithImage("two.png");
    f.images.push_back(f.images[0]);
    f.images[1].name = "five.png";
    WriteFile(Res("anims/tints.zub"), Bytes(f));
    WriteText("anims/tints.txt", "SetZubFile tints.zub\nColorize two* (255, 0)\nColorize five* (255, 0, 0, 128, 9)\n");
    auto anim = LoadPath("anims/tints.txt");
    ASSERT_TRUE(anim->loaded) << anim->errorText;
    EXPECT_TRUE(anim->errorText.empty()) << "the wrong length is reported, and the commands go on";
    const auto pixel = [&](size_t record) {
        // One pixel is enough because the picture is a single colour; at() throws if the picture
        // did not load, where [] would be undefined.
        return anim->images[record].imageHandles.at(0).GetImage()->AsMemoryImage()->AccessBits()[0];
    };
    EXPECT_EQ(pixel(0), 0xFFFFFFFFu) << "two numbers leave the image as it was";
    // The numbers are red, green, blue, alpha: (255 * 128) >> 8 = 127 gives the alpha 7F, red
    // becomes FE, and the 9 is ignored.
    EXPECT_EQ(pixel(1), 0x7FFE0000u) << "five numbers tint by the first four: (c x k) >> 8";
}

// Makes its own resource manager the application's for the length of a test.
class AnimResources : public AnimFiles {
protected:
    AnimResources() : appResources(std::exchange(app.mResourceManager, &resources)) {}
    // Runs before the members are destroyed, so the application never points at a dead manager,
    // and the base fixture ends with the one it started with.
    ~AnimResources() override { app.mResourceManager = appResources; }

    ResourceManager* appResources;
    ResourceManager resources{&app};
};

TEST_F(AnimResources, TheManifestLoadsScalesAndReportsAnimations) {
    ZubFile good = WithImage("gone.png");  // a missing picture is logged, not fatal
    WriteFile(Res("anims/good.zub"), Bytes(good));
    std::vector<uint8_t> bad = Bytes(good);
    // One flipped bit in the first byte is enough to spoil the header.
    bad[0] ^= 1;
    WriteFile(Res("anims/x.zub"), bad);
    std::vector<uint8_t> six = Bytes(good);
    // Byte 4 is the low byte of the version, so the header stays valid and only the version is
    // refused.
    six[4] = 6;
    WriteFile(Res("anims/six.zub"), six);
    ASSERT_TRUE(resources.ParseResourcesText(
        L"<ResourceManifest version=\"2\"><Resources id=\"Good\"><VornAnim id=\"GOOD\" path=\"anims/good.zub\"/>"
        L"</Resources><Resources id=\"Bad\"><VornAnim id=\"X\" path=\"anims/x.zub\"/></Resources>"
        L"<Resources id=\"Six\"><VornAnim id=\"SIX\" path=\"anims/six.zub\"/></Resources>"
        L"<Resources id=\"Gone\"><VornAnim id=\"NOFILE\" path=\"anims/nofile.zub\"/></Resources>"
        L"</ResourceManifest>"))
        << resources.GetErrorText();
    struct Case {
        const char* group;
        const char* error;
    };
    for (const Case& c : {Case{"Bad", "VornAnim loading error: Invalid header on file anims/x.zub"},
                          Case{"Six", "VornAnim loading error: Invalid version on file anims/six.zub"},
                          Case{"Gone", "VornAnim loading error: Unable to load file: anims/nofile.zub on file "
                                       "anims/nofile.zub"}}) {
        // A new manager for each case, so the error text can come from this one load only.
        ResourceManager fresh(&app);
        ASSERT_TRUE(fresh.ParseResourcesText(
            L"<ResourceManifest version=\"2\"><Resources id=\"Bad\"><VornAnim id=\"X\" path=\"anims/x.zub\"/>"
            L"</Resources><Resources id=\"Six\"><VornAnim id=\"SIX\" path=\"anims/six.zub\"/></Resources>"
            L"<Resources id=\"Gone\"><VornAnim id=\"NOFILE\" path=\"anims/nofile.zub\"/></Resources>"
            L"</ResourceManifest>"));
        EXPECT_FALSE(fresh.LoadResources(c.group));
        EXPECT_EQ(fresh.GetErrorText(), c.error);
    }
    // The scale is the current art resolution over the base one: 1024 / 2048 = 0.5. Both values
    // are exact as floats, so plain equality holds.
    for (const auto& [current, scale] : {std::pair{1024, 0.5f}, std::pair{2048, 1.0f}}) {
        resources.mBaseArtRes = 2048;
        resources.mCurArtRes = current;
        ASSERT_TRUE(resources.LoadResources("Good")) << resources.GetErrorText();
        VornAnim* anim = resources.GetVornAnimChecked("GOOD");
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(anim->drawScale, scale);
        EXPECT_EQ(anim->imageScale, scale);
        const size_t live = app.mVornAnims.size();
        // Frees the widget, so anim must not be used after this. It also makes the next round load
        // the group anew with the other scale.
        resources.DeleteResources("Good");
        EXPECT_EQ(app.mVornAnims.size(), live - 1) << "unloading the group deletes the widget";
    }
}

TEST_F(AnimResources, TheLooseFileAndTheBundleLoadTheSameAnimation) {
    const fs::path content = MakeTemporaryFolder("kavo-anim-bundle");
    fs::copy(FENK_ANIM_DATA, content, fs::copy_options::recursive);
    const std::string draw = "convert -size 8x8 xc:white PNG32:'" + (content / "anims/dot.png").string() + "'";
    ASSERT_EQ(std::system(draw.c_str()), 0);
    // Baking straight into the resource folder puts the loose files and main.rsb where the
    // application looks for them.
    const BakeResult baked = RunBake(content, AppTestEnvironment::ResourceFolder());
    // Removed before the result is checked, so a failed bake does not leave the folder behind.
    fs::remove_all(content);
    ASSERT_EQ(baked.exitCode, 0) << baked.errors;
    ASSERT_TRUE(resources.ParseResourcesFile("properties/resources.xml")) << resources.GetErrorText();

    // What the two loads must agree on.
    const auto shape = [](const VornAnim& anim) {
        const VASpriteData& main = *anim.animData->mainSprite;
        std::vector<float> placed;
        for (const VAFrameData& frame : main.frames) {
            for (const VAPlacement* p : frame.placements) placed.push_back(p->transform.tx);
        }
        return std::tuple(anim.animRect.width, main.frames.size(), main.labels, anim.images[0].name,
                          anim.images[0].drawMode, anim.images[0].cels.size(), placed);
    };
    ASSERT_TRUE(resources.LoadResources("Anims")) << resources.GetErrorText();
    VornAnim* loose = resources.GetVornAnimChecked("WALK");
    ASSERT_NE(loose, nullptr);
    const auto looseShape = shape(*loose);
    EXPECT_EQ(std::get<1>(looseShape), 5u);
    EXPECT_EQ(std::get<5>(looseShape), 1u) << "its picture loaded";
    // The group must be unloaded, or the second load could be answered by the widget already in
    // memory.
    resources.DeleteResources("Anims");

    // The same group from main.rsb, with the loose file out of the way.
    MemoryStreamsDriver driver;
    // Declared after the driver it uses, so it is destroyed before it.
    ResStreamsManager bundle(&app);
    bundle.SetDriver(&driver);
    ResStreamsManager* appBundle = std::exchange(app.mResStreamsManager, &bundle);
    const fs::path file = Res("anims/walk.zub");
    const fs::path aside = Res("anims/walk.zub.aside");
    // With the loose file moved away, a successful load can only have read the bundle.
    fs::rename(file, aside);
    ASSERT_TRUE(bundle.Open("main.rsb"));
    ASSERT_TRUE(bundle.ForceLoadGroup("Anims"));
    const bool loaded = resources.LoadResources("Anims");
    // The file goes back before the result is checked, so a failed load does not leave it renamed.
    fs::rename(aside, file);
    ASSERT_TRUE(loaded) << resources.GetErrorText();
    VornAnim* packed = resources.GetVornAnimChecked("WALK");
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(shape(*packed), looseShape);
    resources.DeleteResources("Anims");
    // The animation is deleted while the bundle is still installed, and the application gets its
    // own streams manager back before the local one goes out of scope.
    app.mResStreamsManager = appBundle;
}

}  // namespace
}  // namespace Kavo::Testing
