// Our reader beside RapidJSON (full-precision number parsing): the same text must give the same values, names and
// order under both, and what our writer makes of it must read back to the same tree under both again.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "framework/readers/JsonDocument.h"
#include "framework/readers/JsonReader.h"
#include "framework/readers/JsonWriter.h"

namespace Kavo {
namespace {

/// One value in document order, reduced to what both readers must agree on. Numbers compare by value: a double
/// our writer shortens to "3" reads back as an integer, and RapidJSON types large integers its own way.
struct Entry {
    char kind;  // 'n' null, 's' string, '#' number, 'b' boolean, 'o' object, 'a' array
    std::string name;
    std::string text;
    // Booleans use this field as well, as 1 or 0. The kind letter is then what keeps true apart
    // from the number 1.
    double number = 0.0;
    // Direct children only. Together with document order this fixes the shape of the tree: [[1],2]
    // flattens to counts 2, 1, 0, 0 and [[1,2]] to 1, 2, 0, 0.
    uint32_t children = 0;

    // Numbers are compared exactly, with no tolerance, so a parser that is off in the last bit
    // fails. 0.0 and -0.0 count as equal here, so the sign of a zero is not checked.
    bool operator==(const Entry& other) const {
        return kind == other.kind && name == other.name && text == other.text && number == other.number &&
               children == other.children;
    }
};

// GoogleTest finds this by argument-dependent lookup when it prints entries that differ, so it has
// to stay in the namespace of Entry.
std::ostream& operator<<(std::ostream& stream, const Entry& entry) {
    return stream << entry.kind << " '" << entry.name << "' '" << entry.text << "' " << entry.number << " "
                  << entry.children;
}

// Nodes are stored parent first, then its children in order, so a plain walk by index gives the
// same sequence as the recursion in FlattenPeer.
std::vector<Entry> Flatten(const JsonDocument& document) {
    std::vector<Entry> entries;
    for (uint32_t i = 0; i < document.GetNodeCount(); ++i) {
        // A missing name becomes "", which is also what FlattenPeer gets for the root and for
        // array elements. An unnamed node and a member named "" therefore look alike.
        const JsonNode& node = *document.GetNode(i);
        Entry entry{'n', node.GetName() != nullptr ? node.GetName() : "", "", 0.0, 0};
        switch (node.GetType()) {
            case JsonType::Null:
                break;
            case JsonType::String:
                entry.kind = 's';
                entry.text = node.AsString();
                break;
            case JsonType::Double:
            case JsonType::Integer:
                entry.kind = '#';
                // Integers go through double on both sides. One beyond 2^53, such as
                // 123456789012345678, is compared after rounding to the nearest double.
                entry.number = node.AsDouble();
                break;
            case JsonType::Boolean:
                entry.kind = 'b';
                entry.number = node.AsBool() ? 1 : 0;
                break;
            case JsonType::Object:
                entry.kind = 'o';
                entry.children = node.GetChildCount();
                break;
            case JsonType::Array:
                entry.kind = 'a';
                entry.children = node.GetChildCount();
                break;
        }
        entries.push_back(entry);
    }
    return entries;
}

void FlattenPeer(const rapidjson::Value& value, const std::string& name, std::vector<Entry>& entries) {
    Entry entry{'n', name, "", 0.0, 0};
    if (value.IsString()) {
        entry.kind = 's';
        entry.text.assign(value.GetString(), value.GetStringLength());
    } else if (value.IsNumber()) {
        entry.kind = '#';
        entry.number = value.GetDouble();
    } else if (value.IsBool()) {
        entry.kind = 'b';
        entry.number = value.GetBool() ? 1 : 0;
    } else if (value.IsObject()) {
        entry.kind = 'o';
        entry.children = value.MemberCount();
    } else if (value.IsArray()) {
        entry.kind = 'a';
        entry.children = value.Size();
    }
    // The parent has to go in before its children are visited, or the order would no longer match
    // the node order that Flatten follows.
    entries.push_back(entry);
    if (value.IsObject()) {
        // RapidJSON keeps repeated names as separate members in text order, so
        // {"dup":1,"dup":"two"} gives two entries here and must give two in our document.
        for (const auto& member : value.GetObject()) {
            FlattenPeer(member.value, std::string(member.name.GetString(), member.name.GetStringLength()), entries);
        }
    } else if (value.IsArray()) {
        for (const auto& element : value.GetArray()) FlattenPeer(element, "", entries);
    }
}

std::vector<Entry> PeerEntries(const std::string& text) {
    rapidjson::Document document;
    // Full precision is needed because the default number parsing may miss the nearest double by a
    // little, which the exact comparison would report. Stopping when done ends the parse after the
    // root value, so whatever follows it is not an error.
    document.Parse<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseStopWhenDoneFlag>(text.c_str(), text.size());
    // A fatal assertion needs a function that returns void, so the helpers that return a value use
    // the EXPECT form and carry on.
    EXPECT_FALSE(document.HasParseError()) << text;
    std::vector<Entry> entries;
    FlattenPeer(document, "", entries);
    return entries;
}

// Taken by value because Parse is given pointers to writable characters. The text is gone when the
// function returns, so the document must not depend on it afterwards.
JsonDocument Ours(std::string text) {
    JsonDocument document;
    JsonReader reader;
    EXPECT_TRUE(reader.Parse(text.data(), text.data() + text.size(), document, nullptr)) << text;
    return document;
}

void CrossCheck(const std::string& text) {
    const JsonDocument ours = Ours(text);
    const std::vector<Entry> expected = PeerEntries(text);
    // This also protects the GetRoot dereference below: FlattenPeer adds at least one entry, so
    // equality means our document has a node.
    ASSERT_EQ(Flatten(ours), expected) << text;
    for (bool indented : {false, true}) {
        std::string written;
        JsonWriter(indented).WriteText(written, *ours.GetRoot());
        EXPECT_EQ(Flatten(Ours(written)), expected) << written;
        EXPECT_EQ(PeerEntries(written), expected) << written;
    }
}

/// Random JSON text with every kind of value, escapes, raw UTF-8, blanks and numbers in every notation.
class Generator {
public:
    explicit Generator(uint32_t seed) : mRandom(seed) {}

