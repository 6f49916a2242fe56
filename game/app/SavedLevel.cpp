/*
 * Carries a board through a saved-level sync and settles the board, the seed bank and the scene
 * after a load. SyncSavedLevelBody serves both directions, so its order of calls is the body's
 * layout in the file. Loading runs header, body and trailer before it looks at the failure state,
 * because the trailer can still refuse the file. The fix-up and both moves then follow in either
 * case, while the scene changes only on success.
 */
#include "game/app/SavedLevel.h"

#include "game/app/FenkGameState.h"
#include "game/app/PlayerFiles.h"
#include "game/app/SavedEffects.h"
#include "game/app/SavedGameSync.h"
#include "game/board/Board.h"
#include "game/board/BoardSaved.h"
#include "game/engine/EffectSystem.h"
#include "game/modes/GameMusic.h"
#include "game/modes/SavedModes.h"
#include "game/modes/bank/SeedBank.h"
#include "game/objects/ObjectsSaved.h"

bool SyncSavedLevelBody(SavedGameSync& sync, Board& board, int32_t fileVersion) {
    SyncBoardBlock(sync, board, fileVersion);
    SyncZombiePool(sync, board, fileVersion);
    SyncPlantPool(sync, board, fileVersion);
    SyncProjectilePool(sync, board, fileVersion);
    SyncCoinPool(sync, board, fileVersion);
    SyncFenkMowerPool(sync, board, fileVersion);
    SyncGridItemPool(sync, board, fileVersion);
    // The answer is kept because a later part can still fail, and LoadSavedGame must then know
    // whether there are effects to free.
    const bool effectsRead = SyncEffectParts(sync, EffectSystem::Current(), fileVersion);
    SyncMessageWidget(sync, board, fileVersion);
    SyncModeParts(sync, board, *board.app->mMusic, fileVersion);
    return effectsRead;
}

bool WriteSavedGame(Board& board, PlayerFiles& files, const std::string& name, int32_t dataVersion) {
    return WriteSavedGameFile(files, name, dataVersion, [&board](SavedGameSync& sync, int32_t fileVersion) {
        // A writer reads no effects, so the answer is dropped.
        SyncSavedLevelBody(sync, board, fileVersion);
    });
}

bool LoadSavedGame(Board& board, PlayerFiles& files, const std::string& name) {
    if (!IsSavedGameFileName(name)) return false;
    std::vector<uint8_t> bytes;
    if (!files.Read(name, &bytes)) return false;
    SavedGameSync sync(std::move(bytes));
    int32_t version = 0;
    if (!sync.SyncHeader(version)) return false;
    const bool effectsRead = SyncSavedLevelBody(sync, board, version);
    sync.SyncTrailer();
    const bool failed = sync.HasFailed();
    board.FixUpAfterLoad(failed);
    board.Move(-board.GetRestCameraX(), 0);
    board.seedBank->Move(board.GetSeedBankX(), 0);
    if (failed) {
        // What was read of a refused file's effects would otherwise play on, half linked and owned by nobody.
        if (effectsRead) EffectSystem::Current()->FreeAll();
        return false;
    }
    board.app->mGameScene = GameScene::Playing;
    board.FixMalletTutorialAfterLoad();
    return true;
}
