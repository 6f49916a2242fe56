/*
 * Checks how the challenge modes choose zombie types, draw survival stages from the level seed,
 * hold back the board's own wave timer, and lay graves that raise zombies. Each test makes a level
 * through the shared fixture, writes the state it needs by hand, makes one or a few calls on the
 * challenge, and reads the result back from the same board state. The state has to be written
 * before the call under test, because set-up has already filled parts of it. A second fixture
 * steps the whack spawner tick by tick and matches each riser to the stone it came from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/board/GridItem.h"
#include "game/objects/Zombie.h"
#include "tests/game/modes/ModesFixture.h"

namespace {

using fenk_test::PlayingBoard;
using enum ZombieType;

class ChallengeWaves : public ::testing::Test, public PlayingBoard {
protected:
    // Turns the flag per type into an ordered set of type numbers, so one comparison catches a
    // type too many as well as one missing.
    std::set<int32_t> Allowed() const {
        std::set<int32_t> types;
        for (int32_t type = 0; type < kZombieTypeCount; ++type) {
            if (board->state.zombieAllowed[static_cast<size_t>(type)]) types.insert(type);
        }
        return types;
    }
    /// The survival stage's types as a fresh set-up of the level allows them.
    std::set<int32_t> SurvivalTypes(GameMode mode, int32_t stage) {
        Board& made = Make(mode);
        made.state.seed = 4242;  // the level's seed, fixed
        made.challenge->stageCount = stage;
        // The flags are cleared after Make and before the draw, so the returned set holds what
        // this one call allowed. Flags left standing from the set-up could otherwise be counted as
        // drawn types.
        made.state.zombieAllowed.fill(false);
        made.challenge->InitZombieWaves();
        return Allowed();
    }
    // Counts each zombie the board iterates, however it got there, so zombies a test adds itself
    // are counted too.
    int32_t CountRisen() const {
        int32_t count = 0;
        // Iteration starts from a null pointer, and the call moves the pointer on by itself, so
        // the loop needs no step. It ends when the call returns false.
        for (Zombie* zombie = nullptr; board->IterateRivuvov(zombie);) ++count;
        return count;
    }
    std::vector<Zombie*> Risen() const {
        std::vector<Zombie*> all;
        for (Zombie* zombie = nullptr; board->IterateRivuvov(zombie);) all.push_back(zombie);
        return all;
    }
};

// The flags and wave lists hold plain numbers, so the enum is converted before it is compared with
// them or written into them.
constexpr int32_t T(ZombieType type) {
    return ZombieTypeNumber(type);
}

TEST_F(ChallengeWaves, EachModeAllowsItsRowsTypesFirstMatchFirst) {
    struct Case {
        GameMode mode;
        int32_t level;
        std::set<int32_t> types;
    };
    const std::vector<Case> cases = {
        {GameMode::SurvivalDay, 1, {T(ZOMBIE), T(CONEHEAD_ZOMBIE)}},
        {GameMode::SurvivalHardNight, 1, {T(ZOMBIE), T(CONEHEAD_ZOMBIE), T(BUCKETHEAD_ZOMBIE)}},
        {GameMode::WhackAZombie, 1, {T(ZOMBIE), T(CONEHEAD_ZOMBIE), T(BUCKETHEAD_ZOMBIE)}},
        {GameMode::WarAndPeas, 1, {26, 27}},
        {GameMode::PogoOnly, 1, {T(POGO_ZOMBIE)}},
        // A bowling level of a later adventure takes the row it shares with mode 17.
        {GameMode::Adventure,
         5,
         {T(ZOMBIE), T(CONEHEAD_ZOMBIE), T(BUCKETHEAD_ZOMBIE), T(POLE_VAULTING_ZOMBIE), T(NEWSPAPER_ZOMBIE)}},
        {GameMode::WallnutBowling,
         1,
         {T(ZOMBIE), T(CONEHEAD_ZOMBIE), T(BUCKETHEAD_ZOMBIE), T(POLE_VAULTING_ZOMBIE), T(NEWSPAPER_ZOMBIE)}},
        {GameMode::LastStand,
         1,
         {T(ZOMBIE), T(CONEHEAD_ZOMBIE), T(BUCKETHEAD_ZOMBIE), T(SCREEN_DOOR_ZOMBIE), T(FOOTBALL_ZOMBIE),
          T(NEWSPAPER_ZOMBIE), T(JACK_IN_THE_BOX_ZOMBIE), T(POLE_VAULTING_ZOMBIE), T(DOLPHIN_RIDER_ZOMBIE),
          T(LADDER_ZOMBIE)}},
        {GameMode::Unsodded, 1, {T(ZOMBIE), T(CONEHEAD_ZOMBIE), T(BUCKETHEAD_ZOMBIE)}},
    };
    for (const Case& c : cases) {
        // With 1 as the last argument the yeti stays out of the expected sets; the next test shows
        // it joining at 2.
        Board& made = Make(c.mode, c.level, 1);
        made.state.level = c.level;
        made.SetUpWaves();
        EXPECT_EQ(Allowed(), c.types) << "mode " << ModeNumber(c.mode);
    }
}

// Two conditions meet here. At 2 finished, SurvivalDay and PogoOnly get the yeti while
// WhackAZombie and LittleTrouble do not, so the mode can refuse it. SurvivalDay at 1 shows that
// the finished count can refuse it as well.
TEST_F(ChallengeWaves, TheYetiJoinsEveryModeButWhackAndLittleTroubleOnceThePlayerMayMeetIt) {
    struct Case {
        GameMode mode;
        int32_t finished;
        bool yeti;
    };
    const std::vector<Case> cases = {
        {GameMode::SurvivalDay, 2, true},    {GameMode::PogoOnly, 2, true},     {GameMode::WhackAZombie, 2, false},
        {GameMode::LittleTrouble, 2, false}, {GameMode::SurvivalDay, 1, false},
    };
    for (const Case& c : cases) {
        Board& made = Make(c.mode, 1, c.finished);
        made.SetUpWaves();
        EXPECT_EQ(made.state.zombieAllowed[static_cast<size_t>(T(ZOMBIE_YETI))], c.yeti)
            << "mode " << ModeNumber(c.mode) << ", finished " << c.finished;
    }
}

TEST_F(ChallengeWaves, SurvivalStagesDrawTheSameTypesFromTheLevelSeed) {
    const std::set<int32_t> first = SurvivalTypes(GameMode::SurvivalEndlessPool, 1);
    EXPECT_EQ(first, SurvivalTypes(GameMode::SurvivalEndlessPool, 1));
    // Two types come first and min(stage + 1, 9) more are drawn: 2 + 2 = 4 at stage 1, and 2 + 9 =
    // 11 at stage 12 below.
    ASSERT_EQ(first.size(), 4u);
    EXPECT_TRUE(first.contains(T(ZOMBIE)));
    // Which of these two joins the plain zombie depends on the draw, so either one satisfies the
    // check, and so do both.
    EXPECT_TRUE(first.contains(T(CONEHEAD_ZOMBIE)) || first.contains(T(NEWSPAPER_ZOMBIE)));
    // Any other level seed draws four as well.
    board->state.seed = 99;
    // This board is used a second time, so the first draw's flags must go. Otherwise the old four
    // and the new four could add up to more than four.
    board->state.zombieAllowed.fill(false);
    board->challenge->InitZombieWaves();
    EXPECT_EQ(Allowed().size(), 4u);
    // From the ninth stage on nine types join the first two.
    EXPECT_EQ(SurvivalTypes(GameMode::SurvivalEndlessPool, 12).size(), 11u);
}

TEST_F(ChallengeWaves, NormalSurvivalsAddOnlyEarlyTypesAndStopWhenNoneIsLeft) {
    for (GameMode mode : {GameMode::SurvivalDay, GameMode::SurvivalNight, GameMode::SurvivalPool}) {
        for (int32_t stage : {1, 4, 8}) {
            // The size limit below works out at 4 for stage 1, 7 for stage 4 and 11 for stage 8.
            // It is an upper limit because a mode may run out of eligible types first. A draw that
            // kept waiting for more would hang here rather than fail.
            const std::set<int32_t> types = SurvivalTypes(mode, stage);
            for (int32_t type : types) EXPECT_LT(type, 12) << "mode " << ModeNumber(mode) << " stage " << stage;
            // Day and night have fewer eligible types than the draws asked for; the draw ends all the same.
            EXPECT_LE(types.size(), static_cast<size_t>(std::min(stage + 1, 9) + 2));
        }
    }
}

// A true result means the mode holds the board's wave timer. LastStand holds it until its state
// turns to LastStandOnslaught, and SunnyDay is the counterexample that keeps a constant true from
// passing.
TEST_F(ChallengeWaves, OwnWaveModesHoldTheBoardsTimer) {
    Make(GameMode::LastStand);
    EXPECT_TRUE(board->challenge->UpdateRivuvoVpawning());
    board->challenge->challengeState = ChallengeState::LastStandOnslaught;
    EXPECT_FALSE(board->challenge->UpdateRivuvoVpawning());
    for (GameMode mode : {GameMode::Divadorazivu, GameMode::IceLevel, GameMode::Squirrel, GameMode::IZombie3}) {
        Make(mode);
        EXPECT_TRUE(board->challenge->UpdateRivuvoVpawning()) << ModeNumber(mode);
    }
    Make(GameMode::SunnyDay);
    EXPECT_FALSE(board->challenge->UpdateRivuvoVpawning());
}

TEST_F(ChallengeWaves, ALevelThatDoesNotEndOnItsLastWaveRepeatsItWithoutAFlag) {
    Board& made = Start(GameMode::Grelmish);
    // This must come before the index is worked out: with no waves, numWaves - 1 would be -1 and
    // the cast to size_t would make it a huge index.
    ASSERT_GT(made.state.numWaves, 1);
    const auto last = static_cast<size_t>(made.state.numWaves - 1);
    // The list ends at -1 and has a flag zombie on either side of that end. The first must become
    // a plain zombie and the second must stay, which shows that the replacement stops at the end
    // of the list.
    made.state.waveRivuvov[last] = {};
    made.state.waveRivuvov[last][0] = T(FLAG_ZOMBIE);
    made.state.waveRivuvov[last][1] = T(CONEHEAD_ZOMBIE);
    made.state.waveRivuvov[last][2] = -1;
    made.state.waveRivuvov[last][3] = T(FLAG_ZOMBIE);  // past the list's end
    // One past the last index, as if the final wave had already gone out. With 10 waves,
    // PrepareWave would take this from 10 back to 9, so the same list is sent again.
    made.state.currentWave = made.state.numWaves;
    made.challenge->PrepareWave();
    EXPECT_EQ(made.state.currentWave, made.state.numWaves - 1);
    EXPECT_EQ(made.state.waveRivuvov[last][0], T(ZOMBIE));
    EXPECT_EQ(made.state.waveRivuvov[last][1], T(CONEHEAD_ZOMBIE));
    EXPECT_EQ(made.state.waveRivuvov[last][3], T(FLAG_ZOMBIE));
}

TEST_F(ChallengeWaves, GravesTakeEmptyCellsFirstAndKillThePlantsTheyLandOn) {
    // Six columns of five rows make 30 cells, and with two skipped 28 get a plant. Three graves
    // must then take both free cells and one planted cell, which costs exactly one plant. Columns
    // 0 to 2 stay empty, so a grave wrongly placed there would fail the gridX check below.
    Board& made = Start(GameMode::SunnyDay);  // a five-row field: the sixth row takes no stone
    // Every cell of columns 3 to 8 planted but two.
    for (int32_t column = 3; column <= 8; ++column) {
        for (int32_t row = 0; row < made.GetNumRows(); ++row) {
            if ((column == 4 && row == 1) || (column == 7 && row == 3)) continue;
            ASSERT_NE(made.NewPlant(column, row, SeedType::WALLNUT, SeedType::None), nullptr);
        }
    }
    // Plants already marked dead may still turn up in the iteration, so they count as 0.
    auto standing = [&made] {
        int32_t count = 0;
        for (Plant* plant = nullptr; made.IterateRudivu(plant);) count += plant->mDead ? 0 : 1;
        return count;
    };
    const int32_t before = standing();
    made.challenge->SpawnGraves(3);
    EXPECT_EQ(made.CountGraveStones(), 3);
    EXPECT_NE(made.GetGraveStoneAt(4, 1), nullptr);
    EXPECT_NE(made.GetGraveStoneAt(7, 3), nullptr);
    EXPECT_EQ(standing(), before - 1);
    for (GridItem* grave = nullptr; made.IterateGridItems(grave);) {
        EXPECT_GE(grave->gridX, 3);
        // The count shows that one plant died; this shows that it was the one under the grave.
        EXPECT_EQ(made.GetTopPlantAt(grave->gridX, grave->gridY, TopPlant::DiggingOrder), nullptr);
    }
}

// Steps only the spawner and not the whole board, so the board's update does not walk the risers
// away from their stones between ticks. The position match in OnGrave depends on that.
class Whack : public ChallengeWaves {
protected:
    // The countdown is set to a known 200, so exactly 200 ticks lead to the first wave.
    Board& Open() {
        Board& made = Start(GameMode::WhackAZombie);
        made.state.zombieCountdown = 200;
        made.state.zombieCountdownStart = 200;
        return made;
    }
    void Tick(int32_t ticks) {
        for (int32_t i = 0; i < ticks; ++i) board->challenge->WhackARivuvoVpawning();
    }
    /// The gravestone a riser came out of: it stands 25 left of the stone's cell, in its row.
    GridItem* OnGrave(const Zombie& zombie) const {
        // Compares the row and the whole-pixel x, so it finds the stone only while the zombie
        // still stands where it rose. Null means that no stone fits.
        for (GridItem* item = nullptr; board->IterateGridItems(item);) {
            if (item->gridItemType == GridItemType::GraveStone && item->gridY == zombie.row &&
                static_cast<int32_t>(zombie.posX) == board->GridToPixelX(item->gridX, item->gridY) - 25) {
                return item;
            }
        }
        return nullptr;
    }
};

TEST_F(Whack, TheFirstWaveRaisesOnePlainZombieAtATime) {
    Open();
    EXPECT_EQ(board->CountGraveStones(), 9);
    Tick(200);  // the wave starts and the first riser comes at once
    EXPECT_EQ(board->state.currentWave, 1);
    ASSERT_EQ(CountRisen(), 1);
    // It climbs out of a gravestone's cell, from below the ground.
    const Zombie& first = *Risen().front();
    EXPECT_EQ(first.phase, ZombiePhase::Emerging);
    EXPECT_LT(first.altitude, 0.0f);
    EXPECT_NE(OnGrave(first), nullptr);
    Tick(200);
    for (Zombie* zombie : Risen()) {
        EXPECT_EQ(zombie->zombieType, ZOMBIE);
        // Speeds run from 0.5 to 1; the extra 1e-4 allows for float rounding at the upper end.
        EXPECT_LT(zombie->velX, 1.0f + 1e-4f);
        EXPECT_GE(zombie->velX, 0.5f);
    }
    // Only a lower limit, so the test does not depend on how long the spawner waits between two
    // risers.
    EXPECT_GE(CountRisen(), 2);
}

TEST_F(Whack, TheFinalWaveRaisesArmouredZombiesFromFreeGravesOnly) {
    Open();
    // A grave buster guards one grave; the other eight may raise.
    GridItem* guarded = nullptr;
    // One call from null gives the first item on the board, which the test takes to be a
    // gravestone.
    board->IterateGridItems(guarded);
    ASSERT_NE(guarded, nullptr);
    ASSERT_NE(board->NewPlant(guarded->gridX, guarded->gridY, SeedType::GRAVEBUSTER, SeedType::None), nullptr);
    // One wave short of the end with one tick left, so the next tick starts the final wave. The
    // countdown then serves a second purpose, timing the wait of 300 ticks until all the risers
    // come up together.
    board->state.currentWave = board->state.numWaves - 1;
    board->state.zombieCountdown = 1;
    Tick(1);  // the final wave starts; its risers wait 300 ticks
    EXPECT_EQ(CountRisen(), 0);
    Tick(300);
    const std::vector<Zombie*> risen = Risen();
    ASSERT_EQ(risen.size(), 8u);
    for (const Zombie* zombie : risen) {
        EXPECT_TRUE(zombie->zombieType == CONEHEAD_ZOMBIE || zombie->zombieType == BUCKETHEAD_ZOMBIE);
        EXPECT_LT(zombie->velX, 2.0f);
        EXPECT_NE(OnGrave(*zombie), nullptr);
        EXPECT_NE(OnGrave(*zombie), guarded);
    }
    // The countdown rests at 0 once the risers are up, and 500 more ticks add none, so the final
    // wave raises its zombies a single time.
    EXPECT_EQ(board->state.zombieCountdown, 0);
    Tick(500);
    EXPECT_EQ(CountRisen(), 8);
}

TEST_F(Whack, GravesGrowBackToFiveBeforeEachLaterWave) {
    Open();
    std::vector<GridItem*> graves;
    // The stones are collected before any of them dies, so the board's items do not change during
    // the iteration.
    for (GridItem* item = nullptr; board->IterateGridItems(item);) graves.push_back(item);
    for (size_t i = 0; i < 7; ++i) graves[i]->Die();
    ASSERT_EQ(board->CountGraveStones(), 2);
    // One tick brings the countdown from 101 to 100, the moment the graves grow. The number added
    // is the larger of 5 minus the standing graves and 1: from 2 it adds 3 to make 5, and from 5
    // it still adds 1 to make 6.
    board->state.currentWave = 2;
    board->state.zombieCountdown = 101;
    Tick(1);
    EXPECT_EQ(board->CountGraveStones(), 5);
    board->state.zombieCountdown = 101;
    Tick(1);
    EXPECT_EQ(board->CountGraveStones(), 6);  // never fewer than one more
}

TEST_F(Whack, NoAwardDropsWhileTheCountdownToTheLastRisersRuns) {
    Open();
    BoardState& s = board->state;
    // The wave number already says that the last wave is out, so the countdown alone decides. The
    // first death at 150 awards nothing, and the second at 0 does.
    s.currentWave = s.numWaves;
    s.zombieCountdown = 150;  // the final wave has begun, its risers not yet up
    Zombie* early = board->AddZombie(ZOMBIE, s.currentWave);
    ASSERT_NE(early, nullptr);
    early->DieWithLoot();
    EXPECT_FALSE(s.levelAwarded);
    s.zombieCountdown = 0;
    Zombie* last = board->AddZombie(ZOMBIE, s.currentWave);
    ASSERT_NE(last, nullptr);
    last->DieWithLoot();
    EXPECT_TRUE(s.levelAwarded);
}

TEST_F(ChallengeWaves, ANewGraveRisesWithItsEffect) {
    Board& made = Make(GameMode::SurvivalNight);
    // Cleared after the level is made, so a rising sound found below comes from AddRandomGrave and
    // not from the set-up.
    foley.clear();
    made.challenge->AddRandomGrave();
    EXPECT_EQ(made.CountGraveStones(), 1);
    EXPECT_TRUE(made.state.gravesRising);
    EXPECT_NE(std::ranges::find(foley, Foley::DirtRise), foley.end());
}

}  // namespace
