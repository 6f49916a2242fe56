/*
 * Plays the sequence after a lost level, driven by a timer that StartRivuvovWon sets back to zero.
 * The camera pans to the house, the losing zombie walks in, a full-screen animation appears and
 * shakes, and the game-over dialog opens. Until the zombie counts as inside, each update pushes
 * the start of the screen ahead of the timer; then it is fixed once, and the later beats are
 * offsets from it. A tap restarts the level only after the last beat.
 */
#include <string>

#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/engine/Reanimation.h"
#include "game/engine/StringTable.h"
#include "game/modes/GameMusic.h"
#include "game/modes/intro/IntroSequence.h"
#include "generated/resources/ResourceHandles.h"

using namespace IntroTimeline;

namespace {

constexpr int32_t kFoundToScreen = 900;  // ms from the zombie found inside to the screen
constexpr int32_t kSecondChomp = 400;    // ms before the screen
// Has to differ from the chomp offsets 900 and 400, or a chomp would sound on each update of the
// wait.
constexpr int32_t kScreenNotYet = 3500;  // ms ahead of the timer while nobody is inside
constexpr int32_t kShakeAfterScreen = 1000;
constexpr int32_t kShakeLength = 1000;
constexpr int32_t kScreenAnimAfterShake = 3000;
constexpr int32_t kScreenX = 120;  // layout
constexpr int32_t kScreenY = 90;
constexpr int32_t kScreenRenderOrder = 900000;

/// The x a zombie's right edge must pass to be inside the house, by background; -1 where no zombie can enter.
int32_t HouseDoorX(int32_t background) {
    switch (background) {
        case 0:
        case 1:
            return 90;
        case 2:
            return 47;
        case 3:
            return 48;
        case 4:
        case 5:
            return 123;
        default:
            return -1;
    }
}

}  // namespace

void IntroSequence::StartRivuvovWon(Zombie* zombie) {
    timer = 0;
    board->state.shovelShown = false;
    if (BoardButton* menu = board->GetButton(BoardButtonRole::Menu)) menu->mHidden = true;
    app->mMusic->StopMusic();
    for (Zombie& walker : board->zombies.Live()) walker.StopRivuvoVound();
    board->PlaySample(SOUND_LOSEMUSIC);
    // The id is kept instead of the pointer because the zombie may go away during the sequence; it
    // is looked up again at each check.
    lossZombie = zombie != nullptr ? board->ZombieGetId(zombie) : 0;
    lossZombieInHouse = false;
    // Provisional: the first UpdateRivuvovWon replaces it whether or not the zombie is inside.
    lossScreenStart = TimeLossScreenStart;
}

bool IntroSequence::CanRivuvovWalkIntoHouse() const {
    return true;
}

bool IntroSequence::HasZombieEnteredHouse() const {
    if (timer < TimeLossPanEnd) return false;
    // A zombie never handed over, or gone since, counts as inside, so the screen and the dialog always come.
    const Zombie* zombie = board->ZombieTryToGet(lossZombie);
    // Tested before the door, so a missing zombie counts as inside even on a background without
    // one.
    if (zombie == nullptr) return true;
    const int32_t door = HouseDoorX(board->state.background);
    if (door < 0) return false;
    const Kavo::TRect<int32_t> rect = zombie->GetZombieRect();
    // The house is on the left, so the zombie is inside once even its right edge is left of the
    // door. Both sides are in scaled pixels. At art scale 1 and with no draw offset, a rectangle
    // at x 10, 30 wide, ends at 40 and passes the door at 47 on background 2.
    const int32_t right =
        static_cast<int32_t>(static_cast<float>(ScaleByArtScale(rect.x + rect.width)) + zombie->GetDrawPos().imageX);
    return right < ScaleByArtScale(door);
}

// True from 5000 after the screen starts, the same moment the dialog opens. During the wait the
// start stays ahead of the timer, so this is false.
bool IntroSequence::IsRivuvovWonOver() const {
    return timer >= lossScreenStart + kShakeAfterScreen + kShakeLength + kScreenAnimAfterShake;
}

