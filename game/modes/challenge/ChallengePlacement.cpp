/*
 * Decides where a mode lets a seed go, draws the mode's extra backdrop and carries out the
 * mallet's blow. CanPlantAt enforces the bowling and I-Zombie lines that DrawBackdrop paints as a
 * stripe, and IZombieLineColumn feeds both the rule and the drawn position so that they agree.
 * MalletWhack finds its target through StruckZombie and reports a hit, which MalletTap counts.
 */
#include <cmath>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/engine/Drawing.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/Reanimation.h"
#include "game/garden/ZenGarden.h"
#include "game/modes/challenge/Challenge.h"
#include "game/modes/challenge/ChallengeRules.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"

namespace {

using namespace challenge_rules;

// Results of CanPlantAt; 0 means that the mode has no objection.
constexpr int32_t kRefused = 1;
constexpr int32_t kWrongArtSeed = 6;
constexpr int32_t kBeforeLine = 7;
/// The I-Zombie levels' bungee packet.
constexpr SeedType kBungeePacket = static_cast<SeedType>(67);
constexpr int32_t kBowlingLastColumn = 2;
constexpr int32_t kFinalBossFirstRefused = 8;

/// The I-Zombie line's first column: zombie packets go at or right of it, the bungee left of it.
int32_t IZombieLineColumn(GameMode mode) {
    const int32_t n = ModeNumber(mode);
    if (n >= ModeNumber(GameMode::IZombie1) && n <= ModeNumber(GameMode::IZombie5)) return 4;
    if (mode == GameMode::IZombie9) return 6;
    return 5;
}

/// The line's x from the field's left (layout pixels, not scaled again).
int32_t IZombieLineX(GameMode mode) {
    // A new column in IZombieLineColumn needs its own case here, or its stripe is drawn at 427,
    // the place for column 5.
    switch (IZombieLineColumn(mode)) {
        case 4:
            return 342;
        case 6:
            return 507;
        default:
            return 427;
    }
}
constexpr int32_t kBowlingLineX = 264;
constexpr int32_t kBowlingLineY = 52;
constexpr int32_t kIZombieLineY = 48;

// The mallet's strike.
constexpr int32_t kMalletDamage = 700;
constexpr uint32_t kMalletBodyFlags = 64;
constexpr int32_t kGargantuarsForAchievement = 10;
constexpr int32_t kMalletAchievement = 47;

// The zombie view's wait for a tap.
constexpr int32_t kViewWaitFrom = 100;
constexpr int32_t kViewWaitAt = 250;

}  // namespace

// The first level kind that matches settles the answer, and the later rules are not consulted.
int32_t Challenge::CanPlantAt(int32_t column, int32_t row, SeedType seed) const {
    if (app->IsWallnutBowlingLevel()) return column > kBowlingLastColumn ? kBeforeLine : 0;
    if (app->IsIZombieLevel()) {
        const int32_t line = IZombieLineColumn(app->mGameMode);
        // With the line at column 5, the bungee may go in columns 0 to 4 and the other zombie
        // seeds from 5 on. Seeds of neither kind pass.
        if (seed == kBungeePacket) return column >= line ? kRefused : 0;
        if (IsRivuvoVeedType(seed)) return column < line ? kRefused : 0;
        return 0;
    }
    if (app->IsArtChallenge()) {
        const SeedType picture = ArtChallengeSeedAt(column, row);
        bool matches = seed == picture;
        // An imitater is judged by the seed it copies, which is known only from the cursor;
        // without a cursor it counts as a mismatch.
        if (seed == SeedType::IMITATER) {
            const HeldItemCursor* cursor = board->ActiveCursor();
            matches = cursor != nullptr && cursor->imitaterType == picture;
        }
        // Cells outside the picture take any seed, and lily pads and pumpkins are let through on
        // picture cells too.
        if (picture != SeedType::None && !matches && seed != SeedType::LILYPAD && seed != SeedType::PUMPKINSHELL) {
            return kWrongArtSeed;
        }
        // These two cells of the wall-nut picture stay closed to any seed that passed the check
        // above, lily pads and pumpkins included.
        if (app->mGameMode == GameMode::ArtChallengeWallnut && row == 1 && (column == 4 || column == 6)) {
            return kRefused;
        }
        return 0;
    }
    if (app->IsFinalBossLevel()) return column >= kFinalBossFirstRefused ? kRefused : 0;
    return 0;
}

