/*
 * Counts launches, executions and events, and keeps the rating and Game Center state, with the
 * host's preferences as the lasting store. Each call builds a short-lived Defaults that looks the
 * store up again, while the singleton's members hold the counts worked out in this run. Both
 * counters first go through SameVersion, which fills in missing keys and decides whether the
 * stored counts go on or start again for a new bundle version. The Game Center calls bypass the
 * singleton and work on the store directly.
 */
#include "framework/online/KavoTracker.h"

#include <cstdio>
#include <cstdlib>

#include "framework/foundation/WallClock.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "host/core/Host.h"
#include "host/core/Log.h"

namespace Kavo {

namespace {

// These strings are the keys of values already saved on devices. Changing one leaves the old value
// behind, and the next read treats it as missing.
constexpr const char* kFirstLaunchDate = "kKavoAppFirstLaunchDate";
constexpr const char* kLaunchCount = "kKavoAppLaunchCount";
constexpr const char* kEventCount = "kKavoAppEventCount";
constexpr const char* kCurrentVersion = "kKavoAppCurrentVersion";
constexpr const char* kRated = "kKavoAppRated";
constexpr const char* kDeclinedToRate = "kKavoAppDeclinedToRate";
constexpr const char* kExecutions = "kKavoAppExecutionsNoReset";
constexpr const char* kAchievementsLoaded = "kGameCenterAchievementsLoaded";
constexpr const char* kLeaderboardsLoaded = "kGameCenterLeaderboardsLoaded";
constexpr const char* kAliasLoaded = "kGameCenterAliasLoaded";
constexpr const char* kAuthError = "kGameCenterAuthError";
// Zero is the answer when no result was stored, so success needs a number of its own.
constexpr int kAuthSucceeded = 1;

/// The standard preferences: the host's, in the domain of the bundle identifier. Without a host nothing is kept.
struct Defaults {
    host::Preferences* store = nullptr;
    std::string domain;

