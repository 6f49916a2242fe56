// The mode rules' stated speeds. One conveyor delivery (the level's list, its adjustments and the weighted pick)
// against the plainest peer, a std::discrete_distribution built over the same weights and drawn once with
// std::mt19937: ours must be at least as fast (goal 1.0, peer time over ours). And, with no peer to measure against,
// a whack-a-zombie level played by the automatic player to its end, at least 200 times real time.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <random>

#include "benchmarks/game/modes/AutoplayRun.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/Touch.h"
#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/modes/autoplay/AutoPlayer.h"
#include "game/modes/bank/SeedBank.h"
#include "game/modes/challenge/Challenge.h"
#include "game/modes/intro/IntroSequence.h"

namespace {

/// The first end-of-area level's belt with a few packets waiting and a repeat to halve.
struct BeltLevel {
    BeltLevel() {
        state.mGameMode = GameMode::Adventure;
        board = std::make_unique<Board>(state, carry);
        board->state.level = 10;
        SeedBank& bank = *board->seedBank;
        bank.numPackets = SeedBank::kPacketSlots;
        for (const SeedType seed : {SeedType::WALLNUT, SeedType::PEASHOOTER, SeedType::WALLNUT}) {
            bank.AddConveyorSeed(seed);
        }
        board->challenge->lastConveyorSeed = SeedType::REPEATER;
        Kavo::gRandom.Seed(7);
    }
    FenkGameState state;
    BoardCarry carry;
    std::unique_ptr<Board> board;
};

constexpr int32_t kDraws = 1000;

double OursSeconds(const Challenge& rules) {
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < kDraws; ++i) benchmark::DoNotOptimize(rules.PickConveyorSeed());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double PeerSeconds(const std::array<WeightedChoice, Challenge::kConveyorChoices>& picks, int32_t n,
                   std::mt19937& generator) {
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < kDraws; ++i) {
        std::array<double, Challenge::kConveyorChoices> weights{};
        for (int32_t j = 0; j < n; ++j) weights[static_cast<size_t>(j)] = picks[static_cast<size_t>(j)].weight;
        std::discrete_distribution<int32_t> pick(weights.begin(), weights.begin() + n);
        benchmark::DoNotOptimize(picks[static_cast<size_t>(pick(generator))].value);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ConveyorDelivery(benchmark::State& run) {
    BeltLevel level;
    const Challenge& rules = *level.board->challenge;
    std::array<WeightedChoice, Challenge::kConveyorChoices> picks{};
    const int32_t n = rules.ConveyorWeights(picks);
    std::mt19937 generator(7);
    double ours = 0.0;
    double peer = 0.0;
    for (auto _ : run) {
        ours += OursSeconds(rules);
        peer += PeerSeconds(picks, n, generator);
    }
    run.SetItemsProcessed(run.iterations() * kDraws);
    run.counters["ours ns"] = ours * 1e9 / static_cast<double>(run.iterations() * kDraws);
    run.counters["peer ns"] = peer * 1e9 / static_cast<double>(run.iterations() * kDraws);
    run.counters["peer/ours"] = ours > 0.0 ? peer / ours : 0.0;
    run.counters["goal"] = 1.0;
}
BENCHMARK(ConveyorDelivery);

/// One whack-a-zombie level from its start to its award or its loss, the automatic player's touches given to the
/// board at once; answers the ticks it took.
int64_t PlayWhackLevel() {
    FenkGameState state;
    BoardCarry carry;
    state.mGameMode = GameMode::WhackAZombie;
    Kavo::gRandom.Seed(29);
    auto board = std::make_unique<Board>(state, carry);
    state.mBoard = board.get();
    board->InitLevel();
    board->StartPlaying();
    state.mGameScene = GameScene::Playing;
    const int64_t ticks = PlayToTheEnd(*board, state);
    state.mBoard = nullptr;
    return ticks;
}

void WhackLevelByAutoplay(benchmark::State& run) {
    int64_t ticks = 0;
    for (auto _ : run) ticks += PlayWhackLevel();
    ReportAutoplaySpeed(run, ticks);
}
BENCHMARK(WhackLevelByAutoplay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
