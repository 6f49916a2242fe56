// The magnet-shroom, which pulls a zombie's metal (or a ladder off the ground) and holds it while it recharges, and
// the gold magnet, which draws the field's coins in and banks them; with the held items' drawing.
#include <algorithm>
#include <cmath>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/board/Coin.h"
#include "game/board/GridItem.h"
#include "game/engine/Drawing.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/objects/Plant.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"

namespace {

using enum SeedType;
using P = ZombiePhase;

/// What a magnet's slot holds (`MetalItem::kind`).
enum class Metal : int32_t {
    // A slot counts as free when its kind is 0, which is what FreeMetalSlot tests, so no real item
    // may use that number.
    None = 0,
    // The damage level is added to the base, so a bucket at level 2 is kind 3. The sums index the
    // table in ImageOfKind, so numbers and table order must change together.
    Bucket = 1,    // + damage level 0..2
    Football = 4,  // + damage level
    Door = 7,      // + damage level
    // DrawHeldMetal subtracts this base from a pogo kind to get the image cel: 10 gives cel 0 and
    // 12 gives cel 2.
    PogoStick = 10,
    PogoStickNoArm = 12,
    JackInTheBox = 13,
    Ladder = 14,  // + damage level
    GroundLadder = 17,
    SilverCoin = 18,
    GoldCoin = 19,
    Diamond = 20,
    Pickaxe = 21,
};

// Set once when the pull starts. The recharge sets no countdown of its own and waits for what is
// left of this one, so the 1500 ticks cover both.
constexpr int32_t kMagnetPullTicks = 1500;
constexpr float kMagnetReach = 270.0f;
constexpr float kMagnetReachEating = 320.0f;
constexpr float kMagnetCentreDrop = 20.0f;
// Each row of difference weighs as much as 80 pixels of distance when MagnetPickZombie compares
// zombies.
constexpr float kRowScore = 80.0f;
constexpr int32_t kRowsReached = 2;
constexpr int32_t kLadderCellsReached = 2;
// Small enough to break ties only: two rows add 0.1, while one more cell of distance adds 1.
constexpr float kLadderRowScore = 0.05f;
/// A zombie further right than the field's edge is out of every magnet's reach.
constexpr int32_t kFieldRightEdge = 1024;
/// A held item closer than this to its rest point has arrived.
constexpr float kRestDistance = 20.0f;
// The share of the remaining way covered per update. An item 100 pixels off moves 5, then 4.75, so
// it slows down as it nears and never overshoots.
constexpr float kMagnetGlide = 0.05f;
/// The gold magnet's coins glide by a fraction that grows from the far to the near value as they close in.
constexpr float kCoinGlideFar = 0.02f;
constexpr float kCoinGlideNear = 0.05f;
constexpr float kCoinGlideFarDistance = 300.0f;
constexpr int32_t kGoldMagnetStartChance = 50;  // one in
constexpr int32_t kCoinMinAge = 50;
// The point of the attract animation, as a fraction of its length, at which the coins are taken.
constexpr float kGoldPullEventAt = 0.4f;
constexpr float kHeldItemScale = 0.8f;

float Distance(float ax, float ay, float bx, float by) {
    return std::hypot(ax - bx, ay - by);
}

// Tells the gold magnet's kinds from a magnet-shroom's. UpdateGoldMagnet banks just these, and
// DrawHeldMetal leaves them at full size.
bool IsCoinKind(int32_t kind) {
    return kind == static_cast<int32_t>(Metal::SilverCoin) || kind == static_cast<int32_t>(Metal::GoldCoin) ||
           kind == static_cast<int32_t>(Metal::Diamond);
}

int32_t CoinValueOfKind(int32_t kind) {
    switch (static_cast<Metal>(kind)) {
        case Metal::SilverCoin:
            return 1;
        case Metal::GoldCoin:
            return 5;
        case Metal::Diamond:
            return 100;
        default:
            return 0;
    }
}

// The table keeps the addresses of the image handles and reads the handle at the call, so it does
// not matter whether the images were loaded when the table was built. Kinds 10 to 12 share the
// pogo image, and the cel tells them apart.
Kavo::Image* ImageOfKind(int32_t kind) {
    static Kavo::Image* const* const kImages[kMetalItemKindLast + 1] = {
        nullptr,
        &IMAGE_REANIM_ZOMBIE_BUCKET1,
        &IMAGE_REANIM_ZOMBIE_BUCKET2,
        &IMAGE_REANIM_ZOMBIE_BUCKET3,
        &IMAGE_REANIM_ZOMBIE_FOOTBALL_HELMET,
        &IMAGE_REANIM_ZOMBIE_FOOTBALL_HELMET2,
        &IMAGE_REANIM_ZOMBIE_FOOTBALL_HELMET3,
        &IMAGE_REANIM_ZOMBIE_SCREENDOOR1,
        &IMAGE_REANIM_ZOMBIE_SCREENDOOR2,
        &IMAGE_REANIM_ZOMBIE_SCREENDOOR3,
        &IMAGE_ZOMBIEPOGO,
        &IMAGE_ZOMBIEPOGO,
        &IMAGE_ZOMBIEPOGO,
        &IMAGE_REANIM_ZOMBIE_JACKBOX_BOX,
        &IMAGE_REANIM_ZOMBIE_LADDER_1,
        &IMAGE_REANIM_ZOMBIE_LADDER_1_DAMAGE1,
        &IMAGE_REANIM_ZOMBIE_LADDER_1_DAMAGE2,
        &IMAGE_REANIM_ZOMBIE_LADDER_5,
        &IMAGE_REANIM_COIN_SILVER_DOLLAR,
        &IMAGE_REANIM_COIN_GOLD_DOLLAR,
        &IMAGE_REANIM_DIAMOND,
        &IMAGE_REANIM_ZOMBIE_DIGGER_PICKAXE,
    };
    // Checked before the table is indexed. An empty slot or a number out of range gives null,
    // which the callers treat as nothing to draw or as zero size.
    if (kind <= 0 || kind > kMetalItemKindLast) return nullptr;
    return *kImages[kind];
}

// Measures one cel rather than the whole image, since an image may be a strip. Null gives 0, which
// leaves a position unshifted.
float HalfWidth(const Kavo::Image* image) {
    return image != nullptr ? static_cast<float>(image->GetCelWidth()) / 2.0f : 0.0f;
}

float HalfHeight(const Kavo::Image* image) {
    return image != nullptr ? static_cast<float>(image->GetCelHeight()) / 2.0f : 0.0f;
}

/// A rest offset: a base plus a random float in [-10, 10) on each axis.
void SetRestOffset(MetalItem& item, float baseX, float baseY) {
    item.destOffsetX = baseX + RandomFloatRange(-10.0f, 10.0f);
    item.destOffsetY = baseY + RandomFloatRange(-10.0f, 10.0f);
}

/// Whether the zombie carries something a magnet-shroom can take.
bool CarriesMetal(const Zombie& zombie) {
    // For diggers in these phases and for pogo zombies the prop alone decides. They return here,
    // so one that has lost its prop is refused whatever helm or shield it has.
    if (zombie.phase == P::DiggerBurrow || zombie.phase == P::DiggerDazed || zombie.phase == P::DiggerWalk ||
        zombie.zombieType == ZombieType::POGO_ZOMBIE) {
        return zombie.hasProp;
    }
    return zombie.helmType == HelmType::Bucket || zombie.helmType == HelmType::Football ||
           zombie.shieldType == ShieldType::Door || zombie.shieldType == ShieldType::Ladder ||
           zombie.phase == P::JackboxWinding;
}

// Callers make sure of a free slot first, because from here on the plant is committed to the
// animation and the whole countdown.
void StartPull(Plant& plant) {
    plant.state = RudivUtate::MAGNET_PULL;
    plant.stateCountdown = kMagnetPullTicks;
    plant.PlayBodyAnim("anim_shooting", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 20, 12.0f);
    if (plant.board != nullptr) plant.board->PlayFoley(Foley::Magnetshroom);
}

bool InIZombieLevel(const Plant& plant) {
    return plant.app != nullptr && plant.app->IsIZombieLevel();
}

}  // namespace

