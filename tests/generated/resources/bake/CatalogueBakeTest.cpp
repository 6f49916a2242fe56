// The baker with the catalogue: groups, pages, sizes and languages come from catalogue.txt, the pictures, fonts and
// sounds from the content's sources named by id; what is missing is listed, what is no source is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/foundation/StringUtils.h"
#include "framework/resources/ResourceManager.h"
#include "framework/resources/ResourceRecords.h"
#include "tests/generated/resources/support/LoadingBarContent.h"

namespace catalogue::testing {
namespace {

using Kavo::ResourceManager;
using Kavo::Testing::MakeTemporaryFolder;
using Kavo::Testing::ReadBytes;
using Kavo::Testing::ReferenceRgba;
using Kavo::Testing::WriteText;

// The four ASCII letters of the language name, first letter in the highest byte: 0x44 is D and
// 0x45 is E. The manifest's reader gives a leaf's mLocSet in this form.
constexpr int32_t kDede = 0x44454445;
constexpr int32_t kFrfr = 0x46524652;

// The file is read as bytes, so nothing in it is converted on the way. The braces pick the
// string's range constructor, since two iterators cannot be taken as a list of characters.
std::string Text(const fs::path& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

/// What ImageMagick prints for a command, such as an image's size or a cut of its pixels.
std::vector<uint8_t> Magick(const std::string& command) {
    // Stays empty when the pipe cannot be opened, so a caller comparing pixels or a size sees a
    // mismatch rather than a crash.
    std::vector<uint8_t> bytes;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        // Raw pixels may hold zero bytes and line ends, so the output is taken in counted chunks
        // with fread and not as text.
        uint8_t chunk[4096];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
        pclose(pipe);
    }
    return bytes;
}

/// The straight RGBA pixels of a rectangle of a picture.
std::vector<uint8_t> Cut(const fs::path& picture, int x, int y, int width, int height) {
    // The geometry reads width x height + x + y, so a 30 by 18 place at 4, 6 becomes 30x18+4+6.
    // The +repage drops the offset that a crop would otherwise keep, and rgba:- sends bare samples
    // without a header to the output. The path stands in single quotes, so it may hold spaces but
    // no single quote.
    return Magick("convert '" + picture.string() + "' -crop " + std::to_string(width) + "x" + std::to_string(height) +
                  "+" + std::to_string(x) + "+" + std::to_string(y) + " +repage rgba:-");
}

std::pair<int, int> SizeOf(const fs::path& picture) {
    // ImageMagick measures the picture, so the expected size does not come from the baker's own
    // code.
    const std::vector<uint8_t> text = Magick("identify -format '%w %h' '" + picture.string() + "'");
    // Both start at zero, so output that holds no numbers gives the size 0 by 0.
    int width = 0;
    int height = 0;
    // The bytes carry no terminating zero, which sscanf needs, so they pass through a string
    // first.
    std::sscanf(std::string(text.begin(), text.end()).c_str(), "%d %d", &width, &height);
    return {width, height};
}

// A bake in a folder of its own for each test: a test fills `content`, bakes it into `out`, calls
// ReadManifest, and then asks Group and ExpectPage about the records. Group finds nothing before
// ReadManifest has filled the manager. The missing list is read straight from its file and needs
// no manifest.
class CatalogueBake : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test and destroys it even after a failed ASSERT, so
    // the folder goes in both cases.
    ~CatalogueBake() override { fs::remove_all(root); }

    /// The written manifest, read by the game's reader.
    void ReadManifest() {
        const std::string text = Text(out / "properties/resources.xml");
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // with whatever the manager holds.
        ASSERT_TRUE(manager.ParseResourcesText(Kavo::StringToWString(text))) << manager.GetErrorText();
    }

    // Looks the group up with find, because operator[] would add an empty group for an unknown
    // name and so change the group counts that tests compare. An unknown name is reported as a
    // failure and answered with an empty list.
    const ResourceManager::ResList& Group(const std::string& name) {
        // Static, because a reference to it is returned and has to outlive the call.
        static const ResourceManager::ResList kNone;
        const auto group = manager.mResGroupMap.find(name);
        EXPECT_NE(group, manager.mResGroupMap.end()) << name;
        return group == manager.mResGroupMap.end() ? kNone : group->second;
    }

