/*
 * Settles what follows when a level's goal is met, then runs it down tick by tick. CompleteLevel
 * picks one outcome and arms one of two counts in the board state: nextStageCountdown when another
 * stage follows, levelFadeCountdown when the level is won. UpdateLevelEndSequence drains both; at
 * zero the first lays the next stage or ends the level, while the second sets levelDone.
 * Achievements go through GrantAchievement, which keeps "earned" and "shown" apart in the profile,
 * so one can be granted now and announced later. The hooks in carry are tested before use and may
 * be empty.
 */
#include <algorithm>
#include <array>
#include <initializer_list>

#include "game/achievements/AchievementTable.h"
#include "game/app/FenkApp.h"
#include "game/app/FenkGameState.h"
#include "game/app/LastStandLevels.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/engine/StringTable.h"
#include "game/engine/Trace.h"
#include "game/modes/GameMusic.h"
#include "game/modes/challenge/Challenge.h"
#include "generated/resources/ResourceHandles.h"

// How a level ends: the choice between a won level and the next stage, the countdowns that follow, the mowers'
// cash-in and the achievements a won level earns.

namespace {

/// Ticks of the won level's fade, shorter (and black) before every tenth level.
constexpr int32_t kFadeTicks = 600;
constexpr int32_t kBlackFadeTicks = 500;
/// The fill sound plays when the fade has this many ticks left.
constexpr int32_t kFillSoundAt = 300;
// With a 600 tick fade the first mower goes when 400 ticks are left, then one each 40 ticks: 360,
// 320 and so on. In the 500 tick fade the first goes at 300, so a sixth still fits at 100.
constexpr int32_t kCashInFirstTicks = 200;
constexpr int32_t kCashInTicks = 40;
constexpr int32_t kNextStageTicks = 500;
constexpr int32_t kNextOnslaughtTicks = 100;
/// The cash-in's coin lands this far right and below the mower.
constexpr int32_t kCashInCoinOffset = 40;
/// The top of the cash-in's rising note, in semitones.
constexpr int32_t kCashInTopPitch = 6;
/// A last-stand level holds its next onslaught at this count while coins lie on the field.
constexpr int32_t kHoldForCoins = 5;
constexpr int32_t kEndlessSurvivalFlagsForAchievement = 40;
constexpr int32_t kVaseStreakForAchievement = 15;
constexpr int32_t kIZombieStreakForAchievement = 10;
/// The narrator's talks between the adventure vase level's stages.
constexpr int32_t kVaseTalkAfterFirstStage = 2700;
constexpr int32_t kVaseTalkAfterSecondStage = 2800;
constexpr int32_t kAdventureVaseLevel = 35;
constexpr int32_t kNoFungusExceptLevel = 15;

using Achievement = AchievementId;

// Modes the win achievements name.
constexpr GameMode kPoolPartyMode = static_cast<GameMode>(31);  // the fixed-seeds puzzle
constexpr GameMode kSeeingStarsMode = GameMode::ArtChallengeWallnut;
constexpr GameMode kColumnMode = static_cast<GameMode>(26);
constexpr GameMode kNutsMode = GameMode::MiniGameFirst;
constexpr GameMode kSproingMode = static_cast<GameMode>(34);
/// Night modes in which mushrooms are not the player's choice.
constexpr std::array kNoFungusExemptModes = {25, 20, 23, 45, 106};

/// The pages of the challenge list the win achievements read.
enum class ChallengePage : int32_t {
    // The numbers are handed unchanged to carry->isLastUnbeatenOfPage, so they must agree with the
    // page numbering used there.
    MiniGames = 1,
    IZombie = 2,
    VaseBreaker = 3,
    LastStand = 5,
};

// Decides two things that belong together: the length of the fade, and the silence at
// kFillSoundAt, which a 500 tick fade passes as well.
bool IsBlackFadeLevel(int32_t level) {
    return level == 9 || level == 19 || level == 29 || level == 39 || level == 49;
}

}  // namespace

// Returns whether the achievement is newly earned or still waits to be shown, not just whether it
// was granted now. Granted with announce false, it returns true on that call and on later ones
// until AnnounceAchievement marks it shown; after that it returns false. Without a profile, or
// with an id outside the slots, nothing changes and the answer is false.
bool Board::GrantAchievement(int32_t id, bool announce) {
    PlayerProfile* player = app->mPlayerInfo;
    if (player == nullptr || id < 0 || id >= PlayerProfile::kAchievementSlots) return false;
    const auto at = static_cast<size_t>(id);
    if (player->achievementsEarned[at]) return !player->achievementsShown[at];
    player->achievementsEarned[at] = true;
    if (announce) AnnounceAchievement(id);
    return true;
}