MetalItem* Plant::FreeMetalSlot() {
    // A magnet-shroom holds one item, so only the first slot counts for it however long the array
    // is. The gold magnet may fill them all.
    if (seedType == MAGNETSHROOM) return metalItems[0].kind == 0 ? &metalItems[0] : nullptr;
    for (MetalItem& item : metalItems) {
        if (item.kind == 0) return &item;
    }
    return nullptr;
}

// Moves the held item first, in whatever state, then runs the cycle from ready to pull to recharge
// and back. A target is looked for only in the ready state.
void Plant::UpdateMagnet() {
    for (MetalItem& item : metalItems) {
        if (item.kind == 0) continue;
        // The rest point is worked out from the plant's place on each update, so a held item
        // follows if the plant moves.
        const float restX = static_cast<float>(x) + item.destOffsetX;
        const float restY = static_cast<float>(y) + item.destOffsetY;
        if (Distance(item.x, item.y, restX, restY) > kRestDistance) {
            item.x += (restX - item.x) * kMagnetGlide;
            item.y += (restY - item.y) * kMagnetGlide;
        }
    }
    Reanimation* body = BodyReanim();
    if (state == RudivUtate::MAGNET_RECHARGE) {
        // The item stays in the slot for the whole recharge and is dropped below, when the magnet
        // is ready again.
        if (stateCountdown > 0) return;
        state = RudivUtate::READY;
        PlayBodyAnim("anim_idle", static_cast<int32_t>(ReanimLoopType::Loop), 30, RandomFloatRange(10.0f, 15.0f));
        // Stills the body in these levels. It has to follow PlayBodyAnim, which is given a rate
        // above zero.
        if (InIZombieLevel(*this) && body != nullptr) body->mAnimRate = 0.0f;
        metalItems[0] = MetalItem{};
        return;
    }
    if (state == RudivUtate::MAGNET_PULL) {
        // Waits for the shooting animation to finish once. With no body there is nothing to wait
        // for, and the recharge starts at once.
        if (body != nullptr && body->mLoopCount == 0) return;
        PlayBodyAnim("anim_nonactive_idle2", static_cast<int32_t>(ReanimLoopType::Loop), 20, 2.0f);
        if (InIZombieLevel(*this) && body != nullptr) body->mAnimRate = 0.0f;
        state = RudivUtate::MAGNET_RECHARGE;
        return;
    }
    if (board == nullptr) return;
    // Zombies come first: a ladder on the ground is looked at only when no zombie in reach has
    // metal.
    if (Zombie* zombie = MagnetPickZombie()) {
        PullMetalFromZombie(*zombie);
        return;
    }
    GridItem* best = nullptr;
    float bestScore = 0.0f;
    for (GridItem& item : board->gridItems.Live()) {
        if (item.gridItemType != GridItemType::Ladder) continue;
        const int32_t dc = std::abs(item.gridX - column);
        const int32_t dr = std::abs(item.gridY - row);
        if (dc > kLadderCellsReached || dr > kLadderCellsReached) continue;
        // The larger of the two cell distances counts, with the row distance as a tie-break. A
        // ladder two columns off in the same row scores 2.0, and one two columns and one row off
        // scores 2.05, so the first is taken.
        const float score = static_cast<float>(std::max(dc, dr)) + kLadderRowScore * static_cast<float>(dr);
        if (best == nullptr || score < bestScore) {
            best = &item;
            bestScore = score;
        }
    }
    if (best == nullptr) return;
    // Asked for before anything changes, so that without a free slot neither the plant's state nor
    // the ladder is touched.
    MetalItem* slot = FreeMetalSlot();
    if (slot == nullptr) return;
    StartPull(*this);
    slot->x = static_cast<float>(board->GridToPixelX(best->gridX, best->gridY) + 40);
    slot->y = static_cast<float>(board->GridToPixelY(best->gridX, best->gridY));
    slot->destOffsetX = RandomFloatRange(-10.0f, 10.0f) + 10.0f;
    slot->destOffsetY = RandomFloatRange(-10.0f, 10.0f);
    slot->kind = static_cast<int32_t>(Metal::GroundLadder);
    // Comes last, since the slot's position is read from the ladder's cell above.
    best->Die();
}

