/*
 * Saves boards in the middle of play, loads the bytes into fresh boards and demands that both
 * match byte for byte, at once and after running on. MidLevel builds the usual board; ObjectPools
 * and BlockWithoutTimers turn a board into bytes for comparing. Runs that are compared start from
 * the same seed, since the boards share one random generator, and effects are looked up in
 * whichever EffectSystem is current. The DamagedFile tests cut or alter a saved file and check
 * that a refused load leaves the profile, the file and the scene as they should be.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/foundation/Log.h"
#include "framework/foundation/Random.h"
#include "game/app/PlayerFiles.h"
#include "game/app/PlayerProfile.h"
#include "game/app/SavedGameSync.h"
#include "game/app/SavedLevel.h"
#include "game/board/BoardSaved.h"
#include "game/engine/EffectRandom.h"
#include "game/engine/EffectSystem.h"
#include "game/modes/GameMusic.h"
#include "game/objects/ObjectsSaved.h"
#include "tests/game/board/BoardFixture.h"
#include "tests/game/engine/effects/EffectFixtures.h"

namespace {

using fenk_test::BoardFixture;

// The name under which the adventure boards here are saved; tests of other modes ask the board for
// its name instead.
const std::string kAdventureFile = "userdata/game7_0.dat";

/// The zombie, plant, projectile and coin pools as a file keeps them.
std::vector<uint8_t> ObjectPools(Board& board) {
    // A sync made without bytes writes, and one made from bytes reads, through the same functions.
    // The 28 is the file version, seen as 0x1C in the header. The pools follow each other as in a
    // file, so the size of the result can also serve to find what comes after them.
    SavedGameSync sync;
    SyncZombiePool(sync, board, 28);
    SyncPlantPool(sync, board, 28);
    SyncProjectilePool(sync, board, 28);
    SyncCoinPool(sync, board, 28);
    return sync.GetBytes();
}

/// The board block as a file keeps it, with the four frame timers that a load resets taken out.
std::vector<uint8_t> BlockWithoutTimers(Board& board) {
    // The timers are zeroed in the board itself because the sync works on the live block; the copy
    // puts them back, so the board comes out unchanged.
    BoardState saved = board.state;
    board.state.resumeTimeMs = board.state.lastDrawTimeMs = board.state.drawCount = board.state.lastDrawCount = 0;
    SavedGameSync sync;
    SyncBoardBlock(sync, board, 28);
    board.state = saved;
    return sync.GetBytes();
}

class BoardSaveGame : public ::testing::Test, public BoardFixture {
protected:
    Board& Play(GameMode mode = GameMode::Adventure, int32_t level = 12) {
        Board& board = Start(mode, level, 1);
        board.PlaceFenkMowers();
        state.mGameScene = GameScene::Playing;
        return board;
    }
    /// A board of the middle of a level: its sun, a mower set off, a gravestone, a banner text, a wave in play, a
    /// peashooter and a zombie walking at it.
    Board& MidLevel() {
        Board& board = Play(GameMode::Adventure, 12);
        board.NewPlant(2, 2, SeedType::PEASHOOTER, SeedType::None);
        board.AddZombieInRow(ZombieType::ZOMBIE, 2, 4);
        board.state.sun = 325;
        board.state.currentWave = 4;
        board.state.levelTime = 4321;
        // Set off before the 30 ticks below, so it is saved in mid drive; at 3.33 pixels a tick at
        // most it has moved less than 100 pixels and is still on the lawn.
        board.GetFenkMowerInRow(1)->MowDown(nullptr);
        board.AddGraveStone(6, 3);
        board.DisplayAdvice(L"[ADVICE_HUGE_WAVE]", MessageStyle::HugeWave, 41);
        board.AddCoin(300, 100, CoinType::Sun, CoinMotion::FromSky);
        board.AddCoin(500, 300, CoinType::Gold, CoinMotion::Coin);
        // Steps the objects alone, not the whole board update, so they are caught in motion while
        // the level around them stays as set above.
        for (int32_t t = 0; t < 30; ++t) {
            board.UpdateGameObjects();
            board.RemoveDeadObjects();
        }
        return board;
    }
};

TEST_F(BoardSaveGame, ALevelSavedWhilePlayingLoadsIntoANewBoardAndRunsOnAlike) {
    Board& board = MidLevel();
    board.SaveGame(true);
    const std::vector<uint8_t> file = host.ReadBytes(kAdventureFile);
    ASSERT_GE(file.size(), 16u);
    // Three little-endian words: the header's length of 12, the magic 0xFEEDDEAD and the version
    // 28. The four bytes of the stamp come next and are left out, as a load accepts any value
    // there.
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 12),
              (std::vector<uint8_t>{0x0C, 0, 0, 0, 0xAD, 0xDE, 0xED, 0xFE, 0x1C, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(file.end() - 4, file.end()), (std::vector<uint8_t>{0xAD, 0xDE, 0xED, 0xFE}));

    // The second board gets a carry and a game state of its own and shares only the profile, so
    // what the load sets in it cannot come from the first board.
    BoardCarry otherCarry;
    FenkGameState other;
    other.mPlayerInfo = &profile;
    other.mGameMode = GameMode::Adventure;
    Board loaded(other, otherCarry);
    state.mBoard = &board;
    ASSERT_TRUE(loaded.LoadGame());
    EXPECT_EQ(other.mGameScene, GameScene::Playing);
    // The load starts both draw counters at 1, which is why the comparison of the blocks leaves
    // them out.
    EXPECT_EQ(loaded.state.drawCount, 1);
    EXPECT_EQ(loaded.state.lastDrawCount, 1);
    EXPECT_EQ(BlockWithoutTimers(loaded), BlockWithoutTimers(board));
    EXPECT_EQ(loaded.mowers.LiveCount(), board.mowers.LiveCount());
    EXPECT_EQ(loaded.gridItems.LiveCount(), board.gridItems.LiveCount());
    ASSERT_EQ(loaded.zombies.LiveCount(), 1u);
    ASSERT_EQ(loaded.plants.LiveCount(), 1u);
    ASSERT_EQ(loaded.coins.LiveCount(), 2u);
    // The pool bytes match for both boards, so they cannot hold a pointer to either; that the coin
    // belongs to the new board needs this separate check.
    EXPECT_EQ(loaded.coins.Live().begin()->board, &loaded);
    EXPECT_EQ(ObjectPools(loaded), ObjectPools(board));
    EXPECT_NE(loaded.GetGraveStoneAt(6, 3), nullptr);
    EXPECT_EQ(loaded.messageWidget->GetText(), board.messageWidget->GetText());

    // Run side by side from the same generator: the boards stay alike.
    Kavo::gRandom.Seed(99);
    // The boards run one after the other, each from seed 99, because taking turns would split one
    // random sequence between them. Equal bytes afterwards also mean that both drew the same
    // numbers in the same order.
    for (int32_t t = 0; t < 500; ++t) board.Update();
    Kavo::gRandom.Seed(99);
    for (int32_t t = 0; t < 500; ++t) loaded.Update();
    EXPECT_EQ(BlockWithoutTimers(loaded), BlockWithoutTimers(board));
    EXPECT_EQ(ObjectPools(loaded), ObjectPools(board));
}

TEST_F(BoardSaveGame, EveryKindOfCoinInMotionSyncsBackToItsBytesAndMovesAsTheOriginal) {
    Board& board = Play(GameMode::Adventure, 12);
    board.AddCoin(300, 60, CoinType::Sun, CoinMotion::FromSky);  // falling
    Coin& silver = *board.AddCoin(500, 300, CoinType::Silver, CoinMotion::Coin);
    // Only this coin is updated, so the sun added before it stays at the start of its fall. The
    // limit of 200 ends the loop if the coin never lands, and the next line then fails.
    for (int32_t t = 0; t < 200 && !silver.landed; ++t) silver.Update();
    ASSERT_TRUE(silver.landed);
    board.AddCoin(600, 300, CoinType::Diamond, CoinMotion::Coin)->Collect();  // in flight
    Coin& pickup = *board.AddCoin(700, 300, CoinType::UsableSeedPacket, CoinMotion::Coin);
    // A seed type set by hand, so that the field has a value of its own to carry through the
    // bytes.
    pickup.usableSeedType = SeedType::SQUASH;
    board.AddCoin(400, 250, CoinType::Trophy, CoinMotion::Coin)->Collect();  // spilling its diamond
    // Five coins were added, and the collected trophy has already spilled a diamond of its own,
    // which makes six.
    ASSERT_EQ(board.coins.LiveCount(), 6u);

    SavedGameSync writer;
    SyncCoinPool(writer, board, 28);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    FenkGameState other;
    other.mPlayerInfo = &profile;
    other.mGameMode = GameMode::Adventure;
    other.mGameScene = GameScene::Playing;
    BoardCarry otherCarry;
    Board copy(other, otherCarry);
    {
        // The reader must use up exactly what the writer made; bytes left over would mean that the
        // two directions disagree about the layout.
        SavedGameSync reader(bytes);
        SyncCoinPool(reader, copy, 28);
        ASSERT_FALSE(reader.HasFailed());
        EXPECT_EQ(reader.BytesLeft(), 0u);
    }
    // The pool was read directly, without LoadGame, so the step that completes loaded coins has to
    // be called here before they are written or updated.
    for (Coin& coin : copy.coins.Allocated()) coin.FixAfterLoad();
    SavedGameSync again;
    SyncCoinPool(again, copy, 28);
    EXPECT_EQ(again.GetBytes(), bytes);

    // Side by side from the same generator, tick by tick.
    for (int32_t t = 0; t < 300; ++t) {
        // Seeding again before each pool's turn gives both the same numbers in this tick and keeps
        // one tick's draws from shifting the next. A difference is then reported at the tick where
        // it arises.
        Kavo::gRandom.Seed(static_cast<uint32_t>(500 + t));
        for (Coin& coin : board.coins.Live()) coin.Update();
        Kavo::gRandom.Seed(static_cast<uint32_t>(500 + t));
        for (Coin& coin : copy.coins.Live()) coin.Update();
        SavedGameSync left;
        SyncCoinPool(left, board, 28);
        SavedGameSync right;
        SyncCoinPool(right, copy, 28);
        ASSERT_EQ(left.GetBytes(), right.GetBytes()) << t;
    }
}

TEST_F(BoardSaveGame, SavingPausesOrResumesTheTuneAsItsCallerAsks) {
    Board& board = MidLevel();
    GameMusic& music = *state.mMusic;
    music.currentTune = Tune::Day;
    board.SaveGame(true);
    EXPECT_TRUE(music.paused);
    // The same save with false lifts the pause that the first one left behind.
    board.SaveGame(false);
    EXPECT_FALSE(music.paused);
}

TEST_F(BoardSaveGame, ALoadedLevelShowsItsEffectsAsTheyWereAndACoinKeepsItsPicture) {
    ReanimDefinition spin;
    spin.fps = 12.0f;
    spin.frameCount = 8;
    // A moving track over 8 frames gives the gold coin a picture whose time advances, so that a
    // load which restarted it from 0 would be noticed.
    spin.tracks.push_back(effects_test::Moving("coin", 8, 2.0f));
    effects_test::Install(ReanimationType::COIN_GOLD, spin);
    // Asks for the current effect system at each call instead of holding one, so the same hook
    // serves both boards.
    auto addReanimation = [](float x, float y, int32_t order, ReanimationType type, bool) {
        return EffectSystem::Current()->mReanimationHolder.AllocReanimation(x, y, order, type);
    };
    EffectSystem savedEffects;
    carry.addReanimation = addReanimation;
    Board& board = Play(GameMode::Adventure, 12);
    board.AddCoin(500, 300, CoinType::Gold, CoinMotion::Coin);
    for (int32_t t = 0; t < 40; ++t) {
        board.UpdateGameObjects();
        savedEffects.Update();
    }
    const Coin& coin = *board.coins.Live().begin();
    uint32_t savedAttachment = coin.attachmentId;
    const Reanimation* picture = Attachment::FindReanimation(savedAttachment);
    ASSERT_NE(picture, nullptr);
    ASSERT_GT(picture->mAnimTime, 0.0f);
    board.SaveGame(true);

    // A new effect system becomes the current one, so the effects read by the load below go into
    // it and those of the first board stay untouched.
    EffectSystem loadedEffects;
    BoardCarry otherCarry;
    otherCarry.addReanimation = addReanimation;
    FenkGameState other;
    other.mPlayerInfo = &profile;
    other.mGameMode = GameMode::Adventure;
    Board loaded(other, otherCarry);
    ASSERT_TRUE(loaded.LoadGame());
    ASSERT_EQ(loaded.coins.LiveCount(), 1u);
    uint32_t attachment = loaded.coins.Live().begin()->attachmentId;
    // The effects keep their ids through the file, so the same number leads to the coin's picture
    // in either system.
    EXPECT_EQ(attachment, coin.attachmentId);
    const Reanimation* kept = Attachment::FindReanimation(attachment);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->mReanimationType, ReanimationType::COIN_GOLD);
    EXPECT_EQ(kept->mAnimTime, picture->mAnimTime);
    EXPECT_EQ(kept->mAnimRate, picture->mAnimRate);
    EXPECT_EQ(loadedEffects.mReanimationHolder.mReanimations.LiveCount(),
              savedEffects.mReanimationHolder.mReanimations.LiveCount());

    // Side by side, each board over its own effects, from the same generators: the pictures stay alike.
    auto run = [](Board& which, EffectSystem& effects) {
        // Three things are shared by the two runs and must be set alike before each: the current
        // effect system, the effects' random numbers and the game's generator.
        effects.MakeCurrent();
        ReseedEffectRandom();
        Kavo::gRandom.Seed(99);
        for (int32_t t = 0; t < 500; ++t) which.Update();
    };
    run(board, savedEffects);
    run(loaded, loadedEffects);
    EXPECT_EQ(ObjectPools(loaded), ObjectPools(board));
    ASSERT_EQ(loaded.coins.LiveCount(), 1u);
    ASSERT_EQ(board.coins.LiveCount(), 1u);
    // Both lookups go through the current system, so it is switched before each one. The pictures
    // are also fetched anew, since the pointers taken before the runs may be stale after 500
    // updates.
    savedEffects.MakeCurrent();
    picture = Attachment::FindReanimation(savedAttachment);
    loadedEffects.MakeCurrent();
    kept = Attachment::FindReanimation(attachment);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->mAnimTime, picture->mAnimTime);
    EXPECT_EQ(kept->mOverlayMatrix.m12, picture->mOverlayMatrix.m12);
}

TEST_F(BoardSaveGame, OutsidePlayAndInTheUnsavableModesNothingIsWrittenAndAnOlderFileStays) {
    // Three bytes that no save would produce; finding them again shows that the file was neither
    // rewritten nor deleted.
    const std::vector<uint8_t> older = {1, 2, 3};
    struct Case {
        GameMode mode;
        GameScene scene;
    };
    // The first case is a mode that can be saved but in the wrong scene; the other three are in
    // play but in modes that are never saved.
    for (const Case c :
         {Case{GameMode::Adventure, GameScene::SeedChoice}, Case{static_cast<GameMode>(42), GameScene::Playing},
          Case{GameMode::ZenGarden, GameScene::Playing}, Case{GameMode::IntroScene, GameScene::Playing}}) {
        Board& board = Play(c.mode, 5);
        state.mGameScene = c.scene;
        const std::string name = board.GetSavedGameName();
        host.WriteBytes(name, older);
        EXPECT_FALSE(board.CanSaveGame());
        board.SaveGame(true);
        EXPECT_EQ(host.ReadBytes(name), older) << ModeNumber(c.mode);
    }
    Board& tutorial = Play(GameMode::Adventure, 5);
    // The pause of this tutorial counts as play for saving, although the scene is not Playing.
    state.mGameScene = GameScene::MalletTutorialPause;
    EXPECT_TRUE(tutorial.CanSaveGame());
}

TEST_F(BoardSaveGame, SavingAWonLevelThatFadesDeletesTheFileAndSettlesTheWinOnce) {
    Board& board = Play(GameMode::Adventure, 12);
    board.SaveGame(true);
    ASSERT_TRUE(host.Exists(kAdventureFile));
    board.CompleteLevel();
    const int32_t coins = profile.GetCoins(false);
    // The level is won but still fading, so this save removes the file and settles the win early
    // instead of waiting for the end of the fade.
    board.SaveGame(true);
    EXPECT_FALSE(host.Exists(kAdventureFile));
    EXPECT_TRUE(board.levelSettled);
    // Five waiting mowers are cashed in at 5 each; they are marked dead by that and leave the pool
    // in the RemoveDeadObjects call below.
    EXPECT_EQ(profile.GetCoins(false) - coins, 5 * 5);
    EXPECT_EQ(board.state.coinsCollected, 25);
    board.RemoveDeadObjects();
    EXPECT_EQ(board.mowers.LiveCount(), 0u);
    EXPECT_EQ(profile.level, 13);
    // Another save and a direct call must both find levelSettled set and do nothing: the level
    // stays at 13 and the gain at 25.
    board.SaveGame(true);
    board.SettleFinishedLevel();
    EXPECT_EQ(profile.level, 13);
    EXPECT_EQ(profile.GetCoins(false) - coins, 25);

    // The fade runs on to its end with no mower left to cash in.
    int32_t runs = 0;
    while (!board.state.levelDone && runs < 1000) {
        ++runs;
        board.UpdateLevelEndSequence();
        board.UpdateGameObjects();
        board.RemoveDeadObjects();
    }
    // Settling early neither shortens nor lengthens the fade; 1000 only bounds the loop.
    EXPECT_EQ(runs, 600);
    EXPECT_EQ(profile.GetCoins(false) - coins, 25);
    EXPECT_EQ(state.DecideRecordedWin(), state.DecideRecordedWin());
}

TEST_F(BoardSaveGame, AVersion22FileLoadsAndLeavesTheFieldsItLacksAsConstructed) {
    // Header, the older board block (22116 bytes), the zombie, plant, projectile and coin pools with no slot used
    // (three words and their empty block of slots each), the mower and grid item pools and the six effect pools
    // alike (so no effect links follow), the older banner (796
    // bytes), the older seed bank (888) and mode rules (728), the music with no tune and the trailer.
    fenk_test::Bytes file;
    // A block is its length in bytes followed by that many bytes of zeros, so 22116 takes 5529
    // words. An empty pool is four zero words, and the music block is 16 bytes with -1 for no
    // tune.
    file.Int(12).Int(static_cast<int32_t>(0xFEEDDEAD)).Int(22).Int(0);
    file.Int(22116).Ints(22116 / 4);
    file.Ints(4).Ints(4).Ints(4).Ints(4);
    file.Ints(4).Ints(4);
    file.Ints(4).Ints(4).Ints(4).Ints(4).Ints(4).Ints(4);
    file.Int(796).Ints(796 / 4);
    file.Int(888).Ints(888 / 4);
    file.Int(728).Ints(728 / 4);
    file.Int(16).Ints(2).Int(-1).Int(0);
    file.Int(static_cast<int32_t>(0xFEEDDEAD));
    host.WriteBytes(kAdventureFile, file.data);
    state.mGameMode = GameMode::Adventure;
    Board fresh(state, carry);
    // Set to true because the file holds zeros: a load that filled this field from the older,
    // shorter block would turn it false.
    fresh.state.achievementFlagG = true;
    fresh.state.matchCount = 0;
    ASSERT_TRUE(fresh.LoadGame());
    EXPECT_TRUE(fresh.state.achievementFlagG);
    EXPECT_EQ(fresh.state.matchCount, 0);
    EXPECT_EQ(state.mGameScene, GameScene::Playing);
}

class DamagedFile : public BoardSaveGame {
protected:
    std::vector<uint8_t> SavedFile() {
        Board& board = MidLevel();
        board.SaveGame(true);
        return host.ReadBytes(kAdventureFile);
    }
    /// Loads the bytes into a fresh board; `beforeLoad` runs once that board stands (its construction frees the
    /// effects that were playing).
    bool LoadsFrom(const std::vector<uint8_t>& bytes, const std::function<void()>& beforeLoad = {}) {
        host.WriteBytes(kAdventureFile, bytes);
        // The checks after the load run whether it succeeded or not: coins, level and the file's
        // bytes must be unchanged in both cases. A refused load must also not put the game into
        // play.
        const PlayerProfile before = profile;
        FenkGameState other;
        other.mPlayerInfo = &profile;
        BoardCarry otherCarry;
        Board fresh(other, otherCarry);
        if (beforeLoad) beforeLoad();
        const bool loaded = fresh.LoadGame();
        EXPECT_EQ(profile.coins, before.coins);
        EXPECT_EQ(profile.level, before.level);
        EXPECT_EQ(host.ReadBytes(kAdventureFile), bytes);
        if (!loaded) {
            EXPECT_NE(other.mGameScene, GameScene::Playing);
        }
        return loaded;
    }
};

/// One file held in memory, so that a load of each cut of a file reads no disk.
class OneFile : public PlayerFiles {
public:
    // Answers with the same bytes for any name, so the name passed to the load does not matter.
    bool Read(const std::string& /*name*/, std::vector<uint8_t>* out) override {
        *out = bytes;
        return true;
    }
    // Changes are refused, so a load that tried to write, delete or rename would get a failure
    // back.
    bool Write(const std::string& /*name*/, const void* /*data*/, size_t /*length*/) override { return false; }
    bool Exists(const std::string& /*name*/) override { return true; }
    bool Delete(const std::string& /*name*/) override { return false; }
    bool Rename(const std::string& /*from*/, const std::string& /*to*/) override { return false; }
    std::vector<uint8_t> bytes;
};

