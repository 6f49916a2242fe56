// The short-decimal path of number tokens against the full conversion it stands in front of: every token must give
// the same double, bit for bit, or the same refusal.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include "framework/readers/JsonNumbers.h"

namespace {

using namespace Kavo::JsonNumbers;

// Compares the two refusals before the values: the doubles are looked at only when the full
// conversion accepted the token.
void ExpectSameDouble(const std::string& token) {
    double plain = 12345.0;
    double fast = 12345.0;
    const bool plainRead = ReadDoublePlain(token, &plain);
    const bool fastRead = ReadDouble(token, &fast);
    ASSERT_EQ(fastRead, plainRead) << token;
    if (plainRead) {
        // Comparing bits instead of doubles tells -0.0 from 0.0, which == takes for equal, so a
        // sign lost on "-0" shows up here.
        ASSERT_EQ(std::bit_cast<uint64_t>(fast), std::bit_cast<uint64_t>(plain)) << token;
    }
}

TEST(JsonNumbers, TokensAtTheEdgesOfTheShortPathReadAsTheFullConversionReadsThem) {
    // Several tokens sit on both sides of where doubles stop being exact: 9007199254740992 is
    // 2^53, and the 9007199254740993 after it has no double of its own; 1e22 is the largest power
    // of ten a double holds exactly, 1e23 is already rounded. Malformed tokens stand among them
    // because a refusal has to agree as well.
    for (const char* token : {
             "0",
             "-0",
             "0.0",
             "-0.0",
             "1",
             "1.5",
             "-12.75",
             "1234.56",
             "123e-4",
             "1e22",
             "1e23",
             "1e-22",
             "1e-23",
             "9007199254740992",
             "9007199254740993",
             "9007199254740993.0",
             "1234567890123456789",
             "12345678901234567890",
             "0.1",
             "0.30000000000000004",
             "4.9e-324",
             "2.2250738585072014e-308",
             "1.7976931348623157e308",
             "1e309",
             "-1e400",
             "1e-400",
             "1.",
             "1.e5",
             ".5",
             "-",
             "-.",
             "1e",
             "1e+",
             "1e-",
             "1e+5",
             "1E5",
             "1.5.2",
             "1e5e5",
             "00.5",
             "-00012.500",
             "1e0000022",
             "1e999",
             "1e1000",
             "123456789012345678e-18",
             "9.999999999999999e22",
             "5e-22",
             "8.5e-21",
             "1.7976931348623157e308x",
             "2e-",
             "--1",
             "1-2",
             "1+2",
         }) {
        ExpectSameDouble(token);
        // ASSERT_EQ leaves only the helper, not the test, so the loop has to stop itself after a
        // failure.
        if (HasFatalFailure()) return;
    }
}

TEST(JsonNumbers, RandomDecimalsReadAsTheFullConversionReadsThem) {
    std::mt19937_64 random(2105);
    for (int i = 0; i < 200000; ++i) {
        std::string token = random() % 4 == 0 ? "-" : "";
        // One to twenty digits, leading zeros included; twenty digits can exceed the largest
        // 64-bit value, 18446744073709551615.
        const int integerDigits = 1 + static_cast<int>(random() % 20);
        for (int d = 0; d < integerDigits; ++d) token += static_cast<char>('0' + random() % 10);
        if (random() % 3 != 0) {
            token += '.';
            // Zero fraction digits are possible and leave a bare point, as in "12." or "12.e5".
            const int fractionDigits = static_cast<int>(random() % 20);
            for (int d = 0; d < fractionDigits; ++d) token += static_cast<char>('0' + random() % 10);
        }
        if (random() % 2 == 0) {
            token += random() % 2 == 0 ? 'e' : 'E';
            // 0 writes no sign, so the exponents run from -39 to 39, the positive ones with and
            // without "+".
            const uint64_t sign = random() % 3;
            if (sign == 1) token += '-';
            if (sign == 2) token += '+';
            token += std::to_string(random() % 40);
        }
        ExpectSameDouble(token);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