// Reads the profile without a null test, so the caller must have made sure there is one. An id at
// or past kAchievementIdCount has no title key and is announced with an empty name.
void Board::AnnounceAchievement(int32_t id) {
    app->mPlayerInfo->achievementsShown[static_cast<size_t>(id)] = true;
    const std::wstring text = ReplaceTokenWithString(
        StringTable::Translate(L"[ACHIEVEMENT_GRANTED]"), L"{ACHIEVEMENT}",
        id < kAchievementIdCount ? StringTable::Translate(AchievementTitleKey(Achievement(id))) : std::wstring());
    DisplayAdvice(text, MessageStyle::Achievement, -1);
    PlaySample(SOUND_ACHIEVEMENT);
}

// While this holds, UpdateNextStageCountdown leaves the count alone, so the next stage waits for
// the narrator to finish.
bool Board::IsVaseModeFadingOut() const {
    return app->IsScaryPotterLevel() && state.nextStageCountdown > 0 && app->mNarratorState != NarratorState::None;
}

// Stages count from 0, so stage 2 is the third and last in adventure, quick play and the
// mini-game. The endless mode has no last stage; in the remaining vase modes the first stage is
// already the last.
bool Board::IsLastVaseStage() const {
    if (!app->IsScaryPotterLevel()) return false;
    const GameMode mode = app->mGameMode;
    if (IsAdventureOrQuickPlay() || mode == GameMode::VaseBreakerMiniGame) return SurvivalStage() == 2;
    return mode != GameMode::VaseBreakerEndless;
}

void Board::RecordEndlessStreak() {
    const GameMode mode = app->mGameMode;
    if (mode != GameMode::VaseBreakerEndless && mode != GameMode::IZombieEndless) return;
    PlayerProfile* player = app->mPlayerInfo;
    if (player == nullptr) return;
    // Records are indexed by mode number less one. Stages count from 0, so finishing stage 4 makes
    // a streak of 5; an older record of 7 would stay.
    int32_t& record = player->modeRecords[static_cast<size_t>(ModeNumber(mode) - 1)];
    record = std::max(record, SurvivalStage() + 1);
    SaveProfile();
}

void Board::SaveProfile() {
    if (carry->saveProfile) carry->saveProfile();
}

// Chooses the outcome by testing the modes in a fixed order: vase stages, endless I, Zombie,
// onslaughts, survival stages, and last a plain win. Outside the playing scene there is nothing to
// count down, so the level is done at once with an award record of 0.
void Board::CompleteLevel() {
    state.butterCountdown = 0;
    if (app->mGameScene != GameScene::Playing) {
        ClearCursorAndRelease();
        carry->awardRecord = 0;
        state.levelDone = true;
        return;
    }
    const GameMode mode = app->mGameMode;
    const bool vaseStagesLeft = app->IsScaryPotterLevel() && !IsLastVaseStage();
    // The music stops and the win jingle plays when no further stage follows; otherwise the tune
    // has to carry on into the next one. The grand fanfare is kept for the last adventure level,
    // or for when a single challenge is left unbeaten.
    if (!vaseStagesLeft && !HasNextSurvivalStage() && !HasNextOnslaught() && mode != GameMode::IZombieEndless) {
        if (app->mMusic != nullptr) app->mMusic->StopMusic();
        const bool finale = (mode == GameMode::Adventure && state.level == kLastAdventureLevel) ||
                            (carry->countUnbeatenChallenges && carry->countUnbeatenChallenges() == 1);
        PlayFoley(finale ? Foley::Finalfanfare : Foley::LevelWon);
    }
    auto streakAdvice = [&](const wchar_t* key) {
        DisplayAdvice(ReplaceTokenWithInt(StringTable::Translate(key), L"{STREAK}", SurvivalStage() + 1),
                      MessageStyle::HintLowLong, -1);
    };

    if (mode == GameMode::VaseBreakerEndless) {
        state.levelAwarded = true;
        state.nextStageCountdown = kNextStageTicks;
        RecordEndlessStreak();
        ClearAdvice(-1);
        streakAdvice(L"[ADVICE_MORE_SCARY_POTS]");
    } else if (vaseStagesLeft && app->IsAdventureMode() && state.level == kAdventureVaseLevel) {
        // No streak line here: the narrator speaks instead, once the count has dropped from 500 to
        // 300.
        state.nextStageCountdown = kNextStageTicks;
        ClearAdvice(-1);
    } else if (vaseStagesLeft) {
        state.levelAwarded = true;
        state.nextStageCountdown = kNextStageTicks;
        streakAdvice(L"[ADVICE_3_IN_A_ROW]");
    } else if (mode == GameMode::IZombieEndless) {
        state.nextStageCountdown = kNextStageTicks;
        streakAdvice(L"[ADVICE_MORE_IZOMBIE]");
    } else if (HasNextOnslaught()) {
        CompleteOnslaught();
    } else if (HasNextSurvivalStage()) {
        CompleteSurvivalStage();
    } else {
        WinLevel();
    }
}

