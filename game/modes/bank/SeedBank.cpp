/*
 * Keeps the row of seed packets at the board's edge, both as an ordinary bank and as a conveyor
 * belt. UpdateWidth takes the packet count and slot positions from the board, and most loops here
 * run only over that count. On a belt the filled slots stay packed from slot 0, so the first empty
 * one marks the end: AddConveyorSeed fills it, RemoveConveyorSeed closes the gap and
 * UpdateConveyorMotion slides packets towards their resting places.
 */
#include "game/modes/bank/SeedBank.h"

#include <algorithm>
#include <limits>

#include "framework/graphics/Image.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "generated/resources/ResourceHandles.h"

namespace {

constexpr int32_t kLayoutScreenHeight = 768;
constexpr int32_t kHitRightMargin = 5;
/// Saved levels of data version 25 and older number the special packets from here one lower.
constexpr int32_t kFirstMovedSeedType = 54;

// The sun bank's picture in layout pixels.
int32_t SunBankWidth() {
    // Without a loaded picture the width counts as 0, so the bank is then only as wide as the
    // board's extra width.
    return IMAGE_SUNBANK != nullptr ? UnscaleByArtScale(IMAGE_SUNBANK->GetWidth()) : 0;
}
int32_t SunBankHeight() {
    return IMAGE_SUNBANK != nullptr ? UnscaleByArtScale(IMAGE_SUNBANK->GetHeight()) : 0;
}

}  // namespace

SeedBank::SeedBank(FenkGameState* application, Board* owner) : app(application), board(owner) {
    height = kLayoutScreenHeight;
    // Height was set to the same constant just above, so the offset starts at 0.
    screenHeightOffset = height - kLayoutScreenHeight;
    conveyorPixelsPerStep = kArtScale > 1.0f ? 2 : 1;
    for (SeedPacket& packet : seedPackets) {
        packet.app = application;
        packet.board = owner;
    }
}

void SeedBank::UpdateWidth() {
    // The clamp keeps each loop over numPackets inside the fixed array, whatever count the board
    // reports.
    numPackets = std::clamp(board->GetPacketCount(), 0, kPacketSlots);
    width = SunBankWidth() + board->GetSeedBankExtraWidth();
    for (int32_t i = 0; i < numPackets; ++i) seedPackets[static_cast<size_t>(i)].x = Board::GetSeedBankSlotX(i);
}

bool SeedBank::ContainsPoint(int32_t px, int32_t py) const {
    // Left and top edges count as inside, right and bottom do not: with x 10 and width 100, px 109
    // is in and 110 is out.
    return px >= x && px < x + width && py >= y && py < y + height;
}

bool SeedBank::MouseHitTest(int32_t px, int32_t py, HitResult& result) {
    // Packets are tested in coordinates relative to the bank. With a width of 500, a point more
    // than 495 from the left edge hits no packet.
    if (px - x <= width - kHitRightMargin) {
        for (int32_t i = 0; i < numPackets; ++i) {
            if (seedPackets[static_cast<size_t>(i)].MouseHitTest(px - x, py - y, result)) return true;
        }
    }
    result = HitResult{};
    return false;
}

int32_t SeedBank::CountHeldPackets() const {
    int32_t held = 0;
    for (int32_t i = 0; i < numPackets; ++i) {
        if (seedPackets[static_cast<size_t>(i)].IsHeld()) ++held;
    }
    return held;
}

int32_t SeedBank::CountConveyorPackets() const {
    for (int32_t i = 0; i < numPackets; ++i) {
        if (seedPackets[static_cast<size_t>(i)].IsEmpty()) return i;
    }
    return numPackets;
}

int32_t SeedBank::CountPacketsOfType(SeedType type) const {
    // Looks through the whole array, including slots past numPackets, unlike the other counts.
    return static_cast<int32_t>(
        std::ranges::count_if(seedPackets, [type](const SeedPacket& packet) { return packet.packetType == type; }));
}

