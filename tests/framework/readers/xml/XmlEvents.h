#pragma once

// Elements written as one line of text each, so that a document's whole reading compares as a list:
// "S name{key=value,...}" (decoded attributes in order), "E name", "T text", "I target|instruction text".

#include <string>
#include <vector>

#include "framework/readers/XMLParser.h"

namespace XmlEvents {

inline std::wstring Describe(const Kavo::XMLElement& element) {
    using Kavo::XMLElementType;
    switch (element.type) {
        case XMLElementType::Start: {
            std::wstring text = L"S " + element.value;
            if (element.attributeOrder.empty()) return text;
            text += L"{";
            bool first = true;
            for (const auto& attribute : element.attributeOrder) {
                if (!first) text += L",";
                first = false;
                text += attribute->first + L"=" + attribute->second;
            }
            return text + L"}";
        }
        case XMLElementType::End:
            return L"E " + element.value;
        case XMLElementType::Text:
            return L"T " + element.value;
        case XMLElementType::Instruction:
            return L"I " + element.value + L"|" + element.instruction;
        default:
            return L"? " + element.value;
    }
}

inline std::vector<std::wstring> ReadAll(Kavo::XMLParser& parser) {
    std::vector<std::wstring> events;
    Kavo::XMLElement element;
    while (parser.NextElement(&element)) events.push_back(Describe(element));
    return events;
}

}  // namespace XmlEvents
