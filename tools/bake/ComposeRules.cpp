/*
 * Parses the compose rules, one to a line, into ComposeRule records. ParseComposeRules cuts
 * comments, splits the line into words and picks the parser by the second word; the parsers get
 * the whole word list, so their operands start at index 2. The first bad line ends the parse with
 * "LINE: reason", leaving the rules before it in the list.
 */
#include "tools/bake/ComposeRules.h"

#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

namespace bake {

namespace {

constexpr int kLargestCel = 4096;
constexpr int kLargestGrid = 64;

bool Fail(std::string* error, int line, const std::string& reason) {
    *error = std::to_string(line) + ": " + reason;
    return false;
}

// A missing word, a number out of range and trailing characters ("12px") all give nullopt, so
// callers can ask for operands past the end of the line without checking its length.
std::optional<int> Int(const std::vector<std::string>& words, size_t at, int low, int high) {
    if (at >= words.size()) return std::nullopt;
    int value = 0;
    const std::string& w = words[at];
    const auto [end, fault] = std::from_chars(w.data(), w.data() + w.size(), value);
    if (fault != std::errc() || end != w.data() + w.size() || value < low || value > high) return std::nullopt;
    return value;
}

bool ParseFrom(const std::vector<std::string>& words, int line, ComposeRule* rule, std::string* error) {
    if (words.size() < 3) return Fail(error, line, "from names its source");
    rule->source = words[2];
    // The options come in any order, and a repeated one overwrites the earlier. Each branch moves
    // `i` past its operands, and the loop's own step passes the keyword.
    for (size_t i = 3; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "tint") {
            const auto r = Int(words, i + 1, 0, 255), g = Int(words, i + 2, 0, 255), b = Int(words, i + 3, 0, 255);
            if (!r || !g || !b) return Fail(error, line, "tint R G B, each 0..255");
            rule->tint = std::array<int, 3>{*r, *g, *b};
            i += 3;
        } else if (w == "grey") {
            rule->grey = true;
        } else if (w == "mirror") {
            rule->mirror = true;
        } else if (w == "scale") {
            double s = 0;
            // Without a following word `v` is empty and refused below. The conditional makes a
            // temporary string, which the reference keeps alive to the end of the branch.
            const std::string& v = i + 1 < words.size() ? words[i + 1] : std::string();
            const auto [end, fault] = std::from_chars(v.data(), v.data() + v.size(), s);
            // The range test is negated as a whole so that "nan", which from_chars accepts, is
            // refused too: each comparison with it is false.
            if (v.empty() || fault != std::errc() || end != v.data() + v.size() || !(s > 0.01 && s <= 8))
                return Fail(error, line, "scale S, 0.01..8");
            rule->scale = s;
            ++i;
        } else if (w == "at") {
            const auto x = Int(words, i + 1, -kLargestCel, kLargestCel),
                       y = Int(words, i + 2, -kLargestCel, kLargestCel);
            if (!x || !y) return Fail(error, line, "at X Y");
            rule->at = std::array<int, 2>{*x, *y};
            i += 2;
        } else {
            return Fail(error, line, "unknown word " + w);
        }
    }
    return true;
}

bool ParseGrid(const std::vector<std::string>& words, int line, ComposeRule* rule, std::string* error) {
    const auto c = Int(words, 2, 1, kLargestGrid), r = Int(words, 3, 1, kLargestGrid);
    const auto w = Int(words, 4, 1, kLargestCel), h = Int(words, 5, 1, kLargestCel);
    if (!c || !r || !w || !h) return Fail(error, line, "grid C R CW CH");
    rule->cols = *c, rule->rows = *r, rule->celWidth = *w, rule->celHeight = *h;
    size_t i = 6;
    // Stops at "cels" without consuming it, as the check and the list below start from that
    // position.
    for (; i < words.size() && words[i] != "cels"; ++i) {
        if (words[i] == "frame" && i + 1 < words.size()) {
            rule->frame = words[++i];
        } else if (words[i] == "inset") {
            // The inset may touch the cel's far edge but not pass it: in a cel 100 wide, X 10 with
            // W 90 fits, X 20 with W 90 is refused.
            const auto x = Int(words, i + 1, 0, *w), y = Int(words, i + 2, 0, *h);
            const auto iw = Int(words, i + 3, 1, *w), ih = Int(words, i + 4, 1, *h);
            if (!x || !y || !iw || !ih || *x + *iw > *w || *y + *ih > *h)
                return Fail(error, line, "inset X Y W H within the cel");
            rule->inset = std::array<int, 4>{*x, *y, *iw, *ih};
            i += 4;
        } else {
            return Fail(error, line, "unknown word " + words[i]);
        }
    }
    if (i == words.size()) return Fail(error, line, "a grid lists its cels after 'cels'");
    rule->cels.assign(words.begin() + static_cast<long>(i) + 1, words.end());
    // Fewer cels than places are accepted, even none: a 4 by 2 grid takes up to 8. The limit on
    // the grid's sides keeps the product at 4096 or less, well within an int.
    if (rule->cels.size() > static_cast<size_t>(*c * *r)) return Fail(error, line, "more cels than the grid holds");
    return true;
}

}  // namespace

bool ParseComposeRules(std::string_view text, std::vector<ComposeRule>* rules, std::string* error) {
    rules->clear();
    std::istringstream lines{std::string(text)};
    std::set<std::string> ids;
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // A '#' starts a comment anywhere, even inside a word, and `rule.text` later keeps the
        // line without it.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;) words.push_back(word);
        // Blank and comment lines are skipped but still counted, so messages give the line number
        // in the text.
        if (words.empty()) continue;
        if (words.size() < 2) return Fail(error, number, "a rule is: ID from|grid|sheet ...");
        ComposeRule rule;
        rule.line = number;
        rule.text = line;
        rule.id = words[0];
        if (!ids.insert(rule.id).second) return Fail(error, number, rule.id + " is ruled twice");
        if (words[1] == "from") {
            rule.kind = ComposeKind::From;
            if (!ParseFrom(words, number, &rule, error)) return false;
        } else if (words[1] == "grid") {
            rule.kind = ComposeKind::Grid;
            if (!ParseGrid(words, number, &rule, error)) return false;
        } else if (words[1] == "sheet") {
            if (words.size() != 4) return Fail(error, number, "sheet FONT LAYER");
            rule.kind = ComposeKind::Sheet;
            rule.font = words[2];
            rule.layer = words[3];
        } else {
            return Fail(error, number, "unknown rule " + words[1]);
        }
        // Reached when the whole line has parsed, so no half-filled rule enters the list.
        rules->push_back(std::move(rule));
    }
    return true;
}

}  // namespace bake