    // The cast itself checks nothing; mType is what tells an image record from the other kinds, so
    // it is compared first and a wrong kind is reported with the record's id.
    static const ResourceManager::ImageRes& AsImage(const ResourceManager::BaseRes* record) {
        EXPECT_EQ(record->mType, Kavo::ResType_Image) << record->mId;
        return static_cast<const ResourceManager::ImageRes&>(*record);
    }

    /// Checks a leaf whose first record is its page and whose next ones are cut from it: each child's place holds
    /// the pixels of its picture, and no two places overlap. `pictures` are the children's pictures, in record order.
    void ExpectPage(const std::string& leaf, const std::string& pageId, const std::vector<fs::path>& pictures) {
        const ResourceManager::ResList& records = Group(leaf);
        // More records than pictures are allowed, since a font follows its sheets in the same
        // leaf: two sheets need three records here, and the fonts leaf has four. Fewer would make
        // the indexing below run past the end.
        ASSERT_GE(records.size(), pictures.size() + 1) << leaf;
        const ResourceManager::ImageRes& page = AsImage(records[0]);
        EXPECT_TRUE(page.mIsAtlas) << leaf;
        // An atlas page's mPath already holds the file's extension, unlike the path of a loose
        // picture.
        const fs::path pagePicture = out / (page.mPath);
        ASSERT_TRUE(fs::exists(pagePicture)) << page.mPath;
        // Measured from the written page, not taken from the manifest, so the bounds below are
        // checked against the real picture.
        const auto [pageWidth, pageHeight] = SizeOf(pagePicture);
        for (size_t i = 0; i < pictures.size(); ++i) {
            // Record 0 is the page, so picture i belongs to record i + 1. This holds only while
            // `pictures` is in the manifest's order.
            const ResourceManager::ImageRes& child = AsImage(records[i + 1]);
            EXPECT_TRUE(child.mHasAtlasParent) << child.mId;
            EXPECT_EQ(child.mAtlasParent, pageId) << child.mId;
            // The place is exactly as large as the source: the picture is neither scaled nor
            // trimmed nor turned on the page.
            EXPECT_EQ(std::pair(child.mAtlasW, child.mAtlasH), SizeOf(pictures[i])) << child.mId;
            // A place may end on the page's last column: x 98 with width 30 fits a page 128 wide,
            // as 98 + 30 equals 128.
            EXPECT_LE(child.mAtlasX + child.mAtlasW, pageWidth) << child.mId;
            EXPECT_LE(child.mAtlasY + child.mAtlasH, pageHeight) << child.mId;
            // Compares the pixels themselves, so a right size at a wrong position still fails.
            EXPECT_EQ(Cut(pagePicture, child.mAtlasX, child.mAtlasY, child.mAtlasW, child.mAtlasH),
                      ReferenceRgba(pictures[i]))
                << child.mId;
            // Comparing with earlier children only meets each pair once; ten pictures make 45
            // comparisons.
            for (size_t j = 0; j < i; ++j) {
                const ResourceManager::ImageRes& other = AsImage(records[j + 1]);
                // Two rectangles are apart when one begins at or after the other's end on either
                // axis. Touching edges count as apart: a place at x 0 with width 30 covers columns
                // 0 to 29, so a neighbour may start at x 30.
                const bool apart =
                    child.mAtlasX >= other.mAtlasX + other.mAtlasW || other.mAtlasX >= child.mAtlasX + child.mAtlasW ||
                    child.mAtlasY >= other.mAtlasY + other.mAtlasH || other.mAtlasY >= child.mAtlasY + child.mAtlasH;
                EXPECT_TRUE(apart) << child.mId << " overlaps " << other.mId;
            }
        }
    }

