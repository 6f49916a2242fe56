#pragma once

#include <cstdint>
#include <string>

namespace Kavo::GameCenterBridge {

/// The game's only road to the game service. Main thread. Narrow strings are ASCII ids and categories; wide
/// strings are texts shown to the player.
bool GameCenterIsAvailable();
bool GameCenterIsAuthenticated();
void GameCenterAuthenticate(const std::string& category);
/// The tracker's stored result of the last sign-in (1 success, else its error code); 0 while unavailable.
int GameCenterGetAuthStatus();
void GameCenterClearAuthError();
void GameCenterReportAchievement(const std::string& identifier);
void GameCenterReportScore(int32_t score, const std::string& category);
bool GameCenterAchievementsLoaded();
void GameCenterMarkAchievementsSynced();
int GameCenterGetNumLoadedScores();
std::wstring GameCenterGetScoreString(const std::string& category, int row, int kind);
int64_t GameCenterGetScoreValue(const std::string& category, int row, int kind);
int GameCenterGetLocalPlayerIndex(const std::string& category);
/// True while the back end is the local store, which needs no network; else the device's answer.
bool DeviceConnectedToNetwork();
int DeviceGetModelNumber();

/// The player this machine reports for: identifier and alias; an empty identifier for none.
void GameCenterSetLocalPlayer(const std::string& identifier, const std::wstring& alias);
/// Drops a deleted player's record from the service.
void GameCenterRemovePlayer(const std::string& identifier);
/// Names a category for the service's own views; `lowestFirst` for times.
void GameCenterDescribeCategory(const std::string& category, const std::wstring& title, bool lowestFirst);
/// Shows the service's own view of the category (empty for every category) over the stopped game.
void GameCenterShowLeaderboard(const std::wstring& category);
/// A text of the service (UTF-8) as the game's wide text; a byte that starts no valid sequence shows as U+FFFD.
std::wstring WidenServiceText(const std::string& text);
/// Writes the service's pending changes now (the application leaves or goes to the background).
void GameCenterFlush();

}  // namespace Kavo::GameCenterBridge
