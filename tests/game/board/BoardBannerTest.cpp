/*
 * Drives the message widget that a board owns, mostly one update at a time, and checks how long
 * texts show, how they fade, queue and are laid out. Later tests go through the board instead,
 * with advice that is remembered per level, tutorial steps that change texts and countdowns, and
 * the banner's saved bytes. A label's style sets its running time, and an update counts that time
 * down unless the board is paused. Styles with flying letters create one reanimation per letter,
 * which the layout test catches through a hook in carry.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/graphics/Font.h"
#include "game/app/SavedGameSync.h"
#include "game/board/BoardSaved.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/board/BoardFixture.h"

namespace {

using fenk_test::BoardFixture;

class BoardBanner : public ::testing::Test, public BoardFixture, public MessageWidgetListener {
protected:
    // Counted instead of flagged, so a second call for the same text would show.
    void OnMessageFinished() override { ++finished; }
    int32_t finished = 0;
};

TEST_F(BoardBanner, AStyle7TextShowsForFiveHundredUpdatesAndTellsItsListenerOnce) {
    Board& board = Make(GameMode::Adventure);
    MessageWidget& banner = *board.messageWidget;
    banner.SetLabel(L"Plain words", MessageStyle::HintFast);
    banner.SetListener(this);
    int32_t shown = 0;
    for (int32_t t = 0; t < 700; ++t) {
        // Sampled before the update: the text counts as shown for t = 0 to 499, and the update at
        // t = 499, the five hundredth, ends it and calls the listener.
        if (banner.IsBeingDisplayed()) ++shown;
        banner.Update();
        if (t == 498) {
            EXPECT_EQ(finished, 0);
        }
        if (t == 499) {
            EXPECT_EQ(finished, 1);
        }
    }
    EXPECT_EQ(shown, 500);
    EXPECT_EQ(finished, 1);

    banner.SetLabel(L"Stays", MessageStyle::TutorialLevel1Stay);
    // Far more updates than any timed text in these tests lasts, to show that this style does not
    // run out.
    for (int32_t t = 0; t < 20000; ++t) banner.Update();
    EXPECT_TRUE(banner.IsBeingDisplayed());

    board.SetPaused(true);
    banner.SetLabel(L"Waits", MessageStyle::HintFast);
    for (int32_t t = 0; t < 100; ++t) banner.Update();
    // The 100 updates on a paused board took nothing off the 500.
    EXPECT_EQ(banner.remaining, 500);
}

TEST_F(BoardBanner, FastForwardEndsA500TickTextOnItsHundredSixtySeventhUpdate) {
    Board& board = Make(GameMode::SurvivalFirst);
    state.mFastForward = true;
    MessageWidget& banner = *board.messageWidget;
    banner.SetLabel(L"Quick", MessageStyle::HintFast);
    int32_t updates = 0;
    while (banner.IsBeingDisplayed()) {
        banner.Update();
        ++updates;
    }
    // Three ticks go by per update: 166 updates use 498 of the 500, and one more is needed for the
    // last two.
    EXPECT_EQ(updates, 167);
}

TEST_F(BoardBanner, LettersPlayTheirWayOutAndAQueuedTextFollowsWithItsOwnStyle) {
    Board& board = Make(GameMode::Adventure);
    MessageWidget& banner = *board.messageWidget;
    banner.SetLabel(L"HUGE WAVE", MessageStyle::HugeWave);
    // Nine characters, the space included, plus 100.
    EXPECT_EQ(banner.letterPhase, 9 + 100);
    for (int32_t t = 0; t < 350; ++t) banner.Update();
    ASSERT_EQ(banner.remaining, 400);
    banner.ClearLabel();
    // Clearing does not blank a text with letters at once. It cuts the 400 ticks left to 210, the
    // time the letters need to leave.
    EXPECT_EQ(banner.remaining, 9 + 100 + 101);

    // Behind running letters a text waits; a second one replaces the first waiting.
    banner.SetLabel(L"Before", MessageStyle::HintLong);
    banner.SetLabel(L"After", MessageStyle::HintFast);
    EXPECT_EQ(banner.GetText(), L"HUGE WAVE");
    while (banner.style == MessageStyle::HugeWave) banner.Update();
    // Only one text can wait, so the first of the two is never shown.
    EXPECT_EQ(banner.GetText(), L"After");
    EXPECT_EQ(banner.style, MessageStyle::HintFast);
    EXPECT_EQ(banner.remaining, 500);

    banner.SetLabel(L"Flags", MessageStyle::FlagsLine);
    // Runs the 250 ticks of this style down to 17, the last tick at full strength: 17 x 15 = 255.
    // With 16 left the alpha is 240.
    for (int32_t t = 0; t < 250 - 17; ++t) banner.Update();
    EXPECT_EQ(banner.FadeAlpha(), 255);
    banner.Update();
    EXPECT_EQ(banner.FadeAlpha(), 15 * 16);
}

/// A font of fixed advances: every character 10 pixels wide, lines 30 apart.
class EvenFont : public Kavo::Font {
public:
    int32_t GetLineSpacing() const override { return 30; }
    int32_t StringWidth(const std::wstring& text) override { return 10 * static_cast<int32_t>(text.size()); }
    int32_t CharWidth(wchar_t) override { return 10; }
    Kavo::Font* Duplicate() override { return new EvenFont(*this); }
};

TEST_F(BoardBanner, ALongTranslationIsCutAndEveryLineIsLaidOutCentred) {
    EvenFont font;
    // The global handle points at a local object, so it is set back to null before the test ends.
    FONT_HOUSEOFTERROR28 = &font;
    std::vector<std::pair<float, float>> letters;
    carry.addReanimation = [&letters](float x, float y, int32_t, ReanimationType type, bool scaled) {
        EXPECT_EQ(type, ReanimationType::TEXTFADEON);
        EXPECT_TRUE(scaled);
        letters.emplace_back(x, y);
        return nullptr;
    };
    Board& board = Make(GameMode::Adventure);
    state.mBoard = &board;
    MessageWidget& banner = *board.messageWidget;
    banner.SetLabel(std::wstring(300, L'A'), MessageStyle::HugeWave);
    // Of the 300 characters 127 are kept, and both the phase and the number of letters made follow
    // the cut text.
    EXPECT_EQ(banner.GetText(), std::wstring(127, L'A'));
    EXPECT_EQ(banner.letterPhase, 127 + 100);
    EXPECT_EQ(letters.size(), 127u);
    // The line is 127 x 10 = 1270 wide, so its first letter starts 635 left of the centre.
    EXPECT_EQ(letters.front(), std::make_pair(-635.0f, 0.0f));

    // Seven lines of widths 1 to 7 characters: each starts half its own width left of the centre.
    letters.clear();
    // A new widget, because the old one still has its letters running and a second label would
    // only wait behind them.
    board.messageWidget = std::make_unique<MessageWidget>(&state);
    board.messageWidget->SetLabel(L"a\nbb\nccc\ndddd\neeeee\nffffff\nggggggg", MessageStyle::HugeWave);
    EXPECT_EQ(board.messageWidget->CountLines(), 7);
    std::vector<std::pair<float, float>> lineStarts;
    for (size_t i = 0; i < letters.size(); ++i) {
        // A change of height marks the first letter of a new line.
        if (i == 0 || letters[i].second != letters[i - 1].second) lineStarts.push_back(letters[i]);
    }
    ASSERT_EQ(lineStarts.size(), 7u);
    for (size_t line = 0; line < 7; ++line) {
        EXPECT_EQ(lineStarts[line],
                  std::make_pair(-5.0f * static_cast<float>(line + 1), 30.0f * static_cast<float>(line)))
            << line;
    }
    state.mBoard = nullptr;
    FONT_HOUSEOFTERROR28 = nullptr;
}

TEST_F(BoardBanner, AdviceShowsOncePerLevelAndAnOlderCauseLeavesANewerText) {
    Board& board = Start(GameMode::Adventure, 3, 1);
    board.DisplayAdvice(L"[ADVICE_CLICK_ON_SUN]", MessageStyle::HintFast, 0);
    // Ends the text without ClearAdvice, so the next call can be turned down only because this
    // advice was already given.
    board.messageWidget->remaining = 0;
    board.DisplayAdvice(L"[ADVICE_CLICK_ON_SUN]", MessageStyle::HintFast, 0);
    EXPECT_FALSE(board.messageWidget->IsBeingDisplayed());
    // Starting the level afresh forgets which advice was shown, and the same text comes up again.
    board.InitLevel();
    board.DisplayAdvice(L"[ADVICE_CLICK_ON_SUN]", MessageStyle::HintFast, 0);
    EXPECT_TRUE(board.messageWidget->IsBeingDisplayed());
    // The text on show belongs to advice 0, so clearing advice 5 must leave it alone.
    board.ClearAdvice(5);
    EXPECT_TRUE(board.messageWidget->IsBeingDisplayed());
    EXPECT_EQ(board.state.adviceId, 0);
    board.ClearAdvice(0);
    EXPECT_FALSE(board.messageWidget->IsBeingDisplayed());
    // Id 0 is a real advice, so -1 stands for none.
    EXPECT_EQ(board.state.adviceId, -1);
}

TEST_F(BoardBanner, TutorialStepsSetTheirCountdownsAndRemindAfterFourHundredTicks) {
    std::vector<ParticleType> particles;
    carry.addParticleSystem = [&particles](float, float, int32_t, ParticleType type) {
        particles.push_back(type);
        return nullptr;
    };
    Board& board = Start(GameMode::Adventure, 1, 0);
    board.SetTutorialState(3);
    EXPECT_EQ(board.state.sunCountdown, 400);
    board.SetTutorialState(4);
    EXPECT_EQ(board.state.zombieCountdown, 100);
    EXPECT_EQ(board.state.zombieCountdownStart, 100);

    board.plants.Alloc();
    board.SetTutorialState(1);
    // A missing string shows its own key, which still tells which advice was chosen.
    EXPECT_EQ(board.messageWidget->GetText(), L"<Missing ADVICE_ENOUGH_SUN>");  // no string file in this test
    for (int32_t t = 0; t < 399; ++t) board.UpdateTutorial();
    EXPECT_EQ(board.messageWidget->GetText(), L"<Missing ADVICE_ENOUGH_SUN>");  // no string file in this test
    // Emptied so that the list below holds just what the four hundredth update adds.
    particles.clear();
    board.UpdateTutorial();
    EXPECT_EQ(board.messageWidget->GetText(), L"<Missing ADVICE_CLICK_PEASHOOTER>");
    EXPECT_EQ(particles, std::vector<ParticleType>{ParticleType::SEEDPACKETPICK});  // pointing at the first packet
    // The timer has run out and rests at -1 after the reminder.
    EXPECT_EQ(board.state.tutorialTimer, -1);
}

TEST_F(BoardBanner, TheBannerWritesReadsAndWritesTheSameBytesInEveryLayout) {
    for (auto [version, size] : {std::pair{28, 1572u}, std::pair{24, 1568u}, std::pair{22, 796u}}) {
        SCOPED_TRACE(version);
        Board& board = Make(GameMode::Adventure);
        board.DisplayAdvice(L"Mind the pool", MessageStyle::HintLong, 3);
        // Set by hand so that the style of the waiting text goes through the round trip too.
        board.messageWidget->queuedStyle = MessageStyle::HintFast;
        SavedGameSync out;
        SyncMessageWidget(out, board, version);
        // The sizes cover the banner's own fields; the stream has four bytes besides.
        ASSERT_EQ(out.GetBytes().size(), 4 + size);
        Board& copy = Make(GameMode::Adventure);
        SavedGameSync in(out.GetBytes());
        SyncMessageWidget(in, copy, version);
        ASSERT_FALSE(in.HasFailed());
        EXPECT_EQ(copy.messageWidget->GetText(), L"Mind the pool");
        // A pointer cannot come out of the saved bytes, so reading has to set the listener to the
        // board that is being filled.
        EXPECT_EQ(copy.messageWidget->listener, &copy);
        SavedGameSync again;
        SyncMessageWidget(again, copy, version);
        // Writing the copy again compares all saved fields at once, also those not looked at
        // above.
        EXPECT_EQ(again.GetBytes(), out.GetBytes());
    }
}

}  // namespace
