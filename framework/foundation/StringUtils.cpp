/*
 * Converts, compares, trims, parses and formats narrow and wide strings, often through templates
 * shared by both character types. Its letter, digit and white-space tests are written out here, so
 * no C locale setting changes a result. The strict number readers report failure and leave 0,
 * while StrToInt takes the digits it finds and saturates. DecodeXmlEntities uses the strict
 * integer reader for numeric references. The one state that outlives a call is the digit grouping,
 * which SetNumberGrouping replaces and the separator formatters copy, both under one mutex.
 */
#include "framework/foundation/StringUtils.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace Kavo {

// ---- Conversions ------------------------------------------------------------------------------------------------

namespace {

std::wstring Widen(std::string_view text) {
    std::wstring result;
    result.reserve(text.size());
    // Going through uint8_t keeps bytes from 0x80 up positive where char is signed: E9 becomes
    // 0x00E9, not a sign-extended value.
    for (char c : text) result.push_back(static_cast<wchar_t>(static_cast<uint8_t>(c)));
    return result;
}

// Keeps the low 8 bits of each character and clears the optional flag once any code is 256 or
// more: 0x20AC becomes AC and reports false. Empty text reports true.
std::string Narrow(std::wstring_view text, bool* allNarrow) {
    if (allNarrow != nullptr) *allNarrow = true;
    std::string result;
    result.reserve(text.size());
    for (wchar_t c : text) {
        const auto code = static_cast<uint32_t>(c);
        if (code >= 256 && allNarrow != nullptr) *allNarrow = false;
        result.push_back(static_cast<char>(static_cast<uint8_t>(code & 0xFF)));
    }
    return result;
}

}  // namespace

std::wstring StringToWString(std::string_view text) {
    return Widen(text);
}
std::wstring StringToWString(std::wstring_view text) {
    return std::wstring(text);
}

std::string WStringToString(std::wstring_view text, bool* allNarrow) {
    return Narrow(text, allNarrow);
}
std::string WStringToString(std::string_view text, bool* allNarrow) {
    // Narrow input loses nothing, so the flag is true whatever the bytes are.
    if (allNarrow != nullptr) *allNarrow = true;
    return std::string(text);
}

std::wstring WStringToWString(std::wstring_view text) {
    return std::wstring(text);
}
std::wstring WStringToWString(std::string_view text) {
    return Widen(text);
}

std::string StringToString(std::string_view text, bool* allNarrow) {
    // The argument is a string_view, so this picks the copying overload and not the narrowing one.
    return WStringToString(text, allNarrow);
}
std::string StringToString(std::wstring_view text, bool* allNarrow) {
    return Narrow(text, allNarrow);
}

// ---- Case -------------------------------------------------------------------------------------------------------

namespace {

constexpr int kCaseDistance = 'a' - 'A';

// Only a..z change. The bytes of a multi-byte UTF-8 sequence lie outside that range, so
// upper-casing leaves such text intact.
template <typename Char>
constexpr Char UpperAscii(Char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<Char>(c - kCaseDistance) : c;
}

template <typename Char>
constexpr Char LowerAscii(Char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<Char>(c + kCaseDistance) : c;
}

template <typename Char, typename Map>
std::basic_string<Char> MapChars(std::basic_string_view<Char> text, Map map) {
    std::basic_string<Char> result(text);
    for (Char& c : result) c = map(c);
    return result;
}

}  // namespace

std::string StringToUpper(std::string_view text) {
    return MapChars(text, UpperAscii<char>);
}
std::string StringToLower(std::string_view text) {
    return MapChars(text, LowerAscii<char>);
}
std::wstring WStringToUpper(std::wstring_view text) {
    return MapChars(text, UpperAscii<wchar_t>);
}

void CopyStringToUpper(std::string_view source, std::string& destination) {
    // Assigning into the caller's string lets repeated calls reuse its capacity.
    destination.assign(source);
    for (char& c : destination) c = UpperAscii(c);
}

void CopyStringToLower(std::string_view source, std::string& destination) {
    destination.assign(source);
    for (char& c : destination) c = LowerAscii(c);
}

