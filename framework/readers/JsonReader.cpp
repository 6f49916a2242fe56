#include "framework/readers/JsonReader.h"

#include "framework/foundation/StringUtils.h"
#include "framework/readers/JsonNumbers.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>
#include <system_error>
#include <vector>

namespace Kavo {

namespace {

constexpr uint32_t kHighSurrogateFirst = 0xD800;
constexpr uint32_t kHighSurrogateLast = 0xDBFF;
constexpr uint32_t kLowSurrogateFirst = 0xDC00;
constexpr uint32_t kLowSurrogateLast = 0xDFFF;
constexpr uint32_t kSurrogatePayloadMask = 0x3FF;
constexpr uint32_t kSupplementaryBase = 0x10000;
constexpr size_t kHexDigitsPerEscape = 4;
constexpr size_t kSecondEscapeLength = 6;  // "\uXXXX"

constexpr uint64_t kIntegerLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

/// True when the whole non-empty range lies inside the buffer's data.
bool WithinStorage(const Buffer& buffer, const char* begin, const char* end) {
    const auto* first = reinterpret_cast<const char*>(buffer.GetDataPtr());
    if (first == nullptr || begin == nullptr || begin >= end) return false;
    const std::less_equal<const char*> notAfter;
    return notAfter(first, begin) && notAfter(end, first + buffer.GetDataLen());
}

bool OverlapsStorage(const Buffer* buffer, const char* begin, const char* end) {
    if (buffer == nullptr || begin == end) return false;
    const auto* first = reinterpret_cast<const char*>(buffer->GetDataPtr());
    if (first == nullptr) return false;
    const char* last = first + buffer->GetDataLen();
    const std::less<const char*> before;
    return before(begin, last) && before(first, end);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

enum CharacterClass : uint8_t {
    kNumberCharacter = 1,  // digits . e E + -
    kDigit = 2,
    kStringSpecial = 4,  // what ends a plain run inside a string: " \ CR LF and the zero byte
    kBlank = 8,          // tab, line feed, carriage return, space
};

constexpr std::array<uint8_t, 256> BuildCharacterClasses() {
    std::array<uint8_t, 256> classes{};
    for (char c : std::string_view("0123456789.eE+-")) classes[static_cast<unsigned char>(c)] |= kNumberCharacter;
    for (char c : std::string_view("0123456789")) classes[static_cast<unsigned char>(c)] |= kDigit;
    for (char c : {'"', '\\', '\r', '\n', '\0'}) classes[static_cast<unsigned char>(c)] |= kStringSpecial;
    for (char c : {'\t', '\n', '\r', ' '}) classes[static_cast<unsigned char>(c)] |= kBlank;
    return classes;
}

constexpr std::array<uint8_t, 256> kCharacterClasses = BuildCharacterClasses();

bool Is(char c, CharacterClass characterClass) {
    return (kCharacterClasses[static_cast<unsigned char>(c)] & characterClass) != 0;
}

/// The token that a character starts: the single-character tokens themselves, String, Number, the three literals,
/// Comment for '/', and Error for anything else. One look-up in place of a chain of comparisons per token.
constexpr std::array<JsonTokenType, 256> BuildLeadTokens() {
    std::array<JsonTokenType, 256> leads{};
    leads.fill(JsonTokenType::Error);
    leads['{'] = JsonTokenType::ObjectBegin;
    leads['}'] = JsonTokenType::ObjectEnd;
    leads['['] = JsonTokenType::ArrayBegin;
    leads[']'] = JsonTokenType::ArrayEnd;
    leads[','] = JsonTokenType::Comma;
    leads[':'] = JsonTokenType::Colon;
    leads['"'] = JsonTokenType::String;
    leads['-'] = JsonTokenType::Number;
    for (char c : std::string_view("0123456789")) leads[static_cast<unsigned char>(c)] = JsonTokenType::Number;
    leads['t'] = JsonTokenType::True;
    leads['f'] = JsonTokenType::False;
    leads['n'] = JsonTokenType::Null;
    leads['/'] = JsonTokenType::Comment;
    return leads;
}

constexpr std::array<JsonTokenType, 256> kLeadTokens = BuildLeadTokens();

/// Accumulates an integer token ('-' and digits). False when it reaches the range where it is read as a double:
/// before each digit the value may not yet have reached a tenth of the limit.
bool ReadIntegerToken(std::string_view text, int64_t* value) {
    const bool negative = !text.empty() && text.front() == '-';
    const uint64_t limit = negative ? kIntegerLimit + 1 : kIntegerLimit;
    uint64_t magnitude = 0;
    for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        if (magnitude >= limit / 10) return false;
        magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    // The check above keeps the magnitude below 2^63, so the negation cannot overflow.
    *value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

}  // namespace

/// The longest prefix of the token that reads as a decimal floating-point number, whatever the process locale.
/// Out of range gives what the C library gives: infinity with the sign above, zero below.
bool JsonNumbers::ReadDoublePlain(std::string_view text, double* value) {
    const char* first = text.data();
    const char* last = first + text.size();
    double result = 0.0;
    const std::from_chars_result read = std::from_chars(first, last, result, std::chars_format::general);
    if (read.ec == std::errc::invalid_argument) return false;
    if (read.ec == std::errc::result_out_of_range) {
        // Overflow or underflow: the exponent decides which, once the mantissa's own magnitude is counted.
        const bool negative = *first == '-';
        const char* cursor = negative ? first + 1 : first;
        int64_t magnitude = 0;  // decimal exponent of the first non-zero digit
        bool seenPoint = false;
        bool seenDigit = false;
        int64_t integerDigits = 0;
        int64_t leadingFractionZeros = 0;
        for (; cursor < read.ptr && *cursor != 'e' && *cursor != 'E'; ++cursor) {
            if (*cursor == '.') {
                seenPoint = true;
            } else if (!seenDigit && *cursor == '0') {
                if (seenPoint) ++leadingFractionZeros;
            } else {
                seenDigit = true;
                if (!seenPoint) ++integerDigits;
            }
        }
        magnitude = integerDigits > 0 ? integerDigits - 1 : -(leadingFractionZeros + 1);
        int64_t exponent = 0;
        if (cursor < read.ptr) {
            ++cursor;
            const bool exponentNegative = *cursor == '-';
            if (*cursor == '-' || *cursor == '+') ++cursor;
            for (; cursor < read.ptr; ++cursor) exponent = std::min<int64_t>(exponent * 10 + (*cursor - '0'), 1 << 30);
            if (exponentNegative) exponent = -exponent;
        }
        const bool overflow = magnitude + exponent > 0;
        result = overflow ? std::numeric_limits<double>::infinity() : 0.0;
        if (negative) result = -result;
    }
    *value = result;
    return true;
}

namespace {

/// JsonNumbers::ReadShortDecimal, inline where the reader's fast road converts.
[[gnu::always_inline]] inline bool ShortDecimal(std::string_view text, double* value) {
    // The powers of ten that a double holds exactly.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr uint64_t kExactLimit = uint64_t{1} << 53;
    constexpr int kMaxDigits = 19;
    constexpr int kMaxPower = 22;
    size_t i = 0;
    const size_t n = text.size();
    const bool negative = i < n && text[i] == '-';
    if (negative) ++i;
    uint64_t mantissa = 0;
    int digits = 0;
    int scale = 0;  // digits after the point
    const auto isDigit = [&](size_t at) { return at < n && text[at] >= '0' && text[at] <= '9'; };
    const size_t integerStart = i;
    for (; isDigit(i); ++i) {
        if (++digits > kMaxDigits) return false;
        mantissa = mantissa * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    if (i == integerStart) return false;  // ".5" and "-" are left to the full conversion
    if (i < n && text[i] == '.') {
        ++i;
        const size_t fractionStart = i;
        for (; isDigit(i); ++i, ++scale) {
            if (++digits > kMaxDigits) return false;
            mantissa = mantissa * 10 + static_cast<uint64_t>(text[i] - '0');
        }
        if (i == fractionStart) return false;  // "1." reads as 1 by the prefix rule; left to the full conversion
    }
    int exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool exponentNegative = i < n && text[i] == '-';
        if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
        const size_t exponentStart = i;
        for (; isDigit(i); ++i) {
            if (i - exponentStart >= 3) return false;
            exponent = exponent * 10 + (text[i] - '0');
        }
        if (i == exponentStart) return false;
        if (exponentNegative) exponent = -exponent;
    }
    if (i != n || mantissa > kExactLimit) return false;
    const int power = exponent - scale;
    if (power < -kMaxPower || power > kMaxPower) return false;
    // Both operands are exact, so the one multiplication or division is correctly rounded, as the full
    // conversion rounds.
    double result = static_cast<double>(mantissa);
    result = power >= 0 ? result * kPowers[power] : result / kPowers[-power];
    *value = negative ? -result : result;
    return true;
}

}  // namespace

bool JsonNumbers::ReadShortDecimal(std::string_view text, double* value) {
    return ShortDecimal(text, value);
}

bool JsonNumbers::ReadDouble(std::string_view text, double* value) {
    return ReadShortDecimal(text, value) || ReadDoublePlain(text, value);
}

namespace {

constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

/// The high bit of every byte of the word below `limit` (at most 0x80); the lowest byte marked is always a real one,
/// since only a marked byte can borrow from the bytes above it.
constexpr uint64_t BytesBelow(uint64_t word, uint8_t limit) {
    return (word - kEveryByte * limit) & ~word & kHighBits;
}

constexpr uint64_t ZeroBytes(uint64_t word) {
    return BytesBelow(word, 1);
}

// The first character of a word is its lowest byte.
static_assert(std::endian::native == std::endian::little);

constexpr size_t kVectorBytes = 16;

/// The mask of the bytes of the 16 at `at` that are control characters (below 0x20) or equal `a` or `b`.
uint32_t ControlsOr(const char* at, char a, char b) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes);
    const __m128i either =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(a)), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(b)));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(controls, either)));
}

