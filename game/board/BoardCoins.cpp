/*
 * Runs coins from creation to removal: suns, money, seed packets, presents and level awards. Start
 * sets a coin up for a board or for the shop; each Update sends it to one of fade, collected
 * flight or fall and then moves its attached effect. Collect decides by kind: sun and money only
 * begin a flight, and Score credits them on arrival, while the other kinds take effect at once.
 * Positions are kept in unscaled units and are scaled when effects are created. The statics for a
 * spill are shared by the whole program, so ResetSpill must clear them between boards.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "framework/foundation/Saturate.h"
#include "framework/graphics/Image.h"
#include "game/achievements/AchievementTable.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/engine/Attachment.h"
#include "game/engine/Curves.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/garden/ZenGarden.h"
#include "game/modes/intro/IntroSequence.h"
#include "generated/resources/ResourceHandles.h"

namespace {

using enum CoinType;

// CoinHitTest gives a touch to the coin with the higher render order, so these layers decide who
// is touched as well as who is drawn in front.
constexpr int32_t kRenderLayerCoin = 600000;
constexpr int32_t kRenderLayerTop = 800000;
constexpr int32_t kRenderLayerPickup = 500000;
constexpr int32_t kBoardRight = 1024;  // the board's width plus its offset
constexpr int32_t kGroundRandom = 250;
/// The sun's picture turns slowly, in frames per second.
constexpr float kSunPictureRate = 6.0f;
constexpr float kSlowFallSpeed = 0.33f;
constexpr int32_t kSpillCollectAge = 80;
constexpr int32_t kDropLandTop = 80;  // below the board's offset
constexpr int32_t kDropLandBottom = 440;
constexpr int32_t kAwardLandRaise = 30;
constexpr int32_t kDisappearTicks = 750;
constexpr int32_t kLongDisappearTicks = 1500;
constexpr int32_t kGardenDisappearTicks = 6000;
// A flying coin closes 1/21 of its remaining gap on each axis per tick: from 210 units away it
// moves 10, then 200 / 21, about 9.5. The steps shrink and never quite reach the target, which is
// why flights end at a distance and not at a point.
constexpr float kFlightDivisor = 21.0f;
constexpr float kSunScoreDistance = 8.0f;
constexpr float kMoneyScoreDistance = 12.0f;
constexpr int32_t kMoneyMargin = 40;
constexpr int32_t kSunMargin = 50;
constexpr int32_t kWhackMargin = 15;
constexpr int32_t kWhackReachDown = 30;
/// The widest margin any coin's box takes: the board's quick reject draws every coin's box this wide.
constexpr int32_t kWidestHitMargin = std::max({kMoneyMargin, kSunMargin, kWhackMargin});
constexpr int32_t kCoinAdviceLevel = 11;
constexpr int32_t kReturnedGroundLimit = 1200;
/// The shop's chocolate item: 1000 plus the count once the first is found.
constexpr size_t kPurchaseChocolate = 24;
constexpr int32_t kToolStockBase = 1000;
/// The coin shop's dialog: money flies to its coin bank while it is open.
constexpr int32_t kShopDialogId = 4;

// ---- Awards ----
/// Where a collected award's effects start, from its corner.
constexpr float kCollectEffectOffset = 30.0f;
/// An award glides to the middle of the screen over kAwardGlideTicks and grows to twice its size over
/// kAwardGrowTicks.
constexpr float kAwardCentreX = 500.0f;
constexpr float kAwardCentreY = 275.0f;
constexpr float kAwardGlideTicks = 350.0f;
constexpr float kAwardGrowTicks = 400.0f;
constexpr float kAwardStartScale = 1.01f;
constexpr float kAwardEndScale = 2.0f;
/// An unlock present flies to this point and shows its message once it is this near.
constexpr float kUnlockArriveDistance = 15.0f;
/// The unlock message is shown once per board under this advice id.
constexpr int32_t kUnlockAdviceId = 64;
/// The further modes' unlock state once the player has gone through them; a present leaves it so.
constexpr int32_t kMoreWaysDone = 3;
/// A garden-plant present rests this long before it fades.
constexpr int32_t kGardenPresentRestTicks = 200;
/// A spill fans its coins out at this speed; the spilling award stands still this long.
constexpr float kSpillSpeed = 5.0f;
constexpr int32_t kSpillStandTicks = 80;
/// Silver and gold coins in a row that earn their achievement.
constexpr int32_t kPennyPincherPickups = 30;
/// The first adventure level of a diamond shower, and the adventure levels whose award taps quietly.
constexpr int32_t kDiamondShowerLevel = 50;
constexpr int32_t kShovelAwardLevel = 4;
constexpr std::array<int32_t, 3> kQuietAwardLevels = {24, 34, 44};

/// The coin that spills and how long it still stands; the whole program has one, and every board clears it.
PoolId sSpillSourceId = 0;
int32_t sSpillCountdown = 0;

// Start lifts these kinds to the top layer. GardenPresent, AwardPresent and AwardPlainPresent are
// not among them and stay on the ordinary coin layer unless the level is a stormy night.
bool IsPictureKind(CoinType type) {
    switch (type) {
        case FinalSeedPacket:
        case Trophy:
        case Shovel:
        case Almanac:
        case CarKeys:
        case WateringCan:
        case Taco:
        case Note:
        case MoneyBag:
        case DiamondMoneyBag:
        case Chocolate:
        case AwardChocolate:
        case PresentMiniGames:
        case PresentPuzzleMode:
        case PresentMoreWays:
        case Bacon:
            return true;
        default:
            return false;
    }
}

/// The image whose cel gives a kind its size; null for the kinds that keep the coin's size, and while the image is not
/// loaded.
const Kavo::Image* SizePicture(CoinType type) {
    switch (type) {
        case Trophy:
            return IMAGE_TROPHY_HI_RES;
        case Shovel:
            return IMAGE_SHOVEL_HI_RES;
        case Almanac:
            return IMAGE_ALMANAC;
        case CarKeys:
            return IMAGE_CARKEYS;
        case WateringCan:
            return IMAGE_TROPHY_WATERINGCAN;
        case Taco:
            return IMAGE_TACO;
        case Note:
            return IMAGE_ZOMBIE_NOTE_SMALL;
        case Bacon:
            return IMAGE_BACON;
        case MoneyBag:
        case DiamondMoneyBag:
            return IMAGE_MONEYBAG_HI_RES;
        case Chocolate:
        case AwardChocolate:
            return IMAGE_CHOCOLATE;
        case GardenPresent:
        case AwardPresent:
        case PresentMiniGames:
        case PresentPuzzleMode:
        case PresentMoreWays:
            return IMAGE_PRESENT;
        default:
            return nullptr;
    }
}

bool LandsHigher(CoinType type) {
    switch (type) {
        case FinalSeedPacket:
        case Trophy:
        case Shovel:
        case Almanac:
        case CarKeys:
        case WateringCan:
        case Taco:
        case Note:
        case UsableSeedPacket:
        case Bacon:
            return true;
        default:
            return false;
    }
}

/// The garden plants a present found on each stage may carry.
constexpr std::array<int32_t, 8> kDayPresentPlants = {0, 1, 2, 3, 7, 4, 5, 6};
constexpr std::array<int32_t, 8> kNightPresentPlants = {8, 9, 10, 11, 12, 13, 14, 15};
constexpr std::array<int32_t, 8> kPoolPresentPlants = {16, 17, 18, 19, 20, 21, 22, 23};
constexpr std::array<int32_t, 8> kFogPresentPlants = {24, 25, 26, 27, 28, 29, 30, 31};
constexpr std::array<int32_t, 6> kRoofPresentPlants = {32, 34, 35, 36, 37, 39};

// The count comes from the table's own type, so the roof's six plants need no separate length and
// a table can grow without a change here.
template <size_t N>
int32_t PickPresentPlant(const std::array<int32_t, N>& plants) {
    return PickRandomElement(plants.data(), static_cast<int32_t>(N));
}

/// The kind of garden plant a present carries: one of the stage's own plants, or in the endless modes (and off
/// the five stages) any kind the garden picks.
int32_t PresentPlantType(const FenkGameState& app, const Board* board, ZenGarden& garden) {
    // The null test has to stand before the switch, which reads the stage from the board.
    if (app.IsSurvivalEndless() || app.IsIZombieEndless() || app.IsScaryPotterEndless() || board == nullptr) {
        return garden.PickNewPlantType(0);
    }
    switch (static_cast<BackgroundType>(board->state.background)) {
        case BackgroundType::Day:
            return PickPresentPlant(kDayPresentPlants);
        case BackgroundType::Night:
            return PickPresentPlant(kNightPresentPlants);
        case BackgroundType::Pool:
            return PickPresentPlant(kPoolPresentPlants);
        case BackgroundType::Fog:
            return PickPresentPlant(kFogPresentPlants);
        case BackgroundType::Roof:
            return PickPresentPlant(kRoofPresentPlants);
        default:
            return garden.PickNewPlantType(0);
    }
}

// Holds moves the touch box of these kinds by kPresentLiftY, so the list must agree with the kinds
// that are lifted.
bool IsPresentLifted(CoinType type) {
    return type == GardenPresent || type == AwardPresent || type == PresentMiniGames || type == PresentPuzzleMode ||
           type == PresentMoreWays;
}

/// A width in layout pixels, as UnscaleByArtScale gives it, without the call: a falling coin asks every tick.
int32_t UnscaledWidth(int32_t width) {
    return Kavo::SaturatingToInt(static_cast<float>(width) * kInverseArtScale);
}

/// std::round, halves away from zero, made only when the value is not whole: a landed coin's x is rounded every
/// tick, and after the first it is whole already.
float RoundedX(float x) {
    constexpr float kAllWhole = 8388608.0f;     // 2^23: from here on every float is whole
    if (!(std::fabs(x) < kAllWhole)) return x;  // NaN and the infinities round to themselves
    // The magnitude is below 2^23 here, so the cast to int32_t cannot overflow. For 3.5 the cast
    // gives 3, which differs, and std::round returns 4; 4.0 comes back unchanged without the call.
    return static_cast<float>(static_cast<int32_t>(x)) == x ? x : std::round(x);
}

}  // namespace

// A kind in this list gets a pickup arrow, does not time out on the ground and, once collected,
// glides to the middle of the screen unless a fade has been started. Adding a kind here changes
// Start, UpdateFall, UpdateFade, UpdateCollected and Collect together.
bool Coin::IsLevelAward(CoinType type) {
    switch (type) {
        case FinalSeedPacket:
        case Trophy:
        case Shovel:
        case Almanac:
        case CarKeys:
        case WateringCan:
        case Taco:
        case Note:
        case MoneyBag:
        case AwardPresent:
        case DiamondMoneyBag:
        case AwardChocolate:
        case AwardPlainPresent:
        case Bacon:
            return true;
        default:
            return false;
    }
}

// The size at rest, by which every other scale is multiplied: Start, the growth in UpdateFall and
// the shrinking flight in UpdateCollected all build on it.
float Coin::GetBaseScale() const {
    if (coinType == SmallSun) return 0.5f;
    if (coinType == LargeSun) return 2.0f;
    return 1.0f;
}

int32_t Coin::GetSunValue() const {
    switch (coinType) {
        case Sun:
            return 25;
        case SmallSun:
            return 15;
        case LargeSun:
            return 50;
        default:
            return 0;
    }
}

int32_t Coin::GetCoinValue() const {
    switch (coinType) {
        case Silver:
            return 1;
        case Gold:
            return 5;
        case Diamond:
            return 100;
        default:
            return 0;
    }
}

void Coin::Init(Board& owner, int32_t x, int32_t y, CoinType type, CoinMotion motion) {
    Start(*owner.app, &owner, x, y, type, motion);
}

// Leaves board null. Sounds are then skipped, the picture comes from EffectSystem::Current() and
// Score credits the profile alone. Collect reads the board for every kind but sun and money, so
// only those two can be collected from a coin made this way.
void Coin::InitWithoutBoard(FenkGameState& owner, int32_t x, int32_t y, CoinType type, CoinMotion motion) {
    Start(owner, nullptr, x, y, type, motion);
}

// The order matters. The size is settled before AttachPicture, which centres a sun's picture on
// it, and the plant, render order and seed are settled before the motion, because the Collect
// motion takes the coin while this method is still running.
void Coin::Start(FenkGameState& owner, Board* field, int32_t x, int32_t y, CoinType type, CoinMotion motion) {
    board = field;
    app = &owner;
    row = 0;
    visible = true;
    mDead = false;
    isBeingCollected = false;
    landed = false;
    needsArrow = false;
    hasArrow = false;
    fadeCount = 0;
    disappearCounter = 0;
    age = 0;
    timesDropped = 0;
    collectionDistance = 0.0f;
    attachmentId = 0;
    collectX = 0.0f;
    collectY = 0.0f;
    velX = 0.0f;
    velY = 0.0f;
    posX = static_cast<float>(x);
    posY = static_cast<float>(y);
    width = kCoinSize.x;
    height = kCoinSize.y;
    coinType = type;
    coinMotion = motion;
    renderOrder = Board::MakeRenderOrder(kRenderLayerCoin, 0, 1);
    scale = 1.0f;
    usableSeedType = SeedType::None;
    gardenPlant = PottedPlant{};
    if (type == FinalSeedPacket || type == UsableSeedPacket) {
        // Both packets are drawn as a seed packet, so they take its size.
        width = UnscaleByArtScale(kSeedPacketWidth);
        height = UnscaleByArtScale(kSeedPacketHeight);
    } else if (const Kavo::Image* picture = SizePicture(type)) {
        width = UnscaleByArtScale(picture->GetCelWidth());
        height = UnscaleByArtScale(picture->GetCelHeight());
    }
    // The plant is chosen when the present appears and not when it is taken; Collect later hands
    // gardenPlant to the garden as it stands.
    if (type == GardenPresent || type == AwardPresent) {
        ZenGarden* garden = app->GetZenGarden();
        if (garden != nullptr && app->mPlayerInfo != nullptr) {
            app->mPlayerInfo->ResetZenPlant(gardenPlant, PresentPlantType(*app, board, *garden));
        }
    }

    if (type == Silver || type == Gold) {
        posX -= static_cast<float>(kCoinDropShiftX);
        posY -= 8.0f;
    } else if (type == Diamond) {
        posX -= 15.0f;
        posY -= 15.0f;
    }
    AttachPicture(true);
    if (app->IsStormyNightLevel()) renderOrder = Board::MakeRenderOrder(kRenderLayerTop, 0, 1);
    if (IsPictureKind(type)) renderOrder = Board::MakeRenderOrder(kRenderLayerTop, 0, 1);
    // Later assignments win, so a packet to pick up lies on the pickup layer even on a stormy
    // night, where the line above has put every coin on top.
    if (type == UsableSeedPacket) renderOrder = Board::MakeRenderOrder(kRenderLayerPickup, 0, 2);
    if (type == FinalSeedPacket) usableSeedType = GetAwardSeedType();

    switch (motion) {
        case CoinMotion::FromSky:
        case CoinMotion::FromSkySlow:
            velY = motion == CoinMotion::FromSky ? kCoinFallSpeed : kSlowFallSpeed;
            groundY = kBoardOffsetY + kSunLandYMin + Kavo::RandomInt(kGroundRandom);
            break;
        // Hops out of the plant: it rises at 1.7 to 3.4 units a tick, and the pull of 0.18 in
        // UpdateFall turns it after roughly 10 to 19 ticks. It starts at 0.4 of its size and grows
        // on the way.
        case CoinMotion::FromPlant:
            velX = -0.4f + Kavo::RandomFloat(0.8f);
            velY = -1.7f - Kavo::RandomFloat(1.7f);
            groundY = y + 15 + Kavo::RandomInt(20);
            scale = 0.4f;
            break;
        // Thrown up at 3 to 5 units a tick against a pull of 0.3, so it turns after about 10 to 17
        // ticks. The clamp keeps the landing height on the field: dropped 420 below the board's
        // offset, it would land at 465 or more and is held at 440. The raise for awards comes
        // after the clamp, making that 410.
        case CoinMotion::Coin:
            velX = -0.5f + Kavo::RandomFloat(1.0f);
            velY = -3.0f - Kavo::RandomFloat(2.0f);
            groundY =
                std::clamp(y + 45 + Kavo::RandomInt(20), kBoardOffsetY + kDropLandTop, kBoardOffsetY + kDropLandBottom);
            if (LandsHigher(type)) groundY -= kAwardLandRaise;
            break;
        case CoinMotion::Collect:
            groundY = 600;
            // Safe to call only this late: the effects Collect starts need the final render order,
            // and a present needs its plant.
            Collect();
            break;
        // The coin has no speed yet. SpillCoins sets velX and velY on the coin that AddCoin
        // returns to it.
        case CoinMotion::FromSpill:
            groundY = 600;
            renderOrder = Board::MakeRenderOrder(kRenderLayerTop, 0, 1);
            break;
        // This motion has a fixed starting point, so the x and y passed in are replaced.
        case CoinMotion::FromRight:
            posX = 750.0f;
            posY = 375.0f;
            velX = -3.0f;
            velY = -5.0f;
            groundY = 415;
            break;
    }
    posX = std::min(posX, static_cast<float>(kBoardRight) - 1.5f * static_cast<float>(width) * kArtScale);
    // The motion's own starting scale and the kind's size multiply: a small sun from a plant
    // starts at 0.4 * 0.5 = 0.2.
    scale *= GetBaseScale();
    // Only decided here; UpdateFall attaches the arrow once the coin reaches the ground. For
    // silver and gold the arrow also doubles the time they lie there, since GetDisappearTime looks
    // at hasArrow.
    needsArrow = IsLevelAward() || IsUnlockPresent() ||
                 ((type == Silver || type == Gold) && app->IsFirstTimeAdventure() && board != nullptr &&
                  board->state.level == kCoinAdviceLevel);
    if (motion != CoinMotion::FromSpill) PlayArrivalSound();
}

// Two measures of the same speed: step is the whole number that counters advance by, ff the factor
// that movement is multiplied by. Both come from the application, so a change of speed applies to
// timers and motion alike.
CoinTick Coin::MakeTick(const FenkGameState& app, const Board* field) {
    CoinTick tick;
    tick.fastForward = app.IsFastForward();
    tick.step = app.FastForwardInt(1);
    tick.ff = app.FastForwardFloat(1.0f);
    // A coin of the shop runs whatever scene lies below the shop; the board's run only in play, under the award
    // screen and in the scripted intro scene.
    const GameScene scene = app.mGameScene;
    tick.moves = field == nullptr || scene == GameScene::Playing || scene == GameScene::Award ||
                 (field->introSequence != nullptr && field->introSequence->IsScriptedScenePlaying());
    tick.lastStandLevel = app.IsLastStandLevelMode();
    return tick;
}

void Coin::Update() {
    Update(MakeTick(*app, board));
}

// Age advances even when the coin is held still or the scene does not let it move. The other
// counters advance only in the steps below.
void Coin::Update(const CoinTick& tick) {
    age += tick.step;
    // The award that spilled stands still until the countdown ends: no fade, no glide and no move
    // of its effect. The 80 ticks match the age at which its spilled coins collect themselves. The
    // countdown may step past zero in fast-forward, hence the test for greater than zero.
    if (sSpillCountdown > 0 && sSpillSourceId != 0 && board != nullptr && board->coins.TryGet(sSpillSourceId) == this) {
        sSpillCountdown -= tick.step;
        return;
    }
    if (!tick.moves) return;
    // The fade comes first. Collected chocolate has both isBeingCollected and a running fade, and
    // it must fade out where it is and not enter UpdateCollected.
    if (IsFading(tick)) {
        UpdateFade(tick);
    } else if (isBeingCollected) {
        UpdateCollected(tick);
    } else {
        UpdateFall(tick);
    }
    UpdateAttachment();
}

// Fast-forward takes several ticks off fadeCount at once and could jump over 0, so 0 to 2 all
// count as finished there. Taken down by three, any positive count lands on exactly one of them:
// 10, 7, 4, 1.
bool Coin::IsFading(const CoinTick& tick) const {
    const bool fading = tick.fastForward ? (fadeCount < 0 || fadeCount > 2) : fadeCount != 0;
    if (!fading) return false;
    // A seed packet held by the cursor does not fade while it is held, except on whacking levels.
    // Its fadeCount is kept, so the fade goes on once the cursor is empty.
    if (isBeingCollected && coinType == UsableSeedPacket && board != nullptr &&
        board->ActiveCursorType() != CursorType::Normal && !app->IsWhackAZombieLevel()) {
        return false;
    }
    return true;
}

void Coin::UpdateFall(const CoinTick& tick) {
    const float ff = tick.ff;
    if (coinMotion == CoinMotion::FromSpill) {
        // A spilled coin slides out and slows; fast-forward takes three ticks' way at once, with about three
        // ticks' drag (0.857 for 0.95 cubed).
        const float way = tick.fastForward ? 3.0f : 1.0f;
        const float drag = tick.fastForward ? 0.857f : 0.95f;
        posX += way * velX;
        posY += way * velY;
        velX *= drag;
        velY *= drag;
        // SpillCoins starts these coins at 5 units a tick. With a drag of 0.95 a coin covers about
        // 98 units in its 80 ticks before it collects itself, so it has all but stopped by then.
        if (age >= kSpillCollectAge) Collect();
        return;
    }
    // Looks one step ahead. With the ground at 300, a coin at 298 falling at 4 would reach 302, so
    // it takes the landing branch and is set on 300 exactly. A landed coin still fails this test,
    // so the branch below runs for it every tick.
    if (posY + velY < static_cast<float>(groundY)) {
        posY += velY * ff;
        if (coinMotion == CoinMotion::FromPlant) velY += 0.18f * ff;
        if (coinMotion == CoinMotion::Coin || coinMotion == CoinMotion::FromRight) velY += 0.3f * ff;
        posX += velX * ff;
        const float right = static_cast<float>(kBoardRight - UnscaledWidth(width));
        if (posX > right && coinMotion != CoinMotion::FromRight) {
            posX = right;
            velX = -(kCoinBounceSpeed + Kavo::RandomFloat(kCoinBounceRandom));
        } else if (posX < 0.0f) {
            posX = 0.0f;
            velX = kCoinBounceSpeed + Kavo::RandomFloat(kCoinBounceRandom);
        }
    } else {
        // This branch repeats every tick on the ground, and hasArrow keeps a second arrow from
        // being attached.
        if (needsArrow && !hasArrow) AttachPickupArrow();
        if (!landed) {
            landed = true;
            PlayLandSound();
        }
        posY = static_cast<float>(groundY);
        posX = RoundedX(posX);
        const bool endingLastStand =
            coinType == Sun && tick.lastStandLevel && board != nullptr && board->IsLevelEnding();
        // Mode 30 also holds the counter until its onslaught runs.
        const bool heldByLastStand = app->mGameMode == GameMode::LastStand && board != nullptr &&
                                     board->challenge->challengeState != ChallengeState::LastStandOnslaught;
        // A coin that does not count keeps the ticks it has already gathered; the counter pauses
        // and is not reset.
        const bool counts = !IsLevelAward() && !IsUnlockPresent() && !endingLastStand && !heldByLastStand;
        if (counts) {
            disappearCounter += tick.step;
            if (disappearCounter >= GetDisappearTime()) StartFade();
        }
    }
    // Growth of 0.02 a tick takes an ordinary sun from 0.4 to 1 in about 30 ticks and a small one
    // from 0.2 to 0.5 in about 15. It goes on after landing and stops at the base scale.
    if (coinMotion == CoinMotion::FromPlant) {
        scale = scale < GetBaseScale() ? scale + 0.02f * ff : GetBaseScale();
    }
}

// The garden's time is tested first and so holds for every kind there. Elsewhere a silver coin
// lies 750 ticks, or 1500 if it carries the arrow.
int32_t Coin::GetDisappearTime() const {
    if (app->mGameMode == GameMode::ZenGarden) return kGardenDisappearTicks;
    if (coinType == Diamond || hasArrow || coinType == GardenPresent || coinType == Chocolate) {
        return kLongDisappearTicks;
    }
    if (coinType == UsableSeedPacket && (app->IsScaryPotterLevel() || app->IsSlotMachine())) return kLongDisappearTicks;
    return kDisappearTicks;
}

void Coin::UpdateFade(const CoinTick& tick) {
    // Outside the two endless modes a level award other than the note is not removed by a fade.
    // Its fadeCount stays as set, IsFading stays true, and so it does not glide either: a money
    // bag taken in quick play remains where it was.
    if (IsLevelAward() && !app->IsIZombieEndless() && !app->IsScaryPotterEndless() && coinType != Note) return;
    fadeCount -= tick.step;
    const bool done = tick.fastForward ? fadeCount >= 0 && fadeCount <= 2 : fadeCount == 0;
    if (!done) return;
    // Letting a silver or gold coin vanish breaks the row that Score counts towards the
    // achievement. This cannot move into Die, because Score calls Die for collected coins as well.
    if ((coinType == Silver || coinType == Gold) && board != nullptr) board->state.coinPickups = 0;
    Die();
}

// A sun or coin in flight goes by its distance and not by fadeCount. It is fully opaque from about
// 29 units out, has alpha 178 at 20 units and does not drop below 89, so it stays visible up to
// its target.
int32_t Coin::GetAlpha() const {
    if (isBeingCollected && (IsSun() || IsMoney())) {
        return static_cast<int32_t>(255.0f * std::clamp(collectionDistance * 0.035f, 0.35f, 1.0f));
    }
    if (fadeCount > 0) return static_cast<int32_t>(std::lround(255.0 * fadeCount / kFadeTicks));
    return 255;
}

// Time in the hand counts against a packet's life, so the first drop caps the counter at 1200. A
// packet with 1500 ticks that was held until 1400 gets 300 more on the ground and not 100. Later
// drops get no such relief, so repeated lifting cannot keep a packet for good.
void Coin::ReturnFromCursor() {
    isBeingCollected = false;
    if (timesDropped == 0) disappearCounter = std::min(disappearCounter, kReturnedGroundLimit);
    ++timesDropped;
}

// A packet stays where it was taken and only ages here; the cursor carries its seed. Awards glide,
// garden presents rest and then fade, and the remaining kinds handled here fly to a target.
void Coin::UpdateCollected(const CoinTick& tick) {
    if (coinType == UsableSeedPacket) {
        disappearCounter += tick.step;
        return;
    }
    if (IsLevelAward()) {
        UpdateAwardGlide();
        return;
    }
    if (coinType == GardenPresent || coinType == AwardPresent) {
        disappearCounter += tick.step;
        if (disappearCounter >= kGardenPresentRestTicks) StartFade();
        return;
    }
    float targetX = 0.0f;
    float targetY = 0.0f;
    if (IsSun()) {
        targetX = static_cast<float>(kSunCollectTarget.x);
        targetY = static_cast<float>(kSunCollectTarget.y);
    } else if (IsMoney()) {
        // Money flies to the shop's coin bank while the shop is open, else to the board's, which moves aside
        // for the narrator.
        targetX = static_cast<float>(kMoneyCollectTarget.x);
        targetY = static_cast<float>(kMoneyCollectTarget.y);
        if (app->IsDialogOpen(kShopDialogId)) {
            targetX = static_cast<float>(kMoneyCollectTargetAlt.x);
            targetY = static_cast<float>(kMoneyCollectTargetAlt.y);
        } else if (app->mNarratorState != NarratorState::None || app->mGameMode == GameMode::ZenGarden) {
            targetX = static_cast<float>(kMoneyCollectTargetXNarrator);
        }
    } else if (IsUnlockPresent()) {
        targetX = static_cast<float>(kAwardCollectTarget.x);
        targetY = static_cast<float>(kAwardCollectTarget.y);
    } else {
        // The awards' glide and the pick-ups' hold come with their own steps.
        return;
    }
    const float ff = tick.ff;
    const float dx = std::fabs(posX - targetX);
    const float dy = std::fabs(posY - targetY);
    // Measured before this tick's move, so the arrival tests, the scale and the alpha all use the
    // gap from the start of the tick.
    collectionDistance = std::sqrt(dx * dx + dy * dy);
    // Each axis closes a fixed share of its gap per tick.
    auto approach = [ff](float& at, float target, float gap) {
        // Both axes lose the same share of their gap, which keeps the flight on a straight line to
        // the target.
        if (at > target) {
            at -= gap * ff / kFlightDivisor;
        } else if (at < target) {
            at += gap * ff / kFlightDivisor;
        }
    };
    approach(posX, targetX, dx);
    approach(posY, targetY, dy);
    if (IsUnlockPresent() && collectionDistance < kUnlockArriveDistance) {
        WaitForUnlockMessage();
        return;
    }
    if (IsSun() || IsMoney()) {
        // Score only marks the coin dead and credits it, so the scale may still be written
        // afterwards. The coin shrinks near its target: full size from 20 units out, 0.75 at 15,
        // and half from 10 inwards, each times the base scale.
        if (collectionDistance < (IsSun() ? kSunScoreDistance : kMoneyScoreDistance)) Score();
        scale = std::clamp(collectionDistance * 0.05f, 0.5f, 1.0f) * GetBaseScale();
    }
}

// Uses disappearCounter as the glide's clock, which works because Collect and CollectLevelAward
// set it to 0 when the award is taken. The path starts at collectX and collectY, and the end point
// is moved back by half the picture so that its middle, not its corner, is aimed at the centre.
void Coin::UpdateAwardGlide() {
    disappearCounter += app->FastForwardInt(1);
    const auto t = static_cast<float>(disappearCounter);
    const float halfWidth = static_cast<float>(width) / 2.0f * kInverseArtScale;
    const float halfHeight = static_cast<float>(height) / 2.0f * kInverseArtScale;
    scale = CurveValueAtTimeF(0.0f, kAwardGrowTicks, t, kAwardStartScale, kAwardEndScale, CurveType::DoubleSmoothstep);
    posX = CurveValueAtTimeF(0.0f, kAwardGlideTicks, t, collectX, kAwardCentreX - halfWidth, CurveType::EaseOut);
    posY = CurveValueAtTimeF(0.0f, kAwardGlideTicks, t, collectY, kAwardCentreY - halfHeight, CurveType::EaseOut);
}

// Called every tick once the present has arrived. The first call shows the message, which also
// sets its adviceShown flag; later calls wait while that message is still up. When it ends or
// another advice replaces it, the present dies. If the flag was already set by an earlier present,
// no message is shown again.
void Coin::WaitForUnlockMessage() {
    if (!board->state.adviceShown[static_cast<size_t>(kUnlockAdviceId)]) {
        const wchar_t* key = coinType == PresentMiniGames    ? L"[UNLOCKED_MINIGAMES]"
                             : coinType == PresentPuzzleMode ? L"[UNLOCKED_PUZZLE_MODE]"
                                                             : L"[UNLOCKED_MOREWAYS]";
        board->DisplayAdvice(key, MessageStyle::BigMiddleFast, kUnlockAdviceId);
        return;
    }
    if (board->state.adviceId == kUnlockAdviceId && board->messageWidget->IsBeingDisplayed()) return;
    Die();
}

// The coin must belong to the board's pool, because the pause at the end is tied to its id there.
// A new spill overwrites the former one, so only the latest source stands still.
void Coin::SpillCoins(CoinType type, int32_t count) {
    const bool bag = coinType == MoneyBag || coinType == DiamondMoneyBag;
    const Kavo::Image* picture = bag ? IMAGE_MONEYBAG_HI_RES : IMAGE_TROPHY_HI_RES;
    const float half = picture != nullptr ? static_cast<float>(picture->GetWidth()) / 2.0f * kInverseArtScale : 0.0f;
    const float shift = half - (type == Silver || type == Gold ? 8.0f : 15.0f);
    const auto x = static_cast<int32_t>(posX + shift);
    const auto y = static_cast<int32_t>(posY);
    for (int32_t i = 1; i <= count; ++i) {
        // The angles lie strictly between a quarter and three quarters of a turn, where the cosine
        // is negative, so every coin goes upwards. One coin gets half a turn and flies straight up
        // at 5; three get velX of about 3.5, 0 and -3.5 with velY of about -3.5, -5 and -3.5.
        const double angle = std::numbers::pi / 2.0 + std::numbers::pi * i / (count + 1);
        Coin* spilled = board->AddCoin(x, y, type, CoinMotion::FromSpill);
        if (spilled == nullptr) break;  // a full pool takes what fits
        spilled->velX = kSpillSpeed * static_cast<float>(std::sin(angle));
        spilled->velY = kSpillSpeed * static_cast<float>(std::cos(angle));
    }
    sSpillSourceId = board->coins.GetId(this);
    sSpillCountdown = kSpillStandTicks;
}

// An id left from a former board could match a coin of the next one, which would then stand still
// until the countdown ran out.
void Coin::ResetSpill() {
    sSpillSourceId = 0;
    sSpillCountdown = 0;
}

// Needs a board. The coin's position is unscaled, so it is scaled here, and the effect is placed
// one render step above the coin.
void Coin::StartCollectParticle(ParticleType type) const {
    board->AddParticleSystem(ScaleByArtScaleF(posX + kCollectEffectOffset),
                             ScaleByArtScaleF(posY + kCollectEffectOffset), renderOrder + 1, type);
}

// The first matching case decides what spills and what is heard, so the order of the tests is part
// of the rule: a trophy on a vase-breaking level gives five gold coins, worth 25, while in the
// general case below it gives one diamond, worth 100. Every case then goes on to complete the
// level.
void Coin::CollectLevelAward(bool endlessAward) {
    const bool quickPlay = app->IsQuickPlayMode();
    const bool firstAdventure = app->IsFirstTimeAdventure();
    const int32_t level = board->state.level;
    const auto spillBag = [this] {
        board->PlayCoinFoley(Foley::Coin);
        SpillCoins(Gold, 5);
    };
    if (quickPlay && coinType == MoneyBag) {
        spillBag();
        StartFade();
    } else if (endlessAward) {
        if (coinType == DiamondMoneyBag) {
            board->PlayCoinSample(SOUND_DIAMOND);
            SpillCoins(Diamond, 1);
            StartFade();
        } else if (coinType == MoneyBag) {
            spillBag();
            StartFade();
        }
    } else if (app->IsScaryPotterLevel()) {
        if (coinType == Trophy || coinType == MoneyBag) spillBag();
    } else if (app->IsAdventureMode() && level == kDiamondShowerLevel) {
        SpillCoins(Diamond, 3);
    } else if (firstAdventure && level == kShovelAwardLevel) {
        board->PlayCoinSample(SOUND_SHOVEL);
    } else if (firstAdventure && std::ranges::find(kQuietAwardLevels, level) != kQuietAwardLevels.end()) {
        board->PlayCoinSample(SOUND_TAP2);
    } else if (coinType == Trophy) {
        board->PlayCoinSample(SOUND_DIAMOND);
        SpillCoins(Diamond, 1);
    } else if (coinType == MoneyBag) {
        spillBag();
    } else {
        board->PlayCoinSample(SOUND_TAP2);
        board->PlayCoinSample(SOUND_SEEDLIFT);
    }
    StartCollectParticle(ParticleType::STARBURST);
    board->CompleteLevel();
    // These are the three arrow types AttachPickupArrow can choose from; the arrow has no use once
    // the award is taken.
    Attachment::KillParticlesOfType(attachmentId, ParticleType::SEEDPACKET, nullptr);
    Attachment::KillParticlesOfType(attachmentId, ParticleType::AWARDPICKUPARROW, nullptr);
    Attachment::KillParticlesOfType(attachmentId, ParticleType::COINPICKUPARROW, nullptr);
    if (coinType == Note) {
        StartCollectParticle(ParticleType::PRESENTPICKUP);
        StartFade();
    } else if (!endlessAward && !quickPlay && board->carry->is3DAccelerated && board->carry->is3DAccelerated()) {
        const float halfWidth = static_cast<float>(width) / 2.0f;
        const float halfHeight = static_cast<float>(height) / 2.0f;
        ParticleSystem* glow =
            board->AddParticleSystem(ScaleByArtScaleF(posX + halfWidth), ScaleByArtScaleF(posY + halfHeight),
                                     renderOrder - 1, ParticleType::AWARD);
        // Attached to the award so that the glow moves along with its glide; its render order puts
        // it one step behind the picture.
        if (glow != nullptr) AttachParticle(attachmentId, glow, halfWidth, halfHeight);
    }
    // UpdateAwardGlide reads this counter as its time, so it has to start from zero.
    disappearCounter = 0;
}

// Works with an offset from the coin's corner in unscaled units, beginning above the middle and
// then adjusted by kind. The sum with the position is scaled for the particle system, while the
// attachment takes the plain offset.
void Coin::AttachPickupArrow() {
    float ax = static_cast<float>(width) / 2.0f;
    float ay = static_cast<float>(height) / 2.0f - static_cast<float>(kPickupArrowRaise);
    switch (coinType) {
        case Trophy:
            ax += 2.0f;
            break;
        case MoneyBag:
        case DiamondMoneyBag:
            ax += static_cast<float>(width) / 2.0f - 90.0f;
            ay += static_cast<float>(height) / 2.0f - 100.0f;
            break;
        case AwardPresent:
        case PresentMiniGames:
        case PresentPuzzleMode:
        case PresentMoreWays:
            ay -= 20.0f;
            break;
        case AwardPlainPresent:
            ax += 20.0f;
            ay -= 5.0f;
            break;
        default:
            break;
    }
    if (IsMoney()) {
        ax = 2.0f * ax + 10.0f + static_cast<float>(kPickupArrowExtraX);
        if (coinType == Silver) {
            ax -= 4.0f;
            ay += 42.0f + static_cast<float>(kPickupArrowExtraY);
        }
    }
    const ParticleType arrow = coinType == FinalSeedPacket ? ParticleType::SEEDPACKET
                               : IsMoney()                 ? ParticleType::COINPICKUPARROW
                                                           : ParticleType::AWARDPICKUPARROW;
    if (ParticleSystem* system = board->AddParticleSystem(ScaleByArtScaleF(posX + ax), ScaleByArtScaleF(posY + ay),
                                                          renderOrder + 1, arrow)) {
        AttachParticle(attachmentId, system, ax, ay);
    }
    // Set even when no particle system could be had, so a failed attempt is not repeated every
    // tick.
    hasArrow = true;
}

// Touches come in scaled coordinates and coins lie in unscaled ones, so the point is converted
// before Holds is asked. The result is written only on a hit.
bool Coin::HitTest(int32_t x, int32_t y, HitResult& result) const {
    const CoinHitLevel level{app->IsWhackAZombieLevel(), app->HasSeedPacketPickups(),
                             board->ActiveCursorType() != CursorType::Normal};
    if (!Holds(static_cast<float>(x) * kInverseArtScale, static_cast<float>(y) * kInverseArtScale, level)) {
        return false;
    }
    result.coin = const_cast<Coin*>(this);
    result.kind = HitKind::Coin;
    return true;
}

// The full rule for whether a coin takes a touch, shared by HitTest and Board::CoinHitTest.
// Widening a box here means widening the quick reject in CoinHitTest too, or the extra rim would
// never be reached.
bool Coin::Holds(float ux, float uy, const CoinHitLevel& level) const {
    if (mDead) return false;
    const bool whack = level.whackAZombie;
    const float shift = IsPresentLifted(coinType) ? -static_cast<float>(kPresentLiftY) : 0.0f;
    int32_t margin = whack ? kWhackMargin : 0;
    // Replaces the whacking margin for these kinds instead of adding to it.
    if (IsMoney() || coinType == MoneyBag || coinType == DiamondMoneyBag || coinType == AwardPlainPresent) {
        margin = kMoneyMargin;
    } else if (coinType == Sun || coinType == SmallSun) {
        margin = kSunMargin;
    }
    const auto m = static_cast<float>(margin);
    const float reachDown = whack ? static_cast<float>(kWhackReachDown) : 0.0f;
    // The left and top edges belong to the box, the right and bottom ones do not. A sun 60 wide at
    // x 100 with its margin of 50 answers from 50 up to, but not including, 210.
    const bool inside = ux >= posX - m && ux < posX + static_cast<float>(width) + m && uy >= posY + shift - m &&
                        uy < posY + static_cast<float>(height) + shift + m + reachDown;
    if (!inside) return false;
    // A packet already in the hand still answers where levels hand out seed packets. Elsewhere,
    // apart from whacking levels, a packet cannot be touched while the cursor holds something.
    if (isBeingCollected && coinType == UsableSeedPacket && level.seedPacketPickups) return true;
    if (coinType == UsableSeedPacket && level.holdingSomething && !whack && !level.seedPacketPickups) return false;
    return !(isBeingCollected && (coinType == Sun || coinType == SmallSun));
}

void Coin::TouchDown(int32_t /*x*/, int32_t /*y*/, int32_t touchId) {
    // The test for isBeingCollected keeps a second touch from running Collect again, which would
    // repeat effects such as adding a plant.
    if (board->state.paused || app->mGameScene != GameScene::Playing || mDead || isBeingCollected || touchId < 0) {
        return;
    }
    PlayCollectSound();
    Collect();
    if (app->IsFirstTimeAdventure() && board->state.level == 1) {
        board->DisplayAdvice(L"[ADVICE_CLICKED_ON_SUN]", MessageStyle::TutorialLevel1Stay, 1);
    } else if (coinType == Sun) {
        board->challenge->SunCollected();
    }
}

