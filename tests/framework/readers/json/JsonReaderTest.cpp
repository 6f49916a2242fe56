/*
 * Feeds short JSON texts to the reader and checks the nodes, the decoded strings and numbers, and
 * the error records that come out. Most tests go through a helper that parses into an ordinary
 * document and collects errors in a second one, whose root object has to be open while the parse
 * runs. The tests about storage call the reader directly instead, since there it matters who owns
 * the source: parsing rewrites it. Tables of cases pin exact messages, token positions and limits,
 * so a change of wording or of column counting shows up here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "framework/readers/JsonDocument.h"
#include "framework/readers/JsonReader.h"
#include "framework/readers/JsonWriter.h"

namespace Kavo {
namespace {

/// One parse with an error document whose root object receives "jsonParseErrors".
struct ParseResult {
    // What Parse returned; on failure the document may still hold the nodes read before the error.
    bool parsed = false;
    JsonDocument document;
    JsonDocument errors;
};

// Takes the text by value because Parse writes into its source. The result may outlive that copy,
// since an ordinary document keeps its own copies of the strings. The errors object is opened
// before the parse, so that the records can join it as a named member, and closed after it, so
// that paths such as "$.jsonParseErrors" can be looked up.
ParseResult ParseText(std::string text) {
    ParseResult result;
    result.errors.BeginObject();
    JsonReader reader;
    result.parsed = reader.Parse(text.data(), text.data() + text.size(), result.document, &result.errors);
    result.errors.EndObject();
    return result;
}

std::string Compact(const JsonNode& node) {
    std::string text;
    JsonWriter(false).WriteText(text, node);
    return text;
}

TEST(JsonReader, SmallObjectReadsAndWritesBackCompact) {
    const ParseResult result = ParseText(R"({"a":1,"b":[1]})");
    ASSERT_TRUE(result.parsed);
    // The four nodes are the object, "a", the array "b" and its one element. A span counts a node
    // together with everything below it, hence 4 for the root and 2 for "b", while the child count
    // takes in direct members only.
    ASSERT_EQ(result.document.GetNodeCount(), 4u);
    EXPECT_EQ(result.document.GetRoot()->GetChildCount(), 2u);
    EXPECT_EQ(result.document.GetRoot()->GetSpan(), 4u);
    EXPECT_EQ(result.document.Find("$.b")->GetSpan(), 2u);
    EXPECT_EQ(Compact(*result.document.GetRoot()), R"({"a":1,"b":[1]})");
    // Success takes the error array back out again.
    EXPECT_EQ(result.errors.GetNodeCount(), 1u);
}

TEST(JsonReader, TrailingCommaInAnArrayFailsWithOneRecord) {
    const ParseResult result = ParseText(" [1,] ");
    EXPECT_FALSE(result.parsed);
    const JsonNode* records = result.errors.GetArray("$.jsonParseErrors");
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->GetChildCount(), 1u);
    // Columns count from 1 and include the leading space: in " [1,] " the closing bracket, found
    // where a value was due, is the fifth character.
    EXPECT_EQ(Compact(*records->FirstChild()),
              R"({"message":"Syntax error: value, object or array expected.","token":{"type":4,"line":1,"column":5}})");
    // The document stays balanced: the array it opened was closed again.
    EXPECT_TRUE(result.document.GetOpenContainers().empty());
}

TEST(JsonReader, ErrorsNameTheirMessageAndToken) {
    struct Case {
        const char* text;
        const char* message;
        int type;
        int line;
        int column;
    };
    // The position is that of the token that did not fit, not of the one before it. In {"a":1
    // "b":2} that is the second name's opening quote at column 8. A comment is skipped in many
    // places but not between a name and its colon, so there the comment itself is the reported
    // token, at column 6. An unterminated string is reported where it starts, and a tab counts as
    // one column.
    const Case cases[] = {
        {"", "Syntax error: value, object or array expected.", 0, 1, 1},
        {"  \n\t ", "Syntax error: value, object or array expected.", 0, 2, 3},
        {R"({"a":1,})", "Missing '}' or object member name", 2, 1, 8},
        {R"({"a" /*c*/ :1})", "Missing ':' after object member name", 12, 1, 6},
        {R"({"a":1 "b":2})", "Missing ',' or '}' in object declaration", 5, 1, 8},
        {"[1 2]", "Missing ',' or ']' in array declaration", 6, 1, 4},
        {"[/* only a comment */]", "Syntax error: value, object or array expected.", 4, 1, 22},
        {"--1", "'--1' is not a number.", 6, 1, 1},
        {"\n\n  [tru]", "Syntax error: value, object or array expected.", 13, 3, 4},
        {"[1,\r\n2,\r\n@]", "Syntax error: value, object or array expected.", 13, 3, 2},
        {"{\"a\":\"x\\", "Syntax error: value, object or array expected.", 13, 1, 6},
        {"/* unterminated", "Syntax error: value, object or array expected.", 13, 1, 1},
        {"[\"0123456789\nabcdefgh\", @]", "Syntax error: value, object or array expected.", 13, 2, 12},
        {"[\"0123456789\r\nabc\", /*\n*/ @]", "Syntax error: value, object or array expected.", 13, 3, 4},
        // Other control characters inside a string are ordinary; the line feeds around them still count.
        {"[\"\x01\x1F\x7F 0123456\nab\x02\ncd\", @]", "Syntax error: value, object or array expected.", 13, 3, 6},
    };
    for (const Case& c : cases) {
        const ParseResult result = ParseText(c.text);
        EXPECT_FALSE(result.parsed) << c.text;
        const JsonNode* records = result.errors.GetArray("$.jsonParseErrors");
        ASSERT_NE(records, nullptr) << c.text;
        // One mistake must leave one record: the containers around it fail too, but add nothing of
        // their own.
        ASSERT_EQ(records->GetChildCount(), 1u) << c.text;
        const JsonNode* record = records->FirstChild();
        EXPECT_STREQ(record->GetMemberString("message", ""), c.message) << c.text;
        // A path looked up from a node starts with a dot, while one looked up from a document
        // starts with "$".
        EXPECT_EQ(record->Find(".token.type")->AsInt64(), c.type) << c.text;
        EXPECT_EQ(record->Find(".token.line")->AsInt64(), c.line) << c.text;
        EXPECT_EQ(record->Find(".token.column")->AsInt64(), c.column) << c.text;
    }
}

