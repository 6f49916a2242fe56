#pragma once

#include <cstdint>

/// One projectile in flight, a plain record in the board's pool "projectiles"; its own code completes it.
struct Projectile {
    int32_t row = 0;
    int32_t projectileType = 0;
    bool mDead = false;
    int32_t renderOrder = 0;  // the render list's sort key
};
