/*
 * Feeds the engine formats whose values are missing, of the wrong kind or out of range, and brace
 * texts that are too long, and expects an empty text and a result of 0. A small handler registered
 * as an extension shows whether a name was accepted. The last test marks the limit of this
 * strictness: surplus values do no harm.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "framework/foundation/Format.h"
#include "framework/foundation/FormatExtensions.h"
#include "tests/framework/foundation/format/FormatCases.h"

namespace {

using xprintf::Arg;

// Writes a fixed "!" and reads no values, so that one character in the output proves the handler
// ran.
void Shout(xprintf::TBufferWriter<char>* writer, const char*, xprintf::ArgCursor&, const char*) {
    writer->PutString("!", 0);
}

/// A format that asks for values it was not given, or values of another kind, writes nothing at all: not into the
/// buffer past its terminator, and not through any pointer it was given.
TEST(FormatInvalid, MismatchedOrMissingValuesGiveAnEmptyTextAndZero) {
    // Three targets of different widths for %n; each must still hold 77 at the end, whatever the
    // pointer type offered.
    int32_t target = 77;
    int64_t wideTarget = 77;
    int16_t shortTarget = 77;
    void* plain = &target;
    const xprintf::FormatHandler handler = Shout;
    // The range cases sit just outside the type: -2147483649 is one below the lowest int32_t and
    // 4294967296 one above the highest uint32_t. In "x%d%{0:s}" the first conversion is fine, but
    // reading the same value as text voids everything, the x included.
    const std::vector<FormatCase> cases = {
        {"%d", {"text"}, ""},
        {"%s", {5}, ""},
        {"%n", {5}, ""},
        {"%n", {plain}, ""},
        {"%n", {&wideTarget}, ""},
        {"%n", {&shortTarget}, ""},
        {"%I64n", {&target}, ""},
        {"%d%n", {1, static_cast<const int32_t*>(&target)}, ""},
        {"%d", {int64_t{1} << 40}, ""},
        {"%d", {-2147483649LL}, ""},
        {"%u", {4294967296ULL}, ""},
        {"%d %d", {1}, ""},
        {"%f", {1}, ""},
        {"%d", {1.5}, ""},
        {"%*d", {1.5, 2}, ""},
        {"%p", {5}, ""},
        {"%S", {"narrow"}, ""},
        {"%s", {L"wide"}, ""},
        {"%{register:x}", {5, 6}, ""},
        {"%{register:x}", {handler}, ""},
        {"%{1:d}", {5}, ""},
        {"%{nosuchname}", {5}, ""},
        {"%{2:if:a|b}", {1, 2, 3}, ""},
        {"%{@if:a|b}", {1}, ""},
        {"%{5}", {1}, ""},
        {"%{@}", {1}, ""},
        {"x%d%{0:s}", {1}, ""},
    };
    for (const FormatCase& c : cases) {
        char buffer[16];
        std::fill(std::begin(buffer), std::end(buffer), 'Z');
        EXPECT_EQ(xprintf::vsnprintf(buffer, sizeof buffer, c.format, c.args), 0) << c;
        EXPECT_EQ(buffer[0], 0) << c;
        // An untouched second byte shows that no valid beginning, such as the "x1" of the last
        // case, was written and then cut off.
        EXPECT_EQ(buffer[1], 'Z') << c;
    }
    EXPECT_EQ(target, 77);
    EXPECT_EQ(wideTarget, 77);
    EXPECT_EQ(shortTarget, 77);
}

TEST(FormatInvalid, LongBraceTextsAndNamesAreRefused) {
    const std::string longText = "%{" + std::string(256, 'a') + "}";
    EXPECT_EQ(FormatNarrow(longText.c_str(), {}).result, 0);
    const std::string longSpec = "%{d:" + std::string(253, '0') + "5}";  // 256 characters between the braces
    EXPECT_EQ(FormatNarrow(longSpec.c_str(), {1}).result, 0);

    const xprintf::FormatHandler handler = Shout;
    const xprintf::ArgKinds none;
    const std::string name56(56, 'n');
    EXPECT_EQ(FormatNarrow(("%{register:" + name56 + "}").c_str(), {handler, none}).result, 0);
    xprintf::FormatExtension found;
    EXPECT_FALSE(xprintf::FindFormatExtension<char>(name56, &found));

    // One character shorter is accepted. Registering returns 0 either way, so only the later call
    // by name, which prints "!", tells success from refusal; it also shows that a registration
    // outlasts the call that made it.
    const std::string name55(55, 'n');
    EXPECT_EQ(FormatNarrow(("%{register:" + name55 + "}").c_str(), {handler, none}).result, 0);
    EXPECT_EQ(FormatNarrow(("%{" + name55 + "}").c_str(), {}).text, "!");
}

TEST(FormatInvalid, ValuesAfterTheLastOneUsedAreIgnored) {
    // The text and the double would not fit %d, but no conversion asks for them, so their kinds
    // are not checked.
    EXPECT_EQ(FormatNarrow("%d", {1, "extra", 2.5}).text, "1");
}

}  // namespace