// Level awards and seed packets are left for the player to touch. Spilled coins are passed over
// because UpdateFall collects them at their own time.
void Coin::TryAutoCollect() {
    if (isBeingCollected) return;
    const bool money = IsMoney() && coinMotion != CoinMotion::FromSpill;
    if (money || IsSun() || coinType == GardenPresent || coinType == Chocolate || IsUnlockPresent()) {
        PlayCollectSound();
        Collect();
    }
}

// Each kind leaves by its own return, and the order matters: AwardChocolate and AwardPresent are
// level awards too and must be caught before the general award branch. For those two the level is
// completed here only in the endless modes.
void Coin::Collect() {
    if (mDead) return;
    if (coinType == UsableSeedPacket) {
        // The seed goes to the finger that touched it; collected with no finger it stays where it lies.
        HeldItemCursor* cursor = board->ActiveCursor();
        if (cursor == nullptr) return;
        collectX = posX;
        collectY = posY;
        isBeingCollected = true;
        cursor->seedType = usableSeedType;
        cursor->cursorType = CursorType::PlantFromPickup;
        cursor->coinId = board->coins.GetId(this);
        // The place where the packet was taken becomes its ground, so when ReturnFromCursor lets
        // it go it settles at this height and does not resume the fall to its former one.
        groundY = static_cast<int32_t>(posY);
        return;
    }
    collectX = posX;
    collectY = posY;
    isBeingCollected = true;
    const bool endlessAward = (app->IsIZombieEndless() || app->IsScaryPotterEndless()) && IsLevelAward();
    if (IsUnlockPresent()) {
        StartCollectParticle(ParticleType::PRESENTPICKUP);
        disappearCounter = 0;
        fadeCount = 0;
        Attachment::KillParticlesOfType(attachmentId, ParticleType::AWARDPICKUPARROW, nullptr);
        if (PlayerProfile* player = app->mPlayerInfo) {
            if (coinType == PresentMiniGames) {
                player->progressWords[static_cast<size_t>(ProgressWord::MiniGamesPresent)] = 1;
            } else if (coinType == PresentPuzzleMode) {
                player->progressWords[static_cast<size_t>(ProgressWord::PuzzlesPresent)] = 1;
            } else if (player->moreWaysState != kMoreWaysDone) {
                player->moreWaysState = 1;
            }
        }
        return;
    }
    if (coinType == Chocolate || coinType == AwardChocolate) {
        StartCollectParticle(ParticleType::PRESENTPICKUP);
        ++board->state.coinCounterB;
        if (PlayerProfile* player = app->mPlayerInfo) {
            // The first chocolate sets the entry to 1001 and shows the advice; the next makes it
            // 1002 without a message. The stored number is therefore 1000 more than the stock.
            int32_t& count = player->purchases[kPurchaseChocolate];
            if (count < kToolStockBase) {
                board->DisplayAdvice(L"[ADVICE_FOUND_CHOCOLATE]", MessageStyle::BigMiddle, -1);
                count = kToolStockBase + 1;
            } else {
                ++count;
            }
        }
        disappearCounter = 0;
        StartFade();
        if (endlessAward) {
            Attachment::KillParticlesOfType(attachmentId, ParticleType::AWARDPICKUPARROW, nullptr);
            board->CompleteLevel();
        }
        return;
    }
    if (coinType == GardenPresent || coinType == AwardPresent) {
        ZenGarden* garden = app->GetZenGarden();
        // AddPottedPlant does the adding and so must be the last test, reached only with a garden
        // that has room. When it cannot be added, the present is used up all the same and its
        // plant is not kept.
        if (garden == nullptr || garden->IsGardenFull(false) || !garden->AddPottedPlant(gardenPlant)) {
            board->DisplayAdvice(L"[DIALOG_ZEN_GARDEN_FULL]", MessageStyle::HintFast, -1);
        } else {
            ++board->state.coinCounterA;
            board->DisplayAdvice(L"[ADVICE_FOUND_PLANT]", MessageStyle::HintFast, -1);
            StartCollectParticle(ParticleType::PRESENTPICKUP);
        }
        disappearCounter = 0;
        fadeCount = 0;
        if (endlessAward) {
            Attachment::KillParticlesOfType(attachmentId, ParticleType::AWARDPICKUPARROW, nullptr);
            board->CompleteLevel();
        }
        return;
    }
    if (IsLevelAward()) {
        CollectLevelAward(endlessAward);
        return;
    }
    // A shop coin has no bank to show and no packets to notify; it just begins its flight.
    if ((IsSun() || IsMoney()) && board == nullptr) {
        fadeCount = 0;
        return;
    }
    if (IsSun() || IsMoney()) {
        if (IsMoney()) board->ShowCoinBank();
        // Stops a fade that had already begun. Otherwise Update would keep choosing the fade over
        // the flight, and the coin would die without being credited.
        fadeCount = 0;
        if (IsSun() && !board->HasNoShovel()) NotifyPacketsMadeAffordable();
        if (IsSun() && board->StageHasFog()) renderOrder = Board::MakeRenderOrder(kRenderLayerTop, 0, 2);
        if ((coinType == Silver || coinType == Gold) && app->IsFirstTimeAdventure() &&
            board->state.level == kCoinAdviceLevel) {
            board->DisplayAdvice(L"[ADVICE_CLICKED_ON_COIN]", MessageStyle::HintFast, 2);
        }
    }
}

