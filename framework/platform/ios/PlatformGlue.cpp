/*
 * Answers the framework's questions about the device by forwarding them to the attached host,
 * mostly with fixed fallbacks when there is none. AttachHost comes first: it publishes gHost and
 * points the tick source, log sink and file folders at that host. View calls go through
 * GetGameView, which prefers the view of the driver given to SetAppDriver. The calendar functions
 * take a real or a virtual path depending on the host's clock. Platform strings live in per-thread
 * pools, while bundle values, digests and provisioning do not look at the host pointer.
 */
#include "framework/platform/ios/PlatformGlue.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Clock.h"
#include "framework/foundation/Digest.h"
#include "framework/foundation/FileDriver.h"
#include "framework/foundation/Log.h"
#include "framework/foundation/Saturate.h"
#include "framework/foundation/StringUtils.h"
#include "framework/platform/ios/MoviePlayer.h"
#include "framework/platform/ios/files/PlatformFolders.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "host/core/Bundle.h"
#include "host/core/Host.h"
#include "host/core/Log.h"
#include "host/core/Utf8.h"
#include "host/headless/VirtualClock.h"

namespace Kavo {

namespace {

// The host is attached before the application exists and detached after it has gone; the loading thread reads the
// clock through the tick source, so the pointer is atomic.
std::atomic<host::Host*> gHost{nullptr};
// Borrowed, not owned. GetGameView reads through it, so it has to be set to null or replaced
// before the driver is destroyed.
iPhoneOSAppDriver* gAppDriver = nullptr;

// A static inside a function is built on first use, so the lock and the string it guards are ready
// even for a caller that runs during static initialisation.
std::mutex& PrefixLock() {
    static std::mutex lock;
    return lock;
}

std::string& PrefixOverride() {
    static std::string prefix;
    return prefix;
}

// The fallback matters during a detach: AttachHost clears the pointer before it replaces the tick
// source, so another thread can still arrive here with no host.
uint64_t HostTicks() {
    host::Host* attached = gHost.load(std::memory_order_acquire);
    return attached != nullptr ? attached->GetClock().NowNs() : PlatformAbsoluteTime();
}

// A missing key and an empty value both come back as empty text; a caller that must tell them
// apart has to use host::BundleValue itself.
std::string BundleText(std::string_view key) {
    const auto value = host::BundleValue(key);
    return value ? std::string(*value) : std::string();
}

constexpr std::string_view kNoBundleVersion = "---";
constexpr int kBundleVersionDigits = 4;

}  // namespace

// ---- The host of the run ------------------------------------------------------------------------------------------

namespace {
/// The wall clock's own moves on a virtual clock, beside the virtual clock's.
std::atomic<int64_t> gWallClockShift{0};
}  // namespace

/// A newly attached host reads its wall-clock settings afresh.
void ForgetHeadlessCalendar();

void AttachHost(host::Host* attached) {
    // The process's one movie plays on the attached host's run loop and audio device, and would outlive it: it stops
    // while that host is still there.
    host::Host* previous = GetHost();
    // Attaching the same host again leaves its movie playing.
    if (previous != nullptr && previous != attached) MoviePlayer::dropMovieOfHost();
    // The release pairs with the acquire loads, so a thread that sees the new pointer also sees
    // the host's finished construction.
    gHost.store(attached, std::memory_order_release);
    // The calendar is cached by host address, and a new host may be built where an old one stood;
    // without this it would inherit the old settings and shift.
    ForgetHeadlessCalendar();
    // The portable rooms' log joins the host's, which needs no host to write and so stays after a detach.
    SetLogSink([](std::string_view line) { host::Log(line); });
    // A detach ends here: the resource and documents folders keep the values they were given.
    if (attached == nullptr) {
        SetTickSource(nullptr, TimeBase{});
        return;
    }
    // The host's clock counts nanoseconds.
    SetTickSource(&HostTicks, TimeBase{1, 1});
    const host::Folders& folders = attached->GetFolders();
    // A refused folder is only logged and the attach still counts, so the run continues with the
    // folder settled earlier.
    if (!SetBundleResourceFolder(folders.resources)) host::Log("resource folder already settled; --resources ignored");
    if (!SetDocumentsFolder(folders.documents)) host::Log("documents folder already settled; --user-dir ignored");
}

host::Host* GetHost() {
    return gHost.load(std::memory_order_acquire);
}

bool AreDevelopmentKeysOn() {
    const host::Host* attached = GetHost();
    return attached != nullptr && attached->GetOptions().devKeys;
}

iPhoneOSAppDriver* GetAppDriver() {
    return gAppDriver;
}

void SetAppDriver(iPhoneOSAppDriver* driver) {
    gAppDriver = driver;
}

void PumpRunLoop() {
    if (host::Host* attached = GetHost()) attached->GetRunLoop().Pump();
}

// The app must not be null. False can mean that there is no driver, in which case nothing was
// started, or it is the run loop's own answer.
bool AppStart(KavoAppBase* app) {
    IAppDriver* driver = app->mAppDriver;
    if (driver == nullptr) return false;
    driver->InitApp();
    return driver->RunMainLoop();
}

// ---- Screen and game view -----------------------------------------------------------------------------------------

namespace {

// Returned by value, so the callers below take width and height from one copy. Without a host they
// get the fields of a default-constructed Screen.
host::Screen MainScreen() {
    host::Host* attached = GetHost();
    return attached != nullptr ? attached->GetScreen() : host::Screen{};
}

}  // namespace

int GetScreenPixelWidth() {
    return MainScreen().PixelWidth();
}

int GetScreenPixelHeight() {
    return MainScreen().PixelHeight();
}

void GetScreenPointSize(int* width, int* height) {
    const host::Screen screen = MainScreen();
    *width = screen.pointWidth;
    *height = screen.pointHeight;
}

void GetScreenPixelSize(int* width, int* height) {
    const host::Screen screen = MainScreen();
    *width = screen.PixelWidth();
    *height = screen.PixelHeight();
}

// Uses the view's scale rather than the screen's. With 1024 x 768 points, a 2x screen and a view
// scaled to 1, this gives 1024 x 768 while GetScreenPixelSize gives 2048 x 1536.
void GetScreenSizeForView(int* width, int* height) {
    const host::Screen screen = MainScreen();
    const float scale = GetViewContentScale();
    *width = SaturatingToInt(double(float(screen.pointWidth) * scale));
    *height = SaturatingToInt(double(float(screen.pointHeight) * scale));
}

// Null when neither the driver nor the host has a view, which is why the view functions below test
// the result before using it.
host::View* GetGameView() {
    if (gAppDriver != nullptr && gAppDriver->mView != nullptr) return gAppDriver->mView;
    host::Host* attached = GetHost();
    return attached != nullptr ? attached->GetView() : nullptr;
}

bool IsViewES20() {
    host::View* view = GetGameView();
    return view != nullptr && view->IsOpenGLES20();
}

uint32_t GetSystemFramebuffer() {
    host::View* view = GetGameView();
    return view != nullptr ? view->GetSysFBO() : 0;
}

void MakeViewContextCurrent() {
    if (host::View* view = GetGameView()) view->SetCurrentContext();
}

void SetLoadingContext() {
    if (host::View* view = GetGameView()) view->SetLoadingContext();
}

void SwapBuffers() {
    if (host::View* view = GetGameView()) view->SwapBuffers();
}

// Any view counts as having a content scale, so this only asks whether a view exists.
bool ViewHasContentScale() {
    return GetGameView() != nullptr;
}

float GetViewContentScale() {
    host::View* view = GetGameView();
    return view != nullptr ? view->ContentScale() : 1.0f;
}

void SetViewContentScale(float scale) {
    if (host::View* view = GetGameView()) view->SetContentScale(scale);
}

// ---- Application state --------------------------------------------------------------------------------------------

void SetIdleTimerDisabled(bool disabled) {
    if (host::Host* attached = GetHost()) attached->SetIdleTimerDisabled(disabled);
}

void HideStatusBar() {
    if (host::Host* attached = GetHost()) attached->SetStatusBarHidden(true);
}

int GetInitialInterfaceOrientation() {
    host::Host* attached = GetHost();
    if (attached == nullptr) return static_cast<int>(InterfaceOrientation::LandscapeRight);
    const host::Orientation current = attached->StatusBarOrientation();
    // Whatever is not one of the two portrait values is returned unchanged, without a look at the
    // bundle. The cast relies on the host's enum using the numbers the framework expects.
    if (current != host::Orientation::Portrait && current != host::Orientation::PortraitUpsideDown) {
        return static_cast<int>(current);
    }
    // A missing key compares unequal to the text, so a bundle that says nothing gets landscape
    // left.
    const bool right = host::BundleValue("UIInterfaceOrientation") == "UIInterfaceOrientationLandscapeRight";
    const host::Orientation chosen = right ? host::Orientation::LandscapeRight : host::Orientation::LandscapeLeft;
    // Stored in the host as well as returned, so the next call finds a landscape value and takes
    // the early return.
    attached->SetStatusBarOrientation(chosen);
    return static_cast<int>(chosen);
}

void SetStatusBarOrientation(int orientation) {
    host::Host* attached = GetHost();
    if (attached == nullptr) return;
    const auto wanted = static_cast<host::Orientation>(orientation);
    // The host is not told again about an orientation it already has.
    if (attached->StatusBarOrientation() != wanted) attached->SetStatusBarOrientation(wanted);
}

namespace {

// The next dot-separated number of a version text; parts that are not digits count as 0.
long NextVersionPart(std::string_view& text) {
    long value = 0;
    size_t at = 0;
    while (at < text.size() && text[at] != '.') {
        // Characters other than digits are skipped, so "4b2" reads as 42. Once the value reaches
        // 1000000 further digits are dropped, which keeps it below ten million and clear of
        // overflow.
        if (text[at] >= '0' && text[at] <= '9' && value < 1000000) value = value * 10 + (text[at] - '0');
        ++at;
    }
    // The dot goes with its part: "10.3.1" yields 10 and leaves "3.1". Text without a dot is used
    // up entirely, which is what ends the caller's loop.
    text.remove_prefix(at < text.size() ? at + 1 : at);
    return value;
}

}  // namespace

std::string GetSystemVersionText() {
    host::Host* attached = GetHost();
    return std::string(attached != nullptr ? attached->SystemVersion() : std::string_view("7.0"));
}

bool IsSystemVersionAtLeast(const std::string& version) {
    const std::string systemText = GetSystemVersionText();
    std::string_view system = systemText;
    std::string_view wanted = version;
    // Runs until both texts are used up; the shorter one supplies zeros. "7.0" against "7.0.1"
    // compares 7 with 7, 0 with 0, then 0 with 1, and is false. "10.0" against "9.3" is decided by
    // 10 over 9. An empty wanted version is met by any system.
    while (!system.empty() || !wanted.empty()) {
        const long have = NextVersionPart(system);
        const long want = NextVersionPart(wanted);
        if (have != want) return have > want;
    }
    return true;
}

bool OpenURLInSystem(const std::string& url) {
    host::Host* attached = GetHost();
    return attached != nullptr && attached->GetUrlOpener().Open(url);
}

// ---- Bundle, folders and language ---------------------------------------------------------------------------------

std::string GetInfoPlistPath() {
    return GetBundleResourceFolder();
}

std::string GetDocumentsPath() {
    return GetDocumentsFolder();
}

std::string GetCachesPath() {
    host::Host* attached = GetHost();
    // The documents folder already ends in "/", so "caches" is appended directly. The trimming
    // below stops at one character, so a bare "/" stays whole.
    std::string folder = attached != nullptr ? attached->GetFolders().caches : GetDocumentsFolder() + "caches";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string GetPreferredLanguage() {
    host::Host* attached = GetHost();
    return attached != nullptr ? attached->PreferredLanguage() : std::string("en");
}

std::string GetPreferredLocalization() {
    host::Host* attached = GetHost();
    return attached != nullptr ? attached->PreferredLocalization() : std::string("en");
}

std::string GetLocalizedResourcePath(const std::string& path) {
    host::Host* attached = GetHost();
    return attached != nullptr ? attached->LocalizedResourcePath(path) : std::string();
}

std::wstring GetAppVersionString() {
    const auto version = host::BundleValue("CFBundleShortVersionString");
    return StringToWString(std::string(version ? *version : kNoBundleVersion));
}

int GetBundleVersionNumber() {
    const auto version = host::BundleValue("CFBundleVersion");
    if (!version) return -1;
    // Only the leading characters count: "20315" is read as 2031. Taking the substring is valid
    // for shorter texts too.
    return StrToInt(StringToWString(version->substr(0, kBundleVersionDigits)));
}

std::string GetBundleVersionString() {
    return BundleText("CFBundleVersion");
}

std::string GetBundleIdentifier() {
    return BundleText("CFBundleIdentifier");
}

namespace {

// UTF-8 text as UTF-16 units; a code point beyond the basic plane becomes a surrogate pair.
PlatformString Utf8ToPlatformString(std::string_view text) {
    constexpr char32_t kFirstSupplementary = 0x10000;
    constexpr char32_t kHighSurrogate = 0xD800;
    constexpr char32_t kLowSurrogate = 0xDC00;
    constexpr int kSurrogateBits = 10;
    constexpr char32_t kSurrogateMask = (1u << kSurrogateBits) - 1;
    PlatformString units;
    for (char32_t point : host::DecodeUtf8Lenient(text)) {
        if (point < kFirstSupplementary) {
            units += char16_t(point);
            continue;
        }
        // What remains fits in 20 bits, ten for each half. U+1F600 becomes 0xF600; its upper bits
        // 0x3D give 0xD83D and its lower bits 0x200 give 0xDE00.
        point -= kFirstSupplementary;
        units += char16_t(kHighSurrogate + (point >> kSurrogateBits));
        units += char16_t(kLowSurrogate + (point & kSurrogateMask));
    }
    return units;
}

PlatformString ReadApplicationName() {
    if (const auto name = host::BundleValue("CFBundleName")) return Utf8ToPlatformString(*name);
    host::Log("[[NSBundle mainBundle] objectForInfoDictionaryKey:@\"CFBundleName\"] == nil");
    // The localised text of "KavoAppFramework" with an empty default; the bundle has no strings table.
    return PlatformString();
}

}  // namespace

const PlatformString& KavoConstants::applicationName() {
    // The language runs this initialiser once, even with several threads arriving together, so a
    // missing name is logged once and the returned reference stays valid.
    static const PlatformString name = ReadApplicationName();
    return name;
}

// ---- Platform strings and autorelease pools -----------------------------------------------------------------------

class AutoreleasePool {
public:
    const PlatformString* Keep(PlatformString text) {
        // Each string gets its own allocation, so the pointers handed out earlier stay valid when
        // the vector grows and moves its elements.
        mStrings.push_back(std::make_unique<const PlatformString>(std::move(text)));
        return mStrings.back().get();
    }

private:
    std::vector<std::unique_ptr<const PlatformString>> mStrings;
};

namespace {

// The calling thread's open pools, innermost last, and the pool of what is made while none is open: it goes with
// the thread.
thread_local std::vector<std::unique_ptr<AutoreleasePool>> tOpenPools;
thread_local AutoreleasePool tThreadPool;

}  // namespace

// The result is a handle, owned by this thread's list: never delete it, and drain it on the thread
// that opened it. ScopedAutoreleasePool does both ends.
AutoreleasePool* CreateAutoreleasePool() {
    tOpenPools.push_back(std::make_unique<AutoreleasePool>());
    return tOpenPools.back().get();
}

void DrainAutoreleasePool(AutoreleasePool* pool) {
    // The given pointer is compared with the open pools and not followed, so null or a pool of
    // another thread leads to the log line below.
    const auto open = std::find_if(tOpenPools.begin(), tOpenPools.end(),
                                   [pool](const std::unique_ptr<AutoreleasePool>& held) { return held.get() == pool; });
    if (open == tOpenPools.end()) {
        host::Log("DrainAutoreleasePool: the pool is not open on this thread; left alone");
        return;
    }
    // Inner pools close first, so a string never outlives a pool opened after it.
    while (tOpenPools.end() != open) tOpenPools.pop_back();
}

// No decoding takes place, so text beyond ASCII does not survive as characters: the two UTF-8
// bytes C3 A9 become the units 0xFFC3 and 0xFFA9. Utf8ToPlatformString is the one that decodes.
const PlatformString* MakePlatformString(const std::string& text) {
    PlatformString units;
    units.reserve(text.size());
    // Each byte as signed char, then to 16 bits: the tablet's widening of a plain char.
    for (const char byte : text) units += char16_t(int16_t(static_cast<signed char>(byte)));
    // The pool is chosen at the time of the call, so a scope opened by a caller also decides how
    // long strings made deeper down will live.
    AutoreleasePool& pool = tOpenPools.empty() ? tThreadPool : *tOpenPools.back();
    return pool.Keep(std::move(units));
}

// ---- Provisioning -------------------------------------------------------------------------------------------------

const ProvisioningProfile* ReadProvisioningPlist() {
    // A profile would be the bundle's "embedded.mobileprovision"; no build here carries one, so the answer is the
    // same for the whole run.
    return nullptr;
}

std::string GetDefaultAppIdentifierPrefix() {
    {
        // The inner block lets go of the lock before the application is asked for its property, so
        // no application code runs while it is held. The text is copied out under the lock.
        std::lock_guard<std::mutex> hold(PrefixLock());
        // Empty means not set: passing an empty prefix to SetDefaultAppIdentifierPrefix brings the
        // application's property back into use.
        if (!PrefixOverride().empty()) return PrefixOverride();
    }
    return gAppBase != nullptr ? WStringToString(gAppBase->GetString("AppIdentifierPrefix", L"")) : std::string();
}

void SetDefaultAppIdentifierPrefix(const std::string& prefix) {
    std::lock_guard<std::mutex> hold(PrefixLock());
    PrefixOverride() = prefix;
}

std::string GetAppIdentifierPrefix() {
    const ProvisioningProfile* profile = ReadProvisioningPlist();
    if (profile == nullptr || profile->applicationIdentifierPrefixes.empty()) return GetDefaultAppIdentifierPrefix();
    return profile->applicationIdentifierPrefixes.front();
}

std::string GetApplicationIdentifier() {
    const ProvisioningProfile* profile = ReadProvisioningPlist();
    if (profile != nullptr && profile->applicationIdentifier) return *profile->applicationIdentifier;
    // The dot is added whatever the prefix holds: "PRE" and "my.app" give "PRE.my.app", and an
    // empty prefix gives ".my.app".
    return GetDefaultAppIdentifierPrefix() + "." + GetBundleIdentifier();
}

std::string GetApsEnvironment() {
    const ProvisioningProfile* profile = ReadProvisioningPlist();
    if (profile == nullptr) return "production";
    return profile->apsEnvironment.value_or("none");
}

// ---- Wall clock ---------------------------------------------------------------------------------------------------

namespace {

// Any clock that is not a host::SystemClock counts as virtual. Null means that the real calendar
// applies, either because no host is attached or because its clock is the system's.
host::Host* VirtualClockHost() {
    host::Host* attached = gHost.load(std::memory_order_acquire);
    if (attached == nullptr) return nullptr;
    return dynamic_cast<const host::SystemClock*>(&attached->GetClock()) == nullptr ? attached : nullptr;
}

/// A setting's whole number, or the fallback (logged once a run) when it is not one.
int64_t NumberSetting(const host::Host& attached, const std::string& name, int64_t fallback) {
    int64_t value = fallback;
    // Goes through the whole list instead of stopping at the first match, so the last well-formed
    // entry of that name wins.
    for (const auto& [key, text] : attached.GetOptions().settings) {
        if (key != name) continue;
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an older error would
        // otherwise reject a good number.
        errno = 0;
        const long long parsed = std::strtoll(text.c_str(), &end, 10);
        // Requires at least one digit, nothing after the number and no overflow: "90" is accepted,
        // while "90m" and an empty text are not.
        if (end != text.c_str() && *end == '\0' && errno == 0) {
            value = parsed;
        } else {
            host::Log(name + " is not a number; the default stands");
        }
    }
    return value;
}

/// The virtual clock's wall-clock settings, read once per attached host.
struct HeadlessCalendar {
    // Only compared as an address to tell whose settings are cached; null means none have been
    // read yet.
    const host::Host* host = nullptr;
    int64_t start = kDefaultHeadlessWallClockStart;
    int64_t offsetSeconds = 0;
};

constexpr int64_t kMaxUtcOffsetMinutes = 24 * 60;

HeadlessCalendar gCalendar;
std::mutex gCalendarGuard;

// The first call for a host reads its settings and later calls return the cached ones, so a
// setting changed afterwards has no effect until ForgetHeadlessCalendar runs.
HeadlessCalendar& CalendarOf(const host::Host& attached) {
    HeadlessCalendar& calendar = gCalendar;
    const std::lock_guard<std::mutex> lock(gCalendarGuard);
    if (calendar.host != &attached) {
        calendar.host = &attached;
        calendar.start = NumberSetting(attached, "host.wall_clock_start", kDefaultHeadlessWallClockStart);
        const int64_t minutes = NumberSetting(attached, "host.utc_offset_minutes", 0);
        // Both limits are themselves allowed. An offset of 330 minutes is kept as 19800 seconds,
        // while 1441 is logged and replaced by 0.
        if (minutes < -kMaxUtcOffsetMinutes || minutes > kMaxUtcOffsetMinutes) {
            host::Log("host.utc_offset_minutes is outside a day either way; UTC stands");
            calendar.offsetSeconds = 0;
        } else {
            calendar.offsetSeconds = minutes * 60;
        }
    }
    return calendar;
}

}  // namespace

// AttachHost calls this on every attach and detach, so a shift made by hand does not carry over
// into the next host's run.
void ForgetHeadlessCalendar() {
    const std::lock_guard<std::mutex> lock(gCalendarGuard);
    gCalendar = HeadlessCalendar{};
    gWallClockShift.store(0, std::memory_order_relaxed);
}

int64_t GetWallClockSeconds() {
    if (host::Host* attached = VirtualClockHost()) {
        const uint64_t ns = attached->GetClock().NowNs();
        // The subtraction is unsigned, so a reading at or before the start has to be turned into 0
        // or it would wrap to an enormous time.
        const uint64_t elapsed = ns > host::VirtualClock::kStartNs ? ns - host::VirtualClock::kStartNs : 0;
        // Part seconds are dropped. With a start of 1000, 2.9 seconds elapsed and a shift of -60,
        // the answer is 942.
        return CalendarOf(*attached).start + static_cast<int64_t>(elapsed / 1'000'000'000) +
               gWallClockShift.load(std::memory_order_relaxed);
    }
    return static_cast<int64_t>(std::time(nullptr));
}

void ShiftHeadlessWallClock(int64_t seconds) {
    // Shifts add up: 3600 followed by -600 leaves the clock 3000 seconds ahead.
    if (VirtualClockHost() != nullptr) gWallClockShift.fetch_add(seconds, std::memory_order_relaxed);
}

void GetLocalDate(int64_t seconds, int* year, int* dayOfYear) {
    std::tm parts{};
    if (const host::Host* attached = VirtualClockHost()) {
        // The offset is added first and the sum is then split as if it were UTC, which keeps the
        // machine's time zone out of it. With 60 minutes, 23:30 UTC on 31 December becomes day 0
        // of the next year.
        const std::time_t when = static_cast<std::time_t>(seconds + CalendarOf(*attached).offsetSeconds);
        gmtime_r(&when, &parts);
    } else {
        const std::time_t when = static_cast<std::time_t>(seconds);
        localtime_r(&when, &parts);
    }
    // tm_year counts from 1900, whereas tm_yday already starts at 0 for 1 January. Either pointer
    // may be null when the caller wants only the other value.
    if (year != nullptr) *year = parts.tm_year + 1900;
    if (dayOfYear != nullptr) *dayOfYear = parts.tm_yday;
}

// ---- Digests ------------------------------------------------------------------------------------------------------

std::string Md5HexString(const std::string& text) {
    Md5Digest digest;
    // The length comes from strlen, so hashing ends at the first zero byte: a text holding "ab", a
    // zero and "cd" has the digest of "ab".
    digest.Update(text.c_str(), std::strlen(text.c_str()));
    uint8_t bytes[Md5Digest::kDigestSize];
    digest.Final(bytes);
    std::string hex;
    hex.reserve(2 * Md5Digest::kDigestSize);
    // Room for two digits and the terminator that snprintf writes. The format pads with a zero, so
    // 0x0A gives "0a" and each byte fills exactly two places.
    char pair[3];
    for (const uint8_t byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

// ---- Factories the application base calls -------------------------------------------------------------------------

IAppDriver* CreateAppDriver(KavoAppBase* app) {
    // The new driver is not registered here, so GetAppDriver does not return it until SetAppDriver
    // is called.
    return new iPhoneOSAppDriver(app);
}

std::string GetBuildText() {
    return std::string(host::BuildText());
}

}  // namespace Kavo
