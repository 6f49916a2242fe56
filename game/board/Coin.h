#pragma once

#include <cstdint>

/// A coin, sun or pick-up on the field, a plain record in the board's pool "coins"; the coins' own code
/// completes it.
struct Coin {
    int32_t row = 0;
    int32_t coinType = 0;
    bool mDead = false;
};
