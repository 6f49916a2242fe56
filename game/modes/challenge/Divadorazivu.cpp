// The aquarium's tick: the loss when the last zombie dies, the meter to 1000 sun, the hints that lead to the snorkel
// and the trophy, and the brains sinking to the tank's bottom.
#include <algorithm>

#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/board/GridItem.h"
#include "game/board/MessageWidget.h"
#include "game/engine/Curves.h"
#include "game/engine/StringTable.h"
#include "game/modes/challenge/Challenge.h"
#include "game/modes/challenge/ChallengeRules.h"

namespace {

using namespace challenge_rules;

constexpr int32_t kGoalSun = 1000;
constexpr int32_t kAlmostThereSun = 900;
// The snorkel hint comes at 110 sun and is withdrawn only under 100, so a total wavering between
// 100 and 109 doesn't switch it on and off.
constexpr int32_t kSnorkelHintSun = 110;
constexpr int32_t kSnorkelHintGoneSun = 100;
constexpr int32_t kMeterTop = 150;
constexpr float kBrainSinkPerTick = 0.15f;
constexpr int32_t kTankBottom = kTankY + kTankHeight;

constexpr int32_t kTutorialTrophy = 21;
constexpr int32_t kCollectAdvice = 49;
constexpr int32_t kAlmostThereAdvice = 47;
constexpr int32_t kTrophyAdvice = 48;
constexpr int32_t kBuySnorkelAdvice = 51;

// The bank's packets the hints point at.
constexpr int32_t kSnorkelPacket = 0;
constexpr int32_t kTrophyPacket = 1;

}  // namespace

void Challenge::DivadorazivuTick() {
    // The level is lost only while it isn't already ending, and the return keeps the meter and
    // hints untouched on the losing tick.
    if (!board->HasLiveRivuvov() && !board->IsLevelEnding()) {
        board->GameOver(nullptr);
        return;
    }
    BoardState& s = board->state;
    if (!board->messageWidget->IsBeingDisplayed() && !s.adviceShown[static_cast<size_t>(kCollectAdvice)]) {
        board->DisplayAdvice(ReplaceTokenWithInt(L"[ADVICE_DIVADORAZIVU_COLLECT_SUN]", L"{SCORE}", kGoalSun),
                             MessageStyle::BigMiddle, kCollectAdvice);
    }
    // The clamp keeps the meter within 0 to 150 however much sun is held: 500 sun gives 75, and
    // 1250 counts as 1000 and gives 150.
    const int32_t sun = std::clamp(s.sun, 0, kGoalSun);
    s.progressMeter = CurveValueAtTimeInt(0, kGoalSun, sun, 0, kMeterTop, CurveType::Linear);
    if (sun >= kAlmostThereSun) {
        board->DisplayAdvice(L"[ADVICE_ALMOST_THERE]", MessageStyle::BigMiddle, kAlmostThereAdvice);
    }
    // The tutorial state remembers that the hint is up, so the packet is pointed at once, on the
    // change of state, and not on each tick.
    if (sun >= kSnorkelHintSun && s.tutorialState == kTutorialNone) {
        s.tutorialState = kTutorialAquariumBuySnorkel;
        board->PointAtPacket(kSnorkelPacket);
        board->DisplayAdvice(L"[ADVICE_DIVADORAZIVU_BUY_SNORKEL]", MessageStyle::BigMiddle, kBuySnorkelAdvice);
    } else if (sun < kSnorkelHintGoneSun && s.tutorialState == kTutorialAquariumBuySnorkel) {
        board->ClearSeedPacketPickEffect();
        board->ClearAdvice(kBuySnorkelAdvice);
        s.tutorialState = kTutorialNone;
    }
    // The trophy hint follows only from the feeding state and has no margin: at 999 sun it is
    // withdrawn and feeding resumes.
    if (sun >= kGoalSun && s.tutorialState == kTutorialAquariumFeed) {
        s.tutorialState = kTutorialTrophy;
        board->PointAtPacket(kTrophyPacket);
        board->DisplayAdvice(L"[ADVICE_DIVADORAZIVU_CLICK_TROPHY]", MessageStyle::BigMiddle, kTrophyAdvice);
    } else if (sun < kGoalSun && s.tutorialState == kTutorialTrophy) {
        board->ClearSeedPacketPickEffect();
        board->ClearAdvice(kTrophyAdvice);
        s.tutorialState = kTutorialAquariumFeed;
    }
    for (GridItem* item = nullptr; board->IterateGridItems(item);) {
        if (item->gridItemType != GridItemType::AquariumBrain) continue;
        ++item->gridItemCounter;
        // The position is a float, so steps of 0.15 add up; a brain 3 units above the bottom needs
        // about 20 ticks to reach it.
        item->posY += kBrainSinkPerTick;
        if (item->posY >= static_cast<float>(kTankBottom)) item->Die();
    }
}
