/*
 * Checks which tune a level gets and which calls the game's music object passes down to the
 * framework's music interface. A recording interface takes the place of the real one and turns
 * each call into a line of text, so a test can compare a call or a whole sequence as strings. It
 * also remembers one tune as playing, because a resume depends on whether the interface still has
 * the tune.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/MusicInterface.h"
#include "game/modes/GameMusic.h"
#include "tests/game/modes/ModesFixture.h"

namespace {

using fenk_test::PlayingBoard;

/// A music interface that keeps what it was asked and plays in name only.
class RecordingMusic : public Kavo::MusicInterface {
public:
    // The line holds the tune id, the start position and noLoop as 0 or 1, so "play 10 1 0" is
    // tune 10 from position 1, looping. The last parameter is ignored.
    void PlayMusic(int tuneId, int startPosition, bool noLoop, int64_t) override {
        calls.push_back("play " + std::to_string(tuneId) + " " + std::to_string(startPosition) + " " +
                        std::to_string(noLoop));
        playing = tuneId;
    }
    void FadeOut(int tuneId, bool stopWhenFaded, double seconds) override {
        // std::to_string writes a double with six decimals, so half a second reads 0.500000 in the
        // expected lines.
        calls.push_back("fade " + std::to_string(tuneId) + " " + std::to_string(stopWhenFaded) + " " +
                        std::to_string(seconds));
        playing = 0;
    }
    // Pausing leaves `playing` alone, so a paused tune still counts as playing until a test clears
    // it.
    void PauseMusic(int tuneId) override { calls.push_back("pause " + std::to_string(tuneId)); }
    void ResumeMusic(int tuneId) override { calls.push_back("resume " + std::to_string(tuneId)); }
    bool IsPlaying(int tuneId) override { return playing == tuneId; }
    std::vector<std::string> calls;
    // Holds 0 when no tune plays.
    int playing = 0;
};

class Music : public ::testing::Test, public PlayingBoard {
protected:
    Music() { state.mMusic->musicInterface = &interface; }
    RecordingMusic interface;
};

TEST_F(Music, EachLevelPlaysTheTuneOfItsModeAndField) {
    struct Row {
        GameMode mode;
        int32_t level;
        int32_t background;
        Tune tune;
    };
    // Adventure levels 14 and 15 share background 1 but get Night and Loonboon, so the level
    // number can override the field. In the same way, ColumnAsYouSeeEm gets Conveyor on background
    // 2 where an adventure level gets Pool.
    const std::vector<Row> rows = {
        {GameMode::QuickPlay20, 0, 1, Tune::Conveyor},  // level 20 whatever the progress
        {GameMode::StormyNight, 0, 1, Tune::None},
        {GameMode::ZenGarden, 0, 0, Tune::ZenGarden},
        {GameMode::Adventure, 4, 0, Tune::Day},
        {GameMode::Adventure, 14, 1, Tune::Night},
        {GameMode::Adventure, 24, 2, Tune::Pool},
        {GameMode::Adventure, 34, 3, Tune::Fog},
        {GameMode::Adventure, 44, 4, Tune::Roof},
        {GameMode::Adventure, 15, 1, Tune::Loonboon},
        {GameMode::ScaryPotter1, 0, 0, Tune::Cerebrawl},
        {GameMode::Adventure, 50, 5, Tune::Boss},
        {GameMode::ColumnAsYouSeeEm, 0, 2, Tune::Conveyor},
    };
    for (const Row& row : rows) {
        Level(row.mode, row.level, {});
        // Set after the level is made and before the tune is picked, so the row's background
        // decides and not the one from the set-up.
        board->state.background = row.background;
        EXPECT_EQ(state.mMusic->PickLevelTune(), row.tune) << ModeNumber(row.mode) << " level " << row.level;
    }
}

TEST_F(Music, QuickPlayOfLevel20PlaysTheConveyorTuneAndTheStormyNightNone) {
    Level(GameMode::QuickPlay20, 0, {});
    state.mMusic->StartLevelMusic();
    EXPECT_EQ(interface.calls, std::vector<std::string>{"play 10 1 0"});
    Level(GameMode::StormyNight, 0, {});
    // A level without a tune still has to silence the one before it, hence the fade of tune 10
    // over 0 seconds.
    state.mMusic->StartLevelMusic();
    EXPECT_EQ(state.mMusic->currentTune, Tune::None);
    EXPECT_EQ(interface.calls.back(), "fade 10 1 0.000000");
}

TEST_F(Music, ChangingToThePlayingTuneKeepsItGoing) {
    GameMusic& music = *state.mMusic;
    music.ChangeTune(Tune::ChooseYourSeeds);
    // The repeated change adds no call, so the tune does not jump back to its start. Only a
    // different tune fades the old one, and it does so before the new one plays.
    music.ChangeTune(Tune::ChooseYourSeeds);
    EXPECT_EQ(interface.calls, std::vector<std::string>{"play 6 1 0"});
    music.ChangeTune(Tune::Narrator);
    EXPECT_EQ(interface.calls, (std::vector<std::string>{"play 6 1 0", "fade 6 1 0.000000", "play 7 1 0"}));
}

TEST_F(Music, AResumeAfterTheInterfaceStoppedTheTuneStartsItAgain) {
    GameMusic& music = *state.mMusic;
    music.PlayTune(Tune::Day);
    music.SetPaused(true);
    EXPECT_EQ(interface.calls.back(), "pause 1");
    music.SetPaused(false);
    EXPECT_EQ(interface.calls.back(), "resume 1");
    music.SetPaused(true);
    // The second resume now finds the tune gone, so it has to play it afresh instead of resuming.
    // The paused flag must be cleared on this path too.
    interface.playing = 0;  // the interface let it go meanwhile
    music.SetPaused(false);
    EXPECT_EQ(interface.calls.back(), "play 1 1 0");
    EXPECT_FALSE(music.paused);
}

TEST_F(Music, AFadeIsGivenInHundredthsOfASecond) {
    GameMusic& music = *state.mMusic;
    music.PlayTune(Tune::Boss);
    // 50 hundredths are passed on as 0.5 seconds. The second fade finds no current tune, so the
    // list keeps its two calls, one play and one fade.
    music.FadeOut(50);
    EXPECT_EQ(interface.calls.back(), "fade 11 1 0.500000");
    EXPECT_EQ(music.currentTune, Tune::None);
    music.FadeOut(50);  // nothing playing: nothing to fade
    EXPECT_EQ(interface.calls.size(), 2u);
}

TEST_F(Music, AWonLevelStopsItsTuneAndANextSurvivalStageFadesItOverFiveSeconds) {
    GameMusic& music = *state.mMusic;
    Board& won = Level(GameMode::Adventure, 4, {SeedType::PEASHOOTER});
    // Put on by hand so that the expected line names tune 11 whatever the level would play.
    music.PlayTune(Tune::Boss);
    won.CompleteLevel();
    EXPECT_EQ(interface.calls.back(), "fade 11 1 0.000000");
    EXPECT_EQ(music.currentTune, Tune::None);

    Board& survival = Level(GameMode::SurvivalNormalLast, 1, {SeedType::PEASHOOTER});
    // Without a further stage, CompleteLevel would not be tested on the path with the five-second
    // fade.
    ASSERT_TRUE(survival.HasNextSurvivalStage());
    music.PlayTune(Tune::Boss);
    survival.CompleteLevel();
    EXPECT_EQ(interface.calls.back(), "fade 11 1 5.000000");
}

}  // namespace
