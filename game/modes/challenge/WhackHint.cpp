// The whack-a-zombie hint: once the player has sun and leaves it unspent, the seed packets flash for a while.
#include "game/board/Board.h"
#include "game/modes/challenge/Challenge.h"

namespace {

constexpr int32_t kWaiting = 28;
constexpr int32_t kPacketsFlashing = 29;
constexpr int32_t kDone = 30;
constexpr int32_t kWaitTicks = 1500;
constexpr int32_t kFlashTicks = 400;

}  // namespace

void Challenge::WhackTutorialTick() {
    BoardState& s = board->state;
    if (s.sun > 0 && s.tutorialState == 0) {
        board->SetTutorialState(kWaiting);
        s.tutorialTimer = kWaitTicks;
    }
    if (s.tutorialState == kWaiting && s.tutorialTimer == 0) {
        board->SetTutorialState(kPacketsFlashing);
        s.tutorialTimer = kFlashTicks;
    }
    if (s.tutorialState == kPacketsFlashing && s.tutorialTimer == 0) board->SetTutorialState(kDone);
}
