/*
 * Turns the per-locale text sources into one string file per language, held in memory, and gathers
 * the lettering values beside them. BakeTexts loads the key and tag lists, reads each locale into
 * a map sorted by key, and passes the values through TextChecker before WriteStringFile lays them
 * out. The reference locale is checked first, because its placeholders become the measure for the
 * others. A fault stops the stage with its file and line, while a key without a text is merely
 * counted and listed in the report.
 */
#include "tools/bake/TextStage.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "tools/bake/TextEntries.h"

namespace bake {

namespace fs = std::filesystem;

namespace {

constexpr char kTextFolder[] = "text";
constexpr char kKeyList[] = "keys.txt";
constexpr char kTagList[] = "tags.txt";
constexpr char kLetteringFile[] = "lettering.txt";
constexpr char kStringFile[] = "properties/FenkStrings.txt";
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
/// The message banner holds 127 characters and the terminator, in at most five lines.
constexpr size_t kAdviceCharacters = 127;
constexpr size_t kAdviceLines = 5;
constexpr char kAdvicePrefix[] = "[ADVICE_";

// Characters outside the two ranges that InRepertoire tests by comparison. An addition here is
// accepted in strings and in lettering alike, so the fonts must carry it.
constexpr char32_t kTypographicMarks[] = {U'\u2019', U'\u2018', U'\u201C', U'\u201D', U'\u2013',
                                          U'\u2014', U'\u2026', U'\u20AC', U'\u0152', U'\u0153'};

// Binary mode hands the parsers the bytes unchanged. A file that cannot be opened reads as an
// empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string Where(const fs::path& file, int line) {
    return file.string() + ":" + std::to_string(line) + ": ";
}

/// The sources of one locale folder, in name order, lettering.txt apart.
std::vector<fs::path> SourcesOf(const fs::path& folder) {
    std::vector<fs::path> files;
    // A locale without a folder is no fault: it has no sources, and its keys end up in the report
    // as missing.
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt" &&
            entry.path().filename() != kLetteringFile) {
            files.push_back(entry.path());
        }
    }
    // A directory is walked in no defined order. Sorting fixes which file is read first, and so
    // which of two duplicate keys is reported as the repeat.
    std::sort(files.begin(), files.end());
    return files;
}

// A value with its origin, so that a fault found long after parsing can still name the source
// line.
struct SourceValue {
    std::string value;
    fs::path file;
    int line = 0;
};

// Checks one value at a time and changes nothing in itself. It refers to the key map without
// copying it, so the map must outlive the checker; the tags are copied into a set for lookup.
class TextChecker {
public:
    TextChecker(const std::map<std::string, KeyLine>& keys, const std::vector<std::string>& tags)
        : mKeys(keys), mTags(tags.begin(), tags.end()) {}

    /// The value's placeholders in order, or a fault.
    bool Check(const std::string& key, const std::string& value, std::vector<std::string>* placeholders,
               std::string* reason) const {
        // The banner limit below counts the decoded code points, not bytes: an accented letter of
        // two bytes is one character.
        const auto points = DecodeUtf8(value);
        if (!points) return Fail(reason, "the value of " + key + " is not UTF-8");
        for (const char32_t point : *points) {
            if (!InRepertoire(point)) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(point));
                return Fail(reason, "the value of " + key + " holds " + code + ", which no font carries");
            }
        }
        // at() throws for an unknown key. ReadLocale has already refused those, so a caller must
        // pass only keys that are in the map.
        const KeyLine& listed = mKeys.at(key);
        const ValueMarks marks = FindMarks(value);
        placeholders->clear();
        for (const std::string& mark : marks.all) {
            if (mark.starts_with('{')) {
                // A listed tag is skipped before the placeholder test, so translations may use
                // tags in different numbers and places. Another brace item must be among the key's
                // placeholders in keys.txt, and is kept for the comparison between locales, as a
                // printf conversion is.
                if (mTags.count(mark) != 0) continue;
                if (std::find(listed.placeholders.begin(), listed.placeholders.end(), mark) ==
                    listed.placeholders.end()) {
                    return Fail(reason, "the brace tag " + mark + " of " + key + " is not in tags.txt");
                }
            }
            placeholders->push_back(mark);
        }
        if (key.starts_with(kAdvicePrefix)) {
            // Line breaks count as characters too: 127 code points pass, 128 are refused.
            if (points->size() > kAdviceCharacters) {
                return Fail(reason, "the value of " + key + " has " + std::to_string(points->size()) +
                                        " characters; a banner holds 127");
            }
            // Lines are the breaks plus one, so four breaks pass as five lines and a fifth break
            // is refused.
            if (std::count(points->begin(), points->end(), U'\n') + 1 > static_cast<long>(kAdviceLines)) {
                return Fail(reason, "the value of " + key + " has more than 5 lines");
            }
        }
        return true;
    }

