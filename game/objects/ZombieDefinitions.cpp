/*
 * Keeps one constant row per zombie type and hands it out by type. The type's number is used
 * directly as the index into the table, so the rows must stand in the order of that numbering; the
 * type stored in a row is not compared with the one asked for. The table lives for the whole
 * program, so the reference returned stays valid and callers share the same data. Initialize in
 * ZombieLife.cpp takes the body reanimation from here; health, shields and speed are set there in
 * code, not in this table.
 */
#include "game/objects/ZombieType.h"

#include <cassert>
#include <cstddef>

namespace {

// Body reanimations, by the rows of the reanimation-file table.
constexpr int32_t kReanimZombie = 21;
constexpr int32_t kReanimPaper = 30;
constexpr int32_t kReanimFootball = 29;
constexpr int32_t kReanimZamboni = 31;
constexpr int32_t kReanimDisco = 51;
constexpr int32_t kReanimPolevaulter = 54;
constexpr int32_t kReanimBalloon = 55;
// Two rows share this body, GARGANTUAR and REDEYED_GARGANTUAR. SetUpType tells them apart
// afterwards by overriding the head image and doubling the health from 3000 to 6000.
constexpr int32_t kReanimGargantuar = 56;
constexpr int32_t kReanimImp = 57;
constexpr int32_t kReanimDigger = 58;
constexpr int32_t kReanimDolphinRider = 60;
constexpr int32_t kReanimPogo = 61;
constexpr int32_t kReanimBackup = 62;
constexpr int32_t kReanimBobsled = 63;
constexpr int32_t kReanimJackbox = 64;
constexpr int32_t kReanimSnorkle = 65;
constexpr int32_t kReanimBungi = 66;
constexpr int32_t kReanimCatapult = 67;
constexpr int32_t kReanimLadder = 68;
constexpr int32_t kReanimBoss = 74;
constexpr int32_t kReanimYeti = 94;

using enum ZombieType;
// Fills the level column of the six plant-headed rows. Those rows also share the name "ZOMBIE", so
// a name does not identify a type.
constexpr int32_t kNever = kNeverInAdventure;

// clang-format off
constexpr std::array<ZombieDefinition, kZombieTypeCount> kZombieDefinitions = {{
    //                 type                    body reanimation    value level wave weight name
    ZombieDefinition{ZOMBIE,                 kReanimZombie,        1,  1,     1,  4000, "ZOMBIE"},
    ZombieDefinition{FLAG_ZOMBIE,            kReanimZombie,        1,  1,     1,  0,    "FLAG_ZOMBIE"},
    ZombieDefinition{CONEHEAD_ZOMBIE,        kReanimZombie,        2,  3,     1,  4000, "CONEHEAD_ZOMBIE"},
    ZombieDefinition{POLE_VAULTING_ZOMBIE,   kReanimPolevaulter,   2,  6,     5,  2000, "POLE_VAULTING_ZOMBIE"},
    ZombieDefinition{BUCKETHEAD_ZOMBIE,      kReanimZombie,        4,  8,     1,  3000, "BUCKETHEAD_ZOMBIE"},
    ZombieDefinition{NEWSPAPER_ZOMBIE,       kReanimPaper,         2,  11,    1,  1000, "NEWSPAPER_ZOMBIE"},
    ZombieDefinition{SCREEN_DOOR_ZOMBIE,     kReanimZombie,        4,  13,    5,  3500, "SCREEN_DOOR_ZOMBIE"},
    ZombieDefinition{FOOTBALL_ZOMBIE,        kReanimFootball,      7,  16,    5,  2000, "FOOTBALL_ZOMBIE"},
    ZombieDefinition{DANCING_ZOMBIE,         kReanimDisco,         5,  18,    5,  1000, "DANCING_ZOMBIE"},
    ZombieDefinition{BACKUP_DANCER,          kReanimBackup,        1,  18,    1,  0,    "BACKUP_DANCER"},
    ZombieDefinition{DUCKY_TUBE_ZOMBIE,      kReanimZombie,        1,  21,    5,  0,    "DUCKY_TUBE_ZOMBIE"},
    ZombieDefinition{SNORKEL_ZOMBIE,         kReanimSnorkle,       3,  23,    10, 2000, "SNORKEL_ZOMBIE"},
    ZombieDefinition{ZOMBONI,                kReanimZamboni,       7,  26,    10, 2000, "ZOMBONI"},
    ZombieDefinition{ZOMBIE_BOBSLED_TEAM,    kReanimBobsled,       3,  26,    10, 2000, "ZOMBIE_BOBSLED_TEAM"},
    ZombieDefinition{DOLPHIN_RIDER_ZOMBIE,   kReanimDolphinRider,  3,  28,    10, 1500, "DOLPHIN_RIDER_ZOMBIE"},
    ZombieDefinition{JACK_IN_THE_BOX_ZOMBIE, kReanimJackbox,       3,  31,    10, 1000, "JACK_IN_THE_BOX_ZOMBIE"},
    ZombieDefinition{BALLOON_ZOMBIE,         kReanimBalloon,       2,  33,    10, 2000, "BALLOON_ZOMBIE"},
    ZombieDefinition{DIGGER_ZOMBIE,          kReanimDigger,        4,  36,    10, 1000, "DIGGER_ZOMBIE"},
    ZombieDefinition{POGO_ZOMBIE,            kReanimPogo,          4,  38,    10, 1000, "POGO_ZOMBIE"},
    ZombieDefinition{ZOMBIE_YETI,            kReanimYeti,          4,  40,    1,  1,    "ZOMBIE_YETI"},
    ZombieDefinition{BUNGEE_ZOMBIE,          kReanimBungi,         3,  41,    10, 1000, "BUNGEE_ZOMBIE"},
    ZombieDefinition{LADDER_ZOMBIE,          kReanimLadder,        4,  43,    10, 1000, "LADDER_ZOMBIE"},
    ZombieDefinition{CATAPULT_ZOMBIE,        kReanimCatapult,      5,  46,    10, 1500, "CATAPULT_ZOMBIE"},
    ZombieDefinition{GARGANTUAR,             kReanimGargantuar,    10, 48,    15, 1500, "GARGANTUAR"},
    ZombieDefinition{IMP,                    kReanimImp,           10, 48,    1,  0,    "IMP"},
    ZombieDefinition{BOSS,                   kReanimBoss,          10, 50,    1,  0,    "BOSS"},
    ZombieDefinition{PEASHOOTER_HEAD_ZOMBIE, kReanimZombie,        1,  kNever, 1,  4000, "ZOMBIE"},
    ZombieDefinition{WALLNUT_HEAD_ZOMBIE,    kReanimZombie,        4,  kNever, 1,  3000, "ZOMBIE"},
    ZombieDefinition{JALAPENO_HEAD_ZOMBIE,   kReanimZombie,        3,  kNever, 10, 1000, "ZOMBIE"},
    ZombieDefinition{GATLING_HEAD_ZOMBIE,    kReanimZombie,        3,  kNever, 10, 2000, "ZOMBIE"},
    ZombieDefinition{SQUASH_HEAD_ZOMBIE,     kReanimZombie,        3,  kNever, 10, 2000, "ZOMBIE"},
    ZombieDefinition{TALLNUT_HEAD_ZOMBIE,    kReanimZombie,        4,  kNever, 10, 2000, "ZOMBIE"},
    ZombieDefinition{REDEYED_GARGANTUAR,     kReanimGargantuar,    10, 48,    15, 6000, "REDEYED_GARGANTUAR"},
}};
// clang-format on

}  // namespace

// Looks a row up in constant time and returns it by reference, without a copy. The caller must
// pass a type that has a row: the lookup has no "not found" result.
const ZombieDefinition& GetZombieDefinition(ZombieType type) {
    // A negative number turns into a huge size_t here, so the single upper bound below catches
    // both ends of the range.
    const auto index = static_cast<size_t>(ZombieTypeNumber(type));
    // The assert disappears when NDEBUG is defined, and operator[] does no check of its own. When
    // a type is added, its row must go in at the index equal to its number, and kZombieTypeCount
    // must grow with it.
    assert(index < kZombieDefinitions.size());
    return kZombieDefinitions[index];
}
