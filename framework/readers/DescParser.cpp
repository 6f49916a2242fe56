#include "framework/readers/DescParser.h"

#include <algorithm>

#include "framework/foundation/StringUtils.h"

namespace Kavo {

namespace {

bool IsQuote(wchar_t c) {
    return c == L'\'' || c == L'"';
}
bool IsTokenSeparator(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L',';
}

const SingleDataElement& AsSingle(const DataElement& element) {
    return static_cast<const SingleDataElement&>(element);
}
const ListDataElement& AsList(const DataElement& element) {
    return static_cast<const ListDataElement&>(element);
}

}  // namespace

// ---- Data elements ----

int DataElement::Depth() const {
    if (!mIsList) {
        const SingleDataElement& single = AsSingle(*this);
        return single.mValue ? single.mValue->Depth() : 0;
    }
    int deepest = 0;
    for (const auto& element : AsList(*this).mElements) deepest = std::max(deepest, element->Depth());
    return deepest + 1;
}

SingleDataElement::SingleDataElement(const SingleDataElement& other)
    : DataElement(other), mText(other.mText), mValue(other.mValue ? other.mValue->Clone() : nullptr) {}

SingleDataElement& SingleDataElement::operator=(const SingleDataElement& other) {
    if (this == &other) return *this;
    mText = other.mText;
    mValue = other.mValue ? other.mValue->Clone() : nullptr;
    return *this;
}

std::unique_ptr<DataElement> SingleDataElement::Clone() const {
    return std::make_unique<SingleDataElement>(*this);
}

ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(other) {
    mElements.reserve(other.mElements.size());
    for (const auto& element : other.mElements) mElements.push_back(element->Clone());
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other) {
    if (this == &other) return *this;
    ListDataElement copy(other);
    mElements = std::move(copy.mElements);
    return *this;
}

std::unique_ptr<DataElement> ListDataElement::Clone() const {
    return std::make_unique<ListDataElement>(*this);
}

// ---- Loading ----

DescParser::DescParser() = default;
DescParser::~DescParser() = default;

bool DescParser::Error(const std::wstring& message) {
    if (!mErrorText.empty()) return false;
    switch (mSource) {
        case Source::File:
            mErrorText = StringToWString(mPath) + L":" + std::to_wstring(mCurrentLineNumber) + L": " + message;
            break;
        case Source::Text:
            mErrorText = L"line " + std::to_wstring(mCurrentLineNumber) + L": " + message;
            break;
        case Source::None:
            mErrorText = message;
            break;
    }
    return false;
}

DataElement* DescParser::FindDefine(const std::wstring& name) {
    auto it = mDefines.find(WStringToUpper(name));
    return it == mDefines.end() ? nullptr : it->second.get();
}

void DescParser::SetDefine(const std::wstring& name, std::unique_ptr<DataElement> element) {
    mDefines[WStringToUpper(name)] = std::move(element);
}

bool DescParser::RemoveDefine(const std::wstring& name) {
    return mDefines.erase(WStringToUpper(name)) != 0;
}

void DescParser::BeginLoad(Source source, const std::string& path) {
    mErrorText.clear();
    mSource = source;
    mPath = path;
    mCurrentLineNumber = 0;
    mCurrentCommand.clear();
}

void DescParser::EndLoad() {
    mCurrentCommand.clear();
    mCurrentLineNumber = 0;
    CloseFile();
    mSource = Source::None;
}

bool DescParser::LoadFile(const std::string& path) {
    return BeginFileLoad(path) && ReadAndHandle(false);
}

bool DescParser::LoadFileBuffered(const std::string& path) {
    return BeginFileLoad(path) && ReadAndHandle(true);
}

bool DescParser::BeginFileLoad(const std::string& path) {
    BeginLoad(Source::None, path);  // the open failure is reported bare, without a line
    if (!OpenFile(path)) return Error(L"Unable to open file: " + StringToWString(path));
    mSource = Source::File;
    return true;
}

bool DescParser::LoadText(const std::wstring& text) {
    BeginLoad(Source::Text, std::string());
    CloseFile();  // a file left open by an earlier failed load must not follow the text
    SetStringSource(text);
    return ReadAndHandle(false);
}

bool DescParser::ReadAndHandle(bool buffered) {
    std::vector<Command> pending;
    int lineCounter = 0;
    bool handled = true;
    while (handled && !EndOfFile()) {
        // A read error returns at once; the file stays open until the reader goes or loads again.
        if (!ReadCommand(&lineCounter)) return false;
        handled = CompleteCommand(buffered, &pending);
    }
    if (buffered) {
        CloseFile();
        for (Command& command : pending) {
            mCurrentCommand = std::move(command.text);
            mCurrentLineNumber = command.line;
            if (!ParseCommandLine(mCurrentCommand)) {
                handled = false;
                break;
            }
        }
    }
    EndLoad();
    return handled;
}

bool DescParser::CompleteCommand(bool buffered, std::vector<Command>* pending) {
    if (mCurrentCommand.empty()) return true;
    if (buffered) {
        pending->push_back({mCurrentCommand, mCurrentLineNumber});
    } else if (!ParseCommandLine(mCurrentCommand)) {
        return false;
    }
    mCurrentCommand.clear();
    return true;
}

bool DescParser::ReadCommand(int* lineCounter) {
    const bool semicolonEnds = HasCommandOption(CommandOption::SemicolonEndsCommand);
    const bool lineStartEnds = HasCommandOption(CommandOption::LineStartEndsCommand);
    bool atLineStart = true;
    bool inComment = false;
    bool inSingleQuotes = false;
    bool inDoubleQuotes = false;
    bool escaped = false;
    bool indented = false;

    for (;;) {
        wchar_t c = 0;
        const GetCharResult result = GetChar(&c);
        if (result == GetCharResult::EndOfInput) return true;
        if (result != GetCharResult::Delivered) {
            // The bad character would have begun a command when none is being collected.
            if (mCurrentCommand.empty()) mCurrentLineNumber = *lineCounter + 1;
            Error(result == GetCharResult::InvalidCharacter ? L"Invalid Character" : L"Internal Error");
            return false;
        }

        if (c == L'\r') continue;
        if (c == L'\n') ++*lineCounter;
        if (atLineStart) {
            if (c == L' ' || c == L'\t') {
                indented = true;
                continue;
            }
            if (c == L'\n') continue;  // blank lines; a line of blanks leaves indented set for the next
            if (lineStartEnds && !indented && !mCurrentCommand.empty()) {
                PutChar(c);
                return true;
            }
            if (c == L'#') inComment = true;
            atLineStart = false;
        } else if (c == L'\n') {
            indented = false;
            atLineStart = true;
            if (inComment) {
                inComment = false;
                continue;
            }
        }
        if (inComment) continue;

        const bool inQuotes = inSingleQuotes || inDoubleQuotes;
        if (c == L'\\' && inQuotes && !escaped) {
            escaped = true;
            continue;
        }
        if (c == L'\'' && !inDoubleQuotes && !escaped) {
            inSingleQuotes = !inSingleQuotes;
        } else if (c == L'"' && !inSingleQuotes && !escaped) {
            inDoubleQuotes = !inDoubleQuotes;
        }
        if (semicolonEnds && c == L';' && !inSingleQuotes && !inDoubleQuotes) return true;
        if (mCurrentCommand.empty()) mCurrentLineNumber = *lineCounter + 1;
        if (escaped) {
            mCurrentCommand += L'\\';
            escaped = false;
        }
        mCurrentCommand += c;
    }
}

bool DescParser::ParseCommandLine(const std::wstring& command) {
    ListDataElement params;
    if (!TokenizeList(command, &params, false, nullptr)) return false;
    if (params.mElements.empty()) return true;
    if (params.mElements.front()->mIsList) return Error(L"Missing Command");
    return HandleCommand(params);
}

// ---- Tokens ----

bool DescParser::TokenizeList(const std::wstring& text, ListDataElement* target, bool listEndExpected,
                              size_t* position) {
    return Tokenize(text, target, listEndExpected, position, 0);
}

bool DescParser::Tokenize(const std::wstring& text, ListDataElement* target, bool listEndExpected, size_t* position,
                          int depth) {
    size_t ownPosition = 0;
    size_t& p = position != nullptr ? *position : ownPosition;
    bool inSingleQuotes = false;
    bool inDoubleQuotes = false;
    bool escaped = false;
    bool afterSeparator = false;
    SingleDataElement* current = nullptr;      // the token being written
    SingleDataElement* pendingName = nullptr;  // the token before an '=', waiting for its value

    // Both point into elements owned by the target or by a value; neither is ever replaced while pointed at.
    auto startNewToken = [&] {
        if (!afterSeparator) return;
        current = nullptr;
        afterSeparator = false;
    };

    while (p < text.size()) {
        const wchar_t c = text[p++];
        bool store = false;
        if (escaped) {
            store = true;
        } else {
            if (c == L'\'') {
                if (!inDoubleQuotes) inSingleQuotes = !inSingleQuotes;
            } else if (c == L'"') {
                if (!inSingleQuotes) inDoubleQuotes = !inDoubleQuotes;
            }

            if (c == L'\\') {
                escaped = true;
            } else if (inSingleQuotes || inDoubleQuotes) {
                startNewToken();
                store = true;
            } else if (c == L')') {
                if (listEndExpected) return true;
                return Error(L"Unexpected List End");
            } else if (c == L'(') {
                startNewToken();
                if (current != nullptr) return Error(L"Unexpected List Start");
                if (depth >= kMaxListDepth) return Error(L"List Nested Too Deep");
                auto list = std::make_unique<ListDataElement>();
                if (!Tokenize(text, list.get(), true, &p, depth + 1)) return false;
                if (pendingName != nullptr) {
                    pendingName->mValue = std::move(list);
                    pendingName = nullptr;
                } else {
                    target->mElements.push_back(std::move(list));
                }
            } else if (c == L'=') {
                pendingName = current;
                afterSeparator = true;
            } else if (IsTokenSeparator(c)) {
                if (current != nullptr && !current->mText.empty()) afterSeparator = true;
            } else {
                startNewToken();
                store = true;
            }
        }

        if (!store) continue;
        if (current == nullptr) {
            auto element = std::make_unique<SingleDataElement>();
            current = element.get();
            if (pendingName != nullptr) {
                pendingName->mValue = std::move(element);
                pendingName = nullptr;
            } else {
                target->mElements.push_back(std::move(element));
            }
        }
        if (escaped) {
            current->mText += L'\\';
            escaped = false;
        }
        current->mText += c;
    }

    if (inSingleQuotes) return Error(L"Unterminated Single Quotes");
    if (inDoubleQuotes) return Error(L"Unterminated Double Quotes");
    if (listEndExpected) return Error(L"Unterminated List");
    return true;
}

bool DescParser::IsImmediate(const std::wstring& text) {
    if (text.empty()) return false;
    const wchar_t c = text[0];
    return (c >= L'0' && c <= L'9') || c == L'-' || c == L'+' || IsQuote(c);
}

std::wstring DescParser::Unquote(const std::wstring& text) {
    if (text.empty() || !IsQuote(text[0])) return text;
    const wchar_t quote = text[0];
    std::wstring result;
    bool escaped = false;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        const wchar_t c = text[i];
        if (escaped) {
            result += c == L'n' ? L'\n' : c == L't' ? L'\t' : c;
            escaped = false;
        } else if (c == L'\\') {
            escaped = true;
        } else if (c == quote) {
            // A doubled quote stands for one: the first of the pair is dropped, the second kept.
            if (text[i - 1] == quote) result += c;
        } else {
            result += c;
        }
    }
    return result;
}

