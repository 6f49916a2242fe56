/*
 * Turns a map of preferences into JSON text and parses that text back. `EncodePreferences` walks
 * the sorted map and writes an object per key whose member name tells the kind.
 * `DecodePreferences` hands the bytes to a `Reader`, a recursive-descent parser that moves one
 * shared position forward and stops at its first error. Both directions use the same kind table
 * and base64 alphabet, so a new kind needs a table entry and a case in both switches. Strings
 * travel as 16-bit units in both directions, which lets unpaired surrogates survive.
 */
#include "host/core/PreferencesFile.h"

#include "host/core/Utf8.h"

#include <array>
#include <cstdio>
#include <limits>

namespace host {

namespace {

struct KindName {
    PreferenceKind kind;
    std::string_view name;
};

constexpr std::array kKindNames = {
    KindName{PreferenceKind::Narrow, "narrow"},   KindName{PreferenceKind::Wide, "wide"},
    KindName{PreferenceKind::Integer, "integer"}, KindName{PreferenceKind::Boolean, "boolean"},
    KindName{PreferenceKind::Data, "data"},
};

constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives an empty view for a kind that is not in the table; `ReadValue` would refuse a member with
// that name.
std::string_view NameOf(PreferenceKind kind) {
    for (const KindName& entry : kKindNames) {
        if (entry.kind == kind) return entry.name;
    }
    return {};
}

void AppendString(std::string& out, std::u16string_view units) {
    out.push_back('"');
    for (char16_t unit : units) {
        if (unit == u'"' || unit == u'\\') {
            out.push_back('\\');
            out.push_back(char(unit));
        } else if (unit >= 0x20 && unit < 0x7F) {
            out.push_back(char(unit));
        } else {
            // The escape takes six characters and a terminator, since a 16-bit unit never needs
            // more than four hexadecimal digits.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(unit));
            out += escape;
        }
    }
    out.push_back('"');
}

// Widens byte by byte without decoding, so the input must be ASCII for the units to mean the same
// characters.
std::u16string Units(std::string_view ascii) {
    return {ascii.begin(), ascii.end()};
}

std::string EncodeBase64(const std::vector<uint8_t>& data) {
    std::string out;
    for (size_t i = 0; i < data.size(); i += 3) {
        // Three bytes form a 24-bit group that is cut into four 6-bit digits. Missing bytes at the
        // end count as zero bits and their digits become `=`: the single byte 0xFF gives the
        // digits 63 and 48, written `/w==`.
        uint32_t group = uint32_t(data[i]) << 16;
        if (i + 1 < data.size()) group |= uint32_t(data[i + 1]) << 8;
        if (i + 2 < data.size()) group |= data[i + 2];
        out.push_back(kBase64[(group >> 18) & 63]);
        out.push_back(kBase64[(group >> 12) & 63]);
        out.push_back(i + 1 < data.size() ? kBase64[(group >> 6) & 63] : '=');
        out.push_back(i + 2 < data.size() ? kBase64[group & 63] : '=');
    }
    return out;
}

/// Strict base64: whole groups of four, padding only at the end.
std::optional<std::vector<uint8_t>> DecodeBase64(std::u16string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    // The length is a multiple of four here, so a text that is not empty has at least four units
    // and the index of the second last is valid.
    if (!text.empty() && text.back() == u'=') padding = text[text.size() - 2] == u'=' ? 2 : 1;
    std::vector<uint8_t> out;
    for (size_t i = 0; i < text.size(); i += 4) {
        // Only the last group may have fewer than four digits. An `=` anywhere else is looked up
        // as a digit, is not in the alphabet and fails the decoding.
        size_t digits = i + 4 == text.size() ? 4 - padding : 4;
        uint32_t group = 0;
        for (size_t k = 0; k < 4; ++k) {
            size_t value = 0;
            if (k < digits) {
                char16_t c = text[i + k];
                // The range check comes before the narrowing, because U+0141 cut to 8 bits would
                // otherwise pass as `A`.
                value = c < 0x80 ? kBase64.find(char(c)) : std::string_view::npos;
                if (value == std::string_view::npos) return std::nullopt;
            }
            // Padding places shift in zeros, so the bytes sit at the same bits in every group. For
            // `/w==` the group is 0xFF0000, and with two digits only its top byte is kept.
            group = (group << 6) | uint32_t(value);
        }
        out.push_back(uint8_t(group >> 16));
        if (digits > 2) out.push_back(uint8_t(group >> 8));
        if (digits > 3) out.push_back(uint8_t(group));
    }
    return out;
}

int HexDigit(char h) {
    if (h >= '0' && h <= '9') return h - '0';
    if (h >= 'a' && h <= 'f') return h - 'a' + 10;
    if (h >= 'A' && h <= 'F') return h - 'A' + 10;
    return -1;
}

/// A reader for exactly the files `EncodePreferences` writes, with JSON's spacing rules. Each step answers false
/// and records what it expected at which byte.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool ReadDomain(PreferenceDomain& domain) {
        if (!Expect('{')) return false;
        // An empty object is a valid domain. It needs its own path because the loop below demands
        // at least one key.
        if (Peek('}')) return Expect('}') && AtEnd();
        do {
            std::string key;
            PreferenceValue value;
            if (!ReadKey(key) || !Expect(':') || !ReadValue(value)) return false;
            // A key that appears twice keeps its last value. A comma before the closing brace
            // fails, since the next round expects a key.
            domain[key] = std::move(value);
        } while (Accept(','));
        return Expect('}') && AtEnd();
    }

