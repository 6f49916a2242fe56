#pragma once

#include <cstdint>
#include <string>

#include "game/objects/Plant.h"

class Board;
class FenkGameState;
struct HitResult;

namespace Kavo {
class Graphics;
}

/// One slot of the seed bank: the plant kind (or special packet) it hands out, its cost and its recharge. The
/// saved level keeps it field by field in this order as 92 bytes (`SyncSeedPacket`); the slot machine's reels
/// are three of these.
struct SeedPacket {
    static constexpr int32_t kY = 15;       // layout y within the bank
    static constexpr int32_t kWidth = 65;   // layout
    static constexpr int32_t kHeight = 90;  // layout

    // ---- The common start of every board object ----
    FenkGameState* app = nullptr;
    Board* board = nullptr;
    int32_t x = 0;  // within the bank: the slot's x
    int32_t y = kY;
    int32_t width = kWidth;
    int32_t height = kHeight;
    bool visible = true;
    int32_t row = -1;
    int32_t renderOrder = 400000;
    float drawOffsetX = 0.0f;
    float drawOffsetY = 0.0f;
    bool scalePosition = false;  // the bank places its packets itself

    // ---- The packet ----
    int32_t refreshCounter = 0;  // ticks of the running recharge done
    int32_t refreshTime = 0;     // ticks the running recharge takes
    int32_t index = -1;          // slot in the bank, 0..8
    int32_t offsetX = 0;         // the belt's slide towards the slot, layout pixels
    SeedType packetType = SeedType::None;
    SeedType imitaterType = SeedType::None;
    int32_t reelSpinCountdown = 0;  // ticks
    SeedType reelNextSeed = SeedType::None;
    float reelPosition = 0.0f;  // 0 the shown kind .. 1 the next
    bool active = true;         // ready to be taken
    bool refreshing = false;
    int32_t timesUsed = 0;

    /// The kind it plants: the copied kind of an imitater that has one.
    SeedType PlantKind() const;
    bool IsEmpty() const { return packetType == SeedType::None; }

    /// Fills the packet and starts the first recharge the mode asks for; type none changes nothing.
    void SetPacketType(SeedType type, SeedType imitated);
    /// One tick: the first-tick tutorial hook, the recharge and the reel.
    void Update();
    bool CanPickUp() const;
    /// The player touched the packet: every refusal with its buzz and advice, or the seed goes to the finger.
    void MouseDown();
    void WasPlanted();
    void Activate() { active = true; }
    void Deactivate();
    void StartSlotMachine();
    void PickSlotMachineSeed();
    /// Moves the planting tutorial on once this packet can be taken.
    void NotifyTutorial();
    bool IsHeld() const;
    /// The point (within the bank) lies on the packet; the result then names it.
    bool MouseHitTest(int32_t px, int32_t py, HitResult& result);
    /// How dark (0..255) and how far from recharged (0..1) the packet is drawn.
    void GetDrawState(int32_t& grey, float& fraction) const;

    // ---- Drawing (SeedPacketDrawing.cpp), each with the graphics translated to the packet ----
    void DrawBackground(Kavo::Graphics& g) const;
    void DrawCost(Kavo::Graphics& g) const;
    void DrawRecharge(Kavo::Graphics& g) const;

private:
    int32_t FirstRecharge() const;
    bool SunCovers(int32_t cost) const;
    bool IsLevel1Advice() const;
    void RefuseUnaffordable();
    void TakeSeed();
    void AdvanceTutorialOnPickUp();
    void SpinReel();
};

/// Draws a packet anywhere: the seed chooser, the almanac, the store and seed coins use it as the bank does.
void DrawSeedPacket(Kavo::Graphics& g, float x, float y, SeedType type, SeedType imitated, float fraction, int32_t grey,
                    bool drawCost, bool useCurrentCost, bool drawPacket, bool drawOverlay);
/// A packet's cost as it is printed: a thousand is "1k".
std::wstring FormatPacketCost(int32_t cost);
/// One picture of a slot-machine reel, scaled from its top left.
void DrawReelPicture(Kavo::Graphics& g, float x, float y, SeedType type, SeedType imitated, int32_t grey, float scale);
