#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Free helpers on text. Narrow strings hold paths, resource ids, URLs, configuration keys and file contents; wide
// strings (32-bit characters, one code point each) hold everything shown to the player. Moving between the two is
// byte by byte and never UTF-8: only DecodeUtf8Char and EncodeUtf8Char understand UTF-8. None of these functions takes
// a lock.

namespace Kavo {

// ---- Conversions ------------------------------------------------------------------------------------------------
//
// The name says what comes out; each accepts narrow or wide text, so generic code can call the one it needs
// without caring which width it holds. Widening maps each byte 0..255 to the character of that code (never a
// negative one); narrowing keeps each character's low 8 bits.

std::wstring StringToWString(std::string_view text);
std::wstring StringToWString(std::wstring_view text);

/// `allNarrow`, when given, is set to true and cleared as soon as one character (as unsigned 32-bit) is 256 or
/// more, i.e. when the narrow copy lost information. It never returns to true within one call.
std::string WStringToString(std::wstring_view text, bool* allNarrow = nullptr);
std::string WStringToString(std::string_view text, bool* allNarrow = nullptr);

std::wstring WStringToWString(std::wstring_view text);
std::wstring WStringToWString(std::string_view text);

std::string StringToString(std::string_view text, bool* allNarrow = nullptr);
std::string StringToString(std::wstring_view text, bool* allNarrow = nullptr);

// ---- Case -------------------------------------------------------------------------------------------------------
//
// Only 'A'..'Z' and 'a'..'z' change; every other character, everything above 127 included, is kept. The locale
// plays no part, so a saved key upper-cased on one machine matches the same key on any other.

std::string StringToUpper(std::string_view text);
std::string StringToLower(std::string_view text);
std::wstring WStringToUpper(std::wstring_view text);

/// Overwrite `destination` with the converted copy of `source`; reuses the destination's storage, which is why the
/// shared-image cache upper-cases its keys this way.
void CopyStringToUpper(std::string_view source, std::string& destination);
void CopyStringToLower(std::string_view source, std::string& destination);

// ---- UTF-8 ------------------------------------------------------------------------------------------------------

/// Decodes one UTF-8 sequence of 1 to 5 bytes at `*position`, reading at most `available` bytes. On success the
/// code point goes to `*codePoint`, `*position` moves past the sequence and the byte count is returned. A rejected
/// or truncated sequence returns 0 and changes neither. Overlong forms, surrogates, U+FFFE and U+FFFF are
/// rejected; values above U+10FFFF and 5-byte forms are accepted as they decode.
int DecodeUtf8Char(const uint8_t** position, size_t available, uint32_t* codePoint);
int DecodeUtf8Char(const char** position, size_t available, uint32_t* codePoint);

/// Writes a code point as UTF-8 of 1 to 4 bytes at `out` and returns the end. Meant for code points up to U+10FFFF;
/// a surrogate comes out as its three bytes, and of a larger value only the bits up to 20 are written.
inline char* EncodeUtf8Char(char* out, uint32_t codePoint) {
    if (codePoint < 0x80) {
        *out++ = static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        *out++ = static_cast<char>(0xC0 | (codePoint >> 6));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (codePoint >> 12));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | ((codePoint >> 18) & 0x07));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

/// `EncodeUtf8Char` at the end of `text`.
inline void AppendUtf8Char(std::string& text, uint32_t codePoint) {
    char bytes[4];
    text.append(bytes, EncodeUtf8Char(bytes, codePoint));
}

// ---- Trimming ---------------------------------------------------------------------------------------------------
//
// White space is exactly space, tab, line feed, vertical tab, form feed and carriage return, whatever the locale.

std::string TrimString(std::string_view text);
std::wstring TrimWString(std::wstring_view text);

// ---- Number reading ---------------------------------------------------------------------------------------------
//
// The whole text must be the number: no white space, no '+', no exponent. A failure leaves 0 in the result.

/// Decimal with an optional leading '-', or hexadecimal after "0x"/"0X" at the very start. Arithmetic wraps modulo
/// 2^32 ("4294967295" is -1). The 'x' is recognised by its place alone, so "-x10" reads as -16 while "-0x10" fails.
bool StringToInt(std::string_view text, int32_t* result);
bool WStringToInt(std::wstring_view text, int32_t* result);

/// [-]digits[.digits], each fraction digit added as digit * f with f = 0.1, 0.01, ... so the value is not rounded
/// as a library conversion would round it. "-" alone is -0.0, "." alone 0.0.
bool StringToDouble(std::string_view text, double* result);
bool WStringToDouble(std::wstring_view text, double* result);

/// Leading white space, one sign, then decimal digits up to the first other character; no digits give 0 and a value
/// past the 32-bit range the nearest limit. Never fails.
int32_t StrToInt(std::wstring_view text);

// ---- Comparison -------------------------------------------------------------------------------------------------

/// 0 when the zero-terminated texts are equal apart from ASCII case, else the difference (first minus second) of
/// the first lower-cased characters that differ, saturated to the int range.
int WideCompareNoCase(const wchar_t* first, const wchar_t* second);

/// True when `text` and the zero-terminated `cText` hold the same characters; a null `cText` equals nothing.
bool StringEqualsCStr(std::string_view text, const char* cText);

std::string StringConcat(std::string_view first, std::string_view second);

// ---- Encodings --------------------------------------------------------------------------------------------------

/// Percent-encodes (upper-case hex) tab, line feed, carriage return, space, '%', '&', '+', '?', '#' and every byte
/// below 0x21 or above 0x7E, so the text can stand as a query value; every other byte passes unchanged ('=' and '/'
/// included).
std::string UrlEncode(std::string_view text);

/// Decodes "&lt;", "&amp;", "&gt;", "&quot;", "&apos;", "&nbsp;" (a plain space), "&cr;" (a line feed), "&#65;" and
/// "&#x41;". An unknown name collapses to a lone '&' ("&foo;x" gives "&x"); an '&' with no ';' after it stays.
std::wstring DecodeXmlEntities(std::wstring_view text);

// ---- Digit groups -----------------------------------------------------------------------------------------------
//
// The grouping text holds group sizes, one per character narrowed to a byte, least significant group first; the
// last size repeats. A first byte of 0, 127 or 128 and above, or an empty text, means no grouping. The separator is the
// separator text's first character. Both start as "\3" and ","; the ',' flag of the formatting engine uses them too.

std::wstring FormatIntWithSeparators(int32_t value);
std::wstring FormatUIntWithSeparators(uint64_t value);
/// The same written at the end of `out`: nothing is taken from the heap once `out` has the room.
void AppendIntWithSeparators(int32_t value, std::wstring& out);
void AppendUIntWithSeparators(uint64_t value, std::wstring& out);

/// Replaces both texts at once, under a lock, so it may run while other threads format numbers.
void SetNumberGrouping(std::wstring_view grouping, std::wstring_view separator);

}  // namespace Kavo