// Finds the packets that this very sun makes affordable. With 75 sun banked, this 25 in flight and
// a cost of 100, spare is 0, which is below 25, so the packet is told. With 100 banked, spare is
// 25 and the packet was affordable before. Collect must set isBeingCollected first, because
// CountSunInFlight counts only suns already taken.
void Coin::NotifyPacketsMadeAffordable() const {
    const int32_t value = GetSunValue();
    for (SeedPacket& packet : board->seedBank->seedPackets) {
        const int32_t cost = board->GetCurrentPlantCost(packet.packetType, packet.imitaterType);
        const int32_t spare = board->state.sun + board->CountSunInFlight() - cost;
        if (spare >= 0 && spare < value) packet.NotifyTutorial();
    }
}

// The coin is marked dead before its value is credited, so it can be credited only once. Coins of
// the shop go to the profile but have no board counters to raise.
void Coin::Score() {
    Die();
    if (IsSun()) {
        if (board != nullptr) board->AddSun(GetSunValue());
        return;
    }
    if (!IsMoney()) return;
    const int32_t value = GetCoinValue();
    if (app->mPlayerInfo != nullptr) app->mPlayerInfo->AddCoins(value, false);
    if (board == nullptr) return;
    board->state.coinsCollected += value;
    // Diamonds stay out of the row of pickups: they neither lengthen it here nor break it when
    // they fade.
    if (coinType == Diamond) {
        ++board->state.diamondsCollected;
    } else {
        ++board->state.coinPickups;
        // Tested for equality, so the grant is made on the thirtieth pickup and not again on the
        // thirty-first.
        if (board->state.coinPickups == kPennyPincherPickups && app->mGameMode != GameMode::ZenGarden) {
            board->GrantAchievement(static_cast<int32_t>(AchievementId::PennyPincher), true);
        }
    }
}