    // The entries of the list the baker writes beside the output folder, in file order and without
    // the lines that start with #.
    std::vector<std::string> MissingList() const {
        std::vector<std::string> lines;
        const std::string text = Text(root / "out-missing.txt");
        // With "# a\nB -\n" the first round ends at 3 and skips the comment, the second takes "B
        // -" and moves on to 8, the text's size. The closing line break therefore adds no empty
        // entry.
        for (size_t at = 0; at < text.size();) {
            // Gives npos for a last line without a line break; the length then becomes very large
            // and substr cuts it to what is left.
            const size_t end = text.find('\n', at);
            const std::string line = text.substr(at, end - at);
            if (!line.starts_with("#")) lines.push_back(line);
            // Adding 1 to npos would wrap round to 0 and start the text again, so that case goes
            // to the end instead.
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    }

    // Declared before `content` and `out`, which are built from it; members are initialised in the
    // order they are declared.
    fs::path root = MakeTemporaryFolder("catalogue-bake");
    fs::path content = root / "content";
    fs::path out = root / "out";
    // Works without an application, since these tests only parse the manifest and load nothing
    // from it.
    ResourceManager manager{nullptr};
};

// Compares whole lines, so an id that only begins like another, or one listed at the other art
// size, is not taken for it.
bool Lists(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(CatalogueBake, TheLoadingBarContentBakesIntoItsLeavesAndPages) {
    WriteLoadingBarContent(content);
    const Kavo::Testing::BakeResult result = BakeWithCatalogue(content, out);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    // The content supplies 25 of the 5973 sources: eleven pictures at two art sizes make 22, and
    // three sounds make 25, which leaves 5948.
    EXPECT_EQ(result.output, "missing content: 5948 of 5973\n");

    const std::vector<std::string> missing = MissingList();
    // The list and the count the baker prints have to agree, one line for each missing source.
    EXPECT_EQ(missing.size(), 5948u);
    // A line holds the id, the art size and the language, with a dash for what does not apply: a
    // plain picture has no language, and a sound has neither a size nor a language.
    for (const char* line :
         {"FONT_ONDRELVOSK16 2048 -", "IMAGE_BLANK 1024 -", "IMAGE_QLX_LOGO 2048 ITIT", "SOUND_AWOOGA - -"}) {
        EXPECT_TRUE(Lists(missing, line)) << line;
    }
    // This picture was supplied, so it must not be listed.
    EXPECT_FALSE(Lists(missing, "IMAGE_LOADBAR_DIRT 1024 -"));

    ReadManifest();
    // Composites are the names that choose among leaves by art size and language. The map below
    // counts the leaves together with the plain groups.
    EXPECT_EQ(manager.mCompositeResGroupMap.size(), 59u);
    EXPECT_EQ(manager.mResGroupMap.size(), 224u);
    // A group with art but no lettering has one leaf for each art size, the smaller first, and a
    // language of 0.
    const auto& bar = manager.mCompositeResGroupMap.at("LoadingBar_Loading");
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_EQ(bar[1].mGroupName, "LoadingBar_Loading_2048");
    EXPECT_EQ(bar[1].mArtRes, 2048);
    EXPECT_EQ(bar[1].mLocSet, 0);
    const auto& note = manager.mCompositeResGroupMap.at("DelayLoad_credits_note");
    // Two art sizes times five languages give ten leaves.
    ASSERT_EQ(note.size(), 10u);
    EXPECT_EQ(note[0].mGroupName, "DelayLoad_credits_note_1024_DEDE");
    EXPECT_EQ(note[0].mLocSet, kDede);
    // Sounds depend on neither art size nor language, so their group is written plainly under its
    // own name and no composite stands over it.
    EXPECT_EQ(manager.mCompositeResGroupMap.count("LoadingBarFonts_Sounds"), 0u);
    // A leaf without any of its sources is still written, with no records and no page, so its name
    // can be found.
    EXPECT_TRUE(Group("LoadingImages_Boss_2048").empty());

    for (const int32_t art : {1024, 2048}) {
        const std::string suffix = "_" + std::to_string(art);
        std::vector<fs::path> pictures;
        for (const LoadingBarPicture& picture : kLoadingBarPictures) {
            // Id 197 is the title screen, which belongs to LoadingBar_NoAtlas and has no place on
            // this page.
            if (picture.id != 197) pictures.push_back(LoadingBarPicturePath(content, picture.name, art));
        }
        ExpectPage("LoadingBar_Loading" + suffix, "ATLASIMAGE_ATLAS_LOADINGBAR_LOADING" + suffix + "_00", pictures);
        // The page and its ten pictures. ExpectPage accepts extra records, so the exact count is
        // checked here.
        EXPECT_EQ(Group("LoadingBar_Loading" + suffix).size(), 11u);
        // A record's id is the catalogue's id and the art size joined by a bar, which keeps the
        // two sizes of one picture apart in the manager's map.
        EXPECT_EQ(Group("LoadingBar_Loading" + suffix)[1]->mId, "IMAGE_LOADBAR_DIRT|" + std::to_string(art));

        // A group without a page keeps its pictures whole, as loose files and in the bundle.
        const ResourceManager::ResList& title = Group("LoadingBar_NoAtlas" + suffix);
        ASSERT_EQ(title.size(), 1u);
        EXPECT_FALSE(AsImage(title[0]).mHasAtlasParent);
        // The manifest's path has no extension; the written file does, so .png is added before the
        // bytes are compared.
        EXPECT_EQ(title[0]->mPath, "images/" + std::to_string(art) + "/IMAGE_TITLESCREEN");
        // Equal bytes, not just equal pixels: the file is copied and not encoded again.
        EXPECT_EQ(ReadBytes(out / (title[0]->mPath + ".png")),
                  ReadBytes(LoadingBarPicturePath(content, "IMAGE_TITLESCREEN", art)));
    }
    const ResourceManager::ResList& sounds = Group("LoadingBarFonts_Sounds");
    ASSERT_EQ(sounds.size(), 3u);
    for (size_t i = 0; i < sounds.size(); ++i) {
        // The records follow the order of kLoadingBarSounds, so the index alone pairs them.
        EXPECT_EQ(sounds[i]->mId, kLoadingBarSounds[i]);
        EXPECT_EQ(sounds[i]->mPath, std::string("sounds/") + kLoadingBarSounds[i]);
        EXPECT_EQ(ReadBytes(out / (sounds[i]->mPath + ".caf")), ReadBytes(content / (sounds[i]->mPath + ".caf")));
    }
    EXPECT_TRUE(fs::exists(out / "main.rsb"));
}

TEST_F(CatalogueBake, MissingSourcesAreLeftOutOfTheirGroupsAndListed) {
    // The second argument names the sources to hold back: here a picture, absent at both art
    // sizes, and a sound.
    WriteLoadingBarContent(content, {"IMAGE_LOADBAR_GRASS", "SOUND_LOADINGBAR_ZOMBIE"});
    const Kavo::Testing::BakeResult result = BakeWithCatalogue(content, out);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    // Three more than with the full content: the picture counts once for each art size and the
    // sound once, so 5948 becomes 5951.
    EXPECT_EQ(result.output, "missing content: 5951 of 5973\n");
    const std::vector<std::string> missing = MissingList();
    for (const char* line :
         {"IMAGE_LOADBAR_GRASS 1024 -", "IMAGE_LOADBAR_GRASS 2048 -", "SOUND_LOADINGBAR_ZOMBIE - -"}) {
        EXPECT_TRUE(Lists(missing, line)) << line;
    }

    ReadManifest();
    std::vector<fs::path> pictures;
    for (const LoadingBarPicture& picture : kLoadingBarPictures) {
        // Leaves out the title, 197, and the withheld grass, 199. ExpectPage pairs by position, so
        // a picture that has no record would shift all those after it.
        if (picture.id != 197 && picture.id != 199)
            pictures.push_back(LoadingBarPicturePath(content, picture.name, 1024));
    }
    ExpectPage("LoadingBar_Loading_1024", "ATLASIMAGE_ATLAS_LOADINGBAR_LOADING_1024_00", pictures);
    // The missing picture has no record at all, rather than one that points to no file.
    EXPECT_EQ(manager.mResMaps[Kavo::ResType_Image].count("IMAGE_LOADBAR_GRASS|1024"), 0u);
    // The page and the nine pictures that are left.
    EXPECT_EQ(Group("LoadingBar_Loading_1024").size(), 10u);
    EXPECT_EQ(Group("LoadingBarFonts_Sounds").size(), 2u);
}

TEST_F(CatalogueBake, LetteredPicturesAndFontSheetsGoOnTheirOwnLeafsPage) {
    // A content manifest with no groups of its own, so the records below come from the catalogue.
    WriteText(content / "resources.xml", Kavo::Testing::Manifest(""));
    const fs::path logo = content / "images/2048/FRFR/IMAGE_QLX_LOGO.png";
    Kavo::Testing::MakePng(logo, 30, 18, 5);
    // A font source describes the font instead of holding glyphs: a face, a size, the characters
    // and the layers. Each of the two layers becomes a glyph sheet named after it.
    WriteText(content / "fonts/1024/FONT_ONDRELVOSK16.font",
              "face Andika-Regular.ttf\nsize 16\n"
              "characters U+0041-U+0044\nlayer Edge outline 1\nlayer Main\n");
    const Kavo::Testing::BakeResult result = BakeWithCatalogue(content, out);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    // Two of the 5973 sources are there: the logo in one language at one size, and the font at one
    // size.
    EXPECT_EQ(result.output, "missing content: 5971 of 5973\n");

    ReadManifest();
    ExpectPage("LoadingBarFonts_qlx_logo_2048_FRFR", "ATLASIMAGE_ATLAS_LOADINGBARFONTS_QLX_LOGO_2048_FRFR_00", {logo});
    // The expected id comes from the framework's own function, since a lettered picture's id also
    // carries its language.
    EXPECT_EQ(Group("LoadingBarFonts_qlx_logo_2048_FRFR")[1]->mId, Kavo::MakeResourceId("IMAGE_QLX_LOGO", 2048, kFrfr));
    // The logo exists only in French at 2048, so neither another language nor the other size
    // borrows it.
    EXPECT_TRUE(Group("LoadingBarFonts_qlx_logo_2048_ITIT").empty());
    EXPECT_TRUE(Group("LoadingBarFonts_qlx_logo_1024_FRFR").empty());

    // The font's glyph sheets are cut from its leaf's page, found by their paths; the font itself follows.
    const ResourceManager::ResList& fonts = Group("LoadingBarFonts_Fonts_1024");
    // The page, the two layers' sheets and the font. The sheets stand in the order of the font's
    // layers.
    ASSERT_EQ(fonts.size(), 4u);
    EXPECT_EQ(fonts[1]->mPath, "fonts/1024/FONT_ONDRELVOSK16_Edge.png");
    EXPECT_EQ(fonts[2]->mPath, "fonts/1024/FONT_ONDRELVOSK16_Main.png");
    EXPECT_EQ(fonts[3]->mType, Kavo::ResType_Font);
    EXPECT_EQ(fonts[3]->mId, "FONT_ONDRELVOSK16|1024");
    EXPECT_EQ(fonts[3]->mPath, "fonts/1024/FONT_ONDRELVOSK16.txt");
    // The sheets are not in the content; the baker makes them and also writes them as loose files,
    // so those files are what the places on the page are compared with.
    ExpectPage("LoadingBarFonts_Fonts_1024", "ATLASIMAGE_ATLAS_LOADINGBARFONTS_FONTS_1024_00",
               {out / fonts[1]->mPath, out / fonts[2]->mPath});
}

TEST_F(CatalogueBake, TheContentsOwnGroupsJoinTheCataloguesInOneManifest) {
    WriteText(content / "music/day.caf", "caf");
    WriteLoadingBarContent(content);
    // Written after the loading bar's content, so that this is the manifest the bake reads.
    WriteText(content / "resources.xml",
              Kavo::Testing::Manifest("<Resources id=\"Music\"><SetDefaults path=\"music\" idprefix=\"TUNE_\"/>"
                                      "<File id=\"DAY\" path=\"day.caf\"/></Resources>"));
    const Kavo::Testing::BakeResult result = BakeWithCatalogue(content, out);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    ReadManifest();
    // The group's defaults are applied: TUNE_ goes before DAY, and the music folder before
    // day.caf. A plain file keeps its extension in the path.
    EXPECT_EQ(manager.mResMaps[Kavo::ResType_GenericResFile].at("TUNE_DAY")->mPath, "music/day.caf");
    EXPECT_EQ(Group("LoadingBarFonts_Sounds")[0]->mPath, "sounds/SOUND_BUTTONCLICK");
    // The catalogue's 224 groups and the content's own Music.
    EXPECT_EQ(manager.mResGroupMap.size(), 225u);
    EXPECT_EQ(ReadBytes(out / "music/day.caf"), ReadBytes(content / "music/day.caf"));
}

TEST_F(CatalogueBake, RefusesWhatIsNoSourceAndWhatTheContentTakesOfTheCatalogues) {
    // Each case is a small content that must be refused: the files to create, the manifest's
    // sections, and in `named` a piece of text the error has to contain, so that a refusal for
    // another reason does not pass.
    const struct {
        const char* what;
        std::vector<const char*> files;
        std::string sections;
        const char* named;
    } kCases[] = {
        {"a picture of no catalogue image", {"images/1024/IMAGE_NOPE.png"}, "", "images/1024/IMAGE_NOPE.png"},
        {"a folder of no art size", {"images/512/IMAGE_BLANK.png"}, "", "images/512"},
        {"a file beside the art folders", {"images/IMAGE_BLANK.png"}, "", "images/IMAGE_BLANK.png"},
        {"a lettered picture outside its language", {"images/1024/IMAGE_QLX_LOGO.png"}, "", "IMAGE_QLX_LOGO.png"},
        {"a picture in a language it lacks", {"images/1024/DEDE/IMAGE_BLANK.png"}, "", "DEDE/IMAGE_BLANK.png"},
        {"a folder of no language", {"images/1024/XXXX/IMAGE_QLX_LOGO.png"}, "", "images/1024/XXXX"},
        {"a second picture",
         {"images/2048/IMAGE_BLANK.jpg", "images/2048/IMAGE_BLANK.png"},
         "",
         "images/2048/IMAGE_BLANK.png"},
        {"a sound of no catalogue sound", {"sounds/SOUND_NOPE.caf"}, "", "sounds/SOUND_NOPE.caf"},
        {"a sound in another format", {"sounds/SOUND_AWOOGA.wav"}, "", "sounds/SOUND_AWOOGA.wav"},
        {"a font file of no catalogue font", {"fonts/2048/FONT_NOPE.txt"}, "", "fonts/2048/FONT_NOPE.txt"},
        {"a group of the catalogue's",
         {"f.txt"},
         "<Resources id=\"LoadingBar_Loading\"><File id=\"F\" path=\"f.txt\"/></Resources>",
         "the group LoadingBar_Loading is the catalogue's"},
        {"a leaf of the catalogue's",
         {"f.txt"},
         "<Resources id=\"LoadingSounds_Sounds\"><File id=\"F\" path=\"f.txt\"/></Resources>",
         "LoadingSounds_Sounds"},
        {"a composite of the catalogue's",
         {"f.txt"},
         "<Resources id=\"Mine\"><File id=\"F\" path=\"f.txt\"/></Resources>"
         "<CompositeResources id=\"ZenGarden_NoAtlas\"><Group id=\"Mine\"/></CompositeResources>",
         "ZenGarden_NoAtlas"},
        {"an id of the catalogue's",
         {"f.txt"},
         "<Resources id=\"Mine\" res=\"1024\"><File id=\"IMAGE_BLANK\" path=\"f.txt\"/></Resources>",
         "the id IMAGE_BLANK is the catalogue's"},
    };
    for (const auto& c : kCases) {
        // One fixture serves all the cases, so the files of the case before must go or they could
        // cause the refusal.
        fs::remove_all(content);
        WriteText(content / "resources.xml", Kavo::Testing::Manifest(c.sections));
        // The files hold a single letter, as the cases turn on names and places and not on what a
        // file contains.
        for (const char* file : c.files) WriteText(content / file, "x");
        const Kavo::Testing::BakeResult result = BakeWithCatalogue(content, out);
        EXPECT_EQ(result.exitCode, 1) << c.what;
        // Looks for a piece of the text, which leaves the rest of the message free to change.
        EXPECT_NE(result.errors.find(c.named), std::string::npos) << c.what << ": " << result.errors;
        // `out` is not cleared between the cases, so a bundle written by an earlier one would show
        // here as well.
        EXPECT_FALSE(fs::exists(out / "main.rsb")) << c.what << ": nothing is written by a refused bake";
    }
}

TEST_F(CatalogueBake, ABadCatalogueIsRefusedWithItsLine) {
    WriteText(content / "resources.xml", Kavo::Testing::Manifest(""));
    const fs::path bad = root / "catalogue.txt";
    WriteText(bad, "group Only art\n0 font FONT_A\n");
    // Calls the baker directly, because this test needs a catalogue of its own in place of the
    // usual one.
    const Kavo::Testing::BakeResult result = Kavo::Testing::RunBake(content, out, "--catalogue '" + bad.string() + "'");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errors.find("catalogue.txt:2: truncated row"), std::string::npos) << result.errors;
}

}  // namespace
}  // namespace catalogue::testing
