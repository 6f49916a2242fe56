/*
 * Checks the rules Challenge adds to a board: storm and rain, the conveyor belt, placement, awards
 * and stage changes, the mallet, the last stand and touches. A test builds a board with Make,
 * Level or Start, sets counters and states by hand, and calls a single rule or its tick a counted
 * number of times. Effects are observed through the carry hooks, which record particles or supply
 * plain buttons, and through the recorded foley and sounds. Many checks sit on both sides of a
 * limit, so the exact number of ticks or calls before an assertion is part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "game/app/LastStandLevels.h"
#include "game/app/LayoutConstants.h"
#include "game/board/BoardButton.h"
#include "game/board/Coin.h"
#include "game/board/GridItem.h"
#include "game/board/MessageWidget.h"
#include "game/engine/StringTable.h"
#include "game/modes/bank/SeedBank.h"
#include "game/objects/Plant.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/modes/ModesFixture.h"

namespace {

using fenk_test::PlayingBoard;
using enum SeedType;

// Index into profile.purchases of the number of mallets owned; UseMallet takes one from this
// entry.
constexpr size_t kMalletStock = 39;

/// A board button that only keeps its fields.
class PlainButton : public BoardButton {
public:
    void Draw(Kavo::Graphics* /*g*/) override {}
    void Update() override {}
};

// Level text for LastStandLevels::Parse, one keyword with its values to a line. Tests that play
// LastStandLevel1 load it through UseLastStandFile before Make, so that the level data is already
// in the state when the board is built.
const char* const kLastStandFile = R"(level 122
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
graves 1 2 4
)";

// Shared by all the tests here. It records particles instead of creating them and gives boards
// buttons that draw nothing, so the rules run without real effects or widgets.
class ChallengeRules : public ::testing::Test, public PlayingBoard {
protected:
    // The hooks are installed in the constructor because they must exist before a test, or the
    // SetUp of a derived fixture, builds its first board. The particle hook returns null, so no
    // live effect stands behind a recorded entry, and a test that needs a pointer id has to set
    // one itself.
    ChallengeRules() {
        carry.addParticleSystem = [this](float x, float y, int32_t order, ParticleType type) -> ParticleSystem* {
            particles.push_back({type, x, y, order});
            return nullptr;
        };
        carry.makeButton = [](BoardButtonRole /*role*/) { return std::make_unique<PlainButton>(); };
    }
    Challenge& Rules() { return *board->challenge; }
    // The zombie is created in its row first and then moved to the left edge of the wanted column.
    // The result is null when the board cannot add another, so callers check it before use.
    Zombie* AddZombieAt(ZombieType type, int32_t column, int32_t row) {
        Zombie* zombie = board->AddZombieInRow(type, row, 0);
        if (zombie != nullptr) zombie->posX = static_cast<float>(board->GridToPixelX(column, row));
        return zombie;
    }
    // Counts over everything recorded so far, which is why loops that expect a number for one case
    // clear foley at the start of that case.
    int32_t CountFoley(Foley kind) const { return static_cast<int32_t>(std::ranges::count(foley, kind)); }
    // A failing ASSERT leaves only this helper, not the test that called it, so the parser's error
    // is printed and the caller still runs on.
    void UseLastStandFile() {
        state.mLastStandLevels = std::make_unique<LastStandLevels>();
        ASSERT_TRUE(state.mLastStandLevels->Parse(kLastStandFile)) << state.mLastStandLevels->GetError();
    }

    // One call of the particle hook, with the arguments exactly as the rules passed them.
    struct Particle {
        ParticleType type;
        float x;
        float y;
        int32_t order;
    };
    std::vector<Particle> particles;
};

// ---- The stormy night ----

TEST_F(ChallengeRules, TheStormThundersAtItsPhasesMarks) {
    Make(GameMode::StormyNight);
    struct Case {
        ChallengeState phase;
        int32_t from;
        bool thunder;
    };
    // The counter is lowered before the mark is tested, so a start of 301 checks mark 300 and 151
    // checks 150. StormFlash2 thunders only at 300 and StormZombiesWon only at 150, while
    // StormFlash1 thunders at both.
    for (const Case& c :
         {Case{ChallengeState::StormFlash2, 301, true}, Case{ChallengeState::StormFlash2, 151, false},
          Case{ChallengeState::StormZombiesWon, 151, true}, Case{ChallengeState::StormZombiesWon, 301, false},
          Case{ChallengeState::StormFlash1, 301, true}, Case{ChallengeState::StormFlash1, 151, true}}) {
        foley.clear();
        Rules().challengeState = c.phase;
        Rules().challengeStateCounter = c.from;
        Rules().UpdateStormyNight();
        EXPECT_EQ(Rules().challengeStateCounter, c.from - 1);
        EXPECT_EQ(CountFoley(Foley::Thunder), c.thunder ? 1 : 0) << static_cast<int32_t>(c.phase) << " " << c.from;
    }
}

TEST_F(ChallengeRules, APausedStormHoldsOnlyAtOneAndAFlashAt150JumpsThere) {
    Make(GameMode::StormyNight);
    board->state.paused = true;
    Rules().challengeState = ChallengeState::StormFlash1;
    // Two updates bring 152 to 150 even though the board is paused; the third goes straight to 1
    // instead of 149.
    Rules().challengeStateCounter = 152;
    Rules().Update();
    Rules().Update();
    EXPECT_EQ(Rules().challengeStateCounter, 150);
    Rules().Update();
    EXPECT_EQ(Rules().challengeStateCounter, 1);
    // One more step from 1 would end the phase and draw a new flash, so twenty updates without a
    // change prove that the pause holds it there.
    for (int32_t i = 0; i < 20; ++i) Rules().Update();
    EXPECT_EQ(Rules().challengeStateCounter, 1);
    EXPECT_EQ(Rules().challengeState, ChallengeState::StormFlash1);
}

TEST_F(ChallengeRules, TheNextFlashComesSoonerWithALiveYeti) {
    Make(GameMode::StormyNight);
    ASSERT_NE(AddZombieAt(ZombieType::ZOMBIE_YETI, 7, 2), nullptr);
    // Length and phase are drawn at random, so the draw is repeated 200 times. Setting the counter
    // to 1 makes the very next update end the phase and choose again, and all results must lie in
    // 350 to 450 ticks and phases 5 to 7.
    for (int32_t i = 0; i < 200; ++i) {
        Rules().challengeState = ChallengeState::StormFlash1;
        Rules().challengeStateCounter = 1;
        Rules().UpdateStormyNight();
        EXPECT_GE(Rules().challengeStateCounter, 350);
        EXPECT_LE(Rules().challengeStateCounter, 450);
        EXPECT_GE(static_cast<int32_t>(Rules().challengeState), 5);
        EXPECT_LE(static_cast<int32_t>(Rules().challengeState), 7);
    }
    // Outside play the storm stops; in the zombies' win it keeps flashing in phase 7.
    state.mGameScene = GameScene::ZombiesWon;
    // The scene changed but the old phase is still running, so the counter is set to its last tick
    // to force the next choice at once. Here that choice is fixed to StormZombiesWon, with a
    // shorter wait of 100 to 200.
    Rules().challengeStateCounter = 1;
    Rules().UpdateStormyNight();
    EXPECT_EQ(Rules().challengeState, ChallengeState::StormZombiesWon);
    EXPECT_GE(Rules().challengeStateCounter, 100);
    EXPECT_LE(Rules().challengeStateCounter, 200);
    state.mGameScene = GameScene::Award;
    // In a scene that is neither play nor the zombies' win, the end of the phase leads to Normal
    // with the counter at 0, so no further flash is scheduled.
    Rules().challengeStateCounter = 1;
    Rules().UpdateStormyNight();
    EXPECT_EQ(Rules().challengeState, ChallengeState::Normal);
    EXPECT_EQ(Rules().challengeStateCounter, 0);
}

