#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The parts of a URL, in the order the text holds them.
enum class UrlComponent : int32_t {
    Scheme = 0,
    User = 1,
    Password = 2,
    Host = 3,
    Port = 4,
    Path = 5,
    Parameters = 6,
    Query = 7,
    Fragment = 8,
};

/// The parsed form of a URL that the application is asked to open: the platform layer builds one from the text it
/// receives and offers it to the listeners of the driver's open-URL event, which ask for its scheme, its host and
/// its query parameters. It keeps the text and the positions of its parts, and decodes a query parameter only when
/// asked for it. The text comes from outside: parsing only cuts it into ranges and never fails.
///
/// The cut follows "scheme://authority:port/path;parameters?query#fragment" by delimiters, not by grammar: the
/// authority ends at its first ':', so "user:pw@host" names the host "user"; the path has no leading '/'; the query
/// no '?'.
class KavoURL {
public:
    explicit KavoURL(std::string text);

    /// The scheme, lower-cased byte by byte.
    std::string GetScheme() const;
    /// The host, lower-cased byte by byte.
    std::string GetHost() const;
    /// The percent-decoded value of the first query parameter whose name is exactly `name` (compared undecoded),
    /// or an empty string when there is none.
    std::string GetQueryParameter(std::string_view name) const;

    /// A part as the text holds it, neither lower-cased nor decoded.
    std::string GetComponent(UrlComponent component) const;
    const std::string& GetText() const { return mText; }

    /// Percent decoding of a query value: "%" and two hexadecimal digits become that byte, "+" a space; every other
    /// byte, a "%" without two digits after it included, stays.
    static std::string PercentDecode(std::string_view text);

private:
    struct Range {
        size_t mStart = 0;
        size_t mEnd = 0;
        bool Empty() const { return mStart == mEnd; }
    };
    struct Parameter {
        Range mName;
        Range mValue;
    };

    static constexpr size_t kComponentCount = 9;
    // What SplitAny cuts the text after "//" into, in order: the authority and then one part after each delimiter.
    static constexpr std::string_view kAuthorityDelimiters = ":/;?#";
    static constexpr size_t kAuthorityParts = 6;

    void Parse();
    void ParseQuery() const;
    Range& At(UrlComponent component) { return mComponents[static_cast<size_t>(component)]; }
    const Range& At(UrlComponent component) const { return mComponents[static_cast<size_t>(component)]; }
    std::string_view View(Range range) const;
    std::string CopyLower(Range range) const;

    /// Splits `range` at the first `delimiter`: false when it holds none.
    bool SplitAt(Range range, char delimiter, Range& before, Range& after) const;
    /// Splits `range` at the last `delimiter`: false when it holds none.
    bool SplitAtLast(Range range, char delimiter, Range& before, Range& after) const;
    /// The rest of `range` after `prefix`, when it starts with it.
    bool SkipPrefix(Range range, std::string_view prefix, Range& rest) const;
    /// Cuts `range` into kAuthorityParts parts at the delimiters, each used at most once and in their order; a part
    /// whose delimiter is missing, or skipped by a later one, is empty.
    void SplitAny(Range range, Range (&parts)[kAuthorityParts]) const;
    static int HexDigitValue(char c);

    std::string mText;
    Range mComponents[kComponentCount];
    mutable std::vector<Parameter> mQueryParameters;  // filled by the first query lookup
};
