// The reader's fast road beside its plain reading: for every text, read in place and into an ordinary document,
// both must give the same result, the same nodes (names and strings at the same places of the storage), the same
// error records and the same rewritten source, byte for byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "framework/readers/JsonDocument.h"
#include "framework/readers/JsonReader.h"
#include "framework/readers/JsonWriter.h"

namespace Kavo {
namespace {

/// Everything one read leaves behind. Texts are kept as their offsets into the bytes read (or -1 outside them,
/// for texts an ordinary document copied) and their characters.
struct Reading {
    bool parsed = false;
    std::vector<std::string> nodes;
    std::string bytes;
    std::string errors;
};

std::string DescribeText(const char* text, const char* base, size_t length) {
    if (text == nullptr) return "none";
    const bool inside = text >= base && text < base + length;
    return (inside ? std::to_string(text - base) : std::string("-1")) + ":" + text;
}

std::vector<std::string> DescribeNodes(const JsonDocument& document, const char* base, size_t length) {
    std::vector<std::string> nodes;
    for (uint32_t i = 0; i < document.GetNodeCount(); ++i) {
        const JsonNode& node = *document.GetNode(i);
        std::string line =
            std::to_string(static_cast<int>(node.GetType())) + " " + DescribeText(node.GetName(), base, length) + " ";
        if (node.IsString()) {
            line += DescribeText(node.AsString(), base, length);
        } else if (node.IsContainer()) {
            line += std::to_string(node.GetChildCount()) + "/" + std::to_string(node.GetSpan());
        } else {
            line += std::to_string(node.AsInt64());  // the raw value: a double's bits, an integer, a boolean
        }
        nodes.push_back(line);
    }
    return nodes;
}

std::string DescribeErrors(const JsonDocument& errors) {
    std::string text;
    if (errors.GetRoot() != nullptr) JsonWriter(false).WriteText(text, *errors.GetRoot());
    return text;
}

/// Read in place: the text is the document's own storage. With `outer` the document already holds an open
/// array, which the value joins.
Reading ReadInPlace(const std::string& text, bool plain, bool outer) {
    Reading reading;
    JsonDocument document;
    document.ClearInPlace().WriteBytes(text.data(), text.size());
    if (outer) document.BeginArray();
    JsonDocument errors;
    errors.BeginObject();
    JsonReader reader;
    reader.SetPlainReading(plain);
    reading.parsed = reader.ParseBuffer(document, document, &errors);
    errors.EndObject();
    if (outer) document.EndArray();
    const auto* base = reinterpret_cast<const char*>(document.GetDataPtr());
    const auto length = static_cast<size_t>(document.GetDataLen());
    reading.nodes = DescribeNodes(document, base, length);
    if (base != nullptr) reading.bytes.assign(base, length);
    reading.errors = DescribeErrors(errors);
    return reading;
}

/// Read into an ordinary document, which copies every text out of the source it rewrites.
Reading ReadCopied(const std::string& text, bool plain) {
    Reading reading;
    std::string source = text;
    JsonDocument document;
    JsonDocument errors;
    errors.BeginObject();
    JsonReader reader;
    reader.SetPlainReading(plain);
    reading.parsed = reader.Parse(source.data(), source.data() + source.size(), document, &errors);
    errors.EndObject();
    reading.nodes = DescribeNodes(document, source.data(), source.size());
    reading.bytes = source;
    reading.errors = DescribeErrors(errors);
    return reading;
}

void ExpectSame(const Reading& fast, const Reading& plain, const std::string& text, const char* road) {
    EXPECT_EQ(fast.parsed, plain.parsed) << road << ": " << text;
    EXPECT_EQ(fast.nodes, plain.nodes) << road << ": " << text;
    EXPECT_EQ(fast.bytes, plain.bytes) << road << ": " << text;
    EXPECT_EQ(fast.errors, plain.errors) << road << ": " << text;
}

void ExpectSameReading(const std::string& text) {
    ExpectSame(ReadInPlace(text, false, false), ReadInPlace(text, true, false), text, "in place");
    ExpectSame(ReadInPlace(text, false, true), ReadInPlace(text, true, true), text, "in place, in an array");
    ExpectSame(ReadCopied(text, false), ReadCopied(text, true), text, "copied");
}

TEST(JsonFastRoad, EdgeTextsReadAsThePlainReadingReadsThem) {
    const std::vector<std::string> texts = {
        "",
        " ",
        "{}",
        "[]",
        "[ ]",
        "{ }",
        "\"\"",
        "\"a\"",
        "0",
        "-",
        "--1",
        "-0.5",
        "1.2.3",
        "1e3",
        "007",
        "9223372036854775807",
        "9223372036854775799",
        "-9223372036854775808",
        "-9223372036854775799",
        "true",
        "tru",
        "fals",
        "nul",
        "null",
        "[true,false,null]",
        "[1,]",
        "{\"a\":1,}",
        "{\"a\" :1}",
        "{\"a\": 1 , \"b\":2}",
        "{\"a\"/*c*/:1}",
        "{\"a\":1/*c*/,\"b\":2}",
        "[1 // line\n,2]",
        "[/*only*/]",
        "{\"a\":[1,{\"b\":[]}],\"c\":{}}",
        "\"\\u00e9\"",
        "\"\\ud83d\\ude00\"",
        "\"\\ud83dx\"",
        "\"\\ud83d\\u0041\"",
        "\"\\u12\"",
        "\"\\uzzzz\"",
        "\"\\q\"",
        "\"a\\\"b\"",
        "\"a\\\\\"",
        "\"\\",
        "\"abc",
        "[\"abc",
        "{\"abc",
        "{\"a\":\"b",
        "\"a\tb\"",
        "\"a\nb\" x",
        "[\"a\r\nb\",\n\"c\"\r\n,\r\"d\" ,]",
        std::string("\"a\0b\"", 5),
        std::string("[1,\0]", 5),
        std::string("{\"a\\\0\":1}", 9),
        "\"\\\n\"",
        "[\"\xc3\xa9\",\"\xe2\x82\xac\"]",
        "{\"a\":1}trailing",
        "{\"a\":1e400,\"b\":-1e-400,\"c\":0.1,\"d\":123456789012345678901234567890}",
    };
    for (const std::string& text : texts) ExpectSameReading(text);
    // Escaped strings longer than the fast road decodes in one pass, with the escapes before and past that length.
    for (const size_t run : {62, 63, 64, 65, 70}) {
        const std::string plain(run, 'a');
        ExpectSameReading("[\"" + plain + "\\n\"]");
        ExpectSameReading("[\"\\n" + plain + "\\t\\u00e9\",\"\\q" + plain + "\"]");
        ExpectSameReading("[\"\\n" + plain + "\\ud83d\\ude00\"]");
    }
}

TEST(JsonFastRoad, SpecialsAtEveryPlaceOfAVectorReadAlike) {
    // A quote, a backslash, an escape, a line break or a zero byte at every offset around two vector widths, in
    // strings that end at the text's last byte or run on past it.
    const std::vector<std::string> specials = {"\"", "\\\"", "\\n", "\\u00e9", "\n", "\t", std::string(1, '\0'), "x"};
    for (size_t before = 0; before <= 40; ++before) {
        for (const std::string& special : specials) {
            for (const size_t after : {0, 1, 7, 8, 9, 15, 16, 17}) {
                const std::string body = std::string(before, 'a') + special + std::string(after, 'b');
                ExpectSameReading("\"" + body + "\"");
                ExpectSameReading("\"" + body);
                ExpectSameReading("{\"" + body + "\":[\"" + body + "\"]}");
            }
        }
    }
}

TEST(JsonFastRoad, RandomTextsAndEveryCutOfThemReadAlike) {
    std::mt19937 random(20261229);
    const std::vector<std::string> pieces = {"{",
                                             "}",
                                             "[",
                                             "]",
                                             ",",
                                             ":",
                                             " ",
                                             "\n",
                                             "\r\n",
                                             "\"name\"",
                                             "\"a long string of plain text here\"",
                                             "\"esc\\\"aped\\n\\u00e9\"",
                                             "12",
                                             "-7",
                                             "3.25",
                                             "1e-3",
                                             "9223372036854775808",
                                             "true",
                                             "false",
                                             "null",
                                             "/* c */",
                                             "// c\n",
                                             "\"\\ud83d\\ude00\"",
                                             "x",
                                             "\"\t\"",
                                             "--",
                                             "."};
    for (int round = 0; round < 400; ++round) {
        std::string text;
        // Mostly well-formed shapes, with a stray piece now and then.
        const int members = static_cast<int>(random() % 6);
        text += "{";
        for (int i = 0; i < members; ++i) {
            if (i > 0) text += ",";
            text += "\"m" + std::to_string(i) + "\":";
            const int length = static_cast<int>(random() % 5);
            text += "[";
            for (int j = 0; j < length; ++j) {
                if (j > 0) text += ",";
                text += pieces[random() % pieces.size()];
                if (random() % 4 == 0) text += pieces[random() % pieces.size()];
            }
            text += "]";
        }
        text += "}";
        ExpectSameReading(text);
        if (round % 20 == 0) {
            for (size_t cut = 0; cut < text.size(); ++cut) ExpectSameReading(text.substr(0, cut));
        }
    }
}

TEST(JsonFastRoad, NestingAtTheLimitReadsAlike) {
    for (int depth : {kMaxJsonNesting - 1, kMaxJsonNesting, kMaxJsonNesting + 1}) {
        ExpectSameReading(std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'));
        ExpectSameReading(std::string(static_cast<size_t>(depth), '['));
    }
}

}  // namespace
}  // namespace Kavo
