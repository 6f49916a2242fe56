/*
 * Feeds short documents to XMLParser and compares what it yields with what is expected. Most tests
 * give the text with SetStringSource and pull elements with NextElement until it returns false,
 * which means either the end or a failure, so HasFailed and GetErrorText are asked after the
 * pulling. The table at the top holds one document per row, its elements written as lines by
 * XmlEvents. The tests after it cover what those lines leave out: sections, raw values, line
 * numbers, reuse of one element record or one parser, files with and without a byte order mark,
 * and the nesting limit.
 */
#include "framework/readers/XMLParser.h"
#include "tests/framework/readers/ReaderTestSupport.h"
#include "tests/framework/readers/xml/XmlEvents.h"

namespace {

using Kavo::XMLElement;
using Kavo::XMLElementType;
using Kavo::XMLParser;

// One document with its full outcome. The elements read before a failure are part of the outcome,
// so a failing row lists them in events and the failure itself in error.
struct DocumentCase {
    const char* name;
    const wchar_t* text;
    std::vector<std::wstring> events;
    std::wstring error;  // empty: the document ends without failing
};

class Documents : public testing::TestWithParam<DocumentCase> {};

TEST_P(Documents, YieldTheirElementsInOrder) {
    const DocumentCase& c = GetParam();
    XMLParser parser;
    parser.SetStringSource(c.text);
    // Reading comes first: a failure is met on the way through the document, so the two checks
    // below would say nothing before it.
    EXPECT_EQ(XmlEvents::ReadAll(parser), c.events);
    EXPECT_EQ(parser.HasFailed(), !c.error.empty());
    EXPECT_EQ(parser.GetErrorText(), c.error);
}

// Some rows pin down behaviour that is easy to break. In SlashAfterANameIsPartOfIt the slash joins
// the attribute name, giving "a/" with an empty value, and the tag stays open. In
// InstructionIgnoresQuotes the first ?> ends the instruction although it stands in quotes, and the
// rest is text that runs into the end of the document. A comment needs a blank after its opening
// dashes, or it is read as a tag. Text counts as an element once a tag follows it, so the "tail"
// of TextAtTheEndIsCutOff is an error and not a text.
const DocumentCase kDocumentCases[] = {
    {"Empty", L"", {}, L""},
    {"WhiteSpaceOnly", L"  \n\t ", {}, L""},
    {"AttributesAndText", L"<a x=\"1\" y=2>hi  there</a>", {L"S a{x=1,y=2}", L"T hi there", L"E a"}, L""},
    {"SelfClosing", L"<a/>", {L"S a", L"E a"}, L""},
    {"SelfClosingAfterBlank", L"<a />", {L"S a", L"E a"}, L""},
    {"SelfClosingWithAttribute", L"<a b=\"1\"/>", {L"S a{b=1}", L"E a"}, L""},
    {"SelfClosingUnquoted", L"<a b=1/>", {L"S a{b=1}", L"E a"}, L""},
    {"SelfClosingAfterValue", L"<a b=\"1\" />", {L"S a{b=1}", L"E a"}, L""},
    {"SlashAfterANameIsPartOfIt", L"<a a/>", {L"S a{a/=}"}, L""},
    {"BlanksAroundEquals", L"<a b = \"1\"  c d='2'>", {L"S a{b=1,c=,d='2'}"}, L""},
    {"RepeatedAttributeKeepsItsPlace", L"<a x=1 y=2 x=3>", {L"S a{x=3,y=2}"}, L""},
    {"EqualsInAValueIsDropped", L"<a t=\"x=y\"/>", {L"S a{t=xy}", L"E a"}, L""},
    {"QuotedValuesHoldAnything", L"<a t=\"1 < 2 > 0\"/>", {L"S a{t=1 < 2 > 0}", L"E a"}, L""},
    {"EntitiesAreDecodedOnce",
     L"<a t=\"&lt;b&gt;\" u=\"&amp;lt;\">&#65;&amp;</a>",
     {L"S a{t=<b>,u=&lt;}", L"T A&", L"E a"},
     L""},
    {"EndTagIgnoresTrailingBlanks", L"<a></a  >", {L"S a", L"E a"}, L""},
    {"Instruction", L"<?xml version=\"1.0\"?><r/>", {L"I xml| version=\"1.0\"", L"S r", L"E r"}, L""},
    {"InstructionIgnoresQuotes", L"<?p a=\"?>\"?>", {L"I p| a=\""}, L"line 1: Unexpected End of File"},
    {"CommentIsDropped", L"<a><!-- note --> x <!-- two\nlines --></a>", {L"S a", L"T x", L"E a"}, L""},
    {"CommentWithoutBlankIsATag", L"<!--note--><r/>", {L"S !--note--", L"S r", L"E r"}, L""},
    {"QuotesInTextKeepBlanks", L"<t>say \"a  b\" now</t>", {L"S t", L"T say \"a  b\" now", L"E t"}, L""},
    {"TextAtTheEndIsCutOff", L"<t/>tail", {L"S t", L"E t"}, L"line 1: Unexpected End of File"},
    {"UnclosedTagsAreNoError", L"<a><b>", {L"S a", L"S b"}, L""},
    {"Mismatch", L"<a><b></a>", {L"S a", L"S b"}, L"line 1: End 'a' Doesn't Match Start 'b'"},
    {"MismatchOnLine3", L"<a>\n<b>\n</a>", {L"S a", L"S b"}, L"line 3: End 'a' Doesn't Match Start 'b'"},
    {"EndWithoutStart", L"</a>", {}, L"line 1: Unexpected End"},
    {"NamesAreCaseSensitive", L"<a></A>", {L"S a"}, L"line 1: End 'A' Doesn't Match Start 'a'"},
    {"LessThanInATag", L"<a>x<<b>", {L"S a", L"T x"}, L"line 1: Unexpected '<'"},
    {"GreaterThanInText", L"a > b", {}, L"line 1: Unexpected '>'"},
    {"ControlCharacter", L"<a>\n\x01</a>", {L"S a"}, L"line 2: Illegal Character"},
    {"EndInsideATag", L"<a x=\"1", {}, L"line 1: Unexpected End of File"},
    {"EndInsideAComment", L"<!-- x", {}, L"line 1: Unexpected End of File"},
};

// The row name becomes part of the test name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(XMLParser, Documents, testing::ValuesIn(kDocumentCases),
                         [](const testing::TestParamInfo<DocumentCase>& info) { return std::string(info.param.name); });

