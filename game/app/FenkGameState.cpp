/*
 * Answers questions about the current mode, board and player, and records won levels in the
 * profile. Most predicates compare the mode with number ranges or lists, and many need a board as
 * well, so they are false in the menus. A win flows from the profile update through the
 * achievement and trophy checks into DecideLevelEnd, which works on plain facts alone. That order
 * matters, because the update moves the adventure level and the records that the other steps read.
 * Without a player profile, the progress queries answer zero or false.
 */
#include "game/app/FenkGameState.h"

#include <algorithm>
#include <initializer_list>

#include "game/app/ChallengeDefinitions.h"
#include "game/app/LastStandLevels.h"
#include "game/app/PlayerProfile.h"
#include "game/modes/GameMusic.h"
#include "game/objects/PictureDrawer.h"
#include "game/objects/ZombieType.h"

namespace {

constexpr int32_t kNormalSurvivalGoal = 5;
constexpr int32_t kHardSurvivalGoal = 10;
constexpr int32_t kPlainGoal = 1;
constexpr int32_t kLevelsPerArea = 10;
// Seeds are numbered from 0, so this count reaches seed 48, the last upgrade. HasSeedType still
// asks the purchases for seeds 40 to 48.
constexpr int32_t kSeedsOnceFinished = 49;
constexpr int32_t kFirstUpgradeSeed = 40;
constexpr int32_t kLastUpgradeSeed = 48;
constexpr int32_t kAlmanacLevel = 14;
constexpr int32_t kShopLevel = 24;
constexpr int32_t kZenGardenLevel = 44;
constexpr int32_t kShopOpenState = 3;
/// An award coin of this type on level 24 makes its own shop notice.
constexpr int32_t kShopNoticeCoinType = 25;
constexpr int32_t kShopNoticeLevel = 24;
constexpr int32_t kLevel34NoticeLevel = 34;
/// The survival counts at which the first-win notice stays quiet.
constexpr std::array<int32_t, 2> kQuietSurvivalCounts = {8, 9};

// Compares raw mode numbers, so the lists passed in must be kept in step with the GameMode values.
bool ModeIn(GameMode mode, std::initializer_list<int32_t> modes) {
    return std::find(modes.begin(), modes.end(), ModeNumber(mode)) != modes.end();
}

/// The trophy slot of each mode, as pairs (mode, slot). Survival levels and mini-games share slots 0-5.
constexpr std::array<std::pair<int32_t, int32_t>, 25> kTrophySlots = {{
    {1, 0},   {17, 0},  {2, 1},   {29, 1},  {3, 2},   {24, 2},  {4, 3},   {45, 3}, {106, 3},
    {5, 4},   {31, 4},  {13, 5},  {16, 5},  {19, 6},  {20, 7},  {21, 8},  {22, 9}, {26, 10},
    {27, 11}, {28, 12}, {30, 13}, {32, 14}, {33, 15}, {34, 16}, {35, 17},
}};

}  // namespace

// The code words must stand in the order of the CodeWord values, because MatchTypedCode turns the
// array index straight into one. The music player gets a pointer to this object and starts with no
// music interface.
FenkGameState::FenkGameState()
    : mMusic(std::make_unique<GameMusic>(this, nullptr)), mCodeWords{
                                                              TypedCodeWord("ABABXXYYLR"),  TypedCodeWord("bristlog"),
                                                              TypedCodeWord("whiskorra"),   TypedCodeWord("glimmerbox"),
                                                              TypedCodeWord("glimmer box"), TypedCodeWord("zorbit"),
                                                              TypedCodeWord("plumbo"),      TypedCodeWord("hopsy"),
                                                              TypedCodeWord("tulipex"),     TypedCodeWord("quorvel")} {}

// Defined here because the header only forward-declares the types held by unique_ptr, and
// destroying them needs their full definitions.
FenkGameState::~FenkGameState() = default;

int32_t FenkGameState::AdventureLevel() const {
    return mPlayerInfo != nullptr ? mPlayerInfo->level : 0;
}

