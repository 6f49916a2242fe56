/*
 * Builds small JsonDocument trees, writes them with JsonWriter and compares the result with the
 * exact text expected. The tests go through the writer's different outputs: a stream, a string, a
 * Buffer, and the text of a lone double. Begin and End calls on a document must pair up before its
 * root is written. One test also sends the text back through JsonReader to show that doubles
 * survive the trip.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "framework/readers/JsonDocument.h"
#include "framework/readers/JsonReader.h"
#include "framework/readers/JsonWriter.h"

namespace Kavo {
namespace {

std::string Written(const JsonNode& node, bool indented) {
    std::ostringstream stream;
    JsonWriter(indented).WriteValue(stream, node);
    return stream.str();
}

TEST(JsonWriter, CompactAndIndentedStyles) {
    JsonDocument document;
    document.BeginObject();
    document.AddInt64("a", 1);
    document.BeginArray("b");
    // Array elements have no name, so nullptr is passed. An empty name is something else: the
    // escaping test passes "" and expects the member to be written as "":.
    document.AddInt64(nullptr, 1);
    document.AddInt64(nullptr, 2);
    document.EndArray();
    document.BeginObject("c");
    document.EndObject();
    document.EndObject();
    EXPECT_EQ(Written(*document.GetRoot(), false), R"({"a":1,"b":[1,2],"c":{}})");
    EXPECT_EQ(Written(*document.GetRoot(), true),
              "{\n   \"a\" : 1,\n   \"b\" : [\n      1,\n      2\n   ],\n   \"c\" : {\n   }\n}\n");

    const JsonDocument empty(JsonRootKind::Object);
    EXPECT_EQ(Written(*empty.GetRoot(), true), "{\n}\n");
    EXPECT_EQ(Written(*empty.GetRoot(), false), "{}");
}

TEST(JsonWriter, StringsAndNamesAreEscaped) {
    JsonDocument document;
    document.BeginObject();
    // Quotes, backslashes and control characters must be escaped, 0x7F included, while the slash
    // and the two-byte UTF-8 character pass through as they are.
    document.AddString("q\"name", "\"\\\t\x01\x7F/\xC3\xA9\b\f\n\r");
    document.AddInt64("after", 12);
    document.AddString("", "empty name");
    document.EndObject();
    EXPECT_EQ(Written(*document.GetRoot(), false),
              "{\"q\\\"name\":\"\\\"\\\\\\t\\u0001\\u007f/\xC3\xA9\\b\\f\\n\\r\",\"after\":12,\"\":\"empty name\"}");
}

TEST(JsonWriter, DoublesTakeTheShortestTextThatReadsBack) {
    struct Case {
        double value;
        const char* text;
    };
    // Whole numbers lose their fraction, so 3.0 becomes "3". JSON has no infinity or NaN, so these
    // are written as null.
    const Case cases[] = {
        {3.0, "3"},
        {0.1, "0.1"},
        {1e20, "1e+20"},
        {1234567.0, "1234567"},
        {1700000000.5, "1700000000.5"},
        {-2.5e-7, "-2.5e-07"},
        {100.0, "100"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
        {std::nan(""), "null"},
    };
    for (const Case& c : cases) {
        std::string text;
        JsonWriter::WriteDouble(text, c.value);
        EXPECT_EQ(text, c.text) << c.value;
    }
}

TEST(JsonWriter, WrittenDoublesReadBackUnchanged) {
    // Doubles across the range, written and read again, come back bit for bit (as doubles or as equal integers).
    uint64_t state = 88172645463325252ull;
    for (int i = 0; i < 20000; ++i) {
        // An xorshift step: a state that isn't zero never becomes zero, and the fixed start gives
        // the same values on each run.
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const double value = std::bit_cast<double>(state);
        // Infinities and NaNs are written as null and could not come back as numbers.
        if (!std::isfinite(value)) continue;
        std::string text;
        JsonWriter::WriteDouble(text, value);
        JsonDocument document;
        JsonReader reader;
        ASSERT_TRUE(reader.Parse(text.data(), text.data() + text.size(), document, nullptr)) << text;
        const double back = document.GetRoot()->AsDouble();
        // 0.0 and -0.0 compare equal though their bits differ, so a zero may lose its sign here.
        if (value == 0.0) {
            EXPECT_EQ(back, 0.0);
        } else {
            EXPECT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(value)) << text;
        }
    }
}

TEST(JsonWriter, WriteReplacesTheBuffersContents) {
    JsonDocument document(JsonRootKind::Array);
    Buffer buffer;
    // The 12 old bytes are longer than the 2 expected, so leftovers would show in the length.
    buffer.SetData("old contents", 12);
    JsonWriter().Write(buffer, *document.GetRoot());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.GetDataPtr()), buffer.GetDataLen()), "[]");
}

TEST(JsonWriter, AnyDepthIsWritten) {
    JsonDocument document;
    constexpr int kDepth = 5000;
    // Each array opens inside the one before, giving 5000 opening brackets followed by 5000
    // closing ones.
    for (int i = 0; i < kDepth; ++i) document.BeginArray();
    for (int i = 0; i < kDepth; ++i) document.EndArray();
    std::string text;
    JsonWriter().WriteText(text, *document.GetRoot());
    EXPECT_EQ(text, std::string(kDepth, '[') + std::string(kDepth, ']'));
}

}  // namespace
}  // namespace Kavo
