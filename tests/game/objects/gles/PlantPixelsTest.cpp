// Crushed plants as the screen shows them: a flat-coloured still picture drawn through OpenGL ES 2.0, its pixels
// read back and measured.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "game/objects/PictureDrawer.h"
#include "game/objects/Plant.h"
#include "generated/resources/ResourceCatalogue.h"
#include "tests/framework/render/gles/view/ViewRun.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

constexpr uint64_t kSettledMs = 200;
constexpr uint64_t kCloseMs = 300;
constexpr int32_t kPictureWidth = 80;
constexpr int32_t kPictureHeight = 120;
constexpr uint32_t kFlat = 0xFF20C040;  // opaque, a green no other draw here makes
constexpr int32_t kDrawX = 300;
constexpr int32_t kDrawY = 200;

/// The bounding box of the frame's pixels of the flat colour.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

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

class PlantPixels : public Kavo::test::ViewRun, public fenk_test::ObjectsFixture {
protected:
    /// The frame that shows the kind crushed, its still picture the flat colour.
    host::Frame CrushedFrame(SeedType kind) {
        state.mPictureDrawer = std::make_unique<PictureDrawer>();
        Board& lawn = Lawn();
        Plant& plant = PlantAt(lawn, kind, 2, 1);
        plant.squashed = true;
        auto*& slot = *static_cast<Kavo::Image**>(
            ResourceHandleTable[static_cast<size_t>(ResourceId::IMAGE_CACHED_PLANT_00 + SeedNumber(kind))].address);
        Kavo::Image* const kept = slot;
        std::unique_ptr<Kavo::MemoryImage> picture;
        host::Frame frame;
        At(50, [&] {
            picture = std::make_unique<Kavo::MemoryImage>(app);
            const std::vector<uint32_t> pixels(static_cast<size_t>(kPictureWidth * kPictureHeight), kFlat);
            picture->AssignBits(pixels.data(), kPictureWidth, kPictureHeight, true);
            slot = picture.get();
        });
        At(kSettledMs, [&] { frame = View().LastFrame(); });
        At(kCloseMs - 20, [&] {
            slot = kept;
            picture.reset();
        });
        const auto paint = [&](Kavo::Graphics& g) {
            g.SetColor(Kavo::Color(0, 0, 0));
            g.FillRect(0, 0, 1024, 768);
            if (!picture) return;
            Kavo::Graphics at(g);
            at.Translate(kDrawX, kDrawY);
            plant.Draw(&at);
        };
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
    for (const Case c : {Case{SeedType::WALLNUT, 1.0f, 0.55f}, Case{SeedType::PEASHOOTER, 1.1f, 0.25f}}) {
        const host::Frame frame = CrushedFrame(c.kind);
        ASSERT_EQ(frame.width, 1024) << SeedNumber(c.kind);
        const Box box = FlatPixels(frame);
        ASSERT_GE(box.right, 0) << SeedNumber(c.kind) << ": the picture is not on the screen";
        EXPECT_NEAR(box.Width(), kPictureWidth * c.scaleX, 1.0) << SeedNumber(c.kind);
        EXPECT_NEAR(box.Height(), kPictureHeight * c.scaleY, 1.0) << SeedNumber(c.kind);
        EXPECT_GE(box.left, kDrawX) << SeedNumber(c.kind);
        runHost.reset();  // a fresh host for the next kind
    }
}

}  // namespace
