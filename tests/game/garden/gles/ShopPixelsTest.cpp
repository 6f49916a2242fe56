// The coin shop as the screen shows it, at both arts: the sign's slide, the car and the tags through a shake, the
// coin bank's cap, the slot upgrade's count, a coming-soon label alone and a mirrored potted plant.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/garden/GamePacks.h"
#include "game/garden/ZenGarden.h"
#include "game/garden/store/StoreScreen.h"
#include "game/objects/Plant.h"
#include "game/screens/buttons/MenuButtons.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/garden/gles/PixelRun.h"

namespace {

using namespace garden_pixels;
using enum StoreItemType;

class ShopPixels : public PixelRun, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        PixelRun::SetUp();
        std::ofstream(strings, std::ios::app)
            << "[COMING_SOON]\nSOON\n\n[SOLD_OUT]\nGONE\n\n[STORE_UPGRADE_SLOTS]\n{SLOTS} slots\n\n";
    }
};

constexpr uint32_t kSignFlat = 0x20C040;
constexpr uint32_t kTagFlat = 0xC02090;
constexpr uint32_t kClosedCarFlat = 0x3050D0;
constexpr uint32_t kOpenCarFlat = 0xD0A010;

/// The shop standing open on page 0 with its narrator present, its timers and shake as given.
StoreScreen* ShopAt(FenkApp& app, int32_t elapsedTicks, int32_t hatchTicksLeft) {
    StoreScreen* shop = static_cast<StoreScreen*>(app.GetDialog(StoreScreen::kDialogId));
    if (shop == nullptr) shop = app.OpenStore(nullptr, true);
    app.mNarratorState = NarratorState::Idle;
    shop->elapsedTicks = elapsedTicks;
    shop->hatchTicksLeft = hatchTicksLeft;
    shop->hatchOpen = true;
    shop->shakeX = 0;
    shop->shakeY = 0;
    return shop;
}

/// Whether the plant's picture stands over its pot's middle: the lowest 20 rows are the pot's, and some of the
/// plant's pixels above it lie on either side of the pot's middle.
bool PlantOverPot(const Picture& p, int s) {
    const int potTop = p.height - 20 * s;
    int potLeft = p.width, potRight = -1, plantLeft = p.width, plantRight = -1;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if ((p.At(x, y) & 0xFFFFFF) == 0) continue;
            if (y >= potTop) {
                potLeft = std::min(potLeft, x);
                potRight = std::max(potRight, x);
            } else if (y < potTop - 25 * s) {
                plantLeft = std::min(plantLeft, x);
                plantRight = std::max(plantRight, x);
            }
        }
    }
    const int middle = (potLeft + potRight) / 2;
    return potRight >= 0 && plantRight >= 0 && plantLeft < middle && plantRight > middle;
}

inline bool IsLabelRed(uint32_t pixel) {
    return Channel(pixel, 0) > 200 && Channel(pixel, 1) < 60 && Channel(pixel, 2) < 60;
}

/// Of the pixels where `label` shows red and `without` does not, how many there are and how many of them `shown` has
/// red too.
std::pair<int, int> LabelPixelsShown(const Picture& label, const Picture& without, const Picture& shown) {
    int own = 0, red = 0;
    for (size_t i = 0; i < label.rgba.size() && i < without.rgba.size() && i < shown.rgba.size(); ++i) {
        if (!IsLabelRed(label.rgba[i]) || IsLabelRed(without.rgba[i])) continue;
        ++own;
        red += IsLabelRed(shown.rgba[i]) ? 1 : 0;
    }
    return {own, red};
}

/// Around a potted plant drawn at (330, 330), with room on both sides for its mirrored picture.
constexpr Rect kPlantCrop{200, 200, 320, 320};

/// The rectangle of the coin bank's text, in layout points.
Rect CoinBank(int s) {
    return {820 * s, 690 * s, 175 * s, 45 * s};
}