// The countdown and the challenge's own bookkeeping come first, since they apply to each
// last-stand level. What follows concerns the endless one, and needs both its level data and a
// profile.
void Board::CompleteOnslaught() {
    state.nextStageCountdown = kNextOnslaughtTicks;
    challenge->LastStandStageWon();
    if (!app->IsLastStandLevelEndless()) return;
    const LastStandLevel* level = LastStand();
    PlayerProfile* player = app->mPlayerInfo;
    if (level == nullptr || player == nullptr) return;
    const int32_t flags = GetSurvivalFlagsCompleted();
    const auto id = static_cast<size_t>(Achievement::LastStandEndlessFlags);
    if (!player->achievementsEarned[id] && flags >= level->flagGoal) {
        // Granted silently and then announced by hand, so the banner goes up in the middle of play
        // instead of waiting for the level's end.
        GrantAchievement(static_cast<int32_t>(id), false);
        AnnounceAchievement(static_cast<int32_t>(id));
    }
    player->modeRecords[static_cast<size_t>(ModeNumber(app->mGameMode) - 1)] = flags;
    SaveProfile();
}

void Board::CompleteSurvivalStage() {
    state.nextStageCountdown = kNextStageTicks;
    const int32_t flags = GetSurvivalFlagsCompleted();
    PlayerProfile* player = app->mPlayerInfo;
    const auto id = static_cast<size_t>(Achievement::AliveAndPlanting);
    if (player != nullptr && !player->achievementsEarned[id] && app->IsSurvivalEndless() &&
        flags >= kEndlessSurvivalFlagsForAchievement) {
        GrantAchievement(static_cast<int32_t>(id), false);
        // Marked as shown here because this achievement has its own advice text;
        // AnnounceAchievement would put up the general banner instead.
        player->achievementsShown[id] = true;
        DisplayAdvice(L"[ADVICE_MORE_RIVUVOV_ALIVE_AND_PLANTING]", MessageStyle::HintLowLong, -1);
        PlaySample(SOUND_ACHIEVEMENT);
    } else {
        DisplayAdvice(L"[ADVICE_MORE_RIVUVOV]", MessageStyle::HintLowLong, -1);
        if (app->mMusic != nullptr) app->mMusic->FadeOut(kNextStageTicks);
        PlaySample(SOUND_HUGE_WAVE);
    }
    // Caps each ice countdown at the length of the break: 1200 becomes 500, while 80 stays 80.
    for (int32_t& countdown : state.iceCountdown) countdown = std::min(countdown, kNextStageTicks);
}

void Board::WinLevel() {
    ClearCursorAndRelease();
    // The idle mowers must be counted now, because the cash-in during the fade removes them one by
    // one.
    carry->awardRecord = CountIdleFenkMowers();
    state.levelFadeCountdown = IsBlackFadeLevel(state.level) ? kBlackFadeTicks : kFadeTicks;
    if (CanDropCoins()) state.mowerCashInCountdown = kCashInFirstTicks;
    for (Coin& coin : coins.Live()) coin.TryAutoCollect();
}

void Board::UpdateLevelEndSequence() {
    if (state.nextStageCountdown > 0) UpdateNextStageCountdown();
    // A fade of 0 still counts as running, so a board with no fade needs a negative count. The
    // tick after the fade ends takes it to -1.
    if (state.levelFadeCountdown >= 0) UpdateLevelFade();
}

