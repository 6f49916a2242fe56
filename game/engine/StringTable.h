#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Kavo {
class EncodingParser;
class KavoAppBase;
}  // namespace Kavo

/// The game's localised strings, read from the string file of the player's language. Texts shown to the player
/// are written as bracketed keys ("[ADVICE_HUGE_WAVE]") and translated when shown: a text of at least three
/// characters that starts with '[' is looked up by what lies between its first and last characters; any other
/// text is shown as it stands.
///
/// The file is a list of entries: a line "[KEY]" (letters, digits and '_') starts one and the lines up to the next
/// key are its text, joined by '\n', with trailing blank lines and every '\r' dropped; a line that starts "\[" starts
/// its text with '['. Before the first key only blank lines and '#' comments may stand.
///
/// One table serves the whole program. Loading builds a new table beside it and swaps it in whole under a lock, so
/// the loading thread may load while the main thread translates; a file that fails leaves the table in use.
class StringTable {
public:
    static constexpr const char* kFileName = "properties/FenkStrings.txt";

    /// Reads the file of the player's language (Kavo::GetLocalizedResourcePath), else the plain path. Each entry
    /// also becomes one of the application's strings (Kavo::KavoAppBase::SetString, key without brackets) when an
    /// application is given. False, with the error text "FILE:LINE: reason", for a file that cannot be read, a
    /// character the decoder rejects, or text where no entry may stand.
    static bool Load(Kavo::KavoAppBase* app, const std::string& fileName = kFileName);
    /// The same from a parser already open on the file's bytes; `fileName` names it in messages.
    static bool LoadFrom(Kavo::KavoAppBase* app, Kavo::EncodingParser& parser, const std::string& fileName);
    /// Why the last Load failed; empty after a success.
    static std::string GetErrorText();

    /// Whether the text is a bracketed key, which Translate looks up; any other text is shown as it stands.
    static bool IsKey(std::wstring_view text);
    /// The text, translated when it is a bracketed key; a missing key gives "<Missing KEY>", logged once.
    static std::wstring Translate(const std::wstring& text);
    /// Translate into `out`, whose room is kept, so that a text drawn every frame is translated without taking
    /// from the heap once `out` has grown to it. `out` must not hold the text itself.
    static void TranslateInto(std::wstring_view text, std::wstring& out);
    /// The same for a zero-terminated text; null gives an empty text.
    static std::wstring TranslateCStr(const wchar_t* text);
    /// Whether the key (bracketed, or bare) has an entry. Never logs.
    static bool HasKey(const std::wstring& key);
    /// The entry of a bare key ("HELLO"), or "<Missing HELLO>", logged once.
    static std::wstring GetString(const std::wstring& key);
    /// The number of entries.
    static int32_t GetCount();
    /// Empties the table.
    static void Clear();
    /// Counts the tables put in use (by a load that succeeds, or by Clear): a text translated under one count
    /// stands until the count moves.
    static uint32_t GetGeneration();
};

/// The translated text with the first occurrence of the token ("{SEED}") replaced by the translated replacement;
/// unchanged when the token does not occur.
std::wstring ReplaceTokenWithString(const std::wstring& text, const std::wstring& token,
                                    const std::wstring& replacement);
/// ReplaceTokenWithString in place: the text is translated when it is a key and its first occurrence of the token
/// replaced by the translated replacement. Takes nothing from the heap once the text has the room.
void ReplaceTokenInPlace(std::wstring& text, std::wstring_view token, std::wstring_view replacement);
/// The same with the number written by "%d".
std::wstring ReplaceTokenWithInt(const std::wstring& text, const std::wstring& token, int32_t number);
