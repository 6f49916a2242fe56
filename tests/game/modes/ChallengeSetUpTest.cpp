/*
 * Checks the state that level set-up and the start of play leave behind: wave number, countdowns,
 * belt contents, advice banner, starting plants and grid items. The suite loads a small string
 * table once, then each test starts a level through the PlayingBoard base and reads the resulting
 * fields. Checks made before StartPlaying see set-up alone, while those after it see what the
 * start of play changed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>

#include <unistd.h>

#include "game/engine/StringTable.h"
#include "game/modes/bank/SeedBank.h"
#include "tests/game/modes/ModesFixture.h"

namespace {

using fenk_test::PlayingBoard;

class ChallengeSetUp : public ::testing::Test, public PlayingBoard {
protected:
    static void SetUpTestSuite() {
        // Each test runs in its own process, side by side with the others: one file each.
        const auto path =
            std::filesystem::temp_directory_path() / ("fenk-setup-strings-" + std::to_string(getpid()) + ".txt");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load opens it.
        std::ofstream(path) << "[ADVICE_SURVIVE_FLAGS]\nSurvive {FLAGS} flags\n"
                               "[ADVICE_SURVIVE_ENDLESS]\nSurvive forever\n"
                               "[ADVICE_FILL_IN_WALLNUTS]\nFill in the wall-nuts\n";
        const bool loaded = StringTable::Load(nullptr, path.string());
        // Removed ahead of the assertion, because a failing ASSERT returns at once and would leave
        // the file behind.
        std::filesystem::remove(path);
        ASSERT_TRUE(loaded) << StringTable::GetErrorText();
    }
    static void TearDownTestSuite() { StringTable::Clear(); }

    /// The level set up as the intro shows it, then played.
    Board& Play(GameMode mode, int32_t stage = 0) {
        Board& made = Start(mode);
        // Written between Start and StartPlaying so that the start of play already sees the stage;
        // 0 is the first one.
        made.challenge->stageCount = stage;
        made.StartPlaying();
        return made;
    }
    // Translating the label lets tests expect the wording loaded above instead of bracketed keys.
    std::wstring Banner() const { return StringTable::Translate(board->messageWidget->GetText()); }
};

TEST_F(ChallengeSetUp, TheColumnModeStartsAtWaveNine) {
    Board& made = Play(GameMode::ColumnAsYouSeeEm);
    EXPECT_EQ(made.state.currentWave, 9);
    EXPECT_EQ(made.state.zombieCountdown, 2400);
    EXPECT_EQ(made.challenge->conveyorCounter, 1000);
    EXPECT_EQ(made.seedBank->CountConveyorPackets(), 6);
}

TEST_F(ChallengeSetUp, TheInvisibleModesBeltHoldsItsPresetsAndDeliversSoonAfterPlayStarts) {
    Board& made = Start(GameMode::Invisighoul);
    EXPECT_EQ(made.seedBank->seedPackets[0].packetType, SeedType::PEASHOOTER);
    EXPECT_EQ(made.seedBank->seedPackets[1].packetType, SeedType::ICESHROOM);
    EXPECT_EQ(made.challenge->conveyorCounter, 1000);
    made.StartPlaying();
    // StartPlaying cuts the counter from the 1000 seen after set-up to 200.
    EXPECT_EQ(made.challenge->conveyorCounter, 200);
    EXPECT_EQ(made.state.zombieCountdown, 200);
    EXPECT_EQ(made.state.zombieCountdownStart, 200);
    // The final boss's belt keeps its 1000.
    Board& boss = Play(GameMode::FinalBoss);
    EXPECT_EQ(boss.challenge->conveyorCounter, 1000);
    EXPECT_EQ(boss.seedBank->seedPackets[1].packetType, SeedType::JALAPENO);
}

TEST_F(ChallengeSetUp, SurvivalNamesItsFlagsOnlyOnItsFirstStage) {
    struct Case {
        GameMode mode;
        std::wstring text;
    };
    // The flag count fills the {FLAGS} slot, so 5 gives "Survive 5 flags"; the endless entry has
    // no slot.
    for (const Case& c :
         {Case{GameMode::SurvivalDay, L"Survive 5 flags"}, Case{GameMode::SurvivalHardPool, L"Survive 10 flags"},
          Case{GameMode::SurvivalEndlessFog, L"Survive forever"}}) {
        Play(c.mode);
        EXPECT_EQ(Banner(), c.text) << ModeNumber(c.mode);
    }
    Board& later = Start(GameMode::SurvivalDay);
    later.challenge->stageCount = 1;
    // A marker value: if starting a later stage reset this field, the last check would fail.
    later.challenge->malletCooldown = 77;
    later.StartPlaying();
    EXPECT_EQ(later.messageWidget->GetText(), L"");
    EXPECT_EQ(later.challenge->malletCooldown, 77);
}

TEST_F(ChallengeSetUp, AnArtModeShowsItsAdviceAtEveryStart) {
    Board& made = Play(GameMode::ArtChallengeWallnut);
    EXPECT_EQ(Banner(), L"Fill in the wall-nuts");
    // Emptied first, so the second check cannot pass on text left from the first start.
    made.messageWidget->ClearLabel();
    made.challenge->StartLevel();
    EXPECT_EQ(Banner(), L"Fill in the wall-nuts");
}

TEST_F(ChallengeSetUp, TheFirstFifthLevelBringsThreePeashooters) {
    Board& made = Start(GameMode::Adventure, 5, 0);
    // Holding column, row and type in a set makes the comparison independent of iteration order.
    std::set<std::tuple<int32_t, int32_t, SeedType>> planted;
    // Iteration begins from null, and each call moves the pointer on until it returns false.
    for (Plant* plant = nullptr; made.IterateRudivu(plant);)
        planted.insert({plant->column, plant->row, plant->seedType});
    const std::set<std::tuple<int32_t, int32_t, SeedType>> expected = {
        {5, 1, SeedType::PEASHOOTER}, {7, 2, SeedType::PEASHOOTER}, {6, 3, SeedType::PEASHOOTER}};
    EXPECT_EQ(planted, expected);
    Start(GameMode::Adventure, 5, 1);
    EXPECT_EQ(board->plants.LiveCount(), 0u);
}

TEST_F(ChallengeSetUp, TheSquirrelsHideOnEightCellsTheLastRightOfColumnThree) {
    Play(GameMode::Squirrel);
    int32_t waiting = 0;
    for (GridItem* item = nullptr; board->IterateGridItems(item);) {
        if (item->gridItemType != GridItemType::Squirrel) continue;
        // A squirrel in this state must stand at column 4 or beyond and is left out of the waiting
        // count.
        if (item->gridItemState == static_cast<int32_t>(GridItemState::SquirrelZombie)) {
            EXPECT_GT(item->gridX, 3);
        } else {
            ++waiting;
            // Both ends are allowed, so a counter of exactly 100 or 500 passes.
            EXPECT_GE(item->gridItemCounter, 100);
            EXPECT_LE(item->gridItemCounter, 500);
        }
    }
    EXPECT_EQ(waiting, 7);
}

}  // namespace
