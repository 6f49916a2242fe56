/*
 * Checks the aquarium mode: the hints that follow the amount of sun, the pointer that marks a
 * packet, the sinking brain, and the loss when no zombie is left. A level starts with a snorkel
 * packet, a trophy packet and one zombie, and each step sets the sun and runs a single rules tick.
 * The hint state carries over from tick to tick, so the order of the steps matters and the same
 * sun can lead to different states.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/app/LayoutConstants.h"
#include "game/board/GridItem.h"
#include "game/board/MessageWidget.h"
#include "game/engine/EffectTypes.h"
#include "game/modes/bank/SeedBank.h"
#include "game/objects/Zombie.h"
#include "tests/game/modes/ModesFixture.h"

namespace {

using fenk_test::PlayingBoard;
using enum SeedType;

// Steps of tutorialState: 19 while the sun suffices for the snorkel hint, 20 once it is bought
// during that hint, and 21 while 1000 sun is there after state 20.
constexpr int32_t kSnorkelHint = 19;
constexpr int32_t kSnorkelBought = 20;
constexpr int32_t kTrophyHint = 21;

class Aquarium : public ::testing::Test, public PlayingBoard {
protected:
    Challenge& Rules() { return *board->challenge; }
    Board& Play(int32_t sun) {
        Board& made = Level(GameMode::Divadorazivu, 0, {ZOMBIQUARIUM_SNORKEL, ZOMBIQUARIUM_TROPHY}, sun);
        // Needed before any tick, because a tick with no living zombie loses the level.
        made.challenge->DivadorazivuAddSnorkelZombie();
        return made;
    }
    void TickAt(int32_t sun) {
        board->state.sun = sun;
        Rules().DivadorazivuTick();
    }
};

// The hint comes on at 110 but goes only below 100, so sun moving between the two does not make it
// flicker: 105 shows nothing from a fresh start, while 100 keeps a hint already shown.
TEST_F(Aquarium, TheSnorkelHintComesAt110AndGoesBelow100) {
    Play(0);
    TickAt(105);
    EXPECT_EQ(board->state.tutorialState, 0);
    TickAt(110);
    EXPECT_EQ(board->state.tutorialState, kSnorkelHint);
    EXPECT_EQ(board->state.adviceId, 51);
    TickAt(100);
    EXPECT_EQ(board->state.tutorialState, kSnorkelHint);
    TickAt(99);
    EXPECT_EQ(board->state.tutorialState, 0);
}

TEST_F(Aquarium, EachHintPointsAtItsPacketAndTakesThePointerAwayWithIt) {
    std::vector<std::pair<float, float>> pointers;
    // Returning null means no real effect exists, which is why the test writes pointerParticleId
    // itself further down.
    carry.addParticleSystem = [&](float x, float y, int32_t /*order*/, ParticleType type) -> ParticleSystem* {
        if (type == ParticleType::SEEDPACKETPICK) pointers.emplace_back(x, y);
        return nullptr;
    };
    Play(0);
    const SeedBank& bank = *board->seedBank;
    auto expectAt = [&](size_t slot) {
        // A failed ASSERT leaves only this lambda, so the test itself runs on.
        ASSERT_FALSE(pointers.empty());
        const SeedPacket& packet = Packet(slot);
        // Bank and packet lie in scaled pixels and the effect in unscaled ones, so the offset is
        // scaled before the whole sum is unscaled.
        EXPECT_FLOAT_EQ(pointers.back().first,
                        static_cast<float>(UnscaleByArtScale(bank.x + packet.x + ScaleByArtScale(10))));
        EXPECT_FLOAT_EQ(pointers.back().second,
                        static_cast<float>(UnscaleByArtScale(bank.y + packet.y + ScaleByArtScale(24))));
    };
    TickAt(105);
    EXPECT_TRUE(pointers.empty());
    TickAt(110);
    ASSERT_EQ(pointers.size(), 1u);
    expectAt(0);
    // The pointer is gone once the sun falls below 100; a live one stands for the effect here.
    board->state.pointerParticleId = 7;
    TickAt(99);
    EXPECT_EQ(board->state.pointerParticleId, 0);

    board->state.tutorialState = kSnorkelBought;
    TickAt(1000);
    ASSERT_EQ(pointers.size(), 2u);
    expectAt(1);
    board->state.pointerParticleId = 7;
    TickAt(999);
    EXPECT_EQ(board->state.pointerParticleId, 0);
    EXPECT_EQ(board->state.tutorialState, kSnorkelBought);

    // Buying the snorkel during its hint takes the pointer away too.
    TickAt(0);
    // Low sun does not undo state 20, so it is reset by hand to let 200 sun bring the snorkel hint
    // back.
    board->state.tutorialState = 0;
    TickAt(200);
    board->state.pointerParticleId = 7;
    Rules().AquariumBuyPacket(Packet(0));
    EXPECT_EQ(board->state.pointerParticleId, 0);
    EXPECT_EQ(board->state.tutorialState, kSnorkelBought);
}

TEST_F(Aquarium, TheTrophyHintFollowsOnlyASnorkelBoughtDuringItsHint) {
    Play(0);
    // Even 1000 sun gives the snorkel hint from a fresh start, since the trophy hint is reached
    // only through state 20.
    TickAt(1000);
    EXPECT_EQ(board->state.tutorialState, kSnorkelHint);
    // The meter shows 0.15 per sun: 1000 fills it to 150, and 500 gives 75.
    EXPECT_EQ(board->state.progressMeter, 150);
    board->state.tutorialState = kSnorkelBought;
    TickAt(1000);
    EXPECT_EQ(board->state.tutorialState, kTrophyHint);
    TickAt(999);
    EXPECT_EQ(board->state.tutorialState, kSnorkelBought);
    TickAt(500);
    EXPECT_EQ(board->state.progressMeter, 75);
}

TEST_F(Aquarium, ABrainSinksToTheTanksBottom) {
    Play(0);
    Rules().AquariumAddBrain(500, 200);
    GridItem* brain = nullptr;
    ASSERT_TRUE(board->IterateGridItems(brain));
    int32_t ticks = 0;
    // The limit turns a brain that never lands into a failure instead of an endless loop. Added at
    // y 200, it starts 15 higher, and 475 / 0.15 = 3166.7, so it lands on about tick 3167.
    while (!brain->mDead && ticks < 5000) {
        Rules().DivadorazivuTick();
        ++ticks;
    }
    // From 185 to 660 at 0.15 a tick.
    EXPECT_NEAR(ticks, 3167, 2);
    EXPECT_EQ(brain->gridItemCounter, ticks);
}

TEST_F(Aquarium, TheLastZombieDyingLosesUnlessTheTrophyIsOnItsWay) {
    Play(0);
    for (Zombie* zombie = nullptr; board->IterateRivuvov(zombie);) zombie->mDead = true;
    Rules().DivadorazivuTick();
    EXPECT_EQ(state.mLevelExitReason, LevelExitReason::GameOver);

    // The exit reason is kept outside the board, so the GameOver from the first half must be
    // cleared before the second.
    state.mLevelExitReason = LevelExitReason{};
    Play(1000);
    // The purchase puts the level into its ending, after which the same loss of all zombies must
    // not count as a defeat.
    Rules().AquariumBuyPacket(Packet(1));
    ASSERT_TRUE(board->IsLevelEnding());
    for (Zombie* zombie = nullptr; board->IterateRivuvov(zombie);) zombie->mDead = true;
    Rules().DivadorazivuTick();
    EXPECT_NE(state.mLevelExitReason, LevelExitReason::GameOver);
}

}  // namespace
