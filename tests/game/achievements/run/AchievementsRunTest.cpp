/*
 * Plays timed scripts against the application in child processes and checks how achievements and
 * scores travel from the profile to the game service. A script logs in first and acts in a later
 * step, because the answer to a log-in arrives on a later turn of the loop. Saving a profile then
 * reports its earned ids and scores. Several tests start a second process to read back what the
 * first one stored. Others stay within one run, for the rules of the second life and of the race
 * down the hole.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/online/KavoTracker.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/gamecenter/GameCenterBridge.h"
#include "framework/widgets/ScrollWidget.h"
#include "game/achievements/AchievementTable.h"
#include "game/achievements/AchievementsWidget.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/ProfileMgr.h"
#include "game/board/MessageWidget.h"
#include "game/engine/StringTable.h"
#include "host/core/GameService.h"
#include "host/core/Log.h"
#include "host/headless/HeadlessHost.h"
#include "tests/game/achievements/run/HoleFixture.h"
#include "tests/game/support/RunningGame.h"

// The real application on the headless host, each run a process of its own; the store it leaves is read back by
// the next process, as the player's next start would.

namespace fs = std::filesystem;
using namespace Kavo::GameCenterBridge;

namespace {

class AchievementsRun : public RunningGame<FenkApp> {};

/// A player's record in the store, by category and id.
struct Record {
    std::map<std::string, int64_t> scores;
    std::vector<std::string> achievements;
};

// Flattens the stored players into a map keyed by alias. Players with the same alias would share
// one entry, their scores merged and the later achievements replacing the earlier, so the tests
// use distinct names.
std::map<std::string, Record> RecordsByAlias(const host::LocalGameService& service) {
    std::map<std::string, Record> records;
    for (const host::StoredPlayer& player : service.Players()) {
        // The lookup creates the entry even for a player without scores or achievements, so the
        // size of the map counts the aliases.
        Record& record = records[player.alias];
        for (const host::StoredScore& score : player.scores) record.scores[score.category] = score.value;
        record.achievements = player.achievements;
    }
    return records;
}

TEST_F(AchievementsRun, EverySaveReportsTheEarnedIdsAndTheScoresOfTheProfile) {
    // A result of 0 is the child's success. The script steps take the application pointer by
    // reference and so read it when they run, not when they are set up.
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, FenkApp*& app) {
                  headless.At(100, host::script::Call{[&app] {
                                  app->mPlayerInfo = app->mProfileMgr->AddProfile("Fresh");
                                  // This only starts the log-in. The status is read in the step at
                                  // 200, after the loop has had turns to deliver the answer.
                                  EXPECT_TRUE(app->AuthenticateGameCenter(false));
                              }});
                  headless.At(200, host::script::Call{[&app] {
                                  ASSERT_EQ(GameCenterGetAuthStatus(), 1);
                                  // Makes the named profile current, reusing it if it exists, as
                                  // Fresh does from the first step; then applies the changes and
                                  // saves.
                                  auto save = [&app](const char* name, const std::function<void(PlayerProfile&)>& set) {
                                      PlayerProfile* known = app->mProfileMgr->GetProfile(name);
                                      app->mPlayerInfo = known != nullptr ? known : app->mProfileMgr->AddProfile(name);
                                      ASSERT_NE(app->mPlayerInfo, nullptr);
                                      set(*app->mPlayerInfo);
                                      EXPECT_TRUE(app->SaveProfileAndReport());
                                  };
                                  save("Fresh", [](PlayerProfile&) {});
                                  // Times are reported in hundredths, rounded down: 7 milliseconds
                                  // become 0, which is still a score, and 65478 become 6547.
                                  save("Seven", [](PlayerProfile& p) { p.bestTimeMs = 7; });
                                  save("Long", [](PlayerProfile& p) { p.bestTimeMs = 65478; });
                                  // Neither -1 nor 0 counts as a time, so no score in that
                                  // category may appear for these two, unlike for Seven.
                                  save("None", [](PlayerProfile& p) { p.bestTimeMs = -1; });
                                  save("Zero", [](PlayerProfile& p) { p.bestTimeMs = 0; });
                                  save("Earned", [](PlayerProfile& p) {
                                      // Two separate indices, to show that the report picks
                                      // exactly the earned entries and sends them in table order.
                                      p.achievementsEarned[0] = p.achievementsEarned[5] = true;
                                      p.rivuvovKilled = 1234;
                                  });
                                  save("IZombie", [](PlayerProfile& p) { p.modeRecords[68] = 3; });
                              }});
                  headless.At(300, host::script::Close{});
              }),
              0);
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, FenkApp*&) {
                  headless.At(100, host::script::Call{[&headless] {
                                  // The list of stored players is read through the local service
                                  // class, so the cast needs a run that uses this service.
                                  auto& service = static_cast<host::LocalGameService&>(headless.GetGameService());
                                  auto records = RecordsByAlias(service);
                                  // These two categories are reported on each save, even at zero;
                                  // the others appear only once the profile has something to show.
                                  const std::map<std::string, int64_t> base = {
                                      {LeaderboardCategory::RivuvovKilled, 0},
                                      {LeaderboardCategory::SurvivalEndless, 0}};
                                  auto with = [&base](const char* category, int64_t value) {
                                      // Works on a copy, so the base map stays the same for the
                                      // other players. A category that is already in it, such as
                                      // RivuvovKilled, has its value replaced.
                                      auto scores = base;
                                      scores[category] = value;
                                      return scores;
                                  };
                                  EXPECT_EQ(records["Fresh"].scores, base);
                                  EXPECT_TRUE(records["Fresh"].achievements.empty());
                                  EXPECT_EQ(records["Seven"].scores, with(LeaderboardCategory::Peking, 0));
                                  EXPECT_EQ(records["Long"].scores, with(LeaderboardCategory::Peking, 6547));
                                  EXPECT_EQ(records["None"].scores, base);
                                  EXPECT_EQ(records["Zero"].scores, base);
                                  EXPECT_EQ(records["Earned"].achievements,
                                            (std::vector<std::string>{"ACHIEVEMENT_HOME_SECURITY_HD",
                                                                      "ACHIEVEMENT_ROLL_SOME_HEADS_HD"}));
                                  EXPECT_EQ(records["Earned"].scores, with(LeaderboardCategory::RivuvovKilled, 1234));
                                  EXPECT_EQ(records["IZombie"].scores, with(LeaderboardCategory::IZombieEndless, 3));
                                  // One alias for each of the seven saved names. An additional one
                                  // would mean that a score went to some other player.
                                  EXPECT_EQ(records.size(), 7u);
                              }});
                  headless.At(200, host::script::Close{});
              }),
              0);
}

TEST_F(AchievementsRun, WithoutAServiceNothingIsStoredAndTheProfileSavesAlike) {
    // Set before the first child starts, and it applies to the second child as well.
    options.settings.emplace_back("drivers.ios.game_service", "none");
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, FenkApp*& app) {
                  headless.At(100, host::script::Call{[&app] {
                                  app->mPlayerInfo = app->mProfileMgr->AddProfile("Ann");
                                  app->mPlayerInfo->coins = 77;
                                  // With no service the request is refused at once, and no pending
                                  // log-in is noted that a later step might wait for.
                                  EXPECT_FALSE(app->AuthenticateGameCenter(false));
                                  EXPECT_FALSE(app->mGameCenterLoginRequested);
                                  EXPECT_EQ(GameCenterGetAuthStatus(), 0);
                                  // The result speaks for the profile, not for the report: saving
                                  // succeeds although there is nobody to report to.
                                  EXPECT_TRUE(app->SaveProfileAndReport());
                                  app->mProfileMgr->Save();
                                  // The coins and the current player have to be on disk before the
                                  // close, since the next process expects to start with both.
                                  app->WriteToRegistry();
                              }});
                  headless.At(200, host::script::Close{});
              }),
              0);
    bool storeFound = false;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Matches by the start of the name in any folder, so a store with a longer ending would be
        // found too.
        storeFound = storeFound || entry.path().filename().string().rfind("gameservice.dat", 0) == 0;
    }
    EXPECT_FALSE(storeFound);
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, FenkApp*& app) {
                  headless.At(100, host::script::Call{[&app] {
                                  ASSERT_NE(app->mPlayerInfo, nullptr);
                                  EXPECT_EQ(app->mPlayerInfo->coins, 77);
                              }});
                  headless.At(200, host::script::Close{});
              }),
              0);
}

TEST_F(AchievementsRun, TheLogInAsksOnceUnlessForcedAndItsLoadsFollowOnLaterTurnsInOrder) {
    // A score of another player is there before the start, so the loads reach the aliases.
    fs::create_directories(root / "user");
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, FenkApp*&) {
                  headless.At(100, host::script::Call{[&headless] {
                                  host::GameService& service = headless.GetGameService();
                                  service.SetLocalPlayer("P77", "Other");
                                  service.ReportScore(LeaderboardCategory::RivuvovKilled, 900);
                                  // Flushed before the process closes, because the next one has
                                  // only the stored data to go by.
                                  service.Flush();
                              }});
                  headless.At(200, host::script::Close{});
              }),
              0);
    ASSERT_EQ(
        RunChild([](host::HeadlessHost& headless, FenkApp*& app) {
            // Static, because the log sink and the posted steps run after this setup function has
            // returned. Each run is a process of its own, so the values do not reach other tests.
            static int asked = 0;
            static std::vector<std::string> turns;
            // Counts answers by the callback's name in the log, which makes the number of log-ins
            // visible from outside.
            host::SetLogSink([](std::string_view line) {
                if (line.find("appGameCenterAuthenticationFinished") != std::string_view::npos) ++asked;
            });
            headless.At(100, host::script::Call{[&app, &headless] {
                            app->mPlayerInfo = app->mProfileMgr->AddProfile("Ann");
                            EXPECT_TRUE(app->AuthenticateGameCenter(false));
                            // The second unforced request also answers true but starts nothing
                            // new; the count at 200 is still 1.
                            EXPECT_TRUE(app->AuthenticateGameCenter(false));
                            EXPECT_EQ(GameCenterGetAuthStatus(), 0) << "the answer never comes inline";
                            // One look per turn of the loop, each posting the next.
                            static std::function<void(int)> look;
                            // Writes one entry per loop turn: the status digit, then A, L and N
                            // for loaded achievements, leaderboards and aliases. It posts the next
                            // look instead of calling it, since a direct call would take all the
                            // looks in a single turn.
                            look = [&headless](int left) {
                                turns.push_back(std::to_string(GameCenterGetAuthStatus()) +
                                                (Kavo::KavoTracker::isGameCenterAchievementsLoaded() ? "A" : "-") +
                                                (Kavo::KavoTracker::isGameCenterLeaderboardsLoaded() ? "L" : "-") +
                                                (Kavo::KavoTracker::isGameCenterAliasLoaded() ? "N" : "-"));
                                if (left > 0) headless.GetRunLoop().Post([left] { look(left - 1); });
                            };
                            // Counting down from 4 to 0 gives five looks. Posted after the log-in
                            // request, the first one already finds the answer.
                            headless.GetRunLoop().Post([] { look(4); });
                        }});
            headless.At(200, host::script::Call{[&app] {
                            EXPECT_EQ(asked, 1);
                            // The log-in is done on the first look, achievements and leaderboards
                            // follow on the second, and aliases only on the fourth.
                            EXPECT_EQ(turns, (std::vector<std::string>{"1---", "1AL-", "1AL-", "1ALN", "1ALN"}));
                            EXPECT_EQ(GameCenterGetNumLoadedScores(), 1);
                            // The first number is the row and the second the column: 4 holds the
                            // alias and 5 the score.
                            EXPECT_EQ(GameCenterGetScoreString(LeaderboardCategory::RivuvovKilled, 0, 4), L"Other");
                            EXPECT_EQ(GameCenterGetScoreValue(LeaderboardCategory::RivuvovKilled, 0, 5), 900);
                            // Row 1 is past the single loaded score and answers -1. The local
                            // player's index is -1 as well, because Ann has no score in the
                            // category.
                            EXPECT_EQ(GameCenterGetScoreValue(LeaderboardCategory::RivuvovKilled, 1, 5), -1);
                            EXPECT_EQ(GameCenterGetLocalPlayerIndex(LeaderboardCategory::RivuvovKilled), -1);
                            EXPECT_TRUE(app->AuthenticateGameCenter(true));
                        }});
            // Checked in a later step, since the forced request is not answered inline either.
            headless.At(300, host::script::Call{[] { EXPECT_EQ(asked, 2); }});
            headless.At(400, host::script::Close{});
        }),
        0);
}

TEST_F(AchievementsRun, TheSecondLifeIsEarnedOnceForAPlayerWhoFinishedTheAdventureTwice) {
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, FenkApp*& app) {
                  headless.At(100, host::script::Call{[&app] {
                                  const auto secondLife = size_t(AchievementId::SecondOpinion);
                                  PlayerProfile* player = app->mPlayerInfo = app->mProfileMgr->AddProfile("Ann");
                                  player->adventureCompletions = 1;
                                  // One completed adventure is not enough, so nothing is earned
                                  // and the call answers false.
                                  EXPECT_FALSE(app->CheckFirstLevelAchievement());
                                  player->adventureCompletions = 2;
                                  // True means that it was earned by this very call. The earned
                                  // mark is set while the shown mark stays clear, and a repeated
                                  // call answers false.
                                  EXPECT_TRUE(app->CheckFirstLevelAchievement());
                                  EXPECT_TRUE(player->achievementsEarned[secondLife]);
                                  EXPECT_FALSE(player->achievementsShown[secondLife]);
                                  EXPECT_FALSE(app->CheckFirstLevelAchievement());

                                  PlayerProfile* shown = app->mPlayerInfo = app->mProfileMgr->AddProfile("Bob");
                                  shown->adventureCompletions = 2;
                                  // Shown without being earned is enough to block it: the call
                                  // answers false and leaves the earned mark clear.
                                  shown->achievementsShown[secondLife] = true;
                                  EXPECT_FALSE(app->CheckFirstLevelAchievement());
                                  EXPECT_FALSE(shown->achievementsEarned[secondLife]);
                              }});
                  headless.At(200, host::script::Close{});
              }),
              0);
}

using achievements_test::Hole;

TEST_F(AchievementsRun, TheRaceDownTheHoleEarnsThePageAchievementWithinTheLimitOrTheRecord) {
    // One race: the profile before it, the elapsed time, and the state, best time and notice
    // expected after it.
    struct Case {
        const char* name;
        bool earned;
        // Best time in milliseconds before the race, where -1 stands for none.
        int32_t record;
        uint32_t elapsed;
        Kavo::HoleRunState state;
        int32_t best;
        const wchar_t* notice;  // string key of the notice's text, none when the run failed
    };
    // Two rules apply. Until the achievement is earned, the time must be at most 70000, so 70001
    // fails. Once it is earned, the time must be no slower than the record, so 50000 against 50000
    // passes and 50001 fails. If it is earned but no record is kept, even 99000 counts.
    const Case cases[] = {
        {"first run at the limit", false, -1, 70000, Kavo::HoleRunState::Record, 70000, L"[ACHIEVEMENT_GRANTED]"},
        {"first run a millisecond late", false, -1, 70001, Kavo::HoleRunState::Failed, -1, nullptr},
        {"equal to the record", true, 50000, 50000, Kavo::HoleRunState::Record, 50000, L"[SCROLL_ACHIEVEMENT_BEATEN]"},
        {"slower than the record", true, 50000, 50001, Kavo::HoleRunState::Failed, 50000, nullptr},
        {"no record kept", true, -1, 99000, Kavo::HoleRunState::Record, 99000, L"[SCROLL_ACHIEVEMENT_BEATEN]"},
    };
    ASSERT_EQ(RunChild([&cases](host::HeadlessHost& headless, FenkApp*& app) {
                  headless.At(100, host::script::Call{[&app] {
                                  app->mPlayerInfo = app->mProfileMgr->AddProfile("Racer1");
                                  EXPECT_TRUE(app->AuthenticateGameCenter(false));
                              }});
                  // The notices' words come with the loading: the race starts once it has finished.
                  WhenLoaded(headless, app, 200, [&] {
                      const auto peking = size_t(AchievementId::Peking);
                      int players = 0;
                      for (const Case& c : cases) {
                          SCOPED_TRACE(c.name);
                          // Each case gets a player of its own, so no record carries over. Racer1
                          // exists already from the log-in step, hence the lookup before adding.
                          const std::string name = "Racer" + std::to_string(++players);
                          PlayerProfile* known = app->mProfileMgr->GetProfile(name);
                          PlayerProfile* player = app->mPlayerInfo =
                              known != nullptr ? known : app->mProfileMgr->AddProfile(name);
                          // Both marks start out equal, as if an earlier award had also been
                          // announced.
                          player->achievementsEarned[peking] = player->achievementsShown[peking] = c.earned;
                          player->bestTimeMs = c.record;
                          Hole hole(*app, headless);
                          hole.Race(c.elapsed);
                          EXPECT_EQ(hole.page->State(), c.state);
                          EXPECT_EQ(player->bestTimeMs, c.best);
                          // A failed run never takes the achievement away, and a first success,
                          // recognised here by its notice, grants it.
                          EXPECT_EQ(player->achievementsEarned[peking], c.earned || c.notice != nullptr);
                          // Stops here on a mismatch, because the checks below read through the
                          // notice pointer.
                          ASSERT_EQ(hole.page->Notice() != nullptr, c.notice != nullptr);
                          if (c.notice == nullptr) continue;
                          EXPECT_TRUE(player->achievementsShown[peking]);
                          // The first award names the achievement: its translated title replaces
                          // the token in the translated sentence. A beaten record uses its
                          // sentence as it is.
                          const std::wstring granted =
                              ReplaceTokenWithString(StringTable::Translate(L"[ACHIEVEMENT_GRANTED]"), L"{ACHIEVEMENT}",
                                                     StringTable::Translate(L"[ACHIEVEMENT_PEKING_TITLE]"));
                          EXPECT_EQ(hole.page->Notice()->GetText(),
                                    c.earned ? StringTable::Translate(c.notice) : granted);
                          EXPECT_EQ(hole.page->NoticeDrawsLeft(), Kavo::AchievementsWidget::kNoticeDraws);
                      }
                      // The last case leaves Racer5 current, so the logged-in player is put back
                      // before the run ends.
                      app->mPlayerInfo = app->mProfileMgr->GetProfile("Racer1");
                  });
              }),
              0);
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, FenkApp*&) {
                  headless.At(100, host::script::Call{[&headless] {
                                  auto& service = static_cast<host::LocalGameService&>(headless.GetGameService());
                                  auto records = RecordsByAlias(service);
                                  // The first case finished in 70000 milliseconds, reported as
                                  // 7000 hundredths.
                                  EXPECT_EQ(records["Racer1"].scores[LeaderboardCategory::Peking], 7000);
                                  EXPECT_EQ(records["Racer1"].achievements,
                                            std::vector<std::string>{"ACHIEVEMENT_DOWN_HOLE_HD"});
                                  // Uses count because a lookup with brackets would create the
                                  // very entry whose absence is checked.
                                  EXPECT_EQ(records.count("Racer2"), 0u);  // nothing to report: never saved
                              }});
                  headless.At(200, host::script::Close{});
              }),
              0);
}

TEST_F(AchievementsRun, ARunEndsAfterTenSecondsWithoutATouchAndOnlyStartsNearTheTop) {
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, FenkApp*& app) {
                  headless.At(100, host::script::Call{[&] {
                                  app->mPlayerInfo = app->mProfileMgr->AddProfile("Idle");
                                  Hole hole(*app, headless);
                                  hole.Touch();
                                  ASSERT_EQ(hole.page->State(), Kavo::HoleRunState::Running);
                                  const uint32_t started = hole.page->RunStartTime();
                                  // One step deeper than 100, the last depth at which a touch
                                  // starts a run.
                                  hole.ScrollTo(101);
                                  hole.Wait(1000);
                                  hole.Touch();  // deeper than 100: the run goes on from its start
                                  EXPECT_EQ(hole.page->RunStartTime(), started);
                                  // The idle time counts from the last touch: 11000 milliseconds
                                  // have passed since the start, but exactly 10000 since the touch
                                  // at depth 101, and the limit itself is still allowed.
                                  hole.Wait(10000);
                                  hole.page->Update();
                                  EXPECT_EQ(hole.page->State(), Kavo::HoleRunState::Running);
                                  // One millisecond more passes the limit. The run ends in Update,
                                  // so the page is updated before its state is read.
                                  hole.Wait(1);
                                  hole.page->Update();
                                  EXPECT_EQ(hole.page->State(), Kavo::HoleRunState::Failed);
                                  // The back area plays its sound and starts nothing.
                                  hole.page->SetState(Kavo::HoleRunState::Idle);
                                  // At depth 0 an ordinary touch would start a run, so staying
                                  // idle is due to the back area alone.
                                  hole.ScrollTo(0);
                                  // One unit in from the corner keeps the point inside the area.
                                  hole.page->MouseDown(HoleBackArea.x + 1, HoleBackArea.y + 1, 1);
                                  EXPECT_EQ(hole.page->State(), Kavo::HoleRunState::Idle);
                                  // A touch that ends near the visible top scrolls back and gives the run up.
                                  hole.Touch();
                                  // The height of 10 is what matters here, being close to the top
                                  // of the visible part.
                                  hole.page->MouseUp(500, 10, 1);
                                  EXPECT_EQ(hole.page->State(), Kavo::HoleRunState::Failed);
                              }});
                  headless.At(200, host::script::Close{});
              }),
              0);
}

}  // namespace
