/*
 * Drives a running board through its key handlers and checks what typed code words, Escape and the
 * development keys change. KeyDown receives key codes, which is how code words arrive one letter
 * at a time, while KeyChar receives the characters of the development keys. The fixture points the
 * sound hooks in carry at two lists, so a test can tell which key produced a sound and which
 * stayed silent. The lists grow over a whole test, so later expectations count the sounds of
 * earlier steps too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/PlayerProfile.h"
#include "game/engine/StringTable.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/board/BoardFixture.h"

namespace {

using fenk_test::BoardFixture;

class BoardKeys : public ::testing::Test, public BoardFixture {
protected:
    BoardKeys() {
        carry.playSample = [this](int32_t sound) { samples.push_back(sound); };
        carry.playFoley = [this](Foley kind) { foley.push_back(kind); };
    }
    // Sets the scene by hand after Start, because the refusal message for a code appears only in
    // the Playing scene.
    Board& Play(GameMode mode = GameMode::Adventure, int32_t level = 5) {
        Board& board = Start(mode, level, 1);
        state.mGameScene = GameScene::Playing;
        return board;
    }
    /// Types the text as the keyboard reports it: letters as their upper-case codes.
    static void Type(Board& board, const std::string& text) {
        // The cast to unsigned char comes first because toupper is undefined for negative char
        // values. A space passes through unchanged, so "glimmer box" sends it as a key of its own.
        for (const char c : text)
            board.KeyDown(static_cast<Kavo::KeyCode>(std::toupper(static_cast<unsigned char>(c))));
    }
    // A toggle lives both on the board and in carry. This expects the two copies to agree and then
    // returns the board's, so each call checks both.
    bool Toggle(const Board& board, CodeToggle toggle) const {
        const auto at = static_cast<size_t>(toggle);
        EXPECT_EQ(board.state.codeToggles[at], carry.codeToggles[at]);
        return board.state.codeToggles[at];
    }

    std::vector<int32_t> samples;
    std::vector<Foley> foley;
};

TEST_F(BoardKeys, BristlogSetsTheWhiskersOnBoardAndApplicationAndWhiskorraClearsThem) {
    Board& board = Play();
    Type(board, "bristlog");
    EXPECT_TRUE(Toggle(board, CodeToggle::WhiskerLook));
    EXPECT_EQ(foley, std::vector<Foley>{Foley::Polevault});
    Type(board, "whiskorra");
    EXPECT_FALSE(Toggle(board, CodeToggle::WhiskerLook));
    EXPECT_EQ(foley.size(), 2u);
}

TEST_F(BoardKeys, BothGlimmerBoxesToggleTheTrickedOutMowersEvenDuringTheFade) {
    Board& board = Play();
    // A running fade must not block the code, and the -1 set further down stands for no fade at
    // all.
    board.state.levelFadeCountdown = 300;
    Type(board, "glimmer box");
    EXPECT_TRUE(Toggle(board, CodeToggle::TrickedOutMowers));
    board.state.levelFadeCountdown = -1;
    Type(board, "glimmerbox");
    EXPECT_FALSE(Toggle(board, CodeToggle::TrickedOutMowers));
    EXPECT_EQ(foley, (std::vector<Foley>{Foley::Zamboni, Foley::Zamboni}));
}

TEST_F(BoardKeys, ZorbitQuorvelAndTheKeySequence) {
    Board& board = Play();
    Type(board, "zorbit");
    EXPECT_TRUE(Toggle(board, CodeToggle::FuturisticLook));
    EXPECT_EQ(samples, std::vector<int32_t>{SOUND_BOING});
    Type(board, "quorvel");
    EXPECT_TRUE(Toggle(board, CodeToggle::Quorvel));
    // Still one sample, the one from "zorbit", so "quorvel" switches its toggle without playing a
    // sample.
    EXPECT_EQ(samples.size(), 1u);
    Type(board, "ababxxyylr");
    EXPECT_EQ(foley, std::vector<Foley>{Foley::Tap2});
}

TEST_F(BoardKeys, PlumboBuzzesAndShowsItsMessageOnlyWhilePlaying) {
    Board& board = Play();
    // Outside the Playing scene the refused code still buzzes, but the message widget stays empty.
    state.mGameScene = GameScene::SeedChoice;
    Type(board, "plumbo");
    EXPECT_EQ(samples, std::vector<int32_t>{SOUND_BUZZER});
    EXPECT_TRUE(board.messageWidget->GetText().empty());
    state.mGameScene = GameScene::Playing;
    Type(board, "hopsy");
    EXPECT_EQ(samples.size(), 2u);
    EXPECT_EQ(board.messageWidget->GetText(), StringTable::Translate(L"[CANT_USE_CODE]"));
    EXPECT_EQ(board.messageWidget->style, MessageStyle::HintLow);
}

TEST_F(BoardKeys, EscapeWithASeedHeldOnlyDropsIt) {
    Board& board = Play();
    // The held seed sits in the cursor of a touch, so a touch has to be active before Escape can
    // find something to drop.
    board.activeTouch = &board.touches[0];
    board.touches[0].cursor.cursorType = CursorType::PlantFromBank;
    board.touches[0].cursor.seedType = SeedType::PEASHOOTER;
    board.KeyDown(Kavo::KeyCode::Escape);
    EXPECT_EQ(board.touches[0].cursor.cursorType, CursorType::Normal);
    EXPECT_EQ(board.touches[0].cursor.seedType, SeedType::None);
}

TEST_F(BoardKeys, TheDevelopmentKeysActOnlyWithTheDevelopmentKeysOn) {
    Board& board = Play();
    board.state.sun = 50;
    // The same key is pressed before and after developerKeys is set, so only that switch can
    // explain the different result.
    board.KeyChar(L'9');
    EXPECT_EQ(board.state.sun, 50);
    EXPECT_TRUE(samples.empty());

    carry.developerKeys = true;
    board.KeyChar(L'9');
    EXPECT_EQ(board.state.sun, 9990);
    board.KeyChar(L'-');
    // The minus key takes 100 sun: 9990 becomes 9890.
    EXPECT_EQ(board.state.sun, 9890);
    // Zeroed first, so a value above zero afterwards proves that the coin key started the
    // countdown.
    board.state.coinBankCountdown = 0;
    board.KeyChar(L'$');
    board.KeyChar(L'$');
    // Two presses reach the coin limit, and the total stays exactly at it.
    EXPECT_EQ(profile.GetCoins(true), PlayerProfile::kMaxCoins);
    EXPECT_GT(board.state.coinBankCountdown, 0);
    EXPECT_EQ(samples, (std::vector<int32_t>{SOUND_BUTTONCLICK, SOUND_BUTTONCLICK, SOUND_BUTTONCLICK}));
}

TEST_F(BoardKeys, TheFinishKeyWinsAnAdventureLevelWithAShortFade) {
    carry.developerKeys = true;
    Board& board = Play(GameMode::Adventure, 12);
    board.KeyChar(L'!');
    EXPECT_EQ(carry.levelState, 6);
    EXPECT_EQ(board.state.levelFadeCountdown, 200);
    EXPECT_EQ(foley, std::vector<Foley>{Foley::LevelWon});
}

TEST_F(BoardKeys, TheDebugZombieCounterWrapsAtTheEndOfTheTable) {
    carry.developerKeys = true;
    Board& board = Play();
    for (int32_t press = 0; press < 7; ++press) board.KeyChar(L'z');
    // Seven presses advance the counter by 5 each, to 35, which wraps in a table of 33 entries to
    // 2.
    EXPECT_EQ(board.debugZombieType, 35 % 33);
}

TEST_F(BoardKeys, DebugZombiesGoToTheRowOfTheirTypeAndTheFootballKeyToRowTwo) {
    carry.developerKeys = true;
    Board& board = Play();
    board.KeyChar(L'z');
    int32_t added = 0;
    for (const Zombie& zombie : board.zombies.Live()) {
        // The type number modulo 5 gives the row, so type 7 would stand in row 2.
        EXPECT_EQ(zombie.row, static_cast<int32_t>(zombie.zombieType) % 5) << static_cast<int32_t>(zombie.zombieType);
        ++added;
    }
    EXPECT_GT(added, 0);
    board.KillAllRivuvov();
    // Killed zombies leave the pool only here. Without this step the count of one below could
    // include them.
    board.RemoveDeadObjects();
    board.KeyChar(L'o');
    ASSERT_EQ(board.zombies.LiveCount(), 1u);
    for (const Zombie& zombie : board.zombies.Live()) {
        EXPECT_EQ(zombie.zombieType, ZombieType::FOOTBALL_ZOMBIE);
        EXPECT_EQ(zombie.row, 2);
    }
}

}  // namespace
