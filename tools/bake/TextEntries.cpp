/*
 * Parses the bake's line-based text sources: keyed entries with values of several lines, lists of
 * keys with their placeholders, and lists of brace tags. It also decodes UTF-8 strictly and finds
 * the placeholders in a value. The three parsers share the same line splitting, clear their output
 * first and stop at the first fault with its line number, leaving what they had read so far in the
 * output. ParseKeyList relies on FindMarks to judge a placeholder, so a change to what counts as a
 * mark also changes which key lists are accepted.
 */
#include "tools/bake/TextEntries.h"

#include <cctype>

namespace bake {

namespace {

/// The file's lines without their ends ("\n" or "\r\n").
std::vector<std::string_view> Lines(std::string_view text) {
    // The views point into `text`, which must outlive them. A final newline adds no line: "a\n"
    // gives one line, while "a\n\n" gives "a" and an empty one.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// An empty line counts as blank too.
bool IsBlank(std::string_view line) {
    for (const char c : line) {
        if (c != ' ' && c != '\t') return false;
    }
    return true;
}

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
        if (at > start) words.push_back(line.substr(start, at - start));
    }
    return words;
}

// Joins the collected lines into the value of the newest entry and empties the list for the next.
// Blank lines at the end are dropped, while those at the start or in the middle are kept. At the
// first key there is no entry yet and nothing to store.
void FinishEntry(std::vector<std::string_view>* valueLines, std::vector<TextEntry>* entries) {
    if (entries->empty()) return;
    while (!valueLines->empty() && IsBlank(valueLines->back())) valueLines->pop_back();
    std::string value;
    for (size_t i = 0; i < valueLines->size(); ++i) {
        if (i > 0) value += '\n';
        value += (*valueLines)[i];
    }
    entries->back().value = std::move(value);
    valueLines->clear();
}

bool Fail(TextFault* fault, int line, std::string reason) {
    fault->line = line;
    fault->reason = std::move(reason);
    return false;
}

}  // namespace

bool IsKeyLine(std::string_view line) {
    // At least one character must stand between the brackets, so "[]" is no key. A space after the
    // ']' also fails, as the line is not trimmed.
    if (line.size() < 3 || line.front() != '[' || line.back() != ']') return false;
    for (const char c : line.substr(1, line.size() - 2)) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

// A value is complete only when the next key or the end of the text is reached. The lines "[A]",
// "x", "", "y", "", "[B]" give A the value "x", an empty line and "y", and give B an empty value.
// Keys keep their brackets, and a repeated key makes a second entry.
bool ParseTextEntries(std::string_view text, std::vector<TextEntry>* entries, TextFault* fault) {
    entries->clear();
    std::vector<std::string_view> valueLines;
    const std::vector<std::string_view> lines = Lines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        std::string_view line = lines[i];
        // Comments are dropped inside a value as well, and the lines around them become
        // neighbours.
        if (line.starts_with('#')) continue;
        if (line.starts_with('[')) {
            if (!IsKeyLine(line)) return Fail(fault, number, "not a key line: " + std::string(line));
            FinishEntry(&valueLines, entries);
            entries->push_back({std::string(line), {}, number});
            continue;
        }
        // A leading backslash lets a value line begin with '#' or '['. It is removed only after
        // the comment and key tests, or the line would be taken for one of those.
        if (line.starts_with("\\#") || line.starts_with("\\[")) line.remove_prefix(1);
        if (entries->empty()) {
            if (IsBlank(line)) continue;
            return Fail(fault, number, "a value before the first key");
        }
        valueLines.push_back(line);
    }
    // No key line follows the last entry, so its value is stored here.
    FinishEntry(&valueLines, entries);
    return true;
}

// Each line is a key followed by its placeholders, separated by spaces or tabs. There are no
// comments after a key: a '#' there is refused as a placeholder.
bool ParseKeyList(std::string_view text, std::map<std::string, KeyLine>* keys, TextFault* fault) {
    keys->clear();
    const std::vector<std::string_view> lines = Lines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const std::vector<std::string_view> words = Words(lines[i]);
        if (words.empty() || words.front().starts_with('#')) continue;
        if (!IsKeyLine(words.front())) return Fail(fault, number, "not a key: " + std::string(words.front()));
        KeyLine key{{}, number};
        for (size_t w = 1; w < words.size(); ++w) {
            const ValueMarks marks = FindMarks(words[w]);
            // The word must be one mark from end to end: "%d" passes, "%d%d" has two marks, and in
            // "%d," the mark is shorter than the word.
            if (marks.all.size() != 1 || marks.all.front() != words[w]) {
                return Fail(fault, number, "not a placeholder: " + std::string(words[w]));
            }
            key.placeholders.emplace_back(words[w]);
        }
        // emplace leaves an existing key as it was and reports it, which is how a repeat is found.
        if (!keys->emplace(std::string(words.front()), std::move(key)).second) {
            return Fail(fault, number, "the key " + std::string(words.front()) + " is listed twice");
        }
    }
    return true;
}

