// How plants look as they work: the worn faces of nuts, garlic and pumpkins by thirds of their health, the body's
// tints (an upgrade packet's pulse, the explode-o-nut's red, a flash), and the jalapeno's burning row with the
// sledders it counts; the ice-shroom's freeze of the field.
#include <gtest/gtest.h>

#include <array>

#include "framework/graphics/Image.h"
#include "game/engine/Drawing.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/Reanimation.h"
#include "game/objects/Plant.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/objects/KindsFixture.h"

namespace {

using fenk_test::KindsFixture;
using enum SeedType;

class Looks : public ::testing::Test, public KindsFixture {
protected:
    /// The worn pictures stand in as images of their own, so that each override is told apart.
    Looks() {
        // The picture handles are globals shared with other tests, so each old pointer is kept
        // before it is overwritten.
        for (size_t i = 0; i < kWorn.size(); ++i) {
            mKept[i] = *kWorn[i];
            *kWorn[i] = &mImages[i];
        }
    }
    ~Looks() override {
        // Without this the handles would go on pointing into mImages after the fixture is
        // destroyed.
        for (size_t i = 0; i < kWorn.size(); ++i) *kWorn[i] = mKept[i];
    }

    /// The kind's body: an idle label and the tracks the looks change.
    void InstallBody(SeedType type, std::initializer_list<const char*> tracks) {
        // Registers the body under the kind's own reanimation type. Tests call it before planting,
        // so that the new plant is built with these tracks.
        effects_test::Install(static_cast<ReanimationType>(GetPlantDefinition(type).reanimationType),
                              Body({"anim_idle"}, tracks));
    }
    static Kavo::Image* Shows(Plant& plant, const char* track) {
        return plant.BodyReanim()->GetTrackImageOverride(track);
    }
    // A render group of -1 is how a track is marked as not drawn.
    static bool TrackHidden(Plant& plant, const char* track) {
        return plant.BodyReanim()->GetTrackInstance(track)->renderGroup == -1;
    }
    // Holds the addresses of the handles rather than the images, because the handles themselves
    // are swapped and restored.
    static constexpr std::array<Kavo::Image**, 6> kWorn = {
        &IMAGE_REANIM_WALLNUT_CRACKED1, &IMAGE_REANIM_WALLNUT_CRACKED2, &IMAGE_REANIM_GARLIC_BODY2,
        &IMAGE_REANIM_GARLIC_BODY3,     &IMAGE_REANIM_PUMPKIN_DAMAGE1,  &IMAGE_REANIM_PUMPKIN_DAMAGE3};
    std::array<Kavo::Image, 6> mImages;
    std::array<Kavo::Image*, 6> mKept{};
    // Counts the crack bursts made since the test began, so callers compare it with a running
    // total and not with the bursts of one step.
    int32_t Cracks() const {
        int32_t n = 0;
        for (const ParticleType made : particles) n += made == ParticleType::WALLNUTCRACK ? 1 : 0;
        return n;
    }
};

TEST_F(Looks, ANutCracksByThirdsOnceAPictureChangeAndAlmostStopsWhileBitten) {
    InstallBody(WALLNUT, {"anim_face"});
    Board& lawn = Lawn();
    Plant& nut = PlantAt(lawn, WALLNUT, 3, 2);
    ASSERT_NE(nut.BodyReanim(), nullptr);
    // Whole-number thirds: a maximum of 4000 would give 1333 and 2666. Two thirds is multiplied
    // before it is divided, so that less is lost to rounding.
    const int32_t third = nut.maxHealth / 3;
    const int32_t twoThirds = 2 * nut.maxHealth / 3;
    struct Step {
        int32_t health;
        Kavo::Image* face;
        int32_t cracks;
    };
    // Health falls from row to row, and the crack counts are running totals. A health equal to a
    // threshold keeps the earlier face, and one point less changes it. The third and fifth rows
    // stay within a stage already reached, so neither the face nor the count may change there.
    const Step steps[] = {
        {twoThirds, nullptr, 0},
        {twoThirds - 1, IMAGE_REANIM_WALLNUT_CRACKED1, 1},
        {third, IMAGE_REANIM_WALLNUT_CRACKED1, 1},
        {third - 1, IMAGE_REANIM_WALLNUT_CRACKED2, 2},
        {third - 200, IMAGE_REANIM_WALLNUT_CRACKED2, 2},
    };
    for (const Step& step : steps) {
        nut.health = step.health;
        nut.TickAnimation();
        EXPECT_EQ(Shows(nut, "anim_face"), step.face) << step.health;
        EXPECT_EQ(Cracks(), step.cracks) << step.health;
    }
    // A pending bite slows the idle animation to 0.1. Once it is cleared the rate comes back
    // somewhere from 10 up to but not including 15, so the test checks a range instead of one
    // value.
    nut.bittenCountdown = 10;
    nut.TickAnimation();
    EXPECT_FLOAT_EQ(nut.BodyReanim()->mAnimRate, 0.1f);
    nut.bittenCountdown = 0;
    nut.TickAnimation();
    EXPECT_GE(nut.BodyReanim()->mAnimRate, 10.0f);
    EXPECT_LT(nut.BodyReanim()->mAnimRate, 15.0f);
}

TEST_F(Looks, GarlicAndPumpkinsWearBelowTwoThirdsAndAgainBelowOneThird) {
    InstallBody(GARLIC, {"anim_face", "Garlic_stem1"});
    InstallBody(PUMPKINSHELL, {"pumpkin_front"});
    Board& lawn = Lawn();
    Plant& garlic = PlantAt(lawn, GARLIC, 2, 1);
    Plant& pumpkin = PlantAt(lawn, PUMPKINSHELL, 4, 1);
    for (Plant* plant : {&garlic, &pumpkin}) {
        ASSERT_NE(plant->BodyReanim(), nullptr);
        // One point under two thirds is enough for the first worn picture. The garlic's stem must
        // still show at this stage.
        plant->health = 2 * plant->maxHealth / 3 - 1;
        plant->TickAnimation();
    }
    EXPECT_EQ(Shows(garlic, "anim_face"), IMAGE_REANIM_GARLIC_BODY2);
    EXPECT_EQ(Shows(pumpkin, "pumpkin_front"), IMAGE_REANIM_PUMPKIN_DAMAGE1);
    EXPECT_FALSE(TrackHidden(garlic, "Garlic_stem1"));
    for (Plant* plant : {&garlic, &pumpkin}) {
        // One point under a third brings the second picture, and only now is the garlic's stem
        // hidden.
        plant->health = plant->maxHealth / 3 - 1;
        plant->TickAnimation();
    }
    EXPECT_EQ(Shows(garlic, "anim_face"), IMAGE_REANIM_GARLIC_BODY3);
    EXPECT_EQ(Shows(pumpkin, "pumpkin_front"), IMAGE_REANIM_PUMPKIN_DAMAGE3);
    EXPECT_TRUE(TrackHidden(garlic, "Garlic_stem1"));
    // The worst-worn garlic does not blink.
    garlic.StartBlink();
    EXPECT_EQ(garlic.blinkReanimId, 0u);
}

TEST_F(Looks, InTheGardenAHeldToolThePlantDoesNotWantGreysItAndTheHandsThatHoldNoToolDoNot) {
    InstallBody(PEASHOOTER, {});
    Board& lawn = Lawn();
    Plant& plant = PlantAt(lawn, PEASHOOTER, 3, 2);
    state.mGameMode = GameMode::ZenGarden;  // a plant with no garden record wants no tool
    struct Case {
        CursorType held;
        bool grey;
    };
    // The first three are tools that grey the plant. The glove, the chocolate, the wheelbarrow and
    // a plant carried from the glove leave it white, although the plant wants nothing.
    for (const Case& c :
         {Case{CursorType::WateringCan, true}, Case{CursorType::Phonograph, true}, Case{CursorType::Shovel, true},
          Case{CursorType::Glove, false}, Case{CursorType::Chocolate, false}, Case{CursorType::Wheelbarrow, false},
          Case{CursorType::PlantFromGlove, false}}) {
        // The cursor belongs to touch 4 and not touch 0, so the tint has to look past the first
        // touch.
        lawn.touches[4].cursor.cursorType = c.held;
        plant.TintBodyReanim();
        EXPECT_EQ(plant.BodyReanim()->mColorOverride, c.grey ? Kavo::Color(128, 128, 128) : Kavo::Color::White)
            << static_cast<int32_t>(c.held);
    }
    // Outside the garden the same tool leaves the plant as it is.
    lawn.touches[4].cursor.cursorType = CursorType::WateringCan;
    // The watering can is still held and only the game mode changes, so the white that follows
    // depends on the mode.
    state.mGameMode = GameMode::Adventure;
    plant.TintBodyReanim();
    EXPECT_EQ(plant.BodyReanim()->mColorOverride, Kavo::Color::White);
}

TEST_F(Looks, AHeldGatlingPacketPulsesTheRepeaterItMayGoOnAndNotThePeashooterBeside) {
    InstallBody(REPEATER, {});
    InstallBody(PEASHOOTER, {});
    InstallBody(EXPLODE_O_NUT, {});
    Board& lawn = Lawn();
    Plant& repeater = PlantAt(lawn, REPEATER, 3, 2);
    Plant& peashooter = PlantAt(lawn, PEASHOOTER, 4, 2);
    Plant& red = PlantAt(lawn, EXPLODE_O_NUT, 5, 2);
    HeldItemCursor& held = lawn.touches[0].cursor;
    held.cursorType = CursorType::PlantFromBank;
    held.seedType = GATLINGPEA;
    // The pulse marks plants the held packet may go on, so the test first makes sure that the
    // repeater's cell accepts a gatling.
    ASSERT_EQ(lawn.CanPlantAt(3, 2, GATLINGPEA), PlacementCode::Allowed);
    // The four counters sample different points of the 90-tick pulse. The peashooter in the next
    // cell must stay white, and the explode-o-nut must keep its own red, at every one of them.
    for (int32_t counter : {0, 20, 45, 70}) {
        lawn.state.mainCounter = counter;
        for (Plant* plant : {&repeater, &peashooter, &red}) plant->TintBodyReanim();
        EXPECT_EQ(repeater.BodyReanim()->mColorOverride, GetPulseGrey(counter, 90)) << counter;
        EXPECT_EQ(peashooter.BodyReanim()->mColorOverride, Kavo::Color::White) << counter;
        EXPECT_EQ(red.BodyReanim()->mColorOverride, Kavo::Color(255, 64, 64)) << counter;
    }
    // With the cursor emptied, the next tint has to put the plain colour back.
    held.Clear();
    repeater.TintBodyReanim();
    EXPECT_EQ(repeater.BodyReanim()->mColorOverride, Kavo::Color::White);

    // A flash greys the body up and down and veils it; a glow lights it.
    peashooter.flashCountdown = 50;
    peashooter.TintBodyReanim();
    Reanimation& body = *peashooter.BodyReanim();
    EXPECT_EQ(body.mColorOverride, Kavo::Color(16, 16, 16));  // half way up and down from 160
    EXPECT_TRUE(body.mEnableExtraOverlayDraw);
    // The overlay is switched on even at this point of the flash, where its alpha is 0.
    EXPECT_EQ(body.mExtraOverlayColor.mAlpha, 0);
    // The flash is ended before the glow starts, so the white colour and the additive pass belong
    // to the glow alone.
    peashooter.flashCountdown = 0;
    peashooter.glowCountdown = 5;
    peashooter.TintBodyReanim();
    EXPECT_TRUE(body.mEnableExtraAdditiveDraw);
    EXPECT_EQ(body.mColorOverride, Kavo::Color::White);
    // With both countdowns at zero one more tint must switch off both extra passes, since these
    // flags stay on the body between calls.
    peashooter.glowCountdown = 0;
    peashooter.TintBodyReanim();
    EXPECT_FALSE(body.mEnableExtraAdditiveDraw);
    EXPECT_FALSE(body.mEnableExtraOverlayDraw);
}

TEST_F(Looks, AJalapenoLightsTwelveFlamesAcrossItsRowAndBurnsItsZombiesOnly) {
    Board& lawn = Lawn(GameMode::SurvivalDay, 1, 1);
    Plant& jalapeno = PlantAt(lawn, JALAPENO, 1, 2);
    Zombie& inRow = At(lawn, ZombieType::ZOMBIE, 2, 700.0f);
    Zombie& nextRow = At(lawn, ZombieType::ZOMBIE, 3, 700.0f);
    // The effect is triggered directly, so the test needs no fuse to run down.
    jalapeno.TriggerEffect(nullptr);
    EXPECT_TRUE(jalapeno.mDead);
    EXPECT_EQ(lawn.state.rowFireCountdown, 100);
    // Flames are stored by row and then by place along the row, with 0 for an empty slot. Row 2
    // must be full while row 3 has none.
    for (int32_t i = 0; i < kRowFireFlames; ++i) EXPECT_NE(lawn.state.rowFireReanims[2][static_cast<size_t>(i)], 0);
    EXPECT_EQ(lawn.state.rowFireReanims[3][0], 0);
    EXPECT_TRUE(inRow.IsDeadOrDying());
    EXPECT_FALSE(nextRow.IsDeadOrDying());

    // A second fire replaces the row's flames; they go out over the last 50 ticks.
    const PoolId first = static_cast<PoolId>(lawn.state.rowFireReanims[2][0]);
    lawn.StartRowFire(2);
    // The old flame may have left the pool already or may still be there marked dead; either
    // counts as replaced.
    EXPECT_EQ(ReanimationTryGet(first) == nullptr || ReanimationTryGet(first)->mDead, true);
    // One hundred updates use up the whole countdown of 100, after which every slot of the row
    // must be back to 0.
    for (int32_t t = 0; t < 100; ++t) lawn.UpdateRowFlames();
    for (int32_t i = 0; i < kRowFireFlames; ++i) EXPECT_EQ(lawn.state.rowFireReanims[2][static_cast<size_t>(i)], 0);
}

TEST_F(Looks, MoreThanTwoSleddersBurntOnTheirSledsEarnTheWinterSports) {
    Board& lawn = Lawn(GameMode::Adventure, 48);
    for (int32_t team = 0; team < 3; ++team) {
        // The ice is laid afresh in each round and before the team is made, since the team has to
        // arrive on its sled for its burning to count.
        lawn.state.iceCountdown[2] = 100;
        Zombie& leader = ZombieIn(lawn, ZombieType::ZOMBIE_BOBSLED_TEAM, 2);
        ASSERT_TRUE(leader.IsBobsledTeamWithSled());
        leader.posX = 600.0f;
        leader.x = 600;
        const int32_t before = lawn.state.sleddersBurnt;
        PlantAt(lawn, JALAPENO, 1, 2).TriggerEffect(nullptr);
        EXPECT_GT(lawn.state.sleddersBurnt, before) << team;
        // The flag is compared with the running count after each team, so it may be earned neither
        // early nor late: a count of 2 still leaves it unearned.
        EXPECT_EQ(profile.achievementsEarned[22], lawn.state.sleddersBurnt > 2) << team;
    }
}

TEST_F(Looks, AnIceShroomFreezesTheFieldFor300Ticks) {
    Board& lawn = Lawn(GameMode::SurvivalDay, 1, 1);
    Plant& ice = PlantAt(lawn, ICESHROOM, 1, 2);
    // The effect is called directly, so the result does not depend on whether the mushroom is
    // awake on this day lawn.
    ice.TriggerEffect(nullptr);
    EXPECT_EQ(lawn.state.iceTrapCountdown, 300);
}

TEST_F(Looks, AMomentEarlyInAFrameOfSeveralStepsIsStillMet) {
    InstallBody(PEASHOOTER, {});
    Board& board = Lawn();
    Plant& plant = PlantAt(board, PEASHOOTER, 2, 2);
    Reanimation* body = plant.BodyReanim();
    ASSERT_NE(body, nullptr);
    const float start = body->mAnimTime;
    // Advances the animation by three steps in one call, as a fast frame does.
    plant.UpdateReanim(3);
    const float end = body->mAnimTime;
    // The moment is placed between the two times, so the animation must have moved on and not
    // wrapped round.
    ASSERT_GT(end, start);
    // A sixth of the way is the middle of the first of the three steps. If the time went from 0 to
    // 0.06, the moment would be 0.01, which a check of the last step alone, from 0.04 to 0.06,
    // would miss.
    EXPECT_TRUE(body->ShouldTriggerTimedEvent(start + (end - start) / 6.0f));
}

}  // namespace
