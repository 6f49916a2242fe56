/*
 * Keeps settings and texts under string keys, in a separate map for each value type, and fills
 * them from properties files and from overrides. A getter looks only in the map of its own type
 * and falls back to the caller's default or an empty value, so one key may hold unrelated values
 * in several maps. LoadProperties reads a file into a buffer, may check its signature, and lets a
 * PropertiesParser built on this object take it in. Overrides are stored first and reach the maps
 * only when ApplyPropertyOverrides sends them through the setters.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/StringUtils.h"
#include "framework/readers/PropertiesParser.h"
#include "framework/resources/ResourceManager.h"

// The property maps and the properties files. The loading thread sets text properties while it loads the localised
// strings, so every map access takes the properties lock; callers get copies.

namespace Kavo {

namespace {

constexpr char kResourceManifestFile[] = "properties/resources.xml";

/// The words a boolean reads as, in any letter case: those of the properties files.
constexpr std::array<std::string_view, 4> kTrueWords = {"1", "YES", "ON", "TRUE"};
constexpr std::array<std::string_view, 4> kFalseWords = {"0", "NO", "OFF", "FALSE"};

// The answer tells whether the text is a boolean at all; the boolean itself goes to `result`.
// "off" becomes "OFF", so the answer is true and `*result` is false. For "maybe" the answer is
// false and `*result` keeps its old value.
bool ReadsAsBoolean(const std::string& value, bool* result) {
    const std::string upper = StringToUpper(value);
    const auto among = [&upper](const auto& words) {
        return std::find(words.begin(), words.end(), upper) != words.end();
    };
    if (among(kTrueWords)) {
        *result = true;
        return true;
    }
    if (among(kFalseWords)) {
        *result = false;
        return true;
    }
    return false;
}

}  // namespace

std::wstring KavoAppBase::GetString(const std::string& key) {
    return GetString(key, std::wstring());
}

std::wstring KavoAppBase::GetString(const std::string& key, const std::wstring& defaultValue) {
    // The lock is held until the returned string has been built, so no other thread can replace
    // the value halfway through the copy.
    std::lock_guard lock(mPropertiesLock);
    const auto found = mStringProperties.find(key);
    return found == mStringProperties.end() ? defaultValue : found->second;
}

bool KavoAppBase::GetBoolean(const std::string& key, bool defaultValue) {
    std::lock_guard lock(mPropertiesLock);
    const auto found = mBoolProperties.find(key);
    return found == mBoolProperties.end() ? defaultValue : found->second;
}

int KavoAppBase::GetInteger(const std::string& key, int defaultValue) {
    std::lock_guard lock(mPropertiesLock);
    const auto found = mIntProperties.find(key);
    return found == mIntProperties.end() ? defaultValue : found->second;
}

double KavoAppBase::GetDouble(const std::string& key, double defaultValue) {
    std::lock_guard lock(mPropertiesLock);
    const auto found = mDoubleProperties.find(key);
    return found == mDoubleProperties.end() ? defaultValue : found->second;
}

std::vector<std::string> KavoAppBase::GetStringList(const std::string& key) {
    std::lock_guard lock(mPropertiesLock);
    const auto found = mStringVectorProperties.find(key);
    return found == mStringVectorProperties.end() ? std::vector<std::string>() : found->second;
}

void KavoAppBase::SetString(const std::string& key, const std::wstring& value) {
    {
        // The inner block ends the lock after the map write, so the localisation call below runs
        // without holding it.
        std::lock_guard lock(mPropertiesLock);
        mStringProperties[key] = value;
    }
    int32_t id = 0;
    // A key that reads as a number, such as "120", is also the id of a localised string, so the
    // text goes to both places.
    if (StringToInt(key, &id)) mLocalization.SetStringById(id, value, false);
}

void KavoAppBase::SetBoolean(const std::string& key, bool value) {
    std::lock_guard lock(mPropertiesLock);
    mBoolProperties[key] = value;
}

void KavoAppBase::SetInteger(const std::string& key, int value) {
    std::lock_guard lock(mPropertiesLock);
    mIntProperties[key] = value;
}

void KavoAppBase::SetDouble(const std::string& key, double value) {
    std::lock_guard lock(mPropertiesLock);
    mDoubleProperties[key] = value;
}

void KavoAppBase::InsertStringList(const std::string& key, const std::vector<std::string>& values) {
    std::lock_guard lock(mPropertiesLock);
    // Unlike the assignments in the other setters, emplace leaves an existing entry alone: the
    // first list stored under a key stays.
    mStringVectorProperties.emplace(key, values);
}

void KavoAppBase::SetPropertyOverrides(std::vector<std::pair<std::string, std::string>> overrides) {
    mPropertyOverrides = std::move(overrides);
}

void KavoAppBase::ApplyPropertyOverrides() {
    // Pairs are applied in list order, map by map. If a key comes first with "5" and then with
    // "high", its text ends as "high" while its integer stays 5.
    for (const auto& [key, value] : mPropertyOverrides) ApplyPropertyOverride(key, value);
}

void KavoAppBase::ApplyPropertyOverride(const std::string& key, const std::string& value) {
    // The text form is set whatever the value looks like, so a value that fits no other type can
    // still be read with GetString.
    SetString(key, StringToWString(value));
    bool flag = false;
    int32_t integer = 0;
    double real = 0.0;
    // "7" reads as an integer and as a double: both are set, so either getter finds it.
    if (ReadsAsBoolean(value, &flag)) SetBoolean(key, flag);
    if (StringToInt(value, &integer)) SetInteger(key, integer);
    if (StringToDouble(value, &real)) SetDouble(key, real);
}

bool KavoAppBase::LoadProperties(const std::string& path, bool required, bool checkSignature, bool tryLocaleFolder) {
    Buffer buffer;
    // A localised copy lives under the locale's folder ("locales/EN-US/..."); without a locale the folder is empty.
    const bool found = ReadBufferFromFile(path, &buffer) ||
                       (tryLocaleFolder && mResourceManager != nullptr &&
                        ReadBufferFromFile(mResourceManager->GetLocaleFolder(true) + path, &buffer));
    if (!found) {
        // A missing optional file counts as success, so false always means that a message was
        // shown.
        if (!required) return true;
        // The message text is itself a property with a built-in default, so it can be shown before
        // any strings are loaded.
        ShowMessageW(GetString("UNABLE_OPEN_PROPERTIES", L"Unable to open properties file ") + StringToWString(path));
        return false;
    }
    // The check comes before parsing, so a file that fails it sets no properties.
    if (checkSignature && !CheckSignature(buffer, path)) {
        ShowMessageW(GetString("PROPERTIES_SIG_FAILED", L"Signature check failed on ") + StringToWString(path) + L"'");
        return false;
    }
    PropertiesParser parser(*this);
    if (parser.ParsePropertiesBuffer(buffer)) return true;
    ShowMessageW(parser.GetErrorText());
    return false;
}

void KavoAppBase::LoadResourceManifest() {
    // Without a resource manager there is no manifest to parse, and that is not treated as an
    // error.
    if (mResourceManager != nullptr && !mResourceManager->ParseResourcesFile(kResourceManifestFile)) {
        ShowResourceError(true);
    }
}

void KavoAppBase::ShowResourceError(bool exit) {
    if (mResourceManager != nullptr) ShowMessage(mResourceManager->GetErrorText());
    if (exit && mAppDriver != nullptr) mAppDriver->RequestExit(0);
}

}  // namespace Kavo
