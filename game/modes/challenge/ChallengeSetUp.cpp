/*
 * Prepares a level in two parts: InitLevel puts preset seeds, plants and stage pieces in place,
 * and StartLevel sets the first wave's countdown, the opening advice and the modes' starting
 * objects. Both run through a list of separate mode checks, so several can apply to one level and
 * a later one overwrites what an earlier one set. They share the challenge state and its counter,
 * the conveyor counter and the board's wave countdown. The helpers below them place plants,
 * portals, squirrels and snorkel zombies, and reset the mallet's tutorial.
 */
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "game/app/FenkGameState.h"
#include "game/app/LastStandLevels.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/board/GridItem.h"
#include "game/board/MessageWidget.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/Picks.h"
#include "game/engine/StringTable.h"
#include "game/garden/ZenGarden.h"
#include "game/modes/bank/SeedBank.h"
#include "game/modes/challenge/Challenge.h"
#include "game/objects/Zombie.h"

namespace {

using enum SeedType;

constexpr int32_t kRainStateCounter = 100;
constexpr int32_t kStormSetUpCounter = 150;
constexpr int32_t kStormStartCounter = 400;
constexpr int32_t kPresetBeltCounter = 1000;
constexpr int32_t kFirstWaveSoon = 200;
constexpr int32_t kEndOfAreaFirstWave = 100;
constexpr int32_t kBowlingBeltCounter = 400;
constexpr int32_t kColumnStartWave = 9;
constexpr int32_t kColumnFirstWave = 2400;
constexpr int32_t kBalloonAndBobsledFirstWave = 4500;
constexpr int32_t kPogoFirstWave = 5500;
constexpr int32_t kGrelmishStateCounter = 1500;
constexpr int32_t kPortalRelocateCounter = 9000;
constexpr int32_t kPortalRenderLayer = 307000;
constexpr int32_t kSquirrelRenderLayer = 301000;
constexpr int32_t kSquirrelHidden = 7;
constexpr int32_t kNormalSurvivalFlags = 5;
constexpr int32_t kHardSurvivalFlags = 10;
constexpr int32_t kSurvivalAdvice = 63;
constexpr int32_t kDivadorazivuAdvice = 50;
// The profile's tutorial step and the board's tutorial state are both compared with the last two
// of these values; the first is only written to the profile.
constexpr int32_t kMalletTutorialFirst = 31;
constexpr int32_t kMalletTutorialUse = 32;
constexpr int32_t kMalletTutorialMiddle = 33;
/// The profile's purchase slot that holds the mallet stock.
constexpr size_t kMalletStockPurchase = 39;
constexpr int32_t kWaterRow = 2;  // RowKind of the pool's lanes

// Seeds go on the belt in the listed order, and one listed twice is added twice.
constexpr std::array<SeedType, 4> kFinalBossBelt = {CABBAGEPULT, JALAPENO, CABBAGEPULT, ICESHROOM};
constexpr std::array<SeedType, 6> kColumnBelt = {POTATOMINE,   TALLNUT,        MELONPULT,
                                                 MAGNETSHROOM, INSTANT_COFFEE, MELONPULT};
constexpr std::array<SeedType, 2> kInvisighoulBelt = {PEASHOOTER, ICESHROOM};

/// The peashooters of the adventure's fifth level, the first time through (column, row).
constexpr std::array<std::array<int32_t, 2>, 3> kPresetPeashooters = {{{5, 1}, {7, 2}, {6, 3}}};
// Rows 2 and 3 get no cannon.
constexpr std::array<int32_t, 4> kCobCannonRows = {0, 1, 4, 5};

// One portal of the opening layout: its kind and the cell it opens in.
struct PortalPlace {
    GridItemType type;
    int32_t column;
    int32_t row;
};
// Two portals of each kind, one in column 2 and one in column 9, and no two in the same row.
constexpr std::array<PortalPlace, 4> kPortals = {{
    {GridItemType::PortalSquare, 2, 0},
    {GridItemType::PortalSquare, 9, 1},
    {GridItemType::PortalCircle, 9, 3},
    {GridItemType::PortalCircle, 2, 4},
}};

// Puts the number into the advice text's {FLAGS} token.
std::wstring WithFlags(int32_t flags) {
    return ReplaceTokenWithInt(L"[ADVICE_SURVIVE_FLAGS]", L"{FLAGS}", flags);
}

// Sets the running countdown and its recorded start together. StartLevel's direct writes to
// zombieCountdown change the first and leave the start value as it was.
void SetFirstWave(Board& board, int32_t countdown) {
    board.state.zombieCountdown = countdown;
    board.state.zombieCountdownStart = countdown;
}

}  // namespace

