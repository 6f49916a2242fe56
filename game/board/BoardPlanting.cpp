/*
 * Turns a release of the held seed into a plant on the board. A release is mapped to a cell,
 * judged by CanPlantAt, paid for, cleared of what it replaces and then planted; only after that do
 * the tutorial and the cursor move on. A refusal before payment leaves the sun and the plants
 * alone and usually shows an advice text. AddPlant builds on NewPlant and adds effects, records
 * and the mode's notice. The sun functions here keep state.sun, which the payment step draws on.
 */
#include <algorithm>
#include <utility>

#include "game/achievements/AchievementTable.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/engine/StringTable.h"
#include "game/modes/challenge/Challenge.h"
#include "game/objects/Plant.h"
#include "generated/resources/ResourceHandles.h"

namespace {

using enum SeedType;
using enum PlacementCode;

constexpr int32_t kSunFlashTicks = 70;
// AddSun cuts the total off here, so 9980 plus 25 becomes 9990.
constexpr int32_t kSunLimit = 9990;
/// Sun held at once that earns its achievement.
constexpr int32_t kSunnyDaysSun = 8000;
// Added once for each plant of the type already on the board, by GetCurrentPlantCost.
constexpr int32_t kEndlessUpgradeSurcharge = 50;
constexpr int32_t kMoreSunflowersDoneAdvice = 60;
/// Where the dirt or splash of a planting starts, from the cell's corner: x, then y by what stands lowest.
constexpr int32_t kPlantingEffectX = 41;
constexpr int32_t kPlantingEffectY = 74;
// A larger y is lower on the screen, so lily pads and pots start their effect below the usual 74.
constexpr int32_t kPlantingEffectLilyPadY = 89;
constexpr int32_t kPlantingEffectPotY = 104;

/// The refusal advice of a placement code; a null text shows nothing.
struct Refusal {
    const wchar_t* text = nullptr;
    MessageStyle style = MessageStyle::HintFast;
    int32_t adviceId = -1;
};

// Maps a placement code to its advice text, style and id. A code without a case here, or a seed
// without its own text, gives an empty Refusal, and the caller then shows nothing.
Refusal RefusalFor(PlacementCode code, SeedType s, bool waterSquare, bool aquariumGarden, bool potOnFirstRoof) {
    switch (code) {
        case OnlyOnGraves:
            return {L"[ADVICE_GRAVEBUSTERS_ON_GRAVES]", MessageStyle::HintFast, 5};
        case OnlyInPool:
            if (s == LILYPAD) return {L"[ADVICE_LILYPAD_ON_WATER]", MessageStyle::HintFast, 6};
            if (s == TANGLEKELP) return {L"[ADVICE_TANGLEKELP_ON_WATER]", MessageStyle::HintFast, 7};
            if (s == SEASHROOM) return {L"[ADVICE_SEASHROOM_ON_WATER]", MessageStyle::HintFast, 8};
            return {};
        case NotOnLilyPad:
            return {L"[ADVICE_POTATO_MINE_ON_LILY]", MessageStyle::HintFast, 9};
        case NotPassedLine:
            return {L"[ADVICE_NOT_PASSED_LINE]", MessageStyle::HintFast, 23};
        case NeedsUpgradeBase:
            switch (s) {
                case GATLINGPEA:
                    return {L"[ADVICE_ONLY_ON_REPEATERS]", MessageStyle::HintFast, 24};
                case WINTERMELON:
                    return {L"[ADVICE_ONLY_ON_MELONPULT]", MessageStyle::HintFast, 25};
                case TWINSUNFLOWER:
                    return {L"[ADVICE_ONLY_ON_SUNFLOWER]", MessageStyle::HintFast, 26};
                case SPIKEROCK:
                    return {L"[ADVICE_ONLY_ON_SPIKEWEED]", MessageStyle::HintFast, 27};
                case COBCANNON:
                    return {L"[ADVICE_ONLY_ON_KERNELPULT]", MessageStyle::HintFast, 28};
                case GOLD_MAGNET:
                    return {L"[ADVICE_ONLY_ON_MAGNETSHROOM]", MessageStyle::HintFast, 29};
                case GLOOMSHROOM:
                    return {L"[ADVICE_ONLY_ON_FUMESHROOM]", MessageStyle::HintFast, 30};
                case CATTAIL:
                    return {L"[ADVICE_ONLY_ON_LILYPAD]", MessageStyle::HintFast, 31};
                default:
                    return {};
            }
        case NotArtPattern:
            return {L"[ADVICE_WRONG_ART_TYPE]", MessageStyle::HintFast, 10};
        case NeedsPot:
            // The two texts share id 11, so clearing that one id removes whichever was shown.
            return {potOnFirstRoof ? L"[ADVICE_PLANT_NEED_POT1]" : L"[ADVICE_PLANT_NEED_POT2]", MessageStyle::HintFast,
                    11};
        case NotOnGrave:
            return {L"[ADVICE_PLANT_NOT_ON_GRAVE]", MessageStyle::HintFast, 12};
        case NotOnCrater:
            // On a water cell the general text replaces the crater one, under the same id 14 that
            // the potato mine's water refusal uses.
            if (waterSquare) return {L"[ADVICE_CANT_PLANT_THERE]", MessageStyle::HintFast, 14};
            return {L"[ADVICE_PLANT_NOT_ON_CRATER]", MessageStyle::HintFast, 13};
        case NotOnWater:
            // Comes before the seed tests, so in the aquarium even a potato mine gets this text.
            // Its id is -1, which isn't in kRefusalAdvice, so a later good planting doesn't clear
            // it.
            if (aquariumGarden) return {L"[ZEN_ONLY_AQUATIC_RUDIVU]", MessageStyle::BigMiddle, -1};
            if (s == POTATOMINE) return {L"[ADVICE_CANT_PLANT_THERE]", MessageStyle::HintFast, 14};
            return {L"[ADVICE_PLANT_NOT_ON_WATER]", MessageStyle::HintFast, 15};
        case NeedsGround:
            return {L"[ADVICE_PLANTING_NEEDS_GROUND]", MessageStyle::HintFast, 16};
        case NeedsSleeping:
            return {L"[ADVICE_PLANTING_NEED_SLEEPING]", MessageStyle::HintFast, 61};
        default:
            return {};
    }
}

/// The refusal advice a good planting takes off the banner, in this order.
constexpr std::array<int32_t, 23> kRefusalAdvice = {61, 14, 16, 15, 13, 12, 11, 10, 31, 29, 30, 28,
                                                    26, 27, 25, 24, 23, 5,  6,  7,  8,  9,  63};

bool IsPeaPlant(SeedType s) {
    return s == PEASHOOTER || s == SNOWPEA || s == REPEATER || s == THREEPEATER || s == SPLITPEA || s == GATLINGPEA;
}

bool IsCatapult(SeedType s) {
    return s == CABBAGEPULT || s == KERNELPULT || s == MELONPULT || s == WINTERMELON;
}

/// The mushrooms are exactly the plants that sleep by day.
bool IsMushroom(SeedType s) {
    return Plant::IsNocturnal(s);
}

}  // namespace