TEST_F(DamagedFile, ACutAtAnyLengthAChangedMagicOrTrailerFailsAndAChangedStampLoads) {
    const std::vector<uint8_t> file = SavedFile();
    OneFile memory;
    FenkGameState other;
    BoardCarry otherCarry;
    int32_t sounds = 0;
    otherCarry.playSample = [&sounds](int32_t) { ++sounds; };
    // Tries each length from 0 to one byte short of the whole. A fresh board is made for each so
    // that nothing half read is carried over, while the game state is shared and must never reach
    // Playing.
    for (size_t length = 0; length < file.size(); ++length) {
        memory.bytes.assign(file.begin(), file.begin() + static_cast<long>(length));
        Board fresh(other, otherCarry);
        ASSERT_FALSE(LoadSavedGame(fresh, memory, kAdventureFile)) << length;
        ASSERT_NE(other.mGameScene, GameScene::Playing) << length;
    }
    EXPECT_EQ(sounds, 0);
    std::vector<uint8_t> magic = file;
    // Byte 4 is the first of the magic word, after the four bytes of the header's length.
    magic[4] ^= 1;
    EXPECT_FALSE(LoadsFrom(magic));
    std::vector<uint8_t> trailer = file;
    trailer.back() ^= 0x10;
    EXPECT_FALSE(LoadsFrom(trailer));
    std::vector<uint8_t> cut = file;
    cut.resize(file.size() / 2);
    EXPECT_FALSE(LoadsFrom(cut));
    std::vector<uint8_t> stamp = file;
    // Bytes 12 to 15 are the stamp; changing two of them must not stop the load.
    stamp[12] ^= 0xFF;
    stamp[14] ^= 0x5A;
    EXPECT_TRUE(LoadsFrom(stamp));
}

