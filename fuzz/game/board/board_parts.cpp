// The board's parts of a saved level over any bytes: the board block, the mower pool and the grid item pool are
// checked as they are read, and a board that took them is written out again without reading past anything.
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
    SyncBoardBlock(sync, board, version);
    SyncFenkMowerPool(sync, board, version);
    SyncGridItemPool(sync, board, version);
    if (sync.HasFailed()) return 0;
    if (board.mowers.LiveCount() > Board::kMowerCapacity || board.gridItems.LiveCount() > Board::kGridItemCapacity) {
        __builtin_trap();
    }
    SavedGameSync again;
    SyncBoardBlock(again, board, version);
    SyncFenkMowerPool(again, board, version);
    SyncGridItemPool(again, board, version);
    return 0;
}
