#pragma once

#include <array>
#include <cstdint>

// The zombie kinds and their definition table. Every level test, wave pick and preload reads a type's numbers
// from here, and only through GetZombieDefinition.

enum class ZombieType : int32_t {
    None = -1,
    ZOMBIE = 0,
    FLAG_ZOMBIE = 1,
    CONEHEAD_ZOMBIE = 2,
    POLE_VAULTING_ZOMBIE = 3,
    BUCKETHEAD_ZOMBIE = 4,
    NEWSPAPER_ZOMBIE = 5,
    SCREEN_DOOR_ZOMBIE = 6,
    FOOTBALL_ZOMBIE = 7,
    DANCING_ZOMBIE = 8,
    BACKUP_DANCER = 9,
    DUCKY_TUBE_ZOMBIE = 10,
    SNORKEL_ZOMBIE = 11,
    ZOMBONI = 12,
    ZOMBIE_BOBSLED_TEAM = 13,
    DOLPHIN_RIDER_ZOMBIE = 14,
    JACK_IN_THE_BOX_ZOMBIE = 15,
    BALLOON_ZOMBIE = 16,
    DIGGER_ZOMBIE = 17,
    POGO_ZOMBIE = 18,
    ZOMBIE_YETI = 19,
    BUNGEE_ZOMBIE = 20,
    LADDER_ZOMBIE = 21,
    CATAPULT_ZOMBIE = 22,
    GARGANTUAR = 23,
    IMP = 24,
    BOSS = 25,
    PEASHOOTER_HEAD_ZOMBIE = 26,
    WALLNUT_HEAD_ZOMBIE = 27,
    JALAPENO_HEAD_ZOMBIE = 28,
    GATLING_HEAD_ZOMBIE = 29,
    SQUASH_HEAD_ZOMBIE = 30,
    TALLNUT_HEAD_ZOMBIE = 31,
    REDEYED_GARGANTUAR = 32,
};

/// The number of zombie kinds; every table indexed by type has this many rows.
inline constexpr int32_t kZombieTypeCount = 33;
/// The starting level of a kind the adventure never introduces.
inline constexpr int32_t kNeverInAdventure = 99;

constexpr int32_t ZombieTypeNumber(ZombieType type) {
    return static_cast<int32_t>(type);
}
constexpr ZombieType ZombieTypeOf(int32_t number) {
    return static_cast<ZombieType>(number);
}

/// The six kinds that wear a plant for a head (26..31).
constexpr bool IsPlantHeadType(ZombieType type) {
    return type >= ZombieType::PEASHOOTER_HEAD_ZOMBIE && type <= ZombieType::TALLNUT_HEAD_ZOMBIE;
}

/// One kind's constant numbers. `zombieValue` is both the wave points the kind costs and its loot value;
/// `firstAllowedWave` counts waves from 1; a `pickWeight` of 0 keeps the kind out of random picks.
struct ZombieDefinition {
    ZombieType zombieType;
    int32_t reanimationType;  // the body's row of the reanimation-file table
    int32_t zombieValue;
    int32_t startingLevel;  // the adventure level that introduces the kind, or kNeverInAdventure
    int32_t firstAllowedWave;
    int32_t pickWeight;
    const char* name;
};

/// The row of a kind; `type` must be one of the 33 kinds (0..32), as every caller's is.
const ZombieDefinition& GetZombieDefinition(ZombieType type);
