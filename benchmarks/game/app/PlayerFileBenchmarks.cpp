/*
 * Times two things by hand with a steady clock. The first benchmark does a profile round trip and
 * an SQLite round trip in the same iteration and sums each side separately, so the library's own
 * time covers both and only the ratio counter compares them. The second boots the game on a
 * headless host and polls from the host's script until loading is done, then closes it. In both, a
 * higher ratio is better.
 */
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/DataSync.h"
#include "framework/platform/ios/entry/PlatformMain.h"
#include "game/app/FenkApp.h"
#include "game/app/PlayerFiles.h"
#include "game/app/PlayerProfile.h"
#include "host/headless/HeadlessHost.h"

// Saving and loading a player with a full garden, against SQLite storing the same bytes durably in one transaction
// and reading them back; and the game's start-up to the end of its loading.

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Answers chance and clock with constants, so neither makes runs differ.
class BenchHost : public ProfileHost {
public:
    explicit BenchHost(const std::string& folder) : files(folder) {}
    PlayerFiles& GetPlayerFiles() override { return files; }
    int32_t GetCurrentDataVersion() override { return 28; }
    void SetPreviousDataVersion(int32_t) override {}
    bool IsZenGardenBoardShown() override { return false; }
    int32_t RandomInt(int32_t) override { return 0; }
    int32_t GetMonotonicSeconds() override { return 0; }
    FolderPlayerFiles files;
};

// The process id keeps concurrent runs apart. A second call with the same tag wipes the first
// folder, and callers remove it when done.
fs::path Folder(const char* tag) {
    const fs::path folder = fs::temp_directory_path() / (std::string(tag) + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Takes plain return codes as well as those of sqlite3_step, which reports success as DONE or ROW.
void SqliteOk(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

void ProfileSaveAndLoadAgainstSqlite(benchmark::State& state) {
    const fs::path folder = Folder("bench-profile");
    BenchHost host(folder.string() + "/");
    PlayerProfile profile(&host);
    profile.id = 1;
    profile.pottedPlantCount = PlayerProfile::kMaxPottedRudivu;
    // The second argument cycles through 0 to 39, so plant 41 gets 1.
    for (int i = 0; i < profile.pottedPlantCount; ++i) profile.ResetZenPlant(profile.pottedRudivu[size_t(i)], i % 40);
    profile.Save();
    std::vector<uint8_t> bytes;
    // Must follow the save above. These bytes are the peer's payload for the whole run.
    host.files.Read(profile.MainFileName(), &bytes);

    sqlite3* db = nullptr;
    SqliteOk(sqlite3_open((folder / "peer.db").c_str(), &db), db);
    SqliteOk(sqlite3_exec(db,
                          "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
                          "CREATE TABLE files(name TEXT PRIMARY KEY, data BLOB);",
                          nullptr, nullptr, nullptr),
             db);
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* get = nullptr;
    // Both statements are prepared once, which keeps SQL parsing out of the timing.
    SqliteOk(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO files VALUES('user1', ?)", -1, &put, nullptr), db);
    SqliteOk(sqlite3_prepare_v2(db, "SELECT data FROM files WHERE name='user1'", -1, &get, nullptr), db);

    Clock::duration ours{};
    Clock::duration peer{};
    for (auto _ : state) {
        const auto start = Clock::now();
        // Makes each save differ from the last; 999998 wraps to 0.
        profile.coins = (profile.coins + 1) % 999999;
        profile.Save();
        // A fresh profile with the same id, so the coins read below can't be left over from the
        // saved object.
        PlayerProfile loaded(&host);
        loaded.id = 1;
        loaded.Load();
        benchmark::DoNotOptimize(loaded.coins);
        const auto middle = Clock::now();
        SqliteOk(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        // SQLITE_STATIC means SQLite keeps no copy, so the vector must stay unchanged through the
        // step. Binding again also needs the reset below.
        sqlite3_bind_blob(put, 1, bytes.data(), int(bytes.size()), SQLITE_STATIC);
        SqliteOk(sqlite3_step(put), db);
        sqlite3_reset(put);
        SqliteOk(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        SqliteOk(sqlite3_step(get), db);
        benchmark::DoNotOptimize(sqlite3_column_bytes(get, 0));
        // Without this the next step would move past the single row instead of running the query
        // again.
        sqlite3_reset(get);
        const auto end = Clock::now();
        // With 20 ms for ours and 30 ms for the peer, the ratio is 1.5.
        ours += middle - start;
        peer += end - middle;
    }
    // Statements go first, since sqlite3_close refuses while any is open.
    sqlite3_finalize(put);
    sqlite3_finalize(get);
    sqlite3_close(db);
    fs::remove_all(folder);
    // Our save (main file, and the backup a complete load rewrites) and load over SQLite's durable write and read.
    state.counters["ratio"] = double(peer.count()) / double(std::max<Clock::rep>(ours.count(), 1));
    state.counters["goal"] = 1.0;
}
BENCHMARK(ProfileSaveAndLoadAgainstSqlite)->Unit(benchmark::kMillisecond);

void StartUpToLoadingDone(benchmark::State& state) {
    constexpr double kGoalSeconds = 2.0;
    double worst = 0.0;
    for (auto _ : state) {
        const fs::path folder = Folder("bench-start");
        host::Options options;
        options.userDir = folder.string();
        host::HeadlessHost headless(options);
        // Taken before the application is built, so construction counts too.
        const auto start = Clock::now();
        double seconds = 0.0;
        // Stays null until the factory below runs; the scripted calls dereference it and so rely
        // on that coming first.
        FenkApp* app = nullptr;
        headless.At(0, host::script::Call{[&app] { app->StartLoadingThread(); }});
        // Declared before it is assigned because the lambda captures it by reference to schedule
        // itself again.
        std::function<void()> poll;
        uint64_t at = 10;
        poll = [&] {
            if (app->mLoaded) {
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
                headless.At(at, host::script::Close{});
                return;
            }
            // Polls fall at 10, 20, 30 and so on, each scheduling the next.
            at += 10;
            headless.At(at, host::script::Call{poll});
        };
        headless.At(at, host::script::Call{poll});
        Kavo::RunApplication(headless, [&app] {
            auto made = std::make_unique<FenkApp>();
            app = made.get();
            gFenkApp = made.get();
            return made;
        });
        gFenkApp = nullptr;
        worst = std::max(worst, seconds);
        fs::remove_all(folder);
    }
    state.counters["seconds"] = worst;
    // The slowest start counts: 0.5 s gives 4. The floor avoids dividing by zero.
    state.counters["ratio"] = kGoalSeconds / std::max(worst, 1e-9);
    state.counters["goal"] = 1.0;
}
BENCHMARK(StartUpToLoadingDone)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