TEST_F(ChallengeRules, TheFieldIsDarkExactlyOutsideTheFlashWindows) {
    Make(GameMode::StormyNight);
    for (int32_t phase = 0; phase <= 7; ++phase) {
        for (int32_t counter = 0; counter <= 400; ++counter) {
            Rules().challengeState = static_cast<ChallengeState>(phase);
            Rules().challengeStateCounter = counter;
            // The limits are exclusive: phase 6 is still dark at 300 and lit at 299, and phase 7
            // is dark at 150 and lit at 149. Phases 0 to 4 are dark at all counters.
            const bool flash = ((phase == 5 || phase == 6) && counter < 300) || (phase == 7 && counter < 150);
            // ASSERT stops at the first wrong pair; with EXPECT a broken rule could report up to 8
            // * 401 = 3208 failures.
            ASSERT_EQ(Rules().IsStormDark(), !flash) << phase << " " << counter;
        }
    }
    Make(GameMode::Adventure);
    EXPECT_FALSE(Rules().IsStormDark());
}

TEST_F(ChallengeRules, AFlashsJitterChangesOnlyEverySixTicks) {
    std::set<int32_t> perBlock;
    for (int32_t block = 0; block < 8; ++block) {
        // The first tick of a block of six sets the value that the other five must repeat; block
        // 2, for example, covers ticks 12 to 17.
        const int32_t first = Challenge::StormFlashDarkness(block * 6, 100, 255);
        for (int32_t tick = 1; tick < 6; ++tick)
            EXPECT_EQ(Challenge::StormFlashDarkness(block * 6 + tick, 100, 255), first);
        perBlock.insert(first);
        // The base is the curve from 0 (bright, t 150) to 255 (t 0), plus -32..31.
        const int32_t base = 255 - (255 * 100 + 75) / 150;
        // The base works out as 25575 / 150 = 170 and 255 - 170 = 85, so the jitter allows 53 to
        // 116. The lower limit is held at 0 because darkness cannot be negative.
        EXPECT_GE(first, std::max(base - 32, 0));
        EXPECT_LE(first, base + 31);
    }
    // Without this check a function that ignored the tick would pass, since it too is constant
    // within a block.
    EXPECT_GT(perBlock.size(), 1U);
}

TEST_F(ChallengeRules, RainFallsInThreeBandsEveryTenToTwentyTicksOnceTheIntroHasItsResources) {
    struct Drop {
        ReanimationType type;
        float x;
        float y;
        int32_t order;
    };
    std::vector<Drop> drops;
    // Records the drop and returns null, so the rain has to cope with getting no animation back.
    // It is set before Make so that the board is built with it.
    carry.addReanimation = [&](float x, float y, int32_t order, ReanimationType type, bool) -> Reanimation* {
        drops.push_back({type, x, y, order});
        return nullptr;
    };
    Make(GameMode::StormyNight);
    state.mGameScene = GameScene::SeedChoice;  // the intro still waits for its preload
    board->introSequence->preloaded = false;
    // While the preload is pending the update must leave at once: no drops, and the counter keeps
    // its starting value of -1.
    Rules().UpdateRain();
    EXPECT_TRUE(drops.empty());
    EXPECT_EQ(Rules().rainCounter, -1);  // not reset while waiting
    board->introSequence->preloaded = true;
    std::vector<int32_t> gaps;
    for (int32_t tick = 0; tick < 2000; ++tick) {
        const size_t before = drops.size();
        Rules().UpdateRain();
        // The tick that makes the drops also draws the next wait, so the counter read right after
        // it is the full gap and has not yet been counted down.
        if (drops.size() > before) gaps.push_back(Rules().rainCounter);
    }
    ASSERT_FALSE(gaps.empty());
    // A shower is three drops added in one update, so the number of drops must be three times the
    // number of gaps noted.
    EXPECT_EQ(drops.size(), gaps.size() * 3);
    for (const int32_t gap : gaps) {
        EXPECT_GE(gap, 10);
        EXPECT_LE(gap, 20);
    }
    const std::array<std::pair<float, float>, 3> bands = {{{90.0f, 240.0f}, {290.0f, 410.0f}, {450.0f, 580.0f}}};
    for (size_t i = 0; i < drops.size(); ++i) {
        const Drop& drop = drops[i];
        // Drops are recorded in band order, so i % 3 names the band; the middle one gets the
        // circle and the other two the splash.
        EXPECT_EQ(drop.type, i % 3 == 1 ? ReanimationType::RAIN_CIRCLE : ReanimationType::RAIN_SPLASH);
        EXPECT_EQ(drop.order, 200000);
        EXPECT_GE(drop.x, 40.0f + 224.0f);
        EXPECT_LT(drop.x, 740.0f + 224.0f);
        // Both ends of a band are shifted by the same 130: the first runs from 220 up to, but not
        // including, 370.
        EXPECT_GE(drop.y, bands[i % 3].first + 130.0f);
        EXPECT_LT(drop.y, bands[i % 3].second + 130.0f);
    }
}

TEST_F(ChallengeRules, TheStormFillsTheScreenBlackOrFlashesByItsPhase) {
    Make(GameMode::StormyNight);
    // The darkness jitter depends on the level time, so the expected values below must be computed
    // with this same 1234.
    board->state.levelTime = 1234;
    Kavo::MemoryImage canvas;
    canvas.Reset(8, 8);
    // The grey of the canvas's middle after the storm is drawn over white.
    auto drawn = [&](ChallengeState phase, int32_t counter) {
        Kavo::Graphics g(&canvas);
        g.SetColor(Kavo::Color(255, 255, 255, 255));
        g.FillRect(0, 0, 8, 8);
        Rules().challengeState = phase;
        Rules().challengeStateCounter = counter;
        Rules().DrawWeather(&g);
        // Index 4 * 8 + 4 is column 4 of row 4 in the canvas, which is eight pixels wide. The
        // fills are grey, so the lowest byte stands for the other colour channels as well.
        return static_cast<int32_t>(canvas.AccessBits()[4 * 8 + 4] & 0xFF);
    };
    // Outside the flashes: opaque black.
    EXPECT_EQ(drawn(ChallengeState::StormFlash2, 300), 0);
    EXPECT_EQ(drawn(ChallengeState::StormZombiesWon, 150), 0);
    // Phase 6 at counter 200: t = 100, darkness 85 with its jitter, then white at 85 (a third of the way to 0).
    const int32_t dark = Challenge::StormFlashDarkness(1234, 100, 255);
    const int32_t afterBlack = 255 - dark;
    // Blends white over the darkened pixel. Without jitter the darkness is 85, which leaves 170,
    // and 170 + 85 * 85 / 255 gives 198.
    const int32_t expected = afterBlack + (255 - afterBlack) * 85 / 255;
    // Two blends in a row may round differently from the sums above, hence the tolerance of 2.
    EXPECT_NEAR(drawn(ChallengeState::StormFlash2, 200), expected, 2);
    // Phase 5 at counter 100: the dim flash, darkness from 163 plus a third of the rest, white a third of 92.
    const int32_t dimDark = Challenge::StormFlashDarkness(1234, 100, 92);
    const int32_t dimAfterBlack = 255 - dimDark;
    // Adding 37, half of 75 cut to an integer, rounds the division: 2337 / 75 = 31. With an
    // unjittered darkness of about 194 the pixel goes from 61 to 61 + 194 * 31 / 255 = 84.
    const int32_t dimWhite = (92 * 25 + 37) / 75;
    EXPECT_NEAR(drawn(ChallengeState::StormFlash1, 100), dimAfterBlack + (255 - dimAfterBlack) * dimWhite / 255, 2);
}

// ---- Conveyor ----

TEST_F(ChallengeRules, TheNextDeliveryWaitsByThePacketsOnTheBelt) {
    struct Case {
        GameMode mode;
        int32_t level;
        int32_t packets;
        int32_t delay;
    };
    // The wait shrinks as the belt empties: 1000 ticks at nine packets, 500 at seven, 425 at five
    // and 400 at three. For nine packets level 50 takes seven eighths of the usual wait,
    // Invisighoul doubles it and ColumnAsYouSeeEm triples it.
    const std::vector<Case> cases = {
        {GameMode::Adventure, 10, 9, 1000},  {GameMode::Adventure, 10, 7, 500},
        {GameMode::Adventure, 10, 5, 425},   {GameMode::Adventure, 10, 3, 400},
        {GameMode::Adventure, 50, 9, 875},   {GameMode::ColumnAsYouSeeEm, 1, 9, 3000},
        {GameMode::Invisighoul, 1, 9, 2000}, {GameMode::PortalCombat, 1, 8, 750},
    };
    for (const Case& c : cases) {
        Make(c.mode, c.level);
        board->state.level = c.level;
        EXPECT_EQ(Rules().NextConveyorDelay(c.packets), c.delay) << ModeNumber(c.mode) << " " << c.packets;
    }
}

