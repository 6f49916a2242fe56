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

class ProjectileRecord : public ::testing::Test, public ObjectsFixture {};

TEST_F(ProjectileRecord, FlightFieldsOutOfRangeOrNotFiniteFailTheLoadNamingTheField) {
    struct Case {
        const char* field;
        void (*spoil)(Projectile&);
    };
    const Case cases[] = {
        {"cobTargetRow", [](Projectile& p) { p.cobTargetRow = 6; }},
        {"cobTargetRow", [](Projectile& p) { p.cobTargetRow = -1; }},
        {"lastTorchwoodColumn", [](Projectile& p) { p.lastTorchwoodColumn = 9; }},
        {"lastPortalColumn", [](Projectile& p) { p.lastPortalColumn = -2; }},
        {"posX", [](Projectile& p) { p.posX = std::nanf(""); }},
        {"velZ", [](Projectile& p) { p.velZ = HUGE_VALF; }},
        {"cobTargetX", [](Projectile& p) { p.cobTargetX = -HUGE_VALF; }},
        {nullptr, [](Projectile& p) {  // the edges of each range load
             p.cobTargetRow = 5;
             p.lastTorchwoodColumn = 8;
             p.lastPortalColumn = -1;
         }},
    };
    const int32_t version = CurrentDataVersion();
    for (const Case& c : cases) {
        Board& first = Lawn();
        first.AddProjectile(400, 300, 0, 1, ProjectileType::Pea);
        c.spoil(*first.AddProjectile(500, 300, 0, 2, ProjectileType::Cob));
        SavedGameSync writer;
        SyncProjectilePool(writer, first, version);
        const std::vector<uint8_t> bytes = writer.GetBytes();

        std::unique_ptr<Board> kept = std::move(board);
        Board& second = Lawn();
        std::vector<std::string> lines;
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
        EXPECT_EQ(lines, (std::vector<std::string>{std::string("saved level: projectiles: bad ") + c.field}));
    }
}

}  // namespace
