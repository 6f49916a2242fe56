#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/foundation/Buffer.h"

namespace Kavo {

class JsonDocument;
class JsonSchemaValidator;

/// The type of a JSON value. The numbers are stored in the binary form and reported by the schema validator.
enum class JsonType : uint32_t {
    Null = 0,
    String = 1,
    Double = 2,
    Integer = 3,  // signed 64-bit
    Boolean = 4,
    Object = 5,
    Array = 6,
};

inline constexpr uint32_t kJsonTypeCount = 7;

/// Containers nest at most this deep wherever a document is read, loaded or validated; deeper input fails instead
/// of exhausting the stack.
inline constexpr int kMaxJsonNesting = 1000;

/// "null", "string", "number", "integer", "boolean", "object", "array"; "" for anything else.
const char* JsonTypeName(JsonType type);

/// One value of a JsonDocument. The nodes of a document sit in one array in document order, and a container is
/// followed directly by its whole subtree, so walking is pointer arithmetic: the first child of a container is the
/// next node, and Next skips a child container's span. Every pointer returned here points into the owning
/// document and lives as long as the document is not changed.
///
/// The As accessors read the value without checking the type (AsInt64 of a string reads its text pointer), except
/// AsString, which gives "" for anything that is not a string; callers test the type first, as the typed getters do.
class JsonNode {
public:
    JsonType GetType() const { return static_cast<JsonType>(mLink & kTypeBits); }
    /// The member name, or null for an array element or a root.
    const char* GetName() const { return mName; }
    bool HasName() const { return mName != nullptr && mName[0] != '\0'; }
    /// True when the node has a name of exactly these characters.
    bool NameEquals(std::string_view name) const;

    bool IsNull() const { return GetType() == JsonType::Null; }
    bool IsString() const { return GetType() == JsonType::String; }
    bool IsInteger() const { return GetType() == JsonType::Integer; }
    bool IsBoolean() const { return GetType() == JsonType::Boolean; }
    bool IsObject() const { return GetType() == JsonType::Object; }
    bool IsArray() const { return GetType() == JsonType::Array; }
    bool IsContainer() const { return IsObject() || IsArray(); }
    bool IsNumber() const { return GetType() == JsonType::Double || GetType() == JsonType::Integer; }

    const char* AsString() const;
    int64_t AsInt64() const { return static_cast<int64_t>(mValue); }
    bool AsBool() const { return (mValue & 0xFF) != 0; }
    /// A double node's value; an integer node converted.
    double AsDouble() const;
    /// Direct children of a container.
    uint32_t GetChildCount() const { return static_cast<uint32_t>(mValue); }
    /// Nodes of a container's subtree, the container itself included.
    uint32_t GetSpan() const { return static_cast<uint32_t>(mValue >> 32); }

    const JsonNode* FirstChild() const { return this + 1; }
    /// The next sibling: the node after a container's subtree, else the next node.
    const JsonNode* Next() const { return End(); }
    /// One past this node's subtree.
    const JsonNode* End() const { return IsContainer() ? this + GetSpan() : this + 1; }

    /// The first direct member of an object with that name; null when this is no object or none matches.
    const JsonNode* FindMember(std::string_view name) const;
    /// Member values of exactly that type, else the default. GetMemberDouble also takes an integer.
    const char* GetMemberString(std::string_view name, const char* fallback) const;
    int64_t GetMemberInt64(std::string_view name, int64_t fallback) const;
    bool GetMemberBool(std::string_view name, bool fallback) const;
    double GetMemberDouble(std::string_view name, double fallback) const;
    const JsonNode* GetMemberObject(std::string_view name) const;
    /// The element at a zero-based index of an array; null when this is no array or the index is not below the
    /// child count. Walks from the first element, so a loop over all elements should use Next instead.
    const JsonNode* GetElement(uint32_t index) const;

    /// The node at a path relative to this one, written as the part of a document path after its "$": member steps
    /// ".name" or "['name']", index steps "[3]". An empty path is this node.
    const JsonNode* Find(std::string_view path) const;
    /// The number at a relative path (a double, or an integer converted), else the default.
    double GetDoubleAt(std::string_view path, double fallback) const;

