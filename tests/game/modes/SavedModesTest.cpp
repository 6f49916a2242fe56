/*
 * Checks how a level's seed bank, challenge and music go into a saved game and come back. Byte
 * builders lay out the three parts by hand as a given version wrote them, while the fixture runs
 * the same SyncModeParts for writing and for reading, the direction depending on whether the
 * SavedGameSync was handed bytes. The tests compare offsets in the written bytes, read records of
 * older versions, and feed in bad fields that must be refused with one log line. Board and music
 * come from PlayingBoard, so a test sets up its level before it syncs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/foundation/Log.h"
#include "game/app/SavedGameSync.h"
#include "game/app/SavedLevel.h"
#include "game/modes/GameMusic.h"
#include "game/modes/SavedModes.h"
#include "tests/game/modes/ModesFixture.h"

namespace {

using fenk_test::Bytes;
using fenk_test::IntAt;
using fenk_test::PlayingBoard;

constexpr int32_t kVersion = 28;
const std::string kFile = "userdata/game7_0.dat";

// Captures log lines for as long as it lives. The sink holds this object's address, so the
// destructor has to replace it before the object goes, which also happens when a fatal check
// leaves the test early.
struct LogLines {
    LogLines() {
        // The view need not outlast the call, so its text is copied into a string.
        Kavo::SetLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogLines() { Kavo::SetLogSink({}); }
    std::vector<std::string> lines;
};

/// The start every board object shares: two pointer slots, the rectangle, visible, row, render order, the draw
/// offsets and the position-scaling flag.
void ObjectStart(Bytes& bytes, int32_t x, int32_t y, int32_t width, int32_t height) {
    // Comes to 48 bytes: pointer slots 8, rectangle 16, the visible flag padded to 4, row and
    // render order 8, draw offsets 8, and the scaling flag padded to 4.
    bytes.Ints(2).Int(x).Int(y).Int(width).Int(height).Flags(1, true).Flags(3).Int(-1).Int(400000).Ints(2).Flags(4);
}

// Adds a 92-byte packet: the 48-byte start, nine words, four flag bytes and a last word. The
// refresh counter is at byte 48 and the type at byte 64. Inside the fixture's tests the name
// Packet finds the fixture's accessor, not this function.
void Packet(Bytes& bytes, int32_t index, int32_t type) {
    ObjectStart(bytes, 106 + 65 * index, 15, 65, 90);
    bytes.Int(10).Int(750).Int(index).Int(0).Int(type).Int(-1).Int(0).Int(-1).Int(0);
    bytes.Flags(1, false).Flags(1, true).Flags(2).Int(3);
}

/// A bank block as the given version wrote it: one packet of the type, the rest empty.
Bytes BankBlock(int32_t version, int32_t numPackets, int32_t firstType) {
    Bytes bytes;
    ObjectStart(bytes, 2, -120, 570, 768);
    // The count is written as given while nine packet records follow regardless, so a bad count
    // such as 12 leaves the block's size unchanged.
    bytes.Int(numPackets);
    Packet(bytes, 0, firstType);
    for (int32_t i = 1; i < 9; ++i) Packet(bytes, i, -1);
    bytes.Int(255).Int(44);
    // Present from version 23 on: 48 + 4 + 9 * 92 + 8 is 888 bytes without these two words and 896
    // with them.
    if (version >= 23) bytes.Int(0).Int(2);
    return bytes;
}

// Builds a challenge record with a fixed part of 728 bytes and a stage count of 5 at byte 112. A
// larger size is filled up with words of 7, which shows a test where the trailing fields landed:
// 732 adds one such word, 760 adds eight.
Bytes ChallengeBlock(int32_t size) {
    Bytes bytes;
    bytes.Ints(3).Flags(4).Int(0).Int(0).Flags(54).Flags(3).Flags(3).Int(0).Int(0).Int(0).Int(1234).Int(0);
    bytes.Flags(4).Int(-1).Int(5).Int(2).Int(0).Ints(12).Int(-1).Int(-1).Int(0).Int(0).Int(0).Int(0).Int(0);
    bytes.Ints(44 * 3);
    while (bytes.data.size() < static_cast<size_t>(size)) bytes.Int(7);
    return bytes;
}

Bytes MusicBlock(int32_t tune) {
    Bytes bytes;
    bytes.Ints(2).Int(tune).Flags(4);
    return bytes;
}

/// The three parts as one body: each a length word and its block.
std::vector<uint8_t> Parts(const Bytes& bank, const Bytes& challenge, const Bytes& music) {
    Bytes body;
    for (const Bytes* part : {&bank, &challenge, &music}) {
        // The length counts the block without the length word itself, so after a bank of 888 bytes
        // the challenge's length sits at 892.
        body.Int(static_cast<int32_t>(part->data.size()));
        body.data.insert(body.data.end(), part->data.begin(), part->data.end());
    }
    return body.data;
}

class SavedModes : public ::testing::Test, public PlayingBoard {
protected:
    std::vector<uint8_t> Write(int32_t version = kVersion) {
        SavedGameSync sync;
        SyncModeParts(sync, *board, *state.mMusic, version);
        return sync.GetBytes();
    }
    bool Read(std::vector<uint8_t> bytes, int32_t version) {
        SavedGameSync sync(std::move(bytes));
        SyncModeParts(sync, *board, *state.mMusic, version);
        // Leftover bytes count as a failed read, so a part that takes in too little is noticed.
        return !sync.HasFailed() && sync.BytesLeft() == 0;
    }
};

TEST_F(SavedModes, ALevelWrittenAndReadBackWritesTheSameBytes) {
    Level(GameMode::Adventure, 4, {SeedType::PEASHOOTER, SeedType::CHERRYBOMB});
    Packet(1).refreshCounter = 321;
    board->challenge->stageCount = 2;
    board->challenge->breakingVases[3] = BreakingVase{4, 2, 0x10002};
    state.mMusic->currentTune = Tune::Pool;
    const std::vector<uint8_t> first = Write();
    // Three length words and three blocks, 1684 bytes in all, with the blocks starting at 4, 904
    // and 1668.
    ASSERT_EQ(first.size(), 4 + 896 + 4 + 760 + 4 + 16u);
    EXPECT_EQ(IntAt(first, 0), 896);
    EXPECT_EQ(IntAt(first, 900), 760);
    EXPECT_EQ(IntAt(first, 1664), 16);
    // An address means nothing to a later run, so these are written as zero: two in the bank, two
    // in its first packet, three in the challenge, two in the music.
    for (const size_t slot : {4u, 8u, 4u + 52u, 4u + 56u, 904u, 908u, 912u, 1668u, 1672u}) {
        EXPECT_EQ(IntAt(first, slot), 0) << slot;  // the pointer slots
    }
    // The second packet's type: 4 for the length word, 52 for the bank's fields ahead of its
    // packets, 92 to pass the first packet, then byte 64.
    EXPECT_EQ(IntAt(first, 4 + 52 + 92 + 64), static_cast<int32_t>(SeedType::CHERRYBOMB));
    EXPECT_EQ(IntAt(first, 4 + 52 + 92 + 48), 321);
    EXPECT_EQ(IntAt(first, 904 + 112), 2);
    EXPECT_EQ(IntAt(first, 1668 + 8), 3);

    // A new board and a cleared tune, so that the values checked below must come from the bytes.
    Make(GameMode::Adventure, 4);
    state.mMusic->currentTune = Tune::None;
    ASSERT_TRUE(Read(first, kVersion));
    EXPECT_EQ(Packet(1).packetType, SeedType::CHERRYBOMB);
    // The file holds zero in the pointer slots, so reading has to leave the objects linked to the
    // new board.
    EXPECT_EQ(Packet(0).board, board.get());
    EXPECT_EQ(board->challenge->board, board.get());
    EXPECT_EQ(state.mMusic->currentTune, Tune::Pool);
    EXPECT_EQ(Write(), first);
}

TEST_F(SavedModes, TheSavedLevelCarriesTheBankRulesAndTuneAndRestsTheBank) {
    Level(GameMode::Adventure, 4, {SeedType::PEASHOOTER, SeedType::CHERRYBOMB});
    Packet(1).refreshCounter = 321;
    board->challenge->stageCount = 2;
    state.mMusic->currentTune = Tune::Pool;
    // Saved away from its resting place, so the load must put the bank at GetSeedBankX() and 0
    // instead of keeping the saved position.
    board->seedBank->Move(0, -50);
    ASSERT_TRUE(WriteSavedGame(*board, host.files, kFile, kVersion));

    Make(GameMode::Adventure, 4);
    state.mMusic->currentTune = Tune::None;
    ASSERT_TRUE(LoadSavedGame(*board, host.files, kFile));
    EXPECT_EQ(Packet(1).packetType, SeedType::CHERRYBOMB);
    EXPECT_EQ(Packet(1).refreshCounter, 321);
    EXPECT_EQ(board->challenge->stageCount, 2);
    EXPECT_EQ(state.mMusic->currentTune, Tune::Pool);
    EXPECT_EQ(board->seedBank->x, board->GetSeedBankX());
    EXPECT_EQ(board->seedBank->y, 0);
}

TEST_F(SavedModes, AVersion25BankMovesItsZombiePacketUpOne) {
    Level(GameMode::Adventure, 4, {});
    // Type 61 turns into 62 under version 25. The 732-byte record has one word past the fixed 728,
    // a 7, and it lands in onslaughtButtonSlide.
    ASSERT_TRUE(Read(Parts(BankBlock(25, 1, 61), ChallengeBlock(732), MusicBlock(1)), 25));
    EXPECT_EQ(static_cast<int32_t>(Packet(0).packetType), 62);
    EXPECT_EQ(Packet(0).x, Board::GetSeedBankSlotX(0));  // placed back relative to the bank
    EXPECT_EQ(board->challenge->stageCount, 5);
    EXPECT_EQ(board->challenge->onslaughtButtonSlide, 7);
    EXPECT_EQ(board->challenge->sunAutoCollectCounter, -1);  // not in a 732-byte record
}

TEST_F(SavedModes, AVersion22FileKeepsTheFieldsItLacksAsBuilt) {
    Level(GameMode::Adventure, 4, {});
    const std::vector<uint8_t> body = Parts(BankBlock(22, 1, 0), ChallengeBlock(728), MusicBlock(-1));
    ASSERT_EQ(IntAt(body, 0), 888);
    ASSERT_EQ(IntAt(body, 892), 728);
    ASSERT_TRUE(Read(body, 22));
    // The version 22 bank ends right after the 44, so this field keeps the value the board was
    // built with.
    EXPECT_EQ(board->seedBank->conveyorPixelsPerStep, 1);
    EXPECT_EQ(board->seedBank->conveyorBeltCounter, 44);
    EXPECT_EQ(board->challenge->sunAutoCollectCounter, -1);
    EXPECT_EQ(board->challenge->onslaughtButtonSlide, 0);
    EXPECT_EQ(board->challenge->stageCount, 5);
    EXPECT_EQ(Packet(0).packetType, SeedType::PEASHOOTER);
}

struct BadFile {
    std::vector<uint8_t> body;
    std::string field;
    bool bankRefused;  // else the bank before it was taken; the caller throws the board away
};

TEST_F(SavedModes, ABadFieldRefusesTheFileWithOneLineAndLeavesEverythingAsItWas) {
    // Twelve exceeds the nine packet slots, and types 200 and 54 are both refused. The tune is in
    // the last part, read after the bank has been taken, hence false in that row.
    const std::vector<BadFile> cases = {
        {Parts(BankBlock(28, 12, 0), ChallengeBlock(760), MusicBlock(1)), "seed bank: bad numPackets", true},
        {Parts(BankBlock(28, 1, 200), ChallengeBlock(760), MusicBlock(1)), "seed bank: bad packetType", true},
        {Parts(BankBlock(28, 1, 54), ChallengeBlock(760), MusicBlock(1)), "seed bank: bad packetType", true},
        {Parts(BankBlock(28, 1, 0), ChallengeBlock(760), MusicBlock(13)), "music: bad currentTune", false},
    };
    for (const BadFile& bad : cases) {
        Level(GameMode::Adventure, 4, {SeedType::SUNFLOWER});
        state.mMusic->currentTune = Tune::Day;
        const SeedBank bankBefore = *board->seedBank;
        // A real file: header, the parts, trailer.
        ASSERT_TRUE(WriteSavedGameFile(host.files, kFile, kVersion, [&bad](SavedGameSync& sync, int32_t) {
            std::vector<uint8_t> bytes = bad.body;
            // Goes word by word. The block sizes used here, 896, 760 and 16, are multiples of
            // four, so no tail is dropped.
            for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
                uint32_t word = 0;
                std::memcpy(&word, bytes.data() + i, 4);
                sync.SyncUInt(word);
            }
        }));
        const std::vector<uint8_t> file = host.ReadBytes(kFile);
        // Installed after the file is written, so the single line expected below comes from
        // reading it.
        LogLines log;
        EXPECT_FALSE(ReadSavedGameFile(host.files, kFile, [this](SavedGameSync& sync, int32_t version) {
            SyncModeParts(sync, *board, *state.mMusic, version);
        }));
        ASSERT_EQ(log.lines.size(), 1u) << bad.field;
        EXPECT_EQ(log.lines[0], "saved level " + kFile + ": " + bad.field);
        // Refusing a file must leave its bytes on disk as they were.
        EXPECT_EQ(host.ReadBytes(kFile), file);
        if (bad.bankRefused) {
            EXPECT_EQ(board->seedBank->numPackets, bankBefore.numPackets);
            EXPECT_EQ(Packet(0).packetType, SeedType::SUNFLOWER);
        }
        EXPECT_EQ(state.mMusic->currentTune, Tune::Day);
    }
}

}  // namespace