int32_t FenkGameState::ModeRecord(GameMode mode) const {
    const int32_t index = GetChallengeIndex(mode);
    // Records are stored from index 0 for mode number 1. A mode outside the array, or no player,
    // counts as having no wins.
    if (mPlayerInfo == nullptr || index < 0 || index >= PlayerProfile::kModeRecordCount) return 0;
    return mPlayerInfo->modeRecords[static_cast<size_t>(index)];
}

// ---- Modes --------------------------------------------------------------------------------------------------------

bool FenkGameState::HasFinishedAdventure() const {
    return mPlayerInfo != nullptr && mPlayerInfo->adventureCompletions > 0;
}
bool FenkGameState::IsFirstTimeAdventure() const {
    // The profile is tested on its own because HasFinishedAdventure is also false without one,
    // which would otherwise pass as a first run.
    return IsAdventureMode() && mPlayerInfo != nullptr && !HasFinishedAdventure();
}
bool FenkGameState::IsSurvivalNormal() const {
    return InModeRange(mGameMode, GameMode::SurvivalFirst, GameMode::SurvivalNormalLast);
}
bool FenkGameState::IsSurvivalHard() const {
    return InModeRange(mGameMode, GameMode::SurvivalHardFirst, GameMode::SurvivalHardLast);
}
bool FenkGameState::IsSurvivalEndless() const {
    return InModeRange(mGameMode, GameMode::SurvivalEndlessFirst, GameMode::SurvivalLast);
}
bool FenkGameState::IsLastStandLevelFinite() const {
    const LastStandLevel* level = GetLastStandLevel(mGameMode);
    return level != nullptr && !level->endless;
}
bool FenkGameState::IsLastStandLevelEndless() const {
    const LastStandLevel* level = GetLastStandLevel(mGameMode);
    return level != nullptr && level->endless;
}
bool FenkGameState::CanSpawnYeti() const {
    if (!HasFinishedAdventure() || IsLastStandLevelMode()) return false;
    // HasFinishedAdventure was true above, so a profile exists here. After a single completion the
    // player must reach the yeti's starting level again; from the second on, the level no longer
    // matters.
    return mPlayerInfo->adventureCompletions >= 2 ||
           mPlayerInfo->level >= GetZombieDefinition(ZombieType::ZOMBIE_YETI).startingLevel;
}
bool FenkGameState::IsMiniGameMode() const {
    // Defined by exclusion, so a mode added outside these groups counts as a mini-game until it is
    // ruled out here. The last range runs from the first vase breaker to the endless I-Zombie mode
    // and takes in whatever is numbered between them.
    return !IsAdventureMode() && !IsSurvivalMode() && !IsQuickPlayMode() &&
           !InModeRange(mGameMode, GameMode::VaseBreakerFirst, GameMode::IZombieEndless);
}
bool FenkGameState::IsScaryPotterLevel() const {
    // Unlike most level predicates here, this one does not ask for a board, so it can be true
    // before the level is built.
    return IsScaryPotterPuzzle() || ModeIn(mGameMode, {45, 106}) || IsAdventureLevel(35);
}
bool FenkGameState::IsScaryPotterPuzzle() const {
    return InModeRange(mGameMode, GameMode::VaseBreakerFirst, GameMode::VaseBreakerEndless);
}
bool FenkGameState::IsIZombieLevel() const {
    return HasBoard() && InModeRange(mGameMode, GameMode::IZombieFirst, GameMode::IZombieEndless);
}
bool FenkGameState::IsArtChallenge() const {
    return HasBoard() && ModeIn(mGameMode, {22, 36, 40});
}
bool FenkGameState::IsWhackAZombieLevel() const {
    return HasBoard() && (mGameMode == GameMode::WhackAZombie || IsAdventureLevel(15) || ModeIn(mGameMode, {86}));
}
bool FenkGameState::IsWallnutBowlingLevel() const {
    return HasBoard() && (ModeIn(mGameMode, {17, 33, 76}) || IsAdventureLevel(5));
}
bool FenkGameState::IsStormyNightLevel() const {
    return HasBoard() && (mGameMode == GameMode::StormyNight || IsAdventureLevel(40) || ModeIn(mGameMode, {111}));
}
bool FenkGameState::IsLittleTroubleLevel() const {
    return HasBoard() && (mGameMode == GameMode::LittleTrouble || IsAdventureLevel(25) || ModeIn(mGameMode, {96}));
}
bool FenkGameState::IsBungeeBlitzLevel() const {
    return HasBoard() && (mGameMode == GameMode::BungeeBlitz || IsAdventureLevel(45) || ModeIn(mGameMode, {116}));
}
bool FenkGameState::IsEndOfAreaLevel() const {
    // Levels 40 and 50 are not counted, although they also close a group of ten; they answer to
    // IsStormyNightLevel and IsFinalBossLevel.
    return HasBoard() &&
           (IsAdventureLevel(10) || IsAdventureLevel(20) || IsAdventureLevel(30) || ModeIn(mGameMode, {81, 91, 101}));
}
bool FenkGameState::IsFinalBossLevel() const {
    return HasBoard() && (mGameMode == GameMode::FinalBoss || IsAdventureLevel(kLastLevel) || ModeIn(mGameMode, {121}));
}
bool FenkGameState::IsNonWaveEndingLevel() const {
    return IsSlotMachine() || IsFinalBossLevel() || mGameMode == GameMode::Grelmish ||
           mGameMode == GameMode::GrelmishTwist || mGameMode == GameMode::IntroScene;
}
bool FenkGameState::HasFixedSeedSelection() const {
    // The listed modes and the scary potter levels hold without a board, while the whack-a-zombie
    // and squirrel tests need one.
    return ModeIn(mGameMode, {19, 31, 43, 71}) || IsWhackAZombieLevel() || IsSquirrelMode() || IsScaryPotterLevel();
}
bool FenkGameState::HasSeedPacketPickups() const {
    return mGameMode == GameMode::SeedRain || IsScaryPotterLevel();
}

