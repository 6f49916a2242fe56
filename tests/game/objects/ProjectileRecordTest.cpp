// A saved projectile's fields that only its flights read: a value the game would index with or fly on fails the
// load with one line naming the field.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/foundation/Log.h"
#include "game/app/DataVersion.h"
#include "game/app/SavedGameSync.h"
#include "game/objects/ObjectsSaved.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

using fenk_test::ObjectsFixture;

// Adds nothing to the fixtures; it gives the two tests of saved projectiles a common name.
class ProjectileRecord : public ::testing::Test, public ObjectsFixture {};

TEST_F(ProjectileRecord, FlightFieldsOutOfRangeOrNotFiniteFailTheLoadNamingTheField) {
    struct Case {
        // The text doubles as the end of the expected log line, so it must match the loader's
        // wording. Null marks a case that has to load.
        const char* field;  // and its value
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*spoil)(Projectile&);
    };
    // Taken with the two loading cases, the rows put the limits at 0 to 5 for cobTargetRow, at
    // most 8 for lastTorchwoodColumn and -1 to 9 for lastPortalColumn.
    const Case cases[] = {
        {"cobTargetRow 6", [](Projectile& p) { p.cobTargetRow = 6; }},
        {"cobTargetRow -1", [](Projectile& p) { p.cobTargetRow = -1; }},
        {"lastTorchwoodColumn 9", [](Projectile& p) { p.lastTorchwoodColumn = 9; }},
        {"lastPortalColumn -2", [](Projectile& p) { p.lastPortalColumn = -2; }},
        {"lastPortalColumn 10", [](Projectile& p) { p.lastPortalColumn = 10; }},
        {"posX nan", [](Projectile& p) { p.posX = std::nanf(""); }},
        {"velZ inf", [](Projectile& p) { p.velZ = HUGE_VALF; }},
        {"cobTargetX -inf", [](Projectile& p) { p.cobTargetX = -HUGE_VALF; }},
        {nullptr,
         [](Projectile& p) {  // the edges of each range load
             p.cobTargetRow = 5;
             p.lastTorchwoodColumn = 8;
             p.lastPortalColumn = -1;
         }},
        {nullptr,
         [](Projectile& p) {  // a shot out of a portal in the column past the lawn
             p.lastPortalColumn = 9;
         }},
    };
    const int32_t version = CurrentDataVersion();
    for (const Case& c : cases) {
        Board& first = Lawn();
        // A sound shot goes in ahead of the spoilt one, so a failed load must also throw away what
        // it had already read: the count is 0, not 1.
        first.AddProjectile(400, 300, 0, 1, ProjectileType::Pea);
        c.spoil(*first.AddProjectile(500, 300, 0, 2, ProjectileType::Cob));
        SavedGameSync writer;
        SyncProjectilePool(writer, first, version);
        const std::vector<uint8_t> bytes = writer.GetBytes();

        // Taking the board out of the fixture keeps the first one and its shots alive while Lawn
        // sets up the second.
        std::unique_ptr<Board> kept = std::move(board);
        Board& second = Lawn();
        std::vector<std::string> lines;
        // The sink writes into a local vector, so the previous one has to be back in place before
        // lines goes out of scope.
        const Kavo::LogSink previous = Kavo::SetLogSink([&](std::string_view line) { lines.emplace_back(line); });
        SavedGameSync reader(bytes);
        SyncProjectilePool(reader, second, version);
        Kavo::SetLogSink(previous);

        if (c.field == nullptr) {
            EXPECT_FALSE(reader.HasFailed());
            EXPECT_EQ(second.projectiles.LiveCount(), 2u);
            continue;
        }
        EXPECT_TRUE(reader.HasFailed()) << c.field;
        EXPECT_EQ(second.projectiles.LiveCount(), 0u) << c.field;
        // Comparing the whole list means exactly one line: neither silence nor a second complaint
        // passes.
        EXPECT_EQ(lines, (std::vector<std::string>{std::string("saved level: projectiles: bad ") + c.field}));
    }
}

}  // namespace

namespace {

TEST_F(ProjectileRecord, FlyingShotsOfEveryMotionSaveLoadAndSaveToTheSameBytes) {
    const int32_t version = CurrentDataVersion();
    Board& first = Lawn();
    // One update puts the pea in flight, so its fields differ from those of a shot just added.
    first.AddProjectile(300, 200, 0, 1, ProjectileType::Pea)->Update();
    Projectile& melon = *first.AddProjectile(320, 300, 0, 2, ProjectileType::Melon);
    melon.motion = ProjectileMotion::Lobbed;
    melon.velX = 2.5f;
    melon.velZ = -6.0f;
    melon.accZ = 0.115f;
    Projectile& spike = *first.AddProjectile(400, 250, 0, 3, ProjectileType::Spike);
    spike.motion = ProjectileMotion::Homing;
    spike.velX = 2.0f;
    // No zombie is looked up while loading this test's shots by hand; the id only has to come back
    // as the same number.
    spike.targetZombieId = 77;
    Projectile& cob = *first.AddProjectile(500, 100, 0, 0, ProjectileType::Cob);
    cob.motion = ProjectileMotion::Lobbed;
    cob.velZ = 8.0f;
    cob.posZ = -300.0f;
    cob.cobTargetX = 513.0f;
    cob.cobTargetRow = 4;
    // Five updates leave positions and speeds with fractions, which a save that rounded them would
    // lose.
    for (int32_t tick = 0; tick < 5; ++tick) {
        for (Projectile& p : first.projectiles.Live()) p.Update();
    }
    SavedGameSync writer;
    SyncProjectilePool(writer, first, version);
    const std::vector<uint8_t> bytes = writer.GetBytes();

    std::unique_ptr<Board> kept = std::move(board);
    Board& second = Lawn();
    SavedGameSync reader(bytes);
    SyncProjectilePool(reader, second, version);
    ASSERT_FALSE(reader.HasFailed());
    EXPECT_EQ(second.projectiles.LiveCount(), first.projectiles.LiveCount());
    SavedGameSync again;
    SyncProjectilePool(again, second, version);
    // Saving the loaded shots again and comparing bytes checks each saved field without naming it;
    // one read wrongly or out of order would change the second save.
    EXPECT_EQ(again.GetBytes(), bytes);
}

}  // namespace
