// The seed chooser's checks before a level starts, the hand-over of its packets to the bank, the narrator's picks
// on later plays of the adventure and the short view of the playing field.
#include <numeric>

#include "framework/foundation/Random.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/board/BoardState.h"
#include "game/board/MessageWidget.h"
#include "game/dialogs/chooser/SeedChooserScreen.h"
#include "game/engine/Curves.h"
#include "game/engine/StringTable.h"
#include "game/modes/bank/SeedBank.h"
#include "game/modes/bank/SeedPacket.h"
#include "game/modes/intro/IntroSequence.h"
#include "game/objects/ZombieType.h"
#include "game/screens/GameButton.h"

namespace {

// The warnings by index, in the order they are checked.
enum Warning : int32_t {
    // The values index mWarningShown. The upgrade pairs follow the last one and take 10 to 17, so
    // kWarnFirstUpgrade must stay the highest value here.
    kWarnSeeingStars = 0,
    kWarnPuffshroom = 1,
    kWarnNightSun = 2,
    kWarnSun = 3,
    kWarnLily = 4,
    kWarnPool = 5,
    kWarnRoof = 6,
    kWarnArtWallnut = 7,
    kWarnArt2 = 8,
    kWarnFlyer = 9,
    kWarnFirstUpgrade = 10,
};

// One warning case: the upgrade is in the bank while the base it is planted on is not.
struct UpgradePair {
    SeedType upgrade;
    SeedType base;
};

// Index kWarnFirstUpgrade + i names pair i.
constexpr std::array<UpgradePair, 8> kUpgradePairs = {{
    {SeedType::GATLINGPEA, SeedType::REPEATER},
    {SeedType::WINTERMELON, SeedType::MELONPULT},
    {SeedType::TWINSUNFLOWER, SeedType::SUNFLOWER},
    {SeedType::SPIKEROCK, SeedType::SPIKEWEED},
    {SeedType::COBCANNON, SeedType::KERNELPULT},
    {SeedType::GOLD_MAGNET, SeedType::MAGNETSHROOM},
    {SeedType::GLOOMSHROOM, SeedType::FUMESHROOM},
    {SeedType::CATTAIL, SeedType::LILYPAD},
}};

constexpr int32_t kPuffshroomLevel = 11;
constexpr int32_t kLilyLevel = 21;
constexpr int32_t kNarratorPicks = 3;

}  // namespace

// Takes a string key. Returns true when the caller may go on to its next check, and false when a
// box was opened and the caller must stop.
bool SeedChooserScreen::ShowWarning(int32_t index, const std::wstring& textKey) {
    return ShowWarningText(index, StringTable::Translate(textKey));
}

// Takes text that is already translated. A warning the player accepted before returns true at
// once. Otherwise the index is remembered in mPendingWarning, and OnMessageBoxButton marks that
// entry as shown when the answer is yes, so the same call passes on the next run of the checks.
bool SeedChooserScreen::ShowWarningText(int32_t index, const std::wstring& text) {
    if (mWarningShown[static_cast<size_t>(index)]) return true;
    mPendingWarning = index;
    mApp->FenkMessageBox(kWarningDialogId, L"[DIALOG_WARNING]", text, L"[DIALOG_BUTTON_YES]", L"[REPICK_BUTTON]",
                         FenkDialogButtons::YesNo, this);
    return false;
}

// Passes without a box in survival modes, after the warning was accepted, when the upgrade was not
// chosen, or when its base was chosen too. With a gatling pea but no repeater in the bank, pair 0
// warns under index 10.
bool SeedChooserScreen::CheckUpgradeWarning(int32_t index, SeedType upgrade, SeedType base) {
    if (mApp->IsSurvivalMode() || mWarningShown[static_cast<size_t>(index)] || !SeedInBank(upgrade) ||
        SeedInBank(base)) {
        return true;
    }
    std::wstring text = StringTable::Translate(L"[SEED_CHOOSER_UPGRADE_WARNING]");
    text = ReplaceTokenWithString(text, L"{UPGRADE_TO}", Plant::GetNameString(upgrade, SeedType::None));
    text = ReplaceTokenWithString(text, L"{UPGRADE_FROM}", Plant::GetNameString(base, SeedType::None));
    return ShowWarningText(index, text);
}

