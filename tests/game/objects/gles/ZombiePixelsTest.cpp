// Zombies' tints as the screen shows them: a body of one flat white picture drawn through OpenGL ES 2.0 and the
// colour read back.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "game/engine/Reanimation.h"
#include "game/objects/Zombie.h"
#include "game/objects/ZombieType.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/objects/gles/PixelsFixture.h"

namespace {

using fenk_test::ExpectColour;
using fenk_test::NotBlack;

constexpr uint32_t kWhite = 0xFFFFFFFF;

class ZombiePixels : public fenk_test::PixelsFixture {
protected:
    ZombiePixels() {
        effects_test::Install(static_cast<ReanimationType>(GetZombieDefinition(ZombieType::ZOMBIE).reanimationType),
                              Body({"anim_walk"}, {"zombie_body"}));
    }
    /// The frame of the zombie drawn with its body the flat white picture.
    host::Frame Shown(Zombie& zombie) {
        std::unique_ptr<Kavo::MemoryImage> white;
        return Painted(
            [&] {
                white = Flat(kWhite, 40, 40);
                zombie.BodyReanim()->SetTrackImageOverride("zombie_body", white.get());
            },
            [&](Kavo::Graphics& g) { zombie.Draw(&g); },
            [&] {
                zombie.BodyReanim()->SetTrackImageOverride("zombie_body", nullptr);
                white.reset();
            });
    }
};

TEST_F(ZombiePixels, TheBodyShowsTheTintOfItsFirstMatchingStateAndFadesAtTheEnd) {
    struct Case {
        const char* what;
        bool hypnotised;
        int32_t chill;
        int32_t fade;
        bool boss;
        int32_t counter;
        Kavo::Color seen;  // on black
    };
    const Case cases[] = {
        {"hypnotised and chilled", true, 100, -1, false, 0, Kavo::Color(128, 64, 192)},
        {"chilled", false, 100, -1, false, 0, Kavo::Color(75, 75, 255)},
        {"fading at 5", false, 0, 5, false, 0, Kavo::Color(127, 127, 127)},
        {"boss at the pulse's low", false, 0, -1, true, 0, Kavo::Color(155, 155, 155)},
        {"boss at the pulse's high", false, 0, -1, true, 20, Kavo::Color(255, 255, 255)},
        {"boss a period on", false, 0, -1, true, 40, Kavo::Color(155, 155, 155)},
    };
    for (const Case& c : cases) {
        Board& lawn = Lawn();
        Zombie& zombie = Standing(lawn, ZombieType::ZOMBIE, 2, 500.0f);
        ASSERT_NE(zombie.BodyReanim(), nullptr) << c.what;
        zombie.hypnotised = c.hypnotised;
        zombie.chillCountdown = c.chill;
        zombie.bodyFadeCountdown = c.fade;
        if (c.boss) {
            zombie.zombieType = ZombieType::BOSS;
            zombie.bodyMaxHealth = 40000;
            zombie.bodyHealth = 3999;  // below a tenth
        }
        lawn.state.mainCounter = c.counter;
        const host::Frame frame = Shown(zombie);
        zombie.zombieType = ZombieType::ZOMBIE;
        ExpectColour(NotBlack(frame), c.seen, static_cast<int32_t>(&c - cases));
    }
}

TEST_F(ZombiePixels, InTheInvisibleModeAFrozenZombieShowsItsIceAndNoBody) {
    constexpr uint32_t kIce = 0xFF3070A0;
    for (const GameMode mode : {GameMode::Adventure, GameMode::Invisighoul}) {
        Board& lawn = Lawn(mode);
        state.mGameMode = mode;
        Zombie& zombie = Standing(lawn, ZombieType::ZOMBIE, 2, 500.0f);
        ASSERT_NE(zombie.BodyReanim(), nullptr);
        zombie.frozenCountdown = 300;
        Kavo::Image* const keptBack = IMAGE_ICETRAP2;
        Kavo::Image* const keptFront = IMAGE_ICETRAP;
        std::unique_ptr<Kavo::MemoryImage> white;
        std::unique_ptr<Kavo::MemoryImage> ice;
        const host::Frame frame = Painted(
            [&] {
                white = Flat(kWhite, 40, 40);
                ice = Flat(kIce, 10, 10);
                IMAGE_ICETRAP = IMAGE_ICETRAP2 = ice.get();
                zombie.BodyReanim()->SetTrackImageOverride("zombie_body", white.get());
            },
            [&](Kavo::Graphics& g) { zombie.Draw(&g); },
            [&] {
                zombie.BodyReanim()->SetTrackImageOverride("zombie_body", nullptr);
                IMAGE_ICETRAP = keptFront;
                IMAGE_ICETRAP2 = keptBack;
                white.reset();
                ice.reset();
            });
        int32_t icePixels = 0;
        int32_t bodyPixels = 0;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const std::array<int, 4> p = Kavo::test::PixelOf(frame, x, y);
                if (p[2] > 240 && std::abs(p[0] - 75) < 9) ++bodyPixels;  // white tinted cold
                if (std::abs(p[0] - 0x30) < 9 && std::abs(p[1] - 0x70) < 9 && std::abs(p[2] - 0xA0) < 9) ++icePixels;
            }
        }
        EXPECT_GT(icePixels, 0) << static_cast<int32_t>(mode);
        EXPECT_EQ(bodyPixels > 0, mode != GameMode::Invisighoul) << static_cast<int32_t>(mode);
    }
}

}  // namespace