// The five elements are start a, start b, end b, text t and end a. A start reports the section it
// stands in, without its own name, while an end still reports the section with it: b gives "a" at
// its start and "a/b" at its end.
TEST(XMLParser, SectionsFollowTheOpenTags) {
    XMLParser parser;
    parser.SetStringSource(L"<a><b/>t</a>");
    std::vector<std::wstring> sections;
    XMLElement element;
    while (parser.NextElement(&element)) sections.push_back(element.section);
    EXPECT_EQ(sections, (std::vector<std::wstring>{L"", L"a", L"a/b", L"a", L"a"}));
    EXPECT_FALSE(parser.HasFailed());
}

// The two maps are keyed differently as well: an entity in an attribute name is decoded for
// attributes but kept for rawAttributes, so the same attribute is found under "&" in one and
// "&amp;" in the other.
TEST(XMLParser, RawValuesKeepTheirEntities) {
    XMLParser parser;
    parser.SetStringSource(L"<a t=\"&lt;b&gt;\" &amp;=x>");
    XMLElement element;
    ASSERT_TRUE(parser.NextElement(&element));
    EXPECT_EQ(element.attributes.at(L"t"), L"<b>");
    EXPECT_EQ(element.rawAttributes.at(L"t"), L"&lt;b&gt;");
    EXPECT_EQ(element.attributes.at(L"&"), L"x");
    EXPECT_EQ(element.rawAttributes.at(L"&amp;"), L"x");
    ASSERT_EQ(element.rawAttributeOrder.size(), 2u);
    EXPECT_EQ(element.rawAttributeOrder.back()->first, L"&amp;");

    const XMLElement copy = element;  // the order lists point into the copy's own maps
    // Emptying the original shows that the copy stands alone. Order lists copied as they are would
    // still point to entries of this map, which are gone after the clear.
    element.attributes.clear();
    EXPECT_EQ(copy.attributeOrder.front()->first, L"t");
    EXPECT_EQ(copy.attributeOrder.front()->second, L"<b>");
}

