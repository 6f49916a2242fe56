// Zombies as the screen shows them: bodies of flat one-colour pictures drawn through OpenGL ES 2.0 and the colours
// read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "game/engine/Attachment.h"
#include "game/engine/Reanimation.h"
#include "game/objects/Plant.h"
#include "game/objects/Projectile.h"
#include "game/objects/Zombie.h"
#include "game/objects/ZombieType.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/objects/gles/PixelsFixture.h"

namespace {

using fenk_test::ExpectColour;
using fenk_test::ExpectColourAt;
using fenk_test::NotBlack;
using fenk_test::Patch;
using fenk_test::PatchOf;

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int32_t kPart = 40;  // the side of each flat picture of a body

struct Place {
    const char* track;
    float x;
    float y;
};

/// A body of the labels, ten frames each, and the tracks standing still at their places throughout.
ReanimDefinition Posed(std::initializer_list<const char*> labels, std::initializer_list<Place> places) {
    ReanimDefinition body = fenk_test::KindsFixture::Body(labels);
    for (const Place& place : places) {
        ReanimTrackDefinition track;
        track.name = place.track;
        // Every frame holds the same position, so the picture stands in one place whatever label
        // plays and however long the run takes. Two labels, for example, give 20 equal frames.
        track.frames.assign(static_cast<size_t>(body.frameCount), effects_test::Shown(place.x, place.y));
        body.tracks.push_back(track);
    }
    return body;
}

/// A flat picture of one colour shown by a track of a reanimation, or put in place of one of the game's images.
struct Look {
    // Decides which kind of look this is: when set, the picture overrides `track` on this
    // reanimation; when null, it replaces the pointer that `image` leads to.
    Reanimation* body = nullptr;
    const char* track = nullptr;
    // The address of the game's image pointer and not of the image, so that the pointer can be
    // swapped and later restored.
    Kavo::Image** image = nullptr;
    uint32_t argb = kWhite;
    int32_t width = kPart;
    int32_t height = kPart;
};

Look OnTrack(Reanimation* body, const char* track, uint32_t argb, int32_t side = kPart) {
    return Look{body, track, nullptr, argb, side, side};
}

// Keeps the address of its argument, so it must be handed the game's own handle; a local copy of
// the pointer would be swapped with no effect on the drawing.
Look AsImage(Kavo::Image*& image, uint32_t argb, int32_t width, int32_t height) {
    return Look{nullptr, nullptr, &image, argb, width, height};
}

// Drops the alpha: 0xFF4080C0 becomes (64, 128, 192).
Kavo::Color Rgb(uint32_t argb) {
    return Kavo::Color(static_cast<int32_t>((argb >> 16) & 0xFF), static_cast<int32_t>((argb >> 8) & 0xFF),
                       static_cast<int32_t>(argb & 0xFF));
}

class ZombiePixels : public fenk_test::PixelsFixture {
protected:
    ZombiePixels() {
        // The door stands apart from the body so that each shows on its own.
        effects_test::Install(static_cast<ReanimationType>(GetZombieDefinition(ZombieType::ZOMBIE).reanimationType),
                              Posed({"anim_walk"}, {{"zombie_body", 0, 0}, {"anim_screendoor", 60, 0}}));
    }
    /// The frame of `draw` with each look's picture in place, on a graphics moved down by `lower`.
    host::Frame ShownWith(const std::vector<Look>& looks, const std::function<void(Kavo::Graphics&)>& draw,
                          float lower = 0.0f) {
        // Owns the pictures for the whole run, while the reanimations and the game's handles hold
        // plain pointers to them.
        std::vector<std::unique_ptr<Kavo::MemoryImage>> pictures;
        std::vector<Kavo::Image*> kept;
        return Painted(
            [&] {
                for (const Look& look : looks) {
                    pictures.push_back(Flat(look.argb, look.width, look.height));
                    if (look.body != nullptr) {
                        look.body->SetTrackImageOverride(look.track, pictures.back().get());
                    } else {
                        // Only looks that replace a game image store an old pointer, so `kept` can
                        // be shorter than `looks`.
                        kept.push_back(*look.image);
                        *look.image = pictures.back().get();
                    }
                }
            },
            [&](Kavo::Graphics& g) {
                Kavo::Graphics at(g);
                // Works on a copy, so the shift lasts for this one paint only.
                at.mTransY += lower;
                draw(at);
            },
            [&] {
                // Walks the looks in the same order as before and moves on only at image looks,
                // which pairs each handle with its own old pointer.
                size_t next = 0;
                for (const Look& look : looks) {
                    if (look.body != nullptr) {
                        look.body->SetTrackImageOverride(look.track, nullptr);
                    } else {
                        *look.image = kept[next++];
                    }
                }
                // Frees the pictures last, when no track or handle points at them any more.
                pictures.clear();
            });
    }
    /// The frame of the zombie drawn with its body the flat white picture.
    host::Frame Shown(Zombie& zombie) {
        // The body is white, so the colour read back is the tint. The other tracks of the posed
        // body are given no picture here.
        return ShownWith({OnTrack(zombie.BodyReanim(), "zombie_body", kWhite)},
                         [&](Kavo::Graphics& g) { zombie.Draw(&g); });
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
    // The first case carries two states at once, and the expected colour is that of hypnosis, so
    // hypnosis must be tested before the chill. A fade of -1 means not fading, and a fade of 5
    // leaves white at half strength over black, 127. The boss rows sample one pulse at 0, 20 and
    // 40, and equal ends show a period of 40.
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
        // The type is changed only after the zombie was built, so the boss tint is judged on the
        // ordinary zombie's simple body.
        if (c.boss) {
            zombie.zombieType = ZombieType::BOSS;
            zombie.bodyMaxHealth = 40000;
            // A tenth of 40000 is 4000, so 3999 is the highest health that lies below it.
            zombie.bodyHealth = 3999;  // below a tenth
        }
        lawn.state.mainCounter = c.counter;
        const host::Frame frame = Shown(zombie);
        // The type goes back to the one the zombie was built as before the next lawn replaces this
        // one.
        zombie.zombieType = ZombieType::ZOMBIE;
        // The distance of `c` from the start of the array is the case's index, which names it in a
        // failure; the loop must therefore take the cases by reference.
        ExpectColour(NotBlack(frame), c.seen, static_cast<int32_t>(&c - cases));
    }
}

TEST_F(ZombiePixels, APeaOnTheScreenDoorFlashesTheDoorAndNotTheBody) {
    // A mid grey leaves room for the flash: 0x60 + 0x60 = 0xC0. White is already at its limit and
    // would look the same struck or not.
    constexpr uint32_t kGrey = 0xFF606060;
    const Kavo::Color plain(0x60, 0x60, 0x60);
    const Kavo::Color flashed(0xC0, 0xC0, 0xC0);  // the grey added onto itself
    enum class Hit { None, Pea, PastTheDoor };
    struct Case {
        const char* what;
        Hit hit;
        Kavo::Color body;
        Kavo::Color door;
    };
    const Case cases[] = {
        {"not hit", Hit::None, plain, plain},
        {"a pea on the door", Hit::Pea, plain, flashed},
        {"a hit past the door", Hit::PastTheDoor, flashed, plain},
    };
    for (const Case& c : cases) {
        Board& lawn = Lawn();
        Zombie& zombie = Standing(lawn, ZombieType::SCREEN_DOOR_ZOMBIE, 2, 500.0f);
        ASSERT_NE(zombie.BodyReanim(), nullptr) << c.what;
        const int32_t door = zombie.shieldHealth;
        if (c.hit == Hit::Pea) {
            // The pea starts 40 to the left of the zombie in its own row and flies into the door
            // by its own updates, so the flash comes from a real hit.
            Projectile& pea = *lawn.AddProjectile(zombie.x - 40, zombie.y + 30, 0, 2, ProjectileType::Pea);
            pea.damageRangeFlags = DamageRangeFlags::Ground;  // as a peashooter aims it
            for (int32_t tick = 0; tick < 100 && !pea.mDead; ++tick) pea.Update();
            // The loop also ends after 100 ticks without a hit, so the loss of exactly 20 from the
            // shield is what shows that the door was struck.
            ASSERT_EQ(zombie.shieldHealth, door - 20) << c.what << ": the pea missed the door";
        } else if (c.hit == Hit::PastTheDoor) {
            // The same damage, but applied past the shield, so the body must flash and the door
            // stay plain.
            zombie.TakeDamage(20, DamageFlags::PassesShield);
        }
        const host::Frame frame = ShownWith({OnTrack(zombie.BodyReanim(), "zombie_body", kGrey),
                                             OnTrack(zombie.BodyReanim(), "anim_screendoor", kGrey)},
                                            [&](Kavo::Graphics& g) { zombie.Draw(&g); });
        const fenk_test::Drawn drawn = NotBlack(frame);
        // The door begins 60 to the right of the body and is 40 wide, so the two span at least 100
        // pixels with a gap of 20. A narrower box would mean that one of them is missing.
        ASSERT_GE(drawn.box.Width(), 60 + kPart) << c.what << ": body and door apart";  // a struck door shakes right
        // Each picture is sampled at its middle, 20 pixels in. The body is reached from the left
        // edge of the box and the door from the right edge, so a door that has shifted is still
        // hit.
        ExpectColourAt(frame, drawn.box.left + kPart / 2, drawn.box.top + kPart / 2, c.body, c.what);
        ExpectColourAt(frame, drawn.box.right - kPart / 2, drawn.box.top + kPart / 2, c.door, c.what);
    }
}

TEST_F(ZombiePixels, TheDancersSpotlightTakesTheColourOfItsAge) {
    // The dancer needs its own four labels, and the body must be in place before the first dancer
    // is made.
    effects_test::Install(
        static_cast<ReanimationType>(GetZombieDefinition(ZombieType::DANCING_ZOMBIE).reanimationType),
        Posed({"anim_moonwalk", "anim_walk", "anim_armraise", "anim_point"}, {{"zombie_body", 0, 0}}));
    struct Case {
        const char* what;
        int32_t age;
        ZombiePhase phase;
        bool lit;
        Kavo::Color light;
    };
    const Case cases[] = {
        {"650 ticks old, still the first colour", 650, ZombiePhase::DancerAdvance, true, Kavo::Color(250, 250, 160)},
        {"800 ticks old", 800, ZombiePhase::DancerAdvance, true, Kavo::Color(114, 234, 170)},
        {"moonwalking in, unlit", 800, ZombiePhase::DancerEntrance, false, Kavo::Color(114, 234, 170)},
    };
    for (const Case& c : cases) {
        Board& lawn = Lawn();
        Zombie& zombie = Standing(lawn, ZombieType::DANCING_ZOMBIE, 2, 500.0f);
        ASSERT_NE(zombie.BodyReanim(), nullptr);
        // Age and phase are set directly and the zombie is never updated, so the light is read at
        // exactly this age.
        zombie.ageTicks = c.age;
        zombie.phase = c.phase;
        // Both lights are white, so they read back in the spotlight's own colour. The drawing is
        // lowered by 450 to bring the lights wholly onto the screen, which the exact counts below
        // rely on.
        const host::Frame frame = ShownWith(
            {OnTrack(zombie.BodyReanim(), "zombie_body", kWhite), AsImage(IMAGE_SPOTLIGHT, kWhite, 8, 8),
             AsImage(IMAGE_SPOTLIGHT2, kWhite, 8, 8)},
            [&](Kavo::Graphics& g) { zombie.Draw(&g); }, 450.0f);
        // 1024 pixels for each picture: the 40-wide body is shown 32 wide, a scale of 0.8, and
        // each 8-wide light is enlarged four times to the same size.
        constexpr int32_t kShown = 32 * 32;  // the dancer's picture at its scale, and each light's
        const Patch light = PatchOf(frame, c.light);
        EXPECT_EQ(light.count, c.lit ? 2 * kShown : 0) << c.what;  // the pool and the beam
        EXPECT_EQ(PatchOf(frame, Kavo::Color::White).count, kShown) << c.what;
        // Lit, this makes 3072 pixels: 1024 of body and 2048 of light. Unlit, only the body's 1024
        // remain, so a light in an unexpected colour would raise the total.
        EXPECT_EQ(NotBlack(frame).count, kShown + light.count) << c.what;  // no light of another colour
    }
}

TEST_F(ZombiePixels, ABungeeHoldsItsPlantOverItsBodyAndUnderItsTwoHands) {
    // The hands are 10 wide at x 8 and 25, so they neither touch each other nor reach past the
    // plant's 40 pixels, and every part can be counted on its own.
    effects_test::Install(
        static_cast<ReanimationType>(GetZombieDefinition(ZombieType::BUNGEE_ZOMBIE).reanimationType),
        Posed({"anim_drop", "anim_idle", "anim_grab", "anim_raise"}, {{"Zombie_bungi_body", 0, 10},
                                                                      {"Zombie_bungi_leftarm_hand", 8, 45},
                                                                      {"Zombie_bungi_rightarm_hand", 25, 45}}));
    effects_test::Install(static_cast<ReanimationType>(GetPlantDefinition(SeedType::WALLNUT).reanimationType),
                          Posed({"anim_idle"}, {{"anim_face", 0, 0}}));
    constexpr uint32_t kBody = 0xFF4080C0;
    constexpr uint32_t kPlant = 0xFF20C040;
    constexpr uint32_t kLeft = 0xFFC04040;
    constexpr uint32_t kRight = 0xFFC0C040;
    Board& lawn = Lawn();
    Plant& plant = PlantAt(lawn, SeedType::WALLNUT, 4, 2);
    Zombie& bungee = Standing(lawn, ZombieType::BUNGEE_ZOMBIE, 2, static_cast<float>(plant.x));
    ASSERT_NE(bungee.BodyReanim(), nullptr);
    ASSERT_NE(plant.BodyReanim(), nullptr);
    bungee.phase = ZombiePhase::BungeeSnatch;
    // The altitude is set before PositionReanim, which places the body from the zombie's present
    // position.
    bungee.altitude = 0.0f;
    bungee.PositionReanim(true);  // down at the plant
    // The grip is recorded on both sides: the bungee holds the plant's id, and the plant's
    // bungeeState marks it as taken.
    bungee.targetPlantId = lawn.plants.GetId(&plant);
    plant.bungeeState = 1;
    // Only the bungee is drawn, so the plant's pixels can reach the screen only through the
    // bungee's own Draw. The order of the looks has no effect on what covers what.
    const host::Frame frame = ShownWith({OnTrack(bungee.BodyReanim(), "Zombie_bungi_body", kBody),
                                         OnTrack(bungee.BodyReanim(), "Zombie_bungi_leftarm_hand", kLeft, 10),
                                         OnTrack(bungee.BodyReanim(), "Zombie_bungi_rightarm_hand", kRight, 10),
                                         OnTrack(plant.BodyReanim(), "anim_face", kPlant)},
                                        [&](Kavo::Graphics& g) { bungee.Draw(&g); });
    constexpr int32_t kHand = 10 * 10;
    const Patch plantSeen = PatchOf(frame, Rgb(kPlant));
    // The hands lie inside the plant's outline, so its box keeps the full 40 x 40 even though they
    // hide some of its pixels.
    ASSERT_EQ(plantSeen.box.Width(), kPart);
    ASSERT_EQ(plantSeen.box.Height(), kPart);
    for (const uint32_t hand : {kLeft, kRight}) {
        const Patch seen = PatchOf(frame, Rgb(hand));
        EXPECT_EQ(seen.count, kHand) << std::hex << hand;  // in front of the plant, whole
        EXPECT_GT(seen.box.left, plantSeen.box.left) << std::hex << hand;
        EXPECT_LT(seen.box.right, plantSeen.box.right) << std::hex << hand;
        EXPECT_GT(seen.box.top, plantSeen.box.top) << std::hex << hand;
        EXPECT_LT(seen.box.bottom, plantSeen.box.bottom) << std::hex << hand;
    }
    // 1600 - 200 = 1400. Any part of the body drawn over the plant would lower this count further.
    EXPECT_EQ(plantSeen.count, kPart * kPart - 2 * kHand);  // in front of the body, under the hands only
    const int32_t bodySeen = PatchOf(frame, Rgb(kBody)).count;
    EXPECT_GT(bodySeen, 0);
    // The body sits 10 lower than its origin, so some of it shows beyond the plant; the full 1600
    // would mean that the plant was not drawn over it.
    EXPECT_LT(bodySeen, kPart * kPart);  // partly behind the plant
}

TEST_F(ZombiePixels, InTheInvisibleModeAZombieShowsItsIceButterAndEffectsAndNoBody) {
    constexpr uint32_t kIce = 0xFF3070A0;
    constexpr uint32_t kButter = 0xFFE0C020;
    constexpr uint32_t kEffect = 0xFF20C040;
    constexpr ReanimationType kEffectType = ReanimationType::FINALWAVE;  // a reanimation no zombie has
    effects_test::Install(kEffectType, Posed({"anim_idle"}, {{"effect", 0, 0}}));
    // Adventure is the control that shows the body does appear in this setup; the invisible mode
    // must then remove the body and nothing else.
    for (const GameMode mode : {GameMode::Adventure, GameMode::Invisighoul}) {
        Board& lawn = Lawn(mode);
        state.mGameMode = mode;
        Zombie& zombie = Standing(lawn, ZombieType::ZOMBIE, 2, 500.0f);
        ASSERT_NE(zombie.BodyReanim(), nullptr);
        // Both countdowns are set by hand, which is enough for the ice and the butter to be drawn
        // without any update.
        zombie.frozenCountdown = 300;
        zombie.butterCountdown = 400;
        // The effect is created 120 to the right of the zombie and attached with the same offset,
        // so it stands clear of the 40-wide body.
        Reanimation* effect =
            effects.mReanimationHolder.AllocReanimation(zombie.posX + 120.0f, zombie.posY, 0, kEffectType);
        ASSERT_NE(AttachReanimation(zombie.attachmentId, effect, 120.0f, 0.0f), nullptr);
        const host::Frame frame = ShownWith(
            {OnTrack(zombie.BodyReanim(), "zombie_body", kWhite), AsImage(IMAGE_ICETRAP, kIce, 10, 10),
             AsImage(IMAGE_ICETRAP2, kIce, 10, 10), AsImage(IMAGE_REANIM_CORNPULT_BUTTER_SPLAT, kButter, 10, 10),
             OnTrack(effect, "effect", kEffect, 10)},
            [&](Kavo::Graphics& g) { zombie.Draw(&g); });
        const int32_t what = static_cast<int32_t>(mode);
        EXPECT_GT(PatchOf(frame, Rgb(kIce)).count, 0) << what;
        EXPECT_GT(PatchOf(frame, Rgb(kButter)).count, 0) << what;
        EXPECT_GT(PatchOf(frame, Rgb(kEffect)).count, 0) << what;
        // A frozen zombie's white body reads as the cold blue, the same colour as a chilled one.
        // Both sides are yes or no, so this fails if the body shows in the invisible mode and
        // equally if it is absent in Adventure.
        EXPECT_EQ(PatchOf(frame, Kavo::Color(75, 75, 255)).count > 0, mode != GameMode::Invisighoul)
            << what;  // cold body
    }
}

}  // namespace
