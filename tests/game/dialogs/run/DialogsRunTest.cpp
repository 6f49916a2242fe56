/*
 * Opens the game's dialogs on a running application, answers them through the handlers that keys
 * and buttons use, and checks what becomes of the dialog, the board, the player and the saved
 * level. Each test passes a lambda to RunLoaded and expects 0 back; an ASSERT inside that lambda
 * leaves only the lambda. Tests first bring the application into a known state, mostly through
 * StartAdventure, since dialog texts and answers depend on the game mode, level, coins and
 * narrator message. Within a lambda the steps build on one another, so the order of the blocks
 * matters.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/foundation/StringUtils.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Image.h"
#include "framework/platform/ios/entry/PlatformMain.h"
#include "framework/widgets/KeyCode.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/app/ProfileMgr.h"
#include "game/app/SavedLevelFiles.h"
#include "game/app/StoreItems.h"
#include "game/board/Board.h"
#include "game/dialogs/CheatDialog.h"
#include "game/dialogs/ContinueDialog.h"
#include "game/dialogs/DialogHelpers.h"
#include "game/dialogs/FenkDialog.h"
#include "game/dialogs/GameOverDialog.h"
#include "game/dialogs/ReanimationWidget.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/Reanimation.h"
#include "game/engine/StringTable.h"
#include "game/modes/bank/SeedBank.h"
#include "game/modes/intro/IntroSequence.h"
#include "game/objects/Zombie.h"
#include "game/screens/buttons/MenuButtons.h"
#include "generated/resources/ResourceHandles.h"
#include "host/headless/HeadlessHost.h"
#include "tests/framework/graphics/support/DrawingFixture.h"
#include "tests/game/dialogs/run/RunningApp.h"

// The game's dialogs on the real application over the headless host, each run a process of its own: the checks
// run on the host's loop once loading has finished and a player exists.

namespace fs = std::filesystem;

namespace {

/// An adventure level on the board, the menu gone.
void StartAdventure(FenkApp& app, int32_t level) {
    // The level goes into the player first because the adventure game is started from it. With
    // false the game starts at once, without offering a saved level; the continue test passes true
    // to get that offer.
    app.mPlayerInfo->SetLevel(level);
    app.BeginGameOrResume(GameMode::Adventure, false);
}

// The name is worked out afresh from the current player and mode, so the same call names another
// file once mGameMode changes. Callers have to be in the mode whose file they mean.
std::string SavedFile(FenkApp& app) {
    return SavedGameFileName(app.mPlayerInfo->id, ModeNumber(app.mGameMode));
}

// Puts a file where the saved level belongs, enough for checks on whether it is kept or dropped.
// Its six bytes, the word and its closing zero, are not a loadable level, and the continue test
// relies on that too. A failed ASSERT here returns from this helper only, and the caller goes on.
void WriteSavedFile(FenkApp& app) {
    const char bytes[] = "saved";
    ASSERT_TRUE(app.GetPlayerFiles().Write(SavedFile(app), bytes, sizeof(bytes)));
}

TEST_F(DialogsRun, GameOverIsCentredWithItsCornerButtonAndRestartsOrLeavesTheLevel) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  // Static because the global image pointer may be set to it and outlives the
                  // lambda; a local picture would leave that pointer dangling while the
                  // application shuts down.
                  static KavoTest::SizedImage menuPicture(60, 40);
                  if (IMAGE_BOARD_MENU_BUTTON == nullptr) IMAGE_BOARD_MENU_BUTTON = &menuPicture;
                  StartAdventure(app, 1);
                  ASSERT_NE(app.mBoard, nullptr);
                  app.OpenGameOverDialog(L"");
                  auto* dialog = dynamic_cast<GameOverDialog*>(app.GetDialog(GameOverDialog::kDialogId));
                  ASSERT_NE(dialog, nullptr);
                  // The extra top inset belongs to this opening only; the second one, with the
                  // [GAME_OVER] text, is expected to have the plain inset.
                  EXPECT_EQ(dialog->mBackgroundInsets.mTop, DialogBackgroundInsets.y + GameOverEmptyMessageExtra);
                  EXPECT_EQ(dialog->mX, (LayoutWidth - dialog->mWidth) / 2);
                  EXPECT_EQ(dialog->mY, (LayoutHeight - dialog->mHeight) / 2);
                  EXPECT_EQ(dialog->mYesButton->mLabel, StringTable::Translate(L"[TRY_AGAIN]"));
                  const int32_t pictureWidth = IMAGE_BOARD_MENU_BUTTON->GetWidth();
                  // The button's position is relative to the dialog, so adding the dialog's own
                  // gives the place on screen. With the 60 wide stand-by picture the button starts
                  // at mWidth - 62, which leaves 2 at the right edge.
                  EXPECT_EQ(dialog->mMenuButton->mX + dialog->mX, app.mWidth - pictureWidth - 2);
                  EXPECT_EQ(dialog->mMenuButton->mY + dialog->mY, 2);

                  // Enter reaches the framework's release: the application only closes the dialog.
                  Board* board = app.mBoard;
                  // This closes the dialog, so the pointer must not be used afterwards; it is
                  // fetched again after each new opening.
                  dialog->KeyDown(Kavo::KeyCode::Enter);
                  EXPECT_EQ(app.GetDialog(GameOverDialog::kDialogId), nullptr);
                  // The same board pointer shows that the level was neither restarted nor left,
                  // unlike the two button answers below.
                  EXPECT_EQ(app.mBoard, board);
                  EXPECT_EQ(app.mWidgetManager->GetFocusWidget(), board) << "the focus goes back to the board";

                  app.OpenGameOverDialog(L"[GAME_OVER]");
                  dialog = dynamic_cast<GameOverDialog*>(app.GetDialog(GameOverDialog::kDialogId));
                  ASSERT_NE(dialog, nullptr);
                  EXPECT_EQ(dialog->mBackgroundInsets.mTop, DialogBackgroundInsets.y);
                  dialog->ButtonDepress(FenkDialog::kYesId);
                  EXPECT_EQ(app.GetDialog(GameOverDialog::kDialogId), nullptr);
                  ASSERT_NE(app.mBoard, nullptr) << "try again starts the level afresh";
                  EXPECT_EQ(app.mGameMode, GameMode::Adventure);

                  app.OpenGameOverDialog(L"");
                  dialog = dynamic_cast<GameOverDialog*>(app.GetDialog(GameOverDialog::kDialogId));
                  ASSERT_NE(dialog, nullptr);
                  // The corner button takes the other way out: the board is gone and the game
                  // selector is there in its place.
                  dialog->ButtonDepress(GameOverDialog::kMenuButtonId);
                  EXPECT_EQ(app.GetDialog(GameOverDialog::kDialogId), nullptr);
                  EXPECT_EQ(app.mBoard, nullptr);
                  EXPECT_NE(app.mGameSelector, nullptr);
              }),
              0);
}

// Checks the wording first on dialogs that are never opened, then walks through the answers:
// leave, resume, start over and continue. Each part sets up its own file and board, because the
// answer before it may have removed either.
TEST_F(DialogsRun, ContinueNamesItsChoicesByModeAndKeepsOrDropsTheSavedLevel) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  StartAdventure(app, 3);
                  {
                      // Built on the stack and never handed to the application, so only
                      // construction and layout are tested. The texts are chosen from the mode at
                      // construction, which is why a second dialog is built after the mode
                      // changes.
                      ContinueDialog adventure(&app);
                      EXPECT_EQ(adventure.mDialogLines, StringTable::Translate(L"[CONTINUE_GAME_OR_RESTART]"));
                      EXPECT_EQ(adventure.mStartOverButton->mLabel, StringTable::Translate(L"[RESTART_BUTTON]"));
                      EXPECT_EQ(adventure.mContinueButton->mLabel, StringTable::Translate(L"[CONTINUE_BUTTON]"));
                      EXPECT_TRUE(adventure.mTallBottom);
                      // The leave button is centred under the other two, which are three middle tiles wide.
                      EXPECT_EQ(adventure.mYesButton->mX + adventure.mYesButton->mWidth / 2, adventure.mWidth / 2);
                      // The continue button stands exactly one button height above the leave
                      // button, so the two rows touch without overlapping.
                      EXPECT_EQ(adventure.mContinueButton->mY,
                                adventure.mYesButton->mY - adventure.mYesButton->mHeight);
                  }
                  // Only the mode value changes; the board is still the adventure one. It has to
                  // be set back before the file checks, since SavedFile would otherwise name the
                  // file of this mode.
                  app.mGameMode = GameMode::WallnutBowling;
                  {
                      ContinueDialog miniGame(&app);
                      EXPECT_EQ(miniGame.mDialogLines, StringTable::Translate(L"[CONTINUE_GAME]"));
                      EXPECT_EQ(miniGame.mStartOverButton->mLabel, StringTable::Translate(L"[NEW_GAME_BUTTON]"));
                  }
                  app.mGameMode = GameMode::Adventure;

                  // Start over, cancel: the continue dialog still works; leave keeps the file.
                  WriteSavedFile(app);
                  app.AddDialog(ContinueDialog::kDialogId, new ContinueDialog(&app));
                  auto* dialog = dynamic_cast<ContinueDialog*>(app.GetDialog(ContinueDialog::kDialogId));
                  ASSERT_NE(dialog, nullptr);
                  // Starting over does not act yet: it opens a confirmation on top, and the
                  // continue dialog stays beneath it until that is answered.
                  dialog->ButtonDepress(ContinueDialog::kStartOverId);
                  Kavo::Dialog* confirm = app.GetDialog(ContinueDialog::kConfirmDialogId);
                  ASSERT_NE(confirm, nullptr);
                  EXPECT_EQ(confirm->mWidth, ConfirmDialogSize.x);
                  EXPECT_EQ(confirm->mHeight, ConfirmDialogSize.y);
                  EXPECT_EQ(confirm->mSpaceAfterHeader, ConfirmDialogHeaderGap);
                  // A dialog's answers reach the application as its id plus an offset: 2000 for ok
                  // or yes, 3000 for cancel or no. This one is the cancel.
                  app.ButtonDepress(3000 + ContinueDialog::kConfirmDialogId);
                  EXPECT_EQ(app.GetDialog(ContinueDialog::kConfirmDialogId), nullptr);
                  // Comparing pointers shows that the very same dialog survived the cancel, so it
                  // can still be answered through the old pointer.
                  ASSERT_EQ(app.GetDialog(ContinueDialog::kDialogId), dialog);
                  dialog->ButtonDepress(FenkDialog::kYesId);
                  EXPECT_EQ(app.GetDialog(ContinueDialog::kDialogId), nullptr);
                  EXPECT_TRUE(app.GetPlayerFiles().Exists(SavedFile(app))) << "leaving keeps the saved level";
                  EXPECT_NE(app.mGameSelector, nullptr);

                  // Starting the mode again offers the saved level again; a file that does not load offers nothing.
                  StartAdventure(app, 3);
                  if (app.mGameScene != GameScene::Playing) app.EnterPlayingScene();
                  // This time a real level is written, from the playing scene, because the next
                  // start has to be able to load it.
                  app.mBoard->SaveGame(true);
                  ASSERT_TRUE(app.GetPlayerFiles().Exists(SavedFile(app)));
                  // With the board gone, the one found after the next call can only have come from
                  // that start, not from the level just saved.
                  app.DestroyBoard();
                  app.BeginGameOrResume(GameMode::Adventure, true);
                  ASSERT_NE(dynamic_cast<ContinueDialog*>(app.GetDialog(ContinueDialog::kDialogId)), nullptr);
                  // The saved level is already on the board while the question is shown; the
                  // dialog decides whether to keep it.
                  ASSERT_NE(app.mBoard, nullptr);
                  app.KillDialog(ContinueDialog::kDialogId);
                  app.DestroyBoard();
                  // Replaces whatever is there with the six bytes that cannot be loaded. The start
                  // must then offer nothing and also remove the file, or the same failure would
                  // come back at every start.
                  WriteSavedFile(app);
                  app.BeginGameOrResume(GameMode::Adventure, true);
                  EXPECT_EQ(app.GetDialog(ContinueDialog::kDialogId), nullptr);
                  EXPECT_FALSE(app.GetPlayerFiles().Exists(SavedFile(app)));

                  // Start over, ok: a fresh level without the file.
                  StartAdventure(app, 3);
                  WriteSavedFile(app);
                  app.AddDialog(ContinueDialog::kDialogId, new ContinueDialog(&app));
                  dynamic_cast<ContinueDialog*>(app.GetDialog(ContinueDialog::kDialogId))
                      ->ButtonDepress(ContinueDialog::kStartOverId);
                  // The ok of the confirmation closes both dialogs, not just the one on top.
                  app.ButtonDepress(2000 + ContinueDialog::kConfirmDialogId);
                  EXPECT_EQ(app.GetDialog(ContinueDialog::kDialogId), nullptr);
                  EXPECT_EQ(app.GetDialog(ContinueDialog::kConfirmDialogId), nullptr);
                  EXPECT_NE(app.mBoard, nullptr);
                  EXPECT_FALSE(app.GetPlayerFiles().Exists(SavedFile(app)));

                  // Continue drops the file, so the level cannot be resumed twice.
                  WriteSavedFile(app);
                  app.AddDialog(ContinueDialog::kDialogId, new ContinueDialog(&app));
                  // Remembered before the answer so that continuing can be shown to keep this
                  // board instead of building a new one.
                  Board* board = app.mBoard;
                  dynamic_cast<ContinueDialog*>(app.GetDialog(ContinueDialog::kDialogId))
                      ->ButtonDepress(ContinueDialog::kContinueId);
                  EXPECT_EQ(app.GetDialog(ContinueDialog::kDialogId), nullptr);
                  EXPECT_EQ(app.mBoard, board);
                  EXPECT_FALSE(app.GetPlayerFiles().Exists(SavedFile(app)));
              }),
              0);
}

/// Types a code into the open level-jump dialog and answers it as the ok button does.
void JumpWith(FenkApp& app, const std::wstring& code) {
    auto* dialog = dynamic_cast<CheatDialog*>(app.GetDialog(CheatDialog::kDialogId));
    ASSERT_NE(dialog, nullptr);
    dialog->mEditWidget->SetText(code);
    // The code is given both in the box and as the argument, so the two agree whichever the dialog
    // reads. A valid code closes the dialog; a bad one leaves it open beneath an error box.
    dialog->EditEntered(0, code);
}

// The codes run in sequence and each starts from the state the last one left: the text offered on
// opening reflects the level, completions or mode just jumped to.
TEST_F(DialogsRun, TheLevelJumpStartsTheLevelOrModeItNamesAndKeepsABadCodeForCorrection) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  StartAdventure(app, 4);
                  app.OpenLevelJumpDialog();
                  auto* dialog = dynamic_cast<CheatDialog*>(app.GetDialog(CheatDialog::kDialogId));
                  ASSERT_NE(dialog, nullptr);
                  EXPECT_EQ(dialog->mEditWidget->GetText(), app.GetStageString(4));
                  EXPECT_EQ(app.mWidgetManager->GetFocusWidget(), dialog->mEditWidget);
                  EXPECT_EQ(dialog->mX, (LayoutWidth - dialog->mWidth) / 2);

                  // Stage 2, level 3 is level (2 - 1) * 10 + 3 = 13, and the leading F stands for
                  // one completed adventure. The plain 5 further down sets the completions back to
                  // 0.
                  JumpWith(app, L"F2-3");
                  EXPECT_EQ(app.GetDialog(CheatDialog::kDialogId), nullptr);
                  EXPECT_EQ(app.mPlayerInfo->GetLevel(), 13);
                  EXPECT_EQ(app.mPlayerInfo->adventureCompletions, 1);
                  EXPECT_EQ(app.mLevelExitReason, LevelExitReason::LevelJump);
                  ASSERT_NE(app.mBoard, nullptr);

                  app.OpenLevelJumpDialog();
                  EXPECT_EQ(dynamic_cast<CheatDialog*>(app.GetDialog(CheatDialog::kDialogId))->mEditWidget->GetText(),
                            L"F" + app.GetStageString(13));
                  JumpWith(app, L"5");
                  EXPECT_EQ(app.mPlayerInfo->GetLevel(), 5);
                  EXPECT_EQ(app.mPlayerInfo->adventureCompletions, 0);

                  // Among the refused codes are one without a stage before the dash, level zero, a
                  // mode letter without a number and a number too large for 32 bits. None of them
                  // may change the level, which is checked after the loop.
                  for (const wchar_t* bad : {L"-3", L"0", L"C", L"", L"999999999999"}) {
                      app.OpenLevelJumpDialog();
                      JumpWith(app, bad);
                      EXPECT_NE(app.GetDialog(CheatDialog::kInvalidCodeDialogId), nullptr)
                          << Kavo::WStringToString(bad);
                      EXPECT_NE(app.GetDialog(CheatDialog::kDialogId), nullptr);
                      // Answers the error box only. The jump dialog stays open, also after the
                      // last pass, and so the next JumpWith needs no opening before it.
                      app.ButtonDepress(2000 + CheatDialog::kInvalidCodeDialogId);
                      EXPECT_EQ(app.GetDialog(CheatDialog::kInvalidCodeDialogId), nullptr);
                      EXPECT_NE(app.GetDialog(CheatDialog::kDialogId), nullptr);
                  }
                  EXPECT_EQ(app.mPlayerInfo->GetLevel(), 5);

                  // A mode number that is too high is not refused but brought down: 200 ends as
                  // mode 127, and the next opening offers C127.
                  JumpWith(app, L"C200");
                  EXPECT_EQ(app.mGameMode, static_cast<GameMode>(127));
                  EXPECT_EQ(app.mPlayerInfo->GetLevel(), 5) << "a mode code leaves the player's level";
                  app.OpenLevelJumpDialog();
                  EXPECT_EQ(dynamic_cast<CheatDialog*>(app.GetDialog(CheatDialog::kDialogId))->mEditWidget->GetText(),
                            L"C127");

                  // Escape in the box cancels.
                  auto* open = dynamic_cast<CheatDialog*>(app.GetDialog(CheatDialog::kDialogId));
                  // The key goes to the edit box and not to the dialog, because the box holds the
                  // focus while the dialog is open.
                  open->mEditWidget->KeyDown(Kavo::KeyCode::Escape);
                  EXPECT_EQ(app.GetDialog(CheatDialog::kDialogId), nullptr);
                  EXPECT_EQ(app.mGameMode, static_cast<GameMode>(127));
              }),
              0);
}

// Records the button ids a message box reports, in order of arrival. Comparing the whole list with
// one id therefore also proves that the box reported exactly once. It must outlive the box that
// was given its address.
class Owner : public FenkMessageBoxListener {
public:
    void OnMessageBoxButton(int32_t buttonId) override { heard.push_back(buttonId); }
    std::vector<int32_t> heard;
};

TEST_F(DialogsRun, MessageBoxesTellTheirOwnerBeforeClosingAndThePauseDialogPlaysItsZombie) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  StartAdventure(app, 1);
                  Owner owner;
                  FenkDialog* box = app.FenkMessageBox(28, L"[DIALOG_WARNING]", L"[GAME_OVER]", L"[DIALOG_BUTTON_YES]",
                                                       L"[REPICK_BUTTON]", FenkDialogButtons::YesNo, &owner, 30);
                  // The box is registered under the id passed as the first argument, and the last
                  // argument, 30, becomes the gap after the header.
                  ASSERT_EQ(app.GetDialog(28), box);
                  EXPECT_TRUE(box->IsModal());
                  EXPECT_EQ(box->mSpaceAfterHeader, 30);
                  EXPECT_EQ(box->mNoButton->mLabel, StringTable::Translate(L"[REPICK_BUTTON]"));
                  EXPECT_EQ(box->mX, (LayoutWidth - box->mWidth) / 2);
                  box->Update();
                  box->ButtonDepress(FenkDialog::kNoId);
                  // The listener gets the button's own id, 1001 for kNoId, without the offset the
                  // application's ButtonDepress expects.
                  EXPECT_EQ(owner.heard, std::vector<int32_t>{1001});
                  EXPECT_EQ(app.GetDialog(28), nullptr);

                  app.DoPauseDialog();
                  auto* pause = dynamic_cast<FenkDialog*>(app.GetDialog(FenkDialog::kPauseDialogId));
                  ASSERT_NE(pause, nullptr);
                  EXPECT_EQ(pause->mYesButton->mLabel, StringTable::Translate(L"[RESUME_GAME]"));
                  EXPECT_EQ(pause->mNoButton, nullptr);
                  Reanimation* zombie = pause->mReanimationWidget->mReanimation;
                  ASSERT_NE(zombie, nullptr);
                  EXPECT_EQ(zombie->mReanimationType, ReanimationType::ZOMBIE);
                  EXPECT_TRUE(zombie->mOwnerUpdates);
                  EXPECT_EQ(pause->mReanimationWidget->mX, pause->GetContentLeft());
                  EXPECT_EQ(pause->mReanimationWidget->mY, DialogFrameTop);
                  // Counts by walking the live entries, and does so anew on each call, so two
                  // calls can be compared.
                  const auto liveReanimations = [&app] {
                      size_t count = 0;
                      for ([[maybe_unused]] Reanimation& r :
                           app.mEffectSystem->mReanimationHolder.mReanimations.Live()) {
                          ++count;
                      }
                      return count;
                  };
                  // Taken while the pause dialog's zombie is still alive. No tick runs before the
                  // second count, so the drop by one can be put down to the closing dialog.
                  const size_t live = liveReanimations();
                  // Escape in the pause dialog leaves the packet in the player's hand: only the code words pass.
                  BoardTouch& touch = app.mBoard->touches[0];
                  touch.cursor.cursorType = CursorType::PlantFromBank;
                  // ActiveCursorType answers for the active touch, so this touch has to be the
                  // active one for the packet to be seen in the hand.
                  app.mBoard->activeTouch = &touch;
                  pause->KeyDown(Kavo::KeyCode::Escape);
                  EXPECT_EQ(app.mBoard->ActiveCursorType(), CursorType::PlantFromBank);
                  EXPECT_EQ(app.GetDialog(FenkDialog::kPauseDialogId), pause);
                  // The hand is emptied again before Space closes the dialog, so the made-up
                  // packet plays no part in that.
                  touch.cursor.cursorType = CursorType::Normal;
                  pause->KeyDown(Kavo::KeyCode::Space);
                  EXPECT_EQ(app.GetDialog(FenkDialog::kPauseDialogId), nullptr);
                  EXPECT_EQ(liveReanimations(), live - 1) << "closing the dialog frees its zombie";
                  EXPECT_FALSE(app.KillDialog(FenkDialog::kPauseDialogId)) << "none is open";
              }),
              0);
}

TEST_F(DialogsRun, TheDayNumberFollowsTheHostsClock) {
    struct Case {
        const char* start;  // seconds since 1970, UTC on the headless clock
        int32_t days;
    };
    // Days are whole spans of 86400 seconds from 946684800, the start of 2000: (978307200 -
    // 946684800) / 86400 = 366, as 2000 is a leap year. The last two starts lie exactly one day
    // apart, giving 1827 and 1826.
    for (const Case c : {Case{"978307200", 366}, Case{"1104537600", 1827}, Case{"1104451200", 1826}}) {
        // Set before RunLoaded because each run starts its own host, and the clock begins from
        // this setting. EXPECT is used for the result so that one wrong day does not hide the
        // other cases.
        options.settings = {{"host.wall_clock_start", c.start}};
        const int32_t expected = c.days;
        EXPECT_EQ(RunLoaded([expected](FenkApp&) { EXPECT_EQ(GetDaysSince2000(), expected); }), 0) << c.start;
    }
}

TEST_F(DialogsRun, TheChoosersWarningFitsBothButtonLabelsInEveryLanguage) {
    ASSERT_EQ(
        RunLoaded([](FenkApp& app) {
            StartAdventure(app, 1);
            ASSERT_NE(FONT_DWARVENVOSKCRAFT18, nullptr);
            // A label stands clear of the inner half of each end piece of the stone.
            const int32_t ends = (IMAGE_BUTTON_LEFT->GetWidth() + IMAGE_BUTTON_RIGHT->GetWidth()) / 2;
            for (const char* language : {"en", "de", "es", "fr", "it"}) {
                // The table has to be loaded before the box is opened, since the box takes its
                // labels from the language in force at that moment.
                ASSERT_TRUE(StringTable::Load(&app, std::string("lang/") + language + "/properties/FenkStrings.txt"))
                    << language << ": " << StringTable::GetErrorText();
                // As the chooser opens it (box 28), over its longest warning.
                FenkDialog* box =
                    app.FenkMessageBox(28, L"[DIALOG_WARNING]", StringTable::Translate(L"[SEED_CHOOSER_FLYER_WARNING]"),
                                       L"[DIALOG_BUTTON_YES]", L"[REPICK_BUTTON]", FenkDialogButtons::YesNo, nullptr);
                for (const Kavo::DialogButton* button : {static_cast<Kavo::DialogButton*>(box->mYesButton),
                                                         static_cast<Kavo::DialogButton*>(box->mNoButton)}) {
                    EXPECT_LE(FONT_DWARVENVOSKCRAFT18->StringWidth(button->mLabel), button->mWidth - ends)
                        << language << ": \"" << Kavo::WStringToString(button->mLabel) << "\" in " << button->mWidth;
                }
                // Every language opens its box under the same id, so this one has to go before the
                // next pass.
                app.KillDialog(28);
            }
        }),
        0);
}

// Plays a survival loss from the zombie's entry to the restart. The same tap is tried twice: it
// does nothing while the sequence is still running and restarts the level once the dialog has been
// closed.
TEST_F(DialogsRun, ASurvivalLossNamesItsFlagsAndAfterTheDialogTheNextTapStartsAgain) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  app.BeginGameOrResume(GameMode::SurvivalDay, false);
                  app.EnterPlayingScene();
                  Board* board = app.mBoard;
                  ASSERT_NE(board, nullptr);
                  Zombie* zombie = board->AddZombieInRow(ZombieType::ZOMBIE, 1, 0);
                  ASSERT_NE(zombie, nullptr);
                  // A negative x puts the zombie beyond the left edge before the loss is declared
                  // with it.
                  zombie->posX = -200.0f;
                  board->GameOver(zombie);
                  ASSERT_EQ(app.mGameScene, GameScene::ZombiesWon);
                  EXPECT_TRUE(board->GetButton(BoardButtonRole::Menu)->mHidden);
                  // The sequence belongs to the board, so this reference must not be used after
                  // the last tap has started the level again.
                  IntroSequence& intro = *board->introSequence;
                  // The sequence is stepped by hand until it opens the dialog. The bound of 2000
                  // ticks turns a dialog that never comes into a failed check and not an endless
                  // loop.
                  for (int32_t tick = 0; tick < 2000 && app.GetDialog(GameOverDialog::kDialogId) == nullptr; ++tick) {
                      intro.Update(true);
                      if (tick == 100) {
                          intro.OnRivuvovWonTap();  // too early: nothing
                          ASSERT_EQ(app.mBoard, board);
                      }
                  }
                  auto* dialog = dynamic_cast<GameOverDialog*>(app.GetDialog(GameOverDialog::kDialogId));
                  ASSERT_NE(dialog, nullptr);
                  std::wstring expected = StringTable::Translate(L"[SURVIVAL_DEATH_MESSAGE]");
                  const size_t at = expected.find(L"{FLAGS}");
                  ASSERT_NE(at, std::wstring::npos);
                  // 7 is the length of the {FLAGS} placeholder, braces included; the worded flag
                  // count takes its place and the rest of the message stays.
                  expected.replace(at, 7,
                                   app.Pluralize(board->GetSurvivalFlagsCompleted(), L"[ONE_FLAG]", L"[COUNT_FLAGS]"));
                  EXPECT_EQ(dialog->mDialogLines, expected);

                  dialog->KeyDown(Kavo::KeyCode::Enter);  // closes the dialog only
                  EXPECT_EQ(app.GetDialog(GameOverDialog::kDialogId), nullptr);
                  EXPECT_EQ(app.mGameScene, GameScene::ZombiesWon);
                  // The dialog's Enter left the scene as it was, so it is this tap that begins the
                  // new attempt, back at the seed choice.
                  intro.OnRivuvovWonTap();
                  EXPECT_EQ(app.mGameMode, GameMode::SurvivalDay);
                  EXPECT_EQ(app.mGameScene, GameScene::SeedChoice) << "the level starts again";
              }),
              0);
}

// Runs the offer four times. The narrator message set before each opening decides, together with
// the answer and the coins left, which message follows, so it is set again every time.
TEST_F(DialogsRun, TheSeedSlotOfferBuysTheSlotOrCountsTheRefusalAndTheNarratorAnswers) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  StartAdventure(app, 10);
                  ASSERT_NE(app.mBoard, nullptr);
                  PlayerProfile& player = *app.mPlayerInfo;
                  const auto slot = static_cast<size_t>(StoreItemType::SeedSlotUpgrade);
                  // Adding the difference brings the balance to exactly 600 whatever the player
                  // had, so that the price of 75 must leave 525.
                  player.AddCoins(600 - player.GetCoins(false));
                  player.purchases[slot] = 0;
                  app.mSeedSlotOfferHeader = app.GetMoneyString(75) + L" " + StringTable::Translate(L"[COINS]");
                  app.mNarratorMessage = 1503;
                  app.OpenSeedSlotOffer();
                  Kavo::Dialog* offer = app.GetDialog(51);
                  ASSERT_NE(offer, nullptr);
                  EXPECT_TRUE(offer->IsModal());
                  EXPECT_EQ(offer->mDialogHeader, app.mSeedSlotOfferHeader);
                  EXPECT_EQ(offer->mX, ScaleByArtScale(480));
                  EXPECT_EQ(offer->mY, ScaleByArtScale(340));
                  app.mBoard->seedBank->numPackets = 0;  // the answer's widening puts it back
                  // Yes to dialog 51 is 2000 + 51; the refusal below is 3000 + 51.
                  app.ButtonDepress(2051);
                  EXPECT_EQ(app.GetDialog(51), nullptr);
                  EXPECT_EQ(player.GetCoins(false), 525);
                  EXPECT_EQ(player.purchases[slot], 1);
                  EXPECT_EQ(app.mBoard->seedBank->numPackets, app.mBoard->GetPacketCount());
                  EXPECT_GT(app.mBoard->seedBank->numPackets, 0);
                  // 525 coins remain, at least 500, which selects this reply; with less the same
                  // answer gives 1510.
                  EXPECT_EQ(app.mNarratorMessage, 1511);

                  // The counter is compared with its earlier value, so the check does not depend
                  // on where it starts.
                  const int32_t declined = player.progressWords[kDeclinedSeedSlotOffers];
                  app.mNarratorMessage = 1503;
                  app.OpenSeedSlotOffer();
                  app.ButtonDepress(3051);
                  EXPECT_EQ(app.GetDialog(51), nullptr);
                  EXPECT_EQ(player.progressWords[kDeclinedSeedSlotOffers], declined + 1);
                  EXPECT_EQ(player.purchases[slot], 1);
                  EXPECT_EQ(app.mNarratorMessage, 1520);

                  // Fewer than 500 coins left after the first offer, and the second offer's replies.
                  player.AddCoins(510 - player.GetCoins(false));
                  app.mNarratorMessage = 1503;
                  app.OpenSeedSlotOffer();
                  app.ButtonDepress(2051);
                  EXPECT_EQ(app.mNarratorMessage, 1510);
                  // 1553 marks the second offer: a refusal now leads to 1570, where the first
                  // offer's refusal led to 1520.
                  app.mNarratorMessage = 1553;
                  app.OpenSeedSlotOffer();
                  app.ButtonDepress(3051);
                  EXPECT_EQ(app.mNarratorMessage, 1570);
              }),
              0);
}

}  // namespace