/// A painting over black of one item picture at (300, 300), with the shop closed.
void PaintAlone(FenkApp& app, PaintWidget& painter, std::function<void(Kavo::Graphics&)> paint) {
    app.KillDialog(StoreScreen::kDialogId);
    if (!app.mWidgetManager->HasWidget(&painter)) app.mWidgetManager->AddWidget(&painter);
    app.mWidgetManager->BringToFront(&painter);
    painter.paint = [paint](Kavo::Graphics& g) {
        g.SetColor(Kavo::Color(0, 0, 0));
        g.FillRect(0, 0, 2048, 1536);
        paint(g);
    };
}

TEST_P(ShopPixels, TheShopDrawsItsSignCarTagsCoinsAndItems) {
    {
        const int art = GetParam();
        std::unique_ptr<FlatPicture> sign, tag, closedCar, openCar;
        Picture capped, exact, below, nine, ten, eight, soonAndSold, soonOnly, soldOnly, right, left;
        const auto flats = [&](FenkApp& app) {
            if (sign) return;
            sign = std::make_unique<FlatPicture>(app, ResourceId::IMAGE_STORE_SIGN, kSignFlat);
            tag = std::make_unique<FlatPicture>(app, ResourceId::IMAGE_STORE_PRICETAG, kTagFlat);
            closedCar = std::make_unique<FlatPicture>(app, ResourceId::IMAGE_STORE_CARCLOSED, kClosedCarFlat);
            openCar = std::make_unique<FlatPicture>(app, ResourceId::IMAGE_STORE_HATCHBACKOPEN, kOpenCarFlat);
        };
        const Rect whole{0, 0, 1024 * art / 1024, 768 * art / 1024};
        const auto coinsLook = [&](int32_t coins, Picture& into) {
            return Look{"coins " + std::to_string(coins),
                        [coins](FenkApp& app, PaintWidget&) {
                            ShopAt(app, 200, 0);
                            app.mPlayerInfo->coins = coins;
                        },
                        [&into](const Picture& p, int s) { into = Crop(p, CoinBank(s)); }};
        };
        const auto itemLook = [&](const std::string& name, std::function<void(Kavo::Graphics&, int s)> paint,
                                  Picture& into, Rect crop = {285, 295, 85, 105}) {
            return Look{name,
                        [paint](FenkApp& app, PaintWidget& painter) {
                            const int s = int(app.mWidth / 1024);
                            PaintAlone(app, painter, [paint, s](Kavo::Graphics& g) { paint(g, s); });
                        },
                        [&into, crop](const Picture& p, int s) {
                            into = Crop(p, {crop.x * s, crop.y * s, crop.w * s, crop.h * s});
                        }};
        };
        std::vector<Look> looks{
            {"the sign before tick 50",
             [&](FenkApp& app, PaintWidget&) {
                 ShopAt(app, 0, 0);
                 app.mPlayerInfo->purchases[StoreItemIndex(SeedSlotUpgrade)] = 1;
                 app.mPlayerInfo->moreWaysState = 3;  // a second page, for the page turn
             },
             [&](const Picture&, int) {}, 500},  // the shop's first draw loads its pictures
            {"the sign hidden",
             [&](FenkApp& app, PaintWidget&) {
                 flats(app);
                 ShopAt(app, 0, 0);
             },
             [&](const Picture& p, int) { EXPECT_TRUE(PixelsOf(p, kSignFlat, whole).Empty()); }},
            {"the sign sliding", [&](FenkApp& app, PaintWidget&) { ShopAt(app, 80, 0); },
             [&](const Picture& p, int s) {
                 const Box box = PixelsOf(p, kSignFlat, whole);
                 ASSERT_FALSE(box.Empty());
                 EXPECT_EQ(box.top, 0);
                 EXPECT_GT(box.Height(), 10 * s);
                 EXPECT_LT(box.Height(), 140 * s);
             }},
            {"the sign resting", [&](FenkApp& app, PaintWidget&) { ShopAt(app, 200, 0); },
             [&](const Picture& p, int s) {
                 const Box box = PixelsOf(p, kSignFlat, whole);
                 ASSERT_FALSE(box.Empty());
                 EXPECT_EQ(box.top, 0);
                 EXPECT_EQ(box.left, 500 * s);
                 EXPECT_EQ(box.Height(), 150 * s);
                 // Resting, the car is open and the page's tags show.
                 EXPECT_FALSE(PixelsOf(p, kOpenCarFlat, whole).Empty());
                 EXPECT_TRUE(PixelsOf(p, kClosedCarFlat, whole).Empty());
                 EXPECT_FALSE(PixelsOf(p, kTagFlat, whole).Empty());
             }},
            {"a page turn's shake",
             [&](FenkApp& app, PaintWidget&) { ShopAt(app, 200, 0)->ButtonDepress(StoreScreen::kNextButtonId); },
             [&](const Picture& p, int) {
                 EXPECT_FALSE(PixelsOf(p, kClosedCarFlat, whole).Empty());
                 EXPECT_TRUE(PixelsOf(p, kOpenCarFlat, whole).Empty());
                 EXPECT_TRUE(PixelsOf(p, kTagFlat, whole).Empty());
             }},
            {"the entrance's shake",
             [&](FenkApp& app, PaintWidget&) { ShopAt(app, 200, StoreScreen::kEntranceShakeTicks); },
             [&](const Picture& p, int) {
                 EXPECT_FALSE(PixelsOf(p, kClosedCarFlat, whole).Empty());
                 EXPECT_TRUE(PixelsOf(p, kTagFlat, whole).Empty());
             }},
            coinsLook(1234567, capped),
            coinsLook(999999, exact),
            coinsLook(999998, below),
            {"the slot upgrade on the page",
             [&](FenkApp& app, PaintWidget&) {
                 StoreScreen* shop = ShopAt(app, 200, 0);
                 shop->page = 0;
             },
             [&](const Picture& p, int s) {
                 const Kavo::TPoint<int32_t> at{545 * s, 265 * s};
                 ExpectLikeReference(Crop(p, {at.x - 10 * s, at.y, 75 * s, 100 * s}),
                                     "slot-upgrade-8-" + std::to_string(s * 1024));
             }},
            itemLook(
                "ten slots",
                [](Kavo::Graphics& g, int s) {
                    DrawStoreItemPicture(&g, 300 * s, 300 * s, SeedSlotUpgrade, 10, false);
                },
                ten),
            itemLook(
                "nine slots",
                [](Kavo::Graphics& g, int s) { DrawStoreItemPicture(&g, 300 * s, 300 * s, SeedSlotUpgrade, 9, false); },
                nine),
            itemLook(
                "eight slots",
                [](Kavo::Graphics& g, int s) { DrawStoreItemPicture(&g, 300 * s, 300 * s, SeedSlotUpgrade, 8, false); },
                eight),
            itemLook(
                "coming soon and sold out",
                [](Kavo::Graphics& g, int s) { DrawStoreItem(&g, 300 * s, 300 * s, Rake, true, true, 8, 200, false); },
                soonAndSold),
            itemLook(
                "coming soon",
                [](Kavo::Graphics& g, int s) { DrawStoreItem(&g, 300 * s, 300 * s, Rake, true, false, 8, 200, false); },
                soonOnly),
            itemLook(
                "sold out",
                [](Kavo::Graphics& g, int s) { DrawStoreItem(&g, 300 * s, 300 * s, Rake, false, true, 8, 200, false); },
                soldOnly),
            itemLook(
                "a stage-2 plant facing right",
                [](Kavo::Graphics& g, int s) {
                    PottedPlant plant;
                    plant.seedType = SeedNumber(SeedType::PEASHOOTER);
                    plant.stage = 2;
                    plant.savedCoinCountdown = -1;
                    gFenkApp->mZenGarden->DrawPottedPlant(&g, 330.0f * float(s), 330.0f * float(s), plant, 1.0f, true,
                                                          false);
                },
                right, kPlantCrop),
            itemLook(
                "a stage-2 plant facing left",
                [](Kavo::Graphics& g, int s) {
                    PottedPlant plant;
                    plant.seedType = SeedNumber(SeedType::PEASHOOTER);
                    plant.stage = 2;
                    plant.facing = 1;
                    plant.savedCoinCountdown = -1;
                    gFenkApp->mZenGarden->DrawPottedPlant(&g, 330.0f * float(s), 330.0f * float(s), plant, 1.0f, true,
                                                          false);
                },
                left, kPlantCrop),
            {"the end",
             [&](FenkApp& app, PaintWidget& painter) {
                 app.mWidgetManager->RemoveWidget(&painter);
                 sign.reset();
                 tag.reset();
                 closedCar.reset();
                 openCar.reset();
             },
             [&](const Picture&, int s) {
                 const std::string at = std::to_string(s * 1024);
                 // Coins above 999999 show as 999999, ten times over in the currency format.
                 ExpectLikeReference(exact, "coins-9999990-" + at);
                 EXPECT_LT(DifferingShare(capped, exact), kSame);
                 EXPECT_GT(DifferingShare(below, exact), kSame) << "the coin bank's text is not read back";
                 // The upgrade shows at most nine slots.
                 ExpectLikeReference(nine, "slots-9-" + at);
                 EXPECT_LT(DifferingShare(ten, nine), kSame);
                 EXPECT_GT(DifferingShare(eight, nine), kSame);
                 // Coming soon shows alone, never with the sold-out label over it: of the sold-out label's own
                 // red pixels, an item both coming soon and sold out shows none.
                 ExpectLikeReference(soonOnly, "coming-soon-" + at);
                 EXPECT_LT(DifferingShare(soonAndSold, soonOnly), kSame);
                 EXPECT_FALSE(PixelsOf(soonOnly, 0xFF0000, {0, 0, soonOnly.width, soonOnly.height}).Empty());
                 const auto [soldLabel, soldShown] = LabelPixelsShown(soldOnly, soonOnly, soonAndSold);
                 EXPECT_GT(soldLabel, 40 * s * s) << "the sold-out label is not read back";
                 EXPECT_LT(soldShown, soldLabel / 20) << "the sold-out label shows with coming soon";
                 // Facing left is facing right mirrored about the pot's middle, and the picture is not symmetric.
                 ExpectLikeReference(right, "potted-stage2-" + at);
                 const Picture shownRight = Trimmed(right);
                 const Picture shownLeft = Trimmed(left);
                 ASSERT_FALSE(shownRight.rgba.empty()) << "no potted plant drawn";
                 ASSERT_FALSE(shownLeft.rgba.empty()) << "no mirrored potted plant drawn";
                 EXPECT_TRUE(PlantOverPot(shownRight, s));
                 EXPECT_TRUE(PlantOverPot(shownLeft, s)) << "the mirrored plant does not stand on its pot";
                 EXPECT_GT(DifferingShare(Crop(right, {0, 0, right.width, right.height / 2}),
                                          Crop(left, {0, 0, left.width, left.height / 2})),
                           0.01)
                     << "the plant is drawn the same both ways";
             }},
        };
        EXPECT_EQ(Run(art, looks), 0) << art;
    }
}

