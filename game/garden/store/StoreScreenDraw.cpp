/*
 * Paints the coin shop from state that is updated elsewhere: page, hatch, shake, pulse and
 * profile. Draw first asks for the picture groups and stops while they are not ready, then layers
 * background, car, sign, narrator, items and coin bank. An item goes from DrawItemSlot, which
 * gathers price and status, to DrawStoreItem for tag and labels, and on to DrawStoreItemPicture
 * for the icon. Those last two are free functions taking plain values, so they also work outside
 * the shop screen. Reused per-thread strings hold the composed texts, and DrawOverlay paints the
 * coins in a separate pass.
 */
#include <algorithm>
#include <array>
#include <cwchar>
#include <initializer_list>
#include <string>
#include <string_view>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/StoreItems.h"
#include "game/engine/Curves.h"
#include "game/engine/FormattedText.h"
#include "game/engine/StringTable.h"
#include "game/garden/ZenGarden.h"
#include "game/garden/store/StoreScreen.h"
#include "game/modes/bank/SeedPacket.h"
#include "game/objects/Plant.h"
#include "game/screens/buttons/MenuButtons.h"
#include "generated/resources/ResourceCatalogue.h"
#include "generated/resources/ResourceHandles.h"

namespace {

using enum StoreItemType;

// The positions below are in unscaled layout units; the drawing code passes them through S()
// before use.
constexpr int32_t kSignSlideFrom = 50;  // ticks of the narrator's presence
constexpr int32_t kSignSlideTo = 110;
constexpr int32_t kSignHiddenY = -150;
constexpr int32_t kSignX = 500;
constexpr Kavo::TPoint<int32_t> kOpenCarPos{312, 13};
constexpr Kavo::TPoint<int32_t> kClosedCarPos{315, 190};
constexpr Kavo::TPoint<int32_t> kNarratorOffset{50, -170};
constexpr Kavo::TPoint<int32_t> kShopCoinBankPos{800, 680};
// Measured from kShopCoinBankPos and added before scaling: the amount ends at S(800 + 190) with
// its baseline at S(680 + 42).
constexpr int32_t kCoinBankTextRight = 190;
constexpr int32_t kCoinBankBaseline = 42;
// Caps only the number printed on the seed slot upgrade's picture; it does not limit what can be
// bought.
constexpr int32_t kMaxSeedSlots = 9;
constexpr int32_t kPulseTurn = 253;  // the pulse counts back down above this
// Must stay equal to StoreScreen::kPulsePeriod, which a free function here does not see
// unqualified; if they differ, the brightness no longer falls back to its base as the period ends.
constexpr int32_t kPulsePeriod = 508;
constexpr int32_t kPulseMax = 254;
constexpr int32_t kPulseLevelBase = 125;

const Kavo::Color kRed(255, 0, 0);
const Kavo::Color kWhite(255, 255, 255);
const Kavo::Color kBlack(0, 0, 0);
const Kavo::Color kCoinBankColour(180, 255, 90);

/// The texts a shop frame puts together, kept with their room from frame to frame so that drawing the prices and
/// counts takes nothing from the heap. One set per thread.
struct FrameTexts {
    std::wstring price;
    std::wstring label;
};

// The returned strings are shared scratch space: whoever takes one overwrites its content, so a
// text must be drawn before anything else that fills the same member is called.
FrameTexts& Texts() {
    thread_local FrameTexts texts;
    return texts;
}

/// The number as "%d" writes it, in the buffer.
std::wstring_view DecimalText(int32_t number, std::array<wchar_t, 16>& buffer) {
    const int length = std::swprintf(buffer.data(), buffer.size(), L"%d", number);
    return {buffer.data(), length > 0 ? static_cast<size_t>(length) : 0};
}

int32_t S(int32_t value) {
    return ScaleByResolutionFactor(value);
}

// Takes pixels that are already scaled, as do Into, DrawCount and DrawPackPicture; passing layout
// units would misplace the picture at any scale other than one. A null image is skipped, so a
// missing picture leaves a gap and the rest still draws.
void At(Kavo::Graphics* g, Kavo::Image* image, int32_t x, int32_t y) {
    if (image != nullptr) g->DrawImage(image, x, y);
}

void Into(Kavo::Graphics* g, Kavo::Image* image, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (image != nullptr) g->DrawImage(image, x, y, width, height);
}

// x is the right edge of the text, so a longer count grows to the left and stays within the
// picture.
void DrawCount(Kavo::Graphics* g, const std::wstring& text, int32_t x, int32_t y) {
    DrawStringJustified(g, text, x, y, FONT_HOUSEOFTERROR16, kWhite, TextJustify::Right);
}

// The icon goes first so that the larger frame covers its edges. In layout units the icon spans -4
// to 53 across and 25 to 67 down, inside a frame spanning -11 to 59 and 20 to 76.
void DrawPackPicture(Kavo::Graphics* g, Kavo::Image* icon, int32_t x, int32_t y) {
    Into(g, icon, x - S(4), y + S(25), S(57), S(42));
    Into(g, IMAGE_SELECTORSCREEN_QUICKPLAY_FRAME, x - S(11), y + S(20), S(70), S(56));
}

// Decides whether an item is one the shop is pointing at right now: the slot machine pack in Intro
// mode, or a mallet item while the profile's malletShopStep is 1. With dialog 4 closed the pulse
// keeps its initial -1, so nothing is highlighted.
bool DrawsPulse(StoreItemType item) {
    StoreMode mode = StoreMode::Normal;
    int32_t pulse = -1;
    GetOpenStoreModeAndPulse(mode, pulse);
    if (pulse < 0) return false;
    if (item == PackSlotMachine) return mode == StoreMode::Intro;
    const bool mallet = item == Mallets3 || item == Mallets6 || item == Mallets9 || item == Mallet1;
    const PlayerProfile* player = gFenkApp != nullptr ? gFenkApp->mPlayerInfo : nullptr;
    return mallet && player != nullptr && player->malletShopStep == 1;
}

int32_t PulseLevel() {
    StoreMode mode = StoreMode::Normal;
    int32_t pulse = 0;
    GetOpenStoreModeAndPulse(mode, pulse);
    return StorePulseLevel(pulse);
}

}  // namespace

