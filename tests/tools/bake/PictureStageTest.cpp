/*
 * Runs the whole baker on the fixture's content, with sources added or replaced by each test, and
 * inspects what it leaves on disk. Sources are drawn into the stage folder, with a row each in
 * pictures.txt, and from there go into the manifest, the atlas pages and the bundle, so a test can
 * look at either end of that path. Pixels and sizes are read with external command line tools.
 * Bakes within a test build on one another through the cache: the counts of rendered and cached
 * pictures mean something only after an earlier bake of the same content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/bake/support/StageFixture.h"

// The picture and compose stages: SVG sources cut out, drawn at both art sizes, trimmed alike, lettered per
// language, composed from one another, and handed to the catalogue road through the stage folder.

namespace Kavo::Testing {
namespace {

// The first three are pieces of the fixture's sprig.svg, so a plain Bake() already draws them. The
// lettered one gets its source from the test that uses it.
constexpr char kLeaf[] = "IMAGE_REANIM_PEASHOOTER_BACKLEAF";
constexpr char kEye[] = "IMAGE_REANIM_PEASHOOTER_BLINK1";
constexpr char kBrow[] = "IMAGE_REANIM_PEASHOOTER_EYEBROW";
constexpr char kLettered[] = "IMAGE_BUTTON_IZOMBIE";
constexpr const char* kLocales[] = {"DEDE", "ENUS", "ESES", "FRFR", "ITIT"};

struct Size {
    int w = 0;
    int h = 0;
};

// The exit status is not looked at: if the text does not begin with numbers, the size stays 0 by
// 0.
Size PngSize(const fs::path& png) {
    const auto [status, text] = Capture("identify -format '%w %h' '" + png.string() + "'");
    Size size;
    std::istringstream(text) >> size.w >> size.h;
    return size;
}

/// The alpha of one pixel, through ImageMagick.
int AlphaAt(const fs::path& png, int x, int y) {
    const std::vector<uint8_t> rgba = ReferenceRgba(png);
    const Size size = PngSize(png);
    // Four bytes a pixel, alpha last: in a picture 8 wide, the pixel (2, 1) has its alpha at (1 *
    // 8 + 2) * 4 + 3 = 43. A place past the end of the buffer makes at() throw, but an x past the
    // width would read from the next row.
    return rgba.at((static_cast<size_t>(y) * size.w + x) * 4 + 3);
}

class PictureStage : public StageTest {
protected:
    // An empty locale means the picture shared by all languages. A lettered one lies a folder
    // deeper, as in images/1024/DEDE/IMAGE_BUTTON_IZOMBIE.png.
    fs::path Png(const std::string& id, int art, const std::string& locale = "") const {
        fs::path folder = Stage() / "images" / std::to_string(art);
        if (!locale.empty()) folder /= locale;
        return folder / (id + ".png");
    }
};

TEST_F(PictureStage, PiecesAreDrawnAtBothSizesTrimmedAlikeAndTakenByTheRoad) {
    const BakeResult result = Bake();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    // Rows are looked up by id, art size and language, with "-" for no language. In a row, field 3
    // is the source file, 4 and 5 the left and top of the trimmed box, 6 and 7 its width and
    // height, and the last one the pin, or "-" without one. The tests below rely on these
    // positions.
    const auto rows = PictureRows(Stage() / "pictures.txt");
    for (const char* id : {kLeaf, kEye, kBrow}) {
        const Size small = PngSize(Png(id, 1024));
        const Size large = PngSize(Png(id, 2048));
        // Exactly double, with no pixel of rounding, because the box is trimmed in whole 1024
        // units before either size is drawn: the eye is 8 pixels wide at 1024 and 16 at 2048.
        EXPECT_EQ(large.w, 2 * small.w) << id;
        EXPECT_EQ(large.h, 2 * small.h) << id;
        // Both rows give the same box in 1024 units, the 1024 picture's own size.
        const auto& row1024 = rows.at(std::string(id) + " 1024 -");
        const auto& row2048 = rows.at(std::string(id) + " 2048 -");
        // The first three fields are skipped, since the art size differs between the two rows; all
        // the rest must agree.
        EXPECT_EQ(std::vector(row1024.begin() + 3, row1024.end()), std::vector(row2048.begin() + 3, row2048.end()));
        EXPECT_EQ(std::stoi(row1024[6]), small.w) << id;
        EXPECT_EQ(std::stoi(row1024[7]), small.h) << id;
        EXPECT_EQ(row1024[3], "pictures/plants/sprig.svg");
    }
    // The eye: a circle of 3.2 at (50, 50) is ink from 46.8 to 53.2, trimmed in whole units to 46..54.
    EXPECT_EQ(std::vector<std::string>(rows.at(std::string(kEye) + " 1024 -").begin() + 4,
                                       rows.at(std::string(kEye) + " 1024 -").end()),
              (std::vector<std::string>{"46", "46", "8", "8", "1", "1", "-"}));
    // The brow keeps its fixed box untrimmed and its pin.
    EXPECT_EQ(std::vector<std::string>(rows.at(std::string(kBrow) + " 1024 -").begin() + 4,
                                       rows.at(std::string(kBrow) + " 1024 -").end()),
              (std::vector<std::string>{"0", "0", "20", "10", "1", "1", "10,5"}));
    // A pin is kept with its sign, so it may be negative.
    EXPECT_EQ(rows.at(std::string(kLeaf) + " 1024 -").back(), "3,-2");

    // The cut's shadow falls right of and below the leaf's lowest ink, where the leaf itself is not.
    const auto& leaf = rows.at(std::string(kLeaf) + " 1024 -");
    // At art size 1024 one SVG unit is one pixel, so taking the box's left and top from a point of
    // the drawing gives its pixel in the trimmed picture.
    const int left = std::stoi(leaf[4]), top = std::stoi(leaf[5]);
    const Size small = PngSize(Png(kLeaf, 1024));
    // The leaf's tip lies at (10.3, 30.6); 2 units below it only the shadow reaches.
    EXPECT_GT(AlphaAt(Png(kLeaf, 1024), 11 - left, 32 - top), 0);
    // Alpha 0 would mean that no shadow was drawn or that the trim cut it off; 255 would mean that
    // the point lies on the leaf itself.
    EXPECT_LT(AlphaAt(Png(kLeaf, 1024), 11 - left, 32 - top), 255);
    EXPECT_GT(small.h, 0);

    // The road took the stage folder: each piece is a record cut from its leaf's page, at both sizes.
    const std::string manifest = ReadString(resources / "properties/resources.xml");
    // The search text runs from the id through to the parent page, so it matches only if id, path
    // and page stand together in one record.
    for (const char* id : {kLeaf, kEye, kBrow}) {
        for (const char* art : {"1024", "2048"}) {
            EXPECT_NE(manifest.find(std::string("<Image id=\"") + id + "\" path=\"images/" + art + "/" + id +
                                    "\" parent=\"ATLASIMAGE_ATLAS_LOADINGIMAGES_ORRINDEL_1_" + art + "_00\""),
                      std::string::npos)
                << id << " " << art;
        }
    }
}

TEST_F(PictureStage, APieceMatchesTheSvgRendererDrawingItAloneOnItsBox) {
    ASSERT_EQ(Bake().exitCode, 0);
    const auto rows = PictureRows(Stage() / "pictures.txt");
    const auto& leaf = rows.at(std::string(kLeaf) + " 1024 -");
    // The piece alone, with the palette and the shared defs, on a canvas of its box: the trimmed box with the
    // 4-unit margin back, so that the shadow filter sees the same canvas; then cut to the trimmed box.
    const int x = std::stoi(leaf[4]) - 4, y = std::stoi(leaf[5]) - 4;
    // The margin is added on both sides, hence 8 in width and height. A trimmed box of 34 by 20
    // gives a canvas of 42 by 28, and the crop below takes 34x20+4+4 from it at scale 1 and
    // 68x40+8+8 at scale 2.
    const int w = std::stoi(leaf[6]) + 8, h = std::stoi(leaf[7]) + 8;
    // The palette is read from the content, but the filter and the leaf's path are written out
    // here a second time. They have to stay equal to the shared defs of the fixture's content; if
    // only one of the two is changed, the pictures no longer match.
    const std::string alone =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + std::to_string(x) + " " + std::to_string(y) + " " +
        std::to_string(w) + " " + std::to_string(h) + "\" width=\"" + std::to_string(w) + "\" height=\"" +
        std::to_string(h) + "\"><style>" + ReadString(content / "paper/palette.css") + "</style>" +
        "<defs><filter id=\"cut\" x=\"-30%\" y=\"-30%\" width=\"170%\" height=\"190%\" "
        "color-interpolation-filters=\"sRGB\"><feGaussianBlur in=\"SourceAlpha\" stdDeviation=\".8\"/>"
        "<feOffset dx=\".7\" dy=\"1.4\"/><feColorMatrix values=\"0 0 0 0 .17 0 0 0 0 .13 0 0 0 0 .25 0 0 0 .55 "
        "0\"/><feComposite in=\"SourceGraphic\" operator=\"over\"/></filter>"
        "<path id=\"leafshape\" d=\"M0 0C6-14 22-18 33-13 27-2 13 4 0 0z\"/></defs>"
        "<g class=\"leaf cut\"><use href=\"#leafshape\" x=\"10.3\" y=\"30.6\"/></g></svg>";
    for (const int scale : {1, 2}) {
        WriteText(root / "alone.svg", alone);
        const fs::path reference = root / ("alone" + std::to_string(scale) + ".png");
        const fs::path drawn = root / "drawn.png";
        ASSERT_EQ(std::system(("rsvg-convert -w " + std::to_string(w * scale) + " -h " + std::to_string(h * scale) +
                               " -o '" + drawn.string() + "' '" + (root / "alone.svg").string() + "'")
                                  .c_str()),
                  0);
        // +repage drops the offset that the crop would otherwise leave in the file, and PNG32
        // forces four channels, so that the buffers compared below have the same layout.
        ASSERT_EQ(std::system(("convert '" + drawn.string() + "' -crop " + std::to_string((w - 8) * scale) + "x" +
                               std::to_string((h - 8) * scale) + "+" + std::to_string(4 * scale) + "+" +
                               std::to_string(4 * scale) + " +repage PNG32:'" + reference.string() + "'")
                                  .c_str()),
                  0);
        const std::vector<uint8_t> theirs = ReferenceRgba(reference);
        const std::vector<uint8_t> ours = ReferenceRgba(Png(kLeaf, scale == 1 ? 1024 : 2048));
        // An ASSERT, because the loop reads both buffers with the same index.
        ASSERT_EQ(ours.size(), theirs.size());
        int worst = 0;
        for (size_t i = 0; i < ours.size(); i += 4) {
            // Colours compared premultiplied: a nearly clear pixel's colour is only its rounding.
            for (size_t c = 0; c < 3; ++c) {
                // For example, 200 and 90 at alpha 2 become 1 and 0 here: a difference of 1, where
                // the plain channels would differ by 110 in a pixel hardly anyone can see.
                worst =
                    std::max(worst, std::abs(ours[i + c] * ours[i + 3] / 255 - theirs[i + c] * theirs[i + 3] / 255));
            }
            // Alpha is compared on its own as well, since a black pixel gives 0 above whatever its
            // alpha is.
            worst = std::max(worst, std::abs(ours[i + 3] - theirs[i + 3]));
        }
        EXPECT_LE(worst, 1) << "scale " << scale;
    }
}

TEST_F(PictureStage, LetteringIsFilledPerLanguageAndFittedOrRefused) {
    // The text starts at x = 4 and may be 112 units wide, so it has to end by 116 on a button 120
    // wide. The "x" inside the element only holds the place of the value that data-key looks up
    // for each language.
    WriteText(content / "pictures/ui/buttons.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\">\n"
              "<g id=\"IMAGE_BUTTON_IZOMBIE\" data-box=\"0 0 120 30\"><rect class=\"sun\" width=\"120\" "
              "height=\"30\"/>\n<text class=\"ink\" x=\"4\" y=\"22\" font-size=\"20\" data-fit=\"112\" "
              "data-key=\"[LETTER_IZOMBIE]\">x</text></g>\n</svg>\n");
    // The German value is the one too long for the fit width at the written size, and the English
    // one carries an ampersand; the checks below turn on these two.
    const std::map<std::string, std::string> values = {{"DEDE", "Zombiezieherei"},
                                                       {"ENUS", "Zombies & Co"},
                                                       {"ESES", "Zombis"},
                                                       {"FRFR", "Zombies"},
                                                       {"ITIT", "Zombi"}};
    for (const auto& [locale, value] : values) {
        WriteText(content / "text" / locale / "lettering.txt", "[LETTER_IZOMBIE]\n" + value + "\n");
    }
    const BakeResult result = Bake();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    for (const char* locale : kLocales) {
        EXPECT_TRUE(fs::exists(Png(kLettered, 1024, locale))) << locale;
        EXPECT_TRUE(fs::exists(Png(kLettered, 2048, locale))) << locale;
        EXPECT_FALSE(fs::exists(Png(kLettered, 1024))) << "a lettered picture is staged only by language";
    }
    // The long German word was drawn smaller: it stays inside the fit width, so no ink passes x = 4 + 112.
    const std::vector<uint8_t> german = ReferenceRgba(Png(kLettered, 1024, "DEDE"));
    const std::vector<uint8_t> english = ReferenceRgba(Png(kLettered, 1024, "ENUS"));
    EXPECT_NE(german, english);
    // kFitEnd is 117, so the columns 117 to 119 are searched over all 30 rows, which makes 90
    // pixels that must show nothing but the button.
    constexpr size_t kWidth = 120, kHeight = 30, kFitEnd = 4 + 112 + 1;  // a pixel of smoothing past the fit width
    ASSERT_EQ(german.size(), kWidth * kHeight * 4);
    const size_t fill = (kWidth - 1) * 4;  // the top right pixel: the button's own fill
    size_t inked = 0;
    for (size_t y = 0; y < kHeight; ++y) {
        for (size_t x = kFitEnd; x < kWidth; ++x) {
            const size_t at = (y * kWidth + x) * 4;
            // Compares all four bytes with the fill pixel instead of a fixed colour, so the test
            // does not depend on what the palette gives the button.
            if (!std::equal(german.begin() + at, german.begin() + at + 4, german.begin() + fill)) ++inked;
        }
    }
    EXPECT_EQ(inked, 0u) << "the German word passes its fit width";
    // "&" is escaped into the document, not refused by it: the English picture differs from "Zombies Co".
    WriteText(content / "text/ENUS/lettering.txt", "[LETTER_IZOMBIE]\nZombies Co\n");
    ASSERT_EQ(Bake().exitCode, 0);
    EXPECT_NE(ReferenceRgba(Png(kLettered, 1024, "ENUS")), english);

    // A value needing less than 70 % of the written size fails, naming the picture and the language.
    WriteText(content / "text/DEDE/lettering.txt", "[LETTER_IZOMBIE]\nZombiezieherei und Gartenverteidigung\n");
    // The text is written at size 20, so the smallest size allowed is 14; this value would need
    // less even than that.
    const BakeResult tooLong = Bake();
    EXPECT_NE(tooLong.exitCode, 0);
    EXPECT_NE(tooLong.errors.find("IMAGE_BUTTON_IZOMBIE (DEDE)"), std::string::npos) << tooLong.errors;
    EXPECT_NE(tooLong.errors.find("70 %"), std::string::npos) << tooLong.errors;
}

TEST_F(PictureStage, GridsTintsGlowsAndFontSheetsAreComposed) {
    WriteText(content / "pictures/packets.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\">\n"
              "<g id=\"IMAGE_SEEDPACKET_BLANK\" data-box=\"0 0 65 90\"><rect class=\"paper\" x=\"1\" y=\"1\" "
              "width=\"63\" height=\"88\"/></g>\n"
              "<g id=\"IMAGE_REANIM_WALLNUT_BODY\"><circle fill=\"#ffffff\" cx=\"30\" cy=\"30\" r=\"20\"/></g>\n"
              "<g id=\"IMAGE_REANIM_PEASHOOTER_FRONTLEAF_GLOW\" data-box=\"0 0 8 8\"><rect class=\"sun\" "
              "width=\"8\" height=\"8\"/></g>\n</svg>\n");
    std::string cels;
    // Cels are counted along the rows, 8 to a row: 49 is 6 * 8 + 1, so column 1 of row 6. The grid
    // has room for 56 and the list names 52, with "-" for a cel without a plant.
    for (int k = 0; k < 52; ++k) {
        cels += k == 0    ? " IMAGE_REANIM_PEASHOOTER_BLINK1"
                : k == 1  ? " IMAGE_CACHED_PLANT_01"
                : k == 49 ? " nut_red"
                : k == 50 ? " IMAGE_REANIM_WALLNUT_BODY"
                          : " -";
    }
    // nut_red is no id of the catalogue but a name for an intermediate picture, which the grid's
    // cel list then uses like any other. The two sheet lines each name a font and one of its
    // layers, both defined in the font source written next.
    WriteText(content / "pictures/compose.txt",
              "nut_red from IMAGE_REANIM_WALLNUT_BODY tint 255 64 64\n"
              "IMAGE_SEEDPACKETS grid 8 7 65 90 frame IMAGE_SEEDPACKET_BLANK inset 8 8 49 49 cels" +
                  cels +
                  "\n"
                  "IMAGE_HOUSEOFTERROR16 sheet FONT_HOUSEOFTERROR16 Main\n"
                  "IMAGE_HOUSEOFTERROR16OUTLINE sheet FONT_HOUSEOFTERROR16 Outline\n");
    WriteText(content / "fonts/FONT_HOUSEOFTERROR16.font",
              "face LeagueSpartan-Bold.otf\nsize 16\nlayer Outline colour 0 0 0 255 outline 1\n"
              "layer Main colour 255 255 255 255\n");
    const BakeResult result = Bake();
    ASSERT_EQ(result.exitCode, 0) << result.errors;

    const std::string manifest = ReadString(resources / "properties/resources.xml");
    // 8 columns of 65 make 520 and 7 rows of 90 make 630; the 2048 sheet has both doubled, with
    // the same columns and rows.
    EXPECT_NE(manifest.find("aw=\"520\" ah=\"630\" cols=\"8\" rows=\"7\""), std::string::npos);
    EXPECT_NE(manifest.find("aw=\"1040\" ah=\"1260\" cols=\"8\" rows=\"7\""), std::string::npos);
    // Cel 49 (column 1, row 6) is the white nut tinted (255, 64, 64); cel 50 beside it stays white. Both
    // centres: the inset's middle, (8 + 24, 8 + 24) in the cel.
    const std::vector<uint8_t> sheet = ReferenceRgba(Png("IMAGE_SEEDPACKETS", 1024));
    auto pixel = [&](int x, int y) {
        // The row length of 520 belongs to the 1024 sheet, so this reads only that one. The tinted
        // nut's centre is (97, 572): 65 + 32 across, and 6 * 90 + 32 down.
        return std::vector(sheet.begin() + (y * 520 + x) * 4, sheet.begin() + (y * 520 + x) * 4 + 4);
    };
    // A tint multiplies the channels: white times (255, 64, 64) gives just that colour, while
    // alpha stays 255.
    EXPECT_EQ(pixel(65 + 32, 540 + 32), (std::vector<uint8_t>{255, 64, 64, 255}));
    EXPECT_EQ(pixel(130 + 32, 540 + 32), (std::vector<uint8_t>{255, 255, 255, 255}));
    // A cel whose plant is missing keeps the bare frame and is counted.
    EXPECT_EQ(pixel(65 + 32, 32), (std::vector<uint8_t>{0xfb, 0xf3, 0xdf, 255}));
    // The report names the cel by its place in the list, here 1. The bake itself still ended with
    // exit code 0: a missing plant in a grid is reported and is no error.
    EXPECT_NE(ReadString(root / "out/resources-report.txt").find("cel IMAGE_SEEDPACKETS#1 IMAGE_CACHED_PLANT_01"),
              std::string::npos);

    // The sourceless glow has its base's box; the drawn one is kept as drawn.
    const auto rows = PictureRows(Stage() / "pictures.txt");
    const auto& base = rows.at(std::string(kLeaf) + " 1024 -");
    const auto& glow = rows.at(std::string(kLeaf) + "_GLOW 1024 -");
    // Fields 4 to 7 are left, top, width and height; being equal, they lay the glow exactly over
    // its base.
    EXPECT_EQ(std::vector(glow.begin() + 4, glow.begin() + 8), std::vector(base.begin() + 4, base.begin() + 8));
    // The source field tells the two kinds of glow apart: this one names the SVG that draws it.
    EXPECT_EQ(rows.at("IMAGE_REANIM_PEASHOOTER_FRONTLEAF_GLOW 1024 -")[3], "pictures/packets.svg");
    EXPECT_EQ(ReferenceRgba(Png("IMAGE_REANIM_PEASHOOTER_FRONTLEAF_GLOW", 1024))[0], 0xff);

    // The font's pair is its glyph sheets, as the font stage bakes them, at both sizes.
    for (const char* art : {"1024", "2048"}) {
        // The decoded pixels are compared, not the files, so the two PNGs may be encoded
        // differently.
        EXPECT_EQ(ReferenceRgba(Png("IMAGE_HOUSEOFTERROR16", std::stoi(art))),
                  ReferenceRgba(resources / "fonts" / art / "FONT_HOUSEOFTERROR16_Main.png"))
            << art;
        EXPECT_EQ(ReferenceRgba(Png("IMAGE_HOUSEOFTERROR16OUTLINE", std::stoi(art))),
                  ReferenceRgba(resources / "fonts" / art / "FONT_HOUSEOFTERROR16_Outline.png"))
            << art;
    }
}

TEST_F(PictureStage, BadSourcesFailWithFileAndLineAndLeaveTheResourceFolder) {
    ASSERT_EQ(Bake().exitCode, 0);
    // Taken after a good bake, so there is a complete resource folder that a failing bake could
    // damage. Each case is held against this same state.
    const auto before = FileTree(resources);
    const std::string good = ReadString(content / "pictures/plants/sprig.svg");
    struct Case {
        const char* what;
        const char* file;
        std::string text;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"cut inside a tag", "pictures/bad.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<g id=\"IMAGE_A",
         "pictures/bad.svg:2: the file ends inside the tag"},
        {"unknown id", "pictures/bad.svg",
         "<svg xmlns=\"http://www.w3.org/2000/svg\">\n\n<g id=\"IMAGE_NOT_IN_THE_CATALOGUE\"/>\n</svg>",
         "pictures/bad.svg:3: IMAGE_NOT_IN_THE_CATALOGUE is no image of the catalogue"},
        {"one id in two files", "pictures/bad.svg",
         "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<g id=\"IMAGE_REANIM_PEASHOOTER_BLINK1\"/>\n</svg>",
         "is drawn in pictures/bad.svg:2 too"},
        {"href into another file", "pictures/bad.svg",
         "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<use href=\"other.svg#leaf\"/>\n</svg>",
         "pictures/bad.svg:2: the reference other.svg#leaf leaves the document"},
        {"a family of neither face", "pictures/bad.svg",
         "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<g id=\"IMAGE_BUTTON_LASTSTAND\">\n<text "
         "font-family=\"Arial\">x</text></g>\n</svg>",
         "pictures/bad.svg:3: the font family Arial is neither League Spartan nor Andika"},
        {"a compose source missing", "pictures/compose.txt", "# grid\nIMAGE_SEEDPACKET_SUN from IMAGE_NOWHERE grey\n",
         "pictures/compose.txt:2: the source IMAGE_NOWHERE of IMAGE_SEEDPACKET_SUN is missing"},
    };
    for (const Case& c : cases) {
        WriteText(content / c.file, c.text);
        const BakeResult result = Bake();
        EXPECT_NE(result.exitCode, 0) << c.what;
        EXPECT_NE(result.errors.find(c.expected), std::string::npos) << c.what << ": " << result.errors;
        EXPECT_EQ(FileTree(resources), before) << c.what;
        // The faulty file goes away before the next case, so that each bake sees one fault only
        // and its message cannot come from an earlier case.
        fs::remove(content / c.file);
    }
    WriteText(content / "pictures/plants/sprig.svg", good);
}

TEST_F(PictureStage, BakesDoNotDependOnJobsAndAnUnchangedOneDrawsNothing) {
    // Two resource folders, each with a stage folder of its own. The first is baked once and then
    // left alone, so it serves as the reference for the bundle comparisons further down.
    const fs::path one = root / "one/resources";
    const fs::path eight = root / "eight/resources";
    ASSERT_EQ(Bake("--jobs 1", one).exitCode, 0);
    const BakeResult first = Bake("--jobs 8", eight);
    ASSERT_EQ(first.exitCode, 0);
    EXPECT_EQ(FileTree(one), FileTree(eight));
    EXPECT_EQ(FileTree(Stage(one)), FileTree(Stage(eight)));

    const auto bundleTime = fs::last_write_time(eight / "main.rsb");
    // The four are the three pieces of the sprig and the glow made from its leaf.
    const BakeResult again = Bake("--jobs 8", eight);
    ASSERT_EQ(again.exitCode, 0);
    // Both numbers matter: rendered 0 alone would also hold for a bake that had lost its pictures.
    EXPECT_NE(again.output.find("rendered 0, from cache 4"), std::string::npos) << again.output;
    // Nor does it pack or write the resource folder again, and it reports the same counts.
    EXPECT_EQ(fs::last_write_time(eight / "main.rsb"), bundleTime);
    // Compares only what is printed before the first "bake: ". Without that mark, find gives npos
    // and the whole output is compared.
    auto counts = [](const std::string& output) { return output.substr(0, output.find("bake: ")); };
    EXPECT_EQ(counts(again.output), counts(first.output));
    // A resource folder changed since its last bake is baked again whole.
    fs::remove(eight / "main.rsb");
    ASSERT_EQ(Bake("--jobs 8", eight).exitCode, 0);
    EXPECT_EQ(ReadString(eight / "main.rsb"), ReadString(one / "main.rsb"));

    // Touching one source draws only its changed pictures again; the leaf's glow, made from an unchanged piece,
    // comes from the cache.
    std::string text = ReadString(content / "pictures/plants/sprig.svg");
    // Changes the first match only. If the fixture's source no longer holds this text, find gives
    // npos and replace throws, so the test cannot go on with an unchanged source.
    text.replace(text.find("height=\"5\""), std::string("height=\"5\"").size(), "height=\"6\"");
    WriteText(content / "pictures/plants/sprig.svg", text);
    const BakeResult touched = Bake("--jobs 8", eight);
    ASSERT_EQ(touched.exitCode, 0);
    // Still four in all: the changed piece is drawn, and the other two pieces and the glow are
    // taken from the cache.
    EXPECT_NE(touched.output.find("rendered 1, from cache 3"), std::string::npos) << touched.output;
    EXPECT_NE(ReadString(eight / "main.rsb"), ReadString(one / "main.rsb"));
}

TEST_F(PictureStage, AStagedPictureChangedSinceTheLastBakeIsStagedAgainFromTheCache) {
    ASSERT_EQ(Bake().exitCode, 0);
    const fs::path large = Png(kLeaf, 2048);
    const std::vector<uint8_t> drawn = ReadBytes(large);
    const std::string bundle = ReadString(resources / "main.rsb");
    // Other bytes of the same size: a bake that trusted the size alone would keep them.
    std::string other(drawn.size(), 'x');
    WriteText(large, other);
    const BakeResult again = Bake();
    ASSERT_EQ(again.exitCode, 0) << again.errors;
    // The picture has to come back without being drawn, so rendered stays 0 while the bytes below
    // are again those of the first bake. The bundle must match too, which shows that the false
    // bytes did not get into it.
    EXPECT_NE(again.output.find("rendered 0"), std::string::npos) << again.output;
    EXPECT_EQ(ReadBytes(large), drawn);
    EXPECT_EQ(ReadString(resources / "main.rsb"), bundle);
}

TEST_F(PictureStage, APictureTooLargeForItsPageBecomesAPlainImageAndIsReported) {
    // Pages are capped at 2048 a side at both art sizes. 1000 units fit both (2000 pixels at 2048 art); 1100 units
    // fit at 1024 art only (2200 pixels at 2048); 2100 units pass the cap at both.
    WriteText(content / "pictures/packets.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\">\n"
              "<g id=\"IMAGE_SEEDPACKETS\" data-box=\"0 0 1000 40\"><rect class=\"paper\" width=\"1000\" "
              "height=\"40\"/></g>\n"
              "<g id=\"IMAGE_SEEDPACKET_SHUFFLE\" data-box=\"0 0 1100 20\"><rect class=\"paper\" width=\"1100\" "
              "height=\"20\"/></g>\n"
              "<g id=\"IMAGE_SEEDPACKET_SUN\" data-box=\"0 0 2100 20\"><rect class=\"sun\" width=\"2100\" "
              "height=\"20\"/></g>\n</svg>\n");
    const BakeResult result = Bake();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const std::string manifest = ReadString(resources / "properties/resources.xml");
    struct Case {
        const char* id;
        const char* art;
        bool onPage;
    };
    const Case cases[] = {
        {"IMAGE_SEEDPACKETS", "1024", true},        {"IMAGE_SEEDPACKETS", "2048", true},
        {"IMAGE_SEEDPACKET_SHUFFLE", "1024", true}, {"IMAGE_SEEDPACKET_SHUFFLE", "2048", false},
        {"IMAGE_SEEDPACKET_SUN", "1024", false},    {"IMAGE_SEEDPACKET_SUN", "2048", false},
    };
    const std::string report = ReadString(root / "out/resources-report.txt");
    // A record on a page goes on with its parent attribute; a plain one closes straight after the
    // path. Searching for the one or the other therefore tells the two apart.
    for (const Case& c : cases) {
        const std::string page = std::string("ATLASIMAGE_ATLAS_SEEDPACKETS_SEEDATLAS_") + c.art + "_00";
        const std::string record = std::string("<Image id=\"") + c.id + "\" path=\"images/" + c.art + "/" + c.id;
        EXPECT_NE(manifest.find(record + (c.onPage ? "\" parent=\"" + page + "\"" : "\"/>")), std::string::npos)
            << c.id << " " << c.art;
        // Works in both directions: a picture left off its page must be in the report, and one
        // that is on its page must not be.
        EXPECT_EQ(report.find(std::string("outside-page ") + c.id + " " + page + "\n") != std::string::npos, !c.onPage)
            << c.id << " " << c.art << "\n"
            << report;
    }
    // Counted per art size and not per picture: the shuffle picture once, at 2048, and the sun
    // picture twice.
    EXPECT_NE(report.find("pictures outside their page: 3\n"), std::string::npos);
    for (const char* art : {"1024", "2048"}) {
        // Each size has at least one picture that fits, so both pages must exist and stay within
        // the cap.
        const Size page =
            PngSize(resources / (std::string("atlases/ATLASIMAGE_ATLAS_SEEDPACKETS_SEEDATLAS_") + art + "_00.png"));
        EXPECT_GT(page.w, 0) << art;
        EXPECT_LE(page.w, 2048) << art;
        EXPECT_LE(page.h, 2048) << art;
    }
    // The plain image travels in the bundle as a picture of its own.
    EXPECT_TRUE(fs::exists(resources / "main.rsb"));
}

TEST_F(PictureStage, ALeafWhosePicturesAllPassTheCapHasNoPageAndEachIsPlain) {
    // The picture is alone on its leaf and 1100 units wide: 1100 pixels at art size 1024, which
    // fit, and 2200 at 2048, which pass the cap of 2048. So the leaf has a page at the small size
    // and none at the large one.
    WriteText(content / "pictures/packets.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\">\n"
              "<g id=\"IMAGE_SEEDPACKET_SUN\" data-box=\"0 0 1100 20\"><rect class=\"sun\" width=\"1100\" "
              "height=\"20\"/></g>\n</svg>\n");
    const BakeResult result = Bake();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const std::string manifest = ReadString(resources / "properties/resources.xml");
    EXPECT_NE(manifest.find("<Image id=\"IMAGE_SEEDPACKET_SUN\" path=\"images/2048/IMAGE_SEEDPACKET_SUN\"/>"),
              std::string::npos);
    // The quotes make this a search for the whole value of an attribute, so neither an id nor a
    // parent may name the page that does not exist.
    EXPECT_EQ(manifest.find("\"ATLASIMAGE_ATLAS_SEEDPACKETS_SEEDATLAS_2048_00\""), std::string::npos);
    EXPECT_FALSE(fs::exists(resources / "atlases/ATLASIMAGE_ATLAS_SEEDPACKETS_SEEDATLAS_2048_00.png"));
    EXPECT_TRUE(fs::exists(resources / "atlases/ATLASIMAGE_ATLAS_SEEDPACKETS_SEEDATLAS_1024_00.png"));
    EXPECT_NE(ReadString(root / "out/resources-report.txt")
                  .find("outside-page IMAGE_SEEDPACKET_SUN ATLASIMAGE_ATLAS_SEEDPACKETS_SEEDATLAS_2048_00\n"),
              std::string::npos);
}

TEST_F(PictureStage, TouchingOneSourceLeavesTheOtherLeafsPagesUntouched) {
    // Adds a picture on a second leaf, so that there are pages which the change to the sprig must
    // not reach.
    WriteText(content / "pictures/packets.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\">\n"
              "<g id=\"IMAGE_SEEDPACKETS\" data-box=\"0 0 50 40\"><rect class=\"paper\" width=\"50\" "
              "height=\"40\"/></g>\n</svg>\n");
    ASSERT_EQ(Bake().exitCode, 0);
    auto pagePath = [&](const std::string& leaf, const char* art) {
        return resources / ("atlases/ATLASIMAGE_ATLAS_" + leaf + "_" + art + "_00.png");
    };
    struct Kept {
        fs::path path;
        fs::file_time_type time;
        // Time and bytes are both kept: a page written again with the same content would show in
        // its time alone.
        std::vector<uint8_t> bytes;
    };
    std::vector<Kept> before;
    for (const std::string leaf : {"SEEDPACKETS_SEEDATLAS", "LOADINGIMAGES_ORRINDEL_1"}) {
        for (const char* art : {"1024", "2048"}) {
            const fs::path path = pagePath(leaf, art);
            ASSERT_TRUE(fs::exists(path)) << path;
            before.push_back({path, fs::last_write_time(path), ReadBytes(path)});
        }
    }
    std::string text = ReadString(content / "pictures/plants/sprig.svg");
    text.replace(text.find("height=\"5\""), std::string("height=\"5\"").size(), "height=\"6\"");
    WriteText(content / "pictures/plants/sprig.svg", text);
    const BakeResult touched = Bake();
    ASSERT_EQ(touched.exitCode, 0) << touched.errors;
    // Five pictures here: the sprig's three pieces, the glow and the packet sheet. One is drawn
    // and four come from the cache.
    EXPECT_NE(touched.output.find("rendered 1, from cache 4"), std::string::npos) << touched.output;
    // The packets' leaf keeps its pages as they were; the sprig's leaf packs again, to new bytes.
    for (const Kept& kept : before) {
        const bool touchedLeaf = kept.path.filename().string().find("ORRINDEL") != std::string::npos;
        // Comparing with !touchedLeaf checks both leaves in one line: the sprig's pages must have
        // changed, and the packets' pages must not have.
        EXPECT_EQ(fs::last_write_time(kept.path) == kept.time, !touchedLeaf) << kept.path;
        EXPECT_EQ(ReadBytes(kept.path) == kept.bytes, !touchedLeaf) << kept.path;
    }
}

TEST_F(PictureStage, TheContactSheetHoldsFiveSectionsAndAHatchedCardPerMissingPicture) {
    // A line in either file is a name, a colon and picture ids. In states.txt the name is that of
    // a state, in grounds.txt it is the image of the ground that the pictures stand on.
    WriteText(content / "sheets/states.txt", "blink: IMAGE_REANIM_PEASHOOTER_BLINK1 IMAGE_REANIM_PEASHOOTER_EYEBROW\n");
    WriteText(content / "sheets/grounds.txt", "IMAGE_BACKGROUND1: IMAGE_REANIM_PEASHOOTER_BLINK1\n");
    ASSERT_EQ(Bake().exitCode, 0);
    const fs::path png = root / "sheet.png";
    // The paths are in single quotes because the command goes through a shell, where a space would
    // otherwise split them.
    const auto [status, text] =
        Capture(std::string("'") + FENK_SHEET + "' '" + Stage().string() + "' '" + png.string() + "' --pages '" +
                resources.string() + "' --catalogue '" + FENK_CATALOGUE + "'");
    ASSERT_EQ(status, 0) << text;
    const Size sheet = PngSize(png);
    EXPECT_GT(sheet.w, 0);
    EXPECT_LE(sheet.w, 4096);
    EXPECT_LE(sheet.h, 4096);
    // One hatched card for each image the missing list names.
    std::set<std::string> missing;
    std::istringstream list(ReadString(root / "out/resources-missing.txt"));
    for (std::string line; std::getline(list, line);) {
        // Takes the id up to the first space and skips lines that do not start with one. The set
        // counts an image once even if the list names it on more than one line.
        if (line.starts_with("IMAGE_")) missing.insert(line.substr(0, line.find(' ')));
    }
    EXPECT_NE(text.find("hatched cards: " + std::to_string(missing.size()) + "\n"), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(root / "sheet-pages-1.png"));
    // The five sections in their order, each with the pictures it drew: the fixture character's three pieces in the
    // cast, no cached picture, both pictures of the one state, the shot on its (missing) ground, and nothing lettered.
    std::vector<std::string> sections;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Drops the eight characters of "section ", leaving for example "cast: 3 pictures". A
        // vector and not a set, since the order of the sections is checked as well.
        if (line.starts_with("section ")) sections.push_back(line.substr(8));
    }
    EXPECT_EQ(sections, (std::vector<std::string>{"cast: 3 pictures", "silhouettes: 0 pictures", "states: 2 pictures",
                                                  "grounds: 1 pictures", "lettering: 0 pictures"}));
    // A single section is drawn from the stage folder alone, without the pages or the catalogue.
    const auto [one, oneText] = Capture(std::string("'") + FENK_SHEET + "' '" + Stage().string() + "' '" +
                                        (root / "states.png").string() + "' --section states");
    ASSERT_EQ(one, 0) << oneText;
    // Found at 0 means that the output begins with this line, so no other section was printed
    // before it.
    EXPECT_EQ(oneText.find("section states: 2 pictures\n"), 0u) << oneText;
    EXPECT_EQ(oneText.find("section cast"), std::string::npos) << oneText;
    const auto [bad, badText] = Capture(std::string("'") + FENK_SHEET + "' '" + Stage().string() + "' '" +
                                        png.string() + "' --section colours 2>&1");
    // An unknown section name has to be an error and must not end as an empty sheet with status 0.
    EXPECT_NE(bad, 0);
}

}  // namespace
}  // namespace Kavo::Testing