/// The first string special at or after `position`, sixteen characters at a time, then eight: strings are most of a
/// reply's bytes. A vector also stops at any other control character, which the caller then passes over as
/// ordinary. No load reaches past `end`.
[[gnu::always_inline]] inline char* SkipPlainRun(char* position, const char* end) {
    constexpr uint8_t kFirstPrintable = 0x20;
    while (end - position >= static_cast<ptrdiff_t>(kVectorBytes)) {
        const uint32_t specials = ControlsOr(position, '"', '\\');
        if (specials != 0) return position + std::countr_zero(specials);
        position += kVectorBytes;
    }
    while (end - position >= 8) {
        uint64_t word = 0;
        std::memcpy(&word, position, sizeof word);
        const uint64_t specials = BytesBelow(word, kFirstPrintable) | ZeroBytes(word ^ (kEveryByte * '"')) |
                                  ZeroBytes(word ^ (kEveryByte * '\\'));
        if (specials != 0) return position + std::countr_zero(specials) / 8;
        position += 8;
    }
    while (position < end && !Is(*position, kStringSpecial)) ++position;
    return position;
}

/// SkipPlainRun one character at a time: the reference of the vector scan.
char* SkipPlainBytes(char* position, const char* end) {
    while (position < end && !Is(*position, kStringSpecial)) ++position;
    return position;
}