    /// Appends the value as query-string text: strings as they are, integers in decimal, doubles with "%#g",
    /// "true", "false", "null"; containers append nothing.
    void ToText(std::string& text) const;
    std::string ToString() const;

    /// The schema node this node last validated against, or null.
    const JsonNode* GetSchemaLink() const { return reinterpret_cast<const JsonNode*>(mLink & ~kTypeBits); }

private:
    friend class JsonDocument;
    friend class JsonReader;
    friend class JsonSchemaValidator;

    /// Where a member missing from an object could come from its schema; nothing in this system answers there.
    const JsonNode* FindThroughSchema(std::string_view name) const;
    /// One member step of a path: FindMember, then the schema hook.
    const JsonNode* FindMemberStep(std::string_view name) const;

    void SetContainer(uint32_t childCount, uint32_t span) {
        mValue = static_cast<uint64_t>(childCount) | (static_cast<uint64_t>(span) << 32);
    }
    /// A string's value, or null for none; meaningless for any other type.
    const char* Text() const { return reinterpret_cast<const char*>(static_cast<uintptr_t>(mValue)); }
    void SetText(const char* text) { mValue = reinterpret_cast<uintptr_t>(text); }

    void SetType(JsonType type) { mLink = (mLink & ~kTypeBits) | static_cast<uintptr_t>(type); }
    void SetSchemaLink(const JsonNode* schema) { mLink = reinterpret_cast<uintptr_t>(schema) | (mLink & kTypeBits); }

    // The type sits in the low bits of the schema link, which a node's alignment leaves free: a node is three
    // words, and a document of many small values writes a quarter less.
    static constexpr uintptr_t kTypeBits = 7;

    const char* mName = nullptr;
    // By type: a string's text pointer, the double's bits, the integer, the boolean in the low byte, or a
    // container's child count (low 32 bits) and span (high 32 bits). Zero for null.
    uint64_t mValue = 0;
    // The schema node this node last validated against, or null, with the type in the low bits. Zero: a null
    // without a schema.
    uintptr_t mLink = 0;
};

static_assert(sizeof(uintptr_t) <= sizeof(uint64_t), "a string's text pointer shares the 8-byte value");
static_assert(alignof(JsonNode) >= 8 && kJsonTypeCount <= 8,
              "every type fits in the bits a node's alignment leaves free");

/// Where a document stands: open or complete, and whether its texts are owned by its storage or lie where the
/// reader decoded them inside it.
enum class JsonState : int32_t {
    InPlaceOpen = 0,      // being filled from a JSON text held in the document's own storage
    Open = 1,             // being built; every text is copied into the storage
    InPlaceComplete = 2,  // the root of an in-place document has closed
    Complete = 3,         // the root has closed, or the document was loaded or packed
};

/// What a new document starts with.
enum class JsonRootKind : int32_t {
    None = 0,
    Object = 1,  // a complete document holding an empty root object
    Array = 2,   // the same with an empty root array
};

/// The framework's JSON value: one flat array of nodes in document order, plus one byte storage (the Buffer
/// base) for every member name and string. Code builds it with begin, add and end events, the JSON reader parses
/// into it, and it is queried by paths such as "$.statusCode" or "$.sst[0]" with getters that take a default.
///
/// In the owned states a stored text is first looked for among the stored ones (a text may also be found as the
/// tail of a longer one), so equal names cost nothing; the look-up scans the whole storage, which suits the small
/// documents code builds. An in-place document (ClearInPlace, then the JSON text placed in the storage and parsed
/// from there) keeps its texts where the reader decoded them and copies nothing.
///
/// Every text pointer of a node lies inside the storage, so copies and saves can move them. The Buffer operations
/// are still reachable: changing the storage through them while the document has nodes leaves those pointers
/// behind.
class JsonDocument : public Buffer {
public:
    JsonDocument() = default;
    explicit JsonDocument(JsonRootKind kind);
    JsonDocument(const JsonDocument& other);
    JsonDocument& operator=(const JsonDocument& other);
    // A move keeps the storage's address, so the texts stay where they are.
    JsonDocument(JsonDocument&&) = default;
    JsonDocument& operator=(JsonDocument&&) = default;
    ~JsonDocument() override;

