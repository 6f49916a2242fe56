/*
 * Feeds property XML to PropertiesParser and checks two results: the values that reached the sink
 * and the error text the parser holds afterwards. MapSink collects the values in one map per kind,
 * and ParseText wraps a string in a Buffer so that most tests need no file. Errors in a file start
 * with its path and a line number, errors in a buffer with "line" and the number. Failure sticks
 * to a parser, so tests that expect a clean result construct a new one.
 */
#include <map>

#include "framework/foundation/Buffer.h"
#include "framework/readers/PropertiesParser.h"
#include "tests/framework/readers/ReaderTestSupport.h"

namespace {

using Kavo::PropertiesParser;

/// The property maps, as the application keeps them.
class MapSink : public Kavo::IPropertySink {
public:
    void SetString(const std::string& key, const std::wstring& value) override { strings[key] = value; }
    void SetBoolean(const std::string& key, bool value) override { booleans[key] = value; }
    void SetInteger(const std::string& key, int value) override { integers[key] = value; }
    void SetDouble(const std::string& key, double value) override { doubles[key] = value; }
    // Unlike the setters above, which overwrite, insert leaves a key that is already there alone.
    // A second "Hosts" list holding "c" therefore doesn't replace the first one with "a" and "b".
    void InsertStringList(const std::string& key, const std::vector<std::string>& values) override {
        lists.insert({key, values});
    }

    // True only when none of the five maps holds an entry, which lets a test show that a failed
    // parse delivered nothing at all.
    bool Empty() const {
        return strings.empty() && booleans.empty() && integers.empty() && doubles.empty() && lists.empty();
    }

