#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "framework/foundation/Format.h"
#include "tests/framework/foundation/format/FormatCases.h"

// The C library's printf is the reference for the conversions the two share. What the engine does differently on
// purpose stays out of the draw: exponents of three digits (the reference's are widened instead), no '-' on -0.0,
// "%.0d" of 0, '#' on a zero, '0' padding of texts and characters, "%c" of 0, and null texts.

namespace {

struct Drawn {
    std::string spec;       // flags, width, precision and letter, without the '%'
    std::string reference;  // the same conversion for the C library ("ll" in place of "I64")
    xprintf::Arg value;
    std::string text;  // the value of an s conversion, kept alive here
};

class ConversionDraw {
public:
    explicit ConversionDraw(uint32_t seed) : mRandom(seed) {}

    Drawn Next() {
        static constexpr char kLetters[] = "diuoxXcseEfgG";
        const char letter = kLetters[Below(sizeof kLetters - 1)];
        const bool isText = letter == 's' || letter == 'c';
        const bool isFloat = letter == 'e' || letter == 'E' || letter == 'f' || letter == 'g' || letter == 'G';
        std::string flags;
        for (char flag : std::string(isText ? "-+ " : "-+ #0")) {
            if (Below(4) == 0) flags += flag;
        }
        const std::string width = Below(2) == 0 ? "" : std::to_string(Below(31));
        int precision = -1;
        if (letter != 'c' && Below(2) == 0) precision = static_cast<int>(Below(isFloat ? 41 : 21));
        const std::string precisionText = precision < 0 ? "" : "." + std::to_string(precision);
        const bool is64 = !isText && !isFloat && Below(4) == 0;

        Drawn drawn{flags + width + precisionText + (is64 ? "I64" : "") + letter,
                    flags + width + precisionText + (is64 ? "ll" : "") + letter,
                    0,
                    {}};
        if (isFloat) {
            drawn.value = Double();
        } else if (letter == 'c') {
            drawn.value = static_cast<int>(' ' + Below(95));
        } else if (letter == 's') {
            for (uint32_t n = Below(13); n > 0; --n) drawn.text += static_cast<char>(' ' + Below(95));
        } else {
            const bool zeroShown = precision == 0 || (flags.find('#') != std::string::npos && letter != 'd' &&
                                                      letter != 'i' && letter != 'u');
            drawn.value = is64 ? xprintf::Arg(Integer64(zeroShown)) : xprintf::Arg(Integer32(zeroShown));
        }
        return drawn;
    }

private:
    uint32_t Below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(mRandom); }

    int32_t Integer32(bool avoidZero) {
        int32_t value = 0;
        switch (Below(4)) {
            case 0:
                value = static_cast<int32_t>(Below(2000)) - 1000;
                break;
            case 1:
                value = static_cast<int32_t>(mRandom());
                break;
            case 2:
                value = Below(2) ? INT32_MIN : INT32_MAX;
                break;
            default:
                value = static_cast<int32_t>(Below(100000));
                break;
        }
        return value == 0 && avoidZero ? 1 : value;
    }

    int64_t Integer64(bool avoidZero) {
        const auto value = static_cast<int64_t>((static_cast<uint64_t>(mRandom()) << 32) | mRandom()) >> Below(64);
        return value == 0 && avoidZero ? 1 : value;
    }

    /// From denormals to 1e300, either sign, with exact binary ties now and then to test the rounding.
    double Double() {
        const double sign = Below(2) ? -1.0 : 1.0;
        switch (Below(5)) {
            case 0:
                return sign * (static_cast<double>(Below(100000)) + 0.5) / static_cast<double>(1u << Below(10));
            case 1:
                return sign * std::ldexp(1.0 + Below(1000) / 1000.0, -1074 + static_cast<int>(Below(60)));
            default: {
                const double mantissa = std::uniform_real_distribution<double>(1.0, 10.0)(mRandom);
                const int exponent = static_cast<int>(Below(624)) - 323;
                const double value = sign * mantissa * std::pow(10.0, exponent);
                return value == 0 || !std::isfinite(value) ? sign * 1.25 : value;
            }
        }
    }

    std::mt19937 mRandom;
};

/// The C library's text with its exponent widened to three digits. The width given to it is one less when the
/// exponent gets its third digit here, so that padding comes out the same.
std::string Reference(const Drawn& drawn) {
    const char letter = drawn.spec.back();
    char format[64];
    char text[512];
    const auto print = [&](const std::string& spec) {
        std::snprintf(format, sizeof format, "%%%s", spec.c_str());
        const xprintf::Arg& v = drawn.value;
        if (letter == 's') return std::snprintf(text, sizeof text, format, drawn.text.c_str());
        if (v.Type() == xprintf::ArgType::Double) return std::snprintf(text, sizeof text, format, v.Real());
        if (drawn.reference.find("ll") != std::string::npos) {
            return std::snprintf(text, sizeof text, format, static_cast<long long>(v.Bits()));
        }
        return std::snprintf(text, sizeof text, format, static_cast<int>(v.Bits()));
    };
    int length = print(drawn.reference);
    if (letter != 'e' && letter != 'E') return std::string(text, static_cast<size_t>(length));

    std::string result(text, static_cast<size_t>(length));
    const size_t mark = result.find_last_of("eE");
    const size_t digits = result.find_first_not_of("0123456789", mark + 2);
    if ((digits == std::string::npos ? result.size() : digits) - (mark + 2) >= 3) return result;
    // Take one column off the width, if there is one, and add the digit.
    std::string narrower = drawn.reference;
    size_t digitsEnd = narrower.find_first_not_of("-+ #0");
    size_t widthEnd = narrower.find_first_not_of("0123456789", digitsEnd);
    if (widthEnd > digitsEnd) {
        const int width = std::stoi(narrower.substr(digitsEnd, widthEnd - digitsEnd));
        narrower =
            narrower.substr(0, digitsEnd) + (width > 1 ? std::to_string(width - 1) : "") + narrower.substr(widthEnd);
        length = print(narrower);
        result.assign(text, static_cast<size_t>(length));
    }
    result.insert(result.find_last_of("eE") + 2, "0");
    return result;
}

TEST(FormatAgainstC, SharedConversionsMatchTheCLibraryOverAHundredThousandDraws) {
    ConversionDraw draw(20240617);
    int mismatches = 0;
    for (int i = 0; i < 100000; ++i) {
        const Drawn drawn = draw.Next();
        const std::string format = "[%" + drawn.spec + "]";
        const std::string expected = "[" + Reference(drawn) + "]";
        const xprintf::Arg value = drawn.spec.back() == 's' ? xprintf::Arg(drawn.text.c_str()) : drawn.value;
        const Formatted ours = FormatNarrow(format.c_str(), {value});
        if (ours.text != expected || ours.result != static_cast<int>(expected.size())) {
            if (++mismatches <= 20) ADD_FAILURE() << format << ": " << ours.text << " != " << expected;
        }
        if (i % 10 != 0 || drawn.spec.back() == 's') continue;
        const std::wstring wideFormat = Widen(format);
        if (FormatWide(wideFormat.c_str(), {value}).text != expected && ++mismatches <= 20) {
            ADD_FAILURE() << "wide " << format << " != " << expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
