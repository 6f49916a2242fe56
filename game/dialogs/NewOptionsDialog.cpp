/*
 * Runs the options panel: it builds the widgets, lays them out for a level or for the main menu,
 * and turns their reports into calls on the application. Volume changes travel from a slider
 * through SliderValueChanged to the application, while Update carries the state of the audio
 * session back to the music slider and its label. Button clicks arrive in ButtonDepress, where
 * mFromMenu decides what an id means. The constructor settles which buttons are visible, and
 * Resize and Draw must apply the same menu shift to sliders and labels.
 */
#include "game/dialogs/NewOptionsDialog.h"

#include <algorithm>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/widgets/Checkbox.h"
#include "framework/widgets/KeyCode.h"
#include "framework/widgets/Slider.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/board/Board.h"
#include "game/dialogs/DialogHelpers.h"
#include "game/dialogs/LegalDialog.h"
#include "game/engine/FoleyManager.h"
#include "game/engine/FormattedText.h"
#include "game/engine/StringTable.h"
#include "game/modes/GameMusic.h"
#include "game/modes/intro/IntroSequence.h"
#include "game/screens/award/AwardScreen.h"
#include "game/screens/buttons/MenuButtons.h"
#include "generated/resources/ResourceHandles.h"

namespace {

constexpr Kavo::Color kHeaderColor{255, 255, 100};
constexpr Kavo::Color kLabelColor{107, 109, 145};
constexpr int32_t kHeaderColorIndex = 3;
// The dialog id of the restart question, separate from kRestartId, which is the button that asks
// for it.
constexpr int32_t kRestartQuestionId = 23;

// Each pointer is tested before the next is followed, so having no board or no intro sequence
// simply answers false.
bool InSurvivalRepick(const FenkApp* app) {
    return app->mBoard != nullptr && app->mBoard->introSequence != nullptr &&
           app->mBoard->introSequence->IsSurvivalRepick();
}

/// The restart question's header and body for the mode being played.
std::pair<const wchar_t*, const wchar_t*> RestartTexts(const FenkApp& app) {
    // The first test that holds picks the texts; a mode that passes none of them gets the level
    // wording.
    if (app.IsScaryPotterPuzzle() || app.IsIZombiePuzzle()) {
        return {L"[RESTART_PUZZLE_HEADER]", L"[RESTART_PUZZLE_BODY]"};
    }
    if (app.IsMiniGameMode()) return {L"[RESTART_CHALLENGE_HEADER]", L"[RESTART_CHALLENGE_BODY]"};
    if (app.IsSurvivalMode()) return {L"[RESTART_SURVIVAL_HEADER]", L"[RESTART_SURVIVAL_BODY]"};
    return {L"[RESTART_LEVEL_HEADER]", L"[RESTART_LEVEL_BODY]"};
}

}  // namespace