void Board::UpdateNextStageCountdown() {
    int32_t& countdown = state.nextStageCountdown;
    const GameMode mode = app->mGameMode;
    const bool adventureVases = app->IsScaryPotterLevel() && app->IsAdventureMode();
    if (!IsVaseModeFadingOut()) {
        --countdown;
        // At 300 the adventure's vase level brings on the narrator, whose talk lays the next stage, and the board
        // is cleared for it.
        if (adventureVases && countdown == 300) {
            if (auto* fenk = dynamic_cast<FenkApp*>(app)) {
                fenk->NarratorEnter();
                fenk->NarratorTalkIndex(challenge->stageCount == 0 ? kVaseTalkAfterFirstStage
                                                                   : kVaseTalkAfterSecondStage);
            }
            challenge->ClearBoardForNextStage();
            // The jump from 300 to 100 shortens the wait that remains after the talk, and keeps
            // the test for 300 from matching twice.
            countdown = 100;
        }
        // Undoes the decrement made above: with coins on the field the count goes from 5 to 4 and
        // back to 5. Once the last coin is gone it runs on to 0.
        if (app->IsLastStandLevelMode() && coins.LiveCount() > 0 && countdown < kHoldForCoins) ++countdown;
    }
    // Saves one tick before the change, while the finished stage is still in place.
    if (countdown == 1 && (app->IsSurvivalMode() || app->IsLastStandLevelMode()) && carry->saveLevel)
        carry->saveLevel(false);
    if (countdown != 0) return;

    PlayerProfile* player = app->mPlayerInfo;
    auto record = [&] {
        return player != nullptr ? player->modeRecords[static_cast<size_t>(ModeNumber(mode) - 1)] : 0;
    };
    // The narrator's talk lays this level's next stage, so nothing is left to do at zero.
    if (adventureVases) return;
    if (app->IsScaryPotterLevel() && !IsLastVaseStage()) {
        challenge->ClearBoardForNextStage();
        challenge->ScaryPotterSetUpStage();
        // CompleteLevel raised the record when the countdown began, so finishing stage 14, the
        // fifteenth, is enough to earn the achievement here.
        if (mode == GameMode::VaseBreakerEndless && record() >= kVaseStreakForAchievement)
            GrantAchievement(static_cast<int32_t>(Achievement::ChinaShop), true);
    } else if (mode == GameMode::IZombieEndless) {
        challenge->ClearBoardForNextStage();
        challenge->IRivuvoVetUpLevel();
        if (record() >= kIZombieStreakForAchievement)
            GrantAchievement(static_cast<int32_t>(Achievement::BetterOffDead), true);
    } else if (app->IsLastStandLevelEndless()) {
        // The endless level is tested first because it keeps its advice on screen, which the next
        // branch clears.
        challenge->LastStandNextStage();
    } else if (app->IsLastStandLevelMode()) {
        challenge->LastStandNextStage();
        ClearAdvice(-1);
    } else if (mode == GameMode::LastStand) {
        ClearAdvice(-1);
    } else {
        state.levelDone = true;
        RemoveHypnotisedRivuvovOffScreen();
    }
}

void Board::UpdateLevelFade() {
    int32_t& fade = state.levelFadeCountdown;
    --fade;
    if (fade == 0) {
        state.levelDone = true;
        return;
    }
    if (fade == kFillSoundAt && !HasNextSurvivalStage() && !IsBlackFadeLevel(state.level)) PlaySample(SOUND_LIGHTFILL);

    // While the count is above zero the mowers wait; the tick that brings it to zero falls through
    // and cashes one in.
    if (state.mowerCashInCountdown > 0) {
        --state.mowerCashInCountdown;
        if (state.mowerCashInCountdown > 0) return;
    }
    if (!CanDropCoins() || HasNextSurvivalStage()) return;
    // Armed again before the search, so the gap holds whether or not an idle mower is found.
    state.mowerCashInCountdown = kCashInTicks;
    FenkMower* mower = GetLowestIdleFenkMower();
    if (mower == nullptr) return;
    AddCoin(static_cast<int32_t>(mower->posX) + kCashInCoinOffset,
            static_cast<int32_t>(mower->posY) + kCashInCoinOffset, CoinType::Gold, CoinMotion::Collect);
    // The mower being cashed in is still counted, as Die comes last. With five left the notes are
    // 1, 2, 3, 4 and 5; six or more start at 0.
    const int32_t pitch = std::clamp(kCashInTopPitch - CountIdleFenkMowers(), 0, kCashInTopPitch);
    if (!carry->playSamplePitched || !carry->playSamplePitched(SOUND_POINTS, pitch))
        TraceLog::Printf("UpdateLevelEndSequence: Failed to acquire a sound instance :%d", __LINE__);
    mower->Die();
}