void SeedBank::AddConveyorSeed(SeedType type) {
    const int32_t slot = CountConveyorPackets();
    // A full belt drops the new seed without any sign to the caller.
    if (slot >= numPackets) return;
    SeedPacket& packet = seedPackets[static_cast<size_t>(slot)];
    packet.packetType = type;
    packet.refreshCounter = 0;
    packet.refreshTime = 0;
    packet.refreshing = false;
    packet.active = true;
    // offsetX is the distance left to the packet's own slot, so later slots start with less. With
    // an entry of 500 and a width of 50, slot 3 starts at 350; if the packet ahead still has 400
    // to go, the new one queues behind it at 400 plus the gap.
    packet.offsetX = kBeltEntryX - slot * SeedPacket::kWidth;
    if (slot >= 1) {
        const SeedPacket& previous = seedPackets[static_cast<size_t>(slot - 1)];
        if (packet.offsetX < previous.offsetX) packet.offsetX = previous.offsetX + kBeltQueueGap;
    }
}

void SeedBank::RemoveConveyorSeed(int32_t slot) {
    // Fingers holding packets behind it follow their packets down a slot first.
    for (BoardTouch& touch : board->touches) {
        HeldItemCursor& cursor = touch.cursor;
        // Removing slot 2 turns a held index of 4 into 3; an index equal to the removed slot is
        // left alone.
        if (cursor.cursorType == CursorType::PlantFromBank && cursor.packetIndex > slot) --cursor.packetIndex;
    }
    for (int32_t i = std::max(slot, 0); i < numPackets; ++i) {
        SeedPacket& packet = seedPackets[static_cast<size_t>(i)];
        if (packet.IsEmpty()) break;
        // The last slot has no successor to copy, so it is emptied here; elsewhere an empty
        // successor is copied in and ends the loop on the next pass.
        if (i == numPackets - 1) {
            packet.packetType = SeedType::None;
            packet.offsetX = 0;
        } else {
            const SeedPacket& next = seedPackets[static_cast<size_t>(i + 1)];
            packet.packetType = next.packetType;
            // The extra packet width makes up for the move to a lower slot, so the packet slides
            // on rather than jumping: one at rest with offset 0 gets a full width to travel.
            packet.offsetX = next.offsetX + SeedPacket::kWidth;
        }
        packet.refreshCounter = 0;
        packet.refreshTime = 0;
        packet.refreshing = false;
        packet.active = true;
    }
}

void SeedBank::UpdateConveyorMotion() {
    ++conveyorBeltCounter;
    // Packets move one unit on each multiple of BeltStepTicks and stop at 0.
    if (conveyorBeltCounter % BeltStepTicks() != 0) return;
    for (int32_t i = 0; i < numPackets; ++i) {
        SeedPacket& packet = seedPackets[static_cast<size_t>(i)];
        if (packet.offsetX > 0) packet.offsetX = std::max(packet.offsetX - 1, 0);
    }
}

void SeedBank::ResetAfterRound() {
    for (SeedPacket& packet : seedPackets) {
        // Stops at the first empty slot, so packets must be filled without gaps to be reached.
        if (packet.IsEmpty()) break;
        if (!packet.refreshing) continue;
        packet.refreshCounter = 0;
        packet.refreshing = false;
        packet.Activate();
        packet.NotifyTutorial();
    }
}

void SeedBank::FixUpAfterLoad() {
    app = board->app;
    for (int32_t i = 0; i < numPackets; ++i) {
        SeedPacket& packet = seedPackets[static_cast<size_t>(i)];
        packet.app = app;
        packet.board = board;
        // Widened: a damaged file's place must not overflow (the checks on reading refuse it afterwards).
        packet.x = static_cast<int32_t>(int64_t{x} + Board::GetSeedBankSlotX(i));
        packet.y = static_cast<int32_t>(int64_t{y} + SeedPacket::kY);
        packet.width = SeedPacket::kWidth;
        packet.height = SeedPacket::kHeight;
        // The special packets from 54 on moved up by one; a damaged file's type past them all stays, to be refused.
        const int32_t type = static_cast<int32_t>(packet.packetType);
        if (type >= kFirstMovedSeedType && type < std::numeric_limits<int32_t>::max()) {
            packet.packetType = static_cast<SeedType>(static_cast<int32_t>(packet.packetType) + 1);
        }
    }
    UpdateWidth();
    if (app->HasFixedSeedSelection()) Move(2, -SunBankHeight());
}