private:
    static bool Fail(std::string* reason, std::string text) {
        *reason = std::move(text);
        return false;
    }

    const std::map<std::string, KeyLine>& mKeys;
    std::set<std::string> mTags;
};

// For messages: "%s" and "{COST}" give "%s {COST}", and an empty list gives "none".
std::string Joined(const std::vector<std::string>& marks) {
    std::string text;
    for (const std::string& mark : marks) text += (text.empty() ? "" : " ") + mark;
    return text.empty() ? "none" : text;
}

/// Reads one locale's sources into `values`, refusing a key twice or a key keys.txt lacks.
bool ReadLocale(const fs::path& folder, const std::map<std::string, KeyLine>& keys,
                std::map<std::string, SourceValue>* values, std::string* error) {
    // One map gathers the whole folder, so a key repeated in another file of the same locale is
    // caught as well.
    for (const fs::path& file : SourcesOf(folder)) {
        std::vector<TextEntry> entries;
        TextFault fault;
        if (!ParseTextEntries(ReadFile(file), &entries, &fault)) {
            *error = Where(file, fault.line) + fault.reason;
            return false;
        }
        for (TextEntry& entry : entries) {
            if (keys.count(entry.key) == 0) {
                *error = Where(file, entry.line) + "the key " + entry.key + " is not in keys.txt";
                return false;
            }
            // The value is moved out whether or not the insertion happens, but the key is copied
            // and stays usable in the message. On a duplicate, `it` points at the earlier entry,
            // which supplies the "first at" position.
            const auto [it, added] = values->emplace(entry.key, SourceValue{std::move(entry.value), file, entry.line});
            if (!added) {
                *error = Where(file, entry.line) + "the key " + entry.key + " is given twice (first at " +
                         it->second.file.string() + ":" + std::to_string(it->second.line) + ")";
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Control characters other than the line break are refused, tab and carriage return included, as
// is the range U+007F to U+009F.
bool InRepertoire(char32_t point) {
    if (point == U'\n') return true;
    if ((point >= 0x20 && point <= 0x7E) || (point >= 0xA0 && point <= 0xFF)) return true;
    return std::find(std::begin(kTypographicMarks), std::end(kTypographicMarks), point) != std::end(kTypographicMarks);
}

std::string WriteStringFile(const std::map<std::string, std::string>& values) {
    std::string text = kByteOrderMark;
    for (const auto& [key, value] : values) {
        text += key + "\n";
        size_t start = 0;
        // The value "a\n[b" gives "a" with start 0 and end 1, then "\[b" with start 2 and end 4,
        // and stops at start 5. The <= lets a value that ends in a line break write its empty last
        // line; the second test leaves an empty value with its key line alone.
        while (start <= value.size() && !value.empty()) {
            // On the last line find() returns npos, which min() turns into the value's length.
            const size_t end = std::min(value.find('\n', start), value.size());
            const std::string_view line(value.data() + start, end - start);
            // The game's reader takes '#' inside a value as text, and drops one '\\' before a '['.
            if (line.starts_with('[')) text += '\\';
            text += line;
            text += '\n';
            start = end + 1;
        }
    }
    return text;
}

bool BakeTexts(const fs::path& content, ResourceFiles* resources, Lettering* lettering, StageReport* report,
               std::string* error) {
    const fs::path folder = content / kTextFolder;
    // Content without a text folder is valid and succeeds, adding no resources and no counts.
    if (!fs::is_directory(folder)) return true;
    std::map<std::string, KeyLine> keys;
    std::vector<std::string> tags;
    TextFault fault;
    if (!ParseKeyList(ReadFile(folder / kKeyList), &keys, &fault)) {
        *error = Where(folder / kKeyList, fault.line) + fault.reason;
        return false;
    }
    if (!ParseTagList(ReadFile(folder / kTagList), &tags, &fault)) {
        *error = Where(folder / kTagList, fault.line) + fault.reason;
        return false;
    }
    const TextChecker checker(keys, tags);

    // The locales are all read before a value is checked, so a parse fault in one is reported
    // ahead of a placeholder fault in another.
    std::map<std::string, std::map<std::string, SourceValue>> locales;
    for (const TextLocale& locale : kTextLocales) {
        if (!ReadLocale(folder / locale.folder, keys, &locales[locale.folder], error)) return false;
    }
    // Every key's placeholders: the reference locale's, else keys.txt's.
    std::map<std::string, std::vector<std::string>> expected;
    // Starting values, which stay in force for keys the reference locale lacks.
    for (const auto& [key, line] : keys) expected[key] = line.placeholders;
    // The first pass takes the reference locale alone, the second the rest. kTextLocales lists
    // DEDE before ENUS, so a single walk would compare German before the reference placeholders
    // were known.
    for (const char* pass : {kReferenceLocale, ""}) {
        for (const TextLocale& locale : kTextLocales) {
            const bool reference = std::string(locale.folder) == kReferenceLocale;
            if (reference != (*pass != '\0')) continue;
            std::map<std::string, std::string> written;
            for (const auto& [key, source] : locales[locale.folder]) {
                std::vector<std::string> placeholders;
                std::string reason;
                if (!checker.Check(key, source.value, &placeholders, &reason)) {
                    *error = Where(source.file, source.line) + reason;
                    return false;
                }
                if (reference) {
                    // The reference is not compared with keys.txt here; its own list replaces the
                    // one from there. The other locales must then match it in content and in
                    // order.
                    expected[key] = placeholders;
                } else if (placeholders != expected[key]) {
                    *error = Where(source.file, source.line) + "the placeholders of " + key + " are " +
                             Joined(placeholders) + "; ENUS has " + Joined(expected[key]);
                    return false;
                }
                written[key] = source.value;
            }
            // A missing key is left out of the language's file and does not fail the bake.
            for (const auto& [key, line] : keys) {
                if (written.count(key) != 0) continue;
                ++report->missingTexts;
                report->missing.push_back({"text", key, 0, locale.folder});
            }
            // Runs for a locale without sources too, whose file then holds the byte order mark and
            // nothing else.
            const std::string bytes = WriteStringFile(written);
            (*resources)[std::string("lang/") + locale.language + "/" + kStringFile] =
                std::vector<uint8_t>(bytes.begin(), bytes.end());
        }
    }
    // Counts a text per key and locale: 200 keys in five locales add 1000.
    report->wantedTexts += keys.size() * kTextLocales.size();

    // Lettering values are checked as strings are, against no key list: their keys are the pictures' own.
    for (const TextLocale& locale : kTextLocales) {
        const fs::path file = folder / locale.folder / kLetteringFile;
        // lettering.txt is optional, and a locale without one gets no entry in `lettering`.
        if (!fs::is_regular_file(file)) continue;
        std::vector<TextEntry> entries;
        if (!ParseTextEntries(ReadFile(file), &entries, &fault)) {
            *error = Where(file, fault.line) + fault.reason;
            return false;
        }
        auto& values = (*lettering)[locale.folder];
        for (const TextEntry& entry : entries) {
            const auto points = DecodeUtf8(entry.value);
            // The decoding result is tested first, since the range check dereferences it.
            if (!points || !std::all_of(points->begin(), points->end(), InRepertoire)) {
                *error = Where(file, entry.line) + "the value of " + entry.key + " is not UTF-8 of the repertoire";
                return false;
            }
            if (!values.emplace(entry.key, entry.value).second) {
                *error = Where(file, entry.line) + "the key " + entry.key + " is given twice";
                return false;
            }
        }
    }
    return true;
}

}  // namespace bake
