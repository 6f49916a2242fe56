#include "game/engine/Picks.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "game/engine/EngineMath.h"

namespace {

constexpr float kSmoothedShareMin = 0.5f;
constexpr float kSmoothedShareMax = 2.0f;

/// Σ of the positive weights, held within the int range RandomInt takes.
template <typename Entry>
int32_t PositiveWeightSum(const Entry* entries, int32_t n) {
    int64_t sum = 0;
    for (int32_t i = 0; i < n; ++i) sum += std::max<int64_t>(entries[i].weight, 0);
    return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

/// The entry whose running sum of positive weights first passes a draw below the sum; null when none is positive.
template <typename Entry>
Entry* PickWeighted(Entry* entries, int32_t n) {
    const int32_t sum = PositiveWeightSum(entries, n);
    const int32_t r = Kavo::RandomInt(sum);
    if (sum <= 0) return nullptr;
    int64_t running = 0;
    for (int32_t i = 0; i < n; ++i) {
        running += std::max<int64_t>(entries[i].weight, 0);
        if (running > r) return &entries[i];
    }
    return nullptr;  // not reached: the running sum ends at the sum, which passes every draw
}

}  // namespace

int32_t RandomIntRange(int32_t a, int32_t b) {
    if (b < a) {
        Kavo::RandomInt(0);
        return a;
    }
    // The span is taken unsigned, so a range of the whole int type still counts (as RandomInt's bound does).
    const uint32_t span = static_cast<uint32_t>(int64_t{b} - a + 1);
    const uint32_t offset = Kavo::gRandom.NextBelow(span);
    return static_cast<int32_t>(static_cast<int64_t>(a) + offset);
}

float RandomFloatRange(float a, float b) {
    return a + Kavo::RandomFloat(b - a);
}

int32_t PickWeightedValue(const WeightedChoice* choices, int32_t n) {
    const WeightedChoice* picked = PickWeighted(choices, n);
    if (picked != nullptr) return picked->value;
    return n > 0 ? choices[0].value : 0;
}

const WeightedChoice* PickWeightedChoice(const WeightedChoice* choices, int32_t n) {
    return PickWeighted(choices, n);
}

WeightedRecord* PickWeightedRecord(WeightedRecord* records, int32_t n) {
    return PickWeighted(records, n);
}

int32_t PickSmoothedWeighted(SmoothedWeight* rows, int32_t n) {
    float total = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        if (rows[i].weight > 0.0f) total += rows[i].weight;
    }
    if (total <= 0.0f) return n > 0 ? rows[0].value : 0;

    // Each row's share: its probability, leaned towards rows that have waited longer than it predicts.
    float shares[64];
    std::vector<float> manyShares;
    float* share = shares;
    if (n > 64) {
        manyShares.resize(static_cast<size_t>(n));
        share = manyShares.data();
    }
    float shareSum = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        share[i] = 0.0f;
        if (rows[i].weight <= 0.0f) continue;
        const float p = rows[i].weight / total;
        const float waited = static_cast<float>(rows[i].picksSince + rows[i].picksSinceBefore) / 2.0f;
        share[i] = p * ClampFloat(p * (waited + 1.0f), kSmoothedShareMin, kSmoothedShareMax);
        shareSum += share[i];
    }

    const float r = Kavo::RandomFloat(shareSum);
    int32_t chosen = -1;
    float running = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        if (rows[i].weight <= 0.0f) continue;
        running += share[i];
        chosen = i;
        if (running > r) break;
    }
    MarkSmoothedPick(rows, n, chosen);
    return rows[chosen].value;
}

void MarkSmoothedPick(SmoothedWeight* rows, int32_t n, int32_t chosen) {
    for (int32_t i = 0; i < n; ++i) {
        if (rows[i].weight <= 0.0f) continue;
        ++rows[i].picksSince;
        ++rows[i].picksSinceBefore;
    }
    if (chosen < 0 || chosen >= n) return;
    rows[chosen].picksSinceBefore = rows[chosen].picksSince;
    rows[chosen].picksSince = 0;
}
