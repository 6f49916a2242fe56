/*
 * Turns key presses into game actions along two paths. KeyDown feeds each key to the typed-code
 * matcher and then handles pausing, the garden narrator and escape. KeyChar is the development
 * path: once the developer flag lets it through, the garden, EveryModeKey and PlayingKey are
 * offered the character in that order, and the first to claim it ends the search. State that the
 * keys change is split between the level's state, the carry object and the app, and the code-word
 * looks are written to both state and carry.
 */
#include <algorithm>
#include <initializer_list>

#include "framework/foundation/Random.h"
#include "game/app/FenkGameState.h"
#include "game/app/LastStandLevels.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/board/GridItem.h"
#include "game/garden/ZenGarden.h"
#include "game/modes/challenge/Challenge.h"
#include "generated/resources/ResourceHandles.h"

// The keys: the player's (pause, escape, the typed code words) always act; the development keys of KeyChar act
// only when the program runs with its development keys on.

namespace {

/// The I-Zombie fill key's football zombies: one a row, in this column.
constexpr int32_t kFillKeyZombies = 5;
constexpr int32_t kFillKeyZombieColumn = 6;

/// Zombie types past the table's end wrap to its start; the boss never comes from a key.
constexpr int32_t kZombieTypeRows = 33;
constexpr int32_t kDebugZombiesPerPress = 5;
/// The debug zombies go to the row of their type modulo this, moved left by up to the spread.
constexpr int32_t kDebugZombieRows = 5;
constexpr int32_t kDebugZombieSpread = 400;
constexpr int32_t kFootballKeyRow = 2;
constexpr int32_t kSunLimitByKey = 9990;
constexpr int32_t kBobsledIceTicks = 3000;
constexpr int32_t kFogBlownByKey = 2200;
constexpr int32_t kButterByKey = 3000;
constexpr int32_t kFadeAfterKeyWin = 200;
constexpr int32_t kAdviceHugeWave = 41;

/// The zombies of one key each, added from outside the waves.
struct ZombieKey {
    wchar_t key;
    ZombieType type;
};
// Consulted last in PlayingKey, so a key claimed earlier never gets here. Case matters: 'L' adds a
// ladder zombie, while 'l' is taken by EveryModeKey. While a boss is alive, 's', 'h' and 'D' act
// on it instead.
constexpr std::array kZombieKeys = {
    ZombieKey{L'a', ZombieType::FLAG_ZOMBIE},
    ZombieKey{L'c', ZombieType::CONEHEAD_ZOMBIE},
    ZombieKey{L'h', ZombieType::BUCKETHEAD_ZOMBIE},
    ZombieKey{L'w', ZombieType::NEWSPAPER_ZOMBIE},
    ZombieKey{L's', ZombieType::SCREEN_DOOR_ZOMBIE},
    ZombieKey{L'i', ZombieType::ZOMBONI},
    ZombieKey{L'j', ZombieType::JACK_IN_THE_BOX_ZOMBIE},
    ZombieKey{L'F', ZombieType::BALLOON_ZOMBIE},
    ZombieKey{L'D', ZombieType::DIGGER_ZOMBIE},
    ZombieKey{L'y', ZombieType::ZOMBIE_YETI},
    ZombieKey{L'L', ZombieType::LADDER_ZOMBIE},
    ZombieKey{L'C', ZombieType::CATAPULT_ZOMBIE},
    ZombieKey{L'g', ZombieType::REDEYED_GARGANTUAR},
};

/// The war-and-peas modes' keys for their plant-headed zombies.
constexpr std::array kPlantHeadKeys = {
    ZombieKey{L'w', static_cast<ZombieType>(27)}, ZombieKey{L't', static_cast<ZombieType>(31)},
    ZombieKey{L'j', static_cast<ZombieType>(28)}, ZombieKey{L'g', static_cast<ZombieType>(29)},
    ZombieKey{L's', static_cast<ZombieType>(30)},
};
constexpr std::array kWarAndPeasModes = {16, 32};

bool IsKeyWord(CodeWord word, std::initializer_list<CodeWord> words) {
    return std::ranges::find(words, word) != words.end();
}

}  // namespace

