/*
 * Checks how a leaderboard query asks for a window of entries, takes in the answer and moves the
 * window as the player scrolls. The manager creates a query and sends its first request to the
 * driver at once; Update then collects finished answers and changes the query's state. ListDriver
 * plays the service: it records each request and invents entries from their rank, while its public
 * fields decide when requests complete or fail. Tests therefore set those fields, call Update and
 * look at the query and the recorded requests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/LeaderboardManager.h"
#include "framework/platform/ios/NullDrivers.h"

namespace {

using Kavo::LeaderboardEntry;
using Kavo::LeaderboardQuery;
using State = LeaderboardQuery::State;

LeaderboardEntry Entry(int64_t rank, int64_t points) {
    LeaderboardEntry entry;
    entry.SetInt("rank", rank);
    entry.SetInt("points_total", points);
    return entry;
}

/// A leaderboard of `total` entries with points falling by ten a rank; each window it is asked for completes when
/// the test says so, and every ask is recorded.
class ListDriver final : public Kavo::ILeaderboardDriver {
public:
    struct Ask {
        int kind;
        int start;
        int size;
    };
    // Reads complete and fail from its owner at each call, so a test can change the outcome of a
    // request that is already under way. The driver must outlive it.
    class Window final : public Kavo::ILeaderboardRequest {
    public:
        explicit Window(ListDriver& owner, int start, int size) : mOwner(owner), mStart(start), mSize(size) {}
        bool IsComplete() const override { return mOwner.complete; }
        bool IsFailed() const override { return mOwner.fail; }
        void TakeResult(Kavo::LeaderboardResult& result) override {
            result.first = mStart;
            result.total = mOwner.total;
            // Starts count from 0 and ranks from 1, so start 200 and size 100 give ranks 201 to
            // 300. The total cuts the window short: 5 entries asked for as 10 give ranks 1 to 5.
            for (int rank = mStart + 1; rank <= std::min(mStart + mSize, mOwner.total); ++rank) {
                result.entries.push_back(Entry(rank, 100000 - 10 * rank));
            }
        }

    private:
        ListDriver& mOwner;
        int mStart;
        int mSize;
    };

    bool InitLeaderboards() override { return true; }
    std::unique_ptr<Kavo::ILeaderboardRequest> RequestWindow(const std::string&, int64_t, int kind, int start,
                                                             int size) override {
        // Recorded exactly as received, so tests can see where the query changed the kind, start
        // or size it was given.
        asks.push_back({kind, start, size});
        return std::make_unique<Window>(*this, start, size);
    }
    void UpdateLeaderboards() override { ++updates; }
    void SelectLeaderboard(int) override {}
    int GetScoreCount() override { return 0; }
    int GetMaxScores() override { return 0; }
    int GetPlayerRank() override { return 0; }
    int GetPlayerScore() override { return 0; }

    int total = 1000;
    bool complete = true;
    bool fail = false;
    int updates = 0;
    std::vector<Ask> asks;
};

TEST(LeaderboardQuery, TheNullDriverFailsAQueryAtOnceAndItKeepsNoEntries) {
    Kavo::NullLeaderboardDriver driver;
    Kavo::LeaderboardManager manager(&driver);
    LeaderboardQuery& query = manager.AddQuery("board", 0, 0, 1, 0, 50);
    // Already failed before any Update, and the Update below must not bring it back.
    EXPECT_EQ(query.state, State::Failed);
    manager.Update();
    EXPECT_EQ(query.state, State::Failed);
    EXPECT_TRUE(query.result.entries.empty());
}

TEST(LeaderboardQuery, AWindowWithTheLocalEntryRanksItAmongTheOthersByPoints) {
    ListDriver driver;
    driver.total = 5;
    Kavo::LeaderboardManager manager(&driver);
    // The local player, ranked outside the window, with points between the second and third entries.
    LeaderboardQuery& query =
        manager.AddQuery("board", 0, LeaderboardQuery::kWithLocalKind, 1, 0, 10, Entry(40, 99975));
    // The driver completes at once, but the answer is not taken in until Update runs.
    EXPECT_EQ(query.state, State::FirstPending);
    manager.Update();
    EXPECT_EQ(driver.updates, 1);
    ASSERT_EQ(query.state, State::Settled);
    ASSERT_EQ(query.result.entries.size(), 6u);
    EXPECT_EQ(query.result.total, 6);
    // The local 99975 falls between 99980 and 99970 and so becomes third. Ranks are then numbered
    // again from 1, its 40 turning into 3, and the total grows from 5 to 6.
    const std::vector<int64_t> points = {99990, 99980, 99975, 99970, 99960, 99950};
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(query.result.entries[i].GetInt("points_total"), points[i]);
        EXPECT_EQ(query.result.entries[i].GetInt("rank"), int64_t(i + 1));
        EXPECT_EQ(query.result.entries[i].properties.size(), 2u);  // "rank" set again, not added
    }
}

TEST(LeaderboardQuery, TheWindowMovesOnlyForAPositionNearOneOfItsEnds) {
    struct Case {
        const char* name;
        int total;
        int position;
        int askedStart;  // -1 for no new request
    };
    // A window of 100 from 200: a fifth of it is 20.
    const Case cases[] = {
        {"in the middle", 1000, 250, -1},
        {"just beyond a fifth of the top", 1000, 179, -1},
        {"within a fifth of the top", 1000, 190, 140},
        {"within a fifth of the bottom", 1000, 310, 260},
        {"near the end of the list", 320, 310, 220},
        {"fewer entries than the window", 60, 190, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListDriver driver;
        driver.total = c.total;
        Kavo::LeaderboardManager manager(&driver);
        LeaderboardQuery& query = manager.AddQuery("board", 0, 0, 1, 200, 100);
        manager.Update();
        // The first answer must be in before the move, since a move during a pending request is
        // only remembered.
        ASSERT_EQ(query.state, State::Settled);
        // A new window is centred on the position and kept inside the list. Position 190 gives 190
        // - 50 = 140. With 320 entries, 310 would give 260, but the last full window starts at 320
        // - 100 = 220. With 60 entries the start cannot go below 0.
        query.MoveTo(c.position);
        // The first request came from AddQuery, so a move that asks again makes two.
        ASSERT_EQ(driver.asks.size(), c.askedStart < 0 ? 1u : 2u);
        if (c.askedStart < 0) continue;
        EXPECT_EQ(driver.asks[1].start, c.askedStart);
        EXPECT_EQ(query.state, State::LaterPending);
    }
}

TEST(LeaderboardQuery, AMoveWhileARequestIsPendingWaitsForItsAnswer) {
    ListDriver driver;
    driver.complete = false;
    Kavo::LeaderboardManager manager(&driver);
    LeaderboardQuery& query = manager.AddQuery("board", 0, 2, 1, 200, 100);
    EXPECT_EQ(driver.asks[0].kind, 0);  // kind 2 is asked as the default kind
    // Near the bottom of the window from 200 to 300, so it calls for a new window, but the first
    // request has not been answered.
    query.MoveTo(295);
    manager.Update();
    EXPECT_EQ(driver.asks.size(), 1u);
    EXPECT_TRUE(query.movePending);
    driver.complete = true;
    // One Update both takes the first answer and sends the waiting move, whose window starts at
    // 295 - 50 = 245.
    manager.Update();
    EXPECT_FALSE(query.movePending);
    ASSERT_EQ(driver.asks.size(), 2u);
    EXPECT_EQ(driver.asks[1].start, 245);
    // The second request is still open and now reports failure, which ends the query even though
    // its first window arrived.
    driver.fail = true;
    manager.Update();
    EXPECT_EQ(query.state, State::Failed);
}

TEST(LeaderboardQuery, TheTopKindAsksForAHundredFromItsStartAndSettlesAtTheTop) {
    ListDriver driver;
    Kavo::LeaderboardManager manager(&driver);
    LeaderboardQuery& query = manager.AddQuery("board", 0, LeaderboardQuery::kTopKind, 1, 0, 30);
    // The 30 passed in is not used as the size: this kind asks for 100, and all of them are kept.
    EXPECT_EQ(driver.asks[0].size, 100);
    manager.Update();
    EXPECT_EQ(query.windowStart, 0);
    EXPECT_EQ(query.result.entries.size(), 100u);
}

}  // namespace