    Defaults() {
        if (host::Host* host = GetHost()) store = &host->GetPreferences();
        domain = GetBundleIdentifier();
    }
    /// Present as any kind (numbers count, as they read as text on the tablet).
    bool Has(const char* key) const {
        // The test is whether a value came back, not what it is, so a stored 0, false or empty
        // text counts as present. Without a store every key is absent, and the defaults that
        // callers then write are dropped by the setters.
        return store != nullptr &&
               (store->ReadNarrow(domain, key) || store->ReadInteger(domain, key) || store->ReadBoolean(domain, key));
    }
    int32_t Integer(const char* key) const {
        if (store == nullptr) return 0;
        // An integer wins over text. Text is read in base 10 up to the first character that does
        // not fit, so "12" gives 12 and text without leading digits gives 0.
        if (auto value = store->ReadInteger(domain, key)) return *value;
        if (auto text = store->ReadNarrow(domain, key)) return int32_t(std::strtol(text->c_str(), nullptr, 10));
        return 0;
    }
    bool Boolean(const char* key) const {
        if (store == nullptr) return false;
        // Without a stored boolean the value goes through Integer, so 1 or the text "1" gives true
        // and a missing key gives false.
        if (auto value = store->ReadBoolean(domain, key)) return *value;
        return Integer(key) != 0;
    }
    double Double(const char* key) const {
        if (store == nullptr) return 0;
        // Text comes first because SetDouble writes text. A missing key ends as 0, which the
        // counters take to mean that no first launch date is set.
        if (auto text = store->ReadNarrow(domain, key)) return std::strtod(text->c_str(), nullptr);
        return Integer(key);
    }
    std::string Text(const char* key) const {
        if (store == nullptr) return {};
        return store->ReadNarrow(domain, key).value_or(std::string());
    }
    void SetInteger(const char* key, int32_t value) {
        if (store != nullptr) store->WriteInteger(domain, key, value);
    }
    void SetBoolean(const char* key, bool value) {
        if (store != nullptr) store->WriteBoolean(domain, key, value);
    }
    /// Doubles are kept as their shortest exact text.
    void SetDouble(const char* key, double value) {
        char text[32];
        // Seventeen significant digits bring any finite double back exactly. The longest such text
        // has 24 characters, so 32 bytes also hold the terminator.
        std::snprintf(text, sizeof text, "%.17g", value);
        if (store != nullptr) store->WriteNarrow(domain, key, text);
    }
    void SetText(const char* key, const std::string& value) {
        if (store != nullptr) store->WriteNarrow(domain, key, value);
    }
};

bool ReadFlag(const char* key) {
    Defaults defaults;
    // Has is asked first because Boolean alone cannot tell a missing key from a stored false.
    if (defaults.Has(key)) return defaults.Boolean(key);
    defaults.SetBoolean(key, false);
    return false;
}

void SetFlag(const char* key, bool value) {
    Defaults defaults;
    defaults.SetBoolean(key, value);
}

}  // namespace

KavoTracker& KavoTracker::sharedInstance() {
    static KavoTracker tracker;
    return tracker;
}

void KavoTracker::appLaunched() {
    sharedInstance().increaseLaunchCount();
}

void KavoTracker::eventTriggered() {
    sharedInstance().increaseEventCount();
}

void KavoTracker::resetLaunchCount() {
    Defaults defaults;
    defaults.SetInteger(kLaunchCount, 0);
    // The member follows the store, so launchCount gives 0 at once and the next launch counts as
    // 1. The execution count is left alone and goes on.
    sharedInstance().mLaunchCount = 0;
}

bool KavoTracker::isAppReadyToRate() {
    Defaults defaults;
    // Counts and dates play no part here. Missing flags read as false, so a fresh install is
    // ready, and a new version is ready again once a launch or event has cleared both flags.
    return !defaults.Boolean(kRated) && !defaults.Boolean(kDeclinedToRate);
}

void KavoTracker::appDidRate(const std::string& url) {
    // Stored before the system opens the address, and whatever the player then does there.
    SetFlag(kRated, true);
    OpenURLInSystem(url);
}

void KavoTracker::appDidDeclineToRate() {
    SetFlag(kDeclinedToRate, true);
}

bool KavoTracker::isGameCenterAchievementsLoaded() {
    return ReadFlag(kAchievementsLoaded);
}

bool KavoTracker::isGameCenterLeaderboardsLoaded() {
    return ReadFlag(kLeaderboardsLoaded);
}

bool KavoTracker::isGameCenterAliasLoaded() {
    return ReadFlag(kAliasLoaded);
}

void KavoTracker::appDidLoadGameCenterAchievements() {
    SetFlag(kAchievementsLoaded, true);
}

void KavoTracker::appDidSyncWithGameCenterAchievements() {
    // A sync takes the flag back, so true means loaded and not yet synced.
    SetFlag(kAchievementsLoaded, false);
}

void KavoTracker::appDidLoadGameCenterLeaderboards() {
    SetFlag(kLeaderboardsLoaded, true);
    // Newly loaded leaderboards make the alias count as not loaded, so appDidLoadGameCenterAlias
    // has to come after this call for its flag to last.
    SetFlag(kAliasLoaded, false);
}

void KavoTracker::appDidSyncWithGameCenterLeaderboards() {
    SetFlag(kLeaderboardsLoaded, false);
}

void KavoTracker::appDidLoadGameCenterAlias() {
    SetFlag(kAliasLoaded, true);
}

void KavoTracker::appGameCenterAuthenticationFinished(const std::optional<GameCenterError>& error) {
    host::Log("appGameCenterAuthenticationFinished, error: " + (error ? error->description : std::string("(null)")) +
              " \n");
    Defaults defaults;
    defaults.SetInteger(kAuthError, error ? error->code : kAuthSucceeded);
}

int KavoTracker::getGameCenterAuthenticationStatus() {
    Defaults defaults;
    // The answer comes from the preferences, so a result stored by an earlier run stands until the
    // next authentication overwrites it.
    if (defaults.Has(kAuthError)) return defaults.Integer(kAuthError);
    defaults.SetInteger(kAuthError, 0);
    return 0;
}

bool KavoTracker::SameVersion(const std::string& bundleVersion) {
    Defaults defaults;
    // On a first install the version is stored and then compared with itself, so the answer is
    // true and the counters add to zero. Without a store Text gives an empty string, so a
    // non-empty version looks new at each call and the counts stay at 1.
    if (!defaults.Has(kCurrentVersion)) defaults.SetText(kCurrentVersion, bundleVersion);
    if (!defaults.Has(kRated)) defaults.SetBoolean(kRated, false);
    if (!defaults.Has(kDeclinedToRate)) defaults.SetBoolean(kDeclinedToRate, false);
    return defaults.Text(kCurrentVersion) == bundleVersion;
}

void KavoTracker::increaseLaunchCount() {
    const std::string version = GetBundleVersionString();
    Defaults defaults;
    const double now = double(GetSecondsSince1970());
    if (SameVersion(version)) {
        // The date is 0 on a first install, and also when an event was the first to see a new
        // version.
        if (defaults.Double(kFirstLaunchDate) == 0) defaults.SetDouble(kFirstLaunchDate, now);
        // Counted from the stored value, not the member: 4 in the store gives 5 here, whatever
        // this run held before.
        mLaunchCount = defaults.Integer(kLaunchCount) + 1;
        defaults.SetInteger(kLaunchCount, mLaunchCount);
        mExecutionCount = defaults.Integer(kExecutions) + 1;
    } else {
        // This launch is itself the first of the new version, hence 1 and not 0. The new version
        // must be stored here, or each later launch would start again.
        mLaunchCount = 1;
        mExecutionCount = 1;
        defaults.SetText(kCurrentVersion, version);
        defaults.SetDouble(kFirstLaunchDate, now);
        defaults.SetInteger(kLaunchCount, mLaunchCount);
        defaults.SetInteger(kEventCount, 0);
        defaults.SetBoolean(kRated, false);
        defaults.SetBoolean(kDeclinedToRate, false);
    }
    defaults.SetInteger(kExecutions, mExecutionCount);
}

void KavoTracker::increaseEventCount() {
    const std::string version = GetBundleVersionString();
    Defaults defaults;
    if (SameVersion(version)) {
        if (defaults.Double(kFirstLaunchDate) == 0) defaults.SetDouble(kFirstLaunchDate, double(GetSecondsSince1970()));
        mEventCount = defaults.Integer(kEventCount) + 1;
        defaults.SetInteger(kEventCount, mEventCount);
    } else {
        mEventCount = 1;
        defaults.SetText(kCurrentVersion, version);
        // An event came before any launch of the new version. The zeros let the next launch, which
        // then finds the same version, set the date and count itself as 1.
        defaults.SetDouble(kFirstLaunchDate, 0);
        defaults.SetInteger(kLaunchCount, 0);
        defaults.SetInteger(kEventCount, mEventCount);
        defaults.SetBoolean(kRated, false);
        defaults.SetBoolean(kDeclinedToRate, false);
        defaults.SetInteger(kExecutions, 0);
    }
}

}  // namespace Kavo
