/*
 * Signs the local player in and loads the service's data as a chain of steps, each posted to a
 * later turn of the main loop. Sign-in starts the achievement and title loads, the titles lead to
 * the scores, and the scores lead to the players' aliases. Results are cached in members, and row
 * queries read only that cache, so they answer empty or -1 until the chain has got that far. Score
 * requests and score lists sit in two vectors matched by index, which each change must keep
 * aligned.
 */
#include "framework/platform/ios/gamecenter/KavoGameCenter.h"

#include <algorithm>
#include <cstdlib>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/StringUtils.h"
#include "framework/online/KavoTracker.h"
#include "framework/platform/ios/KavoDevice.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "host/core/GameService.h"
#include "host/core/Host.h"
#include "host/core/Log.h"

namespace Kavo {

namespace {

constexpr const char* kBackEndKey = "drivers.ios.game_service";
constexpr int kFirstSupportedModel = 3;  // models 0-2 predate the service
constexpr int32_t kTopScores = 30;
/// The sign-in's failure while this machine has no player chosen.
constexpr int32_t kNoLocalPlayerError = 2;

/// Runs `work` on a later turn of the main loop, unless a Reset came in between.
template <typename Work>
void Later(Work work) {
    host::Host* host = GetHost();
    // Without a host the work is dropped, and no completion reaches the tracker.
    if (host == nullptr) return;
    const uint64_t generation = KavoGameCenter::Generation();
    host->GetRunLoop().Post([generation, work = std::move(work)]() mutable {
        // Work posted at generation 4 does nothing once Reset has raised the count to 5. Otherwise
        // an old completion would fill the fresh state.
        if (KavoGameCenter::sharedInstance().Generation() != generation) return;
        work();
    });
}

/// Compares dotted version texts numerically, part by part ("10.0" is above "4.1"); missing parts count 0.
bool VersionAtLeast(const std::string& version, const std::string& least) {
    const char* a = version.c_str();
    const char* b = least.c_str();
    for (int part = 0; part < 4; ++part) {
        char* endA = nullptr;
        char* endB = nullptr;
        const long valueA = std::strtol(a, &endA, 10);
        const long valueB = std::strtol(b, &endB, 10);
        // The first differing part decides: "4" against "4.1" ties on 4, then compares 0 with 1
        // and fails; "4.1.3" against "4.1" wins on 3 against 0.
        if (valueA != valueB) return valueA > valueB;
        // At the end of the text the pointer stays put, so the next strtol finds no digits and
        // gives 0 for the missing part.
        a = *endA == '.' ? endA + 1 : endA;
        b = *endB == '.' ? endB + 1 : endB;
    }
    return true;
}

std::string FormatValue(int64_t value) {
    // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude of 2^63
    // has no signed form.
    const uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    std::string text;
    for (wchar_t c : FormatUIntWithSeparators(magnitude)) text.push_back(char(c));
    return value < 0 ? "-" + text : text;
}

}  // namespace

KavoGameCenter& KavoGameCenter::sharedInstance() {
    static KavoGameCenter instance;  // made once, under the language's own lock
    return instance;
}

GameServiceBackEnd KavoGameCenter::BackEnd() {
    if (mBackEndChosen) return mBackEnd;
    // The first question settles the answer. If it comes before the application exists, Local
    // stays and the setting is not read later, unless Reset clears the choice or SetBackEnd
    // replaces it.
    mBackEndChosen = true;
    mBackEnd = GameServiceBackEnd::Local;
    if (gAppBase == nullptr) return mBackEnd;
    std::string value;
    for (wchar_t c : gAppBase->GetString(kBackEndKey, L"local")) value.push_back(char(c));
    if (value == "none") {
        mBackEnd = GameServiceBackEnd::None;
    } else if (value != "local") {
        // An unknown value turns the service off instead of falling back to "local". It is logged
        // once, since the choice is kept.
        host::Log(std::string("Unknown game service \"") + value + "\" in " + kBackEndKey + "; none is used");
        mBackEnd = GameServiceBackEnd::None;
    }
    return mBackEnd;
}

void KavoGameCenter::SetBackEnd(GameServiceBackEnd backEnd) {
    mBackEndChosen = true;
    mBackEnd = backEnd;
}

// Fetched anew at each use and not stored, because the back end may change between two turns.
// Callers must test for null.
host::GameService* KavoGameCenter::Service() {
    if (BackEnd() != GameServiceBackEnd::Local) return nullptr;
    host::Host* host = GetHost();
    return host == nullptr ? nullptr : &host->GetGameService();
}

bool KavoGameCenter::isGameCenterAvailable() {
    if (Service() == nullptr) return false;  // "none": the service's classes are missing
    // -1 means not asked yet; afterwards 0 or 1 is kept, so the version text is parsed once.
    if (mOsVersionSupported < 0) mOsVersionSupported = VersionAtLeast(GetSystemVersionText(), "4.1") ? 1 : 0;
    return KavoDevice::getDeviceModel() >= kFirstSupportedModel && mOsVersionSupported == 1;
}

void KavoGameCenter::authenticateLocalPlayer(const std::string& category) {
    Later([this, category] {
        host::GameService* service = Service();
        // A missing service and an empty local player end in the same error, and nothing is
        // loaded.
        if (service == nullptr || service->LocalPlayer().empty()) {
            KavoTracker::appGameCenterAuthenticationFinished(
                GameCenterError{kNoLocalPlayerError, "The requested operation could not be completed because no "
                                                     "player is signed in."});
            return;
        }
        KavoTracker::appGameCenterAuthenticationFinished(std::nullopt);
        // Must be set before loadCategoryTitles, which returns at once while it is false and would
        // end the chain there.
        mAuthenticated = true;
        loadAchievements();
        loadCategoryTitles(category);
    });
}

void KavoGameCenter::reportAchievementWithIdentifier(const std::string& identifier) {
    // Reports made before the sign-in has completed are dropped, not kept for later.
    if (!mAuthenticated) return;
    if (host::GameService* service = Service()) service->ReportAchievement(identifier);
}

void KavoGameCenter::reportScore(int64_t value, const std::string& category) {
    if (!mAuthenticated) return;
    host::GameService* service = Service();
    if (service == nullptr) return;
    service->ReportScore(category, value);
    host::Log("High Score Reported sucessfully!\n");
}

void KavoGameCenter::loadAchievements() {
    Later([this] {
        KavoTracker::appDidLoadGameCenterAchievements();
        host::GameService* service = Service();
        if (service == nullptr) return;
        // Merges into what is already known: duplicates collapse, and ids from an earlier load
        // stay until resetAchievements or Reset.
        for (const std::string& id : service->LoadAchievements()) mAchievements[id] = true;
    });
}

void KavoGameCenter::loadCategoryTitles(const std::string& category) {
    if (!mAuthenticated) return;
    Later([this, category] {
        KavoTracker::appDidLoadGameCenterLeaderboards();
        host::GameService* service = Service();
        if (service == nullptr) {
            host::Log("loadCategoryTitles Failed! Error the game service is gone\n");
            return;
        }
        for (const auto& [name, title] : service->Categories()) mLeaderboardTitles[name] = title;
        // Only the requests are cleared. The reload below then takes index 0 and inserts its list
        // in front of the older ones, so request 0 and list 0 belong together again.
        mLeaderboardsContent.clear();
        reloadHighScoresForCategory(category);
    });
}

void KavoGameCenter::reloadHighScoresForCategory(const std::string& category) {
    if (!mAuthenticated) return;
    const Request request{category, 1, kTopScores};
    // Taken before the push, so the request and its empty list get the same slot: with two of
    // each, both go to index 2. The min below keeps the insert position within the score vector if
    // that is shorter.
    const size_t index = mLeaderboardsContent.size();
    mLeaderboardsContent.push_back(request);
    mLeaderboardsScores.insert(mLeaderboardsScores.begin() +
                                   std::ptrdiff_t(std::min(index, mLeaderboardsScores.size())),
                               std::vector<Score>());
    // The request is captured by value, as the vector holding it may be cleared or grow before
    // this runs.
    Later([this, request] {
        host::Log("Reloading highscores leaderboard: " + request.category + " error: (null)\n");
        std::vector<Score> scores;
        if (host::GameService* service = Service()) {
            for (const host::ServiceScore& score :
                 service->LoadScores(request.category, request.first, request.length)) {
                scores.push_back(Score{request.category, score.player, score.value, score.rank});
            }
        }
        reloadScoresComplete(request, std::move(scores));
    });
}

void KavoGameCenter::reloadScoresComplete(const Request& request, std::vector<Score> scores) {
    // An empty answer keeps the list already in the slot and ends the chain, so no alias load
    // follows and the tracker is not told of one.
    if (scores.empty()) return;
    // Looks the slot up by category, since indexes may have shifted since the request was posted.
    // If a category was requested twice, the first slot is filled, the same one ListOf reads.
    auto it = std::find_if(mLeaderboardsContent.begin(), mLeaderboardsContent.end(),
                           [&](const Request& known) { return known.category == request.category; });
    if (it == mLeaderboardsContent.end()) return;
    const size_t index = size_t(it - mLeaderboardsContent.begin());
    if (index >= mLeaderboardsScores.size()) mLeaderboardsScores.resize(index + 1);
    std::vector<std::string> players;
    // The names are collected before the scores are moved away on the next step.
    for (const Score& score : scores) players.push_back(score.player);
    mLeaderboardsScores[index] = std::move(scores);
    mapPlayerIDstoPlayersAlias(players);
}

void KavoGameCenter::mapPlayerIDstoPlayersAlias(const std::vector<std::string>& players) {
    Later([this, players] {
        std::string list;
        for (const std::string& player : players) list += (list.empty() ? "" : ", ") + player;
        host::Log("MapPlayerIDstoPlayersAlias. PlayerIDs: (" + list + "), error: (null)\n");
        // Only the aliases of the latest list are kept. Players who appear only in another
        // category's list then have an empty alias.
        mPlayersAlias.clear();
        if (host::GameService* service = Service()) {
            for (const std::string& player : players) {
                mPlayersAlias[player] = service->Alias(player);
                host::Log("MapPlayerIDtoPlayer. PlayerID: " + player + ", error: (null)\n");
            }
        }
        KavoTracker::appDidLoadGameCenterAlias();
    });
}

void KavoGameCenter::resetAchievements() {
    if (!mAuthenticated) return;
    if (host::GameService* service = Service()) service->ClearAchievements();
    // The cached ids go even when there is no service to clear.
    mAchievements.clear();
}

void KavoGameCenter::launchGameCenter() {
    static bool logged = false;
    if (!logged) host::Log("The game service has no application of its own to open");
    logged = true;
}

bool KavoGameCenter::isGameCenterAchievementAvailable(const std::string& identifier) const {
    return mAchievements.count(identifier) != 0;
}

const std::vector<KavoGameCenter::Score>* KavoGameCenter::ListOf(const std::string& category) const {
    if (mLeaderboardsScores.empty()) return nullptr;
    for (size_t i = 0; i < mLeaderboardsContent.size(); ++i) {
        if (mLeaderboardsContent[i].category != category) continue;
        // The pointer leads into mLeaderboardsScores, so a reload or Reset can invalidate it; use
        // it at once and do not store it.
        return i < mLeaderboardsScores.size() ? &mLeaderboardsScores[i] : nullptr;
    }
    return nullptr;
}

const std::vector<KavoGameCenter::Score>* KavoGameCenter::getScoresForLeaderboard(size_t index) const {
    return index < mLeaderboardsScores.size() ? &mLeaderboardsScores[index] : nullptr;
}

std::string KavoGameCenter::getGKScoreString(const std::string& category, int row, int kind) const {
    const std::vector<Score>* list = ListOf(category);
    // Rows count from 0, while the ranks in a request start at 1.
    if (list == nullptr || row < 0 || size_t(row) >= list->size()) return {};
    const Score& score = (*list)[size_t(row)];
    // Kinds 2 and 5 are numbers and come from getGKScoreVal, so they give an empty text here.
    switch (kind) {
        case 0:
            return FormatValue(score.value);
        case 1:
            return score.category;
        case 3:
            return score.player;
        case 4:
            return getGKScorePlayerAlias(score.player);
        default:
            return {};
    }
}

int64_t KavoGameCenter::getGKScoreVal(const std::string& category, int row, int kind) const {
    const std::vector<Score>* list = ListOf(category);
    if (list == nullptr || row < 0 || size_t(row) >= list->size()) return -1;
    const Score& score = (*list)[size_t(row)];
    if (kind == 5) return score.value;
    if (kind == 2) return score.rank;
    return -1;
}

std::string KavoGameCenter::getGKScorePlayerAlias(const std::string& player) const {
    auto it = mPlayersAlias.find(player);
    return it == mPlayersAlias.end() ? std::string() : it->second;
}

// Answers a row index, not a rank, and searches only the loaded rows: a player ranked below the 30
// requested gets -1.
int KavoGameCenter::getLocalPlayerIndex(const std::string& category) const {
    if (!mAuthenticated) return -1;
    const std::vector<Score>* list = ListOf(category);
    host::Host* host = GetHost();
    if (list == nullptr || host == nullptr) return -1;
    const std::string& local = host->GetGameService().LocalPlayer();
    for (size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i].player == local) return int(i);
    }
    return -1;
}

void KavoGameCenter::Reset() {
    *this = KavoGameCenter();
    // The count is static, so the assignment above does not touch it. Raising it makes all work
    // posted earlier stale.
    ++sGeneration;
}

}  // namespace Kavo