TEST_F(DamagedFile, ARefusedFileLeavesNoneOfItsEffectsPlayingAndOneRefusedBeforeThemKeepsThoseThatPlay) {
    EffectSystem savedEffects;
    Board& board = MidLevel();
    // No reanimation hook is set, so this is the one effect in the file, which makes the counts
    // below exact.
    ASSERT_NE(savedEffects.mReanimationHolder.AllocReanimation(10.0f, 20.0f, 1, ReanimationType::ZOMBIE), nullptr);
    board.SaveGame(true);
    std::vector<uint8_t> file = host.ReadBytes(kAdventureFile);

    EffectSystem loaderEffects;
    ASSERT_TRUE(LoadsFrom(file));
    EXPECT_EQ(loaderEffects.mReanimationHolder.mReanimations.LiveCount(), 1u);
    // The header and the contents are still good, so the load fails only after the effect has been
    // created and has to take it back.
    file.back() ^= 0x10;  // the trailer, after every effect was read
    EXPECT_FALSE(LoadsFrom(file));
    EXPECT_EQ(loaderEffects.mReanimationHolder.mReanimations.LiveCount(), 0u);

    file.resize(100);  // inside the board block
    // The effect is added once the new board stands, since making a board would free it. A load
    // that stops inside the board block has not touched the effects yet, so this one must go on
    // playing.
    EXPECT_FALSE(LoadsFrom(file, [&loaderEffects] {
        ASSERT_NE(loaderEffects.mReanimationHolder.AllocReanimation(0.0f, 0.0f, 1, ReanimationType::ZOMBIE), nullptr);
    }));
    EXPECT_EQ(loaderEffects.mReanimationHolder.mReanimations.LiveCount(), 1u);
}

