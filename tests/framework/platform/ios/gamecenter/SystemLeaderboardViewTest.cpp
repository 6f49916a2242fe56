/*
 * Runs the leaderboard view against a real LocalGameService that keeps its scores in a temporary
 * file. The fixture gives the service two ways to be controlled: queued work runs at once on the
 * calling thread, and the time comes from a member that tests move forward. Tests report scores
 * for several players, then build a fresh view, load it and compare its lines as text. Time
 * filtering, ranking, number format and alias decoding are thus checked together.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/platform/ios/gamecenter/SystemLeaderboardView.h"
#include "host/core/GameService.h"

// The service's own leaderboard view over a store of this machine's players whose clock the test turns.

namespace {

namespace fs = std::filesystem;
using Kavo::SystemLeaderboardView;

constexpr int64_t kDay = 24 * 60 * 60;
constexpr const char* kKills = "LEADERBOARD_RIVUVOV_KILLED_HD";
constexpr const char* kTime = "LEADERBOARD_PEKING_HD";

class ViewOverStore : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side from sharing one store.
        path = fs::temp_directory_path() / ("fenk-view-" + std::to_string(::getpid()) + ".dat");
        fs::remove(path);
        // Work runs inside the call that submits it, so there is nothing to wait for. The clock
        // reads `now` through `this` on each call, so a change to it takes effect without
        // rebuilding the service.
        service = std::make_unique<host::LocalGameService>(
            path.string(), [](std::function<void()> work) { work(); }, [this] { return now; });
        service->DescribeCategory(kKills, "Zombies Felled", false);
        // True ranks lower values first: further down, 5012 beats 6547 in this category.
        service->DescribeCategory(kTime, "Down the Hole", true);
    }
    void TearDown() override {
        // The service goes first, so that it no longer exists when its file is removed.
        service.reset();
        fs::remove(path);
    }
    void Report(const char* player, const std::string& alias, const char* category, int64_t value) {
        service->SetLocalPlayer(player, alias);
        service->ReportScore(category, value);
    }
    std::vector<std::wstring> Shown(const std::string& category, SystemLeaderboardView::TimeScope scope) {
        SystemLeaderboardView view;
        view.setCategory(category);
        view.setTimeScope(scope);
        view.Load(service.get());
        // The title is kept in the fixture as a side effect, so a test must read it before its
        // next call to Shown.
        title = view.Title();
        return view.Lines();
    }

    fs::path path;
    int64_t now = 1'780'000'000;
    std::unique_ptr<host::LocalGameService> service;
    std::string title;
};

TEST_F(ViewOverStore, AWeekListsOnlyTheScoresReportedInTheLastSevenDays) {
    Report("P1", "Ann", kKills, 900);
    now += 8 * kDay;
    Report("P2", "Bea", kKills, 300);
    now += 6 * kDay;  // Bea's report is six days old, Ann's fourteen
    using Scope = SystemLeaderboardView::TimeScope;
    EXPECT_EQ(Shown(kKills, Scope::Week), std::vector<std::wstring>{L"1. Bea 300"});
    EXPECT_EQ(title, "Zombies Felled");
    EXPECT_EQ(Shown(kKills, Scope::AllTime), (std::vector<std::wstring>{L"1. Ann 900", L"2. Bea 300"}));
}

TEST_F(ViewOverStore, NoCategoryListsTheBestOfEachDescribedCategoryInItsOwnOrder) {
    Report("P1", "Ann", kKills, 900);
    Report("P1", "Ann", kTime, 6547);
    Report("P2", "Bea", kKills, 300);
    Report("P2", "Bea", kTime, 5012);
    // The lines follow the order in which SetUp described the categories, and values from a
    // thousand up get a comma.
    EXPECT_EQ(Shown("", SystemLeaderboardView::TimeScope::AllTime),
              (std::vector<std::wstring>{L"Zombies Felled: 1. Ann 900", L"Down the Hole: 1. Bea 5,012"}));
}

TEST_F(ViewOverStore, AnAliasIsShownAsTextNeverAsAFormatAndBrokenBytesShowAsReplacements) {
    Report("P1", "%s%n%d", kKills, 2);
    // The literal is split because "\xffe" would be read as one hex escape, 'e' being a hex digit.
    // The byte 0xFF never occurs in valid UTF-8, so it becomes U+FFFD while the letters around it
    // survive.
    Report("P2", std::string("B\xff") + "e", kKills, 1);
    EXPECT_EQ(Shown(kKills, SystemLeaderboardView::TimeScope::AllTime),
              (std::vector<std::wstring>{L"1. %s%n%d 2", L"2. B\uFFFDe 1"}));
}

}  // namespace
