#pragma once

#include <vector>

#include "framework/foundation/Touch.h"
#include "game/board/Board.h"
#include "tests/game/board/BoardFixture.h"

namespace fenk_test {

/// A board in play with the sounds it plays recorded, and fingers that touch it at board points.
class PlayingBoard : public BoardFixture {
public:
    PlayingBoard() {
        carry.playSample = [this](int32_t sound) { sounds.push_back(sound); };
        carry.playFoley = [this](Foley kind) { foley.push_back(kind); };
        state.mGameScene = GameScene::Playing;
    }

    /// A level in play with its bank in place and the packets given.
    Board& Level(GameMode mode, int32_t level, std::vector<SeedType> seeds, int32_t sun = 500) {
        Board& board = Make(mode, level);
        board.state.level = level;
        board.state.levelTime = 100;  // past the first play tick
        board.state.sun = sun;
        SeedBank& bank = *board.seedBank;
        bank.numPackets = static_cast<int32_t>(seeds.size());
        for (size_t i = 0; i < SeedBank::kPacketSlots; ++i) {
            SeedPacket& packet = bank.seedPackets[i];
            packet.index = static_cast<int32_t>(i);
            packet.x = Board::GetSeedBankSlotX(static_cast<int32_t>(i));
            if (i < seeds.size()) packet.SetPacketType(seeds[i], SeedType::None);
        }
        bank.Move(board.GetSeedBankX(), 0);
        bank.width = Board::GetSeedBankSlotX(SeedBank::kPacketSlots);  // the sun bank's picture, which tests lack
        return board;
    }
    SeedPacket& Packet(size_t slot) { return board->seedBank->seedPackets[slot]; }
    /// A board point on the packet of the slot.
    int32_t PacketX(size_t slot) { return board->seedBank->x + Packet(slot).x + 10; }
    static constexpr int32_t kPacketY = SeedPacket::kY + 10;

    static Kavo::Touch Finger(uint32_t id, int32_t x, int32_t y) {
        Kavo::Touch touch;
        touch.mPlatformTouch = id;
        touch.mX = x;
        touch.mY = y;
        return touch;
    }
    void TouchPacket(uint32_t finger, size_t slot) { board->TouchBegan(Finger(finger, PacketX(slot), kPacketY)); }
    void Tick(SeedPacket& packet, int32_t ticks) {
        for (int32_t i = 0; i < ticks; ++i) packet.Update();
    }

    std::vector<int32_t> sounds;
    std::vector<Foley> foley;
};

}  // namespace fenk_test