TEST_F(DamagedFile, AShotFlyingWhereNoShotCanFlyMakesTheFileNoSavedLevelNamedInOneLine) {
    struct Case {
        const char* field;  // and its value, as logged
        void (*spoil)(Projectile&);
    };
    // Each text is both the name of the case and what the log line must contain. The nan needs a
    // case of its own because every ordered comparison with it is false, so a check for too small
    // or too large alone would let it through.
    const Case cases[] = {
        {"cobTargetRow 6", [](Projectile& p) { p.cobTargetRow = 6; }},
        {"lastTorchwoodColumn 9", [](Projectile& p) { p.lastTorchwoodColumn = 9; }},
        {"posX nan", [](Projectile& p) { p.posX = std::nanf(""); }},
    };
    for (const Case& c : cases) {
        Board& board = MidLevel();
        // The shot is spoiled in the board before saving, so the file is well formed apart from
        // this one value.
        c.spoil(*board.AddProjectile(500, 300, 0, 2, ProjectileType::Cob));
        board.SaveGame(true);
        const std::vector<uint8_t> file = host.ReadBytes(kAdventureFile);
        std::vector<std::string> lines;
        const Kavo::LogSink previous = Kavo::SetLogSink([&](std::string_view line) { lines.emplace_back(line); });
        EXPECT_FALSE(LoadsFrom(file)) << c.field;  // which also finds the file as it was
        // The sink refers to lines, which ends with this pass of the loop, so the previous one
        // must be back before then.
        Kavo::SetLogSink(previous);
        int32_t naming = 0;
        for (const std::string& line : lines) naming += line.find(c.field) != std::string::npos ? 1 : 0;
        // Exactly one line may name the field: none would hide the reason, and two would report it
        // twice.
        EXPECT_EQ(naming, 1) << c.field;
    }
}

