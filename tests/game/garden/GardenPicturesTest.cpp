// What a collected garden present and a held garden plant show, on a recording device with stand-in pictures: the
// present's box gives way to its potted plant, and the glove shows itself only when it carries no plant.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/objects/PictureDrawer.h"
#include "generated/resources/ResourceCatalogue.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/framework/graphics/support/RecordingRenderDevice.h"
#include "tests/game/garden/GardenBoardFixture.h"

namespace {

using KavoTest::RecordingRenderDevice;
using KavoTest::TestDriverDevices;

// Seed types, used as offsets from the first cached plant picture: the pot's picture is the
// resource 33 after IMAGE_CACHED_PLANT_00.
constexpr int32_t kPeashooter = 0;
constexpr int32_t kFlowerPot = 33;

// Gives the global image pointer itself by reference, so assigning to the result changes the
// picture that drawing code sees. The id must lie within the handle table.
Kavo::Image*& Handle(int32_t id) {
    return *static_cast<Kavo::Image**>(ResourceHandleTable[static_cast<size_t>(id)].address);
}

// Points the global picture handles at images it owns and puts the old pointers back when it ends.
// Anything drawn through those handles must therefore be drawn while the fixture is alive.
class GardenPictures : public garden_test::GardenBoard {
protected:
    GardenPictures() {
        screen.mWidth = 1024;
        screen.mHeight = 768;
        state.mPictureDrawer = std::make_unique<PictureDrawer>();
        // A known size of 40 by 40 makes the offsets in the recorded matrices predictable.
        for (Kavo::Image* image : {&box, &glove, &pot, &peashooter}) image->mWidth = image->mHeight = 40;
        // The old pointers are kept before any handle is overwritten, since the destructor has no
        // other source for them.
        keptBox = IMAGE_PRESENT;
        keptGlove = IMAGE_ZEN_GARDENGLOVE;
        IMAGE_PRESENT = &box;
        IMAGE_ZEN_GARDENGLOVE = &glove;
        keptPot = Handle(static_cast<int32_t>(ResourceId::IMAGE_CACHED_PLANT_00) + kFlowerPot);
        keptPeashooter = Handle(static_cast<int32_t>(ResourceId::IMAGE_CACHED_PLANT_00) + kPeashooter);
        Handle(static_cast<int32_t>(ResourceId::IMAGE_CACHED_PLANT_00) + kFlowerPot) = &pot;
        Handle(static_cast<int32_t>(ResourceId::IMAGE_CACHED_PLANT_00) + kPeashooter) = &peashooter;
    }
    // This body runs before the member images are destroyed, so the handles are back on their old
    // pictures before those images go.
    ~GardenPictures() override {
        IMAGE_PRESENT = keptBox;
        IMAGE_ZEN_GARDENGLOVE = keptGlove;
        Handle(static_cast<int32_t>(ResourceId::IMAGE_CACHED_PLANT_00) + kFlowerPot) = keptPot;
        Handle(static_cast<int32_t>(ResourceId::IMAGE_CACHED_PLANT_00) + kPeashooter) = keptPeashooter;
    }

    /// The blits a draw makes, each with the picture it shows (by its stand-in's name) and its horizontal scale.
    template <typename Draw>
    std::vector<std::string> Blits(Draw draw) {
        // The recording device is in place only for the length of this call.
        const TestDriverDevices driver(nullptr, &device);
        Kavo::Graphics g(&screen);
        // Cleared after the Graphics is built, so only calls made by the draw itself are counted,
        // and blits from an earlier call do not add up.
        device.mLog.clear();
        draw(g);
        std::vector<std::string> blits;
        for (const std::string& line : device.Calls()) {
            // Tests for the prefix, so BltMatrix and BltF both count while other device calls are
            // dropped. The lines are copied and stay valid after the next clear.
            if (line.rfind("Blt", 0) == 0) blits.push_back(line);
        }
        return blits;
    }

