/*
 * Parses key-and-text files into an immutable hash table that is shared by pointer, and answers
 * lookups from it. A load feeds characters from the parser through StringFileReader into a table
 * no other thread can see yet, then publishes it under the lock in State() and moves the
 * generation. Every lookup takes its own shared pointer first, so a table that is replaced
 * meanwhile lives until its last reader lets go. A published table must therefore never be
 * changed, only replaced. The token functions sit on top and translate both the text and the
 * replacement before joining them.
 */
#include "game/engine/StringTable.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>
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

/// Hashes and compares keys as views, so that a lookup needs no key of its own.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::wstring_view key) const { return std::hash<std::wstring_view>{}(key); }
};

using Entries = std::unordered_map<std::wstring, std::wstring, KeyHash, std::equal_to<>>;

/// Room for a missing key's log name and line on the stack; longer ones are built on the heap.
constexpr size_t kMissingKeyChars = 128;
constexpr size_t kMissingLineChars = 160;

constexpr size_t kShortestKeyText = 3;  // "[K]"

/// The table in use and the last load's failure. Readers copy the pointer under the lock and look up outside it.
struct TableState {
    // Guards entries and error; generation is atomic, so it is read without the lock.
    std::mutex lock;
    // Starts as an empty table and is only ever replaced by another one, so readers dereference it
    // without a null check.
    std::shared_ptr<const Entries> entries = std::make_shared<const Entries>();
    std::string error;
    std::atomic<uint32_t> generation{0};
};

// Built on the first call, which the language makes safe between threads, so it can be used before
// any load.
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
    // The npos test comes first because a blank or empty line has no last character to index. An
    // end below 2 rejects "[]". For "[AB]  " end is 3 and the key is the two characters from index
    // 1. A leading space makes the line ordinary text.
    if (end == std::wstring::npos || end < 2 || line[0] != L'[' || line[end] != L']') return {};
    for (size_t i = 1; i < end; ++i) {
        if (!IsKeyCharacter(line[i])) return {};
    }
    return line.substr(1, end - 1);
}

// Keeps the low byte of each character, which loses nothing for keys read from a file, as
// IsKeyCharacter admits only ASCII.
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
    // Both arguments are held by reference and must outlive the reader.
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
            // Dropped wherever it stands, so "\r\n" and "\n" files give the same texts and a key
            // line still ends in ']'.
            if (c == L'\r') continue;
            if (c != L'\n') {
                line.push_back(c);
                continue;
            }
            if (!TakeLine(line, error)) return false;
            line.clear();
            ++mLine;
        }
        // A last line without a newline has not been taken yet. The last entry has no following
        // key to close it, so FinishEntry must run here too.
        if (!line.empty() && !TakeLine(line, error)) return false;
        FinishEntry();
        return true;
    }

private:
    bool TakeLine(const std::wstring& line, std::string& error) {
        // Tested before anything else, so a key line closes the entry before it. A bracketed line
        // with other characters, such as "[A B]", is not a key and falls through to the text
        // rules.
        if (std::wstring key = KeyOfLine(line); !key.empty()) {
            FinishEntry();
            mKey = std::move(key);
            mKeyLine = mLine;
            mInEntry = true;
            return true;
        }
        if (!mInEntry) {
            // Comments exist only ahead of the first key; inside an entry a line starting with '#'
            // is part of the text.
            if (IsBlank(line) || line[0] == L'#') return true;
            error = Where(mFileName, mLine) + "text before the first key";
            return false;
        }
        // Only the backslash goes: "\[KEY]" is stored as "[KEY]" and does not start an entry.
        if (line.size() >= 2 && line[0] == L'\\' && line[1] == L'[') {
            mLines.push_back(line.substr(1));
        } else {
            mLines.push_back(line);
        }
        return true;
    }

    // Runs at each key line and at the end of input. A key with no lines still gets an entry, with
    // an empty text. Blank lines between others survive: "a", "", "b" become "a\n\nb".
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
        // emplace leaves an existing entry alone, and the repeat is logged without failing the
        // load.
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

/// Logs a missing key once. A key met every frame is narrowed on the stack to be looked up, and so is its line.
void LogMissingKey(std::wstring_view key) {
    std::array<char, kMissingKeyChars> narrow{};
    std::array<char, kMissingLineChars> line{};
    constexpr std::string_view kLead = "Missing string key [";
    // The lead is 20 characters, so a 128-character key makes a line of 149 and fits in 160; a key
    // of 129 goes to the heap.
    if (key.size() > narrow.size() || kLead.size() + key.size() + 1 > line.size()) {
        const std::string name = Narrow(std::wstring(key));
        LogContentErrorOnce("string key", name, "Missing string key [" + name + "]");
        return;
    }
    for (size_t i = 0; i < key.size(); ++i) narrow[i] = static_cast<char>(key[i]);
    const std::string_view name(narrow.data(), key.size());
    // Checked before the line is put together, so a key already logged costs only the narrowing
    // and this check.
    if (IsContentErrorLogged("string key", name)) return;
    std::ranges::copy(kLead, line.begin());
    std::ranges::copy(name, line.begin() + static_cast<std::ptrdiff_t>(kLead.size()));
    line[kLead.size() + name.size()] = ']';
    LogContentErrorOnce("string key", name, std::string_view(line.data(), kLead.size() + name.size() + 1));
}

