// The magnets: what a magnet-shroom takes and from whom, how long it holds it, and the gold magnet's coins, which it
// banks as they arrive and never pulls while another is in the first half of its pull; each at both speeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/board/Coin.h"
#include "game/board/GridItem.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/Reanimation.h"
#include "game/objects/Plant.h"
#include "game/objects/Zombie.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

using fenk_test::BothSpeedsFixture;
using enum SeedType;

class Magnets : public BothSpeedsFixture {
protected:
    // Sets the float and whole-number positions together so that they agree.
    Zombie& At(Board& on, ZombieType type, int32_t row, int32_t x) {
        Zombie& zombie = ZombieIn(on, type, row);
        zombie.posX = static_cast<float>(x);
        zombie.x = x;
        return zombie;
    }
    /// A magnet-shroom awake on the day lawn.
    Plant& Shroom(Board& on, int32_t column, int32_t row) {
        Plant& magnet = PlantAt(on, MAGNETSHROOM, column, row);
        magnet.SetSleeping(false);
        return magnet;
    }
    // The age is set by hand because the gold magnet passes over young coins: in these tests 49 is
    // refused and 60 is taken.
    Coin& CoinAt(Board& on, CoinType type, int32_t x, int32_t y, int32_t age) {
        Coin& coin = *on.AddCoin(x, y, type, CoinMotion::Coin);
        coin.age = age;
        return coin;
    }

    // Owns the pool from which a test can allocate a body for a plant; the plant then refers to it
    // by id.
    EffectSystem effects;
};

TEST_P(Magnets, AMagnetShroomTakesABucketAndHoldsItFor1500TicksBeforeItCanPullAgain) {
    Board& lawn = Field();
    Plant& magnet = Shroom(lawn, 2, 2);
    Zombie& bucket = At(lawn, ZombieType::BUCKETHEAD_ZOMBIE, 2, magnet.x + 200);
    // A single update finds the bucket, strips it from the zombie and stores it in the first metal
    // slot.
    magnet.Update();
    EXPECT_EQ(magnet.state, RudivUtate::MAGNET_PULL);
    EXPECT_EQ(bucket.helmType, HelmType::None);
    EXPECT_EQ(bucket.helmHealth, 0);
    EXPECT_EQ(magnet.metalItems[0].kind, 1);  // an unworn bucket
    EXPECT_TRUE(magnet.HasMetalToShow());
    EXPECT_TRUE(Played(Foley::Magnetshroom));

    // A second bucket in reach waits until the first has gone.
    Zombie& next = At(lawn, ZombieType::BUCKETHEAD_ZOMBIE, 2, magnet.x + 150);
    int32_t ticks = 0;
    while (magnet.state != RudivUtate::READY && ticks < 3000) {
        magnet.Update();
        ticks += Dt();
        // Checked after every update, including the one that makes the magnet ready, so becoming
        // ready and pulling again never share an update.
        EXPECT_EQ(next.helmType, HelmType::Bucket) << ticks;
    }
    EXPECT_GE(ticks, 1500);
    // Allows up to two updates beyond the hold: 1500 to 1502 ticks at one tick per update, 1500 to
    // 1506 at three.
    EXPECT_LE(ticks, 1500 + 2 * Dt());
    EXPECT_EQ(magnet.metalItems[0].kind, 0);
    EXPECT_FALSE(magnet.HasMetalToShow());
    magnet.Update();
    EXPECT_EQ(next.helmType, HelmType::None);
}

