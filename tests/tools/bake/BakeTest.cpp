/*
 * Bakes small content folders and checks the output folder, the exit code and the error text. Each
 * test has a temporary folder holding its content and its output; Bake writes the manifest there
 * and runs the bake, and Tree reads a whole output folder into memory so that two bakes can be
 * compared in one step. The tests cover repeatable output and the removal of files no longer
 * declared, content that must be refused, and manifests that cannot be read.
 */
#include <gtest/gtest.h>

#include <map>

#include "framework/foundation/StringUtils.h"
#include "framework/resources/BundleLayout.h"
#include "framework/resources/ResourceManager.h"
#include "framework/resources/ResourceRecords.h"
#include "tests/tools/bake/support/BakeFixture.h"

namespace Kavo::Testing {
namespace {

class BakeTest : public ::testing::Test {
protected:
    // All output folders of a test lie below root, so this clears the extra ones, such as "again"
    // and "fresh", as well.
    ~BakeTest() override { fs::remove_all(root); }

    // Replaces the manifest of an earlier call but leaves the other content files alone, so one
    // test can bake the same files under several manifests.
    BakeResult Bake(const std::string& sections, const fs::path& out) {
        WriteText(content / "resources.xml", Manifest(sections));
        return RunBake(content, out);
    }

    /// Every file below the folder, by relative path.
    static std::map<std::string, std::vector<uint8_t>> Tree(const fs::path& folder) {
        // Sorted by path, so equality does not depend on the order in which the folder is walked.
        // It covers names and bytes; empty folders do not show.
        std::map<std::string, std::vector<uint8_t>> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadBytes(entry.path());
        }
        return files;
    }

