// Plant and zombie pictures placed on a recording device: which image each kind draws, where it lands at the
// context's scale, and the kinds that draw nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/foundation/Log.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/objects/PictureDrawer.h"
#include "generated/resources/ResourceCatalogue.h"
#include "tests/framework/graphics/support/RecordingRenderDevice.h"

namespace {

using KavoTest::RecordingRenderDevice;
using KavoTest::TestDriverDevices;

/// Fills a catalogue image handle for the test's life and empties it after.
class BoundImage {
public:
    // The global handle points at this object's own member, so the object must stay where it is;
    // that is why copying is deleted. Only the size is filled in, which is all the recorded calls
    // show.
    BoundImage(ResourceId id, int32_t width, int32_t height) : mId(id) {
        mImage.mWidth = width;
        mImage.mHeight = height;
        Slot() = &mImage;
    }
    BoundImage(const BoundImage&) = delete;
    // Leaves null rather than an earlier value, so two bindings of one id must not overlap in
    // time.
    ~BoundImage() { Slot() = nullptr; }

private:
    // The table holds the address of each global image pointer untyped; the cast gives that
    // pointer back by reference, so it can be both set and cleared.
    Kavo::Image*& Slot() { return *static_cast<Kavo::Image**>(ResourceHandleTable[static_cast<size_t>(mId)].address); }
    ResourceId mId;
    Kavo::Image mImage;
};

class Pictures : public ::testing::Test {
protected:
    Pictures() { mScreen.mWidth = mScreen.mHeight = 800; }

    /// What one drawing sent to the device.
    template <typename Draw>
    std::vector<std::string> Drawn(Draw&& draw) {
        // The recording device stands in for the driver only while this object lives. The log is
        // cleared once the context exists, so the result holds just what the callback caused.
        const TestDriverDevices driver(nullptr, &mDevice);
        Kavo::Graphics g(&mScreen);
        mDevice.mLog.clear();
        draw(g);
        return mDevice.Calls();
    }

