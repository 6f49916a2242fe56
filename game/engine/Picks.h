#pragma once

#include <cstdint>

#include "framework/foundation/Random.h"

// Random choices of the game's rules. All of them draw from the global generator (Kavo::gRandom), in the order the
// saved runs repeat; the effect engine's own choices (sound variants, particles) use private generators instead.

/// A uniform int from a to b, both included: a + RandomInt(b - a + 1). With b below a it answers a, still drawing
/// once.
int32_t RandomIntRange(int32_t a, int32_t b);

/// a + RandomFloat(b - a). RandomFloat can return its bound, so b itself comes out now and then.
float RandomFloatRange(float a, float b);

/// One of the first n entries, each as likely: items[RandomInt(n)]. With n of 0 or less, T{} (still one draw).
template <typename T>
T PickRandomElement(const T* items, int32_t n) {
    const int32_t index = Kavo::RandomInt(n > 0 ? n : 0);
    if (n <= 0) return T{};
    return items[index];
}

/// A value and its weight in a weighted pick.
struct WeightedChoice {
    int32_t value = 0;
    int32_t weight = 0;
};
static_assert(sizeof(WeightedChoice) == 8);

/// A pick among two-int records with a weight, such as grid cells.
struct WeightedRecord {
    int32_t x = 0;
    int32_t y = 0;
    int32_t weight = 0;
};

/// A row of the smoothed pick: a value, its weight, the picks since it was last chosen and that count as it stood
/// at the choice before. 16 bytes, as the saved level keeps it.
struct SmoothedWeight {
    int32_t value = 0;
    float weight = 0.0f;
    int32_t picksSince = 0;
    int32_t picksSinceBefore = 0;
};
static_assert(sizeof(SmoothedWeight) == 16);

// The weighted picks draw r = RandomInt(sum of weights) and take the first entry whose running sum passes r, so an
// entry comes up with probability weight / sum. Weights of 0 or less never come up.

/// The value of the picked entry; with no positive weight, the first entry's value (0 for n of 0).
int32_t PickWeightedValue(const WeightedChoice* choices, int32_t n);
/// The picked entry, or null when no weight is positive.
const WeightedChoice* PickWeightedChoice(const WeightedChoice* choices, int32_t n);
/// The picked record, whose weight the caller may change; null when no weight is positive.
WeightedRecord* PickWeightedRecord(WeightedRecord* records, int32_t n);

/// A weighted pick that evens out streaks: each row's share is its probability p = w / Σw scaled by
/// clamp(p × ((since + before) / 2 + 1), 0.5, 2), so a row that has waited longer than its weight predicts is
/// favoured. Then MarkSmoothedPick. With no positive weight: the first row's value, the counts unchanged, no draw.
int32_t PickSmoothedWeighted(SmoothedWeight* rows, int32_t n);
/// The count update of a smoothed pick for a choice made without drawing: every row of positive weight counts one
/// more pick in both counts, then the chosen row's earlier count becomes its current one and the current one 0.
void MarkSmoothedPick(SmoothedWeight* rows, int32_t n, int32_t chosen);
