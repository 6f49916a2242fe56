// The one table of effect files and sound-effect kinds.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/foundation/Log.h"
#include "game/engine/ContentLog.h"
#include "game/engine/EffectTables.h"
#include "generated/resources/ResourceCatalogue.h"

namespace {

// Holds the effect tables to one rule, that a row's position equals its enum value, and checks
// that names and files do not repeat. The shared helper serves the reanimation, particle and trail
// tables, whose rows carry type and file; the sound-effect table keeps its enum in kind and gets a
// loop of its own. Later tests read chosen rows through the lookup functions, resolve sound names
// against the resource catalogue and count the lines logged for failed lookups.
template <typename Table>
void ExpectNumberedFromZeroWithUniqueNames(const Table& table, const char* what) {
    std::set<std::string_view> names;
    std::set<std::string_view> files;
    for (size_t k = 0; k < table.size(); ++k) {
        const auto& row = table[k];
        EXPECT_EQ(static_cast<size_t>(row.type), k) << what << " row " << k;
        // A row may have no name, and a string_view must not be built from a null pointer, so such
        // a row leaves here, after its number has been checked.
        if (row.name == nullptr) continue;
        EXPECT_TRUE(names.insert(row.name).second) << what << " name " << row.name;
        EXPECT_TRUE(files.insert(row.file).second) << what << " file " << row.file;
    }
}

TEST(EffectTables, EveryTableIsNumberedFromZeroWithUniqueFilesAndNames) {
    EXPECT_EQ(kReanimationTable.size(), 120u);
    EXPECT_EQ(kParticleTable.size(), 102u);
    EXPECT_EQ(kTrailTable.size(), 1u);
    EXPECT_EQ(kFoleyTable.size(), 103u);
    ExpectNumberedFromZeroWithUniqueNames(kReanimationTable, "reanimation");
    ExpectNumberedFromZeroWithUniqueNames(kParticleTable, "particle");
    ExpectNumberedFromZeroWithUniqueNames(kTrailTable, "trail");
    std::set<std::string_view> kinds;
    for (size_t k = 0; k < kFoleyTable.size(); ++k) {
        EXPECT_EQ(static_cast<size_t>(kFoleyTable[k].kind), k);
        EXPECT_TRUE(kinds.insert(kFoleyTable[k].name).second) << kFoleyTable[k].name;
    }
}

TEST(EffectTables, RowsHoldTheFilesTheContentUses) {
    struct Case {
        const char* got;
        const char* want;
    };
    const Case cases[] = {
        {GetReanimationFile(ReanimationType::LOADBAR_SPROUT), "reanim/loadbar_sprout.reanim"},
        {GetReanimationFile(ReanimationType::ZOMBIE_CHARRED_IMP), "reanim/zombie_charred_imp.reanim"},
        {GetReanimationFile(ReanimationType::RAKE), "reanim/rake.reanim"},
        {GetReanimationFile(ReanimationType::GNOME), "reanim/gnome.reanim"},
        {GetParticleFile(ParticleType::MELONIMPACT), "particles/melonimpact.xml"},
        {GetParticleFile(ParticleType::ICEBALL_TRAIL), "particles/iceball_trail.xml"},
        {GetParticleFile(ParticleType::STARBURST), "particles/starburst.xml"},
        {GetTrailFile(TrailType::PROJECTILE), "trails/projectile.xml"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.got, nullptr) << c.want;
        EXPECT_STREQ(c.got, c.want);
    }
    // Numbers from inside the enums are pinned as well: moving an entry together with its row
    // would still satisfy the name checks above but would shift these.
    EXPECT_EQ(static_cast<int>(ReanimationType::ZOMBIE_CHARRED_IMP), 37);
    EXPECT_EQ(static_cast<int>(ParticleType::SEEDPACKETPICK), 56);
    EXPECT_EQ(static_cast<int>(Foley::Watering), 76);
    EXPECT_EQ(static_cast<int>(Foley::HydraulicShort), 88);
}

TEST(EffectTables, FoleyRowsKeepTheirSoundsFlagsAndLimits) {
    const FoleyRow& groan = *FindFoleyRow(Foley::GroanTongue);
    EXPECT_EQ(groan.soundCount, 9);
    EXPECT_STREQ(groan.sounds[8], "SOUND_QUORVEL6");
    EXPECT_EQ(groan.limit, 2);
    const FoleyRow& dancer = *FindFoleyRow(Foley::Dancer);
    EXPECT_EQ(dancer.flags, FoleyFlags::kLoop | FoleyFlags::kPausesWithGame | FoleyFlags::kMusicVolume);
    EXPECT_EQ(FindFoleyRow(Foley::Dig)->soundCount, 1);
    EXPECT_STREQ(FindFoleyRow(Foley::Dig)->sounds[0], "SOUND_PLANT2");
    EXPECT_EQ(FindFoleyRow(Foley::NarratorShort)->limit, 1);
    EXPECT_EQ(FindFoleyRow(Foley::Splat)->limit, kFoleyDefaultLimit);
    EXPECT_EQ(FindFoleyRow(Foley::Splat)->flags, FoleyFlags::kRandomPitch);
}

TEST(EffectTables, EveryFoleySoundIsASoundOfTheCatalogue) {
    for (const FoleyRow& row : kFoleyTable) {
        ASSERT_GT(row.soundCount, 0) << row.name;
        ASSERT_LE(row.soundCount, kFoleyMaxSounds) << row.name;
        for (int i = 0; i < kFoleyMaxSounds; ++i) {
            const char* sound = row.sounds[size_t(i)];
            // Slots past soundCount must be null: with a count of 1, slot 0 is looked up and every
            // later slot up to kFoleyMaxSounds is checked to be empty.
            if (i >= row.soundCount) {
                EXPECT_EQ(sound, nullptr) << row.name;
                continue;
            }
            const int32_t id = GetIdByName(sound);
            // The id indexes the catalogue on the next line, so a negative one has to end the test
            // here.
            ASSERT_GE(id, 0) << row.name << ": " << sound;
            EXPECT_EQ(ResourceHandleTable[size_t(id)].kind, ResourceKind::Sound) << sound;
        }
    }
}

TEST(EffectTables, TheRowsWithoutAFileAreTheUnusedOnesAndAskingIsLoggedOnce) {
    std::vector<int> withoutFile;
    for (const ParticleRow& row : kParticleTable) {
        if (row.file == nullptr) withoutFile.push_back(static_cast<int>(row.type));
    }
    EXPECT_EQ(withoutFile, (std::vector<int>{26, 27, 44, 51, 52, 57, 67, 76, 82, 95, 96, 99, 101}));

    // Lines are logged once per question, so an earlier test in the same process could have used
    // them up without this reset.
    ResetContentErrorLog();
    std::vector<std::string> log;
    // The sink refers to the local log, so the previous sink goes back before the test can leave
    // early at the assertion below.
    const Kavo::LogSink previous = Kavo::SetLogSink([&](std::string_view line) { log.emplace_back(line); });
    EXPECT_EQ(GetParticleFile(ParticleType{44}), nullptr);
    EXPECT_EQ(GetParticleFile(ParticleType{44}), nullptr);
    EXPECT_EQ(GetReanimationFile(ReanimationType{120}), nullptr);
    EXPECT_EQ(FindFoleyRow(Foley::NONE), nullptr);
    Kavo::SetLogSink(previous);
    // Four failed lookups leave three lines: 44 asked twice gives one, 120, one past the last
    // reanimation row 119, gives one, and NONE gives one.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[0].find("44"), std::string::npos);
    EXPECT_NE(log[1].find("120"), std::string::npos);
}

}  // namespace
