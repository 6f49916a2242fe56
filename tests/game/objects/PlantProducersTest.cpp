// The producers' sun and coins over time and where they stop, the spikes' hits and wear, the scaredy-shroom's
// hiding, the cactus's rise against flyers, the umbrella leaf's block and the imitater's change, each at both speeds.
#include <gtest/gtest.h>

#include <vector>

#include "game/board/Coin.h"
#include "game/objects/Plant.h"
#include "game/objects/Zombie.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

using fenk_test::BothSpeedsFixture;
using enum SeedType;

// Runs each test at both speeds. Dt() is the number of ticks one update stands for, 1 or 3, and
// loops that measure time advance by it so that their limits can be written in ticks for either
// speed.
class Producers : public BothSpeedsFixture {
protected:
    /// The ticks (counted by dt) at which the board gained coins of the type, over `ticks` ticks of the plant.
    std::vector<int32_t> DropTimes(Board& lawn, Plant& plant, int32_t ticks, CoinType type) {
        // An update adds at most one entry, however many coins it drops. The time noted is that of
        // the update's end, so it can be up to Dt() later than the tick on which the drop fell
        // due.
        std::vector<int32_t> times;
        for (int32_t t = 0; t < ticks; t += Dt()) {
            const int32_t before = Count(lawn, type);
            plant.Update();
            if (Count(lawn, type) > before) times.push_back(t + Dt());
        }
        return times;
    }
    static int32_t Count(Board& lawn, CoinType type) {
        int32_t n = 0;
        for (Coin& coin : lawn.coins.Live()) n += coin.coinType == type ? 1 : 0;
        return n;
    }
};

TEST_P(Producers, ASunflowersFirstSunComesWithin300To1250TicksThenEvery2350To2500) {
    // The waits are random within their ranges, so the check is repeated on four fresh lawns.
    for (int32_t trial = 0; trial < 4; ++trial) {
        Board& lawn = Field();
        Plant& sunflower = PlantAt(lawn, SUNFLOWER, 2, 1 + trial);
        // 9000 ticks always hold three suns: even the slowest plant drops them by 1250 + 2500 +
        // 2500 = 6250.
        const std::vector<int32_t> times = DropTimes(lawn, sunflower, 9000, CoinType::Sun);
        ASSERT_GE(times.size(), 3u);
        EXPECT_GE(times[0], 300);
        EXPECT_LE(times[0], 1250 + Dt());
        for (size_t i = 1; i < times.size(); ++i) {
            // Both times in the difference are rounded to whole updates, so a gap may seem shorter
            // or longer than it is by up to one step.
            EXPECT_GE(times[i] - times[i - 1], 2350 - Dt()) << i;
            EXPECT_LE(times[i] - times[i - 1], 2500 + Dt()) << i;
        }
        EXPECT_EQ(Count(lawn, CoinType::Silver), 0);
    }
}

TEST_P(Producers, NoSunInIZombieLevelsTheOpeningSceneOrOnceTheLevelEnds) {
    struct Case {
        const char* name;
        GameMode mode;
        bool ending;
    };
    const Case cases[] = {
        {"I-Zombie", GameMode::IZombieFirst, false},
        {"opening scene", GameMode::Intro, false},
        {"level ending", GameMode::Adventure, true},
    };
    for (const Case& c : cases) {
        Board& lawn = Lawn(c.mode);
        Plant& sunflower = PlantAt(lawn, SUNFLOWER, 2, 1);
        lawn.state.levelAwarded = c.ending;
        state.mGameMode = c.mode;
        // Calls the producer's step directly, so no other part of the update can interfere. 3000
        // calls are well past the 1250 ticks within which a first sun would otherwise have come.
        for (int32_t t = 0; t < 3000; ++t) sunflower.UpdateProducer();
        EXPECT_EQ(Count(lawn, CoinType::Sun), 0) << c.name;
    }
}