// ---- Speed --------------------------------------------------------------------------------------------------------

bool FenkGameState::IsFastForward() const {
    // The switch first: it is off nearly always, and the board's objects ask on every tick.
    return mFastForward && HasBoard() && IsSurvivalMode();
}

// ---- Records, trophies, seeds ---------------------------------------------------------------------------------------

int32_t FenkGameState::GetTrophyIndexForMode(GameMode mode) {
    // The first matching pair wins. Slots are not unique: modes 1 and 17 both give 0, so the slot
    // alone does not identify a trophy.
    for (const auto& [slotMode, slot] : kTrophySlots) {
        if (slotMode == ModeNumber(mode)) return slot;
    }
    // Callers must test for this before using the slot as an index.
    return -1;
}

namespace {

/// The wins that beat a mode; 0 for the modes no count beats (endless ones).
int32_t BeatGoal(GameMode mode, bool endlessLastStand) {
    // Both groups are measured against the same mode record, 5 for normal survival and 10 for
    // hard. A mode that matches none of these tests needs a single win.
    if (InModeRange(mode, GameMode::SurvivalFirst, GameMode::SurvivalNormalLast)) return kNormalSurvivalGoal;
    if (InModeRange(mode, GameMode::SurvivalHardFirst, GameMode::SurvivalHardLast)) return kHardSurvivalGoal;
    if (InModeRange(mode, GameMode::SurvivalEndlessFirst, GameMode::SurvivalLast)) return 0;
    if (mode == GameMode::VaseBreakerEndless || mode == GameMode::IZombieEndless || endlessLastStand) return 0;
    return kPlainGoal;
}

}  // namespace

bool FenkGameState::HasBeatenChallenge(GameMode mode) const {
    const LastStandLevel* lastStand = GetLastStandLevel(mode);
    const int32_t goal = BeatGoal(mode, lastStand != nullptr && lastStand->endless);
    // The goal must be above 0, or an endless mode with an empty record would pass as 0 >= 0.
    return goal > 0 && ModeRecord(mode) >= goal;
}

