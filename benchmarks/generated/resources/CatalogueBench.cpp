// The catalogue's two lookups against the plainest peers: GetIdByName over every id name in a fixed shuffle
// against a gperf perfect hash of the same names, and GetResourceById over every image id against a read of a plain
// array of images. The names go through a perfect table of their own and must be at least as fast as gperf's (goal
// 1.0); an id, through a bounds test, a kind test and one more load, may take twice the array's time (goal 0.5).

#include <benchmark/benchmark.h>

#include <PeerIdsByName.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "generated/resources/ResourceCatalogue.h"

namespace {

constexpr uint32_t kShuffleSeed = 20260101;
constexpr int32_t kFirstImageId = 196;
constexpr int32_t kLastImageId = 2618;
constexpr double kGoal = 0.5;
constexpr double kNameGoal = 1.0;

std::vector<const char*> ShuffledNames() {
    std::vector<const char*> names;
    for (int32_t id = 0; id < kResourceIdCount; ++id) names.push_back(GetNameById(id));
    std::shuffle(names.begin(), names.end(), std::mt19937(kShuffleSeed));
    return names;
}

void GetIdByName_ours(benchmark::State& state) {
    const std::vector<const char*> names = ShuffledNames();
    for (auto _ : state) {
        for (const char* name : names) benchmark::DoNotOptimize(GetIdByName(name));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
    state.counters["goal"] = kNameGoal;
}
BENCHMARK(GetIdByName_ours)->Name("GetIdByName/ours");

void GetIdByName_peer(benchmark::State& state) {
    const std::vector<const char*> names = ShuffledNames();
    for (auto _ : state) {
        for (const char* name : names) {
            const PeerIdEntry* entry = PeerIdsByName::Find(name, std::strlen(name));
            benchmark::DoNotOptimize(entry != nullptr ? entry->id : -1);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(GetIdByName_peer)->Name("GetIdByName/peer");

void GetResourceById_ours(benchmark::State& state) {
    for (auto _ : state) {
        for (int32_t id = kFirstImageId; id <= kLastImageId; ++id) benchmark::DoNotOptimize(GetResourceById(id));
    }
    state.SetItemsProcessed(state.iterations() * (kLastImageId - kFirstImageId + 1));
    state.counters["goal"] = kGoal;
}
BENCHMARK(GetResourceById_ours)->Name("GetResourceById/ours");

void GetResourceById_peer(benchmark::State& state) {
    std::array<Kavo::Image*, kResourceIdCount> images{};
    for (int32_t id = 0; id < kResourceIdCount; ++id) images[static_cast<size_t>(id)] = GetResourceById(id);
    for (auto _ : state) {
        for (int32_t id = kFirstImageId; id <= kLastImageId; ++id) {
            benchmark::DoNotOptimize(images[static_cast<size_t>(id)]);
        }
    }
    state.SetItemsProcessed(state.iterations() * (kLastImageId - kFirstImageId + 1));
}
BENCHMARK(GetResourceById_peer)->Name("GetResourceById/peer");

}  // namespace
