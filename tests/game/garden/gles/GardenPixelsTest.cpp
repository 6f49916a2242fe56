// The zen garden as the screen shows it, at both arts: the need bubbles over the plants that want care (and only
// those the held tool answers), a happy plant's dark pot top and glow (a thirsty one's pot stays light), and the
// free-cell markers of the mushroom garden drawn once for each carrying touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/board/Board.h"
#include "game/garden/GamePacks.h"
#include "game/garden/ZenGarden.h"
#include "game/objects/Plant.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/garden/gles/PixelRun.h"

namespace {

using namespace garden_pixels;

constexpr uint64_t kEnterMs = 1500;  // the board's loading and first updates
constexpr uint32_t kDarkTopFlat = 0x20C040;
constexpr uint32_t kMarkerArgb = 0x80FFFFFF;  // half white: each draw brightens what lies under it
constexpr uint32_t kHidden = 0x00000000;
constexpr uint32_t kGlowArgb = 0xFF0000FF;  // drawn adding: it raises the blue of what lies under it alone

/// The records of the main garden: one plant for each need and a happy one.
enum Record : int32_t { Thirsty, WantsFertilizer, WantsSpray, WantsMusic, Happy, kRecords };
constexpr Record kWanting[] = {Thirsty, WantsFertilizer, WantsSpray, WantsMusic};
/// The flat colour of each need's bubble, in the order of kWanting.
constexpr uint32_t kNeedFlats[] = {0x1010F0, 0xF010F0, 0x10F0F0, 0xF01010};

std::vector<PottedPlant> Records(int64_t now) {
    const auto t = static_cast<int32_t>(now);
    std::vector<PottedPlant> records(kRecords);
    const int32_t cells[kRecords][2] = {{1, 0}, {4, 0}, {7, 0}, {1, 2}, {5, 2}};
    for (int32_t i = 0; i < kRecords; ++i) {
        PottedPlant& r = records[size_t(i)];
        r.seedType = SeedNumber(SeedType::PEASHOOTER);
        r.column = cells[i][0];
        r.row = cells[i][1];
        r.waterNeeded = 3;
        r.waterCount = 3;
        r.stage = 3;
        r.savedCoinCountdown = -1;
        r.lastWateredTime = t - 100;  // a watering an hour ago or less: no renewal is due
    }
    records[Thirsty].stage = 1;
    records[Thirsty].waterCount = 0;
    records[Thirsty].lastWateredTime = 0;
    records[WantsFertilizer].stage = 1;
    records[WantsFertilizer].lastWateredTime = 0;
    records[WantsSpray].want = 3;
    records[WantsMusic].want = 4;
    records[Happy].lastHappyTime = t;
    records[Happy].timesFulfilled = 1;
    return records;
}

/// Where a record's plant stands on the screen, in device pixels: its cell's top-left and a window around its bubble.
Rect Around(int32_t record, int s) {
    const Plant* found = nullptr;
    for (const Plant& plant : gFenkApp->mBoard->plants.Live()) {
        if (plant.gardenIndex == record && plant.seedType != SeedType::FLOWERPOT) found = &plant;
    }
    if (found == nullptr) return {0, 0, 1, 1};
    return {std::max(0, found->x * s - 10 * s), std::max(0, found->y * s - 70 * s), 130 * s, 170 * s};
}

/// Where a record's need bubble shows in the main garden: beside the plant's head, the picture's size (48 points).
Rect BubbleOf(int32_t record, int s) {
    for (const Plant& plant : gFenkApp->mBoard->plants.Live()) {
        if (plant.gardenIndex != record || plant.seedType == SeedType::FLOWERPOT) continue;
        return {(plant.x + 5 + 55) * s, (plant.y - 36 + 5) * s, 48 * s, 48 * s};
    }
    return {0, 0, 1, 1};
}

/// The shares of the rectangle's pixels that are near black and near white.
std::pair<double, double> DarkAndLight(const Picture& p, Rect r) {
    int dark = 0, light = 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            const uint32_t px = p.At(x, y);
            const int low = std::min({Channel(px, 0), Channel(px, 1), Channel(px, 2)});
            const int high = std::max({Channel(px, 0), Channel(px, 1), Channel(px, 2)});
            dark += high < 40 ? 1 : 0;
            light += low > 200 ? 1 : 0;
        }
    }
    const double all = double(r.w) * double(r.h);
    return {dark / all, light / all};
}