// ---- UTF-8 ------------------------------------------------------------------------------------------------------

namespace {

/// One row per lead-byte form: the bits that mark it, how many bytes the sequence takes, the payload bits of the
/// lead, and the smallest value that needs this many bytes; a smaller one is an overlong spelling.
struct Utf8Lead {
    uint8_t markMask;
    uint8_t mark;
    int length;
    uint8_t payloadMask;
    uint32_t smallestValue;
};

// Each mask covers the mark's bits and the 0 bit after them, so a lead byte matches at most one
// row and the order of rows does not affect the result.
constexpr Utf8Lead kUtf8Leads[] = {
    //  mask  mark  length payload  smallest value
    {0xE0, 0xC0, 2, 0x1F, 0x80},
    {0xF0, 0xE0, 3, 0x0F, 0x800},
    {0xF8, 0xF0, 4, 0x07, 0x10000},
    {0xFC, 0xF8, 5, 0x03, 0x200000},
};

constexpr uint8_t kContinuationMask = 0xC0;
constexpr uint8_t kContinuationMark = 0x80;

// Refuses the UTF-16 surrogate halves and the two values FFFE and FFFF. There is no upper limit
// here, so the longer forms can yield values above 10FFFF.
bool IsRejectedValue(uint32_t value) {
    return (value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF;
}

}  // namespace

// Returns the number of bytes used, or 0 for empty, cut-off or malformed input. On 0 neither the
// position nor the code point is changed, so a caller that wants to go on must step past the bad
// byte itself.
int DecodeUtf8Char(const uint8_t** position, size_t available, uint32_t* codePoint) {
    if (available == 0) return 0;
    const uint8_t* bytes = *position;
    const uint8_t lead = bytes[0];
    if (lead < 0x80) {
        *codePoint = lead;
        *position = bytes + 1;
        return 1;
    }
    for (const Utf8Lead& form : kUtf8Leads) {
        if ((lead & form.markMask) != form.mark) continue;
        const auto length = static_cast<size_t>(form.length);
        // Tested before the continuation bytes are touched, so a sequence cut off by the end of
        // the text is never read past it.
        if (length > available) return 0;
        uint32_t value = lead & form.payloadMask;
        for (size_t i = 1; i < length; ++i) {
            if ((bytes[i] & kContinuationMask) != kContinuationMark) return 0;
            // Each continuation byte adds six bits. E2 82 AC starts with 2, becomes 0x82 and ends
            // as 0x20AC.
            value = (value << 6) | (bytes[i] & 0x3Fu);
        }
        // C0 80 would decode to 0, below the 0x80 a two-byte form must reach, and is refused.
        if (value < form.smallestValue || IsRejectedValue(value)) return 0;
        *codePoint = value;
        *position = bytes + length;
        return form.length;
    }
    return 0;  // a stray continuation byte (80..BF) or FC..FF
}

int DecodeUtf8Char(const char** position, size_t available, uint32_t* codePoint) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(*position);
    // On failure the local pointer comes back unmoved, so writing it back leaves the caller's
    // position as it was.
    const int used = DecodeUtf8Char(&bytes, available, codePoint);
    *position = reinterpret_cast<const char*>(bytes);
    return used;
}

// ---- Trimming ---------------------------------------------------------------------------------------------------