TEST_P(Magnets, AMagnetShroomReachesTwoRowsAndItsCircleAndTakesTheNearestMetalOnly) {
    struct Case {
        ZombieType type;
        int32_t rowOffset;
        int32_t dx;
        bool eating;
        bool pulled;
        int32_t kind;
    };
    // A kind of 0 means that the slot is empty. The two rows at a distance of 250 differ only in
    // whether the zombie is eating, which widens the reach enough to take the bucket.
    const Case cases[] = {
        {ZombieType::BUCKETHEAD_ZOMBIE, 2, 100, false, true, 1},
        {ZombieType::BUCKETHEAD_ZOMBIE, 3, 100, false, false, 0},  // three rows down
        {ZombieType::BUCKETHEAD_ZOMBIE, 0, 250, false, false, 0},  // its rectangle outside 270
        {ZombieType::BUCKETHEAD_ZOMBIE, 0, 250, true, true, 1},    // eating: 320
        {ZombieType::FOOTBALL_ZOMBIE, 0, 150, false, true, 4},
        {ZombieType::SCREEN_DOOR_ZOMBIE, 1, 150, false, true, 7},
        {ZombieType::CONEHEAD_ZOMBIE, 0, 100, false, false, 0},  // a cone is no metal
    };
    for (const Case& each : cases) {
        Board& lawn = Field();
        Plant& magnet = Shroom(lawn, 2, 1);
        // The shroom stands in row 1, so the offsets 2 and 3 give rows 3 and 4.
        Zombie& zombie = At(lawn, each.type, 1 + each.rowOffset, magnet.x + each.dx);
        zombie.eating = each.eating;
        magnet.Update();
        SCOPED_TRACE(testing::Message() << static_cast<int32_t>(each.type) << " " << each.rowOffset << " " << each.dx);
        EXPECT_EQ(magnet.state == RudivUtate::MAGNET_PULL, each.pulled);
        EXPECT_EQ(magnet.metalItems[0].kind, each.kind);
        // The door is a shield and not a helmet, so its loss shows in the shield fields.
        if (each.type == ZombieType::SCREEN_DOOR_ZOMBIE) {
            EXPECT_EQ(zombie.shieldType, ShieldType::None);
            EXPECT_EQ(zombie.shieldHealth, 0);
        }
    }

    // Of two in reach the one whose corner is nearer, rows counting 80 each, loses its bucket.
    Board& lawn = Field();
    Plant& magnet = Shroom(lawn, 2, 2);
    // By x alone this zombie is the nearer, 60 against 120. It keeps its bucket, so the gap
    // between rows weighs in the choice.
    Zombie& aboveNear = At(lawn, ZombieType::BUCKETHEAD_ZOMBIE, 1, magnet.x + 60);
    Zombie& sameFar = At(lawn, ZombieType::BUCKETHEAD_ZOMBIE, 2, magnet.x + 120);
    magnet.Update();
    EXPECT_EQ(sameFar.helmType, HelmType::None);
    EXPECT_EQ(aboveNear.helmType, HelmType::Bucket);
}

TEST_P(Magnets, WithNoMetalOnAZombieAMagnetShroomLiftsTheNearestLadderOffTheGround) {
    Board& lawn = Field();
    Plant& magnet = Shroom(lawn, 2, 2);
    GridItem* far = lawn.NewGridItem(GridItemType::Ladder, 5, 2);  // three columns off
    // Two columns and one row away, against three columns in the same row for the other ladder.
    GridItem* near = lawn.NewGridItem(GridItemType::Ladder, 4, 3);
    ASSERT_NE(far, nullptr);
    ASSERT_NE(near, nullptr);
    magnet.Update();
    EXPECT_EQ(magnet.state, RudivUtate::MAGNET_PULL);
    EXPECT_EQ(magnet.metalItems[0].kind, 17);
    EXPECT_TRUE(near->mDead);
    EXPECT_FALSE(far->mDead);
    // The ladder begins its flight 40 right of its cell's left edge.
    EXPECT_EQ(magnet.metalItems[0].x, static_cast<float>(lawn.GridToPixelX(4, 3) + 40));
}

TEST_P(Magnets, AGoldMagnetPullsUpToFiveOldEnoughCoinsAndBanksEachAsItArrives) {
    Board& lawn = Field();
    Plant& magnet = PlantAt(lawn, GOLD_MAGNET, 1, 2);
    // The silver, the gold at 700 and the diamond make six coins that are old enough, one more
    // than the magnet can hold.
    for (int32_t i = 0; i < 4; ++i) CoinAt(lawn, CoinType::Silver, 400 + 40 * i, 200, 60);
    CoinAt(lawn, CoinType::Gold, 700, 300, 60);
    CoinAt(lawn, CoinType::Diamond, 300, 400, 60);
    // This coin and the next lie on the magnet itself, so distance cannot be what spares them: one
    // is too young, and the other is still in its spill motion.
    Coin& young = CoinAt(lawn, CoinType::Gold, magnet.x, magnet.y, 49);
    Coin& spilled = CoinAt(lawn, CoinType::Gold, magnet.x, magnet.y, 60);
    spilled.coinMotion = CoinMotion::FromSpill;
    // Collected before the pull, so that coins which die in it can still be examined.
    std::vector<Coin*> all;
    for (Coin& coin : lawn.coins.Live()) all.push_back(&coin);
    // The pull is set up by hand, without waiting for the magnet to start by itself.
    magnet.state = RudivUtate::MAGNET_PULL;
    magnet.PullCoins();
    int32_t pulledValue = 0;
    for (const Coin* coin : all) pulledValue += coin->mDead ? coin->GetCoinValue() : 0;
    EXPECT_FALSE(young.mDead);
    EXPECT_FALSE(spilled.mDead);
    const int32_t held = static_cast<int32_t>(std::count_if(magnet.metalItems.begin(), magnet.metalItems.end(),
                                                            [](const MetalItem& item) { return item.kind != 0; }));
    EXPECT_EQ(held, 5);
    EXPECT_EQ(magnet.metalItems[0].kind, 20);  // the diamond lies nearest
    EXPECT_TRUE(magnet.HasMetalToShow());
    const int32_t left =
        static_cast<int32_t>(std::count_if(all.begin(), all.end(), [](const Coin* coin) { return !coin->mDead; }));
    EXPECT_EQ(left, 3);  // the farthest coin, the young and the spilled

    const int32_t money = profile.GetCoins(false);
    int32_t ticks = 0;
    // The magnet leaves the pull state once its coins have arrived, so the loop runs until then.
    while (magnet.state == RudivUtate::MAGNET_PULL && ticks < 2000) {
        magnet.Update();
        ticks += Dt();
    }
    EXPECT_EQ(magnet.state, RudivUtate::MAGNET_RECHARGE);
    EXPECT_GE(magnet.stateCountdown, 200);
    EXPECT_LE(magnet.stateCountdown, 300);
    // The diamond makes 100 and the four silver coins one each.
    EXPECT_GE(pulledValue, 100 + 4);
    // The value noted at the pull must equal both the money gained and the board's own tally, so
    // no coin is lost or banked twice.
    EXPECT_EQ(profile.GetCoins(false) - money, pulledValue);
    EXPECT_EQ(lawn.state.coinsCollected, pulledValue);
    EXPECT_FALSE(magnet.HasMetalToShow());
    EXPECT_TRUE(Played(Foley::Coin));
}