    RecordingRenderDevice mDevice;
    Kavo::Image mScreen;
    PictureDrawer mDrawer;
};

TEST_F(Pictures, CentredAtHalfScaleCoversTheHalfSizeRectangleAboveThePoint) {
    // 100 x 120 at scale 0.5 asked at (200, 300): (175, 240) to (225, 300), so the source's centre is at (200, 270).
    const BoundImage peashooter(ResourceId::IMAGE_CACHED_PLANT_00, 100, 120);
    const std::vector<std::string> calls = Drawn([&](Kavo::Graphics& g) {
        g.SetScale(0.5f, 0.5f, 0.0f, 0.0f);
        mDrawer.DrawSeedPicture(&g, 200.0f, 300.0f, SeedType::PEASHOOTER, 0, true);
    });
    ASSERT_EQ(calls.size(), 1u);
    // The matrix's last column is where the source's centre lands: 300 is the bottom edge, the
    // drawn height is 60, so the centre is at 300 - 30 = 270.
    EXPECT_NE(calls[0].find("BltMatrix(0, 0) [0.5 0 200; 0 0.5 270] (0, 0, 100, 120)"), std::string::npos) << calls[0];

    // Not centred, the top-left corner is the point, truncated to a whole pixel.
    const std::vector<std::string> corner =
        Drawn([&](Kavo::Graphics& g) { mDrawer.DrawSeedPicture(&g, 10.75f, 20.5f, SeedType::PEASHOOTER, 0, false); });
    ASSERT_EQ(corner.size(), 1u);
    // At full scale 10.75 and 20.5 become 10 and 20; adding half of 100 and of 120 gives a centre
    // of (60, 80).
    EXPECT_NE(corner[0].find("[1 0 60; 0 1 80]"), std::string::npos) << corner[0];
}

TEST_F(Pictures, ReverseRepeaterIsTheRepeatersPictureMirroredHalfAPictureOff) {
    const BoundImage repeater(ResourceId::IMAGE_CACHED_PLANT_07, 80, 60);
    const std::vector<std::string> calls = Drawn([&](Kavo::Graphics& g) {
        g.SetScale(0.5f, 0.5f, 0.0f, 0.0f);
        mDrawer.DrawSeedPicture(&g, 100.0f, 200.0f, SeedType::REVERSE_REPEATER, 0, false);
    });
    ASSERT_EQ(calls.size(), 1u);
    // Drawn size is 40 by 30, and the place moves by half of that: 100 + 20 = 120 and 200 + 15 =
    // 215. Searching backwards from position 0 matches only at the start of the line.
    EXPECT_EQ(calls[0].rfind("StretchBlt(120, 215, 40, 30) from (0, 0, 80, 60)", 0), 0u) << calls[0];
    EXPECT_NE(calls[0].find("mirror"), std::string::npos);
}

TEST_F(Pictures, VariationsSwapInTheSproutsButNeverGiveAPicturelessKindOne) {
    // Each picture has a size of its own, so the source rectangle alone tells which one was drawn.
    const BoundImage sunflower(ResourceId::IMAGE_CACHED_PLANT_01, 10, 10);
    const BoundImage sprout(ResourceId::IMAGE_CACHED_SPROUT, 30, 30);
    const BoundImage marigoldSprout(ResourceId::IMAGE_CACHED_MARIGOLD_SPROUT, 50, 50);
    const auto drawnSource = [&](SeedType seed, int32_t variation) {
        const std::vector<std::string> calls =
            Drawn([&](Kavo::Graphics& g) { mDrawer.DrawSeedPicture(&g, 0.0f, 0.0f, seed, variation, false); });
        // Skips the matrix and takes the 14 characters of "(0, 0, 10, 10)", which works only while
        // both sizes have two digits. Nothing drawn gives an empty string.
        return calls.empty() ? std::string() : calls[0].substr(calls[0].find(']') + 2, 14);
    };
    EXPECT_EQ(drawnSource(SeedType::SUNFLOWER, 0), "(0, 0, 10, 10)");
    // A variation other than the two sprout ones keeps the plain picture.
    EXPECT_EQ(drawnSource(SeedType::SUNFLOWER, 14), "(0, 0, 10, 10)");
    EXPECT_EQ(drawnSource(SeedType::SUNFLOWER, PictureDrawer::kSproutVariation), "(0, 0, 30, 30)");
    EXPECT_EQ(drawnSource(SeedType::SUNFLOWER, PictureDrawer::kMarigoldSproutVariation), "(0, 0, 50, 50)");
    EXPECT_EQ(drawnSource(SeedType::SPROUT, 0), "(0, 0, 30, 30)");
    // The sprout images are bound here, so an empty result means that the kind itself stops the
    // drawing before a variation can supply a picture.
    for (const SeedType none : {SeedType::EXPLODE_O_NUT, SeedType::GIANT_WALLNUT, SeedType::GRELMISH_SHUFFLE}) {
        for (const int32_t variation : {0, PictureDrawer::kSproutVariation, PictureDrawer::kMarigoldSproutVariation}) {
            EXPECT_EQ(drawnSource(none, variation), "") << SeedNumber(none) << " variation " << variation;
        }
    }
}

TEST_F(Pictures, AnImitaterDrawsTheKindItCopies) {
    const BoundImage imitater(ResourceId::IMAGE_CACHED_PLANT_48, 11, 11);
    const BoundImage cherry(ResourceId::IMAGE_CACHED_PLANT_02, 22, 22);
    const auto source = [&](SeedType imitated) {
        const std::vector<std::string> calls = Drawn([&](Kavo::Graphics& g) {
            DrawSeedOrZombiePicture(mDrawer, &g, SeedType::IMITATER, imitated, 0, 0.0f, 0.0f, false);
        });
        // Exactly one call is required, so drawing the imitater's own picture as well as the
        // copied one would also fail.
        return calls.size() == 1 ? calls[0].substr(calls[0].find(']') + 2, 14) : std::string();
    };
    EXPECT_EQ(source(SeedType::CHERRYBOMB), "(0, 0, 22, 22)");
    // With nothing to copy, it falls back to its own picture.
    EXPECT_EQ(source(SeedType::None), "(0, 0, 11, 11)");
}

TEST_F(Pictures, ZombieKindsPastThePicturedOnesDrawNothingAndAreLoggedOnce) {
    // Kind 25 has the last zombie picture, so 25 and 26 test both sides of the limit.
    const BoundImage last(ResourceId::IMAGE_CACHED_ZOMBIE_00 + 25, 40, 90);
    std::vector<std::string> lines;
    const Kavo::LogSink previous = Kavo::SetLogSink([&](std::string_view line) { lines.emplace_back(line); });
    const std::vector<std::string> boss = Drawn([&](Kavo::Graphics& g) {
        g.SetScale(2.0f, 2.0f, 0.0f, 0.0f);
        mDrawer.DrawZombiePicture(&g, 5.0f, 7.0f, static_cast<ZombieType>(25));
    });
    // The unpictured kind is asked for twice, yet one log line is expected: a drawing repeated
    // every frame must not flood the log.
    const std::vector<std::string> beyond = Drawn([&](Kavo::Graphics& g) {
        mDrawer.DrawZombiePicture(&g, 0.0f, 0.0f, static_cast<ZombieType>(26));
        mDrawer.DrawZombiePicture(&g, 0.0f, 0.0f, static_cast<ZombieType>(26));
    });
    // Restored before the assertions, since a failed ASSERT returns and the sink refers to a local
    // list.
    Kavo::SetLogSink(previous);
    ASSERT_EQ(boss.size(), 1u);
    // The point is the top-left corner, so at scale 2 the centre is at 5 + 40 = 45 and 7 + 90 =
    // 97.
    EXPECT_NE(boss[0].find("[2 0 45; 0 2 97] (0, 0, 40, 90)"), std::string::npos) << boss[0];
    EXPECT_TRUE(beyond.empty());
    EXPECT_EQ(lines, (std::vector<std::string>{"zombie picture: no picture for kind 26"}));
}

}  // namespace
