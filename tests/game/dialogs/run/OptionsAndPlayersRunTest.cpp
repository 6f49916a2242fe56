/*
 * Drives the dialogs by calling their handlers directly inside a started application, then reads
 * the outcome from widget fields, the app's state, the audio volumes and the stored files. Each
 * test gives RunLoaded a lambda that receives the live app, and expects 0 back from the run.
 * Within a lambda the steps share one app, one player and often one board, so a later step depends
 * on the mode, scene and open dialogs the earlier ones left. Dialogs are found again by id through
 * small helpers that return null once the dialog is gone, which lets the same call serve as access
 * and as a check for closure. Answers to a question go through the app, as a base number plus the
 * dialog's id.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "framework/foundation/Log.h"
#include "framework/foundation/StringUtils.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Image.h"
#include "framework/platform/ios/NativeTextField.h"
#include "framework/platform/ios/iPhoneOSTextFieldBridge.h"
#include "framework/widgets/Checkbox.h"
#include "framework/widgets/KeyCode.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/ScrollWidget.h"
#include "framework/widgets/Slider.h"
#include "framework/widgets/TextFieldBridge.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/app/ProfileMgr.h"
#include "game/app/SavedLevelFiles.h"
#include "game/board/Board.h"
#include "game/dialogs/DialogHelpers.h"
#include "game/dialogs/FenkDialog.h"
#include "game/dialogs/LegalDialog.h"
#include "game/dialogs/NewOptionsDialog.h"
#include "game/dialogs/NewUserDialog.h"
#include "game/dialogs/UserDialog.h"
#include "game/engine/FoleyManager.h"
#include "game/engine/StringTable.h"
#include "game/modes/challenge/Challenge.h"
#include "game/screens/buttons/MenuButtons.h"
#include "game/screens/menu/GameSelector.h"
#include "generated/resources/ResourceHandles.h"
#include "host/headless/HeadlessHost.h"
#include "tests/game/dialogs/run/RunningApp.h"

// The options panel, the legal panel, the player list and the name dialogs on the real application.

namespace {

// Bases for the button ids that app.ButtonDepress takes: the base plus the dialog's id names both
// the answer and the dialog. For the restart question, dialog 23, yes is 2000 + 23 = 2023 and no
// is 3000 + 23 = 3023.
constexpr int kOk = 2000;
constexpr int kCancel = 3000;

// Null when no dialog has the id, since a dynamic_cast of null gives null, so tests compare the
// result with nullptr to see whether the panel is open. Calling it again after a close avoids
// keeping a pointer to the old panel.
NewOptionsDialog* Options(FenkApp& app) {
    return dynamic_cast<NewOptionsDialog*>(app.GetDialog(NewOptionsDialog::kDialogId));
}

/// An adventure level at that level, played past its intro.
void PlayAdventure(FenkApp& app, int32_t level) {
    // The level goes into the profile first, because the call that starts the game takes a mode
    // but no level number. A current player must exist here, so this helper suits runs that start
    // with one.
    app.mPlayerInfo->SetLevel(level);
    app.BeginGameOrResume(GameMode::Adventure, false);
    app.EnterPlayingScene();
}

// Checks one place in the button column. The expected tops 276, 317 and 358 lie 41 apart, the same
// as the height, so neighbouring slots touch without overlapping. The checks are non-fatal: a
// misplaced button reports every wrong coordinate, labelled with its name.
void ExpectSlot(const Kavo::Widget* button, int32_t x, int32_t y, const char* what) {
    EXPECT_EQ(button->mX, x) << what;
    EXPECT_EQ(button->mY, y) << what;
    EXPECT_EQ(button->mWidth, 209) << what;
    EXPECT_EQ(button->mHeight, 41) << what;
}

// The same button objects serve both layouts. In a level the column holds almanac, restart and
// main menu; from the menu the restart button becomes the help link and moves up one slot, the
// main menu button becomes the credits link, and the legal button takes the last slot.
TEST_F(DialogsRun, OptionsShowTheLevelsButtonsOrTheMenusLinksInTheSameColumn) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  ASSERT_NE(IMAGE_OPTIONS_MENUBACK, nullptr);
                  PlayAdventure(app, 20);
                  app.OpenOptionsDialog(false);
                  NewOptionsDialog* level = Options(app);
                  ASSERT_NE(level, nullptr);
                  // The panel is as wide as its background picture and centred on a screen 1024
                  // wide, so positions are worked out from the picture. With a width of 424, the
                  // panel would stand at x = 300 and its column at (424 - 209) / 2 = 107, the half
                  // pixel being cut off.
                  const int32_t w = IMAGE_OPTIONS_MENUBACK->GetWidth();
                  EXPECT_EQ(level->mWidth, w);
                  EXPECT_EQ(level->mX, (1024 - w) / 2);
                  EXPECT_EQ(app.mWidgetManager->GetFocusWidget(), level);
                  const int32_t x = (w - 209) / 2;
                  ExpectSlot(level->mAlmanacButton, x, 276, "almanac");
                  ExpectSlot(level->mRestartButton, x, 317, "restart");
                  ExpectSlot(level->mMainMenuButton, x, 358, "main menu");
                  EXPECT_TRUE(level->mAlmanacButton->mVisible) << "level 20 may show the almanac";
                  EXPECT_TRUE(level->mRestartButton->mVisible);
                  // A width of 0 is the sign of a button that was given no place; unlike a hidden
                  // one, it has no slot in the column.
                  EXPECT_EQ(level->mLegalButton->mWidth, 0) << "the legal link is not placed in a level";
                  EXPECT_EQ(level->mVibrationCheckbox->mWidth, 0) << "the vibration box is never placed";
                  EXPECT_EQ(level->mBackButton->mY, 442);
                  EXPECT_EQ(level->mBackButton->mLabel, StringTable::Translate(L"[BACK_TO_GAME]"));
                  // The sliders sit a little higher in a level than from the menu: 116 and 175
                  // here against 121 and 185 below.
                  EXPECT_EQ(level->mMusicSlider->mY, 116);
                  EXPECT_EQ(level->mSoundSlider->mY, 175);
                  // Of the heights checked, 300 goes with a visible almanac button, here and in
                  // the garden, and 270 with a hidden one, in the seed choice and from the menu.
                  EXPECT_EQ(level->GetPreferredHeight(0), 300);
                  app.KillDialog(NewOptionsDialog::kDialogId);

                  // Early levels hide the almanac, and its slot stays empty.
                  PlayAdventure(app, 3);
                  app.OpenOptionsDialog(false);
                  EXPECT_FALSE(Options(app)->mAlmanacButton->mVisible);
                  ExpectSlot(Options(app)->mRestartButton, x, 317, "restart keeps its slot");
                  app.KillDialog(NewOptionsDialog::kDialogId);

                  // Only the mode field changes and no new game is started, so this shows that the
                  // panel decides on the restart button from the mode at the moment it opens. The
                  // panel is closed on each pass so that the next one is laid out for the next
                  // mode.
                  for (GameMode noRestart : {GameMode::IceLevel, GameMode::ZenGarden}) {
                      app.mGameMode = noRestart;
                      app.OpenOptionsDialog(false);
                      EXPECT_FALSE(Options(app)->mRestartButton->mVisible) << ModeNumber(noRestart);
                      app.KillDialog(NewOptionsDialog::kDialogId);
                  }
                  // During the intro neither the almanac nor (without a survival re-pick) the restart shows.
                  app.mGameMode = GameMode::Adventure;
                  // The scene alone hides both buttons here. A survival level past its first stage
                  // is the exception, and ASurvivalRepickOffersTheRestartAndAsksBeforeLeaving
                  // covers it with the same scene.
                  app.mGameScene = GameScene::SeedChoice;
                  app.OpenOptionsDialog(false);
                  EXPECT_FALSE(Options(app)->mRestartButton->mVisible);
                  EXPECT_FALSE(Options(app)->mAlmanacButton->mVisible);
                  EXPECT_EQ(Options(app)->GetPreferredHeight(0), 270);
                  app.KillDialog(NewOptionsDialog::kDialogId);

                  app.ReturnToMenu(true);
                  app.mGameScene = GameScene::Playing;
                  // The garden mode hid the restart button in the loop above. Setting it again
                  // before opening with true proves that the menu layout ignores the mode: the
                  // button is now the help link and has to show.
                  app.mGameMode = GameMode::ZenGarden;
                  app.OpenOptionsDialog(true);
                  NewOptionsDialog* menu = Options(app);
                  EXPECT_FALSE(menu->mAlmanacButton->mVisible);
                  ExpectSlot(menu->mRestartButton, x, 276, "help");
                  ExpectSlot(menu->mMainMenuButton, x, 317, "credits");
                  ExpectSlot(menu->mLegalButton, x, 358, "legal");
                  EXPECT_TRUE(menu->mRestartButton->mVisible) << "the help link shows whatever the mode";
                  EXPECT_EQ(menu->mRestartButton->mLabel, StringTable::Translate(L"[OPTIONS_HELP_LINK]"));
                  EXPECT_EQ(menu->mMainMenuButton->mLabel, StringTable::Translate(L"[OPTIONS_CREDITS_LINK]"));
                  EXPECT_EQ(menu->mBackButton->mLabel, StringTable::Translate(L"[DIALOG_BUTTON_OK]"));
                  EXPECT_EQ(menu->mMusicSlider->mY, 121);
                  EXPECT_EQ(menu->mSoundSlider->mY, 185);
                  EXPECT_EQ(menu->GetPreferredHeight(0), 270);
              }),
              0);
}

// Follows one panel through a chain of volume changes. Every step starts from the volume and audio
// ownership the previous one left, so the steps can't be reordered without changing the expected
// values.
TEST_F(DialogsRun, TheSlidersSetTheVolumesAndFollowWhoOwnsTheAudio) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  ASSERT_TRUE(app.GameMusicActive()) << "the start-up set the audio up";
                  // 0.8 lies above the loudest volume the slider can give, so the panel opens with
                  // the slider at its end and the stored volume comes down to that limit.
                  app.SetSfxVolume(0.8);
                  app.SetMusicVolume(0.5);
                  app.OpenOptionsDialog(true);
                  NewOptionsDialog* dialog = Options(app);
                  EXPECT_DOUBLE_EQ(dialog->mSoundSlider->GetValue(), 1.0);
                  // The literal is the float 0.65f widened to double. The comparison is exact, so
                  // writing 0.65 here would fail: the two differ from about the eighth decimal on.
                  // A half slider gives half of that same number.
                  EXPECT_EQ(app.GetSfxVolume(), 0.6499999761581421) << "a full slider stores 0.65f back";
                  dialog->mSoundSlider->SetValue(0.5);
                  EXPECT_EQ(app.GetSfxVolume(), 0.5 * 0.6499999761581421);
                  dialog->mSoundSlider->SetValue(1.0);
                  EXPECT_EQ(app.GetSfxVolume(), 0.6499999761581421);

                  // Exactly 0.01 changes nothing of who owns the audio, either way.
                  dialog->mMusicSlider->SetValue(0.01);
                  EXPECT_TRUE(app.GameMusicActive());
                  EXPECT_EQ(app.GetMusicVolume(), 0.01);
                  dialog->mMusicSlider->SetValue(0.005);
                  EXPECT_FALSE(app.GameMusicActive()) << "below 0.01 the game gives the audio up";
                  EXPECT_FALSE(dialog->mGameMusicOn);
                  dialog->mMusicSlider->SetValue(0.01);
                  EXPECT_FALSE(app.GameMusicActive());
                  dialog->mMusicSlider->SetValue(0.4);
                  EXPECT_TRUE(app.GameMusicActive()) << "above 0.01 the game takes its audio back";
                  EXPECT_TRUE(dialog->mGameMusicOn);
                  EXPECT_EQ(app.GetMusicVolume(), 0.4);

                  // Other audio takes the session: the next update drops the slider and the stored volume.
                  app.SuspendMusic(false);
                  dialog->Update();
                  EXPECT_EQ(dialog->mMusicSlider->GetValue(), 0.0);
                  EXPECT_EQ(app.GetMusicVolume(), 0.0);
                  EXPECT_FALSE(dialog->mGameMusicOn);

                  // The session back with a stored volume: the slider follows it at the next update.
                  app.SuspendMusic(true);
                  // Stored before the update on purpose: the previous step left the slider at 0.0
                  // and the volume at 0.0, and Update is where the slider picks up the stored
                  // value.
                  app.SetMusicVolume(0.3);
                  dialog->Update();
                  EXPECT_TRUE(dialog->mGameMusicOn);
                  EXPECT_EQ(dialog->mMusicSlider->GetValue(), 0.3);
              }),
              0);
}

/// The application with the samples it was asked to play recorded.
class SampleApp : public FenkApp {
public:
    void PlaySample(int soundId) override {
        samples.push_back(soundId);
        FenkApp::PlaySample(soundId);
    }
    std::vector<int> samples;
};
// A fixture of its own, because the application type is a template argument: the lambda then
// receives a SampleApp and can read its record.
class OptionsSoundRun : public RunningGame<SampleApp> {};

TEST_F(OptionsSoundRun, LettingGoOfTheSoundSliderClicksAndOfTheMusicSliderNot) {
    ASSERT_EQ(RunLoaded([](SampleApp& app) {
                  app.OpenOptionsDialog(true);
                  NewOptionsDialog* dialog = Options(app);
                  for (Kavo::Slider* slider : {dialog->mMusicSlider, dialog->mSoundSlider}) {
                      // Drops what opening the panel or the previous slider may have recorded, so
                      // the comparison below covers this press and release alone.
                      app.samples.clear();
                      slider->MouseDown(slider->mWidth / 2, slider->mHeight / 2, 1);
                      slider->MouseUp(slider->mWidth / 2, slider->mHeight / 2, 1);
                      const bool sound = slider == dialog->mSoundSlider;
                      // The whole list is compared, so a second click sound or a different one
                      // fails as well. For the music slider the list must be empty.
                      EXPECT_EQ(app.samples, sound ? std::vector<int>{SOUND_BUTTONCLICK} : std::vector<int>{})
                          << (sound ? "sound" : "music");
                  }
              }),
              0);
}

TEST_F(DialogsRun, UnderOtherAudioTheMusicReadsOffUntilItsSliderTakesTheAudioBack) {
    ASSERT_EQ(RunLoaded(
                  [](FenkApp& app) {
                      ASSERT_FALSE(app.GameMusicActive()) << "other audio played when the game started";
                      app.SetMusicVolume(0.6);
                      app.OpenOptionsDialog(true);
                      NewOptionsDialog* dialog = Options(app);
                      // The opening value above 0.01 already took the audio back for the game's music.
                      EXPECT_TRUE(app.GameMusicActive());
                      EXPECT_TRUE(dialog->mGameMusicOn);
                      EXPECT_EQ(app.GetMusicVolume(), 0.6);
                  },
                  true, [](host::HeadlessHost& host) { host.GetAudioSession().SetOtherAudioPlaying(true); }),
              0);
    // Clears the user data of the first run, so the second starts without anything stored there,
    // the volume of 0.6 included.
    fs::remove_all(options.userDir);
    ASSERT_EQ(RunLoaded(
                  [](FenkApp& app) {
                      ASSERT_FALSE(app.GameMusicActive());
                      app.SetMusicVolume(0.0);
                      app.OpenOptionsDialog(true);
                      NewOptionsDialog* dialog = Options(app);
                      // An update is run as well, since the panel also reconciles the slider with
                      // the audio owner there; neither the opening nor the update may claim the
                      // session for a silent slider.
                      dialog->Update();
                      EXPECT_FALSE(dialog->mGameMusicOn);
                      EXPECT_EQ(dialog->mMusicSlider->GetValue(), 0.0);
                      EXPECT_FALSE(app.GameMusicActive()) << "a silent slider leaves the other audio be";
                  },
                  true, [](host::HeadlessHost& host) { host.GetAudioSession().SetOtherAudioPlaying(true); }),
              0);
}

TEST_F(DialogsRun, ASurvivalRepickOffersTheRestartAndAsksBeforeLeaving) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  PlayAdventure(app, 2);
                  // Puts a survival re-pick together by hand on an adventure board: the survival
                  // mode, a stage count above zero and the seed choice scene. The stage count of 1
                  // marks a later pick; the same scene in an adventure level shows no restart
                  // button.
                  app.mGameMode = GameMode::SurvivalFirst;
                  app.mBoard->challenge->stageCount = 1;
                  app.mGameScene = GameScene::SeedChoice;
                  app.OpenOptionsDialog(false);
                  EXPECT_TRUE(Options(app)->mRestartButton->mVisible);
                  // Calls the panel's handler as a press on main menu would. Dialog 22 is the
                  // question before leaving, so finding it means the game has not been left yet.
                  Options(app)->ButtonDepress(NewOptionsDialog::kMainMenuId);
                  EXPECT_NE(app.GetDialog(22), nullptr) << "the rounds won so far are worth a question";
              }),
              0);
}

// Covers the ways out of the panel inside a level: Enter, Escape, the restart question and the
// leave question. Dialog 23 asks about a restart and dialog 22 about leaving.
TEST_F(DialogsRun, EnterClosesThroughTheAnswerEscapeOnlyKillsAndTheQuestionsRestartOrLeave) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  PlayAdventure(app, 2);
                  // The rain mode gives the two keys different visible results: closing by Enter
                  // starts the rain sound again, closing by Escape does not.
                  app.mGameMode = GameMode::SeedRain;
                  app.OpenOptionsDialog(false);
                  Options(app)->KeyDown(Kavo::KeyCode::Enter);
                  EXPECT_EQ(Options(app), nullptr);
                  EXPECT_TRUE(app.mFoleyManager->IsFoleyPlaying(Foley::Rain)) << "a rainy level's rain again";
                  // Silences the rain that Enter brought back. Without this the Escape check would
                  // find the old sound still playing and fail, even though Escape had started
                  // nothing.
                  app.mFoleyManager->StopAll();
                  app.OpenOptionsDialog(false);
                  Options(app)->KeyDown(Kavo::KeyCode::Escape);
                  EXPECT_EQ(Options(app), nullptr);
                  EXPECT_FALSE(app.mFoleyManager->IsFoleyPlaying(Foley::Rain)) << "Escape only closes";

                  // The restart question names the kind of level.
                  struct Case {
                      GameMode mode;
                      const wchar_t* header;
                  };
                  // Five modes share four headers, as both puzzle kinds use the same one.
                  // Adventure stands last on purpose of the steps below: the mode stays set after
                  // the loop, the fresh board is made for it, and its number 0 appears in the
                  // saved game's file name.
                  for (const Case& c : {Case{GameMode::VaseBreakerFirst, L"[RESTART_PUZZLE_HEADER]"},
                                        Case{GameMode::IZombieFirst, L"[RESTART_PUZZLE_HEADER]"},
                                        Case{GameMode::SurvivalFirst, L"[RESTART_SURVIVAL_HEADER]"},
                                        Case{GameMode::SeedRain, L"[RESTART_CHALLENGE_HEADER]"},
                                        Case{GameMode::Adventure, L"[RESTART_LEVEL_HEADER]"}}) {
                      app.mGameMode = c.mode;
                      app.OpenOptionsDialog(false);
                      Options(app)->ButtonDepress(NewOptionsDialog::kRestartId);
                      auto* question = dynamic_cast<FenkDialog*>(app.GetDialog(23));
                      ASSERT_NE(question, nullptr);
                      EXPECT_EQ(question->mDialogHeader, StringTable::Translate(c.header)) << ModeNumber(c.mode);
                      EXPECT_EQ(question->mYesButton->mLabel, StringTable::Translate(L"[RESTART_LABEL]"));
                      EXPECT_EQ(question->mNoButton->mLabel, StringTable::Translate(L"[DIALOG_BUTTON_CANCEL]"));
                      // Each label stands clear of its stone's ends: the dialog is sized for the labels it shows.
                      const int32_t ends = (IMAGE_BUTTON_LEFT->GetWidth() + IMAGE_BUTTON_RIGHT->GetWidth()) / 2;
                      for (const Kavo::DialogButton* button : {question->mYesButton, question->mNoButton}) {
                          EXPECT_GE(button->mWidth, FONT_DWARVENVOSKCRAFT18->StringWidth(button->mLabel) + ends)
                              << ModeNumber(c.mode);
                      }
                      app.ButtonDepress(kCancel + 23);
                      EXPECT_EQ(app.GetDialog(23), nullptr);
                      EXPECT_NE(Options(app), nullptr) << "no leaves the options open";
                      app.KillDialog(NewOptionsDialog::kDialogId);
                  }
                  // The new board may take the old one's memory: a mark on the old one tells them apart.
                  constexpr int32_t kOldBoardMark = 123457;
                  app.mBoard->state.mainCounter = kOldBoardMark;
                  app.OpenOptionsDialog(false);
                  Options(app)->ButtonDepress(NewOptionsDialog::kRestartId);
                  // Yes has to do three things at once: set the exit reason to restart, close the
                  // options beneath the question, and put a new board in place of the old.
                  app.ButtonDepress(kOk + 23);
                  EXPECT_EQ(app.mLevelExitReason, LevelExitReason::Restart);
                  EXPECT_EQ(Options(app), nullptr);
                  ASSERT_NE(app.mBoard, nullptr);
                  EXPECT_NE(app.mBoard->state.mainCounter, kOldBoardMark) << "a fresh board for the same mode";

                  // Leaving a level that can be saved asks first; yes saves it and opens the main menu.
                  app.EnterPlayingScene();
                  ASSERT_TRUE(app.mBoard->CanSaveGame());
                  app.OpenOptionsDialog(false);
                  Options(app)->ButtonDepress(NewOptionsDialog::kMainMenuId);
                  auto* leave = dynamic_cast<FenkDialog*>(app.GetDialog(22));
                  ASSERT_NE(leave, nullptr);
                  EXPECT_EQ(leave->mDialogHeader, StringTable::Translate(L"[LEAVE_GAME_HEADER]"));
                  EXPECT_EQ(leave->mYesButton->mLabel, StringTable::Translate(L"[LEAVE_BUTTON]"));
                  app.ButtonDepress(kOk + 22);
                  EXPECT_EQ(app.mLevelExitReason, LevelExitReason::ToMenu);
                  EXPECT_EQ(app.mBoard, nullptr);
                  EXPECT_NE(app.mGameSelector, nullptr);
                  EXPECT_EQ(Options(app), nullptr);
                  EXPECT_EQ(app.GetDialog(22), nullptr);
                  // The file name is built from the player's id and the mode number, 0 for
                  // adventure. Finding the file after the board is gone shows that the game was
                  // saved before it was torn down.
                  EXPECT_TRUE(app.GetPlayerFiles().Exists(SavedGameFileName(app.mPlayerInfo->id, 0)));

                  // Without a board the leave goes at once.
                  app.mLevelExitReason = LevelExitReason::None;
                  app.OpenOptionsDialog(false);
                  Options(app)->ButtonDepress(NewOptionsDialog::kMainMenuId);
                  EXPECT_EQ(app.GetDialog(22), nullptr);
                  EXPECT_EQ(app.mLevelExitReason, LevelExitReason::ToMenu);
              }),
              0);
}

// The counterpart of the leave question above: an adventure level that can be saved asks first, a
// garden goes straight to the menu. The panel is opened twice, once to return to the garden and
// once to leave it.
TEST_F(DialogsRun, InTheGardenTheOptionsOfferNoRestartAndLeaveForTheMenuWithoutAQuestion) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  // Gives the player a finished adventure and an opened garden before the garden
                  // mode is started, as the two assertions below need both a board and a garden
                  // object.
                  app.mPlayerInfo->adventureCompletions = 1;
                  app.mPlayerInfo->gardenOpened = true;
                  app.BeginGameOrResume(GameMode::ZenGarden, false);
                  app.EnterPlayingScene();
                  ASSERT_NE(app.mBoard, nullptr);
                  ASSERT_NE(app.GetZenGarden(), nullptr);
                  // The garden's own menu button goes straight to the menus; Escape brings the options.
                  app.mBoard->KeyDown(Kavo::KeyCode::Escape);
                  NewOptionsDialog* options = Options(app);
                  ASSERT_NE(options, nullptr);
                  EXPECT_FALSE(options->mRestartButton->mVisible) << "a garden has nothing to restart";
                  EXPECT_TRUE(options->mAlmanacButton->mVisible);
                  EXPECT_TRUE(options->mMainMenuButton->mVisible);
                  EXPECT_EQ(options->mMainMenuButton->mLabel, StringTable::Translate(L"[MAIN_MENU_BUTTON]"));
                  EXPECT_EQ(options->mBackButton->mLabel, StringTable::Translate(L"[BACK_TO_GAME]"));
                  EXPECT_EQ(options->GetPreferredHeight(0), 300);
                  const int32_t x = (options->mWidth - 209) / 2;
                  // Hidden and unplaced are different things: the restart button keeps its full
                  // size at 317, so main menu stays at 358 as in a level, while the legal button
                  // has no width at all.
                  ExpectSlot(options->mRestartButton, x, 317, "the hidden restart keeps its slot");
                  ExpectSlot(options->mMainMenuButton, x, 358, "main menu");
                  EXPECT_EQ(options->mLegalButton->mWidth, 0);

                  // The back button returns to the garden as it stands.
                  app.ButtonDepress(kOk + NewOptionsDialog::kDialogId);
                  EXPECT_EQ(Options(app), nullptr);
                  ASSERT_NE(app.mBoard, nullptr);
                  EXPECT_EQ(app.mGameMode, GameMode::ZenGarden);

                  // Nothing is lost by leaving a garden: no question, straight to the main menu.
                  app.mBoard->KeyDown(Kavo::KeyCode::Escape);
                  ASSERT_NE(Options(app), nullptr);
                  Options(app)->ButtonDepress(NewOptionsDialog::kMainMenuId);
                  EXPECT_EQ(app.GetDialog(22), nullptr);
                  EXPECT_EQ(Options(app), nullptr);
                  EXPECT_EQ(app.mBoard, nullptr);
                  EXPECT_NE(app.mGameSelector, nullptr);
                  EXPECT_EQ(app.mLevelExitReason, LevelExitReason::ToMenu);
              }),
              0);
}

TEST_F(DialogsRun, TheBoardsMenuButtonFollowsThePointerUntilADialogCoversTheBoard) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  PlayAdventure(app, 20);
                  Board* board = app.mBoard;
                  ASSERT_NE(board, nullptr);
                  BoardButton* menu = board->GetButton(BoardButtonRole::Menu);
                  ASSERT_NE(menu, nullptr);
                  Kavo::WidgetManager* manager = app.mWidgetManager;
                  // Writes the pointer's position and button state straight into the widget
                  // manager and then runs the board's button update. No mouse event is sent, so
                  // the checks concern what UpdateButtons derives from that state and nothing a
                  // click would set off.
                  auto pointAt = [&](int32_t px, int32_t py, int32_t down) {
                      manager->mLastMouseX = px;
                      manager->mLastMouseY = py;
                      manager->mDownButtons = down;
                      board->UpdateButtons();
                  };
                  const Kavo::TRect<int32_t> r = menu->mRect;
                  const int32_t x = r.x + r.width / 2;
                  const int32_t y = r.y + r.height / 2;
                  pointAt(x, y, 0);
                  EXPECT_TRUE(menu->mOver);
                  EXPECT_FALSE(menu->mPressed);
                  pointAt(x, y, 1);
                  EXPECT_TRUE(menu->mOver && menu->mPressed) << "held down on it";
                  // Ten pixels to the left of the button and ten below it, with the pointer held
                  // down. Over depends on the position, pressed only on the held button, so the
                  // two flags part ways here.
                  pointAt(r.x - 10, r.y + r.height + 10, 1);
                  EXPECT_FALSE(menu->mOver);
                  EXPECT_TRUE(menu->mPressed) << "a pointer held down anywhere";
                  // The area includes its left edge but not x + width. A button at x = 100 and 50
                  // wide covers 100 to 149, so a pointer at 150 is already outside.
                  pointAt(r.x + r.width, y, 0);
                  EXPECT_FALSE(menu->mOver) << "the right edge lies outside";

                  // Lights the button again before the press; after the previous step it was dark,
                  // and the check that the press unlights it would prove nothing.
                  pointAt(x, y, 1);
                  board->PressMenuButton();
                  EXPECT_FALSE(menu->mOver || menu->mPressed) << "the press unlights it at once";
                  ASSERT_NE(Options(app), nullptr);
                  // The same position and held button that lit it a moment ago. With the options
                  // over the board the update must leave both flags off, and once the panel is
                  // closed the next call lights the button again.
                  pointAt(x, y, 1);
                  EXPECT_FALSE(menu->mOver || menu->mPressed) << "the options above the board silence it";
                  app.KillDialog(NewOptionsDialog::kDialogId);
                  pointAt(x, y, 0);
                  EXPECT_TRUE(menu->mOver);
              }),
              0);
}

// Walks through the legal pages in one panel. The count of opened addresses carries through to the
// end: the licence page brings it to one, and the refused address near the end must leave it
// there.
TEST_F(DialogsRun, TheLegalPanelOpensOnlyWebAddressesAndKeepsTheUsageSwitch) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  app.OpenOptionsDialog(true);
                  Options(app)->ButtonDepress(NewOptionsDialog::kLegalId);
                  auto* legal = dynamic_cast<LegalDialog*>(app.GetDialog(LegalDialog::kDialogId));
                  ASSERT_NE(legal, nullptr);
                  EXPECT_NE(Options(app), nullptr) << "the options stay open beneath";
                  EXPECT_EQ(legal->mWidth, 950);
                  EXPECT_EQ(legal->mHeight, 675);
                  EXPECT_EQ(legal->mX, (app.mWidth - 950) / 2);
                  EXPECT_EQ(legal->mY, (app.mHeight - 675) / 2);
                  // The buttons share one width, taken from the longest label in the table. With a
                  // widest label of 120 and an end picture 30 wide, that is 120 + 2 * 30 + 24 =
                  // 204. A new row with a longer label would widen them all.
                  int32_t widest = 0;
                  for (const LegalButtonRow& row : kLegalButtonTable) {
                      widest = std::max(widest,
                                        FONT_DWARVENVOSKCRAFT15->StringWidth(StringTable::TranslateCStr(row.labelKey)));
                  }
                  for (const FenkStoneButton* button : legal->mLegalButtons) {
                      EXPECT_EQ(button->mWidth, widest + 2 * IMAGE_BUTTON_LEFT->GetWidth() + 24);
                      EXPECT_EQ(button->mX, 50);
                  }

                  ASSERT_NE(legal->mLegalWidget->mButton, nullptr);
                  legal->mLegalWidget->ButtonDepress(0);
                  ASSERT_EQ(sHost->OpenedUrls().size(), 1u);
                  EXPECT_EQ(sHost->OpenedUrls()[0], Kavo::WStringToString(StringTable::Translate(L"[WEBSITE_EULA]")));

                  // Starts as false so that the later EXPECT_TRUE proves that the read wrote to
                  // it. The function's result says whether the key exists, and the value itself
                  // comes back through the pointer. Before the usage page is opened there is no
                  // key; opening the page stores it as true.
                  bool stored = false;
                  EXPECT_FALSE(app.RegistryReadBoolean(kUsageSharingKey, &stored));
                  legal->ButtonDepress(static_cast<int32_t>(LegalPage::UsageSharing));
                  LegalWidget* usage = legal->mLegalWidget;
                  ASSERT_NE(usage->mCheckbox, nullptr);
                  ASSERT_TRUE(app.RegistryReadBoolean(kUsageSharingKey, &stored)) << "a missing switch is stored";
                  EXPECT_TRUE(stored);
                  EXPECT_TRUE(usage->mCheckbox->IsChecked());
                  // Calls the widget's listener method as the checkbox would on being switched
                  // off. The stored value and the body text must change at once, without opening
                  // the page again.
                  usage->CheckboxChecked(LegalWidget::kUsageCheckboxId, false);
                  ASSERT_TRUE(app.RegistryReadBoolean(kUsageSharingKey, &stored));
                  EXPECT_FALSE(stored);
                  ASSERT_EQ(usage->mBodyParts.size(), 1u);
                  EXPECT_EQ(usage->mBodyParts[0], StringTable::Translate(L"[USAGE_SHARING_OFF]"));
                  EXPECT_EQ(usage->mButton->mWidth, 0) << "a short text leaves continue without an area";
                  // Opens the page a second time, so its checkbox is set from the stored value.
                  // Had the page used its default again, the box would be ticked.
                  legal->ButtonDepress(static_cast<int32_t>(LegalPage::UsageSharing));
                  EXPECT_FALSE(legal->mLegalWidget->mCheckbox->IsChecked()) << "the page rereads the switch";

                  legal->ButtonDepress(static_cast<int32_t>(LegalPage::About));
                  EXPECT_EQ(legal->mLegalWidget->mButton, nullptr);
                  EXPECT_TRUE(legal->mLegalWidget->mTitle.empty());

                  // An address that is not a web page opens nothing.
                  const fs::path strings = fs::temp_directory_path() / ("legal-" + std::to_string(::getpid()));
                  // The stream is a temporary that ends with this statement, which flushes and
                  // closes the file before Load reads it. A named stream would need closing first.
                  std::ofstream(strings) << "[WEBSITE_TOS]\nfile:///etc/passwd\n";
                  ASSERT_TRUE(StringTable::Load(nullptr, strings.string()));
                  fs::remove(strings);
                  // The page is opened after the new string is loaded, and the address it then
                  // leads to starts with file: instead of naming a web page.
                  legal->ButtonDepress(static_cast<int32_t>(LegalPage::Terms));
                  std::vector<std::string> logged;
                  // The sink writes to the local vector by reference, so the previous one is put
                  // back right after the press. Left in place, it would write to a destroyed
                  // vector once the lambda ends.
                  const Kavo::LogSink previous =
                      Kavo::SetLogSink([&logged](std::string_view line) { logged.emplace_back(line); });
                  legal->mLegalWidget->ButtonDepress(static_cast<int32_t>(LegalPage::Terms));
                  Kavo::SetLogSink(previous);
                  EXPECT_EQ(sHost->OpenedUrls().size(), 1u);
                  ASSERT_EQ(logged.size(), 1u) << "a refused address is logged once";
                  EXPECT_NE(logged[0].find("file:///etc/passwd"), std::string::npos) << logged[0];

                  legal->ButtonDepress(FenkDialog::kYesId);
                  EXPECT_EQ(app.GetDialog(LegalDialog::kDialogId), nullptr);
              }),
              0);
}

// Returns the rows in the order shown, the create line included when there is one, as narrow
// strings that compare easily with literals and profile names.
std::vector<std::string> Lines(const UserDialog& list) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < list.mPlayerList->GetLineCount(); ++i) {
        lines.push_back(Kavo::WStringToString(list.mPlayerList->GetStringAt(i)));
    }
    return lines;
}

/// The player list file's bytes as last saved.
std::vector<uint8_t> ListFile(FenkApp& app) {
    std::vector<uint8_t> bytes;
    app.GetPlayerFiles().Read(ProfileMgr::kListFileName, &bytes);
    return bytes;
}

// Null once the list is closed, so it answers both which list is open and whether one is.
UserDialog* PlayerList(FenkApp& app) {
    return dynamic_cast<UserDialog*>(app.GetDialog(UserDialog::kDialogId));
}

// Starts with no player, so the names added here make up the entire list. From then on the test
// counts rows against players, and each deletion changes the starting point of the next step.
TEST_F(DialogsRun, ThePlayerListPutsTheCurrentPlayerFirstAndDeletingKeepsItTrue) {
    ASSERT_EQ(RunLoaded(
                  [](FenkApp& app) {
                      const std::string create = Kavo::WStringToString(StringTable::Translate(L"[CREATE_NEW_USER]"));
                      for (const char* name : {"bob", "Alice", "carol"}) app.mProfileMgr->AddProfile(name);
                      // Set before the list is opened, because the current player decides the
                      // order: carol comes first although she was added last, then Alice and bob,
                      // then the create line.
                      app.mPlayerInfo = app.mProfileMgr->GetProfile("carol");
                      app.OpenUserDialog();
                      UserDialog* list = PlayerList(app);
                      ASSERT_NE(list, nullptr);
                      EXPECT_EQ(Lines(*list), (std::vector<std::string>{"carol", "Alice", "bob", create}));
                      EXPECT_EQ(list->GetSelectedName(), "carol");
                      EXPECT_EQ(list->mRenameButton->mY + list->mRenameButton->mHeight, list->mYesButton->mY - 3);
                      EXPECT_EQ(list->mDeleteButton->mX, list->mNoButton->mX);

                      // Deleting the current player makes the one moving up current, saves and resets the mode.
                      app.mGameMode = GameMode::SeedRain;
                      // Writes all three players to the file first, so that there is a true size
                      // to compare with. After the deletion the file has to be shorter without the
                      // test calling Save again.
                      app.mProfileMgr->Save();
                      const std::vector<uint8_t> saved = ListFile(app);
                      // Pressing delete only brings up dialog 31. The player goes once that
                      // question is answered with 2000 + 31 = 2031.
                      list->ButtonDepress(UserDialog::kDeleteId);
                      ASSERT_NE(app.GetDialog(31), nullptr);
                      app.ButtonDepress(kOk + 31);
                      ASSERT_NE(app.mPlayerInfo, nullptr);
                      EXPECT_EQ(app.mPlayerInfo->name, "Alice");
                      EXPECT_EQ(Lines(*list), (std::vector<std::string>{"Alice", "bob", create}));
                      EXPECT_EQ(app.mGameMode, GameMode::Adventure);
                      EXPECT_LT(ListFile(app).size(), saved.size()) << "the deletion is saved";

                      // Eight players leave no room for the create line; a deletion brings it back once.
                      for (const char* name : {"d1", "d2", "d3", "d4", "d5", "d6"}) app.mProfileMgr->AddProfile(name);
                      app.OpenUserDialog();
                      // Fetched again because OpenUserDialog has just been called; the earlier
                      // pointer belongs to the list as it was before the six players were added.
                      list = PlayerList(app);
                      EXPECT_EQ(list->mPlayerList->GetLineCount(), 8);
                      // Row 7 is the last of the eight players. Deleting it leaves seven players
                      // plus the create line, so the count stays at eight although the last row is
                      // a different one.
                      list->mPlayerList->SetSelect(7);
                      list->ButtonDepress(UserDialog::kDeleteId);
                      app.ButtonDepress(kOk + 31);
                      EXPECT_EQ(Lines(*list).back(), create);
                      EXPECT_EQ(list->mPlayerList->GetLineCount(), 8);
                      // Row 6 is now the last player and row 7 the create line. Six players and
                      // one create line make seven rows; a second create line would show up as
                      // eight.
                      list->mPlayerList->SetSelect(6);
                      list->ButtonDepress(UserDialog::kDeleteId);
                      app.ButtonDepress(kOk + 31);
                      EXPECT_EQ(list->mPlayerList->GetLineCount(), 7) << "one create line only";

                      // The last player deleted: nobody is current and the new-player dialog opens.
                      while (app.mProfileMgr->GetProfileCount() > 1) {
                          list->mPlayerList->SetSelect(0);
                          list->ButtonDepress(UserDialog::kDeleteId);
                          app.ButtonDepress(kOk + 31);
                      }
                      EXPECT_EQ(app.GetDialog(NewUserDialog::kNewDialogId), nullptr);
                      list->mPlayerList->SetSelect(0);
                      list->ButtonDepress(UserDialog::kDeleteId);
                      app.ButtonDepress(kOk + 31);
                      EXPECT_EQ(app.mPlayerInfo, nullptr);
                      EXPECT_NE(app.GetDialog(NewUserDialog::kNewDialogId), nullptr);

                      // Touching the create line opens the new-player dialog at once.
                      app.KillDialog(NewUserDialog::kNewDialogId);
                      // Players fill the rows from 0 to mPlayerCount - 1, so mPlayerCount is the
                      // index of the create line. With nobody left that is row 0.
                      list->ListClicked(0, list->mPlayerCount, 1);
                      EXPECT_NE(app.GetDialog(NewUserDialog::kNewDialogId), nullptr);
                  },
                  false),
              0);
}

// The new-player box and the rename box are the same class under two ids. Without an id the helper
// looks for the first, so rename steps must pass theirs.
NewUserDialog* NameBox(FenkApp& app, int id = NewUserDialog::kNewDialogId) {
    return dynamic_cast<NewUserDialog*>(app.GetDialog(id));
}

// The run starts with one player named Ann, who serves as the taken name, the player to be renamed
// and the current player at the time Bob is made.
TEST_F(DialogsRun, NamesAreCleanedAndCheckedAgainstThePlayersWithoutRegardToCase) {
    ASSERT_EQ(RunLoaded([](FenkApp& app) {
                  ASSERT_TRUE(app.OpenNewUserDialog());
                  NewUserDialog* box = NameBox(app);
                  EXPECT_EQ(box->mY, 100);
                  // 512 is half the 1024 screen width, so the box is centred; an odd box width is
                  // halved downwards before the subtraction.
                  EXPECT_EQ(box->mX, 512 - box->mWidth / 2);
                  EXPECT_EQ(app.mWidgetManager->GetFocusWidget(), box->mEditBox);
                  // Typed one character at a time, so each passes through the box's filter. The
                  // first letter comes out as a capital, and the punctuation typed next is dropped
                  // without disturbing the text.
                  for (const wchar_t c : std::wstring(L"ann")) box->mEditBox->KeyChar(c);
                  EXPECT_EQ(box->mEditBox->GetText(), L"Ann");
                  for (const wchar_t c : std::wstring(L"-_.!")) box->mEditBox->KeyChar(c);
                  EXPECT_EQ(box->mEditBox->GetText(), L"Ann");
                  // Ann has three characters, the space, Lee and another space bring it to eight,
                  // and 1234 fills the twelve. The 5 and the x that follow are refused, while the
                  // text already there stays.
                  for (const wchar_t c : std::wstring(L" Lee 12345x")) box->mEditBox->KeyChar(c);
                  EXPECT_EQ(box->mEditBox->GetText(), L"Ann Lee 1234") << "twelve characters at most";
                  // A paste through the platform's field is one change: one refused character refuses it all.
                  Kavo::TextFieldBridge* bridge = Kavo::TextFieldBridge::Instance();
                  ASSERT_NE(bridge, nullptr);
                  // Empties the box so that the range 0, 0 in the next calls means an insertion
                  // into an empty field. The accented letter alone makes the first paste fail; the
                  // same name with a plain e is accepted.
                  box->SetName(L"");
                  EXPECT_FALSE(bridge->ShouldChangeCharacters(0, 0, u"Zo\u00eb"));
                  EXPECT_TRUE(box->mEditBox->GetText().empty());
                  EXPECT_TRUE(bridge->ShouldChangeCharacters(0, 0, u"Zoe"));

                  // A player named ANN beside Ann is the same name: the message shows it, nothing is made.
                  box->SetName(L"ANN");
                  // Enters the name as the keyboard's return key would. The comparison ignores
                  // case, so ANN meets the existing Ann, and the box stays open beneath the
                  // message for another try.
                  box->EditEntered(0, L"");
                  auto* message = dynamic_cast<FenkDialog*>(app.GetDialog(NewUserDialog::kNewMessageId));
                  ASSERT_NE(message, nullptr);
                  EXPECT_EQ(message->mDialogHeader, StringTable::Translate(L"[NAME_CONFLICT]"));
                  EXPECT_EQ(app.mProfileMgr->GetProfileCount(), 1u);
                  EXPECT_EQ(NameBox(app)->mEditBox->GetText(), L"ANN") << "the box keeps the name";
                  ASSERT_NE(Kavo::SharedTextView(), nullptr);
                  EXPECT_EQ(Kavo::SharedTextView()->mText, L"ANN") << "the text view shows the taken name";
                  EXPECT_TRUE(Kavo::SharedTextView()->mShown);
                  app.ButtonDepress(kOk + NewUserDialog::kNewMessageId);
                  EXPECT_FALSE(Kavo::SharedTextView()->mShown) << "the message's OK hides the text view";
                  EXPECT_EQ(app.mWidgetManager->GetFocusWidget(), NameBox(app)->mEditBox);

                  // With a player, an empty name only closes.
                  NameBox(app)->SetName(L"   ");
                  NameBox(app)->EditEntered(0, L"");
                  EXPECT_EQ(NameBox(app), nullptr);
                  EXPECT_EQ(app.mProfileMgr->GetProfileCount(), 1u);

                  // Renaming Ann to ANN keeps the player, its id and its place as the current player.
                  PlayerProfile* ann = app.mPlayerInfo;
                  // Copied as a number before the rename, so the later comparison does not read
                  // both sides from the same profile.
                  const int32_t id = ann->id;
                  app.OpenUserDialog();
                  PlayerList(app)->ButtonDepress(UserDialog::kRenameId);
                  ASSERT_NE(NameBox(app, NewUserDialog::kRenameDialogId), nullptr);
                  EXPECT_EQ(NameBox(app, NewUserDialog::kRenameDialogId)->mEditBox->GetText(), L"Ann");
                  // ANN matches Ann when case is ignored, yet that is the very player being
                  // renamed, so it must not count as a conflict. A check without that exception
                  // would make it impossible to change only the case of a name.
                  NameBox(app, NewUserDialog::kRenameDialogId)->SetName(L"ANN");
                  app.ButtonDepress(kOk + NewUserDialog::kRenameDialogId);
                  EXPECT_EQ(NameBox(app, NewUserDialog::kRenameDialogId), nullptr);
                  EXPECT_EQ(app.mPlayerInfo->name, "ANN");
                  EXPECT_EQ(app.mPlayerInfo->id, id);
                  EXPECT_EQ(Lines(*PlayerList(app)).front(), "ANN");

                  // A rename to nothing closes and changes nothing.
                  PlayerList(app)->ButtonDepress(UserDialog::kRenameId);
                  NameBox(app, NewUserDialog::kRenameDialogId)->SetName(L" ");
                  app.ButtonDepress(kOk + NewUserDialog::kRenameDialogId);
                  EXPECT_EQ(NameBox(app, NewUserDialog::kRenameDialogId), nullptr);
                  EXPECT_EQ(app.mPlayerInfo->name, "ANN");

                  // Creating while the list is open closes both and starts the new player at mode 0.
                  app.mGameMode = GameMode::SeedRain;
                  // Opens the new-player box from the create line, so that both dialogs are open
                  // when the name is entered and both have to close.
                  PlayerList(app)->ListClicked(0, PlayerList(app)->mPlayerCount, 1);
                  NameBox(app)->SetName(L"Bob");
                  NameBox(app)->EditEntered(0, L"");
                  EXPECT_EQ(NameBox(app), nullptr);
                  EXPECT_EQ(PlayerList(app), nullptr);
                  ASSERT_NE(app.mPlayerInfo, nullptr);
                  EXPECT_EQ(app.mPlayerInfo->name, "Bob");
                  // The rain mode set above must be gone: a new player does not inherit the mode
                  // the previous one had chosen.
                  EXPECT_EQ(app.mGameMode, GameMode::Adventure);
              }),
              0);
}

// The second argument to RunLoaded is false, which starts the app without a current player. The
// box then may not be left by a blank name or by cancel, since the game would have nobody to play
// as.
TEST_F(DialogsRun, WithoutAPlayerTheNameBoxStaysUntilANameIsGiven) {
    ASSERT_EQ(RunLoaded(
                  [](FenkApp& app) {
                      ASSERT_EQ(app.mPlayerInfo, nullptr);
                      ASSERT_TRUE(app.OpenNewUserDialog());
                      NameBox(app)->SetName(L"  ");
                      NameBox(app)->EditEntered(0, L"");
                      auto* message = dynamic_cast<FenkDialog*>(app.GetDialog(NewUserDialog::kNewMessageId));
                      ASSERT_NE(message, nullptr);
                      EXPECT_EQ(message->mDialogHeader, StringTable::Translate(L"[ENTER_YOUR_NAME]"));
                      // Sent to the name box while the message is still open above it. The message
                      // is answered afterwards, and then the box must be empty of the spaces and
                      // have the focus again.
                      app.ButtonDepress(kCancel + NewUserDialog::kNewDialogId);
                      EXPECT_NE(NameBox(app), nullptr) << "a cancel without a player asks again";
                      app.ButtonDepress(kOk + NewUserDialog::kNewMessageId);
                      EXPECT_TRUE(NameBox(app)->mEditBox->GetText().empty());
                      EXPECT_EQ(app.mWidgetManager->GetFocusWidget(), NameBox(app)->mEditBox);
                  },
                  false),
              0);
}

// Two runs at the edges of the player list: one far longer than the eight rows at which the create
// line disappears, and one whose files can't be read as a list.
TEST_F(DialogsRun, TwoHundredPlayersListWithoutACreateLineAndADamagedListStillAsksForAName) {
    ASSERT_EQ(RunLoaded(
                  [](FenkApp& app) {
                      for (int i = 0; i < 200; ++i) app.mProfileMgr->AddProfile("p" + std::to_string(i));
                      // Makes p7 current before the list opens, as the list puts the current
                      // player at the top. It has to move the player and not show it twice: 200
                      // players still give exactly 200 rows.
                      app.mPlayerInfo = app.mProfileMgr->GetProfile("p7");
                      app.OpenUserDialog();
                      ASSERT_NE(PlayerList(app), nullptr);
                      EXPECT_EQ(PlayerList(app)->mPlayerList->GetLineCount(), 200);
                      EXPECT_EQ(PlayerList(app)->mPlayerCount, 200);
                  },
                  false),
              0);

    const fs::path folder = fs::path(options.userDir) / "data" / "userdata";
    // Removes the 200 players of the first run, then rebuilds the folder by hand, because the
    // damaged files have to be in place before the next start.
    fs::remove_all(options.userDir);
    fs::create_directories(folder);
    // Both the list and its backup are spoiled, so neither can supply a player. Each stream is a
    // temporary and closes its file at once, before the app starts reading.
    for (const char* name : {"users.dat", "users_backup.dat"}) std::ofstream(folder / name) << "garbage";
    ASSERT_EQ(RunLoaded(
                  [](FenkApp& app) {
                      // A list that can't be read has to end like an empty one: no current player,
                      // and the new-player dialog still opens.
                      EXPECT_EQ(app.mPlayerInfo, nullptr);
                      EXPECT_TRUE(app.OpenNewUserDialog());
                  },
                  false),
              0);
}

}  // namespace