// Folds the counter into a rise and a fall, then halves it onto the base. For example 100 gives 50
// + 125 = 175, 254 gives the peak 127 + 125 = 252, 400 folds to 108 and gives 179, and 510 folds
// to -2, is held at 0 and gives 125.
int32_t StorePulseLevel(int32_t pulseTicks) {
    // Fast-forward steps the counter past the period's end before it wraps, which would take t below 0.
    const int32_t t = std::clamp(pulseTicks > kPulseTurn ? kPulsePeriod - pulseTicks : pulseTicks, 0, kPulseMax);
    return t / 2 + kPulseLevelBase;
}

void DrawStoreItemPicture(Kavo::Graphics* g, int32_t x, int32_t y, StoreItemType item, int32_t nextSlotCount,
                          bool highlight) {
    // Decided once and kept, so the tint set here and its removal at the end of the function
    // always pair up.
    const bool pulsing = highlight && DrawsPulse(item);
    if (pulsing) {
        const int32_t level = PulseLevel();
        g->SetColorizeImages(true);
        g->SetColor(Kavo::Color(level, level, level, 255));
    }
    const int32_t n = StoreItemNumber(item);
    // Items numbered from 0 to UpgradeImitater are drawn as seed packets. Their number is added to
    // GATLINGPEA's, so item 0 shows GATLINGPEA; both enums must keep the same order over this
    // range or a packet shows the wrong plant.
    if (n >= 0 && n <= StoreItemNumber(UpgradeImitater)) {
        FenkApp* app = gFenkApp;
        // When the packets' group is not loaded yet, this call only requests it and draws no
        // packet; a later frame draws it once the group is in.
        if (app != nullptr && !app->AreResourceGroupsLoaded({"SeedPackets"})) {
            app->LoadGameResourceGroup("SeedPackets");
        } else {
            DrawSeedPacket(*g, static_cast<float>(x - S(10)), static_cast<float>(y),
                           static_cast<SeedType>(n + SeedNumber(SeedType::GATLINGPEA)), SeedType::None, 0.0f, 255, true,
                           false, true, true);
        }
    }
    switch (item) {
        case DailyMarigold1:
        case DailyMarigold2:
        case DailyMarigold3:
            if (gFenkApp != nullptr && gFenkApp->mZenGarden != nullptr) {
                // A temporary record made just for the icon, filled the same way for all three
                // daily items, so they look alike.
                PottedPlant marigold;
                marigold.seedType = SeedNumber(SeedType::MARIGOLD);
                marigold.savedCoinCountdown = -1;
                gFenkApp->mZenGarden->DrawPottedPlantIcon(g, static_cast<float>(x + S(25)),
                                                          static_cast<float>(y + S(72)), marigold);
            }
            break;
        case SeedSlotUpgrade: {
            At(g, IMAGE_STORE_PACKETUPGRADE, x - S(7), y + S(16));
            std::wstring& text = Texts().label;
            std::array<wchar_t, 16> digits{};
            // Translation comes first because the {SLOTS} token is looked for in the translated
            // text, not in the key. A count of 8 prints as 8, while 10 is cut to 9.
            StringTable::TranslateInto(L"[STORE_UPGRADE_SLOTS]", text);
            ReplaceTokenInPlace(text, L"{SLOTS}", DecimalText(std::min(nextSlotCount, kMaxSeedSlots), digits));
            DrawFormattedTextInRect(g, text, {x, y + S(6), S(55), S(70)}, FONT_HOUSEOFTERROR16, kWhite,
                                    TextJustify::CenterMiddle, false, true, true);
            break;
        }
        case PoolCleaner:
            At(g, IMAGE_ICON_POOLCLEANER, x - S(5), y - S(5));
            break;
        case RoofCleaner:
            At(g, IMAGE_ICON_ROOFCLEANER, x - S(14), y + S(32));
            break;
        case Rake:
            At(g, IMAGE_ICON_RAKE, x - S(6), y - S(5));
            break;
        case FirstAidWallnut:
            At(g, IMAGE_STORE_FIRSTAIDWALLNUTICON, x - S(16), y);
            break;
        case Bacon:
        case BaconAgain:
            At(g, IMAGE_BACON, x, y);
            break;
        case GoldenWateringCan:
            At(g, IMAGE_REANIM_ZENGARDEN_WATERINGCAN1_GOLD, x - S(15), y);
            break;
        case FertilizerPack:
            At(g, IMAGE_REANIM_ZENGARDEN_FERTILIZER_BAG1, x - S(12), y + S(1));
            DrawCount(g, L"x5", x + S(50), y + S(65));
            break;
        case BugSprayPack:
            At(g, IMAGE_REANIM_ZENGARDEN_BUGSPRAY_BOTTLE_SHOP, x - S(4), y + S(4));
            DrawCount(g, L"x5", x + S(47), y + S(65));
            break;
        case Phonograph:
            At(g, IMAGE_PHONOGRAPH, x - S(18), y + S(4));
            break;
        case GardeningGlove:
            At(g, IMAGE_ZEN_GARDENGLOVE, x - S(18), y + S(2));
            break;
        case MushroomGarden:
            Into(g, IMAGE_STORE_MUSHROOMGARDENICON, x - S(11), y + S(20), S(70), S(56));
            break;
        case Wheelbarrow:
            At(g, IMAGE_ZEN_WHEELBARROW, x - S(9), y + S(14));
            break;
        case GardenPet:
            At(g, IMAGE_REANIM_DORIZO_TURN3, x - S(20), y + S(16));
            break;
        case AquariumGarden:
            Into(g, IMAGE_STORE_AQUARIUMGARDENICON, x - S(11), y + S(20), S(70), S(56));
            break;
        case Present:
            At(g, IMAGE_PRESENT, x - S(20), y - S(12));
            break;
        case PresentBronze:
            At(g, IMAGE_PRESENT_BRONZE, x - S(20), y - S(12));
            break;
        case PresentSilver:
            At(g, IMAGE_PRESENT_SILVER, x - S(20), y - S(12));
            break;
        case PresentGold:
            At(g, IMAGE_PRESENT_GOLD, x - S(20), y - S(12));
            break;
        case PackSlotMachine:
            DrawPackPicture(g, IMAGE_ICON_MINI_SLOT, x, y);
            break;
        case PackIZombie:
            DrawPackPicture(g, IMAGE_ICON_MINI_IZOMBIE, x, y);
            break;
        case PackVaseBreaker:
            DrawPackPicture(g, IMAGE_ICON_MINI_VASEBREAKER, x, y);
            break;
        case PackMiniGames1:
        case PackLastStand:
            DrawPackPicture(g, GetResourceById(static_cast<ResourceId>(GetGamePackByStoreItem(item)->imageId)), x, y);
            break;
        case Mallets3:
        case Mallets6:
        case Mallets9:
        case Mallet1: {
            Into(g, IMAGE_MALLET, x, y + S(6), S(55), S(70));
            // Relies on the three larger mallet items being numbered directly after PackLastStand:
            // one above it gives 3, two give 6, three give 9. Mallet1 stands outside that rule and
            // is set by hand.
            const int32_t count = item == Mallet1 ? 1 : 3 * (n - StoreItemNumber(PackLastStand));
            std::wstring& text = Texts().label;
            std::array<wchar_t, 16> digits{};
            text.assign(L"x");
            text.append(DecimalText(count, digits));
            DrawCount(g, text, x + S(47), y + S(65));
            break;
        }
        default:
            break;
    }
    if (pulsing) {
        g->SetDrawMode(Kavo::DrawMode::Normal);
        // Colorizing has to end here, since DrawStoreItem goes on to draw the price tag with the
        // same graphics object and it would be tinted too.
        g->SetColorizeImages(false);
    }
}

