/*
 * Runs the garden pet: it crawls to coins and plants, picks up coins on the way, and sleeps in its
 * shell once its waking time has run out. UpdatePet is the centre; it compares the clock with the
 * stamps in the player's profile and moves the grid item through crawling, turning, withdrawing,
 * sleeping and emerging. The grid item refers to its animation and arrow by id, so each lookup may
 * come back empty. Apart from that, CollectPetCoinsWhileAway replays the plants' coin timers over
 * the player's absence and pays out the result.
 */
#include <algorithm>

#include <cmath>

#include "framework/foundation/Random.h"
#include "framework/graphics/Graphics.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/board/Coin.h"
#include "game/board/GridItem.h"
#include "game/engine/Attachment.h"
#include "game/engine/Curves.h"
#include "game/engine/Drawing.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/engine/StringTable.h"
#include "game/garden/GamePacks.h"
#include "game/garden/ZenGarden.h"
#include "game/objects/Plant.h"
#include "generated/resources/ResourceHandles.h"

// The garden pet: its waking hours, its crawl after the coins on the board, its sleep, and the coins it fetches
// while the player is away.

namespace {

constexpr int64_t kPetAwakeSeconds = 180;
constexpr int64_t kChocolateAwakeSeconds = 3600;
constexpr int32_t kAdvicePetSleeping = 58;
constexpr int32_t kFullGrown = 3;
constexpr int64_t kTicksPerSecond = 100;
constexpr int32_t kGoldDrawRange = 1000;
constexpr int32_t kGoldBelow = 100;
constexpr int32_t kGoldValue = 5;
constexpr int32_t kSilverValue = 1;
// The purchase word is both proof of ownership and the time of the last waking. The reset value
// must not be 0, which would mean no pet, and must be old enough to lie outside the waking time.
constexpr int32_t kPetStampAfterRestart = 2;
constexpr int32_t kPetLayer = 302000;
constexpr int32_t kPetOrderLift = 20;
constexpr int32_t kArrowOrder = 400000;
constexpr float kArrowScale = 1.2f;
constexpr float kCrawlRate = 6.0f;
constexpr float kChocolateCrawlRate = 12.0f;
constexpr float kSnoreRate = 3.0f;
constexpr int32_t kBlend = 20;
constexpr int32_t kCrawlBlend = 10;
constexpr int32_t kGoalCounter = 100;
constexpr float kGoalReached = 5.0f;
constexpr float kGoalKept = 10.0f;
constexpr float kPickUpDistance = 20.0f;
constexpr float kCoinPointDrop = 10.0f;
constexpr float kCrawlFactor = 15.0f;
constexpr float kMinChocolateCrawl = 0.5f;
constexpr float kRestVerticalSpeed = 0.5f;
constexpr float kChocolateVerticalSpeed = 1.0f;
constexpr float kSlowNear = 5.0f;   // the vertical crawl is slowest this close to the goal's line
constexpr float kSlowFrom = 20.0f;  // and full from this far
constexpr float kSlowest = 0.2f;
constexpr float kSleepLineDrop = 10.0f;
constexpr int32_t kGoldScoreBonus = 40;
constexpr int32_t kDiamondScoreBonus = 80;
constexpr int32_t kCurrentGoalBonus = 20;
constexpr int32_t kStaleCoinFrom = 3000;
constexpr int32_t kStaleCoinTo = 6000;
constexpr int32_t kStaleCoinBonus = -40;
// A planted cell's weight is this minus its vertical distance from the pet, so near plants are
// favoured and the 1 of an empty cell hardly counts.
constexpr int32_t kPlantCellWeight = 2000;
constexpr int32_t kEmptyCellWeight = 1;
constexpr int32_t kCellPointInset = 5;
constexpr int32_t kScreenEdgePercent = 95;
constexpr int32_t kMirrorShiftX = 69;  // the pet's picture width, for the mirrored draw
constexpr float kHighlightAlpha = 196.0f;
constexpr int32_t kTrailAlphaOld = 16;
constexpr int32_t kTrailAlphaNew = 64;
constexpr int32_t kChocolateHintX = 28;
constexpr int32_t kChocolateHintY = -8;

bool IsCrawling(int32_t state) {
    return state == static_cast<int32_t>(PetState::CrawlLeft) || state == static_cast<int32_t>(PetState::CrawlRight);
}

// A turn is named after the direction it ends in, so a pet in TurnLeft still faces right until the
// clip is over.
bool FacesRight(int32_t state) {
    return state == static_cast<int32_t>(PetState::CrawlRight) || state == static_cast<int32_t>(PetState::TurnLeft);
}

Reanimation* PetReanim(const GridItem& pet) {
    return pet.gridItemReanimID != 0 ? ReanimationTryGet(pet.gridItemReanimID) : nullptr;
}

/// A one-shot animation has played; one that cannot play (none, or no frames) counts as played.
bool Finished(const Reanimation* reanim) {
    // Withdrawing, Emerging and both turns wait for this to become true; a pet whose animation is
    // gone would otherwise stay in them for good.
    return reanim == nullptr || reanim->mFrameCount == 0 || reanim->mLoopCount > 0;
}

/// The snoring z's riding on the shell.
Reanimation* AttachedSnore(Reanimation& pet) {
    ReanimatorTrackInstance* shell = pet.GetTrackInstance("shell");
    return shell != nullptr && shell->attachmentId != 0 ? Attachment::FindReanimation(shell->attachmentId) : nullptr;
}

void KillAttachedSnore(Reanimation& pet) {
    ReanimatorTrackInstance* shell = pet.GetTrackInstance("shell");
    if (shell != nullptr && shell->attachmentId != 0) Attachment::DieById(shell->attachmentId);
}

// Returns a reference into the profile, so a write sets the waking time and ownership together;
// writing 0 would take the pet away.
int32_t& PetStamp(PlayerProfile& player) {
    return player.purchases[static_cast<size_t>(StoreItemIndex(StoreItemType::GardenPet))];
}

float Distance(float ax, float ay, float bx, float by) {
    return std::hypot(ax - bx, ay - by);
}

/// A coin's point on the pet's ground, in device pixels.
std::pair<float, float> CoinPoint(const Coin& coin) {
    // The drop is added after the scaling, so it stays 10 device pixels at any art scale.
    return {ScaleByArtScaleF(coin.posX), ScaleByArtScaleF(coin.posY) + kCoinPointDrop};
}

int32_t PetRenderOrder(float y) {
    // Takes device pixels and goes back to board units for the order: a y that divides to 120
    // yields 100, so the order follows the pet's height on the screen.
    return Board::MakeRenderOrder(kPetLayer, 0, static_cast<int32_t>(y / kArtScale) - kPetOrderLift);
}

}  // namespace