/// Moves `length` bytes from `in` to `out`, a word at a time where they fit: ranges apart, or overlapping with `out`
/// below `in`. Every word is read before a store can reach it: the stores trail the loads, and the last word is
/// read first.
void MoveDown(char* out, const char* in, size_t length) {
    if (length >= 8) {
        uint64_t last = 0;
        std::memcpy(&last, in + length - 8, 8);
        for (size_t i = 0; i + 8 <= length; i += 8) {
            uint64_t word = 0;
            std::memcpy(&word, in + i, 8);
            std::memcpy(out + i, &word, 8);
        }
        std::memcpy(out + length - 8, &last, 8);
    } else if (length >= 4) {
        uint32_t first = 0;
        uint32_t last = 0;
        std::memcpy(&first, in, 4);
        std::memcpy(&last, in + length - 4, 4);
        std::memcpy(out, &first, 4);
        std::memcpy(out + length - 4, &last, 4);
    } else if (length >= 2) {
        uint16_t first = 0;
        uint16_t last = 0;
        std::memcpy(&first, in, 2);
        std::memcpy(&last, in + length - 2, 2);
        std::memcpy(out, &first, 2);
        std::memcpy(out + length - 2, &last, 2);
    } else if (length == 1) {
        out[0] = in[0];
    }
}

}  // namespace

// ---- Entry points -----------------------------------------------------------------------------------------------

void JsonReader::Reset(char* begin, char* end, JsonDocument* document, JsonDocument* errors) {
    mDocument = document;
    mErrors = errors;
    mBegin = begin;
    mEnd = end;
    mPosition = begin;
    mLine = 1;
    mLineStart = begin;
    mDepth = 0;
}

bool JsonReader::Parse(char* begin, char* end, JsonDocument& document, JsonDocument* errors) {
    if (begin == nullptr || end == nullptr || end < begin) begin = end = nullptr;
    // Texts copied into a document, and error records, append to a storage; a source inside that storage would
    // move under the reader, so it is read from a copy instead.
    const bool sourceMayMove =
        (!document.HasTextsInPlace() && OverlapsStorage(&document, begin, end)) || OverlapsStorage(errors, begin, end);
    if (sourceMayMove) {
        std::vector<char> copy(begin, end);
        return ParseRange(copy.data(), copy.data() + copy.size(), document, errors);
    }
    return ParseRange(begin, end, document, errors);
}

bool JsonReader::ParseRange(char* begin, char* end, JsonDocument& document, JsonDocument* errors) {
    Reset(begin, end, &document, errors);
    // In place, the document would take every text decoded inside its storage as it is; the fast road does so
    // at once. The error document is another one: one sharing this storage has had the source copied out.
    const bool direct = !mPlain && document.HasTextsInPlace() && WithinStorage(document, begin, end);
    const uint32_t firstNode = document.GetNodeCount();
    const size_t openBefore = document.GetOpenContainers().size();
    const uint32_t errorCount = errors != nullptr ? errors->GetNodeCount() : 0;
    if (errors != nullptr) errors->BeginArray("jsonParseErrors");
    bool parsed = false;
    if (direct) {
        document.StartParsed();
        parsed = ParseValue<Road::Direct>(nullptr);
        document.FinishParsed(firstNode, openBefore);
    } else if (mPlain) {
        parsed = ParseValue<Road::Plain>(nullptr);
    } else {
        parsed = ParseValue<Road::Fast>(nullptr);
    }
    Token trailing;
    NextTokenSkippingComments(trailing);
    if (errors != nullptr) {
        if (parsed) {
            errors->Truncate(errorCount);
        } else {
            errors->EndArray();
        }
    }
    return parsed;
}

bool JsonReader::ParseBuffer(Buffer& buffer, JsonDocument& document, JsonDocument* errors) {
    auto* begin = reinterpret_cast<char*>(buffer.GetDataPtr());
    if (begin == nullptr) return Parse(nullptr, nullptr, document, errors);
    return Parse(begin, begin + buffer.GetDataLen(), document, errors);
}