    const std::string& Error() const { return error_; }

private:
    bool ReadKey(std::string& key) {
        std::u16string units;
        if (!ReadString(units)) return false;
        for (char16_t unit : units) {
            // Checked before the narrowing below, which would otherwise fold different keys into
            // one.
            if (unit > 0x7F) return Fail("an ASCII key");
            key.push_back(char(unit));
        }
        return true;
    }

    // Reads an object with exactly one member, whose name selects how the rest is parsed. Only the
    // field of that kind is filled; the caller passes a fresh value, so the others keep their
    // defaults.
    bool ReadValue(PreferenceValue& value) {
        std::string kindName;
        if (!Expect('{') || !ReadKey(kindName) || !Expect(':')) return false;
        const KindName* kind = nullptr;
        for (const KindName& entry : kKindNames) {
            if (entry.name == kindName) kind = &entry;
        }
        if (kind == nullptr) return Fail("a kind of preference");
        value.kind = kind->kind;
        bool read = false;
        switch (kind->kind) {
            case PreferenceKind::Narrow:
                read = ReadString(value.text) && IsAscii(value.text);
                break;
            case PreferenceKind::Wide:
                read = ReadString(value.text);
                break;
            case PreferenceKind::Integer:
                read = ReadInteger(value.integer);
                break;
            case PreferenceKind::Boolean:
                read = ReadBoolean(value.boolean);
                break;
            case PreferenceKind::Data: {
                std::u16string text;
                read = ReadString(text);
                if (!read) break;
                auto data = DecodeBase64(text);
                if (!data) return Fail("base64 data");
                value.data = std::move(*data);
                break;
            }
        }
        // A second member fails here, because a comma stands where the brace must be.
        return read && Expect('}');
    }

    bool IsAscii(std::u16string_view units) {
        for (char16_t unit : units) {
            if (unit > 0x7F) return Fail("an ASCII string");
        }
        return true;
    }

    bool ReadString(std::u16string& out) {
        // Space is skipped before the opening quote only. The loop below reads bytes directly
        // instead of through `Peek`, so that spaces inside the string are kept.
        if (!Expect('"')) return false;
        while (pos_ < text_.size()) {
            // Unsigned, so that bytes from 0x80 up do not turn negative where `char` is signed and
            // pass for control characters.
            auto c = uint8_t(text_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c < 0x20) return Fail("no control character in a string");
            if (c == '\\') {
                if (!ReadEscape(out)) return false;
            } else if (c < 0x80) {
                out.push_back(char16_t(c));
                ++pos_;
            } else if (!ReadUtf8(out)) {
                return false;
            }
        }
        return Fail("the end of a string");
    }

    // Starts with the position on the backslash and moves it only once the whole escape is valid,
    // so an error names the byte where the escape begins.
    bool ReadEscape(std::u16string& out) {
        if (pos_ + 1 >= text_.size()) return Fail("an escape");
        char c = text_[pos_ + 1];
        // The two strings run in parallel: the letter at an index in the first stands for the unit
        // at that index in the second, so `n` at index 5 gives a newline.
        constexpr std::string_view kPlain = "\"\\/bfnrt";
        constexpr std::u16string_view kMeaning = u"\"\\/\b\f\n\r\t";
        size_t plain = kPlain.find(c);
        if (plain != std::string_view::npos) {
            out.push_back(kMeaning[plain]);
            pos_ += 2;
            return true;
        }
        // An escape with `u` takes six bytes, all of which must lie inside the text before the
        // digits are read.
        if (c != 'u' || pos_ + 6 > text_.size()) return Fail("an escape");
        unsigned unit = 0;
        for (size_t k = 2; k < 6; ++k) {
            int digit = HexDigit(text_[pos_ + k]);
            if (digit < 0) return Fail("four hexadecimal digits");
            unit = unit * 16 + unsigned(digit);
        }
        // Surrogates are not checked for a partner, which keeps any sequence of units that the
        // encoder wrote.
        out.push_back(char16_t(unit));
        pos_ += 6;
        return true;
    }

