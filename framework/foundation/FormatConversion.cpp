#include "framework/foundation/FormatConversion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "framework/foundation/StringUtils.h"

namespace xprintf {

namespace {

// One conversion's text is assembled here. The largest texts are an f of 1e308 with 255 decimals (about 570
// characters) and 255 zero-filled digits split into groups of one (509).
constexpr size_t kArea = 1024;

// Digits of one integer: 64 binary digits, or a grouped 64-bit decimal with a separator between every two digits.
constexpr size_t kDigitsArea = 64;

constexpr int kPointerPrecision = 8;  // '%p' always shows at least eight hex digits
constexpr int kDefaultFloatPrecision = 6;
constexpr int kMinExponentDigits = 3;

bool IsIntegerLetter(char32_t c) {
    switch (c) {
        case 'b':
        case 'B':
        case 'c':
        case 'C':
        case 'd':
        case 'i':
        case 'm':
        case 'o':
        case 'p':
        case 'u':
        case 'x':
        case 'X':
            return true;
        default:
            return false;
    }
}

bool IsFloatLetter(char32_t c) {
    return c == 'e' || c == 'E' || c == 'f' || c == 'g' || c == 'G';
}

/// Writes `count` copies of `c`; stops as soon as the writer takes no more (the null writer takes none).
template <typename W>
void PutRepeated(W* writer, CharOf<W> c, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        if (!writer->PutChar(c)) return;
    }
}

/// Writes `count` characters of a text of the writer's width in one call (the text holds no zero within them).
template <typename W>
void PutRun(W* writer, const CharOf<W>* text, size_t count) {
    if (count > 0) PutTextRun(writer, text, static_cast<int>(count));
}

template <typename W>
void PutAscii(W* writer, std::string_view text) {
    using Ch = CharOf<W>;
    for (char c : text) {
        if (!writer->PutChar(static_cast<Ch>(static_cast<unsigned char>(c)))) return;
    }
}

/// The parts of one padded field, in the order they are written: padding spaces, sign, prefix, padding zeros, the
/// text, suffix, trailing padding spaces.
struct Field {
    char sign = 0;
    std::string_view prefix;
    std::string_view suffix;
    bool alternate = false;
    bool zeroPad = false;
    bool left = false;
    int64_t width = 0;  // what is left of the width once sign and prefixes took their columns
};

/// `text` follows `fill` zeros of precision; the width counts `measured` characters for both.
template <typename W>
void PutField(W* writer, const Field& field, int64_t measured, int64_t fill, const CharOf<W>* text, size_t count) {
    using Ch = CharOf<W>;
    const int64_t padding = field.width > measured ? field.width - measured : 0;
    if (!field.left && !field.zeroPad) PutRepeated(writer, Ch(' '), padding);
    if (field.sign != 0) writer->PutChar(static_cast<Ch>(field.sign));
    if (field.alternate) PutAscii(writer, field.prefix);
    if (field.zeroPad && !field.left) PutRepeated(writer, Ch('0'), padding);
    PutRepeated(writer, Ch('0'), fill);
    PutRun(writer, text, count);
    if (field.alternate) PutAscii(writer, field.suffix);
    if (field.left) PutRepeated(writer, Ch(' '), padding);
}

char SignFor(bool negative, const ConversionSpec& spec) {
    if (negative) return '-';
    if (spec.Has(FormatFlag::Plus)) return '+';
    if (spec.Has(FormatFlag::Space)) return ' ';
    return 0;
}

std::string_view PrefixFor(char32_t letter) {
    switch (letter) {
        case 'x':
            return "0x";
        case 'X':
        case 'p':
            return "0X";
        case 'b':
            return "0b";
        case 'B':
            return "0B";
        case 'o':
            return "0";
        default:
            return {};
    }
}

unsigned BaseFor(char32_t letter) {
    switch (letter) {
        case 'o':
            return 8;
        case 'x':
        case 'X':
        case 'p':
            return 16;
        case 'b':
        case 'B':
            return 2;
        default:
            return 10;
    }
}

/// The grouped decimal of the ',' flag, in the output's width.
template <typename Ch>
size_t SeparatedDigits(uint64_t value, Ch* out) {
    const std::wstring grouped = Kavo::FormatUIntWithSeparators(value);
    size_t length = 0;
    for (wchar_t c : grouped) {
        if (length == kDigitsArea) break;
        out[length++] = static_cast<Ch>(std::is_same_v<Ch, char> ? (static_cast<uint32_t>(c) & 0xFF) : c);
    }
    return length;
}

/// The '^' flag: the zero-filled digits in groups of `group` from the left, one space between groups; the width
/// counts the digits alone.
template <typename W>
[[gnu::noinline]] void PutGrouped(W* writer, const Field& field, int64_t fill, const CharOf<W>* digits, size_t count,
                                  int32_t group) {
    using Ch = CharOf<W>;
    const int64_t measured = fill + static_cast<int64_t>(count);
    Ch grouped[kArea];
    size_t out = 0;
    for (int64_t i = 0; i < measured && out + 1 < kArea; ++i) {
        if (i > 0 && i % group == 0) grouped[out++] = ' ';
        grouped[out++] = i < fill ? Ch('0') : digits[i - fill];
    }
    PutField(writer, field, measured, 0, grouped, out);
}

template <typename W>
void FormatInteger(W* writer, ConversionSpec spec, ArgCursor& cursor) {
    using Ch = CharOf<W>;
    const char32_t letter = spec.letter;
    const bool isChar = letter == 'c' || letter == 'C';
    const bool isCharLike = isChar || letter == 'm';
    const bool isSigned = letter == 'd' || letter == 'i';
    const bool wideValue = spec.is64 || letter == 'p';

    const auto group = spec.Has(FormatFlag::Group) ? static_cast<int32_t>(cursor.ReadInt32()) : 0;
    uint64_t value = 0;
    if (letter == 'p') {
        value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(cursor.ReadPointer()));
    } else {
        value = spec.is64 ? cursor.ReadInt64() : cursor.ReadInt32();
    }
    if (spec.Has(FormatFlag::Swap)) value = SwapBytes(value, wideValue);

