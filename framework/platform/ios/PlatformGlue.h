#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {
class Host;
class View;
}  // namespace host

// The plain functions through which the framework and the game reach what the tablet provides and no driver
// carries: the host of the run, the game view's contexts, the screen, the status bar, the run loop, the bundle's
// values and the user's languages. Each is a thin call into the host. Main thread only, except where a function
// says otherwise.

namespace Kavo {

class KavoAppBase;
class iPhoneOSAppDriver;

// ---- The host of the run ------------------------------------------------------------------------------------------

/// Makes the host the one the platform layer talks to: its clock becomes the tick source of every framework clock,
/// and its resource and documents folders become the file driver's. Call it before the application is made. Null
/// detaches it and brings back the system clock.
void AttachHost(host::Host* host);
host::Host* GetHost();
/// Whether the program was started with its development keys on (`--dev-keys`); false without a host.
bool AreDevelopmentKeysOn();

/// The driver stored by `RunMainLoop`; null before.
iPhoneOSAppDriver* GetAppDriver();
void SetAppDriver(iPhoneOSAppDriver* driver);

/// Runs whatever the host's loop has ready now, without waiting; never re-enters the callback that is running.
void PumpRunLoop();

/// What `main` calls once it has made the application: the driver's start-up, then its run loop. True once the
/// run has ended.
bool AppStart(KavoAppBase* app);

// ---- Screen and game view -----------------------------------------------------------------------------------------

/// The main screen in pixels (its points times its scale).
int GetScreenPixelWidth();
int GetScreenPixelHeight();
void GetScreenPointSize(int* width, int* height);
void GetScreenPixelSize(int* width, int* height);
/// The screen's points times the view's content scale, truncated: the portrait frame the touches arrive in.
void GetScreenSizeForView(int* width, int* height);

/// The game view: the driver's when it has one, else the host's.
host::View* GetGameView();
bool IsViewES20();
uint32_t GetSystemFramebuffer();
void MakeViewContextCurrent();
/// Makes the loading context current on the calling thread (the loading thread).
void SetLoadingContext();
void SwapBuffers();
bool ViewHasContentScale();
/// 1.0 without a view.
float GetViewContentScale();
void SetViewContentScale(float scale);

// ---- Application state --------------------------------------------------------------------------------------------

void SetIdleTimerDisabled(bool disabled);
void HideStatusBar();
/// The status-bar orientation; a portrait one is first turned to the bundle's "UIInterfaceOrientation" (landscape
/// right gives 3, anything else 4).
int GetInitialInterfaceOrientation();
void SetStatusBarOrientation(int orientation);
/// The system's version text ("7.0").
std::string GetSystemVersionText();
/// Compares the system version numerically, part by part ("7.0" is at least "4.0" and "7").
bool IsSystemVersionAtLeast(const std::string& version);
/// Show and hide the native text field and with it the keyboard (the application driver's keyboard requests).
void ActivateTextField();
void DeactivateTextField();
/// Hands the address to the host's opener; whether it took it. Only web addresses ever leave the game.
bool OpenURLInSystem(const std::string& url);

// ---- Bundle, folders and language ---------------------------------------------------------------------------------

/// The resource folder with its trailing separator.
std::string GetInfoPlistPath();
/// The documents folder with its trailing "/".
std::string GetDocumentsPath();
/// The user's caches folder, without a final "/": the host's, else "caches" in the documents folder.
std::string GetCachesPath();
/// The user's most preferred language ("en_GB"); "en" without a host.
std::string GetPreferredLanguage();
/// The first preferred language the resource folder has a localisation for, else "en".
std::string GetPreferredLocalization();
/// The localised file of a resource path, "lang/<language>/F/N" in the resource folder, trying the preferred
/// language, its part ahead of "_", then "en"; empty when none exists.
std::string GetLocalizedResourcePath(const std::string& path);
/// The product version; "---" when the bundle has none.
std::wstring GetAppVersionString();
/// The first four characters of the bundle version as a number (as many as there are when shorter); -1 without one.
int GetBundleVersionNumber();
std::string GetBundleVersionString();
std::string GetBundleIdentifier();

/// Text as the tablet's system keeps it: UTF-16 code units.
using PlatformString = std::u16string;

/// Constants of the framework that come from the bundle.
class KavoConstants {
public:
    /// The bundle's "CFBundleName", read on first use and kept; without one (logged) the localised text of
    /// "KavoAppFramework", which is empty here since the bundle has no strings table.
    static const PlatformString& applicationName();
};

// ---- Platform strings and autorelease pools -----------------------------------------------------------------------
//
// A platform string the glue makes belongs to the innermost autorelease pool open on the calling thread and lives
// until that pool is drained; one made while the thread has no pool open lives until the thread ends. Pools nest
// per thread: `main` holds one around the whole program, the driver's run loop one around the run, and the loading
// thread one around its work. Any thread.

class AutoreleasePool;

/// Opens a new pool on the calling thread; it becomes the one new platform strings go to.
AutoreleasePool* CreateAutoreleasePool();
/// Frees every platform string the pool holds, closing any pools opened on top of it first; the pool itself goes
/// too. A pool that is not open on the calling thread is left alone (logged).
void DrainAutoreleasePool(AutoreleasePool* pool);

/// Holds a pool open for a scope, however the scope ends.
class ScopedAutoreleasePool {
public:
    ScopedAutoreleasePool() : mPool(CreateAutoreleasePool()) {}
    ~ScopedAutoreleasePool() { DrainAutoreleasePool(mPool); }
    ScopedAutoreleasePool(const ScopedAutoreleasePool&) = delete;
    ScopedAutoreleasePool& operator=(const ScopedAutoreleasePool&) = delete;

private:
    AutoreleasePool* mPool;
};

/// A platform string of the bytes, one code unit each: meant for ASCII text, so a byte above 127 is widened with its
/// sign (0x80 gives 0xFF80). Owned by the calling thread's innermost pool.
const PlatformString* MakePlatformString(const std::string& text);

// ---- Provisioning -------------------------------------------------------------------------------------------------
//
// A build here carries no provisioning profile, so these answer as the tablet does without one.

/// The entries of a provisioning profile that the functions below read.
struct ProvisioningProfile {
    std::vector<std::string> applicationIdentifierPrefixes;  // "ApplicationIdentifierPrefix"
    std::optional<std::string> applicationIdentifier;        // "Entitlements.application-identifier"
    std::optional<std::string> apsEnvironment;               // "Entitlements.aps-environment"
};

/// The build's provisioning profile, read once and kept; none, as no build here carries one.
const ProvisioningProfile* ReadProvisioningPlist();

/// The value set for the process, else the application's text property "AppIdentifierPrefix"; empty by default.
std::string GetDefaultAppIdentifierPrefix();
void SetDefaultAppIdentifierPrefix(const std::string& prefix);
/// The profile's first prefix, else the default prefix.
std::string GetAppIdentifierPrefix();
/// The profile's application identifier, else the default prefix and the bundle identifier joined by ".".
std::string GetApplicationIdentifier();
/// The profile's push environment, "none" when its profile names none; "production" without a profile.
std::string GetApsEnvironment();

// ---- Wall clock ---------------------------------------------------------------------------------------------------

/// The default of the setting `host.wall_clock_start`: a headless run's wall clock.
inline constexpr int64_t kDefaultHeadlessWallClockStart = 1780315200;

/// The calendar time in seconds since 1970: the system's clock. A host with a virtual clock (headless) starts at
/// the setting `host.wall_clock_start` (--set, default above) and moves with its virtual clock, so that a scripted
/// run repeats exactly.
int64_t GetWallClockSeconds();

/// On a virtual clock, moves the wall clock alone by that many seconds (either way), as a clock set by hand does;
/// nothing on the system's clock.
void ShiftHeadlessWallClock(int64_t seconds);

/// The year and the day of the year (0..365) of a wall-clock time: local time on the system's clock; on a virtual
/// one, the time at `host.utc_offset_minutes` (default 0, UTC) from UTC, whatever TZ says.
void GetLocalDate(int64_t seconds, int* year, int* dayOfYear);

// ---- Digests ------------------------------------------------------------------------------------------------------

/// The MD5 of the text's bytes as 32 lower-case hexadecimal digits. Safe from any thread.
std::string Md5HexString(const std::string& text);

}  // namespace Kavo
