// The level flow's parts of a saved level over any bytes: the seed bank, the mode rules and the music are checked
// as they are read, and what was taken is written out again and stays within its ranges.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/app/FenkGameState.h"
#include "game/app/SavedGameSync.h"
#include "game/board/Board.h"
#include "game/modes/GameMusic.h"
#include "game/modes/SavedModes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte picks the layout: a file of version 22, 25 or the present one.
    const int32_t versions[] = {22, 25, 28, 28};
    const int32_t version = versions[data[0] & 3];
    FenkGameState state;
    BoardCarry carry;
    Board board(state, carry);
    SavedGameSync sync(std::vector<uint8_t>(data + 1, data + size));
    SyncModeParts(sync, board, *state.mMusic, version);
    if (sync.HasFailed()) return 0;
    const SeedBank& bank = *board.seedBank;
    if (bank.numPackets < 0 || bank.numPackets > SeedBank::kPacketSlots) __builtin_trap();
    for (const SeedPacket& packet : bank.seedPackets) {
        if (packet.index < -1 || packet.index >= SeedBank::kPacketSlots) __builtin_trap();
    }
    SavedGameSync again;
    SyncModeParts(again, board, *state.mMusic, 28);
    if (again.GetBytes().size() != 4 + kSeedBankBytes + 4 + kChallengeBytes + 4 + kGameMusicBytes) __builtin_trap();
    return 0;
}
