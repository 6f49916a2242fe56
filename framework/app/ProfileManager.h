#pragma once

#include <cstdint>
#include <string>

// The framework's own profiles, for the profile and save-game drivers. This program keeps its players with the
// game's list instead and never sets the application's framework profile manager, so these drivers stand idle in
// it; a program that wants them supplies a manager.

namespace Kavo {

/// What a profile driver reads and writes of a profile.
struct ProfileRecord {
    std::wstring name;
    int32_t id = 0;
    int32_t useOrder = 0;
};

/// One framework profile: its record, and the notices of the driver.
class FrameworkProfile {
public:
    virtual ~FrameworkProfile() = default;
    virtual uint32_t GetId() const { return static_cast<uint32_t>(mRecord.id); }
    virtual const std::wstring& GetName() const { return mRecord.name; }
    /// A lookup handed the profile out.
    virtual void Used() {}
    /// The driver is about to drop the profile from its list.
    virtual void Removed() {}

    ProfileRecord mRecord;
};

/// Makes and owns the framework's profile objects.
class ProfileManager {
public:
    virtual ~ProfileManager() = default;
    /// The version word of the driver's list file.
    virtual int32_t GetDataVersion() const = 0;
    /// A new, empty profile, owned by the manager.
    virtual FrameworkProfile* NewProfile() = 0;
    /// Once per update step.
    virtual void Update() {}
};

}  // namespace Kavo