bool FenkGameState::IsTrophyJustEarned(GameMode mode) const {
    if (mode == GameMode::Adventure) return false;
    const LastStandLevel* lastStand = GetLastStandLevel(mode);
    const int32_t goal = BeatGoal(mode, lastStand != nullptr && lastStand->endless);
    // Equality makes this true only while the record stands exactly on the goal. A mini-game with
    // goal 1 passes at record 1 and no longer at record 2, so a repeated win earns nothing new.
    // Ask after the win has been recorded.
    return goal > 0 && ModeRecord(mode) == goal;
}

bool FenkGameState::HasAllTrophies() const {
    if (mPlayerInfo == nullptr) return false;
    return std::all_of(mPlayerInfo->challengeTrophies.begin(), mPlayerInfo->challengeTrophies.end(),
                       [](bool won) { return won; }) &&
           std::all_of(mPlayerInfo->survivalTrophies.begin(), mPlayerInfo->survivalTrophies.end(),
                       [](bool won) { return won; });
}

int32_t FenkGameState::CountBeatenSurvivals() const {
    int32_t beaten = 0;
    // The range includes the endless survival modes, but their goal of 0 keeps them from adding to
    // the count.
    for (int32_t mode = ModeNumber(GameMode::SurvivalFirst); mode <= ModeNumber(GameMode::SurvivalLast); ++mode) {
        if (HasBeatenChallenge(static_cast<GameMode>(mode))) ++beaten;
    }
    return beaten;
}

int32_t FenkGameState::GetSeedsAvailableAtLevel(int32_t level) {
    // Levels outside 1 to 50 are pulled to the nearer end. Level 4 gives 4 - 0 = 4, level 5 gives
    // 5 - 1 = 4 again, level 6 gives 5, and level 50 gives 40.
    const int32_t clamped = std::clamp(level, 1, kLastLevel);
    // Every fifth level awards something other than a seed packet.
    return clamped - clamped / 5;
}

int32_t FenkGameState::GetSeedsAvailable() const {
    if (mPlayerInfo == nullptr) return 0;
    // Must come before the level is read: finishing the adventure sets the level back to 1, which
    // would leave the player with one seed.
    if (HasFinishedAdventure()) return kSeedsOnceFinished;
    return GetSeedsAvailableAtLevel(mPlayerInfo->level);
}

bool FenkGameState::HasSeedType(int32_t seedType) const {
    if (mPlayerInfo == nullptr) return false;
    // Upgrades are decided by purchase alone, with seed 40 at purchase slot 0 and seed 48 at slot
    // 8. Testing them first keeps the count of 49 for a finished adventure from granting them all.
    if (seedType >= kFirstUpgradeSeed && seedType <= kLastUpgradeSeed) {
        return mPlayerInfo->purchases[static_cast<size_t>(seedType - kFirstUpgradeSeed)] > 0;
    }
    return seedType < GetSeedsAvailable();
}

bool FenkGameState::CanShowStore() const {
    if (mPlayerInfo == nullptr) return false;
    // Any one of these opens the store. The level test means level 24 has been won, and the
    // finished test keeps the store open once the level has gone back to 1.
    return HasFinishedAdventure() || mPlayerInfo->progressWords[static_cast<size_t>(ProgressWord::ShopFromMenu)] != 0 ||
           mPlayerInfo->moreWaysState == kShopOpenState || mPlayerInfo->level > kShopLevel;
}
bool FenkGameState::CanShowAlmanac() const {
    return mPlayerInfo != nullptr && (HasFinishedAdventure() || mPlayerInfo->level > kAlmanacLevel);
}
bool FenkGameState::CanShowZenGarden() const {
    return mPlayerInfo != nullptr && (HasFinishedAdventure() || mPlayerInfo->level > kZenGardenLevel);
}

bool FenkGameState::HasNewAchievement() const {
    if (mPlayerInfo == nullptr) return false;
    for (size_t id = 0; id < static_cast<size_t>(kAchievementCount); ++id) {
        // An achievement stays new until its shown flag is set, which is not done here, so
        // repeated calls give the same answer.
        if (mPlayerInfo->achievementsEarned[id] && !mPlayerInfo->achievementsShown[id]) return true;
    }
    return false;
}