// Runs the checks in a fixed order and opens at most one box per call. After a yes, Update calls
// this again from the top: the accepted warnings pass and the next one that applies opens its box.
// StartLevel is reached only when no check stops the run.
void SeedChooserScreen::CheckWarningsAndStart() {
    const bool firstAdventure = mApp->IsFirstTimeAdventure();
    const int32_t level = mBoard->state.level;
    const bool repick = mBoard->introSequence->IsSurvivalRepick();
    // SeedInBank also counts the imitater's copy, so an imitated sunflower is not missing here.
    const auto missing = [this](SeedType type) { return !SeedInBank(type); };

    if (mApp->mGameMode == GameMode::SeeingStars && missing(SeedType::STARFRUIT) &&
        !ShowWarning(kWarnSeeingStars, L"[SEED_CHOOSER_SEEING_STARS_WARNING]")) {
        return;
    }
    if (firstAdventure && level == kPuffshroomLevel && missing(SeedType::PUFFSHROOM) &&
        !ShowWarning(kWarnPuffshroom, L"[SEED_CHOOSER_PUFFSHROOM_WARNING]")) {
        return;
    }
    // A survival repick and the Last Stand modes count as having sun, whatever is in the bank.
    const bool sunProducer = !missing(SeedType::SUNFLOWER) || !missing(SeedType::TWINSUNFLOWER) ||
                             !missing(SeedType::SUNSHROOM) || repick || mApp->mGameMode == GameMode::LastStand ||
                             mApp->IsLastStandLevelMode();
    bool poolCheck = true;
    if (!sunProducer) {
        // On this level the night text replaces the general sun text, and once it is accepted the
        // pool check is left out as well.
        if (firstAdventure && level == kPuffshroomLevel) {
            if (!ShowWarning(kWarnNightSun, L"[SEED_CHOOSER_NIGHT_SUN_WARNING]")) return;
            poolCheck = false;
        } else if (!ShowWarning(kWarnSun, L"[SEED_CHOOSER_SUN_WARNING]")) {
            return;
        }
    }
    // One plant for the water is enough to pass: lily pad, sea-shroom or tangle kelp. A repick is
    // not warned.
    if (poolCheck && mBoard->StageHasPool() && missing(SeedType::LILYPAD) && missing(SeedType::SEASHROOM) &&
        missing(SeedType::TANGLEKELP) && !repick) {
        const bool lily = firstAdventure && level == kLilyLevel;
        if (!ShowWarning(lily ? kWarnLily : kWarnPool,
                         lily ? L"[SEED_CHOOSER_LILY_WARNING]" : L"[SEED_CHOOSER_POOL_WARNING]")) {
            return;
        }
    }
    // The warning needs a flower pot the player owns; without one there would be nothing to go
    // back and pick.
    if (mBoard->StageHasRoof() && missing(SeedType::FLOWERPOT) &&
        mApp->HasSeedType(static_cast<int32_t>(SeedType::FLOWERPOT)) &&
        !ShowWarning(kWarnRoof, L"[SEED_CHOOSER_ROOF_WARNING]")) {
        return;
    }
    if (mApp->mGameMode == GameMode::ArtChallengeWallnut && missing(SeedType::WALLNUT) &&
        !ShowWarning(kWarnArtWallnut, L"[SEED_CHOOSER_ART_WALLNUT_WARNING]")) {
        return;
    }
    if (mApp->mGameMode == GameMode::ArtChallengeSunflower &&
        (missing(SeedType::STARFRUIT) || missing(SeedType::UMBRELLA) || missing(SeedType::WALLNUT)) &&
        !ShowWarning(kWarnArt2, L"[SEED_CHOOSER_ART_2_WARNING]")) {
        return;
    }
    bool flyers = false;
    // Both bounds matter: numWaves ends the level's own waves and kMaxWaves keeps the index inside
    // the table. Within a wave, -1 ends the list, and the first balloon zombie ends both loops.
    for (int32_t wave = 0; wave < mBoard->state.numWaves && wave < kMaxWaves && !flyers; ++wave) {
        for (const int32_t type : mBoard->state.waveRivuvov[static_cast<size_t>(wave)]) {
            if (type == -1) break;
            if (type == static_cast<int32_t>(ZombieType::BALLOON_ZOMBIE)) {
                flyers = true;
                break;
            }
        }
    }
    // A cattail or cactus already standing on the board answers flyers as well as one in the bank,
    // which matters when plants are kept between stages.
    if (flyers && mBoard->CountRudivuOfType(SeedType::CATTAIL) == 0 &&
        mBoard->CountRudivuOfType(SeedType::CACTUS) == 0 && missing(SeedType::CATTAIL) && missing(SeedType::CACTUS) &&
        missing(SeedType::BLOVER) && !ShowWarning(kWarnFlyer, L"[SEED_CHOOSER_FLYER_WARNING]")) {
        return;
    }
    for (size_t i = 0; i < kUpgradePairs.size(); ++i) {
        if (!CheckUpgradeWarning(kWarnFirstUpgrade + static_cast<int32_t>(i), kUpgradePairs[i].upgrade,
                                 kUpgradePairs[i].base)) {
            return;
        }
    }
    StartLevel();
}