bool JsonReader::StartsWithContainer(const char* begin, const char* end) {
    // Tokenising writes nothing, so the range may be read-only.
    const bool valid = begin != nullptr && end != nullptr && begin <= end;
    Reset(valid ? const_cast<char*>(begin) : nullptr, valid ? const_cast<char*>(end) : nullptr, nullptr, nullptr);
    Token token;
    NextTokenSkippingComments(token);
    return token.type == JsonTokenType::ObjectBegin || token.type == JsonTokenType::ArrayBegin;
}

// ---- Tokens -----------------------------------------------------------------------------------------------------

void JsonReader::NoteLineBreak(const char* c) {
    if (*c == '\r' || (*c == '\n' && (c == mBegin || c[-1] != '\r'))) {
        ++mLine;
        mLineStart = c + 1;
    }
}

// The scanning loops below work on a local cursor: a member cursor would be stored back on every character, since
// the characters it reads might alias it.

void JsonReader::SkipWhiteSpace() {
    char* position = mPosition;
    for (; position < mEnd; ++position) {
        const char c = *position;
        if (c == '\n' || c == '\r') {
            NoteLineBreak(position);
        } else if (c != ' ' && c != '\t') {
            break;
        }
    }
    mPosition = position;
}

void JsonReader::NextToken(Token& token) {
    if (mPosition < mEnd && Is(*mPosition, kBlank)) SkipWhiteSpace();
    token.plain = false;
    token.start = mPosition;
    token.line = mLine;
    token.column = static_cast<int32_t>(mPosition - mLineStart) + 1;
    if (mPosition >= mEnd || *mPosition == '\0') {
        // The end is not consumed, so every later read also sees it.
        token.type = JsonTokenType::End;
        token.end = mPosition;
        return;
    }
    const JsonTokenType lead = kLeadTokens[static_cast<unsigned char>(*mPosition++)];
    switch (lead) {
        case JsonTokenType::String:
            ReadStringToken(token);
            break;
        case JsonTokenType::Number:
            ReadNumberToken(token);
            break;
        case JsonTokenType::True:
            ReadLiteralToken(token, "rue", 3, JsonTokenType::True);
            break;
        case JsonTokenType::False:
            ReadLiteralToken(token, "alse", 4, JsonTokenType::False);
            break;
        case JsonTokenType::Null:
            ReadLiteralToken(token, "ull", 3, JsonTokenType::Null);
            break;
        case JsonTokenType::Comment:
            ReadCommentToken(token);
            break;
        default:
            token.type = lead;
            break;
    }
    token.end = mPosition;
}

void JsonReader::NextTokenSkippingComments(Token& token) {
    do {
        NextToken(token);
    } while (token.type == JsonTokenType::Comment);
}

void JsonReader::ReadStringToken(Token& token) {
    bool plain = true;
    char* position = mPosition;
    const char* const end = mEnd;
    token.type = JsonTokenType::Error;
    while ((position = mPlain ? SkipPlainBytes(position, end) : SkipPlainRun(position, end)) < end) {
        const char c = *position;
        if (c == '"') {
            ++position;
            token.type = JsonTokenType::String;
            token.plain = plain;
            break;
        }
        if (c == '\\') {
            // The escaped character goes with the backslash, whatever it is.
            ++position;
            if (position >= end) break;
        }
        NoteLineBreak(position);
        plain = plain && c != '\\' && c != '\0';
        ++position;
    }
    mPosition = position;
}

void JsonReader::ReadNumberToken(Token& token) {
    // The first character, '-' or a digit, is already taken; any other non-digit makes the number a double.
    char* position = mPosition;
    bool integral = true;
    for (; position < mEnd && Is(*position, kNumberCharacter); ++position) {
        integral = integral && Is(*position, kDigit);
    }
    mPosition = position;
    token.type = JsonTokenType::Number;
    token.plain = integral;
}

void JsonReader::ReadLiteralToken(Token& token, const char* rest, size_t restLength, JsonTokenType type) {
    if (static_cast<size_t>(mEnd - mPosition) < restLength || std::memcmp(mPosition, rest, restLength) != 0) {
        token.type = JsonTokenType::Error;
        return;
    }
    mPosition += restLength;
    token.type = type;
}

void JsonReader::ReadCommentToken(Token& token) {
    token.type = JsonTokenType::Error;
    if (mPosition >= mEnd) return;
    if (*mPosition == '*') {
        ++mPosition;
        while (mPosition < mEnd) {
            NoteLineBreak(mPosition);
            const char c = *mPosition++;
            if (c == '*' && mPosition < mEnd && *mPosition == '/') {
                ++mPosition;
                token.type = JsonTokenType::Comment;
                return;
            }
        }
        return;
    }
    if (*mPosition == '/') {
        ++mPosition;
        while (mPosition < mEnd) {
            NoteLineBreak(mPosition);
            const char c = *mPosition++;
            if (c == '\r' || c == '\n') break;
        }
        token.type = JsonTokenType::Comment;
    }
}

// ---- Values -----------------------------------------------------------------------------------------------------

