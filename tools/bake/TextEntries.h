#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The string sources under content/text/: entries of a key line ("[KEY]" alone: letters, digits, '_') followed by
// the value's lines up to the next key line, joined with "\n" and with trailing blank lines dropped. A line starting
// '#' is a comment; "\#" and "\[" start a value line with '#' or '['. The readers here only parse; the text stage
// checks values against keys.txt and tags.txt.

namespace bake {

/// A fault in a source, as "file:line: reason".
struct TextFault {
    int line = 0;
    std::string reason;
};

struct TextEntry {
    std::string key;  // with its brackets
    std::string value;
    int line = 0;  // the key line
};

/// Parses entries in file order; a line before the first key that is neither blank nor a comment, and a key line
/// with anything but a key on it, are faults. Bytes are taken as they stand (UTF-8 is checked by the stage).
bool ParseTextEntries(std::string_view text, std::vector<TextEntry>* entries, TextFault* fault);

/// One key of keys.txt: its placeholders ("%s", "{COST}") in order.
struct KeyLine {
    std::vector<std::string> placeholders;
    int line = 0;
};

/// keys.txt: one key a line with its placeholders after it, '#' comments and blank lines allowed.
bool ParseKeyList(std::string_view text, std::map<std::string, KeyLine>* keys, TextFault* fault);

/// tags.txt: one brace tag a line ("{SHAKE}"), '#' comments and blank lines allowed.
bool ParseTagList(std::string_view text, std::vector<std::string>* tags, TextFault* fault);

/// True for "[KEY]": brackets around letters, digits and '_' (at least one).
bool IsKeyLine(std::string_view line);

/// The value's code points, or nothing when its bytes are not UTF-8 (overlong forms, surrogates and values past
/// U+10FFFF are refused).
std::optional<std::u32string> DecodeUtf8(std::string_view bytes);

/// The printf conversions ("%d", "%s", "%u", "%%", with flags, width and precision) and brace items of a value,
/// in order, each as written.
struct ValueMarks {
    std::vector<std::string> conversions;
    std::vector<std::string> braces;
    std::vector<std::string> all;  // both, in the order they stand
};
ValueMarks FindMarks(std::string_view value);

}  // namespace bake
