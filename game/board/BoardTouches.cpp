/*
 * Tracks the fingers on the board and decides what lies under a point. A slot in touches is free
 * while its touchId is 0, and touchCount follows the ids as they are set and cleared. A slot also
 * carries a cursor with the item that finger holds, and activeTouch picks the one the hit tests go
 * by. MouseHitTest asks its targets in a fixed order and the first match wins, so moving a test
 * changes what a tap on overlapping things does.
 */
#include <algorithm>
#include <cmath>

#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"

namespace {

/// A pumpkin's rim answers between these distances from its middle, below its top quarter.
constexpr float kPumpkinRimInner = 25.0f;
constexpr float kPumpkinRimOuter = 50.0f;
constexpr int32_t kPumpkinRimTop = 25;
constexpr float kCoffeeBeanRadius = 15.0f;
constexpr int32_t kPlantMiddle = 40;

}  // namespace

// Takes the first free slot and returns null when none is left. It does not look for the id first:
// adding the same finger twice fills two slots, FindTouch then returns the earlier one, and
// RemoveTouch frees both.
BoardTouch* Board::AddTouch(const Kavo::Touch& touch) {
    if (touch.mPlatformTouch == 0) return nullptr;
    for (BoardTouch& slot : touches) {
        if (slot.touchId != 0) continue;
        slot.touchId = static_cast<int32_t>(touch.mPlatformTouch);
        ++touchCount;
        return &slot;
    }
    return nullptr;
}

BoardTouch* Board::FindTouch(const Kavo::Touch& touch) {
    // Free slots hold id 0, so without this test a touch with id 0 would match a free slot.
    if (touch.mPlatformTouch == 0) return nullptr;
    for (BoardTouch& slot : touches) {
        if (slot.touchId == static_cast<int32_t>(touch.mPlatformTouch)) return &slot;
    }
    return nullptr;
}

void Board::RemoveTouch(const Kavo::Touch& touch) {
    if (touch.mPlatformTouch == 0) return;
    for (BoardTouch& slot : touches) {
        if (slot.touchId != static_cast<int32_t>(touch.mPlatformTouch)) continue;
        // The id alone is cleared. The slot's cursor stays as it is, and CountHeldItems, which
        // goes by cursors and not ids, still counts whatever it holds.
        slot.touchId = 0;
        --touchCount;
    }
}

void Board::ClearTouches() {
    for (BoardTouch& slot : touches) slot.touchId = 0;
    touchCount = 0;
}

int32_t Board::CountHeldItems() const {
    int32_t count = 0;
    for (const BoardTouch& slot : touches) {
        if (slot.cursor.cursorType != CursorType::Normal) ++count;
    }
    return count;
}

bool Board::IsHoldingShovel() const {
    return std::ranges::any_of(touches,
                               [](const BoardTouch& slot) { return slot.cursor.cursorType == CursorType::Shovel; });
}

HeldItemCursor* Board::ActiveCursor() const {
    return activeTouch != nullptr ? &activeTouch->cursor : nullptr;
}

CursorType Board::ActiveCursorType() const {
    return activeTouch != nullptr ? activeTouch->cursor.cursorType : CursorType::Normal;
}

int32_t Board::TouchIndex(const BoardTouch* touch) const {
    if (touch == nullptr) return -1;
    for (size_t i = 0; i < touches.size(); ++i) {
        if (&touches[i] == touch) return static_cast<int32_t>(i);
    }
    return -1;
}

bool Board::IsButtonUnder(BoardButtonRole role, int32_t x, int32_t y) const {
    const BoardButton* button = GetButton(role);
    return button != nullptr && button->IsUnder(x, y);
}

