// The XML reader over any bytes as a file would hand them over (its mark choosing the decoder), and over the same
// bytes widened as a text: every element it yields must leave the reader able to go on, and it must end. A file
// without a mark, read straight from its bytes, must give what the text gives one character at a time.

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/readers/XMLParser.h"
#include "fuzz/framework/readers/ReaderFuzzSupport.h"

namespace {

std::wstring Describe(const Kavo::XMLElement& element) {
    std::wstring text = std::to_wstring(static_cast<int>(element.type)) + L"|" + element.section + L"|" +
                        element.value + L"|" + element.rawValue + L"|" + element.instruction + L"|";
    for (const auto& attribute : element.attributeOrder) text += attribute->first + L"=" + attribute->second + L";";
    for (const auto& attribute : element.rawAttributeOrder) text += attribute->first + L"=" + attribute->second + L";";
    return text;
}

/// Every element described, then the line and the error text after its place.
std::vector<std::wstring> ReadAll(Kavo::XMLParser& parser, size_t size) {
    std::vector<std::wstring> reading;
    Kavo::XMLElement element;
    // Every element takes at least one character of the input; a self-closing tag adds its own end tag.
    size_t elements = 0;
    while (parser.NextElement(&element)) {
        if (++elements > 2 * size + 2) abort();
        reading.push_back(Describe(element));
        if (element.type == Kavo::XMLElementType::Start) {
            element.GetAttributeBool(L"x", false);
            const Kavo::XMLElement copy = element;
            for (const auto& position : copy.attributeOrder) {
                if (copy.attributes.find(position->first) == copy.attributes.end()) abort();
            }
        }
    }
    if (parser.HasFailed() && parser.GetErrorText().empty()) abort();
    const std::wstring error = parser.GetErrorText();
    const size_t place = error.find(L": ");
    reading.push_back(std::to_wstring(parser.GetCurrentLineNum()) + L"|" +
                      (place == std::wstring::npos ? error : error.substr(place + 2)));
    return reading;
}

bool HasMark(const uint8_t* data, size_t size) {
    return (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) ||
           (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::wstring> fromFile;
    {
        Kavo::XMLParser parser;
        if (!Kavo::EncodingParserAccess::Open(parser, data, size)) abort();
        parser.Init();
        fromFile = ReadAll(parser, size);
    }
    std::vector<std::wstring> fromText;
    {
        Kavo::XMLParser parser;
        parser.SetStringSource(std::wstring(data, data + size));
        fromText = ReadAll(parser, size);
    }
    if (!HasMark(data, size) && fromFile != fromText) abort();
    return 0;
}
