#include "framework/readers/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace Kavo {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr unsigned char kDelete = 0x7F;

/// A container being written: the next child to write, how many are left, and what follows its closing bracket.
struct OpenContainer {
    const JsonNode* next;
    uint32_t remaining;
    size_t level;
    char close;
    bool comma;  // a sibling follows it
};

}  // namespace

void JsonWriter::SetIndented(bool indented) {
    mNameSeparator = indented ? " : " : ":";
    mLineBreak = indented ? "\n" : "";
    mIndentUnit = indented ? "   " : "";
}

void JsonWriter::WriteString(std::string& text, const char* value) {
    text += '"';
    for (const char* c = value != nullptr ? value : ""; *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        switch (byte) {
            case '"':
                text += "\\\"";
                break;
            case '\\':
                text += "\\\\";
                break;
            case '\b':
                text += "\\b";
                break;
            case '\t':
                text += "\\t";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\f':
                text += "\\f";
                break;
            case '\r':
                text += "\\r";
                break;
            default:
                if (byte < 0x20 || byte == kDelete) {
                    text += "\\u00";
                    text += kHexDigits[byte >> 4];
                    text += kHexDigits[byte & 0xF];
                } else {
                    // Bytes from 0x80 up are UTF-8 and pass unchanged, as does '/'.
                    text += *c;
                }
                break;
        }
    }
    text += '"';
}

void JsonWriter::WriteDouble(std::string& text, double value) {
    if (!std::isfinite(value)) {
        text += "null";
        return;
    }
    // std::to_chars without a format gives the shortest digits that read back exactly, in fixed or exponent form,
    // whichever is shorter: a value written and read again is the same double.
    char digits[32];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, written.ptr);
}

void JsonWriter::WriteIndent(std::string& text, size_t level) const {
    if (mIndentUnit.empty()) return;
    for (size_t i = 0; i < level; ++i) text += mIndentUnit;
}

bool JsonWriter::WriteNodeStart(std::string& text, const JsonNode& node, size_t level, bool withName) const {
    WriteIndent(text, level);
    // An empty name is still a name.
    if (withName && node.GetName() != nullptr) {
        WriteString(text, node.GetName());
        text += mNameSeparator;
    }
    switch (node.GetType()) {
        case JsonType::Null:
            text += "null";
            break;
        case JsonType::String:
            WriteString(text, node.AsString());
            break;
        case JsonType::Double:
            WriteDouble(text, node.AsDouble());
            break;
        case JsonType::Integer: {
            char digits[24];
            const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, node.AsInt64());
            text.append(digits, written.ptr);
            break;
        }
        case JsonType::Boolean:
            text += node.AsBool() ? "true" : "false";
            break;
        case JsonType::Object:
        case JsonType::Array:
            text += node.IsObject() ? '{' : '[';
            text += mLineBreak;
            return true;
    }
    return false;
}

void JsonWriter::WriteText(std::string& text, const JsonNode& node) const {
    std::vector<OpenContainer> open;
    if (WriteNodeStart(text, node, 0, false)) {
        open.push_back({node.FirstChild(), node.GetChildCount(), 0, node.IsObject() ? '}' : ']', false});
    }
    while (!open.empty()) {
        OpenContainer& container = open.back();
        if (container.remaining == 0) {
            WriteIndent(text, container.level);
            text += container.close;
            if (container.comma) text += ',';
            const bool nested = open.size() > 1;
            open.pop_back();
            if (nested) text += mLineBreak;
            continue;
        }
        const JsonNode& child = *container.next;
        container.next = child.Next();
        --container.remaining;
        const bool comma = container.remaining > 0;
        const size_t level = container.level + 1;
        // `container` is not used past this point: the push below may move it.
        if (WriteNodeStart(text, child, level, true)) {
            open.push_back({child.FirstChild(), child.GetChildCount(), level, child.IsObject() ? '}' : ']', comma});
        } else {
            if (comma) text += ',';
            text += mLineBreak;
        }
    }
    text += mLineBreak;
}

void JsonWriter::WriteValue(std::ostream& stream, const JsonNode& node) const {
    std::string text;
    WriteText(text, node);
    stream << text;
}

void JsonWriter::Write(Buffer& buffer, const JsonNode& node) const {
    std::string text;
    WriteText(text, node);
    buffer.SetData(text.data(), text.size());
}

}  // namespace Kavo
