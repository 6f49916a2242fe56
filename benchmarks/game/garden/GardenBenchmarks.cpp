// The garden's update with a full main garden of happy plants, the pet awake among fifty coins; and the reckoning
// of an hour away on chocolate against running that hour's 360,000 updates.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "benchmarks/support/CountedMemory.h"
#include "framework/foundation/Random.h"
#include "game/app/FenkGameState.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/board/Coin.h"
#include "game/garden/GamePacks.h"
#include "game/garden/ZenGarden.h"

namespace {

// Noon UTC exactly: 20605 whole days of 86400 seconds plus 43200. It still fits in int32_t, so the
// casts below lose nothing.
constexpr int64_t kNoon = 1780315200;
constexpr int32_t kCoins = 50;
// 3600 seconds at the 100 updates per second that both benchmarks use to advance the clock.
constexpr int32_t kUpdatesPerHour = 360000;

class GardenState : public FenkGameState {
public:
    ZenGarden* GetZenGarden() const override { return garden; }
    ZenGarden* garden = nullptr;
};

/// 32 grown, happy peashooters on chocolate, the pet owned and fed.
struct FullGarden {
    FullGarden() : garden(&state) {
        state.garden = &garden;
        state.mPlayerInfo = &player;
        state.mGameMode = GameMode::ZenGarden;
        state.mGameScene = GameScene::Playing;
        player.gardenOpened = true;
        player.purchases[StoreItemIndex(StoreItemType::GardenPet)] = static_cast<int32_t>(kNoon);
        player.progressWords[ZenGarden::kPetChocolateTimeWord] = static_cast<int32_t>(kNoon);
        // The lambda reads `now` through `this` at each call, so a benchmark moves the wall clock
        // just by changing the field. The object must therefore stay where it was built.
        garden.clocks.wallSeconds = [this] { return now; };
        garden.clocks.monotonicSeconds = [] { return 1000; };
        garden.clocks.today = [] { return 9648; };
        garden.clocks.localDate = [](int64_t seconds, int* year, int* day) {
            *year = 2026;
            *day = static_cast<int>(seconds / 86400 % 365);
        };
        Kavo::gRandom.Seed(36);
        for (int32_t i = 0; i < ZenGarden::kMainGardenCapacity; ++i) {
            PottedPlant plant;
            player.ResetZenPlant(plant, 0);
            plant.stage = 3;
            plant.lastWateredTime = static_cast<int32_t>(kNoon - 5);
            plant.lastHappyTime = static_cast<int32_t>(kNoon - 60);
            plant.lastFertilizedTime = static_cast<int32_t>(kNoon - 7200);
            plant.lastChocolateTime = static_cast<int32_t>(kNoon - 10);
            plant.timesFulfilled = 1;
            // Staggered starts, 1000 for the first plant, 1097 for the second and 4007 for the
            // thirty-second, so that the countdowns don't all begin equal.
            plant.savedCoinCountdown = 1000 + 97 * i;
            garden.AddPottedPlantAt(plant, i % ZenGarden::kMainColumns, i / ZenGarden::kMainColumns, GardenKind::Main);
        }
        player.gardenLeftTime = static_cast<int32_t>(kNoon);
        board = std::make_unique<Board>(state, carry);
        state.mBoard = board.get();
        board->InitLevel();
    }
    // Resetting the board here, ahead of the members' own destruction, lets mBoard be cleared
    // before the garden and the state go; otherwise they would be torn down with a dangling
    // pointer.
    ~FullGarden() {
        board.reset();
        state.mBoard = nullptr;
    }
    // Tops up to kCoins live coins and gives up when AddCoin returns null, so a full pool leaves
    // fewer coins instead of looping forever. Each new coin is put straight at its ground height.
    void Refill() {
        while (board->coins.LiveCount() < kCoins) {
            Coin* coin = board->AddCoin(100 + Kavo::RandomInt(700), 100 + Kavo::RandomInt(400), CoinType::Silver,
                                        CoinMotion::FromPlant);
            if (coin == nullptr) return;
            coin->posY = static_cast<float>(coin->groundY);
        }
    }

    PlayerProfile player;
    GardenState state;
    BoardCarry carry;
    ZenGarden garden;
    std::unique_ptr<Board> board;
    int64_t now = kNoon;
};

void GardenUpdate(benchmark::State& run) {
    FullGarden field;
    field.Refill();
    int64_t updates = 0;
    // Taken after the garden is built and filled, so that setup comes before the baseline.
    const size_t start = BenchMemory::StartPeak();
    for (auto _ : run) {
        field.garden.Update();
        // Updates 100, 200 and so on each move the clock one second. Coins gone since then are
        // replaced with the timer paused, keeping the load steady without timing the refill.
        if (++updates % 100 == 0) {
            ++field.now;
            run.PauseTiming();
            field.Refill();
            run.ResumeTiming();
        }
    }
    run.counters["peak_bytes"] = static_cast<double>(BenchMemory::PeakSince(start));
}
BENCHMARK(GardenUpdate)->Unit(benchmark::kMicrosecond);

/// The away reckoning of an hour against running the hour's updates, the ratio in one run.
void AwayHourAgainstRunningIt(benchmark::State& run) {
    double ratio = 0.0;
    for (auto _ : run) {
        run.PauseTiming();
        FullGarden away;
        away.player.gardenLeftTime = static_cast<int32_t>(kNoon);
        // The clock stands 3600 seconds past gardenLeftTime, which is the absence to be reckoned.
        away.now = kNoon + 3600;
        run.ResumeTiming();
        const auto reckonStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(away.garden.CollectPetCoinsWhileAway());
        const auto reckonEnd = std::chrono::steady_clock::now();
        run.PauseTiming();
        // Building a second garden seeds the generator again and starts from noon, so the
        // reckoning above leaves no mark on the played hour.
        FullGarden played;
        const auto playStart = std::chrono::steady_clock::now();
        for (int32_t i = 0; i < kUpdatesPerHour; ++i) {
            played.garden.Update();
            // Steps at i = 99, 199 and on to 359999, which makes 3600 seconds in all.
            if (i % 100 == 99) ++played.now;
        }
        const auto playEnd = std::chrono::steady_clock::now();
        const double reckon = std::chrono::duration<double>(reckonEnd - reckonStart).count();
        const double play = std::chrono::duration<double>(playEnd - playStart).count();
        // Both spans come from steady_clock, not the benchmark's timer; a reckoning too short for
        // the clock to register gives 0 instead of a division by zero.
        ratio = reckon > 0.0 ? play / reckon : 0.0;
        run.ResumeTiming();
    }
    run.counters["ratio"] = ratio;
}
BENCHMARK(AwayHourAgainstRunningIt)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
