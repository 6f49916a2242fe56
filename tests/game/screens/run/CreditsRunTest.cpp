/*
 * Runs the credits screen inside a loaded application and checks its list, its timing and the ways
 * in and out of it. A test may first write a string file, then hands RunLoaded a lambda that gets
 * the app, and expects 0 back. Inside, strings must be loaded before the credits open, as the
 * opened screen already holds its measured list. The lambda then steps the screen by calling
 * Update, Draw and the button handlers itself. Movies load and close while the run loop is pumped,
 * so those waits sleep and pump for a bounded number of rounds.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/platform/ios/KavoApplicationDelegate.h"
#include "framework/platform/ios/MoviePlayer.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/dialogs/NewOptionsDialog.h"
#include "game/engine/StringTable.h"
#include "game/modes/GameMusic.h"
#include "game/screens/award/AwardScreen.h"
#include "game/screens/buttons/MenuButtons.h"
#include "game/screens/credits/CreditScreen.h"
#include "game/screens/menu/GameSelector.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/screens/run/ScreensRunFixture.h"
#include "tests/host/movie/support/MovieFixtures.h"

// The credits on the real application: the list read from the string table, its measure, the movie's hand-over
// and the buttons' rise.

namespace {

// Keeps the path in the fixture, so it outlives the call to Strings and a lambda reaches it
// through its captured this.
class CreditsRun : public ScreensRun {
protected:
    /// Loads a string file of the given entries over the game's own, and names the file for the child.
    void Strings(const std::string& text, const std::string& name = "credits.txt") {
        // A second call moves stringFile on to the new path, so a test that needs two files has to
        // copy the first path before writing the second.
        stringFile = (root / name).string();
        // The stream is a temporary: it is flushed and closed at the semicolon, so the file is
        // complete before anything loads it.
        std::ofstream(stringFile) << text;
    }
    std::string stringFile;
};

// Empties the table before loading, so that entries from an earlier load cannot add to the counts
// under test. The assertion returns from this helper alone; a caller goes on after a failed load,
// with the failure and the table's own error text recorded.
void LoadStrings(const std::string& file) {
    StringTable::Clear();
    ASSERT_TRUE(StringTable::Load(nullptr, file)) << StringTable::GetErrorText();
}

// Draws into a canvas of the app's size that is dropped afterwards. The picture is not looked at:
// what counts is that a draw has happened, since the screen holds its movie back until then.
void DrawOnce(HeldApp& app, CreditScreen* credits) {
    Kavo::MemoryImage canvas;
    canvas.Reset(app.mWidth, app.mHeight);
    Kavo::Graphics g(&canvas);
    credits->Draw(&g);
}

// Follows a screen for a player who has not finished the adventure: its entries and their heights,
// the scroll and its wrap, then the way out through the menu button.
TEST_F(CreditsRun, AHeadingAndADashReadAsTheirOwnLinesAndTheListScrollsFromTheBottom) {
    // Three pairs numbered from 1 without a gap, one for each way of reading a line: a caret
    // before a heading, a lone dash for an empty line, and plain text.
    Strings("[CREDITS_ROLES1]\n^Team\n[CREDITS_NAMES1]\nnobody\n[CREDITS_ROLES2]\n-\n[CREDITS_NAMES2]\n-\n"
            "[CREDITS_ROLES3]\nArt\n[CREDITS_NAMES3]\nAnn\n[CREDITS_MAIN_MENU_BUTTON]\nMenu\n");
    ASSERT_EQ(RunLoaded([this](HeldApp& app) {
                  LoadStrings(stringFile);
                  app.OnTitleScreenDone();
                  app.OpenCredits();
                  CreditScreen* credits = app.mCreditScreen;
                  ASSERT_NE(credits, nullptr);
                  ASSERT_EQ(credits->mEntryCount, 3);
                  // A heading has a height of its own, 29 - 8 = 21, while the dash and the plain
                  // entry below share one height.
                  EXPECT_EQ(credits->mEntryHeights[0], 29 - 8);
                  // The dash becomes a single space and not an empty string, in both the role and
                  // the name.
                  EXPECT_EQ(credits->mRoles[1], L" ");
                  EXPECT_EQ(credits->mNames[1], L" ");
                  // An empty line is as tall as a line of text.
                  EXPECT_GT(credits->mEntryHeights[1], 0);
                  EXPECT_EQ(credits->mEntryHeights[1], credits->mEntryHeights[2]);
                  EXPECT_EQ(credits->mTotalHeight,
                            credits->mEntryHeights[0] + credits->mEntryHeights[1] + credits->mEntryHeights[2]);
                  // Not finished: the text shows at once, the menu button centred, the replay button hidden.
                  EXPECT_FALSE(credits->mTextHidden);
                  EXPECT_FALSE(credits->mMoviePending);
                  EXPECT_FALSE(credits->mMenuButton->mHidden);
                  EXPECT_TRUE(credits->mReplayButton->mHidden);
                  // Both halves are integer divisions, so the expected value has to halve the two
                  // widths separately, as here, to match when one of them is odd.
                  EXPECT_EQ(credits->mMenuButton->mX, app.mWidth / 2 - credits->mMenuButton->mWidth / 2);
                  EXPECT_FLOAT_EQ(credits->mScrollY, 768.0f);
                  // The list moves up a quarter of a unit per update, so four updates take it from
                  // 768 to 767.
                  for (int i = 0; i < 4; ++i) credits->Update();
                  EXPECT_FLOAT_EQ(credits->mScrollY, 767.0f);
                  // Past its end by the tail, the list starts again from the bottom.
                  credits->mScrollY = -(credits->mTotalHeight + 120.0f) + 0.2f;
                  // One step of 0.25 from 0.2 above the limit ends 0.05 past it, which is just
                  // enough to wrap. The limit is the total height plus a tail of 120.
                  credits->Update();
                  EXPECT_FLOAT_EQ(credits->mScrollY, 768.0f);
                  // A tap on the screen itself does nothing; the menu button goes back to the main menu.
                  credits->MouseUp(500, 300, 1);
                  EXPECT_EQ(app.mCreditScreen, credits);
                  // Press and depress are separate steps: the press plays the sound and the
                  // depress changes the screen. The credits pointer is not used after the depress,
                  // because the app has let go of that screen.
                  credits->ButtonPress(CreditScreen::kMenuButtonId);
                  EXPECT_EQ(app.samples.back(), SOUND_GRAVEBUTTON);
                  credits->ButtonDepress(CreditScreen::kMenuButtonId);
                  EXPECT_EQ(app.mCreditScreen, nullptr);
                  EXPECT_NE(app.mGameSelector, nullptr);
              }),
              0);
}

// Checks both ends of the count: the numbering has to start at 1, and it stops being read at 120.
TEST_F(CreditsRun, TheListHoldsNothingWithoutAFirstKeyAndAtMost120Entries) {
    std::string many;
    // 130 pairs go ten past the limit, so a count of 120 can come only from the limit and not from
    // the end of the file.
    for (int n = 1; n <= 130; ++n) {
        many += "[CREDITS_ROLES" + std::to_string(n) + "]\nRole\n[CREDITS_NAMES" + std::to_string(n) + "]\nName\n";
    }
    Strings("[CREDITS_ROLES2]\nNot the first\n", "lonely.txt");
    // Copied here because the next call to Strings points stringFile at the other file.
    const std::string lonely = stringFile;
    Strings(many);
    ASSERT_EQ(RunLoaded([&](HeldApp& app) {
                  LoadStrings(lonely);
                  app.OnTitleScreenDone();
                  app.OpenCredits();
                  EXPECT_EQ(app.mCreditScreen->mEntryCount, 0);
                  EXPECT_EQ(app.mCreditScreen->mTotalHeight, 0);
                  // The first screen is closed before the table changes, so the second one is
                  // built from the new strings alone.
                  app.KillCreditScreen();
                  LoadStrings(stringFile);
                  app.OpenCredits();
                  EXPECT_EQ(app.mCreditScreen->mEntryCount, 120);
                  EXPECT_EQ(app.mCreditScreen->mEntryHeights.size(), 120u);
              }),
              0);
}

// Follows a finished player's credits through the whole sequence: hidden text, first draw, movie,
// text, buttons, replay, and at last a movie that does not load.
TEST_F(CreditsRun, AFinishedPlayersBakedMoviePlaysThenTheTextAndTheButtonsRiseAHundredUpdatesLater) {
    Strings("[CREDITS_ROLES1]\nArt\n[CREDITS_NAMES1]\nAnn\n");
    ASSERT_EQ(RunLoaded([this](HeldApp& app) {
                  LoadStrings(stringFile);
                  app.OnTitleScreenDone();
                  // Set before the credits open, because the screen has already chosen between the
                  // movie and the plain text when OpenCredits returns.
                  app.mPlayerInfo->adventureCompletions = 1;
                  // Some other tune has to be current first, or finding Tune::None after the
                  // opening would not show that the credits stopped it.
                  app.mMusic->ChangeTune(Tune::Narrator);
                  app.OpenCredits();
                  CreditScreen* credits = app.mCreditScreen;
                  EXPECT_TRUE(credits->mTextHidden);
                  EXPECT_TRUE(credits->mMoviePending);
                  EXPECT_EQ(app.mMusic->currentTune, Tune::None);
                  // Nothing happens before the first draw.
                  credits->Update();
                  EXPECT_TRUE(credits->mMoviePending);
                  EXPECT_EQ(credits->mRevealCounter, 0);
                  DrawOnce(app, credits);
                  credits->Update();
                  EXPECT_FALSE(credits->mMoviePending);
                  // The bundle's own credits video loads (its start clears the text's hiding, the credits tune
                  // waits) and shows over the game until the viewer's exit ends it.
                  for (int i = 0; i < 400 && credits->mTextHidden; ++i) {
                      ::usleep(5'000);
                      // Loading makes progress while the loop is pumped, so sleeping alone would
                      // not do. At 5 ms a round, 400 rounds give it about two seconds before the
                      // checks below fail.
                      Kavo::PumpRunLoop();
                  }
                  EXPECT_FALSE(credits->mTextHidden);
                  ASSERT_NE(Kavo::GetPresentedMovieController(), nullptr);
                  host::MoviePlayer* movie = Kavo::GetPresentedMovieController()->moviePlayer();
                  ASSERT_TRUE(movie->IsLoaded());
                  EXPECT_TRUE(Kavo::MoviePlayer::initialize().mAppPlayingMovie());
                  EXPECT_EQ(movie->LastFrame()->width, 1024);
                  EXPECT_EQ(movie->LastFrame()->height, 768);
                  EXPECT_EQ(app.mMusic->currentTune, Tune::None);
                  // Leaving the movie is also finished by the pumped loop, so the controller is
                  // waited for until it is gone. Only then are the tune and the scroll position
                  // checked.
                  Kavo::GetPresentedMovieController()->ViewerExit();
                  for (int i = 0; i < 100 && Kavo::GetPresentedMovieController() != nullptr; ++i) {
                      ::usleep(5'000);
                      Kavo::PumpRunLoop();
                  }
                  EXPECT_EQ(Kavo::GetPresentedMovieController(), nullptr);
                  EXPECT_EQ(app.mMusic->currentTune, Tune::Day);
                  EXPECT_FLOAT_EQ(credits->mScrollY, 768.0f);
                  // The hundred updates count from the text's start.
                  EXPECT_EQ(credits->mRevealCounter, 0);
                  credits->Update();
                  EXPECT_EQ(credits->mRevealCounter, 1);
                  // One update is already counted, so 98 more make 99 and the buttons are still
                  // hidden; the next one makes 100 and shows them.
                  for (int i = 0; i < 98; ++i) credits->Update();
                  EXPECT_TRUE(credits->mMenuButton->mHidden);
                  EXPECT_TRUE(credits->mReplayButton->mHidden);
                  credits->Update();
                  EXPECT_EQ(credits->mRevealCounter, 100);
                  EXPECT_FALSE(credits->mMenuButton->mHidden);
                  EXPECT_FALSE(credits->mReplayButton->mHidden);
                  // Shown 50 down and risen once on the same update.
                  EXPECT_EQ(credits->mMenuButton->mY, CreditsMenuButtonRect.y + 45);
                  EXPECT_EQ(credits->mReplayButton->mY, CreditsReplayButtonRect.y + 45);
                  // The buttons rise 5 per update: eight updates take them from 45 to 5 below
                  // their place, the ninth puts them on it, and a tenth leaves them there.
                  for (int i = 0; i < 8; ++i) credits->Update();
                  EXPECT_EQ(credits->mMenuButton->mY, CreditsMenuButtonRect.y + 5);
                  credits->Update();
                  EXPECT_EQ(credits->mMenuButton->mY, CreditsMenuButtonRect.y);
                  EXPECT_EQ(credits->mReplayButton->mY, CreditsReplayButtonRect.y);
                  credits->Update();
                  EXPECT_EQ(credits->mMenuButton->mY, CreditsMenuButtonRect.y);

                  // A movie's end starts the text again from the bottom with the buttons hidden.
                  app.MovieFinished(true);
                  EXPECT_TRUE(credits->mMenuButton->mHidden);
                  EXPECT_EQ(credits->mRevealCounter, 0);

                  // Replay makes a new screen that waits for its movie again.
                  credits->ButtonPress(CreditScreen::kReplayButtonId);
                  EXPECT_EQ(app.samples.back(), SOUND_TAP);
                  credits->ButtonDepress(CreditScreen::kReplayButtonId);
                  ASSERT_NE(app.mCreditScreen, nullptr);
                  EXPECT_NE(app.mCreditScreen, credits);
                  EXPECT_TRUE(app.mCreditScreen->mMoviePending);
                  EXPECT_TRUE(app.mWidgetManager->HasWidget(app.mCreditScreen));

                  // A movie that fails to load starts the text at once, to the credits tune.
                  app.mMusic->ChangeTune(Tune::Narrator);
                  // Calls the load's callback directly with a failure, so this part needs no movie
                  // and no waiting.
                  app.mCreditScreen->OnMoviePreloaded(false);
                  EXPECT_FALSE(app.mCreditScreen->mTextHidden);
                  EXPECT_EQ(app.mMusic->currentTune, Tune::Day);
              }),
              0);
}

// Checks that leaving the application closes a playing movie, resets the credits and lets the
// frames run again.
TEST_F(CreditsRun, GoingToTheBackgroundDuringTheMovieEndsItAsCancelledAndTheTextStartsAgain) {
    const std::string movie = host::testing::MovieFixtures::Get().Movie("mpeg4");
    ASSERT_EQ(RunLoaded([&movie](HeldApp& app) {
                  app.OnTitleScreenDone();
                  app.OpenCredits();
                  CreditScreen* credits = app.mCreditScreen;
                  DrawOnce(app, credits);
                  credits->Update();
                  // The credits' own movie loads, which shows the text behind it.
                  for (int i = 0; i < 400 && credits->mTextHidden; ++i) {
                      ::usleep(5'000);
                      Kavo::PumpRunLoop();
                  }
                  ASSERT_FALSE(credits->mTextHidden);
                  // 150 updates are more than the hundred a hidden button waits for, so it is on
                  // screen here and finding it hidden later shows a real reset.
                  for (int i = 0; i < 150; ++i) credits->Update();
                  ASSERT_FALSE(credits->mMenuButton->mHidden);

                  // A movie that plays, then the application leaves: the movie ends as cancelled and the credits
                  // start their text again from the bottom, the buttons hidden, the frames running again.
                  Kavo::PlayMovie(movie, 0, 0, 0);
                  Kavo::KavoApplicationDelegate* delegate = Kavo::KavoApplicationDelegate::sharedAppDelegate();
                  // The controller is tested for null before its player is asked for, because it
                  // may not be presented yet in the first rounds.
                  for (int i = 0; i < 400 && !(Kavo::GetPresentedMovieController() != nullptr &&
                                               Kavo::GetPresentedMovieController()->moviePlayer()->IsLoaded());
                       ++i) {
                      ::usleep(5'000);
                      Kavo::PumpRunLoop();
                  }
                  ASSERT_NE(Kavo::GetPresentedMovieController(), nullptr);
                  EXPECT_TRUE(delegate->isVsyncPaused());
                  app.AppEnteredBackground();
                  // Checked straight after the call, without pumping: the credits are reset within
                  // AppEnteredBackground, while the controller gets further rounds of the loop to
                  // go away.
                  EXPECT_TRUE(credits->mMenuButton->mHidden);
                  EXPECT_EQ(credits->mRevealCounter, 0);
                  for (int i = 0; i < 100 && Kavo::GetPresentedMovieController() != nullptr; ++i) {
                      ::usleep(5'000);
                      Kavo::PumpRunLoop();
                  }
                  EXPECT_EQ(Kavo::GetPresentedMovieController(), nullptr);
                  EXPECT_FALSE(delegate->isVsyncPaused());
              }),
              0);
}

// Enters the credits from the award for the finished adventure. Continuing has to open them and
// also take the award out of the widget manager, or it would stay over them.
TEST_F(CreditsRun, TheAdventuresEndAwardRollsTheCredits) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  app.OnTitleScreenDone();
                  app.mPlayerInfo->adventureCompletions = 1;
                  app.OpenAwardScreen(AwardType::AdventureComplete, false, false);
                  app.mAwardScreen->ContinuePressed();
                  EXPECT_NE(app.mCreditScreen, nullptr);
                  EXPECT_FALSE(app.mWidgetManager->HasWidget(app.mAwardScreen));
              }),
              0);
}

// Enters the credits from the options opened over the main menu. There the button with the main
// menu id leads to the credits, and both the dialog and the menu have to be gone afterwards.
TEST_F(CreditsRun, TheOptionsCreditsLinkLeavesTheMenuForTheCredits) {
    ASSERT_EQ(RunLoaded([](HeldApp& app) {
                  app.OnTitleScreenDone();
                  app.OpenOptionsDialog(true);
                  auto* options = dynamic_cast<NewOptionsDialog*>(app.GetDialog(NewOptionsDialog::kDialogId));
                  ASSERT_NE(options, nullptr);
                  options->ButtonDepress(NewOptionsDialog::kMainMenuId);
                  EXPECT_EQ(app.GetDialog(NewOptionsDialog::kDialogId), nullptr);
                  EXPECT_EQ(app.mGameSelector, nullptr);
                  ASSERT_NE(app.mCreditScreen, nullptr);
                  EXPECT_TRUE(app.mWidgetManager->HasWidget(app.mCreditScreen));
              }),
              0);
}

}  // namespace
