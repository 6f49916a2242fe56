#include "framework/readers/PropertiesParser.h"

#include <algorithm>
#include <array>

#include "framework/foundation/Buffer.h"
#include "framework/foundation/StringUtils.h"
#include "framework/readers/XMLParser.h"

namespace Kavo {

namespace {

// Compared with the upper-cased text.
constexpr std::array<const wchar_t*, 4> kTrueWords = {L"1", L"YES", L"ON", L"TRUE"};
constexpr std::array<const wchar_t*, 4> kFalseWords = {L"0", L"NO", L"OFF", L"FALSE"};

bool IsOneOf(const std::wstring& text, const std::array<const wchar_t*, 4>& words) {
    return std::any_of(words.begin(), words.end(), [&](const wchar_t* word) { return text == word; });
}

std::string KeyOf(const XMLElement& start) {
    return WStringToString(start.GetAttribute(L"id"));
}

std::wstring Quoted(const wchar_t* what, const std::wstring& text) {
    return what + (L"'" + text + L"'");
}

/// The line of the first byte at which the bytes stop being UTF-8, or 0 when all of them decode.
int FirstBadUtf8Line(const uint8_t* bytes, size_t length) {
    const uint8_t* position = bytes;
    size_t left = length;
    while (left > 0) {
        uint32_t codePoint = 0;
        const int used = DecodeUtf8Char(&position, left, &codePoint);
        if (used == 0) return 1 + static_cast<int>(std::count(bytes, position, '\n'));
        left -= static_cast<size_t>(used);
    }
    return 0;
}

}  // namespace

PropertiesParser::PropertiesParser(IPropertySink& sink) : mSink(&sink) {}

PropertiesParser::~PropertiesParser() = default;

void PropertiesParser::Fail(const std::wstring& message) {
    KeepFailure(mXMLParser ? mXMLParser->LocateMessage(message) : message);
}

void PropertiesParser::KeepFailure(const std::wstring& text) {
    if (!mHasFailed) mErrorText = text;
    mHasFailed = true;
}

bool PropertiesParser::ParsePropertiesFile(const std::string& path) {
    mXMLParser = std::make_unique<XMLParser>();
    mXMLParser->OpenFile(path);  // a failed open leaves the reader failed with its message
    return DoParse();
}

bool PropertiesParser::ParsePropertiesBuffer(const Buffer& buffer) {
    const size_t length = static_cast<size_t>(std::max(buffer.GetDataLen(), 0));
    if (const int badLine = FirstBadUtf8Line(buffer.GetDataPtr(), length); badLine != 0) {
        // Decoding would stop here and parse only the text before it.
        KeepFailure(L"line " + std::to_wstring(badLine) + L": Illegal Character");
        return false;
    }
    mXMLParser = std::make_unique<XMLParser>();
    mXMLParser->SetStringSource(buffer.UTF8ToWString());
    return DoParse();
}

bool PropertiesParser::DoParse() {
    if (!mXMLParser->HasFailed()) {
        XMLElement element;
        while (mXMLParser->NextElement(&element)) {
            if (element.type == XMLElementType::Start) {
                if (element.value != L"Properties") {
                    Fail(Quoted(L"Invalid Section ", element.value));
                    break;
                }
                if (!ParseProperties()) break;
            } else if (element.type == XMLElementType::Text) {
                Fail(Quoted(L"Element Not Expected ", element.value));
                break;
            }
        }
    }
    if (mXMLParser->HasFailed()) KeepFailure(mXMLParser->GetErrorText());
    mXMLParser.reset();
    return !mHasFailed;
}

bool PropertiesParser::ParseProperties() {
    XMLElement element;
    for (;;) {
        if (!mXMLParser->NextElement(&element)) return false;
        switch (element.type) {
            case XMLElementType::Start:
                if (!ParseValue(element)) return false;
                break;
            case XMLElementType::End:
                return true;
            case XMLElementType::Text:
                Fail(Quoted(L"Element Not Expected ", element.value));
                return false;
            default:
                break;
        }
    }
}

bool PropertiesParser::ParseValue(const XMLElement& start) {
    const std::wstring& kind = start.value;
    if (kind == L"StringArray") {
        std::vector<std::string> list;
        if (!ParseStringArray(&list)) return false;
        mSink->InsertStringList(KeyOf(start), list);
        return true;
    }
    if (kind != L"String" && kind != L"Boolean" && kind != L"Integer" && kind != L"Double") {
        Fail(Quoted(L"Invalid Section ", kind));
        return false;
    }

    std::wstring text;
    if (!ParseSingleElement(&text)) return false;
    const std::string key = KeyOf(start);
    if (kind == L"String") {
        mSink->SetString(key, text);
    } else if (kind == L"Boolean") {
        const std::wstring upper = WStringToUpper(text);
        const bool isTrue = IsOneOf(upper, kTrueWords);
        if (!isTrue && !IsOneOf(upper, kFalseWords)) {
            Fail(Quoted(L"Invalid Boolean Value: ", upper));
            return false;
        }
        mSink->SetBoolean(key, isTrue);
    } else if (kind == L"Integer") {
        int value = 0;
        if (!WStringToInt(text, &value)) {
            Fail(Quoted(L"Invalid Integer Value: ", text));
            return false;
        }
        mSink->SetInteger(key, value);
    } else {
        double value = 0.0;
        if (!WStringToDouble(text, &value)) {
            Fail(Quoted(L"Invalid Double Value: ", text));
            return false;
        }
        mSink->SetDouble(key, value);
    }
    return true;
}

bool PropertiesParser::ParseStringArray(std::vector<std::string>* list) {
    list->clear();
    XMLElement element;
    for (;;) {
        if (!mXMLParser->NextElement(&element)) return false;
        switch (element.type) {
            case XMLElementType::Start: {
                if (element.value != L"String") {
                    Fail(Quoted(L"Invalid Section ", element.value));
                    return false;
                }
                std::wstring text;
                if (!ParseSingleElement(&text)) return false;
                list->push_back(WStringToString(text));
                break;
            }
            case XMLElementType::End:
                return true;
            case XMLElementType::Text:
                Fail(Quoted(L"Element Not Expected ", element.value));
                return false;
            default:
                break;
        }
    }
}

bool PropertiesParser::ParseSingleElement(std::wstring* text) {
    text->clear();
    XMLElement element;
    for (;;) {
        if (!mXMLParser->NextElement(&element)) return false;
        switch (element.type) {
            case XMLElementType::Start:
                Fail(Quoted(L"Unexpected Section: ", element.value));
                return false;
            case XMLElementType::End:
                return true;
            case XMLElementType::Text:
                *text = element.value;
                break;  // the last text counts
            default:
                break;
        }
    }
}

}  // namespace Kavo
