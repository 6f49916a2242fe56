/*
 * Plays the first adventure level on a bare board with two small hand-made animation rigs, once by
 * direct calls and once by taps alone, and also checks a single pea and a save and load halfway
 * through. The fixture installs the rigs before a board exists, Begin makes the board ready for
 * play, and Tick advances it by one update. PlantBoth takes the tutorial to the point from which
 * zombies come. The board asks for its animations through a hook that allocates them in the
 * fixture's effect system, the same one Tick advances. Line turns the state into text, so two runs
 * can be compared update by update.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/foundation/Touch.h"
#include "game/app/DataVersion.h"
#include "game/app/SavedGameSync.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/Reanimation.h"
#include "game/objects/ObjectsSaved.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/engine/effects/EffectFixtures.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

using fenk_test::ObjectsFixture;
using namespace effects_test;

/// The peashooter's rig: a body whose stem carries a head that idles and shoots.
ReanimDefinition Peashooter() {
    // The 30 frames are shared out in runs of ten: idle from 0, head idle from 10, shooting from
    // 20.
    ReanimDefinition rig;
    rig.fps = 12.0f;
    rig.frameCount = 30;
    rig.tracks.push_back(Label("anim_idle", rig.frameCount, 0, 10));
    rig.tracks.push_back(Label("anim_head_idle", rig.frameCount, 10, 10));
    rig.tracks.push_back(Label("anim_shooting", rig.frameCount, 20, 10));
    ReanimTrackDefinition stem;
    stem.name = "anim_stem";
    // The stem stands at the same point in all frames, so the head's offset is 37, 48 whichever
    // frame is showing. The test of a single pea counts on that.
    for (int32_t i = 0; i < rig.frameCount; ++i) stem.frames.push_back(Shown(37.0f, 48.0f));
    rig.tracks.push_back(stem);
    return rig;
}

/// The plain zombie's body: walk, eat and death labels and a ground that moves 3 a frame.
ReanimDefinition PlainZombie() {
    ReanimDefinition rig;
    rig.fps = 12.0f;
    rig.frameCount = 30;
    rig.tracks.push_back(Label("anim_walk", rig.frameCount, 0, 10));
    rig.tracks.push_back(Label("anim_eat", rig.frameCount, 10, 10));
    rig.tracks.push_back(Label("anim_death", rig.frameCount, 20, 10));
    // At 12 frames a second and 3 a frame, the ground covers 36 in a second at the rig's own rate.
    // The head track below has a step of 0 and stays where it is.
    rig.tracks.push_back(Moving("_ground", rig.frameCount, 3.0f));
    rig.tracks.push_back(Moving("anim_head1", rig.frameCount, 0.0f));
    return rig;
}

/// The first adventure level of a new player, its two peashooters planted in the one row in play, run update by
/// update as the application runs a board: the objects' tick, then the frame's animation pass.
class FirstLevel : public ::testing::Test, public ObjectsFixture {
public:
    FirstLevel() {
        // Hands the board's requests to this fixture's effect system. The last argument is
        // ignored.
        carry.addReanimation = [this](float x, float y, int32_t order, ReanimationType type, bool) {
            return effects.mReanimationHolder.AllocReanimation(x, y, order, type);
        };
        Install(ReanimationType::PEASHOOTERSINGLE, Peashooter());
        Install(ReanimationType::ZOMBIE, PlainZombie());
    }

    Board& Begin() {
        Board& made = Start(GameMode::Adventure, 1, 0);
        made.PlaceFenkMowers();
        state.mGameScene = GameScene::Playing;
        // Enough for one peashooter at 100 but not for two, so the run by taps has to collect sun
        // before its second plant.
        made.state.sun = 150;
        return made;
    }
    /// One update: the board's tick, its dead objects freed, and the frame's animations.
    void Tick(Board& on) {
        // Dead objects are freed after the board's tick and before the animation pass, so the
        // loops that follow a Tick in the tests walk what is left.
        on.Update();
        on.RemoveDeadObjects();
        // One update stands for 0.01 seconds, a hundred to the second.
        on.UpdateElapsed(0.01, 1);
        effects.Update();
    }
    /// What the run shows at a step, as the driver's state line would.
    static std::string Line(const Board& on) {
        // The fields keep their order and their bars even when a pool is empty, so a missing
        // zombie cannot be mistaken for a missing pea.
        std::string line = std::to_string(on.state.sun) + "|" + std::to_string(on.state.currentWave) + "|" +
                           std::to_string(on.state.tutorialState) + "|";
        for (const Plant& plant : on.plants.Live())
            line += std::to_string(plant.column) + "," + std::to_string(plant.health) + ";";
        line += "|";
        for (const Zombie& zombie : on.zombies.Live()) {
            // Multiplying by 100 keeps two decimals of the position before the cast cuts off the
            // rest: 712.345 becomes 71234. Small drifts between two runs therefore show up.
            line += std::to_string(zombie.row) + "," + std::to_string(static_cast<int32_t>(zombie.posX * 100.0f)) +
                    "," + std::to_string(zombie.bodyHealth) + ";";
        }
        line += "|";
        for (const Projectile& pea : on.projectiles.Live())
            line += std::to_string(static_cast<int32_t>(pea.posX)) + ";";
        return line;
    }
    /// Waits for the tutorial's first step (update 900), then plants the two peashooters as the tutorial's taps
    /// do, each moving the tutorial on.
    void PlantBoth(Board& on) {
        while (on.state.tutorialState != static_cast<int32_t>(TutorialState::Level1PickUpPeashooter)) Tick(on);
        // The plants are added directly, not through the seed packet, so the tutorial's states
        // have to be set here in the order that play would bring them.
        on.SetTutorialState(static_cast<int32_t>(TutorialState::Level1PlantPeashooter));
        ASSERT_NE(on.AddPlant(1, 2, SeedType::PEASHOOTER, SeedType::None), nullptr);
        on.SetTutorialState(static_cast<int32_t>(TutorialState::Level1RefreshPeashooter));
        on.SetTutorialState(static_cast<int32_t>(TutorialState::Level1PlantPeashooter));
        ASSERT_NE(on.AddPlant(2, 2, SeedType::PEASHOOTER, SeedType::None), nullptr);
        // This last state lets the zombies come: the countdown reads 100 right after it.
        on.SetTutorialState(static_cast<int32_t>(TutorialState::Level1Completed));
    }

    // Outlives a single board, so the pool test has to empty it between its two runs.
    EffectSystem effects;
};

TEST_F(FirstLevel, ThePeashootersHoldTheRowUntilTheLastZombieDropsTheAward) {
    Board& board = Begin();
    ASSERT_EQ(board.state.numWaves, 4);
    // Of the five rows only row 2 is in play, which is where both peashooters stand and where the
    // zombies must walk.
    for (int32_t row = 0; row < 5; ++row) EXPECT_EQ(board.IsRowInPlay(row), row == 2) << row;
    PlantBoth(board);
    EXPECT_EQ(board.state.zombieCountdown, 100);
    int32_t peasSeen = 0;
    PoolId lastPea = 0;
    bool peaMovedRight = true;
    int32_t zombiesSeen = 0;
    PoolId lastZombie = 0;
    // At a hundred updates a second the limit is ten minutes of play; the loop normally ends with
    // the award.
    for (int32_t update = 0; update < 60000 && !board.state.levelAwarded; ++update) {
        Tick(board);
        for (const Projectile& pea : board.projectiles.Live()) {
            const PoolId id = board.projectiles.GetId(&pea);
            // A pea is seen over many updates, so it is counted when its id passes the highest so
            // far. An id lower than that adds nothing, which is why the final check asks for more
            // than 10 and not for an exact number.
            if (id > lastPea || lastPea == 0) {
                lastPea = std::max(lastPea, id);
                ++peasSeen;
            }
            // The flag holds as long as velX stays zero for the peas seen here; the forward step
            // itself is measured in the next test.
            if (pea.velX != 0.0f) peaMovedRight = false;
        }
        for (const Zombie& zombie : board.zombies.Live()) {
            EXPECT_EQ(zombie.row, 2);
            const PoolId id = board.zombies.GetId(&zombie);
            if (id > lastZombie) {
                lastZombie = id;
                ++zombiesSeen;
            }
        }
        for (const Plant& plant : board.plants.Live()) ASSERT_GT(plant.health, 0) << "a zombie reached a peashooter";
    }
    ASSERT_TRUE(board.state.levelAwarded) << Line(board) << " zombies " << zombiesSeen << " peas " << peasSeen
                                          << " countdown " << board.state.zombieCountdown;
    // At least one zombie for each of the four waves.
    EXPECT_GE(zombiesSeen, 4);
    EXPECT_GT(peasSeen, 10);
    EXPECT_TRUE(peaMovedRight);
    EXPECT_EQ(profile.lastAwardCoinType, static_cast<int32_t>(CoinType::FinalSeedPacket));
    // Counts the award packets, as a second one would not show in levelAwarded or in the profile.
    int32_t awards = 0;
    for (const Coin& coin : board.coins.Live()) {
        EXPECT_FALSE(coin.coinType == CoinType::Silver || coin.coinType == CoinType::Gold) << "no money on a first run";
        if (coin.coinType == CoinType::FinalSeedPacket) ++awards;
    }
    EXPECT_EQ(awards, 1);
    EXPECT_TRUE(Played(Foley::DropThrow));
    EXPECT_TRUE(Played(Foley::Throw));
    EXPECT_TRUE(Played(Foley::Splat));
}

TEST_F(FirstLevel, APeaLeavesFromTheHeadAndStrikesForTwenty) {
    Board& board = Begin();
    PlantBoth(board);
    // The plant in column 2, the second one PlantBoth adds.
    Plant* shooter = board.GetTopPlantAt(2, 2, TopPlant::EatingOrder);
    ASSERT_NE(shooter, nullptr);
    Zombie& zombie = *board.AddZombieInRow(ZombieType::ZOMBIE, 2, 0);
    // Both the exact and the whole-number position are set, so that they agree about where the
    // zombie stands.
    zombie.posX = 700.0f;
    zombie.x = 700;
    int32_t hx = 0;
    int32_t hy = 0;
    shooter->HeadOffset(hx, hy);
    EXPECT_EQ(hx, 37);
    EXPECT_EQ(hy, 48);
    // With the counter at 1, the next tick brings it to its end and starts the shot, whose own
    // countdown begins at 35.
    shooter->launchCounter = 1;
    shooter->TickLaunchCounter();
    ASSERT_EQ(shooter->shotCountdown, 35);
    while (shooter->shotCountdown > 0 && board.projectiles.LiveCount() == 0) shooter->TickShotCountdown();
    ASSERT_EQ(board.projectiles.LiveCount(), 1u);
    Projectile& pea = *board.projectiles.Live().begin();
    // Measured from the head's offset: 37 + 24 puts the pea 61 right of the plant, and 48 - 33
    // puts it 15 below the plant's y.
    EXPECT_EQ(pea.x, shooter->x + hx + 24);
    EXPECT_EQ(pea.y, shooter->y + hy - 33);
    const float start = pea.posX;
    pea.Update();
    EXPECT_NEAR(pea.posX - start, 3.33f, 1e-4f);
    const int32_t health = zombie.bodyHealth;
    // Only the pea is updated, so the zombie stays at 700. At 3.33 an update, 200 updates carry
    // the pea 666 pixels at most.
    for (int32_t tick = 0; tick < 200 && !pea.mDead; ++tick) pea.Update();
    EXPECT_TRUE(pea.mDead);
    EXPECT_EQ(zombie.bodyHealth, health - 20);

    // Starts so far right that 20 updates, less than 67 pixels of flight, must be enough to end
    // it.
    Projectile& stray = *board.AddProjectile(1000, 300, 0, 3, ProjectileType::Pea);
    for (int32_t tick = 0; tick < 20 && !stray.mDead; ++tick) stray.Update();
    EXPECT_TRUE(stray.mDead);  // past the field's right end
}

TEST_F(FirstLevel, APoolSyncAtTheMiddleChangesNothing) {
    // The state after each update of an undisturbed run, which the second run has to match.
    std::vector<std::string> straight;
    {
        Board& board = Begin();
        PlantBoth(board);
        for (int32_t update = 0; update < 3000; ++update) {
            Tick(board);
            straight.push_back(Line(board));
        }
    }
    // The second run needs the same start as the first: no animations left over, and the random
    // numbers back at their seed before the board is made.
    effects.FreeAll();
    Kavo::gRandom.Seed(1234);
    Board& board = Begin();
    PlantBoth(board);
    for (int32_t update = 0; update < 3000; ++update) {
        // The lines before this update must match as well, which shows that the two runs were
        // alike to begin with. A difference from 1500 on then comes from the sync.
        if (update == 1500) {
            const int32_t version = CurrentDataVersion();
            SavedGameSync writer;
            SyncZombiePool(writer, board, version);
            SyncPlantPool(writer, board, version);
            SyncProjectilePool(writer, board, version);
            SavedGameSync reader(writer.GetBytes());
            // The pools are read in the order in which they were written and with the same
            // version, as the bytes are one continuous stream. They go back into the board that is
            // being played.
            SyncZombiePool(reader, board, version);
            SyncPlantPool(reader, board, version);
            SyncProjectilePool(reader, board, version);
            ASSERT_FALSE(reader.HasFailed());
        }
        Tick(board);
        ASSERT_EQ(Line(board), straight[static_cast<size_t>(update)]) << update;
    }
}

/// A tap of one finger at a board point, down and up.
void Tap(Board& on, uint32_t finger, int32_t x, int32_t y) {
    Kavo::Touch touch;
    // The same id goes down and up, so the release belongs to the press.
    touch.mPlatformTouch = finger;
    touch.mX = x;
    touch.mY = y;
    on.TouchBegan(touch);
    on.TouchEnded(touch);
}

TEST_F(FirstLevel, TapsAloneTakeTheTutorialToTheAward) {
    constexpr int32_t kSeedLift = 9101;
    // Gives the sound a number of its own, so that it can be recognised among the recorded
    // samples; the end of the test sets it back to 0.
    SOUND_SEEDLIFT = kSeedLift;
    Board& board = Begin();
    SeedBank& bank = *board.seedBank;
    bank.Move(board.GetSeedBankX(), 0);
    bank.width = Board::GetSeedBankSlotX(SeedBank::kPacketSlots);  // the sun bank's picture, which tests lack
    ASSERT_EQ(bank.numPackets, 1);
    SeedPacket& packet = bank.seedPackets[0];
    ASSERT_EQ(packet.packetType, SeedType::PEASHOOTER);
    // A point 10 in from the packet's corner, with the bank's position added because touches are
    // given in board coordinates.
    const int32_t packetX = bank.x + packet.x + 10;
    const int32_t packetY = bank.y + packet.y + 10;
    std::vector<int32_t> tutorialSteps{board.state.tutorialState};
    int32_t planted = 0;
    bool awardTapped = false;
    uint32_t finger = 1;
    for (int32_t update = 0; update < 60000 && !awardTapped; ++update) {
        Tick(board);
        if (tutorialSteps.back() != board.state.tutorialState) tutorialSteps.push_back(board.state.tutorialState);
        for (Coin& coin : board.coins.Live()) {
            // A coin that has been tapped stays live while it travels, and would otherwise be
            // tapped again at each update.
            if (coin.isBeingCollected || coin.mDead) continue;
            const bool sun = coin.IsSun();
            const bool award = coin.coinType == CoinType::FinalSeedPacket;
            if (!sun && !award) continue;
            Tap(board, ++finger, static_cast<int32_t>(coin.posX) + coin.width / 2,
                static_cast<int32_t>(coin.posY) + coin.height / 2);
            if (award) awardTapped = true;
        }
        if (planted < 2 && board.state.tutorialState == static_cast<int32_t>(TutorialState::Level1PickUpPeashooter) &&
            packet.CanPickUp()) {
            // Emptied first, so that the lift sound found below belongs to this touch and not to
            // the previous plant.
            samples.clear();
            // The finger goes down on the packet, which lifts the seed, and lets go over the cell.
            Kavo::Touch touch;
            touch.mPlatformTouch = ++finger;
            touch.mX = packetX;
            touch.mY = packetY;
            board.TouchBegan(touch);
            ASSERT_NE(std::find(samples.begin(), samples.end(), kSeedLift), samples.end()) << update;
            ASSERT_TRUE(board.IsHoldingPlant()) << update;
            // Read after the seed is lifted, so the 100 must be charged when the finger lets go
            // over the cell.
            const int32_t sun = board.state.sun;
            const int32_t column = 1 + planted;
            touch.mX = board.GridToPixelX(column, 2) + 40;
            touch.mY = board.GridToPixelY(column, 2) + 50;
            board.TouchMoved(touch);
            board.TouchEnded(touch);
            ASSERT_EQ(board.plants.LiveCount(), static_cast<uint32_t>(planted + 1)) << update;
            EXPECT_EQ(board.state.sun, sun - 100);
            // 750 updates, or 7.5 seconds, pass before the packet is ready again, so the second
            // plant has to wait for it.
            EXPECT_EQ(packet.refreshTime, 750);
            EXPECT_FALSE(packet.active);
            ++planted;
            if (planted == 2) {
                EXPECT_EQ(board.state.tutorialState, static_cast<int32_t>(TutorialState::Level1Completed));
                EXPECT_EQ(board.state.zombieCountdown, 100);
                EXPECT_EQ(board.zombies.LiveCount(), 0u);  // only now do zombies come
            }
        }
    }
    EXPECT_EQ(planted, 2);
    EXPECT_TRUE(awardTapped);
    EXPECT_TRUE(board.state.levelAwarded);
    EXPECT_EQ(profile.lastAwardCoinType, static_cast<int32_t>(CoinType::FinalSeedPacket));
    // The state is noted after a tick, and the seed is lifted and dropped between two ticks. The
    // step in which a seed is held therefore does not appear: 1 goes to 3 for the first plant and
    // to 4 for the second.
    const std::vector<int32_t> expected = {0, 1, 3, 1, 4};
    EXPECT_EQ(tutorialSteps, expected);
    SOUND_SEEDLIFT = 0;
}

}  // namespace
