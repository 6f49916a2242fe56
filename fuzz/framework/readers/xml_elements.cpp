// The XML reader over any bytes as a file would hand them over (its mark choosing the decoder), and over the same
// bytes widened as a text: every element it yields must leave the reader able to go on, and it must end.

#include <cstdlib>

#include "framework/readers/XMLParser.h"
#include "fuzz/framework/readers/ReaderFuzzSupport.h"

namespace {

void ReadAll(Kavo::XMLParser& parser, size_t size) {
    Kavo::XMLElement element;
    // Every element takes at least one character of the input; a self-closing tag adds its own end tag.
    size_t elements = 0;
    while (parser.NextElement(&element)) {
        if (++elements > 2 * size + 2) abort();
        if (element.type == Kavo::XMLElementType::Start) {
            element.GetAttributeBool(L"x", false);
            const Kavo::XMLElement copy = element;
            for (const auto& position : copy.attributeOrder) {
                if (copy.attributes.find(position->first) == copy.attributes.end()) abort();
            }
        }
    }
    if (parser.HasFailed() && parser.GetErrorText().empty()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        Kavo::XMLParser parser;
        if (!Kavo::EncodingParserAccess::Open(parser, data, size)) abort();
        parser.Init();
        ReadAll(parser, size);
    }
    {
        Kavo::XMLParser parser;
        parser.SetStringSource(std::wstring(data, data + size));
        ReadAll(parser, size);
    }
    return 0;
}
