// The plant's ground shadow on a recording device: which kinds cast none, where a kind's shadow lies and how large
// it is, and the coffee bean that casts one only on an empty cell.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/objects/PictureDrawer.h"
#include "game/objects/Plant.h"
#include "generated/resources/ResourceCatalogue.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/framework/graphics/support/RecordingRenderDevice.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

using fenk_test::ObjectsFixture;
using KavoTest::RecordingRenderDevice;
using KavoTest::TestDriverDevices;

// Width and height differ, so a mix-up of the axes would show in the expected centres.
constexpr int32_t kShadowWidth = 40;
constexpr int32_t kShadowHeight = 20;

/// The shadow's matrix as the device got it: its scale and its centre.
struct ShadowDraw {
    float scale = 0.0f;
    float centreX = 0.0f;
    float centreY = 0.0f;
};

class PlantDraw : public ::testing::Test, public ObjectsFixture {
protected:
    // The shadow image is a global handle shared with other tests. It is swapped for a picture of
    // known size here and put back by the destructor, which also runs when an assertion ends a
    // test early.
    PlantDraw() {
        mScreen.mWidth = mScreen.mHeight = 2048;
        mShadow.mWidth = kShadowWidth;
        mShadow.mHeight = kShadowHeight;
        mKept = IMAGE_RUDIVUHADOW;
        IMAGE_RUDIVUHADOW = &mShadow;
    }
    ~PlantDraw() override { IMAGE_RUDIVUHADOW = mKept; }

    // Draws only the ground shadow, at offset zero, so the places that come back are relative to
    // the plant and do not depend on its cell.
    std::vector<ShadowDraw> Shadows(const Plant& plant) {
        const TestDriverDevices driver(nullptr, &mDevice);
        Kavo::Graphics g(&mScreen);
        mDevice.mLog.clear();
        plant.DrawGroundShadow(&g, 0.0f, 0.0f);
        std::vector<ShadowDraw> draws;
        for (const std::string& line : mDevice.Calls()) {
            float x = 0, y = 0, m[6] = {};
            // All eight numbers must parse for a line to count, so calls of another form are
            // passed over.
            if (std::sscanf(line.c_str(), "BltMatrix(%f, %f) [%f %f %f; %f %f %f]", &x, &y, &m[0], &m[1], &m[2], &m[3],
                            &m[4], &m[5]) == 8) {
                // The centre is the blit's own position plus the matrix's translation, so the
                // result is the same whichever of the two carries the offset.
                draws.push_back({m[0], x + m[2], y + m[5]});
            }
        }
        return draws;
    }

    RecordingRenderDevice mDevice;
    Kavo::Image mScreen;
    Kavo::Image mShadow;
    Kavo::Image* mKept = nullptr;
};

TEST_F(PlantDraw, EachKindLaysItsShadowAtItsOwnPlaceAndSize) {
    Board& lawn = Lawn();
    struct Case {
        SeedType type;
        float dx;
        float dy;
        float scale;
    };
    // The offsets give the top-left corner of the unscaled shadow, measured from the plant.
    const Case cases[] = {
        {SeedType::PEASHOOTER, -3.0f, 51.0f, 1.0f},     {SeedType::CHOMPER, -21.0f, 57.0f, 1.0f},
        {SeedType::PUFFSHROOM, -3.0f, 42.0f, 0.5f},     {SeedType::TALLNUT, -3.0f, 54.0f, 1.3f},
        {SeedType::GIANT_WALLNUT, -33.0f, 56.0f, 1.7f}, {SeedType::KERNELPULT, 0.0f, 47.0f, 1.0f},
    };
    int32_t column = 0;
    for (const Case& c : cases) {
        // Each plant gets a column to itself, so no case is affected by another plant in its cell.
        Plant& plant = PlantAt(lawn, c.type, column++, 1);
        const std::vector<ShadowDraw> draws = Shadows(plant);
        ASSERT_EQ(draws.size(), 1u) << SeedNumber(c.type);
        EXPECT_FLOAT_EQ(draws[0].scale, c.scale) << SeedNumber(c.type);
        // Scaled about the picture's middle: the middle lies half a picture past the place.
        EXPECT_FLOAT_EQ(draws[0].centreX, c.dx + kShadowWidth / 2.0f) << SeedNumber(c.type);
        EXPECT_FLOAT_EQ(draws[0].centreY, c.dy + kShadowHeight / 2.0f) << SeedNumber(c.type);
    }
}

TEST_F(PlantDraw, FlatAndAquaticKindsAndACarriedPlantCastNoShadow) {
    Board& lawn = Lawn();
    int32_t column = 0;
    for (const SeedType type :
         {SeedType::SPIKEWEED, SeedType::COBCANNON, SeedType::GRAVEBUSTER, SeedType::CATTAIL, SeedType::STARFRUIT}) {
        EXPECT_TRUE(Shadows(PlantAt(lawn, type, column++, 2)).empty()) << SeedNumber(type);
    }
    Plant& carried = PlantAt(lawn, SeedType::PEASHOOTER, 8, 2);
    // The same plant casts a shadow first, so the empty result after the change comes from the
    // bungee state and not from its kind or cell.
    EXPECT_EQ(Shadows(carried).size(), 1u);
    carried.bungeeState = static_cast<int32_t>(PlantBungeeState::Grabbing);
    EXPECT_TRUE(Shadows(carried).empty());
}

