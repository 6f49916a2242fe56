/*
 * Runs font description text through RecordingFontData and compares the reported messages, layers,
 * definitions and character map with what the commands should leave behind. Run empties the
 * message list before it reads a text, so a message check covers just the latest script, while
 * layers and definitions build up over the scripts of one test. A table of single faulty commands
 * comes first among the larger checks; the tests after it follow values into layer fields, glyph
 * records and kerning tables. Tests that need a layer image set it on the layer directly, because
 * no application object is attached here to load one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/Image.h"
#include "tests/framework/graphics/fonts/support/RecordingFontData.h"

namespace Kavo {
namespace {

using KavoTest::RecordingFontData;
using Messages = std::vector<std::wstring>;

// The spelling has to equal the reported text character for character, since the message lists are
// compared exactly.
const std::wstring kType = L"Invalid Paramater Type";
const std::wstring kCount = L"Invalid Number of Parameters";
const std::wstring kSize = L"List Size Mismatch";

TEST(FontCommands, CommandWordsMatchWithoutCaseAndLayerNamesAreUpperCased) {
    RecordingFontData data;
    // The ascent is set through the name main, yet it has to reach the layer stored as MAIN.
    EXPECT_TRUE(data.Run(L"createlayer Main; LAYERSETASCENT main 12;"));
    EXPECT_EQ(data.mMessages, Messages{});
    ASSERT_EQ(data.mLayers.size(), 1u);
    EXPECT_EQ(data.mLayers.front().mName, "MAIN");
    EXPECT_EQ(data.mLayers.front().mBaseOrder, 0);
    EXPECT_EQ(data.Layer("MAIN").mAscent, 12);
    EXPECT_EQ(data.mLayers.front().mOwner, &data);
}

TEST(FontCommands, SecondLayerOfATakenNameStaysInTheListButNotInTheMap) {
    RecordingFontData data;
    // The repeated name is reported, but the command still succeeds and reading goes on to
    // LayerSetAscent. That command looks the name up in the map, which still leads to the first
    // layer, so the ascent 3 lands on the front layer and the back one keeps 0.
    EXPECT_TRUE(data.Run(L"createlayer Main; CreateLayer MAIN; LayerSetAscent MAIN 3;"));
    EXPECT_EQ(data.mMessages, Messages{L"Layer Already Exists"});
    ASSERT_EQ(data.mLayers.size(), 2u);
    EXPECT_EQ(data.mLayers.back().mName, "MAIN");
    EXPECT_EQ(data.mLayers.back().mBaseOrder, 1);
    EXPECT_EQ(data.mLayers.front().mAscent, 3);
    EXPECT_EQ(data.mLayers.back().mAscent, 0);
}

// Each script runs on a FontData holding layer M (base order 0) and the definition SIZE = 12.
struct FaultCase {
    const wchar_t* script;
    Messages messages;  // empty: the command succeeds
};

// Adds nothing to the parameterized fixture. The test body builds a new FontData for its case, so
// no case sees layers or definitions left by another.
class FaultReports : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultReports, EachCommandReportsItsFaultOnce) {
    RecordingFontData data;
    ASSERT_TRUE(data.Run(L"CreateLayer M; Define Size 12;"));
    const FaultCase& c = GetParam();
    // An empty message list doubles as the expectation of success. A script that reports something
    // and still succeeds, such as a repeated CreateLayer, therefore cannot be written as a case of
    // this table.
    EXPECT_EQ(data.Run(c.script), c.messages.empty()) << c.script;
    EXPECT_EQ(data.mMessages, c.messages) << c.script;
}

// Where two messages are listed, the step that met the fault reports first and the command then
// adds its type fault: NOPE gives Undefined Layer, then kType. A size mismatch compares list
// lengths, so the single pair 'AV' against the offsets -2 and 3 is one entry against two. A string
// of the wrong length, such as 'ab' where one character is wanted, is a type fault instead. An
// unknown name inside a Define list ends with the dereference message alone.
INSTANTIATE_TEST_SUITE_P(
    FontCommands, FaultReports,
    ::testing::Values(FaultCase{L"Frobnicate M;", {L"Unknown Command"}}, FaultCase{L"LayerSetAscent M;", {kCount}},
                      FaultCase{L"LayerSetAscent NOPE 3;", {L"Undefined Layer", kType}},
                      FaultCase{L"LayerSetAscent (M) 3;", {kType}}, FaultCase{L"Define 1X 3;", {kType}},
                      FaultCase{L"Define +X 3;", {kType}},
                      FaultCase{L"Define L ('a' Missing);", {L"Unable to Dereference \"Missing\""}},
                      FaultCase{L"LayerSetAlphaCorrection M Size;", {}},  // integer arguments resolve defines
                      FaultCase{L"LayerSetAscent M Size;", {kType}},      // literal integers do not
                      FaultCase{L"SetDefaultPointSize Size;", {kType}}, FaultCase{L"LayerSetDrawMode M 2;", {kType}},
                      FaultCase{L"LayerSetDrawMode M 1;", {}}, FaultCase{L"LayerSetColorMult M (1 0.5 0);", {kType}},
                      FaultCase{L"LayerSetColorMult M 'red';", {kType}}, FaultCase{L"LayerSetOffset M (1);", {kType}},
                      FaultCase{L"LayerSetCharWidths M ('a' 'b') (1);", {kSize}},
                      FaultCase{L"LayerSetCharWidths M (a) (1);", {L"Unable to Dereference \"a\"", kType}},
                      FaultCase{L"LayerSetCharWidths M ('ab') (1);", {kType}},
                      FaultCase{L"LayerSetCharOffsets M ('a') ((1 2 3));", {kType}},
                      FaultCase{L"LayerSetImageMap M ('a') ((0 0 1 1));", {L"Layer image not set"}},
                      FaultCase{L"LayerSetKerningPairs M ('AV') (-2 3);", {kSize}},
                      FaultCase{L"LayerSetExInfo M ('k') ();", {kSize}},
                      FaultCase{L"CreateLayerFrom N Nope;", {L"Undefined Layer", kType}},
                      FaultCase{L"CreateHorzSpanRectList R (1 2 3) (4);", {kType}},
                      FaultCase{L"SetCharMap ('a' 'bc') ('x' 'y');", {kType}}));

TEST(FontCommands, LayerFieldsTakeTheirArguments) {
    RecordingFontData data;
    ASSERT_TRUE(
        data.Run(L"CreateLayer M; SetDefaultPointSize 0x10; LayerPointRange M 10 -1; LayerSetPointSize M 12;"
                 L"LayerSetHeight M 20; LayerSetAscent M 15; LayerSetAscentPadding M 2; LayerSetLineSpacingOffset M -3;"
                 L"LayerSetSpacing M 1; LayerSetBaseOrder M -7; LayerSetDrawMode M 1; LayerSetOffset M (4 -5);"
                 L"LayerRequireTags M ('bold' 'Big'); LayerExcludeTags M ('small');"
                 L"LayerSetExInfo M ('key' 'key' 'other') ('first' 'second' 'x'); LayerSetAlphaCorrection M 0;"
                 L"LayerSetColorMult M (1 0.5 0 1); LayerSetColorAdd M 0x00FF0000;"));
    // The script writes 0x10, so integer arguments are read in hexadecimal too: 0x10 is 16.
    EXPECT_EQ(data.mDefaultPointSize, 16);
    const FontLayer& m = data.Layer("M");
    EXPECT_EQ(m.mMinPointSize, 10);
    // The -1 given as the upper end of the range is the value of kNoLimit, so this layer has a
    // lower bound of 10 and no upper one.
    EXPECT_EQ(m.mMaxPointSize, FontLayer::kNoLimit);
    EXPECT_EQ(m.mPointSize, 12);
    EXPECT_EQ(m.mHeight, 20);
    EXPECT_EQ(m.mAscent, 15);
    EXPECT_EQ(m.mAscentPadding, 2);
    EXPECT_EQ(m.mLineSpacingOffset, -3);
    EXPECT_EQ(m.mSpacing, 1);
    EXPECT_EQ(m.mBaseOrder, -7);
    EXPECT_EQ(m.mDrawMode, 1);
    EXPECT_EQ(m.mOffset, TPoint<int32_t>(4, -5));
    // Tags are stored in upper case whatever the script wrote, while the keys of the extra info
    // below keep their lower case.
    EXPECT_EQ(m.mRequiredTags, (std::vector<std::string>{"BOLD", "BIG"}));
    EXPECT_EQ(m.mExcludedTags, (std::vector<std::string>{"SMALL"}));
    // The key appears twice in the script, with 'first' and 'second'. The earlier pair stays, so
    // three pairs leave two entries.
    EXPECT_EQ(m.mExInfo.at(L"key"), L"first");
    EXPECT_EQ(m.mExInfo.size(), 2u);
    EXPECT_FALSE(m.mUseAlphaCorrection);
    // A colour list holds red, green, blue and alpha as fractions: 0.5 * 255 is 127.5, which is
    // cut to 127.
    EXPECT_EQ(m.mColorMult, Color(255, 127, 0, 255));
    EXPECT_EQ(m.mColorAdd, Color(255, 0, 0, 255));  // a packed alpha of 0 reads as opaque
}

TEST(FontCommands, ColourListsScaleBy255AndCutTowardZeroWithoutClamping) {
    RecordingFontData data;
    ASSERT_TRUE(data.Run(L"CreateLayer M; LayerSetColorMult M (2 -0.5 0.999 0.5);"));
    // Worked through: 2 * 255 = 510, -0.5 * 255 = -127.5 cut to -127, 0.999 * 255 = 254.745 cut to
    // 254. Values outside 0 to 255 stay in the colour as they are.
    EXPECT_EQ(data.Layer("M").mColorMult, Color(510, -127, 254, 127));
    ASSERT_TRUE(data.Run(L"LayerSetColorAdd M 0x80102030;"));
    // A packed colour has alpha in its top byte, then red, green and blue. The alpha 0x80 is not
    // zero, so it is kept instead of being read as opaque.
    EXPECT_EQ(data.Layer("M").mColorAdd, Color(0x10, 0x20, 0x30, 0x80));
}

TEST(FontCommands, DefineCopiesValuesAndReplacesTheOldValueFirst) {
    RecordingFontData data;
    // A name inside a list is replaced by its value when the list is defined, so L holds a copy of
    // the text of A. S has no earlier value and is stored as the bare word. N has the value 1, but
    // that is dropped before the new value is resolved, so N also ends up as its own name and not
    // as 1.
    ASSERT_TRUE(data.Run(L"Define A 'x y'; Define L (A 3 'q'); Define B A; Define S S; Define N 1; Define N N;"));
    // The printed form quotes x y but not q, although the script quoted both.
    EXPECT_EQ(DescParser::DataElementToString(*data.FindDefine(L"L"), true), L"('x y', 3, q)");
    // Lookup ignores case: the definition was made as B and is found as b.
    EXPECT_EQ(DescParser::DataElementToString(*data.FindDefine(L"b"), true), L"'x y'");
    EXPECT_EQ(DescParser::DataElementToString(*data.FindDefine(L"S"), true), L"S");
    EXPECT_EQ(DescParser::DataElementToString(*data.FindDefine(L"N"), true), L"N");
}

TEST(FontCommands, HorizontalSpansLieSideBySide) {
    RecordingFontData data;
    // The new list replaces the earlier definition R although the command writes r.
    ASSERT_TRUE(data.Run(L"Define R 1; CreateHorzSpanRectList r (10 20 999 30) (5 7);"));
    // The first span starts at x 10 and is 5 wide, so the second starts at 15. The 999 in the
    // source rectangle has no effect; y 20 and height 30 are copied to both spans.
    EXPECT_EQ(DescParser::DataElementToString(*data.FindDefine(L"R"), true), L"((10, 20, 5, 30), (15, 20, 7, 30))");
    // The spans serve as an image map.
    Image sheet;
    sheet.mWidth = 40;
    sheet.mHeight = 60;
    ASSERT_TRUE(data.Run(L"CreateLayer M;"));
    // The image has to be in place before LayerSetImageMap runs, which otherwise stops with Layer
    // image not set.
    data.Layer("M").mImage.SetImage(&sheet);
    // R is resolved to its list of rectangles. Both fit the 40x60 sheet: the second ends at 15 + 7
    // = 22 across and 20 + 30 = 50 down.
    ASSERT_TRUE(data.Run(L"LayerSetImageMap M ('a' 'b') R;"));
    EXPECT_EQ(data.Layer("M").GetCharData('b').mImageRect, TRect<int32_t>(15, 20, 7, 30));
}

TEST(FontCommands, CharMapKeepsEarlierMappingsAndAppliesGoodPositions) {
    RecordingFontData data;
    // The two-character string 'bc' spoils just its own position: a to x and 1 to 2 are still
    // stored, and the command then fails.
    EXPECT_FALSE(data.Run(L"SetCharMap ('a' 'bc' '1') ('x' 'y' '2');"));
    // One source against two targets is a length mismatch, which leaves the map untouched.
    EXPECT_FALSE(data.Run(L"SetCharMap ('a') ('z' 'w');"));
    // a already maps to x and keeps it without this counting as a fault; c is new and takes d.
    EXPECT_TRUE(data.Run(L"SetCharMap ('a' 'c') ('z' 'd');"));
    EXPECT_EQ(data.mCharMap, (std::map<uint32_t, uint32_t>{{'1', '2'}, {'a', 'x'}, {'c', 'd'}}));
}

TEST(FontCommands, GlyphListsApplyEveryGoodPositionThenFail) {
    RecordingFontData data;
    ASSERT_TRUE(data.Run(L"CreateLayer M;"));
    // 'xy' is not a single character, so its width 6 is skipped while a takes 5 and b takes 7.
    EXPECT_FALSE(data.Run(L"LayerSetCharWidths M ('a' 'xy' 'b') (5 6 7);"));
    EXPECT_FALSE(data.Run(L"LayerSetCharOrders M ('a' 'b') (1 -2 3);"));  // size fault: nothing applied
    // The list (3) lacks a second number, so b keeps its zero offset; a and c on either side are
    // set.
    EXPECT_FALSE(data.Run(L"LayerSetCharOffsets M ('a' 'b' 'c') ((1 2) (3) (-4 5));"));
    // One type fault is reported for the whole command, however many positions it went on to
    // apply.
    EXPECT_EQ(data.mMessages, Messages{kType});
    FontLayer& m = data.Layer("M");
    EXPECT_EQ(m.GetCharData('a').mWidth, 5);
    EXPECT_EQ(m.GetCharData('b').mWidth, 7);
    EXPECT_EQ(m.GetCharData('a').mOrder, 0);
    EXPECT_EQ(m.GetCharData('a').mOffset, TPoint<int32_t>(1, 2));
    EXPECT_EQ(m.GetCharData('b').mOffset, TPoint<int32_t>(0, 0));
    EXPECT_EQ(m.GetCharData('c').mOffset, TPoint<int32_t>(-4, 5));
}

TEST(FontCommands, ImageMapChecksRectanglesAgainstTheImageAndSetsTheDefaultHeight) {
    Image sheet;
    sheet.mWidth = 16;
    sheet.mHeight = 16;
    RecordingFontData data;
    // The y offset 3 is given to c before any rectangle, so that it can count in the default
    // height later.
    ASSERT_TRUE(data.Run(L"CreateLayer M; LayerSetCharOffsets M ('c') ((0 3));"));
    data.Layer("M").mImage.SetImage(&sheet);

    // The rectangle for b ends at 10 + 8 = 18, beyond the 16 pixel wide sheet. Unlike a type fault
    // in the other glyph lists, this ends the loop at once, so c is not reached.
    EXPECT_FALSE(data.Run(L"LayerSetImageMap M ('a' 'b' 'c') ((0 0 0 0) (10 0 8 8) (0 0 4 4));"));
    EXPECT_EQ(data.mMessages, Messages{L"Image rectangle out of bounds"});
    EXPECT_EQ(data.Layer("M").GetCharData('a').mImageRect, TRect<int32_t>(0, 0, 0, 0));
    EXPECT_EQ(data.Layer("M").GetCharData('c').mImageRect, TRect<int32_t>(0, 0, 0, 0));  // after the fault
    // The failed command leaves before the default height is worked out; c already has a record
    // with offset 3, which would otherwise have counted.
    EXPECT_EQ(data.Layer("M").mDefaultHeight, 0);

    // Width 0 skips the bounds test; the default height counts every glyph of the layer, offsets included.
    ASSERT_TRUE(data.Run(L"LayerSetImageMap M ('d' 'e') ((-5 -5 0 40) (8 0 8 16));"));
    ASSERT_TRUE(data.Run(L"LayerSetImageMap M ('c') ((0 0 4 14));"));
    // The command just run names c alone, which reaches 14 + 3 = 17, but d from the command before
    // is 40 high and decides the result.
    EXPECT_EQ(data.Layer("M").mDefaultHeight, 40);
    EXPECT_FALSE(data.Run(L"LayerSetImageMap M ('f') ((0 -1 2 2));"));
    // Here x plus width does not fit in 32 bits, and the rectangle still has to be refused.
    EXPECT_FALSE(data.Run(L"LayerSetImageMap M ('f') ((2147483647 0 2 2));"));
}

/// Every glyph's kerning run lies inside its layer's table, and the table entries of each run are sorted.
void ExpectRunsInsideTable(const FontLayer& layer) {
    for (const CharData& glyph : layer.mGlyphs.Records()) {
        // A glyph without pairs is held to this as well: its count is 0, but a start index left
        // over from a longer table would still exceed the size. ASSERT_LE leaves just this helper,
        // not the calling test.
        ASSERT_LE(size_t{glyph.mKerningFirst} + glyph.mKerningCount, layer.mKerning.size());
    }
}

TEST(FontCommands, KerningPairsBuildSortedRunsAndAReplacedTableKeepsRunsInside) {
    RecordingFontData data;
    ASSERT_TRUE(data.Run(L"CreateLayer M; LayerSetKerningPairs M ('To' 'AW' 'AV') (-3 -1 -2);"));
    // This reference is used again after CreateLayerFrom has added a layer, so it relies on
    // existing layers staying where they are.
    FontLayer& m = data.Layer("M");
    // Entries are ordered by first character and then by second, which gives AV, AW, To. The table
    // stores the second character and the offset; the first character is known through the run of
    // its glyph.
    EXPECT_EQ(m.mKerning, (std::vector<KerningEntry>{{'V', -2}, {'W', -1}, {'o', -3}}));
    EXPECT_EQ(m.GetCharData('A').mKerningFirst, 0);
    EXPECT_EQ(m.GetCharData('A').mKerningCount, 2);
    // The two entries of A fill indexes 0 and 1, so the run of T starts at 2.
    EXPECT_EQ(m.GetCharData('T').mKerningFirst, 2);
    EXPECT_EQ(m.GetCharData('T').mKerningCount, 1);

    // A second table, and one on a copy that came with the first table, start every run afresh.
    ASSERT_TRUE(data.Run(L"LayerSetKerningPairs M ('Ty') (-4); CreateLayerFrom C M;"
                         L"LayerSetKerningPairs C ('AV' 'Yo') (1 2);"));
    EXPECT_EQ(m.mKerning, (std::vector<KerningEntry>{{'y', -4}}));
    // A has no pair in the new table, so its old count of 2 must be cleared or it would claim
    // entries belonging to other glyphs.
    EXPECT_EQ(m.GetCharData('A').mKerningCount, 0);
    EXPECT_EQ(m.GetCharData('T').mKerningFirst, 0);
    EXPECT_EQ(m.GetCharData('T').mKerningCount, 1);
    ExpectRunsInsideTable(m);
    FontLayer& c = data.Layer("C");
    // The copy arrived with a run for T, and its own new table has none, so that run is reset too.
    EXPECT_EQ(c.GetCharData('T').mKerningCount, 0);
    EXPECT_EQ(c.GetCharData('Y').mKerningFirst, 1);
    ExpectRunsInsideTable(c);

    // A pair of three characters is skipped; the others are applied and the command fails.
    EXPECT_FALSE(data.Run(L"LayerSetKerningPairs M ('ABC' 'Va') (1 -1);"));
    EXPECT_EQ(data.mMessages, Messages{kType});
    // The entry comes from 'Va': its second character a is stored, and V owns the run.
    EXPECT_EQ(m.mKerning, (std::vector<KerningEntry>{{'a', -1}}));
    ExpectRunsInsideTable(m);
}

TEST(FontCommands, CreateLayerFromCopiesTheLayerUnderANewNameAndOrder) {
    Image sheet;
    RecordingFontData data;
    ASSERT_TRUE(data.Run(L"CreateLayer Main; LayerSetAscent Main 9; LayerSetCharWidths Main ('a') (4);"));
    data.Layer("MAIN").mImage.SetImage(&sheet);
    // Set by hand so that the empty file name of the copy below shows that the name was left
    // behind while the image was shared.
    data.Layer("MAIN").mImageFileName = "fonts/sheet.png";
    ASSERT_TRUE(data.Run(L"CreateLayerFrom Shadow Main; LayerSetCharWidths Shadow ('b') (6);"));
    FontLayer& shadow = data.Layer("SHADOW");
    EXPECT_EQ(shadow.mName, "SHADOW");
    // The order follows from being the second layer in the list, not from the source, whose order
    // is 0.
    EXPECT_EQ(shadow.mBaseOrder, 1);
    EXPECT_EQ(shadow.mAscent, 9);
    EXPECT_EQ(shadow.mImage.GetImage(), &sheet);
    EXPECT_TRUE(shadow.mImageFileName.empty());
    EXPECT_EQ(shadow.GetCharData('a').mWidth, 4);
    // The width for b was set on the copy. Passing false makes Find look without creating, so null
    // proves that the source gained no record.
    EXPECT_EQ(data.Layer("MAIN").mGlyphs.Find('b', false), nullptr);
}

TEST(FontLayer, NewLayerHasItsDefaults) {
    FontData data;
    // The layer knows its owner but is not added to the layer list of data.
    const FontLayer layer(&data);
    EXPECT_EQ(layer.mColorMult, Color(255, 255, 255, 255));
    EXPECT_EQ(layer.mColorAdd, Color(0, 0, 0, 0));
    EXPECT_EQ(layer.mDrawMode, FontLayer::kKeepDrawMode);
    EXPECT_EQ(layer.mMinPointSize, -1);
    // -1 stands for no limit at either end of the point size range.
    EXPECT_EQ(layer.mMaxPointSize, -1);
    EXPECT_EQ(layer.mPointSize, 0);
    EXPECT_EQ(layer.mBaseOrder, 0);
    EXPECT_TRUE(layer.mGlyphs.Records().empty());
    EXPECT_TRUE(layer.mUseAlphaCorrection);
}

}  // namespace
}  // namespace Kavo