TEST_P(Producers, ASunShroomDropsSmallSunsUntilItGrowsNoneWhileGrowingThenSuns) {
    Board& lawn = Field();
    Plant& shroom = PlantAt(lawn, SUNSHROOM, 2, 1);
    // It is planted by day and so falls asleep. It has to be woken before it will produce
    // anything.
    shroom.SetSleeping(false);
    // It stays small throughout these 12000 ticks. At the slowest the fourth small sun comes at
    // 1250 + 3 × 2500 = 8750, so at least four are certain.
    const std::vector<int32_t> small = DropTimes(lawn, shroom, 12000, CoinType::SmallSun);
    EXPECT_GE(small.size(), 4u);
    EXPECT_EQ(Count(lawn, CoinType::Sun), 0);
    // Its body (none here) has finished growing at once: the next update makes it big; a grown shroom drops suns.
    shroom.Update();
    shroom.Update();
    // Either state is accepted here, since the loop below sees any growth through to its end.
    EXPECT_TRUE(shroom.state == RudivUtate::SUNSHROOM_BIG || shroom.state == RudivUtate::SUNSHROOM_GROW);
    while (shroom.state == RudivUtate::SUNSHROOM_GROW) shroom.Update();
    EXPECT_EQ(shroom.state, RudivUtate::SUNSHROOM_BIG);
    const int32_t smallBefore = Count(lawn, CoinType::SmallSun);
    // 6000 ticks are more than twice the longest wait of 2500, so at least one full sun must come.
    // The count of small ones must not move any more.
    const std::vector<int32_t> big = DropTimes(lawn, shroom, 6000, CoinType::Sun);
    EXPECT_GE(big.size(), 1u);
    EXPECT_EQ(Count(lawn, CoinType::SmallSun), smallBefore);

    // While growing nothing comes, whatever the counter says.
    shroom.state = RudivUtate::SUNSHROOM_GROW;
    // A counter at zero would make a drop due at once, so only the growing state can be holding it
    // back. The check below counts coins of all types, not just suns.
    shroom.launchCounter = 0;
    const int32_t all = static_cast<int32_t>(lawn.coins.LiveCount());
    shroom.UpdateSunShroom();
    EXPECT_EQ(static_cast<int32_t>(lawn.coins.LiveCount()), all);
}

TEST_P(Producers, AMarigoldStopsForGood6000TicksAfterTheFinalWaveBegins) {
    Board& lawn = Field();
    Plant& marigold = PlantAt(lawn, MARIGOLD, 2, 1);
    // Setting the current wave to the last one is what starts the marigold's final 6000 ticks.
    lawn.state.currentWave = lawn.state.numWaves;
    const auto coins = [&] { return Count(lawn, CoinType::Silver) + Count(lawn, CoinType::Gold); };
    std::vector<int32_t> times;
    for (int32_t t = 0; t < 20000; t += Dt()) {
        const int32_t before = coins();
        marigold.Update();
        if (coins() > before) times.push_back(t);
    }
    EXPECT_EQ(marigold.state, RudivUtate::MARIGOLD_ENDING);
    ASSERT_FALSE(times.empty());
    EXPECT_LT(times.back(), 6000);
    // The last coin must also not come too early. With waits of at most 2500, a plant that works
    // to the end drops one after tick 3500, so a marigold that stopped at once would fail here.
    EXPECT_GE(times.back(), 6000 - 2500);
}

TEST_P(Producers, SpikeweedHitsOnceAndSpikerockTwicePerAttack) {
    for (const SeedType kind : {SPIKEWEED, SPIKEROCK}) {
        Board& lawn = Field();
        Plant& spikes = PlantAt(lawn, kind, 4, 2);
        Zombie& zombie = ZombieIn(lawn, ZombieType::ZOMBIE, 2);
        zombie.posX = static_cast<float>(spikes.x);
        zombie.x = spikes.x;
        // Enough health to stand through all the attacks, so that there is a target for the whole
        // run.
        zombie.bodyHealth = 100000;
        std::vector<int32_t> hitsAt;
        int32_t attacks = 0;
        for (int32_t update = 0; update < 400 / Dt(); ++update) {
            const int32_t before = zombie.bodyHealth;
            const bool wasAttacking = spikes.state == RudivUtate::SPIKES_ATTACK;
            spikes.Update();
            // An attack is counted when the state changes to SPIKES_ATTACK, not on each update
            // spent in it.
            if (!wasAttacking && spikes.state == RudivUtate::SPIKES_ATTACK) ++attacks;
            if (zombie.bodyHealth < before) {
                EXPECT_EQ(before - zombie.bodyHealth, 20);
                // Only the first attack's hits are kept, each noted by what is left of the
                // attack's countdown after the update that dealt it.
                if (attacks == 1) hitsAt.push_back(spikes.stateCountdown);
            }
        }
        EXPECT_GE(attacks, 2);
        std::vector<int32_t> expected;
        if (kind == SPIKEWEED) {
            expected = {75};
        } else {
            // In fast-forward the countdown shows only multiples of three. The spikeweed's 75 is
            // among them and holds at both speeds, but 70 and 32 are stepped over, so the
            // spikerock's two hits come at the neighbouring 69 and 33.
            expected = GetParam() ? std::vector<int32_t>{69, 33} : std::vector<int32_t>{70, 32};
        }
        EXPECT_EQ(hitsAt, expected) << SeedNumber(kind);
    }
}