TEST_F(ChallengeRules, ModeTwentyOnesBeltDeliversFirst200TicksIntoPlay) {
    Start(GameMode::Invisighoul);
    SeedBank& bank = *board->seedBank;
    // The belt already carries two packets before play begins, so the first timed delivery is the
    // third packet and lands in slot 2.
    ASSERT_EQ(bank.CountConveyorPackets(), 2);
    EXPECT_EQ(bank.seedPackets[0].packetType, PEASHOOTER);
    EXPECT_EQ(bank.seedPackets[1].packetType, ICESHROOM);
    board->StartPlaying();
    EXPECT_EQ(Rules().conveyorCounter, 200);
    // One call short of the 200 ticks, so the belt must still hold two packets; the single call
    // after it makes the delivery.
    for (int32_t tick = 0; tick < 199; ++tick) Rules().UpdateConveyorBelt();
    EXPECT_EQ(bank.CountConveyorPackets(), 2);
    Rules().UpdateConveyorBelt();
    EXPECT_EQ(bank.CountConveyorPackets(), 3);
    // The rule notes what it delivered last, because the weights count that seed down when the
    // next one is picked.
    EXPECT_EQ(Rules().lastConveyorSeed, bank.seedPackets[2].packetType);
    EXPECT_EQ(Rules().conveyorCounter, 800);  // 3 packets: 400, twice as slow in this mode
}

TEST_F(ChallengeRules, TheBeltsWeightsFollowWhatIsPlantedAndWaiting) {
    std::array<WeightedChoice, Challenge::kConveyorChoices> picks{};
    auto weightOf = [&](SeedType seed) {
        // Only the first n entries are filled by the call, so the search stops there. A result of
        // -1 means the seed is not on the list, which is different from a weight of 0, where it is
        // listed but cannot be picked.
        const int32_t n = Rules().ConveyorWeights(picks);
        for (int32_t i = 0; i < n; ++i) {
            if (picks[static_cast<size_t>(i)].value == SeedNumber(seed)) return picks[static_cast<size_t>(i)].weight;
        }
        return -1;
    };
    // Level 20: a grave buster is offered only while gravestones outnumber the busters planted and waiting.
    auto belt = [&](GameMode mode, int32_t level) {
        Make(mode, level);
        board->state.level = level;
        // The bank gets its full number of slots before any packets are added by hand.
        board->seedBank->numPackets = static_cast<int32_t>(SeedBank::kPacketSlots);
    };
    belt(GameMode::Adventure, 20);
    ASSERT_NE(board->AddGraveStone(5, 1), nullptr);
    ASSERT_NE(board->AddGraveStone(6, 2), nullptr);
    EXPECT_EQ(weightOf(GRAVEBUSTER), 20);
    // One buster waiting on the belt and one planted make two, equal to the two gravestones, so
    // the weight falls to 0.
    board->seedBank->AddConveyorSeed(GRAVEBUSTER);
    ASSERT_NE(board->NewPlant(5, 1, GRAVEBUSTER, None), nullptr);
    EXPECT_EQ(weightOf(GRAVEBUSTER), 0);
    // Picking is random, so 300 tries back up the zero weight: a seed with that weight must not
    // turn up at all.
    for (int32_t i = 0; i < 300; ++i) ASSERT_NE(Rules().PickConveyorSeed(), GRAVEBUSTER);

    // Level 30: the lily pad falls from 25 to 1 over 18 pads planted or on the belt.
    belt(GameMode::Adventure, 30);
    EXPECT_EQ(weightOf(LILYPAD), 25);
    // Two rows of four columns are eight pads.
    for (int32_t row = 2; row <= 3; ++row) {
        for (int32_t column = 0; column < 4; ++column) ASSERT_NE(board->NewPlant(column, row, LILYPAD, None), nullptr);
    }
    board->seedBank->AddConveyorSeed(LILYPAD);  // 9 with the planted 8
    // Nine is half of 18, so half of the fall from 25 to 1 has happened: 25 - 24 * 9 / 18 = 13.
    EXPECT_EQ(weightOf(LILYPAD), 13);
    for (int32_t column = 4; column < 9; ++column) {
        for (int32_t row = 2; row <= 3; ++row) {
            // Columns 4 to 7 take pads in both rows and column 8 only in row 2, nine in all. With
            // the earlier eight and the one on the belt this makes exactly 18, the end of the
            // fall.
            if (column < 8 || row == 2) {
                ASSERT_NE(board->NewPlant(column, row, LILYPAD, None), nullptr);
            }
        }
    }
    EXPECT_EQ(weightOf(LILYPAD), 1);

    // Packets already waiting and the last delivery count against a seed on lists of more than two.
    belt(GameMode::Adventure, 10);
    Rules().lastConveyorSeed = REPEATER;
    EXPECT_EQ(weightOf(REPEATER), 10);
    // Three waiting wall-nuts bring the weight to 5 and the fourth brings it down to 1, which
    // still leaves the seed a chance of being picked.
    for (int32_t i = 0; i < 3; ++i) board->seedBank->AddConveyorSeed(WALLNUT);
    EXPECT_EQ(weightOf(WALLNUT), 5);
    board->seedBank->AddConveyorSeed(WALLNUT);
    EXPECT_EQ(weightOf(WALLNUT), 1);
    // The bowling list of two never lowers them.
    belt(GameMode::WallnutBowling, 1);
    // The same burden as above, last delivered and four waiting, must leave the weight at 85 here.
    Rules().lastConveyorSeed = WALLNUT;
    for (int32_t i = 0; i < 4; ++i) board->seedBank->AddConveyorSeed(WALLNUT);
    EXPECT_EQ(weightOf(WALLNUT), 85);
}

// ---- Placement ----

TEST_F(ChallengeRules, EachModeRefusesItsOwnCells) {
    struct Case {
        GameMode mode;
        int32_t column;
        int32_t row;
        SeedType seed;
        int32_t code;
    };
    const auto bungee = static_cast<SeedType>(67);
    const auto plainZombie = static_cast<SeedType>(61);
    // Pairs of neighbouring cells fix the limits. Bowling accepts column 2 and refuses 3 with code
    // 7. In an art level code 6 means the wrong seed on a picture cell, though a lily pad or
    // pumpkin is still let through. In IZombie9 the bungee may go up to column 5 and the plain
    // zombie only from 6 on; in IZombie1 the plain zombie's limit lies at column 4.
    const std::vector<Case> cases = {
        {GameMode::WallnutBowling, 3, 2, WALLNUT, 7},
        {GameMode::WallnutBowling, 2, 2, WALLNUT, 0},
        {GameMode::ArtChallengeWallnut, 4, 1, WALLNUT, 1},
        {GameMode::ArtChallengeWallnut, 6, 1, PEASHOOTER, 1},
        {GameMode::ArtChallengeWallnut, 5, 1, WALLNUT, 0},
        {GameMode::ArtChallengeWallnut, 4, 0, PEASHOOTER, 6},
        {GameMode::ArtChallengeWallnut, 4, 0, LILYPAD, 0},
        {GameMode::ArtChallengeWallnut, 4, 0, PUMPKINSHELL, 0},
        {GameMode::ArtChallengeWallnut, 4, 0, WALLNUT, 0},
        {GameMode::ArtChallengeSunflower, 3, 4, UMBRELLA, 0},
        {GameMode::ArtChallengeSunflower, 3, 4, STARFRUIT, 6},
        {GameMode::Adventure, 8, 2, PEASHOOTER, 0},
        {GameMode::IZombie9, 6, 1, bungee, 1},
        {GameMode::IZombie9, 5, 1, bungee, 0},
        {GameMode::IZombie9, 5, 1, plainZombie, 1},
        {GameMode::IZombie9, 6, 1, plainZombie, 0},
        {GameMode::IZombie1, 3, 1, plainZombie, 1},
        {GameMode::IZombie1, 4, 1, plainZombie, 0},
        {GameMode::IZombie6, 4, 1, plainZombie, 1},
    };
    for (const Case& c : cases) {
        Make(c.mode);
        EXPECT_EQ(Rules().CanPlantAt(c.column, c.row, c.seed), c.code)
            << ModeNumber(c.mode) << " (" << c.column << ", " << c.row << ") " << SeedNumber(c.seed);
    }
    // The table above accepts column 8 in Adventure, so the refusal here comes from level 50
    // alone, and it covers the last column but not column 7.
    Make(GameMode::Adventure, 50);
    board->state.level = 50;
    EXPECT_EQ(Rules().CanPlantAt(8, 2, PEASHOOTER), 1);
    EXPECT_EQ(Rules().CanPlantAt(7, 2, PEASHOOTER), 0);
}