// ---- Last-stand levels --------------------------------------------------------------------------------------------

const LastStandLevel* FenkGameState::GetLastStandLevel(GameMode mode) const {
    // Null covers both an unloaded level table and a mode outside the range. Callers use it to
    // mean "not a last-stand level".
    if (mLastStandLevels == nullptr || !InModeRange(mode, GameMode::LastStandFirst, GameMode::LastStandLast)) {
        return nullptr;
    }
    return mLastStandLevels->Find(mode);
}

// ---- Level end ------------------------------------------------------------------------------------------------------

LevelEndDecision DecideLevelEnd(const LevelEndFacts& facts) {
    // Shared answer for a win that has no award of its own but brings a new achievement.
    const LevelEndDecision achievements{LevelEndNext::AwardScreen, AwardScreenKind::NewAchievements, true};
    if (facts.mode == GameMode::Adventure) {
        // True for levels 9, 19, 29, 39 and 49, the ones just before a tenth level.
        const bool areaEnd = facts.wonLevel % kLevelsPerArea == kLevelsPerArea - 1;
        // The last level is tested first, so it gets its own screen on a replay too.
        if (facts.wonLevel == FenkGameState::kLastLevel) {
            return {LevelEndNext::AwardScreen, AwardScreenKind::AdventureComplete, facts.newAchievement};
        }
        // On the first run, levels 1 to 49 all lead to the award screen. On a later run only the
        // area-end levels do: level 19 shows it, while level 20 goes on to the next level unless
        // there is an achievement to show.
        if ((!facts.adventureFinishedBefore && facts.wonLevel < FenkGameState::kLastLevel) || areaEnd) {
            return {LevelEndNext::AwardScreen, AwardScreenKind::LevelAward, facts.newAchievement};
        }
        if (facts.newAchievement) return achievements;
        return {LevelEndNext::NextLevel, AwardScreenKind::None, false};
    }
    // Outside the adventure a new achievement takes precedence over a trophy, so winning both at
    // once shows the achievements screen.
    if (facts.newAchievement) return achievements;
    const bool quickPlay = InModeRange(facts.mode, GameMode::QuickPlayFirst, GameMode::QuickPlayLast);
    if (!quickPlay && facts.trophyJustEarned) return {LevelEndNext::AwardScreen, AwardScreenKind::LevelAward, false};
    return {LevelEndNext::ModePage, AwardScreenKind::None, false};
}