    // root must stay declared first, because members are initialised in this order and the two
    // below are built from it.
    fs::path root = MakeTemporaryFolder("kavo-bake");
    fs::path content = root / "content";
    fs::path out = root / "out";
};

// The sound has no id and the images have one, which tries both ways of forming a resource's name.
// The compress and format attributes are there to be looked for, in vain, in the written manifest.
constexpr char kMixedContent[] =
    "<Resources id=\"Sounds\"><SetDefaults path=\"sounds\" idprefix=\"SOUND_\"/><Sound path=\"a.caf\"/></Resources>"
    "<Resources id=\"Art\" compress=\"false\"><SetDefaults path=\"images\" idprefix=\"IMAGE_\"/>"
    "<Image id=\"A\" path=\"a.png\" format=\"rgba4444tiles\"/><Image id=\"B\" path=\"b.png\"/></Resources>";

TEST_F(BakeTest, TheSameContentGivesTheSameBytesAndTheLooseFilesBesideThem) {
    WriteText(content / "sounds/a.caf", "caf");
    WriteText(content / "properties/partner.xml", "<Properties/>");
    // Baked in a tiled format, which 64 x 32 pixels satisfy; the 40 x 32 picture of the next test
    // is refused for its part tiles.
    MakePng(content / "images/a.png", 64, 32);
    MakePng(content / "images/b.png", 10, 7);
    ASSERT_EQ(Bake(kMixedContent, out).exitCode, 0);
    const auto first = Tree(out);
    const fs::path again = root / "again";
    ASSERT_EQ(Bake(kMixedContent, again).exitCode, 0);
    EXPECT_EQ(Tree(again), first);
    // A bake over an earlier one replaces what it writes.
    WriteText(out / "main.rsb", "stale");
    ASSERT_EQ(Bake(kMixedContent, out).exitCode, 0);
    EXPECT_EQ(Tree(out), first);

    for (const char* file : {"main.rsb", "properties/resources.xml", "properties/partner.xml", "sounds/a.caf",
                             "images/a.png", "images/b.png"}) {
        // partner.xml is expected although the manifest does not mention it.
        EXPECT_EQ(first.count(file), 1u) << file;
    }
    // The loose picture is the source file byte for byte, whatever format the bundle holds it in.
    EXPECT_EQ(first.at("images/a.png"), ReadBytes(content / "images/a.png"));
    const std::string manifest(first.at("properties/resources.xml").begin(),
                               first.at("properties/resources.xml").end());
    // The search runs over the whole text, so no id or path in this content may contain either
    // word.
    EXPECT_EQ(manifest.find("compress"), std::string::npos) << manifest;
    EXPECT_EQ(manifest.find("format"), std::string::npos) << manifest;

    // The written manifest is the game's: its reader takes it and finds what the content declared.
    ResourceManager manager(nullptr);
    ASSERT_TRUE(manager.ParseResourcesText(StringToWString(manifest))) << manager.GetErrorText();
    // The prefix and the id make the name: "IMAGE_" and "A". The sound below has no id and takes
    // its file name without the extension, which gives "SOUND_a".
    EXPECT_EQ(manager.mResMaps[ResType_Image].count("IMAGE_A"), 1u);
    EXPECT_EQ(manager.mResMaps[ResType_Sound].at("SOUND_a")->mPath, "sounds/a.caf");

    const std::vector<uint8_t>& bundle = first.at("main.rsb");
    // An assertion, so that a bundle that is too short ends the test before the lines below index
    // into it.
    ASSERT_GE(bundle.size(), Bundle::kFirstReadSize);
    EXPECT_EQ(std::vector<uint8_t>(bundle.begin(), bundle.begin() + 12), std::vector<uint8_t>(12, 0));
    EXPECT_GE(Bundle::LoadU32(&bundle[Bundle::kHeaderSize]), Bundle::kFirstReadSize);

    // A picture the content no longer declares takes its loose file out of the folder, and the folder is then the
    // one a fresh bake writes.
    const std::string withoutB =
        "<Resources id=\"Sounds\"><SetDefaults path=\"sounds\" idprefix=\"SOUND_\"/><Sound path=\"a.caf\"/>"
        "</Resources><Resources id=\"Art\"><SetDefaults path=\"images\" idprefix=\"IMAGE_\"/>"
        "<Image id=\"A\" path=\"a.png\"/></Resources>";
    fs::remove(content / "images/b.png");
    // This goes over the earlier output on purpose: b.png is still lying there and the bake itself
    // has to remove it.
    ASSERT_EQ(Bake(withoutB, out).exitCode, 0);
    const fs::path fresh = root / "fresh";
    ASSERT_EQ(Bake(withoutB, fresh).exitCode, 0);
    EXPECT_FALSE(fs::exists(out / "images/b.png"));
    EXPECT_TRUE(fs::exists(out / "images/a.png"));
    EXPECT_EQ(Tree(out), Tree(fresh));
}

// Each case puts one unsupported thing into an otherwise small manifest. The error must contain
// the resource's id or, for the image without an id, its path, so that an author can find the
// entry.
TEST_F(BakeTest, WhatTheBundleCannotCarryIsRefusedByName) {
    WriteText(content / "a.caf", "caf");
    WriteText(content / "f.txt", "font");
    // The extension says PNG but the bytes do not, so the refusal has to come from reading the
    // file.
    WriteText(content / "not-a-png.png", "GIF89a");
    MakePng(content / "p.png", 40, 32);
    // One byte over the limit of 127. The case looks for "ggggg" alone, which leaves the message
    // free to shorten the name.
    const std::string longName(128, 'g');
    // The offset case uses 40000, which would fit 16 bits without a sign; its refusal shows that
    // the range is signed and ends at 32767.
    const struct {
        const char* what;
        std::string sections;
        const char* named;
    } cases[] = {
        {"a missing file", "<Resources id=\"G\"><Sound id=\"GONE\" path=\"gone.caf\"/></Resources>", "GONE"},
        {"an image without an id", "<Resources id=\"G\"><Image path=\"p.png\"/></Resources>", "p.png"},
        {"an image without a path", "<Resources id=\"G\"><Image id=\"NOPATH\"/></Resources>", "NOPATH"},
        {"a system font", "<Resources id=\"G\"><Font id=\"SYS\" path=\"!sys:Andika\" size=\"12\"/></Resources>", "SYS"},
        {"a program resource", "<Resources id=\"G\"><File id=\"PROG\" path=\"!program\"/></Resources>", "PROG"},
        {"a font path per resolution",
         "<Resources id=\"G\"><Font id=\"PERRES\" path=\"f.txt\" path2048=\"f.txt\"/></Resources>", "PERRES"},
        {"an image variant", "<Resources id=\"G\"><Image id=\"VAR\" path=\"p.png\" variant=\"v\"/></Resources>", "VAR"},
        {"a cube map",
         "<Resources id=\"G\"><Image id=\"CUBE\" path=\"p.png\" cubemap=\"true\" rows=\"2\" cols=\"3\"/></Resources>",
         "CUBE"},
        {"a dithered image", "<Resources id=\"G\"><Image id=\"DITHER\" path=\"p.png\" dither16=\"1\"/></Resources>",
         "DITHER"},
        {"a volume map", "<Resources id=\"G\"><Image id=\"VOL\" path=\"p.png\" volumemap=\"\" rows=\"2\"/></Resources>",
         "VOL"},
        {"a 16-bit device image", "<Resources id=\"G\"><Image id=\"A4\" path=\"p.png\" a4r4g4b4=\"1\"/></Resources>",
         "A4"},
        {"a 32-bit device image", "<Resources id=\"G\"><Image id=\"A8\" path=\"p.png\" a8r8g8b8=\"true\"/></Resources>",
         "A8"},
        {"a device surface", "<Resources id=\"G\"><Image id=\"DDS\" path=\"p.png\" ddsurface=\"1\"/></Resources>",
         "DDS"},
        {"a minimal subdivision",
         "<Resources id=\"G\"><Image id=\"MINSUB\" path=\"p.png\" minsubdivide=\"1\"/></Resources>", "MINSUB"},
        {"an empty composite member",
         "<Resources id=\"G\"><Sound path=\"a.caf\"/></Resources><CompositeResources id=\"COMP\"><Group/>"
         "</CompositeResources>",
         "COMP"},
        {"a group name over 127 bytes", "<Resources id=\"" + longName + "\"><Sound path=\"a.caf\"/></Resources>",
         "ggggg"},
        {"an offset outside 16 bits", "<Resources id=\"G\"><Image id=\"FAR\" path=\"p.png\" x=\"40000\"/></Resources>",
         "FAR"},
        {"a tiled image of part tiles",
         "<Resources id=\"G\"><Image id=\"PART\" path=\"p.png\" format=\"rgb565tiles\"/></Resources>", "PART"},
        {"an unknown format", "<Resources id=\"G\"><Image id=\"FMT\" path=\"p.png\" format=\"rgb332\"/></Resources>",
         "FMT"},
        {"an image that is not a PNG", "<Resources id=\"G\"><Image id=\"GIF\" path=\"not-a-png.png\"/></Resources>",
         "GIF"},
    };
    for (const auto& c : cases) {
        const BakeResult result = Bake(c.sections, out);
        EXPECT_EQ(result.exitCode, 1) << c.what;
        EXPECT_NE(result.errors.find(c.named), std::string::npos) << c.what << ": " << result.errors;
        // The cases share one output folder, so a bundle written by mistake also fails the cases
        // after it.
        EXPECT_FALSE(fs::exists(out / "main.rsb")) << c.what << ": nothing is written by a refused bake";
    }
}

TEST_F(BakeTest, ABadManifestFailsWithTheGamesMessage) {
    // Written directly rather than through Bake, since the root element and its version are what
    // is tried here.
    WriteText(content / "resources.xml", "<ResourceManifest version=\"3\"></ResourceManifest>");
    BakeResult result = RunBake(content, out);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errors.find("fenk-bake is current"), std::string::npos) << result.errors;

    // The root is in order this time and the unknown element inside it is at fault, so the message
    // has to name 'Sprite'.
    WriteText(content / "resources.xml", Manifest("<Resources id=\"G\"><Sprite/></Resources>"));
    result = RunBake(content, out);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errors.find("Invalid Section 'Sprite'"), std::string::npos) << result.errors;
}

}  // namespace
}  // namespace Kavo::Testing
