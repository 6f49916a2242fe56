/*
 * Lays out the garden's tools in a row, tells which one a point falls on, and draws them.
 * GetToolBankRect places a slot by counting the available tools before it, and both the hit test
 * and the drawing use it, so the two agree on the layout; only the drawing adds the slide offset.
 * One tool number serves as slot index, as HitKind value and, raised by 3, as CursorType, so the
 * three numberings must stay in step. DrawZenToolBank leaves the wheelbarrow slot to
 * DrawZenWheelbarrow, which also shows the plant inside it.
 */
#include <algorithm>

#include "framework/foundation/Format.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/board/BoardButton.h"
#include "game/board/GridItem.h"
#include "game/engine/Curves.h"
#include "game/engine/Drawing.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/FormattedText.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/StringTable.h"
#include "game/garden/GamePacks.h"
#include "game/garden/ZenGarden.h"
#include "game/modes/challenge/Challenge.h"
#include "game/screens/GameButton.h"
#include "generated/resources/ResourceHandles.h"

// The board's side of the zen garden: the tool bank's slots, its hit test and drawing, the wheelbarrow's slot, the
// pet's hit box, and the pointer particle the garden's lessons put on a tool.

namespace {

// First and last tool numbers, both inclusive. They are cast straight to HitKind, so they must
// match that enum's values.
constexpr int32_t kFirstTool = 6;
constexpr int32_t kLastTool = 15;
constexpr int32_t kCursorOfSlot = 3;  // a slot's tool is held as cursor type slot + 3
// Tools can be hit only once the garden's updateCount is above this.
constexpr int32_t kToolBankReadyUpdates = 30;
constexpr int32_t kIdleHintState = 8;
constexpr int32_t kSlideTicks = 50;
constexpr int32_t kSlideHeight = 72;
constexpr int32_t kPulsePeriod = 75;
// Stock is stored as this base plus the amount: a record of 1005 means 5 items.
constexpr int32_t kStockBase = 1000;
constexpr float kNeedIconScale = 0.5f;

int32_t Stock(const PlayerProfile* player, StoreItemType item) {
    if (player == nullptr) return 0;
    // A record below the base, such as the 0 of an item never bought, counts as an empty stock and
    // not as a negative one.
    return std::max(0, player->purchases[static_cast<size_t>(StoreItemIndex(item))] - kStockBase);
}

}  // namespace

// Unavailable tools take no space, so later ones close up to the left. The third available tool
// stands two slot widths and two gaps right of the origin. An unavailable tool still gets a
// rectangle, the place it would take, so callers test availability first.
Kavo::TRect<int32_t> Board::GetToolBankRect(int32_t toolIndex) const {
    Kavo::TRect<int32_t> rect{kToolBankOrigin.x, kToolBankOrigin.y, 0, 0};
    if (IMAGE_ALMANAC_CLAY_BORDER != nullptr) {
        rect.width = IMAGE_ALMANAC_CLAY_BORDER->GetWidth();
        rect.height = IMAGE_ALMANAC_CLAY_BORDER->GetHeight();
    }
    // Garden slots have a fixed size that replaces the border picture's, so the layout there does
    // not depend on that picture being loaded.
    if (app->mGameMode == GameMode::ZenGarden) {
        rect.width = kZenToolSlotWidth;
        rect.height = kZenToolBankHeight;
    }
    for (int32_t tool = kFirstTool; tool < toolIndex; ++tool) {
        if (IsZenToolAvailable(tool)) rect.x += kZenToolSlotWidth + kZenToolSlotGap;
    }
    return rect;
}

// Gives a size and no position: x and y stay 0. The width is one slot for each available tool,
// without the gaps, and is 0 when there are none.
Kavo::TRect<int32_t> Board::GetZenToolBankSize() const {
    Kavo::TRect<int32_t> rect{0, 0, 0, kZenToolBankHeight};
    for (int32_t tool = kFirstTool; tool <= kLastTool; ++tool) {
        if (IsZenToolAvailable(tool)) rect.width += kZenToolSlotWidth;
    }
    return rect;
}