    RecordingRenderDevice device;
    Kavo::Image screen;
    Kavo::Image box, glove, pot, peashooter;
    Kavo::Image* keptBox = nullptr;
    Kavo::Image* keptGlove = nullptr;
    Kavo::Image* keptPot = nullptr;
    Kavo::Image* keptPeashooter = nullptr;
};

/// The horizontal scale of a matrix blit, 0 for any other blit.
float ScaleOf(const std::string& blit) {
    float x = 0, y = 0, m00 = 0;
    // All three numbers must be read: "BltMatrix(500, 400) [1.4" gives 1.4, while "BltF(-50, -50)"
    // fails on its first letters and gives 0. A blit of the wrong kind thus fails any check for
    // 0.7 or 1.4.
    return std::sscanf(blit.c_str(), "BltMatrix(%f, %f) [%f", &x, &y, &m00) == 3 ? m00 : 0.0f;
}

TEST_F(GardenPictures, ACollectedPresentShowsItsPottedPlantInPlaceOfTheBox) {
    Open();
    Coin* present = board->AddCoin(300, 300, CoinType::GardenPresent, CoinMotion::Coin);
    ASSERT_NE(present, nullptr);
    // Starts from an empty record, so only the seed type and stage set here decide the picture.
    present->gardenPlant = PottedPlant{};
    present->gardenPlant.seedType = kPeashooter;
    present->gardenPlant.stage = 3;
    const std::vector<std::string> lying = Blits([&](Kavo::Graphics& g) { present->Draw(&g); });
    ASSERT_EQ(lying.size(), 1u) << "the box alone";

    // Nothing but this flag changes between the two draws, so it alone swaps the box for the pot
    // and plant.
    present->isBeingCollected = true;
    const std::vector<std::string> opened = Blits([&](Kavo::Graphics& g) { present->Draw(&g); });
    ASSERT_EQ(opened.size(), 2u) << "the pot and the plant, no box";
    for (const std::string& blit : opened) EXPECT_FLOAT_EQ(ScaleOf(blit), 0.7f) << blit;

    // Still being collected, so neither the box nor an empty pot may appear in its place.
    present->gardenPlant.seedType = 99;  // a damaged record draws nothing
    EXPECT_TRUE(Blits([&](Kavo::Graphics& g) { present->Draw(&g); }).empty());
}

TEST_F(GardenPictures, TheGloveCarriesItsPlantLargerAndShowsItselfOnlyWhenItHasNone) {
    const int32_t index = Add(kPeashooter, 3, 1, GardenKind::Main, 3);
    Open();
    Plant* plant = PlantOf(index);
    ASSERT_NE(plant, nullptr);
    HeldItemCursor cursor;
    cursor.cursorType = CursorType::PlantFromGlove;
    // The cursor refers to the plant by its id in the board's list, not by pointer; 0 means it
    // carries none.
    cursor.gardenPlantId = board->plants.GetId(plant);
    cursor.x = 500;
    cursor.y = 400;
    const std::vector<std::string> carried = Blits([&](Kavo::Graphics& g) { board->DrawHeldCursor(&g, cursor); });
    ASSERT_EQ(carried.size(), 2u) << "the pot and the plant";
    for (const std::string& blit : carried) EXPECT_FLOAT_EQ(ScaleOf(blit), 1.4f) << blit;

    // The cursor type stays PlantFromGlove, so the missing plant alone brings the glove picture
    // back.
    cursor.gardenPlantId = 0;
    const std::vector<std::string> empty = Blits([&](Kavo::Graphics& g) { board->DrawHeldCursor(&g, cursor); });
    ASSERT_EQ(empty.size(), 1u) << "the glove alone";
}

TEST_F(GardenPictures, AHeldToolStandsOnTheFingerLargerAndHidesOverTheToolBankOrOnceUsed) {
    Open();
    Kavo::Image tool;
    tool.mWidth = tool.mHeight = 40;
    Kavo::Image ring;
    ring.mWidth = ring.mHeight = 100;
    // The glove is not listed because the fixture has already replaced its handle.
    Kavo::Image** const handles[] = {&IMAGE_REANIM_ZENGARDEN_WATERINGCAN1,
                                     &IMAGE_REANIM_ZENGARDEN_WATERINGCAN1_GOLD,
                                     &IMAGE_REANIM_ZENGARDEN_FERTILIZER_BAG1,
                                     &IMAGE_REANIM_ZENGARDEN_BUGSPRAY_BOTTLE_SHOP,
                                     &IMAGE_PHONOGRAPH,
                                     &IMAGE_CHOCOLATE,
                                     &IMAGE_ZEN_MONEYSIGN,
                                     &IMAGE_ZEN_GOLDTOOLRETICLE};
    std::vector<Kavo::Image*> kept;
    for (Kavo::Image** handle : handles) {
        // Kept in the order of the handles, so the loop at the end can restore them by index.
        kept.push_back(*handle);
        *handle = &tool;
    }
    // Replaces the tool picture the loop has just put here; its size of 100 tells the ring apart
    // from the 40-wide tools.
    IMAGE_ZEN_GOLDTOOLRETICLE = &ring;
    const Kavo::TRect<int32_t> bank = board->GetToolBankRect(6);
    ASSERT_GT(bank.width, 0);
    HeldItemCursor cursor;
    for (const CursorType type :
         {CursorType::WateringCan, CursorType::Fertilizer, CursorType::BugSpray, CursorType::Phonograph,
          CursorType::Chocolate, CursorType::Glove, CursorType::MoneySign}) {
        SCOPED_TRACE(static_cast<int32_t>(type));
        cursor.cursorType = type;
        // The previous round leaves this true, and the tool would then not be drawn.
        cursor.consumed = false;
        cursor.x = 500;
        cursor.y = 400;
        const std::vector<std::string> held = Blits([&](Kavo::Graphics& g) { board->DrawHeldCursor(&g, cursor); });
        ASSERT_EQ(held.size(), 1u);
        EXPECT_FLOAT_EQ(ScaleOf(held[0]), 1.4f) << held[0];
        // Worked out: the bottom is at -10 * 1.4 = -14, half the height is 40 * 1.4 / 2 = 28, and
        // -14 - 28 = -42.
        if (type == CursorType::WateringCan) {
            // Centred on the finger, its bottom 10 above it in the held scale: the 56-high can's centre at -42.
            EXPECT_NE(held[0].find("[1.4 0 0; 0 1.4 -42]"), std::string::npos) << held[0];
        }
        // The middle of a bank slot, with the tool still unused, so its place alone hides it.
        // Afterwards it goes back to 500, 400, so being used alone hides it.
        cursor.x = bank.x + bank.width / 2;
        cursor.y = bank.y + bank.height / 2;
        EXPECT_TRUE(Blits([&](Kavo::Graphics& g) { board->DrawHeldCursor(&g, cursor); }).empty()) << "over the bank";
        cursor.x = 500;
        cursor.y = 400;
        cursor.consumed = true;
        EXPECT_TRUE(Blits([&](Kavo::Graphics& g) { board->DrawHeldCursor(&g, cursor); }).empty()) << "used";
    }
    // The golden can shows its ring at its own size around the finger, and the can beside it.
    profile.purchases[StoreItemIndex(StoreItemType::GoldenWateringCan)] = 1;
    // The loop ended on another tool marked as used, so both fields are set again. The golden can
    // is bought only now because the plain can's single blit was checked above.
    cursor.cursorType = CursorType::WateringCan;
    cursor.consumed = false;
    const std::vector<std::string> golden = Blits([&](Kavo::Graphics& g) { board->DrawHeldCursor(&g, cursor); });
    ASSERT_EQ(golden.size(), 2u);
    EXPECT_FLOAT_EQ(ScaleOf(golden[1]), 1.4f) << golden[1];
    // The ring is drawn first and unscaled: 100 wide and centred, it starts at -50.
    EXPECT_NE(golden[0].find("BltF(-50, -50)"), std::string::npos) << golden[0];
    // The can is 40 * 1.4 = 56 on a side, so a bottom-left corner on the finger puts its centre 28
    // to the right and 28 up.
    EXPECT_NE(golden[1].find("[1.4 0 28; 0 1.4 -28]"), std::string::npos) << "its bottom-left on the finger";
    // The handles must leave the local images before those go out of scope at the end of the test.
    for (size_t i = 0; i < kept.size(); ++i) *handles[i] = kept[i];
}

}  // namespace