    /// No nodes, no texts, no schema; state Open.
    void Clear();
    /// Clear, then state InPlaceOpen. The caller places the JSON text in the returned storage (SetData, or a
    /// base64 decode into it) and parses that storage into this document.
    Buffer& ClearInPlace();
    /// Room for `count` more nodes, so that a parse of a text whose size is known grows the node array once.
    void ReserveNodes(size_t count) { mNodes.reserve(mNodes.size() + count); }

    JsonState GetState() const { return mState; }
    bool IsOpen() const { return mState == JsonState::InPlaceOpen || mState == JsonState::Open; }
    bool IsComplete() const { return !IsOpen(); }
    bool HasTextsInPlace() const { return mState == JsonState::InPlaceOpen || mState == JsonState::InPlaceComplete; }
    /// At least one node.
    bool HasContent() const { return !mNodes.empty(); }
    bool IsEmpty() const { return mNodes.empty(); }
    uint32_t GetNodeCount() const { return static_cast<uint32_t>(mNodes.size()); }
    /// The node at an index of the array, or null.
    const JsonNode* GetNode(uint32_t index) const { return index < mNodes.size() ? &mNodes[index] : nullptr; }
    /// The storage length when the document was last completed, loaded, packed or compacted.
    int32_t GetPackedTextLength() const { return mPackedTextLength; }
    /// The indices of the open containers, outermost first.
    const std::vector<uint32_t>& GetOpenContainers() const { return mOpenContainers; }

    // ---- Building -----------------------------------------------------------------------------------------------
    // A name is a zero-terminated text or null: members of objects are added with one, array elements and the root
    // without. A null name or text is stored as none.

    void BeginObject(const char* name = nullptr) { BeginContainer(name, JsonType::Object); }
    void BeginArray(const char* name = nullptr) { BeginContainer(name, JsonType::Array); }
    /// Both close the innermost open container, whichever it is; with none open they do nothing.
    void EndObject() { EndContainer(); }
    void EndArray() { EndContainer(); }

    void AddNull(const char* name);
    void AddString(const char* name, const char* text);
    void AddString(const char* name, const std::string& text) { AddString(name, text.c_str()); }
    void AddString(const std::string& text) { AddString(nullptr, text.c_str()); }
    void AddDouble(const char* name, double value);
    void AddInt64(const char* name, int64_t value);
    void AddBool(const char* name, bool value);
    /// Adds a copy of a node of any document (this one too), a container with its whole subtree and its children's
    /// own names, under the given name.
    void CopyNode(const char* name, const JsonNode& node);

    /// Appends a node of that type under the name, counted in every open container; the caller sets its value.
    JsonNode& AddNode(const char* name, JsonType type);
    /// The stored copy of a text: in the owned states a text already stored or the appended copy; in the in-place
    /// states the text itself when it lies inside the storage, else an appended copy.
    const char* StoreText(const char* text);

    // ---- Queries ------------------------------------------------------------------------------------------------

    const JsonNode* GetRoot() const { return mNodes.empty() ? nullptr : &mNodes.front(); }
    /// The node at a path starting with "$" ("$" alone is the root), or null.
    const JsonNode* Find(std::string_view path) const;
    /// Values of exactly that type at the path, else the default.
    const char* GetString(std::string_view path, const char* fallback) const;
    int64_t GetInt64(std::string_view path, int64_t fallback) const;
    bool GetBool(std::string_view path, bool fallback) const;
    const JsonNode* GetObject(std::string_view path) const;
    const JsonNode* GetArray(std::string_view path) const;

    // ---- Maintenance --------------------------------------------------------------------------------------------

    /// Removes nodes from the end until at most `count` remain, shrinking the containers that held them and opening
    /// them again (outermost first); returns the node count. The state stays; the texts of removed nodes stay in
    /// the storage until the next save compacts it.
    uint32_t Truncate(uint32_t count);
    void RemoveLastNode();

    /// Validates against a draft-03 schema (this document itself when `schema` is null), writing failures into
    /// `errors` under "validationErrors"; on success remembers the schema document.
    bool Validate(const JsonDocument* schema, JsonDocument* errors);
    /// The schema document this document last passed validation against; not owned.
    const JsonDocument* GetSchema() const { return mSchema; }