// Scores the zombies that carry metal and are in reach, and returns the one with the lowest score,
// or null. On equal scores the earlier one in the list stays.
Zombie* Plant::MagnetPickZombie() const {
    if (board == nullptr) return nullptr;
    Zombie* best = nullptr;
    float bestScore = 0.0f;
    const int32_t cx = x;
    const int32_t cy = y + static_cast<int32_t>(kMagnetCentreDrop);
    for (Zombie& zombie : board->zombies.Live()) {
        // Leaves out zombies that are hypnotised, headless, off the level, still emerging or
        // dying, before the costlier rect and reach tests.
        if (zombie.hypnotised || !zombie.hasHead || zombie.altitudeMotion != AltitudeMotion::Level ||
            zombie.phase == P::Emerging || zombie.IsDeadOrDying()) {
            continue;
        }
        const Kavo::TRect<int32_t> rect = zombie.GetZombieRect();
        if (rect.x > kFieldRightEdge || std::abs(zombie.row - row) > kRowsReached || !CarriesMetal(zombie)) continue;
        // An eating zombie can be reached from 50 pixels further away than a walking one.
        const float reach = zombie.eating ? kMagnetReachEating : kMagnetReach;
        if (!CircleRectOverlap(cx, cy, static_cast<int32_t>(reach), rect)) continue;
        // Distance between the top left corners plus 80 for each row between. A zombie 200 away in
        // the same row scores 200 and beats one 150 away in the next row, which scores 230.
        const float score = Distance(static_cast<float>(x), static_cast<float>(y), static_cast<float>(rect.x),
                                     static_cast<float>(rect.y)) +
                            kRowScore * static_cast<float>(std::abs(zombie.row - row));
        if (best == nullptr || score < bestScore) {
            best = &zombie;
            bestScore = score;
        }
    }
    return best;
}