// The picture comes first, so the price tag and the status text lie over it. Coming soon wins over
// sold out when both are set, and the price is drawn in either case.
void DrawStoreItem(Kavo::Graphics* g, int32_t x, int32_t y, StoreItemType item, bool comingSoon, bool soldOut,
                   int32_t nextSlotCount, int32_t price, bool highlight) {
    DrawStoreItemPicture(g, x, y, item, nextSlotCount, highlight);
    At(g, IMAGE_STORE_PRICETAG, x - S(3), y + S(70));
    if (gFenkApp != nullptr) {
        std::wstring& text = Texts().price;
        gFenkApp->FormatMoneyString(price, text);
        DrawStringJustified(g, text, x + S(26), y + S(82) + ScaleByArtScale(3), FONT_ONDRELVOSK12, kBlack,
                            TextJustify::Center);
    }
    const int32_t n = StoreItemNumber(item);
    // The range test needs the three daily marigolds to have consecutive numbers. Marigolds move
    // their status text 4 units left; game packs move it 4 left and 8 down, so a sold-out pack's
    // text box starts at y + 18 units.
    const bool shifted =
        (n >= StoreItemNumber(DailyMarigold1) && n <= StoreItemNumber(DailyMarigold3)) || IsGamePackItem(item);
    const int32_t dx = shifted ? -S(4) : 0;
    const int32_t dy = IsGamePackItem(item) ? S(8) : 0;
    if (comingSoon) {
        DrawFormattedTextInRect(g, L"[COMING_SOON]", {x + dx, y + dy, S(60), S(70)}, FONT_HOUSEOFTERROR16, kRed,
                                TextJustify::CenterMiddle);
    } else if (soldOut) {
        DrawFormattedTextInRect(g, L"[SOLD_OUT]", {x + dx, y + dy + S(10), S(50), S(70)}, FONT_HOUSEOFTERROR16, kRed,
                                TextJustify::CenterMiddle);
    }
}