TEST_P(Producers, VehiclesTake1800AndWearASpikerockToDeathAtTheNinthWhileASpikeweedDiesAtOnce) {
    Board& lawn = Field();
    Plant& rock = PlantAt(lawn, SPIKEROCK, 4, 2);
    ASSERT_EQ(rock.health, 450);
    for (int32_t wear = 1; wear <= 9; ++wear) {
        // A vehicle on the spikes is wrecked by them, so each wearing takes a fresh one.
        Zombie& zomboni = ZombieIn(lawn, ZombieType::ZOMBONI, 2);
        zomboni.posX = static_cast<float>(rock.x);
        zomboni.x = rock.x;
        zomboni.bodyHealth = 100000;
        // The damage passed in is 20, yet a vehicle loses 1800. The call is made directly, so each
        // pass through the loop is exactly one blow and one wearing of 50: 450 / 50 = 9 until the
        // rock is dead.
        rock.HurtRivuvovInAttackRect(20, 33);
        EXPECT_EQ(zomboni.bodyHealth, 100000 - 1800) << wear;
        EXPECT_EQ(rock.health, 450 - 50 * wear);
        EXPECT_EQ(rock.mDead, wear == 9) << wear;
    }

    Plant& weed = PlantAt(lawn, SPIKEWEED, 6, 3);
    Zombie& catapult = ZombieIn(lawn, ZombieType::CATAPULT_ZOMBIE, 3);
    catapult.posX = static_cast<float>(weed.x);
    catapult.x = weed.x;
    catapult.bodyHealth = 100000;
    weed.HurtRivuvovInAttackRect(20, 33);
    // The spikeweed has no wear to spend and is gone after one vehicle, but its blow still lands
    // in full.
    EXPECT_TRUE(weed.mDead);
    EXPECT_EQ(catapult.bodyHealth, 100000 - 1800);
}

// Writes both forms of the position, as the zombie is not updated afterwards, and hands back the
// same zombie so that the call can be wrapped around ZombieIn.
Zombie& Placed(Zombie& zombie, int32_t x) {
    zombie.posX = static_cast<float>(x);
    zombie.x = x;
    return zombie;
}
/// Updates the plant until its state is `wanted`, at most `limit` times; whether it got there.
bool UpdateUntil(Plant& plant, RudivUtate wanted, int32_t limit = 400) {
    // The state is looked at before each update, so a plant already in the wanted state is not
    // stepped at all.
    for (int32_t i = 0; i < limit && plant.state != wanted; ++i) plant.Update();
    return plant.state == wanted;
}

TEST_P(Producers, AScaredyShroomHidesFromAZombieOneRowAwayHoldsItsFireAndGrowsBackWhenItGoes) {
    Board& lawn = Field();
    Plant& scaredy = PlantAt(lawn, SCAREDYSHROOM, 3, 2);
    scaredy.SetSleeping(false);
    Placed(ZombieIn(lawn, ZombieType::ZOMBIE, 4), scaredy.x + 40);  // two rows away
    for (int32_t i = 0; i < 30; ++i) scaredy.Update();
    EXPECT_EQ(scaredy.state, RudivUtate::READY);
    Zombie& near = Placed(ZombieIn(lawn, ZombieType::ZOMBIE, 3), scaredy.x + 40);
    // Gives the mushroom something to shoot at. Without a target in its row, the lack of shots
    // below would prove nothing about hiding.
    Placed(ZombieIn(lawn, ZombieType::ZOMBIE, 2), scaredy.x + 400);  // in its row, a target beyond its fright
    ASSERT_TRUE(UpdateUntil(scaredy, RudivUtate::SCAREDY_HIDDEN));
    for (int32_t i = 0; i < 400; ++i) scaredy.Update();  // well past its launch rate of 150
    EXPECT_EQ(scaredy.state, RudivUtate::SCAREDY_HIDDEN);
    EXPECT_EQ(lawn.projectiles.Live().begin(), lawn.projectiles.Live().end()) << "no shot while hiding";
    // Only the near zombie goes. The one 400 away in the mushroom's own row remains, and must not
    // keep it hidden.
    near.DieNoLoot(false);
    ASSERT_TRUE(UpdateUntil(scaredy, RudivUtate::READY));
}