TEST(XMLParser, AttributesOfOneTagNeverLeakIntoTheNext) {
    // A tag with more attributes than the reader keeps storage for, then smaller ones read into the same record.
    std::wstring text = L"<big";
    // Gives k0="0" to k99="99", so the last attribute shows whether the whole run was kept in
    // order.
    for (int i = 0; i < 100; ++i) text += L" k" + std::to_wstring(i) + L"=\"" + std::to_wstring(i) + L"\"";
    text += L"><mid a=\"&amp;\" b=1 a=2/><small/></big>";
    XMLParser parser;
    parser.SetStringSource(text);
    XMLElement element;
    ASSERT_TRUE(parser.NextElement(&element));
    ASSERT_EQ(element.attributeOrder.size(), 100u);
    EXPECT_EQ(element.attributes.at(L"k99"), L"99");
    EXPECT_EQ(element.rawAttributeOrder.back()->first, L"k99");
    std::vector<std::wstring> rest;  // each with its count of raw attributes
    while (parser.NextElement(&element)) {
        // The raw count is added because Describe shows the decoded attributes alone; raw ones
        // left over from an earlier tag would go unseen. For mid it is 2, as the second a replaces
        // the value of the first and keeps its place.
        rest.push_back(XmlEvents::Describe(element) + L" " + std::to_wstring(element.rawAttributes.size()));
    }
    EXPECT_EQ(rest,
              (std::vector<std::wstring>{L"S mid{a=2,b=1} 2", L"E mid 0", L"S small 0", L"E small 0", L"E big 0"}));
}

TEST(XMLParser, LinesCountEveryLineFeed) {
    XMLParser parser;
    parser.SetStringSource(L"\n\n<a \n b=\"\n\">");
    XMLElement element;
    ASSERT_TRUE(parser.NextElement(&element));
    EXPECT_EQ(parser.GetCurrentLineNum(), 5);
    parser.SetStringSource(L"\n\n<a>");
    ASSERT_TRUE(parser.NextElement(&element));
    EXPECT_EQ(parser.GetCurrentLineNum(), 3);
}

// TRUE and 1 are true, False and 0 are false, in either case of letters as far as shown. A value
// that is none of these, such as yes, gives back the default, which is why y is asked with both
// defaults. An attribute without a value counts as true, while a missing one gives the default.
TEST(XMLParser, BooleanAttributes) {
    XMLParser parser;
    parser.SetStringSource(L"<a t=TRUE one=1 f=False z=0 y=yes e>");
    XMLElement element;
    ASSERT_TRUE(parser.NextElement(&element));
    EXPECT_TRUE(element.GetAttributeBool(L"t", false));
    EXPECT_TRUE(element.GetAttributeBool(L"one", false));
    EXPECT_FALSE(element.GetAttributeBool(L"f", true));
    EXPECT_FALSE(element.GetAttributeBool(L"z", true));
    EXPECT_TRUE(element.GetAttributeBool(L"y", true));
    EXPECT_FALSE(element.GetAttributeBool(L"y", false));
    EXPECT_TRUE(element.GetAttributeBool(L"e", false));
    EXPECT_FALSE(element.GetAttributeBool(L"missing", false));
}

TEST(XMLParser, AFailedReaderStaysFailedUntilItGetsANewText) {
    XMLParser parser;
    parser.SetStringSource(L"</a><b>");
    XMLElement element;
    EXPECT_FALSE(parser.NextElement(&element));
    EXPECT_TRUE(parser.HasFailed());
    // A new text clears the failure and its message, and the reading starts afresh at the first
    // tag.
    parser.SetStringSource(L"<b/>");
    EXPECT_FALSE(parser.HasFailed());
    EXPECT_EQ(parser.GetErrorText(), L"");
    EXPECT_EQ(XmlEvents::ReadAll(parser), (std::vector<std::wstring>{L"S b", L"E b"}));
}

// For a file the place in an error is path:line, where a text has "line N". A file that can't be
// opened has no place to name: its line is 0 and the message stands without a prefix.
TEST(XMLParser, FilesNameThemselvesInErrors) {
    ReaderTest::TempFolder folder;
    const std::string path = folder.File("doc.xml");
    ReaderTest::WriteText(path, "<a>\n</b>");
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile(path));
    EXPECT_EQ(XmlEvents::ReadAll(parser), (std::vector<std::wstring>{L"S a"}));
    EXPECT_EQ(parser.GetErrorText(), Kavo::StringToWString(path) + L":2: End 'b' Doesn't Match Start 'a'");

    XMLParser missing;
    EXPECT_FALSE(missing.OpenFile(folder.File("none.xml")));
    EXPECT_TRUE(missing.HasFailed());
    EXPECT_EQ(missing.GetCurrentLineNum(), 0);
    EXPECT_EQ(missing.GetErrorText(), L"Unable to open file " + Kavo::StringToWString(folder.File("none.xml")));
}

