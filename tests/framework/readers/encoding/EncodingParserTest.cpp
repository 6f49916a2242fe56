/*
 * Checks how EncodingParser turns bytes into characters, one GetChar call at a time. Input comes
 * from memory, from a string or from files on disk, and a helper reads it to the end or to the
 * first rejected character. The encoding follows from the mark at the start unless a test has
 * forced one, which it does before opening the input. Further tests cover characters put back, the
 * order in which sources are read, and the state at the end or with no file open.
 */
#include <optional>

#include "framework/readers/EncodingParser.h"
#include "tests/framework/readers/ReaderTestSupport.h"

namespace {

using Kavo::EncodingParser;
using Kavo::EncodingParserAccess;
using EncodingType = EncodingParser::EncodingType;
using Result = EncodingParser::GetCharResult;
using ReaderTest::Bytes;

constexpr int kInvalid = -1;  // stands for GetCharResult::InvalidCharacter in the expected sequences

/// Every character until the input ends (no marker) or a character is rejected (kInvalid, last).
std::vector<int> ReadAll(EncodingParser& parser) {
    std::vector<int> out;
    // The bound turns an input that never ends into a failed test instead of a hang; the inputs
    // used here are far shorter.
    for (int guard = 0; guard < 1000; ++guard) {
        wchar_t c = 0;
        const Result result = parser.GetChar(&c);
        if (result == Result::EndOfInput) return out;
        // Any result other than a character or the end is taken as invalid and stops the reading,
        // so kInvalid can only be the last entry.
        if (result != Result::Delivered) {
            out.push_back(kInvalid);
            return out;
        }
        // Values such as 0x1F600 are expected from one wchar_t, so it must be wider than 16 bits
        // for these tables to hold.
        out.push_back(static_cast<int>(c));
    }
    ADD_FAILURE() << "the input never ended";
    return out;
}

struct DecodeCase {
    const char* name;
    // When empty, no encoding is set and the mark at the start decides.
    std::optional<EncodingType> forced;
    Bytes bytes;
    std::vector<int> expected;
};

class Decoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, YieldsTheCharactersThenTheEnd) {
    const DecodeCase& c = GetParam();
    EncodingParser parser;
    // The encoding is forced before the input is opened, so it already applies when the first
    // bytes are looked at.
    if (c.forced) parser.SetEncoding(*c.forced);
    ASSERT_TRUE(EncodingParserAccess::Open(parser, ReaderTest::MemoryFile(c.bytes)));
    EXPECT_EQ(ReadAll(parser), c.expected);
}