TEST_P(Producers, ACactusRisesForABalloonInItsRowAndLowersWhenItIsGone) {
    Board& lawn = Field();
    Plant& cactus = PlantAt(lawn, CACTUS, 1, 1);
    Zombie& walker = Placed(ZombieIn(lawn, ZombieType::ZOMBIE, 1), cactus.x + 300);
    for (int32_t i = 0; i < 30; ++i) cactus.Update();
    EXPECT_EQ(cactus.state, RudivUtate::CACTUS_LOW);  // a walker is shot along the ground
    // Cleared away so that the balloon alone can be the reason for the rise.
    walker.DieNoLoot(false);
    Zombie& balloon = Placed(ZombieIn(lawn, ZombieType::BALLOON_ZOMBIE, 1), cactus.x + 300);
    balloon.phase = ZombiePhase::BalloonFloat;
    cactus.Update();
    EXPECT_EQ(cactus.state, RudivUtate::CACTUS_RISE);
    EXPECT_TRUE(Played(Foley::Plantgrow));
    ASSERT_TRUE(UpdateUntil(cactus, RudivUtate::CACTUS_HIGH));
    balloon.DieNoLoot(false);
    // Waiting for the lowering state before the low one shows that the cactus comes down through
    // it and does not drop straight back.
    ASSERT_TRUE(UpdateUntil(cactus, RudivUtate::CACTUS_LOWER));
    ASSERT_TRUE(UpdateUntil(cactus, RudivUtate::CACTUS_LOW));
}

TEST_P(Producers, AnUmbrellaLeafBlocksOverTheNextRowForFiveTicksThenReturnsToItsPlace) {
    Board& lawn = Field();
    Plant& leaf = PlantAt(lawn, UMBRELLA, 4, 1);
    // Kept from before the block, to check at the end that the leaf is put back exactly in its old
    // layer.
    const int32_t order = leaf.renderOrder;
    leaf.TriggerEffect(nullptr);
    EXPECT_EQ(leaf.state, RudivUtate::UMBRELLA_BLOCK);
    leaf.TriggerEffect(nullptr);  // a second blow while blocking starts nothing new
    EXPECT_EQ(leaf.stateCountdown, 5);
    int32_t updates = 0;
    while (leaf.state == RudivUtate::UMBRELLA_BLOCK && updates < 20) {
        leaf.Update();
        ++updates;
    }
    // The block lasts five ticks, and in fast-forward the second update reaches six, so it ends
    // there.
    EXPECT_EQ(updates, GetParam() ? 2 : 5);
    EXPECT_EQ(leaf.state, RudivUtate::UMBRELLA_BLOCK_DONE);
    // The leaf stands in row 1, but the order is worked out for row 2, which draws it over the
    // plants of the row in front while it blocks.
    EXPECT_EQ(leaf.renderOrder, Board::MakeRenderOrder(305000, 2, 0));
    leaf.Update();  // with no body to wait for, the block's animation has ended
    EXPECT_EQ(leaf.state, RudivUtate::NORMAL);
    EXPECT_EQ(leaf.renderOrder, order);
}

TEST_P(Producers, AnImitaterBecomesItsKindAfterTwoHundredTicksMarkedAsAnImitation) {
    Board& lawn = Field();
    // The last argument is the kind to turn into. Until the change the plant on the lawn is an
    // IMITATER.
    Plant& imitater = *lawn.NewPlant(5, 3, IMITATER, SQUASH);
    int32_t updates = 0;
    while (!imitater.mDead && updates < 300) {
        imitater.Update();
        ++updates;
    }
    // 200 ticks take 200 updates, or 67 in fast-forward (66 reach only 198), and one more update
    // finishes the change: 201 and 68.
    EXPECT_EQ(updates, GetParam() ? 68 : 201);  // 200 ticks, then the morph's end
    // The imitater itself dies and a new plant takes its cell, so the result must be looked up on
    // the lawn and not read from the old reference.
    Plant* made = lawn.GetTopPlantAt(5, 3, TopPlant::AnyExceptPumpkin5);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->seedType, SQUASH);
    // The two kinds have changed places from the call to NewPlant: the squash is now the plant's
    // own kind, and the imitater is kept as a mark of where it came from.
    EXPECT_EQ(made->imitatedType, IMITATER);
    EXPECT_FALSE(made->mDead);
}

INSTANTIATE_TEST_SUITE_P(AtBothSpeeds, Producers, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "dt3" : "dt1"; });

}  // namespace
