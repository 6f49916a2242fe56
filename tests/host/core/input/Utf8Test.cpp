/*
 * Checks that decoding keeps each well-formed sequence and drops malformed bytes without a
 * replacement character or an error.
 */
#include "host/core/Utf8.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(Utf8, WellFormedTextGivesItsCodePointsAndEveryBadByteIsDropped) {
    struct Case {
        const char* name;
        std::string text;
        std::u32string points;
    };
    // In "cut before ascii" the z breaks off the sequence but is kept itself. The overlong form of
    // a slash is dropped, so the one slash left is the real one.
    const Case cases[] = {
        {"ascii", "Hi!", U"Hi!"},
        {"two three four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8C\xBB", U"\u00E9\u20AC\U0001F33B"},
        {"stray continuation", "a\x80z", U"az"},
        {"cut sequence", "a\xE2\x82", U"a"},
        {"cut before ascii", "\xE2\x82z", U"z"},
        {"overlong slash", "\xC0\xAF/", U"/"},
        {"surrogate", "\xED\xA0\x80x", U"x"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80y", U"y"},
        {"invalid byte",
         "\xFF\xFE"
         "ok",
         U"ok"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8Lenient(c.text), c.points) << c.name;
}

}  // namespace
}  // namespace host