/// The game, with the shop's own pictures' group failing to load, or loading but left out of the group table, while
/// asked.
class ShopGroupApp final : public FenkApp {
public:
    static constexpr std::string_view kShopGroup = "DelayLoad_Store";
    bool failLoad = false;
    bool leaveUnreported = false;

    bool LoadGameResourceGroup(std::string_view name, bool loadNow) override {
        if (failLoad && name == kShopGroup) return false;
        return FenkApp::LoadGameResourceGroup(name, loadNow);
    }
    bool IsGameResourceGroupLoaded(std::string_view name) override {
        if (leaveUnreported && name == kShopGroup) return false;
        return FenkApp::IsGameResourceGroupLoaded(name);
    }
};

TEST_P(ShopPixels, TheShopDrawsNothingWhileItsGroupIsNotLoaded) {
    const int art = GetParam();
    Picture under, neverLoaded, shown, failed, unreported;
    bool buttonsShown = false;
    // The shop as it stands with its group's load failing or its group unreported, as given, read into `into`.
    const auto groupLook = [](std::string name, bool failLoad, bool leaveUnreported, Picture& into) {
        return Look{std::move(name),
                    [failLoad, leaveUnreported](FenkApp& app, PaintWidget&) {
                        static_cast<ShopGroupApp&>(app).failLoad = failLoad;
                        static_cast<ShopGroupApp&>(app).leaveUnreported = leaveUnreported;
                        ShopAt(app, 200, 0);
                    },
                    [&into](const Picture& p, int) { into = p; }, 500};
    };
    std::vector<Look> looks{
        {"the screen under the shop",
         [](FenkApp& app, PaintWidget& painter) {
             // A still screen under the shop's dialog, which opens over it.
             app.mWidgetManager->AddWidget(&painter);
             app.mWidgetManager->BringToFront(&painter);
             painter.paint = [](Kavo::Graphics& g) {
                 g.SetColor(Kavo::Color(64, 64, 64));
                 g.FillRect(0, 0, 2048, 1536);
             };
         },
         [&](const Picture& p, int) { under = p; }, 500},
        // Opened with the load failing, the group was never loaded: neither half of the shop's check passes.
        groupLook("the shop opened with its group failing to load", true, false, neverLoaded),
        {"the shop's buttons with its group never loaded",
         [&](FenkApp& app, PaintWidget&) {
             // The buttons' pictures come with the game's start, not with the shop's group: a shop opened while its
             // group fails has them all the same, to show once the group loads.
             const StoreScreen* shop = ShopAt(app, 200, 0);
             const auto has = [](const NewFenkButton* button, Kavo::Image* normal, int32_t extra) {
                 return normal != nullptr && button->mButtonImage == normal &&
                        button->mWidth == normal->GetWidth() + extra && button->mHeight == normal->GetHeight() + extra;
             };
             buttonsShown = has(shop->backButton, IMAGE_STORE_MAINMENUBUTTON, 1) &&
                            has(shop->prevButton, IMAGE_STORE_PREVBUTTON, 0) &&
                            has(shop->nextButton, IMAGE_STORE_NEXTBUTTON, 0) &&
                            shop->nextButton->mDisabledImage != nullptr;
         },
         [&](const Picture&, int) { EXPECT_TRUE(buttonsShown) << "the shop's buttons have no pictures"; }},
        groupLook("the shop's group loaded", false, false, shown),
        // Once loaded, the table still reports the group: only the load's own answer stops the shop.
        groupLook("the shop's group failing to load again", true, false, failed),
        // The load answers yes, but the table does not report the group.
        groupLook("the shop's group loaded but not reported", false, true, unreported),
        {"the end",
         [](FenkApp& app, PaintWidget& painter) {
             app.KillDialog(StoreScreen::kDialogId);
             app.mWidgetManager->RemoveWidget(&painter);
         },
         [&](const Picture&, int) {
             ASSERT_FALSE(under.rgba.empty());
             EXPECT_LT(DifferingShare(neverLoaded, under), kSame) << "the shop draws with its group never loaded";
             EXPECT_GT(DifferingShare(shown, under), 0.3) << "the shop does not show once its group loads";
             EXPECT_LT(DifferingShare(failed, under), kSame) << "the shop draws with its group's load failed";
             EXPECT_LT(DifferingShare(unreported, under), kSame) << "the shop draws with its group not reported";
         }},
    };
    EXPECT_EQ(Run(art, looks, {}, [] { return std::make_unique<ShopGroupApp>(); }), 0) << art;
}

INSTANTIATE_TEST_SUITE_P(Arts, ShopPixels, ::testing::Values(1024, 2048));

}  // namespace