// Runs the setup of each mode that matches. The checks are not exclusive, so a new one must allow
// for what the others have already set.
void Challenge::InitLevel() {
    const int32_t mode = ModeNumber(app->mGameMode);
    if (mode == ModeNumber(GameMode::ItsRainingSeeds)) {
        challengeStateCounter = kRainStateCounter;
        board->PlayFoley(Foley::Rain);
    }
    if (app->IsStormyNightLevel()) {
        // This state and its 150 ticks hold until StartLevel replaces them with StormFlash1 and
        // 400.
        challengeState = ChallengeState::StormFlash2;
        challengeStateCounter = kStormSetUpCounter;
        board->PlayFoley(Foley::Rain);
    }
    if (app->IsFinalBossLevel()) {
        for (SeedType seed : kFinalBossBelt) board->seedBank->AddConveyorSeed(seed);
        conveyorCounter = kPresetBeltCounter;
    }
    if (mode == ModeNumber(GameMode::ColumnAsYouSeeEm)) {
        for (SeedType seed : kColumnBelt) board->seedBank->AddConveyorSeed(seed);
        conveyorCounter = kPresetBeltCounter;
    }
    if (mode == ModeNumber(GameMode::Invisighoul)) {
        for (SeedType seed : kInvisighoulBelt) board->seedBank->AddConveyorSeed(seed);
        conveyorCounter = kPresetBeltCounter;
    }
    if (app->IsIZombieLevel()) IRivuvoVetUpLevel();
    if (app->IsScaryPotterLevel()) ScaryPotterSetUpStage();
    if (mode == ModeNumber(GameMode::ButteredPopcorn)) {
        PlantCornerCobCannons();
        board->state.butterCountdown = 1;
    }
    // Needs both the first adventure and level 5, so a replay of the level starts without these
    // plants.
    if (app->IsFirstTimeAdventure() && board->state.level == 5) {
        for (const auto& [column, row] : kPresetPeashooters) board->NewPlant(column, row, PEASHOOTER, None);
    }
    if (mode == ModeNumber(GameMode::GrelmishTwist)) {
        // -1 marks no selection; TouchUp turns no block while it stands.
        selectedCellX = -1;
        selectedCellY = -1;
    }
    if (mode == ModeNumber(GameMode::ZenGarden)) {
        if (ZenGarden* garden = app->GetZenGarden()) garden->EnterGarden(false);
    }
}