// In the first adventure the level alone decides the seed. Otherwise the stored type is handed
// back, which for a new coin is still None from Start.
SeedType Coin::GetAwardSeedType() const {
    if (board != nullptr && app->IsFirstTimeAdventure() && board->state.level <= kLastAdventureLevel)
        return static_cast<SeedType>(FenkGameState::GetSeedsAvailableAtLevel(board->state.level));
    return usableSeedType;
}

// Expects board and app to be set already, since the seed and the picture are both found through
// them.
void Coin::FixAfterLoad() {
    if (coinType == FinalSeedPacket) usableSeedType = GetAwardSeedType();
    // The saved effects bring the coin's picture back as it was. A coin whose attachment is gone (a file read
    // without an effect system) makes it again, at its first frame and without a draw from the generator.
    if (attachmentId != 0 && Attachment::Resolve(attachmentId) != nullptr) return;
    attachmentId = 0;
    AttachPicture(false);
}

// Gives suns and money their looping animation; other kinds return early and get no attachment
// from here. With varied set, money starts at a random frame and rate, so that coins lying
// together do not move in step.
void Coin::AttachPicture(bool varied) {
    ReanimationType picture = ReanimationType::NONE;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float time = 0.0f;
    float rateFactor = 1.0f;
    // A negative rate means that the animation keeps its own rate, multiplied by rateFactor.
    // Silver and gold use this and run at 0.6 to 1 of their rate, while suns and diamonds set a
    // rate outright.
    float rate = -1.0f;
    if (IsSun()) {
        picture = ReanimationType::SUN;
        offsetX = static_cast<float>(width) / 2.0f;
        offsetY = static_cast<float>(height) / 2.0f;
        rate = kSunPictureRate;
    } else if (coinType == Silver || coinType == Gold) {
        picture = coinType == Silver ? ReanimationType::COIN_SILVER : ReanimationType::COIN_GOLD;
        offsetX = 9.0f;
        offsetY = 9.0f;
        if (varied) {
            time = Kavo::RandomFloat(0.99f);
            rateFactor = 0.6f + Kavo::RandomFloat(0.4f);
        }
    } else if (coinType == Diamond) {
        picture = ReanimationType::DIAMOND;
        offsetX = -3.0f;
        offsetY = 4.0f;
        rate = 65.0f;
        if (varied) {
            time = Kavo::RandomFloat(0.99f);
            rate = 50.0f + Kavo::RandomFloat(30.0f);
        }
    } else {
        return;
    }
    Reanimation* reanimation = nullptr;
    if (board != nullptr) {
        reanimation = board->AddReanimation(0.0f, 0.0f, 0, picture, false);
    } else if (EffectSystem* effects = EffectSystem::Current()) {
        reanimation = effects->mReanimationHolder.AllocReanimation(0.0f, 0.0f, 0, picture);
    }
    // Without an animation attachmentId is left as it is, and a coin whose id is 0 is skipped by
    // UpdateAttachment.
    if (reanimation == nullptr) return;
    reanimation->mLoopType = ReanimLoopType::Loop;
    reanimation->mAnimTime = time;
    reanimation->mAnimRate = rate >= 0.0f ? rate : reanimation->mAnimRate * rateFactor;
    reanimation->SetPosition(ScaleByArtScaleF(posX + offsetX), ScaleByArtScaleF(posY + offsetY));
    AttachReanimation(attachmentId, reanimation, offsetX, offsetY);
}