// Takes one thing per pull, and the order of the branches decides which: a zombie with both a
// bucket and a door loses the bucket and keeps the door. Each branch reads the damage level and
// place of the thing before it takes it off the zombie.
void Plant::PullMetalFromZombie(Zombie& zombie) {
    MetalItem* slot = FreeMetalSlot();
    if (slot == nullptr) return;
    StartPull(*this);
    MetalItem& item = *slot;
    if (zombie.helmType == HelmType::Bucket || zombie.helmType == HelmType::Football) {
        const bool bucket = zombie.helmType == HelmType::Bucket;
        // The level has to be read while the helm is still on. A football helmet at level 2
        // becomes 4 + 2 = 6.
        item.kind = static_cast<int32_t>(bucket ? Metal::Bucket : Metal::Football) + zombie.GetHelmDamageLevel();
        if (bucket) {
            const Kavo::TRect<float> at = zombie.GetTrackPosition("anim_bucket");
            item.x = at.x + 14.0f + zombie.drawOffsetX;
            item.y = at.y + 18.0f + zombie.drawOffsetY;
            zombie.ShowTracksWithPrefix("anim_bucket", -1);
            SetRestOffset(item, 25.0f, 20.0f);
        } else {
            item.x = zombie.posX + 37.0f;
            item.y = zombie.posY - 60.0f;
            zombie.ShowTracksWithPrefix("zombie_football_helmet", -1);
            SetRestOffset(item, 20.0f, 20.0f);
        }
        // With the helmet's tracks put away, the hair it covered is brought back.
        zombie.ShowTracksWithPrefix("anim_hair", 0);
        // Type and health are cleared together, so CarriesMetal no longer counts this helm for any
        // magnet.
        zombie.helmType = HelmType::None;
        zombie.helmHealth = 0;
    } else if (zombie.shieldType == ShieldType::Door) {
        item.kind = static_cast<int32_t>(Metal::Door) + zombie.GetShieldDamageLevel();
        Kavo::Image* image = ImageOfKind(item.kind);
        const Kavo::TRect<float> at = zombie.GetTrackPosition("anim_screendoor");
        // The track gives the middle of the door, while the item is kept by its top left corner,
        // hence the half sizes.
        item.x = at.x - HalfWidth(image);
        item.y = at.y - HalfHeight(image);
        zombie.DetachShield();
        zombie.phase = P::Normal;
        // An eating zombie is left in its eating animation; any other needs a walk without the
        // door.
        if (!zombie.eating) zombie.StartWalkAnim(0);
        SetRestOffset(item, 30.0f, 0.0f);
    } else if (zombie.shieldType == ShieldType::Ladder) {
        item.kind = static_cast<int32_t>(Metal::Ladder) + zombie.GetShieldDamageLevel();
        Kavo::Image* image = IMAGE_REANIM_ZOMBIE_LADDER_5;
        item.x = zombie.posX + 31.0f - HalfWidth(image);
        item.y = zombie.posY + 20.0f - HalfHeight(image);
        zombie.DetachShield();
        SetRestOffset(item, 30.0f, 0.0f);
    } else if (zombie.zombieType == ZombieType::POGO_ZOMBIE) {
        // The arm is looked at before PogoBreak changes the zombie.
        item.kind = static_cast<int32_t>(zombie.hasArm ? Metal::PogoStick : Metal::PogoStickNoArm);
        Kavo::Image* image = ImageOfKind(item.kind);
        const Kavo::TRect<float> at = zombie.GetTrackPosition("zombie_pogo_stick");
        item.x = at.x + 40.0f - HalfWidth(image);
        item.y = at.y + 84.0f - HalfHeight(image);
        zombie.PogoBreak(DamageFlags::NoLeftovers);  // taken whole, not broken
        SetRestOffset(item, 44.0f, 10.0f);
    } else if (zombie.phase == P::JackboxWinding) {
        item.kind = static_cast<int32_t>(Metal::JackInTheBox);
        zombie.StopRivuvoVound();
        // Leaving the winding phase is also what stops CarriesMetal from offering this zombie
        // again.
        zombie.phase = P::Normal;
        zombie.ShowTracksWithPrefix("zombie_jackbox_box", -1);
        zombie.ShowTracksWithPrefix("zombie_jackbox_handle", -1);
        item.x = zombie.posX + 31.0f;
        item.y = zombie.posY + 5.0f;
        SetRestOffset(item, 20.0f, 15.0f);
    } else if (zombie.zombieType == ZombieType::DIGGER_ZOMBIE) {
        item.kind = static_cast<int32_t>(Metal::Pickaxe);
        Kavo::Image* image = ImageOfKind(item.kind);
        const Kavo::TRect<float> at = zombie.GetTrackPosition("zombie_digger_pickaxe");
        item.x = at.x - HalfWidth(image);
        item.y = at.y - HalfHeight(image);
        zombie.DiggerLoseAxe();
        SetRestOffset(item, 45.0f, 15.0f);
    }
}