// The order of the checks matters, since many write the same fields: a level that is both stormy
// and an end of area gets a first wave at 200, then 100 from the later check.
void Challenge::StartLevel() {
    const int32_t mode = ModeNumber(app->mGameMode);
    BoardState& s = board->state;
    if (app->IsWhackAZombieLevel()) SetFirstWave(*board, kFirstWaveSoon);
    if (app->IsStormyNightLevel()) {
        challengeState = ChallengeState::StormFlash1;
        challengeStateCounter = kStormStartCounter;
    }
    if (mode == ModeNumber(GameMode::BobsledBonanza)) {
        for (int32_t row = 0; row < kGridRows; ++row) {
            // Pool lanes get no ice.
            if (s.rowKind[static_cast<size_t>(row)] == kWaterRow) continue;
            s.iceX[static_cast<size_t>(row)] = kIceTrailPresetX;
            // The largest int32_t, 2147483647, keeps the preset ice from running out in any
            // realistic game.
            s.iceCountdown[static_cast<size_t>(row)] = std::numeric_limits<int32_t>::max();
        }
    }
    if (app->IsWallnutBowlingLevel()) {
        SetFirstWave(*board, kFirstWaveSoon);
        board->seedBank->AddConveyorSeed(WALLNUT);
        conveyorCounter = kBowlingBeltCounter;
        bowlingLineVisible = true;
    }
    if (mode == ModeNumber(GameMode::CanYouDigIt) || mode == ModeNumber(GameMode::Squirrel)) PlantWallnutField();
    if (app->IsScaryPotterLevel()) ScaryPotterShovelAdvice();
    // The belt's counter gets the same 200 as the first wave.
    if (app->IsLittleTroubleLevel() || app->IsStormyNightLevel() || app->IsBungeeBlitzLevel() ||
        mode == ModeNumber(GameMode::Invisighoul)) {
        SetFirstWave(*board, kFirstWaveSoon);
        conveyorCounter = kFirstWaveSoon;
    }
    // Later stages of a survival run neither repeat this advice nor clear the mallet fields, so
    // hits and timers carry over.
    if (app->IsSurvivalMode() && stageCount == 0) {
        if (app->IsSurvivalNormal()) {
            board->DisplayAdvice(WithFlags(kNormalSurvivalFlags), MessageStyle::HintFast, kSurvivalAdvice);
        } else if (app->IsSurvivalHard()) {
            board->DisplayAdvice(WithFlags(kHardSurvivalFlags), MessageStyle::HintFast, kSurvivalAdvice);
        } else {
            board->DisplayAdvice(L"[ADVICE_SURVIVE_ENDLESS]", MessageStyle::HintFast, kSurvivalAdvice);
        }
        malletPhase = malletHits = malletTimer = malletCooldown = 0;
    }
    const LastStandLevel* lastStand = app->GetLastStandLevel();
    if (lastStand != nullptr && stageCount == 0) {
        if (app->IsLastStandLevelFinite()) {
            // The total is over all stages: 2 flags in each of 5 stages announces 10.
            board->DisplayAdvice(WithFlags(lastStand->flags * lastStand->stages), MessageStyle::HintLow,
                                 kSurvivalAdvice);
        } else {
            board->DisplayAdvice(L"[ADVICE_SURVIVE_ENDLESS]", MessageStyle::HintLow, kSurvivalAdvice);
        }
    }
    if (mode == ModeNumber(GameMode::LastStand) && stageCount == 0) {
        board->DisplayAdvice(WithFlags(kNormalSurvivalFlags), MessageStyle::HintLow, kSurvivalAdvice);
    }
    if (mode == ModeNumber(GameMode::ArtChallengeWallnut)) {
        board->DisplayAdvice(L"[ADVICE_FILL_IN_WALLNUTS]", MessageStyle::HintFast, -1);
    } else if (mode == ModeNumber(GameMode::ArtChallengeSunflower)) {
        board->DisplayAdvice(L"[ADVICE_FILL_IN_SPACES]", MessageStyle::HintFast, -1);
    } else if (mode == ModeNumber(GameMode::SeeingStars)) {
        board->DisplayAdvice(L"[ADVICE_FILL_IN_STARFRUIT]", MessageStyle::HintFast, -1);
    }
    if (app->IsSlotMachine()) board->SetTutorialState(static_cast<int32_t>(TutorialState::SlotMachinePull));
    if (mode == ModeNumber(GameMode::Grelmish) || mode == ModeNumber(GameMode::GrelmishTwist)) {
        // The wave countdown and state counter are set before the first deal, and the crater
        // packet is updated once the plants have been dealt.
        SetFirstWave(*board, kFirstWaveSoon);
        challengeStateCounter = kGrelmishStateCounter;
        GrelmishFirstDeal();
        GrelmishUpdateCraterPacket();
        board->DisplayAdvice(mode == ModeNumber(GameMode::Grelmish) ? L"[ADVICE_GRELMISH_DRAG_TO_MATCH_3]"
                                                                    : L"[ADVICE_GRELMISH_TWIST_TO_MATCH_3]",
                             MessageStyle::HintFast, -1);
    }
    // Here the belt's counter stays at 200 although the wave comes at 100.
    if (app->IsEndOfAreaLevel()) {
        SetFirstWave(*board, kEndOfAreaFirstWave);
        conveyorCounter = kFirstWaveSoon;
    }
    if (mode == ModeNumber(GameMode::PortalCombat)) PortalCombatStart();
    if (mode == ModeNumber(GameMode::ColumnAsYouSeeEm)) {
        // The level opens at wave 9 instead of the beginning, with 2400 on the countdown.
        s.currentWave = kColumnStartWave;
        s.zombieCountdown = kColumnFirstWave;
    }
    if (mode == ModeNumber(GameMode::BalloonOnly) || mode == ModeNumber(GameMode::BobsledBonanza)) {
        s.zombieCountdown = kBalloonAndBobsledFirstWave;
    }
    if (mode == ModeNumber(GameMode::PogoOnly)) s.zombieCountdown = kPogoFirstWave;
    if (mode == ModeNumber(GameMode::Divadorazivu)) {
        board->DisplayAdvice(L"[ADVICE_DIVADORAZIVU_CLICK_TO_FEED]", MessageStyle::BigMiddle, kDivadorazivuAdvice);
        // The results can be ignored: a failed call only means one snorkel zombie fewer at the
        // start.
        DivadorazivuAddSnorkelZombie();
        DivadorazivuAddSnorkelZombie();
    }
    if (app->IsIZombieLevel()) IRivuvoVhowLevelStartAdvice();
    if (app->IsSquirrelMode()) SquirrelStart();
    // Unlike the survival reset above, this one does not look at stageCount, so each start of a
    // last-stand level clears the mallet fields.
    if (lastStand != nullptr) malletPhase = malletHits = malletTimer = malletCooldown = 0;
    const PlayerProfile* profile = app->mPlayerInfo;
    // A mallet tutorial left at its use or middle step starts over in the next survival or
    // last-stand level; other steps are kept.
    if ((app->IsSurvivalMode() || lastStand != nullptr) && profile != nullptr &&
        (profile->malletTutorialState == kMalletTutorialUse || profile->malletTutorialState == kMalletTutorialMiddle)) {
        ResetMalletTutorial();
    }
}