bool Board::ShovelButtonHit(int32_t x, int32_t y) const {
    if (!state.shovelShown || !CanInteract()) return false;
    const Kavo::TRect<int32_t> rect = GetShovelButtonRect();
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

bool Board::MouseHitTest(int32_t x, int32_t y, HitResult& result) {
    // The fade counts as running from 0 upward, so a negative countdown is what means no fade.
    if (state.levelFadeCountdown >= 0 || IsVaseModeFadingOut()) {
        result = HitResult{};
        return false;
    }
    if (IsButtonUnder(BoardButtonRole::Menu, x, y) && CanInteract()) {
        result.Set(HitKind::MenuButton);
        return true;
    }
    if (IsButtonUnder(BoardButtonRole::Extra, x, y) && CanInteract()) {
        result.Set(HitKind::ExtraButton);
        return true;
    }
    if (SlotMachineHit(x, y)) {
        result = HitResult{};
        result.kind = HitKind::SlotMachineHandle;
        return true;
    }
    HitResult packetHit;
    // The seed bank, like the grid, works in unscaled coordinates, while the buttons, the shovel
    // and the coins are tested with x and y as given.
    const bool onPacket = seedBank->MouseHitTest(UnscaleByArtScale(x), UnscaleByArtScale(y), packetHit);
    if (onPacket) {
        if (HeldItemCursor* cursor = ActiveCursor(); cursor != nullptr) {
            const CursorType held = cursor->cursorType;
            if (held == CursorType::PlantFromBank) {
                // Tapping the held packet only puts its seed back.
                const bool samePacket = cursor->packetIndex == packetHit.packet->index;
                // A finger holding a seed lets go of it on any packet. On its own packet the tap
                // ends here, with an empty result but true returned. On another packet the search
                // goes on, and the packet test further down can still pick the new one.
                ClearCursorAndRelease();
                if (samePacket) {
                    result = HitResult{};
                    return true;
                }
            } else if (held == CursorType::Normal || held == CursorType::Shovel || held == CursorType::Mallet ||
                       held == CursorType::CobCannonTarget) {
                result = packetHit;
                return true;
            }
        }
    }
    if (ShovelButtonHit(x, y)) {
        result.Set(HitKind::Shovel);
        return true;
    }
    if (CoinHitTest(x, y, result) != nullptr) return true;
    if (ZenGardenHitTest(x, y, result)) return true;
    if (PlantHitTest(x, y, result)) return true;
    if (onPacket) {
        // The cursor is asked for again because the release above may have changed it. Here the
        // packet yields to the shovel, coins, garden and plants tested before it.
        const CursorType held = ActiveCursorType();
        if (ActiveCursor() != nullptr && (held == CursorType::Normal || held == CursorType::CobCannonTarget)) {
            result = packetHit;
            return true;
        }
    }
    if (ShovelButtonHit(x, y)) {
        result.Set(HitKind::Shovel);
        return true;
    }
    if (app->IsScaryPotterLevel() && app->mGameScene == GameScene::Playing && !app->IsDialogOpen(kGameOverDialogId) &&
        !app->IsDialogOpen(kContinueDialogId)) {
        const int32_t ux = UnscaleByArtScale(x);
        const int32_t uy = UnscaleByArtScale(y);
        GridItem* vase = GetVaseAt(PixelToGridX(ux, uy), PixelToGridY(ux, uy));
        if (vase != nullptr) {
            result.gridItem = vase;
            result.kind = HitKind::Vase;
            return true;
        }
    }
    if (SlotMachineHit(x, y)) {
        result = HitResult{};
        result.kind = HitKind::SlotMachineHandle;
        return true;
    }
    result = HitResult{};
    return false;
}

bool Board::SlotMachineHit(int32_t x, int32_t y) const {
    if (!app->IsSlotMachine() || challenge->challengeState != ChallengeState::Normal || IsLevelEnding()) return false;
    const std::array<int32_t, 4> rect = challenge->SlotMachineHitRect();
    const int32_t ux = UnscaleByArtScale(x);
    const int32_t uy = UnscaleByArtScale(y);
    return ux >= rect[0] && ux < rect[0] + rect[2] && uy >= rect[1] && uy < rect[1] + rect[3];
}

bool Board::PlantHitTest(int32_t x, int32_t y, HitResult& result) const {
    const CursorType held = ActiveCursorType();
    // With these two in hand a tap passes through plants, and MouseHitTest goes on to its later
    // targets.
    if (held == CursorType::Mallet || held == CursorType::CobCannonTarget) return false;
    const int32_t ux = UnscaleByArtScale(x);
    const int32_t uy = UnscaleByArtScale(y);
    Plant* plant = SpecialPlantHitTest(ux, uy);
    if (plant == nullptr) {
        const int32_t column = PixelToGridX(ux, uy);
        const int32_t row = PixelToGridY(ux, uy);
        if (app->mGameMode == GameMode::ZenGarden) {
            plant = GetTopPlantAt(column, row, TopPlant::ZenToolOrder);
        } else {
            plant = GetTopPlantAt(column, row, TopPlant::DiggingOrder);
            // A pumpkin answers through SpecialPlantHitTest. If that missed and the digging order
            // yields just the pad or pot beneath, the tap hits nothing rather than the plant under
            // the pumpkin.
            const bool underLayer =
                plant != nullptr && (plant->seedType == SeedType::LILYPAD || plant->seedType == SeedType::FLOWERPOT);
            if (underLayer && GetTopPlantAt(column, row, TopPlant::OnlyPumpkin) != nullptr) plant = nullptr;
        }
    }
    if (plant == nullptr) return false;
    result.plant = plant;
    result.kind = HitKind::Plant;
    return true;
}

// Finds pumpkins and coffee beans by distance instead of by grid cell. A pumpkin at (100, 200) has
// its middle at (140, 240). A tap at (140, 270) is 30 away and hits. One at (140, 250) is 10 away
// and hits only if no normal plant stands inside. One at (140, 210) is 30 away but not below 225,
// so it misses.
Plant* Board::SpecialPlantHitTest(int32_t x, int32_t y) const {
    const auto distance = [x, y](float cx, float cy) {
        return std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy);
    };
    for (Plant& plant : plants.Live()) {
        const float middleX = static_cast<float>(plant.x + kPlantMiddle);
        if (plant.seedType == SeedType::PUMPKINSHELL) {
            const bool occupied = GetTopPlantAt(plant.column, plant.row, TopPlant::OnlyNormalPosition) != nullptr;
            const float d = distance(middleX, static_cast<float>(plant.y + kPlantMiddle));
            if (d >= (occupied ? kPumpkinRimInner : 0.0f) && d <= kPumpkinRimOuter && y > plant.y + kPumpkinRimTop) {
                return &plant;
            }
        } else if (plant.seedType == SeedType::INSTANT_COFFEE) {
            // The bean is measured from the middle of the plant's top edge, not from its centre:
            // at (100, 200) a tap at (140, 214) hits and one at (140, 215) does not.
            if (distance(middleX, static_cast<float>(plant.y)) < kCoffeeBeanRadius) return &plant;
        }
    }
    return nullptr;
}
