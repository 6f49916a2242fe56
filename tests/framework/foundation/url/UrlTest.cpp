/*
 * Pins how KavoURL cuts a text into components and how it looks up query parameters. Components
 * come back as written, except that the scheme and host are lowered. Percent sequences are decoded
 * only when a value is fetched by name or PercentDecode is called. Absent parts and missing
 * parameters both read as empty strings, so a caller cannot tell them from empty ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/foundation/Url.h"

TEST(KavoURL, CutsSchemeAuthorityPathQueryAndFragment) {
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        const char* port;
        const char* path;
        const char* parameters;
        const char* query;
        const char* fragment;
    };
    // The path comes back without its leading slash. Without "//" there is no authority, so
    // everything after "mailto:" is path. A text with no scheme leaves every listed component
    // empty.
    const Case cases[] = {
        {"Sch://Auth/a/b?x=1&y=a%20b#f", "sch", "auth", "", "a/b", "", "x=1&y=a%20b", "f"},
        {"http://host:8080/p;type=a?q=1#top", "http", "host", "8080", "p", "type=a", "q=1", "top"},
        {"http://host?q", "http", "host", "", "", "", "q", ""},
        {"http://host#frag?x=1", "http", "host", "", "", "", "", "frag?x=1"},  // the '?' after '#' is fragment text
        {"fb123://authorize/#access_token=t", "fb123", "authorize", "", "", "", "", "access_token=t"},
        {"mailto:someone@example.org", "mailto", "", "", "someone@example.org", "", "", ""},
        {"no scheme here", "", "", "", "", "", "", ""},
        {"x://", "x", "", "", "", "", "", ""},
        {"x:///only/path", "x", "", "", "only/path", "", "", ""},
        {"HTTPS://Name@HOST.Example", "https", "host.example", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        const KavoURL url(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(url.GetScheme(), c.scheme);
        EXPECT_EQ(url.GetHost(), c.host);
        EXPECT_EQ(url.GetComponent(UrlComponent::Port), c.port);
        EXPECT_EQ(url.GetComponent(UrlComponent::Path), c.path);
        EXPECT_EQ(url.GetComponent(UrlComponent::Parameters), c.parameters);
        EXPECT_EQ(url.GetComponent(UrlComponent::Query), c.query);
        EXPECT_EQ(url.GetComponent(UrlComponent::Fragment), c.fragment);
    }

    const KavoURL full("Sch://Auth/a/b?x=1&y=a%20b#f");
    EXPECT_EQ(full.GetQueryParameter("x"), "1");
    EXPECT_EQ(full.GetQueryParameter("y"), "a b");  // the fragment is not part of the last value
}

TEST(KavoURL, AnAuthorityEndsAtItsFirstColonSoAUserAndPasswordNameTheHost) {
    const KavoURL url("ftp://user:pw@host/file");
    EXPECT_EQ(url.GetHost(), "user");
    // The cut at the first colon happens before any '@' is considered, so the password and the
    // real host both end up in the port.
    EXPECT_EQ(url.GetComponent(UrlComponent::Port), "pw@host");
    EXPECT_EQ(url.GetComponent(UrlComponent::Path), "file");

    // With no colon in the authority, the '@' does separate the user from the host.
    const KavoURL named("ftp://me@host/file");
    EXPECT_EQ(named.GetHost(), "host");
    EXPECT_EQ(named.GetComponent(UrlComponent::User), "me");
    EXPECT_EQ(named.GetComponent(UrlComponent::Password), "");
}

TEST(KavoURL, QueryParametersDecodeOnRequestByExactName) {
    // One query holds all the awkward pieces: a repeated name, a bare '%', a bad escape, two
    // equals signs, a piece with none, and an empty value.
    const KavoURL url("app://cb?x=1&y=a%20b&z=%41&p=a+b&pct=100%&bad=%4g&k=v=w&flag&X=upper&x=second&e=");
    struct Case {
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"x", "1"},  // the first of two
        {"y", "a b"},   {"z", "A"},      {"p", "a b"}, {"pct", "100%"},
        {"bad", "%4g"}, {"k=v", "w"},                                    // split at the last '='
        {"k", ""},      {"flag", ""},                                    // a piece without '=' is dropped
        {"X", "upper"}, {"missing", ""}, {"e", ""},    {"y=a%20b", ""},  // names compare undecoded and whole
    };
    for (const Case& c : cases) EXPECT_EQ(url.GetQueryParameter(c.name), c.value) << c.name;

    EXPECT_EQ(KavoURL("a://b").GetQueryParameter("x"), "");
    // The query has empty pieces and a lone '='; looking up the empty name must still give an
    // empty value.
    EXPECT_EQ(KavoURL("a://b?&&=&").GetQueryParameter(""), "");
}

TEST(KavoURL, PercentDecodingTakesTwoHexDigitsOrCopiesTheByte) {
    struct Case {
        const char* text;
        // A std::string rather than a C string, because "%00" decodes to a zero byte that has to
        // be counted.
        std::string decoded;
    };
    // In "%%41" the first '%' is not followed by two hex digits, so it is copied and reading
    // resumes at the next one, giving "%A". An escaped plus stays a plus; only a literal '+'
    // becomes a space.
    const Case cases[] = {
        {"%41", "A"},    {"%4a%4A", "JJ"}, {"100%", "100%"}, {"%", "%"},
        {"%4", "%4"},    {"%%41", "%A"},   {"a+b+", "a b "}, {"%00", std::string(1, '\0')},
        {"%ff", "\xff"}, {"%2B", "+"},     {"x%zz", "x%zz"},
    };
    for (const Case& c : cases) EXPECT_EQ(KavoURL::PercentDecode(c.text), c.decoded) << c.text;
}