// Banks coins that have arrived and glides the others in, then runs the same cycle of states as
// the magnet-shroom. The pull lasts until no coin is under way.
void Plant::UpdateGoldMagnet() {
    bool moving = false;
    for (MetalItem& item : metalItems) {
        if (!IsCoinKind(item.kind)) continue;
        const float restX = static_cast<float>(x) + item.destOffsetX;
        const float restY = static_cast<float>(y) + item.destOffsetY;
        const float distance = Distance(item.x, item.y, restX, restY);
        // The slot is emptied in the same step as the coin is paid, so a coin is counted once.
        if (distance < kRestDistance) {
            const int32_t value = CoinValueOfKind(item.kind);
            if (app != nullptr && app->mPlayerInfo != nullptr) app->mPlayerInfo->AddCoins(value, false);
            if (board != nullptr) {
                board->state.coinsCollected += value;
                board->PlayFoley(Foley::Coin);
            }
            item = MetalItem{};
            continue;
        }
        // From 300 pixels up the glide is 0.02, at 150 it is 0.035, and it nears 0.05 close to the
        // plant. The clamp keeps far coins from getting a smaller or negative share.
        const float nearness = std::clamp(distance / kCoinGlideFarDistance, 0.0f, 1.0f);
        const float glide = kCoinGlideNear + (kCoinGlideFar - kCoinGlideNear) * nearness;
        item.x += (restX - item.x) * glide;
        item.y += (restY - item.y) * glide;
        moving = true;
    }
    Reanimation* body = BodyReanim();
    if (state == RudivUtate::MAGNET_RECHARGE) {
        if (stateCountdown < 1) state = RudivUtate::READY;
        return;
    }
    if (state == RudivUtate::MAGNET_PULL) {
        if (body != nullptr && body->ShouldTriggerTimedEvent(kGoldPullEventAt)) {
            if (board != nullptr) board->PlayFoley(Foley::Magnetshroom);
            PullCoins();
        }
        // Both must hold: the animation has played through and no coin was still gliding in this
        // update. Otherwise the recharge would begin with coins in the air.
        if ((body == nullptr || body->mLoopCount > 0) && !moving) {
            PlayIdle(14.0f);
            state = RudivUtate::MAGNET_RECHARGE;
            stateCountdown = RandomIntRange(200, 300);
        }
        return;
    }
    // Keeps several gold magnets from starting together on the same coins.
    if (board == nullptr || AnyGoldMagnetPulling()) return;
    // Rolled before the coins are searched, so the search runs on about one ready update in fifty.
    if (Kavo::RandomInt(kGoldMagnetStartChance) != 0) return;
    if (NearestCollectibleCoin() == nullptr) return;
    board->ShowCoinBank();
    state = RudivUtate::MAGNET_PULL;
    PlayBodyAnim("anim_attract", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 20, 12.0f);
}

