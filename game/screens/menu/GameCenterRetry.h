#pragma once

#include "game/dialogs/FenkDialog.h"

class FenkApp;

/// Hears the main menu's refusal of the leaderboards while the player is not signed in to the game service: either
/// button of that message box asks the service to sign the player in again.
class GameCenterRetry final : public FenkMessageBoxListener {
public:
    explicit GameCenterRetry(FenkApp* app) : mApp(app) {}
    void OnMessageBoxButton(int32_t buttonId) override;

private:
    FenkApp* mApp;
};
