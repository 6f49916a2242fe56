// The application's side of the achievements: their words, the log-in to the game service, and the reports that
// every save of the player sends it.
#include <string>

#include "framework/foundation/Log.h"
#include "framework/platform/ios/gamecenter/GameCenterBridge.h"
#include "game/achievements/AchievementTable.h"
#include "game/app/FenkApp.h"
#include "game/app/GameMode.h"
#include "game/engine/StringTable.h"

using namespace Kavo::GameCenterBridge;

namespace {

constexpr int32_t kFinishedAdventuresForSecondLife = 2;

/// A profile's record of a mode: the records are kept by mode number less one.
int32_t ModeRecord(const PlayerProfile& player, GameMode mode) {
    // Mode 1 is in slot 0, so the mode must be at least 1; zero would wrap to a huge index.
    return player.modeRecords[size_t(int32_t(mode) - 1)];
}

/// The scores a save reports, in the order the service receives them; a score below its floor is not sent.
struct ScoreReport {
    const char* category;
    // The floor itself is still sent, so a floor of 1 holds back zero and INT32_MIN lets any value
    // through.
    int32_t floor;
    // A plain function pointer is enough because the lambdas below capture nothing, which also
    // lets the table be constexpr.
    int32_t (*value)(const PlayerProfile&);
};
constexpr GameMode kLastStandEndlessMode = static_cast<GameMode>(127);
// For the time, 42570 ms is sent as 4257, while a missing record becomes -1 and falls below the
// floor of 0. SurvivalEndless also has floor 0, so its zero is sent, unlike the other mode
// records.
constexpr std::array kScoreReports = {
    ScoreReport{LeaderboardCategory::RivuvovKilled, INT32_MIN, [](const PlayerProfile& p) { return p.rivuvovKilled; }},
    // Hundredths of a second, truncated.
    ScoreReport{LeaderboardCategory::Peking, 0,
                [](const PlayerProfile& p) { return p.bestTimeMs >= 1 ? p.bestTimeMs / 10 : -1; }},
    ScoreReport{LeaderboardCategory::IZombieEndless, 1,
                [](const PlayerProfile& p) { return ModeRecord(p, GameMode::IZombieEndless); }},
    ScoreReport{LeaderboardCategory::VaseBreakerEndless, 1,
                [](const PlayerProfile& p) { return ModeRecord(p, GameMode::VaseBreakerEndless); }},
    ScoreReport{LeaderboardCategory::SurvivalEndless, 0,
                [](const PlayerProfile& p) { return ModeRecord(p, GameMode::SurvivalEndlessPool); }},
    ScoreReport{LeaderboardCategory::LastStandEndless, 1,
                [](const PlayerProfile& p) { return ModeRecord(p, kLastStandEndlessMode); }},
};

// The cast checks no range; callers must pass 0 to kAchievementIdCount - 1.
AchievementId Id(int32_t index) {
    return static_cast<AchievementId>(index);
}

}  // namespace

// The result is built from a C string, so the table must not give null for an index used here.
std::string FenkApp::GetAchievementGameCenterId(int32_t index) const {
    return AchievementServiceId(Id(index));
}

int32_t FenkApp::GetAchievementIconId(int32_t index) const {
    return AchievementIconId(Id(index));
}

std::wstring FenkApp::GetAchievementTitle(int32_t index) const {
    return StringTable::Translate(AchievementTitleKey(Id(index)));
}

std::wstring FenkApp::GetAchievementDescription(int32_t index) const {
    return StringTable::Translate(AchievementDescriptionKey(Id(index)));
}

// Player number 7 becomes "P7". Setting and removing a player both build the id here, so they name
// the same one.
std::string FenkApp::GameServicePlayerId(const PlayerProfile& player) {
    return "P" + std::to_string(player.id);
}