TEST(XMLParser, MarkedFilesDecodeAndUnmarkedOnesAreSingleBytes) {
    ReaderTest::TempFolder folder;
    const std::string document = "<a t=\"\xC3\xA9\">\xF0\x9F\x98\x80 caf\xC3\xA9</a>";
    const std::vector<std::wstring> decoded = {L"S a{t=\u00e9}", L"T \U0001F600 caf\u00e9", L"E a"};
    for (const char* encoding : {"UTF-16LE", "UTF-16BE", "UTF-8"}) {
        const std::string path = folder.File(std::string("marked-") + encoding + ".xml");
        // The mark is put in front of the text before the conversion, so that it goes through the
        // same encoding as the rest.
        ReaderTest::WriteWithIconv(folder, "\xEF\xBB\xBF" + document, encoding, path);
        XMLParser parser;
        ASSERT_TRUE(parser.OpenFile(path));
        EXPECT_EQ(XmlEvents::ReadAll(parser), decoded) << encoding;
        EXPECT_FALSE(parser.HasFailed()) << parser.GetErrorText();
    }

    // Without a mark the two UTF-8 bytes of one accented letter stay two characters, U+00C3 and
    // U+00A9.
    const std::string path = folder.File("unmarked.xml");
    ReaderTest::WriteText(path, "<a>\xC3\xA9</a>");
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile(path));
    EXPECT_EQ(XmlEvents::ReadAll(parser), (std::vector<std::wstring>{L"S a", L"T \u00c3\u00a9", L"E a"}));
}

}  // namespace

namespace {

/// Reads the document through, counting its elements; the element that failed is not counted.
size_t CountElements(XMLParser& parser) {
    XMLElement element;
    size_t count = 0;
    while (parser.NextElement(&element)) ++count;
    return count;
}

// Reserving the full length first spares the repeated growing of texts that reach 200,000 pieces
// here.
std::wstring Repeated(const std::wstring& piece, size_t times) {
    std::wstring text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(XMLParser, NestingStopsAtItsLimitWithTheLineOfTheTagBeyondIt) {
    // The 4096th open tag is read; the next one fails where it stands, whether it would stay open or close itself.
    for (const std::wstring& beyond : {std::wstring(L"<a>"), std::wstring(L"<b/>"), std::wstring(L"<a x=\"1\">")}) {
        XMLParser parser;
        parser.SetStringSource(Repeated(L"<a>", 4095) + L"\n<a>\n" + beyond + L"</a>");
        EXPECT_EQ(CountElements(parser), 4096u);
        EXPECT_TRUE(parser.HasFailed());
        EXPECT_EQ(parser.GetErrorText(), L"line 3: Nesting Deeper Than 4096 Levels");
    }
    // Closed tags give their level back: a document as deep as the limit, many times over, reads whole.
    XMLParser parser;
    // The inner b is level 4096, so each round touches the limit without passing it. A round
    // yields 4095 starts, the start and end of b, one text and 4095 ends, 8193 elements, and three
    // rounds 24579. A level that was not given back would make the second round fail.
    parser.SetStringSource(Repeated(Repeated(L"<a>", 4095) + L"<b/>t" + Repeated(L"</a>", 4095), 3));
    EXPECT_EQ(CountElements(parser), 3u * (2 * 4095 + 3));
    EXPECT_FALSE(parser.HasFailed()) << parser.GetErrorText();
}

TEST(XMLParser, ADeepDocumentFailsInsteadOfReadingOnAndOn) {
    // 200,000 open tags, or as many nested pairs, stop at the limit on line 1, long before their ends.
    for (const std::wstring& document :
         {Repeated(L"<a>", 200000), Repeated(L"<a>", 200000) + Repeated(L"</a>", 200000)}) {
        XMLParser parser;
        parser.SetStringSource(document);
        EXPECT_EQ(CountElements(parser), 4096u);
        EXPECT_EQ(parser.GetErrorText(), L"line 1: Nesting Deeper Than 4096 Levels");
    }
}

}  // namespace
