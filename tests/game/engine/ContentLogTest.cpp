/*
 * Fills two stores that grow, the set of content errors already reported and the set of folded
 * track names, well past their first size. Each test puts thousands of entries in and then asks
 * for them again, so an entry lost or changed by the growth shows up. The error set and the log
 * sink outlive a call, so the first test empties the set before it starts and puts the earlier
 * sink back when its reports are done.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "framework/foundation/Log.h"
#include "game/engine/ContentLog.h"
#include "game/engine/ReanimTrackId.h"

namespace {

TEST(ContentLog, EachPairIsLoggedOnceHoweverManyAreReportedAndResetForgetsThem) {
    ResetContentErrorLog();
    std::vector<std::string> log;
    const Kavo::LogSink previous = Kavo::SetLogSink([&](std::string_view line) { log.emplace_back(line); });
    // The same characters split differently are different pairs.
    EXPECT_TRUE(LogContentErrorOnce("ab", "c", "first"));
    EXPECT_TRUE(LogContentErrorOnce("a", "bc", "second"));
    EXPECT_FALSE(LogContentErrorOnce("ab", "c", "again"));
    // Far more gaps than the first table holds: every one is kept and found.
    constexpr int kMany = 5000;
    for (int i = 0; i < kMany; ++i) LogContentErrorOnce("gap", std::to_string(i), "gap");
    for (int i = 0; i < kMany; ++i) EXPECT_FALSE(LogContentErrorOnce("gap", std::to_string(i), "gap")) << i;
    EXPECT_TRUE(IsContentErrorLogged("a", "bc"));
    EXPECT_FALSE(IsContentErrorLogged("gap", std::to_string(kMany)));
    ResetContentErrorLog();
    EXPECT_FALSE(IsContentErrorLogged("ab", "c"));
    EXPECT_TRUE(LogContentErrorOnce("gap", "0", "after the reset"));
    // The sink writes into the local vector, so it is replaced before the ASSERT below, which can
    // leave the test early.
    Kavo::SetLogSink(previous);
    // Two pairs, 5000 gaps and one line after the reset make 5003; refused repeats add nothing.
    ASSERT_EQ(log.size(), 2u + kMany + 1u);
    EXPECT_EQ(log[0], "first");
    EXPECT_EQ(log[1], "second");
    EXPECT_EQ(log.back(), "after the reset");
}

TEST(ReanimTrackIdInterning, ManyAndLongNamesStayDistinctAndFoldedAsTheSetGrows) {
    constexpr int kMany = 6000;  // past the first table's room
    std::vector<const char*> first;
    for (int i = 0; i < kMany; ++i) first.push_back(ReanimTrackId("Track_" + std::to_string(i)).Name());
    for (int i = 0; i < kMany; ++i) {
        const ReanimTrackId again("TRACK_" + std::to_string(i));
        // Both sides are pointers, so this asks for the same address: growth must not move a
        // stored name.
        ASSERT_EQ(again.Name(), first[static_cast<size_t>(i)]) << i;
        ASSERT_EQ(std::string_view(again.Name()), "track_" + std::to_string(i));
    }
    // A name longer than a chunk of the store has room of its own.
    const std::string longName = "Long_" + std::string(40000, 'X');
    std::string folded = longName;
    for (char& c : folded) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    EXPECT_EQ(std::string_view(ReanimTrackId(longName).Name()), folded);
    EXPECT_EQ(ReanimTrackId(longName), ReanimTrackId(folded));
    EXPECT_FALSE(ReanimTrackId(longName) == ReanimTrackId(folded.substr(1)));
}

}  // namespace