/// How many pixels of the rectangle had their blue alone raised by a clear step from `before` to `after`.
int BlueRaised(const Picture& before, const Picture& after, Rect within) {
    int count = 0;
    for (int y = within.y; y < within.y + within.h; ++y) {
        for (int x = within.x; x < within.x + within.w; ++x) {
            const uint32_t a = before.At(x, y);
            const uint32_t b = after.At(x, y);
            const int blue = Channel(b, 2) - Channel(a, 2);
            const int other =
                std::max(std::abs(Channel(b, 0) - Channel(a, 0)), std::abs(Channel(b, 1) - Channel(a, 1)));
            if (blue >= 40 && blue - other >= 30) ++count;
        }
    }
    return count;
}

class GardenPixels : public PixelRun, public ::testing::WithParamInterface<int> {};

TEST_P(GardenPixels, NeedBubblesTheHappyPlantsPotTopAndGlowAndTheFreeCellMarkers) {
    {
        const int art = GetParam();
        std::unique_ptr<FlatPicture> darkTop, marker, waterDrop, needIcons, glow, motes;
        Picture unlit;
        Rect around[kRecords]{};
        const auto board = [] { return gFenkApp->mBoard; };
        std::vector<Look> looks{
            {"the garden entered",
             [&](FenkApp& app, PaintWidget&) {
                 app.LoadGameResourceGroup("ZenGarden");
                 darkTop = std::make_unique<FlatPicture>(app, ResourceId::IMAGE_REANIM_POT_TOP_DARK, kDarkTopFlat);
                 PlayerProfile* player = app.mPlayerInfo;
                 player->gardenOpened = true;
                 player->adventureCompletions = 1;
                 player->purchases[StoreItemIndex(StoreItemType::MushroomGarden)] = 1;
                 const std::vector<PottedPlant> records = Records(app.mZenGarden->Now());
                 player->pottedPlantCount = kRecords;
                 for (size_t i = 0; i < records.size(); ++i) player->pottedRudivu[i] = records[i];
                 if (app.mTitleScreen != nullptr) app.OnTitleScreenDone();
                 app.BeginGameOrResume(GameMode::ZenGarden, false);
             },
             [&](const Picture&, int) { ASSERT_NE(board(), nullptr); }, kEnterMs},
            {"a happy plant beside a thirsty one", [&](FenkApp&, PaintWidget&) {},
             [&](const Picture& p, int s) {
                 for (int32_t i = 0; i < kRecords; ++i) around[i] = Around(i, s);
                 // The happy plant's pot shows the dark top; the thirsty plant's does not.
                 EXPECT_FALSE(PixelsOf(p, kDarkTopFlat, around[Happy]).Empty());
                 EXPECT_TRUE(PixelsOf(p, kDarkTopFlat, around[Thirsty]).Empty());
                 // The bubbles' own pictures show: mostly their light face, not a dark square.
                 for (const Record record : kWanting) {
                     SCOPED_TRACE(record);
                     const auto [dark, light] = DarkAndLight(p, BubbleOf(record, s));
                     EXPECT_LT(dark, 0.05);
                     EXPECT_GT(light, 0.3);
                 }
             }},
            {"the four need bubbles",
             [&](FenkApp& app, PaintWidget&) {
                 waterDrop = std::make_unique<FlatPicture>(app, ResourceId::IMAGE_WATERDROP, kNeedFlats[0]);
                 needIcons = std::make_unique<FlatPicture>(app, ResourceId::IMAGE_ZEN_NEED_ICONS,
                                                           std::vector<uint32_t>{0xFF000000u | kNeedFlats[1],
                                                                                 0xFF000000u | kNeedFlats[2],
                                                                                 0xFF000000u | kNeedFlats[3]});
                 glow = std::make_unique<FlatPicture>(app, ResourceId::IMAGE_AWARDGLOW, std::vector<uint32_t>{kHidden});
                 motes = std::make_unique<FlatPicture>(app, ResourceId::IMAGE_STAR40, std::vector<uint32_t>{kHidden});
             },
             [&](const Picture& p, int) {
                 // Each plant that wants care shows its own need's bubble and no other; the happy plant shows none.
                 for (size_t need = 0; need < std::size(kWanting); ++need) {
                     for (size_t plant = 0; plant < std::size(kWanting); ++plant) {
                         SCOPED_TRACE("need " + std::to_string(need) + " at plant " + std::to_string(plant));
                         EXPECT_EQ(PixelsOf(p, kNeedFlats[need], around[kWanting[plant]]).Empty(), need != plant);
                     }
                     EXPECT_TRUE(PixelsOf(p, kNeedFlats[need], around[Happy]).Empty());
                 }
                 unlit = p;
             }},
            {"the happy plant's glow",
             [&](FenkApp& app, PaintWidget&) {
                 glow.reset();
                 glow =
                     std::make_unique<FlatPicture>(app, ResourceId::IMAGE_AWARDGLOW, std::vector<uint32_t>{kGlowArgb});
             },
             [&](const Picture& p, int s) {
                 // The glow lies around the happy plant's pot, of a size that grows with the art; the thirsty
                 // plant has none (the rest of the scene moves a few of its pixels between the two frames).
                 EXPECT_GT(BlueRaised(unlit, p, around[Happy]), 1000 * s * s) << "no glow on the happy plant";
                 EXPECT_LT(BlueRaised(unlit, p, around[Thirsty]), 100 * s * s);
             }},
            {"the watering can held",
             [&](FenkApp&, PaintWidget&) {
                 glow.reset();
                 motes.reset();
                 BoardTouch& touch = board()->touches[0];
                 touch.touchId = 1;
                 touch.x = 980;
                 touch.y = 700;
                 touch.cursor.cursorType = CursorType::WateringCan;
             },
             [&](const Picture& p, int) {
                 // The can answers water only: the thirsty plant keeps its bubble, the others show none.
                 const Rect whole{0, 0, p.width, p.height};
                 EXPECT_FALSE(PixelsOf(p, kNeedFlats[0], around[Thirsty]).Empty());
                 for (size_t need = 1; need < std::size(kWanting); ++need) {
                     EXPECT_TRUE(PixelsOf(p, kNeedFlats[need], whole).Empty()) << need;
                 }
             }},
        };
        // The mushroom garden's free cells under none, one and two carrying touches.
        Picture carried[3];
        for (int carrying = 0; carrying <= 2; ++carrying) {
            looks.push_back({"carrying " + std::to_string(carrying),
                             [&, carrying](FenkApp& app, PaintWidget&) {
                                 if (carrying == 0) {
                                     board()->ClearTouches();
                                     app.mZenGarden->SwitchGarden();
                                     app.LoadGameResourceGroup("ZenGarden");
                                     marker = std::make_unique<FlatPicture>(app, ResourceId::IMAGE_RUDIVUHADOW,
                                                                            std::vector<uint32_t>{kMarkerArgb});
                                 }
                                 for (int i = 0; i < carrying; ++i) {
                                     BoardTouch& touch = board()->touches[size_t(i)];
                                     touch.touchId = i + 1;
                                     touch.x = 980;
                                     touch.y = 700;
                                     touch.cursor.cursorType = CursorType::Wheelbarrow;
                                 }
                             },
                             [&, carrying](const Picture& p, int) {
                                 EXPECT_EQ(gFenkApp->mZenGarden->gardenKind, GardenKind::Mushroom);
                                 carried[carrying] = p;
                             }});
        }
        looks.push_back({"the markers",
                         [&](FenkApp&, PaintWidget&) {
                             board()->ClearTouches();
                             darkTop.reset();
                             marker.reset();
                             waterDrop.reset();
                             needIcons.reset();
                         },
                         [&](const Picture&, int s) {
                             const GardenSpot& spot = gFenkApp->mZenGarden->SpotsOf(GardenKind::Mushroom)[0];
                             const int x = spot.x * s - 33 * s + 6 * s;
                             const int y = spot.y * s + 13 * s + 6 * s;
                             const auto light = [x, y](const Picture& p) {
                                 const uint32_t px = p.At(x, y);
                                 return Channel(px, 0) + Channel(px, 1) + Channel(px, 2);
                             };
                             EXPECT_GT(light(carried[1]), light(carried[0]) + 30) << "no marker under one touch";
                             EXPECT_GT(light(carried[2]), light(carried[1]) + 30) << "the second touch drew none";
                             ExpectLikeReference(Crop(carried[2], {x - 6 * s, y - 6 * s, 60 * s, 30 * s}),
                                                 "markers-twice-" + std::to_string(s * 1024));
                         }});
        EXPECT_EQ(Run(art, looks), 0) << art;
    }
}

INSTANTIATE_TEST_SUITE_P(Arts, GardenPixels, ::testing::Values(1024, 2048));

}  // namespace