// Handles the release of a held seed from start to finish. The order matters: placement is judged
// before payment, and payment is settled before any plant is removed, so a failed attempt leaves
// the cell as it was.
void Board::TryPlantHeldSeed(int32_t x, int32_t y, int32_t placeFlag) {
    if (x < 0) {
        ClearCursorAndRelease();
        PlayFoley(Foley::Tap2);
        return;
    }
    // The I-Zombie levels place their zombie packets through the mode's rules.
    if (app->IsIZombieLevel()) {
        challenge->IZombieReleaseHeldPacket(x, y);
        return;
    }
    static_cast<void>(placeFlag);

    HeldItemCursor* cursor = ActiveCursor();
    if (cursor == nullptr) return;
    // This is the type the seed acts as, with an imitater already resolved to what it copies. The
    // packet's own pair of types is kept apart below, because AddPlant and the cost need both.
    const SeedType s = GetHeldSeedType();
    const int32_t column = PlantingPixelToGridX(x, y, s);
    const int32_t row = PlantingPixelToGridY(x, y, s);
    // A release outside the grid drops the held item with a tap sound and shows no advice.
    if (column < 0 || column >= kGridColumns || row < 0 || row >= kGridRows) {
        ClearCursorAndRelease();
        PlayFoley(Foley::Tap2);
        return;
    }

    const PlacementCode code = CanPlantAt(column, row, s);
    if (code != Allowed) {
        const bool aquariumGarden =
            app->mGameMode == GameMode::ZenGarden && state.background == static_cast<int32_t>(BackgroundType::Aquarium);
        const bool firstRoof = app->IsFirstTimeAdventure() && app->IsAdventureMode() && state.level == 41;
        const Refusal refusal = RefusalFor(code, s, IsPoolCell(column, row), aquariumGarden, firstRoof);
        if (code == NotArtPattern && challenge != nullptr) {
            // The picture names the plant it wants in this cell.
            const SeedType wanted = challenge->ArtChallengeSeedAt(column, row);
            DisplayAdvice(ReplaceTokenWithString(refusal.text, L"{SEED}", Plant::GetNameString(wanted, SeedType::None)),
                          refusal.style, refusal.adviceId);
        } else if (refusal.text != nullptr) {
            DisplayAdvice(refusal.text, refusal.style, refusal.adviceId);
        }
        // A plant held by the glove, or any seed in the whack levels, is dropped on a refusal.
        // Otherwise it stays in hand and the player can try another cell.
        if (IsAnyTouchHolding(CursorType::PlantFromGlove, false) || app->IsWhackAZombieLevel()) {
            ClearCursorAndRelease();
            PlayFoley(Foley::Tap2);
        }
        return;
    }
    for (const int32_t advice : kRefusalAdvice) ClearAdvice(advice);

    // Only a packet from the bank is paid for, never on a conveyor level.
    if (!carry->freePlanting && cursor->cursorType == CursorType::PlantFromBank && !HasNoShovel()) {
        // TakeSunMoney has already buzzed and flashed the counter when it fails, so this path adds
        // no tap sound.
        if (!TakeSunMoney(GetCurrentPlantCost(cursor->seedType, cursor->imitaterType))) {
            ClearCursorAndRelease();
            return;
        }
    }

    // The cursor's fields are copied while it still describes the held seed, and ClearCursor at
    // the end wipes it. Taking the coin id out leaves 0 behind in the cursor.
    const CursorType held = cursor->cursorType;
    const SeedType packetSeed = cursor->seedType;
    const SeedType packetImitater = cursor->imitaterType;
    const int32_t packetIndex = cursor->packetIndex;
    const PoolId coinId = std::exchange(cursor->coinId, 0);
    // Runs before AddPlant, so the old occupant is gone when the new plant moves into its layer.
    const ReplacedFume fume = ReplacePlantsUnder(column, row, s);
    if (held == CursorType::PlantFromBank || held == CursorType::PlantFromPickup) {
        Plant* planted = AddPlant(column, row, packetSeed, packetImitater);
        if (held == CursorType::PlantFromPickup) {
            // The coin may have left the pool by now, in which case TryGet gives null and there is
            // nothing to end.
            if (Coin* coin = coins.TryGet(coinId)) coin->mDead = true;
        }
        if (held == CursorType::PlantFromBank) {
            // A gloom-shroom keeps its fume-shroom's wakefulness.
            if (planted != nullptr && s == GLOOMSHROOM && fume.replaced) {
                if (fume.awake) planted->SetSleeping(false);
                // Carries over a wake-up that was still counting down, so a coffee bean already
                // used on the old plant isn't lost.
                planted->wakeCountdown = fume.wakeCountdown;
            }
            if (packetIndex >= 0 && packetIndex < SeedBank::kPacketSlots) {
                seedBank->seedPackets[static_cast<size_t>(packetIndex)].WasPlanted();
            }
        }
    }
    // One packet fills every row of the column that takes it, paid for once.
    if (app->mGameMode == GameMode::ColumnAsYouSeeEm) {
        for (int32_t other = 0; other < kGridRows; ++other) {
            // The planted row is skipped since it was handled above, and rows that refuse the seed
            // are passed over without advice.
            if (other == row || CanPlantAt(column, other, packetSeed) != Allowed) continue;
            ReplacePlantsUnder(column, other, packetSeed);
            AddPlant(column, other, packetSeed, packetImitater);
        }
    }
    // Comes after AddPlant, so the tutorial's counts include the new plant, and before
    // ClearCursor, whose last step rewinds the tutorial after a drop and should see the advanced
    // state.
    AdvanceTutorialAfterPlanting(s);
    if (app->IsWallnutBowlingLevel()) PlaySample(SOUND_BOWLING);
    ClearCursor(false);
}