template <JsonReader::Road kRoad>
[[gnu::always_inline]] inline bool JsonReader::ParseValue(const char* name) {
    if constexpr (kRoad != Road::Plain) {
        bool parsed = false;
        if (mPosition < mEnd && TakeValueDirectly<kRoad>(name, &parsed)) return parsed;
    }
    return ParseValueGeneral<kRoad>(name);
}

template <JsonReader::Road kRoad>
[[gnu::noinline]] bool JsonReader::ParseValueGeneral(const char* name) {
    Token token;
    NextTokenSkippingComments(token);
    switch (token.type) {
        case JsonTokenType::ObjectBegin:
        case JsonTokenType::ArrayBegin:
            if (mDepth >= kMaxJsonNesting) {
                AddError("Too many nested arrays or objects.", token);
                return false;
            }
            return ParseContainer<kRoad>(name, token.type == JsonTokenType::ObjectBegin);
        case JsonTokenType::String: {
            const char* text = nullptr;
            if (!UnescapeStringToken(token, &text)) return false;
            AddString<kRoad>(name, text);
            return true;
        }
        case JsonTokenType::Number:
            return AddNumberToken<kRoad>(name, token);
        case JsonTokenType::True:
        case JsonTokenType::False:
            AddBool<kRoad>(name, token.type == JsonTokenType::True);
            return true;
        case JsonTokenType::Null:
            AddNull<kRoad>(name);
            return true;
        default:
            AddError("Syntax error: value, object or array expected.", token);
            return false;
    }
}

template <JsonReader::Road kRoad>
bool JsonReader::ParseContainer(const char* name, bool isObject) {
    BeginContainer<kRoad>(name, isObject);
    ++mDepth;
    const bool parsed = isObject ? ParseObjectBody<kRoad>() : ParseArrayBody<kRoad>();
    --mDepth;
    // Closed after a failure too, so that the document stays balanced; either end closes the innermost.
    EndContainer<kRoad>();
    return parsed;
}

template <JsonReader::Road kRoad>
[[gnu::always_inline]] inline bool JsonReader::TakeValueDirectly(const char* name, bool* parsed) {
    *parsed = true;
    switch (*mPosition) {
        case '"': {
            const char* text = nullptr;
            const Taken taken = TakeString(&text);
            if (taken == Taken::No) return false;
            *parsed = taken == Taken::Read;
            if (*parsed) AddString<kRoad>(name, text);
            return true;
        }
        case '{':
        case '[': {
            // Too deep is refused by the general road, which reports it.
            if (mDepth >= kMaxJsonNesting) return false;
            const bool isObject = *mPosition++ == '{';
            // Taken from here on: a failure inside is the container's own, reported there.
            *parsed = ParseContainer<kRoad>(name, isObject);
            return true;
        }
        case 't':
            if (!TakeWord("true")) return false;
            AddBool<kRoad>(name, true);
            return true;
        case 'f':
            if (!TakeWord("false")) return false;
            AddBool<kRoad>(name, false);
            return true;
        case 'n':
            if (!TakeWord("null")) return false;
            AddNull<kRoad>(name);
            return true;
        default:
            return kLeadTokens[static_cast<unsigned char>(*mPosition)] == JsonTokenType::Number &&
                   TakeNumber<kRoad>(name);
    }
}

[[gnu::always_inline]] inline bool JsonReader::TakeWord(std::string_view word) {
    if (static_cast<size_t>(mEnd - mPosition) < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (mPosition[i] != word[i]) return false;
    }
    mPosition += word.size();
    return true;
}

[[gnu::always_inline]] inline JsonReader::Taken JsonReader::TakeString(const char** text) {
    if (mPosition >= mEnd || *mPosition != '"') return Taken::No;
    char* quote = mPosition;
    char* first = quote + 1;
    char* close = SkipPlainRun(first, mEnd);
    if (close < mEnd && *close == '\\') return TakeEscapedString(close, text);
    // A run that stops at anything but its closing quote or a backslash (a zero, any control character, the
    // end) is left to the general road, untouched.
    if (close >= mEnd || *close != '"') return Taken::No;
    const auto length = static_cast<size_t>(close - first);
    MoveDown(quote, first, length);
    quote[length] = '\0';
    mPosition = close + 1;
    *text = quote;
    return Taken::Read;
}

