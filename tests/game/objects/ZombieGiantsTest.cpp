/*
 * Plays the catapult, gargantuar, imp and ladder zombies through their own actions and checks the
 * results on the board: balls fired, plants crushed, an imp in flight, a ladder left behind. The
 * tests write position, health and phase directly, with velX at 0 where a zombie has to act from a
 * fixed spot. UpdateTypeBehaviour is called for a single decision, Step and StepWhile for a whole
 * phase. What a zombie still holds is read from hasProp and from the hidden tracks of its body.
 */
#include <gtest/gtest.h>

#include "framework/graphics/Image.h"
#include "game/objects/Plant.h"
#include "game/objects/Projectile.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/objects/KindsFixture.h"

namespace {

using fenk_test::KindsFixture;
using namespace effects_test;
using enum ZombieType;
using P = ZombiePhase;

class Giants : public ::testing::Test, public KindsFixture {
public:
    // The tracks matter here as much as the animations: the four basketballs of the catapult's
    // load, the imp and rope on the giant, and the ladder and arm pieces of the ladder zombie are
    // looked up by name.
    Giants() {
        Install(ReanimationType::ZOMBIE_CATAPULT, Body({"anim_walk", "anim_shoot", "anim_idle"},
                                                       {"zombie_catapult_basketball", "zombie_catapult_basketball2",
                                                        "zombie_catapult_basketball3", "zombie_catapult_basketball4"}));
        Install(ReanimationType::ZOMBIE_GARGANTUAR,
                Body({"anim_walk", "anim_throw", "anim_smash"}, {"Zombie_imp", "zombie_gargantuar_whiterope"}));
        Install(ReanimationType::ZOMBIE_IMP, Body({"anim_walk", "anim_thrown", "anim_land"}));
        Install(ReanimationType::ZOMBIE_LADDER, Body({"anim_walk", "anim_ladderwalk", "anim_placeladder", "anim_eat"},
                                                     {"zombie_ladder_1", "zombie_ladder_outerarm_upper",
                                                      "Zombie_outerarm_lower", "Zombie_outerarm_hand"}));
    }
    // Adds the comparison as 0 or 1, so projectiles of other kinds are passed over.
    int32_t Balls(Board& board) const {
        int32_t count = 0;
        for (const Projectile& ball : board.projectiles.Live())
            count += ball.projectileType == ProjectileType::Basketball;
        return count;
    }
    // The first live imp, or null; the throw test steps on while this is null, as the giant has
    // not let go yet.
    Zombie* Imp(Board& board) const {
        for (Zombie& zombie : board.zombies.Live()) {
            if (zombie.zombieType == IMP) return &zombie;
        }
        return nullptr;
    }
};

TEST_F(Giants, ACatapultFiresEachBallHidingTheLoadAsItGoesThenDrivesOn) {
    Board& board = Lawn();
    PlantAt(board, SeedType::PEASHOOTER, 0, 2);
    Zombie& catapult = At(board, CATAPULT_ZOMBIE, 2, 900.0f);
    // Without speed it stays at 900 for the whole wait; otherwise it would drive into range.
    catapult.velX = 0.0f;
    for (int32_t i = 0; i < 50; ++i) Step(catapult);
    EXPECT_EQ(catapult.phase, P::Normal);  // right of 874 it never fires
    catapult.posX = 874.0f;
    std::array<int32_t, 5> hiddenAt{};  // the count of balls left when each track was first seen hidden
    const char* tracks[] = {"zombie_catapult_basketball", "zombie_catapult_basketball2", "zombie_catapult_basketball3",
                            "zombie_catapult_basketball4"};
    // The cap allows 400 ticks for each of the 20 balls, 8000 in all, so a catapult that stops
    // firing ends the loop and fails the checks below.
    for (int32_t i = 0; i < 20 * 400 && catapult.specialCountdown > 0; ++i) {
        Step(catapult);
        for (size_t t = 0; t < 4; ++t) {
            // A 0 stands for not seen yet, which works because the tracks vanish while 4, 3, 2 and
            // 1 balls are left. The fifth slot belongs to no track and keeps its 0.
            if (hiddenAt[t] == 0 && Hidden(catapult, tracks[t])) hiddenAt[t] = catapult.specialCountdown;
        }
    }
    EXPECT_EQ(catapult.specialCountdown, 0);
    EXPECT_EQ(Balls(board), 20);
    EXPECT_EQ(hiddenAt, (std::array<int32_t, 5>{4, 3, 2, 1, 0}));
    EXPECT_EQ(catapult.phase, P::Normal);
    EXPECT_TRUE(catapult.BodyReanim()->IsAnimPlaying("anim_walk"));
}

TEST_F(Giants, ACatapultNeedsAGroundPlantAHundredToItsLeftAndNoSpikes) {
    Board& board = Lawn();
    Zombie& catapult = At(board, CATAPULT_ZOMBIE, 2, 700.0f);
    EXPECT_EQ(catapult.FindCatapultTarget(), nullptr);
    PlantAt(board, SeedType::SPIKEWEED, 0, 2);
    EXPECT_EQ(catapult.FindCatapultTarget(), nullptr);
    Plant& near = PlantAt(board, SeedType::PEASHOOTER, 6, 2);
    // The search reads the whole-number x, so that is what gets set: a gap of 99 is too short and
    // 100 is enough.
    catapult.x = near.x + 99;
    EXPECT_EQ(catapult.FindCatapultTarget(), nullptr);
    catapult.x = near.x + 100;
    EXPECT_EQ(catapult.FindCatapultTarget(), &near);
    Plant& far = PlantAt(board, SeedType::PEASHOOTER, 2, 2);
    EXPECT_EQ(catapult.FindCatapultTarget(), &far);  // the leftmost column
    PlantAt(board, SeedType::PEASHOOTER, 1, 3);      // other rows are not its own
    EXPECT_EQ(catapult.FindCatapultTarget(), &far);
}

TEST_F(Giants, TheBallIsLobbedToLandOnItsTarget) {
    Board& board = Lawn();
    Plant& plant = PlantAt(board, SeedType::PEASHOOTER, 0, 2);
    plant.x = 300;
    plant.y = 200;
    Zombie& catapult = At(board, CATAPULT_ZOMBIE, 2, 700.0f);
    catapult.posY = 180.0f;
    catapult.CatapultFire(&plant);
    ASSERT_EQ(Balls(board), 1);
    const Projectile& ball = *board.projectiles.Live().begin();
    // The ball starts 113 to the right of the catapult and 44 above it: 700 + 113 = 813 and 180 -
    // 44 = 136.
    EXPECT_EQ(ball.posX, 813.0f);
    EXPECT_EQ(ball.posY, 136.0f);
    EXPECT_EQ(ball.motion, ProjectileMotion::Lobbed);
    // The aim is 20 right of the plant's x: (300 + 20 - 813) / 120 = -493 / 120. The vertical
    // speed uses the same 120: (200 - 136) / 120 = 64 / 120, added to -7.
    EXPECT_FLOAT_EQ(ball.velX, -493.0f / 120.0f);
    EXPECT_FLOAT_EQ(ball.velZ, -7.0f + 64.0f / 120.0f);
    EXPECT_FLOAT_EQ(ball.accZ, 0.115f);
    EXPECT_TRUE(Played(Foley::Basketball));

    catapult.CatapultFire(nullptr);  // no target: 300 short at the top of the screen
    EXPECT_EQ(Balls(board), 2);
}

TEST_F(Giants, AGargantuarThrowsItsImpOnceBelowHalfHealthAndFarEnoughRight) {
    Board& board = Lawn();
    Zombie& giant = At(board, GARGANTUAR, 2, 620.0f);  // b = 36
    // Health is already low enough here, so the position alone holds the throw back.
    giant.bodyHealth = giant.bodyMaxHealth / 2 - 1;
    giant.UpdateTypeBehaviour();
    EXPECT_EQ(giant.phase, P::Normal);
    // Now the position is good and health is one point too high, so the other condition is tested
    // alone.
    giant.posX = 700.0f;
    giant.bodyHealth = giant.bodyMaxHealth / 2;  // not below half
    giant.UpdateTypeBehaviour();
    EXPECT_EQ(giant.phase, P::Normal);
    giant.bodyHealth -= 1;
    giant.velX = 0.0f;
    giant.UpdateTypeBehaviour();
    ASSERT_EQ(giant.phase, P::GiantToss);
    StepWhile(giant, P::GiantToss);
    EXPECT_FALSE(giant.hasProp);
    EXPECT_TRUE(Hidden(giant, "Zombie_imp"));
    EXPECT_TRUE(Hidden(giant, "zombie_gargantuar_whiterope"));
    Zombie* imp = Imp(board);
    ASSERT_NE(imp, nullptr);
    EXPECT_EQ(imp->row, 2);
    EXPECT_EQ(imp->phase, P::ImpInFlight);

    // Position and health would both allow a throw, but the imp is gone from his back, so the
    // count stays at two: the giant and his one imp.
    giant.bodyHealth = 10;
    giant.UpdateTypeBehaviour();  // never a second imp
    EXPECT_EQ(giant.phase, P::Normal);
    EXPECT_EQ(board.zombies.LiveCount(), 2u);
}

TEST_F(Giants, AThrownImpFliesFrom88AndLands) {
    Board& board = Lawn();
    Zombie& giant = At(board, GARGANTUAR, 2, 700.0f);
    giant.velX = 0.0f;
    giant.bodyHealth = 1000;
    // Goes straight into the throw, so the phase and its animation both have to be set by hand.
    giant.phase = P::GiantToss;
    giant.PlayBodyAnim("anim_throw", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 0, 24.0f);
    Zombie* imp = nullptr;
    // Stops on the tick the imp appears, so the checks below read its starting values before it
    // has moved.
    while (imp == nullptr && giant.phase == P::GiantToss) {
        Step(giant);
        imp = Imp(board);
    }
    ASSERT_NE(imp, nullptr);
    EXPECT_EQ(imp->posX, 700.0f - 133.0f);
    EXPECT_EQ(imp->altitude, 88.0f);
    EXPECT_EQ(imp->velX, 3.0f);
    // The 116 is the b of the test above: 620 gave 36, so b is x - 584, and 700 - 584 = 116.
    EXPECT_FLOAT_EQ(imp->verticalSpeed, 116.0f / 120.0f);
    EXPECT_EQ(imp->renderOrder, giant.renderOrder + 1);
    EXPECT_TRUE(Played(Foley::Imp));

    float speed = imp->verticalSpeed;
    // One tick by itself: the rise slows by 0.05 and the imp moves 3 to the left, although velX is
    // positive.
    imp->UpdateTypeBehaviour();
    EXPECT_FLOAT_EQ(imp->verticalSpeed, speed - 0.05f);
    EXPECT_FLOAT_EQ(imp->posX, 700.0f - 133.0f - 3.0f);
    const int32_t flight = StepWhile(*imp, P::ImpInFlight);
    // A loose floor: starting 88 up, rising at 116 / 120 and losing 0.05 a tick, the flight takes
    // about 80 ticks.
    EXPECT_GT(flight, 10);
    EXPECT_EQ(imp->phase, P::ImpTouchdown);
    EXPECT_EQ(imp->altitude, 0.0f);
    StepWhile(*imp, P::ImpTouchdown);
    EXPECT_EQ(imp->phase, P::Normal);
}

TEST_F(Giants, SmashingASpikerockThatSurvivesLeavesTheCellAndCostsTwenty) {
    Board& board = Lawn();
    Plant& rock = PlantAt(board, SeedType::SPIKEROCK, 5, 2);
    Zombie& giant = At(board, GARGANTUAR, 2, static_cast<float>(rock.x) + 20.0f);
    giant.velX = 0.0f;
    // Both healths are noted before the blow, as it must cost each side something: 20 for the
    // giant, and part of the rock's health without killing it.
    const int32_t health = giant.bodyHealth;
    const int32_t rockHealth = rock.health;
    StepWhile(giant, P::Normal, 50);
    ASSERT_EQ(giant.phase, P::GiantSmash);
    EXPECT_TRUE(Played(Foley::Lowgroan));
    StepWhile(giant, P::GiantSmash);
    EXPECT_EQ(giant.bodyHealth, health - 20);
    EXPECT_LT(rock.health, rockHealth);
    EXPECT_FALSE(rock.mDead);
    EXPECT_FALSE(rock.squashed);
    EXPECT_TRUE(Played(Foley::GargantuarThump));

    // The contrast: an ordinary plant under the same blow is squashed. It stands in another row,
    // away from the first giant.
    Plant& pea = PlantAt(board, SeedType::PEASHOOTER, 4, 3);
    Zombie& other = At(board, GARGANTUAR, 3, static_cast<float>(pea.x) + 20.0f);
    other.velX = 0.0f;
    StepWhile(other, P::Normal, 50);
    StepWhile(other, P::GiantSmash);
    EXPECT_TRUE(pea.squashed);
}

TEST_F(Giants, ALadderZombieSetsItsLadderOnTheNutAndClimbs) {
    Board& board = Lawn();
    Plant& nut = PlantAt(board, SeedType::WALLNUT, 4, 2);
    // Placed 60 to the right with his speed left on, since he has to reach the nut by himself
    // within the 300 ticks.
    Zombie& ladder = At(board, LADDER_ZOMBIE, 2, static_cast<float>(nut.x) + 60.0f);
    ASSERT_EQ(ladder.phase, P::LadderCarry);
    StepWhile(ladder, P::LadderCarry, 300);
    ASSERT_EQ(ladder.phase, P::LadderSetDown);
    StepWhile(ladder, P::LadderSetDown, 300);
    EXPECT_NE(board.GetLadderAt(4, 2), nullptr);
    // The ladder was his shield, so setting it down leaves him without one.
    EXPECT_EQ(ladder.shieldType, ShieldType::None);
    EXPECT_EQ(ladder.lastClimbedColumn, 4);
    EXPECT_EQ(ladder.phase, P::Normal);
    // The ladder stays on the board, his sleeve on him: torn once he loses the arm.
    EXPECT_TRUE(Hidden(ladder, "zombie_ladder_1"));
    EXPECT_FALSE(Hidden(ladder, "zombie_ladder_outerarm_upper"));
    Kavo::Image torn;
    Kavo::Image* const kept = IMAGE_REANIM_ZOMBIE_LADDER_OUTERARM_UPPER2;
    // An empty picture will do, as the torn sleeve is recognised by its address. The global is put
    // back right after the call, before the checks, so that no later test meets a pointer to a
    // local image.
    IMAGE_REANIM_ZOMBIE_LADDER_OUTERARM_UPPER2 = &torn;
    ladder.DropArm(0);
    IMAGE_REANIM_ZOMBIE_LADDER_OUTERARM_UPPER2 = kept;
    EXPECT_FALSE(Hidden(ladder, "zombie_ladder_outerarm_upper"));
    EXPECT_EQ(ladder.BodyReanim()->GetTrackImageOverride("zombie_ladder_outerarm_upper"), &torn);
    EXPECT_TRUE(Hidden(ladder, "Zombie_outerarm_lower"));
}

}  // namespace
