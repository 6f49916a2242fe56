/*
 * Stores typed values by domain, one JSON file each, and keeps every domain it has loaded in
 * memory. Reads go through Find, which copies the value out under the lock; writes go through
 * Store, which rewrites the whole file before it changes the memory. Both reach the domain through
 * Load, which reads the file at first use, so a change made to the file by another program later
 * goes unseen. Failures come back as an empty optional or false.
 */
#include "host/core/Preferences.h"

#include "host/core/Log.h"
#include "host/core/ReplaceFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace host {

namespace {

// 16 MiB, or 16,777,216 bytes. The size is checked ahead of the read, so no buffer is made for a
// larger file; one of exactly this size is still read.
constexpr uintmax_t kLargestFile = 16u << 20;  // bytes; a preference file is a few hundred

bool IsAscii(std::string_view text) {
    for (char c : text) {
        // The cast matters where char is signed: byte 0xC3 is negative there and would pass as
        // ASCII.
        if (uint8_t(c) > 0x7F) return false;
    }
    return true;
}

PreferenceValue TextValue(PreferenceKind kind, std::u16string text) {
    PreferenceValue value;
    value.kind = kind;
    value.text = std::move(text);
    return value;
}

}  // namespace

// The name becomes part of a path, where a "/" would lead into another folder. Names made of dots
// alone, such as "..", are refused too, while ".a" passes.
bool IsValidPreferenceDomain(std::string_view domain) {
    if (domain.empty() || domain.find('/') != std::string_view::npos) return false;
    if (domain.find('\0') != std::string_view::npos) return false;
    return domain.find_first_not_of('.') != std::string_view::npos;
}

Preferences::Preferences(std::string configFolder) : folder_(std::move(configFolder)) {}

std::optional<std::string> Preferences::ReadNarrow(std::string_view domain, std::string_view key) {
    auto text = FindText(domain, key);
    if (!text) return std::nullopt;
    std::string narrow;
    // Keeps the low byte of each unit: exact for what WriteNarrow stored, while U+20AC in a wide
    // text becomes the byte 0xAC.
    for (char16_t unit : *text) narrow.push_back(char(uint8_t(unit)));
    return narrow;
}

std::optional<std::u16string> Preferences::ReadWide(std::string_view domain, std::string_view key) {
    return FindText(domain, key);
}

std::optional<int32_t> Preferences::ReadInteger(std::string_view domain, std::string_view key) {
    auto value = Find(domain, key);
    // Kinds are not converted: a stored boolean answers nothing here, just as a missing key does.
    if (!value || value->kind != PreferenceKind::Integer) return std::nullopt;
    return value->integer;
}

std::optional<bool> Preferences::ReadBoolean(std::string_view domain, std::string_view key) {
    auto value = Find(domain, key);
    if (!value || value->kind != PreferenceKind::Boolean) return std::nullopt;
    return value->boolean;
}

std::optional<std::vector<uint8_t>> Preferences::ReadData(std::string_view domain, std::string_view key) {
    auto value = Find(domain, key);
    if (!value || value->kind != PreferenceKind::Data) return std::nullopt;
    return value->data;
}

bool Preferences::WriteNarrow(std::string_view domain, std::string_view key, std::string_view value) {
    if (!IsAscii(value)) return false;
    // Widening byte by byte is right only for ASCII, where a byte and its UTF-16 unit have the
    // same value.
    return Store(domain, key, TextValue(PreferenceKind::Narrow, std::u16string(value.begin(), value.end())));
}

bool Preferences::WriteWide(std::string_view domain, std::string_view key, std::u16string_view value) {
    return Store(domain, key, TextValue(PreferenceKind::Wide, std::u16string(value)));
}

bool Preferences::WriteInteger(std::string_view domain, std::string_view key, int32_t value) {
    PreferenceValue stored;
    stored.kind = PreferenceKind::Integer;
    stored.integer = value;
    return Store(domain, key, std::move(stored));
}

bool Preferences::WriteBoolean(std::string_view domain, std::string_view key, bool value) {
    PreferenceValue stored;
    stored.kind = PreferenceKind::Boolean;
    stored.boolean = value;
    return Store(domain, key, std::move(stored));
}

bool Preferences::WriteData(std::string_view domain, std::string_view key, std::span<const uint8_t> value) {
    PreferenceValue stored;
    stored.kind = PreferenceKind::Data;
    stored.data.assign(value.begin(), value.end());
    return Store(domain, key, std::move(stored));
}

