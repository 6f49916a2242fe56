#include "framework/readers/JsonDocument.h"

#include <bit>
#include <cstring>
#include <functional>

#include "framework/readers/JsonSchema.h"

namespace Kavo {

namespace {

uintptr_t AddressOf(const void* pointer) {
    return reinterpret_cast<uintptr_t>(pointer);
}

/// The first occurrence of the text's characters followed by a zero byte, or null. memmem finds the whole text with
/// its terminator at once, which is the same as comparing at every position and stopping at a zero or a mismatch.
const char* FindStoredText(const uint8_t* storage, size_t storageLength, const char* text, size_t textLength) {
    if (storage == nullptr) return nullptr;
    return static_cast<const char*>(memmem(storage, storageLength, text, textLength + 1));
}

}  // namespace

JsonDocument::JsonDocument(JsonRootKind kind) {
    if (kind == JsonRootKind::Object) {
        BeginObject();
        EndObject();
    } else if (kind == JsonRootKind::Array) {
        BeginArray();
        EndArray();
    }
}

JsonDocument::JsonDocument(const JsonDocument& other)
    : Buffer(other), mNodes(other.mNodes), mState(other.mState), mPackedTextLength(other.mPackedTextLength),
      mOpenContainers(other.mOpenContainers), mSchema(other.mSchema) {
    RebaseTexts(other.GetDataPtr(), static_cast<size_t>(other.GetDataLen()), GetDataPtr());
}

JsonDocument& JsonDocument::operator=(const JsonDocument& other) {
    if (&other == this) return *this;
    Buffer::operator=(other);
    mNodes = other.mNodes;
    mState = other.mState;
    mPackedTextLength = other.mPackedTextLength;
    mOpenContainers = other.mOpenContainers;
    mSchema = other.mSchema;
    RebaseTexts(other.GetDataPtr(), static_cast<size_t>(other.GetDataLen()), GetDataPtr());
    return *this;
}

JsonDocument::~JsonDocument() = default;

void JsonDocument::Clear() {
    mNodes.clear();
    mOpenContainers.clear();
    mSchema = nullptr;
    mState = JsonState::Open;
    mPackedTextLength = 0;
    Buffer::Clear();
}

Buffer& JsonDocument::ClearInPlace() {
    Clear();
    mState = JsonState::InPlaceOpen;
    return *this;
}

// ---- Texts ------------------------------------------------------------------------------------------------------

bool JsonDocument::LiesInStorage(const char* text) const {
    const uint8_t* base = GetDataPtr();
    if (base == nullptr || text == nullptr) return false;
    const uintptr_t address = AddressOf(text);
    return address >= AddressOf(base) && address < AddressOf(base) + static_cast<size_t>(GetDataLen());
}

void JsonDocument::RebaseTexts(const uint8_t* oldBase, size_t length, const uint8_t* newBase) {
    if (oldBase == nullptr || newBase == nullptr || oldBase == newBase) return;
    // Addresses are compared as numbers: the old storage may already be freed, and only its range matters.
    const uintptr_t first = AddressOf(oldBase);
    const uintptr_t last = first + length;
    const auto moved = [&](const char* text) {
        const uintptr_t address = AddressOf(text);
        if (text == nullptr || address < first || address >= last) return text;
        return reinterpret_cast<const char*>(newBase) + (address - first);
    };
    for (JsonNode& node : mNodes) {
        node.mName = moved(node.mName);
        if (node.IsString()) node.SetText(moved(node.Text()));
    }
}

const char* JsonDocument::AppendCopy(const char* text, size_t length) {
    const size_t oldLength = static_cast<size_t>(GetDataLen());
    const size_t newLength = oldLength + length + 1;
    if (newLength > kMaxBytes) return nullptr;
    const uint8_t* oldBase = GetDataPtr();
    WriteBytes(text, length);
    WriteByte(0);
    // After Allocate the write position lags behind the data, and the writes above would not count; the data
    // length is declared outright.
    SetDataBitLen(static_cast<int32_t>(newLength * 8));
    if (static_cast<size_t>(GetDataLen()) != newLength) return nullptr;
    const uint8_t* newBase = GetDataPtr();
    if (newBase != oldBase) RebaseTexts(oldBase, oldLength, newBase);
    return reinterpret_cast<const char*>(newBase) + oldLength;
}

const char* JsonDocument::AppendText(const char* text) {
    if (GetDataLen() == 0) {
        // The leading zero byte is where every empty text is found.
        const char zero = 0;
        if (AppendCopy(&zero, 0) == nullptr) return nullptr;
    }
    const size_t length = std::strlen(text);
    const char* found = FindStoredText(GetDataPtr(), static_cast<size_t>(GetDataLen()), text, length);
    if (found != nullptr) return found;
    // A full storage stores the text as none rather than leaving the node pointing outside.
    return AppendCopy(text, length);
}

const char* JsonDocument::StoreText(const char* text) {
    if (text == nullptr) return nullptr;
    if (!HasTextsInPlace()) return AppendText(text);
    if (LiesInStorage(text)) return text;
    // A text from elsewhere would be left behind by the next copy or save, so it is copied in. No look-up: the
    // storage still holds JSON text that the reader may not have reached yet.
    return AppendCopy(text, std::strlen(text));
}

// ---- Building ---------------------------------------------------------------------------------------------------

JsonNode& JsonDocument::AddNode(const char* name, JsonType type) {
    if (!mOpenContainers.empty()) {
        // The span sits in the high half of a container's value and the child count in the low half.
        constexpr uint64_t kOneNode = uint64_t{1} << 32;
        for (uint32_t index : mOpenContainers) mNodes[index].mValue += kOneNode;
        mNodes[mOpenContainers.back()].mValue += 1;
    }
    mNodes.emplace_back();
    // The name is stored before the node is looked up again: storing may move the storage but never the nodes.
    const char* storedName = StoreText(name);
    JsonNode& node = mNodes.back();
    node.mName = storedName;
    node.SetType(type);
    return node;
}

void JsonDocument::BeginContainer(const char* name, JsonType type) {
    const auto index = static_cast<uint32_t>(mNodes.size());
    AddNode(name, type).SetContainer(0, 1);
    mOpenContainers.push_back(index);
}

void JsonDocument::FinishParsed(uint32_t firstNode, size_t openBefore) {
    const uint64_t added = static_cast<uint64_t>(mNodes.size() - firstNode) << 32;
    for (size_t i = 0; i < openBefore && i < mOpenContainers.size(); ++i) mNodes[mOpenContainers[i]].mValue += added;
}

void JsonDocument::EndContainer() {
    if (mOpenContainers.empty()) return;
    mOpenContainers.pop_back();
    if (!mOpenContainers.empty()) return;
    if (mState == JsonState::Open) {
        mState = JsonState::Complete;
        mPackedTextLength = GetDataLen();
    } else if (mState == JsonState::InPlaceOpen) {
        mState = JsonState::InPlaceComplete;
    }
    // A Complete document reopened by Truncate stays Complete: its texts are owned by the storage either way.
}

void JsonDocument::AddNull(const char* name) {
    AddNode(name, JsonType::Null);
}

void JsonDocument::AddString(const char* name, const char* text) {
    // Storing the name may move the storage; a value that lies inside it is followed by its offset.
    const bool inside = LiesInStorage(text);
    const size_t offset = inside ? static_cast<size_t>(AddressOf(text) - AddressOf(GetDataPtr())) : 0;
    AddNode(name, JsonType::String);
    const char* source = inside ? reinterpret_cast<const char*>(GetDataPtr()) + offset : text;
    const char* stored = StoreText(source);
    mNodes.back().SetText(stored);
}

void JsonDocument::AddDouble(const char* name, double value) {
    AddNode(name, JsonType::Double).mValue = std::bit_cast<uint64_t>(value);
}

void JsonDocument::AddInt64(const char* name, int64_t value) {
    AddNode(name, JsonType::Integer).mValue = static_cast<uint64_t>(value);
}

void JsonDocument::AddBool(const char* name, bool value) {
    AddNode(name, JsonType::Boolean).mValue = value ? 1 : 0;
}

void JsonDocument::CopyNode(const char* name, const JsonNode& node) {
    const uintptr_t address = AddressOf(&node);
    if (!mNodes.empty() && address >= AddressOf(mNodes.data()) && address < AddressOf(mNodes.data() + mNodes.size())) {
        // The node array grows while the copy is added, so a node of this document is copied from a snapshot.
        const JsonDocument snapshot(*this);
        CopySubtree(name, snapshot.mNodes[static_cast<size_t>(&node - mNodes.data())]);
        return;
    }
    CopySubtree(name, node);
}

void JsonDocument::CopySubtree(const char* name, const JsonNode& node) {
    // The subtree is the contiguous run of nodes up to node.End(); containers are closed as the walk passes their
    // ends, so any depth copies without recursion.
    std::vector<const JsonNode*> ends;
    for (const JsonNode* source = &node; source != node.End(); ++source) {
        while (!ends.empty() && ends.back() == source) {
            EndContainer();
            ends.pop_back();
        }
        const char* sourceName = source == &node ? name : source->mName;
        switch (source->GetType()) {
            case JsonType::Null:
            case JsonType::Double:
            case JsonType::Integer:
            case JsonType::Boolean:
                AddNode(sourceName, source->GetType()).mValue = source->mValue;
                break;
            case JsonType::String:
                AddString(sourceName, source->Text());
                break;
            case JsonType::Object:
            case JsonType::Array:
                BeginContainer(sourceName, source->GetType());
                ends.push_back(source->End());
                break;
        }
    }
    for (; !ends.empty(); ends.pop_back()) EndContainer();
}

// ---- Truncation -------------------------------------------------------------------------------------------------

uint32_t JsonDocument::Truncate(uint32_t count) {
    if (count >= mNodes.size()) return GetNodeCount();
    // Dropping the nodes one by one from the end shrinks every container that held a dropped node by one per node,
    // and its child count by one per dropped direct child, and reopens it. Those containers are the ancestors of
    // position `count`; one walk down to it finds them and counts the children they keep.
    std::vector<uint32_t> ancestors;
    std::vector<uint32_t> keptChildren;
    uint32_t seen = 0;  // direct children seen at the current level
    uint32_t index = 0;
    while (index < count) {
        const JsonNode& node = mNodes[index];
        ++seen;
        if (node.IsContainer() && static_cast<uint64_t>(index) + node.GetSpan() > count) {
            if (!ancestors.empty()) keptChildren.back() = seen;
            ancestors.push_back(index);
            keptChildren.push_back(0);
            seen = 0;
            ++index;
            continue;
        }
        index = static_cast<uint32_t>(node.End() - mNodes.data());
    }
    if (!ancestors.empty()) keptChildren.back() = seen;
    for (size_t i = 0; i < ancestors.size(); ++i) {
        mNodes[ancestors[i]].SetContainer(keptChildren[i], count - ancestors[i]);
    }
    mNodes.resize(count);
    mOpenContainers = std::move(ancestors);
    // The dropped texts stay behind; a zero packed length makes the next save compact them away.
    mPackedTextLength = 0;
    return count;
}

void JsonDocument::RemoveLastNode() {
    if (!mNodes.empty()) Truncate(GetNodeCount() - 1);
}

// ---- Queries ----------------------------------------------------------------------------------------------------

const JsonNode* JsonDocument::Find(std::string_view path) const {
    if (path.empty() || path.front() != '$') return nullptr;
    const JsonNode* root = GetRoot();
    return root == nullptr ? nullptr : root->Find(path.substr(1));
}

const char* JsonDocument::GetString(std::string_view path, const char* fallback) const {
    const JsonNode* node = Find(path);
    return node != nullptr && node->IsString() ? node->AsString() : fallback;
}

int64_t JsonDocument::GetInt64(std::string_view path, int64_t fallback) const {
    const JsonNode* node = Find(path);
    return node != nullptr && node->IsInteger() ? node->AsInt64() : fallback;
}

bool JsonDocument::GetBool(std::string_view path, bool fallback) const {
    const JsonNode* node = Find(path);
    return node != nullptr && node->IsBoolean() ? node->AsBool() : fallback;
}

const JsonNode* JsonDocument::GetObject(std::string_view path) const {
    const JsonNode* node = Find(path);
    return node != nullptr && node->IsObject() ? node : nullptr;
}

const JsonNode* JsonDocument::GetArray(std::string_view path) const {
    const JsonNode* node = Find(path);
    return node != nullptr && node->IsArray() ? node : nullptr;
}

bool JsonDocument::Validate(const JsonDocument* schema, JsonDocument* errors) {
    JsonSchemaValidator validator;
    const bool valid = validator.Validate(*this, schema, errors);
    if (valid) mSchema = schema;
    return valid;
}

}  // namespace Kavo
