/*
 * Checks what the drawing code decides for a zombie: body tint, spotlight colour, shadow, render
 * list entry and ice block place. The tests compare returned values, so nothing has to be painted.
 * They write the fields of a zombie on the fixture's lawn and ask again after a change, so a field
 * set early in a test still holds further down unless it is put back. GoogleTest builds a new
 * fixture for each test, so nothing carries over between them.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "game/objects/zombies/ZombieDrawing.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

using fenk_test::ObjectsFixture;
using enum ZombieType;

class ZombieDrawing : public ::testing::Test, public ObjectsFixture {};

// Packs the four channels into one tuple, so a single EXPECT_EQ compares the whole colour. The
// values are copied, so a temporary colour may be passed in.
std::tuple<int32_t, int32_t, int32_t, int32_t> Rgba(const Kavo::Color& c) {
    return {c.mRed, c.mGreen, c.mBlue, c.mAlpha};
}

TEST_F(ZombieDrawing, TintsTakeTheFirstMatchingStateAndTheFadesAlpha) {
    Board& board = Lawn();
    Zombie& zombie = ZombieIn(board, ZOMBIE, 2);
    using C = std::tuple<int32_t, int32_t, int32_t, int32_t>;
    EXPECT_EQ(Rgba(ZombieBodyTint(zombie, 0)), (C{255, 255, 255, 255}));

    // The states from here are laid over each other without clearing the earlier ones, so the
    // colour that comes back shows which is tested first.
    zombie.chillCountdown = 100;
    EXPECT_EQ(Rgba(ZombieBodyTint(zombie, 0)), (C{75, 75, 255, 255}));
    zombie.hypnotised = true;  // hypnotised comes before cold
    EXPECT_EQ(Rgba(ZombieBodyTint(zombie, 0)), (C{128, 64, 192, 255}));
    zombie.phase = ZombiePhase::DyingFromFire;  // burned comes first of all
    EXPECT_EQ(Rgba(ZombieBodyTint(zombie, 0)), (C{0, 0, 0, 255}));

    zombie.phase = ZombiePhase::Normal;
    zombie.hypnotised = false;
    zombie.chillCountdown = 0;
    // The alpha is the countdown over ten: 255 x 5 / 10 = 127.5, cut to 127.
    zombie.bodyFadeCountdown = 5;
    EXPECT_EQ(Rgba(ZombieBodyTint(zombie, 0)), (C{255, 255, 255, 127}));
    zombie.bodyFadeCountdown = 40;  // clamped: whole until the last ten ticks
    EXPECT_EQ(ZombieBodyTint(zombie, 0).mAlpha, 255);
    zombie.bodyFadeCountdown = 0;
    EXPECT_EQ(ZombieBodyTint(zombie, 0).mAlpha, 0);

    // Below zero no fade is running, while 0 is its fully faded end; left at 0, the next checks
    // would get an alpha of 0.
    zombie.bodyFadeCountdown = -1;
    zombie.altitudeMotion = AltitudeMotion::Tank;
    zombie.bodyHealth = 99;
    EXPECT_EQ(Rgba(ZombieBodyTint(zombie, 0)), (C{100, 150, 25, 255}));
    zombie.bodyHealth = 100;
    EXPECT_EQ(Rgba(ZombieBodyTint(zombie, 0)), (C{255, 255, 255, 255}));
}

TEST_F(ZombieDrawing, TheNearlyBeatenBossPulsesEveryFortyTicksBluishWhenCold) {
    Board& board = Lawn();
    Zombie& boss = ZombieIn(board, ZOMBIE, 2);
    boss.zombieType = BOSS;
    boss.bodyMaxHealth = 40000;
    boss.bodyHealth = 4000;  // not below a tenth
    EXPECT_EQ(ZombieBodyTint(boss, 20).mRed, 255);
    // The comparison is strict: 40000 / 10 = 4000 stays plain and one point less starts the pulse.
    boss.bodyHealth = 3999;
    int32_t low = 255;
    int32_t high = 0;
    // Walks one whole period, so low and high are the true ends of the pulse; the check against
    // counter + 40 shows that it repeats.
    for (int32_t counter = 0; counter < 40; ++counter) {
        const Kavo::Color tint = ZombieBodyTint(boss, counter);
        EXPECT_EQ(tint.mRed, tint.mBlue);
        EXPECT_EQ(Rgba(tint), Rgba(ZombieBodyTint(boss, counter + 40)));
        low = std::min(low, tint.mRed);
        high = std::max(high, tint.mRed);
    }
    EXPECT_EQ(low, 155);
    EXPECT_EQ(high, 255);
    boss.chillCountdown = 50;
    const Kavo::Color cold = ZombieBodyTint(boss, 20);
    EXPECT_EQ(cold.mBlue, 255);
    EXPECT_EQ(cold.mRed, 75);
    EXPECT_EQ(cold.mGreen, 75);
    // Red was 75 at tick 20 and is 65 here, so the pulse still runs under the cold tint.
    EXPECT_EQ(ZombieBodyTint(boss, 0).mRed, 65);
}

TEST_F(ZombieDrawing, TheSpotlightHoldsItsFirstColourForSevenHundredTicks) {
    using C = std::tuple<int32_t, int32_t, int32_t, int32_t>;
    EXPECT_EQ(Rgba(DancerSpotlightColor(0)), (C{250, 250, 160, 255}));
    // The rule used below would give (6 x 7) mod 5 = 2 here, so the first colour comes from the
    // hold and not from the rule.
    EXPECT_EQ(Rgba(DancerSpotlightColor(650)), (C{250, 250, 160, 255}));
    EXPECT_EQ(Rgba(DancerSpotlightColor(800)), (C{114, 234, 170, 255}));  // (8 x 7) mod 5 = 1
    EXPECT_EQ(Rgba(DancerSpotlightColor(900)), (C{90, 110, 140, 255}));   // 63 mod 5 = 3
}

TEST_F(ZombieDrawing, ShadowsFollowPhaseKindAndMode) {
    Board& board = Lawn();
    Zombie& zombie = ZombieIn(board, ZOMBIE, 2);
    EXPECT_TRUE(zombie.HasShadow());
    for (const int32_t phase : {1, 12, 14, 18, 32, 33, 34, 35, 50, 52, 58}) {
        zombie.phase = static_cast<ZombiePhase>(phase);
        EXPECT_FALSE(zombie.HasShadow()) << phase;
    }
    // Each cause is undone before the next is tried, otherwise an earlier one could hide the
    // shadow and let a later check pass for the wrong reason.
    zombie.phase = ZombiePhase::Normal;
    zombie.swimming = true;
    EXPECT_FALSE(zombie.HasShadow());
    zombie.swimming = false;
    zombie.altitudeMotion = AltitudeMotion::Held;
    EXPECT_FALSE(zombie.HasShadow());
    zombie.altitudeMotion = AltitudeMotion::ClimbLadder;
    EXPECT_TRUE(zombie.HasShadow());
    zombie.altitudeMotion = AltitudeMotion::Level;
    for (const ZombieType type : {ZOMBONI, CATAPULT_ZOMBIE, BOSS}) {
        zombie.zombieType = type;
        EXPECT_FALSE(zombie.HasShadow());
    }
    zombie.zombieType = BUNGEE_ZOMBIE;
    EXPECT_TRUE(zombie.HasShadow());
    zombie.bouncedOffUmbrella = true;
    EXPECT_FALSE(zombie.HasShadow());

    zombie.zombieType = ZOMBIE;
    zombie.bouncedOffUmbrella = false;
    state.mGameMode = GameMode::Invisighoul;
    EXPECT_FALSE(zombie.HasShadow());
    // The mode is still Invisighoul, so this shows that the almanac's wave index outranks it.
    zombie.waveIndex = static_cast<int32_t>(ZombieWave::Almanac);
    EXPECT_TRUE(zombie.HasShadow());
}

TEST_F(ZombieDrawing, TheRenderListGivesACastShadowItsOwnEntryInTheRowsGroundBand) {
    Board& board = Lawn();
    // One kind that casts a shadow and one that does not, so two zombie entries must come with a
    // single shadow entry.
    for (Zombie* zombie : {&ZombieIn(board, ZOMBIE, 2), &ZombieIn(board, ZOMBONI, 3)}) zombie->x = 500;
    board.BuildRenderList(false);
    std::vector<int32_t> shadows;
    int32_t zombies = 0;
    for (const RenderItem& item : board.renderList) {
        if (item.type == RenderObjectType::ZombieShadow) shadows.push_back(item.order);
        if (item.type == RenderObjectType::Zombie) ++zombies;
    }
    EXPECT_EQ(zombies, 2);
    EXPECT_EQ(shadows, std::vector<int32_t>{220003});
}

TEST_F(ZombieDrawing, IceBlocksAndShadowsSitByKind) {
    const ZombieIceBlockPlace giant = GetIceBlockPlace(REDEYED_GARGANTUAR);
    EXPECT_EQ(std::make_tuple(giant.dx, giant.dy, giant.scale), std::make_tuple(26.0f, -7.0f, 1.6f));
    const ZombieIceBlockPlace plain = GetIceBlockPlace(SCREEN_DOOR_ZOMBIE);
    EXPECT_EQ(std::make_tuple(plain.dx, plain.dy, plain.scale), std::make_tuple(46.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(GetShadowPlace(FOOTBALL_ZOMBIE, 2.0f, false).dx, 62.0f);
    EXPECT_FLOAT_EQ(GetShadowPlace(FOOTBALL_ZOMBIE, 2.0f, true).dx, -22.0f);
    EXPECT_FLOAT_EQ(GetShadowPlace(ZOMBIE_YETI, 1.0f, true).dy, 20.0f);
    EXPECT_FLOAT_EQ(GetShadowPlace(ZOMBIE, 1.0f, true).dx, 11.0f);
}

}  // namespace