namespace {

template <typename Char>
constexpr bool IsWhiteSpace(Char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <typename Char>
std::basic_string<Char> Trim(std::basic_string_view<Char> text) {
    size_t first = 0;
    while (first < text.size() && IsWhiteSpace(text[first])) ++first;
    // The second scan stops at first, so text made only of white space gives an empty string
    // instead of a negative length.
    size_t last = text.size();
    while (last > first && IsWhiteSpace(text[last - 1])) --last;
    return std::basic_string<Char>(text.substr(first, last - first));
}

}  // namespace

std::string TrimString(std::string_view text) {
    return Trim(text);
}
std::wstring TrimWString(std::wstring_view text) {
    return Trim(text);
}

// ---- Number reading ---------------------------------------------------------------------------------------------

namespace {

template <typename Char>
constexpr int DecimalDigit(Char c) {
    // The -1 marks a non-digit; callers test for a negative result before using the value.
    return (c >= '0' && c <= '9') ? static_cast<int>(c - '0') : -1;
}

template <typename Char>
constexpr int HexDigit(Char c) {
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a') + 10;
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A') + 10;
    return DecimalDigit(c);
}

// The whole text must fit the form: trailing characters, spaces and a plus sign all fail, with 0
// left in the result. Numbers past the range wrap instead of failing, so "4294967295" gives -1.
template <typename Char>
bool ReadInt(std::basic_string_view<Char> text, int32_t* result) {
    *result = 0;
    if (text.empty()) return false;
    const bool negative = text[0] == '-';
    uint32_t value = 0;  // unsigned, so that the wrap modulo 2^32 is defined
    bool hex = false;
    for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        const Char c = text[i];
        if (!hex && DecimalDigit(c) >= 0) {
            value = value * 10u + static_cast<uint32_t>(DecimalDigit(c));
        } else if (hex && HexDigit(c) >= 0) {
            value = value * 16u + static_cast<uint32_t>(HexDigit(c));
        } else if ((c == 'x' || c == 'X') && i == 1 && value == 0) {
            hex = true;
        } else {
            return false;
        }
    }
    // Negating unsigned also handles the lowest int: 2147483648 maps to itself and converts to
    // -2147483648.
    if (negative) value = 0u - value;
    *result = static_cast<int32_t>(value);
    return true;
}

// Takes an optional minus, digits and at most one point. An exponent, a plus sign or a second
// point fails and leaves 0.
template <typename Char>
bool ReadDouble(std::basic_string_view<Char> text, double* result) {
    *result = 0.0;
    if (text.empty()) return false;
    const bool negative = text[0] == '-';
    size_t i = negative ? 1 : 0;
    double value = 0.0;
    for (; i < text.size() && text[i] != '.'; ++i) {
        const int digit = DecimalDigit(text[i]);
        if (digit < 0) return false;
        value = value * 10.0 + digit;
    }
    if (i < text.size()) {
        double weight = 0.1;
        for (++i; i < text.size(); ++i) {
            const int digit = DecimalDigit(text[i]);
            if (digit < 0) return false;
            // "2.75" adds 7 × 0.1 and then 5 × 0.01 to 2. These steps round separately, so the
            // last bits can differ from those of a library parser.
            value = value + digit * weight;
            weight = weight / 10.0;
        }
    }
    *result = negative ? -value : value;
    return true;
}

}  // namespace

bool StringToInt(std::string_view text, int32_t* result) {
    return ReadInt(text, result);
}
bool WStringToInt(std::wstring_view text, int32_t* result) {
    return ReadInt(text, result);
}

bool StringToDouble(std::string_view text, double* result) {
    return ReadDouble(text, result);
}
bool WStringToDouble(std::wstring_view text, double* result) {
    return ReadDouble(text, result);
}