// Runs after the movement of the same tick, so the effect takes the coin's new position, colour
// and scale.
void Coin::UpdateAttachment() {
    if (attachmentId == 0) return;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    if (coinType == Diamond) {
        // Moves the effect as it shrinks, to keep the point 18, 13 in place: no shift at full
        // size, 9 and 6.5 at half size.
        offsetX = 18.0f - 18.0f * scale;
        offsetY = 13.0f - 13.0f * scale;
    } else if (coinType == Silver || coinType == Gold) {
        offsetX = -18.0f;
        offsetY = -14.0f;
    }
    Attachment::UpdateAndMove(attachmentId, posX + offsetX, posY + offsetY);
    // The effect of a silver or gold coin is shown only while the coin lies on the ground. During
    // the fall and the collected flight it gets a fully transparent colour.
    const bool moneyInFlight = (coinType == Silver || coinType == Gold) && (!landed || isBeingCollected);
    Attachment::OverrideColorById(attachmentId, moneyInFlight ? Kavo::Color(0, 0, 0, 0) : GetColor());
    Attachment::OverrideScaleById(attachmentId, scale);
}

// Marks the coin and ends its effect but does not release its pool slot, so callers may go on
// using the coin for the rest of the tick.
void Coin::Die() {
    mDead = true;
    Attachment::DieById(attachmentId);
}

