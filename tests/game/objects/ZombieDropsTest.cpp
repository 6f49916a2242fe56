/*
 * Runs zombies that drop, dig, bounce or blow up through their phases and checks what each phase
 * leaves behind. A test usually places a zombie, writes the phase, height or countdown it wants to
 * start from, and calls Step or StepWhile until the phase changes; the count StepWhile returns is
 * the length of the phase in ticks. Played and Emitted read what the fixture has recorded, so a
 * test that repeats a sound check clears the record first. The bodies installed beforehand carry
 * the animation and track names that the checks ask for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/foundation/Log.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"

#include "game/board/GridItem.h"
#include "game/engine/Attachment.h"
#include "game/objects/Plant.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/objects/KindsFixture.h"

namespace {

using fenk_test::KindsFixture;
using namespace effects_test;
using enum ZombieType;
using P = ZombiePhase;

class Drops : public ::testing::Test, public KindsFixture {
public:
    // Runs before the test body, so the definitions are in place when the first zombie is made.
    // The second list of a body names tracks, such as the pickaxe and dirt that the digger test
    // expects to find hidden.
    Drops() {
        Install(ReanimationType::ZOMBIE_DIGGER, Body({"anim_walk", "anim_drill", "anim_landing", "anim_dizzy"},
                                                     {"zombie_digger_pickaxe", "zombie_digger_dirt"}));
        Install(ReanimationType::ZOMBIE_BUNGI, Body({"anim_idle", "anim_grab", "anim_raise"}));
        Install(ReanimationType::ZOMBIE_JACKBOX, Body({"anim_walk", "anim_pop"}));
        Install(ReanimationType::ZOMBIE_POGO, Body({"anim_walk", "anim_pogo"}, {"zombie_pogo_stick"}));
    }
    /// A bungee dropping onto the cell, as the board's drops start it.
    Zombie& Bungee(Board& board, int32_t column, int32_t row) {
        // The row is just where it spawns: the pick may move it to another row, and leaves it dead
        // when the column has no cell to offer. A column of -1 leaves the pick open over the whole
        // board.
        Zombie& bungee = ZombieIn(board, BUNGEE_ZOMBIE, row);
        bungee.targetColumn = -1;  // picked again for the column under test
        bungee.PickBungeeTarget(column);
        return bungee;
    }
};

TEST_F(Drops, ABungeeCordWithoutAPictureOrHeightIsLeftOutAndTheMissingPictureIsSaidOnce) {
    ReanimDefinition body = Body({"anim_idle", "anim_grab", "anim_raise"});
    ReanimTrackDefinition hanging;  // the cord is tiled up from the body's top
    hanging.name = "zombie_bungi_body";
    // One frame for each frame of the body, so the track has a place wherever the animation
    // stands.
    for (int32_t i = 0; i < body.frameCount; ++i) hanging.frames.push_back(Shown(0.0f, 200.0f));
    body.tracks.push_back(hanging);
    Install(ReanimationType::ZOMBIE_BUNGI, body);
    Board& board = Lawn();
    Zombie& bungee = Bungee(board, 4, 2);
    bungee.altitude = 0.0f;  // down at its cell, the cord's whole length above it
    bungee.UpdateReanim(1);
    std::vector<std::string> lines;
    // The sink keeps a reference to lines and the global cord will point at a local image, so both
    // must be put back before this test ends.
    Kavo::LogSink keptSink = Kavo::SetLogSink([&lines](std::string_view line) { lines.emplace_back(line); });
    Kavo::Image* const keptCord = IMAGE_BUNGEECORD;
    Kavo::Image flat;  // a cord of no height would be tiled for ever
    flat.mWidth = 20;
    flat.mHeight = 0;
    Kavo::Graphics g(nullptr);
    // Null comes twice to show that the second draw says nothing more. The flat picture must not
    // add a line either, since the count of one below covers the three draws together.
    for (Kavo::Image* cord : {static_cast<Kavo::Image*>(nullptr), static_cast<Kavo::Image*>(nullptr), &flat}) {
        IMAGE_BUNGEECORD = cord;
        Kavo::Graphics at(g);
        bungee.Draw(&at);
    }
    IMAGE_BUNGEECORD = keptCord;
    Kavo::SetLogSink(std::move(keptSink));
    int32_t named = 0;
    for (const std::string& line : lines) named += line.find("IMAGE_BUNGEECORD") != std::string::npos ? 1 : 0;
    EXPECT_EQ(named, 1);
}

TEST_F(Drops, ADiggerRobbedOfItsPickSurfaces330TicksLaterAndWalksLeft) {
    Board& board = Lawn();
    Zombie& digger = At(board, DIGGER_ZOMBIE, 2, 500.0f);
    ASSERT_EQ(digger.phase, P::DiggerBurrow);
    digger.DiggerLoseAxe();
    EXPECT_EQ(digger.phase, P::DiggerBurrowPauseNoPick);
    EXPECT_FALSE(digger.hasProp);
    EXPECT_TRUE(Hidden(digger, "zombie_digger_pickaxe"));
    EXPECT_TRUE(Hidden(digger, "zombie_digger_dirt"));
    const float x = digger.posX;
    // The 330 ticks of the test's name are two phases: 200 waiting underground here and 130 rising
    // below.
    const int32_t pause = StepWhile(digger, P::DiggerBurrowPauseNoPick);
    EXPECT_EQ(pause, 200);
    EXPECT_EQ(digger.posX, x);  // it waits where it lost the pick
    EXPECT_EQ(digger.altitude, -120.0f);
    bool landingFast = false;
    int32_t rise = 0;
    // Stepped by hand, not with StepWhile, so that the landing animation can be looked at on the
    // tick when 30 are left. The cap of 400 ends the loop if the phase does not change.
    while (digger.phase == P::DiggerSurfaceNoPick && rise < 400) {
        Step(digger);
        ++rise;
        if (digger.phaseCountdown == 30) {
            const Reanimation* body = digger.BodyReanim();
            landingFast = body->IsAnimPlaying("anim_landing") && body->mAnimRate == 12.0f;
        }
    }
    EXPECT_EQ(rise, 130);
    EXPECT_TRUE(landingFast);
    EXPECT_EQ(digger.phase, P::DiggerWalkNoPick);
    EXPECT_EQ(digger.altitude, 0.0f);
    // Without the pick he heads left, unlike the digger of the next test, so x must shrink over
    // the 20 steps.
    EXPECT_FALSE(digger.IsWalkingBackwards());
    const float before = digger.posX;
    for (int32_t i = 0; i < 20; ++i) Step(digger);
    EXPECT_LT(digger.posX, before);
}

TEST_F(Drops, ADiggerReachingTheHouseSideSurfacesDazedThenWalksBack) {
    Board& board = Lawn();
    Zombie& digger = At(board, DIGGER_ZOMBIE, 2, 211.0f);
    // At 211 a single update is enough to end the burrowing, so no walk to the house side has to
    // be stepped through.
    digger.UpdateTypeBehaviour();
    ASSERT_EQ(digger.phase, P::DiggerSurface);
    EXPECT_TRUE(Played(Foley::DirtRise));
    EXPECT_TRUE(Emitted(ParticleType::DIGGERRISE));
    // The rise takes the same 130 ticks as it does without the pick, but leads into the daze and
    // not straight into the walk.
    EXPECT_EQ(StepWhile(digger, P::DiggerSurface), 130);
    EXPECT_EQ(digger.phase, P::DiggerDazed);
    StepWhile(digger, P::DiggerDazed);
    EXPECT_EQ(digger.phase, P::DiggerWalk);
    EXPECT_TRUE(digger.IsWalkingBackwards());
}

TEST_F(Drops, ABungeeSparesGraveBustersCobCannonsAndTheLastUntargetedSunProducer) {
    Board& board = Lawn();
    PlantAt(board, SeedType::GRAVEBUSTER, 0, 0);
    PlantAt(board, SeedType::SUNFLOWER, 1, 0);
    PlantAt(board, SeedType::SUNFLOWER, 2, 0);
    // The pick is random, so it is tried 50 times. Each bungee is removed before the next one
    // comes, as a live one would keep its claim on a plant and change what the next may pick.
    for (int32_t i = 0; i < 50; ++i) {
        Zombie& bungee = Bungee(board, 0, 0);
        EXPECT_TRUE(bungee.mDead || bungee.targetColumn != 0 || bungee.row != 0);
        bungee.DieNoLoot(false);
        board.RemoveDeadObjects();
    }
    // One sunflower taken: the other is the last untargeted one and is spared.
    Zombie& first = Bungee(board, 1, 0);
    ASSERT_FALSE(first.mDead);
    EXPECT_EQ(first.targetColumn, 1);
    EXPECT_EQ(first.row, 0);
    // The first bungee stays alive and keeps its claim through these 50 tries; were it removed,
    // the sunflower in column 2 would no longer be the last untargeted one.
    for (int32_t i = 0; i < 50; ++i) {
        Zombie& other = Bungee(board, 2, 0);
        EXPECT_TRUE(other.targetColumn != 2 || other.row != 0) << i;
        other.DieNoLoot(false);
        board.RemoveDeadObjects();
    }
}

TEST_F(Drops, APlantedCellOutweighsTheEmptyOnes) {
    Board& board = Lawn();
    PlantAt(board, SeedType::PEASHOOTER, 6, 3);
    int32_t planted = 0;
    for (int32_t i = 0; i < 20; ++i) {
        Zombie& bungee = Bungee(board, -1, 0);
        planted += bungee.targetColumn == 6 && bungee.row == 3 ? 1 : 0;
        bungee.DieNoLoot(false);
        board.RemoveDeadObjects();
    }
    // An empty cell comes up with a chance of 53 / 10053, about 0.5% a pick, so with two misses
    // allowed in 20 a failure by bad luck is very unlikely.
    EXPECT_GE(planted, 18);  // 10000 against the 53 empty cells' 53
}

TEST_F(Drops, ABungeeWithNoCellLeftIsRemoved) {
    Board& board = Lawn();
    // The first index is the column and the second the row, so this shuts the whole of column 3,
    // where the bungee is told to look.
    for (int32_t row = 0; row < 6; ++row) board.state.gridSquareType[3][static_cast<size_t>(row)] = 2;
    Zombie& bungee = Bungee(board, 3, 0);
    EXPECT_TRUE(bungee.mDead);
}

TEST_F(Drops, AnUmbrellaTurnsTheBungeeBackAt40WithoutAGrab) {
    Board& board = Lawn();
    PlantAt(board, SeedType::PEASHOOTER, 4, 2);
    // One column and one row away from the target, so this also shows that an umbrella covers its
    // diagonal neighbours.
    Plant& umbrella = PlantAt(board, SeedType::UMBRELLA, 5, 3);
    Zombie& bungee = Bungee(board, 4, 2);
    ASSERT_EQ(bungee.targetColumn, 4);
    bungee.phase = P::BungeeDrop;
    bungee.altitude = 100.0f;
    // Starts below zero so that the check for a height above 0 fails if the loop never steps. It
    // is read after each step, so it ends as the height on the tick when the bungee turned.
    float turnedAt = -1.0f;
    for (int32_t i = 0; i < 40 && bungee.phase != P::BungeeLift; ++i) {
        Step(bungee);
        turnedAt = bungee.altitude;
    }
    EXPECT_EQ(bungee.phase, P::BungeeLift);
    EXPECT_LE(turnedAt, 40.0f);
    EXPECT_GT(turnedAt, 0.0f);
    EXPECT_TRUE(bungee.bouncedOffUmbrella);
    // Back to 0: the bungee leaves without a claim on the peashooter.
    EXPECT_EQ(bungee.targetPlantId, 0u);
    EXPECT_TRUE(Played(Foley::Throw2));
    EXPECT_EQ(umbrella.state, RudivUtate::UMBRELLA_BLOCK);  // the leaf that turned it blocks
}

TEST_F(Drops, ABungeeGrabsLiftsAndLeavesAt600WithItsPlantCountingNoKill) {
    Board& board = Lawn();
    Plant& pea = PlantAt(board, SeedType::PEASHOOTER, 4, 2);
    Zombie& bungee = Bungee(board, 4, 2);
    bungee.phase = P::BungeeDrop;
    // The fall has to start above 2596, or the cord would not pass that height and the second
    // sound would be missed.
    bungee.altitude = 3000.0f;
    StepWhile(bungee, P::BungeeDrop);
    EXPECT_TRUE(Played(Foley::BungeeScream));
    EXPECT_TRUE(Played(Foley::Grassstep));  // the cord passes 2596
    StepWhile(bungee, P::BungeeDropYell);
    ASSERT_EQ(bungee.phase, P::BungeeLanded);
    EXPECT_EQ(bungee.altitude, 0.0f);
    EXPECT_EQ(StepWhile(bungee, P::BungeeLanded), 300);
    ASSERT_EQ(bungee.phase, P::BungeeSnatch);
    // The plant keeps its own record of the theft: 1 while it is being snatched, 2 once the bungee
    // lifts it.
    EXPECT_EQ(pea.bungeeState, 1);
    StepWhile(bungee, P::BungeeSnatch);
    ASSERT_EQ(bungee.phase, P::BungeeLift);
    EXPECT_EQ(pea.bungeeState, 2);
    // Read before the lift ends, so a kill counted as the bungee leaves would show up.
    const int32_t kills = profile.rivuvovKilled;
    float last = 0.0f;
    while (!bungee.mDead) {
        // Taken before the step, because the step that removes the bungee is the one that crosses
        // the limit. The checks below then put this height from 592 up to just under 600, one
        // climb of 8 short of it.
        last = bungee.altitude;
        Step(bungee);
    }
    EXPECT_GE(last + 8.0f, 600.0f);
    EXPECT_LT(last, 600.0f);
    EXPECT_EQ(profile.rivuvovKilled, kills);
}

TEST_F(Drops, AJackBlastSparesPlantsOnlyWhenHypnotised) {
    // Four passes: normal speed and fast-forward, each with an ordinary and a hypnotised jack. The
    // speed must make no difference to who is hit.
    for (const bool fast : {false, true}) {
        for (const bool hypnotised : {false, true}) {
            Board& board = Lawn(fast ? GameMode::SurvivalDay : GameMode::Adventure);
            state.mFastForward = fast;
            Plant& near = PlantAt(board, SeedType::PEASHOOTER, 5, 2);
            Zombie& jack = At(board, JACK_IN_THE_BOX_ZOMBIE, 2, static_cast<float>(near.x));
            // The same x in rows 2, 3 and 4 leaves the row as the one difference: the hypnotised
            // jack's blast reaches one row off but not two.
            Zombie& neighbour = At(board, ZOMBIE, 3, static_cast<float>(near.x));
            Zombie& farRow = At(board, ZOMBIE, 4, static_cast<float>(near.x));
            if (hypnotised) {
                jack.hypnotised = true;
            }
            // An expired countdown makes the next update start the burst, and without speed he
            // stays level with the plant.
            jack.phaseCountdown = 0;
            jack.velX = 0.0f;
            jack.UpdateTypeBehaviour();
            ASSERT_EQ(jack.phase, P::JackboxBursting);
            StepWhile(jack, P::JackboxBursting, 200);
            EXPECT_TRUE(jack.mDead) << fast << hypnotised;
            EXPECT_TRUE(Played(Foley::JackSurprise)) << fast << hypnotised;
            EXPECT_EQ(near.mDead, !hypnotised) << fast << hypnotised;
            // A hypnotised jack fights for the player: it reaches ordinary zombies; an ordinary one only the
            // hypnotised.
            EXPECT_EQ(neighbour.IsDeadOrDying(), hypnotised) << fast << hypnotised;
            EXPECT_FALSE(farRow.IsDeadOrDying()) << fast << hypnotised;
            // Without this a later pass would find the JackSurprise of an earlier one and pass
            // without a sound of its own.
            foley.clear();
        }
    }
}

TEST_F(Drops, APogoRestartsItsBounceOnAnyOfThreeCountsUnderFastForward) {
    for (const bool fast : {false, true}) {
        Board& board = Lawn(fast ? GameMode::SurvivalDay : GameMode::Adventure);
        state.mFastForward = fast;
        // Makes sure the flag took effect in this mode, otherwise both passes would test normal
        // speed.
        ASSERT_EQ(state.IsFastForward(), fast);
        Zombie& pogo = At(board, POGO_ZOMBIE, 2, 700.0f);
        ASSERT_TRUE(pogo.IsBouncingPogo());
        for (const int32_t count : {11, 10, 9, 8, 7, 6}) {
            pogo.phaseCountdown = count;
            // Another animation is put on first, so finding anim_pogo after the update proves that
            // this update restarted the bounce.
            pogo.BodyReanim()->PlayAnim("anim_walk", ReanimLoopType::Loop, 0, 12.0f);
            pogo.UpdatePogo();
            const bool restarted = pogo.BodyReanim()->IsAnimPlaying("anim_pogo");
            // Fast-forward accepts 8, 9 and 10, while normal speed waits for exactly 7; 11 and 6
            // lie outside both.
            const bool expected = fast ? (count >= 8 && count <= 10) : count == 7;
            EXPECT_EQ(restarted, expected) << fast << " at " << count;
        }
    }
}

TEST_F(Drops, ATallnutBreaksTheLeapingPogosStick) {
    Board& board = Lawn();
    Plant& nut = PlantAt(board, SeedType::TALLNUT, 4, 2);
    Zombie& pogo = At(board, POGO_ZOMBIE, 2, static_cast<float>(nut.x) + 30.0f);
    pogo.phase = P::PogoLeapOver;
    pogo.phaseCountdown = 70;
    pogo.UpdatePogo();
    EXPECT_EQ(pogo.phase, P::Normal);
    EXPECT_FALSE(pogo.hasProp);
    EXPECT_EQ(pogo.altitudeMotion, AltitudeMotion::Dropping);
    EXPECT_EQ(pogo.hitRect, (std::array<int32_t, 4>{36, 17, 42, 115}));
    EXPECT_TRUE(Played(Foley::Bonk));
    EXPECT_TRUE(Emitted(ParticleType::ZOMBIEPOGO));
}

TEST_F(Drops, APoppedBalloonFallsOnLandAndDiesOverWater) {
    Board& board = Lawn();
    Zombie& balloon = At(board, BALLOON_ZOMBIE, 2, 700.0f);
    ASSERT_EQ(balloon.phase, P::BalloonFloat);
    // Ten more than the balloon can take: the excess goes on to the body, which ends 10 below its
    // maximum.
    balloon.TakeDamage(balloon.flyingHealth + 10, 0);
    EXPECT_EQ(balloon.phase, P::BalloonBurst);
    EXPECT_EQ(balloon.altitudeMotion, AltitudeMotion::Dropping);
    EXPECT_EQ(balloon.bodyHealth, balloon.bodyMaxHealth - 10);
    ASSERT_FALSE(samples.empty());

    board.state.rowKind[3] = static_cast<int32_t>(RowKind::Water);
    Zombie& wet = At(board, BALLOON_ZOMBIE, 3, 700.0f);
    // Exactly the balloon's health, with nothing left over for the body, so the death comes from
    // the water and not from the damage.
    wet.TakeDamage(wet.flyingHealth, 0);
    EXPECT_TRUE(wet.IsDeadOrDying() || wet.mDead);
}

TEST_F(Drops, ABalloonsPropellerStopsUnderButterAndTurnsAgainAfter) {
    // Installed before the zombie is placed, since its body needs the hat track that the propeller
    // hangs on.
    Install(ReanimationType::ZOMBIE_BALLOON, Body({"anim_idle", "propeller", "anim_pop"}, {"hat"}));
    Board& board = Lawn();
    Zombie& balloon = At(board, BALLOON_ZOMBIE, 2, 700.0f);
    Reanimation* propeller = Attachment::FindReanimation(balloon.BodyReanim()->GetTrackInstance("hat")->attachmentId);
    ASSERT_NE(propeller, nullptr);
    // Kept so that the last check can ask for the very same speed and not just for movement.
    const float turning = propeller->mAnimRate;
    EXPECT_GT(turning, 0.0f);
    balloon.SetPropellerTurning(false);
    EXPECT_EQ(propeller->mAnimRate, 0.0f);
    balloon.SetPropellerTurning(true);
    EXPECT_EQ(propeller->mAnimRate, turning);
}

TEST_F(Drops, ALoadedLevelStartsTheLoopingSoundsAgainUnlessTheReadFailed) {
    for (const bool failed : {false, true}) {
        Board& board = Lawn();
        Zombie& jack = At(board, JACK_IN_THE_BOX_ZOMBIE, 2, 700.0f);
        ASSERT_TRUE(jack.loopSoundOn);
        // Placing the jack has already started its tune, so the record is emptied and what is
        // heard next comes from the load.
        foley.clear();
        board.FixUpAfterLoad(failed);
        EXPECT_EQ(Played(Foley::Jackinthebox), !failed) << failed;
        // The flag stays up after a failed read too, although no sound was started then.
        EXPECT_TRUE(jack.loopSoundOn);
    }
}

}  // namespace
