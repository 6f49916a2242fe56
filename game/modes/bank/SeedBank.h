#pragma once

#include <array>
#include <cstdint>

#include "game/modes/bank/SeedPacket.h"

/// The strip at the top of the board: the sun counter and up to nine packets; on conveyor-belt levels a moving
/// belt of free packets, in the slot machine its first three packets are the reels. The board owns one for the
/// level; the saved level keeps it field by field as 896 bytes (`SyncSeedBank`).
struct SeedBank {
    static constexpr int32_t kPacketSlots = 9;
    static constexpr int32_t kConstructedWidth = 62;  // fixed, not scaled
    static constexpr int32_t kBeltEntryX = 613;       // fixed, not scaled
    static constexpr int32_t kBeltQueueGap = 40;      // fixed, not scaled

    SeedBank(FenkGameState* application, Board* owner);

    // ---- The common start of every board object ----
    FenkGameState* app = nullptr;
    Board* board = nullptr;
    int32_t x = 0;  // on the board
    int32_t y = 0;  // negative while hidden above the screen
    int32_t width = kConstructedWidth;
    int32_t height = 768;
    bool visible = true;
    int32_t row = -1;
    int32_t renderOrder = 400000;
    float drawOffsetX = 0.0f;
    float drawOffsetY = 0.0f;
    bool scalePosition = false;

    // ---- The bank ----
    int32_t numPackets = 0;
    std::array<SeedPacket, kPacketSlots> seedPackets{};
    int32_t packetGrey = 255;  // the packets' grey outside play; the intro fades it to 128
    int32_t conveyorBeltCounter = 0;
    int32_t screenHeightOffset = 0;
    int32_t conveyorPixelsPerStep = 1;  // 4 / the belt step

    /// The packet count from the board, the bank's width and each packet's slot x.
    void UpdateWidth();
    void Move(int32_t newX, int32_t newY) {
        x = newX;
        y = newY;
    }
    bool ContainsPoint(int32_t px, int32_t py) const;
    /// The packet under a board point, in slot order.
    bool MouseHitTest(int32_t px, int32_t py, HitResult& result);
    /// Packets whose seed a finger holds.
    int32_t CountHeldPackets() const;

    // ---- The conveyor belt ----
    void AddConveyorSeed(SeedType type);
    /// Takes a planted packet off the belt; the packets behind it keep their drawn place and slide on.
    void RemoveConveyorSeed(int32_t slot);
    /// The first empty slot, or `numPackets` when none is empty.
    int32_t CountConveyorPackets() const;
    int32_t CountPacketsOfType(SeedType type) const;
    void UpdateConveyorMotion();
    /// Ticks between belt steps: 4 with the 1x art, 2 with the 2x art.
    int32_t BeltStepTicks() const { return 4 / conveyorPixelsPerStep; }

    /// Ends every recharge at once: a survival or last-stand stage was won.
    void ResetAfterRound();
    void Draw(Kavo::Graphics& g);
    /// Turns a bank read from an older saved level into the current form.
    void FixUpAfterLoad();

private:
    void DrawSunCount(Kavo::Graphics& g) const;
    void DrawBelt(Kavo::Graphics& g) const;
    void DrawSunBank(Kavo::Graphics& g) const;
};
