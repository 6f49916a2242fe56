// The application driver's settings store: the user's preferences of the host, in the domain made from the
// application's registry key. Each key keeps the kind it was written with; a read of another kind answers false and
// leaves its out value alone.

#include <cctype>
#include <optional>
#include <span>
#include <string>

#include "framework/app/KavoAppBase.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "host/core/Host.h"

namespace Kavo {

namespace {

constexpr char kRegistrySeparator = '\\';

/// "com." and the key's backslash-separated segments joined by ".", lower-cased byte by byte: "Maker\Product" gives
/// "com.maker.product".
std::string DomainFromRegistryKey(const std::string& key) {
    std::string domain = "com.";
    for (const char c : key) domain += c == kRegistrySeparator ? '.' : c;
    for (char& c : domain) c = char(std::tolower(static_cast<unsigned char>(c)));
    return domain;
}

host::Preferences* Store() {
    host::Host* attached = GetHost();
    return attached != nullptr ? &attached->GetPreferences() : nullptr;
}

}  // namespace

bool iPhoneOSAppDriver::EnsurePrefsDomain() {
    if (mPrefsReady) return true;
    if (mApp->mRegKey.empty() || Store() == nullptr) return false;
    mPrefsDomain = DomainFromRegistryKey(mApp->mRegKey);
    mPrefsReady = true;
    return true;
}

bool iPhoneOSAppDriver::ReadString(const std::string& key, std::string* value) {
    if (!EnsurePrefsDomain()) return false;
    const std::optional<std::string> found = Store()->ReadNarrow(mPrefsDomain, key);
    if (!found) return false;
    *value = *found;
    return true;
}

bool iPhoneOSAppDriver::ReadWideString(const std::string& key, std::wstring* value) {
    if (!EnsurePrefsDomain()) return false;
    const std::optional<std::u16string> found = Store()->ReadWide(mPrefsDomain, key);
    if (!found) return false;
    // Each 16-bit unit becomes one wide character, as the platform's strings hand them out.
    value->assign(found->begin(), found->end());
    return true;
}

bool iPhoneOSAppDriver::ReadInteger(const std::string& key, int* value) {
    if (!EnsurePrefsDomain()) return false;
    const std::optional<int32_t> found = Store()->ReadInteger(mPrefsDomain, key);
    if (!found) return false;
    *value = *found;
    return true;
}

bool iPhoneOSAppDriver::ReadBoolean(const std::string& key, bool* value) {
    if (!EnsurePrefsDomain()) return false;
    const std::optional<bool> found = Store()->ReadBoolean(mPrefsDomain, key);
    if (!found) return false;
    *value = *found;
    return true;
}

bool iPhoneOSAppDriver::ReadData(const std::string& key, std::vector<uint8_t>* value) {
    // Byte blocks are stored but never handed back on this platform.
    (void)key;
    (void)value;
    EnsurePrefsDomain();
    return false;
}

bool iPhoneOSAppDriver::WriteString(const std::string& key, const std::string& value) {
    return EnsurePrefsDomain() && Store()->WriteNarrow(mPrefsDomain, key, value);
}

bool iPhoneOSAppDriver::WriteWideString(const std::string& key, const std::wstring& value) {
    if (!EnsurePrefsDomain()) return false;
    // The low 16 bits of each wide character, one unit each.
    std::u16string units;
    units.reserve(value.size());
    for (const wchar_t c : value) units.push_back(char16_t(uint32_t(c) & 0xFFFFu));
    return Store()->WriteWide(mPrefsDomain, key, units);
}

bool iPhoneOSAppDriver::WriteInteger(const std::string& key, int value) {
    return EnsurePrefsDomain() && Store()->WriteInteger(mPrefsDomain, key, value);
}

bool iPhoneOSAppDriver::WriteBoolean(const std::string& key, bool value) {
    return EnsurePrefsDomain() && Store()->WriteBoolean(mPrefsDomain, key, value);
}

bool iPhoneOSAppDriver::WriteData(const std::string& key, const void* bytes, size_t length) {
    // The block is kept, yet the answer is false: callers on this platform treat byte blocks as unsupported.
    if (EnsurePrefsDomain())
        Store()->WriteData(mPrefsDomain, key, std::span(static_cast<const uint8_t*>(bytes), length));
    return false;
}

}  // namespace Kavo
