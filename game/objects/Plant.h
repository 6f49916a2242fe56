#pragma once

#include <cstdint>

/// A seed packet's plant kind; -1 none. The kinds the board names are listed here; the plants' own code lists
/// the rest.
enum class SeedType : int32_t {
    None = -1,
    PEASHOOTER = 0,
    SUNFLOWER = 1,
    CHERRYBOMB = 2,
    WALLNUT = 3,
    POTATOMINE = 4,
    SNOWPEA = 5,
    CHOMPER = 6,
    REPEATER = 7,
    PUFFSHROOM = 8,
    SUNSHROOM = 9,
    GRAVEBUSTER = 11,
    TORCHWOOD = 22,
    PLANTERN = 25,
    // The special packets of the modes run from here.
    ZOMBIQUARIUM_SNORKEL = 59,
    ZOMBIQUARIUM_TROPHY = 60,
    IZOMBIE_FIRST = 61,
    IZOMBIE_LAST = 75,
};

/// One plant on the board, a plain record in the board's pool "rudivu". The board reads these fields before the
/// plants' own code exists; that code completes the record in place.
struct Plant {
    int32_t row = 0;
    int32_t plantColumn = 0;
    SeedType seedType = SeedType::None;
    bool mDead = false;
};
