// Crushed plants as the screen shows them: a flat-coloured still picture drawn through OpenGL ES 2.0, its pixels
// read back and measured.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "game/engine/Drawing.h"
#include "game/engine/Reanimation.h"
#include "game/objects/PictureDrawer.h"
#include "game/objects/Plant.h"
#include "generated/resources/ResourceCatalogue.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/framework/render/gles/view/ViewRun.h"
#include "tests/game/objects/gles/PixelsFixture.h"

namespace {

using fenk_test::Box;
using fenk_test::Drawn;
using fenk_test::ExpectColour;
using fenk_test::kCloseMs;
using fenk_test::kDrawX;
using fenk_test::kDrawY;
using fenk_test::kSettledMs;
using fenk_test::NotBlack;

constexpr int32_t kPictureWidth = 80;
constexpr int32_t kPictureHeight = 120;
constexpr uint32_t kFlat = 0xFF20C040;  // opaque, a green no other draw here makes

// The box around every pixel within 8 of the flat colour on each channel, which allows for the
// rounding of the screen's surface. If none matches, the box keeps its starting values with right
// at -1, and callers must check that before they measure.
Box FlatPixels(const host::Frame& frame) {
    Box box;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const std::array<int, 4> p = Kavo::test::PixelOf(frame, x, y);
            if (std::abs(p[0] - 0x20) > 8 || std::abs(p[1] - 0xC0) > 8 || std::abs(p[2] - 0x40) > 8) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

// Draws one crushed plant by its still picture. The steps given to At are only queued, and they
// run while Run is going.
class PlantPixels : public fenk_test::PixelsFixture {
protected:
    /// The frame that shows the kind crushed, its still picture the flat colour.
    host::Frame CrushedFrame(SeedType kind) {
        state.mPictureDrawer = std::make_unique<PictureDrawer>();
        Board& lawn = Lawn();
        Plant& plant = PlantAt(lawn, kind, 2, 1);
        plant.squashed = true;
        // The handle table holds the address of the game's own image pointer for this kind. Taking
        // it by reference means that a write to `slot` changes the picture the game draws with.
        auto*& slot = *static_cast<Kavo::Image**>(
            ResourceHandleTable[static_cast<size_t>(ResourceId::IMAGE_CACHED_PLANT_00 + SeedNumber(kind))].address);
        Kavo::Image* const kept = slot;
        std::unique_ptr<Kavo::MemoryImage> picture;
        host::Frame frame;
        // The picture is built inside the run, once the application is up, and put in the slot at
        // 50 ms.
        At(50, [&] {
            picture = std::make_unique<Kavo::MemoryImage>(app);
            const std::vector<uint32_t> pixels(static_cast<size_t>(kPictureWidth * kPictureHeight), kFlat);
            picture->AssignBits(pixels.data(), kPictureWidth, kPictureHeight, true);
            slot = picture.get();
        });
        // By 200 ms the picture has been in place for 150 ms, so the last frame shows the plant.
        At(kSettledMs, [&] { frame = View().LastFrame(); });
        // Runs at 280 ms, before the close at 300. The slot gets its old pointer back before the
        // picture is freed, so that it never points at a dead image.
        At(kCloseMs - 20, [&] {
            slot = kept;
            picture.reset();
        });
        const auto paint = [&](Kavo::Graphics& g) {
            g.SetColor(Kavo::Color(0, 0, 0));
            g.FillRect(0, 0, 1024, 768);
            // No picture exists before 50 ms or after 280 ms; those frames stay plain black.
            if (!picture) return;
            // Moves a copy, so the shift to (300, 200) does not pile up on the caller's graphics.
            Kavo::Graphics at(g);
            at.Translate(kDrawX, kDrawY);
            plant.Draw(&at);
        };
        // Run returns only after the close, so the steps above may capture these locals by
        // reference, and `frame` is filled by the time it is returned.
        EXPECT_EQ(Run(true, paint, kCloseMs), 0);
        return frame;
    }
};

TEST_F(PlantPixels, ACrushedWallNutShowsItsFullWidthAtAlmostHalfItsHeightAndAPeashooterFlatterAndWider) {
    struct Case {
        SeedType kind;
        float scaleX;
        float scaleY;
    };
    // For the 80 x 120 picture this means a wall-nut of 80 x 66 pixels and a peashooter of 88 x
    // 30.
    for (const Case c : {Case{SeedType::WALLNUT, 1.0f, 0.55f}, Case{SeedType::PEASHOOTER, 1.1f, 0.25f}}) {
        const host::Frame frame = CrushedFrame(c.kind);
        // The paint fills 1024 x 768 units, so a frame 1024 wide has one pixel to a unit and the
        // box can be compared with picture sizes directly.
        ASSERT_EQ(frame.width, 1024) << SeedNumber(c.kind);
        const Box box = FlatPixels(frame);
        ASSERT_GE(box.right, 0) << SeedNumber(c.kind) << ": the picture is not on the screen";
        EXPECT_NEAR(box.Width(), kPictureWidth * c.scaleX, 1.0) << SeedNumber(c.kind);
        EXPECT_NEAR(box.Height(), kPictureHeight * c.scaleY, 1.0) << SeedNumber(c.kind);
        // Widening a crushed plant must not push it out to the left of its own origin.
        EXPECT_GE(box.left, kDrawX) << SeedNumber(c.kind);
        runHost.reset();  // a fresh host for the next kind
    }
}

constexpr uint32_t kWhite = 0xFFFFFFFF;

TEST_F(PlantPixels, AHeldGatlingPacketPulsesTheRepeaterOnScreenAndLeavesThePeashooterAndTheRedNutAsTheyAre) {
    // Each kind gets a body with a track named "anim_body", which later carries the white picture.
    // This must come before the plants are made.
    for (const SeedType kind : {SeedType::REPEATER, SeedType::PEASHOOTER, SeedType::EXPLODE_O_NUT}) {
        effects_test::Install(static_cast<ReanimationType>(GetPlantDefinition(kind).reanimationType),
                              Body({"anim_idle"}, {"anim_body"}));
    }
    struct Case {
        SeedType kind;
        int32_t counter;
    };
    // Two counters for the repeater catch the pulse at different points of its period of 90; a
    // tint that stood still would fail one of them.
    for (const Case c : {Case{SeedType::REPEATER, 20}, Case{SeedType::REPEATER, 70}, Case{SeedType::PEASHOOTER, 20},
                         Case{SeedType::EXPLODE_O_NUT, 45}}) {
        Board& lawn = Lawn();
        // All three plants stand on the lawn in every case, though only one is drawn, so each is
        // judged with the others present.
        Plant* const row[] = {&PlantAt(lawn, SeedType::REPEATER, 3, 2), &PlantAt(lawn, SeedType::PEASHOOTER, 4, 2),
                              &PlantAt(lawn, SeedType::EXPLODE_O_NUT, 5, 2)};
        Plant* drawnPlant = nullptr;
        for (Plant* plant : row) {
            if (plant->seedType == c.kind) drawnPlant = plant;
        }
        ASSERT_NE(drawnPlant, nullptr);
        // The pulse depends on the held packet being plantable on the repeater's cell, so that is
        // made certain first.
        ASSERT_EQ(lawn.CanPlantAt(3, 2, SeedType::GATLINGPEA), PlacementCode::Allowed);
        ASSERT_NE(drawnPlant->BodyReanim(), nullptr);
        HeldItemCursor& held = lawn.touches[0].cursor;
        held.cursorType = CursorType::PlantFromBank;
        held.seedType = SeedType::GATLINGPEA;
        lawn.state.mainCounter = c.counter;
        std::unique_ptr<Kavo::MemoryImage> white;
        const host::Frame frame = Painted(
            [&] {
                // White times a tint gives the tint itself, so the colour read back is the one the
                // plant was given.
                white = Flat(kWhite, 40, 40);
                drawnPlant->BodyReanim()->SetTrackImageOverride("anim_body", white.get());
            },
            [&](Kavo::Graphics& g) {
                // The tint is set afresh before each draw, as it is stored on the reanimation that
                // Draw then shows.
                drawnPlant->TintBodyReanim();
                drawnPlant->Draw(&g);
            },
            [&] {
                // The override is cleared before the picture it points at is freed.
                drawnPlant->BodyReanim()->SetTrackImageOverride("anim_body", nullptr);
                white.reset();
            });
        // Only the repeater follows the pulse. The peashooter, which the packet cannot upgrade,
        // stays white, and the nut keeps its own red.
        const Kavo::Color want = c.kind == SeedType::REPEATER     ? GetPulseGrey(c.counter, 90)
                                 : c.kind == SeedType::PEASHOOTER ? Kavo::Color::White
                                                                  : Kavo::Color(255, 64, 64);
        ExpectColour(NotBlack(frame), want, SeedNumber(c.kind));
    }
}

TEST_F(PlantPixels, ACoffeeBeanCastsItsShadowOnScreenOnlyOnAnEmptyCell) {
    constexpr uint32_t kShadow = 0xFF3070A0;
    struct Case {
        bool planted;
        bool shadow;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        Board& lawn = Lawn();
        // The wall-nut goes down before the bean in the same cell, which makes that cell a planted
        // one.
        if (c.planted) PlantAt(lawn, SeedType::WALLNUT, 2, 3);
        Plant& bean = PlantAt(lawn, SeedType::INSTANT_COFFEE, 2, 3);
        Kavo::Image* const kept = IMAGE_RUDIVUHADOW;
        std::unique_ptr<Kavo::MemoryImage> shadow;
        const host::Frame frame = Painted(
            [&] {
                shadow = Flat(kShadow, 40, 20);
                IMAGE_RUDIVUHADOW = shadow.get();
            },
            [&](Kavo::Graphics& g) { bean.DrawGroundShadow(&g, 0.0f, 0.0f); },
            [&] {
                IMAGE_RUDIVUHADOW = kept;
                shadow.reset();
            });
        // Only the shadow is drawn, never the bean's body, so any pixel that is not black belongs
        // to it and a count of zero means no shadow.
        const Drawn drawn = NotBlack(frame);
        if (c.shadow) {
            ExpectColour(drawn, Kavo::Color(0x30, 0x70, 0xA0), -1);
        } else {
            EXPECT_EQ(drawn.count, 0) << "a planted cell";
        }
    }
}

}  // namespace