void Lookup(std::wstring_view key, std::wstring& out) {
    // This copy keeps the table alive while its text is copied out, even if a load swaps in
    // another.
    const std::shared_ptr<const Entries> entries = CurrentEntries();
    if (const auto found = entries->find(key); found != entries->end()) {
        out.assign(found->second);
        return;
    }
    LogMissingKey(key);
    // Overwrites `out` before the key is appended, so the key must not be a view into `out`.
    out.assign(L"<Missing ");
    out.append(key);
    out.push_back(L'>');
}

bool IsBracketedKey(std::wstring_view text) {
    return text.size() >= kShortestKeyText && text[0] == L'[';
}

/// Where a translated replacement, and a text translated in place, are put together; one per thread, kept with
/// their room.
std::wstring& ReplacementScratch() {
    // Separate from TextScratch. The reference stays valid for the thread's life, but the next use
    // overwrites its contents.
    thread_local std::wstring scratch;
    return scratch;
}
std::wstring& TextScratch() {
    thread_local std::wstring scratch;
    return scratch;
}

}  // namespace

bool StringTable::Load(Kavo::KavoAppBase* app, const std::string& fileName) {
    std::string path = Kavo::GetLocalizedResourcePath(fileName);
    if (path.empty()) path = fileName;
    Kavo::EncodingParser parser;
    if (!parser.OpenFile(path)) {
        const std::string error = Where(path, 0) + "the file cannot be opened";
        {
            // The block ends the lock before logging. The table and the generation stay as they
            // were.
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
    // Parsing runs without the lock, so readers wait only for the swap below.
    const bool read = reader.Read(parser, error);
    TableState& state = State();
    {
        std::lock_guard lock(state.lock);
        // Empty after a successful read, which clears the message of an earlier failure.
        state.error = error;
        if (read) {
            state.entries = entries;
            // Moved after the table is set and inside the lock, so a thread that sees the new
            // count gets this table or a later one.
            state.generation.fetch_add(1, std::memory_order_release);
        }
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
    std::wstring translated;
    TranslateInto(text, translated);
    return translated;
}

bool StringTable::IsKey(std::wstring_view text) {
    return IsBracketedKey(text);
}

void StringTable::TranslateInto(std::wstring_view text, std::wstring& out) {
    if (!IsBracketedKey(text)) {
        out.assign(text);
        return;
    }
    // "[K]" has size 3 and gives the one character "K"; the minimum length ensures the key is
    // never empty.
    Lookup(text.substr(1, text.size() - 2), out);
}

std::wstring StringTable::TranslateCStr(const wchar_t* text) {
    if (text == nullptr) return {};
    return Translate(std::wstring(text));
}

bool StringTable::HasKey(const std::wstring& key) {
    const std::wstring_view bare =
        IsBracketedKey(key) ? std::wstring_view(key).substr(1, key.size() - 2) : std::wstring_view(key);
    // The temporary pointer lasts to the end of the expression, which keeps the table alive during
    // the search.
    return CurrentEntries()->contains(bare);
}

// Brackets are not stripped here: "[HELLO]" can match no entry and gives "<Missing [HELLO]>".
std::wstring StringTable::GetString(const std::wstring& key) {
    std::wstring text;
    Lookup(key, text);
    return text;
}

int32_t StringTable::GetCount() {
    return static_cast<int32_t>(CurrentEntries()->size());
}

void StringTable::Clear() {
    TableState& state = State();
    std::lock_guard lock(state.lock);
    // A fresh table rather than emptying the old one, which readers may still be using. Strings
    // already handed to the application are not touched.
    state.entries = std::make_shared<const Entries>();
    state.error.clear();
    state.generation.fetch_add(1, std::memory_order_release);
}

uint32_t StringTable::GetGeneration() {
    return State().generation.load(std::memory_order_acquire);
}

std::wstring ReplaceTokenWithString(const std::wstring& text, const std::wstring& token,
                                    const std::wstring& replacement) {
    std::wstring result = StringTable::Translate(text);
    // An empty token would be found at position 0 and put the replacement in front of the text.
    if (token.empty()) return result;
    const size_t at = result.find(token);
    if (at == std::wstring::npos) return result;
    // Reached only when the token occurs, so otherwise a missing replacement key is not logged.
    // The inserted text is not searched again.
    return result.replace(at, token.size(), StringTable::Translate(replacement));
}

void ReplaceTokenInPlace(std::wstring& text, std::wstring_view token, std::wstring_view replacement) {
    if (IsBracketedKey(text)) {
        std::wstring& translated = TextScratch();
        StringTable::TranslateInto(text, translated);
        // TranslateInto needs an output apart from its input, hence the scratch. Swapping hands
        // over the translation without copying it and leaves the old buffer for the next call.
        text.swap(translated);
    }
    if (token.empty()) return;
    const size_t at = text.find(token);
    if (at == std::wstring::npos) return;
    std::wstring& translated = ReplacementScratch();
    StringTable::TranslateInto(replacement, translated);
    text.replace(at, token.size(), translated);
}

std::wstring ReplaceTokenWithInt(const std::wstring& text, const std::wstring& token, int32_t number) {
    // The digits never start with '[', so the number passes through translation unchanged.
    return ReplaceTokenWithString(text, token, Kavo::FormatWString(L"%d", number));
}
