/*
 * Round-trips a board through the saved-level sync functions and checks the bytes at fixed offsets
 * on the way. The same Sync calls write and read: a SavedGameSync built empty collects bytes, one
 * built from bytes consumes them, so both directions must call the parts in the same order. The
 * tests write a board from the fixture, sometimes damage single values or rebuild the pools in the
 * form before version 23, and read the result into a board. Damaged input has to make the sync
 * fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/foundation/Log.h"
#include "game/app/SavedGameSync.h"
#include "game/board/BoardSaved.h"
#include "tests/game/board/BoardFixture.h"

namespace {

using fenk_test::BoardFixture;
using fenk_test::Bytes;

constexpr int32_t kVersion = 28;

/// The board's three parts, in the saved level's order.
std::vector<uint8_t> WriteParts(Board& board, int32_t version = kVersion) {
    // Built without bytes, the sync writes. The result holds the block and both pool images end to
    // end with nothing between them, which the offsets in the tests rely on.
    SavedGameSync sync;
    SyncBoardBlock(sync, board, version);
    SyncFenkMowerPool(sync, board, version);
    SyncGridItemPool(sync, board, version);
    return sync.GetBytes();
}

// The bytes come by value because the sync takes them over. Leftover bytes count as failure too,
// so a part that reads too little is caught even when no value was bad.
bool ReadParts(Board& board, std::vector<uint8_t> bytes, int32_t version = kVersion) {
    SavedGameSync sync(std::move(bytes));
    SyncBoardBlock(sync, board, version);
    SyncFenkMowerPool(sync, board, version);
    SyncGridItemPool(sync, board, version);
    return !sync.HasFailed() && sync.BytesLeft() == 0;
}

// Copies the word out, since the offset need not be aligned for an int32_t. There is no range
// check: offset + 4 must not pass the end of the bytes.
int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset) {
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

/// Collects the log's lines while it lives.
struct LogLines {
    LogLines() {
        // The sink holds this object's address, so a LogLines must stay where it was built. The
        // line is only a view, hence the copy into a string.
        Kavo::SetLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    // Sets an empty sink, not the one that was there before, so two of these must not overlap: the
    // end of one cuts off the other.
    ~LogLines() { Kavo::SetLogSink({}); }
    std::vector<std::string> lines;
};

/// A pool image of the present form, its records laid out as files before version 23 lay them (`olderBytes` each),
/// turned into those files' form: the three words, then every used slot's record and id word in one block.
std::vector<uint8_t> OlderPoolImage(const std::vector<uint8_t>& image, size_t& at, uint32_t olderBytes) {
    std::vector<uint8_t> older(image.begin() + static_cast<long>(at), image.begin() + static_cast<long>(at) + 12);
    // The second of the three words counts the used slots, and free slots among them are included.
    // The words themselves are carried over unchanged.
    const auto used = static_cast<uint32_t>(IntAt(image, at + 4));
    // The offset belongs to the caller and ends just past this image, so a second call can go on
    // with the next pool.
    at += 12;
    std::vector<uint8_t> slots;
    for (uint32_t slot = 0; slot < used; ++slot) {
        const auto id = static_cast<uint32_t>(IntAt(image, at));
        at += 4;
        std::vector<uint8_t> record(olderBytes, 0);
        // An id whose upper half is zero marks a free slot. In the present form it has neither
        // length nor record, so only the id is consumed; the older form still needs the full
        // width, which the zeroed record fills.
        if ((id >> 16) != 0) {
            const auto length = static_cast<uint32_t>(IntAt(image, at));
            // Only the first olderBytes of the record are kept, while the step after it skips the
            // record's whole present length. olderBytes must not exceed that length.
            std::copy_n(image.begin() + static_cast<long>(at) + 4, olderBytes, record.begin());
            at += 4 + length;
        }
        slots.insert(slots.end(), record.begin(), record.end());
        // In the older form the id follows its record instead of leading it, low byte first.
        for (int shift = 0; shift < 32; shift += 8) slots.push_back(static_cast<uint8_t>(id >> shift));
    }
    // One length word covers all slots: for a single coin record of 188 bytes it is 188 + 4 = 192.
    const auto blockBytes = static_cast<uint32_t>(slots.size());
    for (int shift = 0; shift < 32; shift += 8) older.push_back(static_cast<uint8_t>(blockBytes >> shift));
    older.insert(older.end(), slots.begin(), slots.end());
    return older;
}

class BoardSaved : public ::testing::Test, public BoardFixture {
protected:
    /// A night level in progress: graves, a crater, a rake, two driving mowers.
    Board& MidLevel() {
        profile.purchases[16] = 1;
        Board& board = Start(GameMode::Adventure, 20, 1);
        board.PlaceFenkMowers();
        board.AddCrater(2, 1);
        EXPECT_TRUE(board.AddRakeGridItem());
        int32_t driving = 0;
        for (FenkMower& mower : board.mowers.Live()) {
            // The counter is already raised when posX is set, so the two mowers stand at 310 and
            // 320 and the others keep their place.
            if (driving++ < 2) {
                mower.mowerState = MowerState::Triggered;
                mower.posX = 300.0f + 10.0f * static_cast<float>(driving);
            }
        }
        board.state.sun = 325;
        board.state.currentWave = 4;
        board.state.zombieAllowed[0] = true;
        board.state.adviceShown[0] = true;
        board.state.fastestFrameMs = 12.5f;
        // Four different bytes, so a swapped or shifted word cannot pass for the right one.
        board.state.matchCount = 0x0A0B0C0D;
        return board;
    }
};

TEST_F(BoardSaved, ALevelInProgressWritesReadsAndWritesTheSameBytes) {
    const std::vector<uint8_t> first = WriteParts(MidLevel());
    // Block length word, then the block: every field at its place.
    EXPECT_EQ(IntAt(first, 0), 22144);
    EXPECT_EQ(first[4 + 21360], 1);                  // zombieAllowed[0]
    EXPECT_EQ(first[4 + 21572], 1);                  // adviceShown[0]
    EXPECT_EQ(IntAt(first, 4 + 22140), 0x0A0B0C0D);  // matchCount
    float fastest;
    std::memcpy(&fastest, first.data() + 4 + 22060, sizeof fastest);
    EXPECT_EQ(fastest, 12.5f);
    EXPECT_EQ(IntAt(first, 4 + 1360), 0);  // waveRivuvov[0][0], a plain zombie
    // The mower pool starts right behind the block. Its three words take 12 bytes and the first
    // slot's id 4, which puts the first item's length at + 16.
    const size_t mowerWords = 4 + 22144;
    EXPECT_EQ(IntAt(first, mowerWords + 4), 5);    // used slots
    EXPECT_EQ(IntAt(first, mowerWords + 16), 76);  // the first item's length

    Board& copy = Make(GameMode::Adventure, 20, 1);
    ASSERT_TRUE(ReadParts(copy, first));
    EXPECT_EQ(copy.state.sun, 325);
    EXPECT_EQ(copy.mowers.LiveCount(), 5u);
    EXPECT_EQ(copy.CountGraveStones(), 13);
    EXPECT_NE(copy.GetRake(), nullptr);
    // The pointer has to be the reading board's own; an address taken from the writer would lead
    // to another board.
    EXPECT_EQ(copy.GetRake()->board, &copy);
    // Writing the copy again also covers saved fields that have no check of their own: whatever
    // reading lost or changed shows as a different byte.
    EXPECT_EQ(WriteParts(copy), first);
}

TEST_F(BoardSaved, TheCoinPoolKeepsEachCoinAtItsPlaceAndRefusesAnUnknownKind) {
    Board& board = MidLevel();
    Coin& sun = *board.AddCoin(300, 100, CoinType::Sun, CoinMotion::FromSky);
    Coin& award = *board.AddCoin(700, 300, CoinType::FinalSeedPacket, CoinMotion::Coin);
    sun.posY = 412.5f;
    sun.landed = true;
    award.timesDropped = 2;
    SavedGameSync writer;
    SyncCoinPool(writer, board, kVersion);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    EXPECT_EQ(IntAt(bytes, 4), 2);         // used slots
    EXPECT_EQ(IntAt(bytes, 16), 200);      // the first item's length
    // A record starts at 20: 12 bytes of words, 4 of id and 4 of length. The type therefore stands
    // at byte 120.
    EXPECT_EQ(IntAt(bytes, 20 + 100), 4);  // its coin type, 100 bytes into the record
    EXPECT_EQ(IntAt(bytes, 20 + 196), 0);  // its back reference: slot 0

    Board& copy = Make(GameMode::Adventure, 20, 1);
    {
        SavedGameSync reader(bytes);
        SyncCoinPool(reader, copy, kVersion);
        ASSERT_FALSE(reader.HasFailed());
        EXPECT_EQ(reader.BytesLeft(), 0u);
    }
    ASSERT_EQ(copy.coins.LiveCount(), 2u);
    // The first live coin must be the sun, which was added first; a reader that reordered the
    // slots would give the award here.
    const Coin& read = *copy.coins.Live().begin();
    EXPECT_EQ(read.posY, 412.5f);
    EXPECT_TRUE(read.landed);
    EXPECT_EQ(read.board, &copy);
    SavedGameSync again;
    SyncCoinPool(again, copy, kVersion);
    EXPECT_EQ(again.GetBytes(), bytes);

    struct Damage {
        const char* field;
        size_t offset;  // into the first coin's record
        int32_t value;
    };
    // Each case puts one bad value into an otherwise good image. The fade counter is tried both
    // above and below its range.
    for (const Damage& d :
         {Damage{"type", 100, 40}, Damage{"motion", 104, 9}, Damage{"seed type", 116, 99},
          Damage{"fade counter", 72, 16}, Damage{"fade counter", 72, -1}, Damage{"ground y", 84, 1 << 30}}) {
        SCOPED_TRACE(d.field);
        std::vector<uint8_t> damaged = bytes;
        std::memcpy(damaged.data() + 20 + d.offset, &d.value, sizeof d.value);
        LogLines log;
        Board& refused = Make(GameMode::Adventure, 20, 1);
        SavedGameSync reader(damaged);
        SyncCoinPool(reader, refused, kVersion);
        EXPECT_TRUE(reader.HasFailed());
        // The second coin is undamaged, yet the pool must end up empty: one bad record refuses
        // them all.
        EXPECT_EQ(refused.coins.LiveCount(), 0u);
        // The whole list is compared, so an extra line would fail the test as well as a wrong one.
        EXPECT_EQ(log.lines, std::vector<std::string>{std::string("saved level: coins: bad ") + d.field});
    }
}

TEST_F(BoardSaved, AVersion22CoinOf192BytesLoadsWithTheLaterFieldsAsAFreshCoins) {
    Board& board = MidLevel();
    Coin& pickup = *board.AddCoin(500, 300, CoinType::UsableSeedPacket, CoinMotion::Coin);
    pickup.usableSeedType = SeedType::SUNFLOWER;
    pickup.posY = 321.5f;
    // This and the next three values differ from a fresh coin's, so the checks at the end can tell
    // a default from a value that came through.
    pickup.landed = true;
    pickup.needsArrow = true;
    pickup.hasArrow = true;
    pickup.timesDropped = 3;
    SavedGameSync writer;
    SyncCoinPool(writer, board, kVersion);
    size_t at = 0;
    // A present record has 200 bytes. Taking off 12 leaves 188, which also cuts away the back
    // reference at 196.
    const std::vector<uint8_t> older = OlderPoolImage(writer.GetBytes(), at, kCoinItemBytes - 4 - 8);
    EXPECT_EQ(IntAt(older, 12), 192);  // the block of the one used slot: its record and id word

    Board& copy = Make(GameMode::Adventure, 20, 1);
    SavedGameSync reader(older);
    SyncCoinPool(reader, copy, 22);
    ASSERT_FALSE(reader.HasFailed());
    EXPECT_EQ(reader.BytesLeft(), 0u);
    ASSERT_EQ(copy.coins.LiveCount(), 1u);
    const Coin& read = *copy.coins.Live().begin();
    EXPECT_EQ(read.coinType, CoinType::UsableSeedPacket);
    EXPECT_EQ(read.usableSeedType, SeedType::SUNFLOWER);
    EXPECT_EQ(read.posY, 321.5f);
    // The flags and the returned count came later: a fresh coin's.
    EXPECT_FALSE(read.landed);
    EXPECT_FALSE(read.needsArrow);
    EXPECT_FALSE(read.hasArrow);
    EXPECT_EQ(read.timesDropped, 0);
}

TEST_F(BoardSaved, AGardenPresentKeepsThePlantItCarriesAndADamagedOneIsRefused) {
    Board& board = MidLevel();
    Coin& present = *board.AddCoin(400, 200, CoinType::GardenPresent, CoinMotion::Coin);
    present.gardenPlant = PottedPlant{};
    present.gardenPlant.seedType = 5;
    present.gardenPlant.stage = 2;
    present.gardenPlant.facing = 1;
    present.gardenPlant.want = 4;
    present.gardenPlant.savedCoinCountdown = -1;
    SavedGameSync writer;
    SyncCoinPool(writer, board, kVersion);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    // The checks below count the plant in 4-byte words from here, so word 7, the stage, lies at
    // 140 + 28 = 168.
    constexpr size_t kPlant = 20 + 120;  // the record, 120 bytes into the coin's
    EXPECT_EQ(IntAt(bytes, kPlant), 5);
    EXPECT_EQ(IntAt(bytes, kPlant + 4 * 7), 2);    // stage
    EXPECT_EQ(IntAt(bytes, kPlant + 4 * 10), 4);   // want
    EXPECT_EQ(IntAt(bytes, kPlant + 4 * 15), -1);  // the saved coin countdown

    Board& copy = Make(GameMode::Adventure, 20, 1);
    {
        SavedGameSync reader(bytes);
        SyncCoinPool(reader, copy, kVersion);
        ASSERT_FALSE(reader.HasFailed());
    }
    ASSERT_EQ(copy.coins.LiveCount(), 1u);
    const PottedPlant& read = copy.coins.Live().begin()->gardenPlant;
    EXPECT_EQ(read.seedType, 5);
    EXPECT_EQ(read.stage, 2);
    EXPECT_EQ(read.facing, 1);
    EXPECT_EQ(read.savedCoinCountdown, -1);

    // Word 0 is the seed type and word 7 the stage. Each bad value gives the same message, which
    // names the plant and not the field.
    for (const auto& [offset, value] : std::vector<std::pair<size_t, int32_t>>{{0, 99}, {4, 7}, {4 * 7, 5}}) {
        SCOPED_TRACE(offset);
        std::vector<uint8_t> damaged = bytes;
        std::memcpy(damaged.data() + kPlant + offset, &value, sizeof(value));
        LogLines log;
        Board& refused = Make(GameMode::Adventure, 20, 1);
        SavedGameSync reader(damaged);
        SyncCoinPool(reader, refused, kVersion);
        EXPECT_TRUE(reader.HasFailed());
        EXPECT_EQ(refused.coins.LiveCount(), 0u);
        EXPECT_EQ(log.lines, std::vector<std::string>{"saved level: coins: bad garden plant"});
    }
}

TEST_F(BoardSaved, AVersion22BlockKeepsTheLaterFieldsAsConstructed) {
    Board& old = MidLevel();
    // A fresh board has true here, so this false must not come through. The version 22 block is
    // 22144 - 22116 = 28 bytes shorter and leaves the flag out.
    old.state.achievementFlagG = false;
    // The writer keeps only the present form of a pool image; the records inside are the older ones.
    const std::vector<uint8_t> written = WriteParts(old, 22);
    EXPECT_EQ(IntAt(written, 0), 22116);
    // The mower pool begins at 22120, behind the length word and the shorter block. The loop
    // converts both pools in file order, with this one offset running through them, so the two
    // sizes must keep that order.
    size_t at = 4 + 22116;
    std::vector<uint8_t> bytes(written.begin(), written.begin() + static_cast<long>(at));
    for (const uint32_t olderBytes : {kMowerItemBytes - 8, kGridItemItemBytes - 4}) {
        const std::vector<uint8_t> pool = OlderPoolImage(written, at, olderBytes);
        bytes.insert(bytes.end(), pool.begin(), pool.end());
    }
    Board& board = Make(GameMode::Adventure, 20, 1);
    ASSERT_TRUE(ReadParts(board, bytes, 22));
    EXPECT_TRUE(board.state.achievementFlagG);
    EXPECT_EQ(board.state.matchCount, 0);
    EXPECT_EQ(board.state.sun, 325);
    EXPECT_TRUE(board.state.adviceShown[0]);
    EXPECT_EQ(board.mowers.LiveCount(), 5u);
}

TEST_F(BoardSaved, ABadValueFailsWithOneLineNamingItAndTheRestReadsAsZeros) {
    struct Case {
        const char* field;
        size_t offset;  // from the start of the parts
        int32_t value;
    };
    const std::vector<uint8_t> good = WriteParts(MidLevel());
    const size_t mowers = 4 + 22144;
    const size_t firstMower = mowers + 12 + 4 + 4;  // the words, the slot's id, the item's length
    // All five mower slots are in use and take 84 bytes each, so the image has 12 + 420 = 432
    // bytes and the first grid item's record starts at 22600. A different number of mowers in
    // MidLevel would move it.
    const size_t mowerBytes = 12 + 5 * (4 + 4 + 76);
    const size_t firstGridItem = mowers + mowerBytes + 12 + 4 + 4;
    for (const Case& c :
         {Case{"board: bad background", 4 + 21460 + 5 * 4, 9}, Case{"board: bad numWaves", 4 + 21460 + 11 * 4, 101},
          Case{"board: bad waveRivuvov", 4 + 1360 + 4 * 7, 40}, Case{"mowers: bad row", firstMower + 20, 7},
          Case{"grid items: bad type", firstGridItem + 8, 40}}) {
        SCOPED_TRACE(c.field);
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + c.offset, &c.value, sizeof c.value);
        LogLines log;
        Board& board = Make(GameMode::Adventure, 20, 1);
        SavedGameSync sync(bytes);
        SyncBoardBlock(sync, board, kVersion);
        SyncFenkMowerPool(sync, board, kVersion);
        SyncGridItemPool(sync, board, kVersion);
        // Starts as something other than zero, because a failed sync has to overwrite it with 0
        // and not just leave it alone.
        uint32_t after = 77;
        sync.SyncUInt(after);
        EXPECT_TRUE(sync.HasFailed());
        EXPECT_EQ(after, 0u);
        // This has to stop the test, because the next line reads the first entry.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.field), std::string::npos) << log.lines[0];
    }
}

TEST_F(BoardSaved, APoolImageWithMoreSlotsThanThePoolHoldsIsRefused) {
    Board& board = Make(GameMode::Adventure);
    const std::vector<uint8_t> block = WriteParts(board);
    // Keeps the good block and drops the written pools, so the reader gets as far as the three
    // words added next and has to refuse there.
    std::vector<uint8_t> bytes(block.begin(), block.begin() + 4 + 22144);
    const auto words = Bytes().Int(33).Int(33).Int(33).data;
    bytes.insert(bytes.end(), words.begin(), words.end());
    LogLines log;
    EXPECT_FALSE(ReadParts(board, bytes));
    EXPECT_EQ(board.mowers.LiveCount(), 0u);
}

}  // namespace
