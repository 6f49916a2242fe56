#pragma once

#include "framework/foundation/Random.h"

/// The effect engine's own generator (particles, shakes): apart from the game's, so that an effect shown or not
/// never changes a game. The effect system reseeds it when it frees everything.
Kavo::MersenneTwister& EffectRandom();
void ReseedEffectRandom();

/// A float in [low, high] from the effect generator.
float EffectRandomRange(float low, float high);
