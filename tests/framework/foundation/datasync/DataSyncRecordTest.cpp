/*
 * Saves and loads a record through a single Sync routine, whose direction depends on whether its
 * DataSync was built on a writer or on a reader. Save and Load supply the memory buffers around
 * it, and Sample supplies the values whose bytes are spelled out by hand. The order of the calls
 * in Sync is the layout of the bytes, so moving one changes the format for both directions.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/foundation/DataSync.h"

namespace {

using Kavo::DataReader;
using Kavo::DataReaderException;
using Kavo::DataSync;
using Kavo::DataWriter;
using Bytes = std::vector<uint8_t>;

enum class Lawn : int32_t { Day = 0, Night = 1, Roof = 4, Broken = -7 };

/// A record with one field of every sync kind, an array sized by a count synced before it, and a field that loading
/// alone converts, the way the player files are written.
struct Record {
    int32_t version = 0;
    int32_t coins = 0;
    uint32_t flags = 0;
    Lawn lawn = Lawn::Day;
    bool musicOn = false;
    std::string name;
    std::array<uint8_t, 3> seeds{};
    std::vector<int32_t> scores;
    // Never written: it stays -1 in a record that was only saved, and loading sets it.
    int32_t loadedFromVersion = -1;

    void Sync(DataSync& sync) {
        sync.SyncLong(&version);
        // Must follow the sync of version, because on loading the field holds the stored number
        // only from then on.
        sync.SetVersion(version);
        sync.SyncLong(&coins);
        sync.SyncLong(&flags);
        sync.SyncLong(&lawn);
        sync.SyncBool(&musicOn);
        sync.SyncString(name);
        sync.SyncBytes(seeds.data(), seeds.size());
        // On saving this is the size to write; on loading the stored count replaces it.
        auto count = static_cast<uint32_t>(scores.size());
        sync.SyncLong(&count);
        // Belongs between the count and the loop, which visits only elements that exist. On
        // saving, the scores must stay as they are.
        if (sync.GetReader() != nullptr) scores.assign(count, 0);
        for (int32_t& score : scores) sync.SyncLong(&score);
        if (sync.GetReader() != nullptr) loadedFromVersion = sync.GetVersion();
    }

    bool operator==(const Record&) const = default;
};

// The record is taken by value because Sync needs fields it may write to, even when saving.
Bytes Save(Record record) {
    DataWriter writer;
    writer.OpenMemory(32);
    DataSync sync(writer);
    EXPECT_EQ(sync.GetReader(), nullptr);
    record.Sync(sync);
    return Bytes(writer.GetDataPtr(), writer.GetDataPtr() + writer.GetDataLen());
}

Record Load(const Bytes& bytes) {
    DataReader reader;
    // The reader does not own the bytes; they outlive it as the caller's argument.
    reader.OpenMemory(bytes.data(), bytes.size(), false);
    DataSync sync(reader);
    Record record;
    record.Sync(sync);
    return record;
}

Record Sample() {
    Record record;
    record.version = 3;
    record.coins = -250;
    record.flags = 0xF0000001u;
    record.lawn = Lawn::Broken;
    record.musicOn = true;
    record.name = "Crazy";
    record.seeds = {1, 0, 255};
    record.scores = {100, -1};
    return record;
}

TEST(DataSyncRecord, OneRoutineSavesTheLittleEndianFormAndLoadsItBackEqual) {
    const Bytes saved = Save(Sample());
    const Bytes expected = {
        3,    0,    0,    0,                             // version
        0x06, 0xFF, 0xFF, 0xFF,                          // coins -250
        0x01, 0x00, 0x00, 0xF0,                          // flags
        0xF9, 0xFF, 0xFF, 0xFF,                          // lawn -7
        1,                                               // music on
        5,    0,    'C',  'r',  'a',  'z',  'y',         // name
        1,    0,    255,                                 // seeds
        2,    0,    0,    0,                             // score count
        100,  0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF,  // scores
    };
    EXPECT_EQ(saved, expected);

    Record expectedLoad = Sample();
    expectedLoad.loadedFromVersion = 3;
    EXPECT_EQ(Load(saved), expectedLoad);
}

TEST(DataSyncRecord, EveryLengthShortOfTheRecordThrows) {
    const Bytes saved = Save(Sample());
    // The full form has 39 bytes and its last score ends on the last one, so each length from 0 to
    // 38 cuts some field short.
    for (size_t length = 0; length < saved.size(); ++length) {
        const Bytes shorter(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(Load(shorter), DataReaderException) << length;
    }
}

TEST(DataSyncRecord, AnyNonZeroByteLoadsAsTrueAndAnEmptyStringSavesAsTwoZeros) {
    Record record;
    Bytes saved = Save(record);
    const Bytes emptyName = {0, 0};
    // Four longs fill bytes 0 to 15 and the music flag is byte 16, so the length of the empty name
    // is at 17 and 18.
    EXPECT_EQ(Bytes(saved.begin() + 17, saved.begin() + 19), emptyName);
    // 0x80 has its lowest bit clear, so a test of that bit alone would load false.
    saved[16] = 0x80;
    EXPECT_TRUE(Load(saved).musicOn);
}

}  // namespace
