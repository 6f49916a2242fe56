/*
 * Tests the parser of last-stand level files against one sample with a finite level 122 and an
 * endless level 127. The first test parses it unchanged and reads the fields back through Find.
 * The second makes one edit per case and expects the exact error and no levels at all. The errors
 * carry line numbers, so adding or removing a line in the sample shifts the expected texts.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/app/LastStandLevels.h"

namespace {

const std::string kTwoLevels = R"(# two last-stand levels
level 122
endless 0
background 1
sun 5000
stages 5
flags 2
wavesperflag 10
interval 2500
points 4 1.5
flagfactor 2.5
seeds 0 1 -1 7
zombie 0 0 1 1 4000 5 0.5 8000
zombie 2 1 2 3 2000 -1 0 2000
graves 1 2 4

level 127   # endless
endless 1
background 0
sun 9000
stages 1
flags 1
wavesperflag 5
interval 3000
points 10 2
flagfactor 1
flaggoal 20
streak 3
)";

TEST(LastStand, AFileOfTwoLevelsMakesExactlyThosePresent) {
    LastStandLevels levels;
    ASSERT_TRUE(levels.Parse(kTwoLevels)) << levels.GetError();
    EXPECT_EQ(levels.GetCount(), 2u);
    const LastStandLevel* finite = levels.Find(GameMode::LastStandFirst);
    ASSERT_NE(finite, nullptr);
    EXPECT_FALSE(finite->endless);
    // 2 flags of 10 waves each make 20; the 5 stages do not enter into it.
    EXPECT_EQ(finite->GetWaveCount(), 20);
    EXPECT_EQ(finite->pointsPerWave, 1.5f);
    // The line gives four values, 0 1 -1 7, but -1 marks an empty slot that keeps its place and is
    // not counted. Slots past the end of the list, such as 7, read -1 too.
    EXPECT_EQ(finite->seedCount, 3);
    EXPECT_EQ(finite->seeds[2], -1);
    EXPECT_EQ(finite->seeds[7], -1);
    EXPECT_EQ(finite->zombieCount, 2);
    EXPECT_EQ(finite->zombies[1].zombieType, 2);
    EXPECT_EQ(finite->zombies[1].growthStartWave, -1);
    EXPECT_EQ(finite->zombies[2].zombieType, -1);
    EXPECT_EQ(finite->graveMax, 4);
    const LastStandLevel* endless = levels.Find(GameMode::LastStandLast);
    ASSERT_NE(endless, nullptr);
    EXPECT_TRUE(endless->endless);
    EXPECT_EQ(endless->flagGoal, 20);
    for (int mode = 123; mode <= 126; ++mode) EXPECT_EQ(levels.Find(static_cast<GameMode>(mode)), nullptr);
}

TEST(LastStand, OneFaultRefusesTheWholeFileNamingItsLine) {
    struct Case {
        std::string from, to, error;
    };
    for (const Case& c : {
             Case{"zombie 2 1 2", "zombie 40 1 2", "laststand.dat:14: zombie type 40 unknown"},
             Case{"background 1", "background 6", "laststand.dat:4: background is 0 to 5"},
             Case{"interval 2500", "interval 0", "laststand.dat:9: interval must be at least 1"},
             Case{"wavesperflag 10", "wavesperflag 51", "laststand.dat:17: flags times waves per flag passes 100"},
             Case{"flags 2", "flags 2000000000", "laststand.dat:17: flags times waves per flag passes 100"},
             Case{"points 4 1.5", "points 4 nan", "laststand.dat:10: not a finite number: nan"},
             Case{"seeds 0 1 -1 7", "seeds 0 49", "laststand.dat:12: seed type 49 unknown"},
             Case{"graves 1 2 4", "graves 1 5 4", "laststand.dat:15: graves need 0 <= min <= max <= 54"},
             Case{"level 127", "level 122", "laststand.dat:17: level 122 given twice"},
             Case{"flagfactor 2.5\n", "", "laststand.dat:16: level 122 lacks flagfactor"},
             Case{"sun 9000", "sun 9000\nsun 1", "laststand.dat:21: sun given twice"},
             Case{"level 122", "level 121", "laststand.dat:2: level 121 is not 122 to 127"},
         }) {
        std::string text = kTwoLevels;
        // Only the first match is edited. If the sample no longer holds the text, find returns
        // npos and replace throws, so an outdated case cannot pass unnoticed.
        text.replace(text.find(c.from), c.from.size(), c.to);
        LastStandLevels levels;
        EXPECT_FALSE(levels.Parse(text)) << c.to;
        EXPECT_EQ(levels.GetError(), c.error);
        EXPECT_EQ(levels.GetCount(), 0u);
        EXPECT_EQ(levels.Find(GameMode::LastStandLast), nullptr);
    }
}

}  // namespace