TEST(JsonReader, StringErrorsCarryTheirOffsetInTheToken) {
    struct Case {
        const char* text;
        const char* message;
        int extra;
    };
    const Case cases[] = {
        {R"("ab\q")", "Bad escape sequence in string", 5},
        {R"("\u12")", "Bad unicode escape sequence in string: four digits expected.", 3},
        {R"("\u12G4")", "Bad unicode escape sequence in string: hexadecimal digit expected.", 6},
        {R"("\uD800")", "additional six characters expected to parse unicode surrogate pair.", 7},
        {R"("\uD800xxxxxx")", "expecting another \\u token to begin the second half of a unicode surrogate pair", 7},
    };
    for (const Case& c : cases) {
        const ParseResult result = ParseText(c.text);
        EXPECT_FALSE(result.parsed) << c.text;
        const JsonNode* record = result.errors.Find("$.jsonParseErrors[0]");
        ASSERT_NE(record, nullptr) << c.text;
        EXPECT_STREQ(record->GetMemberString("message", ""), c.message) << c.text;
        // The default of -1 matches none of the cases, so a record without an offset fails here.
        EXPECT_EQ(record->GetMemberInt64("extra", -1), c.extra) << c.text;
        EXPECT_EQ(record->Find(".token.type")->AsInt64(), 5) << c.text;
    }
}

TEST(JsonReader, StringsDecodeEscapesToUtf8) {
    using namespace std::string_view_literals;
    struct Case {
        std::string_view text;
        const char* bytes;
    };
    // The pair D83D DE00 joins to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, four bytes in UTF-8.
    // The texts are string views because one of them holds a zero byte, which would end a plain C
    // string. "A" stands in a literal of its own because the hex escape before it would otherwise
    // take it in as a digit.
    const Case cases[] = {
        {R"("\u00e9")"sv, "\xC3\xA9"},
        {R"("\u20AC")"sv, "\xE2\x82\xAC"},
        {R"("\uD83D\uDE00")"sv, "\xF0\x9F\x98\x80"},
        // A high half without a low half stands as its three bytes; what follows decodes on its own.
        {R"("\uD800\u0041")"sv, "\xED\xA0\x80"
                                "A"},
        {R"("\uD800\uD83D\uDE00")"sv, "\xED\xA0\x80\xF0\x9F\x98\x80"},
        {R"("\uDC00")"sv, "\xED\xB0\x80"},
        {R"("\"\\\/\b\f\n\r\t")"sv, "\"\\/\b\f\n\r\t"},
        {"\"raw \x01 and \xE9\""sv, "raw \x01 and \xE9"},
        {"\"cut\0here\""sv, "cut"},
    };
    for (const Case& c : cases) {
        // The table's literals are constant and Parse writes into its source, so each case is read
        // from a copy.
        std::string text(c.text);
        JsonDocument document;
        JsonReader reader;
        ASSERT_TRUE(reader.Parse(text.data(), text.data() + text.size(), document, nullptr)) << c.text;
        // The comparison ends at the first zero byte, which is why the text with a zero inside is
        // expected as "cut".
        EXPECT_STREQ(document.GetRoot()->AsString(), c.bytes) << c.text;
    }
}