TEST_F(PlantDraw, ACoffeeBeanCastsAShadowOnlyOnAnEmptyCell) {
    Board& lawn = Lawn();
    Plant& alone = PlantAt(lawn, SeedType::INSTANT_COFFEE, 2, 3);
    const std::vector<ShadowDraw> draws = Shadows(alone);
    ASSERT_EQ(draws.size(), 1u);
    // The bean's shadow lies 30 lower than the usual 51, which puts its centre at 51 + 30 + 10 =
    // 91.
    EXPECT_FLOAT_EQ(draws[0].centreY, 51.0f + 30.0f + kShadowHeight / 2.0f);

    PlantAt(lawn, SeedType::WALLNUT, 4, 3);
    // The wall-nut is planted first, so the cell is already taken when the bean is drawn.
    Plant& onNut = PlantAt(lawn, SeedType::INSTANT_COFFEE, 4, 3);
    EXPECT_TRUE(Shadows(onNut).empty());
    // A pumpkin with no plant inside it is enough to make the cell count as occupied.
    PlantAt(lawn, SeedType::PUMPKINSHELL, 5, 3);
    EXPECT_TRUE(Shadows(PlantAt(lawn, SeedType::INSTANT_COFFEE, 5, 3)).empty());
}

TEST_F(PlantDraw, HeldMetalIsDrawnAtFourFifthsAndCoinsAtTheirOwnSize) {
    Board& lawn = Lawn();
    Kavo::Image bucket;
    bucket.mWidth = bucket.mHeight = 50;
    Kavo::Image coin;
    coin.mWidth = coin.mHeight = 30;
    // Both handles are global and are about to point at locals of this test, so the earlier values
    // are kept for putting back.
    Kavo::Image* const keptBucket = IMAGE_REANIM_ZOMBIE_BUCKET1;
    Kavo::Image* const keptCoin = IMAGE_REANIM_COIN_SILVER_DOLLAR;
    IMAGE_REANIM_ZOMBIE_BUCKET1 = &bucket;
    IMAGE_REANIM_COIN_SILVER_DOLLAR = &coin;
    Plant& magnet = PlantAt(lawn, SeedType::MAGNETSHROOM, 2, 2);
    // An item's first two numbers are its place on the board, the next two its rest point relative
    // to the plant, and the last its kind.
    magnet.metalItems[0] =
        MetalItem{static_cast<float>(magnet.x + 100), static_cast<float>(magnet.y + 10), 25.0f, 20.0f, 1};
    Plant& gold = PlantAt(lawn, SeedType::GOLD_MAGNET, 4, 2);
    // The third slot is filled and the first two left empty, so drawing must not stop at the first
    // empty slot.
    gold.metalItems[2] = MetalItem{static_cast<float>(gold.x + 60), static_cast<float>(gold.y + 5), 30.0f, 10.0f, 18};
    const auto draws = [&](const Plant& plant) {
        const TestDriverDevices driver(nullptr, &mDevice);
        Kavo::Graphics g(&mScreen);
        mDevice.mLog.clear();
        plant.DrawHeldMetal(&g);
        return mDevice.Calls();
    };
    const std::vector<std::string> held = draws(magnet);
    const std::vector<std::string> coins = draws(gold);
    // Put back as soon as the drawing is done, before the assertions: a failed ASSERT would
    // otherwise leave the handles pointing at dead images.
    IMAGE_REANIM_ZOMBIE_BUCKET1 = keptBucket;
    IMAGE_REANIM_COIN_SILVER_DOLLAR = keptCoin;
    // Keeps the blits alone and cuts each line at its clip part, so that the comparison is about
    // place and size. A line without that part is kept whole.
    const auto blits = [](const std::vector<std::string>& calls) {
        std::vector<std::string> kept;
        for (const std::string& line : calls) {
            if (line.find("Blt") != std::string::npos) kept.push_back(line.substr(0, line.find(" clip")));
        }
        return kept;
    };
    // The bucket at its place less the plant's, four fifths of its size; the coin as large as it is.
    EXPECT_EQ(blits(held), std::vector<std::string>{"StretchBlt(100, 10, 40, 40) from (0, 0, 50, 50)"});
    const std::vector<std::string> coinBlits = blits(coins);
    ASSERT_EQ(coinBlits.size(), 1u);
    // The closing part of the numbers is left out, so the check holds for the coin's place
    // whichever blit form is used.
    EXPECT_NE(coinBlits[0].find("(60, 5"), std::string::npos) << coinBlits[0];
    EXPECT_NE(coinBlits[0].find("0, 0, 30, 30"), std::string::npos) << coinBlits[0];
}