bool ParseTagList(std::string_view text, std::vector<std::string>* tags, TextFault* fault) {
    tags->clear();
    const std::vector<std::string_view> lines = Lines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string_view> words = Words(lines[i]);
        if (words.empty() || words.front().starts_with('#')) continue;
        const std::string_view tag = words.front();
        // A tag has to be the only word on its line, so it cannot contain a space, and it needs at
        // least one character between its braces.
        if (words.size() != 1 || tag.size() < 3 || tag.front() != '{' || tag.back() != '}' ||
            tag.substr(1, tag.size() - 2).find_first_of("{}") != std::string_view::npos) {
            return Fail(fault, static_cast<int>(i) + 1, "not a brace tag: " + std::string(lines[i]));
        }
        tags->emplace_back(tag);
    }
    return true;
}

// Returns nothing at the first malformed sequence; empty input gives an empty string, not a
// failure. The bytes E2 82 AC start with 2 from the lead, become 0x82 after the second byte and
// 0x20AC after the third.
std::optional<std::u32string> DecodeUtf8(std::string_view bytes) {
    std::u32string points;
    size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        int extra = 0;
        char32_t point = 0;
        // The smallest code point that needs this many bytes. Without it, overlong forms such as
        // C0 80 for zero would be accepted.
        char32_t least = 0;
        if (lead < 0x80) {
            point = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, point = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, point = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, point = lead & 0x07, least = 0x10000;
        } else {
            return std::nullopt;
        }
        // The index of the sequence's last byte must lie inside the input, or the loop below would
        // read past its end.
        if (at + static_cast<size_t>(extra) >= bytes.size() && extra > 0) return std::nullopt;
        for (int i = 1; i <= extra; ++i) {
            const auto next = static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            point = (point << 6) | (next & 0x3F);
        }
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return std::nullopt;
        points.push_back(point);
        at += static_cast<size_t>(extra) + 1;
    }
    return points;
}

// Collects printf-style conversions and brace tags, each in its own list and together in `all` in
// the order they appear. In "%-5.2f" the scan passes the flag, the width, the precision and any
// 'l' or 'h', then takes the letter as the end.
ValueMarks FindMarks(std::string_view value) {
    ValueMarks marks;
    size_t at = 0;
    while (at < value.size()) {
        if (value[at] == '%') {
            size_t end = at + 1;
            while (end < value.size() && std::string_view("-+ 0#").find(value[end]) != std::string_view::npos) ++end;
            while (end < value.size() && std::isdigit(static_cast<unsigned char>(value[end]))) ++end;
            if (end < value.size() && value[end] == '.') {
                ++end;
                while (end < value.size() && std::isdigit(static_cast<unsigned char>(value[end]))) ++end;
            }
            while (end < value.size() && (value[end] == 'l' || value[end] == 'h')) ++end;
            if (end < value.size() && std::isalpha(static_cast<unsigned char>(value[end])) != 0) {
                // A letter ends a conversion; a '%' of its own ("%%") is one too.
                marks.conversions.emplace_back(value.substr(at, end + 1 - at));
            } else if (end == at + 1 && end < value.size() && value[end] == '%') {
                // Both signs are consumed, so in "%%d" the second '%' does not start a conversion
                // with the 'd'.
                marks.conversions.emplace_back("%%");
            } else {
                // Only the '%' itself is passed over, so a mark right after it is still found, as
                // in "%{n}".
                ++at;
                continue;
            }
            marks.all.push_back(marks.conversions.back());
            at = end + 1;
            continue;
        }
        if (value[at] == '{') {
            const size_t end = value.find('}', at);
            // An inner '{' means that the tag starts later: in "{a{b}" the first brace is skipped
            // and "{b}" is found. The text of an accepted tag is not searched for conversions.
            if (end != std::string_view::npos &&
                value.substr(at + 1, end - at - 1).find('{') == std::string_view::npos) {
                marks.braces.emplace_back(value.substr(at, end + 1 - at));
                marks.all.push_back(marks.braces.back());
                at = end + 1;
                continue;
            }
        }
        ++at;
    }
    return marks;
}

}  // namespace bake
