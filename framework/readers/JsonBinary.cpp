// The binary form of a JsonDocument: the document's own layout made position-independent, for records kept on disk
// (the telemetry queue). All integers little-endian:
//
//   tag         int32   0x4B564A42 ("KVJB" read from the most significant byte)
//   version     int32   3 when written; 0 to 2 (and negative numbers, read as 1) still load
//   texts       int32 length, then the bytes: every name and string, zero-terminated, after a leading zero byte
//   node count  int32
//   nodes       per node: name offset int32 (0 for none), type int8, then by type
//                 string   int32 offset into the texts
//                 double   8 bytes of IEEE-754 bits
//                 integer  int64 (versions below 3: int32, sign-extended)
//                 boolean  int8
//                 object, array   child count and span, int32 each (below 3: int16 each; below 2 the span leaves
//                                 out the container itself)
//
// Schema links are not part of the form.

#include <utility>
#include <vector>

#include "framework/readers/JsonDocument.h"

namespace Kavo {

namespace {

constexpr int32_t kBinaryTag = 0x4B564A42;
constexpr int32_t kBinaryVersion = 3;
constexpr int32_t kFirstWideIntegerVersion = 3;  // 64-bit integers, 32-bit counts
constexpr int32_t kFirstWholeSpanVersion = 2;    // spans count the container itself
constexpr int32_t kSmallestRecord = 5;           // name offset and type

/// Bytes of a record's value, by type and version.
int32_t ValueSize(JsonType type, int32_t version) {
    const bool wide = version >= kFirstWideIntegerVersion;
    switch (type) {
        case JsonType::Null:
            return 0;
        case JsonType::String:
            return 4;
        case JsonType::Double:
            return 8;
        case JsonType::Integer:
            return wide ? 8 : 4;
        case JsonType::Boolean:
            return 1;
        case JsonType::Object:
        case JsonType::Array:
            return wide ? 8 : 4;
    }
    return 0;
}

/// Offset of a text from the base of the storage; 0 for none.
int32_t TextOffset(const char* text, const uint8_t* base) {
    if (text == nullptr || base == nullptr) return 0;
    return static_cast<int32_t>(text - reinterpret_cast<const char*>(base));
}

}  // namespace

// ---- Saving -----------------------------------------------------------------------------------------------------

void JsonDocument::PackTextsInPlace() {
    RebuildTexts();
    mState = JsonState::Complete;
}

void JsonDocument::CompactTexts() {
    if (mPackedTextLength < GetDataLen()) RebuildTexts();
}

void JsonDocument::RebuildTexts() {
    // Each text is noted by its offset and its pointer set aside, then stored again from a copy of the old storage:
    // the rebuilt storage never overwrites a text still to be read, whatever order the texts lie in (an in-place
    // string root starts at byte 0), and growing it moves only the pointers already restored.
    const uint8_t* oldBase = GetDataPtr();
    const std::vector<uint8_t> old(oldBase, oldBase + GetDataLen());
    constexpr int64_t kNone = -1;
    std::vector<std::pair<int64_t, int64_t>> offsets(mNodes.size(), {kNone, kNone});
    for (size_t i = 0; i < mNodes.size(); ++i) {
        JsonNode& node = mNodes[i];
        if (node.mName != nullptr) offsets[i].first = TextOffset(node.mName, oldBase);
        if (node.IsString() && node.Text() != nullptr) offsets[i].second = TextOffset(node.Text(), oldBase);
        node.mName = nullptr;
        if (node.IsString()) node.SetText(nullptr);
    }
    Buffer::Clear();
    const auto* copy = reinterpret_cast<const char*>(old.data());
    for (size_t i = 0; i < mNodes.size(); ++i) {
        if (offsets[i].first != kNone) {
            const char* stored = AppendText(copy + offsets[i].first);
            mNodes[i].mName = stored;
        }
        if (offsets[i].second != kNone) {
            const char* stored = AppendText(copy + offsets[i].second);
            mNodes[i].SetText(stored);
        }
    }
    mPackedTextLength = GetDataLen();
}

void JsonDocument::SaveNode(Buffer& buffer, const JsonNode& node) const {
    const uint8_t* base = GetDataPtr();
    buffer.WriteLong(TextOffset(node.mName, base));
    buffer.WriteInt8(static_cast<int8_t>(node.GetType()));
    switch (node.GetType()) {
        case JsonType::Null:
            break;
        case JsonType::String:
            buffer.WriteLong(TextOffset(node.Text(), base));
            break;
        case JsonType::Double:
        case JsonType::Integer:
            buffer.WriteInt64(static_cast<int64_t>(node.mValue));
            break;
        case JsonType::Boolean:
            buffer.WriteInt8(node.AsBool() ? 1 : 0);
            break;
        case JsonType::Object:
        case JsonType::Array:
            buffer.WriteLong(static_cast<int32_t>(node.GetChildCount()));
            buffer.WriteLong(static_cast<int32_t>(node.GetSpan()));
            break;
    }
}

void JsonDocument::SaveToBuffer(Buffer& buffer) {
    if (&buffer == this) {
        // The form lands after the texts it was made from; the texts move with the storage.
        Buffer form;
        SaveToBuffer(form);
        const uint8_t* oldBase = GetDataPtr();
        const auto oldLength = static_cast<size_t>(GetDataLen());
        WriteBytes(form.GetDataPtr(), static_cast<size_t>(form.GetDataLen()));
        RebaseTexts(oldBase, oldLength, GetDataPtr());
        return;
    }
    if (HasTextsInPlace()) PackTextsInPlace();
    CompactTexts();
    // Every text lies in the storage in every state, so its first byte is the base of the offsets.
    buffer.WriteLong(kBinaryTag);
    buffer.WriteLong(kBinaryVersion);
    buffer.WriteBuffer(static_cast<const Buffer&>(*this));
    buffer.WriteLong(static_cast<int32_t>(mNodes.size()));
    for (const JsonNode& node : mNodes) SaveNode(buffer, node);
}

// ---- Loading ----------------------------------------------------------------------------------------------------

bool JsonDocument::LoadNode(Buffer& buffer, int32_t version, JsonNode& node) {
    const int32_t textLength = GetDataLen();
    const auto* base = reinterpret_cast<const char*>(GetDataPtr());
    if (buffer.GetBytesLeft() < kSmallestRecord) return false;
    const int32_t nameOffset = buffer.ReadLong();
    const int8_t typeByte = buffer.ReadInt8();
    if (typeByte < 0 || static_cast<uint32_t>(typeByte) >= kJsonTypeCount) return false;
    // Offset 0 is no name (a member named "" comes back unnamed); any other must point into the texts.
    if (nameOffset != 0 && (nameOffset < 0 || nameOffset >= textLength)) return false;
    node.mName = nameOffset != 0 ? base + nameOffset : nullptr;
    node.SetType(static_cast<JsonType>(typeByte));
    if (buffer.GetBytesLeft() < ValueSize(node.GetType(), version)) return false;
    const bool wide = version >= kFirstWideIntegerVersion;
    switch (node.GetType()) {
        case JsonType::Null:
            break;
        case JsonType::String: {
            const int32_t offset = buffer.ReadLong();
            if (textLength == 0 && offset == 0) break;  // a string saved as none from a document without texts
            if (offset < 0 || offset >= textLength) return false;
            node.SetText(base + offset);
            break;
        }
        case JsonType::Double:
            node.mValue = static_cast<uint64_t>(buffer.ReadInt64());
            break;
        case JsonType::Integer:
            node.mValue = static_cast<uint64_t>(wide ? buffer.ReadInt64() : static_cast<int64_t>(buffer.ReadLong()));
            break;
        case JsonType::Boolean:
            node.mValue = buffer.ReadInt8() != 0 ? 1 : 0;
            break;
        case JsonType::Object:
        case JsonType::Array: {
            int64_t childCount = wide ? buffer.ReadLong() : buffer.ReadShort();
            int64_t span = wide ? buffer.ReadLong() : buffer.ReadShort();
            if (version < kFirstWholeSpanVersion) ++span;
            if (childCount < 0 || span < 1 || span > static_cast<int64_t>(mNodes.size())) return false;
            node.SetContainer(static_cast<uint32_t>(childCount), static_cast<uint32_t>(span));
            break;
        }
    }
    return true;
}

bool JsonDocument::HasSoundTree() const {
    // Every container must cover exactly its children's subtrees, inside the node array and inside its parent,
    // and nest at most kMaxJsonNesting deep; the walk keeps its own stack of the containers around the node.
    struct Level {
        size_t end;
        uint64_t childrenLeft;
    };
    std::vector<Level> levels;
    const size_t count = mNodes.size();
    size_t index = 0;
    while (index < count || !levels.empty()) {
        if (!levels.empty() && index == levels.back().end) {
            if (levels.back().childrenLeft != 0) return false;
            levels.pop_back();
            continue;
        }
        if (!levels.empty()) {
            if (levels.back().childrenLeft == 0) return false;
            --levels.back().childrenLeft;
        }
        if (index >= count) return false;
        const JsonNode& node = mNodes[index];
        if (node.IsContainer()) {
            const size_t end = index + node.GetSpan();
            const size_t limit = levels.empty() ? count : levels.back().end;
            if (end > limit) return false;
            if (levels.size() >= static_cast<size_t>(kMaxJsonNesting)) return false;
            levels.push_back({end, node.GetChildCount()});
        }
        ++index;
    }
    return true;
}

bool JsonDocument::LoadForm(Buffer& buffer) {
    if (buffer.GetBytesLeft() < 8) return false;
    if (buffer.ReadLong() != kBinaryTag) return false;
    int32_t version = buffer.ReadLong();
    if (version > kBinaryVersion) return false;
    if (version < 0) version = 1;

    if (buffer.GetBytesLeft() < 4) return false;
    const int32_t textLength = buffer.ReadLong();
    if (textLength < 0 || textLength > buffer.GetBytesLeft()) return false;
    std::vector<uint8_t> texts(static_cast<size_t>(textLength));
    buffer.ReadBytes(texts.data(), texts.size());
    // A leading zero is the empty text; a trailing one ends the last text inside the block.
    if (!texts.empty() && (texts.front() != 0 || texts.back() != 0)) return false;
    SetData(texts);

    if (buffer.GetBytesLeft() < 4) return false;
    const int32_t nodeCount = buffer.ReadLong();
    if (nodeCount < 0 || nodeCount > buffer.GetBytesLeft() / kSmallestRecord) return false;
    mNodes.assign(static_cast<size_t>(nodeCount), JsonNode{});
    for (JsonNode& node : mNodes) {
        if (!LoadNode(buffer, version, node)) return false;
    }
    return HasSoundTree();
}

bool JsonDocument::LoadFromBuffer(Buffer& buffer) {
    if (&buffer == this) {
        // Loading clears this document first, so its own bytes are read from a copy.
        Buffer source(buffer);
        return LoadFromBuffer(source);
    }
    Clear();
    mState = JsonState::Complete;
    if (!LoadForm(buffer)) {
        Clear();
        mState = JsonState::Complete;
        return false;
    }
    mPackedTextLength = GetDataLen();
    return true;
}

}  // namespace Kavo
