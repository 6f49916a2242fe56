/*
 * Pins chosen values of the zombie definition table, so that a row moved or edited by mistake
 * fails here.
 */
#include <gtest/gtest.h>

#include "game/objects/ZombieType.h"

namespace {

TEST(ZombieDefinitions, EveryRowIsItsOwnTypeAndTheHelpersAreNeverPicked) {
    // Looks up each type by number and expects the row to name that same type, which catches rows
    // that are swapped, missing or repeated.
    for (int32_t type = 0; type < kZombieTypeCount; ++type) {
        EXPECT_EQ(ZombieTypeNumber(GetZombieDefinition(ZombieTypeOf(type)).zombieType), type);
    }
    for (ZombieType helper : {ZombieType::FLAG_ZOMBIE, ZombieType::BACKUP_DANCER, ZombieType::DUCKY_TUBE_ZOMBIE,
                              ZombieType::IMP, ZombieType::BOSS}) {
        EXPECT_EQ(GetZombieDefinition(helper).pickWeight, 0) << ZombieTypeNumber(helper);
    }
    EXPECT_EQ(GetZombieDefinition(ZombieType::ZOMBIE_YETI).pickWeight, 1);
    // These six types share the plain zombie's name string and stay out of adventure through their
    // starting level.
    for (int32_t type = 26; type <= 31; ++type) {
        EXPECT_EQ(GetZombieDefinition(ZombieTypeOf(type)).startingLevel, kNeverInAdventure);
        EXPECT_STREQ(GetZombieDefinition(ZombieTypeOf(type)).name, "ZOMBIE");
    }
}

TEST(ZombieDefinitions, TheGiantsCostTenAndComeFromWaveFifteen) {
    for (ZombieType giant : {ZombieType::GARGANTUAR, ZombieType::REDEYED_GARGANTUAR}) {
        const ZombieDefinition& definition = GetZombieDefinition(giant);
        EXPECT_EQ(definition.zombieValue, 10);
        EXPECT_EQ(definition.firstAllowedWave, 15);
        // Both giants use the same animation; the pick weight checked below belongs to the
        // red-eyed one alone.
        EXPECT_EQ(definition.reanimationType, 56);
    }
    EXPECT_EQ(GetZombieDefinition(ZombieType::REDEYED_GARGANTUAR).pickWeight, 6000);
    EXPECT_EQ(GetZombieDefinition(ZombieType::FOOTBALL_ZOMBIE).zombieValue, 7);
}

}  // namespace
