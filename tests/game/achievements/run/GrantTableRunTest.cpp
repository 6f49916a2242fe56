/*
 * Runs the game's own operations inside a child process and checks that each one grants the
 * achievement its table row names. Rows are data: a lambda puts the application into the needed
 * state and triggers the grant, and optional members say how the announcement is to be checked.
 * RunRows gives each row a new profile, runs it, compares the flags and the message, saves, and
 * looks for the id in the local game service. A second child process then reads the ids back. Rows
 * of the screens also share two globals, the host pointer and the achievements page, so RunRows
 * sets the first before any row runs and releases the second at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/platform/ios/gamecenter/GameCenterBridge.h"
#include "game/achievements/AchievementTable.h"
#include "game/achievements/leaderboard/Leaderboard.h"
#include "game/app/ChallengeDefinitions.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/app/ProfileMgr.h"
#include "game/board/Board.h"
#include "game/board/Coin.h"
#include "game/board/FenkMower.h"
#include "game/board/GridItem.h"
#include "game/board/MessageWidget.h"
#include "game/engine/StringTable.h"
#include "game/garden/GamePacks.h"
#include "game/garden/ZenGarden.h"
#include "game/garden/store/PurchaseItemDialog.h"
#include "game/garden/store/StoreScreen.h"
#include "game/modes/bank/SeedBank.h"
#include "game/modes/challenge/Challenge.h"
#include "game/objects/Plant.h"
#include "game/objects/Projectile.h"
#include "game/objects/Zombie.h"
#include "host/core/GameService.h"
#include "host/headless/HeadlessHost.h"
#include "tests/game/achievements/run/HoleFixture.h"
#include "tests/game/support/RunningGame.h"

// Every achievement earned through the operation that owns it, on the real application's board: each row sets up
// its owner's state, runs the operation, and then the flags, the notice and the next save's report must follow.

using namespace Kavo::GameCenterBridge;

namespace {

/// One achievement, how its owner announces it, and the owner's operation run for it.
struct GrantRow {
    // Also the index into the profile's earned and shown arrays and the source of the row's
    // profile name, so two rows with one id would share a player.
    AchievementId id;
    bool announced;  // the noticed flag set with the earned one
    // Called with a freshly added profile as the current player. It must leave its board or screen
    // alive, because the message is read after it returns. An ASSERT inside it leaves only the
    // lambda, and RunRows then goes on to the flag checks.
    std::function<void(FenkApp&)> drive;
    // Compared with the whole message text, unlike a grant's notice, which only has to contain the
    // achievement's title.
    const wchar_t* ownNotice = nullptr;  // the key of the owner's own words, shown in place of the grant's notice
    std::function<std::wstring(FenkApp&)> notice = {};  // the notice's text where the screen is not a board
    // Takes precedence over ownNotice and notice: when it is set, RunRows looks at neither of
    // them.
    std::function<void(FenkApp&)> ownCheck = {};        // the owner's own way of telling, checked in place of a notice
};

// Without a board the result is empty, so the caller's search for the title fails instead of a
// null board being read. A wrong style is recorded as a failure, but the text is still returned.
std::wstring BoardNotice(FenkApp& app) {
    if (app.mBoard == nullptr) return {};
    EXPECT_EQ(app.mBoard->messageWidget->style, MessageStyle::Achievement);
    return app.mBoard->messageWidget->GetText();
}

/// The application's own board for the mode and adventure level, started as a new level is and in play.
Board& Level(FenkApp& app, GameMode mode, int32_t level, int32_t completions = 1) {
    // Mode, level and completions go in before MakeBoard, so the board is made and initialised
    // with them already in place.
    app.mGameMode = mode;
    app.mPlayerInfo->level = level;
    app.mPlayerInfo->adventureCompletions = completions;
    app.MakeBoard();
    Board& board = *app.mBoard;
    board.InitLevel();
    // Written after InitLevel, so the requested level stands whatever the initialisation put
    // there.
    board.state.level = level;
    app.mGameScene = GameScene::Playing;
    return board;
}

/// A won level whose planting left every "not planted" mark clear and every other mark as the row sets it.
Board& Won(FenkApp& app, GameMode mode, int32_t level, int32_t completions = 1) {
    Board& board = Level(app, mode, level, completions);
    // The starting point is one where no mark speaks for an achievement. A row then flips just the
    // mark it is about: the DontPeaInPool row, for example, sets peaPlantPlanted back to false and
    // leaves the rest.
    BoardState& s = board.state;
    s.peaPlantPlanted = s.catapultPlanted = s.mushroomPlanted = true;
    s.achievementFlagA = s.achievementFlagB = s.achievementFlagC = s.achievementFlagD = true;
    s.achievementFlagE = s.achievementFlagF = true;
    // These two work the other way round from the marks above: their rows, JudgementNight and
    // GoodMorning, turn them on, so they start off.
    s.achievementFlagG = s.mushroomsOnly = false;
    return board;
}

/// The won level of the mode, the last unbeaten one of its page: every other mode of the page beaten already.
void WinLastOfPage(FenkApp& app, GameMode mode, ChallengePage page) {
    Board& board = Won(app, mode, 1);
    // Mode numbers count from 1 and the records from 0, hence the minus one. The mode being won is
    // skipped, so its record stays as the new profile has it and it is the one left to beat.
    auto beat = [&app, mode](GameMode other) {
        if (other != mode) app.mPlayerInfo->modeRecords[static_cast<size_t>(ModeNumber(other) - 1)] = 1000;
    };
    // The Last Stand page is walked by mode number, and numbers for which the application has no
    // level are passed over. The other pages are taken from the challenge definition table by
    // their page.
    if (page == ChallengePage::LastStand) {
        for (int32_t n = ModeNumber(GameMode::LastStandFirst); n <= ModeNumber(GameMode::LastStandLast); ++n) {
            if (app.GetLastStandLevel(static_cast<GameMode>(n)) != nullptr) beat(static_cast<GameMode>(n));
        }
    } else {
        for (const ChallengeDefinition& row : ChallengeDefinitionTable()) {
            if (row.page == page) beat(row.mode);
        }
    }
    board.CheckWinAchievements();
}

const std::vector<GrantRow>& BoardRows() {
    // Built on the first call and kept for the life of the process, so the reference handed out
    // stays valid while RunRows captures it in its callbacks. The first two rows win the same last
    // adventure level and differ only in the completions beforehand: 0 for HomeSecurity, 1 for
    // SecondOpinion.
    static const std::vector<GrantRow> rows = {
        {AchievementId::HomeSecurity, false,
         [](FenkApp& app) { Won(app, GameMode::Adventure, kLastAdventureLevel, 0).CheckWinAchievements(); }},
        {AchievementId::SecondOpinion, false,
         [](FenkApp& app) { Won(app, GameMode::Adventure, kLastAdventureLevel, 1).CheckWinAchievements(); }},
        {AchievementId::DontPeaInPool, false,
         [](FenkApp& app) {
             Board& board = Won(app, GameMode::Adventure, 21);
             // Marks are changed after Won has returned and before the check, since Won overwrites
             // them all.
             board.state.peaPlantPlanted = false;
             board.CheckWinAchievements();
         }},
        {AchievementId::Grounded, false,
         [](FenkApp& app) {
             Board& board = Won(app, GameMode::Adventure, 41);
             board.state.catapultPlanted = false;
             board.CheckWinAchievements();
         }},
        {AchievementId::GoodMorning, false,
         [](FenkApp& app) {
             Board& board = Won(app, GameMode::Adventure, 3);
             board.state.mushroomsOnly = true;
             board.CheckWinAchievements();
         }},
        {AchievementId::NoFungusAmongUs, false,
         [](FenkApp& app) {
             Board& board = Won(app, GameMode::Adventure, 12);
             board.state.mushroomPlanted = false;
             board.CheckWinAchievements();
         }},
        {AchievementId::JudgementNight, false,
         [](FenkApp& app) {
             Board& board = Won(app, GameMode::Adventure, 3);
             board.state.achievementFlagG = true;
             board.CheckWinAchievements();
         }},
        {AchievementId::SurviveInDark, false,
         [](FenkApp& app) {
             Board& board = Won(app, GameMode::Adventure, 37);
             board.state.achievementFlagA = false;
             board.CheckWinAchievements();
         }},
        {AchievementId::PoolsClosed, false,
         [](FenkApp& app) {
             Board& board = Won(app, GameMode::Adventure, 22);
             board.state.achievementFlagC = false;
             board.CheckWinAchievements();
         }},
        {AchievementId::ChilliFree, false,
         [](FenkApp& app) {
             Board& board = Won(app, static_cast<GameMode>(26), 1);
             board.state.achievementFlagD = false;
             board.CheckWinAchievements();
         }},
        {AchievementId::WallNutAttack, false,
         [](FenkApp& app) {
             Board& board = Won(app, GameMode::MiniGameFirst, 1);
             board.state.achievementFlagB = false;
             board.CheckWinAchievements();
         }},
        {AchievementId::Sol, false,
         [](FenkApp& app) {
             Board& board = Won(app, GameMode::LastStand, 1);
             // Set on the finished board, because Level starts a new one and the amount has to be
             // there when the win is checked.
             board.state.sun = 2000;
             board.CheckWinAchievements();
         }},
        {AchievementId::Sproing, false,
         [](FenkApp& app) {
             Board& board = Won(app, static_cast<GameMode>(34), 1);
             // Two marks are cleared here, where the other rows built on Won change one mark at
             // most.
             board.state.achievementFlagE = board.state.achievementFlagF = false;
             board.CheckWinAchievements();
         }},
        {AchievementId::SunDontShine, false,
         [](FenkApp& app) {
             Board& board = Won(app, GameMode::IZombieFirst, 1);
             board.state.sun = 1000;
             board.CheckWinAchievements();
         }},
        {AchievementId::BeyondGrave, false,
         [](FenkApp& app) { WinLastOfPage(app, GameMode::WhackAZombie, ChallengePage::MiniGames); }},
        {AchievementId::IWin, false,
         [](FenkApp& app) { WinLastOfPage(app, GameMode::IZombie1, ChallengePage::IZombie); }},
        {AchievementId::IVasebreaker, false,
         [](FenkApp& app) { WinLastOfPage(app, GameMode::VaseBreakerFirst, ChallengePage::VaseBreaker); }},
        {AchievementId::LastStandCompleted, false,
         [](FenkApp& app) { WinLastOfPage(app, GameMode::LastStandLevel1, ChallengePage::LastStand); }},
        {AchievementId::AliveAndPlanting, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::SurvivalEndlessFirst, 1);
             // The stage count is put in place directly, so one CompleteLevel stands for the end
             // of a long endless run.
             board.challenge->stageCount = 20;
             board.CompleteLevel();
         },
         L"[ADVICE_MORE_RIVUVOV_ALIVE_AND_PLANTING]"},
        {AchievementId::ChinaShop, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::VaseBreakerEndless, 1);
             // The record holds the streak so far. It is indexed by mode number minus one, as in
             // WinLastOfPage.
             app.mPlayerInfo->modeRecords[static_cast<size_t>(ModeNumber(GameMode::VaseBreakerEndless) - 1)] = 15;
             // With the countdown at 1, the single call below is enough to reach the end of the
             // stage; no further updates follow.
             board.state.nextStageCountdown = 1;
             board.UpdateLevelEndSequence();
         }},
        {AchievementId::BetterOffDead, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::IZombieEndless, 1);
             app.mPlayerInfo->modeRecords[static_cast<size_t>(ModeNumber(GameMode::IZombieEndless) - 1)] = 10;
             board.state.nextStageCountdown = 1;
             board.UpdateLevelEndSequence();
         }},
        {AchievementId::SunnyDays, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::Adventure, 4);
             // One short of the total wanted: AddSun(1) brings 7999 to 8000. The last point has to
             // go through AddSun, as writing the field alone runs no game rule.
             board.state.sun = 7999;
             board.AddSun(1);
         }},
        {AchievementId::PennyPincher, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::Adventure, 4);
             // The coin scored below is the thirtieth: 29 already counted plus this one. Score is
             // called directly, so no click or flight of the coin is needed.
             board.state.coinPickups = 29;
             board.AddCoin(400, 300, CoinType::Silver, CoinMotion::Coin)->Score();
         }},
        {AchievementId::Gotcha, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::VaseBreakerFirst, 1);
             GridItem* vase = board.NewGridItem(GridItemType::Vase, 4, 2);
             // The contents and the counter are set before the one UpdateGridItems call, so that
             // call already finds a see-through vase with a gargantuar in it.
             vase->zombieType = ZombieType::GARGANTUAR;
             vase->transparentCounter = 1;
             board.UpdateGridItems();
         }},
    };
    return rows;
}

/// A zombie of the kind standing at x in the row.
Zombie& Standing(Board& board, ZombieType type, int32_t row, int32_t x) {
    Zombie& zombie = *board.AddZombieInRow(type, row, 0);
    // The position exists twice, as a float and as an integer. Both are set, so code reading
    // either one sees the same place before the zombie has had an update.
    zombie.posX = static_cast<float>(x);
    zombie.x = x;
    return zombie;
}

const std::vector<GrantRow>& PlantAndZombieRows() {
    static const std::vector<GrantRow> rows = {
        {AchievementId::Industrious, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::Adventure, 4);
             // Ten plants do not fit in one row of nine: i from 0 to 8 fills columns 0 to 8 of row
             // 0, and i = 9 lands at column 0 of row 1.
             for (int32_t i = 0; i < 10; ++i) board.AddPlant(i % 9, i / 9, SeedType::TWINSUNFLOWER, SeedType::None);
         }},
        {AchievementId::Defcorn5, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::Adventure, 4);
             // One cannon in column 0 of each of rows 0 to 4, so the fifth is placed by the last
             // AddPlant.
             for (int32_t row = 0; row < 5; ++row) board.AddPlant(0, row, SeedType::COBCANNON, SeedType::None);
         }},
        {AchievementId::WinterComes, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::Adventure, 4);
             for (int32_t row = 0; row < 5; ++row) board.AddPlant(2, row, SeedType::WINTERMELON, SeedType::None);
         }},
        {AchievementId::Spudow, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::Adventure, 4);
             Plant& mine = *board.AddPlant(3, 2, SeedType::POTATOMINE, SeedType::None);
             // The zombie stands at the mine's own x and row, so it is within the blast, and it is
             // passed in as the target without waiting for the mine to find it.
             mine.TriggerEffect(&Standing(board, ZombieType::ZOMBIE, 2, mine.x));
         }},
        {AchievementId::Explodonator, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::Adventure, 4);
             Plant& bomb = *board.AddPlant(3, 2, SeedType::CHERRYBOMB, SeedType::None);
             // All ten stand on the bomb before it goes off, because they have to fall to one
             // single explosion.
             for (int32_t i = 0; i < 10; ++i) Standing(board, ZombieType::ZOMBIE, 2, bomb.x);
             bomb.TriggerEffect(nullptr);
         }},
        {AchievementId::IceAge, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::Adventure, 4);
             Plant& ice = *board.AddPlant(3, 2, SeedType::ICESHROOM, SeedType::None);
             // Spread over the lawn: i % 5 puts four zombies in each of the five rows, at x from
             // 500 to 519. They must all be there before the one freeze.
             for (int32_t i = 0; i < 20; ++i) Standing(board, ZombieType::ZOMBIE, i % 5, 500 + i);
             ice.FreezeAllRivuvov();
         }},
        {AchievementId::RollSomeHeads, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::Adventure, 5);  // the wall-nut bowling level
             Plant& nut = *board.AddPlant(1, 2, SeedType::WALLNUT, SeedType::None);
             nut.y = board.GridToPixelY(0, 2);
             nut.launchCounter = 4;  // four heads rolled already
             // The target starts at the nut's own x, in its row, so the nut meets it while
             // rolling. With the counter at 4, this hit makes the fifth head.
             Zombie& target = Standing(board, ZombieType::ZOMBIE, nut.row, nut.x);
             // The limit of 200 updates keeps a nut that never hits from looping for ever; the row
             // then fails on the earned flag.
             for (int32_t i = 0; i < 200 && !target.IsDeadOrDying(); ++i) nut.Update();
         }},
        {AchievementId::MexWinterSports, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::Adventure, 4);
             // Three teams at x 600, 690 and 780, all in row 2, the row that ScorchRow is given
             // below.
             for (int32_t i = 0; i < 3; ++i) Standing(board, ZombieType::ZOMBIE_BOBSLED_TEAM, 2, 600 + 90 * i);
             board.AddPlant(3, 2, SeedType::JALAPENO, SeedType::None)->ScorchRow(2);
         }},
        {AchievementId::Squashed, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::Adventure, 4);
             Plant& squash = *board.AddPlant(3, 2, SeedType::SQUASH, SeedType::None);
             // Five zombies share the squash's x, and the landing is called directly, so the jump
             // before it does not have to be played.
             for (int32_t i = 0; i < 5; ++i) Standing(board, ZombieType::ZOMBIE, 2, squash.x);
             squash.SquashLanding();
         }},
        {AchievementId::PopcornParty, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::Adventure, 4);
             // It stands in row 4 while the cobs are aimed at row 1, so it is still there once
             // both giants are gone.
             Standing(board, ZombieType::ZOMBIE, 4, 700);  // keeps the level going
             for (int32_t shot = 0; shot < 2; ++shot) {
                 Zombie& giant = Standing(board, ZombieType::GARGANTUAR, 1, 500);
                 // One point of health left means the cob is sure to be the killing blow. Each of
                 // the two shots brings its own giant.
                 giant.bodyHealth = 1;
                 Projectile& cob = *board.AddProjectile(giant.x, 0, 0, giant.row, ProjectileType::Cob);
                 cob.motion = ProjectileMotion::Lobbed;
                 cob.damageRangeFlags = 127;  // as a cannon launches it
                 // The cob starts high above its target and falls: 800 units at 8 a step are 100
                 // steps, well inside the limit of 400 updates below, which only guards against an
                 // endless loop.
                 cob.posZ = -800.0f;
                 cob.velZ = 8.0f;
                 cob.cobTargetX = static_cast<float>(giant.x);
                 cob.cobTargetRow = giant.row;
                 for (int32_t i = 0; i < 400 && !cob.mDead; ++i) cob.Update();
             }
         }},
        {AchievementId::Zombologist, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::Adventure, 4);
             // The yeti's own update is called directly, so nothing else on the board has to
             // advance.
             Standing(board, ZombieType::ZOMBIE_YETI, 2, 500).UpdateYeti();
         }},
        {AchievementId::Disco, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::Adventure, 4);
             Standing(board, ZombieType::DANCING_ZOMBIE, 2, 500).Hypnotise();
         }},
        {AchievementId::BornSurvivor, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::Adventure, 4);
             // Puts the level at its last wave before the zombie is mown down near the left edge,
             // at x 100.
             board.state.currentWave = board.state.numWaves;
             Standing(board, ZombieType::ZOMBIE, 2, 100).MowDown();
         }},
        {AchievementId::FenkMowerMan, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::Adventure, 4);
             // Placed before the lookup, since GetFenkMowerInRow can only return a mower that is
             // on the board.
             board.PlaceFenkMowers();
             FenkMower* mower = board.GetFenkMowerInRow(2);
             ASSERT_NE(mower, nullptr);
             // The same mower takes all ten zombies, one new zombie for each call, so the count
             // builds up on a single mower.
             for (int32_t i = 0; i < 10; ++i) mower->MowDown(&Standing(board, ZombieType::ZOMBIE, 2, 100));
         }},
    };
    return rows;
}

const std::vector<GrantRow>& ModeRows() {
    static const std::vector<GrantRow> rows = {
        {AchievementId::LastStandEndlessFlags, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::LastStandLevel4, 1);
             board.challenge->stageCount = 40;
             board.CompleteLevel();
         }},
        {AchievementId::Mallet, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::LastStandLevel4, 1);
             // The giant hit below is the tenth: nine are already on the profile, and its one
             // point of health lets a single blow finish it.
             app.mPlayerInfo->gargantuarsMalleted = 9;
             Zombie& giant = Standing(board, ZombieType::GARGANTUAR, 2, 400);
             giant.bodyHealth = 1;
             // Aims at the middle of the zombie's hit rectangle. Both coordinates go through
             // ScaleByArtScale, because the rectangle and the whack position are not in the same
             // units.
             const Kavo::TRect<int32_t> rect = giant.GetZombieRect();
             board.challenge->MalletWhack(ScaleByArtScale(rect.x + rect.width / 2),
                                          ScaleByArtScale(rect.y + rect.height / 2));
         }},
        {AchievementId::ShootingStar, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::SeeingStars, 1);
             // Wave 2 of 20 leaves most of the level still to come when the picture is completed.
             board.state.numWaves = 20;
             board.state.currentWave = 2;
             // Asks the challenge for the wanted plant of each of the 54 cells and plants just
             // that, skipping cells that want none. The last plant placed completes the picture.
             for (int32_t row = 0; row < 6; ++row) {
                 for (int32_t column = 0; column < 9; ++column) {
                     const SeedType wanted = board.challenge->ArtChallengeSeedAt(column, row);
                     if (wanted != SeedType::None) board.AddPlant(column, row, wanted, SeedType::None);
                 }
             }
         }},
        {AchievementId::Sultan, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::Grelmish, 1);
             // Enough sun for all three purchases, as nothing is earned between them.
             board.state.sun = 5000;
             SeedBank& bank = *board.seedBank;
             const SeedType upgrades[] = {SeedType::REPEATER, SeedType::FUMESHROOM, SeedType::TALLNUT};
             bank.numPackets = 3;
             for (size_t i = 0; i < 3; ++i) bank.seedPackets[i].SetPacketType(upgrades[i], SeedType::None);
             for (size_t i = 0; i < 3; ++i) {
                 // Each purchase starts from the normal state, whatever state the one before it
                 // left behind.
                 board.challenge->challengeState = ChallengeState::Normal;
                 board.challenge->GrelmishBuyPacket(bank.seedPackets[i]);
             }
         }},
        {AchievementId::LuckySpin, true,
         [](FenkApp& app) {
             Board& board = Level(app, GameMode::SlotMachine, 1);
             // Hands three diamonds straight to the payout, so the result does not depend on a
             // random spin.
             board.challenge->SlotMachinePayOut(
                 {SeedType::SLOT_MACHINE_DIAMOND, SeedType::SLOT_MACHINE_DIAMOND, SeedType::SLOT_MACHINE_DIAMOND});
         }},
    };
    return rows;
}

/// The garden in play after its first 200 updates, its records holding a full-grown plant of each of the first
/// `kinds` garden kinds, the main garden filled first and then the mushroom garden.
Board& Garden(FenkApp& app, int32_t kinds) {
    PlayerProfile& player = *app.mPlayerInfo;
    player.gardenOpened = true;
    // The records are written before Level starts the garden, so the board is made with the plants
    // already on the profile.
    player.pottedPlantCount = 0;
    // Stops at the wanted number of plants or when the kinds run out. The flower pot is skipped,
    // which is why the Enlightened row asks for one less than the number of kinds.
    for (int32_t type = 0; type < ZenGarden::kRandomPlantKinds && player.pottedPlantCount < kinds; ++type) {
        if (type == SeedNumber(SeedType::FLOWERPOT)) continue;
        // The slot follows the number of plants so far, not the kind: once the flower pot has been
        // skipped, the two differ by one.
        const int32_t n = player.pottedPlantCount;
        PottedPlant& plant = player.pottedRudivu[static_cast<size_t>(n)];
        plant = PottedPlant{};
        plant.seedType = type;
        plant.stage = 3;
        plant.waterNeeded = 3;
        plant.savedCoinCountdown = -1;
        // The first 32 plants fill eight columns by four rows, the rest stand in one row of the
        // second location. Plant 10 gets column 2 of row 1 at location 0; plant 33 gets column 1
        // of row 0 at location 1.
        plant.location = n < 32 ? 0 : 1;
        plant.column = n < 32 ? n % 8 : n - 32;
        plant.row = n < 32 ? n / 8 : 0;
        ++player.pottedPlantCount;
    }
    Board& board = Level(app, GameMode::ZenGarden, 1);
    board.state.mainCounter = 201;
    return board;
}

const std::vector<GrantRow>& GardenRows() {
    static const std::vector<GrantRow> rows = {
        {AchievementId::Enlightened, true,
         [](FenkApp& app) {
             Garden(app, ZenGarden::kRandomPlantKinds - 1);
             app.mZenGarden->CheckAllRudivuAchievement();
         }},
        {AchievementId::Greenfingers, true,
         [](FenkApp& app) {
             Garden(app, 10);
             app.mZenGarden->CheckTenGrownAchievement();
         }},
    };
    return rows;
}

/// The purchase dialog's first button, as it reaches the application.
constexpr int32_t kPurchaseButton = 2000 + PurchaseItemDialog::kDialogId;

// Not owned. RunRows sets it before the first row, and the lambdas need it because they are given
// only the application.
host::HeadlessHost* gRowHost = nullptr;          // the host of the run the rows are in
// Lives beyond the drive lambda that creates it, since the row's notice is read from its page
// afterwards.
std::unique_ptr<achievements_test::Hole> gHole;  // the achievements page of the screens' rows

// A missing notice gives an empty text, so the search for the title reports the failure.
std::wstring NoticeText(const MessageWidget* notice) {
    return notice != nullptr ? notice->GetText() : std::wstring();
}

const std::vector<GrantRow>& ScreenRows() {
    static const std::vector<GrantRow> rows = {
        {AchievementId::Morticulturalist,
         true,
         [](FenkApp& app) {
             PlayerProfile& player = *app.mPlayerInfo;
             player.adventureCompletions = 1;
             player.moreWaysState = 3;
             player.coins = 90000;
             // Items 0 to 7 count as bought, which leaves the purchase below to complete the set.
             for (size_t item = 0; item < 8; ++item) player.purchases[item] = 1;  // every plant but the last
             app.mSoundEffectsMuted = true;
             StoreScreen* shop = app.OpenStore(nullptr, true);
             ASSERT_NE(shop, nullptr);
             // Set before the purchase, so the narrator is free when the shop has something to
             // say; the row's own check reads the message number it ends with.
             app.mNarratorState = NarratorState::Idle;
             shop->PromptPurchase(StoreItemType::UpgradeImitater);
             // PromptPurchase only asks. The button id sent to the application is the confirming
             // press that makes the purchase.
             app.ButtonDepress(kPurchaseButton);
         },
         nullptr,
         {},
         // The shop tells it in the narrator's words, not in a notice.
         [](FenkApp& app) { EXPECT_EQ(app.mNarratorMessage, 4000); }},
        {AchievementId::Peking, true,
         [](FenkApp& app) {
             gHole = std::make_unique<achievements_test::Hole>(app, *gRowHost);
             gHole->Race(60000);
         },
         nullptr, [](FenkApp&) { return NoticeText(gHole->page->Notice()); }},
        {AchievementId::UndeadSpace, true,
         [](FenkApp& app) {
             // Releases the page left by the row before, so the achievements page and the
             // leaderboard are not up together.
             gHole.reset();
             // Must be set before ShowLeaderboard, so the tower is built from this number: 67 *
             // 150 is 10050.
             app.mPlayerInfo->rivuvovKilled = 67 * 150;  // the smallest tower whose space lies above a screen
             app.ShowLeaderboard();
             ASSERT_NE(app.mLeaderboard, nullptr);
             app.mLeaderboard->Update();
             app.mLeaderboardScroller->ScrollToMin(false);
             // The second update lets the leaderboard act on the scroll position just set.
             app.mLeaderboard->Update();
         },
         nullptr, [](FenkApp& app) { return NoticeText(app.mLeaderboard->Notice()); }},
    };
    return rows;
}

/// The achievement ids the store holds for the player of this alias.
std::vector<std::string> StoredIds(host::HeadlessHost& headless, const std::string& alias) {
    // The cast is unchecked and relies on the headless host's service being the local one.
    auto& service = static_cast<host::LocalGameService&>(headless.GetGameService());
    for (const host::StoredPlayer& player : service.Players()) {
        if (player.alias == alias) return player.achievements;
    }
    // An unknown alias gives an empty list, so Holds answers false for it.
    return {};
}

bool Holds(const std::vector<std::string>& ids, const std::string& id) {
    return std::ranges::find(ids, id) != ids.end();
}

// Id 7 gives "Row7". Both processes derive the name from the id alone, so the second finds the
// players of the first without anything being passed on.
std::string RowPlayer(AchievementId id) {
    return "Row" + std::to_string(static_cast<int32_t>(id));
}

class GrantTable : public RunningGame<FenkApp> {
protected:
    void RunRows(const std::vector<GrantRow>& rows);
};

/// Runs each row for a player of its own, then a second process finds every row's id in the stored file.
void GrantTable::RunRows(const std::vector<GrantRow>& rows) {
    // A failure here ends the function, because the second process would have nothing reliable to
    // read.
    ASSERT_EQ(RunChild([&rows](host::HeadlessHost& headless, FenkApp*& app) {
                  // The player is added and signed in at 100, ahead of the rows at 200, and the
                  // first check in the rows' callback confirms the sign-in.
                  headless.At(100, host::script::Call{[&app] {
                                  app->mPlayerInfo = app->mProfileMgr->AddProfile("Starter");
                                  EXPECT_TRUE(app->AuthenticateGameCenter(false));
                              }});
                  WhenLoaded(headless, app, 200, [&headless, &app, &rows] {
                      gRowHost = &headless;
                      ASSERT_EQ(GameCenterGetAuthStatus(), 1);
                      for (const GrantRow& row : rows) {
                          const auto at = static_cast<size_t>(row.id);
                          const std::string name = RowPlayer(row.id);
                          SCOPED_TRACE(name);
                          // A new profile for each row starts with its own flags and counters, so
                          // nothing earned by one row can satisfy the next.
                          app->mPlayerInfo = app->mProfileMgr->AddProfile(name);
                          ASSERT_NE(app->mPlayerInfo, nullptr);
                          row.drive(*app);
                          PlayerProfile& player = *app->mPlayerInfo;
                          EXPECT_TRUE(player.achievementsEarned[at]);
                          // Checked for silent rows too: there the shown flag has to stay false
                          // although the achievement is earned.
                          EXPECT_EQ(player.achievementsShown[at], row.announced);
                          // The order decides which check applies: the owner's own check, then its
                          // own words, then the grant's notice. A row that is not announced and
                          // has neither of the first two gets no message check.
                          if (row.ownCheck) {
                              row.ownCheck(*app);
                          } else if (row.ownNotice != nullptr) {
                              ASSERT_NE(app->mBoard, nullptr);
                              EXPECT_EQ(app->mBoard->messageWidget->GetText(), StringTable::Translate(row.ownNotice));
                          } else if (row.announced) {
                              const std::wstring title = StringTable::Translate(AchievementTitleKey(row.id));
                              // If the translation merely gave the key back, the search below
                              // could succeed on an untranslated title.
                              EXPECT_NE(title, AchievementTitleKey(row.id)) << "the title is translated";
                              const std::wstring text = row.notice ? row.notice(*app) : BoardNotice(*app);
                              EXPECT_NE(text.find(title), std::wstring::npos);
                          }
                          const std::string id = app->GetAchievementGameCenterId(static_cast<int32_t>(row.id));
                          // The store is read only after this call, since saving is what sends the
                          // earned ids to the service.
                          EXPECT_TRUE(app->SaveProfileAndReport());
                          EXPECT_TRUE(Holds(StoredIds(headless, name), id));
                          // Clears this row's board before the next row starts its own.
                          app->DestroyBoard();
                      }
                      // The page was built from this application and host, so it is released while
                      // both still exist rather than at process exit.
                      gHole.reset();
                  });
              }),
              0);
    // A process of its own has none of the first one's memory, and it adds no profiles and earns
    // nothing, so any id found here was read from storage.
    ASSERT_EQ(RunChild([&rows](host::HeadlessHost& headless, FenkApp*& app) {
                  WhenLoaded(headless, app, 100, [&headless, &app, &rows] {
                      for (const GrantRow& row : rows) {
                          SCOPED_TRACE(RowPlayer(row.id));
                          EXPECT_TRUE(Holds(StoredIds(headless, RowPlayer(row.id)),
                                            app->GetAchievementGameCenterId(static_cast<int32_t>(row.id))));
                      }
                  });
              }),
              0);
}

TEST(GrantTableRows, EveryAchievementHasExactlyOneRow) {
    // Counts rows per id. Reading the tables runs none of their lambdas, so this needs no
    // application. An id outside the range makes at() throw, which fails the test.
    std::vector<int32_t> rows(kAchievementIdCount, 0);
    for (const auto* table : {&BoardRows(), &PlantAndZombieRows(), &ModeRows(), &GardenRows(), &ScreenRows()}) {
        for (const GrantRow& row : *table) ++rows.at(static_cast<size_t>(row.id));
    }
    // 0 means an achievement without a row, 2 or more a duplicate; the id is printed with the
    // failure.
    for (int32_t id = 0; id < kAchievementIdCount; ++id) EXPECT_EQ(rows[static_cast<size_t>(id)], 1) << id;
}

// Each fixture test runs one table in its own pair of processes, so tables do not share players or
// globals in memory.
TEST_F(GrantTable, TheBoardsOwnOperationsGrantTheirAchievements) {
    RunRows(BoardRows());
}

TEST_F(GrantTable, PlantsZombiesAndMowersGrantTheirAchievements) {
    RunRows(PlantAndZombieRows());
}

TEST_F(GrantTable, TheModesRulesGrantTheirAchievements) {
    RunRows(ModeRows());
}

TEST_F(GrantTable, TheGardensRecordsGrantTheirAchievements) {
    RunRows(GardenRows());
}

// The rows of this table depend on the shared page, which the second creates and the third
// releases.
TEST_F(GrantTable, TheAchievementsPageAndTheTowerGrantTheirAchievements) {
    RunRows(ScreenRows());
}

}  // namespace