bool ZenGarden::HasPet() const {
    const PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    return player != nullptr && player->purchases[static_cast<size_t>(StoreItemIndex(StoreItemType::GardenPet))] != 0;
}

bool ZenGarden::IsPetAwake() const {
    if (!HasPet()) return false;
    const PlayerProfile* player = app->mPlayerInfo;
    const int64_t now = Now();
    const int64_t stamp = player->purchases[static_cast<size_t>(StoreItemIndex(StoreItemType::GardenPet))];
    // The limit itself still counts: with a stamp of 1000 the pet is awake through 1180 and sleeps
    // from 1181, unless chocolate keeps it up.
    return now - stamp <= kPetAwakeSeconds || IsPetChocolateActive();
}

bool ZenGarden::IsPetChocolateActive() const {
    const PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    // Here the limit is excluded: chocolate given at 1000 works through 4599 and has ended at
    // 4600.
    return player != nullptr && Now() - player->progressWords[kPetChocolateTimeWord] < kChocolateAwakeSeconds;
}

void ZenGarden::WakePet() {
    PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    if (player == nullptr || !HasPet()) return;
    // Only the stamp changes here, not the pet's state. UpdatePet notices on its next run that the
    // pet should be awake and then starts the animation through PetWakeUp.
    player->purchases[static_cast<size_t>(StoreItemIndex(StoreItemType::GardenPet))] = static_cast<int32_t>(Now());
    if (hooks.playSample) hooks.playSample(SOUND_TAP);
    if (Board* board = app->mBoard) board->ClearAdvice(kAdvicePetSleeping);
    player->progressWords[static_cast<size_t>(ProgressWord::PetWoken)] = 1;
}

GridItem* ZenGarden::FindPet() const {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    if (board == nullptr) return nullptr;
    for (GridItem& item : board->gridItems.Live()) {
        if (item.gridItemType == GridItemType::ZenPet && !item.mDead) return &item;
    }
    return nullptr;
}

bool ZenGarden::IsPetAsleep() const {
    const GridItem* pet = FindPet();
    // Reports the state on the board, not the clock. A pet whose time is up but which is still
    // crawling to its sleeping line or withdrawing is neither awake by IsPetAwake nor asleep by
    // this.
    return pet != nullptr && pet->gridItemState == static_cast<int32_t>(PetState::Asleep);
}

