// The global generator beside libstdc++'s MT19937 drawing the same count of values. Both generators live in static
// storage, as the game's global one does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "framework/foundation/Random.h"

namespace {

constexpr int64_t kDraws = 1 << 16;

std::mt19937 gPeer(4357);

void RandomNextOurs(benchmark::State& state) {
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int64_t i = 0; i < kDraws; ++i) sum += Kavo::RandomNext();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
    state.counters["goal"] = 0.9;
}

void RandomNextPeer(benchmark::State& state) {
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int64_t i = 0; i < kDraws; ++i) sum += static_cast<uint32_t>(gPeer());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}

BENCHMARK(RandomNextOurs)->Name("RandomNext/ours/65536");
BENCHMARK(RandomNextPeer)->Name("RandomNext/peer/65536");

}  // namespace
