/*
 * Pins the answers FenkGameState derives from three inputs: the game mode, whether a board is
 * shown, and the adventure level in the player's profile. The fixture joins the state to a
 * profile, and Play sets all three inputs before a question is asked. The tests of won levels go
 * further: FinishWonLevel returns a decision and also changes the profile, so the cases there
 * build on each other and their order matters. The last test types code words one character at a
 * time, with the progress kept in the state between calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "game/app/DataVersion.h"
#include "game/app/FenkGameState.h"
#include "game/app/LastStandLevels.h"
#include "game/app/PlayerProfile.h"
#include "tests/game/app/ProfileFixture.h"

namespace {

using fenk_test::TestProfileHost;

/// A stand-in for the board pointer: the predicates only ask whether one is shown.
Board* SomeBoard() {
    // Static, so that the address is non-null and stays valid after the return. It is the address
    // of an int, so nothing may read a Board through it.
    static int board;
    return reinterpret_cast<Board*>(&board);
}

class GameState : public ::testing::Test {
protected:
    GameState() : host("state"), profile(&host) {
        // The id selects the save file: the test of won levels looks for user1.dat.
        profile.id = 1;
        state.mPlayerInfo = &profile;
    }
    // The level is written to the fixture's own profile, not through the state, so this works even
    // after a test has set mPlayerInfo to null. Leaving the level out puts it back to 1, so no
    // case inherits the level of the one before.
    void Play(int32_t mode, bool board, int32_t level = 1) {
        state.mGameMode = static_cast<GameMode>(mode);
        state.mBoard = board ? SomeBoard() : nullptr;
        profile.level = level;
    }
    // The order of these members matters: the profile is built with the host's address, and
    // destruction runs backwards, so the state goes first and the host last.
    TestProfileHost host;
    PlayerProfile profile;
    FenkGameState state;
};

TEST_F(GameState, ThePredicatesFollowModeLevelAndBoard) {
    struct Case {
        int32_t mode;
        bool board;
        int32_t level;
        bool bowling, scaryPotter, whack, bossLevel;
    };
    // Bowling and whack need a board: modes 17 and 29 are listed both ways and turn false without
    // one, while the scaryPotter cases hold with none. In mode 0 the level decides: 5 is bowling,
    // 15 whack, 35 scaryPotter and 50 the boss. Modes 59 and 60 mark the upper edge of one
    // scaryPotter range.
    for (const Case& c :
         {Case{17, true, 1, true, false, false, false}, Case{33, true, 1, true, false, false, false},
          Case{76, true, 1, true, false, false, false}, Case{0, true, 5, true, false, false, false},
          Case{17, false, 1, false, false, false, false}, Case{0, false, 5, false, false, false, false},
          Case{50, false, 1, false, true, false, false}, Case{59, false, 1, false, true, false, false},
          Case{45, false, 1, false, true, false, false}, Case{106, false, 1, false, true, false, false},
          Case{0, false, 35, false, true, false, false}, Case{60, true, 1, false, false, false, false},
          Case{29, true, 1, false, false, true, false}, Case{0, true, 15, false, false, true, false},
          Case{29, false, 1, false, false, false, false}, Case{0, true, 50, false, false, false, true},
          Case{121, true, 1, false, false, false, true}, Case{35, false, 1, false, false, false, false}}) {
        // All cases share the four expectations below, so a failure needs this trace to tell which
        // case it came from.
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " board " << c.board << " level " << c.level);
        Play(c.mode, c.board, c.level);
        EXPECT_EQ(state.IsWallnutBowlingLevel(), c.bowling);
        EXPECT_EQ(state.IsScaryPotterLevel(), c.scaryPotter);
        EXPECT_EQ(state.IsWhackAZombieLevel(), c.whack);
        EXPECT_EQ(state.IsFinalBossLevel(), c.bossLevel);
    }
    // The levels that end on something other than their last wave.
    for (const auto& [mode, board, level, nonWaveEnding] :
         {std::tuple{18, true, 1, true}, std::tuple{18, false, 1, false}, std::tuple{35, true, 1, true},
          std::tuple{0, true, 50, true}, std::tuple{0, true, 49, false}, std::tuple{20, false, 1, true},
          std::tuple{23, false, 1, true}, std::tuple{71, false, 1, true}, std::tuple{19, true, 1, false},
          std::tuple{21, true, 1, false}}) {
        // Mode 18 counts only with a board, while 20, 23 and 71 count without one. In mode 0,
        // level 50 counts and 49 does not.
        Play(mode, board, level);
        EXPECT_EQ(state.IsNonWaveEndingLevel(), nonWaveEnding) << "mode " << mode << " level " << level;
    }
    // Mode 0 at level 5 with a board is bowling in the table above. With the profile gone there is
    // no level to read, so the answer must turn false rather than follow a null pointer.
    state.mPlayerInfo = nullptr;
    Play(0, true, 5);
    EXPECT_FALSE(state.IsWallnutBowlingLevel());
    EXPECT_FALSE(state.IsFirstTimeAdventure());
    // The profile is still null and no board is shown, so these answers rest on the mode alone.
    // The two lists meet at the edges of the ranges: 15 and 16, 49 and 50, 69 and 70, 71 and 72,
    // 121 and 122.
    for (int32_t mode : {0, 1, 15, 50, 69, 72, 121}) {
        Play(mode, false);
        EXPECT_FALSE(state.IsMiniGameMode()) << mode;
    }
    for (int32_t mode : {16, 43, 49, 70, 71, 122}) {
        Play(mode, false);
        EXPECT_TRUE(state.IsMiniGameMode()) << mode;
    }
}

TEST_F(GameState, TrophySlotsSeedsAndCounters) {
    // A slot of -1 means the mode has none. A slot does not identify its mode: 1 and 17 both give
    // 0, 13 and 16 both give 5, and 45 and 106 both give 3.
    for (const auto& [mode, slot] : std::vector<std::pair<int32_t, int32_t>>{
             {45, 3}, {106, 3}, {13, 5}, {16, 5}, {18, -1}, {1, 0}, {17, 0}, {35, 17}, {0, -1}, {6, -1}}) {
        EXPECT_EQ(FenkGameState::GetTrophyIndexForMode(static_cast<GameMode>(mode)), slot) << mode;
    }
    // Level 5 adds no seed, so 4 and 5 both give 4. Levels outside the adventure are held to the
    // ends: 0 gives 1 and 99 gives 40.
    for (const auto& [level, seeds] : std::vector<std::pair<int32_t, int32_t>>{
             {1, 1}, {4, 4}, {5, 4}, {6, 5}, {48, 39}, {49, 40}, {50, 40}, {0, 1}, {99, 40}}) {
        EXPECT_EQ(FenkGameState::GetSeedsAvailableAtLevel(level), seeds) << level;
    }
    // The version text is not ranked by size: 2.0 gives 13, just as 1.0 does, although 1.9.7 gives
    // 28.
    for (const auto& [version, data] : std::vector<std::pair<const char*, int32_t>>{
             {"1.0", 13}, {"1.0.5", 13}, {"1.9.2", 23}, {"1.9.5", 26}, {"1.9.7", 28}, {"2.0", 13}, {"", 13}}) {
        EXPECT_EQ(DataVersionTable(version), data) << version;
    }
    EXPECT_EQ(CurrentDataVersion(), 28);
    // The counter is met in a window that includes its start and excludes its end: with start 50
    // and width 3, 50 and 52 pass and 53 does not. A width of 0 leaves the window empty, so even
    // 50 fails.
    EXPECT_TRUE(CounterMet(52, 50, 3));
    EXPECT_TRUE(CounterMet(50, 50, 3));
    EXPECT_FALSE(CounterMet(53, 50, 3));
    EXPECT_FALSE(CounterMet(50, 50, 0));
    EXPECT_FALSE(CounterMet(49, 50, 1));

    // Tripling takes three things together: the fast-forward flag, a shown board and a mode that
    // allows it. Only mode 7 with a board and the flag turns 7 into 21; mode 16 with a board, or
    // mode 7 without one, leaves 7 as it is.
    Play(7, true);
    EXPECT_EQ(state.FastForwardInt(7), 7);
    state.mFastForward = true;
    EXPECT_EQ(state.FastForwardInt(7), 21);
    EXPECT_EQ(state.GetUpdateRate(), 30);
    Play(16, true);
    EXPECT_EQ(state.FastForwardInt(7), 7);
    Play(7, false);
    EXPECT_EQ(state.FastForwardInt(7), 7);
    EXPECT_EQ(state.GetUpdateRate(), 100);

    Play(0, false, 12);
    EXPECT_TRUE(state.HasSeedType(9));  // level 12 has unlocked ten seed types
    EXPECT_FALSE(state.HasSeedType(10));
    EXPECT_FALSE(state.HasSeedType(41));
    // Seed type 41 lies beyond the 40 that levels can unlock; here a purchase brings it.
    profile.purchases[1] = 1;
    EXPECT_TRUE(state.HasSeedType(41));
    profile.adventureCompletions = 1;
    EXPECT_FALSE(state.HasSeedType(48));
    // The count of 49 would take in types 0 to 48, yet type 48 was just refused. The count alone
    // therefore does not say that a type is owned.
    EXPECT_EQ(state.GetSeedsAvailable(), 49);
}

TEST_F(GameState, WonLevelsLeadOnAndAreRecorded) {
    // A first play-through: an award after level 3, and the level moves on.
    Play(0, true, 3);
    // One call both decides where to go and records the win, so calling it twice counts two wins.
    EXPECT_EQ(state.FinishWonLevel(),
              (LevelEndDecision{LevelEndNext::AwardScreen, AwardScreenKind::LevelAward, false}));
    EXPECT_EQ(profile.level, 4);
    // Level 50 finishes the adventure.
    Play(0, true, 50);
    EXPECT_EQ(state.FinishWonLevel(),
              (LevelEndDecision{LevelEndNext::AwardScreen, AwardScreenKind::AdventureComplete, false}));
    // Winning level 50 counts a completion and wraps the level back to 1. The cases that follow
    // rely on it, since they expect the behaviour of a later play-through.
    EXPECT_EQ(profile.adventureCompletions, 1);
    EXPECT_EQ(profile.progressWords[15], 1);
    EXPECT_EQ(profile.level, 1);
    // A later play-through goes straight on unless something is new.
    Play(0, true, 12);
    EXPECT_EQ(state.FinishWonLevel(), (LevelEndDecision{LevelEndNext::NextLevel, AwardScreenKind::None, false}));
    EXPECT_EQ(profile.level, 13);
    profile.achievementsEarned[4] = true;
    // No Play comes before this call, so it wins level 13, where the previous win left the
    // profile. An achievement that is earned but not shown turns the plain step to the next level
    // into an award screen and sets the third field.
    EXPECT_EQ(state.FinishWonLevel(),
              (LevelEndDecision{LevelEndNext::AwardScreen, AwardScreenKind::NewAchievements, true}));
    // Marked as shown by hand, so that the pending achievement cannot decide the outcome of the
    // level 19 check.
    profile.achievementsShown[4] = true;
    Play(0, true, 19);
    // Level 12 went straight on in this same play-through, so the award here is due to level 19
    // itself.
    EXPECT_EQ(state.FinishWonLevel().award, AwardScreenKind::LevelAward);

    // A mini-game's first win earns its trophy; the second goes back to the mode page.
    Play(17, true);
    EXPECT_EQ(state.FinishWonLevel(),
              (LevelEndDecision{LevelEndNext::AwardScreen, AwardScreenKind::LevelAward, false}));
    EXPECT_TRUE(profile.challengeTrophies[0]);
    // A new profile starts with 14 challenge locks, and the one new trophy takes one away.
    EXPECT_EQ(profile.challengeLocksLeft, 13);
    EXPECT_EQ(state.FinishWonLevel(), (LevelEndDecision{LevelEndNext::ModePage, AwardScreenKind::None, false}));
    // Both wins are counted, with or without a trophy; mode 17 keeps its record at index 16.
    EXPECT_EQ(profile.modeRecords[16], 2);
    // Quick play never shows a trophy.
    Play(76, true);
    EXPECT_EQ(state.FinishWonLevel().next, LevelEndNext::ModePage);
    // A vase-breaker puzzle's first win raises its notice.
    Play(52, true);
    state.FinishWonLevel();
    EXPECT_EQ(profile.progressWords[11], 1);
    // Every win is saved.
    EXPECT_TRUE(host.Exists("userdata/user1.dat"));
}

TEST_F(GameState, Level34And24NoticesOnlyOnTheFirstPlayThrough) {
    Play(0, true, 34);
    state.FinishWonLevel();
    EXPECT_EQ(profile.progressWords[16], 1);
    Play(0, true, 24);
    // The same win gives two results: with 25 as the last award levelShopNotice stays 0, with 0 it
    // becomes 1. The case that leaves it alone has to run first, while the notice is still 0.
    profile.lastAwardCoinType = 25;
    state.FinishWonLevel();
    EXPECT_EQ(profile.levelShopNotice, 0);
    Play(0, true, 24);
    profile.lastAwardCoinType = 0;
    state.FinishWonLevel();
    EXPECT_EQ(profile.levelShopNotice, 1);
}

TEST_F(GameState, OneMatcherForEveryCodeWord) {
    // Types a text and returns the codes it completed, leaving out the None results, so an empty
    // list means nothing matched. Progress outlives the call: "XBRISTLO" stops one letter short,
    // and the next call completes the word with "G" alone. The stray X in front does no harm.
    auto typeText = [this](const std::string& text) {
        std::vector<CodeWord> reported;
        for (char c : text) {
            const CodeWord word = state.MatchTypedCode(static_cast<unsigned char>(c));
            if (word != CodeWord::None) reported.push_back(word);
        }
        return reported;
    };
    EXPECT_EQ(typeText("XBRISTLO"), std::vector<CodeWord>{});
    EXPECT_EQ(typeText("G"), std::vector<CodeWord>{CodeWord::Bristlog});
    // Letter case does not matter, but the space does: with it the text is a different code from
    // "GLIMMERBOX".
    EXPECT_EQ(typeText("glimmer box"), std::vector<CodeWord>{CodeWord::GlimmerSpaceBox});
    EXPECT_EQ(typeText("GLIMMERBOX"), std::vector<CodeWord>{CodeWord::Glimmerbox});
    EXPECT_EQ(typeText("ABABABXXYYLR"), std::vector<CodeWord>{CodeWord::KeySequence});
    EXPECT_EQ(typeText("plumbo"), std::vector<CodeWord>{CodeWord::Plumbo});
    // Matching a code does not by itself permit its effect: "plumbo" was reported just above, and
    // CanUsePlumbo still says no.
    EXPECT_FALSE(state.CanUsePlumbo());
    EXPECT_FALSE(state.CanUseHopsy());
    EXPECT_FALSE(state.CanUseTulipex());
    // "bristlog" completes at its G, so the matchers after it never see that G: "limmerbox" that follows does
    // not complete "glimmerbox", while with a G of its own it does.
    FenkGameState fresh;
    for (char c : std::string("BRISTLO")) fresh.MatchTypedCode(c);
    EXPECT_EQ(fresh.MatchTypedCode('G'), CodeWord::Bristlog);
    for (char c : std::string("LIMMERBO")) fresh.MatchTypedCode(c);
    EXPECT_EQ(fresh.MatchTypedCode('X'), CodeWord::None);
    for (char c : std::string("GLIMMERBO")) fresh.MatchTypedCode(c);
    EXPECT_EQ(fresh.MatchTypedCode('X'), CodeWord::Glimmerbox);
}

}  // namespace
