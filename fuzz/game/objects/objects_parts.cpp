// The zombie, plant and projectile pools of a saved level over any bytes: every record is checked as it is read,
// and a board that took them is written out again and updated once without reading past anything.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/app/FenkGameState.h"
#include "game/app/SavedGameSync.h"
#include "game/board/Board.h"
#include "game/objects/ObjectsSaved.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte picks the layout: a file without the zombies' mallet countdowns, an older one, or the present.
    const int32_t versions[] = {22, 25, 28};
    const int32_t version = versions[data[0] % 3];
    FenkGameState state;
    BoardCarry carry;
    Board board(state, carry);
    SavedGameSync sync(std::vector<uint8_t>(data + 1, data + size));
    SyncZombiePool(sync, board, version);
    SyncPlantPool(sync, board, version);
    SyncProjectilePool(sync, board, version);
    if (sync.HasFailed()) return 0;
    if (board.zombies.LiveCount() > Board::kZombieCapacity || board.plants.LiveCount() > Board::kPlantCapacity ||
        board.projectiles.LiveCount() > Board::kProjectileCapacity) {
        __builtin_trap();
    }
    SavedGameSync again;
    SyncZombiePool(again, board, version);
    SyncPlantPool(again, board, version);
    SyncProjectilePool(again, board, version);
    // What was read is sound enough to act on: one tick of every object.
    state.mGameScene = GameScene::Playing;
    for (Zombie& zombie : board.zombies.Live()) zombie.Update();
    for (Plant& plant : board.plants.Live()) plant.Update();
    for (Projectile& projectile : board.projectiles.Live()) projectile.Update();
    return 0;
}