// Lenient where StringToInt is strict: it skips leading white space, accepts either sign and stops
// at the first other character. " 42px" gives 42, and text without digits gives 0.
int32_t StrToInt(std::wstring_view text) {
    constexpr int64_t kPastRange = int64_t{1} << 32;  // any magnitude beyond this saturates the same way
    size_t i = 0;
    while (i < text.size() && IsWhiteSpace(text[i])) ++i;
    bool negative = false;
    // A plus sign is consumed too but leaves the number positive.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t magnitude = 0;
    for (; i < text.size() && DecimalDigit(text[i]) >= 0; ++i) {
        // Capping at every digit keeps the product far inside 64 bits however long the text is.
        magnitude = std::min(magnitude * 10 + DecimalDigit(text[i]), kPastRange);
    }
    const int64_t value = negative ? -magnitude : magnitude;
    // "3000000000" comes out as 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// ---- Comparison -------------------------------------------------------------------------------------------------

int WideCompareNoCase(const wchar_t* first, const wchar_t* second) {
    // A null argument compares as an empty string, so two nulls are equal.
    static constexpr wchar_t kEmpty[1] = {0};
    if (first == nullptr) first = kEmpty;
    if (second == nullptr) second = kEmpty;
    for (size_t i = 0;; ++i) {
        // Lower-casing decides the order as well as equality: '_' (5F) sorts before 'A', which is
        // compared as 61. The 64-bit type keeps the difference from overflowing where wchar_t is
        // 32 bits wide.
        const int64_t a = LowerAscii(first[i]);
        const int64_t b = LowerAscii(second[i]);
        if (a != b) return static_cast<int>(std::clamp<int64_t>(a - b, INT32_MIN, INT32_MAX));
        // Both strings ended together. If only one had ended, its 0 would already have differed
        // above, so neither is read past its terminator.
        if (a == 0) return 0;
    }
}

bool StringEqualsCStr(std::string_view text, const char* cText) {
    // Null equals nothing, not even empty text. The C string ends at its first zero, so text
    // holding an embedded zero never matches.
    return cText != nullptr && text == std::string_view(cText);
}

std::string StringConcat(std::string_view first, std::string_view second) {
    std::string result;
    result.reserve(first.size() + second.size());
    result.append(first).append(second);
    return result;
}

// ---- Encodings --------------------------------------------------------------------------------------------------

namespace {

// Characters such as '=', '/' and ':' pass unescaped, while '&' does not, so this suits a single
// value better than a whole query.
bool NeedsPercent(uint8_t byte) {
    // Bytes below 0x21 take in tab, line feed, carriage return and space; '#' would end the query at the server.
    return byte < 0x21 || byte > 0x7E || byte == '%' || byte == '&' || byte == '+' || byte == '?' || byte == '#';
}

struct NamedEntity {
    std::wstring_view name;
    wchar_t character;
};

constexpr NamedEntity kNamedEntities[] = {
    {L"lt", L'<'}, {L"amp", L'&'}, {L"gt", L'>'}, {L"quot", L'"'}, {L"apos", L'\''}, {L"nbsp", L' '}, {L"cr", L'\n'},
};

/// The character an entity name stands for: a named one, a numeric one ("#65", "#x41"; a bad number gives code 0),
/// or '&' for any other name.
wchar_t EntityCharacter(std::wstring_view name) {
    for (const NamedEntity& entity : kNamedEntities) {
        // Names match exactly, case included.
        if (entity.name == name) return entity.character;
    }
    if (name.size() < 2 || name[0] != '#') return L'&';
    // The strict reader recognises hexadecimal by a leading 0x, so "#x41" is rewritten to "0x41"
    // and gives 65, while "#65" is passed on as "65".
    const std::wstring number = name[1] == 'x' ? L"0x" + std::wstring(name.substr(2)) : std::wstring(name.substr(1));
    int32_t code = 0;
    if (!WStringToInt(number, &code)) code = 0;
    return static_cast<wchar_t>(code);
}

}  // namespace

std::string UrlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        // The unsigned byte keeps the table indices in 0..15; E9 is written as %E9 and a space as
        // %20.
        const auto byte = static_cast<uint8_t>(c);
        if (!NeedsPercent(byte)) {
            result.push_back(c);
            continue;
        }
        result.push_back('%');
        result.push_back(kHex[byte >> 4]);
        result.push_back(kHex[byte & 0x0F]);
    }
    return result;
}

// Each reference turns into a single character, so the result is never longer than the input.
// Decoded characters are not scanned again: "&amp;lt;" gives "&lt;".
std::wstring DecodeXmlEntities(std::wstring_view text) {
    std::wstring result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c == '&') {
            const size_t semicolon = text.find(L';', i);
            // An ampersand with no semicolon after it is copied as it stands.
            if (semicolon != std::wstring_view::npos) {
                c = EntityCharacter(text.substr(i + 1, semicolon - i - 1));
                // Resumes at the semicolon, which the loop's increment then skips.
                i = semicolon;
            }
        }
        result.push_back(c);
    }
    return result;
}

// ---- Digit groups -----------------------------------------------------------------------------------------------