void Coin::PlayCollectSound() const {
    if (board == nullptr) return;  // the shop plays its own
    if (coinType == UsableSeedPacket) {
        board->PlayCoinSample(SOUND_SEEDLIFT);
    } else if (coinType == Silver || coinType == Gold) {
        board->PlayCoinFoley(Foley::Coin);
    } else if (coinType == Diamond) {
        board->PlayCoinSample(SOUND_DIAMOND);
    } else if (IsSun()) {
        board->PlayCoinFoley(Foley::Points);
    } else if (coinType == AwardPresent || coinType == Chocolate || coinType == AwardChocolate || IsUnlockPresent()) {
        board->PlayCoinFoley(Foley::Prize);
    }
}

void Coin::PlayArrivalSound() const {
    if (board == nullptr) return;  // the shop plays its own
    if (coinType == Diamond || coinType == AwardPresent || coinType == Chocolate || coinType == AwardChocolate ||
        IsUnlockPresent()) {
        board->PlayCoinFoley(Foley::Chime);
    }
}

void Coin::PlayLandSound() const {
    if (board == nullptr) return;  // the shop plays its own
    if (coinType == Gold) board->PlayCoinFoley(Foley::Moneyfalls);
}

// ---- The board's coins ----

Coin* Board::AddCoin(int32_t x, int32_t y, CoinType type, CoinMotion motion) {
    // Two separate limits: the number of live coins, and the pool's slots, which dead coins may
    // still occupy. Callers must be ready for null.
    if (coins.LiveCount() >= kCoinCapacity || coins.IsFull()) return nullptr;
    Coin* coin = coins.Alloc();
    coin->Init(*this, x, y, type, motion);
    // Runs for every coin on the first level, but advice 0 is numbered, so DisplayAdvice shows it
    // with the first coin only.
    if (app->IsFirstTimeAdventure() && state.level == 1) {
        DisplayAdvice(L"[ADVICE_CLICK_ON_SUN]", MessageStyle::TutorialLevel1Stay, 0);
    }
    return coin;
}