void ZenGarden::PlacePet() {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    if (board == nullptr || player == nullptr || !HasPet() || gardenKind != GardenKind::Main) return;
    int32_t& placed = player->progressWords[static_cast<size_t>(ProgressWord::PetPlaced)];
    // The first placement starts the waking time, so a new pet is awake when the player first
    // meets it, however long ago it was bought.
    if (placed == 0) {
        placed = 1;
        PetStamp(*player) = static_cast<int32_t>(Now());
    }
    GridItem* pet = board->NewGridItem(GridItemType::ZenPet, 0, 0);
    if (pet == nullptr) return;
    const int32_t storedX = player->progressWords[kPetXWord];
    float x = static_cast<float>(std::max(0, storedX));
    float y = static_cast<float>(std::max(0, player->progressWords[kPetYWord]));
    // A stored place in the last 5 percent of the screen is dropped: with a width of 1000, an x
    // above 950 becomes 0. A y that is too large falls back to the sleeping line.
    if (x > static_cast<float>(kScreenWidth * kScreenEdgePercent / 100)) x = 0.0f;
    if (y > static_cast<float>(kScreenHeight * kScreenEdgePercent / 100)) y = static_cast<float>(kZenGardenClampY);
    pet->posX = x;
    pet->posY = y;
    // The goal equals the position, so ChoosePetGoal below sees a goal already reached and may
    // pick a cell.
    pet->goalX = x;
    pet->goalY = y;
    Reanimation* reanim = board->AddReanimation(x, y, 0, ReanimationType::DORIZO, false);
    if (reanim != nullptr) {
        reanim->mOwnerDraws = true;
        pet->gridItemReanimID = EffectIdOf(reanim);
    }
    // An x of 0 is read as no stored place. The pet then starts right at a chosen goal instead of
    // crawling in from the edge.
    if (storedX == 0) {
        ChoosePetGoal(*pet);
        pet->posX = pet->goalX;
        pet->posY = pet->goalY;
    }
    if (IsPetAwake()) {
        if (reanim != nullptr) reanim->PlayAnim("anim_crawl", ReanimLoopType::Loop, 0, kCrawlRate);
        pet->gridItemState = static_cast<int32_t>(PetState::CrawlLeft);
    } else {
        // A sleeping pet lies on this line, just as one that falls asleep during play first crawls
        // down to it. The blend of 0 shows it in its shell at once.
        pet->posY = static_cast<float>(kZenGardenClampY);
        PetFallAsleep(*pet, 0);
    }
    if (reanim != nullptr) reanim->SetPosition(pet->posX, pet->posY);
    pet->renderOrder = Board::MakeRenderOrder(kPetLayer, 0, static_cast<int32_t>(pet->posY) - kPetOrderLift);
}

void ZenGarden::PetFallAsleep(GridItem& pet, int32_t blend) {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    const bool facedRight = FacesRight(petStateBeforeShell);
    if (Reanimation* reanim = PetReanim(pet)) {
        // Rate 0 freezes the emerging clip at its start, which shows the closed shell. PetWakeUp
        // later plays the same clip at crawl speed.
        reanim->PlayAnim("anim_out", ReanimLoopType::PlayOnceAndHold, blend, 0.0f);
        if (board != nullptr) {
            if (Reanimation* z = board->AddReanimation(0.0f, 0.0f, 0, ReanimationType::Z, false)) {
                z->PlayAnim(nullptr, ReanimLoopType::Loop, 0, kSnoreRate);
                z->SetPosition(ScaleByArtScaleF(34.0f), ScaleByArtScaleF(39.0f));
                z->AttachToTrackOf(reanim, "shell");
            }
        }
    }
    pet.gridItemState = static_cast<int32_t>(PetState::Asleep);
    // The previous arrow has to go before a new id is stored, or nothing could find it again to
    // remove it.
    if (ParticleSystem* old = pet.gridItemParticleID != 0 ? ParticleSystemTryGet(pet.gridItemParticleID) : nullptr) {
        old->Die();
    }
    pet.gridItemParticleID = 0;
    if (board == nullptr) return;
    const float arrowX = pet.posX + ScaleByArtScaleF(facedRight ? 100.0f : 60.0f);
    const float arrowY = pet.posY - ScaleByArtScaleF(35.0f);
    if (ParticleSystem* arrow = board->AddParticleSystem(arrowX, arrowY, kArrowOrder, ParticleType::COINPICKUPARROW)) {
        arrow->OverrideScale(nullptr, kArrowScale);
        pet.gridItemParticleID = EffectIdOf(arrow);
    }
    const PlayerProfile* player = app->mPlayerInfo;
    // The hint appears only until the pet has been woken once; WakePet and PetWakeUp both set this
    // word.
    if (player != nullptr && player->progressWords[static_cast<size_t>(ProgressWord::PetWoken)] == 0) {
        board->DisplayAdvice(L"[ADVICE_DORIZO_SLEEPING]", MessageStyle::HintLong, kAdvicePetSleeping);
    }
}