    if (isChar) {
        spec.Clear(FormatFlag::Plus);
        spec.Clear(FormatFlag::Space);
        spec.precision = 0;
    }
    if (spec.precision < 0) {
        spec.precision = 0;
    } else if (!isCharLike) {
        spec.Clear(FormatFlag::Zero);
    }
    if (letter == 'p') spec.precision = kPointerPrecision;

    bool negative = false;
    uint64_t magnitude = value;
    if (isSigned) {
        if (spec.is64) {
            negative = static_cast<int64_t>(value) < 0;
            magnitude = negative ? 0 - value : value;
        } else {
            const auto low = static_cast<uint32_t>(value);
            negative = static_cast<int32_t>(low) < 0;
            magnitude = negative ? static_cast<uint32_t>(0u - low) : low;
        }
    }

    Field field;
    field.width = spec.width;
    field.sign = isSigned ? SignFor(negative, spec) : 0;
    if (field.sign != 0) --field.width;
    field.prefix = PrefixFor(letter);
    if (isCharLike) {
        if (spec.Has(FormatFlag::Quote)) {
            field.prefix = field.suffix = "'";
            spec.Set(FormatFlag::Alternate);
        } else {
            spec.Clear(FormatFlag::Alternate);
        }
    }
    field.alternate = spec.Has(FormatFlag::Alternate) && !field.prefix.empty();
    int precision = spec.precision;
    if (field.alternate) {
        field.width -= static_cast<int64_t>(field.prefix.size() + field.suffix.size());
        if (letter == 'o') precision -= static_cast<int>(field.prefix.size());
    }