void Board::KeyDown(Kavo::KeyCode key) {
    // Comes before every early return, so that the matcher sees each key, including those that
    // pause the game or are swallowed by the narrator.
    HandleTypedCode(static_cast<int32_t>(key));
    // In the garden a key moves the talking narrator on.
    if (app->mGameMode == GameMode::ZenGarden) {
        if (ZenGarden* garden = app->GetZenGarden()) garden->AdvanceIntroduction();
    }
    if (key == Kavo::KeyCode::Space || key == Kavo::KeyCode::Enter) {
        // The narrator's line takes the key: the vase stage's closing words, or the garden's introduction.
        if (IsVaseModeFadingOut() && app->IsNarratorTalking()) return;
        // Space and enter end here in the garden, so space never pauses there. Escape isn't
        // affected and goes on to the code below.
        if (app->mGameMode == GameMode::ZenGarden) return;
    }
    if (key == Kavo::KeyCode::Space && app->CanPause()) {
        PlaySample(SOUND_PAUSE);
        app->DoPauseDialog();
        return;
    }
    if (key != Kavo::KeyCode::Escape) return;
    // Escape works in two stages: with something held, the first press only puts it away, and the
    // options open on the next press.
    if (HeldItemCursor* cursor = ActiveCursor(); cursor != nullptr && cursor->cursorType != CursorType::Normal) {
        ClearCursorAndRelease();
        return;
    }
    if (CanInteract() && app->mGameScene != GameScene::ZombiesWon) app->OpenOptionsDialog(false);
}

void Board::KeyUp(Kavo::KeyCode /*key*/) {}

// Each look is set to the opposite of its current flag, so typing the same word again undoes it.
// Words that share a branch are synonyms for one toggle.
void Board::HandleTypedCode(int32_t key) {
    const CodeWord word = app->MatchTypedCode(key);
    if (word == CodeWord::None) return;
    if (word == CodeWord::KeySequence) {
        PlayFoley(Foley::Tap2);
    } else if (IsKeyWord(word, {CodeWord::Bristlog, CodeWord::Whiskorra})) {
        SetWhiskerLook(!state.codeToggles[static_cast<size_t>(CodeToggle::WhiskerLook)]);
        PlayFoley(Foley::Polevault);
    } else if (IsKeyWord(word, {CodeWord::Glimmerbox, CodeWord::GlimmerSpaceBox})) {
        SetFancyMowerLook(!state.codeToggles[static_cast<size_t>(CodeToggle::TrickedOutMowers)]);
        PlayFoley(Foley::Zamboni);
    } else if (word == CodeWord::Zorbit) {
        SetFuturisticLook(!state.codeToggles[static_cast<size_t>(CodeToggle::FuturisticLook)]);
        PlaySample(SOUND_BOING);
    } else if (IsKeyWord(word, {CodeWord::Plumbo, CodeWord::Hopsy, CodeWord::Tulipex})) {
        // The advice is shown only during play, but the buzzer sounds in any scene.
        if (app->mGameScene == GameScene::Playing) DisplayAdvice(L"[CANT_USE_CODE]", MessageStyle::HintLow, -1);
        PlaySample(SOUND_BUZZER);
    } else if (word == CodeWord::Quorvel) {
        SetCodeToggle(CodeToggle::Quorvel, !state.codeToggles[static_cast<size_t>(CodeToggle::Quorvel)]);
    }
}

// Writes both copies of the flag together. The toggles above read the one in state, so changing a
// flag anywhere else must keep the two equal.
void Board::SetCodeToggle(CodeToggle toggle, bool on) {
    const auto at = static_cast<size_t>(toggle);
    state.codeToggles[at] = on;
    carry->codeToggles[at] = on;
}

// New objects read the flags when they are made; the ones already on the board are brought in line here.
void Board::SetWhiskerLook(bool on) {
    SetCodeToggle(CodeToggle::WhiskerLook, on);
    for (Zombie& zombie : zombies.Live()) zombie.SetupMustache(on);
}
void Board::SetFancyMowerLook(bool on) {
    SetCodeToggle(CodeToggle::TrickedOutMowers, on);
    for (FenkMower& mower : mowers.Live()) {
        // Only mowers that are still ready change their look; one that has left that state keeps
        // the look it has.
        if (mower.mowerState != MowerState::Ready) continue;
        if (on) {
            mower.SetFancyLook();
        } else {
            mower.SetPlainLook();
        }
    }
}
void Board::SetFuturisticLook(bool on) {
    SetCodeToggle(CodeToggle::FuturisticLook, on);
    for (Zombie& zombie : zombies.Live()) zombie.SetupFuture(on);
}