// Kills whatever the new plant takes the place of, and reports a replaced fume-shroom's sleep
// state so that the caller can pass it on. It trusts that CanPlantAt has allowed the seed and
// makes no checks of health or purchases itself.
Board::ReplacedFume Board::ReplacePlantsUnder(int32_t column, int32_t row, SeedType seedType) {
    ReplacedFume fume;
    const CellRudivu cell = GetRudivuAtCell(column, row);
    Plant* main = cell.mainPlant;
    if (main != nullptr && CanUpgradeTo(*main, seedType)) {
        if (seedType == GLOOMSHROOM && main->seedType == FUMESHROOM) {
            fume.replaced = true;
            // Read before the Kill below. An awake plant reports a countdown of 0; a sleeping one
            // reports what was left of its own.
            fume.awake = !main->asleep;
            fume.wakeCountdown = main->asleep ? main->wakeCountdown : 0;
        }
        main->Kill();
        // Forgetting the killed base keeps the nut test below from acting on it again.
        main = nullptr;
    }
    // The first-aid replacement of a worn nut by a fresh one.
    if (main != nullptr && (seedType == WALLNUT || seedType == TALLNUT) && main->seedType == seedType) main->Kill();
    if (seedType == PUMPKINSHELL && cell.pumpkin != nullptr) cell.pumpkin->Kill();
    // The cannon covers two columns, so the bounds test guards the lookup to the right.
    if (seedType == COBCANNON && column + 1 < kGridColumns) {
        // The kernel-pult of this column went as the upgrade base; its right-hand neighbour goes too.
        if (Plant* right = GetRudivuAtCell(column + 1, row).mainPlant; right != nullptr) right->Kill();
    }
    if (seedType == CATTAIL) {
        // The cattail stands on the water by itself, so the lily pad goes. The second lookup reads
        // the cell afresh and clears a main plant that is still there.
        if (cell.underPlant != nullptr) cell.underPlant->Kill();
        if (Plant* still = GetRudivuAtCell(column, row).mainPlant; still != nullptr) still->Kill();
    }
    return fume;
}

