/*
 * Drives DescParser through a small subclass that records what reaches its command handler. Text
 * or a file is cut into commands, each command is tokenised into a list of elements, and the
 * handler gets that list; the table-driven tests compare the recorded commands, their lines and
 * the error text. The later tests skip the handler: they tokenise a short text and pass single
 * elements to the conversion methods, which look names up among the reader's defines.
 */
#include <utility>

#include "framework/readers/DescParser.h"
#include "tests/framework/readers/ReaderTestSupport.h"

namespace {

using Kavo::DataElement;
using Kavo::DescParser;
using Kavo::ListDataElement;
using Kavo::SingleDataElement;

/// Records every command as it is written back without the outer parentheses, with the line it began on. The
/// command word "Fail" stops the load; "Define name value" binds a name the way the font reader does.
class RecordingReader : public DescParser {
public:
    explicit RecordingReader(int options = static_cast<int>(CommandOption::SemicolonEndsCommand)) {
        SetCommandOptions(options);
    }

    bool HandleCommand(const ListDataElement& params) override {
        // Recording comes before the checks below, so a refused command is still in the list.
        commands.push_back(DataElementToString(params, false));
        lines.push_back(mCurrentLineNumber);
        // The cast relies on the first element being a plain word. The parser sees to that by
        // refusing a command such as "(x) y" with "Missing Command" before the handler runs.
        const auto& word = static_cast<const SingleDataElement&>(*params.mElements[0]).mText;
        if (word == L"Fail") return Error(L"Handler Refused");
        // Exactly three elements are needed: the word, the name and the value. The name is cast
        // without a look at its type, so it has to be a plain word, while the value may be a list.
        if (word == L"Define" && params.mElements.size() == 3)
            Define(static_cast<const SingleDataElement&>(*params.mElements[1]).mText, *params.mElements[2]);
        return true;
    }

    // The element belongs to the caller's list, so the define gets a clone of its own.
    void Define(const std::wstring& name, const DataElement& value) { SetDefine(name, value.Clone()); }
    // The text is stored as it stands, quotes included, which the tests on strings and lists
    // depend on.
    void Define(const std::wstring& name, const std::wstring& text) {
        SetDefine(name, std::make_unique<SingleDataElement>(text));
    }