void ZenGarden::PetWakeUp(GridItem& pet) {
    if (Reanimation* reanim = PetReanim(pet)) {
        reanim->PlayAnim("anim_out", ReanimLoopType::PlayOnceAndHold, kBlend, kCrawlRate);
        // The snore hangs on the shell track and loops, so it would go on over the waking pet if
        // it were not removed here.
        KillAttachedSnore(*reanim);
    }
    // UpdatePet leaves this state when the clip has played, and only then does the pet start to
    // crawl.
    pet.gridItemState = static_cast<int32_t>(PetState::Emerging);
    if (PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr) {
        player->progressWords[static_cast<size_t>(ProgressWord::PetWoken)] = 1;
    }
    if (ParticleSystem* arrow = pet.gridItemParticleID != 0 ? ParticleSystemTryGet(pet.gridItemParticleID) : nullptr) {
        arrow->Die();
    }
    pet.gridItemParticleID = 0;
}

void ZenGarden::PetWithdraw(GridItem& pet) {
    if (Reanimation* reanim = PetReanim(pet)) {
        reanim->PlayAnim("anim_in", ReanimLoopType::PlayOnceAndHold, kBlend, kCrawlRate);
    }
    // Has to be saved before the next line overwrites it; PetFallAsleep uses it to put the arrow
    // on the proper side.
    petStateBeforeShell = pet.gridItemState;
    pet.gridItemState = static_cast<int32_t>(PetState::Withdrawing);
}

void ZenGarden::ResetPetClock() {
    PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    if (player == nullptr) return;
    // Ends the waking time and the chocolate together but keeps the pet owned.
    PetStamp(*player) = kPetStampAfterRestart;
    player->progressWords[kPetChocolateTimeWord] = 0;
}

void ZenGarden::UpdatePetTrail(GridItem& pet, bool onChocolate) {
    if (!onChocolate || !IsCrawling(pet.gridItemState)) {
        pet.motionTrailCount = 0;
        return;
    }
    const Reanimation* reanim = PetReanim(pet);
    const int32_t kept = std::min(pet.motionTrailCount, GridItem::kTrailPoints - 1);
    // Runs from the back to the front so that each point moves once; the other way round, the
    // newest point would be copied over all the others. Index 0 is the newest, and when the array
    // is full the oldest drops out.
    for (int32_t i = kept; i > 0; --i) {
        pet.motionTrailFrames[static_cast<size_t>(i)] = pet.motionTrailFrames[static_cast<size_t>(i - 1)];
    }
    pet.motionTrailFrames[0] = {pet.posX, pet.posY, reanim != nullptr ? reanim->mAnimTime : 0.0f};
    pet.motionTrailCount = kept + 1;
}

void ZenGarden::UpdatePetAnimRate(GridItem& pet, bool onChocolate) {
    Reanimation* reanim = PetReanim(pet);
    // Counts on the crawl and turn states lying next to each other in PetState. States outside
    // that range keep the rate their clip was started with, such as the 0 that holds a sleeping
    // pet still.
    if (reanim == nullptr || pet.gridItemState < static_cast<int32_t>(PetState::CrawlLeft) ||
        pet.gridItemState > static_cast<int32_t>(PetState::TurnRight)) {
        return;
    }
    reanim->mAnimRate = onChocolate ? kChocolateCrawlRate : kCrawlRate;
}

namespace {

void StartTurn(GridItem& pet, PetState turn) {
    pet.gridItemState = static_cast<int32_t>(turn);
    if (Reanimation* reanim = PetReanim(pet))
        reanim->PlayAnim("turn", ReanimLoopType::PlayOnceAndHold, kCrawlBlend, kCrawlRate);
    // The trail belongs to the old direction and would be drawn with the wrong mirroring after the
    // turn.
    pet.motionTrailCount = 0;
}

void StartCrawl(GridItem& pet, PetState crawl) {
    pet.gridItemState = static_cast<int32_t>(crawl);
    if (Reanimation* reanim = PetReanim(pet))
        reanim->PlayAnim("anim_crawl", ReanimLoopType::Loop, kCrawlBlend, kCrawlRate);
}

}  // namespace