// The base class gets no buttons of its own, as the panel makes its own closing button under
// kYesId. mGameMusicOn is set before the body runs because the music slider's first report already
// rewrites it.
NewOptionsDialog::NewOptionsDialog(FenkApp* app, bool fromMenu)
    : FenkDialog(app, nullptr, kDialogId, true, L"[OPTIONS_DIALOG_TITLE]", L"", L"", FenkDialogButtons::None),
      mFromMenu(fromMenu), mGameMusicOn(app->GameMusicActive()) {
    SetColor(kHeaderColorIndex, kHeaderColor);
    mAlmanacButton = MakeFenkStoneButton(kAlmanacId, this, L"[VIEW_ALMANAC_BUTTON]");
    mRestartButton = MakeFenkStoneButton(kRestartId, this, L"[RESTART_LEVEL_BUTTON]");
    mMainMenuButton = MakeFenkStoneButton(kMainMenuId, this, L"[MAIN_MENU_BUTTON]");
    mLegalButton = MakeFenkStoneButton(kLegalId, this, L"[OPTIONS_LEGAL_TITLE]");

    mBackButton = MakeNewFenkButton(kYesId, this, L"[BACK_TO_GAME]", nullptr, IMAGE_OPTIONS_BACKTOGAMEBUTTON0,
                                    IMAGE_OPTIONS_BACKTOGAMEBUTTON0, IMAGE_OPTIONS_BACKTOGAMEBUTTON2);
    mBackButton->mImageOffsetX = 0;
    mBackButton->mImageOffsetY = 0;
    mBackButton->mTextOffsetX = OptionsBackLabelOffset.x;
    mBackButton->mTextOffsetY = OptionsBackLabelOffset.y;
    mBackButton->mDownLabelOffsetX = 0;
    mBackButton->mDownLabelOffsetY = -OptionsBackLabelOffset.y;
    mBackButton->SetFont(FONT_DWARVENVOSKCRAFT36GREENINSET);
    mBackButton->SetColor(0, Kavo::Color::White);
    mBackButton->SetColor(1, Kavo::Color::White);

    // Both initial values pass through SliderValueChanged as a drag would, audio session included.
    mMusicSlider = new Kavo::Slider(IMAGE_OPTIONS_SLIDERSLOT, IMAGE_OPTIONS_SLIDERKNOB2, kMusicId, this);
    mMusicSlider->SetValue(std::clamp(app->GetMusicVolume(), 0.0, 1.0));
    mSoundSlider = new Kavo::Slider(IMAGE_OPTIONS_SLIDERSLOT, IMAGE_OPTIONS_SLIDERKNOB2, kSoundId, this);
    // Undoes the scaling of SliderValueChanged: a stored volume of 0.325 puts the knob at 0.325 /
    // 0.65 = 0.5.
    mSoundSlider->SetValue(app->GetSfxVolume() / kSfxFullTravel);

    // Without a player the box starts unchecked, and CheckboxChecked then has nowhere to store a
    // change.
    mVibrationCheckbox = MakeCheckbox(kVibrationId, this, app->mPlayerInfo != nullptr && app->mPlayerInfo->vibrationOn);

    if (fromMenu) {
        // The ids stay the same and only the labels change, so ButtonDepress has to look at
        // mFromMenu again.
        mBackButton->SetLabel(L"[DIALOG_BUTTON_OK]");
        mRestartButton->SetLabel(L"[OPTIONS_HELP_LINK]");
        mMainMenuButton->SetLabel(L"[OPTIONS_CREDITS_LINK]");
        mLegalButton->SetLabel(L"[OPTIONS_LEGAL_TITLE]");
        mRestartButton->SetVisible(true);
        mMainMenuButton->SetVisible(true);
        mLegalButton->SetVisible(true);
    }
    // These two modes offer no restart in a level. From the menu the same button is the help link,
    // so it must stay.
    const bool noRestartMode = app->mGameMode == GameMode::IceLevel || app->mGameMode == GameMode::ZenGarden;
    if (noRestartMode && !fromMenu) mRestartButton->SetVisible(false);
    // During a level's intro the restart shows only when a survival level offers its seeds again.
    if (app->mGameScene == GameScene::SeedChoice && !InSurvivalRepick(app)) mRestartButton->SetVisible(false);
    if (!app->CanShowAlmanac() || app->mGameScene == GameScene::SeedChoice || fromMenu) {
        mAlmanacButton->SetVisible(false);
    }
    mVersionText = Kavo::GetAppVersionString() + L"(" + std::to_wstring(Kavo::GetBundleVersionNumber()) + L")";
}

// Deletes the same eight widgets that AddedToManager adds. A new child belongs here and in both
// manager lists.
NewOptionsDialog::~NewOptionsDialog() {
    delete mMusicSlider;
    delete mSoundSlider;
    delete mVibrationCheckbox;
    delete mAlmanacButton;
    delete mRestartButton;
    delete mMainMenuButton;
    delete mBackButton;
    delete mLegalButton;
}

