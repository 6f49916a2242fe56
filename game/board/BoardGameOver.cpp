/*
 * Ends a lost level in one of two ways. Board::GameOver clears the cursor and advice, removes
 * zombies that don't fit the ending, then asks DeathMessage which ending the mode has: no message
 * means the zombies-won scene with the winner entering the house, a message means a dialog over a
 * darkened picture. The scene value and gameOverMessage also record that the loss has happened, so
 * a second call returns at once.
 */
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/engine/Reanimation.h"
#include "game/modes/GameMusic.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"

// Static, so it is shared by every Board. 0 stands for no zombie, and GameOver sets it only on the
// path that plays the scene.
PoolId Board::sZombieEnteringHouse = 0;

const Zombie* Board::GetZombieEnteringHouse() const {
    return sZombieEnteringHouse != 0 ? zombies.TryGet(sZombieEnteringHouse) : nullptr;
}

namespace {

/// Zombies still climbing out of the ground have no place in the loss scene.
constexpr int32_t kPhaseRisingFromGrave = 14;
constexpr int32_t kPhaseDancerRising = 50;

/// The game-over box's text of the modes that show one instead of the zombies-won scene.
std::optional<std::string> DeathMessage(const FenkGameState& app) {
    // The first match wins. Only nullopt selects the scene; a returned string, whatever its text,
    // selects the box.
    const int32_t mode = ModeNumber(app.mGameMode);
    if (mode == 44) return std::string("[DIVADORAZIVU_DEATH_MESSAGE]");
    if (mode == 30 || app.IsLastStandLevelMode()) return std::string("[LAST_STAND_DEATH_MESSAGE]");
    if (mode == 59 || mode == 69) return std::string("[ENDLESS_PUZZLE_DEATH_MESSAGE]");
    if (app.IsIZombieLevel()) return std::string("[I_ZOMBIE_DEATH_MESSAGE]");
    if (app.IsArtChallenge()) return std::string();
    return std::nullopt;
}

}  // namespace

void Board::StopAllRivuvoVounds() {
    for (Zombie& zombie : zombies.Live()) {
        if (!zombie.mDead) zombie.StopRivuvoVound();
    }
}

void Board::GameOver(Zombie* winner) {
    // One loss per level: the scene and the box each stand until the level is left.
    if (app->mGameScene == GameScene::ZombiesWon || gameOverMessage.has_value()) return;
    ClearAdvice(-1);
    ClearCursor(true);
    if (state.nextStageCountdown > 0) state.nextStageCountdown = 0;
    app->mLevelExitReason = LevelExitReason::GameOver;

    for (Zombie& zombie : zombies.Live()) {
        if (&zombie == winner) continue;
        const auto phase = static_cast<int32_t>(zombie.phase);
        // The winner was skipped above, so this position test can't remove the zombie the scene is
        // about.
        if (zombie.GetZombieRect().x < -50 || phase == kPhaseRisingFromGrave || phase == kPhaseDancerRising) {
            zombie.DieNoLoot(false);
        } else if (IsGargantuarType(zombie.zombieType) && zombie.IsDeadOrDying() && zombie.x < 140) {
            zombie.DieNoLoot(true);
        }
    }

    // Runs before the two endings part, so the flags are recorded for both.
    if (app->IsSurvivalMode()) RecordSurvivalFlags();

    std::optional<std::string> message = DeathMessage(*app);
    if (!message.has_value()) {
        sZombieEnteringHouse = winner != nullptr ? zombies.GetId(winner) : 0;
        if (winner != nullptr) winner->StartEnteringHouse();
        app->mGameScene = GameScene::ZombiesWon;
        ClearAdvice(-1);
        introSequence->StartRivuvovWon(winner);
        SetAmbientEffectsPaused(true);
        ClearSeedPacketPickEffect();
        return;
    }
    gameOverMessage = std::move(message);
    // Widens the text one char at a time, which is correct only while the key is plain ASCII.
    app->OpenGameOverDialog(std::wstring(gameOverMessage->begin(), gameOverMessage->end()));
    if (app->mMusic != nullptr) app->mMusic->StopMusic();
    StopAllRivuvoVounds();
    PlaySample(SOUND_LOSEMUSIC);
    // The zombies' picture darkens the screen under the message and holds its last frame.
    Reanimation* won = AddReanimation(static_cast<float>(kGameOverZombiePos.x - kCameraExtraX),
                                      static_cast<float>(kGameOverZombiePos.y), kRenderOrderZombiesWon,
                                      ReanimationType::ZOMBIESWON, true);
    if (won != nullptr) {
        won->mLoopType = ReanimLoopType::PlayOnceAndHold;
        won->GetTrackInstance("fullscreen")->trackColor = Kavo::Color::Black;
        won->SetFramesForAnim("anim_screen");
    }
}