TEST_F(ChallengeRules, AMatchingArtPlantSparklesOverItsCellAtTheArtsPixels) {
    for (const int32_t art : {1024, 2048}) {
        // The resolution is applied before the scale is read and before the board is built, so
        // that both use the same art size: 1024 by 768, then 2048 by 1536.
        ChooseAndApplyArtResolution(art, art * 3 / 4);
        const float scale = ScaleByArtScaleF(1.0f);
        Make(GameMode::ArtChallengeWallnut);
        particles.clear();
        const Plant* plant = board->AddPlant(4, 0, WALLNUT, None);
        ASSERT_NE(plant, nullptr);
        const auto sparkle = std::ranges::find(particles, ParticleType::PRESENTPICKUP, &Particle::type);
        ASSERT_NE(sparkle, particles.end()) << art;
        // The plant's own position stays unscaled. The middle of its cell, 40 further on, is
        // multiplied by the art scale, so the result differs between the two passes if the rule
        // forgets to scale.
        EXPECT_FLOAT_EQ(sparkle->x, scale * static_cast<float>(plant->x + 40)) << art;
        EXPECT_FLOAT_EQ(sparkle->y, scale * static_cast<float>(plant->y + 40)) << art;
    }
    // The layout constants are global, so the default is set again for the tests that run after
    // this one.
    InitLayoutConstants();
}

TEST_F(ChallengeRules, AnImitaterMatchesThePictureOnlyThroughWhatItImitates) {
    Make(GameMode::ArtChallengeWallnut);
    board->AddTouch(Finger(1, 0, 0));
    // CanPlantAt is given only the seed, so what an imitater copies has to come from the cursor of
    // the active touch. Without this pointer the rule would have no cursor to read.
    board->activeTouch = &board->touches[0];
    HeldItemCursor& cursor = board->touches[0].cursor;
    cursor.cursorType = CursorType::PlantFromBank;
    cursor.seedType = IMITATER;
    cursor.imitaterType = PEASHOOTER;
    // The same cell and the same IMITATER argument give 6 or 0 depending only on the imitated
    // seed, which must be the wall-nut the picture asks for.
    EXPECT_EQ(Rules().CanPlantAt(4, 0, IMITATER), 6);
    cursor.imitaterType = WALLNUT;
    EXPECT_EQ(Rules().CanPlantAt(4, 0, IMITATER), 0);
    // The board hands the mode's code on.
    EXPECT_EQ(board->CanPlantAt(4, 0, PEASHOOTER), PlacementCode::NotArtPattern);
}

TEST_F(ChallengeRules, AWrongArtSeedIsRefusedWithTheNameOfThePlantThePictureWants) {
    // The table holds just the two entries this message needs: the sentence with its {SEED} place,
    // and the plant's name that fills it.
    const std::filesystem::path strings = std::filesystem::temp_directory_path() / "art-refusal-strings.txt";
    std::ofstream(strings) << "[ADVICE_WRONG_ART_TYPE]\nOnly a {SEED} fits here.\n\n[WALL_NUT]\nWall-nut\n";
    ASSERT_TRUE(StringTable::Load(nullptr, strings.string())) << StringTable::GetErrorText();
    Make(GameMode::ArtChallengeWallnut);
    board->AddTouch(Finger(1, 0, 0));
    board->activeTouch = &board->touches[0];
    HeldItemCursor& cursor = board->touches[0].cursor;
    cursor.cursorType = CursorType::PlantFromBank;
    cursor.seedType = PEASHOOTER;
    // Pixels 40 and 50 inside the cell make sure the drop is resolved to column 4, row 0.
    board->TryPlantHeldSeed(board->GridToPixelX(4, 0) + 40, board->GridToPixelY(4, 0) + 50, 1);
    EXPECT_EQ(board->messageWidget->GetText(), L"Only a Wall-nut fits here.");
    EXPECT_EQ(board->state.adviceId, 10);
    // The string table is shared by the whole test program. Emptying it leaves keys unresolved
    // again, as the onslaught button's test expects when it compares labels with their bracketed
    // keys.
    StringTable::Clear();
    std::filesystem::remove(strings);
}

// ---- Art ----

TEST_F(ChallengeRules, SeeingStarsBeforeTheFirstFlagEarnsTheStarAndTheAward) {
    for (const bool afterFlag : {false, true}) {
        Make(GameMode::SeeingStars);
        foley.clear();
        profile.achievementsEarned.fill(false);
        board->state.numWaves = 20;
        // Wave 2 is before the first flag, and GetWavesPerFlag is the wave that reaches it. The
        // level is won in both passes, but the achievement is earned only in the first.
        board->state.currentWave = afterFlag ? board->GetWavesPerFlag() : 2;
        int32_t lastX = -1;
        int32_t lastY = -1;
        for (int32_t row = 0; row < 6; ++row) {
            for (int32_t column = 0; column < 9; ++column) {
                // The picture itself says where the stars go, so the test plants exactly the cells
                // the rule will check.
                if (Rules().ArtChallengeSeedAt(column, row) != STARFRUIT) continue;
                // Tested before another star is added, so the award may come only with the last
                // cell of the picture and not while one is still open.
                ASSERT_FALSE(board->state.levelAwarded);
                ASSERT_NE(board->AddPlant(column, row, STARFRUIT, None), nullptr);
                // Overwritten for each star, so after the loops it holds the middle of the final
                // cell, where the coin is expected.
                lastX = board->GridToPixelX(column, row) + 40;
                lastY = board->GridToPixelY(column, row) + 40;
            }
        }
        EXPECT_TRUE(board->state.levelAwarded);
        EXPECT_EQ(profile.achievementsEarned[35], !afterFlag);
        const Coin* award = nullptr;
        for (Coin* coin = nullptr; board->IterateCoins(coin);) award = coin;
        ASSERT_NE(award, nullptr);
        EXPECT_EQ(award->coinType, CoinType::Trophy);  // a mode not yet beaten
        EXPECT_EQ(award->coinMotion, CoinMotion::Coin);
        // Dropped at the middle of the cell planted last.
        EXPECT_EQ(award->posX, static_cast<float>(lastX));
        EXPECT_EQ(award->posY, static_cast<float>(lastY));
        EXPECT_EQ(CountFoley(Foley::Diamond), 14);
    }
}

TEST_F(ChallengeRules, AnArtLevelIsLostWhenItsWavesRunOutFirst) {
    Make(GameMode::ArtChallengeWallnut);
    board->state.numWaves = 10;
    // Wave 9 of 10: the picture is unfinished but there is still time, so the level must go on.
    board->state.currentWave = 9;
    Rules().Update();
    EXPECT_FALSE(board->gameOverMessage.has_value());
    // A zombie still standing keeps the level going.
    board->state.currentWave = 10;
    Zombie* last = AddZombieAt(ZombieType::ZOMBIE, 8, 1);
    ASSERT_NE(last, nullptr);
    Rules().Update();
    EXPECT_FALSE(board->gameOverMessage.has_value());
    // Marking the zombie dead removes the last thing that kept the level open; the wave count is
    // already at its end.
    last->mDead = true;
    Rules().Update();
    // Either sign of a loss is accepted: the game-over message or the scene of the zombies' win.
    EXPECT_TRUE(board->gameOverMessage.has_value() || state.mGameScene == GameScene::ZombiesWon);
}

// ---- Awards and stage changes ----