// Hidden buttons are added too, since visibility is a matter apart from being a child of the
// panel.
void NewOptionsDialog::AddedToManager(Kavo::WidgetManager* manager) {
    FenkDialog::AddedToManager(manager);
    for (Kavo::Widget* child :
         std::initializer_list<Kavo::Widget*>{mAlmanacButton, mRestartButton, mMainMenuButton, mMusicSlider,
                                              mSoundSlider, mVibrationCheckbox, mBackButton, mLegalButton}) {
        AddWidget(child);
    }
}

void NewOptionsDialog::RemovedFromManager(Kavo::WidgetManager* manager) {
    FenkDialog::RemovedFromManager(manager);
    for (Kavo::Widget* child :
         std::initializer_list<Kavo::Widget*>{mAlmanacButton, mRestartButton, mMainMenuButton, mMusicSlider,
                                              mSoundSlider, mVibrationCheckbox, mBackButton, mLegalButton}) {
        RemoveWidget(child);
    }
}

// Stacks the buttons by chaining each one to the bottom of the one above, so they must be resized
// from the top down.
void NewOptionsDialog::Resize(int32_t x, int32_t y, int32_t width, int32_t height) {
    FenkDialog::Resize(x, y, width, height);
    Kavo::TRect<int32_t> music = OptionsMusicSliderRect;
    Kavo::TRect<int32_t> sound = OptionsSoundSliderRect;
    const int32_t buttonX = (mWidth - OptionsButtonSize.x) / 2;
    int32_t buttonY = OptionsButtonTop;
    if (mFromMenu) {
        // The music row moves down by one shift and the sound row by two, which also widens the
        // space between them. Draw moves the labels by the same amounts.
        music.y += OptionsMenuSliderShift;
        sound.y += 2 * OptionsMenuSliderShift;
        // The almanac is hidden in the menu but still holds the first slot. Starting one button
        // higher puts help where the column normally begins: with a top of 200 and a height of 50,
        // the almanac lies at 150 and help at 200.
        buttonY -= OptionsButtonSize.y;
    }
    mMusicSlider->Resize(music.x, music.y, music.width, music.height);
    mSoundSlider->Resize(sound.x, sound.y, sound.width, sound.height);
    // A hidden button keeps its slot: the ones below stay where they are.
    mAlmanacButton->Resize(buttonX, buttonY, OptionsButtonSize.x, OptionsButtonSize.y);
    mRestartButton->Resize(buttonX, mAlmanacButton->mY + mAlmanacButton->mHeight, OptionsButtonSize.x,
                           OptionsButtonSize.y);
    mMainMenuButton->Resize(buttonX, mRestartButton->mY + mRestartButton->mHeight, OptionsButtonSize.x,
                            OptionsButtonSize.y);
    if (mFromMenu) {
        mLegalButton->Resize(buttonX, mMainMenuButton->mY + mMainMenuButton->mHeight, OptionsButtonSize.x,
                             OptionsButtonSize.y);
    }
    // The closing button keeps its own size and is only centred, independent of the column above.
    mBackButton->Resize((mWidth - mBackButton->mWidth) / 2, OptionsBackButtonTop, mBackButton->mWidth,
                        mBackButton->mHeight);
}

