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
    FUMESHROOM = 10,
    GRAVEBUSTER = 11,
    HYPNOSHROOM = 12,
    SCAREDYSHROOM = 13,
    ICESHROOM = 14,
    DOOMSHROOM = 15,
    LILYPAD = 16,
    SQUASH = 17,
    THREEPEATER = 18,
    TANGLEKELP = 19,
    SPIKEWEED = 21,
    TORCHWOOD = 22,
    TALLNUT = 23,
    SEASHROOM = 24,
    PLANTERN = 25,
    SPLITPEA = 28,
    PUMPKINSHELL = 30,
    MAGNETSHROOM = 31,
    CABBAGEPULT = 32,
    FLOWERPOT = 33,
    KERNELPULT = 34,
    INSTANT_COFFEE = 35,
    MELONPULT = 39,
    GATLINGPEA = 40,
    TWINSUNFLOWER = 41,
    GLOOMSHROOM = 42,
    CATTAIL = 43,
    WINTERMELON = 44,
    GOLD_MAGNET = 45,
    SPIKEROCK = 46,
    COBCANNON = 47,
    IMITATER = 48,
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

    // ---- Read by the board's touches and planting rules ----
    int32_t x = 0;  // the cell's top left in layout pixels
    int32_t y = 0;
    int32_t health = 300;
    int32_t maxHealth = 300;
    bool asleep = false;
    int32_t wakeUpCountdown = 0;  // a coffee bean's wait before the plant wakes
    int32_t bungeeState = 0;      // PlantBungeeState
    SeedType imitaterType = SeedType::None;
    bool onBoard = false;
    bool highlighted = false;
    bool squished = false;
    bool squashJumping = false;  // a squash in mid-jump
    int32_t renderOrder = 0;     // the render list's sort key
    int32_t gardenIndex = -1;    // the zen garden's record of the plant; -1 for a plant of the level

    /// Off the ground for every cell rule: dead, squashed, carried off by a bungee zombie or a squash in mid-jump.
    bool NotOnGround() const { return mDead || squished || bungeeState == 2 || squashJumping; }
    bool IsBeingGrabbed() const { return bungeeState != 0; }
};
