/*
 * Checks LocalGameService by what it answers and by the bytes it leaves in its file. The Store
 * fixture plays the host: it supplies a folder, a settable clock and a queue in place of the run
 * loop. A report changes memory at once and queues a write; `Turn` runs the queue, `Flush` writes
 * directly, and a second `Open` on the same path shows what reached the disk. Later tests damage
 * the encoded bytes, make a step of the file replacement fail, or kill a forked child in the
 * middle of it.
 */
#include "host/core/GameService.h"
#include "host/core/Log.h"
#include "host/core/ReplaceFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace host {
namespace {

// A file that cannot be opened gives an empty vector, so comparing with expected bytes also
// notices a missing file.
std::vector<char> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncating matters where a shorter damaged copy follows a longer file: no old tail may remain.
// The stream closes on return, before a service opens the path.
void WriteBytes(const fs::path& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

/// Rewrites the trailing checksum, so that a damaged body reaches the field checks.
void Reseal(std::vector<char>& bytes) {
    // The checksum covers everything but its own last four bytes, so at least four bytes must be
    // there.
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size() - 4));
    // Stored low byte first: 0x11223344 becomes 44 33 22 11.
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + size_t(i)] = char((crc >> (8 * i)) & 0xFF);
}

/// A folder of its own and a service over it whose posted writes wait until `Turn`.
class Store : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time out of each other's
        // folder.
        folder = fs::temp_directory_path() / ("fenk-gameservice-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = folder / "gameservice.dat";
        SetLogSink([this](std::string_view line) { logged.emplace_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture and the failing step is global state, so both are reset
        // here, even after an ASSERT has left a test early.
        SetLogSink({});
        FailReplaceFileAt(ReplaceStep::None);
        fs::remove_all(folder);
    }
    // The clock is read through the fixture, so changing `now` moves time for a service that is
    // already open. Services opened on the same path share nothing here but the file, the queue
    // and the log.
    std::unique_ptr<LocalGameService> Open() {
        return std::make_unique<LocalGameService>(
            path.string(), [this](std::function<void()> work) { posted.push_back(std::move(work)); },
            [this] { return now; });
    }
    /// One turn of the run loop: what was posted runs.
    void Turn() {
        // The queue is emptied before anything runs: work that posts more work adds to the next
        // turn and does not disturb this loop.
        auto work = std::move(posted);
        posted.clear();
        for (auto& item : work) item();
    }

    fs::path folder;
    fs::path path;
    // In seconds, and fixed, so that a stored report time can be compared exactly.
    int64_t now = 1'700'000'000;
    std::vector<std::function<void()>> posted;
    std::vector<std::string> logged;
};

TEST_F(Store, ReportsReachTheFileOncePerTurnAndASecondProcessReadsThemBack) {
    auto service = Open();
    service->SetLocalPlayer("P1", "Ann");
    service->ReportAchievement("ACHIEVEMENT_HOME_SECURITY_HD");
    service->ReportAchievement("ACHIEVEMENT_HOME_SECURITY_HD");  // once only
    service->ReportScore("LEADERBOARD_RIVUVOV_KILLED_HD", 40);
    service->ReportScore("LEADERBOARD_RIVUVOV_KILLED_HD", 12);  // the value given stands, not the best
    // Setting the player and four reports queue a single write, which saves the state as it is
    // when the turn comes.
    EXPECT_EQ(posted.size(), 1u) << "changes of one turn are written together";
    EXPECT_FALSE(fs::exists(path));
    Turn();
    ASSERT_TRUE(fs::exists(path));

    // Opened while the first service still lives, so what it knows can only come from the file.
    auto again = Open();
    ASSERT_EQ(again->Players().size(), 1u);
    const StoredPlayer& player = again->Players()[0];
    EXPECT_EQ(player.identifier, "P1");
    EXPECT_EQ(player.alias, "Ann");
    EXPECT_EQ(player.achievements, std::vector<std::string>{"ACHIEVEMENT_HOME_SECURITY_HD"});
    ASSERT_EQ(player.scores.size(), 1u);
    EXPECT_EQ(player.scores[0].value, 12);
    EXPECT_EQ(player.scores[0].reportedAt, now);
    EXPECT_TRUE(logged.empty());
}

TEST_F(Store, DropsReportsWithoutAPlayerOrWithNamesOutsideTheRules) {
    auto service = Open();
    service->ReportAchievement("ACHIEVEMENT_HOME_SECURITY_HD");
    service->ReportScore("LEADERBOARD_PEKING_HD", 1);
    // Without a local player a report is dropped, not kept for the player set later: nothing is
    // even queued.
    EXPECT_TRUE(posted.empty());
    service->SetLocalPlayer("P1", "Ann");
    Turn();
    for (const char* bad : {"", "achievement_lower", "WITH SPACE", "A-B"}) service->ReportAchievement(bad);
    // The length limit from both sides: 65 characters are refused, 64 are taken. The list below
    // holds just the 64-character name, so the four bad names were refused as well.
    service->ReportAchievement(std::string(65, 'A'));
    service->ReportAchievement(std::string(64, 'A'));
    EXPECT_EQ(service->LoadAchievements(), std::vector<std::string>{std::string(64, 'A')});
}

TEST_F(Store, RanksHighestFirstTiesByIdentifierAndLowestFirstWhereDescribed) {
    auto service = Open();
    // P2 and P3 tie at 900 and P3 reports first, so an order by time of report would not pass for
    // one by identifier.
    const std::vector<std::pair<std::string, int64_t>> scores = {{"P3", 900}, {"P1", 5000}, {"P2", 900}, {"P4", 1000}};
    for (const auto& [player, value] : scores) {
        service->SetLocalPlayer(player, "n" + player);
        service->ReportScore("KILLS", value);
        service->ReportScore("TIME", value);
    }
    // Described after the scores came in: the direction counts when scores are loaded, not when
    // they are reported. KILLS stays undescribed and ranks highest first.
    service->DescribeCategory("TIME", "Time", true);
    auto names = [](const std::vector<ServiceScore>& list) {
        std::string text;
        for (const ServiceScore& score : list) text += score.player + "#" + std::to_string(score.rank) + " ";
        return text;
    };
    // 5000, 1000, 900, 900: tied players still get ranks of their own, 3 and 4.
    EXPECT_EQ(names(service->LoadScores("KILLS", 1, 30)), "P1#1 P4#2 P2#3 P3#4 ");
    // Reversing the values does not reverse the tie: P2 stays ahead of P3.
    EXPECT_EQ(names(service->LoadScores("TIME", 1, 30)), "P2#1 P3#2 P4#3 P1#4 ");
    // The numbers are the first rank and how many to return. The ranks stay those of the full
    // list, so a page from 2 does not start again at 1.
    EXPECT_EQ(names(service->LoadScores("KILLS", 2, 2)), "P4#2 P2#3 ");
    EXPECT_TRUE(service->LoadScores("KILLS", 5, 2).empty());
    EXPECT_TRUE(service->LoadScores("NONE", 1, 30).empty());

    // Only the scores of the last week when asked.
    now += 8 * 24 * 3600;
    service->SetLocalPlayer("P2", "nP2");
    // Replaces P2's 900 and its time. The other scores are now eight days old and fall outside the
    // seven-day limit, so P2 ranks first with a value of 1.
    service->ReportScore("KILLS", 1);
    EXPECT_EQ(names(service->LoadScores("KILLS", 1, 30, now - 7 * 24 * 3600)), "P2#1 ");
}

TEST_F(Store, ARemovedPlayerLeavesWithEverythingItReported) {
    auto service = Open();
    service->SetLocalPlayer("P1", "Ann");
    service->ReportScore("KILLS", 3);
    // P2 takes over as local player first; P1's score stays with P1 and has to go with the
    // removal.
    service->SetLocalPlayer("P2", "Bob");
    service->RemovePlayer("P1");
    service->Flush();
    auto again = Open();
    ASSERT_EQ(again->Players().size(), 1u);
    EXPECT_EQ(again->Players()[0].identifier, "P2");
    EXPECT_TRUE(again->LoadScores("KILLS", 1, 30).empty());
}

/// A store of two players whose every field the damaged cases below can reach.
std::vector<char> SampleStore() {
    return EncodeGameServiceStore(
        {StoredPlayer{"P1", "Ann", {"ACHIEVEMENT_A"}, {{"KILLS", 7, 11}}}, StoredPlayer{"P2", "Bob", {}, {}}});
}

TEST_F(Store, ADamagedFileIsMovedAsideLoggedOnceAndTheStoreStartsEmpty) {
    const std::vector<char> good = SampleStore();
    struct Case {
        std::string name;
        std::vector<char> bytes;
        std::string reason;  // a word of the logged reason
    };
    std::vector<Case> cases;
    // Every proper prefix is tried, from length 0 on: an empty file counts as damaged, not as a
    // new store.
    for (size_t length = 0; length < good.size(); ++length) {
        cases.push_back(
            {"cut at " + std::to_string(length), std::vector<char>(good.begin(), good.begin() + long(length)), ""});
    }
    std::vector<char> crc = good;
    // One bit of the checksum itself changes while the body stays intact.
    crc.back() ^= 1;
    cases.push_back({"changed checksum", crc, "checksum"});
    std::vector<char> count = good;
    // The player count lies at bytes 8 to 11, low byte first, so 0x80 in the last of them makes
    // 2^31. With the checksum renewed, the count itself has to be refused.
    count[8] = 0, count[9] = 0, count[10] = 0, count[11] = char(0x80);  // 2^31 players
    Reseal(count);
    cases.push_back({"count 2^31", count, "player count"});
    std::vector<char> lower = good;
    const std::string id = "ACHIEVEMENT_A";
    // Changes one letter in place, so the lengths still fit and the character rule alone is
    // broken.
    auto at = std::search(lower.begin(), lower.end(), id.begin(), id.end());
    *at = 'a';
    Reseal(lower);
    cases.push_back({"lower-case id", lower, "achievement id"});
    std::vector<char> longAlias =
        EncodeGameServiceStore({StoredPlayer{"P1", std::string(kMaxAliasBytes, 'x'), {}, {}}});
    // After the magic, version, count (12 bytes) and the identifier's length and "P1" (4 bytes).
    longAlias[16] = char(300 & 0xFF), longAlias[17] = char(300 >> 8);
    // The body grows along with the length field, so the expected complaint is the alias length
    // and not a file that ends too soon.
    longAlias.insert(longAlias.end() - 4, 45, 'x');
    Reseal(longAlias);
    cases.push_back({"300-byte alias", longAlias, "alias length"});
    std::vector<char> trailing = good;
    // Goes in ahead of the checksum and is covered by it: the decoder has to notice that bytes are
    // left once the last player is read.
    trailing.insert(trailing.end() - 4, 'z');
    Reseal(trailing);
    cases.push_back({"a byte after the players", trailing, "after the last player"});

    for (const auto& [name, bytes, reason] : cases) {
        SCOPED_TRACE(name);
        // Takes away the copy set aside by the previous case, so the one found below belongs to
        // this case.
        fs::remove(path.string() + ".bad");
        WriteBytes(path, bytes);
        logged.clear();
        auto service = Open();
        EXPECT_TRUE(service->Players().empty());
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(reason), std::string::npos) << logged[0];
        EXPECT_FALSE(fs::exists(path));
        // The damaged bytes are kept unchanged under the new name.
        EXPECT_EQ(ReadBytes(path.string() + ".bad"), bytes);
        // The next report writes a whole new store.
        service->SetLocalPlayer("P9", "Zed");
        Turn();
        std::vector<StoredPlayer> read;
        std::string reason;
        EXPECT_TRUE(DecodeGameServiceStore(ReadBytes(path), &read, &reason)) << reason;
        EXPECT_EQ(read.size(), 1u);
    }
}

