/*
 * Passes either button's press on to the application as a renewed sign-in request.
 */
#include "game/screens/menu/GameCenterRetry.h"

#include "game/app/FenkApp.h"

void GameCenterRetry::OnMessageBoxButton(int32_t /*buttonId*/) {
    mApp->AuthenticateGameCenter(true);
}
