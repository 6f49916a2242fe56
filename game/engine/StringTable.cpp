#include "game/engine/StringTable.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Format.h"
#include "framework/foundation/Log.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/readers/EncodingParser.h"
#include "game/engine/ContentLog.h"

namespace {

using Entries = std::unordered_map<std::wstring, std::wstring>;

constexpr size_t kShortestKeyText = 3;  // "[K]"

/// The table in use and the last load's failure. Readers copy the pointer under the lock and look up outside it.
struct TableState {
    std::mutex lock;
    std::shared_ptr<const Entries> entries = std::make_shared<const Entries>();
    std::string error;
};

TableState& State() {
    static TableState state;
    return state;
}

std::shared_ptr<const Entries> CurrentEntries() {
    TableState& state = State();
    std::lock_guard lock(state.lock);
    return state.entries;
}

bool IsKeyCharacter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'_';
}

bool IsBlank(const std::wstring& line) {
    return line.find_first_not_of(L" \t") == std::wstring::npos;
}

/// The key of a line that is "[KEY]" alone (trailing spaces allowed), or empty.
std::wstring KeyOfLine(const std::wstring& line) {
    const size_t end = line.find_last_not_of(L" \t");
    if (end == std::wstring::npos || end < 2 || line[0] != L'[' || line[end] != L']') return {};
    for (size_t i = 1; i < end; ++i) {
        if (!IsKeyCharacter(line[i])) return {};
    }
    return line.substr(1, end - 1);
}

std::string Narrow(const std::wstring& text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (const wchar_t c : text) narrow.push_back(static_cast<char>(c));
    return narrow;
}

std::string Where(const std::string& fileName, int32_t line) {
    return fileName + ":" + std::to_string(line) + ": ";
}

/// Builds the entries of a file, line by line. On failure the reason comes back in `error` and nothing else counts.
class StringFileReader {
public:
    StringFileReader(const std::string& fileName, Entries& entries) : mFileName(fileName), mEntries(entries) {}

    bool Read(Kavo::EncodingParser& parser, std::string& error) {
        std::wstring line;
        for (;;) {
            wchar_t c = 0;
            const Kavo::EncodingParser::GetCharResult result = parser.GetChar(&c);
            if (result == Kavo::EncodingParser::GetCharResult::EndOfInput) break;
            if (result != Kavo::EncodingParser::GetCharResult::Delivered) {
                error = Where(mFileName, mLine) + "a character the text decoder cannot read";
                return false;
            }
            if (c == L'\r') continue;
            if (c != L'\n') {
                line.push_back(c);
                continue;
            }
            if (!TakeLine(line, error)) return false;
            line.clear();
            ++mLine;
        }
        if (!line.empty() && !TakeLine(line, error)) return false;
        FinishEntry();
        return true;
    }

private:
    bool TakeLine(const std::wstring& line, std::string& error) {
        if (std::wstring key = KeyOfLine(line); !key.empty()) {
            FinishEntry();
            mKey = std::move(key);
            mKeyLine = mLine;
            mInEntry = true;
            return true;
        }
        if (!mInEntry) {
            if (IsBlank(line) || line[0] == L'#') return true;
            error = Where(mFileName, mLine) + "text before the first key";
            return false;
        }
        if (line.size() >= 2 && line[0] == L'\\' && line[1] == L'[') {
            mLines.push_back(line.substr(1));
        } else {
            mLines.push_back(line);
        }
        return true;
    }

    void FinishEntry() {
        if (!mInEntry) return;
        while (!mLines.empty() && IsBlank(mLines.back())) mLines.pop_back();
        std::wstring text;
        for (size_t i = 0; i < mLines.size(); ++i) {
            if (i > 0) text.push_back(L'\n');
            text += mLines[i];
        }
        mLines.clear();
        mInEntry = false;
        if (!mEntries.emplace(mKey, std::move(text)).second) {
            Kavo::LogLine(Where(mFileName, mKeyLine) + "the key [" + Narrow(mKey) +
                          "] is repeated; its first text is kept");
        }
    }

    const std::string& mFileName;
    Entries& mEntries;
    int32_t mLine = 1;
    bool mInEntry = false;
    std::wstring mKey;
    int32_t mKeyLine = 0;
    std::vector<std::wstring> mLines;
};

std::wstring MissingText(const std::wstring& key) {
    LogContentErrorOnce("string key", Narrow(key), "Missing string key [" + Narrow(key) + "]");
    return L"<Missing " + key + L">";
}

std::wstring Lookup(const std::wstring& key) {
    const std::shared_ptr<const Entries> entries = CurrentEntries();
    if (const auto found = entries->find(key); found != entries->end()) return found->second;
    return MissingText(key);
}

bool IsBracketedKey(const std::wstring& text) {
    return text.size() >= kShortestKeyText && text[0] == L'[';
}

}  // namespace

bool StringTable::Load(Kavo::KavoAppBase* app, const std::string& fileName) {
    std::string path = Kavo::GetLocalizedResourcePath(fileName);
    if (path.empty()) path = fileName;
    Kavo::EncodingParser parser;
    if (!parser.OpenFile(path)) {
        const std::string error = Where(path, 0) + "the file cannot be opened";
        {
            TableState& state = State();
            std::lock_guard lock(state.lock);
            state.error = error;
        }
        Kavo::LogLine(error);
        return false;
    }
    return LoadFrom(app, parser, path);
}

bool StringTable::LoadFrom(Kavo::KavoAppBase* app, Kavo::EncodingParser& parser, const std::string& fileName) {
    auto entries = std::make_shared<Entries>();
    std::string error;
    StringFileReader reader(fileName, *entries);
    const bool read = reader.Read(parser, error);
    TableState& state = State();
    {
        std::lock_guard lock(state.lock);
        state.error = error;
        if (read) state.entries = entries;
    }
    if (!read) {
        Kavo::LogLine(error);
        return false;
    }
    if (app != nullptr) {
        for (const auto& [key, text] : *entries) app->SetString(Narrow(key), text);
    }
    return true;
}

std::string StringTable::GetErrorText() {
    TableState& state = State();
    std::lock_guard lock(state.lock);
    return state.error;
}

std::wstring StringTable::Translate(const std::wstring& text) {
    if (!IsBracketedKey(text)) return text;
    return Lookup(text.substr(1, text.size() - 2));
}

std::wstring StringTable::TranslateCStr(const wchar_t* text) {
    if (text == nullptr) return {};
    return Translate(std::wstring(text));
}

bool StringTable::HasKey(const std::wstring& key) {
    const std::wstring bare = IsBracketedKey(key) ? key.substr(1, key.size() - 2) : key;
    return CurrentEntries()->contains(bare);
}

std::wstring StringTable::GetString(const std::wstring& key) {
    return Lookup(key);
}

int32_t StringTable::GetCount() {
    return static_cast<int32_t>(CurrentEntries()->size());
}

void StringTable::Clear() {
    TableState& state = State();
    std::lock_guard lock(state.lock);
    state.entries = std::make_shared<const Entries>();
    state.error.clear();
}

std::wstring ReplaceTokenWithString(const std::wstring& text, const std::wstring& token,
                                    const std::wstring& replacement) {
    std::wstring result = StringTable::Translate(text);
    if (token.empty()) return result;
    const size_t at = result.find(token);
    if (at == std::wstring::npos) return result;
    return result.replace(at, token.size(), StringTable::Translate(replacement));
}

std::wstring ReplaceTokenWithInt(const std::wstring& text, const std::wstring& token, int32_t number) {
    return ReplaceTokenWithString(text, token, Kavo::FormatWString(L"%d", number));
}