void NewOptionsDialog::Draw(Kavo::Graphics* g) {
    // The stone frame and the header are not drawn: the background picture is the whole panel.
    if (IMAGE_OPTIONS_MENUBACK != nullptr) g->DrawImage(IMAGE_OPTIONS_MENUBACK, 0, 0);
    const int32_t shift = mFromMenu ? OptionsMenuSliderShift : 0;
    // The music label follows the session flag, not the volume, whereas the sound label below
    // follows the stored volume. A music slider at exactly 0.01 can therefore still show the
    // normal label.
    DrawStringJustified(g, mGameMusicOn ? L"[OPTIONS_MUSIC_VOLUME]" : L"[OPTIONS_MUSIC_OFF]", OptionsLabelRight,
                        OptionsMusicLabelY + shift, FONT_DWARVENVOSKCRAFT18, kLabelColor, TextJustify::Right);
    DrawStringJustified(g, mApp->GetSfxVolume() <= 0.0 ? L"[OPTIONS_SOUND_FX_OFF]" : L"[OPTIONS_SOUND_FX]",
                        OptionsLabelRight, OptionsSoundLabelY + 2 * shift, FONT_DWARVENVOSKCRAFT18, kLabelColor,
                        TextJustify::Right);
    DrawStringJustified(g, mVersionText, mWidth / 2, OptionsVersionY, FONT_PICO129, kLabelColor, TextJustify::Center);
}

// Keeps slider, label and stored volume in step with an audio session that can change while the
// panel is open. The base update runs first in either case.
void NewOptionsDialog::Update() {
    FenkDialog::Update();
    if (!mApp->GameMusicActive()) {
        // Other audio has the session: the music reads as off and is stored as 0 through the slider's report.
        mGameMusicOn = false;
        mMusicSlider->SetValue(0.0);
        return;
    }
    mApp->SuspendMusic(true);
    if (mApp->GetMusicVolume() > 0.0) {
        // A volume above zero with the knob at zero means the two have drifted apart. With 0.4
        // stored, the knob goes back to 0.4, and its report runs through SetMusicVolume like a
        // drag.
        if (mMusicSlider->GetValue() <= 0.0) {
            mGameMusicOn = true;
            mMusicSlider->SetValue(mApp->GetMusicVolume());
        }
    } else {
        mGameMusicOn = false;
    }
}

// The short height serves the menu and the seed choice, where the almanac button is hidden; other
// scenes get the tall one.
int32_t NewOptionsDialog::GetPreferredHeight(int32_t /*width*/) {
    return mFromMenu || mApp->mGameScene == GameScene::SeedChoice ? OptionsShortHeight : OptionsTallHeight;
}

// The board sees each key first, even those that then answer the dialog. Enter and Space answer as
// the closing button does, but they go straight to the framework's dialog and so pass by this
// class's ButtonDepress.
void NewOptionsDialog::KeyDown(Kavo::KeyCode key) {
    if (mApp->mBoard != nullptr) mApp->mBoard->HandleTypedCode(static_cast<int32_t>(key));
    if (key == Kavo::KeyCode::Enter || key == Kavo::KeyCode::Space) {
        Kavo::Dialog::ButtonDepress(kYesId);
    } else if (key == Kavo::KeyCode::Escape) {
        Kavo::Dialog::ButtonDepress(kNoId);
    }
}

void NewOptionsDialog::ButtonPress(int32_t /*id*/) {
    mApp->PlaySample(SOUND_GRAVEBUTTON);
}

// The base class hears each id first. The closing button's kYesId has no case below, so the base
// call is its whole handling.
void NewOptionsDialog::ButtonDepress(int32_t id) {
    FenkDialog::ButtonDepress(id);
    FenkApp* app = mApp;
    switch (id) {
        case kMainMenuId:
            if (mFromMenu) {
                // From here on only the local app pointer is used, so nothing of the panel is read
                // once it has been told to close.
                app->CloseOptionsDialog();
                app->KillGameSelector();
                app->OpenCredits();
            } else {
                Leave();
            }
            return;
        case kRestartId:
            if (mFromMenu) {
                app->CloseOptionsDialog();
                app->KillGameSelector();
                app->OpenAwardScreen(AwardType::HelpNote, false, true);
            } else if (app->mBoard != nullptr) {
                // Only puts up the question; with no board there is nothing to restart and the
                // click does nothing.
                ConfirmRestart();
            }
            return;
        case kLegalId:
            if (mFromMenu) app->OpenLegalDialog();
            return;
        case kAlmanacId:
            // The options stay open below the almanac.
            app->OpenAlmanac(-1, -1, nullptr, false);
            return;
        default:
            return;
    }
}