TEST_F(ChallengeRules, TheAwardCoinFollowsTheModeAndDamagesTheZombiesOnce) {
    struct Case {
        GameMode mode;
        int32_t finished;
        bool beaten;
        CoinType coin;
    };
    // In Adventure the number of finished runs decides: none gives the seed packet, one gives the
    // money bag. In another mode its own record decides: a trophy until it is beaten, and the bag
    // after that.
    for (const Case& c : {Case{GameMode::Adventure, 0, false, CoinType::FinalSeedPacket},
                          Case{GameMode::Adventure, 1, false, CoinType::MoneyBag},
                          Case{GameMode::WarAndPeas, 1, false, CoinType::Trophy},
                          Case{GameMode::WarAndPeas, 1, true, CoinType::MoneyBag}}) {
        Make(c.mode, 5, c.finished);
        profile.modeRecords.fill(0);
        // Records are stored from index 0 while mode numbers start at 1, hence the subtraction.
        if (c.beaten) profile.modeRecords[static_cast<size_t>(ModeNumber(c.mode) - 1)] = 1;
        Zombie* zombie = AddZombieAt(ZombieType::BUCKETHEAD_ZOMBIE, 8, 2);
        ASSERT_NE(zombie, nullptr);
        // The bucket takes damage before the body does, so the two are added to see the whole of
        // it.
        const int32_t health = zombie->bodyHealth + zombie->helmHealth;
        Rules().DropLevelAward(3, 2);
        // The second call must do nothing. Otherwise there would be two coins and two flashes, and
        // the damage would be 3600 instead of 1800.
        Rules().DropLevelAward(3, 2);
        int32_t coins = 0;
        for (Coin* coin = nullptr; board->IterateCoins(coin);) {
            ++coins;
            EXPECT_EQ(coin->coinType, c.coin) << ModeNumber(c.mode);
            EXPECT_EQ(coin->coinMotion, CoinMotion::Coin);
            EXPECT_EQ(coin->posX, static_cast<float>(board->GridToPixelX(3, 2) + 40)) << ModeNumber(c.mode);
            EXPECT_EQ(coin->posY, static_cast<float>(board->GridToPixelY(3, 2) + 40)) << ModeNumber(c.mode);
        }
        EXPECT_EQ(coins, 1);
        EXPECT_TRUE(zombie->IsDeadOrDying() || zombie->bodyHealth + zombie->helmHealth == health - 1800);
        EXPECT_EQ(
            std::ranges::count_if(particles, [](const Particle& p) { return p.type == ParticleType::SCREENFLASH; }), 1);
        particles.clear();
    }
    // The aquarium collects its award at once and spares its zombies; the I-Zombie levels spare theirs.
    for (const GameMode mode : {GameMode::Divadorazivu, GameMode::IZombie1}) {
        Make(mode);
        Zombie* zombie = AddZombieAt(ZombieType::ZOMBIE, 8, 0);
        ASSERT_NE(zombie, nullptr);
        const int32_t health = zombie->bodyHealth;
        Rules().DropLevelAward(2, 0);
        EXPECT_EQ(zombie->bodyHealth, health);
        for (Coin* coin = nullptr; board->IterateCoins(coin);) {
            // A collected trophy spills its diamond, which lies to be picked up.
            if (coin->IsLevelAward()) {
                // Divadorazivu collects the award in the same call, while in IZombie1 it stays on
                // the lawn for the player to pick up.
                EXPECT_EQ(coin->isBeingCollected, mode == GameMode::Divadorazivu);
            }
        }
    }
}

TEST_F(ChallengeRules, TheLastZombieOfAStageThatGoesOnCompletesTheStage) {
    // A survival stage ends without an award and the board counts down to the next.
    Make(GameMode::SurvivalDay);
    // The final wave has been reached, so the death of the one remaining zombie is what ends the
    // stage.
    board->state.currentWave = board->state.numWaves;
    Zombie* last = AddZombieAt(ZombieType::ZOMBIE, 6, 1);
    ASSERT_NE(last, nullptr);
    last->DieWithLoot();
    EXPECT_GT(board->state.nextStageCountdown, 0);
    for (Coin* coin = nullptr; board->IterateCoins(coin);) EXPECT_FALSE(coin->IsLevelAward());

    // A last-stand stage is won: the rules congratulate and the stage's sun falls to be picked up.
    UseLastStandFile();
    Make(GameMode::LastStandLevel1);
    // The stage counts as won only out of the onslaught, and afterwards the state must be back at
    // Normal with one more stage counted.
    Rules().challengeState = ChallengeState::LastStandOnslaught;
    board->state.currentWave = board->state.numWaves;
    last = AddZombieAt(ZombieType::ZOMBIE, 6, 1);
    ASSERT_NE(last, nullptr);
    last->DieWithLoot();
    EXPECT_GT(board->state.nextStageCountdown, 0);
    EXPECT_EQ(Rules().challengeState, ChallengeState::Normal);
    EXPECT_EQ(Rules().stageCount, 1);
    int32_t suns = 0;
    for (Coin* coin = nullptr; board->IterateCoins(coin);) suns += coin->coinType == CoinType::Sun;
    EXPECT_GT(suns, 0);
}

TEST_F(ChallengeRules, EndlessStagesDropAnAwardOnlyOnTheirAwardStages) {
    Make(GameMode::ScaryPotterEndless);
    std::vector<int32_t> awardStages;
    for (int32_t stage = 0; stage < 30; ++stage) {
        Rules().stageCount = stage;
        if (Rules().IsEndlessAwardStage()) awardStages.push_back(stage);
    }
    // Stages are counted from 0, so 9, 19 and 29 are the tenth, twentieth and thirtieth.
    EXPECT_EQ(awardStages, (std::vector<int32_t>{9, 19, 29}));
    Make(GameMode::IZombieEndless);
    // The count of 2 is the third stage played, and the stage right after it must not award.
    Rules().stageCount = 2;
    EXPECT_TRUE(Rules().IsEndlessAwardStage());
    Rules().stageCount = 3;
    EXPECT_FALSE(Rules().IsEndlessAwardStage());
    for (const GameMode mode : {GameMode::Adventure, GameMode::VaseBreakerThreeStage, QuickPlayOfLevel(5)}) {
        Make(mode);
        Rules().stageCount = 0;
        EXPECT_FALSE(Rules().IsEndlessAwardStage()) << ModeNumber(mode);
    }
    // An award stage's coin, without the garden's prizes yet: a bag 30 times in 100, else diamonds.
    Make(GameMode::ScaryPotterEndless);
    Rules().stageCount = 9;
    std::set<CoinType> kinds;
    // The prize is random. With a bag expected in about 30 of 100 draws, 200 draws are enough to
    // see both kinds for all practical purposes.
    for (int32_t i = 0; i < 200; ++i) Rules().EndPuzzleStage(4, 2);
    for (Coin* coin = nullptr; board->IterateCoins(coin);) {
        kinds.insert(coin->coinType);
        EXPECT_EQ(static_cast<int32_t>(coin->posX) >= board->GridToPixelX(4, 2), true);
    }
    EXPECT_EQ(kinds, (std::set<CoinType>{CoinType::MoneyBag, CoinType::DiamondMoneyBag}));

    // Any other stage drops nothing and completes.
    Make(GameMode::ScaryPotterEndless);
    Rules().stageCount = 8;
    Rules().EndPuzzleStage(4, 2);
    EXPECT_EQ(board->coins.LiveCount(), 0u);
    // With no coin to collect, the stage has to be completed by the call itself.
    EXPECT_TRUE(board->IsLevelEnding());
}

TEST_F(ChallengeRules, AStageChangeClearsTheBoardButCollectsTheMoney) {
    Make(GameMode::ScaryPotterEndless);
    ASSERT_NE(AddZombieAt(ZombieType::ZOMBIE, 6, 1), nullptr);
    ASSERT_NE(board->NewPlant(2, 2, PEASHOOTER, None), nullptr);
    ASSERT_NE(board->AddGraveStone(5, 3), nullptr);
    // The two coins are treated differently on purpose: a loose seed packet is of no use in the
    // next stage and dies, while sun is worth keeping and is collected.
    Coin* packet = board->AddCoin(300, 300, CoinType::UsableSeedPacket, CoinMotion::Coin);
    Coin* sun = board->AddCoin(400, 300, CoinType::Sun, CoinMotion::Coin);
    ASSERT_NE(packet, nullptr);
    ASSERT_NE(sun, nullptr);
    // Set by hand to stand for a stage that ended with an award. If it were not cleared, the next
    // stage would begin as already won.
    board->state.levelAwarded = true;
    Rules().stageCount = 4;
    Rules().ClearBoardForNextStage();
    EXPECT_TRUE(packet->mDead);
    EXPECT_TRUE(sun->isBeingCollected);
    EXPECT_FALSE(board->state.levelAwarded);
    EXPECT_EQ(Rules().stageCount, 5);
    // Whatever the iterators still visit must be marked dead; objects are marked here and not
    // necessarily gone yet.
    for (Zombie* zombie = nullptr; board->IterateRivuvov(zombie);) EXPECT_TRUE(zombie->mDead);
    for (Plant* plant = nullptr; board->IterateRudivu(plant);) EXPECT_TRUE(plant->mDead);
    for (GridItem* item = nullptr; board->IterateGridItems(item);) EXPECT_TRUE(item->mDead);
    EXPECT_EQ(sounds, std::vector<int32_t>{SOUND_HUGE_WAVE});
}