    /// Raw UTF-8, as a person editing the file might leave it.
    bool ReadUtf8(std::u16string& out) {
        auto lead = uint8_t(text_[pos_]);
        // The lead byte's high bits give the length; 0 marks a continuation byte or another byte
        // that cannot start a sequence.
        size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0 || pos_ + length > text_.size()) return Fail("UTF-8");
        std::u32string decoded = DecodeUtf8Lenient(text_.substr(pos_, length));
        // The bytes must decode to a single character; any other count is refused.
        if (decoded.size() != 1) return Fail("UTF-8");
        char32_t c = decoded[0];
        if (c >= 0x10000) {
            // Splits the character into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits
            // give 0xD83D and lower ten bits 0xDE00.
            c -= 0x10000;
            out.push_back(char16_t(0xD800 + (c >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
        pos_ += length;
        return true;
    }

    bool ReadInteger(int32_t& out) {
        SkipSpace();
        size_t start = pos_;
        bool negative = Peek('-');
        if (negative) ++pos_;
        size_t digits = pos_;
        int64_t value = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            value = value * 10 + (text_[pos_] - '0');
            // Allows 2147483648 for now, as the magnitude of the lowest negative value; the check
            // after the sign refuses it when positive. Stopping here also keeps a long run of
            // digits from overflowing the 64-bit value.
            if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) return Fail("a 32-bit integer");
            ++pos_;
        }
        // Refuses a missing number and leading zeros, so `0` passes and `007` does not. The
        // position goes back so that the error names the number's first byte.
        if (pos_ == digits || (text_[digits] == '0' && pos_ - digits > 1)) {
            pos_ = start;
            return Fail("an integer");
        }
        if (negative) value = -value;
        if (value > std::numeric_limits<int32_t>::max()) return Fail("a 32-bit integer");
        out = int32_t(value);
        return true;
    }

    bool ReadBoolean(bool& out) {
        SkipSpace();
        for (std::string_view word : {std::string_view("true"), std::string_view("false")}) {
            // Matches a prefix only; in `trueish` the word is accepted and the caller then fails
            // at the `i`, where it expects a brace.
            if (text_.substr(pos_, word.size()) == word) {
                out = word == "true";
                pos_ += word.size();
                return true;
            }
        }
        return Fail("true or false");
    }

    void SkipSpace() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }

    // Moves past space even when the answer is false, but never past the character itself.
    bool Peek(char c) {
        SkipSpace();
        return pos_ < text_.size() && text_[pos_] == c;
    }

    bool Accept(char c) {
        if (!Peek(c)) return false;
        ++pos_;
        return true;
    }

    bool Expect(char c) { return Accept(c) || Fail(std::string("'") + c + "'"); }

    bool AtEnd() {
        SkipSpace();
        return pos_ == text_.size() || Fail("the end of the file");
    }

    // Always answers false, so that callers can return it directly or chain it after `||`. The
    // first error is the one kept.
    bool Fail(const std::string& expected) {
        if (error_.empty()) error_ = "expected " + expected + " at byte " + std::to_string(pos_);
        return false;
    }

    // A view of the caller's text, which must outlive the reader.
    std::string_view text_;
    size_t pos_ = 0;
    std::string error_;
};

}  // namespace

std::string EncodePreferences(const PreferenceDomain& domain) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : domain) {
        // The separator goes before each entry, so no comma follows the last one. An empty domain
        // comes out as two braces on separate lines.
        out += first ? "\n  " : ",\n  ";
        first = false;
        AppendString(out, Units(key));
        out += ": {";
        AppendString(out, Units(NameOf(value.kind)));
        out += ": ";
        switch (value.kind) {
            case PreferenceKind::Narrow:
            // Both kinds of string are written alike; only the member name tells them apart when
            // read back.
            case PreferenceKind::Wide:
                AppendString(out, value.text);
                break;
            case PreferenceKind::Integer:
                out += std::to_string(value.integer);
                break;
            case PreferenceKind::Boolean:
                out += value.boolean ? "true" : "false";
                break;
            case PreferenceKind::Data:
                AppendString(out, Units(EncodeBase64(value.data)));
                break;
        }
        out += "}";
    }
    out += "\n}\n";
    return out;
}

std::optional<PreferenceDomain> DecodePreferences(std::string_view file, std::string* error) {
    PreferenceDomain domain;
    Reader reader(file);
    // A failed read may have filled part of the domain, which is dropped here. `error` is written
    // only on failure.
    if (reader.ReadDomain(domain)) return domain;
    if (error != nullptr) *error = reader.Error();
    return std::nullopt;
}

}  // namespace host