namespace {

// As the first size this turns grouping off. Later in the list it needs no test, since a value of
// at most 20 digits never fills a group of 127.
constexpr int8_t kNoMoreGrouping = 127;

// Each character of grouping is the size of one digit group, counted from the right, and the last
// size repeats. The default is a single size of 3 with a comma.
struct NumberGrouping {
    std::mutex lock;
    std::wstring grouping{L'\3'};
    std::wstring separator{L","};
};

NumberGrouping& GetNumberGrouping() {
    // Built on first use, so formatting works even from another file's static initialiser.
    static NumberGrouping grouping;
    return grouping;
}

}  // namespace

void SetNumberGrouping(std::wstring_view grouping, std::wstring_view separator) {
    NumberGrouping& shared = GetNumberGrouping();
    // Both texts change under one lock, so a formatter never pairs a new grouping with an old
    // separator.
    const std::lock_guard guard(shared.lock);
    shared.grouping.assign(grouping);
    shared.separator.assign(separator);
}

// Appends to whatever out already holds. Zero is handled apart because the digit loop below writes
// nothing for it.
void AppendUIntWithSeparators(uint64_t value, std::wstring& out) {
    if (value == 0) {
        out.push_back(L'0');
        return;
    }
    // A 64-bit value has at most 20 digits, so no more sizes than that can be reached, nor more separators.
    constexpr size_t kMostDigits = 20;
    std::array<int8_t, kMostDigits + 1> sizes{};
    size_t sizeCount = 0;
    wchar_t separator = 0;
    {
        // The settings are copied out under the lock, and the digits are then built without
        // holding it.
        NumberGrouping& shared = GetNumberGrouping();
        const std::lock_guard guard(shared.lock);
        sizeCount = std::min(shared.grouping.size(), sizes.size());
        for (size_t i = 0; i < sizeCount; ++i) {
            // Sizes of 128 and above turn negative here. Such a first size disables grouping; a
            // later one leaves the size before it repeating.
            sizes[i] = static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(shared.grouping[i]) & 0xFF));
        }
        if (!shared.separator.empty()) separator = shared.separator[0];
    }
    const bool grouped = sizeCount > 0 && sizes[0] > 0 && sizes[0] != kNoMoreGrouping;

    // Room for 20 digits and the at most 19 separators between them.
    std::array<wchar_t, 2 * kMostDigits> reversed{};
    size_t length = 0;
    size_t group = 0;
    int inGroup = 0;
    while (value != 0) {
        // Digits come out lowest first: with groups of 3, 1234567 is stored as "765,432,1" and
        // copied backwards as "1,234,567".
        reversed[length++] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
        // The test for a value of 0 stops a separator from being written before the leading digit,
        // so 123456 gives "123,456".
        if (!grouped || ++inGroup < sizes[group] || value == 0) continue;
        // An empty separator text has no character to put between the groups.
        if (separator != 0) reversed[length++] = separator;
        inGroup = 0;
        // Moves on only to a positive size and otherwise repeats the current one. Sizes 3 then 2
        // turn 1234567 into "12,34,567".
        if (group + 1 < sizeCount && sizes[group + 1] > 0) ++group;
    }
    while (length > 0) out.push_back(reversed[--length]);
}

// The sign is written before grouping starts and takes no place in a group: -1234 gives "-1,234"
// by default.
void AppendIntWithSeparators(int32_t value, std::wstring& out) {
    if (value >= 0) {
        AppendUIntWithSeparators(static_cast<uint32_t>(value), out);
        return;
    }
    // The magnitude of -2147483648 does not fit an int32_t; the unsigned negation gives it exactly.
    out.push_back(L'-');
    AppendUIntWithSeparators(0u - static_cast<uint32_t>(value), out);
}

std::wstring FormatUIntWithSeparators(uint64_t value) {
    std::wstring text;
    AppendUIntWithSeparators(value, text);
    return text;
}

std::wstring FormatIntWithSeparators(int32_t value) {
    std::wstring text;
    AppendIntWithSeparators(value, text);
    return text;
}

}  // namespace Kavo
