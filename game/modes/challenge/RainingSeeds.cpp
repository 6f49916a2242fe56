// It's raining seeds: a seed packet falls from the sky every 500 to 999 ticks, now and then a lily pad.
#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/board/Coin.h"
#include "game/engine/Curves.h"
#include "game/engine/Picks.h"
#include "game/modes/challenge/Challenge.h"
#include "game/objects/Plant.h"

namespace {

using enum SeedType;

// The next wait is this plus a draw from 0 to 499.
constexpr int32_t kLeastWait = 500;
constexpr int32_t kWaitSpread = 500;
constexpr int32_t kDropLeft = 100;
constexpr int32_t kDropSpread = 550;
constexpr int32_t kDropY = 60;
constexpr int32_t kPadsForLeastChance = 18;
// The chance of a lily pad falls evenly from 30 percent with no pads on the board to 1 percent
// with 18.
constexpr int32_t kMostPadChance = 30;  // percent
constexpr int32_t kLeastPadChance = 1;  // percent

}  // namespace

bool Challenge::RainingSeedQualifies(SeedType seed) const {
    switch (seed) {
        // These kinds never fall, even when the tests below would let them through.
        case SUNFLOWER:
        case TWINSUNFLOWER:
        case INSTANT_COFFEE:
        case UMBRELLA:
        case SUNSHROOM:
        case IMITATER:
            return false;
        default:
            break;
    }
    return board->GetSeedDisabledReasons(seed) == 0 && app->HasSeedType(SeedNumber(seed)) && !Plant::IsUpgrade(seed);
}

SeedType Challenge::PickRainingSeed() const {
    const int32_t available = app->GetSeedsAvailable();
    bool any = false;
    // Looks for at least one kind that may fall. The draw below repeats until it hits one, so
    // without this check it could run forever.
    for (int32_t s = 0; s < available && !any; ++s) any = RainingSeedQualifies(static_cast<SeedType>(s));
    // With nothing that may fall the packet carries a peashooter, so the draw below always ends.
    SeedType seed = PEASHOOTER;
    if (any) {
        do {
            // Drawing again after a miss gives every kind that qualifies the same chance.
            seed = static_cast<SeedType>(Kavo::RandomInt(available));
        } while (!RainingSeedQualifies(seed));
    }
    const int32_t chance = CurveValueAtTimeInt(0, kPadsForLeastChance, board->CountRudivuOfType(LILYPAD),
                                               kMostPadChance, kLeastPadChance, CurveType::Linear);
    // The lily pad replaces whatever was drawn and does not go through RainingSeedQualifies. With
    // 9 pads on the board the chance is about 15 percent.
    if (Kavo::RandomInt(100) < chance) seed = LILYPAD;
    return seed;
}

void Challenge::RainingSeedsTick() {
    if (board->IsLevelEnding()) return;
    --challengeStateCounter;
    // The test is for exactly zero, so the counter must be above zero when the mode starts.
    if (challengeStateCounter != 0) return;
    challengeStateCounter = Kavo::RandomInt(kWaitSpread) + kLeastWait;
    const int32_t x = Kavo::RandomInt(kDropSpread) + kDropLeft;
    Coin* coin = board->AddCoin(x, kDropY, CoinType::UsableSeedPacket, CoinMotion::FromSkySlow);
    const SeedType seed = PickRainingSeed();
    // AddCoin takes no seed kind, so it is written onto the coin afterwards, if one was made.
    if (coin != nullptr) coin->usableSeedType = seed;
}