// Call once for each win, since a second call would advance the level or raise the record again.
// The mode's progress is updated first, then the trophies that depend on it, and the profile is
// saved last.
void FenkGameState::UpdatePlayerProfileForFinishedLevel() {
    PlayerProfile* const profile = mPlayerInfo;
    if (profile == nullptr) return;
    auto word = [profile](ProgressWord index) -> int32_t& {
        return profile->progressWords[static_cast<size_t>(index)];
    };
    if (IsAdventureMode()) {
        // Read before the completion count goes up; afterwards it would be true even for the first
        // finish.
        const bool finishedBefore = HasFinishedAdventure();
        if (profile->level == kLastLevel) {
            if (!finishedBefore) word(ProgressWord::AdventureFinishedNotice) = 1;
            ++profile->adventureCompletions;
            // The adventure starts over, so from here on adventureCompletions is what tells a
            // finished player from a new one.
            profile->level = 1;
        } else {
            // Both notices compare the level just won, so they must be tested before the level is
            // raised below. They are left out once the adventure has been finished.
            if (!finishedBefore && profile->level == kLevel34NoticeLevel) word(ProgressWord::Level34Notice) = 1;
            if (!finishedBefore && profile->level == kShopNoticeLevel &&
                profile->lastAwardCoinType != kShopNoticeCoinType) {
                profile->levelShopNotice = 1;
            }
            ++profile->level;
        }
    } else if (IsSurvivalMode()) {
        // The board keeps the survival records itself as the stages fall.
    } else {
        const int32_t index = GetCurrentChallengeIndex();
        if (index >= 0 && index < PlayerProfile::kModeRecordCount) {
            int32_t& record = profile->modeRecords[static_cast<size_t>(index)];
            if (IsScaryPotterEndless() || IsIZombieEndless() || IsLastStandLevelEndless()) {
                // Endless modes keep the best streak instead of a number of wins: a record of 12
                // stays 12 after a streak of 9 and becomes 15 after a streak of 15.
                record = std::max(record, mLevelStreak);
            } else {
                // Must be taken before the increment, because an empty record is the only sign
                // that the mode was never won.
                const bool firstWin = record == 0;
                ++record;
                // The first win belongs to a mode, not to the group, so each puzzle won for the
                // first time in this range sets the word again.
                if (firstWin && InModeRange(mGameMode, GameMode::VaseBreakerFirst, static_cast<GameMode>(58))) {
                    word(ProgressWord::VaseBreakerFirstWin) = 1;
                }
                if (firstWin && InModeRange(mGameMode, GameMode::IZombieFirst, static_cast<GameMode>(68))) {
                    word(ProgressWord::IZombieFirstWin) = 1;
                }
            }
        }
    }

    const int32_t slot = GetTrophyIndexForMode(mGameMode);
    // Relies on the record already holding this win, so this step has to follow the branches
    // above. Survival depends on the board having stored its record by now.
    if (slot >= 0 && IsTrophyJustEarned(mGameMode)) {
        if (IsSurvivalMode()) {
            // The slot table runs up to 17, beyond the survival array, hence the bound check. The
            // slot picks a survival trophy here and a challenge trophy in the other branch.
            if (slot < PlayerProfile::kSurvivalTrophySlots) profile->survivalTrophies[static_cast<size_t>(slot)] = true;
            // Each trophy takes away one lock, and the count stops at 0 when none are left.
            profile->survivalLocksLeft = std::max(profile->survivalLocksLeft - 1, 0);
            // The level just won is already included, because its record has reached the goal. The
            // notice is therefore set for the first trophy and for later ones too, except when the
            // total comes to 8 or 9.
            const int32_t beaten = CountBeatenSurvivals();
            if (std::find(kQuietSurvivalCounts.begin(), kQuietSurvivalCounts.end(), beaten) ==
                kQuietSurvivalCounts.end()) {
                word(ProgressWord::SurvivalFirstWin) = 1;
            }
        } else {
            profile->challengeTrophies[static_cast<size_t>(slot)] = true;
            profile->challengeLocksLeft = std::max(profile->challengeLocksLeft - 1, 0);
        }
    }
    profile->Save();
}

LevelEndDecision FenkGameState::FinishWonLevel() {
    LevelEndFacts facts;
    facts.mode = mGameMode;
    // The level and the finished flag must be read before the update. Winning level 24 moves the
    // profile to 25, and winning level 50 moves it to 1 and adds a completion.
    facts.wonLevel = AdventureLevel();
    facts.adventureFinishedBefore = HasFinishedAdventure();
    UpdatePlayerProfileForFinishedLevel();
    // The achievement and trophy facts are read after the update instead, so they include what
    // this win has changed.
    facts.newAchievement = HasNewAchievement();
    facts.trophyJustEarned = IsTrophyJustEarned(mGameMode);
    return DecideLevelEnd(facts);
}

// Gives the same kind of answer as FinishWonLevel but works backwards from a profile that already
// holds the win. It changes nothing, so it can be asked more than once.
LevelEndDecision FenkGameState::DecideRecordedWin() const {
    LevelEndFacts facts;
    facts.mode = mGameMode;
    facts.wonLevel = AdventureLevel();
    facts.adventureFinishedBefore = HasFinishedAdventure();
    if (IsAdventureMode() && mPlayerInfo != nullptr) {
        // The record moved the adventure on by one level, from the last back to the first.
        const bool wonTheLast = facts.wonLevel == 1 && mPlayerInfo->adventureCompletions > 0;
        // A profile now at level 25 gives 24 as the level won; one at level 1 after a finish gives
        // 50.
        facts.wonLevel = wonTheLast ? kLastLevel : facts.wonLevel - 1;
        // This win added one completion, so an earlier finish needs at least two. With a count of
        // 1 this was the first finish.
        if (wonTheLast) facts.adventureFinishedBefore = mPlayerInfo->adventureCompletions > 1;
    }
    facts.newAchievement = HasNewAchievement();
    facts.trophyJustEarned = IsTrophyJustEarned(mGameMode);
    return DecideLevelEnd(facts);
}

