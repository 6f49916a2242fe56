/*
 * Keeps one generator, built at first use from a fixed seed, so reseeding replays the same
 * sequence.
 */
#include "game/engine/EffectRandom.h"

Kavo::MersenneTwister& EffectRandom() {
    static Kavo::MersenneTwister generator(Kavo::MersenneTwister::kDefaultSeed);
    return generator;
}

void ReseedEffectRandom() {
    EffectRandom().Seed(Kavo::MersenneTwister::kDefaultSeed);
}

float EffectRandomRange(float low, float high) {
    return low + EffectRandom().NextFloat(high - low);
}