[[gnu::noinline]] JsonReader::Taken JsonReader::TakeEscapedString(char* backslash, const char** text) {
    // A short string is read and decoded in one pass into a buffer of its own, and put in place over its opening
    // quote once its closing quote is found, so that a string the general road would refuse keeps its bytes. Any
    // escape the general road might refuse, a surrogate, a control character or the end goes to that road.
    constexpr ptrdiff_t kShortString = 64;
    char* quote = mPosition;
    if (backslash - (quote + 1) <= kShortString) {
        char decoded[kShortString + 8];  // room for the last character's bytes past the limit
        const auto prefix = static_cast<size_t>(backslash - (quote + 1));
        MoveDown(decoded, quote + 1, prefix);
        char* out = decoded + prefix;
        const char* in = backslash;
        while (in < mEnd && *in != '"' && out - decoded < kShortString) {
            const auto c = static_cast<unsigned char>(*in);
            if (c < 0x20) return Taken::No;
            if (c != '\\') {
                *out++ = *in++;
                continue;
            }
            if (mEnd - in < 2) return Taken::No;
            switch (in[1]) {
                case '"':
                case '/':
                case '\\':
                    *out++ = in[1];
                    break;
                case 'b':
                    *out++ = '\b';
                    break;
                case 'f':
                    *out++ = '\f';
                    break;
                case 'n':
                    *out++ = '\n';
                    break;
                case 'r':
                    *out++ = '\r';
                    break;
                case 't':
                    *out++ = '\t';
                    break;
                case 'u': {
                    if (mEnd - in < 6) return Taken::No;
                    uint32_t codePoint = 0;
                    for (size_t i = 0; i < kHexDigitsPerEscape; ++i) {
                        const int digit = HexValue(in[2 + i]);
                        if (digit < 0) return Taken::No;
                        codePoint = (codePoint << 4) | static_cast<uint32_t>(digit);
                    }
                    if (codePoint >= kHighSurrogateFirst && codePoint <= kHighSurrogateLast) return Taken::No;
                    out = EncodeUtf8Char(out, codePoint);
                    in += 6;
                    continue;
                }
                default:
                    return Taken::No;
            }
            in += 2;
        }
        if (in >= mEnd) return Taken::No;
        if (*in == '"') {
            const auto length = static_cast<size_t>(out - decoded);
            MoveDown(quote, decoded, length);
            quote[length] = '\0';
            mPosition = const_cast<char*>(in) + 1;
            *text = quote;
            return Taken::Read;
        }
        // Longer than the buffer: the two passes below, which need none.
    }
    char* close = backslash;
    for (;;) {
        // A zero byte or any control character, escaped or not, is left to the general road, as is a backslash
        // at the end.
        if (*close != '\\' || mEnd - close < 2 || static_cast<unsigned char>(close[1]) < 0x20) return Taken::No;
        close = SkipPlainRun(close + 2, mEnd);
        if (close >= mEnd) return Taken::No;
        if (*close == '"') break;
    }
    // The token the general road would have read, decoded as it decodes it.
    Token token;
    token.type = JsonTokenType::String;
    token.start = mPosition;
    token.end = close + 1;
    token.line = mLine;
    token.column = static_cast<int32_t>(mPosition - mLineStart) + 1;
    mPosition = close + 1;
    return UnescapeStringToken(token, text) ? Taken::Read : Taken::Failed;
}

template <JsonReader::Road kRoad>
[[gnu::always_inline]] inline bool JsonReader::TakeNumber(const char* name) {
    // As ReadNumberToken and AddNumberToken read it, the integer accumulated on the way as ReadIntegerToken
    // does; a text that does not convert is left to them to report.
    const bool negative = *mPosition == '-';
    const uint64_t limit = negative ? kIntegerLimit + 1 : kIntegerLimit;
    char* position = negative ? mPosition + 1 : mPosition;
    uint64_t magnitude = 0;
    bool fits = true;
    for (; position < mEnd; ++position) {
        const auto digit = static_cast<uint64_t>(static_cast<unsigned char>(*position) - '0');
        if (digit > 9) break;
        fits = fits && magnitude < limit / 10;
        magnitude = magnitude * 10 + digit;
    }
    const bool integral = position >= mEnd || !Is(*position, kNumberCharacter);
    if (integral && fits) {
        mPosition = position;
        // Below 2^63 while it fits, so the negation cannot overflow.
        AddInt64<kRoad>(name, negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude));
        return true;
    }
    while (position < mEnd && Is(*position, kNumberCharacter)) ++position;
    const std::string_view text(mPosition, static_cast<size_t>(position - mPosition));
    double value = 0.0;
    if (!ShortDecimal(text, &value) && !JsonNumbers::ReadDoublePlain(text, &value)) return false;
    mPosition = position;
    AddDouble<kRoad>(name, value);
    return true;
}

template <JsonReader::Road kRoad>
bool JsonReader::ParseObjectBody() {
    Token token;
    for (bool first = true;; first = false) {
        const char* name = nullptr;
        const Taken taken = kRoad == Road::Plain ? Taken::No : TakeString(&name);
        if (taken == Taken::Failed) return SkipToToken(JsonTokenType::ObjectEnd);
        if (taken == Taken::No) {
            NextTokenSkippingComments(token);
            if (token.type == JsonTokenType::ObjectEnd && first) return true;
            if (token.type != JsonTokenType::String) {
                return ReportAndSkip("Missing '}' or object member name", token, JsonTokenType::ObjectEnd);
            }
            if (!UnescapeStringToken(token, &name)) return SkipToToken(JsonTokenType::ObjectEnd);
        }
        if (kRoad == Road::Plain || !TakeDirectly(':')) {
            NextToken(token);
            if (token.type != JsonTokenType::Colon) {
                return ReportAndSkip("Missing ':' after object member name", token, JsonTokenType::ObjectEnd);
            }
        }
        if (!ParseValue<kRoad>(name)) return SkipToToken(JsonTokenType::ObjectEnd);
        if (kRoad != Road::Plain && TakeDirectly(',')) continue;
        if (kRoad != Road::Plain && TakeDirectly('}')) return true;
        NextToken(token);
        if (token.type != JsonTokenType::ObjectEnd && token.type != JsonTokenType::Comma &&
            token.type != JsonTokenType::Comment) {
            return ReportAndSkip("Missing ',' or '}' in object declaration", token, JsonTokenType::ObjectEnd);
        }
        while (token.type == JsonTokenType::Comment) NextToken(token);
        if (token.type == JsonTokenType::ObjectEnd) return true;
    }
}

