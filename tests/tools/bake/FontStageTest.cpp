/*
 * Bakes a content folder that holds a single font and checks the files and the text that come out.
 * The fixture writes a manifest and the font source, runs the baker on them, and the tests read
 * the description back, as plain text or as rectangles parsed from one of its commands. A good
 * font is baked into two folders and compared; faulty ones must fail and say where. Description
 * reads the fixture's own output folder, so a bake into that folder has to come first.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/tools/bake/support/BakeFixture.h"

// The baker's font stage: ".font" files of the content become descriptions, glyph sheets and compiled twins. What
// the framework makes of them is tested with the fonts (tests/framework/graphics/fonts/baked).

namespace Kavo::Testing {
namespace {

// The manifest names Title.txt, the description the bake writes, while the content holds only
// Title.font.
constexpr char kFontSections[] = "<Resources id=\"Fonts\"><SetDefaults path=\"fonts\" idprefix=\"FONT_\"/>"
                                 "<Font id=\"TITLE\" path=\"Title.txt\"/></Resources>";

// Covers a comment on its own line and one after a value, a range beside a single code (A, B, C
// and a: four characters), and one layer with an explicit order next to one without.
constexpr char kTitle[] = "# a shadowed title\n"
                          "face Andika-Regular.ttf\n"
                          "size 20   # pixels\n"
                          "characters U+0041-U+0043 U+0061\n"
                          "layer Edge colour 0 0 0 255 outline 2 order -1\n"
                          "layer Main\n";

class FontStageTest : public ::testing::Test {
protected:
    ~FontStageTest() override { fs::remove_all(root); }

    // Both inputs are written anew on each call, so a later font replaces the earlier one. The
    // parameter hides the member of the same name, which lets a test bake into a second folder.
    BakeResult Bake(const std::string& font, const fs::path& out) {
        WriteText(content / "resources.xml", Manifest(kFontSections));
        WriteText(content / "fonts/Title.font", font);
        return RunBake(content, out);
    }

    std::string Description() const {
        const std::vector<uint8_t> bytes = ReadBytes(out / "fonts/Title.txt");
        return std::string(bytes.begin(), bytes.end());
    }

    /// The (x y w h) rectangles of a layer's image map, in the order of its characters.
    static std::vector<std::vector<int>> ImageMap(const std::string& description, const std::string& layer) {
        // Cuts out one command, from its name up to the next semicolon, so that rectangles of
        // other layers are not picked up. A layer that is not there makes substr throw
        // std::out_of_range, which fails the test.
        const size_t start = description.find("LayerSetImageMap " + layer);
        const std::string command = description.substr(start, description.find(';', start) - start);
        const std::regex rectangle(R"(\((-?\d+) (-?\d+) (-?\d+) (-?\d+)\))");
        std::vector<std::vector<int>> rectangles;
        for (auto it = std::sregex_iterator(command.begin(), command.end(), rectangle); it != std::sregex_iterator();
             ++it) {
            rectangles.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])});
        }
        return rectangles;
    }

    fs::path root = MakeTemporaryFolder("kavo-font-stage");
    fs::path content = root / "content";
    fs::path out = root / "out";
};

TEST_F(FontStageTest, AFontBecomesADescriptionASheetPerLayerAndATwinTheSameEveryTime) {
    ASSERT_EQ(Bake(kTitle, out).exitCode, 0);
    for (const char* file :
         {"fonts/Title.txt", "fonts/Title.txt.cfw2", "fonts/Title_Edge.png", "fonts/Title_Main.png"}) {
        EXPECT_TRUE(fs::is_regular_file(out / file)) << file;
    }
    EXPECT_FALSE(fs::exists(out / "fonts/Title.font")) << "the source stays in the content";
    const fs::path again = root / "again";
    ASSERT_EQ(Bake(kTitle, again).exitCode, 0);
    for (const char* file : {"fonts/Title.txt", "fonts/Title.txt.cfw2", "fonts/Title_Edge.png", "main.rsb"}) {
        EXPECT_EQ(ReadBytes(again / file), ReadBytes(out / file)) << file;
    }

    const std::string description = Description();
    // The written value is (channel + 0.5) / 255: 0 becomes 0.001961 and 255 becomes 1.001961.
    // Times 255 these are 0.5 and 255.5, which cut down to 0 and 255 even if the product is
    // slightly off.
    EXPECT_NE(description.find("LayerSetColorMult Edge (0.001961 0.001961 0.001961 1.001961);"), std::string::npos)
        << "each channel at its middle, so the reader's cut gives it back";
    EXPECT_NE(description.find("LayerSetBaseOrder Edge -1;"), std::string::npos);
    EXPECT_EQ(description.find("LayerSetBaseOrder Main"), std::string::npos) << "Main keeps its place as its order";
    // The four characters, each in a cell of the line's height; the outline's cells are 2 pixels larger all round.
    const auto edge = ImageMap(description, "Edge");
    const auto main = ImageMap(description, "Main");
    ASSERT_EQ(main.size(), 4u);
    ASSERT_EQ(edge.size(), 4u);
    for (size_t i = 0; i < main.size(); ++i) {
        // An outline of 2 adds 2 pixels on the left and 2 on the right, so a cell 10 wide becomes
        // 14; the height grows the same way.
        EXPECT_EQ(edge[i][2], main[i][2] + 4);
        EXPECT_EQ(edge[i][3], main[i][3] + 4);
        EXPECT_EQ(main[i][3], main[0][3]) << "every glyph shares the line's extent";
    }
}

TEST_F(FontStageTest, AFontFileThatCannotBeBakedIsRefusedWithItsLine) {
    const struct {
        const char* what;
        std::string font;
        const char* reported;
    } cases[] = {
        {"an unknown word", "face Andika-Regular.ttf\nsize 16\nweight bold\nlayer Main\n", "line 3"},
        {"a size of 0", "face Andika-Regular.ttf\nsize 0\nlayer Main\n", "line 2"},
        {"a layer name the description cannot hold", "face Andika-Regular.ttf\nsize 16\nlayer 2nd\n", "line 3"},
        {"a layer named twice", "face Andika-Regular.ttf\nsize 16\nlayer Main\nlayer Main\n", "line 4"},
        {"both a shadow and an outline", "face Andika-Regular.ttf\nsize 16\nlayer M shadow 1 1 outline 1\n", "line 3"},
        {"a colour channel past 255", "face Andika-Regular.ttf\nsize 16\nlayer M colour 0 0 0 256\n", "line 3"},
        {"a character past the Basic Multilingual Plane",
         "face Andika-Regular.ttf\nsize 16\ncharacters U+10000\nlayer M\n", "line 3"},
        {"a surrogate code", "face Andika-Regular.ttf\nsize 16\ncharacters U+D800\nlayer M\n", "line 3"},
        {"no layer", "face Andika-Regular.ttf\nsize 16\n", "no layer"},
        {"a face that is nowhere", "face NoSuchFace.ttf\nsize 16\nlayer M\n", "no face NoSuchFace.ttf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BakeResult result = Bake(c.font, out);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.errors.find("fonts/Title.font"), std::string::npos) << result.errors;
        EXPECT_NE(result.errors.find(c.reported), std::string::npos) << result.errors;
    }
}

}  // namespace
}  // namespace Kavo::Testing