std::vector<std::string> Preferences::Keys(std::string_view domain) {
    std::lock_guard lock(lock_);
    std::vector<std::string> keys;
    PreferenceDomain* values = Load(domain);
    // Null means an invalid domain; a valid one without a file gives an empty map instead.
    if (values == nullptr) return keys;
    for (const auto& [key, value] : *values) keys.push_back(key);
    return keys;
}

std::string Preferences::PathOf(std::string_view domain) const {
    return folder_ + std::string(domain) + ".json";
}

// Answers a copy, because another thread may replace the stored value as soon as the lock is
// released.
std::optional<PreferenceValue> Preferences::Find(std::string_view domain, std::string_view key) {
    std::lock_guard lock(lock_);
    if (!IsAscii(key)) return std::nullopt;
    PreferenceDomain* values = Load(domain);
    if (values == nullptr) return std::nullopt;
    auto found = values->find(std::string(key));
    if (found == values->end()) return std::nullopt;
    return found->second;
}

std::optional<std::u16string> Preferences::FindText(std::string_view domain, std::string_view key) {
    auto value = Find(domain, key);
    if (!value || (value->kind != PreferenceKind::Narrow && value->kind != PreferenceKind::Wide)) return std::nullopt;
    return std::move(value->text);
}

bool Preferences::Store(std::string_view domain, std::string_view key, PreferenceValue value) {
    std::lock_guard lock(lock_);
    if (!IsAscii(key)) return false;
    PreferenceDomain* values = Load(domain);
    if (values == nullptr) return false;
    // The change is made on a copy, so a failed write leaves the values in memory as they were.
    PreferenceDomain changed = *values;
    changed[std::string(key)] = std::move(value);
    std::string path = PathOf(domain);
    std::error_code ignored;
    // A failure here is not reported by itself: without the folder the write below fails and its
    // reason is logged.
    std::filesystem::create_directories(folder_, ignored);
    std::string text = EncodePreferences(changed);
    std::string error;
    if (!ReplaceFile(path, text, &error)) {
        LogOnce("write " + path, "preferences: could not write " + path + ": " + error);
        return false;
    }
    *values = std::move(changed);
    return true;
}

// The caller holds lock_, which guards domains_ and logged_ alike, and uses the pointer only while
// it does.
PreferenceDomain* Preferences::Load(std::string_view domain) {
    auto found = domains_.find(domain);
    if (found != domains_.end()) return &found->second;
    if (!IsValidPreferenceDomain(domain)) {
        LogOnce("domain " + std::string(domain),
                "preferences: the domain \"" + std::string(domain) + "\" names no file; nothing is stored for it");
        return nullptr;
    }
    // A missing or unreadable file is kept as an empty domain, so later calls do not read it
    // again.
    return &domains_.emplace(std::string(domain), ReadFile(PathOf(domain))).first->second;
}

PreferenceDomain Preferences::ReadFile(const std::string& path) {
    auto unreadable = [&](const std::string& reason) {
        LogOnce("read " + path, "preferences: " + path + " is unreadable (" + reason + "); it counts as empty");
        return PreferenceDomain{};
    };
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    // Tested ahead of the error code, which may be set for a missing file as well; a first run
    // would otherwise log every absent file as unreadable.
    if (status.type() == std::filesystem::file_type::not_found) return {};
    if (error) return unreadable(error.message());
    if (status.type() != std::filesystem::file_type::regular) return unreadable("not a file");
    uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return unreadable(error.message());
    if (size > kLargestFile) return unreadable("too large");
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return unreadable(std::strerror(errno));
    std::string bytes(size_t(size), '\0');
    in.read(bytes.data(), std::streamsize(size));
    // The file may shrink between the size query and the read; the rest of the buffer would then
    // still be zero bytes.
    if (in.gcount() != std::streamsize(size)) return unreadable("cut short while read");
    std::string reason;
    auto decoded = DecodePreferences(bytes, &reason);
    if (!decoded) return unreadable(reason);
    return std::move(*decoded);
}

void Preferences::LogOnce(const std::string& what, const std::string& line) {
    // The insertion succeeds only for a new `what`, so a file that fails on every write is logged
    // once, even if the reason changes.
    if (logged_.insert(what).second) Log(line);
}

}  // namespace host