bool Board::ZenGardenHitTest(int32_t x, int32_t y, HitResult& result) {
    if (app->mGameMode != GameMode::ZenGarden) return false;
    ZenGarden* garden = app->GetZenGarden();
    if (garden == nullptr) return false;
    // The pet is tested before the tools and before the CanInteract check, so it can be touched
    // while the tools cannot, and it wins where the two overlap.
    if (GridItem* pet = garden->FindPet()) {
        const CursorType held = ActiveCursorType();
        // The pet takes a hit in two cases only: chocolate in hand while none is at work, or an
        // empty cursor while it sleeps. Otherwise the touch passes through to the tools.
        const bool eats = held == CursorType::Chocolate && !garden->IsPetChocolateActive();
        const bool wakes = held == CursorType::Normal && pet->gridItemState == static_cast<int32_t>(PetState::Asleep);
        if (eats || wakes) {
            int32_t left = static_cast<int32_t>(pet->posX) - kZenPetHitRect.x;
            const int32_t top = static_cast<int32_t>(pet->posY) - kZenPetHitRect.y;
            if (pet->gridItemState == static_cast<int32_t>(PetState::CrawlRight) ||
                pet->gridItemState == static_cast<int32_t>(PetState::TurnRight)) {
                // For a pet crawling or turning right the box moves left by its own width. With
                // width 80 and left edge 200, it covers 120 to 199 instead of 200 to 279.
                left -= kZenPetHitRect.width;
            }
            if (x >= left && x < left + kZenPetHitRect.width && y >= top && y < top + kZenPetHitRect.height) {
                // Clears fields left over from an earlier test. The result is written only on a
                // hit, so callers must go by the return value.
                result = HitResult{};
                result.kind = HitKind::GardenPet;
                result.gridItem = pet;
                return true;
            }
        }
    }
    if (!CanInteract() || garden->updateCount <= kToolBankReadyUpdates) return false;
    for (int32_t tool = kFirstTool; tool <= kLastTool; ++tool) {
        if (!IsZenToolAvailable(tool)) continue;
        const Kavo::TRect<int32_t> rect = GetToolBankRect(tool);
        if (x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height) {
            result = HitResult{};
            result.kind = static_cast<HitKind>(tool);
            return true;
        }
    }
    return false;
}