// ---- The mallet ----

class MalletRules : public ChallengeRules {
protected:
    void SetUp() override {
        Make(GameMode::SurvivalDay);
        board->GetButton(BoardButtonRole::Side)->mHidden = false;
        // The value 34 is where the first tutorial ends, so no tutorial starts by itself during
        // the tests; those about it set 31 instead.
        profile.malletTutorialState = 34;
        profile.purchases[kMalletStock] = 1;
    }
};

TEST_F(MalletRules, AUseSpendsOneMalletAndLasts501TicksAtMost) {
    ASSERT_TRUE(Rules().CanUseMallet());
    Rules().UseMallet();
    EXPECT_EQ(profile.purchases[kMalletStock], 0);
    EXPECT_EQ(Rules().malletPhase, 2);
    EXPECT_EQ(Rules().malletCooldown, 5000);
    EXPECT_FALSE(Rules().CanUseMallet());
    // Phase 2 survives 500 ticks and the 501st moves it to 3. The cooldown starts with the use and
    // runs during it, so it then stands at 4499.
    for (int32_t tick = 0; tick < 500; ++tick) Rules().MalletTick();
    EXPECT_EQ(Rules().malletPhase, 2);
    Rules().MalletTick();
    EXPECT_EQ(Rules().malletPhase, 3);
    EXPECT_EQ(Rules().malletCooldown, 5000 - 501);

    // The 51st struck zombie ends it at once.
    Rules().UseMallet();
    EXPECT_EQ(profile.purchases[kMalletStock], 0);  // never below none
    // Fifty hits are still allowed and 51 end the phase on the next tick, long before the time
    // runs out.
    Rules().malletHits = 50;
    Rules().MalletTick();
    EXPECT_EQ(Rules().malletPhase, 2);
    Rules().malletHits = 51;
    Rules().MalletTick();
    EXPECT_EQ(Rules().malletPhase, 3);
}

TEST_F(MalletRules, AUseKnocksOutEveryZombieInPlayAndTheStunnedCrawlForWhatIsLeftOfIt) {
    Zombie* plain = AddZombieAt(ZombieType::ZOMBIE, 5, 1);
    Zombie* charmed = AddZombieAt(ZombieType::ZOMBIE, 6, 2);
    Zombie* headless = AddZombieAt(ZombieType::ZOMBIE, 7, 3);
    ASSERT_TRUE(plain != nullptr && charmed != nullptr && headless != nullptr);
    charmed->hypnotised = true;
    headless->hasHead = false;
    // Only the plain zombie is stunned; a hypnotised one and one without a head are passed over
    // and keep a count of 0.
    Rules().UseMallet();
    EXPECT_EQ(plain->stunCountdown, 100);
    EXPECT_EQ(charmed->stunCountdown, 0);
    EXPECT_EQ(headless->stunCountdown, 0);

    for (int32_t tick = 0; tick < 100; ++tick) Rules().MalletTick();
    // The daze is set from the time the mallet has left. A hundred ticks have been used, so 400
    // remain, and the zombie stays slowed until the phase is over.
    plain->OnStunGone();
    EXPECT_EQ(plain->dazedCountdown, 400);
    EXPECT_EQ(plain->dazedCountdown, Rules().malletTimer);
}

TEST_F(MalletRules, TheFirstTutorialPointsAtTheButtonUntilItsMiddleTextAndAResetTakesThePointerAway) {
    profile.malletTutorialState = 31;
    profile.purchases[kMalletStock] = 0;
    Rules().StartMalletTutorial();
    const auto pointer =
        std::ranges::find_if(particles, [](const Particle& p) { return p.type == ParticleType::SEEDPACKETPICK; });
    ASSERT_NE(pointer, particles.end());
    const Kavo::TRect<int32_t>& button = board->GetButton(BoardButtonRole::Side)->mRect;
    // The effect is placed in unscaled coordinates, so the button's middle, less 20 scaled pixels
    // in x, is converted back from the art's scale.
    EXPECT_FLOAT_EQ(pointer->x,
                    static_cast<float>(UnscaleByArtScale(button.x + button.width / 2 - ScaleByResolutionFactor(20))));
    EXPECT_FLOAT_EQ(pointer->y, static_cast<float>(UnscaleByArtScale(button.y + button.height / 2)));

    // A live pointer stands for the effect, which these boards do not make.
    board->state.pointerParticleId = 7;
    Rules().UseMallet();
    // After 99 ticks the pointer must still be there. The hundredth shows the middle text, state
    // 33, and drops the pointer in the same step.
    for (int32_t tick = 0; tick < 99; ++tick) Rules().MalletTick();
    EXPECT_EQ(board->state.pointerParticleId, 7);
    Rules().MalletTick();
    EXPECT_EQ(board->state.tutorialState, 33);
    EXPECT_EQ(board->state.pointerParticleId, 0);

    Rules().StartMalletTutorial();
    board->state.pointerParticleId = 7;
    // A reset has to clear both the pointer and the tutorial state, at whatever step the tutorial
    // is.
    Rules().ResetMalletTutorial();
    EXPECT_EQ(board->state.pointerParticleId, 0);
    EXPECT_EQ(board->state.tutorialState, 0);
}

TEST_F(MalletRules, TheCooldownPausesOutsidePlayAndFreePlantingIgnoresTheStock) {
    Rules().malletCooldown = 100;
    EXPECT_FALSE(Rules().CanUseMallet());
    // MalletTick is called as usual but must not count in this scene, so a tutorial pause does not
    // shorten the wait.
    state.mGameScene = GameScene::MalletTutorialPause;
    for (int32_t tick = 0; tick < 50; ++tick) Rules().MalletTick();
    EXPECT_EQ(Rules().malletCooldown, 100);
    state.mGameScene = GameScene::Playing;
    Rules().MalletTick();
    EXPECT_EQ(Rules().malletCooldown, 99);
    // The cooldown still stands at 99, so free planting overrides the wait as well, and the use
    // after it leaves the stock at 1.
    carry.freePlanting = true;
    EXPECT_TRUE(Rules().CanUseMallet());
    Rules().UseMallet();
    EXPECT_EQ(profile.purchases[kMalletStock], 1);
}

TEST_F(MalletRules, TheFirstTutorialGivesFiveMalletsAndWalksTheProfileThrough) {
    profile.malletTutorialState = 31;
    profile.purchases[kMalletStock] = 0;
    // A zombie in column 2 is close enough to the house to count as the threat that starts the
    // tutorial.
    ASSERT_NE(AddZombieAt(ZombieType::ZOMBIE, 2, 1), nullptr);
    ASSERT_TRUE(Rules().ShouldStartMalletTutorial());
    // One update does the whole start: the profile goes from 31 to 32, five mallets are given and
    // the game pauses until the player uses one.
    Rules().Update();
    EXPECT_EQ(profile.malletTutorialState, 32);
    EXPECT_EQ(profile.purchases[kMalletStock], 5);
    EXPECT_EQ(board->state.tutorialState, 32);
    EXPECT_EQ(state.mGameScene, GameScene::MalletTutorialPause);
    ASSERT_TRUE(Rules().CanUseMallet());
    Rules().UseMallet();
    EXPECT_EQ(state.mGameScene, GameScene::Playing);
    for (int32_t tick = 0; tick < 100; ++tick) Rules().MalletTick();
    EXPECT_EQ(profile.malletTutorialState, 33);
    EXPECT_EQ(board->state.tutorialState, 33);
    EXPECT_EQ(state.mGameScene, GameScene::MalletTutorialPause);
    // With the 100 ticks above this makes 501, the full length of one use, so the tutorial
    // finishes together with the mallet phase.
    for (int32_t tick = 0; tick < 401; ++tick) Rules().MalletTick();
    EXPECT_EQ(profile.malletTutorialState, 34);
    EXPECT_EQ(board->state.tutorialState, 0);
    EXPECT_EQ(state.mGameScene, GameScene::Playing);
}

