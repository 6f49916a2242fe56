#pragma once

#include <string>

#include "game/dialogs/FenkDialog.h"

namespace Kavo {
class DialogButton;
}

/// The lost level's dialog (17): "[GAME_OVER]", the death message, "[TRY_AGAIN]" restarting the level, and the
/// board's menu picture in the screen's top-right corner leaving for the main menu.
class GameOverDialog : public FenkDialog {
public:
    static constexpr int32_t kDialogId = 17;
    static constexpr int32_t kMenuButtonId = 1;
    static constexpr int32_t kCornerInset = 2;

    GameOverDialog(FenkApp* app, const std::wstring& message);
    ~GameOverDialog() override;

    void AddedToManager(Kavo::WidgetManager* manager) override;
    void RemovedFromManager(Kavo::WidgetManager* manager) override;
    /// The two buttons act at once, past the base's delay; keys reach the framework's release instead.
    void ButtonDepress(int32_t id) override;

    Kavo::DialogButton* mMenuButton = nullptr;  // owned
};
