/*
 * Exercises a JSON document held as one flat array of nodes, parent before children, beside a
 * shared storage for names and texts. Documents come either from Begin, Add and End calls, which
 * must nest like the JSON they describe, or from text through the reader. The tests then check
 * spans and child counts, path lookup and typed getters, sharing and copying of texts, and output
 * as plain text or query string. Several cut a document short with Truncate and go on building,
 * which works because the containers that lost nodes are open again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "framework/readers/JsonDocument.h"
#include "framework/readers/JsonReader.h"

namespace Kavo {
namespace {

/// {"a": 1, "b": [1]} built by events.
JsonDocument SmallObject() {
    // The nodes land at index 0 for the object, 1 for "a", 2 for "b" and 3 for the array's
    // element. The truncation tests below count on this order.
    JsonDocument document;
    document.BeginObject();
    document.AddInt64("a", 1);
    document.BeginArray("b");
    document.AddInt64(nullptr, 1);
    document.EndArray();
    document.EndObject();
    return document;
}

// By value, since the reader wants writable characters. The tests read the document after this
// text is gone, so it has to hold its own copy of names and strings.
JsonDocument Parsed(std::string text) {
    JsonDocument document;
    JsonReader reader;
    EXPECT_TRUE(reader.Parse(text.data(), text.data() + text.size(), document, nullptr)) << text;
    return document;
}

TEST(JsonDocument, BuildingAnObjectLaysOutSpansAndChildCounts) {
    const JsonDocument document = SmallObject();
    ASSERT_EQ(document.GetNodeCount(), 4u);
    const JsonNode* root = document.GetRoot();
    EXPECT_TRUE(root->IsObject());
    EXPECT_EQ(root->GetChildCount(), 2u);
    // A span counts the node itself and everything below it: object, "a", "b" and the element make
    // 4, while the array with its one element makes 2.
    EXPECT_EQ(root->GetSpan(), 4u);
    const JsonNode* array = root->FirstChild()->Next();
    EXPECT_STREQ(array->GetName(), "b");
    EXPECT_EQ(array->GetChildCount(), 1u);
    EXPECT_EQ(array->GetSpan(), 2u);
    // One past the last node of the subtree, so it serves as the end of a walk and must not be
    // read as a node.
    EXPECT_EQ(root->End(), document.GetNode(0) + 4);
    EXPECT_EQ(document.GetState(), JsonState::Complete);
    EXPECT_EQ(document.GetPackedTextLength(), document.GetDataLen());
}

TEST(JsonDocument, KindConstructorsGiveCompleteEmptyRoots) {
    const JsonDocument object(JsonRootKind::Object);
    ASSERT_EQ(object.GetNodeCount(), 1u);
    EXPECT_TRUE(object.GetRoot()->IsObject());
    EXPECT_TRUE(object.IsComplete());
    const JsonDocument array(JsonRootKind::Array);
    EXPECT_TRUE(array.GetRoot()->IsArray());
    const JsonDocument none(JsonRootKind::None);
    // With no root asked for, the document stays open and has no nodes, whereas the two container
    // kinds are complete without any End call.
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_FALSE(none.HasContent());
    EXPECT_EQ(none.GetState(), JsonState::Open);
}

TEST(JsonDocument, PathsResolveMembersIndicesAndBracketedNames) {
    const JsonDocument document = Parsed(R"({"list":[{"x":1},{"x":2},{"x":3}],"a.b":"dot","n":5.5,"s":"t","f":true})");
    struct Case {
        const char* path;
        bool found;
    };
    // Blanks are accepted before an index but not after it, and empty brackets mean the first
    // element. A name with a dot in it needs the quoted form. A negative, too large or non-numeric
    // index, or an index into an object, finds nothing.
    const Case cases[] = {
        {"$", true},          {"$.list[2].x", true}, {"$['a.b']", true},    {"$.list[]", true},
        {"$.list[ 1]", true}, {"$.list[-1]", false}, {"$.list[3]", false},  {"$.list[x]", false},
        {"$x", false},        {"x", false},          {"$.list[1 ]", false}, {"$['a.b'", false},
        {"$.missing", false}, {"$.n.x", false},      {"$[0]", false},       {"$.list[99999999999]", false},
    };
    for (const Case& c : cases) EXPECT_EQ(document.Find(c.path) != nullptr, c.found) << c.path;
    EXPECT_EQ(document.Find("$.list[2].x")->AsInt64(), 3);
    EXPECT_EQ(document.Find("$.list[]")->FindMember("x")->AsInt64(), 1);
    EXPECT_STREQ(document.GetString("$['a.b']", "none"), "dot");
    // Called on a node, the path starts at that node and has no "$". The integer 2 is accepted
    // where a double is asked for.
    EXPECT_EQ(document.GetRoot()->GetDoubleAt(".list[1].x", 0.0), 2.0);
}

TEST(JsonDocument, TypedGettersTakeOnlyTheirOwnType) {
    const JsonDocument document = Parsed(R"({"i":7,"d":2.5,"s":"x","b":false,"o":{},"a":[]})");
    EXPECT_EQ(document.GetInt64("$.i", -1), 7);
    // 2.5 is not cut down to 2: a double does not count as an integer, so the default comes back.
    EXPECT_EQ(document.GetInt64("$.d", -1), -1);
    EXPECT_STREQ(document.GetString("$.i", "def"), "def");
    EXPECT_EQ(document.GetBool("$.b", true), false);
    EXPECT_EQ(document.GetBool("$.i", true), true);
    EXPECT_NE(document.GetObject("$.o"), nullptr);
    EXPECT_EQ(document.GetObject("$.a"), nullptr);
    EXPECT_NE(document.GetArray("$.a"), nullptr);
    const JsonNode* root = document.GetRoot();
    // Doubles are the exception to strict typing, as an integer member is converted. A string
    // member still gives the default.
    EXPECT_EQ(root->GetMemberDouble("i", 0.0), 7.0);
    EXPECT_EQ(root->GetMemberDouble("s", 9.0), 9.0);
    EXPECT_EQ(root->GetMemberString("i", nullptr), nullptr);
    EXPECT_EQ(root->GetMemberObject("a"), nullptr);
    EXPECT_EQ(root->FindMember("i")->GetElement(0), nullptr);
}

TEST(JsonDocument, RootScalarAndEmptyDocument) {
    const JsonDocument five = Parsed("5");
    ASSERT_NE(five.Find("$"), nullptr);
    EXPECT_EQ(five.Find("$")->AsInt64(), 5);
    EXPECT_EQ(five.Find("$.a"), nullptr);

    const JsonDocument empty;
    EXPECT_EQ(empty.GetRoot(), nullptr);
    EXPECT_EQ(empty.Find("$"), nullptr);
    EXPECT_EQ(empty.GetInt64("$", 42), 42);
}

TEST(JsonDocument, AsStringOfANonStringIsEmpty) {
    const JsonDocument document = Parsed(R"([12345, 1.5, true, null, {}])");
    // Next steps over a whole subtree, so from the last child it arrives at the root's End, which
    // closes the loop.
    for (const JsonNode* node = document.GetRoot()->FirstChild(); node != document.GetRoot()->End();
         node = node->Next()) {
        // The result is an empty string and not null; EXPECT_STREQ tells the two apart.
        EXPECT_STREQ(node->AsString(), "");
    }
}

TEST(JsonDocument, EqualTextsAndTailsAreStoredOnce) {
    JsonDocument document;
    document.BeginObject();
    document.AddString("username", "v");
    const int32_t afterFirst = document.GetDataLen();
    document.AddString("name", "username");  // both found inside the stored texts
    EXPECT_EQ(document.GetDataLen(), afterFirst);
    // The name reuses the "v" stored earlier as a value, as names and values share one storage.
    // The empty text needs no room either: it is the very start of the storage, as checked below.
    document.AddString("v", "");
    EXPECT_EQ(document.GetDataLen(), afterFirst);
    document.EndObject();
    const JsonNode* root = document.GetRoot();
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(root->FindMember("v")->AsString()), document.GetDataPtr());
    EXPECT_STREQ(root->FindMember("name")->AsString(), "username");
    // Comparing pointers, not contents, proves the sharing: "name" is the tail of "username" after
    // the four characters of "user".
    EXPECT_EQ(root->FindMember("name")->GetName(), root->FindMember("username")->GetName() + 4);
}

TEST(JsonDocument, CopiesKeepTheirTextsWhenTheSourceDies) {
    auto source = std::make_unique<JsonDocument>();
    source->BeginObject();
    for (int i = 0; i < 50; ++i) source->AddString(("key" + std::to_string(i)).c_str(), "value" + std::to_string(i));
    source->EndObject();
    JsonDocument assigned;
    assigned = *source;
    const JsonDocument copy(*source);
    // Frees the source's storage before anything is read, so a copy that still pointed into it
    // would show up here. Assignment and copy construction are both covered.
    source.reset();
    // The cast gives both pointers the same type, which the braced list needs to be deduced.
    for (const JsonDocument* document : {&copy, static_cast<const JsonDocument*>(&assigned)}) {
        EXPECT_STREQ(document->GetString("$.key49", ""), "value49");
        EXPECT_STREQ(document->GetRoot()->FirstChild()->GetName(), "key0");
    }
}

TEST(JsonDocument, TruncateReopensTheContainersThatHeldTheDroppedNodes) {
    JsonDocument document = SmallObject();
    EXPECT_EQ(document.Truncate(3), 3u);
    const JsonNode* root = document.GetRoot();
    EXPECT_EQ(root->GetSpan(), 3u);
    // The root still has its two members, as only the array's element was dropped. The array is
    // the one that loses a child.
    EXPECT_EQ(root->GetChildCount(), 2u);
    EXPECT_EQ(document.GetNode(2)->GetSpan(), 1u);
    EXPECT_EQ(document.GetNode(2)->GetChildCount(), 0u);
    // Outermost first, so the next End call closes the array at 2 and the one after it the root at
    // 0.
    EXPECT_EQ(document.GetOpenContainers(), (std::vector<uint32_t>{0, 2}));
    EXPECT_EQ(document.GetState(), JsonState::Complete);

    // Building goes on inside the reopened array; closing both keeps state Complete.
    document.AddInt64(nullptr, 9);
    document.EndArray();
    document.AddBool("c", true);
    document.EndObject();
    // Object, "a", "b", the new 9 and "c".
    EXPECT_EQ(document.GetRoot()->GetSpan(), 5u);
    EXPECT_EQ(document.GetRoot()->GetChildCount(), 3u);
    EXPECT_EQ(document.Find("$.b[0]")->AsInt64(), 9);
    EXPECT_TRUE(document.GetBool("$.c", false));
    EXPECT_EQ(document.GetState(), JsonState::Complete);
}

/// The containers of a document as plain figures, and the rule for dropping its last node worked out apart from the
/// document: shrink every container that reached past the new end, reopen it unless it is open already, and take
/// one child from the innermost of them.
struct Layout {
    std::vector<uint32_t> spans;     // 0 for a scalar
    std::vector<uint32_t> children;  // 0 for a scalar
    std::vector<uint32_t> open;

    explicit Layout(const JsonDocument& document) : open(document.GetOpenContainers()) {
        for (uint32_t i = 0; i < document.GetNodeCount(); ++i) {
            const JsonNode& node = *document.GetNode(i);
            // A container's span is at least 1, for itself, so 0 can mark the scalars that
            // DropLast has to skip.
            spans.push_back(node.IsContainer() ? node.GetSpan() : 0);
            children.push_back(node.IsContainer() ? node.GetChildCount() : 0);
        }
    }

    void DropLast() {
        spans.pop_back();
        children.pop_back();
        const auto size = static_cast<uint32_t>(spans.size());
        // The dropped node may itself have been an open container. Open indices rise, so it can
        // then only be the last of them.
        if (!open.empty() && open.back() == size) open.pop_back();
        bool held = false;  // by a container, so not a top-level value
        uint32_t parent = 0;
        for (uint32_t i = 0; i < size; ++i) {
            // Skips scalars and containers that end before the dropped node. For {"a":1,"b":[1]}
            // cut to 3 nodes, the object (0 + 4) and the array (2 + 2) both reach past 3 and
            // shrink by one.
            if (spans[i] == 0 || i + spans[i] <= size) continue;
            --spans[i];
            held = true;
            // Inner containers come later in the array, so the last one to get here is the direct
            // parent.
            parent = i;
            // Open containers around the dropped node have lower indices than closed ones inside
            // them, so an index above the last open one is not open yet. Adding it at the end
            // keeps the list rising.
            if (open.empty() || open.back() < i) open.push_back(i);
        }
        if (held) --children[parent];
    }
};

TEST(JsonDocument, TruncateDropsNodesFromTheEndOneByOne) {
    JsonDocument full = Parsed(R"({"a":[1,[2,3],{"b":[4]}],"c":{"d":5},"e":6})");
    // A second top-level value, still open, as a document that goes on after its root.
    full.BeginArray();
    full.AddInt64(nullptr, 7);
    full.BeginObject();
    full.AddNull("f");
    // Runs from 0, where nothing is left, up to the full 16 nodes, where nothing is dropped: 12 in
    // the parsed tree and 4 in the open array after it.
    for (uint32_t count = 0; count <= full.GetNodeCount(); ++count) {
        // Starts again from the full document for every count, so one Truncate over many nodes is
        // measured against the same number of single drops.
        Layout expected(full);
        while (expected.spans.size() > count) expected.DropLast();
        JsonDocument truncated = full;
        EXPECT_EQ(truncated.Truncate(count), count);
        const Layout actual(truncated);
        EXPECT_EQ(actual.spans, expected.spans) << count;
        EXPECT_EQ(actual.children, expected.children) << count;
        EXPECT_EQ(actual.open, expected.open) << count;
    }
    // Worked out by hand: keeping 4 nodes ({, a, 1, [2...) leaves [2 empty and open.
    JsonDocument four = full;
    four.Truncate(4);
    EXPECT_EQ(four.GetOpenContainers(), (std::vector<uint32_t>{0, 1, 3}));
    EXPECT_EQ(four.GetNode(1)->GetChildCount(), 2u);
    // The array "a" itself, the 1 and the now empty inner array.
    EXPECT_EQ(four.GetNode(1)->GetSpan(), 3u);
}

TEST(JsonDocument, EndingWithNothingOpenDoesNothing) {
    JsonDocument document = SmallObject();
    // Both calls find no open container and must leave nodes and state as they were.
    document.EndObject();
    document.EndArray();
    EXPECT_EQ(document.GetNodeCount(), 4u);
    EXPECT_EQ(document.GetState(), JsonState::Complete);
}

TEST(JsonDocument, CopyNodeCopiesSubtreesFromAnyDocumentThisOneIncluded) {
    const JsonDocument other = Parsed(R"({"x":{"y":[1,"two",null,3.5,false]}})");
    JsonDocument document;
    document.BeginObject();
    // The copy takes the name given here in place of its own "x"; the names below it stay.
    document.CopyNode("copy", *other.Find("$.x"));
    // A node of the document itself: the copy must not read nodes that moved while it grew.
    for (int i = 0; i < 20; ++i) document.CopyNode(("again" + std::to_string(i)).c_str(), *document.Find("$.copy"));
    document.EndObject();
    for (const char* path : {"$.copy.y[1]", "$.again0.y[1]", "$.again19.y[1]"}) {
        EXPECT_STREQ(document.GetString(path, ""), "two") << path;
    }
    EXPECT_EQ(document.Find("$.again19.y")->GetChildCount(), 5u);
    EXPECT_EQ(document.GetRoot()->GetDoubleAt(".again3.y[3]", 0.0), 3.5);
}

TEST(JsonDocument, AValueFromTheStorageSurvivesItsGrowthWhileTheNameIsStored) {
    JsonDocument document;
    document.BeginArray();
    document.AddString(nullptr, "a value that lies inside the storage");
    for (int i = 0; i < 40; ++i) {
        // Fetched anew in each round, because the previous AddString may have moved the storage.
        // The names all differ, so they keep it growing.
        const char* inside = document.GetRoot()->FirstChild()->AsString();
        // Here the value points into the very storage that has to take the name first. If that
        // makes it move, the value must still be read correctly.
        document.AddString(("name number " + std::to_string(i)).c_str(), inside);
    }
    document.EndArray();
    // The first string plus 40 more, so index 40 is the last one added.
    EXPECT_STREQ(document.GetRoot()->GetElement(40)->AsString(), "a value that lies inside the storage");
}

TEST(JsonDocument, InPlaceDocumentsCopyTextsFromElsewhere) {
    // In place, a text from outside the storage is copied in, so that a copy of the document still reads it.
    JsonDocument document;
    std::string json = R"({"k":"v","z":0})";
    document.ClearInPlace().SetData(json.data(), json.size());
    JsonReader reader;
    ASSERT_TRUE(reader.ParseBuffer(document, document, nullptr));
    EXPECT_EQ(document.GetState(), JsonState::InPlaceComplete);
    // Keeps the object and "k" and drops "z". It also reopens the object, without which the next
    // member would have no container to go into.
    document.Truncate(2);
    std::string outside = "outside";
    document.AddString("added", outside.c_str());
    document.EndObject();
    // Same length as before, so the characters are overwritten where they are. Had the document
    // kept only a pointer, it would now read "changed".
    outside.assign("changed");
    const JsonDocument copy(document);
    EXPECT_STREQ(copy.GetString("$.added", ""), "outside");
    EXPECT_STREQ(copy.GetString("$.k", ""), "v");
}

TEST(JsonDocument, ToTextFormatsValuesForQueries) {
    const JsonDocument document = Parsed(R"([null,"a b",-12,1.5,0.1,true,false,{},[]])");
    std::string text;
    for (const JsonNode* node = document.GetRoot()->FirstChild(); node != document.GetRoot()->End();
         node = node->Next()) {
        node->ToText(text);
        text += '|';
    }
    // Doubles have six significant digits with trailing zeros kept, hence 1.50000 but 0.100000.
    // Objects and arrays add nothing, which leaves the bare bars at the end.
    EXPECT_EQ(text, "null|a b|-12|1.50000|0.100000|true|false|||");
}

TEST(JsonDocument, QueryStringsSkipObjectsAndUnnamedMembers) {
    const JsonDocument document = Parsed(R"({"a":1,"b":"x y","c":[1,2],"d":{},"":5,"e":"#&?","f":[{"g":1}]})");
    std::string query;
    JsonToQueryString(*document.GetRoot(), query);
    // Arrays of scalars are joined by commas and reserved characters are percent-encoded. The
    // object member "d" is left out, but an object inside an array is entered: "f" stays empty and
    // its "g" follows as a parameter of its own.
    EXPECT_EQ(query, "?a=1&b=x%20y&c=1,2&e=%23%26%3F&f=&g=1");

    std::string appended = "?base=1";
    JsonToQueryString(*Parsed(R"({"z":true})").GetRoot(), appended);
    // The text already has content, so the new parameter is joined with "&" instead of starting
    // with "?".
    EXPECT_EQ(appended, "?base=1&z=true");

    std::string none;
    JsonToQueryString(*Parsed(R"({"only":{"x":1}})").GetRoot(), none);
    // With nothing to write, not even the "?" is added.
    EXPECT_EQ(none, "");
}

}  // namespace
}  // namespace Kavo