    // Both vectors grow together: lines[i] is the line on which commands[i] began.
    std::vector<std::wstring> commands;
    std::vector<int> lines;
};

/// The first command of a text, tokenised, for the conversion tests.
ListDataElement Tokens(const std::wstring& text) {
    RecordingReader reader;
    ListDataElement list;
    // Tokenising directly skips the rule that a command starts with a word, so a test can pass a
    // bare list such as "(1 2)" and take element 0.
    EXPECT_TRUE(reader.TokenizeList(text, &list, false)) << reader.GetErrorText();
    return list;
}

struct CommandCase {
    const char* name;
    int options;
    const wchar_t* text;
    std::vector<std::wstring> commands;
    std::vector<int> lines;
};

class Commands : public testing::TestWithParam<CommandCase> {};

TEST_P(Commands, AreCutAndTokenised) {
    const CommandCase& c = GetParam();
    RecordingReader reader(c.options);
    EXPECT_TRUE(reader.LoadText(c.text)) << reader.GetErrorText();
    EXPECT_EQ(reader.commands, c.commands);
    // A row with no lines leaves them unchecked, so rows that are only about tokenising can omit
    // them.
    if (!c.lines.empty()) {
        EXPECT_EQ(reader.lines, c.lines);
    }
    EXPECT_EQ(reader.GetErrorText(), L"");
}

// In this mode a semicolon ends a command and line breaks count as blanks, except that one ends a
// comment.
constexpr int kSemicolon = 1;
// In this mode a line break ends a command unless the next line is indented, and semicolons are
// ordinary characters.
constexpr int kLineMode = 2;

const CommandCase kCommandCases[] = {
    {"Empty", kSemicolon, L"", {}, {}},
    {"OnlyBlanksAndComments", kSemicolon, L"\n   \n# a comment; still\n\t\n", {}, {}},
    {"TwoCommands", kSemicolon, L"Name 'a b', (1, 2);Other x", {L"Name 'a b' (1, 2)", L"Other x"}, {1, 1}},
    {"OverThreeLines", kSemicolon, L"\n\nCmd a\n  b,\r\n c;Next", {L"Cmd a b c", L"Next"}, {3, 5}},
    {"CommentAfterSemicolon", kSemicolon, L"A 1; # note; here\nB 2", {L"A 1", L"B 2"}, {1, 2}},
    {"HashInsideACommand", kSemicolon, L"A #1", {L"A #1"}, {}},
    {"QuotesKeepSemicolonsAndBlanks", kSemicolon, L"A 'x;y' \"p q\"", {L"A 'x;y' \"p q\""}, {}},
    {"EscapesAreKept", kSemicolon, L"A \"a\\\"b;\" c", {L"A \"a\\\"b;\" c"}, {}},
    {"NameValuePairs", kSemicolon, L"Cmd a = b, c=(1 2) d =e", {L"Cmd a=b c=(1, 2) d=e"}, {}},
    {"AdjacentLists", kSemicolon, L"Cmd (1 2)(3 4)", {L"Cmd (1, 2) (3, 4)"}, {}},
    {"ListAfterBlank", kSemicolon, L"Cmd a (1)", {L"Cmd a (1)"}, {}},
    {"LineModeContinuesIndentedLines", kLineMode, L"A x;y\n  z;\n\nB w\n#c\nC", {L"A x;y z;", L"B w", L"C"}, {1, 4, 6}},
    {"LineModeBlankLineKeepsIndent", kLineMode, L"A 1\n  \nB 2", {L"A 1 B 2"}, {}},
};

INSTANTIATE_TEST_SUITE_P(DescParser, Commands, testing::ValuesIn(kCommandCases),
                         [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    // These are strings, not literals, because the nesting rows build their text from repeated
    // parentheses.
    std::wstring text;
    std::wstring error;
};

class Errors : public testing::TestWithParam<ErrorCase> {};

TEST_P(Errors, StopTheLoadWithTheCommandsLine) {
    const ErrorCase& c = GetParam();
    RecordingReader reader;
    EXPECT_FALSE(reader.LoadText(c.text));
    EXPECT_EQ(reader.GetErrorText(), c.error);
}

// A list may follow a blank or another list but not a word directly, so "Cmd a(1)" fails where
// "Cmd a (1)" in the table above passes. The last row never closes its 100000 lists and still
// reports the depth, not a missing end: the limit has to stop the parser while lists are being
// opened.
const ErrorCase kErrorCases[] = {
    {"ListRightAfterAWord", L"Cmd a(1)", L"line 1: Unexpected List Start"},
    {"UnclosedList", L"Ok;\nCmd (1", L"line 2: Unterminated List"},
    {"StrayListEnd", L"Cmd 1)", L"line 1: Unexpected List End"},
    {"ListFirst", L"(x) y", L"line 1: Missing Command"},
    {"SingleQuoteOpen", L"Cmd 'x", L"line 1: Unterminated Single Quotes"},
    {"DoubleQuoteOpen", L"Cmd \"x", L"line 1: Unterminated Double Quotes"},
    {"HandlerRefuses", L"A;\n\nFail 1;B", L"line 3: Handler Refused"},
    {"NestedTooDeep", L"Cmd " + std::wstring(1001, L'(') + std::wstring(1001, L')'), L"line 1: List Nested Too Deep"},
    {"NestedFarTooDeep", L"Cmd " + std::wstring(100000, L'('), L"line 1: List Nested Too Deep"},
};

INSTANTIATE_TEST_SUITE_P(DescParser, Errors, testing::ValuesIn(kErrorCases),
                         [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(DescParser, AThousandLevelsOfListsAreRead) {
    RecordingReader reader;
    // This is the deepest nesting accepted; one level more is the "NestedTooDeep" row above.
    EXPECT_TRUE(reader.LoadText(L"Cmd " + std::wstring(1000, L'(') + L"x" + std::wstring(1000, L')')));
    ASSERT_EQ(reader.commands.size(), 1u);
}

TEST(DescParser, CommandsBeforeAFailureAreHandledAndNoneAfter) {
    RecordingReader reader;
    EXPECT_FALSE(reader.LoadText(L"A;Fail;B"));
    // Fail is recorded and then refused; B is never reached.
    EXPECT_EQ(reader.commands, (std::vector<std::wstring>{L"A", L"Fail"}));
}

TEST(DescParser, FilesNameThemselvesInErrors) {
    ReaderTest::TempFolder folder;
    const std::string path = folder.File("font.txt");
    ReaderTest::WriteText(path, "Cmd 1;\n# fine so far\nCmd 2);\n");
    RecordingReader reader;
    EXPECT_FALSE(reader.LoadFile(path));
    EXPECT_EQ(reader.commands, (std::vector<std::wstring>{L"Cmd 1"}));
    EXPECT_EQ(reader.GetErrorText(), Kavo::StringToWString(path) + L":3: Unexpected List End");

    RecordingReader missing;
    EXPECT_FALSE(missing.LoadFile(folder.File("none.txt")));
    // A file that can't be opened has no line to report, so the message holds the path alone.
    EXPECT_EQ(missing.GetErrorText(), L"Unable to open file: " + Kavo::StringToWString(folder.File("none.txt")));
}

TEST(DescParser, AnInvalidCharacterStopsTheFile) {
    ReaderTest::TempFolder folder;
    const std::string path = folder.File("bad.txt");
    // Marked UTF-8 with an overlong sequence in the second command.
    ReaderTest::WriteBytes(path, {0xEF, 0xBB, 0xBF, 'A', ' ', '1', ';', '\n', 'B', ' ', 0xC0, 0x80, ';'});

    RecordingReader direct;
    EXPECT_FALSE(direct.LoadFile(path));
    EXPECT_EQ(direct.commands, (std::vector<std::wstring>{L"A 1"}));
    EXPECT_EQ(direct.GetErrorText(), Kavo::StringToWString(path) + L":2: Invalid Character");

    RecordingReader buffered;
    EXPECT_FALSE(buffered.LoadFileBuffered(path));
    // The buffered load handles nothing from the same file, not even the good first command, so a
    // caller gets no half-applied file from a bad character.
    EXPECT_TRUE(buffered.commands.empty());
}

TEST(DescParser, TextLoadedAfterAFailedFileIsReadAlone) {
    ReaderTest::TempFolder folder;
    const std::string path = folder.File("bad.txt");
    // The overlong sequence stops the file with ";Z 9" still unread.
    ReaderTest::WriteBytes(path, {0xEF, 0xBB, 0xBF, 'B', ' ', 0xC0, 0x80, ' ', ';', 'Z', ' ', '9'});
    RecordingReader reader;
    EXPECT_FALSE(reader.LoadFile(path));
    // The same reader is used again, so what is left of the file has to be dropped. If it were
    // still read after the text, the semicolon would end "C 2" and "Z 9" would follow as a second
    // command.
    EXPECT_TRUE(reader.LoadText(L"C 2")) << reader.GetErrorText();
    EXPECT_EQ(reader.commands, (std::vector<std::wstring>{L"C 2"}));
}

TEST(DescParser, BufferedLoadHandlesEveryCommandWithItsLine) {
    ReaderTest::TempFolder folder;
    const std::string path = folder.File("mod.txt");
    ReaderTest::WriteWithIconv(folder,
                               "\xEF\xBB\xBF"
                               "A 'caf\xC3\xA9'\n  more\nB\n",
                               "UTF-16LE", path);
    RecordingReader reader(kLineMode);
    EXPECT_TRUE(reader.LoadFileBuffered(path)) << reader.GetErrorText();
    EXPECT_EQ(reader.commands, (std::vector<std::wstring>{L"A 'caf\u00e9' more", L"B"}));
    EXPECT_EQ(reader.lines, (std::vector<int>{1, 3}));
}

TEST(DescParser, UnquoteResolvesEscapesAndDoubledQuotes) {
    // A first quote makes Unquote drop the last character too, whatever it is: 'ab gives a, and 'x
    // gives nothing. Text without a quote in front is returned unchanged, and a quote of the other
    // kind inside stays.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"'it''s'", L"it's"},  {L"\"a\\nb\"", L"a\nb"}, {L"\"a\\tb\"", L"a\tb"},
        {L"\"q\\\"\"", L"q\""}, {L"plain", L"plain"},    {L"'x", L""},
        {L"'ab", L"a"},         {L"\"\"", L""},          {L"\"a'b\"", L"a'b"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(DescParser::Unquote(text), expected) << text;
}

TEST(DescParser, ImmediatesStartLikeValues) {
    // The first character decides: a digit, a sign or a quote. So "9x" passes although it is no
    // number, and ".5" does not.
    for (const wchar_t* text : {L"0", L"9x", L"-1", L"+2", L"'a'", L"\"b\""})
        EXPECT_TRUE(DescParser::IsImmediate(text));
    for (const wchar_t* text : {L"", L"a", L"_1", L".5", L"(1)"}) EXPECT_FALSE(DescParser::IsImmediate(text));
}

TEST(DescParser, ElementsWriteBackAsText) {
    const ListDataElement tokens = Tokens(L"(a (b c)) k=v n=(1 2)");
    // The flag concerns the outermost list only; the inner (b, c) keeps its parentheses either
    // way.
    EXPECT_EQ(DescParser::DataElementToString(*tokens.mElements[0], false), L"a (b, c)");
    EXPECT_EQ(DescParser::DataElementToString(*tokens.mElements[0], true), L"(a, (b, c))");
    EXPECT_EQ(DescParser::DataElementToString(*tokens.mElements[1], false), L"k=v");
    EXPECT_EQ(DescParser::DataElementToString(*tokens.mElements[2], false), L"n=(1, 2)");
}

TEST(DescParser, AnEscapeAfterASeparatorStaysWithTheTokenBefore) {
    const ListDataElement tokens = Tokens(L"a \\b c");
    // Elements are joined by blanks, so the missing blank after a shows that the escape was added
    // to that token and did not start one of its own.
    EXPECT_EQ(DescParser::DataElementToString(tokens, false), L"a\\b c");
}

TEST(DescParser, DefinesIgnoreCase) {
    RecordingReader reader;
    reader.Define(L"Size", L"7");
    ASSERT_NE(reader.FindDefine(L"SIZE"), nullptr);
    // Comparing the pointers shows that both spellings reach one stored element, not two equal
    // ones.
    EXPECT_EQ(reader.FindDefine(L"size"), reader.FindDefine(L"Size"));
    EXPECT_EQ(reader.FindDefine(L"other"), nullptr);
}

TEST(DescParser, IntegersResolveDefinesAndReadHex) {
    RecordingReader reader;
    reader.Define(L"Size", L"7");
    // A define holding a list is found but has no integer value, which the "pair" row expects to
    // fail.
    reader.Define(L"Pair", *Tokens(L"(1 2)").mElements[0]);
    struct Case {
        const wchar_t* text;
        bool ok;
        int value;
    };
    const Case cases[] = {{L"42", true, 42}, {L"size", true, 7},  {L"0x1F", true, 31}, {L"'12'", true, 12},
                          {L"x", false, 0},  {L"pair", false, 0}, {L"1.5", false, 0}};
    for (const Case& c : cases) {
        // The odd start value shows that a refused text still writes the output: those rows expect
        // 0, not -99.
        int value = -99;
        EXPECT_EQ(reader.ElementToInt(SingleDataElement(c.text), &value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    int value = -99;
    EXPECT_FALSE(reader.ElementToInt(*Tokens(L"(1)").mElements[0], &value));
    EXPECT_FALSE(reader.ElementToInt(*Tokens(L"a=1").mElements[0], &value));
}

TEST(DescParser, IntListsNameTheFirstUndefinedName) {
    RecordingReader reader;
    std::vector<int> values;
    EXPECT_FALSE(reader.ElementToIntList(*Tokens(L"(1, 2, x)").mElements[0], &values));
    // The message gives the name as it was written in the list.
    EXPECT_EQ(reader.GetErrorText(), L"Unable to Dereference \"x\"");

    reader.Define(L"X", L"3");
    // Q resolves, but to text that is no number. That is a different failure from an undefined
    // name, and the conversion stops there.
    reader.Define(L"Q", L"q");
    EXPECT_TRUE(reader.ElementToIntList(*Tokens(L"(1, 2, x)").mElements[0], &values));
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(reader.ElementToIntList(*Tokens(L"(1, q, 3)").mElements[0], &values));
    // The three numbers of the call before are gone, so the output is cleared before it is filled.
    EXPECT_EQ(values, (std::vector<int>{1}));  // the numbers before the bad text stay

    std::vector<double> doubles;
    // X is still defined as 3, which supplies the last value; the quoted number is unquoted before
    // it is converted.
    EXPECT_TRUE(reader.ElementToDoubleList(*Tokens(L"(1.5 '-2' x)").mElements[0], &doubles));
    EXPECT_EQ(doubles, (std::vector<double>{1.5, -2.0, 3.0}));
}

TEST(DescParser, StringListsComeFromListsOrListDefines) {
    RecordingReader reader;
    reader.Define(L"Names", *Tokens(L"('a b' c)").mElements[0]);
    reader.Define(L"One", L"1");
    std::vector<std::wstring> texts;

    EXPECT_TRUE(reader.ElementToStringList(*Tokens(L"('x y' 2 one)").mElements[0], &texts));
    // Items written in the list itself lose their quotes, and "one" is replaced by its define.
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"x y", L"2", L"1"}));
    EXPECT_TRUE(reader.ElementToStringList(SingleDataElement(L"names"), &texts));
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"'a b'", L"c"}));  // a define's items as they were stored
    // The define exists but holds a single text, and a name standing for the whole list has to
    // stand for a list.
    EXPECT_FALSE(reader.ElementToStringList(SingleDataElement(L"one"), &texts));
    EXPECT_FALSE(reader.ElementToStringList(*Tokens(L"(undefined)").mElements[0], &texts));
    EXPECT_EQ(reader.GetErrorText(), L"Unable to Dereference \"undefined\"");
    EXPECT_FALSE(reader.ElementToStringList(*Tokens(L"(1 (2))").mElements[0], &texts));
    // Nothing is kept from the failed call, although 1 came before the nested list.
    EXPECT_TRUE(texts.empty());
    EXPECT_FALSE(reader.ElementToStringList(SingleDataElement(L"nothing"), &texts));
}

TEST(DescParser, ListsResolveIntoDeepCopies) {
    RecordingReader reader;
    reader.Define(L"Inner", *Tokens(L"(p q)").mElements[0]);
    reader.Define(L"Word", L"'w'");

    ListDataElement out;
    ASSERT_TRUE(reader.ElementToList(*Tokens(L"(1 'two' word (inner))").mElements[0], &out));
    // The quoted item is unquoted, but a define's text comes in as stored, so word gives 'w' with
    // its quotes. A list define inside a list stays a list of its own, hence the double
    // parentheses.
    EXPECT_EQ(DescParser::DataElementToString(out, true), L"(1, two, 'w', ((p, q)))");

    ListDataElement copy;
    ASSERT_TRUE(reader.ElementToList(SingleDataElement(L"inner"), &copy));
    // Changing the result must not reach the define; the next line would read (changed, q) if the
    // two shared elements.
    static_cast<SingleDataElement&>(*copy.mElements[0]).mText = L"changed";
    EXPECT_EQ(DescParser::DataElementToString(*reader.FindDefine(L"inner"), true), L"(p, q)");
    EXPECT_FALSE(reader.ElementToList(SingleDataElement(L"word"), &copy));
    EXPECT_FALSE(reader.ElementToList(SingleDataElement(L"missing"), &copy));
}

TEST(DescParser, ResolvingCannotStackDefinesPastTheDepthLimit) {
    // Each define wraps the one before in another list, as "Define D2 (D1)" would.
    RecordingReader reader;
    reader.Define(L"D0", L"0");
    int level = 0;
    // The bound lies above the limit, so if nothing were refused the loop would still end, with
    // level at 1100, and the check below would fail.
    for (; level < 1100; ++level) {
        ListDataElement wrapped;
        const ListDataElement source = Tokens(L"(d" + std::to_wstring(level) + L")");
        // Each round looks up D with the current level, in lower case since defines ignore case,
        // and stores it one list deeper: D0 is the text 0, D1 is (0), D2 is ((0)).
        if (!reader.DereferenceList(static_cast<const ListDataElement&>(*source.mElements[0]), &wrapped)) break;
        reader.Define(L"D" + std::to_wstring(level + 1), wrapped);
    }
    // D1000 holds 1000 levels; wrapping it once more still fits beside the top level, wrapping D1001 does not.
    EXPECT_EQ(level, DescParser::kMaxListDepth + 1);
    EXPECT_EQ(reader.GetErrorText(), L"List Nested Too Deep");
}

TEST(DescParser, ClonesAreDeep) {
    const ListDataElement original = Tokens(L"Cmd a=(1 2) (x)");
    // The two ways of copying are tested side by side: a clone through the base class and a plain
    // copy. Each is then changed in another place, and the original must show neither change.
    std::unique_ptr<DataElement> clone = original.Clone();
    ListDataElement copy = original;
    static_cast<SingleDataElement&>(*static_cast<ListDataElement&>(*clone).mElements[0]).mText = L"Other";
    copy.mElements.pop_back();
    EXPECT_EQ(DescParser::DataElementToString(original, false), L"Cmd a=(1, 2) (x)");
    EXPECT_EQ(DescParser::DataElementToString(*clone, false), L"Other a=(1, 2) (x)");
    // The command's own list is the first level. The two inner lists stand side by side, so
    // together they add only one more.
    EXPECT_EQ(original.Depth(), 2);
}

}  // namespace