// Sets goalX and goalY and starts a turn if the goal lies behind the pet. Coins come first;
// without any, the pet finishes its current way and then picks a cell by weight.
void ZenGarden::ChoosePetGoal(GridItem& pet) {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    if (board == nullptr) return;
    const Coin* best = nullptr;
    float bestScore = 0.0f;
    for (const Coin& coin : board->coins.Live()) {
        // Coins still in the air are ignored: a coin counts once its y has reached its ground line
        // exactly.
        if (coin.isBeingCollected || coin.posY != static_cast<float>(coin.groundY)) continue;
        const auto [cx, cy] = CoinPoint(coin);
        // The score is a distance, so lower is better. A gold coin 100 away scores 60 and beats a
        // plain coin 70 away; a diamond 140 away also scores 60.
        float score = Distance(pet.posX, pet.posY, cx, cy);
        if (coin.coinType == CoinType::Gold) score -= kGoldScoreBonus;
        if (coin.coinType == CoinType::Diamond) score -= kDiamondScoreBonus;
        if (Distance(pet.goalX, pet.goalY, cx, cy) < kGoalReached) {
            // The coin already aimed at gets 20 off, which keeps the pet from swinging between two
            // similar coins. From age 3000 to 6000 up to 40 more come off: at 4500 it is 20, so 40
            // in total.
            score -= kCurrentGoalBonus;
            score += static_cast<float>(
                CurveValueAtTimeInt(kStaleCoinFrom, kStaleCoinTo, coin.age, 0, kStaleCoinBonus, CurveType::Linear));
        }
        if (best == nullptr || score < bestScore) {
            best = &coin;
            bestScore = score;
        }
    }
    if (best != nullptr) {
        const auto [cx, cy] = CoinPoint(*best);
        pet.goalX = std::max(0.0f, cx);
        pet.goalY = std::max(0.0f, cy);
    } else {
        // A goal more than 10 away is kept. This return leaves the counter alone, so once that is
        // 0 a crawling pet looks for new coins on every update until it arrives.
        if (Distance(pet.posX, pet.posY, pet.goalX, pet.goalY) > kGoalKept) return;
        const auto spots = SpotsOf(gardenKind);
        std::array<WeightedRecord, kMainGardenCapacity> cells{};
        int32_t count = 0;
        for (const GardenSpot& spot : spots) {
            if (count >= static_cast<int32_t>(cells.size())) break;
            WeightedRecord& cell = cells[static_cast<size_t>(count++)];
            cell.x = ScaleByArtScale(spot.x + kCellPointInset);
            cell.y = ScaleByArtScale(spot.y + kCellPointInset);
            const bool planted = board->GetTopPlantAt(spot.column, spot.row, TopPlant::ZenToolOrder) != nullptr;
            // A planted cell 300 above or below the pet weighs 1700, an empty one 1. Only the
            // vertical distance counts.
            cell.weight = planted
                              ? kPlantCellWeight - static_cast<int32_t>(std::abs(static_cast<float>(cell.y) - pet.posY))
                              : kEmptyCellWeight;
        }
        if (const WeightedRecord* pick = PickWeightedRecord(cells.data(), count)) {
            pet.goalX = static_cast<float>(std::max(0, pick->x));
            pet.goalY = static_cast<float>(std::max(0, pick->y));
        }
    }
    pet.gridItemCounter = kGoalCounter;
    // Only crawling states start a turn, and a goal at the very same x needs none. A pet already
    // turning finishes that first.
    if (pet.goalX < pet.posX && pet.gridItemState == static_cast<int32_t>(PetState::CrawlRight)) {
        StartTurn(pet, PetState::TurnLeft);
    } else if (pet.goalX > pet.posX && pet.gridItemState == static_cast<int32_t>(PetState::CrawlLeft)) {
        StartTurn(pet, PetState::TurnRight);
    }
}

