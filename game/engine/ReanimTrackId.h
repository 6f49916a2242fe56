#pragma once

#include <string_view>

/// A track or label name of a reanimation, interned once for the whole program so that names compare by identity.
/// Names are folded to lower case in ASCII first: "Zombie_mustache" and "zombie_mustache" are one id. The set is
/// locked, so any thread may intern; an interned name lives until the program ends.
class ReanimTrackId {
public:
    constexpr ReanimTrackId() = default;
    // Implicit, so that callers write PlayAnim("anim_walk", ...) as the names are given.
    ReanimTrackId(const char* name);       // NOLINT(google-explicit-constructor)
    ReanimTrackId(std::string_view name);  // NOLINT(google-explicit-constructor)

    /// The folded name; "" for the empty id.
    const char* Name() const { return mName ? mName : ""; }
    bool IsNone() const { return mName == nullptr; }

    bool operator==(const ReanimTrackId& other) const { return mName == other.mName; }

private:
    const char* mName = nullptr;  // owned by the interned set
};