TEST(JsonReader, NumbersBecomeIntegersOrDoubles) {
    struct Case {
        const char* text;
        JsonType type;
        double value;
    };
    // Integers end at 9223372036854775799 on either side of zero, a little before the 64-bit
    // limit; from 9223372036854775800 on the token becomes a double. A point or an exponent makes
    // a double even of a whole value such as 1e3. Values out of range do not fail the parse: they
    // become infinity or zero.
    const Case cases[] = {
        {"9223372036854775799", JsonType::Integer, 9223372036854775799.0},
        {"-9223372036854775799", JsonType::Integer, -9223372036854775799.0},
        {"9223372036854775800", JsonType::Double, 9223372036854775800.0},
        {"9223372036854775807", JsonType::Double, 9223372036854775807.0},
        {"123456789012345678901234567890", JsonType::Double, 123456789012345678901234567890.0},
        {"007", JsonType::Integer, 7},
        {"-", JsonType::Integer, 0},
        {"-0", JsonType::Integer, 0},
        {"1e3", JsonType::Double, 1000},
        {"1.5", JsonType::Double, 1.5},
        {"-0.5", JsonType::Double, -0.5},
        {"1.2.3", JsonType::Double, 1.2},
        {"1e", JsonType::Double, 1},
        {"2e+2", JsonType::Double, 200},
        {"0.1", JsonType::Double, 0.1},
        {"1e999", JsonType::Double, std::numeric_limits<double>::infinity()},
        {"-1e999", JsonType::Double, -std::numeric_limits<double>::infinity()},
        {"1e-999", JsonType::Double, 0.0},
        {"4.9e-324", JsonType::Double, 4.9e-324},
    };
    for (const Case& c : cases) {
        const ParseResult result = ParseText(c.text);
        ASSERT_TRUE(result.parsed) << c.text;
        const JsonNode* root = result.document.GetRoot();
        EXPECT_EQ(root->GetType(), c.type) << c.text;
        EXPECT_EQ(root->AsDouble(), c.value) << c.text;
    }
    // The table compares doubles, and 9223372036854775799 has no exact double, so the last digits
    // of the integer are checked separately.
    EXPECT_EQ(ParseText("9223372036854775799").document.GetRoot()->AsInt64(), 9223372036854775799);
}

TEST(JsonReader, TrailingTextAndCommentsAreSkipped) {
    // Reading stops after the first complete value, so the unfinished "{" in the trailing text is
    // no error.
    const ParseResult result =
        ParseText("// lead\n/* a */ {\"a\" : 1 /* b */ , \"c\": [ /* c */ 2 // d\n ] } trailing { garbage");
    ASSERT_TRUE(result.parsed);
    EXPECT_EQ(Compact(*result.document.GetRoot()), R"({"a":1,"c":[2]})");
    for (const char* empty : {"[]", "{}", "[ \n ]", "{\r\n}"}) {
        const ParseResult parsed = ParseText(empty);
        ASSERT_TRUE(parsed.parsed) << empty;
        EXPECT_EQ(parsed.document.GetRoot()->GetChildCount(), 0u) << empty;
    }
}

TEST(JsonReader, DuplicateNamesAreAllKept) {
    const ParseResult result = ParseText(R"({"a":1,"a":2})");
    ASSERT_TRUE(result.parsed);
    EXPECT_EQ(result.document.GetRoot()->GetChildCount(), 2u);
    // A lookup by name gives the first of the equal members, 1 here, not the last.
    EXPECT_EQ(result.document.GetInt64("$.a", 0), 1);
}