TEST_F(Store, AFailedWriteKeepsTheOldFileIsLoggedOnceAndIsTriedAgainAtTheNextChange) {
    // SyncFolder is not among these steps: by then the rename has put the new file in place, and
    // the old bytes could not be expected.
    for (ReplaceStep step :
         {ReplaceStep::Create, ReplaceStep::Write, ReplaceStep::Flush, ReplaceStep::Close, ReplaceStep::Rename}) {
        SCOPED_TRACE(int(step));
        fs::remove(path);
        auto service = Open();
        service->SetLocalPlayer("P1", "Ann");
        Turn();
        const std::vector<char> before = ReadBytes(path);
        logged.clear();
        FailReplaceFileAt(step);
        service->ReportScore("KILLS", 1);
        Turn();
        // A second failure in a row: the single log line expected below covers both.
        service->ReportScore("KILLS", 2);
        Turn();
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(logged.size(), 1u);
        FailReplaceFileAt(ReplaceStep::None);
        service->ReportScore("KILLS", 3);
        Turn();
        // The write that succeeds carries the current state, so the latest value is on disk
        // although two writes before it were lost.
        EXPECT_EQ(Open()->LoadScores("KILLS", 1, 1).at(0).value, 3);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary left";
    }
}

TEST_F(Store, AKillAtAnyStepOfTheWriteLeavesTheOldStoreOrTheNew) {
    {
        auto service = Open();
        service->SetLocalPlayer("P1", "Ann");
        service->ReportScore("KILLS", 1);
        service->Flush();
    }
    for (ReplaceStep step : {ReplaceStep::Create, ReplaceStep::Write, ReplaceStep::Flush, ReplaceStep::Close,
                             ReplaceStep::Rename, ReplaceStep::SyncFolder}) {
        SCOPED_TRACE(int(step));
        // The kill ends the child alone; the parent then opens what the child left on disk.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto service = Open();
            service->SetLocalPlayer("P1", "Ann");
            // New values start at 100 and the old one is 1, so the number read back tells which
            // store survived.
            service->ReportScore("KILLS", int64_t(step) + 100);
            KillReplaceFileAt(step);
            service->Flush();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child that passes the step alive leaves through `_exit` and fails here, so a kill that
        // does not happen cannot go unnoticed.
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
        logged.clear();
        auto service = Open();
        // The message is built only on failure, so `front` is not called on an empty log.
        EXPECT_TRUE(logged.empty()) << logged.front();
        const int64_t value = service->LoadScores("KILLS", 1, 1).at(0).value;
        // At SyncFolder the rename is done, so only the new value will do; at the steps before it
        // the old value is accepted too.
        const bool renamed = step == ReplaceStep::SyncFolder;
        EXPECT_TRUE(value == int64_t(step) + 100 || (!renamed && value < 100)) << value;
        // A temporary the kill left behind is no part of the store.
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path() != path) fs::remove(entry.path());
        }
    }
}

}  // namespace
}  // namespace host
