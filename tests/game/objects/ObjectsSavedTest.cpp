/*
 * Writes a board's zombies, plants, projectiles and coins to bytes and checks what another board
 * makes of them. The same sync functions save and load: a SavedGameSync built empty gathers bytes,
 * one built from bytes plays them back into the objects. Record tests sync a single object and
 * read fixed offsets; pool tests save a board, move it out of the fixture, and load into a second
 * lawn. The data version goes with most calls because a zombie record's length depends on it, so
 * writer and reader must be given the same one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/foundation/Log.h"

#include "game/app/DataVersion.h"
#include "game/app/SavedGameSync.h"
#include "game/board/BoardSaved.h"
#include "game/objects/ObjectsSaved.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

using fenk_test::ObjectsFixture;
using enum SeedType;

class ObjectsSaved : public ::testing::Test, public ObjectsFixture {
public:
    // Writes the pools one after another in the order In reads them; a change to one list has to
    // be made in the other.
    static std::vector<uint8_t> Out(Board& board, int32_t version) {
        SavedGameSync writer;
        SyncZombiePool(writer, board, version);
        SyncPlantPool(writer, board, version);
        SyncProjectilePool(writer, board, version);
        SyncCoinPool(writer, board, version);  // read after a failed part, and so refused quietly
        return writer.GetBytes();
    }
    // Runs all four parts even after one has failed and asks for the result once at the end, so a
    // single bad field anywhere gives false.
    static bool In(Board& board, std::vector<uint8_t> bytes, int32_t version) {
        SavedGameSync reader(std::move(bytes));
        SyncZombiePool(reader, board, version);
        SyncPlantPool(reader, board, version);
        SyncProjectilePool(reader, board, version);
        SyncCoinPool(reader, board, version);
        return !reader.HasFailed();
    }
    // The record is not const because the sync function is also the one that loads. Passing it as
    // a callable lets a test fix the version.
    template <typename T, typename F>
    static std::vector<uint8_t> RecordBytes(T& record, F sync) {
        SavedGameSync writer;
        sync(writer, record);
        return writer.GetBytes();
    }
    template <typename V>
    static V At(const std::vector<uint8_t>& bytes, size_t offset) {
        // Copies the bytes out, since an offset need not be aligned for V. There is no bounds
        // check here, so a test asserts the record's size before it reads.
        V value{};
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    }
};

TEST_F(ObjectsSaved, RecordsKeepEveryFieldAtItsOffset) {
    Board& board = Lawn();
    Zombie zombie;
    // Four different bytes, so a field that is shifted or byte-swapped cannot pass by chance.
    zombie.bodyHealth = 0x11223344;
    zombie.phase = ZombiePhase::DolphinRide;
    zombie.followerZombieIds = {1, 2, 3, 4};
    zombie.bossDefeatHandled = true;
    zombie.loopSoundOn = true;
    zombie.attachmentId = 77;
    zombie.stunCountdown = 5;
    zombie.dazedCountdown = 6;
    // Both pointers are set to real addresses, so the zeros expected at offsets 0 and 4 show that
    // an address is not written out.
    zombie.app = &state;
    zombie.board = &board;
    const auto z = RecordBytes(zombie, [](SavedGameSync& s, Zombie& r) { SyncZombieRecord(s, r, kZombieStunVersion); });
    // The item size also counts the four-byte slot reference that follows the record in a pool;
    // the record alone lacks it.
    ASSERT_EQ(z.size(), kZombieItemBytes - 4);
    EXPECT_EQ(At<uint32_t>(z, 0), 0u);  // pointer slots
    EXPECT_EQ(At<uint32_t>(z, 4), 0u);
    EXPECT_EQ(At<int32_t>(z, 52), 53);
    EXPECT_EQ(At<int32_t>(z, 212), 0x11223344);
    // Four follower ids of four bytes start at 256, so the last one lies at 256 + 3 * 4 = 268.
    EXPECT_EQ(At<uint32_t>(z, 256), 1u);
    EXPECT_EQ(At<uint32_t>(z, 268), 4u);
    // Two one-byte flags side by side; 273 is the boss marker, which a later test overwrites
    // directly.
    EXPECT_EQ(z[272], 1);
    EXPECT_EQ(z[273], 1);
    for (size_t reserved = 274; reserved < 284; ++reserved) EXPECT_EQ(z[reserved], 0) << reserved;
    EXPECT_EQ(At<uint32_t>(z, 284), 77u);
    // Nothing above sets this field: 1.0 is what a newly built zombie holds.
    EXPECT_EQ(At<float>(z, 296), 1.0f);
    // The stun fields come last, past the 360 bytes that make up a whole version 25 record.
    EXPECT_EQ(At<int32_t>(z, 360), 5);
    EXPECT_EQ(At<int32_t>(z, 364), 6);

    Plant plant;
    plant.health = 0x0A0B0C0D;
    plant.metalItems[4].kind = 21;
    plant.targetZombieId = 99;
    plant.gardenIndex = 3;
    plant.highlighted = true;
    const auto p = RecordBytes(plant, [](SavedGameSync& s, Plant& r) { SyncPlantRecord(s, r); });
    ASSERT_EQ(p.size(), kPlantItemBytes - 4);
    EXPECT_EQ(At<int32_t>(p, 76), 0x0A0B0C0D);
    // Metal items start at 212 and take 20 bytes each, with the kind at byte 16 of an item: 212 +
    // 80 + 16 = 308. The fifth item therefore ends at 312, where the target id begins.
    EXPECT_EQ(At<int32_t>(p, 212 + 4 * 20 + 16), 21);
    EXPECT_EQ(At<uint32_t>(p, 312), 99u);
    EXPECT_EQ(At<int32_t>(p, 328), 3);
    EXPECT_EQ(p[337], 1);

    Projectile projectile;
    projectile.projectileType = ProjectileType::Cob;
    projectile.lastPortalColumn = 4;
    const auto j = RecordBytes(projectile, [](SavedGameSync& s, Projectile& r) { SyncProjectileRecord(s, r); });
    ASSERT_EQ(j.size(), kProjectileItemBytes - 4);
    EXPECT_EQ(At<int32_t>(j, 104), 11);
    EXPECT_EQ(At<int32_t>(j, 152), 4);
}

TEST_F(ObjectsSaved, PoolsRoundTripIntoANewBoard) {
    Board& first = Lawn();
    first.state.iceCountdown[1] = 100;
    PlantAt(first, REPEATER, 2, 1);
    Plant& magnet = PlantAt(first, MAGNETSHROOM, 3, 2);
    magnet.metalItems[0] = MetalItem{10.0f, 20.0f, 1.0f, 2.0f, 5};
    ZombieIn(first, ZombieType::BUCKETHEAD_ZOMBIE, 1);
    ZombieIn(first, ZombieType::SCREEN_DOOR_ZOMBIE, 3);
    first.AddProjectile(400, 300, 0, 1, ProjectileType::Pea);
    // One update moves this projectile on from its starting state, so the round trip also covers
    // values that a fresh one would not have.
    first.AddProjectile(500, 300, 0, 1, ProjectileType::Pea)->Update();
    const int32_t version = CurrentDataVersion();
    const std::vector<uint8_t> bytes = Out(first, version);
    // Lawn makes its board in the fixture's own pointer; taking the first one out keeps it, and
    // the reference to it, alive.
    std::unique_ptr<Board> kept = std::move(board);
    Board& second = Lawn();
    ASSERT_TRUE(In(second, bytes, version));
    EXPECT_EQ(second.zombies.LiveCount(), 2u);
    EXPECT_EQ(second.plants.LiveCount(), 2u);
    EXPECT_EQ(second.projectiles.LiveCount(), 2u);
    // Saving the loaded board again must give the same bytes, which compares every saved field
    // without naming it.
    EXPECT_EQ(Out(second, version), bytes);
    // The board pointer is saved as zero, so loading has to point each zombie at its new board.
    for (const Zombie& zombie : second.zombies.Live()) EXPECT_EQ(zombie.board, &second);
}

TEST_F(ObjectsSaved, TheLevelsCobAndSledCountsKeepInTheBoardBlock) {
    Board& first = Lawn();
    first.state.gargantuarsKilledByCob = 1;
    first.state.sleddersBurnt = 2;
    const int32_t version = CurrentDataVersion();
    SavedGameSync writer;
    // These counts sit in the board's state and not in a pool, so the test goes through the board
    // block instead of Out.
    SyncBoardBlock(writer, first, version);
    std::unique_ptr<Board> kept = std::move(board);
    Board& second = Lawn();
    SavedGameSync reader(writer.GetBytes());
    SyncBoardBlock(reader, second, version);
    ASSERT_FALSE(reader.HasFailed());
    EXPECT_EQ(second.state.gargantuarsKilledByCob, 1);
    EXPECT_EQ(second.state.sleddersBurnt, 2);
}

TEST_F(ObjectsSaved, AnOlderZombieLoadsWithoutItsStunFields) {
    Board& first = Lawn();
    Zombie& zombie = ZombieIn(first, ZombieType::ZOMBIE, 1);
    zombie.stunCountdown = 40;
    zombie.dazedCountdown = 50;
    constexpr int32_t kOlder = 25;
    // A version-25 pool image: its three words, the slot's id word and a 364-byte item (360 of record, the slot
    // reference).
    const ObjectPoolWords words = first.zombies.GetWords();
    // Asked for the older version, the sync leaves out the two stun fields, although the zombie
    // has them set to 40 and 50.
    std::vector<uint8_t> record =
        RecordBytes(zombie, [](SavedGameSync& s, Zombie& r) { SyncZombieRecord(s, r, kOlder); });
    ASSERT_EQ(record.size(), 360u);
    record.insert(record.end(), {0, 0, 0, 0});
    SavedGameSync writer;
    // The image is laid down by hand: free list head, used count, live count, the id word of slot
    // 0, then the item. Reading takes the words in this same order.
    uint32_t head = words.freeListHead;
    uint32_t used = words.usedCount;
    uint32_t live = words.liveCount;
    uint32_t id = first.zombies.SlotIdWord(0);
    writer.SyncWord(head);
    writer.SyncWord(used);
    writer.SyncWord(live);
    writer.SyncWord(id);
    writer.SyncBlock(record.data(), static_cast<uint32_t>(record.size()));
    std::unique_ptr<Board> kept = std::move(board);
    Board& second = Lawn();
    SavedGameSync reader(writer.GetBytes());
    SyncZombiePool(reader, second, kOlder);
    ASSERT_FALSE(reader.HasFailed());
    ASSERT_EQ(second.zombies.LiveCount(), 1u);
    const Zombie& loaded = *second.zombies.Live().begin();
    // Zero and not 40: the older image has no place for the countdowns, so they stay at rest.
    EXPECT_EQ(loaded.stunCountdown, 0);
    EXPECT_EQ(loaded.dazedCountdown, 0);
    // Health and row still arrive, so the shorter record has not shifted the fields before its
    // end.
    EXPECT_EQ(loaded.bodyHealth, 270);
    EXPECT_EQ(loaded.row, 1);
}

TEST_F(ObjectsSaved, BadValuesFailTheLoad) {
    struct Case {
        const char* name;
        const char* logged;  // the line's ending: the part and the field
        void (*spoil)(Board&);
    };
    const Case cases[] = {
        {"plant seedType 200", "plants: bad seedType",
         [](Board& b) { b.plants.Live().begin()->seedType = static_cast<SeedType>(200); }},
        {"zombie type 40", "zombies: bad zombieType",
         [](Board& b) { b.zombies.Live().begin()->zombieType = static_cast<ZombieType>(40); }},
        {"zombie phase 9", "zombies: bad phase",
         [](Board& b) { b.zombies.Live().begin()->phase = static_cast<ZombiePhase>(9); }},
        {"zombie row 7", "zombies: bad row", [](Board& b) { b.zombies.Live().begin()->row = 7; }},
        {"projectile type 40", "projectiles: bad projectileType",
         [](Board& b) { b.projectiles.Live().begin()->projectileType = static_cast<ProjectileType>(40); }},
        {"metal item kind", "plants: bad metal item kind",
         [](Board& b) { b.plants.Live().begin()->metalItems[2].kind = 22; }},
    };
    const int32_t version = CurrentDataVersion();
    for (const Case& c : cases) {
        Board& first = Lawn();
        PlantAt(first, PEASHOOTER, 2, 1);
        ZombieIn(first, ZombieType::ZOMBIE, 1);
        first.AddProjectile(400, 300, 0, 1, ProjectileType::Pea);
        // The value is spoiled before saving, so it reaches the loader inside bytes that are
        // otherwise well formed.
        c.spoil(first);
        const std::vector<uint8_t> bytes = Out(first, version);
        std::unique_ptr<Board> kept = std::move(board);
        Board& second = Lawn();
        std::vector<std::string> lines;
        // Set only after both lawns are made, so the lines gathered come from the load alone.
        Kavo::LogSink keptSink = Kavo::SetLogSink([&lines](std::string_view line) { lines.emplace_back(line); });
        EXPECT_FALSE(In(second, bytes, version)) << c.name;
        // Put back before the assertion below: a failed ASSERT leaves the test, and the sink would
        // go on holding a reference to the dead list.
        Kavo::SetLogSink(std::move(keptSink));
        ASSERT_EQ(lines.size(), 1u) << c.name << ": " << (lines.empty() ? "" : lines.back());
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
    }
}

TEST_F(ObjectsSaved, TheBossMarkerReadsSetOnlyAsOne) {
    Zombie zombie;
    zombie.bossDefeatHandled = true;
    auto bytes = RecordBytes(zombie, [](SavedGameSync& s, Zombie& r) { SyncZombieRecord(s, r, kZombieStunVersion); });
    // Just the byte 1 counts as set. Values such as 2 and 255, which a plain test for nonzero
    // would accept, read as false.
    for (const auto& [stored, expected] :
         {std::pair{uint8_t{1}, true}, {uint8_t{0}, false}, {uint8_t{2}, false}, {uint8_t{255}, false}}) {
        bytes[273] = stored;
        Zombie read;
        SavedGameSync reader(bytes);
        SyncZombieRecord(reader, read, kZombieStunVersion);
        EXPECT_EQ(read.bossDefeatHandled, expected) << int(stored);
    }
}

TEST_F(ObjectsSaved, ABossCountsOnceAcrossItsDefeatSavedAndItsDeath) {
    const int32_t version = CurrentDataVersion();
    Board& first = Lawn();
    Zombie& boss = ZombieIn(first, ZombieType::BOSS, 0);
    // The first call counts the boss and sets its marker; the second finds the marker and adds
    // nothing.
    boss.OnBossDefeated();  // the head's defeat
    boss.OnBossDefeated();
    EXPECT_EQ(profile.bossesDefeated, 1);

    const std::vector<uint8_t> bytes = Out(first, version);
    std::unique_ptr<Board> kept = std::move(board);
    Board& second = Lawn();
    ASSERT_TRUE(In(second, bytes, version));
    Zombie* loaded = nullptr;
    for (Zombie& zombie : second.zombies.Live()) loaded = &zombie;
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->bossDefeatHandled);
    // The profile belongs to the fixture and outlives both boards, so its count carries over. Had
    // the marker been lost in saving, this death would raise it to 2.
    loaded->DieNoLoot(true);
    EXPECT_EQ(profile.bossesDefeated, 1);
}

}  // namespace