template <JsonReader::Road kRoad>
bool JsonReader::ParseArrayBody() {
    SkipWhiteSpace();
    Token token;
    if (mPosition < mEnd && *mPosition == ']') {
        NextToken(token);
        return true;
    }
    for (;;) {
        if (!ParseValue<kRoad>(nullptr)) return SkipToToken(JsonTokenType::ArrayEnd);
        if (kRoad != Road::Plain && TakeDirectly(',')) continue;
        if (kRoad != Road::Plain && TakeDirectly(']')) return true;
        NextTokenSkippingComments(token);
        if (token.type != JsonTokenType::Comma && token.type != JsonTokenType::ArrayEnd) {
            return ReportAndSkip("Missing ',' or ']' in array declaration", token, JsonTokenType::ArrayEnd);
        }
        if (token.type == JsonTokenType::ArrayEnd) return true;
    }
}

bool JsonReader::SkipToToken(JsonTokenType type) {
    const uint32_t errorCount = mErrors != nullptr ? mErrors->GetNodeCount() : 0;
    Token token;
    do {
        NextToken(token);
    } while (token.type != type && token.type != JsonTokenType::End);
    if (mErrors != nullptr) mErrors->Truncate(errorCount);
    return false;
}

bool JsonReader::ReportAndSkip(const char* message, const Token& token, JsonTokenType skipTo) {
    AddError(message, token);
    return SkipToToken(skipTo);
}

void JsonReader::AddError(const std::string& message, const Token& token, int64_t extra) {
    if (mErrors == nullptr) return;
    mErrors->BeginObject();
    mErrors->AddString("message", message);
    mErrors->BeginObject("token");
    mErrors->AddInt64("type", static_cast<int64_t>(token.type));
    mErrors->AddInt64("line", token.line);
    mErrors->AddInt64("column", token.column);
    mErrors->EndObject();
    if (extra >= 0) mErrors->AddInt64("extra", extra);
    mErrors->EndObject();
}

// ---- Strings ----------------------------------------------------------------------------------------------------

bool JsonReader::StringError(const char* message, const Token& token, const char* position) {
    AddError(message, token, position - token.start);
    return false;
}

bool JsonReader::UnescapeStringToken(const Token& token, const char** text) {
    // The output starts at the opening quote and never overtakes the input: every escape is longer than what it
    // decodes to.
    char* out = token.start;
    char* in = token.start + 1;
    const char* close = token.end - 1;
    if (token.plain) {
        const auto length = static_cast<size_t>(close - in);
        if (mPlain) {
            std::memmove(out, in, length);
        } else {
            MoveDown(out, in, length);
        }
        out[length] = '\0';
        *text = token.start;
        return true;
    }
    while (in < close) {
        if (!mPlain) {
            // Words holding no backslash or zero move at once; the runs between escapes are short, so a word at a
            // time does better than a vector search. The store trails the load, which read the word whole.
            while (close - in >= 8) {
                uint64_t word = 0;
                std::memcpy(&word, in, sizeof word);
                if ((ZeroBytes(word) | ZeroBytes(word ^ (kEveryByte * '\\'))) != 0) break;
                std::memcpy(out, &word, sizeof word);
                in += 8;
                out += 8;
            }
            if (in >= close) break;
        }
        const char c = *in++;
        if (c == '\0') break;
        if (c != '\\') {
            *out++ = c;
            continue;
        }
        if (!DecodeEscape(token, in, out, close)) return false;
    }
    *out = '\0';
    *text = token.start;
    return true;
}

[[gnu::always_inline]] inline bool JsonReader::DecodeEscape(const Token& token, char*& in, char*& out,
                                                            const char* close) {
    if (in >= close) return StringError("Empty escape sequence in string", token, in);
    const char escape = *in++;
    switch (escape) {
        case '"':
        case '/':
        case '\\':
            *out++ = escape;
            return true;
        case 'b':
            *out++ = '\b';
            return true;
        case 'f':
            *out++ = '\f';
            return true;
        case 'n':
            *out++ = '\n';
            return true;
        case 'r':
            *out++ = '\r';
            return true;
        case 't':
            *out++ = '\t';
            return true;
        case 'u': {
            uint32_t codePoint = 0;
            if (!ReadCodePoint(token, in, close, &codePoint)) return false;
            out = EncodeUtf8Char(out, codePoint);
            return true;
        }
        default:
            return StringError("Bad escape sequence in string", token, in);
    }
}