    Ch digits[kDigitsArea];
    size_t count = 0;
    if (spec.Has(FormatFlag::Separators)) {
        count = SeparatedDigits(isSigned ? magnitude : value, digits);
    } else if (isChar) {
        const uint64_t code = std::is_same_v<Ch, char> ? (value & 0xFF) : (value & 0xFFFFFFFFu);
        if (code != 0) digits[count++] = static_cast<Ch>(code);
    } else if (letter == 'm') {
        const int bytes = spec.is64 ? 8 : 4;
        for (int i = 0; i < bytes; ++i) {
            const auto byte = static_cast<unsigned char>(value >> (8 * i));
            if (byte == 0) break;
            digits[count++] = static_cast<Ch>(byte);
        }
    } else {
        char text[64];
        const int length = IntToText(isSigned ? magnitude : value, BaseFor(letter), text);
        const bool upper = letter == 'X' || letter == 'B' || letter == 'p';
        for (int i = 0; i < length; ++i) {
            char c = text[i];
            if (upper && c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
            digits[count++] = static_cast<Ch>(c);
        }
    }

    // Zero-fill to the precision, then split into groups; the width counts the text without the group spaces.
    const int64_t fill = precision > static_cast<int64_t>(count) ? precision - static_cast<int64_t>(count) : 0;
    const int64_t measured = fill + static_cast<int64_t>(count);
    field.zeroPad = spec.Has(FormatFlag::Zero);
    field.left = spec.Has(FormatFlag::Left);
    if (!spec.Has(FormatFlag::Group) || group < 1 || measured == 0) {
        PutField(writer, field, measured, fill, digits, count);
        return;
    }
    PutGrouped(writer, field, fill, digits, count, group);
}

template <typename Src>
size_t TextLength(const Src* text, int32_t precision) {
    size_t length = 0;
    while (text[length] != 0 && (precision < 0 || length < static_cast<size_t>(precision))) ++length;
    return length;
}

template <typename W, typename Src>
void FormatText(W* writer, const ConversionSpec& spec, const Src* text) {
    using Ch = CharOf<W>;
    static constexpr Src kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
    if (text == nullptr) text = kNull;
    const size_t length = TextLength(text, spec.precision);
    bool writable = true;
    if constexpr (sizeof(Src) > sizeof(Ch)) {
        // Narrow output shows a wide text only when every character of it has a narrow code, the characters past
        // the precision included: the whole text is narrowed before its first characters are written.
        for (size_t i = 0; text[i] != 0 && writable; ++i) writable = static_cast<uint32_t>(text[i]) < 256;
    }
    const bool quote = spec.Has(FormatFlag::Quote);
    const int64_t total = static_cast<int64_t>(length) + (quote ? 2 : 0);
    const int64_t padding = spec.width > total ? spec.width - total : 0;
    const bool left = spec.Has(FormatFlag::Left);
    if (!left) PutRepeated(writer, Ch(spec.Has(FormatFlag::Zero) ? '0' : ' '), padding);
    if (quote) writer->PutChar('"');
    if constexpr (std::is_same_v<Src, Ch>) {
        PutRun(writer, text, length);
    } else if (writable) {
        // Converted a slice at a time, byte by byte either way.
        Ch slice[kArea];
        for (size_t done = 0; done < length && !writer->IsFull();) {
            const size_t count = std::min(length - done, kArea);
            for (size_t i = 0; i < count; ++i) {
                const auto code = static_cast<uint32_t>(text[done + i]);
                slice[i] = static_cast<Ch>(sizeof(Src) == 1 ? (code & 0xFF) : code);
            }
            PutRun(writer, slice, count);
            done += count;
        }
    }
    if (quote) writer->PutChar('"');
    if (left) PutRepeated(writer, Ch(' '), padding);
}

constexpr int kFastFixedPrecision = 19;  // 10^19 still fits 64 bits

constexpr std::array<uint64_t, kFastFixedPrecision + 1> kPowersOfTen = [] {
    std::array<uint64_t, kFastFixedPrecision + 1> powers{};
    uint64_t power = 1;
    for (uint64_t& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

/// f for the common case, exactly and without the general conversion: the double is m * 2^-shift, so its value times
/// 10^precision is m * 10^precision / 2^shift, which 128 bits hold; the quotient rounds half to even on the exact
/// remainder. False when the value is too large or too small for that, or the precision too high.
bool FastFixed(double magnitude, int precision, char* out, size_t* length) {
    constexpr int kMantissaBits = 52;
    constexpr int kExponentBias = 1075;  // of the integer mantissa
    constexpr int kLongestShift = 127;   // of a 128-bit value; smaller values (below 2^-74) take the general way
    if (precision > kFastFixedPrecision) return false;
    const auto bits = std::bit_cast<uint64_t>(magnitude);
    const auto biased = static_cast<int>(bits >> kMantissaBits);
    const uint64_t fraction = bits & ((uint64_t{1} << kMantissaBits) - 1);
    const uint64_t mantissa = biased == 0 ? fraction : fraction | (uint64_t{1} << kMantissaBits);
    const int shift = kExponentBias - (biased == 0 ? 1 : biased);
    if (shift < 0 || shift > kLongestShift) return false;

    using Wide = unsigned __int128;
    const Wide scaled = static_cast<Wide>(mantissa) * kPowersOfTen[static_cast<size_t>(precision)];
    Wide quotient = shift == 0 ? scaled : scaled >> shift;
    if (shift > 0) {
        const Wide remainder = scaled - (quotient << shift);
        const Wide half = static_cast<Wide>(1) << (shift - 1);
        if (remainder > half || (remainder == half && (quotient & 1) != 0)) ++quotient;
    }
    if ((quotient >> 64) != 0) return false;

    // The quotient's digits, zero-padded to one more than the precision ("0.05" from 5), with the point before the
    // last `precision` of them.
    char digits[24];
    const int count = IntToText(static_cast<uint64_t>(quotient), 10, digits);
    const int total = std::max(count, precision + 1);
    const int zeros = total - count;
    const int whole = total - precision;
    size_t n = 0;
    for (int i = 0; i < total; ++i) {
        if (i == whole) out[n++] = '.';
        out[n++] = i < zeros ? '0' : digits[i - zeros];
    }
    *length = n;
    return true;
}

/// e, E and f: the digits come from the shortest exact decimal expansion rounded to the precision (round half to
/// even on exact ties, as the C library's printf does), the exponent widened to at least three digits.
size_t FixedOrExponent(double magnitude, const ConversionSpec& spec, int precision, char* out) {
    const bool exponent = spec.letter != 'f';
    size_t fastLength = 0;
    if (!exponent && FastFixed(magnitude, precision, out, &fastLength)) {
        if (precision == 0 && spec.Has(FormatFlag::Alternate)) out[fastLength++] = '.';
        return fastLength;
    }
    const auto format = exponent ? std::chars_format::scientific : std::chars_format::fixed;
    char digits[kArea];
    const auto result = std::to_chars(digits, digits + kArea, magnitude, format, precision);
    const std::string_view text(digits, result.ec == std::errc() ? static_cast<size_t>(result.ptr - digits) : 0);
    const size_t mark = exponent ? text.find('e') : text.size();
    const std::string_view mantissa = text.substr(0, mark);

    size_t length = 0;
    for (char c : mantissa) out[length++] = c;
    if (precision == 0 && spec.Has(FormatFlag::Alternate)) out[length++] = '.';
    if (!exponent || mark == std::string_view::npos) return length;

    out[length++] = spec.letter == 'E' ? 'E' : 'e';
    out[length++] = text[mark + 1];  // the exponent's sign
    const std::string_view power = text.substr(mark + 2);
    for (size_t i = power.size(); i < static_cast<size_t>(kMinExponentDigits); ++i) out[length++] = '0';
    for (char c : power) out[length++] = c;
    return length;
}

/// g and G keep the C library's own choice between the two notations; the engine pads the result itself, so that
/// a width never needs a larger area.
size_t General(double value, const ConversionSpec& spec, char* sign, char* out) {
    char format[16];
    size_t f = 0;
    format[f++] = '%';
    if (spec.Has(FormatFlag::Plus)) format[f++] = '+';
    if (spec.Has(FormatFlag::Space)) format[f++] = ' ';
    if (spec.Has(FormatFlag::Alternate)) format[f++] = '#';
    if (spec.precision >= 0) {
        format[f++] = '.';
        format[f++] = '*';
    }
    format[f++] = static_cast<char>(spec.letter);
    format[f] = 0;
    char text[kArea];
    const int written = spec.precision >= 0 ? std::snprintf(text, kArea, format, spec.precision, value)
                                            : std::snprintf(text, kArea, format, value);
    if (written <= 0) return 0;
    std::string_view result(text, static_cast<size_t>(written) < kArea ? static_cast<size_t>(written) : kArea - 1);
    *sign = 0;
    if (result.front() == '-' || result.front() == '+' || result.front() == ' ') {
        *sign = result.front();
        result.remove_prefix(1);
    }
    result.copy(out, result.size());
    return result.size();
}

template <typename W>
void FormatFloat(W* writer, ConversionSpec spec, ArgCursor& cursor) {
    using Ch = CharOf<W>;
    const double value = cursor.ReadDouble();
    if (spec.precision > kMaxPrecision) spec.precision = kMaxPrecision;
    const bool finite = std::isfinite(value);

    Field field;
    field.width = spec.width;
    field.left = spec.Has(FormatFlag::Left);
    field.zeroPad = spec.Has(FormatFlag::Zero) && finite;

    char text[kArea];
    size_t length = 0;
    const bool upper = spec.letter == 'E' || spec.letter == 'G';
    if (spec.letter == 'g' || spec.letter == 'G') {
        length = General(value, spec, &field.sign, text);
    } else {
        field.sign = SignFor(value < 0, spec);
        if (!finite) {
            const std::string_view word = std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
            length = word.copy(text, word.size());
        } else {
            const int precision = spec.precision < 0 ? kDefaultFloatPrecision : spec.precision;
            length = FixedOrExponent(std::fabs(value), spec, precision, text);
        }
    }
    if (field.sign != 0) --field.width;
    if constexpr (std::is_same_v<Ch, char>) {
        PutField(writer, field, static_cast<int64_t>(length), 0, text, length);
    } else {
        Ch own[kArea];
        for (size_t i = 0; i < length; ++i) own[i] = static_cast<Ch>(text[i]);
        PutField(writer, field, static_cast<int64_t>(length), 0, own, length);
    }
}

template <typename W>
void StoreLength(W* writer, const ConversionSpec& spec, ArgCursor& cursor) {
    void* target = cursor.ReadIntTarget(spec.is64 ? 8 : 4);
    if (target == nullptr) return;
    const int length = writer->GetLength();
    if (spec.is64) {
        const int64_t value = length;
        std::memcpy(target, &value, sizeof value);
    } else {
        const int32_t value = length;
        std::memcpy(target, &value, sizeof value);
    }
}

}  // namespace

bool IsConversionLetter(char32_t c) {
    return IsIntegerLetter(c) || IsFloatLetter(c) || c == 'n' || c == 's' || c == 'S';
}

template <typename Ch>
void ParseConversionSpec(std::basic_string_view<Ch> text, size_t* position, ConversionSpec* spec) {
    size_t i = *position;
    const auto at = [&](size_t k) -> char32_t { return k < text.size() ? static_cast<char32_t>(text[k]) : 0; };
    for (;; ++i) {
        switch (at(i)) {
            case '-':
                spec->Set(FormatFlag::Left);
                continue;
            case '+':
                spec->Set(FormatFlag::Plus);
                continue;
            case '0':
                spec->Set(FormatFlag::Zero);
                continue;
            case ' ':
                spec->Set(FormatFlag::Space);
                continue;
            case '#':
                spec->Set(FormatFlag::Alternate);
                continue;
            case '^':
                spec->Set(FormatFlag::Group);
                continue;
            case '~':
                spec->Set(FormatFlag::Swap);
                continue;
            case '\'':
                spec->Set(FormatFlag::Quote);
                continue;
            case ',':
                spec->Set(FormatFlag::Separators);
                continue;
            default:
                break;
        }
        break;
    }
    const auto readNumber = [&](int32_t limit) {
        int64_t number = 0;
        while (at(i) >= '0' && at(i) <= '9') {
            number = number * 10 + static_cast<int64_t>(at(i) - '0');
            if (number > limit) number = limit;
            ++i;
        }
        return static_cast<int32_t>(number);
    };
    if (at(i) == '*') {
        spec->widthFromArg = true;
        ++i;
    } else {
        spec->width = readNumber(INT32_MAX);
    }
    if (at(i) == '.') {
        ++i;
        if (at(i) == '*') {
            spec->precisionFromArg = true;
            ++i;
        } else {
            spec->precision = readNumber(INT32_MAX);
        }
    }
    if (at(i) == 'I' && at(i + 1) == '6' && at(i + 2) == '4') {
        spec->is64 = true;
        i += 3;
    }
    *position = i;
}

template void ParseConversionSpec<char>(std::string_view, size_t*, ConversionSpec*);
template void ParseConversionSpec<wchar_t>(std::wstring_view, size_t*, ConversionSpec*);

void GetArgumentKinds(const ConversionSpec& spec, bool wideOutput, ArgKinds* out) {
    ArgKinds& kinds = *out;
    kinds.count = 0;
    if (spec.widthFromArg) kinds.Add(ArgKind::Int32);
    if (spec.precisionFromArg) kinds.Add(ArgKind::Int32);
    const char32_t letter = spec.letter;
    if (IsIntegerLetter(letter)) {
        if (spec.Has(FormatFlag::Group)) kinds.Add(ArgKind::Int32);
        if (letter == 'p') {
            kinds.Add(ArgKind::AnyPointer);
        } else {
            kinds.Add(spec.is64 ? ArgKind::Int64 : ArgKind::Int32);
        }
    } else if (IsFloatLetter(letter)) {
        kinds.Add(ArgKind::Double);
    } else if (letter == 's' || letter == 'S') {
        const bool wideText = (letter == 's') == wideOutput;
        kinds.Add(wideText ? ArgKind::WideText : ArgKind::NarrowText);
    } else if (letter == 'n') {
        kinds.Add(spec.is64 ? ArgKind::IntTarget64 : ArgKind::IntTarget32);
    }
}

template <typename W>
void FormatConversion(W* writer, ConversionSpec spec, ArgCursor& cursor) {
    using Ch = CharOf<W>;
    if (spec.widthFromArg) {
        const auto width = static_cast<int32_t>(cursor.ReadInt32());
        spec.width = width < 0 ? 0 : width;  // a negative width pads nothing
    }
    if (spec.precisionFromArg) {
        const auto precision = static_cast<int32_t>(cursor.ReadInt32());
        spec.precision = precision < 0 ? -1 : precision;
    }
    const char32_t letter = spec.letter;
    if (IsIntegerLetter(letter)) {
        if (spec.precision > kMaxPrecision) spec.precision = kMaxPrecision;
        FormatInteger(writer, spec, cursor);
    } else if (IsFloatLetter(letter)) {
        FormatFloat(writer, spec, cursor);
    } else if (letter == 's' || letter == 'S') {
        const bool ownWidth = letter == 's';
        if (ownWidth == std::is_same_v<Ch, char>) {
            FormatText(writer, spec, cursor.ReadNarrowText());
        } else {
            FormatText(writer, spec, cursor.ReadWideText());
        }
    } else if (letter == 'n') {
        StoreLength(writer, spec, cursor);
    }
}

template void FormatConversion(TBufferWriter<char>*, ConversionSpec, ArgCursor&);
template void FormatConversion(TBufferWriter<wchar_t>*, ConversionSpec, ArgCursor&);
template void FormatConversion(TMemBufferWriter<char>*, ConversionSpec, ArgCursor&);
template void FormatConversion(TMemBufferWriter<wchar_t>*, ConversionSpec, ArgCursor&);

namespace {

/// With the base as a compile-time constant each division becomes a multiplication; the engine's own bases take
/// that way.
template <typename Base>
int DigitsInBase(uint64_t value, Base base, char* out) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    char reversed[64];
    int count = 0;
    do {
        reversed[count++] = kDigits[value % base];
        value /= base;
    } while (value != 0);
    for (int i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
    return count;
}

template <unsigned kBase>
using Constant = std::integral_constant<unsigned, kBase>;

}  // namespace

int IntToText(uint64_t value, unsigned base, char* out) {
    switch (base) {
        case 2:
            return DigitsInBase(value, Constant<2>{}, out);
        case 8:
            return DigitsInBase(value, Constant<8>{}, out);
        case 10:
            return DigitsInBase(value, Constant<10>{}, out);
        case 16:
            return DigitsInBase(value, Constant<16>{}, out);
        default:
            return DigitsInBase(value, base < 2 || base > 36 ? 10u : base, out);
    }
}

uint64_t SwapBytes(uint64_t value, bool is64) {
    if (is64) return __builtin_bswap64(value);
    return __builtin_bswap32(static_cast<uint32_t>(value));
}

}  // namespace xprintf
