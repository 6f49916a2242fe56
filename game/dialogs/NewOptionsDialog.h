#pragma once

#include <cstdint>
#include <string>

#include "framework/widgets/CheckboxListener.h"
#include "framework/widgets/SliderListener.h"
#include "game/dialogs/FenkDialog.h"

class FenkStoneButton;
class NewFenkButton;

namespace Kavo {
class Checkbox;
class Slider;
}  // namespace Kavo

/// The options panel, dialog 2: the music and sound-effect sliders, a column of stone buttons and the closing
/// button, over its own background picture. It has two faces, chosen once: in a level the buttons open the
/// almanac, restart the level and leave it; from the main menu the same slots lead to help, credits and the legal
/// panel. The volumes belong to the application; the panel only reads and sets them.
class NewOptionsDialog : public FenkDialog, public Kavo::SliderListener, public Kavo::CheckboxListener {
public:
    static constexpr int32_t kDialogId = 2;
    static constexpr int32_t kMainMenuId = 1;  // credits from the menu
    static constexpr int32_t kRestartId = 2;   // help from the menu
    static constexpr int32_t kMusicId = 4;
    static constexpr int32_t kSoundId = 5;
    static constexpr int32_t kVibrationId = 6;
    static constexpr int32_t kAlmanacId = 9;
    static constexpr int32_t kLegalId = 11;
    /// A full sound slider: the single-precision 0.65 widened, used both ways so a full slider stores 0.65f.
    static constexpr double kSfxFullTravel = static_cast<double>(0.65f);
    /// At or below this the music counts as off; exactly this changes nothing of the audio session.
    static constexpr double kMusicOnThreshold = 0.01;

    NewOptionsDialog(FenkApp* app, bool fromMenu);
    ~NewOptionsDialog() override;

    void AddedToManager(Kavo::WidgetManager* manager) override;
    void RemovedFromManager(Kavo::WidgetManager* manager) override;
    void Update() override;
    void Draw(Kavo::Graphics* g) override;
    void Resize(int32_t x, int32_t y, int32_t width, int32_t height) override;
    using FenkDialog::Resize;
    void KeyDown(Kavo::KeyCode key) override;
    int32_t GetPreferredHeight(int32_t width) override;
    void ButtonPress(int32_t id) override;
    using FenkDialog::ButtonPress;
    void ButtonDepress(int32_t id) override;
    void CheckboxChecked(int32_t id, bool checked) override;
    void SliderValueChanged(int32_t id, double value) override;
    void SliderReleased(int32_t id, double value) override;

    Kavo::Slider* mMusicSlider;          // owned
    Kavo::Slider* mSoundSlider;          // owned
    Kavo::Checkbox* mVibrationCheckbox;  // owned; never placed on this screen
    std::wstring mVersionText;           // "version(build)"
    FenkStoneButton* mAlmanacButton;     // owned
    FenkStoneButton* mMainMenuButton;    // owned
    FenkStoneButton* mRestartButton;     // owned
    NewFenkButton* mBackButton;          // owned; id 1000
    FenkStoneButton* mLegalButton;       // owned; placed only from the menu
    bool mFromMenu;
    bool mGameMusicOn;  // the driver's own-audio flag as last seen; picks the music label

private:
    void SetMusicVolume(double value);
    void ConfirmRestart();
    void Leave();
};
