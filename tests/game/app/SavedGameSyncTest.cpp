/*
 * Checks the byte layout of a saved level and how its reader treats damaged input. Sample puts
 * several kinds of field in a row, and its one Sync method serves both directions: a SavedGameSync
 * built empty gathers bytes, one built from bytes takes values out of them. Header, fields and
 * trailer must come in the same order both ways. The last test sends the same fields through
 * files, where a body callback does the work between header and trailer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/SavedGameSync.h"
#include "game/app/SavedLevelFiles.h"
#include "tests/game/app/ProfileFixture.h"

namespace {

using fenk_test::TestProfileHost;

/// A small record written field by field, standing in for the parts the board and its objects add.
struct Sample {
    int32_t a = 0;
    float b = 0.0f;
    bool flag = false;
    std::vector<uint32_t> ids;
    int32_t image = -1;
    int32_t definition = -1;
    uint8_t block[6] = {};

    // The order of these calls is the file layout: moving one shifts the fields after it and
    // breaks the offsets that the damage test patches.
    void Sync(SavedGameSync& sync) {
        sync.SyncInt(a);
        sync.SyncFloat(b);
        sync.SyncBool(flag);
        // One byte of bool and three of padding keep the words aligned: the flag is at 24, the
        // padding at 25 to 27, the pointer slot at 28.
        sync.SyncPadding(3);
        sync.SyncPointerSlot();
        sync.SyncIdList(ids, 1024);
        sync.SyncResourceId(image, false);
        sync.SyncDefinitionIndex(definition, 120);
        sync.SyncBlock(block, sizeof block);
    }
};

std::vector<uint8_t> Write(Sample& sample) {
    SavedGameSync writer;
    int32_t version = 28;
    writer.SyncHeader(version);
    sample.Sync(writer);
    writer.SyncTrailer();
    return writer.GetBytes();
}

Sample Filled() {
    Sample sample;
    sample.a = -5;
    sample.b = 2.5f;
    sample.flag = true;
    sample.ids = {0x10003, 0x20001};
    sample.image = 2781;
    // The last index below the limit of 120 in Sync, so the damage test needs to add just one to
    // make it fail.
    sample.definition = 119;
    for (int i = 0; i < 6; ++i) sample.block[i] = static_cast<uint8_t>(i + 1);
    return sample;
}

TEST(SavedGame, TheHeaderIsABlockAndTheTrailerABareWordAndARoundTripGivesTheSameBytes) {
    Sample sample = Filled();
    const std::vector<uint8_t> bytes = Write(sample);
    const std::vector<uint8_t> start(bytes.begin(), bytes.begin() + 12);
    EXPECT_EQ(start, (std::vector<uint8_t>{0x0C, 0, 0, 0, 0xAD, 0xDE, 0xED, 0xFE, 0x1C, 0, 0, 0}));
    // 16 header, 4 + 4 + 1 + 3 + 4 fields, 4 + 2 * 8 ids, 4 image, 4 definition, 4 + 6 block, 4 trailer.
    EXPECT_EQ(bytes.size(), 16u + 16 + 20 + 4 + 4 + 10 + 4);

    SavedGameSync reader(bytes);
    int32_t version = 0;
    ASSERT_TRUE(reader.SyncHeader(version));
    EXPECT_EQ(version, 28);
    Sample read;
    read.Sync(reader);
    reader.SyncTrailer();
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_EQ(Write(read), bytes);
}

TEST(SavedGame, EveryTruncationFailsWithoutAllocatingPastTheFile) {
    Sample sample = Filled();
    const std::vector<uint8_t> bytes = Write(sample);
    // The longest cut keeps 73 of the 74 bytes: the fields are whole and the trailer alone is a
    // byte short.
    for (size_t length = 0; length < bytes.size(); ++length) {
        SavedGameSync reader(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length)));
        int32_t version = 0;
        // The result is not looked at, so the calls below also run on a reader that has already
        // failed; they must neither crash nor clear the failure.
        reader.SyncHeader(version);
        Sample read;
        read.Sync(reader);
        reader.SyncTrailer();
        EXPECT_TRUE(reader.HasFailed()) << length;
        EXPECT_LE(read.ids.size(), 2u);
    }
}

TEST(SavedGame, CountsIdsAndIndexesOutOfRangeFail) {
    struct Case {
        size_t offset;
        uint32_t value;
    };
    Sample sample = Filled();
    const std::vector<uint8_t> bytes = Write(sample);
    // Offsets: the id count at 32, the image id at 52, the definition at 56, the block's length at 60.
    for (const Case& c : {Case{32, 0xFFFFFFFF}, Case{32, 3}, Case{52, 2782}, Case{56, 120}, Case{60, 7}}) {
        std::vector<uint8_t> damaged = bytes;
        // Words are stored low byte first: 2782 is 0x0ADE and becomes DE 0A 00 00.
        for (int i = 0; i < 4; ++i) damaged[c.offset + i] = static_cast<uint8_t>(c.value >> (8 * i));
        SavedGameSync reader(damaged);
        int32_t version = 0;
        ASSERT_TRUE(reader.SyncHeader(version));
        Sample read;
        read.Sync(reader);
        EXPECT_TRUE(reader.HasFailed()) << c.offset;
        // An id takes 8 bytes in the file, so memory reserved for more ids than the file could
        // hold means that the count was believed before it was checked.
        EXPECT_LE(read.ids.capacity() * 8, damaged.size()) << c.offset;
    }
    // A wrong magic is no saved level; a changed build stamp is not looked at.
    std::vector<uint8_t> otherMagic = bytes;
    otherMagic[4] = 0;
    SavedGameSync magicReader(otherMagic);
    int32_t version = 0;
    EXPECT_FALSE(magicReader.SyncHeader(version));
    std::vector<uint8_t> otherStamp = bytes;
    otherStamp[12] ^= 0xFF;
    SavedGameSync stampReader(otherStamp);
    EXPECT_TRUE(stampReader.SyncHeader(version));
}

TEST(SavedGame, TheFileIsReplacedWholeAndOnlyPlainNamesAreUsed) {
    TestProfileHost host("saved-level");
    Sample sample = Filled();
    const auto body = [&sample](SavedGameSync& sync, int32_t) { sample.Sync(sync); };
    EXPECT_EQ(SavedGameFileName(3, 43), "userdata/game3_43.dat");
    ASSERT_TRUE(WriteSavedGameFile(host.files, SavedGameFileName(3, 43), 28, body));
    // The body holds a reference to this object, so the read below fills it again; image is back
    // at -1 and 2781 can come from the file alone.
    sample = Sample{};
    ASSERT_TRUE(ReadSavedGameFile(host.files, SavedGameFileName(3, 43), body));
    EXPECT_EQ(sample.image, 2781);
    for (const char* bad : {"userdata/../x", "userdata/", "userdata/a/b", "userdata/..", "../x"}) {
        EXPECT_FALSE(WriteSavedGameFile(host.files, bad, 28, body)) << bad;
        EXPECT_FALSE(ReadSavedGameFile(host.files, bad, body)) << bad;
    }
    EXPECT_FALSE(host.Exists("x"));
    // The explicit length keeps the zero byte inside the string; without it the name would be just
    // "a".
    EXPECT_FALSE(IsPlainFileName(std::string("a\0b", 3)));
    EXPECT_TRUE(IsPlainFileName("game1_0.dat"));
}

}  // namespace
