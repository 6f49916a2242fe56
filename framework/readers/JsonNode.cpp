#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "framework/foundation/Format.h"
#include "framework/foundation/StringUtils.h"
#include "framework/readers/JsonDocument.h"

namespace Kavo {

namespace {

constexpr std::array<const char*, kJsonTypeCount> kTypeNames = {
    "null", "string", "number", "integer", "boolean", "object", "array",
};

/// The size of the formatter's buffer for one number of a query string.
constexpr size_t kNumberTextSize = 31;

bool IsPathSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/// Reads the index of a step "[...]" starting after the '['. Accepts optional white space, an optional sign and
/// decimal digits directly followed by ']'; nothing at all between the brackets is index 0. Returns the position
/// after the ']', or npos for a malformed step. The value is clamped to the signed 32-bit range.
size_t ReadIndexStep(std::string_view path, size_t start, int32_t* index) {
    size_t position = start;
    while (position < path.size() && IsPathSpace(path[position])) ++position;
    bool negative = false;
    if (position < path.size() && (path[position] == '-' || path[position] == '+')) {
        negative = path[position] == '-';
        ++position;
    }
    const size_t digitsStart = position;
    int64_t magnitude = 0;
    constexpr int64_t kLimit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    while (position < path.size() && path[position] >= '0' && path[position] <= '9') {
        magnitude = std::min<int64_t>(magnitude * 10 + (path[position] - '0'), kLimit);
        ++position;
    }
    if (position == digitsStart) {
        // No number: the step is well formed only when ']' follows the '[' directly.
        position = start;
        magnitude = 0;
        negative = false;
    }
    if (position >= path.size() || path[position] != ']') return std::string_view::npos;
    const int64_t value = negative ? -magnitude : magnitude;
    *index = static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    return position + 1;
}

}  // namespace

const char* JsonTypeName(JsonType type) {
    const auto index = static_cast<uint32_t>(type);
    return index < kJsonTypeCount ? kTypeNames[index] : "";
}

bool JsonNode::NameEquals(std::string_view name) const {
    if (mName == nullptr) return false;
    if (name.empty()) return mName[0] == '\0';
    // A name holds no zero byte, so a step that does matches nothing.
    return std::strncmp(mName, name.data(), name.size()) == 0 && mName[name.size()] == '\0' &&
           std::memchr(name.data(), 0, name.size()) == nullptr;
}

const char* JsonNode::AsString() const {
    const char* text = IsString() ? Text() : nullptr;
    return text != nullptr ? text : "";
}

double JsonNode::AsDouble() const {
    if (GetType() == JsonType::Integer) return static_cast<double>(AsInt64());
    return std::bit_cast<double>(mValue);
}

const JsonNode* JsonNode::FindMember(std::string_view name) const {
    if (!IsObject()) return nullptr;
    const JsonNode* child = FirstChild();
    for (uint32_t i = 0; i < GetChildCount(); ++i, child = child->Next()) {
        if (child->NameEquals(name)) return child;
    }
    return nullptr;
}

const char* JsonNode::GetMemberString(std::string_view name, const char* fallback) const {
    const JsonNode* member = FindMember(name);
    return member != nullptr && member->IsString() ? member->AsString() : fallback;
}

int64_t JsonNode::GetMemberInt64(std::string_view name, int64_t fallback) const {
    const JsonNode* member = FindMember(name);
    return member != nullptr && member->IsInteger() ? member->AsInt64() : fallback;
}

bool JsonNode::GetMemberBool(std::string_view name, bool fallback) const {
    const JsonNode* member = FindMember(name);
    return member != nullptr && member->IsBoolean() ? member->AsBool() : fallback;
}

double JsonNode::GetMemberDouble(std::string_view name, double fallback) const {
    const JsonNode* member = FindMember(name);
    return member != nullptr && member->IsNumber() ? member->AsDouble() : fallback;
}

const JsonNode* JsonNode::GetMemberObject(std::string_view name) const {
    const JsonNode* member = FindMember(name);
    return member != nullptr && member->IsObject() ? member : nullptr;
}

const JsonNode* JsonNode::GetElement(uint32_t index) const {
    if (!IsArray() || index >= GetChildCount()) return nullptr;
    const JsonNode* element = FirstChild();
    for (uint32_t i = 0; i < index; ++i) element = element->Next();
    return element;
}

const JsonNode* JsonNode::FindThroughSchema(std::string_view) const {
    return nullptr;
}

const JsonNode* JsonNode::FindMemberStep(std::string_view name) const {
    if (!IsObject()) return nullptr;
    const JsonNode* member = FindMember(name);
    if (member == nullptr && GetSchemaLink() != nullptr) member = FindThroughSchema(name);
    return member;
}

const JsonNode* JsonNode::Find(std::string_view path) const {
    const JsonNode* node = this;
    size_t position = 0;
    while (position < path.size()) {
        if (path[position] == '.') {
            const size_t start = position + 1;
            size_t stop = path.find_first_of(".[", start);
            if (stop == std::string_view::npos) stop = path.size();
            const std::string_view name = path.substr(start, stop - start);
            node = node->FindMemberStep(name);
            position = stop;
        } else if (path[position] == '[' && position + 1 < path.size() && path[position + 1] == '\'') {
            const size_t start = position + 2;
            const size_t quote = path.find('\'', start);
            if (quote == std::string_view::npos || quote + 1 >= path.size() || path[quote + 1] != ']') return nullptr;
            const std::string_view name = path.substr(start, quote - start);
            node = node->FindMemberStep(name);
            position = quote + 2;
        } else if (path[position] == '[') {
            int32_t index = 0;
            const size_t next = ReadIndexStep(path, position + 1, &index);
            if (next == std::string_view::npos) return nullptr;
            // A negative index, taken as unsigned, is never below the child count.
            node = node->GetElement(static_cast<uint32_t>(index));
            position = next;
        } else {
            return nullptr;
        }
        if (node == nullptr) return nullptr;
    }
    return node;
}

double JsonNode::GetDoubleAt(std::string_view path, double fallback) const {
    const JsonNode* node = Find(path);
    return node != nullptr && node->IsNumber() ? node->AsDouble() : fallback;
}

void JsonNode::ToText(std::string& text) const {
    char number[kNumberTextSize + 1] = {};
    switch (GetType()) {
        case JsonType::Null:
            text += "null";
            break;
        case JsonType::String:
            text += AsString();
            break;
        case JsonType::Integer:
            if (xprintf::snprintf(number, kNumberTextSize, "%I64d", AsInt64()) > 0) text += number;
            break;
        case JsonType::Double:
            if (xprintf::snprintf(number, kNumberTextSize, "%#g", AsDouble()) > 0) text += number;
            break;
        case JsonType::Boolean:
            text += AsBool() ? "true" : "false";
            break;
        case JsonType::Object:
        case JsonType::Array:
            break;
    }
}

std::string JsonNode::ToString() const {
    std::string text;
    ToText(text);
    return text;
}

// ---- Query strings ----------------------------------------------------------------------------------------------

namespace {

void AppendQueryPairs(const JsonNode& object, std::string& text, int depth);

void AppendQueryValue(const JsonNode& value, std::string& text, int depth) {
    if (value.IsArray()) {
        // Nesting this deep only comes from code that built the document; the deeper part is left out.
        if (depth >= kMaxJsonNesting) return;
        const JsonNode* element = value.FirstChild();
        for (uint32_t i = 0; i < value.GetChildCount(); ++i, element = element->Next()) {
            if (i > 0) text += ',';
            AppendQueryValue(*element, text, depth + 1);
        }
    } else if (value.IsObject()) {
        AppendQueryPairs(value, text, depth);
    } else if (value.IsString()) {
        text += UrlEncode(value.AsString());
    } else {
        value.ToText(text);
    }
}

void AppendQueryPairs(const JsonNode& object, std::string& text, int depth) {
    if (depth >= kMaxJsonNesting) return;
    const JsonNode* member = object.FirstChild();
    for (uint32_t i = 0; i < object.GetChildCount(); ++i, member = member->Next()) {
        if (!member->HasName() || member->IsObject()) continue;
        text += text.empty() ? '?' : '&';
        text += UrlEncode(member->GetName());
        text += '=';
        AppendQueryValue(*member, text, depth + 1);
    }
}

}  // namespace

void JsonToQueryString(const JsonNode& node, std::string& text) {
    if (node.IsObject()) AppendQueryPairs(node, text, 0);
}

}  // namespace Kavo
