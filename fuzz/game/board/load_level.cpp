// A saved level's body over any bytes behind a valid header, read into a fresh board as the resume does: it either
// loads, and writes out again, or fails without a crash and without anything of the discarded board playing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/game/app/MemoryPlayerFiles.h"
#include "game/app/FenkGameState.h"
#include "game/app/SavedGameSync.h"
#include "game/app/SavedLevel.h"
#include "game/board/Board.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The header: its length, the magic, the data version (the first byte picks an older or the present one) and
    // a stamp.
    if (size < 1) return 0;
    const uint8_t version = (data[0] & 1) != 0 ? 22 : 28;
    const std::string name = "userdata/game1_0.dat";
    MemoryPlayerFiles files;
    std::vector<uint8_t>& bytes = files.files[name];
    bytes = {12, 0, 0, 0, 0xAD, 0xDE, 0xED, 0xFE, version, 0, 0, 0, 0, 0, 0, 0};
    bytes.insert(bytes.end(), data + 1, data + size);
    FenkGameState state;
    BoardCarry carry;
    int32_t sounds = 0;
    carry.playSample = [&sounds](int32_t) { ++sounds; };
    Board board(state, carry);
    const bool loaded = LoadSavedGame(board, files, name);
    if (!loaded && (sounds != 0 || state.mGameScene == GameScene::Playing)) __builtin_trap();
    if (loaded) WriteSavedGame(board, files, name, 28);
    return 0;
}
