#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// The kinds a preference keeps from its write to its read.
enum class PreferenceKind : uint8_t { Narrow = 1, Wide = 2, Integer = 3, Boolean = 4, Data = 5 };

/// One stored preference. Both kinds of string keep 16-bit units: a narrow string's units are its ASCII bytes.
struct PreferenceValue {
    PreferenceKind kind = PreferenceKind::Integer;
    std::u16string text;
    int32_t integer = 0;
    bool boolean = false;
    std::vector<uint8_t> data;
    bool operator==(const PreferenceValue&) const = default;
};

/// The preferences of one domain by key. Keys are ASCII.
using PreferenceDomain = std::map<std::string, PreferenceValue>;

/// A domain's file: a JSON object with one member per key, each an object of one member that names the kind:
///
///     {
///       "CurUser": {"narrow": "Ann"},
///       "MusicVolume": {"integer": 85},
///       "Muted": {"boolean": false},
///       "Name": {"wide": "Zo\u00eb"},
///       "Token": {"data": "AAEC"}
///     }
///
/// Strings are written as printable ASCII with every other unit escaped as \uXXXX, one escape per 16-bit unit,
/// so that any sequence of units survives; data is base64. Keys come sorted.
std::string EncodePreferences(const PreferenceDomain& domain);

/// Reads a domain's file. Anything that `EncodePreferences` could not have written (other JSON, an unknown kind, a
/// narrow string or key beyond ASCII, an integer outside 32 bits, bad base64) makes the whole file unreadable:
/// none, with the reason in `error`.
std::optional<PreferenceDomain> DecodePreferences(std::string_view file, std::string* error = nullptr);

}  // namespace host