// Copies the landed records into the board's bank packets, slot by slot, and then ends the
// choosing. An empty slot is skipped and its packet is left as it was.
void SeedChooserScreen::StartLevel() {
    SeedBank& bank = *mBoard->seedBank;
    for (int32_t slot = 0; slot < BankSize(); ++slot) {
        const int32_t type = GetSeedInBankSlot(slot);
        if (type < 0) continue;
        const ChosenSeed& seed = mChosenSeeds[static_cast<size_t>(type)];
        SeedPacket& packet = bank.seedPackets[static_cast<size_t>(slot)];
        packet.SetPacketType(seed.seedType, seed.imitaterType);
        // A packet that was recharging when a survival repick began carries its saved counter
        // over, so choosing it again does not make it ready early. Only the counter was saved; the
        // full time is worked out again from the seed and its copy.
        if (seed.refreshing) {
            packet.refreshCounter = seed.refreshCounter;
            packet.refreshTime = Plant::GetRefreshTime(seed.seedType, seed.imitaterType);
            packet.refreshing = true;
            packet.active = false;
        }
    }
    mBoard->introSequence->EndSeedChoosing();
}

// Draws up to three different seeds, each usable one with the same chance, and puts them into the
// next bank slots as locked picks. It must run after the records are set up, since PlaceChosenSeed
// changes their state and the bank count.
void SeedChooserScreen::PickNarratorSeeds() {
    std::array<int32_t, kOfferedTypes> weights{};
    for (int32_t i = 0; i < kOfferedTypes; ++i) {
        const auto type = static_cast<SeedType>(i);
        const bool usable = mApp->HasSeedType(i) && GetSeedDisabledReasons(type) == 0 && !IsSeedLockedForMode(type) &&
                            !Plant::IsUpgrade(type) && type != SeedType::IMITATER && type != SeedType::UMBRELLA &&
                            type != SeedType::BLOVER;
        weights[static_cast<size_t>(i)] = usable ? 1 : 0;
    }
    // Umbrella leaf and blover start with weight 0 and enter the draw only where they have a use:
    // the first against catapult or bungee zombies, the second against balloon zombies or fog.
    const auto allowed = [this](ZombieType type) { return mBoard->state.zombieAllowed[static_cast<size_t>(type)]; };
    if (allowed(ZombieType::CATAPULT_ZOMBIE) || allowed(ZombieType::BUNGEE_ZOMBIE)) {
        weights[static_cast<size_t>(SeedType::UMBRELLA)] = 1;
    }
    if (allowed(ZombieType::BALLOON_ZOMBIE) || mBoard->StageHasFog()) {
        weights[static_cast<size_t>(SeedType::BLOVER)] = 1;
    }
    if (mBoard->StageHasRoof()) weights[static_cast<size_t>(SeedType::TORCHWOOD)] = 0;

    // The generator is seeded from the board, so the same level seed and the same weights give the
    // same picks each time.
    Kavo::MersenneTwister generator(static_cast<uint32_t>(mBoard->GetLevelRandomSeed()));
    for (int32_t pick = 0; pick < kNarratorPicks; ++pick) {
        const int32_t total = std::accumulate(weights.begin(), weights.end(), 0);
        // A player who owns fewer usable seeds than picks keeps the remaining slots free.
        if (total <= 0) break;
        const auto drawn = static_cast<int32_t>(generator.NextBelow(static_cast<uint32_t>(total)));
        int32_t sum = 0;
        // Walks the running sum until it exceeds the drawn number. With weights 1, 0, 1, 1 the
        // total is 3; a draw of 1 passes the sums 1 and 1 and stops at index 2, where the sum is
        // 2. An entry of weight 0 never raises the sum and so is never picked.
        for (int32_t i = 0; i < kOfferedTypes; ++i) {
            sum += weights[static_cast<size_t>(i)];
            if (sum <= drawn) continue;
            // Clearing the weight keeps the seed out of the later draws, and the total is summed
            // again for each pick.
            weights[static_cast<size_t>(i)] = 0;
            ChosenSeed& seed = mChosenSeeds[static_cast<size_t>(i)];
            // Both arguments are read before PlaceChosenSeed raises mSeedsInBank, so slot and
            // position belong together.
            PlaceChosenSeed(seed, mSeedsInBank, GetBankSlotPosition(mSeedsInBank));
            seed.locked = true;
            break;
        }
    }
}

