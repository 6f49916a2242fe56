/*
 * Drives the tower through scripted runs of the whole application, and a test passes when RunChild
 * returns 0. A test hands AfterLoading a list of steps; it waits for loading, makes sure there is
 * a current player, then queues one step at a time on the host's script and ends with a close.
 * Steps share state through the application object, so a later step sees the kills, sign-in and
 * open tower an earlier one left. Reports and sign-ins are answered by the game service on a later
 * turn, which is why the tests that need those answers spread their work over several steps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/platform/ios/KavoApplicationDelegate.h"
#include "framework/platform/ios/gamecenter/GameCenterBridge.h"
#include "framework/platform/ios/gamecenter/SystemLeaderboardView.h"
#include "framework/resources/ResourceManager.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/ScrollWidget.h"
#include "game/achievements/AchievementTable.h"
#include "game/achievements/leaderboard/Leaderboard.h"
#include "game/app/FenkApp.h"
#include "game/app/ProfileMgr.h"
#include "game/board/MessageWidget.h"
#include "generated/resources/ResourceCatalogue.h"
#include "generated/resources/ResourceHandles.h"
#include "host/core/GameService.h"
#include "host/headless/HeadlessHost.h"
#include "tests/framework/graphics/support/SizedImage.h"
#include "tests/game/support/RunningGame.h"

// The zombie tower on the real application over the headless host, with the game service's local store.

using namespace Kavo::GameCenterBridge;

namespace {

/// Counts what the platform tells the application of its focus.
class FocusCountingApp : public FenkApp {
public:
    // Counts first and then forwards, so the game still reacts to the loss of focus as it would
    // without the counter.
    void ApplicationWillResignActive() override {
        ++resigned;
        FenkApp::ApplicationWillResignActive();
    }
    void ApplicationDidBecomeActive() override {
        ++activated;
        FenkApp::ApplicationDidBecomeActive();
    }
    // Static, so a step can zero and read the counters by class name. They add up from the start
    // of the run, so a test zeroes them just before the change it wants to count.
    inline static int resigned = 0;
    inline static int activated = 0;
};

/// The script's time now: the host's script counts milliseconds from the clock's start, not the clock's reading.
uint64_t ScriptNowMs(host::HeadlessHost& headless) {
    // Whole milliseconds, rounded down: 1,999,999 ns elapsed gives 1. Use this for times passed to
    // At, which counts from the same start.
    return headless.Clock().ElapsedNs() / 1'000'000;
}

// A step takes the application by reference when it runs, not when the list is built, so a test
// may describe its steps before there is an application to act on.
template <class App>
using Step = std::function<void(App&)>;

/// Runs the steps one after another, `gapMs` of the loop's time apart, the first once loading has finished, with
/// the player Ann current and no screen shown; then closes the run.
template <class App>
void AfterLoading(host::HeadlessHost& headless, App*& app, std::vector<Step<App>> steps, uint64_t gapMs = 60) {
    // The steps run from the script after this function has returned, so the list and the two
    // functions below are static to outlive the call. A second call with the same App type
    // replaces them, so one run can hold one list.
    static std::vector<Step<App>> pending;
    pending = std::move(steps);
    static std::function<void(size_t)> run;
    // Captures the caller's app pointer by reference and reads it at each step; the host and that
    // pointer must therefore outlive the run.
    run = [&headless, &app, gapMs](size_t next) {
        // The close is queued a full gap after the last step, so input that step scheduled a
        // millisecond or two ahead is still handled. With three steps and a gap of 60 ms they run
        // at t, t + 60 and t + 120, and the close comes at t + 180. An empty list just closes.
        if (next == pending.size()) {
            headless.At(ScriptNowMs(headless) + gapMs, host::script::Close{});
            return;
        }
        pending[next](*app);
        // The next step is queued after this one returns, so the two never overlap and the loop
        // turns between them. A failed ASSERT leaves just its own step; the later steps and the
        // close still follow.
        headless.At(ScriptNowMs(headless) + gapMs, host::script::Call{[next] { run(next + 1); }});
    };
    // Looks for the end of loading by queueing itself again, rather than blocking, since the loop
    // has to keep turning for the loading to finish.
    static std::function<void(uint64_t)> wait;
    wait = [&headless, &app](uint64_t at) {
        headless.At(at, host::script::Call{[&headless, &app, at] {
                        // The loading runs as the title would start it, with no screen drawn meanwhile: every
                        // frame here is drawn in memory.
                        if (!app->mLoadingThreadStarted) app->StartLoadingThread();
                        // Repeated at every look, including the one that finds loading finished,
                        // so the first step starts with the screens closed.
                        app->CloseScreens();
                        if (!app->mLoaded) {
                            // The next look is counted from the planned time of this one, not from
                            // the clock.
                            wait(at + RunningGameTiming::kLookAgainMs);
                            return;
                        }
                        // A player who is already current is kept. Tests that expect the name Ann
                        // therefore rely on the run starting without one.
                        if (app->mPlayerInfo == nullptr) app->mPlayerInfo = app->mProfileMgr->AddProfile("Ann");
                        // The first step runs inside this very call, with no gap before it.
                        run(0);
                    }});
    };
    wait(RunningGameTiming::kFirstLookMs);
}

/// Two other players of this machine with their kills, in the store before the game starts.
void StoreOtherPlayers(host::HeadlessHost& headless) {
    // Queued at 1 ms. Call this ahead of AfterLoading, so the scores are there when the player
    // first signs in.
    headless.At(1, host::script::Call{[&headless] {
                    host::GameService& service = headless.GetGameService();
                    // A score is credited to whoever is the local player at that moment, so the
                    // identity has to be set before each report; swapping the order would give 900
                    // to the wrong player.
                    service.SetLocalPlayer("P900", "Bea");
                    service.ReportScore(LeaderboardCategory::RivuvovKilled, 900);
                    service.SetLocalPlayer("P5000", "Cid");
                    service.ReportScore(LeaderboardCategory::RivuvovKilled, 5000);
                    service.SetLocalPlayer("", "");
                }});
}

/// The signs as the tower shows them: the line and the score, top of the tower first.
std::vector<std::pair<std::wstring, std::wstring>> Signs(const Leaderboard& tower) {
    std::vector<std::pair<std::wstring, std::wstring>> signs;
    // Keeps the order of Rows, which the expected lists depend on. Rows that are not valid have no
    // sign and are left out, so an index into this result is not an index into Rows.
    for (const LeaderboardRow& row : tower.Rows()) {
        if (row.valid) signs.emplace_back(Leaderboard::SignLine(row.rank, row.name, nullptr), row.scoreText);
    }
    return signs;
}

// Overwrites the count rather than adding to it: 1,000 followed by 30,000 leaves 30,000. An open
// tower is not rebuilt here, so the tests set the kills first and show the tower afterwards.
void SetKills(FenkApp& app, int32_t kills) {
    app.mPlayerInfo->rivuvovKilled = kills;
    EXPECT_TRUE(app.SaveProfileAndReport());
}

using KavoTest::SizedImage;  // a destination of the screen's size whose pixels nothing reads

// The template argument picks the application class, and with it the type the steps receive; the
// focus test needs its own fixture to get at the counters.
class LeaderboardRun : public RunningGame<FenkApp> {};
class LeaderboardFocusRun : public RunningGame<FocusCountingApp> {};

TEST_F(LeaderboardRun, TheTowerHasASegmentPer150ZombiesUpTo200WithTheTopperAndItsSkyOnTop) {
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, FenkApp*& app) {
                  AfterLoading<FenkApp>(
                      headless, app, {[](FenkApp& a) {
                          struct Case {
                              int32_t kills;
                              int32_t segments;
                              size_t decorations;
                          };
                          // Segments are kills divided by 150, rounded down and capped at 200: 149
                          // gives 0, 150 gives 1, 9,600 gives 64 and 30,000 gives exactly 200. Two
                          // million would give 13,333 without the cap, and must match the 30,000
                          // case in decorations too.
                          for (const Case c : {Case{149, 0, 78}, Case{150, 1, 78}, Case{9600, 64, 118},
                                               Case{30000, 200, 5558}, Case{2000000, 200, 5558}}) {
                              SCOPED_TRACE(c.kills);
                              a.mPlayerInfo->rivuvovKilled = c.kills;
                              // Built after the kills are set, because the constructor sizes the
                              // tower from them. It lives on the stack, so each case starts with a
                              // fresh one.
                              Leaderboard tower(&a);
                              EXPECT_EQ(tower.SegmentCount(), c.segments);
                              EXPECT_EQ(tower.Decorations().size(), c.decorations);
                              // The picture's height is read below for a full tower, so a null
                              // handle has to end the step here.
                              ASSERT_NE(IMAGE_LEADERBOARD_ZOMBIE_PILE_TOPPER, nullptr);
                              // The scene is the stack over the foot screen; a full stack carries the topper over a
                              // margin of 249 pixels.
                              int32_t stack = 0;
                              // Each segment adds its picture's height less 162 pixels, and all
                              // count with the height of picture 1A. For a height h, 64 segments
                              // make a stack of 64 × (h − 162).
                              for (int32_t i = 0; i < c.segments; ++i) {
                                  stack +=
                                      GetResourceById(ResourceId::IMAGE_LEADERBOARD_ZOMBIE_PILE_1A)->GetHeight() - 162;
                              }
                              if (c.segments == 200)
                                  stack += IMAGE_LEADERBOARD_ZOMBIE_PILE_TOPPER->GetHeight() - 162 + 249;
                              // The height never falls below 768. With no segments the sum is 0 +
                              // 768 − 120 = 648, so the floor applies; it stops mattering once the
                              // stack exceeds 120 pixels.
                              EXPECT_EQ(tower.mHeight, std::max(stack + 768 - 120, 768));
                              if (c.segments == 200) {
                                  // The star field, drawn first, lies behind everything else in the sky.
                                  EXPECT_EQ(tower.Decorations().front().kind, DecorationKind::Star);
                                  size_t active = 0;
                                  for (const LeaderboardDecoration& d : tower.Decorations()) active += d.active ? 1 : 0;
                                  EXPECT_EQ(active, c.decorations) << "every band shows on a full tower";
                              }
                          }
                          // Cleared last, since the cases above write the kills through this
                          // pointer. A tower without a player must still build, with no segments
                          // and no signs.
                          a.mPlayerInfo = nullptr;
                          Leaderboard bare(&a);
                          EXPECT_EQ(bare.SegmentCount(), 0);
                          EXPECT_TRUE(Signs(bare).empty());
                      }});
              }),
              0);
}

// Three steps: sign in, report and sign in again, then look at the tower. The second half repeats
// the report and the sign-in with enough kills for a full tower, and looks once more.
TEST_F(LeaderboardRun, SignsRankTheShownPlayersAnewAndHideThoseAheadUntilTheTowerIsFull) {
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, FenkApp*& app) {
                  StoreOtherPlayers(headless);
                  using Signs_t = std::vector<std::pair<std::wstring, std::wstring>>;
                  AfterLoading<FenkApp>(
                      headless, app,
                      {[](FenkApp& a) { EXPECT_TRUE(a.AuthenticateGameCenter(false)); },
                       // Reports reach the service once the player is signed in; the next sign-in loads them.
                       [](FenkApp& a) {
                           SetKills(a, 1000);
                           EXPECT_TRUE(a.AuthenticateGameCenter(true));
                       },
                       [](FenkApp& a) {
                           // Checked a step after the sign-in was asked for, because the answer
                           // does not arrive within the asking step.
                           ASSERT_EQ(GameCenterGetAuthStatus(), 1);
                           a.ShowLeaderboard();
                           ASSERT_NE(a.mLeaderboard, nullptr);
                           // Ann's 1,000 kills make 6 segments, so the tower is not full. Cid,
                           // ahead with 5,000, gets no sign, and the ranks count among the signs
                           // shown: Ann is 1 here although she is second in the store.
                           EXPECT_EQ(Signs(*a.mLeaderboard), (Signs_t{{L"1. Ann", L"1,000"}, {L"2. Bea", L"900"}}));
                           const int32_t local = a.mLeaderboard->LocalRow();
                           // Must be checked before the cast below, where a negative index would
                           // turn into a huge one.
                           ASSERT_GE(local, 0);
                           EXPECT_EQ(a.mLeaderboard->Rows()[size_t(local)].name, L"Ann");
                           // The tower opens at its foot.
                           EXPECT_EQ(a.mLeaderboard->Depth(), a.mLeaderboard->FootDepth());
                           a.CloseLeaderboard();
                           // 30,000 / 150 = 200 segments, a full tower, so this time nobody is
                           // hidden. The tower was closed first, and the next ShowLeaderboard
                           // builds one from the new count.
                           SetKills(a, 30000);
                           EXPECT_TRUE(a.AuthenticateGameCenter(true));
                       },
                       [](FenkApp& a) {
                           a.ShowLeaderboard();
                           EXPECT_EQ(Signs(*a.mLeaderboard),
                                     (Signs_t{{L"1. Ann", L"30,000"}, {L"2. Cid", L"5,000"}, {L"3. Bea", L"900"}}));
                           // Signs never overlap: each hangs at least a sign's height below the one above.
                           int32_t last = -1000000;
                           // Relies on the rows running from top to bottom. The starting value
                           // lies far above any sign, so the first valid row passes at whatever
                           // height it hangs, and the others are measured against the valid row
                           // before them.
                           for (const LeaderboardRow& row : a.mLeaderboard->Rows()) {
                               if (!row.valid) continue;
                               EXPECT_GE(row.signY, last + IMAGE_LEADERBOARD_LEADERBOARD_SIGN->GetHeight());
                               last = row.signY;
                           }
                           a.CloseLeaderboard();
                       }});
              }),
              0);
}

TEST_F(LeaderboardRun, ALongNameIsCutToItsBoxAndANameIsNeverAFormat) {
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, FenkApp*& app) {
                  AfterLoading<FenkApp>(
                      headless, app, {[](FenkApp& a) {
                          Leaderboard tower(&a);  // loads the fonts' group with the tower's
                          Kavo::Font* font = FONT_HOUSEOFTERROR16;
                          ASSERT_NE(font, nullptr);
                          const std::wstring cut = Leaderboard::SignLine(3, std::wstring(60, L'W'), font);
                          // Without three characters, the subtraction below would wrap around and
                          // substr would throw.
                          ASSERT_GE(cut.size(), 3u);
                          EXPECT_EQ(cut.substr(cut.size() - 3), L"...");
                          EXPECT_EQ(cut.substr(0, 4), L"3. W");
                          // The limit is on the text before the dots, not on the dots as well. At
                          // a scale of 0.85 in a box 240 wide, that text may measure at most about
                          // 282 pixels unscaled.
                          EXPECT_LE(float(font->StringWidth(cut.substr(0, cut.size() - 3))), 0.85f * 240.0f);
                          // The name has to come back letter for letter. Used as a format string
                          // it would ask for arguments that nobody passes, and %n would even write
                          // to memory.
                          EXPECT_EQ(Leaderboard::SignLine(12, L"%s%n%d", font), L"12. %s%n%d");
                      }});
              }),
              0);
}

TEST_F(LeaderboardRun, WithoutAServiceTheServiceAndSurvivalTabsAreMissingAndOnlyBackWorks) {
    // Set before RunChild, so that the run starts with this setting.
    options.settings.emplace_back("drivers.ios.game_service", "none");
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, FenkApp*& app) {
                  AfterLoading<FenkApp>(headless, app,
                                        {[](FenkApp& a) {
                                             // SetKills expects the save to succeed, so this also
                                             // checks that a missing service does not make saving
                                             // fail.
                                             SetKills(a, 1000);
                                             a.ShowLeaderboard();
                                             const Leaderboard& tower = *a.mLeaderboard;
                                             for (const LeaderboardTab& tab : LeaderboardTabs()) {
                                                 SCOPED_TRACE(int(tab.id));
                                                 Kavo::ButtonWidget* button = tower.TabButton(tab.id);
                                                 // These two tabs have no button at all, so the null
                                                 // check must come before any look at mDisabled.
                                                 if (tab.id == LeaderboardTabId::ServiceView ||
                                                     tab.id == LeaderboardTabId::SurvivalEndless) {
                                                     EXPECT_EQ(button, nullptr);
                                                     continue;
                                                 }
                                                 ASSERT_NE(button, nullptr);
                                                 EXPECT_EQ(button->mDisabled, tab.id != LeaderboardTabId::Back);
                                             }
                                             // The profile alone makes the one sign.
                                             EXPECT_EQ(Signs(tower).size(), 1u);
                                         },
                                         [](FenkApp& a) {
                                             // Drawn by now: a tab that cannot reach the service says so.
                                             a.mLeaderboard->ButtonDepress(int(LeaderboardTabId::RivuvovKilled));
                                             EXPECT_TRUE(a.IsDialogOpen(58));
                                             a.KillDialog(58);
                                             a.CloseLeaderboard();
                                         }});
              }),
              0);
}

// All in one step, so the loop draws no frame in between and the test alone decides when the tower
// counts as drawn.
TEST_F(LeaderboardRun, ReleasesBeforeTheFirstDrawAreIgnoredThenBackReturnsToTheMenu) {
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, FenkApp*& app) {
                  AfterLoading<FenkApp>(
                      headless, app, {[](FenkApp& a) {
                          a.ShowLeaderboard();  // asks for the sign-in, which answers on a later turn
                          Leaderboard& tower = *a.mLeaderboard;
                          // The same call as the one near the end of the step. The draw between
                          // them is what makes the second one take effect.
                          tower.ButtonDepress(int(LeaderboardTabId::Back));
                          EXPECT_NE(a.mLeaderboard, nullptr) << "not drawn yet";
                          SizedImage screen(a.mWidth, a.mHeight);
                          Kavo::Graphics g(&screen);
                          tower.Draw(&g);
                          // Not signed in yet while the service needs no network: a tab asks again, and says nothing.
                          a.mGameCenterLoginRequested = false;
                          // The flag was cleared just above, so finding it set again shows that
                          // this press asked for the sign-in, not the opening of the tower.
                          tower.ButtonDepress(int(LeaderboardTabId::Peking));
                          EXPECT_TRUE(a.mGameCenterLoginRequested);
                          EXPECT_FALSE(a.IsDialogOpen(58));
                          EXPECT_EQ(Kavo::KavoApplicationDelegate::sharedAppDelegate()->leaderboardViewController(),
                                    nullptr);
                          tower.ButtonDepress(int(LeaderboardTabId::Back));
                          // Back drops the application's tower, so the reference taken above must
                          // not be used from here on.
                          EXPECT_EQ(a.mLeaderboard, nullptr);
                          EXPECT_NE(a.mGameSelector, nullptr);
                          a.KillGameSelector();
                      }});
              }),
              0);
}

// Two runs over the same store: the first earns the achievement, the second starts anew and reads
// what the service kept.
TEST_F(LeaderboardRun, ScrollingUpIntoSpaceEarnsTheTowerAchievementOnceWithItsNotice) {
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, FenkApp*& app) {
                  AfterLoading<FenkApp>(headless, app,
                                        {[](FenkApp& a) { a.AuthenticateGameCenter(false); },
                                         [](FenkApp& a) {
                                             const auto space = size_t(AchievementId::UndeadSpace);
                                             // Too short a tower never reaches space, however far it is scrolled.
                                             SetKills(a, 65 * 150);
                                             a.ShowLeaderboard();
                                             // Scrolling alone grants nothing; the check happens
                                             // in Update. Both are called by hand because the
                                             // whole step runs within one turn of the loop.
                                             a.mLeaderboardScroller->ScrollToMin(false);
                                             a.mLeaderboard->Update();
                                             EXPECT_FALSE(a.mPlayerInfo->achievementsEarned[space]);
                                             a.CloseLeaderboard();

                                             // The smallest tower whose space lies above a whole screen: 67 segments.
                                             SetKills(a, 67 * 150);
                                             a.ShowLeaderboard();
                                             Leaderboard& tower = *a.mLeaderboard;
                                             // Tall enough, but still at the foot: this shows that
                                             // the height of the tower does not suffice and that
                                             // the scroll position counts.
                                             tower.Update();
                                             EXPECT_FALSE(a.mPlayerInfo->achievementsEarned[space]) << "at the foot";
                                             a.mLeaderboardScroller->ScrollToMin(false);
                                             tower.Update();
                                             EXPECT_TRUE(a.mPlayerInfo->achievementsEarned[space]);
                                             EXPECT_TRUE(a.mPlayerInfo->achievementsShown[space]);
                                             const MessageWidget* notice = tower.Notice();
                                             ASSERT_NE(notice, nullptr);
                                             EXPECT_EQ(notice->GetText(),
                                                       L"Achievement: " + a.GetAchievementTitle(int32_t(space)));
                                             tower.Update();
                                             // The same pointer as before means that the second
                                             // Update, still in space, made no new notice.
                                             EXPECT_EQ(tower.Notice(), notice) << "granted once";
                                             // Saved and reported before the run closes, so the
                                             // second run can find the achievement with the
                                             // service.
                                             EXPECT_TRUE(a.SaveProfileAndReport());
                                             // The notice goes after its 200 draws.
                                             SizedImage screen(a.mWidth, a.mHeight);
                                             Kavo::Graphics g(&screen);
                                             // The notice survives kNoticeDraws draws and goes
                                             // with the one after: still there after draw 200,
                                             // gone at draw 201. It is counted in draws, not in
                                             // time.
                                             for (int draw = 0; draw < Leaderboard::kNoticeDraws; ++draw)
                                                 tower.DrawOverlay(&g);
                                             EXPECT_NE(tower.Notice(), nullptr);
                                             tower.DrawOverlay(&g);
                                             EXPECT_EQ(tower.Notice(), nullptr);
                                             a.CloseLeaderboard();
                                         }});
              }),
              0);
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, FenkApp*&) {
                  headless.At(100, host::script::Call{[&headless] {
                                  // The cast is unchecked and holds only while the run uses the
                                  // local store, so this test must leave the game service setting
                                  // alone.
                                  auto& service = static_cast<host::LocalGameService&>(headless.GetGameService());
                                  // One player, because this test does not store the other two;
                                  // the index below depends on it.
                                  ASSERT_EQ(service.Players().size(), 1u);
                                  // Compares the whole list, so a second entry for the same
                                  // achievement would fail as well.
                                  EXPECT_EQ(service.Players()[0].achievements,
                                            std::vector<std::string>{"ACHIEVEMENT_UNDEAD_SPACE_HD"});
                              }});
                  headless.At(200, host::script::Close{});
              }),
              0);
}

TEST_F(LeaderboardRun, ClosingReleasesWhatOpeningLoaded) {
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, FenkApp*& app) {
                  AfterLoading<FenkApp>(
                      headless, app, {[](FenkApp& a) {
                          // A full tower, so that opening it also loads the group for the greatest
                          // height, which each round checks.
                          SetKills(a, 30000);
                          const char* groups[] = {"Leaderboards", "Leaderboards_Leaderboard_4444",
                                                  "Leaderboards_Leaderboard_8888", "Selector_Backgrounds",
                                                  "Selector_Achievements_Hole"};
                          // Opening lets the menu's pictures go: the first round settles that, the next ten must
                          // leave everything as it was.
                          const auto round = [&a] {
                              a.ShowLeaderboard();
                              EXPECT_TRUE(a.mResourceManager->IsGroupLoaded("Leaderboards_Leaderboard_8888"));
                              a.CloseLeaderboard();
                              // All rounds run inside one step, so the delete list is emptied by
                              // hand; otherwise closed widgets could still hold their pictures
                              // when the groups and images are counted.
                              a.ProcessSafeDeleteList();
                          };
                          round();
                          std::vector<bool> before;
                          // The state is recorded rather than expected to be unloaded, so a group
                          // that the game keeps for other reasons does not fail the test.
                          for (const char* group : groups) before.push_back(a.mResourceManager->IsGroupLoaded(group));
                          const size_t shared = a.GetSharedImageCount();
                          // Ten rounds make a small leak plain: one shared image left behind per
                          // round would show as ten.
                          for (int rounds = 0; rounds < 10; ++rounds) round();
                          std::vector<bool> after;
                          for (const char* group : groups) after.push_back(a.mResourceManager->IsGroupLoaded(group));
                          EXPECT_EQ(after, before);
                          EXPECT_EQ(a.GetSharedImageCount(), shared);
                      }});
              }),
              0);
}

TEST_F(LeaderboardFocusRun, ATabOpensTheServiceViewOverStoppedFramesAndATapClosesIt) {
    ASSERT_EQ(RunChild([](host::HeadlessHost& headless, FocusCountingApp*& app) {
                  StoreOtherPlayers(headless);
                  // Static, because one step writes it and later steps read it, after the
                  // enclosing lambda has returned.
                  static uint32_t updatesWhenShown = 0;
                  AfterLoading<FocusCountingApp>(
                      headless, app,
                      {[](FocusCountingApp& a) { a.AuthenticateGameCenter(false); },
                       [](FocusCountingApp& a) {
                           SetKills(a, 1000);
                           a.AuthenticateGameCenter(true);
                       },
                       [](FocusCountingApp& a) { a.ShowLeaderboard(); },
                       [](FocusCountingApp& a) {
                           // Focus changes from the start of the run are dropped here, so the
                           // counts below belong to the view alone.
                           FocusCountingApp::resigned = FocusCountingApp::activated = 0;
                           a.mLeaderboard->ButtonDepress(int(LeaderboardTabId::RivuvovKilled));
                           const auto* view =
                               Kavo::KavoApplicationDelegate::sharedAppDelegate()->leaderboardViewController();
                           ASSERT_NE(view, nullptr);
                           EXPECT_EQ(view->Title(), "Zombies Felled");
                           // Unlike the tower's signs, the service's view lists everybody with the
                           // rank in the store, so Cid leads although Ann's tower would hide him.
                           EXPECT_EQ(view->Lines(),
                                     (std::vector<std::wstring>{L"1. Cid 5,000", L"2. Ann 1,000", L"3. Bea 900"}));
                           EXPECT_EQ(FocusCountingApp::resigned, 1);
                           // Kept for the next step, a gap of 60 ms later, which would find a
                           // larger count if frames had gone on.
                           updatesWhenShown = a.mUpdateCount;
                       },
                       [](FocusCountingApp& a) {
                           EXPECT_EQ(a.mUpdateCount, updatesWhenShown) << "the game's frames stop";
                           ASSERT_NE(Kavo::KavoApplicationDelegate::sharedAppDelegate()->leaderboardViewController(),
                                     nullptr);
                           // Press and release fall 1 and 2 ms ahead, well inside the 60 ms gap,
                           // so the tap is over before the next step looks.
                           sHost->At(ScriptNowMs(*sHost) + 1, host::script::TouchDown{0, {500, 400}});
                           sHost->At(ScriptNowMs(*sHost) + 2, host::script::TouchUp{0, {500, 400}});
                       },
                       [](FocusCountingApp& a) {
                           EXPECT_EQ(Kavo::KavoApplicationDelegate::sharedAppDelegate()->leaderboardViewController(),
                                     nullptr);
                           EXPECT_GT(a.mUpdateCount, updatesWhenShown);
                           // Exactly one loss and one return of focus for the whole visit: the
                           // closing tap must not be reported as another loss.
                           EXPECT_EQ(FocusCountingApp::resigned, 1);
                           EXPECT_EQ(FocusCountingApp::activated, 1);
                           EXPECT_NE(a.mLeaderboard, nullptr) << "the tower is still there";
                           // The service's own view of every category shows each one's best.
                           GameCenterShowLeaderboard(L"");
                           const auto* all =
                               Kavo::KavoApplicationDelegate::sharedAppDelegate()->leaderboardViewController();
                           ASSERT_NE(all, nullptr);
                           // Guards the index below; an empty list ends the step here instead of
                           // reading past its end.
                           ASSERT_FALSE(all->Lines().empty());
                           EXPECT_EQ(all->Lines()[0], L"Zombies Felled: 1. Cid 5,000");
                           // Closes the view by key this time, where the first was closed by a
                           // tap. The last step is there to give the key its turn before the
                           // result is checked.
                           sHost->At(ScriptNowMs(*sHost) + 1, host::script::Key{host::Key::Escape, true});
                       },
                       [](FocusCountingApp&) {
                           EXPECT_EQ(Kavo::KavoApplicationDelegate::sharedAppDelegate()->leaderboardViewController(),
                                     nullptr);
                       }});
              }),
              0);
}

}  // namespace