TEST_F(MalletRules, TheZeroMalletsHintWaitsForAThreatAndComesOnce) {
    profile.purchases[kMalletStock] = 0;
    // The stock is empty but nothing threatens the house, so the hint must not appear yet.
    Rules().ZeroMalletsTutorialTick();
    EXPECT_EQ(board->state.tutorialState, 0);
    // Eleven zombies in columns 3 to 7 are a threat as much as one in column 2.
    for (int32_t i = 0; i < 11; ++i) ASSERT_NE(AddZombieAt(ZombieType::ZOMBIE, 3 + i % 5, i % 5), nullptr);
    EXPECT_TRUE(Rules().RivuvovThreatenHouse());
    // A single tick of cooldown is enough to hold the hint back, and the call with 0 lets it
    // through.
    Rules().malletCooldown = 1;
    Rules().ZeroMalletsTutorialTick();
    EXPECT_EQ(board->state.tutorialState, 0);
    Rules().malletCooldown = 0;
    Rules().ZeroMalletsTutorialTick();
    EXPECT_EQ(board->state.tutorialState, 35);
    EXPECT_EQ(board->state.tutorialTimer, 500);
    EXPECT_EQ(profile.malletTutorialState, 35);
}

TEST_F(MalletRules, AStrikeHitsTheHelmTheShieldOrTheBody) {
    Zombie* bucket = AddZombieAt(ZombieType::BUCKETHEAD_ZOMBIE, 5, 1);
    ASSERT_NE(bucket, nullptr);
    const Kavo::TRect<int32_t> rect = bucket->GetZombieRect();
    const int32_t x = rect.x + rect.width / 2;
    // A point 40 pixels below the top of the zombie's rectangle, in the middle of its width, is
    // certain to fall on the zombie.
    const int32_t y = rect.y + 40;
    const int32_t helm = bucket->helmHealth;
    EXPECT_TRUE(Rules().MalletWhack(x, y));
    // A blow takes 700 and the helm stops at 0, so a weaker helm is simply destroyed.
    EXPECT_EQ(bucket->helmHealth, std::max(helm - 700, 0));
    EXPECT_EQ(CountFoley(Foley::Shieldhit), 1);
    EXPECT_EQ(CountFoley(Foley::Swing), 1);

    // A fresh board keeps the first zombie out of reach, so the second blow can only land on the
    // plain one.
    Make(GameMode::SurvivalDay);
    particles.clear();
    Zombie* plain = AddZombieAt(ZombieType::ZOMBIE, 5, 1);
    ASSERT_NE(plain, nullptr);
    const Kavo::TRect<int32_t> plainRect = plain->GetZombieRect();
    const int32_t body = plain->bodyHealth;
    EXPECT_TRUE(Rules().MalletWhack(plainRect.x + plainRect.width / 2, plainRect.y + 40));
    // Either exactly 700 is gone from the body or the blow killed the zombie, in which case the
    // remaining health is not compared.
    EXPECT_TRUE(plain->bodyHealth == body - 700 || plain->IsDeadOrDying());
    const auto pow = std::ranges::find_if(particles, [](const Particle& p) { return p.type == ParticleType::POW; });
    ASSERT_NE(pow, particles.end());
    // The effect appears beside the struck point, 3 to the left and 9 below it.
    EXPECT_EQ(pow->x, static_cast<float>(plainRect.x + plainRect.width / 2 - 3));
    EXPECT_EQ(pow->y, static_cast<float>(plainRect.y + 40 + 9));
    EXPECT_EQ(pow->order, 800000);
    // Far from every zombie the swing strikes nothing.
    EXPECT_FALSE(Rules().MalletWhack(-100, -50));
}

// ---- Last stand ----

TEST_F(ChallengeRules, TheOnslaughtButtonNamesTheStageAndMakesWayForAHeldPacket) {
    Level(GameMode::LastStand, 1, {PEASHOOTER, SUNFLOWER});
    BoardButton* start = board->GetButton(BoardButtonRole::Extra);
    BoardButton* partner = board->GetButton(BoardButtonRole::ViewRivuvov);
    ASSERT_NE(start, nullptr);
    // Hidden first, so that the update itself has to show the button and give it its label.
    start->mHidden = true;
    Rules().LastStandUpdate();
    EXPECT_FALSE(start->mHidden);
    EXPECT_EQ(start->mLabel, L"[START_ONSLAUGHT]");
    const int32_t shownY = start->mRect.y;
    EXPECT_EQ(shownY, 680);

    TouchPacket(1, 0);
    ASSERT_TRUE(Packet(0).IsHeld());
    // The slide moves one step a tick while a packet is held and stops at 50, which takes the
    // button from 680 down to 768.
    for (int32_t tick = 0; tick < 50; ++tick) Rules().LastStandUpdate();
    EXPECT_EQ(Rules().onslaughtButtonSlide, 50);
    EXPECT_EQ(start->mRect.y, 768);
    if (partner != nullptr) {
        EXPECT_EQ(partner->mRect.y, 768);
    }
    // Letting go of the packet reverses the slide over the same 50 steps, back to the exact
    // starting height.
    board->DropHeldSeeds();
    for (int32_t tick = 0; tick < 50; ++tick) Rules().LastStandUpdate();
    EXPECT_EQ(Rules().onslaughtButtonSlide, 0);
    EXPECT_EQ(start->mRect.y, shownY);

    start->mHidden = true;
    // One finished stage is enough to change the label from starting to continuing.
    Rules().stageCount = 1;
    Rules().LastStandUpdate();
    EXPECT_EQ(start->mLabel, L"[CONTINUE_ONSLAUGHT]");
}

TEST_F(ChallengeRules, OneTappedSunAfterAStageCollectsTheRestEveryTenTicks) {
    UseLastStandFile();
    Make(GameMode::LastStandLevel1);
    std::vector<Coin*> suns;
    for (int32_t i = 0; i < 3; ++i) suns.push_back(board->AddCoin(300 + 60 * i, 300, CoinType::Sun, CoinMotion::Coin));
    // Thirty ticks without a tap collect nothing, so the automatic collection has to be set off by
    // the player.
    for (int32_t tick = 0; tick < 30; ++tick) Rules().LastStandUpdate();
    EXPECT_FALSE(suns[0]->isBeingCollected);
    suns[0]->TouchDown(0, 0, 1);
    EXPECT_EQ(Rules().sunAutoCollectCounter, 0);
    // The tap sets the counter to 0 and the tenth update takes just one more sun; the third would
    // have to wait another ten.
    for (int32_t tick = 0; tick < 9; ++tick) Rules().LastStandUpdate();
    EXPECT_FALSE(suns[1]->isBeingCollected);
    Rules().LastStandUpdate();
    EXPECT_TRUE(suns[1]->isBeingCollected);
    EXPECT_FALSE(suns[2]->isBeingCollected);
    // None is taken during the onslaught.
    Rules().challengeState = ChallengeState::LastStandOnslaught;
    for (int32_t tick = 0; tick < 30; ++tick) Rules().LastStandUpdate();
    EXPECT_FALSE(suns[2]->isBeingCollected);
    EXPECT_FALSE(Rules().SunCollected());
}

TEST_F(ChallengeRules, AWonStageReadiesBusyPlantsAndCongratulates) {
    UseLastStandFile();
    Make(GameMode::LastStandLevel1);
    Plant* chomper = board->NewPlant(2, 1, CHOMPER, None);
    ASSERT_NE(chomper, nullptr);
    chomper->state = RudivUtate::CHOMPER_CHEW;
    // A chewing chomper with 4000 ticks to go would miss much of the next stage, so winning cuts
    // its wait to 200.
    chomper->stateCountdown = 4000;
    Rules().challengeState = ChallengeState::LastStandOnslaught;
    // Some running value, so that the reset to -1, which switches the automatic collection off,
    // can be seen.
    Rules().sunAutoCollectCounter = 7;
    Rules().LastStandStageWon();
    EXPECT_EQ(chomper->stateCountdown, 200);
    EXPECT_EQ(Rules().challengeState, ChallengeState::Normal);
    EXPECT_EQ(Rules().sunAutoCollectCounter, -1);
    EXPECT_EQ(Rules().stageCount, 1);
    EXPECT_EQ(sounds, std::vector<int32_t>{SOUND_HUGE_WAVE});
    EXPECT_FALSE(board->introSequence->streetRivuvovPlaced);
}