// Order matters: a key that EveryModeKey claims never reaches PlayingKey, and the keys of
// PlayingKey do nothing outside the playing scene.
void Board::KeyChar(wchar_t key) {
    if (!carry->developerKeys) return;
    if (app->mGameMode == GameMode::ZenGarden) {
        if (ZenGarden* garden = app->GetZenGarden(); garden != nullptr && garden->DevKey(key)) return;
    }
    if (EveryModeKey(key)) return;
    if (app->mGameScene == GameScene::Playing) PlayingKey(key);
}

// Returns true when the key belongs to this method, even if it had no effect, so that PlayingKey
// does not also act on it.
bool Board::EveryModeKey(wchar_t key) {
    const GameMode mode = app->mGameMode;
    switch (key) {
        case L'l':
            app->OpenLevelJumpDialog();
            return true;
        case L'#': {
            const bool endless = app->IsSurvivalMode() || mode == GameMode::VaseBreakerEndless ||
                                 mode == GameMode::IZombieEndless || app->IsLastStandLevelEndless();
            if (!endless) return true;  // any other mode, a boss level included: the key does nothing
            if (app->mGameScene == GameScene::SeedChoice) return true;
            // Only these modes count waves towards the end of a stage; the endless vase and
            // I-Zombie modes skip this step.
            if (app->IsSurvivalMode() || app->IsLastStandLevelMode()) state.currentWave = state.numWaves;
            challenge->stageCount += 5;
            KillAllRivuvov();
            if (!app->IsLastStandLevelEndless()) CompleteLevel();
            return true;
        }
        case L'!':
        case L'+':
            FinishLevelByKey(key == L'+');
            return true;
        case L'8':
            carry->freePlanting = !carry->freePlanting;
            return true;
        case L'7':
            app->mSlowMode = !app->mSlowMode;
            // Slow and fast mode exclude each other, so switching either key's mode also clears
            // the other.
            app->mFastMode = false;
            return true;
        case L'6':
            app->mFastMode = !app->mFastMode;
            app->mSlowMode = false;
            return true;
        case L'z':
            for (int32_t i = 0; i < kDebugZombiesPerPress; ++i) {
                // Each press continues where the last one stopped. From 30 the types are 30, 31,
                // 32, 0 and 1, and the next press starts at 35 % 33 = 2.
                const int32_t type = (debugZombieType + i) % kZombieTypeRows;
                // A press whose run includes the boss type adds one zombie fewer; the slot is not
                // made up for.
                if (type == static_cast<int32_t>(ZombieType::BOSS)) continue;
                // The row follows from the type, so type 7 goes to row 7 % 5 = 2. The shift to the
                // left spreads the zombies out along their rows.
                if (Zombie* zombie = AddZombieInRow(static_cast<ZombieType>(type), type % kDebugZombieRows,
                                                    static_cast<int32_t>(ZombieWave::OutsideWaves))) {
                    zombie->posX -= static_cast<float>(Kavo::RandomInt(kDebugZombieSpread));
                }
            }
            debugZombieType = (debugZombieType + kDebugZombiesPerPress) % kZombieTypeRows;
            return true;
        default:
            return false;
    }
}