std::wstring DescParser::DataElementToString(const DataElement& element, bool enclose) {
    if (!element.mIsList) {
        const SingleDataElement& single = AsSingle(element);
        if (!single.mValue) return single.mText;
        return single.mText + L"=" + DataElementToString(*single.mValue, true);
    }
    std::wstring result = enclose ? L"(" : L"";
    bool first = true;
    for (const auto& item : AsList(element).mElements) {
        if (!first) result += enclose ? L", " : L" ";
        first = false;
        result += DataElementToString(*item, true);
    }
    if (enclose) result += L")";
    return result;
}

// ---- Conversions ----

bool DescParser::DereferenceFailed(const std::wstring& name) {
    return Error(L"Unable to Dereference \"" + name + L"\"");
}

bool DescParser::DereferenceList(const ListDataElement& source, ListDataElement* target) {
    return Dereference(source, target, 0);
}

bool DescParser::Dereference(const ListDataElement& source, ListDataElement* target, int depth) {
    target->mElements.clear();
    for (const auto& item : source.mElements) {
        if (item->mIsList) {
            if (depth >= kMaxListDepth) return Error(L"List Nested Too Deep");
            auto list = std::make_unique<ListDataElement>();
            ListDataElement* nested = list.get();
            target->mElements.push_back(std::move(list));
            if (!Dereference(AsList(*item), nested, depth + 1)) return false;
            continue;
        }
        const std::wstring& text = AsSingle(*item).mText;  // a name = value pair loses its value here
        if (text.empty()) continue;
        if (IsQuote(text[0])) {
            target->mElements.push_back(std::make_unique<SingleDataElement>(Unquote(text)));
        } else if (IsImmediate(text)) {
            target->mElements.push_back(std::make_unique<SingleDataElement>(text));
        } else {
            const DataElement* definition = FindDefine(text);
            if (definition == nullptr) return DereferenceFailed(text);
            // A definition may itself hold lists that other definitions copied in.
            if (depth + definition->Depth() > kMaxListDepth) return Error(L"List Nested Too Deep");
            target->mElements.push_back(definition->Clone());
        }
    }
    return true;
}