TEST(JsonReader, DeepNestingFailsWithOneRecordInsteadOfExhaustingTheStack) {
    const ParseResult deep = ParseText(std::string(100000, '['));
    EXPECT_FALSE(deep.parsed);
    const JsonNode* records = deep.errors.GetArray("$.jsonParseErrors");
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->GetChildCount(), 1u);
    EXPECT_STREQ(records->FirstChild()->GetMemberString("message", ""), "Too many nested arrays or objects.");
    // The column is that of the first bracket past the limit, so the reader gave up there and did
    // not go through the remaining thousands.
    EXPECT_EQ(records->FirstChild()->Find(".token.column")->AsInt64(), kMaxJsonNesting + 1);
    EXPECT_TRUE(deep.document.GetOpenContainers().empty());

    // Exactly the limit still reads.
    const std::string limit = std::string(kMaxJsonNesting, '[') + std::string(kMaxJsonNesting, ']');
    const ParseResult atLimit = ParseText(limit);
    EXPECT_TRUE(atLimit.parsed);
    // Each nested array is one node, so the count shows that no level was lost.
    EXPECT_EQ(atLimit.document.GetNodeCount(), static_cast<uint32_t>(kMaxJsonNesting));
    const std::string objects = std::string(kMaxJsonNesting + 1, '{');
    EXPECT_FALSE(ParseText(objects).parsed);
}

TEST(JsonReader, InPlaceParsePointsIntoTheDocumentsOwnStorage) {
    const std::string json = R"({"name":"va\nlue","list":["x","name"]})";
    JsonDocument document;
    // ClearInPlace has to come before the text is set: it makes the document keep its strings
    // inside that text. Decoding fits there because an escape takes more room than its character,
    // as the two characters of \n become one.
    document.ClearInPlace().SetData(json.data(), json.size());
    JsonReader reader;
    ASSERT_TRUE(reader.ParseBuffer(document, document, nullptr));
    EXPECT_EQ(document.GetState(), JsonState::InPlaceComplete);
    EXPECT_EQ(document.GetDataLen(), static_cast<int32_t>(json.size()));  // nothing was copied in
    const char* value = document.GetString("$.name", nullptr);
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "va\nlue");
    const auto* storage = reinterpret_cast<const char*>(document.GetDataPtr());
    EXPECT_GE(value, storage);
    EXPECT_LT(value, storage + document.GetDataLen());
}

TEST(JsonReader, AnOwnedDocumentParsingItsOwnStorageReadsACopy) {
    // Texts are appended to the storage as they are read, so the source must not be that storage.
    std::string json = "[";
    // Each text is followed by a comma and then by another one, so "last" becomes element 200 and
    // the array has no trailing comma.
    for (int i = 0; i < 200; ++i) json += "\"text number " + std::to_string(i) + "\",";
    json += "\"last\"]";
    JsonDocument document;
    document.SetData(json.data(), json.size());
    JsonReader reader;
    ASSERT_TRUE(reader.ParseBuffer(document, document, nullptr));
    EXPECT_STREQ(document.Find("$[150]")->AsString(), "text number 150");
    EXPECT_STREQ(document.Find("$[200]")->AsString(), "last");
}

TEST(JsonReader, AnOrdinaryParseRewritesItsSource) {
    std::string json = R"(["a\tb"])";
    JsonDocument document;
    JsonReader reader;
    ASSERT_TRUE(reader.Parse(json.data(), json.data() + json.size(), document, nullptr));
    // The decoded string starts where its opening quote stood: of the source ["a\tb"] the first
    // five bytes become "[", "a", a tab, "b" and the closing zero.
    EXPECT_EQ(json.substr(0, 5), "[a\tb" + std::string(1, '\0'));
    EXPECT_EQ(document.GetState(), JsonState::Complete);
}

TEST(JsonReader, StartsWithContainerLooksOnlyAtTheFirstToken) {
    JsonReader reader;
    const auto starts = [&](std::string_view text) {
        return reader.StartsWithContainer(text.data(), text.data() + text.size());
    };
    // Leading blanks and comments are skipped and the container need not be complete. A brace
    // inside a string does not count, because the first token there is the string.
    EXPECT_TRUE(starts(" /* c */ // d\n {"));
    EXPECT_TRUE(starts("[1,"));
    EXPECT_FALSE(starts("\"{\""));
    EXPECT_FALSE(starts("12"));
    EXPECT_FALSE(starts(""));
}

}  // namespace
}  // namespace Kavo