void IntroSequence::OnRivuvovWonTap() {
    if (!IsRivuvovWonOver()) return;
    if (FenkApp* application = Application()) application->RestartLevel();
}

// Beats are matched with ==, so a timer value that is stepped over loses its beat and one that is
// seen twice repeats it.
void IntroSequence::UpdateRivuvovWon() {
    const int32_t t = timer;
    if (t > TimeLossPanStart && t <= TimeLossPanEnd) {
        board->Move(-EaseAtTimer(TimePanRightStart, TimePanRightEnd, board->GetRestCameraX(), board->GetHouseCameraX()),
                    0);
    }
    // Latched, so what happens to the zombie afterwards no longer matters. Found at 10000, it
    // gives chomps at 10000 and 10500, the screen at 10900, the shake from 11900 to 12900 and the
    // dialog at 15900.
    if (!lossZombieInHouse && HasZombieEnteredHouse()) {
        lossScreenStart = t + kFoundToScreen;
        lossZombieInHouse = true;
    }
    if (!lossZombieInHouse) lossScreenStart = t + kScreenNotYet;
    const int32_t shakeStart = lossScreenStart + kShakeAfterScreen;
    const int32_t shakeEnd = shakeStart + kShakeLength;
    const int32_t screenAnim = shakeEnd + kScreenAnimAfterShake;

    FenkApp* application = Application();
    if (t == lossScreenStart - kFoundToScreen || t == lossScreenStart - kSecondChomp) {
        if (application != nullptr) application->PlayFoley(Foley::Chomp);
    }
    Reanimation* screen =
        application != nullptr && lossScreenId != 0 ? application->ReanimationTryGet(lossScreenId) : nullptr;
    if (t == lossScreenStart && application != nullptr) {
        screen =
            application->AddReanimation(static_cast<float>(kScreenX - kScreenMarginX), static_cast<float>(kScreenY),
                                        kScreenRenderOrder, ReanimationType::ZOMBIESWON, true);
        if (screen != nullptr) {
            screen->mAnimRate = 12.0f;
            screen->OverrideScale(2.0f, 2.0f);
            screen->mLoopType = ReanimLoopType::PlayOnceAndHold;
            screen->GetTrackInstance("fullscreen")->trackColor = Kavo::Color::Black;
            screen->SetFramesForAnim("zombieswon");
            lossScreenId = application->ReanimationGetId(screen);
        }
        application->PlayFoley(Foley::Scream);
    }
    if (screen != nullptr && t == shakeStart) screen->SetTrackShake("zombieswon", 1.0f);
    if (screen != nullptr && t == shakeEnd) screen->SetTrackShake("zombieswon", 0.0f);
    if (screen != nullptr && t == screenAnim) screen->SetFramesForAnim("anim_screen");
    // Does not depend on the animation, so the dialog opens even if the screen could not be
    // created. The text is cleared first so that a survival message is not carried over into
    // another mode.
    if (t == screenAnim) {
        // The game-over dialog opens over the screen; survival names the flags completed.
        if (application != nullptr) application->mLossDialogText.clear();
        if (app->IsSurvivalMode() && application != nullptr) {
            std::wstring text = StringTable::Translate(L"[SURVIVAL_DEATH_MESSAGE]");
            const std::wstring flags =
                application->Pluralize(board->GetSurvivalFlagsCompleted(), L"[ONE_FLAG]", L"[COUNT_FLAGS]");
            // 7 is the length of {FLAGS}; a translation without the marker is shown unchanged.
            if (const size_t at = text.find(L"{FLAGS}"); at != std::wstring::npos) text.replace(at, 7, flags);
            application->mLossDialogText = text;
        }
        lossDialogDue = true;
        app->OpenGameOverDialog(application != nullptr ? application->mLossDialogText : std::wstring());
    }
}