bool DescParser::ElementToString(const DataElement& element, std::wstring* out) {
    out->clear();
    if (element.mIsList) return false;
    const SingleDataElement& single = AsSingle(element);
    if (single.mValue) return false;
    const DataElement* definition = FindDefine(single.mText);
    if (definition == nullptr) {
        *out = Unquote(single.mText);
        return true;
    }
    if (definition->mIsList) return false;
    *out = Unquote(AsSingle(*definition).mText);
    return true;
}

bool DescParser::ElementToInt(const DataElement& element, int* out) {
    *out = 0;
    std::wstring text;
    if (!ElementToString(element, &text)) return false;
    if (WStringToInt(text, out)) return true;
    *out = 0;
    return false;
}

bool DescParser::ElementToStringList(const DataElement& element, std::vector<std::wstring>* out) {
    out->clear();
    ListDataElement resolved;
    const ListDataElement* list = nullptr;
    if (element.mIsList) {
        if (!Dereference(AsList(element), &resolved, 0)) return false;
        list = &resolved;
    } else {
        const std::wstring& name = AsSingle(element).mText;
        const DataElement* definition = FindDefine(name);
        if (definition == nullptr) return DereferenceFailed(name);
        if (!definition->mIsList) return false;
        list = &AsList(*definition);
    }
    for (const auto& item : list->mElements) {
        if (item->mIsList) {
            out->clear();
            return false;
        }
        out->push_back(AsSingle(*item).mText);
    }
    return true;
}

bool DescParser::ElementToList(const DataElement& element, ListDataElement* out) {
    if (element.mIsList) return Dereference(AsList(element), out, 0);
    const DataElement* definition = FindDefine(AsSingle(element).mText);
    if (definition == nullptr || !definition->mIsList) return false;
    *out = AsList(*definition);
    return true;
}

bool DescParser::ElementToIntList(const DataElement& element, std::vector<int>* out) {
    out->clear();
    std::vector<std::wstring> texts;
    if (!ElementToStringList(element, &texts)) return false;
    for (const std::wstring& text : texts) {
        int value = 0;
        if (!WStringToInt(text, &value)) return false;
        out->push_back(value);
    }
    return true;
}

bool DescParser::ElementToDoubleList(const DataElement& element, std::vector<double>* out) {
    out->clear();
    std::vector<std::wstring> texts;
    if (!ElementToStringList(element, &texts)) return false;
    for (const std::wstring& text : texts) {
        double value = 0.0;
        if (!WStringToDouble(text, &value)) return false;
        out->push_back(value);
    }
    return true;
}

}  // namespace Kavo
