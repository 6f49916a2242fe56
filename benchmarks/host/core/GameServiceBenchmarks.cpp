/*
 * Times two ways of keeping the same kind of records inside each iteration and reports the peer's
 * total time over ours. The service is filled and flushed once before the loop; each round then
 * reports one score, flushes, and opens a second service on the same path to read the file back.
 * The SQLite side deletes and inserts all its rows through statements prepared beforehand,
 * commits, and reads the three tables. A round number feeds changing values to both sides.
 */
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/core/GameService.h"

// The game service's store of a machine with many players, written whole and read back, against SQLite keeping the
// same records durably in one transaction and reading them back.

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPlayers = 200;
// With 200 players this makes 9600 earned rows, and the six categories make 1200 score rows.
constexpr int kAchievements = 48;
constexpr const char* kCategories[] = {"LEADERBOARD_A_HD", "LEADERBOARD_B_HD", "LEADERBOARD_C_HD",
                                       "LEADERBOARD_D_HD", "LEADERBOARD_E_HD", "LEADERBOARD_F_HD"};

std::string PlayerId(int player) {
    return "P" + std::to_string(player);
}

std::string AchievementName(int achievement) {
    return "ACHIEVEMENT_" + std::to_string(achievement) + "_HD";
}

// Reports go to whichever player is local, so the player is set before its achievements and
// scores. Player 3 gets the scores 3001 to 3006, and player 199 is left as the local one.
void Fill(host::LocalGameService& service) {
    for (int player = 0; player < kPlayers; ++player) {
        service.SetLocalPlayer(PlayerId(player), "Player " + std::to_string(player));
        for (int achievement = 0; achievement < kAchievements; ++achievement) {
            service.ReportAchievement(AchievementName(achievement));
        }
        int64_t value = player * 1000;
        for (const char* category : kCategories) service.ReportScore(category, ++value);
    }
}

// Takes the codes of both sqlite3_exec and sqlite3_step: a step that succeeds gives DONE or ROW,
// not OK. Anything else throws with the connection's latest message.
void Ok(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

/// The same records in SQLite: every player, id and score rewritten in one durable transaction, then all read.
void SqliteRound(sqlite3* db, sqlite3_stmt* player, sqlite3_stmt* earned, sqlite3_stmt* score, int64_t bump) {
    // The old rows go inside the same transaction; without that, the second round's players would
    // clash with the primary key.
    Ok(sqlite3_exec(db, "BEGIN; DELETE FROM players; DELETE FROM earned; DELETE FROM scores;", nullptr, nullptr,
                    nullptr),
       db);
    for (int p = 0; p < kPlayers; ++p) {
        const std::string id = PlayerId(p);
        const std::string alias = "Player " + std::to_string(p);
        // TRANSIENT makes SQLite take its own copy of the text; the category further down is a
        // literal that outlives the statement, so STATIC spares that copy.
        sqlite3_bind_text(player, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(player, 2, alias.c_str(), -1, SQLITE_TRANSIENT);
        Ok(sqlite3_step(player), db);
        // A statement must be reset before it can be bound and stepped again.
        sqlite3_reset(player);
        for (int a = 0; a < kAchievements; ++a) {
            const std::string name = AchievementName(a);
            sqlite3_bind_text(earned, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(earned, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            Ok(sqlite3_step(earned), db);
            sqlite3_reset(earned);
        }
        // The round number shifts each value, so that rounds write different data: player 3 in
        // round 2 gets 3003 to 3008.
        int64_t value = p * 1000 + bump;
        for (const char* category : kCategories) {
            sqlite3_bind_text(score, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(score, 2, category, -1, SQLITE_STATIC);
            sqlite3_bind_int64(score, 3, ++value);
            sqlite3_bind_int64(score, 4, 0);
            Ok(sqlite3_step(score), db);
            sqlite3_reset(score);
        }
    }
    // The commit is where the durable write is paid for, and it comes before the reads.
    Ok(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    int64_t rows = 0;
    for (const char* query : {"SELECT id, alias FROM players", "SELECT player, name FROM earned",
                              "SELECT player, category, value, time FROM scores"}) {
        sqlite3_stmt* read = nullptr;
        Ok(sqlite3_prepare_v2(db, query, -1, &read, nullptr), db);
        while (sqlite3_step(read) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(read, 0));
            ++rows;
        }
        sqlite3_finalize(read);
    }
    benchmark::DoNotOptimize(rows);
}

void StoreWriteAndReadAgainstSqlite(benchmark::State& state) {
    // The process id keeps the folders of benchmarks running at the same time apart.
    const fs::path folder = fs::temp_directory_path() / ("bench-gameservice-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string path = (folder / "gameservice.dat").string();
    host::LocalGameService service(path, nullptr, [] { return int64_t(0); });
    Fill(service);
    service.Flush();

    sqlite3* db = nullptr;
    Ok(sqlite3_open((folder / "peer.db").c_str(), &db), db);
    // A rollback journal with full synchronisation makes SQLite sync to disk at every commit,
    // which is what makes the peer's transaction durable.
    Ok(sqlite3_exec(db,
                    "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
                    "CREATE TABLE players(id TEXT PRIMARY KEY, alias TEXT);"
                    "CREATE TABLE earned(player TEXT, name TEXT);"
                    "CREATE TABLE scores(player TEXT, category TEXT, value INTEGER, time INTEGER);",
                    nullptr, nullptr, nullptr),
       db);
    sqlite3_stmt* player = nullptr;
    sqlite3_stmt* earned = nullptr;
    sqlite3_stmt* score = nullptr;
    Ok(sqlite3_prepare_v2(db, "INSERT INTO players VALUES(?, ?)", -1, &player, nullptr), db);
    Ok(sqlite3_prepare_v2(db, "INSERT INTO earned VALUES(?, ?)", -1, &earned, nullptr), db);
    Ok(sqlite3_prepare_v2(db, "INSERT INTO scores VALUES(?, ?, ?, ?)", -1, &score, nullptr), db);

    Clock::duration ours{};
    Clock::duration peer{};
    int64_t bump = 0;
    for (auto _ : state) {
        ++bump;
        const auto start = Clock::now();
        service.ReportScore(kCategories[0], bump);  // the local player's change makes the whole store go out
        service.Flush();
        // A fresh service on the same path has to take its players from the file, so reading back
        // is part of our time.
        host::LocalGameService reread(path, nullptr, [] { return int64_t(0); });
        benchmark::DoNotOptimize(reread.Players().size());
        const auto middle = Clock::now();
        SqliteRound(db, player, earned, score, bump);
        const auto end = Clock::now();
        ours += middle - start;
        peer += end - middle;
    }
    // Statements are finalized first, since sqlite3_close refuses a connection that still has any.
    sqlite3_finalize(player);
    sqlite3_finalize(earned);
    sqlite3_finalize(score);
    sqlite3_close(db);
    fs::remove_all(folder);
    // Above 1 means ours is faster: 30 ms for the peer against 20 ms for ours gives 1.5. The floor
    // of one clock tick avoids dividing by zero. The framework's own time covers both sides
    // together, so this counter is the one that compares them.
    state.counters["ratio"] = double(peer.count()) / double(std::max<Clock::rep>(ours.count(), 1));
    state.counters["goal"] = 1.0;
}
BENCHMARK(StoreWriteAndReadAgainstSqlite)->Unit(benchmark::kMillisecond);

}  // namespace