// Grants silently what the finished level has earned and returns true if at least one of those
// achievements is still to be shown. Several can be earned by one win.
bool Board::CheckWinAchievements() {
    PlayerProfile* player = app->mPlayerInfo;
    if (player == nullptr) return false;
    bool waiting = false;
    // The call stands to the left of the || on purpose: the other way round, a waiting achievement
    // would short-circuit the test and later ones would not be granted.
    auto grant = [&](Achievement id) { waiting = GrantAchievement(static_cast<int32_t>(id), false) || waiting; };
    auto lastOfPage = [&](ChallengePage page) {
        // The mode's own record must still be 0, so this has to run before the win is written to
        // the profile.
        return carry->isLastUnbeatenOfPage && carry->isLastUnbeatenOfPage(static_cast<int32_t>(page)) &&
               player->modeRecords[static_cast<size_t>(ModeNumber(app->mGameMode) - 1)] == 0;
    };
    const GameMode mode = app->mGameMode;
    const int32_t level = state.level;
    const BoardState& s = state;

    // Stands before the early return below, so that the modes which skip the planting checks can
    // still complete the page.
    if (app->IsMiniGameMode() && lastOfPage(ChallengePage::MiniGames)) grant(Achievement::BeyondGrave);
    if (app->IsWhackAZombieLevel() || app->IsWallnutBowlingLevel() || mode == GameMode::Divadorazivu ||
        mode == kSeeingStarsMode)
        return waiting;
    if (mode == GameMode::Adventure && level == kLastAdventureLevel)
        grant(player->adventureCompletions >= 1 ? Achievement::SecondOpinion : Achievement::HomeSecurity);
    if (state.background == static_cast<int32_t>(BackgroundType::Pool) && mode != kPoolPartyMode) {
        if (!s.peaPlantPlanted) grant(Achievement::DontPeaInPool);
    } else if (StageHasRoof() && !HasNoShovel()) {
        if (!s.catapultPlanted) grant(Achievement::Grounded);
    }
    if (StageHasFog() && level > 36 && level != kLastAdventureLevel && !s.achievementFlagA)
        grant(Achievement::SurviveInDark);
    // Night asks for a win without mushrooms, day for one with nothing else. Level 15 counts for
    // neither.
    if (StageIsNight()) {
        const bool exempt = std::ranges::find(kNoFungusExemptModes, ModeNumber(mode)) != kNoFungusExemptModes.end();
        if (!s.mushroomPlanted && !exempt && !app->IsIZombieLevel() && !app->IsScaryPotterPuzzle() &&
            level != kNoFungusExceptLevel)
            grant(Achievement::NoFungusAmongUs);
    } else if (s.mushroomsOnly && level != kNoFungusExceptLevel) {
        grant(Achievement::GoodMorning);
    }
    if (s.achievementFlagG && level != kNoFungusExceptLevel && !app->IsIZombieLevel())
        grant(Achievement::JudgementNight);
    if (StageHasPool() && !s.achievementFlagC && mode != kPoolPartyMode) grant(Achievement::PoolsClosed);
    if (mode == GameMode::LastStand && s.sun >= 2000) grant(Achievement::Sol);
    if (mode == kColumnMode && !s.achievementFlagD) grant(Achievement::ChilliFree);
    if (mode == kNutsMode && !s.achievementFlagB) grant(Achievement::WallNutAttack);
    if (mode == kSproingMode && !s.achievementFlagE && !s.achievementFlagF) grant(Achievement::Sproing);
    if (app->IsIZombiePuzzle() && lastOfPage(ChallengePage::IZombie)) grant(Achievement::IWin);
    if (mode == GameMode::IZombieFirst && s.sun >= 1000) grant(Achievement::SunDontShine);
    if (app->IsScaryPotterLevel() && lastOfPage(ChallengePage::VaseBreaker)) grant(Achievement::IVasebreaker);
    if (app->IsLastStandLevelMode() && lastOfPage(ChallengePage::LastStand)) grant(Achievement::LastStandCompleted);
    return waiting;
}