// Asks before leaving when the board can be saved or a survival level is offering its seeds again.
// Otherwise it goes to the menu at once, with the exit reason recorded before the return starts.
void NewOptionsDialog::Leave() {
    FenkApp* app = mApp;
    if (app->mBoard != nullptr && (app->mBoard->CanSaveGame() || InSurvivalRepick(app))) {
        app->ConfirmLeaveGame();
        return;
    }
    app->mLevelExitReason = LevelExitReason::ToMenu;
    app->ReturnToMenu(true);
}

// Shows the question with texts that fit the mode and then adjusts it. No answer is read here.
void NewOptionsDialog::ConfirmRestart() {
    const auto [header, body] = RestartTexts(*mApp);
    FenkDialog* question = mApp->DoDialog(kRestartQuestionId, true, header, body, L"", FenkDialogButtons::YesNo);
    // The question may not have been made, and then there is nothing to relabel or place.
    if (question == nullptr) return;
    if (question->mYesButton != nullptr) question->mYesButton->SetLabel(L"[RESTART_LABEL]");
    if (question->mNoButton != nullptr) question->mNoButton->SetLabel(L"[DIALOG_BUTTON_CANCEL]");
    // Sized again for the new labels, which are longer than the yes and no it was made with; the height keeps the
    // usual header gap, so the lines, centred in the room under the narrower gap, stay clear of the header.
    question->CalcSize(0, 0, 0);
    question->mSpaceAfterHeader = OptionsRestartHeaderGap;
    // Centred last, because CalcSize may have changed the size.
    mApp->Centred(question);
}

void NewOptionsDialog::CheckboxChecked(int32_t id, bool checked) {
    mApp->PlaySample(SOUND_BUTTONCLICK);
    if (id == kVibrationId && mApp->mPlayerInfo != nullptr) mApp->mPlayerInfo->vibrationOn = checked;
}

// Stores the new volume first and only then has the foley manager apply it. A knob at 0.5 stores
// 0.5 * 0.65 = 0.325; the music value is passed on unscaled.
void NewOptionsDialog::SliderValueChanged(int32_t id, double value) {
    if (id == kSoundId) {
        mApp->SetSfxVolume(value * kSfxFullTravel);
        if (mApp->mFoleyManager != nullptr) mApp->mFoleyManager->ApplyMusicVolume();
        return;
    }
    if (id == kMusicId) SetMusicVolume(value);
}

// Crossing the threshold switches the audio session: 0.3 with the game's music inactive asks for
// it, and 0.005 with it active gives it up. Other cases leave the session alone. The flag is read
// back after each request instead of being assumed, so a request that fails still shows as off.
// The volume itself is stored in every case.
void NewOptionsDialog::SetMusicVolume(double value) {
    if (value > kMusicOnThreshold && !mApp->GameMusicActive()) {
        mApp->SuspendMusic(true);
        mGameMusicOn = mApp->GameMusicActive();
        // Restarts the tune's channel if it had stopped, and leaves it paused under the panel.
        if (mApp->mBoard != nullptr && mApp->mMusic != nullptr) {
            mApp->mMusic->SetPaused(false);
            mApp->mMusic->SetPaused(true);
        }
    } else if (value < kMusicOnThreshold && mApp->GameMusicActive()) {
        mApp->SuspendMusic(false);
        mGameMusicOn = mApp->GameMusicActive();
    } else {
        mGameMusicOn = mApp->GameMusicActive();
    }
    mApp->SetMusicVolume(value);
}

// The volume has been set during the drag, so the click is heard at the new level; the music
// slider makes no sound on release.
void NewOptionsDialog::SliderReleased(int32_t id, double /*value*/) {
    if (id == kSoundId) mApp->PlaySample(SOUND_BUTTONCLICK);
}
