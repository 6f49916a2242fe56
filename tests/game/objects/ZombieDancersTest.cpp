/*
 * Places dancers and plant-headed zombies on a small lawn and checks what they do to the board,
 * with shared helpers supplying the board, profile, game state and stepping. Two fixtures install
 * the rigs their tests rely on, so that tracks sit at known positions. A typical test places one
 * zombie, forces its countdown, speed or health, steps it, then reads back its phase, the live
 * objects or the sounds played. Where timing could depend on speed, the same checks run with
 * fast-forward off and on; a fast update covers three ticks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/board/GridItem.h"
#include "game/objects/Plant.h"
#include "game/objects/Projectile.h"
#include "tests/game/objects/KindsFixture.h"

namespace {

using fenk_test::KindsFixture;
using namespace effects_test;
using enum ZombieType;
using P = ZombiePhase;

class Dancers : public ::testing::Test, public KindsFixture {
public:
    Dancers() {
        Install(ReanimationType::ZOMBIE_DISCO, Body({"anim_moonwalk", "anim_walk", "anim_point", "anim_armraise"}));
        Install(ReanimationType::ZOMBIE_BACKUP, Body({"anim_walk", "anim_armraise"}));
    }
    // Counts backups over the whole board, whichever dancer called them, and skips those already
    // marked dead but still in the live list.
    int32_t LiveBackups(Board& board) const {
        int32_t count = 0;
        for (const Zombie& zombie : board.zombies.Live()) count += zombie.zombieType == BACKUP_DANCER && !zombie.mDead;
        return count;
    }
};

// The expected beat is counter / (20 * n) modulo 23, or counter / (10 * n) modulo 11 during the
// entrance, where n is the ticks per update. So 459 gives 22 and 460 wraps to 0; at n = 3, 779 /
// 60 is still 12 and 1380 / 60 = 23 wraps to 0. The cases sit on both sides of such edges.
TEST_F(Dancers, TheBeatCountsTheSharedCounterInStepsOfTheUpdate) {
    struct Case {
        uint32_t counter;
        bool entrance;
        int32_t n;
        int32_t beat;
    };
    for (const Case c : {Case{0, false, 1, 0}, Case{19, false, 1, 0}, Case{240, false, 1, 12}, Case{259, false, 1, 12},
                         Case{260, false, 1, 13}, Case{459, false, 1, 22}, Case{460, false, 1, 0},
                         Case{720, false, 3, 12}, Case{779, false, 3, 12}, Case{1380, false, 3, 0},
                         Case{109, true, 1, 10}, Case{110, true, 1, 0}, Case{329, true, 3, 10}}) {
        EXPECT_EQ(Zombie::DancerBeat(c.counter, c.entrance, c.n), c.beat) << c.counter << " " << c.n;
    }
    // The beats chosen straddle the changes of phase: 11 to 12, 15 to 16 and 21 to 22, the last
    // beat before the wrap.
    EXPECT_EQ(Zombie::GetDancerPhase(11), P::DancerAdvance);
    EXPECT_EQ(Zombie::GetDancerPhase(12), P::DancerStepToPose);
    EXPECT_EQ(Zombie::GetDancerPhase(15), P::DancerPoseL1);
    EXPECT_EQ(Zombie::GetDancerPhase(16), P::DancerPoseR1);
    EXPECT_EQ(Zombie::GetDancerPhase(21), P::DancerPoseL2);
    EXPECT_EQ(Zombie::GetDancerPhase(22), P::DancerPoseR2);
}

TEST_F(Dancers, AtMostFourBackupsAndNoneAtOrLeftOf255) {
    for (const bool fast : {false, true}) {
        Board& board = Lawn(fast ? GameMode::SurvivalDay : GameMode::Adventure);
        state.mFastForward = fast;
        Zombie& dancer = At(board, DANCING_ZOMBIE, 2, 600.0f);
        dancer.SummonBackupDancers();
        EXPECT_EQ(LiveBackups(board), 4);
        EXPECT_TRUE(dancer.summonedDancers);
        EXPECT_FALSE(dancer.NeedsMoreBackupDancers());
        // A second call must add nobody while the four slots still hold living backups.
        dancer.SummonBackupDancers();
        EXPECT_EQ(LiveBackups(board), 4);
        // Follower slots have fixed places: 0 is the row above, 1 the row below, 2 is 100 to the
        // left and 3 is 100 to the right. From row 2 at x 600 that gives row 1 for slot 0, and x
        // 500 and 700 for slots 2 and 3.
        Zombie* above = board.ZombieTryToGet(dancer.followerZombieIds[0]);
        ASSERT_NE(above, nullptr);
        EXPECT_EQ(above->row, 1);
        EXPECT_EQ(above->phase, P::DancerEmerge);
        EXPECT_EQ(above->altitude, -200.0f);
        // The link runs both ways by id: the leader holds its followers' ids and each one checked
        // here must resolve, while the backup holds the leader's.
        EXPECT_EQ(above->leaderZombieId, board.ZombieGetId(&dancer));
        EXPECT_EQ(board.ZombieTryToGet(dancer.followerZombieIds[2])->posX, 500.0f);
        EXPECT_EQ(board.ZombieTryToGet(dancer.followerZombieIds[3])->posX, 700.0f);
        // It rises over 150 ticks, whatever the update's step.
        int32_t updates = 0;
        // Only this backup is stepped, and the cap of 200 makes a rise that never ends fail the
        // checks below instead of hanging the test.
        while (above->phase == P::DancerEmerge && updates < 200) {
            Step(*above);
            ++updates;
        }
        EXPECT_EQ(above->altitude, 0.0f) << fast;
        EXPECT_EQ(updates, fast ? 49 : 150) << fast;

        Zombie& nearHouse = At(board, DANCING_ZOMBIE, 0, 350.0f);  // x - 100 = 250: the left slot stays empty
        nearHouse.SummonBackupDancers();
        EXPECT_EQ(nearHouse.followerZombieIds[0], 0u);  // no row above the top one
        EXPECT_NE(nearHouse.followerZombieIds[1], 0u);
        EXPECT_EQ(nearHouse.followerZombieIds[2], 0u);
        EXPECT_NE(nearHouse.followerZombieIds[3], 0u);
        EXPECT_TRUE(nearHouse.NeedsMoreBackupDancers());  // slot 2 is empty though it can never fill
    }
}

TEST_F(Dancers, ADancerTurnedToThePlayersSideEarnsItsAchievement) {
    constexpr size_t kDisco = 15;
    Board& board = Lawn();
    // The backup has to be turned first: the flag stays set once earned, so the opposite order
    // could not show that a backup earns nothing.
    At(board, BACKUP_DANCER, 1, 600.0f).Hypnotise();
    EXPECT_FALSE(profile.achievementsEarned[kDisco]);
    At(board, DANCING_ZOMBIE, 2, 600.0f).Hypnotise();
    EXPECT_TRUE(profile.achievementsEarned[kDisco]);
}

TEST_F(Dancers, AHeadlessDancerSummonsNoOne) {
    Board& board = Lawn();
    Zombie& dancer = At(board, DANCING_ZOMBIE, 2, 600.0f);
    dancer.hasHead = false;
    dancer.SummonBackupDancers();
    EXPECT_EQ(LiveBackups(board), 0);
}

TEST_F(Dancers, TheEntranceEndsInASnapThatCallsTheBackups) {
    Board& board = Lawn();
    Zombie& dancer = At(board, DANCING_ZOMBIE, 2, 600.0f);
    ASSERT_EQ(dancer.phase, P::DancerEntrance);
    // A countdown of 0 with no speed makes the next behaviour update end the entrance, without
    // walking the dancer in. The backups are counted only after the snap has run to its end, when
    // the pause starts from 200.
    dancer.phaseCountdown = 0;
    dancer.velX = 0.0f;
    dancer.UpdateTypeBehaviour();
    ASSERT_EQ(dancer.phase, P::DancerSnap);
    StepWhile(dancer, P::DancerSnap);
    EXPECT_EQ(dancer.phase, P::DancerSnapPause);
    EXPECT_EQ(dancer.phaseCountdown, 200);
    EXPECT_EQ(LiveBackups(board), 4);
    EXPECT_TRUE(Played(Foley::Dancer));
}

class PlantHeads : public ::testing::Test, public KindsFixture {
public:
    /// A plant whose head rides the body's stem, rigged about the neck, as the shooters' rigs are.
    static ReanimDefinition Shooter(float stemX, float stemY) {
        ReanimDefinition plant = Body({"anim_idle", "anim_head_idle"});
        ReanimTrackDefinition stem;
        stem.name = "anim_stem";
        for (int32_t i = 0; i < plant.frameCount; ++i) stem.frames.push_back(Shown(stemX, stemY));
        plant.tracks.push_back(stem);
        return plant;
    }
    static Reanimation* Head(const Zombie& zombie) { return ReanimationTryGet(zombie.extraHeadReanimId); }
};

TEST_F(PlantHeads, AShooterHeadIsPlacedAsItSitsOnItsPlantAndAWholePlantAsItStands) {
    Install(ReanimationType::ZOMBIE, Body({"anim_walk", "anim_walk2"}, {"anim_head1", "zombie_body"}));
    Install(ReanimationType::PEASHOOTERSINGLE, Shooter(37.0f, 48.0f));
    Install(ReanimationType::GATLINGPEA, Shooter(37.0f, 48.0f));
    Install(ReanimationType::WALLNUT, Body({"anim_idle"}));
    Board& board = Lawn();
    // The head is tilted by 0.2 radians, so the expected point is worked out here by hand, apart
    // from the game's own matrices.
    const float c = std::cos(0.2f);
    const float s = std::sin(0.2f);
    struct Case {
        ZombieType type;
        float tx, ty, scale;
        float neckX, neckY;  // the head's own origin as its rig holds it, on its plant
    };
    for (const Case& k : {Case{PEASHOOTER_HEAD_ZOMBIE, 65.0f, -8.0f, -1.0f, 37.0f, 48.0f},
                          Case{GATLING_HEAD_ZOMBIE, 65.0f, -18.0f, -1.0f, 37.0f, 48.0f},
                          Case{WALLNUT_HEAD_ZOMBIE, 50.0f, 0.0f, -0.8f, 0.0f, 0.0f}}) {
        Zombie& zombie = At(board, k.type, 2, 700.0f);
        Reanimation* head = Head(zombie);
        ASSERT_NE(head, nullptr);
        // Rotated 0.2 and mirrored about the plant's corner, then moved by the offset.
        const float sx = k.scale;
        const float sy = std::fabs(k.scale);
        // Scale comes first, with only x mirrored, then the rotation, then the offset. For the pea
        // head x is 65 - 36.26 - 9.54 = 19.20 and y is -8 - 7.35 + 47.04 = 31.69. The wall-nut's
        // origin is 0, 0, so its point is just the offset 50, 0.
        const KavoVector2 onZombie{k.tx + c * sx * k.neckX - s * sy * k.neckY,
                                   k.ty + s * sx * k.neckX + c * sy * k.neckY};
        Reanimation* body = zombie.BodyReanim();
        const char* track = k.type == WALLNUT_HEAD_ZOMBIE ? "zombie_body" : "anim_head1";
        // The point is relative to the body track that carries the head, so that track's matrix
        // takes it into the space of the head's overlay matrix. The wall-nut rides the body track
        // and the shooters the head track.
        const KavoVector2 want = body->GetTrackMatrix(body->FindTrackIndex(track)) * onZombie;
        const KavoVector2 neck = head->mOverlayMatrix * KavoVector2{0.0f, 0.0f};
        EXPECT_NEAR(neck.x, want.x, 1e-3f) << static_cast<int>(k.type);
        EXPECT_NEAR(neck.y, want.y, 1e-3f) << static_cast<int>(k.type);
    }
}

TEST_F(PlantHeads, APeaHeadShootsEvery150TicksAtBothSpeeds) {
    for (const bool fast : {false, true}) {
        Board& board = Lawn(fast ? GameMode::SurvivalDay : GameMode::Adventure);
        state.mFastForward = fast;
        Zombie& head = At(board, PEASHOOTER_HEAD_ZOMBIE, 2, 700.0f);
        head.velX = 0.0f;
        head.phaseCountdown = 150;
        int32_t shots = 0;
        // Both speeds cover 900 ticks, as 900 single updates or 300 of three ticks, so a shot
        // every 150 ticks makes 6.
        for (int32_t i = 0; i < (fast ? 300 : 900); ++i) {
            Step(head);
            // Reset on each update because the loop recounts the peas alive now; the last pass
            // gives the total, which needs all six still on the board.
            shots = 0;
            for (const Projectile& pea : board.projectiles.Live()) {
                shots += pea.projectileType == ProjectileType::ZombiePea ? 1 : 0;
                EXPECT_EQ(pea.motion, ProjectileMotion::Backwards);
            }
        }
        EXPECT_EQ(shots, 6) << fast;
    }
}

TEST_F(PlantHeads, AHypnotisedPeaHeadShootsRight) {
    Board& board = Lawn();
    Zombie& head = At(board, PEASHOOTER_HEAD_ZOMBIE, 2, 700.0f);
    head.hypnotised = true;
    head.phaseCountdown = 1;
    head.velX = 0.0f;
    Step(head);
    ASSERT_EQ(board.projectiles.LiveCount(), 1u);
    EXPECT_EQ(board.projectiles.Live().begin()->projectileType, ProjectileType::HypnotisedZombiePea);
}

TEST_F(PlantHeads, AGatlingHeadFiresFourPeasAVolley) {
    Board& board = Lawn();
    Zombie& head = At(board, GATLING_HEAD_ZOMBIE, 2, 700.0f);
    head.velX = 0.0f;
    head.phaseCountdown = 101;
    // These steps use up the countdown of 101 exactly. The whole volley falls inside them, and the
    // countdown is back at 150 after the last one.
    for (int32_t i = 0; i < 101; ++i) Step(head);
    EXPECT_EQ(board.projectiles.LiveCount(), 4u);
    EXPECT_EQ(head.phaseCountdown, 150);
}

TEST_F(PlantHeads, AJalapenoHeadBurnsTheRowsPlantsAndGoes) {
    Board& board = Lawn();
    Plant& inRow = PlantAt(board, SeedType::PEASHOOTER, 1, 2);
    // Same column, next row: it shows that the burning stops at the head's own row.
    Plant& other = PlantAt(board, SeedType::PEASHOOTER, 1, 3);
    Zombie& head = At(board, JALAPENO_HEAD_ZOMBIE, 2, 700.0f);
    head.velX = 0.0f;
    head.phaseCountdown = 1;
    Step(head);
    EXPECT_TRUE(inRow.mDead);
    EXPECT_FALSE(other.mDead);
    EXPECT_TRUE(head.mDead);
    EXPECT_TRUE(Played(Foley::Jalapeno));
    EXPECT_GT(board.state.rowFireCountdown, 0);  // the row's flames burn
}

TEST_F(PlantHeads, ADivadorazivuEatingABrainRegains200UpToItsMaximum) {
    Board& board = Lawn(GameMode::Divadorazivu);
    Zombie& fish = At(board, ZOMBIE, 2, 400.0f);
    fish.altitudeMotion = AltitudeMotion::Tank;
    fish.bodyMaxHealth = 300;
    fish.bodyHealth = 150;
    // Takes the brain's centre and stores its corner, 15 up and left. Distances below are measured
    // from the fish's posX + 50, posY + 40, so the brains lie 200 and 30 to its right at equal
    // height, which is why the vertical speed stays 0.
    auto brainAt = [&board](float bx, float by) {
        GridItem* brain = board.gridItems.Alloc();
        brain->gridItemType = GridItemType::AquariumBrain;
        brain->gridItemCounter = 20;
        brain->posX = bx - 15.0f;
        brain->posY = by - 15.0f;
        return brain;
    };
    GridItem* far = brainAt(fish.posX + 50.0f + 200.0f, fish.posY + 40.0f);
    EXPECT_TRUE(fish.DivadorazivuFindBrain());  // it swims after the far one
    EXPECT_EQ(fish.phase, P::TankSpeedUp);
    EXPECT_FLOAT_EQ(fish.verticalSpeed, 0.0f);
    GridItem* near = brainAt(fish.posX + 50.0f + 30.0f, fish.posY + 40.0f);
    EXPECT_FALSE(fish.DivadorazivuFindBrain());  // eaten
    EXPECT_TRUE(near->mDead);
    EXPECT_FALSE(far->mDead);
    // 150 + 200 would be 350, so this also proves the cap at 300.
    EXPECT_EQ(fish.bodyHealth, 300);
    EXPECT_EQ(fish.phase, P::TankBite);
    EXPECT_TRUE(Played(Foley::Slurp));
    // One point above 150, half the maximum, at which it did hunt. The far brain is still there,
    // so the refusal comes from health and not from a lack of brains.
    fish.bodyHealth = 151;  // not hungry
    EXPECT_FALSE(fish.DivadorazivuFindBrain());
}

}  // namespace