    std::map<std::string, std::wstring> strings;
    std::map<std::string, bool> booleans;
    std::map<std::string, int> integers;
    std::map<std::string, double> doubles;
    std::map<std::string, std::vector<std::string>> lists;
};

Kavo::Buffer BufferOf(const std::string& bytes) {
    Kavo::Buffer buffer;
    // The length comes from size(), so bytes after an embedded zero would count too.
    buffer.SetData(bytes.data(), bytes.size());
    return buffer;
}

bool ParseText(PropertiesParser& parser, const std::string& text) {
    return parser.ParsePropertiesBuffer(BufferOf(text));
}

TEST(PropertiesParser, AFileSetsItsValuesUntilItsFirstError) {
    ReaderTest::TempFolder folder;
    const std::string path = folder.File("content.xml");
    ReaderTest::WriteText(path, "<?xml version=\"1.0\"?>\n"
                                "<Properties>\n"
                                "  <Integer id=\"Count\">0x1F</Integer>\n"
                                "  <StringArray id=\"Hosts\"><String>a</String><String>b</String></StringArray>\n"
                                "  <StringArray id=\"Hosts\"><String>c</String></StringArray>\n"
                                "  <String id=\"Title\">  Lawn \n\t of   doom </String>\n"
                                "  <Boolean id=\"Loud\">maybe</Boolean>\n"
                                "  <Integer id=\"Late\">2</Integer>\n"
                                "</Properties>\n");
    MapSink sink;
    PropertiesParser parser(sink);
    EXPECT_FALSE(parser.ParsePropertiesFile(path));
    // The value is quoted in upper case, so "maybe" in the file appears as 'MAYBE'.
    EXPECT_EQ(parser.GetErrorText(), Kavo::StringToWString(path) + L":8: Invalid Boolean Value: 'MAYBE'");
    // 0x1F is read as hexadecimal, 31. "Late" is absent because it comes after the error, while
    // the values before the error stay set.
    EXPECT_EQ(sink.integers, (std::map<std::string, int>{{"Count", 31}}));
    EXPECT_EQ(sink.lists.at("Hosts"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(sink.strings.at("Title"), L"Lawn of doom");
    EXPECT_TRUE(sink.booleans.empty());
}

TEST(PropertiesParser, AMissingFileSetsNothingAndNamesItsPath) {
    ReaderTest::TempFolder folder;
    MapSink sink;
    PropertiesParser parser(sink);
    EXPECT_FALSE(parser.ParsePropertiesFile(folder.File("absent.xml")));
    EXPECT_EQ(parser.GetErrorText(), L"Unable to open file " + Kavo::StringToWString(folder.File("absent.xml")));
    EXPECT_TRUE(sink.Empty());
}

TEST(PropertiesParser, BytesThatStopBeingUtf8SetNothing) {
    MapSink sink;
    PropertiesParser parser(sink);
    EXPECT_FALSE(ParseText(parser, "<Properties>\n<String id=\"a\">x</String>\n<String id=\"b\">\xC3(</String>"));
    EXPECT_EQ(parser.GetErrorText(), L"line 3: Illegal Character");
    EXPECT_TRUE(sink.Empty());
}

TEST(PropertiesParser, Utf8TextIsWideAndListsAreNarrowed) {
    MapSink sink;
    PropertiesParser parser(sink);
    EXPECT_TRUE(ParseText(parser,
                          "\xEF\xBB\xBF<Properties><String id=\"caf\xC3\xA9\">th&#233; \xE2\x82\xAC</String>"
                          "<StringArray id=\"l\"><String>\xC3\xA9</String><String/></StringArray></Properties>"));
    // The id is narrowed to one byte per character, so the two bytes C3 A9 become the single byte
    // E9. The value stays wide, and the character reference &#233; gives the same letter as the
    // encoded form.
    EXPECT_EQ(sink.strings.at("caf\xE9"), L"th\u00e9 \u20ac");
    // List entries are narrowed like ids, and an empty String element still adds an empty entry.
    EXPECT_EQ(sink.lists.at("l"), (std::vector<std::string>{"\xE9", ""}));
}

struct ValueCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores, as GoogleTest demands.
    const char* name;
    const char* body;  // inside one "Properties" element
    // Empty when the body must parse without an error.
    std::wstring error;
};

class Values : public testing::TestWithParam<ValueCase> {};

TEST_P(Values, FailWithTheirMessageAtTheirLine) {
    const ValueCase& c = GetParam();
    MapSink sink;
    PropertiesParser parser(sink);
    EXPECT_EQ(ParseText(parser, std::string("<Properties>\n") + c.body + "\n</Properties>"), c.error.empty());
    EXPECT_EQ(parser.GetErrorText(), c.error);
}

const ValueCase kValueCases[] = {
    {"BooleanTwo", "<Boolean id=\"b\">2</Boolean>", L"line 2: Invalid Boolean Value: '2'"},
    {"IntegerFraction", "<Integer id=\"i\">1.5</Integer>", L"line 2: Invalid Integer Value: '1.5'"},
    {"IntegerEmpty", "<Integer id=\"i\"/>", L"line 2: Invalid Integer Value: ''"},
    {"DoubleExponent", "<Double id=\"d\">1e3</Double>", L"line 2: Invalid Double Value: '1e3'"},
    {"UnknownValueKind", "<Comment>x</Comment>", L"line 2: Invalid Section 'Comment'"},
    {"TextInProperties", "loose", L"line 3: Element Not Expected 'loose'"},
    {"TagInsideAValue", "<String id=\"s\"><b/></String>", L"line 2: Unexpected Section: 'b'"},
    {"TagInsideAListString", "<StringArray id=\"l\"><String><i/></String></StringArray>",
     L"line 2: Unexpected Section: 'i'"},
    {"ListOfOtherThings", "<StringArray id=\"l\"><Integer>1</Integer></StringArray>",
     L"line 2: Invalid Section 'Integer'"},
    {"TextInAList", "<StringArray id=\"l\">x</StringArray>", L"line 2: Element Not Expected 'x'"},
    {"BrokenXml", "<String id=\"s\">x</Strin>", L"line 2: End 'Strin' Doesn't Match Start 'String'"},
    {"CommentsAndLaterTextsAreFine", "<String id=\"s\">one<!-- c -->two</String>", L""},
};

// The lambda names each test after its row, for example
// PropertiesParser/Values.FailWithTheirMessageAtTheirLine/BooleanTwo.
INSTANTIATE_TEST_SUITE_P(PropertiesParser, Values, testing::ValuesIn(kValueCases),
                         [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

TEST(PropertiesParser, EveryKindLandsInItsMap) {
    MapSink sink;
    // These entries exist before the parse to show the two ways a sink treats a known key: the
    // string is replaced by "after", the list keeps "first".
    sink.strings["Old"] = L"before";
    sink.lists["Kept"] = {"first"};
    PropertiesParser parser(sink);
    // "neg" is used by a Double and an Integer without a clash, because each kind has its own map.
    // The input also holds a String without an id and a second Properties element after the first.
    EXPECT_TRUE(ParseText(parser, "<Properties>"
                                  "<Boolean id=\"on\">on</Boolean><Boolean id=\"yes\">Yes</Boolean>"
                                  "<Boolean id=\"t\">true</Boolean><Boolean id=\"off\">OFF</Boolean>"
                                  "<Double id=\"two\">2</Double><Double id=\"neg\">-0.25</Double>"
                                  "<Integer id=\"neg\">-12</Integer>"
                                  "<String id=\"Old\">after</String><String>no id</String>"
                                  "<StringArray id=\"Kept\"><String>second</String></StringArray>"
                                  "</Properties>"
                                  "<Properties><String id=\"again\">2nd section</String></Properties>"));
    EXPECT_EQ(sink.booleans, (std::map<std::string, bool>{{"on", true}, {"yes", true}, {"t", true}, {"off", false}}));
    EXPECT_EQ(sink.doubles, (std::map<std::string, double>{{"two", 2.0}, {"neg", -0.25}}));
    EXPECT_EQ(sink.integers.at("neg"), -12);
    EXPECT_EQ(sink.strings.at("Old"), L"after");
    // A missing id is delivered as the empty key.
    EXPECT_EQ(sink.strings.at(""), L"no id");
    EXPECT_EQ(sink.strings.at("again"), L"2nd section");
    EXPECT_EQ(sink.lists.at("Kept"), (std::vector<std::string>{"first"}));
}

TEST(PropertiesParser, EmptyAndUnfinishedDocumentsAreNoError) {
    MapSink sink;
    PropertiesParser parser(sink);
    EXPECT_TRUE(ParseText(parser, "<Properties></Properties>"));
    EXPECT_TRUE(ParseText(parser, ""));
    // The input ends with Properties still open. That is no error, and the String was complete, so
    // its value arrives.
    EXPECT_TRUE(ParseText(parser, "<Properties><String id=\"s\">v</String>"));
    EXPECT_EQ(sink.strings.at("s"), L"v");
}

TEST(PropertiesParser, TopLevelIntrudersFail) {
    for (const auto& [text, error] : std::vector<std::pair<std::string, std::wstring>>{
             {"<Settings/>", L"line 1: Invalid Section 'Settings'"},
             {"hello <Properties/>", L"line 1: Element Not Expected 'hello'"},
         }) {
        // A new parser for each row, since an earlier failure would make the next parse return
        // false and keep its old message.
        MapSink sink;
        PropertiesParser parser(sink);
        EXPECT_FALSE(ParseText(parser, text));
        EXPECT_EQ(parser.GetErrorText(), error);
    }
}

TEST(PropertiesParser, AReaderThatFailedOnceStaysFailed) {
    MapSink sink;
    PropertiesParser parser(sink);
    EXPECT_FALSE(ParseText(parser, "<Properties><Integer id=\"i\">x</Integer></Properties>"));
    // This document is fine by itself, but the parser still returns false because of the first
    // one. The error text stays that of the first failure too, so the result of a reused parser
    // says nothing about its latest input.
    EXPECT_FALSE(ParseText(parser, "<Properties><Integer id=\"j\">5</Integer></Properties>"));
    EXPECT_EQ(sink.integers.at("j"), 5);  // the values still arrive
    EXPECT_EQ(parser.GetErrorText(), L"line 1: Invalid Integer Value: 'x'");
}

}  // namespace
