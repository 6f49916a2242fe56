/*
 * Turns the text of a ".font" file into a checked FontSpec, or into one error message.
 * ParseFontSpec runs a one-shot SpecReader, whose Read strips the comment from each line, splits
 * it at white space and decides by its first word what the rest must hold. Settings gather in
 * mSpec and character codes in a sorted set, which is copied over only after the last line. A line
 * that does not fit ends the reading at once, so a partly read spec never reaches the caller.
 */
#include "tools/bake/FontSpec.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <sstream>

namespace bake {

namespace {

constexpr char kCommentMark = '#';
constexpr int32_t kMaxPixelSize = 512;
constexpr int32_t kMaxEffectPixels = 64;  // the largest shadow offset or outline width

using Words = std::vector<std::string>;

// Takes whole words only: from_chars must stop at the word's end, so "12px" fails, as do "+5", a
// number too large for 32 bits and one outside low to high, both ends included.
std::optional<int32_t> ParseInt(const std::string& word, int32_t low, int32_t high) {
    int32_t value = 0;
    const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (fault != std::errc() || end != word.data() + word.size() || value < low || value > high) return std::nullopt;
    return value;
}

/// "U+0041" or "U+0020-U+007E": the characters of one range, inclusive.
bool ParseRange(const std::string& word, std::set<uint32_t>* characters) {
    // Needs the prefix and at least one hex digit. Parsing into an unsigned value refuses a sign,
    // and anything after the digits fails the end check.
    const auto code = [](std::string_view text) -> std::optional<uint32_t> {
        if (text.size() < 3 || (text[0] != 'U' && text[0] != 'u') || text[1] != '+') return std::nullopt;
        uint32_t value = 0;
        const auto [end, fault] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
        if (fault != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return value;
    };
    const size_t dash = word.find('-');
    // Without a dash, substr takes the whole word and first doubles as last, so "U+0041" is the
    // range 0x41 to 0x41.
    const auto first = code(std::string_view(word).substr(0, dash));
    const auto last = dash == std::string::npos ? first : code(std::string_view(word).substr(dash + 1));
    // The upper bound also limits the insertion loop below and keeps its counter from wrapping.
    if (!first || !last || *first > *last || *last > kLastWritableCharacter) return false;
    // Surrogate codes are halves of characters, never characters.
    if (*first <= 0xDFFF && *last >= 0xD800) return false;
    for (uint32_t c = *first; c <= *last; ++c) characters->insert(c);
    return true;
}

/// A layer name is written bare in the description and in file names: a letter, then letters, digits or '_'.
bool IsLayerName(const std::string& word) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return letter(word[0]) &&
           std::all_of(word.begin(), word.end(), [&](char c) { return letter(c) || digit(c) || c == '_'; });
}

// Reads one text and is then spent: Read moves mSpec out, and mNames and mLine are not reset.
class SpecReader {
public:
    std::optional<FontSpec> Read(const std::string& text, std::string* error) {
        std::istringstream lines(text);
        std::string line;
        bool namedCharacters = false;
        std::set<uint32_t> characters;
        while (std::getline(lines, line)) {
            ++mLine;
            const Words words = SplitWords(line);
            if (words.empty()) continue;
            const std::string& key = words[0];
            // Stays false for an unknown key, so a misspelt one fails like a malformed value.
            bool good = false;
            // A repeated face or size line replaces the earlier one, whereas characters lines add
            // to one set and layer lines append.
            if (key == "face") {
                good = words.size() == 2;
                if (good) mSpec.face = words[1];
            } else if (key == "size") {
                const auto size = words.size() == 2 ? ParseInt(words[1], 1, kMaxPixelSize) : std::nullopt;
                good = size.has_value();
                // 0 lies outside the accepted 1 to 512, so it can stand for "no size" in the check
                // after the loop.
                mSpec.pixelSize = size.value_or(0);
            } else if (key == "characters") {
                namedCharacters = true;
                good = words.size() >= 2 && std::all_of(words.begin() + 1, words.end(), [&](const std::string& w) {
                           return ParseRange(w, &characters);
                       });
            } else if (key == "layer") {
                good = ReadLayer(words);
            }
            if (!good) return Fail("line " + std::to_string(mLine) + ": cannot read \"" + line + "\"", error);
        }
        if (mSpec.face.empty()) return Fail("no face", error);
        if (mSpec.pixelSize == 0) return Fail("no size", error);
        if (mSpec.layers.empty()) return Fail("no layer", error);
        if (!namedCharacters) {
            for (uint32_t c = kFirstDefaultCharacter; c <= kLastDefaultCharacter; ++c) characters.insert(c);
        }
        // The set gives its codes in ascending order and once each, however much the ranges
        // overlapped.
        mSpec.characters.assign(characters.begin(), characters.end());
        return std::move(mSpec);
    }

private:
    static Words SplitWords(const std::string& line) {
        // The cut comes before the split, so a '#' inside a word also starts a comment; a face
        // name can therefore hold neither '#' nor white space.
        std::istringstream stream(line.substr(0, line.find(kCommentMark)));
        Words words;
        for (std::string word; stream >> word;) words.push_back(word);
        return words;
    }