    std::string Document() {
        std::string text;
        Value(text, 0);
        return text;
    }

private:
    // Gives 0 to n - 1. n must be at least 1, as 0 would wrap the upper bound round to the largest
    // uint32_t.
    uint32_t Below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(mRandom); }

    void Blank(std::string& text) {
        static const char* const kBlanks[] = {"", "", " ", "\n", "\r\n", "\t "};
        text += kBlanks[Below(6)];
    }

    void String(std::string& text) {
        // Each piece is valid inside a JSON string by itself, so they can be joined in any order.
        // The surrogate pair is one piece for that reason: split, its halves could end up apart.
        static const char* const kPieces[] = {
            "a",        "key",          "name", "username", " ",   "\\\"",    "\\\\",    "\\/",
            "\\n",      "\\t",          "\\b",  "\\f",      "\\r", "\\u00e9", "\\u20AC", "\\uD83D\\uDE00",
            "\xC3\xA9", "\xE6\x97\xA5", "$",    ".",        "[0]", "'",
        };
        text += '"';
        for (uint32_t i = Below(6); i > 0; --i) text += kPieces[Below(sizeof kPieces / sizeof kPieces[0])];
        text += '"';
    }

    void Number(std::string& text) {
        switch (Below(6)) {
            case 0:
                text += std::to_string(static_cast<int64_t>(mRandom()) - 2147483648LL);
                break;
            case 1:
                // High and low halves together cover the whole uint64_t range, up to
                // 18446744073709551615, so many of these do not fit int64_t.
                text += std::to_string(mRandom() * uint64_t{4294967296} + mRandom());
                break;
            case 2:
                text += std::to_string(Below(1000)) + "." + std::to_string(Below(1000000));
                break;
            case 3:
                // Exponents stay below 300, so the largest magnitude is 99e299, still within the
                // range of a double.
                text += "-" + std::to_string(Below(100)) + "e" + (Below(2) ? "-" : "+") + std::to_string(Below(300));
                break;
            case 4:
                text += std::to_string(Below(10)) + "." + std::to_string(mRandom()) + "E" + std::to_string(Below(20));
                break;
            default:
                text += Below(2) ? "0" : "-0.0";
                break;
        }
    }

    void Value(std::string& text, int depth) {
        Blank(text);
        // Past depth 5 only kinds 0 to 4, the scalars, can be drawn. This is what ends the
        // recursion: containers occur at depths 0 to 5 and nothing lies deeper than 6.
        const uint32_t kind = depth > 5 ? Below(5) : Below(7);
        switch (kind) {
            case 0:
                text += "null";
                break;
            case 1:
                text += Below(2) ? "true" : "false";
                break;
            case 2:
                String(text);
                break;
            case 3:
            case 4:
                Number(text);
                break;
            case 5:
                text += '[';
                for (uint32_t i = 0, n = Below(5); i < n; ++i) {
                    if (i > 0) text += ',';
                    Value(text, depth + 1);
                }
                Blank(text);
                text += ']';
                break;
            default:
                text += '{';
                for (uint32_t i = 0, n = Below(5); i < n; ++i) {
                    if (i > 0) text += ',';
                    Blank(text);
                    // Names come from the same few pieces as values, zero to five of them, so
                    // empty and repeated names turn up too.
                    String(text);
                    Blank(text);
                    text += ':';
                    Value(text, depth + 1);
                }
                Blank(text);
                text += '}';
                break;
        }
        Blank(text);
    }

    std::mt19937 mRandom;
};

TEST(JsonCrossCheck, HandWrittenDocumentsReadAlikeUnderBothReaders) {
    const char* documents[] = {
        R"({"statusCode":200,"basicAuth":{"username":"u","password":"p"},"sst":["a","b"],"ttl":3600.5})",
        R"({"Throttles":[{"name":"metrics","rate":0.25,"burst":10},{"name":"errors","rate":1e-3,"burst":-1}]})",
        R"([{"url":"https://example.invalid/a?b=c&d=e","path":"/news/1.0","params":{"lang":"en-US","v":2}}])",
        R"({"dup":1,"dup":"two","":null,"nested":{"deeper":{"deepest":[[],{},[[]]]}}})",
        R"({"text":"tab\there \"quoted\" back\\slash \/ \u00e9\u20ac \ud83d\ude00 \u0001"})",
        R"([0,-0,7,-7,1.5,-1.5e+10,2E-5,123456789012345678,9223372036854775807,-9223372036854775808,1e308,5e-324])",
        R"("just a string")",
        "  \r\n\t[ true , false , null ]  ",
    };
    for (const char* text : documents) CrossCheck(text);
}

TEST(JsonCrossCheck, GeneratedDocumentsReadAlikeUnderBothReaders) {
    // Fixed seeds make a failure repeatable, and the trace adds the seed to the failure message.
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        Generator generator(seed);
        const std::string text = generator.Document();
        SCOPED_TRACE(seed);
        CrossCheck(text);
        // A fatal assertion inside CrossCheck leaves only that function, so the loop has to ask
        // for itself whether to stop.
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace Kavo