void StoreScreen::DrawItemSlot(Kavo::Graphics* g, int32_t slot, StoreItemType item) {
    if (IsItemHidden(item)) return;
    const Kavo::TPoint<int32_t> at = GetSlotPosition(slot);
    const PlayerProfile* player = app->mPlayerInfo;
    // Seven slots are the base and the purchase record counts the upgrades on top, so two
    // purchases pass 9. Without a profile the slot still draws, with 7 slots and a price of 0.
    const int32_t slots = player != nullptr ? player->purchases[StoreItemIndex(SeedSlotUpgrade)] + 7 : 7;
    const int32_t price = player != nullptr ? GetStoreItemCost(item, *player) : 0;
    DrawStoreItem(g, at.x, at.y, item, IsItemComingSoon(item), IsItemSoldOut(item), slots, price, true);
}

void StoreScreen::Draw(Kavo::Graphics* g) {
    const char* look = app->IsNightProgress() ? "DelayLoad_StoreNight" : "DelayLoad_StoreDay";
    // The shared group is requested before the day or night one, and the second request is not
    // made until the first succeeds. The look is chosen anew each frame, so a change between day
    // and night can make the shop not ready again until the other group is loaded.
    const bool ready = app->LoadGameResourceGroup("DelayLoad_Store") && app->LoadGameResourceGroup(look) &&
                       app->AreResourceGroupsLoaded({"DelayLoad_Store", look});
    // Without its pictures the shop shows nothing at all: its buttons and its coins, drawn after it, neither.
    for (Kavo::Widget* part : std::initializer_list<Kavo::Widget*>{backButton, prevButton, nextButton, overlay}) {
        // Runs before the early return so that the flags are cleared on a frame that is not ready
        // and set again once it is. The three buttons and the overlay must exist by now, as they
        // are used without a null check.
        part->SetFlag(Kavo::WidgetFlag::Draw, ready);
    }
    if (!ready) return;
    g->SetLinearBlend(true);
    g->SetClipRect(0, 0, mWidth, mHeight);
    drawnOnce = true;

    const bool night = app->IsNightProgress();
    const int32_t signY = CurveValueAtTimeInt(kSignSlideFrom, kSignSlideTo, elapsedTicks, S(kSignHiddenY), 0,
                                              CurveType::DoubleSmoothstep);
    Kavo::Image* background = night ? IMAGE_STORE_BACKGROUNDNIGHT : IMAGE_STORE_BACKGROUND;
    // Aligned to the right edge, so a background wider than the screen loses its left part and the
    // right side stays in place.
    if (background != nullptr) g->DrawImage(background, mWidth - background->GetWidth(), 0);
    // One flag picks both the car's picture and whether items are drawn, so items never appear
    // over the closed car. The hatch must be open and its shake finished.
    const bool itemsShow = hatchTicksLeft < 1 && hatchOpen;
    if (itemsShow) {
        // The shake is added after scaling, so shakeX and shakeY are in screen pixels, not layout
        // units.
        At(g, IMAGE_STORE_HATCHBACKOPEN, S(kOpenCarPos.x) + shakeX, S(kOpenCarPos.y) + shakeY);
    } else {
        At(g, IMAGE_STORE_CARCLOSED, S(kClosedCarPos.x) + shakeX, S(kClosedCarPos.y) + shakeY);
        if (night) At(g, IMAGE_STORE_CARCLOSED_NIGHT, S(kClosedCarPos.x) + shakeX, S(kClosedCarPos.y) + shakeY);
    }
    At(g, IMAGE_STORE_SIGN, S(kSignX), signY);
    g->Translate(S(kNarratorOffset.x), S(kNarratorOffset.y));
    app->DrawNarrator(g, false);
    // Negates the scaled values instead of scaling negated ones, so the shift cancels exactly
    // however S() rounds. Leaving it out would displace the items and coin bank drawn below.
    g->Translate(-S(kNarratorOffset.x), -S(kNarratorOffset.y));
    if (itemsShow) {
        for (int32_t slot = 0; slot < kSlotCount; ++slot) {
            const StoreItemType item = GetItemForSlot(slot);
            if (item != StoreItemType::None) DrawItemSlot(g, slot, item);
        }
    }
    At(g, IMAGE_COINBANK, S(kShopCoinBankPos.x), S(kShopCoinBankPos.y));
    const int32_t shown = app->mPlayerInfo != nullptr ? app->mPlayerInfo->GetCoins(true) : 0;
    // Reuses the string that held the item prices; this is fine here because the slots have
    // already been drawn.
    std::wstring& coinText = Texts().price;
    app->FormatMoneyString(shown, coinText);
    DrawStringJustified(g, coinText, S(kShopCoinBankPos.x + kCoinBankTextRight),
                        S(kShopCoinBankPos.y + kCoinBankBaseline), FONT_CONTINUUMBOLD14, kCoinBankColour,
                        TextJustify::Right);
}

void StoreScreen::DrawOverlay(Kavo::Graphics* g) {
    for (Coin& coin : coins.Live()) {
        // Each coin draws through its own copy, so colour, translation or other state it changes
        // does not carry over to the next coin or back to the caller.
        Kavo::Graphics copy(*g);
        coin.Draw(&copy);
    }
}