TEST_F(DamagedFile, AZombiePoolPastItsSlotsOrAZombieOfAnUnknownTypeFailsNamingIt) {
    const std::vector<uint8_t> file = SavedFile();
    // The zombie pool follows the header (16 bytes with its length) and the board block (its length word and
    // 22144 bytes): free-list head, used count, live count, then the first slot's id, its item's length, its record.
    const size_t pool = 16 + 4 + 22144;
    const size_t firstType = pool + 12 + 4 + 4 + 48;  // after the record's common object part
    struct Case {
        size_t offset;
        int32_t value;
        const char* line;
    };
    for (const Case& c : {Case{pool + 4, 5000, "saved level: zombies: bad pool image"},
                          Case{firstType, 40, "saved level: zombies: bad zombieType"}}) {
        SCOPED_TRACE(c.line);
        std::vector<uint8_t> bytes = file;
        // Copies the four bytes of the value over those in the file, whatever the alignment of the
        // offset.
        std::memcpy(bytes.data() + c.offset, &c.value, sizeof c.value);
        std::vector<std::string> lines;
        Kavo::SetLogSink([&lines](std::string_view line) { lines.emplace_back(line); });
        EXPECT_FALSE(LoadsFrom(bytes));
        Kavo::SetLogSink({});
        // The whole line must match here, pool and reason included, not just a part of it.
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
    }
}

TEST_F(DamagedFile, AMowerPoolUsingMoreSlotsThanItHoldsFails) {
    std::vector<uint8_t> file = SavedFile();
    // After the header (16 bytes with its length), the board block (its length word and 22144 bytes) and the
    // zombie, plant and projectile pools come the mower pool's three words: free-list head, used count, live count.
    const size_t usedAt = 16 + 4 + 22144 + ObjectPools(*board).size() + 4;
    // 5000 is 0x1388, stored low byte first. The two upper bytes of the count are already 0, so
    // changing these two is enough.
    file[usedAt] = 0x88;
    file[usedAt + 1] = 0x13;  // 5000
    EXPECT_FALSE(LoadsFrom(file));
}

}  // namespace
