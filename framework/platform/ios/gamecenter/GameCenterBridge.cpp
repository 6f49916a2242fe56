/*
 * Forwards the game's calls to the KavoGameCenter singleton, the tracker, the device and the
 * application delegate. Many calls check availability first and give a neutral answer (0, -1,
 * empty text) or do nothing without it. Calls that set up players and categories skip that check
 * and go straight to the host's service when there is one. Text is converted at this border
 * between the game's wide strings and the service's UTF-8.
 */
#include "framework/platform/ios/gamecenter/GameCenterBridge.h"

#include "framework/foundation/StringUtils.h"
#include "framework/online/KavoTracker.h"
#include "framework/platform/ios/KavoApplicationDelegate.h"
#include "framework/platform/ios/KavoDevice.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/gamecenter/KavoGameCenter.h"
#include "host/core/GameService.h"
#include "host/core/Host.h"

namespace Kavo::GameCenterBridge {

namespace {

KavoGameCenter& Center() {
    return KavoGameCenter::sharedInstance();
}

constexpr const char* kAuthErrorKey = "kGameCenterAuthError";
constexpr char32_t kReplacement = 0xFFFD;

std::string NarrowToUtf8(const std::wstring& text);

}  // namespace

std::wstring WidenServiceText(const std::string& text) {
    std::wstring wide;
    const char* at = text.data();
    const char* end = at + text.size();
    while (at < end) {
        uint32_t code = 0;
        if (DecodeUtf8Char(&at, size_t(end - at), &code) == 0 || code > 0x10FFFF) {
            wide.push_back(wchar_t(kReplacement));
            // A refused byte is skipped singly, so the loop moves on and two refused bytes in a
            // row give two replacement characters. For a value above 0x10FFFF the code relies on
            // the decoder having already moved `at` past it.
            if (code == 0 || code <= 0x10FFFF) ++at;
            continue;
        }
        // Relies on a wchar_t that holds a whole code point, as the 32-bit one on Apple's
        // platforms does; no surrogate pairs are made.
        wide.push_back(wchar_t(code));
    }
    return wide;
}

namespace {

std::string NarrowToUtf8(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        uint32_t code = uint32_t(c);
        // Surrogates have no valid UTF-8 form, so each half of a pair becomes its own U+FFFD. A
        // negative wchar_t turns into a huge unsigned value and is replaced too.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = kReplacement;
        AppendUtf8Char(out, code);
    }
    return out;
}

}  // namespace

bool GameCenterIsAvailable() {
    return Center().isGameCenterAvailable();
}

bool GameCenterIsAuthenticated() {
    return Center().isAuthenticated();
}

void GameCenterAuthenticate(const std::string& category) {
    if (GameCenterIsAvailable()) Center().authenticateLocalPlayer(category);
}

int GameCenterGetAuthStatus() {
    return GameCenterIsAvailable() ? KavoTracker::getGameCenterAuthenticationStatus() : 0;
}

void GameCenterClearAuthError() {
    if (host::Host* host = GetHost()) host->GetPreferences().WriteInteger(GetBundleIdentifier(), kAuthErrorKey, 0);
}

void GameCenterReportAchievement(const std::string& identifier) {
    // Passing this check is not enough: KavoGameCenter drops achievements and scores until the
    // sign-in has completed, and does not queue them.
    if (identifier.empty() || !GameCenterIsAvailable()) return;
    Center().reportAchievementWithIdentifier(identifier);
}

void GameCenterReportScore(int32_t score, const std::string& category) {
    if (GameCenterIsAvailable()) Center().reportScore(int64_t(score), category);
}

bool GameCenterAchievementsLoaded() {
    return KavoTracker::isGameCenterAchievementsLoaded();
}

void GameCenterMarkAchievementsSynced() {
    KavoTracker::appDidSyncWithGameCenterAchievements();
}

// Counts score lists, empty ones included, not the rows inside them.
int GameCenterGetNumLoadedScores() {
    return Center().getNumLoadedScores();
}

std::wstring GameCenterGetScoreString(const std::string& category, int row, int kind) {
    if (!GameCenterIsAvailable()) return {};
    return WidenServiceText(Center().getGKScoreString(category, row, kind));
}

int64_t GameCenterGetScoreValue(const std::string& category, int row, int kind) {
    // -1 covers an unavailable service, a row that does not exist and a kind without a number.
    return GameCenterIsAvailable() ? Center().getGKScoreVal(category, row, kind) : -1;
}

int GameCenterGetLocalPlayerIndex(const std::string& category) {
    return GameCenterIsAvailable() ? Center().getLocalPlayerIndex(category) : -1;
}

bool DeviceConnectedToNetwork() {
    // Asks for the back end, not the service, so "local" counts as connected even without a host.
    if (Center().BackEnd() == GameServiceBackEnd::Local) return true;
    return KavoDevice::connectedToNetwork();
}

int DeviceGetModelNumber() {
    return KavoDevice::getDeviceModel();
}

void GameCenterSetLocalPlayer(const std::string& identifier, const std::wstring& alias) {
    // Has to happen before the posted sign-in runs, because that fails while the service's local
    // player is empty.
    if (host::GameService* service = Center().Service()) service->SetLocalPlayer(identifier, NarrowToUtf8(alias));
}

void GameCenterRemovePlayer(const std::string& identifier) {
    if (host::GameService* service = Center().Service()) service->RemovePlayer(identifier);
}

void GameCenterDescribeCategory(const std::string& category, const std::wstring& title, bool lowestFirst) {
    if (host::GameService* service = Center().Service()) {
        // The wrapper copies titles only in loadCategoryTitles, so a category described after that
        // step is missing from its titles until the next load.
        service->DescribeCategory(category, NarrowToUtf8(title), lowestFirst);
    }
}

void GameCenterShowLeaderboard(const std::wstring& category) {
    if (!GameCenterIsAvailable()) return;
    if (KavoApplicationDelegate* delegate = KavoApplicationDelegate::sharedAppDelegate()) {
        delegate->showGameCenterLeaderboard(category);
    }
}

void GameCenterFlush() {
    if (host::GameService* service = Center().Service()) service->Flush();
}

}  // namespace Kavo::GameCenterBridge