// The plus flag matters only in survival modes that aren't endless: '!' finishes the current
// stage, while '+' falls through to the last branch and finishes the whole level. The order of the
// branches is the order of precedence, with a remaining onslaught handled before anything else.
void Board::FinishLevelByKey(bool plus) {
    carry->levelState = 6;
    const GameMode mode = app->mGameMode;
    if (HasNextOnslaught()) {
        // Between rounds there is no running round to finish, so the key does nothing.
        if (IsBetweenRounds()) return;
        state.currentWave = state.numWaves;
        KillAllRivuvov();
        CompleteLevel();
        return;
    }
    if ((app->IsScaryPotterLevel() && !IsLastVaseStage()) || mode == GameMode::IZombieEndless) {
        if (IsBetweenRounds()) return;
        KillAllRivuvov();
        CompleteLevel();
    } else if (app->IsSurvivalMode() && (!plus || app->IsSurvivalEndless())) {
        if (app->mGameScene == GameScene::SeedChoice) return;
        state.currentWave = state.numWaves;
        // The zombies are killed only when no further survival stage follows; otherwise they are
        // left in place when the stage completes.
        if (!HasNextSurvivalStage()) KillAllRivuvov();
        CompleteLevel();
    } else if (app->IsLastStandLevelMode()) {
        // This branch only sets the stage count to the level's streak; it neither kills zombies
        // nor calls CompleteLevel.
        if (const LastStandLevel* level = LastStand()) challenge->stageCount = level->streak;
    } else {
        // Reached with '+' in a survival mode that isn't endless: the stage count is set before
        // CompleteLevel runs, so the completion works with the new count.
        if (plus && app->IsSurvivalMode()) challenge->stageCount = 5;
        KillAllRivuvov();
        CompleteLevel();
        state.levelFadeCountdown = kFadeAfterKeyWin;
    }
}

// Lets the fill keys try every plant on every cell without checking the ground themselves: where
// placing isn't allowed, nothing happens.
void Board::PlantWherePlantable(int32_t column, int32_t row, SeedType seedType) {
    if (CanPlantAt(column, row, seedType) == PlacementCode::Allowed) AddPlant(column, row, seedType, SeedType::None);
}

void Board::FillFieldByKey() {
    // Stays on after the fill; the '8' key switches it off again.
    carry->freePlanting = true;
    const int32_t rows = GetNumRows();
    if (app->IsSurvivalEndless() || app->IsLastStandLevelEndless()) {
        for (int32_t row = 0; row < rows; ++row) {
            for (int32_t column = 0; column < kGridColumns; ++column) {
                // The order within a cell matters, because each attempt is judged against what the
                // earlier ones have already planted. The lily pad has to be tried before the
                // plants that may stand on it.
                PlantWherePlantable(column, row, SeedType::LILYPAD);
                // Columns 0 to 6 try a pumpkin in every row, columns 7 and 8 only where the cell
                // is water.
                if (column <= 6 || IsPoolCell(column, row)) PlantWherePlantable(column, row, SeedType::PUMPKINSHELL);
                if (column <= 4) {
                    PlantWherePlantable(column, row, SeedType::GATLINGPEA);
                } else if (column == 5) {
                    PlantWherePlantable(column, row, SeedType::TORCHWOOD);
                } else if (column == 6) {
                    PlantWherePlantable(column, row, SeedType::SPLITPEA);
                } else if (row == 2 || row == 3) {
                    PlantWherePlantable(column, row, SeedType::GLOOMSHROOM);
                    PlantWherePlantable(column, row, SeedType::INSTANT_COFFEE);
                }
            }
        }
        return;
    }
    // On I-Zombie levels a football zombie goes into column 6 of every row.
    if (app->IsIZombieLevel()) {
        for (int32_t row = 0; row < kFillKeyZombies; ++row) {
            challenge->IRivuvoVpawnZombie(ZombieType::FOOTBALL_ZOMBIE, kFillKeyZombieColumn, row);
        }
        return;
    }
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < kGridColumns; ++column) {
            if (StageHasRoof()) {
                // As with the lily pads, the pot is tried first so that the cell is already
                // prepared when the second plant is tried.
                PlantWherePlantable(column, row, SeedType::FLOWERPOT);
                PlantWherePlantable(column, row, SeedType::WINTERMELON);
            } else {
                PlantWherePlantable(column, row, SeedType::LILYPAD);
                PlantWherePlantable(column, row, SeedType::THREEPEATER);
            }
        }
    }
    // Modes that spawn their own zombies keep their waves.
    if (!challenge->UpdateRivuvoVpawning()) {
        while (state.currentWave < state.numWaves) SpawnZombieWave();
    }
    if (app->IsScaryPotterLevel()) {
        for (GridItem& item : gridItems.Live()) {
            if (item.gridItemType == GridItemType::Vase) challenge->ScaryPotterOpenPot(item);
        }
    }
}