    /// layer NAME [colour R G B A] [shadow DX DY | outline WIDTH] [order N]
    bool ReadLayer(const Words& words) {
        // insert's flag makes a repeated layer name fail; names must differ because each becomes
        // part of its sheet's file name.
        if (words.size() < 2 || !IsLayerName(words[1]) || !mNames.insert(words[1]).second) return false;
        FontLayerSpec layer;
        layer.name = words[1];
        // Allows one effect a layer: once set, a second shadow or outline falls through to the
        // last else and the line fails.
        bool hasEffect = false;
        for (size_t i = 2; i < words.size();) {
            const std::string& attribute = words[i];
            // Reads the numbers after the attribute and steps i past them. For "shadow 2 3" at i =
            // 2, words 3 and 4 are read and i becomes 5.
            const auto ints = [&](size_t count, int32_t low, int32_t high, std::vector<int32_t>* out) {
                if (i + count >= words.size()) return false;
                for (size_t k = 1; k <= count; ++k) {
                    const auto value = ParseInt(words[i + k], low, high);
                    if (!value) return false;
                    out->push_back(*value);
                }
                i += count + 1;
                return true;
            };
            std::vector<int32_t> values;
            if (attribute == "colour") {
                if (!ints(4, 0, 255, &values)) return false;
                layer.red = static_cast<uint8_t>(values[0]);
                layer.green = static_cast<uint8_t>(values[1]);
                layer.blue = static_cast<uint8_t>(values[2]);
                layer.alpha = static_cast<uint8_t>(values[3]);
            } else if (attribute == "shadow" && !hasEffect) {
                if (!ints(2, -kMaxEffectPixels, kMaxEffectPixels, &values)) return false;
                layer.effect = LayerEffect::Shadow;
                layer.offsetX = values[0];
                layer.offsetY = values[1];
                hasEffect = true;
            } else if (attribute == "outline" && !hasEffect) {
                if (!ints(1, 1, kMaxEffectPixels, &values)) return false;
                layer.effect = LayerEffect::Outline;
                layer.outlineWidth = values[0];
                hasEffect = true;
            } else if (attribute == "order") {
                if (!ints(1, -128, 127, &values)) return false;
                layer.order = values[0];
            } else {
                return false;
            }
        }
        mSpec.layers.push_back(layer);
        return true;
    }

    static std::optional<FontSpec> Fail(const std::string& reason, std::string* error) {
        *error = reason;
        return std::nullopt;
    }

    FontSpec mSpec;
    std::set<std::string> mNames;
    int mLine = 0;
};

}  // namespace

std::optional<FontSpec> ParseFontSpec(const std::string& text, std::string* error) {
    return SpecReader().Read(text, error);
}

}  // namespace bake