void FenkApp::SyncGameServicePlayer() {
    if (mPlayerInfo == nullptr) {
        GameCenterSetLocalPlayer("", L"");
        return;
    }
    std::wstring alias;
    // Going through uint8_t keeps bytes above 127 positive: 0xE9 becomes 233. A character of
    // several bytes becomes several wide ones.
    for (char c : mPlayerInfo->name) alias.push_back(wchar_t(uint8_t(c)));  // the name's bytes, widened one by one
    GameCenterSetLocalPlayer(GameServicePlayerId(*mPlayerInfo), alias);
}

// Takes the profile as an argument, so it need not be the current player.
void FenkApp::ForgetGameServicePlayer(const PlayerProfile& player) {
    GameCenterRemovePlayer(GameServicePlayerId(player));
}

void FenkApp::DescribeLeaderboards() {
    for (const char* category : LeaderboardCategory::kAll) {
        // The string key is the category in square brackets, such as [LEADERBOARD_PEKING_HD].
        const std::wstring key =
            L"[" + std::wstring(category, category + std::char_traits<char>::length(category)) + L"]";
        // The last argument is true for the one category that holds a time; comparing through
        // std::string compares the text, not the pointers.
        GameCenterDescribeCategory(category, StringTable::Translate(key),
                                   std::string(category) == LeaderboardCategory::Peking);
    }
}

// With no player there is nothing to save, which counts as success. A failed save is returned to
// the caller but does not hold back the reports, which use the profile in memory.
bool FenkApp::SaveProfileAndReport() {
    if (mPlayerInfo == nullptr) return true;
    const bool saved = mPlayerInfo->Save();
    if (!saved && !mProfileSaveFailureLogged) Kavo::LogLine("The player's profile could not be saved");
    // Logs once per run of failures: after fail, fail, success, fail, the first and the last are
    // logged.
    mProfileSaveFailureLogged = !saved;
    // The service must know the current player before the reports below are sent.
    SyncGameServicePlayer();
    ReportEarnedIds();
    for (const ScoreReport& report : kScoreReports) {
        const int32_t value = report.value(*mPlayerInfo);
        if (value >= report.floor) GameCenterReportScore(value, report.category);
    }
    return saved;
}

// Needs a player; both callers test for one first. Earned ids are sent again on each call, with no
// memory here of earlier reports.
void FenkApp::ReportEarnedIds() {
    for (int32_t index = 0; index < kAchievementIdCount; ++index) {
        if (mPlayerInfo->achievementsEarned[size_t(index)])
            GameCenterReportAchievement(GetAchievementGameCenterId(index));
    }
}

void FenkApp::ReportAllAchievements() {
    if (mPlayerInfo == nullptr) return;
    SyncGameServicePlayer();
    ReportEarnedIds();
    // Comes after the reports, so the mark covers ids already handed over.
    GameCenterMarkAchievementsSynced();
}

// Returns true just on the call that grants the achievement; either flag already set makes it
// false. Nothing is saved or reported here, so the flag goes out with the next
// SaveProfileAndReport.
bool FenkApp::CheckFirstLevelAchievement() {
    if (mPlayerInfo == nullptr) return false;
    const auto secondLife = size_t(AchievementId::SecondOpinion);
    if (mPlayerInfo->adventureCompletions < kFinishedAdventuresForSecondLife) return false;
    if (mPlayerInfo->achievementsShown[secondLife] || mPlayerInfo->achievementsEarned[secondLife]) return false;
    mPlayerInfo->achievementsEarned[secondLife] = true;
    return true;
}

// True means the service is available and a log-in has been requested, now or earlier, not that it
// succeeded. Later calls still refresh the player but ask again only when forced.
bool FenkApp::AuthenticateGameCenter(bool force) {
    if (!GameCenterIsAvailable()) return false;
    SyncGameServicePlayer();
    if (!mGameCenterLoginRequested || force) GameCenterAuthenticate(LeaderboardCategory::RivuvovKilled);
    mGameCenterLoginRequested = true;
    return true;
}
