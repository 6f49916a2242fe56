// The coin pool of a saved level over any bytes: every coin it takes passes the reader's checks, its award seed is
// settled as a load settles it, and the pool is written out again without reading past anything.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/app/FenkGameState.h"
#include "game/app/SavedGameSync.h"
#include "game/board/Board.h"
#include "game/board/BoardSaved.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte picks the layout: an older file's or the present one.
    const int32_t version = (data[0] & 1) != 0 ? 22 : 28;
    FenkGameState state;
    BoardCarry carry;
    Board board(state, carry);
    SavedGameSync sync(std::vector<uint8_t>(data + 1, data + size));
    SyncCoinPool(sync, board, version);
    if (sync.HasFailed()) {
        if (board.coins.LiveCount() != 0) __builtin_trap();
        return 0;
    }
    if (board.coins.LiveCount() > Board::kCoinCapacity) __builtin_trap();
    for (Coin& coin : board.coins.Allocated()) {
        const auto type = static_cast<int32_t>(coin.coinType);
        const auto motion = static_cast<int32_t>(coin.coinMotion);
        if (type < 0 || type > kCoinTypeLast || motion < 0 || motion > kCoinMotionLast) __builtin_trap();
        if (coin.board != &board) __builtin_trap();
        coin.FixAfterLoad();
    }
    SavedGameSync again;
    SyncCoinPool(again, board, 28);
    return 0;
}