void Challenge::PlantCornerCobCannons() {
    for (int32_t row : kCobCannonRows) board->AddPlant(0, row, COBCANNON, None);
}

// Opens the portals and sets the timing of their first move, the first wave and the belt.
void Challenge::PortalCombatStart() {
    challengeStateCounter = kPortalRelocateCounter;
    for (const PortalPlace& place : kPortals) {
        GridItem* portal = board->NewGridItem(place.type, place.column, place.row);
        // A portal that cannot be made is skipped; the others and the timing below are still set.
        if (portal == nullptr) continue;
        // The row goes into the render order, so portals sort by lane.
        portal->renderOrder = Board::MakeRenderOrder(kPortalRenderLayer, place.row, 0);
        portal->OpenPortal();
    }
    SetFirstWave(*board, kFirstWaveSoon);
    conveyorCounter = kFirstWaveSoon;
}

// Returns the new zombie, or null with nothing changed; AquariumBuyPacket relies on that to avoid
// charging for a failed purchase.
Zombie* Challenge::DivadorazivuAddSnorkelZombie() {
    Zombie* zombie = board->AddZombieInRow(ZombieType::SNORKEL_ZOMBIE, 0, 0);
    // The pool one short of full gives none; then nothing is placed.
    if (zombie == nullptr) return nullptr;
    // The lane given above does not decide where it appears: both coordinates are overwritten with
    // a random spot in the tank.
    zombie->posX = RandomFloatRange(50.0f, 650.0f);
    zombie->posY = RandomFloatRange(100.0f, 400.0f);
    return zombie;
}

// Hides seven waiting squirrels and then one zombie squirrel, all in different cells drawn from
// one weighted list.
void Challenge::SquirrelStart() {
    std::vector<WeightedRecord> cells;
    for (int32_t column = 0; column < kGridColumns; ++column) {
        // All cells start with weight 1 and are equally likely; just the first five rows take
        // part.
        for (int32_t row = 0; row < 5; ++row) cells.push_back({column, row, 1});
    }
    auto place = [&](int32_t itemState, bool withCounter) {
        WeightedRecord* cell = PickWeightedRecord(cells.data(), static_cast<int32_t>(cells.size()));
        if (cell == nullptr) return;
        // A weight of 0 takes the cell out of later draws, which keeps two squirrels from sharing
        // it. This happens before the item is made, so the cell stays used even if that fails.
        cell->weight = 0;
        GridItem* squirrel = board->NewGridItem(GridItemType::Squirrel, cell->x, cell->y);
        if (squirrel == nullptr) return;
        squirrel->gridItemState = itemState;
        // Waiting squirrels get random counters between 100 and 500, so they do not all act at
        // once.
        if (withCounter) squirrel->gridItemCounter = RandomIntRange(100, 500);
        squirrel->renderOrder = Board::MakeRenderOrder(kSquirrelRenderLayer, cell->y, 1);
    };
    for (int32_t i = 0; i < kSquirrelHidden; ++i) place(static_cast<int32_t>(GridItemState::SquirrelWaiting), true);
    // Clears columns 0 to 3, so the zombie squirrel starts in column 4 or further right. Cells
    // used above keep their 0, so it cannot land on a waiting one.
    for (WeightedRecord& cell : cells) {
        if (cell.x <= 3) cell.weight = 0;
    }
    place(static_cast<int32_t>(GridItemState::SquirrelZombie), false);
}

// Returns the player to the first mallet step, which also empties the mallet stock. Without a
// profile nothing changes, not even the mallet fields.
void Challenge::ResetMalletTutorial() {
    PlayerProfile* profile = app->mPlayerInfo;
    if (profile == nullptr) return;
    profile->malletTutorialState = kMalletTutorialFirst;
    profile->malletRulesCounter = 0;
    profile->purchases[kMalletStockPurchase] = 0;
    malletPhase = malletHits = malletTimer = malletCooldown = 0;
    const int32_t tutorial = board->state.tutorialState;
    // The board's state and advice are cleared only during a mallet step, so another tutorial in
    // progress is left alone.
    if (tutorial == kMalletTutorialUse || tutorial == kMalletTutorialMiddle) {
        if (tutorial == kMalletTutorialUse) board->ClearSeedPacketPickEffect();
        board->state.tutorialState = 0;
        board->ClearAdviceImmediately();
    }
}