    // ---- Binary form --------------------------------------------------------------------------------------------

    /// Appends the binary form at the buffer's write position, packing or compacting the texts first.
    void SaveToBuffer(Buffer& buffer);
    /// Replaces this document by the binary form at the buffer's read position. Anything malformed (a bad tag or
    /// version, a record or text block that runs short, an offset, type, count or span that does not fit, nesting
    /// deeper than kMaxJsonNesting) loads nothing: false, an empty document in state Complete.
    bool LoadFromBuffer(Buffer& buffer);
    /// Gathers the texts of an in-place document, each once, at the front of a fresh storage; state Complete.
    void PackTextsInPlace();
    /// Rebuilds the storage from the texts the nodes use when it holds more than that.
    void CompactTexts();

private:
    friend class JsonReader;

    // The reader's road into an in-place document whose source lies in the storage: every name and string it
    // hands over already lies there, so it is taken as it is, and each node adds one child to the innermost open
    // container only. A container's span is set when it closes (EndParsed); FinishParsed then adds the nodes read
    // to the spans of the containers that were open before the read. Nothing else touches the document in between.
    JsonNode& AddParsed(const char* name, JsonType type) {
        if (mParsedInnermost != kNoContainer) mNodes[mParsedInnermost].mValue += 1;
        JsonNode& node = mNodes.emplace_back();
        node.mName = name;
        node.SetType(type);
        return node;
    }
    void BeginParsed(const char* name, JsonType type) {
        const auto index = static_cast<uint32_t>(mNodes.size());
        AddParsed(name, type);
        mOpenContainers.push_back(index);
        mParsedInnermost = index;
    }
    void EndParsed() {
        if (mOpenContainers.empty()) return;
        JsonNode& node = mNodes[mOpenContainers.back()];
        const auto span = static_cast<uint32_t>(mNodes.size() - mOpenContainers.back());
        node.SetContainer(node.GetChildCount(), span);
        EndContainer();
        mParsedInnermost = mOpenContainers.empty() ? kNoContainer : mOpenContainers.back();
    }
    /// Starts the road: the innermost open container is the one the first node joins.
    void StartParsed() { mParsedInnermost = mOpenContainers.empty() ? kNoContainer : mOpenContainers.back(); }
    void FinishParsed(uint32_t firstNode, size_t openBefore);

    void BeginContainer(const char* name, JsonType type);
    void EndContainer();
    void CopySubtree(const char* name, const JsonNode& node);
    /// The owned store: a stored text followed by its zero, else an appended copy.
    const char* AppendText(const char* text);
    /// Appends the text and its zero to the storage, moving the node pointers when the storage moves; null when the
    /// storage is full.
    const char* AppendCopy(const char* text, size_t length);
    /// Moves every name and string that points into [oldBase, oldBase + length) to the same offset from newBase.
    void RebaseTexts(const uint8_t* oldBase, size_t length, const uint8_t* newBase);
    bool LiesInStorage(const char* text) const;

    /// Stores every name and string again, each once, into a fresh storage that starts with the zero byte.
    void RebuildTexts();
    void SaveNode(Buffer& buffer, const JsonNode& node) const;
    bool LoadNode(Buffer& buffer, int32_t version, JsonNode& node);
    bool LoadForm(Buffer& buffer);
    bool HasSoundTree() const;

    std::vector<JsonNode> mNodes;
    JsonState mState = JsonState::Open;
    int32_t mPackedTextLength = 0;
    std::vector<uint32_t> mOpenContainers;
    const JsonDocument* mSchema = nullptr;
    static constexpr uint32_t kNoContainer = UINT32_MAX;
    // The reader's road only: the last of mOpenContainers, or kNoContainer.
    uint32_t mParsedInnermost = kNoContainer;
};

/// Appends the members of an object as a URL query ("?a=1&b=x%20y&c=1,2"): '?' while the text is empty, else '&',
/// each named member that is not an object as its URL-encoded name, '=' and its value (a string URL-encoded, an
/// array as its elements joined by ',', anything else as ToText gives it).
void JsonToQueryString(const JsonNode& node, std::string& text);

}  // namespace Kavo