// The bytes 3D D8 00 DE, low byte first, are the units D83D and DE00: 0x10000 + (0x3D << 10) +
// 0x200 = 0x1F600. A high unit needs its partner and is rejected without one, while a low unit
// alone is delivered. In UTF-8, sequences longer than needed, surrogates and FFFE are rejected,
// but values past 0x10FFFF are not: F4 90 80 80 gives 0x110000. Only the first mark is dropped; a
// second one arrives as 0xFEFF.
const DecodeCase kDecodeCases[] = {
    // The mark picks the decoder, and the decoder drops it.
    {"Utf16LowFirst", {}, {0xFF, 0xFE, 0x41, 0x00}, {0x41}},
    {"Utf16HighFirst", {}, {0xFE, 0xFF, 0x00, 0x41}, {0x41}},
    {"Utf8Marked", {}, {0xEF, 0xBB, 0xBF, 0x41}, {0x41}},
    {"Utf16MarkOnly", {}, {0xFF, 0xFE}, {}},
    {"Utf8MarkOnly", {}, {0xEF, 0xBB, 0xBF}, {}},
    // Without a mark every byte is a character.
    {"UnmarkedUtf8IsSingleBytes", {}, {0xC3, 0xA9}, {0xC3, 0xA9}},
    {"ShortMarkIsSingleBytes", {}, {0xEF, 0xBB}, {0xEF, 0xBB}},
    {"Empty", {}, {}, {}},
    // UTF-8 rules.
    {"Utf8Forced", EncodingType::Utf8, {0xC3, 0xA9}, {0xE9}},
    {"Utf8Overlong2", EncodingType::Utf8, {0xC0, 0x80}, {kInvalid}},
    {"Utf8Overlong3", EncodingType::Utf8, {0xE0, 0x80, 0x80}, {kInvalid}},
    {"Utf8Overlong4", EncodingType::Utf8, {0xF0, 0x80, 0x80, 0x80}, {kInvalid}},
    {"Utf8Overlong5", EncodingType::Utf8, {0xF8, 0x80, 0x80, 0x80, 0x80}, {kInvalid}},
    {"Utf8Surrogate", EncodingType::Utf8, {0xED, 0xA0, 0x80}, {kInvalid}},
    {"Utf8NonCharacter", EncodingType::Utf8, {0xEF, 0xBF, 0xBE}, {kInvalid}},
    {"Utf8PastUnicode", EncodingType::Utf8, {0xF4, 0x90, 0x80, 0x80}, {0x110000}},
    {"Utf8FiveBytes", EncodingType::Utf8, {0xF8, 0x88, 0x80, 0x80, 0x80}, {0x200000}},
    {"Utf8LoneContinuation", EncodingType::Utf8, {0x80}, {kInvalid}},
    {"Utf8LeadFC", EncodingType::Utf8, {0xFC, 0x80}, {kInvalid}},
    {"Utf8CutOff", EncodingType::Utf8, {0x41, 0xE2, 0x82}, {0x41, kInvalid}},
    {"Utf8BadContinuation", EncodingType::Utf8, {0xE2, 0x41, 0x82}, {kInvalid}},
    {"Utf8MarkOnlyFirst", EncodingType::Utf8, {0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF}, {0xFEFF}},
    // UTF-16 pairs and lone units.
    {"Utf16Pair", {}, {0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}, {0x1F600}},
    {"Utf16PairHighFirst", {}, {0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00}, {0x1F600}},
    {"Utf16BrokenPair", {}, {0xFF, 0xFE, 0x3D, 0xD8, 0x41, 0x00}, {kInvalid}},
    {"Utf16PairCutOff", {}, {0xFF, 0xFE, 0x3D, 0xD8}, {kInvalid}},
    {"Utf16LoneLow", {}, {0xFF, 0xFE, 0x00, 0xDC}, {0xDC00}},
    {"Utf16HalfUnit", {}, {0xFF, 0xFE, 0x41, 0x00, 0x42}, {0x41, kInvalid}},
    {"Utf16ForcedWithoutMark", EncodingType::Utf16, {0x41, 0x00}, {0x41}},
    // Fixed orders deliver a mark as a character.
    {"Utf16LEKeepsMark", EncodingType::Utf16LE, {0xFF, 0xFE, 0x41, 0x00}, {0xFEFF, 0x41}},
    {"Utf16BEPair", EncodingType::Utf16BE, {0xD8, 0x3D, 0xDE, 0x00}, {0x1F600}},
    {"Utf16BEBrokenPair", EncodingType::Utf16BE, {0xD8, 0x3D, 0x00, 0x41}, {kInvalid}},
    {"Utf16BEPairCutOff", EncodingType::Utf16BE, {0x00, 0x41, 0xD8, 0x3D, 0xDE}, {0x41, kInvalid}},
    {"Utf16HighFirstPairCutOff", {}, {0xFE, 0xFF, 0xD8, 0x3D}, {kInvalid}},
    {"SingleBytesForced", EncodingType::SingleByte, {0xFF, 0xFE, 0x41}, {0xFF, 0xFE, 0x41}},
};

