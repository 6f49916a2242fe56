#pragma once

#include <cstdint>

#include "framework/foundation/ValueTypes.h"
#include "game/objects/Zombie.h"

/// Where a kind's ice block sits (layout units from the zombie's position) and its scale.
struct ZombieIceBlockPlace {
    float dx = 0.0f;
    float dy = 0.0f;
    float scale = 1.0f;
};

/// The shadow's offset of a kind, facing its way.
struct ZombieShadowPlace {
    float dx = 0.0f;
    float dy = 0.0f;
};

/// The body's colour: the first of burned, the nearly beaten boss's pulse, hypnotised, cold and the weak
/// divadorazivu, with the fade's alpha. The boss pulses on the board's frame counter.
Kavo::Color ZombieBodyTint(const Zombie& zombie, int32_t boardCounter);
/// The colour with the fade-out's alpha: `bodyFadeCountdown` x 255 / 10 while it runs.
Kavo::Color ZombieBodyAlpha(const Zombie& zombie, Kavo::Color color);
/// The dancer's spotlight colour at an age.
Kavo::Color DancerSpotlightColor(int32_t ageTicks);
ZombieIceBlockPlace GetIceBlockPlace(ZombieType type);
ZombieShadowPlace GetShadowPlace(ZombieType type, float drawScale, bool backwards);
