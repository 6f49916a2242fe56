#pragma once

#include "host/core/PreferencesFile.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// The user's preferences: one file per domain, `<config folder>/<domain>.json`, replaced whole on every write.
///
/// Each key keeps the kind it was written with. Both kinds of string read back through either string read (a wide
/// string's units cut to their low 8 bits for a narrow read); every other read answers only for its own kind. A key
/// or narrow value with a byte beyond ASCII is refused: the write answers false and stores nothing. A domain that
/// names no file (empty, holding "/", or only dots) stores and answers nothing, and is logged once. A file that
/// cannot be read is an empty domain, logged once by name; the next write replaces it. A failed write answers false
/// and leaves both the file and the values read back as they were. Safe from any thread.
class Preferences {
public:
    /// `configFolder` ends with a separator; it is made at the first write.
    explicit Preferences(std::string configFolder);

    std::optional<std::string> ReadNarrow(std::string_view domain, std::string_view key);
    std::optional<std::u16string> ReadWide(std::string_view domain, std::string_view key);
    std::optional<int32_t> ReadInteger(std::string_view domain, std::string_view key);
    std::optional<bool> ReadBoolean(std::string_view domain, std::string_view key);
    std::optional<std::vector<uint8_t>> ReadData(std::string_view domain, std::string_view key);

    bool WriteNarrow(std::string_view domain, std::string_view key, std::string_view value);
    bool WriteWide(std::string_view domain, std::string_view key, std::u16string_view value);
    bool WriteInteger(std::string_view domain, std::string_view key, int32_t value);
    bool WriteBoolean(std::string_view domain, std::string_view key, bool value);
    bool WriteData(std::string_view domain, std::string_view key, std::span<const uint8_t> value);

    /// The domain's keys, sorted.
    std::vector<std::string> Keys(std::string_view domain);
    std::string PathOf(std::string_view domain) const;

private:
    std::optional<PreferenceValue> Find(std::string_view domain, std::string_view key);
    std::optional<std::u16string> FindText(std::string_view domain, std::string_view key);
    bool Store(std::string_view domain, std::string_view key, PreferenceValue value);
    /// The domain's values, read from its file on first use; none for a domain that names no file.
    PreferenceDomain* Load(std::string_view domain);
    PreferenceDomain ReadFile(const std::string& path);
    void LogOnce(const std::string& what, const std::string& line);

    mutable std::mutex lock_;
    std::string folder_;
    std::map<std::string, PreferenceDomain, std::less<>> domains_;
    std::set<std::string, std::less<>> logged_;
};

/// Whether a domain names a file of the config folder.
bool IsValidPreferenceDomain(std::string_view domain);

}  // namespace host
