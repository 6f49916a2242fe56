#include "tools/bake/ManifestScan.h"

#include "framework/foundation/StringUtils.h"
#include "framework/readers/XMLParser.h"

namespace bake {

namespace {

/// The baker's attributes: read here, dropped from the written tree.
constexpr wchar_t kCompressAttribute[] = L"compress";
constexpr wchar_t kFormatAttribute[] = L"format";
constexpr size_t kIndent = 2;

std::string Escape(const std::wstring& text) {
    std::string out;
    for (const char c : Kavo::WStringToString(text)) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool IsBakerAttribute(const std::wstring& element, const std::wstring& attribute) {
    return (element == L"Resources" && attribute == kCompressAttribute) ||
           (element == L"Image" && attribute == kFormatAttribute);
}

std::string StartTag(const Kavo::XMLElement& element) {
    std::string tag = "<" + Kavo::WStringToString(element.value);
    for (const auto& attribute : element.attributeOrder) {
        if (IsBakerAttribute(element.value, attribute->first)) continue;
        tag += " " + Kavo::WStringToString(attribute->first) + "=\"" + Escape(attribute->second) + "\"";
    }
    return tag;
}

}  // namespace

bool ScanManifest(const std::string& path, ManifestScan* scan, std::string* error) {
    Kavo::XMLParser parser;
    if (!parser.OpenFile(path)) {
        *error = path + ": cannot be read";
        return false;
    }
    Kavo::XMLElement element;
    std::string pendingStart;  // a start tag not yet known to be empty
    size_t depth = 0;
    auto flushStart = [&](bool empty) {
        if (pendingStart.empty()) return;
        scan->manifest += std::string((depth - 1) * kIndent, ' ') + pendingStart + (empty ? "/>\n" : ">\n");
        pendingStart.clear();
        if (empty) --depth;
    };
    while (parser.NextElement(&element)) {
        switch (element.type) {
            case Kavo::XMLElementType::Start:
                flushStart(false);
                if (element.value == L"Image" &&
                    (element.GetAttribute(L"id").empty() || element.GetAttribute(L"path").empty())) {
                    const std::wstring name = element.GetAttribute(L"id") + element.GetAttribute(L"path");
                    *error = Kavo::WStringToString(
                        parser.LocateMessage(L"Image \"" + name + L"\" needs both an id and a path"));
                    return false;
                }
                if (element.value == L"Resources" && !element.GetAttributeBool(kCompressAttribute, true)) {
                    scan->uncompressedGroups.insert(Kavo::WStringToString(element.GetAttribute(L"id")));
                }
                pendingStart = StartTag(element);
                ++depth;
                break;
            case Kavo::XMLElementType::End:
                if (!pendingStart.empty()) {
                    flushStart(true);
                } else if (depth > 0) {
                    --depth;
                    scan->manifest +=
                        std::string(depth * kIndent, ' ') + "</" + Kavo::WStringToString(element.value) + ">\n";
                }
                break;
            default:
                break;  // text, instructions and comments: the game's reader says what it thinks of them
        }
    }
    flushStart(false);
    // A damaged file is the game's reader's to report, with its own message.
    return true;
}

}  // namespace bake