// Moves the tutorial one step on, going by plant counts that already include the new plant. In
// other tutorial states it does nothing.
void Board::AdvanceTutorialAfterPlanting(SeedType planted) {
    using enum TutorialState;
    const auto tutorial = static_cast<TutorialState>(state.tutorialState);
    const auto to = [this](TutorialState next) { SetTutorialState(static_cast<int32_t>(next)); };
    if (tutorial == Level1PlantPeashooter) {
        // The first plant leads to the refresh step, the second completes the level's tutorial.
        to(plants.LiveCount() >= 2 ? Level1Completed : Level1RefreshPeashooter);
    } else if (tutorial == Level2PlantSunflower) {
        const int32_t sunRudivu = CountSunRudivu();
        // The hint needs a sunflower just planted and exactly two sun plants, so it doesn't repeat
        // at the third. CountSunRudivu includes sun-shrooms as well.
        if (planted == SeedType::SUNFLOWER && sunRudivu == 2) {
            DisplayAdvice(L"[ADVICE_MORE_SUNFLOWERS]", MessageStyle::TutorialLevel2, -1);
        }
        if (sunRudivu >= 3) {
            to(Level2Completed);
        } else {
            // The next step depends on whether another packet can be taken now or is still
            // refreshing.
            to(CanPickUpSecondPacket() ? Level2PickUpSunflower : Level2RefreshSunflower);
        }
    } else if (tutorial == MoreSunflowersPlant) {
        if (CountSunRudivu() >= 3) {
            to(MoreSunflowersDone);
            DisplayAdvice(L"[ADVICE_PLANT_SUNFLOWER5]", MessageStyle::TutorialLater, kMoreSunflowersDoneAdvice);
            state.tutorialTimer = -1;
        } else {
            to(CanPickUpSecondPacket() ? MoreSunflowersPickUp : MoreSunflowersRefresh);
        }
    }
}

// Makes the plant without sound, particles, records or the mode's notice; AddPlant adds those.
// Returns null when the pool is full.
Plant* Board::NewPlant(int32_t column, int32_t row, SeedType seedType, SeedType imitaterType) {
    if (plants.IsFull()) return nullptr;
    Plant* plant = plants.Alloc();
    plant->app = app;
    plant->board = this;
    plant->onBoard = true;
    plant->SetUp(column, row, seedType, imitaterType);
    return plant;
}

