/*
 * Feeds manifest text to a ResourceManager and checks the records, groups, indexes and error
 * messages that parsing leaves behind. Most tests use the fixture's manager through Parse, then
 * read its maps directly or look records up by kind and id. A test that needs a clean error state
 * or a second input makes its own manager, since a parse leaves its error and records in the
 * manager. The last test calls the number, locale and id helpers without a manager.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/resources/ResourceManager.h"
#include "framework/resources/ResourceRecords.h"
#include "tests/framework/resources/support/ResourceTestSupport.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

using ImageRes = ResourceManager::ImageRes;

std::wstring Wrap(const std::wstring& body) {
    return L"<ResourceManifest version=\"2\">\n" + body + L"\n</ResourceManifest>\n";
}

// The length is compared first because the sizes are unsigned: a text of 3 and a tail of 5 would
// otherwise give a huge start position, and compare would throw. Matching just the tail leaves
// room for whatever position text comes before a message.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class Manifest : public ResourceTest {};

TEST_F(Manifest, EachFailureKeepsItsMessage) {
    const std::string kVersion =
        "Expecting ResourceManifest tag with version 2; please make sure your version of fenk-bake is current";
    // The map cases fail on their cell counts. Six rows by six columns are 36 cells where a cube
    // map needs 6, and three rows can't give a power of two whatever the columns. The animation
    // case has 32768 columns, one more than a signed 16-bit number holds.
    const struct {
        const wchar_t* text;
        std::string message;
    } cases[] = {
        {L"<ResourceManifest version=\"3\"><Resources id=\"G\"><Sound path=\"a.caf\"/></Resources></ResourceManifest>",
         kVersion},
        {L"<ResourceManifest><Resources id=\"G\"><Sound path=\"a.caf\"/></Resources></ResourceManifest>", kVersion},
        {L"<Resources id=\"G\"><Sound path=\"a.caf\"/></Resources>", "Expecting ResourceManifest tag"},
        {L"", "Expecting ResourceManifest tag"},
        {L"<?xml version=\"1.0\"?>\n<!-- nothing else -->\n", "Expecting ResourceManifest tag"},
        {L"<ResourceManifest version=\"2\"><Resources id=\"G\"><Sound id=\"S\" path=\"a.caf\"/>"
         L"<Sound id=\"S\" path=\"b.caf\"/></Resources></ResourceManifest>",
         "Resource already defined."},
        {L"<ResourceManifest version=\"2\"><Resources id=\"G\"><Sprite/></Resources></ResourceManifest>",
         "Invalid Section 'Sprite'"},
        {L"<ResourceManifest version=\"2\"><Resources id=\"G\"><Sound/></Resources></ResourceManifest>",
         "No path specified."},
        {L"<ResourceManifest version=\"2\"><Resources><Sound path=\"a\"/></Resources></ResourceManifest>",
         "No id specified."},
        {L"<ResourceManifest version=\"2\"><CompositeResources id=\"C\"><Pack/></CompositeResources>"
         L"</ResourceManifest>",
         "Invalid Section 'Pack' within CompositeGroup"},
        {L"<ResourceManifest version=\"2\"><Resources id=\"G\"><Sound path=\"a\"><?pi?></Sound></Resources>"
         L"</ResourceManifest>",
         "Unexpected element found."},
        {L"<ResourceManifest version=\"2\">stray</ResourceManifest>", "Element Not Expected 'stray'"},
        {L"<ResourceManifest version=\"2\"><Resources id=\"G\"><Image id=\"I\" path=\"i\" anim=\"bounce\"/>"
         L"</Resources></ResourceManifest>",
         "Invalid animation type."},
        {L"<ResourceManifest version=\"2\"><Resources id=\"G\"><Font path=\"!sys:Sans\" size=\"0\"/>"
         L"</Resources></ResourceManifest>",
         "SysFont needs point size"},
        {L"<ResourceManifest version=\"2\"><Resources id=\"G\"><Image id=\"I\" path=\"i\" cubemap=\"1\" "
         L"rows=\"6\" cols=\"6\"/></Resources></ResourceManifest>",
         "Invalid CubeMap definition; must have 6 cells (check rows & cols values)."},
        {L"<ResourceManifest version=\"2\"><Resources id=\"G\"><Image id=\"I\" path=\"i\" volumemap=\"1\" "
         L"rows=\"3\"/></Resources></ResourceManifest>",
         "Invalid VolumeMap definition; must have a pow2 cell count (check rows & cols values)."},
        // More cels than the bundle's 16-bit rows carry: the frame tables would be sized by the count.
        {L"<ResourceManifest version=\"2\"><Resources id=\"G\"><Image id=\"I\" path=\"i\" anim=\"pingpong\" "
         L"cols=\"32768\"/></Resources></ResourceManifest>",
         "Invalid animation; too many cells (check rows & cols values)."},
    };
    for (const auto& c : cases) {
        // Each case gets a new manager, so neither an error nor a record of an earlier case can
        // affect it; several cases reuse group G.
        ResourceManager manager(&app);
        EXPECT_FALSE(manager.ParseResourcesText(c.text)) << c.message;
        EXPECT_TRUE(manager.HadError()) << c.message;
        EXPECT_TRUE(EndsWith(manager.GetErrorText(), c.message)) << manager.GetErrorText();
    }
}

TEST_F(Manifest, AWrongVersionOrAMissingRootStillReadsTheSections) {
    EXPECT_FALSE(Parse(L"<ResourceManifest version=\"3\"><Resources id=\"G\"><Sound path=\"a.caf\"/>"
                       L"</Resources></ResourceManifest>"));
    // The failed version check does not stop the reading, so false from the parser does not mean
    // that the manager is empty.
    EXPECT_NE(Sound("a"), nullptr);

    ResourceManager bare(&app);
    // The empty X section stands where the root should be and is used up by that check; G follows
    // it and is read as a section.
    EXPECT_FALSE(bare.ParseResourcesText(L"<Resources id=\"X\"/><Resources id=\"G\"><Sound path=\"b.caf\"/>"
                                         L"</Resources>"));
    EXPECT_NE(bare.FindResource(ResType_Sound, "b"), nullptr) << "the consumed first element is the root";
}

TEST_F(Manifest, TheErrorTextNamesTheFileAndTheLine) {
    AppTestEnvironment::WriteResource("properties/resources.xml", "<ResourceManifest version=\"2\">\n"
                                                                  "<Resources id=\"G\">\n"
                                                                  "<Sound id=\"S\" path=\"a.caf\"/>\n"
                                                                  "<Sound id=\"S\" path=\"b.caf\"/>\n"
                                                                  "</Resources>\n"
                                                                  "</ResourceManifest>\n");
    EXPECT_FALSE(resources.ParseResourcesFile("properties/resources.xml"));
    EXPECT_EQ(resources.GetErrorText(), "properties/resources.xml:4: Resource already defined.");

    ResourceManager missing(&app);
    // A file that can't be found has no line to name, so its message carries the path alone.
    EXPECT_FALSE(missing.ParseResourcesFile("properties/none.xml"));
    EXPECT_EQ(missing.GetErrorText(), "Resource file not found: properties/none.xml");
}

TEST_F(Manifest, TheSameIdIsOneResourcePerArtResolution) {
    // The section's resolution becomes part of the id. S|1024 and S|2048 are different keys, and
    // the second S is no duplicate.
    EXPECT_TRUE(Parse(Wrap(L"<Resources id=\"G\" res=\"1024\"><Sound id=\"S\" path=\"a.caf\"/></Resources>"
                           L"<Resources id=\"G\" res=\"2048\"><Sound id=\"S\" path=\"b.caf\"/></Resources>")));
    ASSERT_NE(Sound("S|1024"), nullptr);
    ASSERT_NE(Sound("S|2048"), nullptr);
    EXPECT_EQ(Sound("S|2048")->mPath, "b.caf");
    // Two sections of one group make one list in file order.
    ASSERT_EQ(resources.mResGroupMap["G"].size(), 2u);
    EXPECT_EQ(resources.mResGroupMap["G"][0]->mId, "S|1024");
}

TEST_F(Manifest, DefaultsApplyToWhatFollowsAndCarryAcrossSections) {
    // SetDefaults stands between the two sounds of G, so plain keeps its bare path and id while a
    // gets both folder and prefix. The folder's backslash is stored as a slash. H sets no
    // defaults, yet its id starts with IMAGE_.
    EXPECT_TRUE(Parse(Wrap(L"<Resources id=\"G\"><Sound path=\"plain.caf\"/>"
                           L"<SetDefaults path=\"images\\\" idprefix=\"IMAGE_\"/><Sound path=\"a.caf\"/>"
                           L"</Resources><Resources id=\"H\" loc=\"ENUS\"><Sound id=\"\" path=\"b.caf\"/>"
                           L"</Resources>")));
    ASSERT_NE(Sound("plain"), nullptr);
    EXPECT_EQ(Sound("plain")->mPath, "plain.caf");
    ASSERT_NE(Sound("IMAGE_a"), nullptr);
    // H has a locale but no resolution, so nothing stands between the id and the two bars.
    EXPECT_EQ(Sound("IMAGE_a")->mPath, "images/a.caf");
    // An id present but empty is the prefix alone; the locale suffix is space-padded lower-case hex.
    EXPECT_EQ(resources.mResGroupMap["H"].at(0)->mId, "IMAGE_||454e5553");
}

TEST_F(Manifest, LookupsPreferBothSuffixesThenResolutionThenBareAndKeepTheFirstSuffixes) {
    // Both values must be set before the first lookup, which fixes the suffixes for this manager.
    resources.mCurArtRes = 1024;
    resources.mCurLocSet = 0x46524652;  // FRFR
    EXPECT_TRUE(Parse(
        Wrap(L"<Resources id=\"G\"><Image id=\"IMAGE_X\" path=\"bare\"/></Resources>"
             L"<Resources id=\"G\" res=\"1024\"><Image id=\"IMAGE_X\" path=\"res\"/></Resources>"
             L"<Resources id=\"G\" res=\"1024\" loc=\"FRFR\"><Image id=\"IMAGE_X\" path=\"both\"/></Resources>")));
    // The result is used without a null check, so an id passed here must still have a record that
    // the lookup can reach.
    const auto pathOf = [&](const std::string& id) { return resources.FindResource(ResType_Image, id)->mPath; };
    EXPECT_EQ(pathOf("IMAGE_X"), "both");
    EXPECT_NE(resources.FindResource(ResType_Image, "IMAGE_X|1024||46524652"), nullptr);

    // The new resolution has no effect: the search still uses 1024 and FRFR.
    resources.mCurArtRes = 2048;
    EXPECT_EQ(pathOf("IMAGE_X"), "both") << "the suffixes are made once";
    // Removing the best match from the map uncovers the next one: first the record with both
    // suffixes goes, then the one with the resolution, until the bare id is left.
    resources.mResMaps[ResType_Image].erase("IMAGE_X|1024||46524652");
    EXPECT_EQ(pathOf("IMAGE_X"), "res");
    resources.mResMaps[ResType_Image].erase("IMAGE_X|1024");
    EXPECT_EQ(pathOf("IMAGE_X"), "bare");
}

TEST_F(Manifest, ImageAttributesFollowTheirDefaults) {
    // A carries no options and shows the defaults, B has empty and unreadable values, and C has an
    // animation. The last two images lack an id or a path; they are dropped without failing the
    // parse.
    EXPECT_TRUE(
        Parse(Wrap(L"<Resources id=\"G\"><SetDefaults path=\"art\"/>"
                   L"<Image id=\"A\" path=\"a.png\"/>"
                   L"<Image id=\"B\" path=\"b.png\" nopal=\"\" noalpha=\"1\" rows=\"\" cols=\"4\" alphaimage=\"\" "
                   L"alphacolor=\"zz\" notrirep=\"false\" noquadrep=\"true\" parent=\"SHEET\" ay=\"7\"/>"
                   L"<Image id=\"C\" path=\"c.png\" rows=\"3\" cols=\"2\" anim=\"Loop\" framedelay=\"5\" "
                   L"perframedelay=\"10,,30\" alphacolor=\"FF0000\" alphagrid=\"g.png\" ax=\"9\"/>"
                   L"<Image path=\"skipped.png\"/><Image id=\"D\"/></Resources>")));
    const auto image = [&](const char* id) {
        return static_cast<ImageRes*>(resources.FindResource(ResType_Image, id));
    };
    ASSERT_NE(image("A"), nullptr);
    EXPECT_TRUE(image("A")->mPalletize);
    EXPECT_TRUE(image("A")->mAutoFindAlpha);
    EXPECT_EQ(image("A")->mRows, 1);
    EXPECT_EQ(image("A")->mAlphaColor, 0xFFFFFFu);
    EXPECT_EQ(image("A")->mAnimInfo.mType, AnimType::None);
    EXPECT_TRUE(image("A")->mAlphaImage.empty());

    const ImageRes* b = image("B");
    // For nopal the presence of the attribute counts, so an empty value still turns palettes off.
    EXPECT_FALSE(b->mPalletize);
    EXPECT_FALSE(b->mAutoFindAlpha);
    // An empty rows is read as 0; the default of 1 is for an attribute that is absent.
    EXPECT_EQ(b->mRows, 0);
    EXPECT_EQ(b->mCols, 4);
    // The default folder is put before the empty name, so the result is not empty. Code that tests
    // for an alpha image by an empty string would find one here.
    EXPECT_EQ(b->mAlphaImage, "art/");
    // "zz" is no hex number, so the colour keeps its default.
    EXPECT_EQ(b->mAlphaColor, 0xFFFFFFu);
    // The manifest says "false", but the attribute is there, and that alone sets the flag.
    EXPECT_TRUE(b->mNoTriRep);
    EXPECT_TRUE(b->mHasAtlasParent);
    EXPECT_EQ(b->mAtlasParent, "SHEET");
    EXPECT_EQ(b->mAtlasY, 7);

    const ImageRes* c = image("C");
    EXPECT_EQ(c->mAnimInfo.mType, AnimType::Loop);
    EXPECT_EQ(c->mAnimInfo.mFrameDelay, 5);
    // Three rows by two columns give 3 frames, not 6.
    EXPECT_EQ(c->mAnimInfo.mNumFrames, 3) << "the larger of rows and cols";
    EXPECT_EQ(c->mAnimInfo.mPerFrameDelays, (std::vector<int32_t>{10, 5, 30})) << "the empty one takes the frame delay";
    // The sum runs over the filled-in list: 10 + 5 + 30 = 45, with 5 from framedelay in the empty
    // place.
    EXPECT_EQ(c->mAnimInfo.mTotalAnimTime, 45);
    EXPECT_EQ(c->mAlphaColor, 0xFF0000u);
    EXPECT_EQ(c->mAlphaGridImage, "art/g.png");
    EXPECT_FALSE(c->mHasAtlasParent);
    // C does give ax 9, but without a parent the value is dropped.
    EXPECT_EQ(c->mAtlasX, 0) << "no parent, no atlas rectangle";

    EXPECT_EQ(resources.mResMaps[ResType_Image].size(), 3u) << "an image without id or path is skipped";
}

TEST_F(Manifest, OtherKindsReadTheirOwnAttributes) {
    EXPECT_TRUE(Parse(Wrap(
        L"<Resources id=\"G\"><SetDefaults path=\"fx/\"/>"
        L"<Sound id=\"S\" path=\"s.caf\" volume=\"0.5\" pan=\"-20\"/><Sound id=\"T\" path=\"t.caf\" volume=\"x\"/>"
        L"<Font path=\"!sys:Sans\" size=\"12\" bold=\"true\"/><Font id=\"F\" path=\"f.txt\" image=\"f.png\"/>"
        L"<RenderEffect id=\"R\" path=\"r.fx\" srcpath=\"r.src\"/><RenderEffect id=\"E\" path=\"e.fx\" srcpath=\"\"/>"
        L"<File id=\"P\" path=\"!program\"/></Resources>")));
    EXPECT_DOUBLE_EQ(Sound("S")->mVolume, 0.5);
    EXPECT_EQ(Sound("S")->mPanning, -20);
    // A volume that is not a number leaves the field at -1.
    EXPECT_DOUBLE_EQ(Sound("T")->mVolume, -1.0);

    // The id is made before "!sys:" is cut from the path.
    auto* sys = static_cast<ResourceManager::FontRes*>(resources.FindResource(ResType_Font, "!sys:Sans"));
    ASSERT_NE(sys, nullptr);
    EXPECT_TRUE(sys->mSysFont);
    // A system font names no file, so the default folder fx/ is not put before it, unlike the
    // bitmap font's path below.
    EXPECT_EQ(sys->mPath, "Sans");
    EXPECT_EQ(sys->mSize, 12);
    EXPECT_TRUE(sys->mBold);
    auto* bitmap = static_cast<ResourceManager::FontRes*>(resources.FindResource(ResType_Font, "F"));
    EXPECT_EQ(bitmap->mImagePath, "f.png") << "a font's image takes no default path";
    EXPECT_EQ(bitmap->mPath, "fx/f.txt");

    const auto effect = [&](const char* id) {
        return static_cast<ResourceManager::RenderEffectRes*>(resources.FindResource(ResType_RenderEffect, id));
    };
    EXPECT_EQ(effect("R")->mSrcFilePath, "fx/r.src");
    // An empty source path stays empty and gets no folder, unlike the empty alphaimage of an
    // image.
    EXPECT_EQ(effect("E")->mSrcFilePath, "");

    ResourceManager::BaseRes* program = resources.FindResource(ResType_GenericResFile, "P");
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->mFromProgram);
    // A program record has no file behind it and is left out of the path index, so it can be found
    // by id but not by path.
    EXPECT_EQ(resources.mResourcePathIndex.count(ResourceManager::MakePathKey("!program")), 0u);
}

TEST_F(Manifest, CompositeGroupsKeepTheirEntriesInFileOrder) {
    EXPECT_TRUE(Parse(Wrap(L"<CompositeResources id=\"C\"><Group id=\"A\" res=\"2048\"/><Group/>"
                           L"<Group id=\"B\" loc=\"ENUS\"/></CompositeResources>")));
    const auto& entries = resources.mCompositeResGroupMap.at("C");
    // The Group without attributes is kept as an entry with an empty name, so positions match the
    // file.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].mGroupName, "A");
    EXPECT_EQ(entries[0].mArtRes, 2048);
    EXPECT_EQ(entries[1].mGroupName, "");
    EXPECT_EQ(entries[2].mLocSet, kLocaleEnUs);

    // The text ends inside an open composite, which is a failure even though nothing in it is
    // wrong up to that point.
    ResourceManager unfinished(&app);
    EXPECT_FALSE(unfinished.ParseResourcesText(L"<ResourceManifest version=\"2\"><CompositeResources id=\"C\">"));
}

TEST_F(Manifest, ARefusedDuplicateLeavesNoPathBehind) {
    EXPECT_FALSE(Parse(Wrap(L"<Resources id=\"G\"><Sound id=\"S\" path=\"a.caf\"/>"
                            L"<Sound id=\"S\" path=\"b.caf\"/></Resources>")));
    // The refused sound must not enter the path index, or b.caf would lead to a resource that its
    // id does not. The first S stays reachable by its own path, whatever the case.
    EXPECT_FALSE(resources.GetResourceRefByPath("b.caf").IsSet());
    EXPECT_EQ(resources.GetIdByPath("b.caf"), "");
    EXPECT_EQ(resources.GetIdByPath("A.CAF"), "S");
}

TEST(ManifestNumbers, IntegerListsAndLocaleCodes) {
    // Each comma starts another number, so one comma gives two entries even when one side is
    // empty. An empty or unreadable part counts as 0, and spaces around a number are ignored.
    const struct {
        const wchar_t* text;
        std::vector<int32_t> list;
    } lists[] = {{L"5,10,5", {5, 10, 5}}, {L"", {0}}, {L"1,,3", {1, 0, 3}}, {L"4,", {4, 0}}, {L" -2 ,x", {-2, 0}}};
    for (const auto& c : lists) {
        // The 99 shows that the list is replaced, not added to.
        std::vector<int32_t> list{99};
        ParseIntList(c.text, &list);
        EXPECT_EQ(list, c.list) << c.text;
    }
    EXPECT_EQ(ParseLocaleCode(L"ENUS"), kLocaleEnUs);
    // Letters after the fourth are ignored, while a code with fewer than four gives 0, the value
    // for no locale.
    EXPECT_EQ(ParseLocaleCode(L"ENUSX"), kLocaleEnUs);
    EXPECT_EQ(ParseLocaleCode(L"EN"), 0);
    EXPECT_EQ(MakeResourceId("X", 2048, kLocaleEnUs), "X|2048||454e5553");
    // Resolution 0 is left out of the id. The locale takes eight places, so 0x41 is written as six
    // spaces and "41"; a key built by hand needs the same padding to match.
    EXPECT_EQ(MakeResourceId("X", 0, 0x41), "X||      41");
}

}  // namespace
}  // namespace Kavo::Testing