// ---- Code words -----------------------------------------------------------------------------------------------------

CodeWord FenkGameState::MatchTypedCode(int32_t key) {
    for (int32_t i = 0; i < kCodeWordCount; ++i) {
        // The loop stops at a completed word, so the matchers after it do not receive that key.
        // Otherwise each matcher sees the key and keeps its own progress.
        if (mCodeWords[static_cast<size_t>(i)].Feed(key)) return static_cast<CodeWord>(i);
    }
    return CodeWord::None;
}

const ChallengeDefinition* FenkGameState::GetCurrentChallengeDefinition() const {
    return FindChallengeDefinition(mGameMode);
}

namespace {

/// What a page holds: the table's rows of the page, or the last-stand levels present for page 5.
template <typename Visit>
void ForEachChallengeOfPage(const FenkGameState& state, int32_t page, Visit&& visit) {
    if (page == static_cast<int32_t>(ChallengePage::LastStand)) {
        for (int32_t mode = ModeNumber(GameMode::LastStandFirst); mode <= ModeNumber(GameMode::LastStandLast); ++mode) {
            // Last-stand modes are not taken from the challenge table. Numbers in the range
            // without a loaded level are skipped, so the page is empty when no level table is
            // loaded.
            if (state.GetLastStandLevel(static_cast<GameMode>(mode)) != nullptr) visit(static_cast<GameMode>(mode));
        }
        return;
    }
    // Without this return, table rows marked as belonging to no page would be visited as if they
    // formed one.
    if (page == static_cast<int32_t>(ChallengePage::None)) return;
    for (const ChallengeDefinition& row : ChallengeDefinitionTable()) {
        if (static_cast<int32_t>(row.page) == page) visit(row.mode);
    }
}

// Fixed totals that do not follow the challenge table, so they must be looked at again when modes
// are added to or removed from these pages.
constexpr int32_t kMiniGamesListed = 22;
constexpr int32_t kVaseBreakersCounted = 18;

}  // namespace

int32_t FenkGameState::CountBeatenChallenges(int32_t page) const {
    int32_t beaten = 0;
    ForEachChallengeOfPage(*this, page, [&](GameMode mode) {
        if (HasBeatenChallenge(mode)) ++beaten;
    });
    return beaten;
}

int32_t FenkGameState::GetChallengePageLevelCount(int32_t page) const {
    int32_t count = 0;
    ForEachChallengeOfPage(*this, page, [&](GameMode) { ++count; });
    return count;
}

int32_t FenkGameState::CountBeatableChallenges(int32_t page) const {
    int32_t count = 0;
    ForEachChallengeOfPage(*this, page, [&](GameMode mode) {
        const LastStandLevel* lastStand = GetLastStandLevel(mode);
        // Uses the same goal rule as HasBeatenChallenge, so this is the highest count
        // CountBeatenChallenges can reach for the page. A page of ten modes with one endless gives
        // 9 here and 10 from GetChallengePageLevelCount.
        if (BeatGoal(mode, lastStand != nullptr && lastStand->endless) > 0) ++count;
    });
    return count;
}

int32_t FenkGameState::CountUnbeatenChallenges() const {
    // With 20 mini-games and 15 vase breakers beaten this gives 2 + 3 = 5.
    return (kMiniGamesListed - CountBeatenChallenges(static_cast<int32_t>(ChallengePage::MiniGames))) +
           (kVaseBreakersCounted - CountBeatenChallenges(static_cast<int32_t>(ChallengePage::VaseBreaker)));
}