TEST_P(Magnets, AGoldMagnetNeverStartsWhileAnotherIsInTheFirstHalfOfItsPull) {
    Board& lawn = Field();
    Plant& pulling = PlantAt(lawn, GOLD_MAGNET, 1, 1);
    Plant& waiting = PlantAt(lawn, GOLD_MAGNET, 1, 3);
    CoinAt(lawn, CoinType::Silver, 500, 300, 60);
    // A bare reanimation stands in for the pulling magnet's body, so the test can set its
    // animation time by hand. Only the waiting magnet is updated, which keeps that time and the
    // pull state fixed.
    Reanimation* body = effects.mReanimationHolder.AllocReanimation(0.0f, 0.0f, 0, ReanimationType::NONE);
    ASSERT_NE(body, nullptr);
    pulling.bodyReanimId = EffectIdOf(body);
    pulling.state = RudivUtate::MAGNET_PULL;
    body->mAnimTime = 0.45f;
    for (int32_t i = 0; i < 1000; ++i) waiting.UpdateGoldMagnet();
    EXPECT_NE(waiting.state, RudivUtate::MAGNET_PULL);
    // Exactly half is already late enough; 0.45 was not.
    body->mAnimTime = 0.5f;
    int32_t updates = 0;
    // The start need not come on the first update allowed, so the magnet gets up to 2000 tries.
    while (waiting.state != RudivUtate::MAGNET_PULL && updates < 2000) {
        waiting.UpdateGoldMagnet();
        ++updates;
    }
    EXPECT_EQ(waiting.state, RudivUtate::MAGNET_PULL);
    EXPECT_EQ(lawn.state.coinBankCountdown, 1000);
}

TEST_P(Magnets, TheBoardDrawsAMagnetsLoadOnTopOnlyWhileItHasMetalToShow) {
    Board& lawn = Field();
    Plant& magnet = Shroom(lawn, 2, 2);
    // Rebuilds the render list on each call and returns the number of magnet loads, checking on
    // the way that each belongs to this magnet and has the expected order.
    const auto loads = [&] {
        lawn.BuildRenderList(false);
        int32_t n = 0;
        for (const RenderItem& item : lawn.GetRenderListAsBuilt()) {
            if (item.type != RenderObjectType::MagnetLoad) continue;
            ++n;
            EXPECT_EQ(item.object, &magnet);
            EXPECT_EQ(item.order, Board::MakeRenderOrder(render_order::kObjects, 0, -1));
        }
        return n;
    };
    EXPECT_EQ(loads(), 0);
    At(lawn, ZombieType::FOOTBALL_ZOMBIE, 2, magnet.x + 200);
    magnet.Update();
    EXPECT_EQ(loads(), 1);
    // At three ticks per update this is 1200 ticks, still short of the 1500-tick hold. The load
    // leaves the top because it has come to rest, not because the magnet has let it go.
    for (int32_t i = 0; i < 400; ++i) magnet.UpdateMagnet();  // glides to its rest point
    EXPECT_EQ(loads(), 0);
}

// No name function is given, so the runs are numbered: 0 is normal speed and 1 is fast forward.
INSTANTIATE_TEST_SUITE_P(BothSpeeds, Magnets, ::testing::Bool());

}  // namespace