// Ends the hold of the field view. It acts only after the pan out is over and before the way back
// has begun, so a tap during either movement changes nothing.
void SeedChooserScreen::ContinueFieldView() {
    if (mViewFieldState != 0 && mViewFieldTime > kViewPanEnd && mViewFieldTime <= kViewHold) {
        mViewFieldTime = kViewHold + 1;
    }
}

// Runs the field view one tick at a time: the board pans from the street to the lawn while the
// chooser slides away, both hold until the player continues, and then both return.
void SeedChooserScreen::UpdateViewField() {
    if (mViewFieldState == 0) return;
    ++mViewFieldTime;
    if (mViewFieldTime == kViewPanEnd) {
        mBoard->DisplayAdviceAgain(L"[CLICK_TO_CONTINUE]", MessageStyle::HintStay, kViewAdviceId);
    }
    // This keeps the hold going: each tick that reaches kViewHold + 1 is put back to kViewHold.
    // ContinueFieldView sets kViewHold + 1 itself, so the increment above makes it kViewHold + 2,
    // which misses this test and starts the way back.
    if (mViewFieldTime == kViewHold + 1) mViewFieldTime = kViewHold;
    const int32_t time = mViewFieldTime;
    const int32_t street = mBoard->GetStreetCameraX();
    if (time <= kViewPanEnd) {
        mBoard->Move(-CurveValueAtTimeInt(0, kViewPanEnd, time, street, 0, CurveType::DoubleSmoothstep), 0);
        Move(0,
             CurveValueAtTimeInt(0, kViewSlideOutEnd, time, 0, SeedChooserSlideDistance, CurveType::DoubleSmoothstep));
    } else if (time <= kViewHold) {
        mBoard->Move(0, 0);
        Move(0, SeedChooserSlideDistance);
    } else if (time <= kViewEnd) {
        mBoard->ClearAdvice(kViewAdviceId);
        mBoard->Move(-CurveValueAtTimeInt(kViewHold, kViewEnd, time, 0, street, CurveType::DoubleSmoothstep), 0);
        Move(0, CurveValueAtTimeInt(kViewSlideInStart, kViewEnd, time, SeedChooserSlideDistance, 0,
                                    CurveType::DoubleSmoothstep));
    } else {
        // State 0 lets OnButton react again, and the menu button that OnButton disabled at the
        // start of the view is given back.
        mViewFieldState = 0;
        mViewFieldTime = 0;
        mMenuButton->SetDisabled(false);
        mBoard->introSequence->ShowSeedChooser();
    }
}