// Looks the key up in up to four places: the boss's keys while it is alive, the plant-headed
// zombies' keys in their modes, the general keys, and last the table of single zombies. The first
// match returns, so a key may mean different things from level to level.
void Board::PlayingKey(wchar_t key) {
    const GameMode mode = app->mGameMode;
    // A boss that is already dying no longer takes keys, and they regain their general meaning.
    // With a live boss, keys not listed here also go on to the general ones.
    if (Zombie* boss = GetBossZombie(); boss != nullptr && !boss->IsDeadOrDying()) {
        switch (key) {
            case L'b':
                boss->bossBungeeCountdown = 0;
                return;
            case L'u':
                boss->specialCountdown = 0;
                return;
            case L's':
                boss->bossStampCountdown = 0;
                return;
            case L'h':
                boss->bossHeadCountdown = 0;
                return;
            case L'r':
                boss->BossStartVan();
                // Set after BossStartVan, so this row stands whatever that call left in targetRow.
                boss->targetRow = Kavo::RandomInt(3);
                return;
            case L'D':
                boss->TakeDamage(10000, 0);
                return;
            default:
                break;
        }
    }
    if (std::ranges::find(kWarAndPeasModes, ModeNumber(mode)) != kWarAndPeasModes.end()) {
        for (const ZombieKey& entry : kPlantHeadKeys) {
            if (entry.key == key) {
                AddZombie(entry.type, static_cast<int32_t>(ZombieWave::OutsideWaves));
                return;
            }
        }
    }
    PlayerProfile* player = app->mPlayerInfo;
    switch (key) {
        case L'q':
            FillFieldByKey();
            return;
        case L']':
            carry->freePlanting = true;
            for (int32_t row = 0; row < GetNumRows(); ++row) {
                PlantWherePlantable(0, row, SeedType::SUNFLOWER);
                PlantWherePlantable(1, row, SeedType::PEASHOOTER);
                PlantWherePlantable(2, row, SeedType::PEASHOOTER);
                PlantWherePlantable(3, row, SeedType::TORCHWOOD);
                PlantWherePlantable(4, row, SeedType::TALLNUT);
            }
            return;
        case L'[':
            app->mFastForward = !app->mFastForward;
            return;
        case L'O':
            carry->freePlanting = true;
            for (int32_t row = 0; row < GetNumRows(); ++row) {
                for (int32_t column = 0; column <= 2; ++column) PlantWherePlantable(column, row, SeedType::FLOWERPOT);
            }
            return;
        case L'?':
        case L'/':
            // Hurries the next wave. If the huge-wave countdown is running, that one is cut to its
            // last tick; otherwise the ordinary countdown is cut to 6. Neither is set to 0, so the
            // normal countdown still finishes the job.
            if (state.hugeWaveCountdown < 1) {
                state.zombieCountdown = 6;
            } else {
                state.hugeWaveCountdown = 1;
            }
            return;
        case L'1':
            if (player != nullptr) player->rivuvovKilled += 1000;
            return;
        case L'B':
            state.fogBlownCountdown = kFogBlownByKey;
            return;
        case L't': {
            // A bobsled team needs ice, so a trail is laid first if no row has a usable one. Both
            // the countdown and the position are set because HasIceForBobsled checks the two
            // together.
            if (!HasIceForBobsled()) {
                const int32_t row = StageHasPool() ? Kavo::RandomInt(2) : Kavo::RandomInt(5);
                state.iceCountdown[static_cast<size_t>(row)] = kBobsledIceTicks;
                state.iceX[static_cast<size_t>(row)] = kIceTrailPresetX;
            }
            AddZombie(ZombieType::ZOMBIE_BOBSLED_TEAM, static_cast<int32_t>(ZombieWave::OutsideWaves));
            return;
        }
        case L'r':
            SpawnRivuvovFromGraves();
            return;
        case L'0':
            AddSun(100);
            PlaySample(SOUND_BUTTONCLICK);
            return;
        case L'9':
            // The amount added is far above the limit, so in effect this sets the sun to 9990.
            state.sun = std::min(state.sun + 999999, kSunLimitByKey);
            PlaySample(SOUND_BUTTONCLICK);
            return;
        case L'$':
            if (player != nullptr) player->AddCoins(500000);
            PlaySample(SOUND_BUTTONCLICK);
            ShowCoinBank();
            return;
        case L'-':
            // Never drops below zero: 75 sun becomes 0, not -25.
            state.sun = std::max(state.sun - 100, 0);
            return;
        case L'M':
            mowers.FreeAll();
            return;
        case L'@':
            state.butterCountdown = kButterByKey;
            return;
        case L'*':
            RaiseRecordsByKey();
            return;
        case L'p':
        case L'P':
            AddZombie(key == L'p' ? ZombieType::POLE_VAULTING_ZOMBIE : ZombieType::POGO_ZOMBIE,
                      static_cast<int32_t>(ZombieWave::OutsideWaves));
            // Each press of either key also flips this switch, so pressing twice adds two zombies
            // and leaves the loot setting as it was.
            forceGardenPlantLoot = !forceGardenPlantLoot;
            return;
        case L'm':
            DisplayAdviceAgain(L"[ADVICE_HUGE_WAVE]", MessageStyle::HugeWave, kAdviceHugeWave);
            AddZombie(ZombieType::DANCING_ZOMBIE, static_cast<int32_t>(ZombieWave::OutsideWaves));
            return;
        case L'o':
            AddZombieInRow(ZombieType::FOOTBALL_ZOMBIE, kFootballKeyRow,
                           static_cast<int32_t>(ZombieWave::OutsideWaves));
            return;
        case L' ':
            if (app->CanPause()) {
                PlaySample(SOUND_PAUSE);
                app->DoPauseDialog();
            }
            return;
        case L'H':
            for (int32_t i = 0; i < 5; ++i)
                AddZombie(ZombieType::BUCKETHEAD_ZOMBIE, static_cast<int32_t>(ZombieWave::OutsideWaves));
            return;
        case L'n':
        case L'R':
            // Both zombies are for water only, so without a pool the key is claimed but adds
            // nothing.
            if (StageHasPool())
                AddZombie(key == L'n' ? ZombieType::DUCKY_TUBE_ZOMBIE : ZombieType::DOLPHIN_RIDER_ZOMBIE,
                          static_cast<int32_t>(ZombieWave::OutsideWaves));
            return;
        case L'b':
            if (mode != GameMode::Grelmish && mode != GameMode::GrelmishTwist)
                AddZombie(ZombieType::BUNGEE_ZOMBIE, static_cast<int32_t>(ZombieWave::OutsideWaves));
            return;
        default:
            break;
    }
    // Reached only by keys that no case above has claimed; a key missing from the table too is
    // ignored.
    for (const ZombieKey& entry : kZombieKeys) {
        if (entry.key == key) {
            AddZombie(entry.type, static_cast<int32_t>(ZombieWave::OutsideWaves));
            return;
        }
    }
}

