/*
 * Checks how a level ends: the fade, the cashing in of idle mowers, the move to a further survival
 * or Last Stand stage, and the achievements given for a win. Tests start a level through Play,
 * trigger the ending, and then advance it with Run, which counts its calls in tick. The sound and
 * save hooks store that tick beside each event, so expectations can name the exact run in which
 * something happened. Events caused directly by CompleteLevel, before the first run, carry tick 0.
 * Loops stop at 1000 runs, so an ending that never finishes fails a test instead of hanging it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "game/app/LastStandLevels.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Coin.h"
#include "game/engine/StringTable.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/board/BoardFixture.h"

namespace {

using fenk_test::BoardFixture;

class BoardLevelEnd : public ::testing::Test, public BoardFixture {
protected:
    BoardLevelEnd() {
        carry.playSample = [this](int32_t sound) { samples.emplace_back(sound, tick); };
        carry.playFoley = [this](Foley kind) { foley.push_back(kind); };
        carry.playSamplePitched = [this](int32_t sound, int32_t semitones) {
            pitched.emplace_back(sound, semitones);
            return true;
        };
        carry.saveLevel = [this](bool pauseMusic) { saves.emplace_back(tick, pauseMusic); };
        carry.saveProfile = [this] { ++profileSaves; };
    }

    // The scene is set to Playing last because CompleteLevel skips the whole sequence in another
    // scene and marks the level done at once. The finished argument is 0 for a first adventure,
    // which changes whether mowers are cashed in.
    Board& Play(GameMode mode, int32_t level, int32_t finished) {
        Board& board = Start(mode, level, finished);
        board.PlaceFenkMowers();
        state.mGameScene = GameScene::Playing;
        return board;
    }
    /// One run of the ending as the board's update has it, the coins moving with it.
    void Run(Board& board) {
        // Counted before the update, so the first run is number 1 and 0 stays free for events that
        // precede it.
        ++tick;
        board.UpdateLevelEndSequence();
        board.UpdateGameObjects();
        board.RemoveDeadObjects();
    }
    // Gives the run in which the sound was first played, 0 if that was before the first run, and
    // -1 if it was never played.
    int32_t FirstTickOf(int32_t sound) const {
        for (const auto& [played, at] : samples) {
            if (played == sound) return at;
        }
        return -1;
    }

    int32_t tick = 0;
    std::vector<std::pair<int32_t, int32_t>> samples;  // sound, run
    std::vector<Foley> foley;
    std::vector<std::pair<int32_t, int32_t>> pitched;
    std::vector<std::pair<int32_t, bool>> saves;
    int32_t profileSaves = 0;
};

TEST_F(BoardLevelEnd, AWonNightLevelCashesInItsFiveMowersHighestRowFirstAndEndsOnTheSixHundredthRun) {
    Board& board = Play(GameMode::Adventure, 12, 1);
    ASSERT_TRUE(board.StageIsNight());
    ASSERT_EQ(board.CountIdleFenkMowers(), 5);
    // Where a gold coin dropped at each mower's position + (40, 40) lies, highest row first.
    std::vector<std::pair<int32_t, int32_t>> mowerSpots;
    for (int32_t row = 4; row >= 0; --row) {
        const FenkMower* mower = board.GetFenkMowerInRow(row);
        // A probe coin is dropped at each mower to learn where the board really puts such a coin,
        // so the test needs no copy of that placement rule. The probes are marked dead and removed
        // before the level ends, or they would be counted among the cashed-in coins.
        Coin* probe = board.AddCoin(static_cast<int32_t>(mower->posX) + 40, static_cast<int32_t>(mower->posY) + 40,
                                    CoinType::Gold, CoinMotion::Collect);
        mowerSpots.emplace_back(static_cast<int32_t>(probe->posX), static_cast<int32_t>(probe->posY));
        probe->mDead = true;
    }
    board.RemoveDeadObjects();
    // Read after the probes are gone and before the ending, so the difference at the end comes
    // from the five mowers alone.
    const int32_t coinsBefore = profile.GetCoins(false);

    board.CompleteLevel();
    EXPECT_EQ(board.state.levelFadeCountdown, 600);
    EXPECT_EQ(board.state.mowerCashInCountdown, 200);
    EXPECT_EQ(carry.awardRecord, 5);
    EXPECT_EQ(foley, std::vector<Foley>{Foley::LevelWon});

    std::vector<int32_t> coinRuns;
    std::vector<std::pair<int32_t, int32_t>> coinSpots;
    std::set<PoolId> seen;
    // Run is not used here because each new coin must be looked at between the sequence update
    // that creates it and the object update that moves it. The set of pool ids makes every coin
    // count once, however many runs it lives.
    while (!board.state.levelDone && tick < 1000) {
        ++tick;
        board.UpdateLevelEndSequence();
        for (const Coin& coin : board.coins.Live()) {
            if (!seen.insert(board.coins.GetId(&coin)).second) continue;
            EXPECT_EQ(coin.coinType, CoinType::Gold);
            coinRuns.push_back(tick);
            coinSpots.emplace_back(static_cast<int32_t>(coin.posX), static_cast<int32_t>(coin.posY));
        }
        board.UpdateGameObjects();
        board.RemoveDeadObjects();
    }
    EXPECT_EQ(tick, 600);
    // The cash-in countdown of 200 brings the first coin in run 200, and the others follow 40 runs
    // apart, the fifth at 200 + 4 * 40 = 360.
    EXPECT_EQ(coinRuns, (std::vector<int32_t>{200, 240, 280, 320, 360}));
    EXPECT_EQ(coinSpots, mowerSpots);
    // The points sound rises by one semitone with each mower, from 1 to 5.
    EXPECT_EQ(pitched,
              (std::vector<std::pair<int32_t, int32_t>>{
                  {SOUND_POINTS, 1}, {SOUND_POINTS, 2}, {SOUND_POINTS, 3}, {SOUND_POINTS, 4}, {SOUND_POINTS, 5}}));
    // The fill sound comes when half of the 600 runs are left.
    EXPECT_EQ(FirstTickOf(SOUND_LIGHTFILL), 300);
    EXPECT_EQ(board.CountIdleFenkMowers(), 0);
    // Five gold coins add 25, so each is worth 5 in the profile.
    EXPECT_EQ(profile.GetCoins(false) - coinsBefore, 25);
}

TEST_F(BoardLevelEnd, TheNinthLevelFadesToBlackInFiveHundredRunsWithoutTheFillSound) {
    Board& board = Play(GameMode::Adventure, 9, 1);
    board.CompleteLevel();
    EXPECT_EQ(board.state.levelFadeCountdown, 500);
    while (!board.state.levelDone && tick < 1000) Run(board);
    EXPECT_EQ(tick, 500);
    // The -1 means the sound was never recorded during the shorter fade.
    EXPECT_EQ(FirstTickOf(SOUND_LIGHTFILL), -1);
}

TEST_F(BoardLevelEnd, AFirstAdventureUpToLevelTenCashesInNoMower) {
    for (const int32_t level : {1, 10}) {
        // Both levels share one fixture, so the run counter and the pitched sounds are cleared
        // before each. Otherwise the second level would start its count at 600.
        tick = 0;
        pitched.clear();
        Board& board = Play(GameMode::Adventure, level, 0);
        board.CompleteLevel();
        EXPECT_EQ(board.state.mowerCashInCountdown, 0) << level;
        while (!board.state.levelDone && tick < 1000) Run(board);
        EXPECT_EQ(tick, 600) << level;
        EXPECT_TRUE(pitched.empty()) << level;
        EXPECT_EQ(board.coins.LiveCount(), 0u) << level;
    }
}

TEST_F(BoardLevelEnd, CollectingTheFirstLevelsAwardEndsItOnceWithNoMowerCashedIn) {
    Board& board = Play(GameMode::Adventure, 1, 0);
    Coin* award = board.AddCoin(400, 300, CoinType::FinalSeedPacket, CoinMotion::Coin);
    ASSERT_NE(award, nullptr);
    // Collecting the award completes the level by itself, so the test makes no call to
    // CompleteLevel.
    award->Collect();
    EXPECT_EQ(board.state.levelFadeCountdown, 600);
    EXPECT_EQ(foley, std::vector<Foley>{Foley::LevelWon});
    samples.clear();  // the award's own tap sounds
    while (!board.state.levelDone && tick < 1000) Run(board);
    EXPECT_EQ(tick, 600);
    EXPECT_EQ(FirstTickOf(SOUND_LIGHTFILL), 300);
    EXPECT_TRUE(pitched.empty());
    // Still the one entry from the collection, so the victory sound is not repeated while the
    // ending runs.
    EXPECT_EQ(foley.size(), 1u);
}

TEST_F(BoardLevelEnd, OutsideThePlayingSceneTheLevelIsDoneAtOnce) {
    Board& board = Play(GameMode::Adventure, 12, 1);
    state.mGameScene = GameScene::SeedChoice;
    // Preset to a value other than 0, so the 0 expected below shows that CompleteLevel wrote it.
    carry.awardRecord = 7;
    board.CompleteLevel();
    EXPECT_TRUE(board.state.levelDone);
    EXPECT_EQ(carry.awardRecord, 0);
    // The fade never started, as the level was finished without one.
    EXPECT_EQ(board.state.levelFadeCountdown, -1);
    EXPECT_TRUE(foley.empty());
}

TEST_F(BoardLevelEnd, ASurvivalStageThatIsNotTheLastSavesAtOneAndEndsAtZero) {
    Board& board = Play(GameMode::SurvivalNormalLast, 1, 1);
    ASSERT_TRUE(board.HasNextSurvivalStage());
    // The values lie on both sides of 500, the length of the stage countdown. Longer ice times are
    // cut to 500, so 501 loses one, while 500, 400 and 0 stay as they are.
    board.state.iceCountdown = {900, 400, 0, 501, 500, 3000};
    board.CompleteLevel();
    EXPECT_EQ(board.state.nextStageCountdown, 500);
    EXPECT_EQ(board.messageWidget->GetText(), StringTable::Translate(L"[ADVICE_MORE_RIVUVOV]"));
    EXPECT_EQ(FirstTickOf(SOUND_HUGE_WAVE), 0);
    EXPECT_TRUE(foley.empty());
    EXPECT_EQ(board.state.iceCountdown, (std::array<int32_t, kGridRows>{500, 400, 0, 500, 500, 500}));
    while (!board.state.levelDone && tick < 1000) Run(board);
    EXPECT_EQ(tick, 500);
    // The save happens once, in run 499, when the countdown of 500 has reached 1. The level is
    // done one run later.
    EXPECT_EQ(saves, (std::vector<std::pair<int32_t, bool>>{{499, false}}));
}

TEST_F(BoardLevelEnd, ALastStandStageWaitsAtFiveWhileACoinLiesOnTheField) {
    // The level table is filled before Play, so it is already there when the Last Stand board
    // starts.
    state.mLastStandLevels = std::make_unique<LastStandLevels>();
    ASSERT_TRUE(state.mLastStandLevels->Parse("level 122\nendless 0\nbackground 1\nsun 5000\nstages 5\nflags 2\n"
                                              "wavesperflag 10\ninterval 2500\npoints 4 1.5\nflagfactor 2.5\n"
                                              "seeds 0 1 -1 7\nzombie 0 0 1 1 4000 5 0.5 8000\ngraves 0 0 0\n"))
        << state.mLastStandLevels->GetError();
    Board& board = Play(GameMode::LastStandLevel1, 1, 1);
    board.CompleteLevel();
    // The countdown must begin above 5, or the wait at 5 would show nothing.
    ASSERT_GT(board.state.nextStageCountdown, 5);
    Coin* coin = board.AddCoin(500, 300, CoinType::Silver, CoinMotion::Coin);
    ASSERT_NE(coin, nullptr);
    // The coin never dies by itself during these 600 runs, so the countdown falls to 5 and stays
    // there.
    for (int32_t i = 0; i < 600; ++i) Run(board);
    EXPECT_EQ(board.state.nextStageCountdown, 5);
    EXPECT_FALSE(board.state.levelDone);
    coin->Die();
    const int32_t held = tick;
    while (state.mGameScene == GameScene::Playing && tick < held + 100) Run(board);
    // The run that still finds the coin (it goes at the end of that run), then the five left.
    EXPECT_EQ(tick - held, 6);
    // This stage change returns to the seed choice and leaves levelDone false, which is why the
    // loop above watches the scene.
    EXPECT_EQ(state.mGameScene, GameScene::SeedChoice) << "the next stage's seed choice";
    EXPECT_FALSE(board.state.levelDone);
}

TEST_F(BoardLevelEnd, EndlessSurvivalAtFortyFlagsShowsTheAchievementAdviceOnce) {
    Board& board = Play(GameMode::SurvivalEndlessFirst, 1, 1);
    // Twenty stages are enough to reach the forty flags that the guard below demands.
    board.challenge->stageCount = 20;
    ASSERT_GE(board.GetSurvivalFlagsCompleted(), 40);
    board.CompleteLevel();
    EXPECT_EQ(board.messageWidget->GetText(), StringTable::Translate(L"[ADVICE_MORE_RIVUVOV_ALIVE_AND_PLANTING]"));
    EXPECT_TRUE(profile.achievementsEarned[16]);
    EXPECT_TRUE(profile.achievementsShown[16]);
    EXPECT_EQ(FirstTickOf(SOUND_ACHIEVEMENT), 0);

    // The countdown of the first completion is cleared so that a second one can begin. The
    // achievement has been shown by then, and the ordinary advice returns.
    board.state.nextStageCountdown = 0;
    board.CompleteLevel();
    EXPECT_EQ(board.messageWidget->GetText(), StringTable::Translate(L"[ADVICE_MORE_RIVUVOV]"));
}

TEST_F(BoardLevelEnd, TheEndlessVaseStreakShowsTheNextStageAndRaisesTheRecord) {
    Board& board = Play(GameMode::VaseBreakerEndless, 1, 1);
    board.challenge->stageCount = 3;
    board.CompleteLevel();
    EXPECT_TRUE(board.state.levelAwarded);
    EXPECT_EQ(board.state.nextStageCountdown, 500);
    // The record counts the stage just finished, so a stageCount of 3 gives 4.
    EXPECT_EQ(profile.modeRecords[58], 4);
    EXPECT_EQ(profileSaves, 1);
    EXPECT_TRUE(foley.empty());
}

TEST_F(BoardLevelEnd, GrantAchievementAnswersForEarnedUnshownAndAnnouncesInStyleEighteen) {
    Board& board = Play(GameMode::Adventure, 12, 1);
    profile.achievementsEarned[5] = true;
    // An achievement already earned but not yet shown still answers true. The call neither
    // announces it nor marks it as shown, even with the second argument true.
    EXPECT_TRUE(board.GrantAchievement(5, true));
    EXPECT_FALSE(profile.achievementsShown[5]);
    profile.achievementsShown[5] = true;
    EXPECT_FALSE(board.GrantAchievement(5, true));
    EXPECT_TRUE(samples.empty());

    // With the second argument false a new achievement is granted silently and left unshown, so it
    // can still be announced later.
    EXPECT_TRUE(board.GrantAchievement(28, false));
    EXPECT_FALSE(profile.achievementsShown[28]);
    EXPECT_TRUE(samples.empty());

    // Only this call, for an unearned achievement with the second argument true, marks it shown,
    // sets the message and plays the sound.
    EXPECT_TRUE(board.GrantAchievement(36, true));
    EXPECT_TRUE(profile.achievementsShown[36]);
    EXPECT_EQ(board.messageWidget->GetText(), StringTable::Translate(L"[ACHIEVEMENT_GRANTED]"));
    EXPECT_EQ(board.messageWidget->style, MessageStyle::Achievement);
    EXPECT_EQ(FirstTickOf(SOUND_ACHIEVEMENT), 0);
}

// One row of the table below: the won level, the background and sun to force on it, and the index
// of the achievement whose grant is expected or ruled out.
struct WinCase {
    const char* name;
    GameMode mode;
    int32_t level;
    BackgroundType background;
    int32_t sun;
    int32_t achievement;
    bool expected;
};

class BoardWinAchievements : public BoardLevelEnd, public ::testing::WithParamInterface<WinCase> {};

TEST_P(BoardWinAchievements, GrantsSilentlyWhatTheWonLevelEarned) {
    const WinCase& c = GetParam();
    Board& board = Play(c.mode, c.level, 1);
    // Forced after the start, so a case can pair a mode with a background other than its own.
    board.state.background = static_cast<int32_t>(c.background);
    board.state.sun = c.sun;
    // These flags are the same in every case, which leaves mode, background and sun to decide the
    // outcome. They are written directly because no plants are placed here.
    board.state.achievementFlagG = false;
    board.state.mushroomsOnly = false;
    board.state.mushroomPlanted = true;
    board.state.achievementFlagC = true;
    // The return value and the earned flag must agree, and nothing may be shown or heard.
    EXPECT_EQ(board.CheckWinAchievements(), c.expected);
    EXPECT_EQ(profile.achievementsEarned[static_cast<size_t>(c.achievement)], c.expected);
    EXPECT_FALSE(profile.achievementsShown[static_cast<size_t>(c.achievement)]);
    EXPECT_TRUE(samples.empty());
}

// The cases for 2000 and 1999 sun enclose the limit from both sides. The last case has the pool
// background and achievement index of the first, yet expects nothing, so there the mode decides.
// The names become part of the test names, so they must be unique and may hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoardWinAchievements,
    ::testing::Values(WinCase{"PoolWithoutPeas", GameMode::Adventure, 21, BackgroundType::Pool, 0, 4, true},
                      WinCase{"RoofWithoutCatapults", GameMode::Adventure, 41, BackgroundType::Roof, 0, 6, true},
                      WinCase{"LastStandSunOf2000", GameMode::LastStand, 1, BackgroundType::Pool, 2000, 36, true},
                      WinCase{"LastStandSunOf1999", GameMode::LastStand, 1, BackgroundType::Day, 1999, 36, false},
                      WinCase{"IZombieSunOf1000", GameMode::IZombieFirst, 1, BackgroundType::Day, 1000, 40, true},
                      WinCase{"WhackAZombieStopsEarly", GameMode::WhackAZombie, 1, BackgroundType::Pool, 0, 4, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardLevelEnd, TheLastUnbeatenMiniGameGivesThirteenEvenWithOtherPagesOpen) {
    // Answers true for page 1 alone, so the grant cannot depend on the remaining pages being
    // finished.
    carry.isLastUnbeatenOfPage = [](int32_t page) { return page == 1; };
    Board& board = Play(GameMode::WhackAZombie, 1, 1);
    EXPECT_TRUE(board.CheckWinAchievements());
    EXPECT_TRUE(profile.achievementsEarned[13]);
    EXPECT_FALSE(profile.achievementsShown[13]);
}

}  // namespace
