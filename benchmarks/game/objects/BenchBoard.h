#pragma once

// What the object benchmarks share: bodies and effects built in memory, a board over the game state with its
// effect hooks, the timed run of a board's ticks and the count of the heap allocations of its warm ticks.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "benchmarks/support/AllocationCount.h"
#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/engine/EffectDefinitions.h"
#include "game/engine/EffectSystem.h"

namespace bench_objects {

/// Frames a body gives each of its labels.
inline constexpr int32_t kLabelFrames = 10;

/// A body whose labels play one after another, `kLabelFrames` frames each, with tracks shown throughout that move
/// three pixels a frame, back every ten frames.
ReanimDefinition LabelledBody(std::initializer_list<const char*> labels, std::initializer_list<const char*> tracks);

/// Puts the body in place of every reanimation type's definition.
void InstallBodyForEveryReanimation(const ReanimDefinition& body);

/// Puts a small burst in place of every particle type's definition: one emitter that launches four particles in
/// its first tick, each living 20 ticks, and ends after 30.
void InstallBurstForEveryParticle();

/// Puts a ribbon of 8 points that lasts `duration` ticks in place of the trail definition.
void InstallRibbonTrail(uint32_t duration);

/// A day lawn of five grass rows in play, over a game state of its own, whose reanimations and particle systems
/// come from its own effect system, as the application's hooks give them.
struct BenchLawn {
    BenchLawn();
    BenchLawn(const BenchLawn&) = delete;
    BenchLawn& operator=(const BenchLawn&) = delete;

    EffectSystem effects;
    FenkGameState state;
    BoardCarry carry;
    std::unique_ptr<Board> board;
};

/// Times the run's iterations, one tick each, and reports `ratio` = ticks a second / 100 (real time at 10 ms
/// ticks) against `goal`.
template <typename Tick>
void ReportTickRatio(benchmark::State& run, Tick&& tick, double goal) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : run) tick();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.counters["ratio"] = static_cast<double>(run.iterations()) / seconds / 100.0;
    run.counters["goal"] = goal;
}

/// Counts the heap allocations of `ticks` ticks, reported as `allocations`. So that the benchmark runner judges the
/// count, it is also given as `ratio` = 1 / (1 + allocations) against a `goal` of 1, which only none meets.
template <typename Tick>
void ReportWarmAllocations(benchmark::State& run, Tick&& tick, int32_t ticks = 1000) {
    int64_t counted = 0;
    for (auto _ : run) {
        const int64_t before = AllocationsSoFar();
        for (int32_t i = 0; i < ticks; ++i) tick();
        counted = AllocationsSoFar() - before;
    }
    run.counters["allocations"] = static_cast<double>(counted);
    run.counters["ratio"] = 1.0 / (1.0 + static_cast<double>(counted));
    run.counters["goal"] = 1.0;
}

/// Reports how far each effect pool has been used (its high-water mark), so that a run shows every kind at work.
void ReportEffectPools(benchmark::State& run, const EffectSystem& effects);

}  // namespace bench_objects