void Board::DrawZenToolBank(Kavo::Graphics* g) {
    ZenGarden* garden = app->GetZenGarden();
    const PlayerProfile* player = app->mPlayerInfo;
    // In state 8 the counter runs the curve from 50 to 0, moving the bank from its place to 72
    // layout units higher. In other states it stands still.
    const int32_t slide = static_cast<int32_t>(challenge->challengeState) == kIdleHintState
                              ? CurveValueAtTimeInt(kSlideTicks, 0, challenge->challengeStateCounter, 0,
                                                    -(kLayoutUnit * kSlideHeight), CurveType::DoubleSmoothstep)
                              : 0;
    // The counts stand at the slot's lower right.
    const int32_t countX = 45 * kLayoutUnit + ScaleByArtScale(41);
    const int32_t countY = 41 * kLayoutUnit + ScaleByArtScale(43);
    // Takes the slot's rectangle after the slide was added, so the number moves along with its
    // slot.
    const auto count = [&](int32_t stock, int32_t x, int32_t y, const Kavo::TRect<int32_t>& rect) {
        DrawStringJustified(g, Kavo::FormatWString(L"x%d", stock), rect.x + x, rect.y + y, FONT_HOUSEOFTERROR28,
                            Kavo::Color(255, 255, 255), TextJustify::Left);
    };
    for (int32_t tool = 0; tool <= kLastTool; ++tool) {
        if (!IsZenToolAvailable(tool)) continue;
        Kavo::TRect<int32_t> rect = GetToolBankRect(tool);
        rect.y += slide;
        if (IMAGE_ALMANAC_CLAY_BORDER != nullptr) DrawImageBox(g, rect, IMAGE_ALMANAC_CLAY_BORDER, true);
        // Set after the box is drawn, so only the icon of a held tool pulses. Tool 6 is held as
        // cursor type 9.
        if (IsAnyTouchHolding(static_cast<CursorType>(tool + kCursorOfSlot), false)) {
            g->SetColorizeImages(true);
            g->SetColor(GetPulseGrey(state.mainCounter, kPulsePeriod));
        }
        const int32_t ix = rect.x + 5 * kLayoutUnit;
        const int32_t iy = rect.y + 5 * kLayoutUnit;
        switch (static_cast<HitKind>(tool)) {
            case HitKind::WateringCan: {
                Kavo::Image* can = garden != nullptr && garden->IsGoldenCanOwned()
                                       ? IMAGE_REANIM_ZENGARDEN_WATERINGCAN1_GOLD
                                       : IMAGE_REANIM_ZENGARDEN_WATERINGCAN1;
                if (can != nullptr) g->DrawImage(can, ix + kZenToolCountOffset.x, iy + kZenToolCountOffset.y);
                break;
            }
            case HitKind::Fertilizer: {
                const int32_t stock = Stock(player, StoreItemType::FertilizerPack);
                // The grey replaces any pulse set above, so a tool that has run out stays dull
                // even while held.
                if (stock == 0) {
                    g->SetColorizeImages(true);
                    g->SetColor(Kavo::Color(96, 96, 96));
                }
                if (IMAGE_REANIM_ZENGARDEN_FERTILIZER_BAG1 != nullptr)
                    g->DrawImage(IMAGE_REANIM_ZENGARDEN_FERTILIZER_BAG1, ix, iy);
                // The tint ends with the icon, before the count is drawn.
                g->SetColorizeImages(false);
                count(stock, countX, countY, rect);
                break;
            }
            case HitKind::BugSpray: {
                const int32_t stock = Stock(player, StoreItemType::BugSprayPack);
                if (stock == 0) {
                    g->SetColorizeImages(true);
                    g->SetColor(Kavo::Color(128, 128, 128));
                }
                if (IMAGE_REANIM_ZENGARDEN_BUGSPRAY_BOTTLE_SHOP != nullptr)
                    g->DrawImage(IMAGE_REANIM_ZENGARDEN_BUGSPRAY_BOTTLE_SHOP, rect.x + kBugSprayIconOffset.x,
                                 rect.y + kBugSprayIconOffset.y);
                g->SetColorizeImages(false);
                count(stock, countX, countY, rect);
                break;
            }
            case HitKind::Phonograph:
                if (IMAGE_PHONOGRAPH != nullptr) g->DrawImage(IMAGE_PHONOGRAPH, ix, iy);
                break;
            case HitKind::Chocolate: {
                if (IMAGE_CHOCOLATE != nullptr)
                    g->DrawImage(IMAGE_CHOCOLATE, rect.x + kChocolateIconOffset.x, rect.y + kChocolateIconOffset.y);
                // The translated text serves as the format, so each translation has to accept the
                // one integer passed here.
                const std::wstring text = Kavo::FormatWString(StringTable::Translate(L"[CHOCOLATE_MULTIPLIED_X]"),
                                                              Stock(player, StoreItemType::Chocolate));
                DrawStringJustified(g, text, rect.x + countX, rect.y + countY, FONT_HOUSEOFTERROR28,
                                    Kavo::Color(255, 255, 255), TextJustify::Left);
                break;
            }
            // The slot looks empty while a plant is being carried, whether it was taken with the
            // glove or from the wheelbarrow.
            case HitKind::Glove:
                if (!IsAnyTouchHolding(CursorType::PlantFromGlove, false) &&
                    !IsAnyTouchHolding(CursorType::PlantFromWheelbarrow, false) && IMAGE_ZEN_GARDENGLOVE != nullptr) {
                    g->DrawImage(IMAGE_ZEN_GARDENGLOVE, ix, iy);
                }
                break;
            case HitKind::MoneySign:
                if (IMAGE_ZEN_MONEYSIGN != nullptr) g->DrawImage(IMAGE_ZEN_MONEYSIGN, ix, iy);
                break;
            case HitKind::Wheelbarrow:
                // Hands over the slide separately because the callee works out the slot's
                // rectangle anew, without it.
                DrawZenWheelbarrow(g, slide);
                break;
            case HitKind::NextGarden: {
                const BoardButton* menu = GetButton(BoardButtonRole::Menu);
                // The arrow hides together with the menu button. A board without that button still
                // shows it.
                if ((menu == nullptr || !menu->mHidden) && IMAGE_ZEN_NEXT_GARDEN != nullptr)
                    g->DrawImage(IMAGE_ZEN_NEXT_GARDEN, ix, iy);
                break;
            }
            default:
                break;
        }
        // Ends the pulse of a held tool; without this the next slot's box and icon would be tinted
        // too.
        g->SetColorizeImages(false);
    }
    g->SetColorizeImages(false);
    g->ClearClipRect();
}