void Board::UpdateCoins() {
    // The application's answers hold for the whole tick: no coin's update changes the scene or the speed.
    const CoinTick tick = Coin::MakeTick(*app, this);
    for (Coin& coin : coins.Live()) coin.Update(tick);
}

// Counts only suns on their way to the bank, in full value; those still falling or lying on the
// ground are left out.
int32_t Board::CountSunInFlight() const {
    int32_t sun = 0;
    for (const Coin& coin : coins.Live()) {
        if (coin.isBeingCollected && coin.IsSun()) sun += coin.GetSunValue();
    }
    return sun;
}

// Returns null and leaves the result untouched when no coin holds the point.
Coin* Board::CoinHitTest(int32_t x, int32_t y, HitResult& result) const {
    const CoinHitLevel level{app->IsWhackAZombieLevel(), app->HasSeedPacketPickups(),
                             ActiveCursorType() != CursorType::Normal};
    const float ux = static_cast<float>(x) * kInverseArtScale;
    const float uy = static_cast<float>(y) * kInverseArtScale;
    // The widest box any coin can answer for: the largest margin, a present's lift above and a whacking level's reach
    // below. Each bound is at least as wide as the one Holds draws for any kind and level, so a coin passed over here
    // could not hold the point, and the full rule runs only for the few near it.
    const auto reach = static_cast<float>(kWidestHitMargin);
    const auto liftUp = static_cast<float>(std::max(kPresentLiftY, 0));
    const auto liftDown = static_cast<float>(std::max(-kPresentLiftY, 0));
    const auto reachDown = static_cast<float>(kWhackReachDown);
    Coin* best = nullptr;
    // The walk takes dead coins too and leaves them to Holds, so that a coin far off costs only its x and width.
    coins.ForEachAllocated([&](Coin& coin) {
        if (ux < coin.posX - reach || ux >= coin.posX + static_cast<float>(coin.width) + reach) return;
        if (uy < coin.posY - liftUp - reach ||
            uy >= coin.posY + static_cast<float>(coin.height) + liftDown + reach + reachDown) {
            return;
        }
        // Only a strictly lower coin is passed over, so of two coins with the same render order
        // the one met later in the walk takes the touch. The test stands before Holds to spare the
        // full rule for coins that could not win.
        if (best != nullptr && coin.renderOrder < best->renderOrder) return;
        if (coin.Holds(ux, uy, level)) best = &coin;
    });
    if (best != nullptr) {
        result.coin = best;
        result.kind = HitKind::Coin;
    }
    return best;
}
