// The object pool beside boost::object_pool with a vector of live pointers, running the same shuffled script of
// 1,024 allocations and frees with a pass over the live items halfway and at the end; and TryGet alone.
#include <benchmark/benchmark.h>

#include <boost/pool/object_pool.hpp>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "game/engine/ObjectPool.h"

namespace {

constexpr int kItems = 1024;

/// A board object of a zombie's size, with the dead flag the live pass reads.
struct Item {
    int32_t hitPoints;
    float x;
    float y;
    int32_t fields[86];
    bool mDead;
};

/// One step of the script: allocate, or free the live item at that place of the harness's list.
struct Step {
    bool alloc;
    uint32_t victim;
};

/// 1,024 allocations and as many frees in a shuffled order that never frees more than is live.
const std::vector<Step>& Script() {
    static const std::vector<Step> script = [] {
        std::mt19937 random(4357);
        std::vector<Step> steps;
        int allocsLeft = kItems, live = 0;
        while (allocsLeft > 0 || live > 0) {
            const bool alloc = allocsLeft > 0 && (live == 0 || random() % 3 != 0);
            if (alloc) {
                steps.push_back({true, 0});
                --allocsLeft;
                ++live;
            } else {
                steps.push_back({false, static_cast<uint32_t>(random() % static_cast<uint32_t>(live))});
                --live;
            }
        }
        return steps;
    }();
    return script;
}

template <typename List>
void RemoveAt(List& list, uint32_t index) {
    list[index] = list.back();
    list.pop_back();
}

void ObjectPoolOurs(benchmark::State& state) {
    ObjectPool<Item> pool;
    pool.Init(kItems, "zombies");
    std::vector<Item*> live;
    live.reserve(kItems);
    const std::vector<Step>& script = Script();
    for (auto _ : state) {
        int64_t sum = 0;
        for (size_t i = 0; i < script.size(); ++i) {
            if (script[i].alloc) {
                Item* item = pool.Alloc();
                item->hitPoints = static_cast<int32_t>(i);
                live.push_back(item);
            } else {
                pool.Free(live[script[i].victim]);
                RemoveAt(live, script[i].victim);
            }
            if (i == script.size() / 2) {
                for (const Item& item : pool.Live()) sum += item.hitPoints;
            }
        }
        for (const Item& item : pool.Live()) sum += item.hitPoints;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(script.size()));
    state.counters["goal"] = 1.0;
}

void ObjectPoolPeer(benchmark::State& state) {
    boost::object_pool<Item> pool(kItems);
    std::vector<Item*> live;
    live.reserve(kItems);
    const std::vector<Step>& script = Script();
    for (auto _ : state) {
        int64_t sum = 0;
        for (size_t i = 0; i < script.size(); ++i) {
            if (script[i].alloc) {
                Item* item = pool.construct();
                item->hitPoints = static_cast<int32_t>(i);
                item->mDead = false;
                live.push_back(item);
            } else {
                pool.destroy(live[script[i].victim]);
                RemoveAt(live, script[i].victim);
            }
            if (i == script.size() / 2) {
                for (const Item* item : live) sum += item->mDead ? 0 : item->hitPoints;
            }
        }
        for (const Item* item : live) sum += item->mDead ? 0 : item->hitPoints;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(script.size()));
}

/// One TryGet per iteration over the ids of a full pool, every other one stale.
void PoolTryGet(benchmark::State& state) {
    ObjectPool<Item> pool;
    pool.Init(kItems, "zombies");
    std::vector<PoolId> ids;
    for (int i = 0; i < kItems; ++i) ids.push_back(pool.GetId(pool.Alloc()));
    for (int i = 0; i < kItems; i += 2) {
        pool.Free(pool.TryGet(ids[static_cast<size_t>(i)]));
        pool.Alloc();
    }
    std::shuffle(ids.begin(), ids.end(), std::mt19937(4357));
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pool.TryGet(ids[next]));
        next = (next + 1) & (kItems - 1);
    }
}

BENCHMARK(ObjectPoolOurs)->Name("ObjectPool/ours/1024");
BENCHMARK(ObjectPoolPeer)->Name("ObjectPool/peer/1024");
BENCHMARK(PoolTryGet)->Name("PoolTryGet/ours");

}  // namespace