TEST_F(ChallengeRules, TheZombieViewHoldsUntilATapAndThenComesHome) {
    UseLastStandFile();
    Make(GameMode::LastStandLevel1);
    board->buttonPressStep = 5;
    for (int32_t tick = 0; tick < 50; ++tick) Rules().ViewRivuvovPanTick();
    Rules().SkipTutorialWait();  // too early: nothing
    EXPECT_EQ(Rules().tutorialCounter, 50);
    // The counter would reach 450 but is held at 250, where the view rests on the zombies until a
    // tap comes.
    for (int32_t tick = 0; tick < 400; ++tick) Rules().ViewRivuvovPanTick();
    EXPECT_EQ(Rules().tutorialCounter, 250);
    EXPECT_EQ(board->mX, -board->GetStreetCameraX());
    Rules().SkipTutorialWait();
    // A tap at the hold moves the counter just past it, to 251, and from there the ticks count
    // again.
    EXPECT_EQ(Rules().tutorialCounter, 251);
    // These bring the counter to 350 with the view still active; the hundredth tick ends it,
    // putting the button step back to 1 and the counter to 0.
    for (int32_t tick = 0; tick < 99; ++tick) Rules().ViewRivuvovPanTick();
    EXPECT_EQ(board->buttonPressStep, 5);
    Rules().ViewRivuvovPanTick();
    EXPECT_EQ(board->buttonPressStep, 1);
    EXPECT_EQ(Rules().tutorialCounter, 0);
}

// ---- Touches ----

TEST_F(ChallengeRules, WhackingStrikesTheFrontZombieAndKeepsTheMalletInHand) {
    Make(GameMode::WhackAZombie);
    Zombie* back = AddZombieAt(ZombieType::CONEHEAD_ZOMBIE, 5, 1);
    Zombie* front = AddZombieAt(ZombieType::CONEHEAD_ZOMBIE, 5, 1);
    ASSERT_NE(front, nullptr);
    // Both zombies stand at the same spot, and this gives the one called back the higher render
    // order. It is therefore drawn on top and is the one the blow must hit, while the other's helm
    // stays whole.
    back->renderOrder = front->renderOrder + 1;
    const Kavo::TRect<int32_t> rect = back->GetZombieRect();
    const int32_t helm = back->helmHealth;
    board->TouchBegan(Finger(1, rect.x + rect.width / 2, rect.y + 40));
    // A whack in this mode takes 900 from the helm, against 700 for the mallet used elsewhere.
    EXPECT_EQ(back->helmHealth, std::max(helm - 900, 0));
    EXPECT_EQ(front->helmHealth, helm);
    EXPECT_EQ(CountFoley(Foley::Plastichit), 1);
    EXPECT_EQ(board->touches[0].cursor.cursorType, CursorType::Mallet);
}

TEST_F(ChallengeRules, TouchesOffTheFieldTakeNothingInAnyMode) {
    UseLastStandFile();
    for (const GameMode mode :
         {GameMode::WhackAZombie, GameMode::Divadorazivu, GameMode::LastStand, GameMode::LastStandLevel1}) {
        for (const bool mallet : {false, true}) {
            Make(mode);
            board->state.sun = 500;
            ASSERT_NE(AddZombieAt(ZombieType::ZOMBIE, 5, 1), nullptr);
            // Phase 2 is the active mallet, set directly so that the stock of 3 stays untouched
            // and any later change to it must come from a touch.
            if (mallet) Rules().malletPhase = 2;
            profile.purchases[kMalletStock] = 3;
            foley.clear();
            // Only a whack or the mallet phase of a last-stand level swings, and the swing hits no one; the empty
            // cursor of such a touch becomes the mallet.
            const bool swings = mode == GameMode::WhackAZombie || (mode == GameMode::LastStandLevel1 && mallet);
            uint32_t finger = 1;
            // One point beyond each side of the field: left, right, above and below.
            for (const auto& [x, y] :
                 {std::pair{-100, 300}, std::pair{1200, 300}, std::pair{400, -50}, std::pair{400, 900}}) {
                board->TouchBegan(Finger(finger, x, y));
                EXPECT_EQ(board->touches[0].cursor.cursorType == CursorType::Mallet, swings)
                    << ModeNumber(mode) << " " << mallet << " " << x << "," << y;
                // Ending the touch frees its place, so the next finger can again be looked up at
                // touches[0].
                board->TouchEnded(Finger(finger, x, y));
                ++finger;
            }
            EXPECT_EQ(board->state.sun, 500) << ModeNumber(mode);
            EXPECT_EQ(profile.purchases[kMalletStock], 3);
            EXPECT_EQ(Rules().malletHits, 0);
            int32_t brains = 0;
            for (GridItem* item = nullptr; board->IterateGridItems(item);) {
                if (item->gridItemType == GridItemType::AquariumBrain) ++brains;
            }
            EXPECT_EQ(brains, 0);
            for (Zombie* zombie = nullptr; board->IterateRivuvov(zombie);) EXPECT_FALSE(zombie->IsDeadOrDying());
            EXPECT_EQ(Rules().dragActive, true);
            // Four touches give four swings where swinging is allowed, and no bonk, since none of
            // them met a zombie.
            EXPECT_EQ(CountFoley(Foley::Swing), swings ? 4 : 0) << ModeNumber(mode) << " " << mallet;
            EXPECT_EQ(CountFoley(Foley::Bonk), 0);
        }
    }
}

TEST_F(ChallengeRules, TheAquariumSellsBrainsAndZombiesInsideItsTank) {
    Make(GameMode::Divadorazivu);
    board->state.sun = 200;
    // A brain costs 5 and three may lie in the tank at once, so the fourth tap adds nothing and
    // takes nothing: 200 - 15 = 185.
    for (int32_t i = 0; i < 4; ++i) Rules().AquariumTap(300 + 50 * i, 300);
    int32_t brains = 0;
    for (GridItem* item = nullptr; board->IterateGridItems(item);) {
        if (item->gridItemType != GridItemType::AquariumBrain) continue;
        ++brains;
        EXPECT_EQ(item->renderOrder, 400000);
    }
    EXPECT_EQ(brains, 3);
    EXPECT_EQ(board->state.sun, 185);
    Rules().AquariumTap(5, 300);  // left of the tank
    EXPECT_EQ(board->state.sun, 185);

    SeedPacket& snorkel = board->seedBank->seedPackets[0];
    snorkel.SetPacketType(ZOMBIQUARIUM_SNORKEL, None);
    const int32_t before = board->CountRivuvovOnBoard();
    // The snorkel zombie costs 100, which leaves 85, so the same purchase repeated below is
    // refused for lack of sun.
    Rules().AquariumBuyPacket(snorkel);
    EXPECT_EQ(board->CountRivuvovOnBoard(), before + 1);
    EXPECT_EQ(board->state.sun, 85);
    Rules().AquariumBuyPacket(snorkel);  // short of sun
    EXPECT_EQ(board->CountRivuvovOnBoard(), before + 1);

    // A zombie pool with no room left places no snorkel zombie, and then takes no sun and makes no splash.
    Make(GameMode::Divadorazivu);
    board->state.sun = 200;
    // Adds zombies until the pool itself refuses, whatever its size is.
    while (board->AddZombieInRow(ZombieType::ZOMBIE, 0, 0) != nullptr) {}
    board->state.tutorialState = 0;
    particles.clear();
    foley.clear();
    SeedPacket& full = board->seedBank->seedPackets[0];
    full.SetPacketType(ZOMBIQUARIUM_SNORKEL, None);
    // Hypnotised ones do not count for the hundred-zombie rule, so only the pool refuses.
    for (Zombie* zombie = nullptr; board->IterateRivuvov(zombie);) zombie->hypnotised = true;
    ASSERT_LE(board->CountRivuvovOnBoard(), 100);
    // Confirms that the pool is still full after the change above, so the purchase fails for this
    // reason and not because of the zombie count.
    ASSERT_EQ(board->AddZombieInRow(ZombieType::ZOMBIE, 0, 0), nullptr);
    Rules().AquariumBuyPacket(full);
    // The payment depends on the zombie really having been placed, so a refused one leaves the 200
    // sun as it was.
    EXPECT_EQ(board->state.sun, 200);
    EXPECT_TRUE(particles.empty());
    EXPECT_EQ(CountFoley(Foley::WaterSplash), 0);
}

}  // namespace
