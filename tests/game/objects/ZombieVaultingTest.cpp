/*
 * Follows the zombies that jump or swim through their phases: the pole vaulter over plants, the
 * snorkel and the dolphin rider through the pool. The fixture installs small bodies with the named
 * animations, since the length of a jump is taken from its frames. Each test places a zombie,
 * steps it until its phase changes, and checks where it lands and how high it is. Some tests set a
 * flag or a position by hand to bring on the next phase without walking there.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/objects/Plant.h"
#include "tests/game/objects/KindsFixture.h"

namespace {

using fenk_test::KindsFixture;
using namespace effects_test;
using enum ZombieType;
using P = ZombiePhase;

class Vaulting : public ::testing::Test, public KindsFixture {
public:
    // The bodies must be installed before a zombie is made. One test later replaces the vaulter's
    // body with one that lacks the jump.
    Vaulting() {
        Install(ReanimationType::ZOMBIE_POLEVAULTER, Body({"anim_walk", "anim_jump"}));
        Install(ReanimationType::ZOMBIE_SNORKLE,
                Body({"anim_walk", "anim_jumpinpool", "anim_swim", "anim_uptoeat", "anim_eat"}));
        Install(ReanimationType::ZOMBIE_DOLPHINRIDER,
                Body({"anim_walk", "anim_jumpinpool", "anim_ride", "anim_dolphinjump", "anim_walkdolphin"}));
    }
    /// Walks the vaulter up to the plant and on until it is on foot again.
    static void Vault(Zombie& vaulter) {
        // A failed ASSERT in this helper leaves only the helper, and the calling test runs on. It
        // also needs the helper to return void.
        StepWhile(vaulter, P::VaulterRunUp);
        ASSERT_EQ(vaulter.phase, P::VaulterAirborne);
        StepWhile(vaulter, P::VaulterAirborne);
    }
};

TEST_F(Vaulting, AVaulterClearsAPlantAndLands150Left) {
    Board& board = Lawn();
    const Plant& nut = PlantAt(board, SeedType::WALLNUT, 4, 2);
    Zombie& vaulter = At(board, POLE_VAULTING_ZOMBIE, 2, 600.0f);
    int32_t takeOffX = vaulter.x;
    while (vaulter.phase == P::VaulterRunUp) {
        // The x is saved before each step, so after the loop it holds the place where the last
        // run-up step began, which is the x the vault's speed was worked out from.
        takeOffX = vaulter.x;
        Step(vaulter);
    }
    ASSERT_EQ(vaulter.phase, P::VaulterAirborne);
    EXPECT_FALSE(vaulter.hasProp);
    // The speed is the distance to cover divided by the length of the jump in updates, 10 / 24 *
    // 100, or about 41.67. Taking off 130 right of the nut, for example, would give (130 - 80) /
    // 41.67 = 1.2 pixels an update.
    const float expected = static_cast<float>(takeOffX - nut.x - 80) / (10.0f / 24.0f * 100.0f);
    EXPECT_FLOAT_EQ(vaulter.velX, expected);
    StepWhile(vaulter, P::VaulterAirborne);
    EXPECT_EQ(vaulter.phase, P::VaulterOnFoot);
    EXPECT_LT(vaulter.posX + 20.0f, static_cast<float>(nut.x));  // beyond the nut
    EXPECT_EQ(vaulter.biteRect, (std::array<int32_t, 4>{50, 0, 20, 115}));
    EXPECT_TRUE(Played(Foley::Polevault));
    // The bonk belongs to a vault that is blocked, so its absence shows the walnut was cleared.
    EXPECT_FALSE(Played(Foley::Bonk));
}

TEST_F(Vaulting, ATallnutStopsTheVaultAtItsX) {
    Board& board = Lawn();
    const Plant& nut = PlantAt(board, SeedType::TALLNUT, 4, 2);
    Zombie& vaulter = At(board, POLE_VAULTING_ZOMBIE, 2, 600.0f);
    Vault(vaulter);
    EXPECT_EQ(vaulter.phase, P::VaulterOnFoot);
    EXPECT_NEAR(vaulter.posX, static_cast<float>(nut.x), 1.0f);  // and the first step of its walk
    // The vault is cut short in the air, so although the phase is already that of a walker, the
    // zombie still has to fall to the ground.
    EXPECT_EQ(vaulter.altitudeMotion, AltitudeMotion::Dropping);
    EXPECT_TRUE(Played(Foley::Bonk));
    EXPECT_TRUE(Emitted(ParticleType::TALLNUTBLOCK));
}

TEST_F(Vaulting, InBowlingTheVaultIsInPlaceAndLandsNoFurtherThan203) {
    Board& board = Lawn(GameMode::WallnutBowling);
    PlantAt(board, SeedType::WALLNUT, 0, 2);
    Zombie& vaulter = At(board, POLE_VAULTING_ZOMBIE, 2, 280.0f);
    Vault(vaulter);
    EXPECT_EQ(vaulter.phase, P::VaulterOnFoot);
    // A landing 150 left of a start at 280 would be at 130, too far into the lawn, so it is held
    // at 203. The margin of 1 covers the first step of the walk.
    EXPECT_NEAR(vaulter.posX, 203.0f, 1.0f);
}

TEST_F(Vaulting, ABodyWithoutJumpFramesVaultsInPlaceWithoutNaN) {
    // This replaces the body from the constructor and must come before the zombie is made. With no
    // jump frames the vault has no length, and dividing the distance by it would give an infinite
    // or undefined speed that then spreads into the position; the speed has to be 0 instead.
    Install(ReanimationType::ZOMBIE_POLEVAULTER, Body({"anim_walk"}));
    Board& board = Lawn();
    PlantAt(board, SeedType::WALLNUT, 4, 2);
    Zombie& vaulter = At(board, POLE_VAULTING_ZOMBIE, 2, 600.0f);
    StepWhile(vaulter, P::VaulterRunUp);
    ASSERT_EQ(vaulter.phase, P::VaulterAirborne);
    EXPECT_EQ(vaulter.velX, 0.0f);
    StepWhile(vaulter, P::VaulterAirborne);
    EXPECT_TRUE(std::isfinite(vaulter.posX));
    EXPECT_TRUE(std::isfinite(vaulter.posY));
}

TEST_F(Vaulting, AHeadlessSnorkelInThePoolDiesAtOnce) {
    Board& board = Lawn();
    Zombie& snorkel = At(board, SNORKEL_ZOMBIE, 2, 600.0f);
    snorkel.phase = P::SnorkelSubmerged;
    snorkel.swimming = true;
    // The first update is the control: with its head on, the same snorkel in the same phase stays
    // alive, so the death below can only come from the lost head.
    snorkel.UpdateTypeBehaviour();
    EXPECT_TRUE(snorkel.hasHead);
    EXPECT_FALSE(snorkel.IsDeadOrDying());
    snorkel.hasHead = false;
    snorkel.UpdateTypeBehaviour();
    EXPECT_TRUE(snorkel.IsDeadOrDying());
}

TEST_F(Vaulting, ASnorkelDivesSurfacesToEatAndSinksBack) {
    Board& board = Lawn();
    Zombie& snorkel = At(board, SNORKEL_ZOMBIE, 2, 930.0f);
    snorkel.UpdateTypeBehaviour();
    ASSERT_EQ(snorkel.phase, P::SnorkelDiveIn);
    StepWhile(snorkel, P::SnorkelDiveIn);
    EXPECT_EQ(snorkel.phase, P::SnorkelSubmerged);
    EXPECT_TRUE(snorkel.swimming);
    EXPECT_TRUE(Played(Foley::ZombieEnteringWater));
    // The eating flag alone drives the snorkel up and down: set, it surfaces from below; cleared,
    // it sinks again.
    snorkel.eating = true;
    snorkel.UpdateTypeBehaviour();
    EXPECT_EQ(snorkel.phase, P::SnorkelSurface);
    snorkel.eating = false;
    snorkel.UpdateTypeBehaviour();
    EXPECT_EQ(snorkel.phase, P::SnorkelSink);
    EXPECT_LT(snorkel.BodyReanim()->mAnimRate, 0.0f);  // played backwards
    // The snorkel is moved to the pool's left end while it is still sinking. It finishes sinking
    // first, and only the update after that takes it ashore, starting 90 below the ground.
    snorkel.posX = 240.0f;
    snorkel.x = 240;
    StepWhile(snorkel, P::SnorkelSink);
    snorkel.UpdateTypeBehaviour();
    EXPECT_EQ(snorkel.phase, P::SnorkelOnLand);
    EXPECT_EQ(snorkel.altitudeMotion, AltitudeMotion::LeaveWater);
    EXPECT_EQ(snorkel.altitude, -90.0f);
}

TEST_F(Vaulting, ADolphinRiderPastThePoolWithoutPlantsClimbsOutStillRiding) {
    Board& board = Lawn();
    Zombie& rider = At(board, DOLPHIN_RIDER_ZOMBIE, 2, 930.0f);
    rider.UpdateTypeBehaviour();
    ASSERT_EQ(rider.phase, P::DolphinDiveIn);
    StepWhile(rider, P::DolphinDiveIn);
    ASSERT_EQ(rider.phase, P::DolphinRide);
    EXPECT_EQ(rider.biteRect, (std::array<int32_t, 4>{-29, 0, 70, 115}));
    // At 234 the rider is past the pool, and no plant has made it jump, so it goes straight from
    // riding to land. It climbs from 40 below the ground, not from the snorkel's 90.
    rider.posX = 234.0f;
    rider.x = 234;
    rider.UpdateTypeBehaviour();
    EXPECT_EQ(rider.phase, P::DolphinOnLand);
    EXPECT_EQ(rider.altitudeMotion, AltitudeMotion::LeaveWater);
    EXPECT_EQ(rider.altitude, -40.0f);
}

TEST_F(Vaulting, AWadingDolphinRiderIsCutAtTheWaterLineHeIsDrawnBelow) {
    Board& board = Lawn();
    Zombie& rider = At(board, DOLPHIN_RIDER_ZOMBIE, 2, 500.0f);
    struct Case {
        ZombiePhase phase;
        AltitudeMotion motion;
        float clipHeight;
    };
    const Case cases[] = {
        {P::DolphinWade, AltitudeMotion::Level, 44.0f},
        {P::DyingFromInstantKill, AltitudeMotion::Level, 44.0f},
        {P::DolphinWade, AltitudeMotion::PulledUnder, 36.0f},
    };
    // The altitude is not 0, so its part in the result shows: 44 - 4 = 40 for wading and for an
    // instant kill, 36 - 4 = 32 when pulled under, and a body offset of -4.
    rider.altitude = 4.0f;
    for (const Case& c : cases) {
        rider.phase = c.phase;
        rider.altitudeMotion = c.motion;
        const ZombieDrawPosition pos = rider.GetDrawPos();
        EXPECT_EQ(pos.clipHeight, c.clipHeight - rider.altitude) << static_cast<int>(c.phase);
        EXPECT_EQ(pos.bodyY, -rider.altitude);
    }
    // The last case left the rider pulled under, so phase and motion are set back before the two
    // heights are compared. The altitude is the same in both and cancels out.
    rider.phase = P::DolphinWade;
    rider.altitudeMotion = AltitudeMotion::Level;
    const float wadingY = rider.GetDrawPos().imageY;
    rider.phase = P::DolphinOnLand;
    // Screen y grows downward, so a larger y means that the wading rider is drawn 50 pixels lower
    // than on land.
    EXPECT_EQ(wadingY - rider.GetDrawPos().imageY, 50.0f);  // drawn lower, so cut lower too
}

}  // namespace
