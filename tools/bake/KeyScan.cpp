/*
 * Checks the quoted, bracketed keys in a source tree against a parsed key list and gathers a
 * message for each one the list lacks. The list is read and parsed first, since nothing can be
 * judged without it; then the source files are collected, sorted and read line by line. On each
 * line the comment is cut off where it can be told apart, and what the key pattern finds is looked
 * up, first as it stands and then, when it holds a conversion, as a family. A missing key goes
 * into the faults and leaves the result true.
 */
#include "tools/bake/KeyScan.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

#include "tools/bake/TextEntries.h"

namespace bake {

namespace fs = std::filesystem;

namespace {

const std::regex& KeyLiteral() {
    // The quotes belong to the pattern, so a key inside a longer text does not match, and group 1
    // is the key without them. The "re" delimiter is needed because the pattern itself holds a
    // bracket followed by a quote.
    static const std::regex literal(R"re("(\[[A-Za-z0-9_%]+\])")re");
    return literal;
}

/// The members a family literal stands for: each conversion becomes a run of letters and digits.
std::regex FamilyPattern(const std::string& family) {
    std::string pattern;
    for (size_t i = 0; i < family.size(); ++i) {
        const char c = family[i];
        if (c == '%') {
            size_t end = i + 1;
            while (end < family.size() && !std::isalpha(static_cast<unsigned char>(family[end]))) ++end;
            // Flags and width were skipped up to the conversion letter, so "[WAVE_%02d]" becomes
            // \[WAVE_[A-Za-z0-9_]+\] and matches "[WAVE_07]".
            pattern += "[A-Za-z0-9_]+";
            i = end;
        } else if (c == '[' || c == ']') {
            pattern += std::string("\\") + c;
        } else {
            pattern += c;
        }
    }
    return std::regex(pattern);
}

bool IsSource(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".cpp" || extension == ".h" || extension == ".hpp" || extension == ".cc";
}

}  // namespace

bool ScanKeys(const fs::path& sources, const fs::path& keyList, KeyFaults* faults, std::string* error) {
    std::ifstream list(keyList, std::ios::binary);
    if (!list) {
        *error = keyList.string() + ": cannot be read";
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(list), std::istreambuf_iterator<char>()};
    std::map<std::string, KeyLine> keys;
    TextFault fault;
    if (!ParseKeyList(text, &keys, &fault)) {
        *error = keyList.string() + ":" + std::to_string(fault.line) + ": " + fault.reason;
        return false;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(sources)) {
        if (entry.is_regular_file() && IsSource(entry.path())) files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting keeps the faults in the same order on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            // A line comment names keys in prose; a "//" inside a string literal is rare in key-bearing lines.
            const size_t comment = line.find("//");
            if (comment != std::string::npos && line.find('"') > comment) line.resize(comment);
            if (comment != std::string::npos && line.find('"') < comment) {
                const size_t close = line.rfind('"');
                if (close < comment) line.resize(comment);
            }
            for (auto it = std::sregex_iterator(line.begin(), line.end(), KeyLiteral()); it != std::sregex_iterator();
                 ++it) {
                const std::string key = (*it)[1].str();
                bool listed = keys.count(key) != 0;
                if (!listed && key.find('%') != std::string::npos) {
                    const std::regex family = FamilyPattern(key);
                    listed = std::any_of(keys.begin(), keys.end(),
                                         [&](const auto& k) { return std::regex_match(k.first, family); });
                }
                if (!listed) {
                    faults->push_back(file.string() + ":" + std::to_string(number) + ": the key " + key +
                                      " is not in keys.txt");
                }
            }
        }
    }
    return true;
}

}  // namespace bake