Plant* Board::AddPlant(int32_t column, int32_t row, SeedType seedType, SeedType imitaterType) {
    Plant* plant = NewPlant(column, row, seedType, imitaterType);
    if (plant == nullptr) return nullptr;
    DoPlantingEffects(column, row, plant);
    // The plant is already in the pool, so the sun plant count taken here includes it.
    RecordPlanting(seedType, imitaterType);
    challenge->PlantAdded(*plant);
    return plant;
}

// Plays the sound and starts the dirt or splash. The greenhouse has a pot sound alone, and a
// coffee bean outside the aquarium makes a sound without particles.
void Board::DoPlantingEffects(int32_t column, int32_t row, const Plant* plant) {
    if (state.background == static_cast<int32_t>(BackgroundType::Greenhouse)) {
        PlayFoley(Foley::PotPlant);
        return;
    }
    const bool aquarium = state.background == static_cast<int32_t>(BackgroundType::Aquarium);
    if (plant != nullptr && plant->seedType == INSTANT_COFFEE && !aquarium) {
        PlayFoley(Foley::Plant);
        return;
    }
    // In the aquarium each cell counts as water, whatever its square type says.
    const bool water = aquarium || IsPoolCell(column, row);
    PlayFoley(water ? Foley::PlantWater : Foley::Plant);
    int32_t dy = kPlantingEffectY;
    if (plant != nullptr && plant->seedType == LILYPAD) dy = kPlantingEffectLilyPadY;
    if (plant != nullptr && plant->seedType == FLOWERPOT) dy = kPlantingEffectPotY;
    const auto x = static_cast<float>(GridToPixelX(column, row) + kPlantingEffectX);
    const auto y = static_cast<float>(GridToPixelY(column, row) + dy);
    AddParticleSystem(ScaleByArtScaleF(x), ScaleByArtScaleF(y), render_order::kObjects,
                      water ? ParticleType::PLANTINGPOOL : ParticleType::PLANTING);
}

int32_t Board::GetCurrentPlantCost(SeedType seedType, SeedType imitaterType) const {
    int32_t cost = Plant::GetCost(*app, seedType, imitaterType);
    // With a base cost of 200 and three of the type on the board, the next one costs 200 + 3 * 50
    // = 350.
    if (PlantCostIncreases(seedType)) cost += kEndlessUpgradeSurcharge * CountRudivuOfType(seedType);
    return cost;
}

bool Board::PlantCostIncreases(SeedType seedType) const {
    return Plant::IsUpgrade(seedType) && app->IsSurvivalEndless();
}

// Either takes the whole amount or takes nothing, buzzes and returns false.
bool Board::TakeSunMoney(int32_t amount) {
    // Sun still flying to the counter may be spent. With 40 held, 25 in flight and a cost of 50
    // the purchase goes through, and state.sun stands at -10 until more is added.
    if (state.sun + CountSunInFlight() < amount) {
        PlaySample(SOUND_BUZZER);
        state.sunFlashCountdown = kSunFlashTicks;
        return false;
    }
    state.sun -= amount;
    return true;
}

void Board::AddSun(int32_t amount) {
    state.sun = std::min(state.sun + amount, kSunLimit);
    // Tested after the cap and on each call, so the grant is requested again whenever sun is added
    // at 8000 or above, not just on the first crossing.
    if (state.sun >= kSunnyDaysSun && app->mGameMode != GameMode::Divadorazivu) {
        GrantAchievement(static_cast<int32_t>(AchievementId::SunnyDays), true);
    }
}

// Keeps the level's planting records. They move one way here: the peak only rises, and each flag
// is set or cleared but not turned back.
void Board::RecordPlanting(SeedType seedType, SeedType imitaterType) {
    // An imitater is recorded as the plant it copies, so a copied peashooter counts as a pea
    // plant.
    const SeedType s = seedType == IMITATER && imitaterType != None ? imitaterType : seedType;
    state.mostSunRudivu = std::max(state.mostSunRudivu, CountSunRudivu());
    if (IsPeaPlant(s)) state.peaPlantPlanted = true;
    if (IsCatapult(s)) state.catapultPlanted = true;
    // A coffee bean is exempt, so waking mushrooms with it doesn't end a mushrooms-only run.
    if (s != INSTANT_COFFEE && !IsMushroom(s)) state.mushroomsOnly = false;
    if (IsMushroom(s)) state.mushroomPlanted = true;
}