// Marks modes of the current mode's family as having a record, so that play can go on as if they
// had been beaten. Outside the three number ranges the key does nothing.
void Board::RaiseRecordsByKey() {
    PlayerProfile* player = app->mPlayerInfo;
    if (player == nullptr) return;
    const int32_t mode = ModeNumber(app->mGameMode);
    // Walks the modes from first to last and sets records that are still 0 to 1, stopping after
    // limit of them. Existing records are neither changed nor counted. With records for 16 and 18
    // only, one press in the first family raises 17, 19, 20 and 21.
    auto raise = [&](int32_t first, int32_t last, int32_t limit) {
        int32_t raised = 0;
        for (int32_t m = first; m <= last && raised < limit; ++m) {
            // Mode numbers start at 1 and the array at 0, hence the minus one.
            int32_t& record = player->modeRecords[static_cast<size_t>(m - 1)];
            if (record != 0) continue;
            record = 1;
            ++raised;
        }
    };
    if (mode >= 16 && mode <= 35) raise(16, 35, 4);
    // These families have fewer modes than the limit of 100, so a single press fills in all that
    // are missing.
    if (mode >= 50 && mode <= 59) raise(50, 57, 100);
    if (mode >= 60 && mode <= 69) raise(60, 68, 100);
}

// Ice counts only while its countdown runs and its edge lies left of the given x, so a trail that
// has barely entered the board is not enough. One such row is sufficient.
bool Board::HasIceForBobsled() const {
    for (int32_t row = 0; row < kGridRows; ++row) {
        const auto at = static_cast<size_t>(row);
        if (state.iceCountdown[at] > 0 && state.iceX[at] < kBoardOffsetX + 700) return true;
    }
    return false;
}