void Board::DrawZenWheelbarrow(Kavo::Graphics* g, int32_t yOffset) {
    const Kavo::TRect<int32_t> rect = GetToolBankRect(static_cast<int32_t>(HitKind::Wheelbarrow));
    const int32_t x = rect.x;
    const int32_t y = rect.y + yOffset;
    ZenGarden* garden = app->GetZenGarden();
    const PottedPlant* plant = garden != nullptr ? garden->GetWheelbarrowPlant() : nullptr;
    // While the plant is on the cursor the barrow is drawn empty, even if the garden still reports
    // the plant as inside, so it does not appear twice.
    if (plant == nullptr || ActiveCursorType() == CursorType::PlantFromWheelbarrow) {
        if (IMAGE_ZEN_WHEELBARROW != nullptr)
            g->DrawImage(IMAGE_ZEN_WHEELBARROW, x - kWheelbarrowOffsetEmpty.x, y - kWheelbarrowOffsetEmpty.y);
        return;
    }
    if (IMAGE_ZEN_WHEELBARROW != nullptr) {
        if (static_cast<int32_t>(challenge->challengeState) == kIdleHintState) {
            g->DrawImage(IMAGE_ZEN_WHEELBARROW, x - kWheelbarrowOffsetA.x, y - kWheelbarrowOffsetA.y);
        } else {
            g->DrawImage(IMAGE_ZEN_WHEELBARROW, x - kWheelbarrowOffsetB.x, y + kWheelbarrowOffsetB.y);
        }
    }
    // Plants are drawn slightly larger as they grow: 0.43 at stage 1, 0.44 at stage 2, and 0.45 at
    // any other stage.
    const float scale = plant->stage == 1 ? 0.43f : plant->stage == 2 ? 0.44f : 0.45f;
    const auto px = static_cast<float>(x + kWheelbarrowPlantOffset.x);
    const auto py = static_cast<float>(y + kWheelbarrowPlantOffset.y);
    garden->DrawPottedPlant(g, px, py, *plant, scale, true, false);
    const auto need = garden->GetPlantNeed(*plant);
    // Need icons are drawn at half size, so their offsets from the plant are halved as well.
    const float needY = py + static_cast<float>(kPlantNeedWaterY) * kNeedIconScale;
    if (need == GardenNeed::Water) {
        if (IMAGE_WATERDROP != nullptr)
            DrawImageScaledF(g, IMAGE_WATERDROP, px + static_cast<float>(kPlantNeedWaterX) * kNeedIconScale, needY,
                             kNeedIconScale, kNeedIconScale);
    } else if (need != GardenNeed::None && IMAGE_ZEN_NEED_ICONS != nullptr) {
        // Turns the need into a column of the icon strip, with Fertilizer as 0. The offset table
        // holds three entries, so a need other than None or Water must be numbered from Fertilizer
        // to Fertilizer + 2; a new one needs its own entry.
        const int32_t cel = static_cast<int32_t>(need) - static_cast<int32_t>(GardenNeed::Fertilizer);
        const std::array<int32_t, 3> iconX = {kPlantNeedIconX2, kPlantNeedIconX3, kPlantNeedIconX4};
        DrawImageCelRowScaledF(g, IMAGE_ZEN_NEED_ICONS,
                               px + static_cast<float>(kPlantNeedWaterX + iconX[static_cast<size_t>(cel)]) *
                                        kNeedIconScale,
                               needY, cel, 0, kNeedIconScale, kNeedIconScale);
    }
}