void ZenGarden::UpdatePet(GridItem& pet) {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    if (board == nullptr || player == nullptr) return;
    const int64_t now = Now();
    // A stamp later than now means the clock was set back. Without the reset the pet would stay
    // awake until the clock had caught up with the stamp and its waking time was over.
    if (now < player->progressWords[kPetChocolateTimeWord] || now < PetStamp(*player)) ResetPetClock();
    const bool onChocolate = IsPetChocolateActive();
    // Runs before the pet moves, so the newest trail point is the place it is about to leave.
    UpdatePetTrail(pet, onChocolate);
    Reanimation* reanim = PetReanim(pet);
    // This is the state at the start of the update. The code further down reads pet.gridItemState
    // again, because a step in between may have changed it.
    const auto state = static_cast<PetState>(pet.gridItemState);
    const bool holdingChocolate = board->IsAnyTouchHolding(CursorType::Chocolate, false);
    // Reads the state when called, so it has to be the last step of each path; then a change made
    // in this update already shows. A mirrored picture reaches left from its point, hence the
    // shift by the picture's width.
    const auto place = [&] {
        if (reanim != nullptr) {
            const bool mirrored = pet.gridItemState == static_cast<int32_t>(PetState::TurnLeft) ||
                                  pet.gridItemState == static_cast<int32_t>(PetState::CrawlRight);
            reanim->OverrideScale(mirrored ? -1.0f : 1.0f, 1.0f);
            reanim->SetPosition(mirrored ? pet.posX + ScaleByArtScaleF(static_cast<float>(kMirrorShiftX)) : pet.posX,
                                pet.posY);
        }
        pet.renderOrder = PetRenderOrder(pet.posY);
    };
    if (state == PetState::Withdrawing) {
        if (Finished(reanim)) PetFallAsleep(pet, kBlend);
        place();
        return;
    }
    if (state == PetState::Asleep) {
        if (reanim != nullptr) {
            if (Reanimation* z = AttachedSnore(*reanim)) z->AssignRenderGroupToPrefix("z", holdingChocolate ? -1 : 0);
        }
        // Both a new waking stamp and chocolate are noticed here, so neither needs to touch the
        // pet itself.
        if (IsPetAwake()) PetWakeUp(pet);
        place();
        return;
    }
    if (state == PetState::Emerging) {
        if (Finished(reanim)) {
            // The pet comes out facing left. ChoosePetGoal follows at once and turns it if the
            // goal is on its right.
            StartCrawl(pet, PetState::CrawlLeft);
            ChoosePetGoal(pet);
        }
        place();
        return;
    }
    const float sleepLine = static_cast<float>(kZenGardenClampY);
    if (!IsPetAwake()) {
        if (pet.posY < sleepLine) {
            // The goal lies 10 beyond the line so that the pet still moves well when it gets
            // there: 10 away from its goal the slowing factor is about 0.47, not the lowest 0.2.
            if (pet.goalY != sleepLine) pet.goalY = sleepLine + kSleepLineDrop;
        } else if (state == PetState::CrawlLeft) {
            PetWithdraw(pet);
            place();
            return;
        } else if (state == PetState::CrawlRight) {
            // The pet withdraws only while crawling left. One going right turns first, with its
            // goal set to its own place so that it does not wander off; once the turn is over, an
            // update finds it in CrawlLeft and withdraws it.
            StartTurn(pet, PetState::TurnLeft);
            pet.goalX = pet.posX;
            pet.goalY = pet.posY;
            place();
            return;
        }
    }
    if (pet.gridItemCounter > 0) --pet.gridItemCounter;
    for (Coin& coin : board->coins.Live()) {
        if (coin.isBeingCollected || coin.mDead) continue;
        const auto [cx, cy] = CoinPoint(coin);
        // Coins are picked up in passing, whether or not they are the goal, and also during a
        // turn.
        if (Distance(pet.posX, pet.posY, cx, cy) < kPickUpDistance) {
            coin.PlayCollectSound();
            coin.Collect();
        }
    }
    // The pet stops and waits while the player holds out chocolate, but not if it is already on
    // some.
    const bool waitsForChocolate = holdingChocolate && !onChocolate;
    if (IsCrawling(pet.gridItemState) && reanim != nullptr) {
        const char* label = waitsForChocolate ? "anim_idle" : "anim_crawl";
        // Starting a clip that is already playing would put it back to its beginning on every
        // update.
        if (!reanim->IsAnimPlaying(label)) reanim->PlayAnim(label, ReanimLoopType::Loop, kCrawlBlend, kCrawlRate);
    }
    const float ff = app->FastForwardFloat(1.0f);
    float v = kRestVerticalSpeed / ff;
    // The horizontal speed comes from the clip's ground track, so the pet moves forward in step
    // with its crawl.
    float h = reanim != nullptr ? kCrawlFactor * reanim->GetTrackVelocity("_ground") / ff : 0.0f;
    if (onChocolate) {
        v = kChocolateVerticalSpeed;
        h = std::max(h, kMinChocolateCrawl);
    }
    if (waitsForChocolate) {
        v = 0.0f;
        h = 0.0f;
    }
    // Slows the vertical crawl near the goal's line: at a distance of 12.5 the factor is 0.6, so a
    // speed of 0.5 becomes 0.3.
    v *= CurveValueAtTimeF(kSlowFrom, kSlowNear, std::abs(pet.posY - pet.goalY), 1.0f, kSlowest, CurveType::Linear);
    const float step = ScaleByZenPetSpeed(h);
    // Each way it stops at the goal's x; a goal behind it waits for the turn.
    if (pet.gridItemState == static_cast<int32_t>(PetState::CrawlLeft) && pet.posX > pet.goalX) {
        // The max stops the pet at its goal: at 101 with a goal of 100 and a step of 3 it ends at
        // 100, not 98.
        pet.posX = std::max(pet.goalX, pet.posX - step);
    } else if (pet.gridItemState == static_cast<int32_t>(PetState::CrawlRight) && pet.posX < pet.goalX) {
        pet.posX = std::min(pet.goalX, pet.posX + step);
    }
    if (IsCrawling(pet.gridItemState)) {
        const float dy = pet.goalY - pet.posY;
        // The last bit, if shorter than one step, is taken exactly; otherwise the pet would jitter
        // around the line.
        pet.posY = std::abs(dy) < v ? pet.goalY : pet.posY + (dy > 0.0f ? v : -v);
        if ((std::abs(pet.posX - pet.goalX) < kGoalReached && std::abs(pet.posY - pet.goalY) < kGoalReached) ||
            pet.gridItemCounter == 0) {
            ChoosePetGoal(pet);
        }
    }
    if (pet.gridItemState == static_cast<int32_t>(PetState::TurnLeft) && Finished(reanim)) {
        StartCrawl(pet, PetState::CrawlLeft);
        // Makes up for the sideways offset between the turn and crawl clips; the opposite turn
        // subtracts the same amount, so two turns cancel out.
        pet.posX += static_cast<float>(kZenPetTurnShiftX);
    } else if (pet.gridItemState == static_cast<int32_t>(PetState::TurnRight) && Finished(reanim)) {
        StartCrawl(pet, PetState::CrawlRight);
        pet.posX -= static_cast<float>(kZenPetTurnShiftX);
    }
    // Comes after the turns and crawls above, because they start their clips at the plain rate and
    // chocolate has to raise it again.
    UpdatePetAnimRate(pet, onChocolate);
    place();
}

