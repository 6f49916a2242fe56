/*
 * Hands out gamepad, leaderboard and achievement drivers with nothing behind them; each factory
 * returns a raw pointer from new, which the caller must see deleted.
 */
#include "framework/platform/ios/NullDrivers.h"

namespace Kavo {

bool NullGamepadDriver::InitGamepads(KavoAppBase* app) {
    for (int index = 0; index < kMaxGamepads; ++index) mGamepads[index] = std::make_unique<NullGamepad>(app, index);
    return true;
}

IGamepad* NullGamepadDriver::GetGamepad(int index) {
    // A valid index also gives null until InitGamepads has filled the array.
    if (index < 0 || index >= kMaxGamepads) return nullptr;
    return mGamepads[index].get();
}

IGamepadDriver* CreateGamepadDriver() {
    return new NullGamepadDriver();
}

ILeaderboardDriver* CreateLeaderboardDriver() {
    return new NullLeaderboardDriver();
}

IAchievementDriver* CreateAchievementDriver() {
    return new NullAchievementDriver();
}

}  // namespace Kavo
