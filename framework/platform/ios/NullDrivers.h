#pragma once

#include <array>
#include <memory>

#include "framework/app/AppDrivers.h"

// The tablet has no gamepads, and its leaderboards and achievements go through the game service's bridge rather
// than these drivers, so all three answer as if nothing were there.

namespace Kavo {

/// A pad that is never connected: every input is at rest.
class NullGamepad final : public IGamepad {
public:
    NullGamepad(KavoAppBase* app, int index) : mApp(app), mIndex(index) {}

    bool IsConnected() override { return false; }
    int GetIndex() override { return mIndex; }
    int GetButtons() override { return 0; }
    int GetLeftStickX() override { return 0; }
    int GetLeftStickY() override { return 0; }
    int GetRightStickX() override { return 0; }
    int GetRightStickY() override { return 0; }
    int GetTriggers() override { return 0; }
    void SetRumble(int) override {}
    void SetPlayerLight(int) override {}

private:
    KavoAppBase* mApp;  // not owned
    int mIndex;
};

/// Four pads that never connect, made by `InitGamepads`.
class NullGamepadDriver final : public IGamepadDriver {
public:
    bool InitGamepads(KavoAppBase* app) override;
    IGamepad* GetGamepad(int index) override;
    void UpdateGamepads() override {}

private:
    std::array<std::unique_ptr<NullGamepad>, kMaxGamepads> mGamepads;
};

class NullLeaderboardDriver final : public ILeaderboardDriver {
public:
    /// A leaderboard page holds this many scores.
    static constexpr int kMaxScores = 100;

    bool InitLeaderboards() override { return true; }
    std::unique_ptr<ILeaderboardRequest> RequestWindow(const std::string&, int64_t, int, int, int) override {
        return nullptr;
    }
    void UpdateLeaderboards() override {}
    void SelectLeaderboard(int) override {}
    int GetScoreCount() override { return 0; }
    int GetMaxScores() override { return kMaxScores; }
    int GetPlayerRank() override { return 0; }
    int GetPlayerScore() override { return 0; }
};

class NullAchievementDriver final : public IAchievementDriver {
public:
    bool InitAchievements() override { return true; }
    void UpdateAchievements() override {}
    int GetEarnedCount() override { return 0; }
    int GetTotalCount() override { return 0; }
};

}  // namespace Kavo