// Uses the one live animation for the trail as well as for the pet, so its time, matrix and colour
// are saved first and put back before the pet itself is drawn.
void ZenGarden::DrawPet(Kavo::Graphics* g, const GridItem& pet) const {
    Reanimation* reanim = PetReanim(pet);
    if (reanim == nullptr) return;
    const float time = reanim->mAnimTime;
    const KavoMatrix3 overlay = reanim->mOverlayMatrix;
    const Kavo::Color color = reanim->mColorOverride;
    const bool mirrored = pet.gridItemState == static_cast<int32_t>(PetState::TurnLeft) ||
                          pet.gridItemState == static_cast<int32_t>(PetState::CrawlRight);
    const float shift = mirrored ? ScaleByArtScaleF(static_cast<float>(kMirrorShiftX)) : 0.0f;
    // Goes from the oldest point to the newest, so that newer ghosts lie on top. Only odd indices
    // are drawn, which thins the trail and leaves out index 0, the one closest to the pet.
    for (int32_t i = pet.motionTrailCount - 1; i >= 0; --i) {
        if (i % 2 == 0) continue;
        const GridItemTrailPoint& point = pet.motionTrailFrames[static_cast<size_t>(i)];
        reanim->SetPosition(point.x + shift, point.y);
        reanim->mAnimTime = point.animTime;
        Kavo::Color faded = color;
        // The alpha falls along the trail, from 64 at index 0 to 16 at the last possible point.
        faded.mAlpha =
            CurveValueAtTimeInt(0, GridItem::kTrailPoints - 1, i, kTrailAlphaNew, kTrailAlphaOld, CurveType::Linear);
        reanim->mColorOverride = faded;
        reanim->Draw(g);
    }
    reanim->mOverlayMatrix = overlay;
    reanim->mAnimTime = time;
    reanim->mColorOverride = color;
    reanim->Draw(g);
    if (pet.highlighted) {
        // A second pass over the finished pet brightens it; the flag is cleared afterwards so that
        // the next ordinary draw does not glow.
        reanim->mEnableExtraAdditiveDraw = true;
        reanim->mExtraAdditiveColor = Kavo::Color(255, 255, 255, static_cast<int32_t>(kHighlightAlpha));
        reanim->Draw(g);
        reanim->mEnableExtraAdditiveDraw = false;
    }
}

void ZenGarden::DrawPetChocolateHint(Kavo::Graphics* g, const GridItem& pet) const {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    // The state is not checked, so the hint also appears over a sleeping pet. It goes away once
    // chocolate is working.
    if (board == nullptr || IMAGE_CHOCOLATE == nullptr || board->ActiveCursorType() != CursorType::Chocolate ||
        IsPetChocolateActive()) {
        return;
    }
    DrawImageScaledF(g, IMAGE_CHOCOLATE, pet.posX + ScaleByArtScaleF(static_cast<float>(kChocolateHintX)),
                     pet.posY + ScaleByArtScaleF(static_cast<float>(kChocolateHintY)), 0.5f, 0.5f);
}

// More than a test: a record with times later than t has them restarted first. A true result also
// guarantees that RecordOf gives a record, which NextCoinPlant and CollectPetCoinsWhileAway rely
// on.
bool ZenGarden::PlantEarnsWhileAway(Plant& plant, int64_t t) {
    PottedPlant* record = RecordOf(plant);
    if (record == nullptr) return false;
    if (record->lastWateredTime > t || record->lastHappyTime > t || record->lastFertilizedTime > t ||
        record->lastChocolateTime > t) {
        RestartPlantTimes(*record);
    }
    return record->location == static_cast<int32_t>(gardenKind) && !plant.asleep && record->stage == kFullGrown &&
           IsPlantHappyAt(*record, t) && record->timesRestarted == 0;
}