TEST_F(PlantDraw, AMagnetShroomHoldsItsCatchOnlyOnceItHasArrived) {
    Board& lawn = Lawn();
    Kavo::Image bucket;
    bucket.mWidth = bucket.mHeight = 50;
    Kavo::Image* const keptBucket = IMAGE_REANIM_ZOMBIE_BUCKET1;
    IMAGE_REANIM_ZOMBIE_BUCKET1 = &bucket;
    Plant& magnet = PlantAt(lawn, SeedType::MAGNETSHROOM, 2, 2);
    // Goes through the plant's full Draw, which may send other pictures too; the bucket is picked
    // out by its 50 by 50 source.
    const auto bucketBlits = [&] {
        const TestDriverDevices driver(nullptr, &mDevice);
        Kavo::Graphics g(&mScreen);
        mDevice.mLog.clear();
        magnet.Draw(&g);
        int32_t count = 0;
        for (const std::string& line : mDevice.Calls()) {
            if (line.find("from (0, 0, 50, 50)") != std::string::npos) ++count;
        }
        return count;
    };
    // Still 100 right of its rest point: the board draws it, the plant does not.
    magnet.metalItems[0] =
        MetalItem{static_cast<float>(magnet.x + 125), static_cast<float>(magnet.y + 20), 25.0f, 20.0f, 1};
    const int32_t flying = bucketBlits();
    // At its rest point, 25 right and 20 down of the plant's corner.
    magnet.metalItems[0].x = static_cast<float>(magnet.x + 25);
    const int32_t resting = bucketBlits();
    // Restored before the checks, as the handle points at a local image.
    IMAGE_REANIM_ZOMBIE_BUCKET1 = keptBucket;
    EXPECT_EQ(flying, 0);
    EXPECT_EQ(resting, 1);
}

}  // namespace

namespace {

TEST_F(PlantDraw, ACrushedWallNutKeepsItsWidthAtAlmostHalfItsHeightAndOtherKindsLieFlatterAndWider) {
    Board& lawn = Lawn();
    // A crushed plant is drawn from its still cached picture, and the app state has to hold a
    // drawer for that.
    state.mPictureDrawer = std::make_unique<PictureDrawer>();
    struct Case {
        SeedType type;
        float scaleX;
        float scaleY;
    };
    // For the 80 by 90 picture below, the wall-nut comes out 80 by 49.5 and the other two 88 by
    // 22.5.
    const Case cases[] = {
        {SeedType::WALLNUT, 1.0f, 0.55f},
        {SeedType::PEASHOOTER, 1.1f, 0.25f},
        {SeedType::SUNFLOWER, 1.1f, 0.25f},
    };
    int32_t column = 0;
    for (const Case& c : cases) {
        Kavo::Image picture;
        picture.mWidth = 80;
        picture.mHeight = 90;
        // The cached plant pictures are numbered by seed, so the sunflower's is
        // IMAGE_CACHED_PLANT_01. The slot is a reference to the global handle, so assigning to it
        // changes what the drawer finds.
        auto*& slot = *static_cast<Kavo::Image**>(
            ResourceHandleTable[static_cast<size_t>(ResourceId::IMAGE_CACHED_PLANT_00 + SeedNumber(c.type))].address);
        Kavo::Image* const kept = slot;
        slot = &picture;
        Plant& plant = PlantAt(lawn, c.type, column++, 1);
        plant.squashed = true;
        const TestDriverDevices driver(nullptr, &mDevice);
        Kavo::Graphics g(&mScreen);
        mDevice.mLog.clear();
        plant.Draw(&g);
        // The picture lives for one pass of the loop, so the handle is put back right after
        // drawing and before an assertion can leave the test.
        slot = kept;
        std::vector<std::pair<float, float>> scales;
        for (const std::string& line : mDevice.Calls()) {
            float x = 0, y = 0, m[6] = {};
            if (std::sscanf(line.c_str(), "BltMatrix(%f, %f) [%f %f %f; %f %f %f]", &x, &y, &m[0], &m[1], &m[2], &m[3],
                            &m[4], &m[5]) == 8) {
                // Elements 0 and 4 are the matrix's horizontal and vertical scales; the place is
                // not checked here.
                scales.emplace_back(m[0], m[4]);
            }
        }
        ASSERT_EQ(scales.size(), 1u) << SeedNumber(c.type);  // the still picture alone: no shadow, no body
        EXPECT_FLOAT_EQ(scales[0].first, c.scaleX) << SeedNumber(c.type);
        EXPECT_FLOAT_EQ(scales[0].second, c.scaleY) << SeedNumber(c.type);
        EXPECT_FLOAT_EQ(g.mScaleX, 1.0f);  // the context's scale is put back
        EXPECT_FLOAT_EQ(g.mScaleY, 1.0f);
    }
}

}  // namespace
