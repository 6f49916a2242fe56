#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Saturate.h"
#include "framework/foundation/StringUtils.h"

// The framework settings, kept in the application driver's store under the registry key. A setting missing from
// the store leaves the value the application has.

namespace Kavo {

namespace {

constexpr double kVolumePercent = 100.0;

/// The preferred window, kept as four integer settings.
struct PreferredWindowSetting {
    const char* key;
    int KavoAppBase::*field;
};

constexpr PreferredWindowSetting kPreferredWindowSettings[] = {
    {"PreferredX", &KavoAppBase::mPreferredX},
    {"PreferredY", &KavoAppBase::mPreferredY},
    {"PreferredWidth", &KavoAppBase::mPreferredWidth},
    {"PreferredHeight", &KavoAppBase::mPreferredHeight},
};

/// "ScreenMode" values.
enum class ScreenMode : int {
    Windowed = 0,
    FullScreen = 1,
};

/// "InProgress" values: the marker is 1 while the program runs and 0 once it stopped cleanly.
enum class InProgress : int {
    Stopped = 0,
    Running = 1,
};

int ToPercent(double volume) {
    return SaturatingToInt(volume * kVolumePercent);
}

}  // namespace

bool KavoAppBase::RegistryWriteString(const std::string& key, const std::string& value) {
    return mAppDriver != nullptr && mAppDriver->WriteString(key, value);
}

bool KavoAppBase::RegistryWriteInteger(const std::string& key, int value) {
    return mAppDriver != nullptr && mAppDriver->WriteInteger(key, value);
}

bool KavoAppBase::RegistryWriteBoolean(const std::string& key, bool value) {
    return mAppDriver != nullptr && mAppDriver->WriteBoolean(key, value);
}

bool KavoAppBase::RegistryReadString(const std::string& key, std::string* value) {
    return mAppDriver != nullptr && mAppDriver->ReadString(key, value);
}

bool KavoAppBase::RegistryReadInteger(const std::string& key, int* value) {
    return mAppDriver != nullptr && mAppDriver->ReadInteger(key, value);
}

bool KavoAppBase::RegistryReadBoolean(const std::string& key, bool* value) {
    return mAppDriver != nullptr && mAppDriver->ReadBoolean(key, value);
}

void KavoAppBase::ReadFromRegistry() {
    mReadFromRegistry = true;
    mRegKey = WStringToString(GetString("RegistryKey", StringToWString(mRegKey)));
    if (mRegKey.empty()) return;
    ReadSettings();
    if (!IsInProgressMarkerSuppressed()) RegistryWriteInteger("InProgress", static_cast<int>(InProgress::Running));
    if (mAppDriver != nullptr) mAppDriver->AfterReadingSettings();
}

void KavoAppBase::ReadSettings() {
    int value = 0;
    if (RegistryReadInteger("MusicVolume", &value)) mMusicVolume = value / kVolumePercent;
    if (RegistryReadInteger("SfxVolume", &value)) mSfxVolume = value / kVolumePercent;
    // Only the player's own mutes are saved, so the stored count is the player's.
    if (RegistryReadInteger("Muted", &value)) mMuteCount = value;
    if (RegistryReadInteger("ScreenMode", &value)) {
        mWindowed = value == static_cast<int>(ScreenMode::Windowed) && !mForceFullscreen;
    }
    for (const PreferredWindowSetting& setting : kPreferredWindowSettings) {
        if (RegistryReadInteger(setting.key, &value)) this->*setting.field = value;
    }
    if (RegistryReadInteger("CustomCursors", &value)) {
        // Kept in the flag as well, or the next write would store the switch as off.
        mCustomCursors = value != 0;
        if (mAppDriver != nullptr) mAppDriver->EnableCustomCursors(mCustomCursors);
    }
    bool flag = false;
    if (RegistryReadBoolean("WaitForVSync", &flag)) mWaitForVSync = flag;
    if (RegistryReadInteger("InProgress", &value))
        mLastShutdownWasGraceful = value == static_cast<int>(InProgress::Stopped);
}

void KavoAppBase::WriteToRegistry() {
    WriteSettings();
    if (mAppDriver != nullptr) mAppDriver->AfterWritingSettings();
}

void KavoAppBase::WriteSettings() {
    // Written even with an empty registry key; the store then keeps nothing.
    RegistryWriteInteger("MusicVolume", ToPercent(mMusicVolume));
    RegistryWriteInteger("SfxVolume", ToPercent(mSfxVolume));
    RegistryWriteInteger("Muted", mMuteCount > mAutoMuteCount ? 1 : 0);
    RegistryWriteInteger("ScreenMode", static_cast<int>(mWindowed ? ScreenMode::Windowed : ScreenMode::FullScreen));
    for (const PreferredWindowSetting& setting : kPreferredWindowSettings) {
        RegistryWriteInteger(setting.key, this->*setting.field);
    }
    RegistryWriteInteger("CustomCursors", mCustomCursors ? 1 : 0);
    RegistryWriteInteger("InProgress", static_cast<int>(InProgress::Stopped));
    RegistryWriteBoolean("WaitForVSync", mWaitForVSync);
}

}  // namespace Kavo