// Returns the plant whose next coin is due first within the budget, or null, which ends the
// caller's loop. On a tie the earlier plant in the list stays.
Plant* ZenGarden::NextCoinPlant(int64_t budgetSeconds, int64_t t) {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    if (board == nullptr) return nullptr;
    Plant* choice = nullptr;
    int64_t choiceDue = 0;
    for (Plant& plant : board->plants.Live()) {
        if (!PlantEarnsWhileAway(plant, t)) continue;
        if (choice != nullptr && choice->gardenIndex == plant.gardenIndex) continue;
        const PottedPlant& record = *RecordOf(plant);
        // Chocolate halves the wait: a counter of 1000 is due after 500 ticks, or 5 seconds.
        const int64_t due = IsPlantOnChocolate(record, t) ? plant.launchCounter / 2 : plant.launchCounter;
        if (due > budgetSeconds * kTicksPerSecond) continue;
        if (choice == nullptr || due < choiceDue) {
            choice = &plant;
            choiceDue = due;
        }
    }
    return choice;
}

void ZenGarden::AdvanceCoinTimers(int32_t ticks, int64_t t) {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    if (board == nullptr) return;
    for (Plant& plant : board->plants.Live()) {
        // Stops at 0, so a plant that is overdue is simply due at once in the next round.
        if (PlantEarnsWhileAway(plant, t)) plant.launchCounter = std::max(0, plant.launchCounter - ticks);
    }
}

int32_t ZenGarden::CollectPetCoinsWhileAway() {
    PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    if (player == nullptr || !HasPet() || gardenKind != GardenKind::Main) return 0;
    const int64_t left = player->gardenLeftTime;
    const int64_t stamp = player->purchases[static_cast<size_t>(StoreItemIndex(StoreItemType::GardenPet))];
    const int64_t chocolate = player->progressWords[kPetChocolateTimeWord];
    // The longer window applies if chocolate was still working when the player left; what happens
    // later does not matter.
    const int64_t window = left - chocolate < kChocolateAwakeSeconds ? kChocolateAwakeSeconds : kPetAwakeSeconds;
    // What was left of the window at departure: with a stamp of 1000 and a departure at 1100, 80
    // of the 180 seconds remain. A negative result means that the pet was already asleep.
    const int64_t remaining = window - (stamp > left ? stamp - left : left - stamp);
    int32_t total = 0;
    if (remaining >= 0) {
        // A clock set back leaves no time away: nothing is fetched then.
        int64_t budget = std::max<int64_t>(0, std::min(remaining, Now() - left));
        int64_t t = left;
        while (Plant* plant = NextCoinPlant(budget, t)) {
            const PottedPlant& record = *RecordOf(*plant);
            const int32_t due = IsPlantOnChocolate(record, t) ? plant->launchCounter / 2 : plant->launchCounter;
            // Rounds up to whole seconds, so 250 ticks cost 3. Since NextCoinPlant only returns
            // plants due within the budget, the subtraction below cannot push it under 0.
            const int64_t seconds = (due + kTicksPerSecond - 1) / kTicksPerSecond;
            budget -= seconds;
            t += seconds;
            AdvanceCoinTimers(due, t);
            // Has to follow the advance, which brings this plant's counter down too; without a new
            // counter the same plant would be due again right away.
            ResetCoinTimer(plant, t);
            // The boost is added to the draw, so a negative one makes gold likelier: a draw of 150
            // with a boost of -60 gives 90, which is below 100 and pays 5 instead of 1.
            const int32_t draw = Kavo::RandomInt(kGoldDrawRange) + GoldDrawBoost(MinutesSinceHappy(record, t));
            total += draw < kGoldBelow ? kGoldValue : kSilverValue;
        }
    }
    Board* board = app->mBoard;
    // Without a board nothing is credited, and the coins stored in the profile stay there for a
    // later call.
    if (board == nullptr) return total;
    // Stored coins join the payment and are set to 0 below, so they are paid out once. They count
    // even if the pet fetched nothing during the absence.
    total += player->snailCoins;
    player->AddCoins(total);
    board->state.coinsCollected += total;
    player->snailCoins = 0;
    if (total > 0) {
        // The wording follows the pet's state now, not during the absence: it may have fetched
        // coins and fallen asleep since.
        const wchar_t* key = IsPetAwake() ? L"[DORIZO_COINS_COLLECTED]" : L"[DORIZO_COINS_COLLECTED_SLEEP]";
        board->DisplayAdvice(
            ReplaceTokenWithString(StringTable::Translate(key), L"{COINS}", app->GetMoneyString(total)),
            MessageStyle::HintLowFast, -1);
    }
    return total;
}
