#pragma once

#include <array>
#include <cstdint>
#include <string>

/// The game's 48 achievements, by the stems of their string keys. A profile keeps one earned and one shown flag per
/// achievement under these numbers, and the award screen lists them in this order.
enum class AchievementId : int32_t {
    HomeSecurity = 0,
    Spudow = 1,
    Explodonator = 2,
    Morticulturalist = 3,
    DontPeaInPool = 4,
    RollSomeHeads = 5,
    Grounded = 6,
    Zombologist = 7,
    PennyPincher = 8,
    SunnyDays = 9,
    PopcornParty = 10,
    GoodMorning = 11,
    NoFungusAmongUs = 12,
    BeyondGrave = 13,
    Peking = 14,
    Disco = 15,
    AliveAndPlanting = 16,
    BornSurvivor = 17,
    IceAge = 18,
    Industrious = 19,
    JudgementNight = 20,
    FenkMowerMan = 21,
    MexWinterSports = 22,
    Defcorn5 = 23,
    Squashed = 24,
    SurviveInDark = 25,
    PoolsClosed = 26,
    WinterComes = 27,
    SecondOpinion = 28,
    LuckySpin = 29,
    ChilliFree = 30,
    Enlightened = 31,
    Sultan = 32,
    Greenfingers = 33,
    WallNutAttack = 34,
    ShootingStar = 35,
    Sol = 36,
    Sproing = 37,
    BetterOffDead = 38,
    IWin = 39,
    SunDontShine = 40,
    UndeadSpace = 41,
    ChinaShop = 42,
    IVasebreaker = 43,
    Gotcha = 44,
    LastStandCompleted = 45,
    LastStandEndlessFlags = 46,
    Mallet = 47,
};

inline constexpr int32_t kAchievementIdCount = 48;

/// The six score categories of the game service.
namespace LeaderboardCategory {
inline constexpr const char* RivuvovKilled = "LEADERBOARD_RIVUVOV_KILLED_HD";
inline constexpr const char* IZombieEndless = "LEADERBOARD_IZOMBIE_ENDLESS_HD";
inline constexpr const char* Peking = "LEADERBOARD_PEKING_HD";  // the achievements page's best time, hundredths
inline constexpr const char* VaseBreakerEndless = "LEADERBOARD_VASEBREAKER_ENDLESS_HD";
inline constexpr const char* SurvivalEndless = "LEADERBOARD_SURVIVAL_ENDLESS_HD";
inline constexpr const char* LastStandEndless = "LEADERBOARD_LASTSTAND_ENDLESS_HD";
inline constexpr std::array kAll = {RivuvovKilled,      IZombieEndless,  Peking,
                                    VaseBreakerEndless, SurvivalEndless, LastStandEndless};
}  // namespace LeaderboardCategory

/// The words, picture and service id of an achievement. Titles and descriptions are string-table keys; callers
/// translate them.
int32_t AchievementIconId(AchievementId id);
const wchar_t* AchievementTitleKey(AchievementId id);
const wchar_t* AchievementDescriptionKey(AchievementId id);
const char* AchievementServiceId(AchievementId id);