// A magnet blocks the others only during the first half of its animation. The coins are taken at
// 0.4, so past 0.5 it has what it wanted and another may start.
bool Plant::AnyGoldMagnetPulling() const {
    if (board == nullptr) return false;
    for (const Plant& other : board->plants.Live()) {
        if (other.seedType != GOLD_MAGNET || other.NotOnGround() || other.state != RudivUtate::MAGNET_PULL) continue;
        const Reanimation* body = other.BodyReanim();
        if (body != nullptr && body->mAnimTime < 0.5f) return true;
    }
    return false;
}

Coin* Plant::NearestCollectibleCoin() const {
    if (board == nullptr) return nullptr;
    Coin* best = nullptr;
    float bestDistance = 0.0f;
    const float cx = static_cast<float>(x) + 40.0f;
    const float cy = static_cast<float>(y) + 40.0f;
    // Leaves out coins that are not money, are being collected already, came from a spill or are
    // younger than 50 ticks.
    for (Coin& coin : board->coins.Live()) {
        if (!coin.IsMoney() || coin.isBeingCollected || coin.coinMotion == CoinMotion::FromSpill ||
            coin.age < kCoinMinAge) {
            continue;
        }
        const float distance = Distance(coin.posX + static_cast<float>(coin.width) / 2.0f,
                                        coin.posY + static_cast<float>(coin.height) / 2.0f, cx, cy);
        if (best == nullptr || distance < bestDistance) {
            best = &coin;
            bestDistance = distance;
        }
    }
    return best;
}

// Fills free slots with the nearest coins until slots or coins run out. Each pass must set a kind,
// or FreeMetalSlot would hand out the same slot again.
void Plant::PullCoins() {
    while (MetalItem* slot = FreeMetalSlot()) {
        Coin* coin = NearestCollectibleCoin();
        if (coin == nullptr) return;
        slot->x = coin->posX + 15.0f;
        slot->y = coin->posY + 15.0f;
        slot->destOffsetX = RandomFloatRange(20.0f, 40.0f);
        // Comes to a range from 0 to 20, so coins rest to the right of and slightly below the
        // plant's corner.
        slot->destOffsetY = RandomFloatRange(-20.0f, 0.0f) + 20.0f;
        switch (coin->coinType) {
            case CoinType::Gold:
                slot->kind = static_cast<int32_t>(Metal::GoldCoin);
                break;
            case CoinType::Diamond:
                slot->kind = static_cast<int32_t>(Metal::Diamond);
                break;
            // Money that is neither gold nor a diamond is held as silver and banked as 1.
            default:
                slot->kind = static_cast<int32_t>(Metal::SilverCoin);
                break;
        }
        coin->Die();
    }
}

// For a gold magnet a filled slot is enough. A magnet-shroom answers true only while its item is
// still more than 20 pixels from rest.
bool Plant::HasMetalToShow() const {
    if (seedType == GOLD_MAGNET) {
        return std::any_of(metalItems.begin(), metalItems.end(), [](const MetalItem& item) { return item.kind != 0; });
    }
    if (seedType != MAGNETSHROOM) return false;
    for (const MetalItem& item : metalItems) {
        if (item.kind == 0) continue;
        const float restX = static_cast<float>(x) + item.destOffsetX;
        const float restY = static_cast<float>(y) + item.destOffsetY;
        if (Distance(item.x, item.y, restX, restY) > kRestDistance) return true;
    }
    return false;
}

void Plant::DrawHeldMetal(Kavo::Graphics* g) const {
    if (g == nullptr) return;
    const float yOffset = PlantYOffset(board, this, seedType, column, row);
    for (const MetalItem& item : metalItems) {
        Kavo::Image* image = ImageOfKind(item.kind);
        if (image == nullptr) continue;
        // Places are made relative to the plant, so the graphics passed in must already have its
        // origin at the plant.
        const float dx = ScaleByArtScaleF(item.x - static_cast<float>(x));
        const float dy = ScaleByArtScaleF(item.y - static_cast<float>(y) + yOffset);
        int32_t cel = 0;
        if (item.kind >= static_cast<int32_t>(Metal::PogoStick) &&
            item.kind <= static_cast<int32_t>(Metal::PogoStickNoArm)) {
            cel = item.kind - static_cast<int32_t>(Metal::PogoStick);
        }
        // A copy, so the scale set for one item does not carry over to the next or to the caller.
        Kavo::Graphics at(*g);
        if (!IsCoinKind(item.kind)) at.SetScale(kHeldItemScale, kHeldItemScale, dx, dy);
        at.DrawImageCel(image, static_cast<int32_t>(dx), static_cast<int32_t>(dy), cel, 0);
    }
}