INSTANTIATE_TEST_SUITE_P(EncodingParser, Decoding, testing::ValuesIn(kDecodeCases),
                         [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(EncodingParser, AHalfUnitAtTheEndStillEndsTheInput) {
    EncodingParser parser;
    const Bytes bytes = {0xFF, 0xFE, 0x41};
    ASSERT_TRUE(EncodingParserAccess::Open(parser, ReaderTest::MemoryFile(bytes)));
    wchar_t c = 0;
    // The leftover byte is reported once and used up. If it were reported again on each call, a
    // caller that skips invalid characters would never reach the end.
    EXPECT_EQ(parser.GetChar(&c), Result::InvalidCharacter);
    EXPECT_TRUE(parser.EndOfFile());
    EXPECT_EQ(parser.GetChar(&c), Result::EndOfInput);
}

TEST(EncodingParser, StringSourceDeliversItsTextThenEnds) {
    EncodingParser parser;
    parser.SetStringSource(L"ab");
    wchar_t c = 0;
    EXPECT_FALSE(parser.EndOfFile());
    ASSERT_EQ(parser.GetChar(&c), Result::Delivered);
    EXPECT_EQ(c, L'a');
    EXPECT_FALSE(parser.EndOfFile());
    ASSERT_EQ(parser.GetChar(&c), Result::Delivered);
    EXPECT_EQ(c, L'b');
    // EndOfFile turns true as soon as the last character is delivered, before a GetChar has
    // reported the end.
    EXPECT_TRUE(parser.EndOfFile());
    EXPECT_EQ(parser.GetChar(&c), Result::EndOfInput);
    // A null output is a failure of its own, and it is reported even though the input has already
    // ended.
    EXPECT_EQ(parser.GetChar(nullptr), Result::Failure);
}

TEST(EncodingParser, PutBacksComeOutNextInOrder) {
    EncodingParser parser;
    parser.SetStringSource(L"abc");
    wchar_t c = 0;
    ASSERT_EQ(parser.GetChar(&c), Result::Delivered);
    // The string comes out in its written order, ahead of what is left, so after the first a is
    // read the parser yields </a> and then bc.
    parser.PutString(L"</a>");
    EXPECT_EQ(ReadAll(parser), (std::vector<int>{'<', '/', 'a', '>', 'b', 'c'}));

    parser.SetStringSource(L"abc");
    ASSERT_EQ(parser.GetChar(&c), Result::Delivered);
    parser.PutChar(L'x');
    // The latest put-back goes to the front as a whole: yz comes first, then the waiting x, then
    // the rest of the source.
    parser.PutString(L"yz");  // ahead of the earlier put-back
    EXPECT_EQ(ReadAll(parser), (std::vector<int>{'y', 'z', 'x', 'b', 'c'}));

    parser.SetStringSource(L"new");  // replaces whatever waits
    // Nothing has been read from the new source yet, and the put-back character still comes before
    // it.
    parser.PutChar(L'!');
    EXPECT_EQ(ReadAll(parser), (std::vector<int>{'!', 'n', 'e', 'w'}));
}

TEST(EncodingParser, StringSourceComesBeforeTheOpenFile) {
    EncodingParser parser;
    const Bytes bytes = {'f', 'i'};
    ASSERT_TRUE(EncodingParserAccess::Open(parser, ReaderTest::MemoryFile(bytes)));
    parser.SetStringSource(L"t");
    // The file was opened first but waits until the string is used up. Reading then goes on into
    // it without an end in between.
    EXPECT_EQ(ReadAll(parser), (std::vector<int>{'t', 'f', 'i'}));
    // Reading to the end leaves the file open, so the first close finds one and the second does
    // not.
    EXPECT_TRUE(parser.CloseFile());
    EXPECT_FALSE(parser.CloseFile());
}

TEST(EncodingParser, AnUnknownKindChangesNothing) {
    EncodingParser parser;
    // Seven is none of the known kinds, so the call is ignored. Had it forced UTF-8, the two bytes
    // below would have come out as the single character 0xE9.
    parser.SetEncoding(static_cast<EncodingType>(7));
    const Bytes bytes = {0xC3, 0xA9};
    ASSERT_TRUE(EncodingParserAccess::Open(parser, ReaderTest::MemoryFile(bytes)));
    EXPECT_EQ(ReadAll(parser), (std::vector<int>{0xC3, 0xA9}));  // still chosen by the (missing) mark
}

TEST(EncodingParser, AForcedKindHoldsForLaterFiles) {
    EncodingParser parser;
    parser.SetEncoding(EncodingType::Utf16BE);
    const Bytes first = {0x00, 0x41};
    const Bytes second = {0xFF, 0xFE, 0x00, 0x42};
    ASSERT_TRUE(EncodingParserAccess::Open(parser, ReaderTest::MemoryFile(first)));
    EXPECT_EQ(ReadAll(parser), (std::vector<int>{0x41}));
    // The second file is opened over the first, with no close and no new SetEncoding between them.
    ASSERT_TRUE(EncodingParserAccess::Open(parser, ReaderTest::MemoryFile(second)));
    // With the order fixed to high byte first, FF FE is no mark but the character 0xFFFE, and it
    // does not switch the order for 00 42.
    EXPECT_EQ(ReadAll(parser), (std::vector<int>{0xFFFE, 0x42}));
}

TEST(EncodingParser, AMissingFileOpensNothing) {
    ReaderTest::TempFolder folder;
    EncodingParser parser;
    EXPECT_FALSE(parser.OpenFile(folder.File("missing.txt")));
    // With no file open and no string set, the parser already counts as being at its end.
    EXPECT_TRUE(parser.EndOfFile());
    EXPECT_FALSE(parser.CloseFile());
    EXPECT_FALSE(EncodingParserAccess::Open(parser, nullptr));
}

// Files written by the system's iconv, opened from disk by path.
struct IconvCase {
    const char* name;
    const char* utf8;  // the text given to iconv
    const char* encoding;
    Bytes fileBytes;  // what iconv is expected to write
    std::optional<EncodingType> forced;
    std::vector<int> expected;
};

class IconvFiles : public testing::TestWithParam<IconvCase> {};

TEST_P(IconvFiles, ReadBackAsWritten) {
    const IconvCase& c = GetParam();
    ReaderTest::TempFolder folder;
    const std::string path = folder.File("text.txt");
    ReaderTest::WriteWithIconv(folder, c.utf8, c.encoding, path);
    // The written bytes are checked first, so that an iconv which writes something else fails here
    // and is not mistaken for a decoding error.
    ASSERT_EQ(ReaderTest::ReadBytes(path), c.fileBytes);

    EncodingParser parser;
    if (c.forced) parser.SetEncoding(*c.forced);
    ASSERT_TRUE(parser.OpenFile(path));
    EXPECT_EQ(ReadAll(parser), c.expected);
    EXPECT_TRUE(parser.EndOfFile());
}

// To iconv the mark EF BB BF is a character like any other, so it becomes FF FE or FE FF in the
// chosen byte order; text without it gets no mark. That is why C3 A9 without a mark reads as two
// characters, and as 0xE9 only once UTF-8 is forced.
const IconvCase kIconvCases[] = {
    {"Utf16LEMarked", "\xEF\xBB\xBF\xF0\x9F\x98\x80", "UTF-16LE", {0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}, {}, {0x1F600}},
    {"Utf16BEMarked", "\xEF\xBB\xBF\xF0\x9F\x98\x80", "UTF-16BE", {0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00}, {}, {0x1F600}},
    {"Utf8Unmarked", "\xC3\xA9", "UTF-8", {0xC3, 0xA9}, {}, {0xC3, 0xA9}},
    {"Utf8UnmarkedForced", "\xC3\xA9", "UTF-8", {0xC3, 0xA9}, EncodingType::Utf8, {0xE9}},
    {"Utf8Marked", "\xEF\xBB\xBF\x61\xC3\xA9", "UTF-8", {0xEF, 0xBB, 0xBF, 0x61, 0xC3, 0xA9}, {}, {0x61, 0xE9}},
    {"Utf16LEMarkedText",
     "\xEF\xBB\xBFz\xC3\xA9\n",
     "UTF-16LE",
     {0xFF, 0xFE, 'z', 0, 0xE9, 0, '\n', 0},
     {},
     {'z', 0xE9, '\n'}},
};

INSTANTIATE_TEST_SUITE_P(EncodingParser, IconvFiles, testing::ValuesIn(kIconvCases),
                         [](const testing::TestParamInfo<IconvCase>& info) { return std::string(info.param.name); });

TEST(EncodingParser, ABrokenPairOnDiskIsRejected) {
    ReaderTest::TempFolder folder;
    const std::string path = folder.File("broken.txt");
    ReaderTest::WriteBytes(path, {0xFF, 0xFE, 0x3D, 0xD8, 0x41, 0x00});
    EncodingParser parser;
    ASSERT_TRUE(parser.OpenFile(path));
    // The unit D83D is followed by 0041, which can't complete the pair. The helper stops at the
    // rejection, so nothing after it is looked at.
    EXPECT_EQ(ReadAll(parser), (std::vector<int>{kInvalid}));
}

}  // namespace