bool JsonReader::ReadHexDigits(const Token& token, char*& position, uint32_t* value) {
    uint32_t result = 0;
    for (size_t i = 0; i < kHexDigitsPerEscape; ++i) {
        const int digit = HexValue(*position++);
        if (digit < 0) {
            return StringError("Bad unicode escape sequence in string: hexadecimal digit expected.", token, position);
        }
        result = (result << 4) | static_cast<uint32_t>(digit);
    }
    *value = result;
    return true;
}

bool JsonReader::ReadCodePoint(const Token& token, char*& position, const char* close, uint32_t* codePoint) {
    if (close - position < static_cast<ptrdiff_t>(kHexDigitsPerEscape)) {
        return StringError("Bad unicode escape sequence in string: four digits expected.", token, position);
    }
    uint32_t first = 0;
    if (!ReadHexDigits(token, position, &first)) return false;
    *codePoint = first;
    if (first < kHighSurrogateFirst || first > kHighSurrogateLast) return true;

    if (close - position < static_cast<ptrdiff_t>(kSecondEscapeLength)) {
        return StringError("additional six characters expected to parse unicode surrogate pair.", token, position);
    }
    if (position[0] != '\\' || position[1] != 'u') {
        return StringError("expecting another \\u token to begin the second half of a unicode surrogate pair", token,
                           position);
    }
    char* second = position + 2;
    uint32_t low = 0;
    if (!ReadHexDigits(token, second, &low)) return false;
    if (low < kLowSurrogateFirst || low > kLowSurrogateLast) {
        // No pair: the high half stands alone as its three bytes, and the escape after it is decoded on its own.
        return true;
    }
    position = second;
    *codePoint = kSupplementaryBase + ((first & kSurrogatePayloadMask) << 10) + (low & kSurrogatePayloadMask);
    return true;
}

// ---- Numbers ----------------------------------------------------------------------------------------------------

template <JsonReader::Road kRoad>
bool JsonReader::AddNumberToken(const char* name, const Token& token) {
    const std::string_view text(token.start, static_cast<size_t>(token.end - token.start));
    if (token.plain) {
        int64_t value = 0;
        if (ReadIntegerToken(text, &value)) {
            AddInt64<kRoad>(name, value);
            return true;
        }
    }
    double value = 0.0;
    if (!JsonNumbers::ReadDouble(text, &value)) {
        AddError("'" + std::string(text) + "' is not a number.", token);
        return false;
    }
    AddDouble<kRoad>(name, value);
    return true;
}

// ---- Node events ------------------------------------------------------------------------------------------------

[[gnu::always_inline]] inline bool JsonReader::TakeDirectly(char c) {
    if (mPosition >= mEnd || *mPosition != c) return false;
    ++mPosition;
    return true;
}

template <JsonReader::Road kRoad>
[[gnu::always_inline]] inline void JsonReader::AddString(const char* name, const char* text) {
    if constexpr (kRoad == Road::Direct) {
        mDocument->AddParsed(name, JsonType::String).SetText(text);
    } else {
        mDocument->AddString(name, text);
    }
}

template <JsonReader::Road kRoad>
[[gnu::always_inline]] inline void JsonReader::AddInt64(const char* name, int64_t value) {
    if constexpr (kRoad == Road::Direct) {
        mDocument->AddParsed(name, JsonType::Integer).mValue = static_cast<uint64_t>(value);
    } else {
        mDocument->AddInt64(name, value);
    }
}

template <JsonReader::Road kRoad>
[[gnu::always_inline]] inline void JsonReader::AddDouble(const char* name, double value) {
    if constexpr (kRoad == Road::Direct) {
        mDocument->AddParsed(name, JsonType::Double).mValue = std::bit_cast<uint64_t>(value);
    } else {
        mDocument->AddDouble(name, value);
    }
}

template <JsonReader::Road kRoad>
[[gnu::always_inline]] inline void JsonReader::AddBool(const char* name, bool value) {
    if constexpr (kRoad == Road::Direct) {
        mDocument->AddParsed(name, JsonType::Boolean).mValue = value ? 1 : 0;
    } else {
        mDocument->AddBool(name, value);
    }
}

template <JsonReader::Road kRoad>
[[gnu::always_inline]] inline void JsonReader::AddNull(const char* name) {
    if constexpr (kRoad == Road::Direct) {
        mDocument->AddParsed(name, JsonType::Null);
    } else {
        mDocument->AddNull(name);
    }
}

template <JsonReader::Road kRoad>
[[gnu::always_inline]] inline void JsonReader::BeginContainer(const char* name, bool isObject) {
    const JsonType type = isObject ? JsonType::Object : JsonType::Array;
    if constexpr (kRoad == Road::Direct) {
        mDocument->BeginParsed(name, type);
    } else if (isObject) {
        mDocument->BeginObject(name);
    } else {
        mDocument->BeginArray(name);
    }
}

template <JsonReader::Road kRoad>
[[gnu::always_inline]] inline void JsonReader::EndContainer() {
    if constexpr (kRoad == Road::Direct) {
        mDocument->EndParsed();
    } else {
        mDocument->EndObject();
    }
}

}  // namespace Kavo