void Challenge::DrawBackdrop(Kavo::Graphics* g) const {
    const int32_t fx = ScaleByArtScale(kBoardOffsetX);
    const int32_t fy = ScaleByArtScale(kBoardOffsetY);
    const GameMode mode = app->mGameMode;
    if (app->IsArtChallenge()) DrawArtChallenge(g);
    if (mode == GameMode::Grelmish || mode == GameMode::GrelmishTwist) GrelmishDraw(g);
    if (mode == GameMode::ZenGarden) {
        if (const ZenGarden* garden = app->GetZenGarden()) garden->DrawFreeSpotMarkers(g);
    }
    // What follows needs the stripe image, so this exit has to stay below the drawing that does
    // not.
    if (IMAGE_WALLNUT_BOWLINGSTRIPE == nullptr) return;
    if (app->IsWallnutBowlingLevel() && bowlingLineVisible) {
        // The x offset is added as it stands, while the y offset is scaled first; the I-Zombie
        // stripe does the same.
        g->DrawImage(IMAGE_WALLNUT_BOWLINGSTRIPE, fx + kBowlingLineX, fy + ScaleByArtScale(kBowlingLineY));
    }
    if (InModeRange(mode, GameMode::IZombie1, GameMode::IZombieEndless)) {
        g->DrawImage(IMAGE_WALLNUT_BOWLINGSTRIPE, fx + IZombieLineX(mode), fy + ScaleByArtScale(kIZombieLineY));
    }
}

// Helm, shield and body are tried in that order, and one blow is dealt to just one of them: a
// zombie with both helm and shield takes the 700 on its helm. Returns false when nothing was in
// reach.
bool Challenge::MalletWhack(int32_t screenX, int32_t screenY) {
    const int32_t x = UnscaleByArtScale(screenX);
    const int32_t y = UnscaleByArtScale(screenY);
    const HeldItemCursor* cursor = board->ActiveCursor();
    if (cursor != nullptr && cursor->cursorType != CursorType::Normal) {
        if (Reanimation* mallet = TryGetReanimation(app, cursor->hammerReanimId)) mallet->mAnimTime = 0.0f;
    }
    board->PlayFoley(Foley::Swing);
    Zombie* target = StruckZombie(x, y);
    if (target == nullptr) return false;
    if (target->helmType != HelmType::None) {
        if (target->helmType == HelmType::Bucket) board->PlayFoley(Foley::Shieldhit);
        if (target->helmType == HelmType::Cone) board->PlayFoley(Foley::Plastichit);
        target->TakeHelmDamage(kMalletDamage, 0);
    } else if (target->shieldType != ShieldType::None) {
        board->PlayFoley(target->shieldType == ShieldType::Paper ? Foley::NewspaperRip : Foley::Shieldhit);
        target->TakeShieldDamage(kMalletDamage, 0);
    } else {
        BonkWithPow(x, y);
        target->TakeDamage(kMalletDamage, kMalletBodyFlags);
        const bool gargantuar =
            target->zombieType == ZombieType::GARGANTUAR || target->zombieType == ZombieType::REDEYED_GARGANTUAR;
        // Tested after the damage, so a gargantuar counts only when this body blow leaves it dead
        // or dying, and only in the endless last stand.
        if (gargantuar && target->IsDeadOrDying() && app->IsLastStandLevelEndless()) {
            if (PlayerProfile* profile = app->mPlayerInfo) {
                ++profile->gargantuarsMalleted;
                // The comparison also holds past the tenth, so the grant is requested again for
                // the eleventh.
                if (profile->gargantuarsMalleted >= kGargantuarsForAchievement) {
                    board->GrantAchievement(kMalletAchievement, true);
                }
            }
        }
    }
    return true;
}

void Challenge::SkipTutorialWait() {
    // Acts on counters from 101 to 250 and moves them to 251, just past the wait; 100 and 251 are
    // left alone.
    if (tutorialCounter > kViewWaitFrom && tutorialCounter <= kViewWaitAt) tutorialCounter = kViewWaitAt + 1;
}
