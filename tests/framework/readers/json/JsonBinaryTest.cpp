/*
 * Checks the binary form that JsonDocument saves to a Buffer and loads back. The form is a tag, a
 * version and the length of the text block, then the block itself, a node count and the nodes,
 * which refer to their texts by offset. Round trips compare documents node by node or as compact
 * JSON, and older versions are written by hand. Damaged or shortened forms have to be refused and
 * leave the document empty. Saving also packs the document's own text storage, so several tests
 * look at the document after the save as well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/readers/JsonDocument.h"
#include "framework/readers/JsonReader.h"
#include "framework/readers/JsonWriter.h"

namespace Kavo {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes BytesOf(const Buffer& buffer) {
    const uint8_t* data = buffer.GetDataPtr();
    // A null data pointer is taken as no bytes, which avoids building a range from it.
    return data == nullptr ? Bytes{} : Bytes(data, data + buffer.GetDataLen());
}

Buffer BufferOf(const Bytes& bytes) {
    Buffer buffer;
    buffer.SetData(bytes);
    return buffer;
}

std::string Compact(const JsonDocument& document) {
    std::string text;
    // A document without a root gives an empty text, since there is no node to write.
    if (document.GetRoot() != nullptr) JsonWriter().WriteText(text, *document.GetRoot());
    return text;
}

JsonDocument Parsed(std::string text) {
    JsonDocument document;
    JsonReader reader;
    // The text is gone once this returns, so the tests rely on the document holding its names and
    // strings itself.
    EXPECT_TRUE(reader.Parse(text.data(), text.data() + text.size(), document, nullptr));
    return document;
}

/// A form written by hand, field by field, for the older versions.
struct Form {
    Buffer buffer;
    // Only the part that all versions share is written here. The test has to go on with the node
    // count and then each node, in the field widths of its version.
    explicit Form(int32_t version, const std::string& texts = "") {
        buffer.WriteLong(0x4B564A42);
        buffer.WriteLong(version);
        buffer.WriteLong(static_cast<int32_t>(texts.size()));
        buffer.WriteBytes(texts.data(), texts.size());
    }
};

void ExpectSameNodes(const JsonDocument& a, const JsonDocument& b) {
    // The count is asserted first because the loop dereferences the nodes of both documents by the
    // same index.
    ASSERT_EQ(a.GetNodeCount(), b.GetNodeCount());
    for (uint32_t i = 0; i < a.GetNodeCount(); ++i) {
        const JsonNode& x = *a.GetNode(i);
        const JsonNode& y = *b.GetNode(i);
        EXPECT_EQ(x.GetType(), y.GetType()) << i;
        // The substitute text keeps a missing name distinct from an empty one and avoids passing
        // on null names.
        EXPECT_STREQ(x.GetName() ? x.GetName() : "<none>", y.GetName() ? y.GetName() : "<none>") << i;
        EXPECT_STREQ(x.AsString(), y.AsString()) << i;
        if (x.GetType() != JsonType::String) {
            EXPECT_EQ(x.AsInt64(), y.AsInt64()) << i;
        }
    }
}

TEST(JsonBinary, AnEmptyDocumentSavesAsSixteenBytes) {
    JsonDocument document;
    Buffer buffer;
    document.SaveToBuffer(buffer);
    // These are four 32-bit fields, low byte first: the tag, version 3, a text length of zero and
    // a node count of zero.
    EXPECT_EQ(BytesOf(buffer), (Bytes{0x42, 0x4A, 0x56, 0x4B, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The target starts with content, so the load has to replace it and not merely succeed.
    JsonDocument loaded = Parsed("[1]");
    ASSERT_TRUE(loaded.LoadFromBuffer(buffer));
    EXPECT_TRUE(loaded.IsEmpty());
    EXPECT_EQ(loaded.GetState(), JsonState::Complete);
}

TEST(JsonBinary, SaveThenLoadGivesTheSameNodes) {
    // The first text covers every kind of value, with texts that are tails of others and a number
    // too large for 32 bits.
    const char* texts[] = {
        R"({"name":"username","username":"name","n":[1,-2.5,true,false,null,{"deep":["", "x"]}],"big":9000000000})",
        "[1,2,3]",
        R"("a string root")",
        "17",
    };
    for (const char* text : texts) {
        JsonDocument document = Parsed(text);
        Buffer buffer;
        document.SaveToBuffer(buffer);
        JsonDocument loaded;
        ASSERT_TRUE(loaded.LoadFromBuffer(buffer)) << text;
        ExpectSameNodes(document, loaded);
        EXPECT_EQ(Compact(loaded), Compact(document));
        // After a load the storage holds the packed texts and nothing else.
        EXPECT_EQ(loaded.GetPackedTextLength(), loaded.GetDataLen());
    }
}

TEST(JsonBinary, TheTextBlockHoldsEachTextOnce) {
    JsonDocument document = Parsed(R"({"username":"name","name":"again"})");
    Buffer buffer;
    document.SaveToBuffer(buffer);
    // The tag and the version are read past, so that ReadBuffer starts at the length in front of
    // the texts.
    buffer.ReadLong();
    buffer.ReadLong();
    Bytes texts;
    buffer.ReadBuffer(texts);
    // The leading zero, "username" and "again": "name" is found as the tail of "username".
    const std::string expected("\0username\0again\0", 16);
    // The length of 16 is given because the text holds zeros: 1 + 9 + 6. A text ends at the next
    // zero, so offset 5, inside "username", reads as "name".
    EXPECT_EQ(std::string(texts.begin(), texts.end()), expected);
}

TEST(JsonBinary, AnEmptyNameLoadsUnnamedAndAnEmptyStringAsEmpty) {
    JsonDocument document = Parsed(R"({"":"","k":""})");
    Buffer buffer;
    document.SaveToBuffer(buffer);
    JsonDocument loaded;
    ASSERT_TRUE(loaded.LoadFromBuffer(buffer));
    // A name that was empty comes back as no name at all, while an empty string value stays a
    // string.
    EXPECT_EQ(loaded.GetRoot()->FirstChild()->GetName(), nullptr);
    EXPECT_STREQ(loaded.GetRoot()->FirstChild()->AsString(), "");
    EXPECT_TRUE(loaded.GetRoot()->FirstChild()->IsString());
    EXPECT_STREQ(loaded.GetString("$.k", "missing"), "");
}

TEST(JsonBinary, AnInPlaceDocumentSavesPackedAndEndsComplete) {
    const std::string json = R"( {"key" : "value", "list": ["key", "other\tvalue"]} )";
    JsonDocument document;
    // The JSON goes into the document's own storage, and the document is then both source and
    // target of the parse. This has to come before ParseBuffer, which finds its input there.
    document.ClearInPlace().SetData(json.data(), json.size());
    JsonReader reader;
    ASSERT_TRUE(reader.ParseBuffer(document, document, nullptr));
    ASSERT_EQ(document.GetState(), JsonState::InPlaceComplete);
    Buffer buffer;
    document.SaveToBuffer(buffer);
    // Saving changes the document itself: its texts move out of the JSON they were parsed in, into
    // a packed block.
    EXPECT_EQ(document.GetState(), JsonState::Complete);
    // The length is 1 + 4 + 6 + 5 + 12 = 28. The second "key" shares the first one's bytes, and
    // the escape has become a single tab.
    const std::string packed("\0key\0value\0list\0other\tvalue\0", 28);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(document.GetDataPtr()), document.GetDataLen()), packed);
    EXPECT_EQ(document.GetPackedTextLength(), 28);
    EXPECT_STREQ(document.GetString("$.list[1]", ""), "other\tvalue");

    // A string root, whose text starts at the storage's first byte, packs too.
    const std::string root = R"("root")";
    JsonDocument single;
    single.ClearInPlace().SetData(root.data(), root.size());
    ASSERT_TRUE(reader.ParseBuffer(single, single, nullptr));
    Buffer singleForm;
    single.SaveToBuffer(singleForm);
    EXPECT_STREQ(single.GetRoot()->AsString(), "root");
    JsonDocument loaded;
    ASSERT_TRUE(loaded.LoadFromBuffer(singleForm));
    EXPECT_STREQ(loaded.GetRoot()->AsString(), "root");
}

TEST(JsonBinary, RemovedNodesAreCompactedAwayOnSave) {
    JsonDocument document = Parsed(R"({"keep":"this","drop":"that text"})");
    // Two nodes stay, the root and "keep". The root has to be ended again before the save, since
    // its extent has changed.
    document.Truncate(2);
    document.EndObject();
    Buffer buffer;
    document.SaveToBuffer(buffer);
    // The dropped name and its value are gone from the storage too, leaving 1 + 5 + 5 = 11 bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(document.GetDataPtr()), document.GetDataLen()),
              std::string("\0keep\0this\0", 11));
    JsonDocument loaded;
    ASSERT_TRUE(loaded.LoadFromBuffer(buffer));
    EXPECT_EQ(Compact(loaded), R"({"keep":"this"})");
}

TEST(JsonBinary, ADocumentStillBeingBuiltSavesWhatItHolds) {
    JsonDocument document;
    document.BeginObject();
    document.AddString("a", "b");
    Buffer buffer;
    document.SaveToBuffer(buffer);
    // The save does not finish the document; the object is still open and could take more members.
    EXPECT_EQ(document.GetState(), JsonState::Open);
    JsonDocument loaded;
    ASSERT_TRUE(loaded.LoadFromBuffer(buffer));
    EXPECT_STREQ(loaded.GetString("$.a", ""), "b");
}

TEST(JsonBinary, OlderVersionsWidenTheirFields) {
    // Version 2: [ -1 ] with a 32-bit integer and 16-bit counts whose span counts the array itself.
    Form two(2);
    two.buffer.WriteLong(2);
    two.buffer.WriteLong(0);
    two.buffer.WriteInt8(6);
    two.buffer.WriteShort(1);
    two.buffer.WriteShort(2);
    two.buffer.WriteLong(0);
    two.buffer.WriteInt8(3);
    two.buffer.WriteLong(-1);  // 0xFFFFFFFF
    JsonDocument loaded;
    ASSERT_TRUE(loaded.LoadFromBuffer(two.buffer));
    // The 32-bit value is widened with its sign; without it this would read 4294967295.
    EXPECT_EQ(loaded.Find("$[0]")->AsInt64(), -1);
    EXPECT_EQ(loaded.GetRoot()->GetSpan(), 2u);

    // Version 1 (and any negative version): a stored span of 3 leaves out the container, so it loads as 4.
    for (int32_t version : {1, 0, -7}) {
        // The text block puts "k" at offset 1, and both members use it, so a repeated name has to
        // load as well.
        Form one(version, std::string("\0k\0", 3));
        one.buffer.WriteLong(4);
        one.buffer.WriteLong(0);
        one.buffer.WriteInt8(5);
        one.buffer.WriteShort(2);
        one.buffer.WriteShort(3);
        // From here on come the members: a true stored in one byte, then an array whose stored
        // span of 1 covers just its null and loads as 2.
        one.buffer.WriteLong(1);
        one.buffer.WriteInt8(4);
        one.buffer.WriteInt8(1);
        one.buffer.WriteLong(1);
        one.buffer.WriteInt8(6);
        one.buffer.WriteShort(1);
        one.buffer.WriteShort(1);
        one.buffer.WriteLong(0);
        one.buffer.WriteInt8(0);
        JsonDocument old;
        ASSERT_TRUE(old.LoadFromBuffer(one.buffer)) << version;
        EXPECT_EQ(old.GetRoot()->GetSpan(), 4u);
        EXPECT_EQ(Compact(old), R"({"k":true,"k":[null]})");
    }
}

TEST(JsonBinary, MalformedFormsLoadNothing) {
    JsonDocument source = Parsed(R"({"a":"text","b":[1,2]})");
    Buffer good;
    source.SaveToBuffer(good);
    const Bytes bytes = BytesOf(good);
    // Layout: tag 0-3, version 4-7, text length 8-11, texts 12-21 ("\0a\0text\0b\0"), node count 22-25, then the
    // root (name 26-29, type 30, child count 31-34, span 35-38), a (39-42, 43, value 44-47), b (48-51, 52, child
    // count 53-56, span 57-60), and the two integers.
    ASSERT_EQ(bytes[12], 0);
    struct Case {
        const char* what;
        size_t at;
        std::vector<uint8_t> replacement;
    };
    // Each row replaces bytes at one place and leaves the rest valid. The texts take 10 bytes, so
    // offset 10 is the first one outside. There are five nodes, and b is the third with a span of
    // 3, so raising its span to 4 reaches past the end of the root.
    const Case cases[] = {
        {"wrong tag", 0, {0x43}},
        {"version above 3", 4, {4}},
        {"texts longer than the bytes left", 8, {0xFF, 0x00, 0x00, 0x00}},
        {"negative texts length", 8, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"texts not starting with zero", 12, {'x'}},
        {"texts not ending with zero", 21, {'x'}},
        {"negative node count", 22, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"node count beyond the bytes", 22, {0x00, 0x00, 0x01, 0x00}},
        {"name offset past the texts", 39, {10, 0, 0, 0}},
        {"negative name offset", 39, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"string offset past the texts", 44, {200, 0, 0, 0}},
        {"type 9", 43, {9}},
        {"negative type", 43, {0xFF}},
        {"span past the node count", 35, {9, 0, 0, 0}},
        {"span of zero", 35, {0, 0, 0, 0}},
        {"child count that does not match the span", 31, {3, 0, 0, 0}},
        {"child span past its parent", 57, {4, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Bytes damaged = bytes;
        std::copy(c.replacement.begin(), c.replacement.end(), damaged.begin() + static_cast<ptrdiff_t>(c.at));
        Buffer buffer = BufferOf(damaged);
        // Loading over existing content shows that a refused form also clears what was there
        // before.
        JsonDocument loaded = Parsed("[true]");
        EXPECT_FALSE(loaded.LoadFromBuffer(buffer)) << c.what;
        EXPECT_TRUE(loaded.IsEmpty()) << c.what;
        EXPECT_EQ(loaded.GetState(), JsonState::Complete) << c.what;
    }
    // Every shorter beginning of the form is tried, down to no bytes at all when cut reaches the
    // full size.
    for (size_t cut = 1; cut <= bytes.size(); ++cut) {
        Buffer buffer = BufferOf(Bytes(bytes.begin(), bytes.end() - static_cast<ptrdiff_t>(cut)));
        JsonDocument loaded;
        EXPECT_FALSE(loaded.LoadFromBuffer(buffer)) << "cut " << cut;
        EXPECT_TRUE(loaded.IsEmpty());
    }
    // The same bytes undamaged do load, so the refusals above come from the damage.
    Buffer intact = BufferOf(bytes);
    JsonDocument loaded;
    EXPECT_TRUE(loaded.LoadFromBuffer(intact));
}

TEST(JsonBinary, FormsNestedTooDeepDoNotLoad) {
    // The limit itself still loads and one level more does not. The arrays are built by calls, not
    // parsed, so it is the load that has to check the depth.
    for (const auto& [depth, loads] : {std::pair{kMaxJsonNesting, true}, std::pair{kMaxJsonNesting + 1, false}}) {
        JsonDocument document;
        for (int i = 0; i < depth; ++i) document.BeginArray();
        for (int i = 0; i < depth; ++i) document.EndArray();
        Buffer buffer;
        document.SaveToBuffer(buffer);
        JsonDocument loaded;
        EXPECT_EQ(loaded.LoadFromBuffer(buffer), loads) << depth;
    }
}

TEST(JsonBinary, SeveralFormsFollowOneAnotherInABuffer) {
    JsonDocument first = Parsed(R"({"x":1})");
    JsonDocument second = Parsed(R"(["y"])");
    Buffer buffer;
    first.SaveToBuffer(buffer);
    second.SaveToBuffer(buffer);
    JsonDocument a;
    JsonDocument b;
    // Each load has to stop exactly at the end of its own form, because the next one starts
    // reading there; the loads therefore follow the order of the saves.
    ASSERT_TRUE(a.LoadFromBuffer(buffer));
    ASSERT_TRUE(b.LoadFromBuffer(buffer));
    EXPECT_EQ(Compact(a), R"({"x":1})");
    EXPECT_EQ(Compact(b), R"(["y"])");
}

}  // namespace
}  // namespace Kavo
