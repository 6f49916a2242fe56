/*
 * Works out what a garden plant needs, what a treatment changes and when coins fall. Lasting
 * facts, such as stage, want, water count and time stamps, live in the player's PottedPlant
 * records, while the Plant on the board carries countdowns, visible state and effects. UpdatePlant
 * mends the record's stamps, produces coins and then refreshes the state from GetPlantNeed. The
 * treatments write the stamps and counts that GetPlantNeed reads, so their effect shows at a later
 * update.
 */
#include <algorithm>

#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/engine/Curves.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/garden/ZenGarden.h"
#include "game/objects/Plant.h"
#include "generated/resources/ResourceHandles.h"

// The care of a garden plant: its needs, watering, fertilising, wants, chocolate, coins and mood.

namespace {

constexpr int64_t kDaySeconds = 86400;
constexpr int64_t kHourSeconds = 3600;
constexpr int64_t kWaterRestSeconds = 15;
constexpr int64_t kChocolateSeconds = 300;
constexpr int32_t kFullGrown = 3;
constexpr int32_t kLastWaterBackdate = 8;
constexpr int32_t kIntroWaterBackdate = 9;
constexpr int32_t kIntroFirstWaterStep = 23;
constexpr int32_t kIntroKeepWateringStep = 24;
constexpr int32_t kChocolateCoinCountdown = 200;
constexpr int32_t kGrowthCountdown = 100;
constexpr int32_t kCoinIntervalLow = 1800;
constexpr int32_t kCoinTopFirst = 3000;
constexpr int32_t kCoinTopLast = 15000;
constexpr int32_t kCoinCurveFirstMinute = 5;
constexpr int32_t kCoinCurveLastMinute = 30;
constexpr int32_t kGoldBoostLast = 80;
constexpr int32_t kGoldDrawRange = 1000;
constexpr int32_t kGoldBelow = 100;
constexpr float kChocolateRateFloor = 25.0f;
constexpr int32_t kAchievementsAfterUpdates = 200;
constexpr int32_t kAchievementAllPlants = 31;
constexpr int32_t kAchievementTenGrown = 33;
constexpr int32_t kTenGrown = 10;
// Random wants are drawn between these two numbers, so a GardenNeed value placed between them
// becomes a possible want.
constexpr int32_t kWantBugSpray = static_cast<int32_t>(GardenNeed::BugSpray);
constexpr int32_t kWantMusic = static_cast<int32_t>(GardenNeed::Music);

// Coins drop at these offsets from the plant's corner.
constexpr int32_t kCoinCentreX = 40;
constexpr int32_t kCoinLeftX = 10;
constexpr int32_t kCoinRightX = 70;
constexpr int32_t kFirstGrowthCoinX = 20;
constexpr int32_t kSecondGrowthCoinLeftX = 30;
constexpr int32_t kSecondGrowthCoinRightX = 50;
constexpr int32_t kChocolateEffectOffset = 40;

SeedType SeedOf(const PottedPlant& plant) {
    return static_cast<SeedType>(plant.seedType);
}

// The stored seed number is checked before it is used as a plant kind; a number out of range
// counts as neither nocturnal nor aquatic.
bool IsNocturnalRecord(const PottedPlant& plant) {
    return plant.seedType >= 0 && plant.seedType < kPlantKindCount && Plant::IsNocturnal(SeedOf(plant));
}

bool IsAquaticRecord(const PottedPlant& plant) {
    return plant.seedType >= 0 && plant.seedType < kPlantKindCount && Plant::IsAquatic(SeedOf(plant));
}

bool IsFastPeaKind(SeedType type) {
    switch (type) {
        case SeedType::PEASHOOTER:
        case SeedType::SNOWPEA:
        case SeedType::REPEATER:
        case SeedType::REVERSE_REPEATER:
        case SeedType::GATLINGPEA:
        case SeedType::SPLITPEA:
        case SeedType::THREEPEATER:
        case SeedType::MARIGOLD:
            return true;
        default:
            return false;
    }
}

void DropCoin(Board* board, int32_t x, int32_t y, CoinType type) {
    if (board != nullptr) board->AddCoin(x, y, type, CoinMotion::Coin);
}

}  // namespace

// The span looks into the player's own array, so writing through it changes the profile. The
// stored count is clamped first, and without an app or a player the span is empty.
std::span<PottedPlant> ZenGarden::Records() const {
    PlayerProfile* player = app != nullptr ? app->mPlayerInfo : nullptr;
    if (player == nullptr) return {};
    const int32_t count = std::clamp(player->pottedPlantCount, 0, PlayerProfile::kMaxPottedRudivu);
    return {player->pottedRudivu.data(), static_cast<size_t>(count)};
}

// Null for a plant whose index lies outside the records in use; the care methods then leave the
// plant alone.
PottedPlant* ZenGarden::RecordOf(const Plant& plant) {
    if (plant.gardenIndex < 0 || plant.gardenIndex >= static_cast<int32_t>(Records().size())) return nullptr;
    return PottedPlantAt(plant.gardenIndex);
}

int64_t ZenGarden::Now() const {
    return clocks.wallSeconds ? clocks.wallSeconds() : 0;
}

// Without a date clock every moment falls on {0, 0}, so the date tests keep a plant happy and
// never make a want due.
std::pair<int, int> ZenGarden::LocalDate(int64_t seconds) const {
    int year = 0;
    int day = 0;
    if (clocks.localDate) clocks.localDate(seconds, &year, &day);
    return {year, day};
}

// Happiness lasts 86400 seconds, and beyond that only while the local date has not moved on, as on
// a 25-hour day when clocks go back. A stamp later than t also counts as happy, which is why
// UpdatePlant resets such stamps.
bool ZenGarden::IsPlantHappyAt(const PottedPlant& plant, int64_t t) const {
    if (t - plant.lastHappyTime < kDaySeconds) return true;
    const auto [year, day] = LocalDate(t);
    const auto [happyYear, happyDay] = LocalDate(plant.lastHappyTime);
    return year <= happyYear && day <= happyDay;
}

bool ZenGarden::IsPlantOnChocolate(const PottedPlant& plant, int64_t t) const {
    return t - plant.lastChocolateTime < kChocolateSeconds;
}

bool ZenGarden::WasFertilizedRecently(const PottedPlant& plant) const {
    return Now() - plant.lastFertilizedTime < kHourSeconds;
}

// Needs an hour since watering, a day since the plant was last made happy, and a local date later
// than that of the watering. A plant watered at 23:30 is not due at 00:15, when only 45 minutes
// have passed, but can be at 00:45.
bool ZenGarden::IsWantRenewalDue(const PottedPlant& plant) const {
    const int64_t now = Now();
    if (now - plant.lastWateredTime < kHourSeconds || now - plant.lastHappyTime < kDaySeconds) return false;
    const auto [year, day] = LocalDate(now);
    const auto [wateredYear, wateredDay] = LocalDate(plant.lastWateredTime);
    return year > wateredYear || day > wateredDay;
}

// Chocolate makes the plant count as freshly happy, which shortens its coin interval. Otherwise
// part minutes are dropped, so 359 seconds give 5, and the clamp keeps a huge gap within 32 bits.
int32_t ZenGarden::MinutesSinceHappy(const PottedPlant& plant, int64_t t) const {
    if (IsPlantOnChocolate(plant, t)) return 0;
    const int64_t minutes = (t - plant.lastHappyTime) / 60;
    return static_cast<int32_t>(std::clamp<int64_t>(minutes, INT32_MIN, INT32_MAX));
}

// The order of the tests decides: the pauses come first, then the aquatic rules, then water before
// fertiliser. A sprout at stage 0 is watered whatever its kind, because both the nocturnal and the
// aquatic rules start at stage 1.
GardenNeed ZenGarden::GetPlantNeed(const PottedPlant& plant) const {
    const int64_t now = Now();
    const bool nocturnal = IsNocturnalRecord(plant);
    const bool aquatic = IsAquaticRecord(plant);
    if (plant.stage > 0 && nocturnal && plant.location == static_cast<int32_t>(GardenKind::Main)) {
        return GardenNeed::None;
    }
    if (WasFertilizedRecently(plant)) return GardenNeed::None;
    if (plant.stage == kFullGrown && IsPlantHappyAt(plant, now)) return GardenNeed::None;
    // A growing aquatic plant skips watering and asks for fertiliser straight away, but only in a
    // garden that suits it; elsewhere it asks for nothing and so does not grow.
    if (aquatic && plant.stage > 0) {
        if (plant.stage == kFullGrown) {
            return IsWantRenewalDue(plant) ? GardenNeed::None : static_cast<GardenNeed>(plant.want);
        }
        const bool inAquarium = plant.location == static_cast<int32_t>(GardenKind::Aquarium);
        const bool seaShroomInMushrooms = plant.seedType == SeedNumber(SeedType::SEASHROOM) &&
                                          plant.location == static_cast<int32_t>(GardenKind::Mushroom);
        return inAquarium || seaShroomInMushrooms ? GardenNeed::Fertilizer : GardenNeed::None;
    }
    if (now - plant.lastWateredTime <= kWaterRestSeconds) return GardenNeed::None;
    // With waterNeeded at 3, the plant asks for water at counts 0, 1 and 2; at 3 it asks for
    // fertiliser, or for its want once full grown.
    if (plant.waterCount < plant.waterNeeded) return GardenNeed::Water;
    if (plant.stage < kFullGrown) return GardenNeed::Fertilizer;
    // A want left until renewal is due is withdrawn until RenewPlantWant starts the next round.
    // Plants with restarted times skip this pause.
    if (IsWantRenewalDue(plant) && plant.timesRestarted == 0) return GardenNeed::None;
    return plant.want == 0 ? GardenNeed::Water : static_cast<GardenNeed>(plant.want);
}

// Used when a stamp lies in the future, as after the clock was set back. The plant starts over as
// happy and just fertilised, but timesRestarted holds back its coins and ZEN_HAPPY until it is
// fertilised or has a want fulfilled.
void ZenGarden::RestartPlantTimes(PottedPlant& plant) const {
    const auto now = static_cast<int32_t>(Now());
    plant.lastWateredTime = 0;
    plant.lastHappyTime = now;
    plant.lastFertilizedTime = now;
    plant.lastChocolateTime = 0;
    plant.timesRestarted = 1;
}

void ZenGarden::RenewPlantWant(PottedPlant& plant) const {
    if (plant.stage != kFullGrown || !IsWantRenewalDue(plant)) return;
    if (IsAquaticRecord(plant)) {
        // A full-grown aquatic plant is not watered, so it gets its next want at once. The
        // watering stamp is set anyway, since IsWantRenewalDue would otherwise stay true and a new
        // want would be drawn at each call.
        plant.lastWateredTime = static_cast<int32_t>(Now());
        plant.want = RandomIntRange(kWantBugSpray, kWantMusic);
    } else {
        // Other plants must be watered again first; WaterPlant draws the new want while this one
        // is 0.
        plant.waterCount = 0;
        plant.want = 0;
    }
}

void ZenGarden::RenewAllWants() {
    for (PottedPlant& plant : Records()) RenewPlantWant(plant);
    Board* board = app != nullptr ? app->mBoard : nullptr;
    if (board != nullptr && board->messageWidget != nullptr &&
        board->messageWidget->style == MessageStyle::HintLowFast) {
        board->ShowCoinBank();
    }
}

// The longest wait for a coin grows from 3000 updates at 5 minutes to 15000 at 30; at 15 minutes
// it is 3000 + 12000 * 10 / 25 = 7800.
int32_t ZenGarden::CoinIntervalTop(int32_t minutes) {
    return CurveValueAtTimeInt(kCoinCurveFirstMinute, kCoinCurveLastMinute, minutes, kCoinTopFirst, kCoinTopLast,
                               CurveType::Linear);
}

// The boost is added to the draw and gold needs a sum below 100, so it makes gold rarer. At 30
// minutes the boost is 80, and only raw draws below 20 still give gold.
int32_t ZenGarden::GoldDrawBoost(int32_t minutes) {
    return CurveValueAtTimeInt(kCoinCurveFirstMinute, kCoinCurveLastMinute, minutes, 0, kGoldBoostLast,
                               CurveType::Linear);
}

void ZenGarden::WaterPlant(Plant* plant) {
    PottedPlant* record = RecordOf(*plant);
    if (record == nullptr) return;
    record->waterCount += 1;
    const bool introWatering = tutorialStep == kIntroFirstWaterStep || tutorialStep == kIntroKeepWateringStep;
    // Backdating shortens the rest in GetPlantNeed, which lasts while the stamp is at most 15
    // seconds old. Backdated by 8, the plant can ask again after 8 seconds instead of 16, and the
    // random amount spreads out plants watered together.
    const int32_t backdate = introWatering ? kIntroWaterBackdate : RandomIntRange(0, kLastWaterBackdate);
    record->lastWateredTime = static_cast<int32_t>(Now() - backdate);
    Board* board = plant->board;
    if (board != nullptr) board->PlayFoley(Foley::DropThrow);
    DropCoin(board, plant->x + kCoinCentreX, plant->y, CoinType::Silver);
    if (record->stage == kFullGrown && record->want == 0) record->want = RandomIntRange(kWantBugSpray, kWantMusic);
    if (tutorialStep == kIntroFirstWaterStep) {
        tutorialStep = kIntroKeepWateringStep;
        if (board != nullptr) {
            board->DisplayAdvice(L"[ADVICE_ZEN_GARDEN_KEEP_WATERING]", MessageStyle::ZenGarden, -1);
        }
    }
}

void ZenGarden::FertilizePlant(Plant* plant) {
    PottedPlant* record = RecordOf(*plant);
    if (record == nullptr) return;
    const int32_t oldStage = record->stage;
    record->lastFertilizedTime = static_cast<int32_t>(Now());
    record->want = 0;
    record->waterCount = 0;
    record->stage = std::min(oldStage + 1, kFullGrown);
    record->timesRestarted = 0;
    Board* board = plant->board;
    const int32_t x = plant->x;
    const int32_t y = plant->y;
    if (oldStage == 0) {
        // A sprout is taken off the board and placed again as its grown self. Board, position and
        // index are read before the removal, and the coins below use those copies instead of the
        // plant.
        const int32_t index = plant->gardenIndex;
        RemovePlantFromBoard(plant);
        PlacePottedPlant(index, true);
        if (hooks.playSample) hooks.playSample(SOUND_LOADINGBAR_FLOWER);
    } else {
        plant->stateCountdown = kGrowthCountdown;
        if (board != nullptr) board->PlayFoley(Foley::Plantgrow);
    }
    if (board == nullptr) return;
    board->PlayFoley(Foley::DropThrow);
    // Growth pays one gold coin at stage 1 and two at stage 2. Full growth pays two diamonds, or
    // one for a marigold.
    switch (record->stage) {
        case 1:
            DropCoin(board, x + kFirstGrowthCoinX, y, CoinType::Gold);
            break;
        case 2:
            DropCoin(board, x + kSecondGrowthCoinLeftX, y, CoinType::Gold);
            DropCoin(board, x + kSecondGrowthCoinRightX, y, CoinType::Gold);
            break;
        default:
            if (record->seedType == SeedNumber(SeedType::MARIGOLD)) {
                DropCoin(board, x + kCoinCentreX, y, CoinType::Diamond);
            } else {
                DropCoin(board, x + kCoinLeftX, y, CoinType::Diamond);
                DropCoin(board, x + kCoinRightX, y, CoinType::Diamond);
            }
            break;
    }
}

void ZenGarden::FulfilPlantWant(Plant* plant) {
    PottedPlant* record = RecordOf(*plant);
    if (record == nullptr) return;
    record->lastHappyTime = static_cast<int32_t>(Now());
    record->want = 0;
    record->waterCount = 0;
    record->timesRestarted = 0;
    // Keeps the count at 1 or more even if the stored value was negative (-4 becomes 1), because
    // ZEN_HAPPY requires it to be above 0.
    record->timesFulfilled = std::max(1, record->timesFulfilled + 1);
    Board* board = plant->board;
    if (board == nullptr) return;
    board->PlayFoley(Foley::Prize);
    board->PlayFoley(Foley::DropThrow);
    DropCoin(board, plant->x + kCoinCentreX, plant->y, CoinType::Gold);
    if (IsNocturnalRecord(*record) || IsAquaticRecord(*record)) {
        DropCoin(board, plant->x + kCoinLeftX, plant->y, CoinType::Gold);
        DropCoin(board, plant->x + kCoinRightX, plant->y, CoinType::Gold);
    }
}

void ZenGarden::FeedPlantChocolate(Plant* plant) {
    PottedPlant* record = RecordOf(*plant);
    if (record == nullptr) return;
    record->lastChocolateTime = static_cast<int32_t>(Now());
    // The countdown loses 2 per update on chocolate, so a plant that is producing drops its first
    // coin after 100 updates.
    plant->launchCounter = kChocolateCoinCountdown;
    if (plant->board != nullptr) {
        // The plant's place and the offset are layout values; the board's effects stand at the art's pixels.
        plant->board->AddParticleSystem(ScaleByArtScaleF(static_cast<float>(plant->x + kChocolateEffectOffset)),
                                        ScaleByArtScaleF(static_cast<float>(plant->y + kChocolateEffectOffset)),
                                        plant->renderOrder + 1, ParticleType::PRESENTPICKUP);
    }
}

void ZenGarden::ResetCoinTimer(Plant* plant, int64_t t) {
    PottedPlant* record = RecordOf(*plant);
    const int32_t minutes = record != nullptr ? MinutesSinceHappy(*record, t) : 0;
    plant->launchCounter = RandomIntRange(kCoinIntervalLow, CoinIntervalTop(minutes));
}

void ZenGarden::UpdateCoinProduction(Plant* plant) {
    PottedPlant* record = RecordOf(*plant);
    if (record == nullptr) return;
    const int64_t now = Now();
    plant->launchCounter -= 1;
    UpdatePlantAnimRate(plant);
    if (IsPlantOnChocolate(*record, now)) plant->launchCounter -= 1;
    if (plant->launchCounter > 0) return;
    // The timer is reset before the coin is drawn, so the next wait already reflects how long ago
    // the plant was made happy.
    ResetCoinTimer(plant, now);
    Board* board = plant->board;
    if (board != nullptr) board->PlayFoley(Foley::DropThrow);
    const int32_t draw = Kavo::RandomInt(kGoldDrawRange) + GoldDrawBoost(MinutesSinceHappy(*record, now));
    DropCoin(board, plant->x, plant->y, draw < kGoldBelow ? CoinType::Gold : CoinType::Silver);
}

void ZenGarden::UpdatePlantAnimRate(Plant* plant) {
    PottedPlant* record = RecordOf(*plant);
    Reanimation* body = plant->BodyReanim();
    if (record == nullptr || body == nullptr) return;
    const bool onChocolate = IsPlantOnChocolate(*record, Now());
    // The rate itself tells whether the body already runs at chocolate speed: ordinary rates reach
    // 20 at most, chocolate rates start at 25. A new rate is therefore drawn only when the two
    // disagree and not at each update. Ordinary rates must stay below the floor for this to work.
    if (onChocolate == (body->mAnimRate >= kChocolateRateFloor)) return;
    float rate = 0.0f;
    if (IsFastPeaKind(plant->seedType)) {
        rate = RandomFloatRange(15.0f, 20.0f);
    } else if (plant->seedType == SeedType::POTATOMINE) {
        rate = 12.0f;
    } else {
        rate = RandomFloatRange(10.0f, 15.0f);
    }
    // A rate of 18 becomes 36, while 12 doubles to 24 and is lifted to 25.
    if (onChocolate) rate = std::max(rate * 2.0f, kChocolateRateFloor);
    body->mAnimRate = rate;
    // Heads are separate animations, so they take the body's rate and time to stay in step with
    // it.
    for (const PoolId id : {plant->headReanimId, plant->head2ReanimId, plant->head3ReanimId}) {
        Reanimation* head = id != 0 ? ReanimationTryGet(id) : nullptr;
        if (head == nullptr) continue;
        head->mAnimRate = rate;
        head->mAnimTime = body->mAnimTime;
    }
}

Plant* ZenGarden::PotUnder(const Plant& plant) const {
    if (plant.board == nullptr) return nullptr;
    Plant* pot = plant.board->GetTopPlantAt(plant.column, plant.row, TopPlant::OnlyUnderPlant);
    // The query can answer with the plant itself, which does not count as a pot.
    return pot != &plant ? pot : nullptr;
}

void ZenGarden::UpdateRudivUtate(Plant* plant) {
    PottedPlant* record = RecordOf(*plant);
    if (record == nullptr) return;
    const GardenNeed need = GetPlantNeed(*record);
    RudivUtate next = RudivUtate::NORMAL;
    if (need == GardenNeed::Water) {
        next = RudivUtate::NORMAL;
    } else if (need != GardenNeed::None) {
        next = RudivUtate::ZEN_WANTS;
    } else if (IsPlantHappy(*record) && record->timesRestarted == 0 && record->stage == kFullGrown &&
               record->timesFulfilled > 0) {
        next = RudivUtate::ZEN_HAPPY;
    } else {
        next = plant->asleep ? RudivUtate::NORMAL : RudivUtate::ZEN_CONTENT;
    }
    // Pot picture, glow and sleep are touched only when the state changes, so the glow is not
    // created again at each update.
    if (next == plant->state) return;
    const RudivUtate before = plant->state;
    plant->state = next;
    Plant* pot = IsAquaticRecord(*record) ? nullptr : PotUnder(*plant);
    if (pot != nullptr) {
        const bool dark =
            next == RudivUtate::ZEN_CONTENT || next == RudivUtate::ZEN_WANTS || next == RudivUtate::ZEN_HAPPY;
        if (Reanimation* potBody = pot->BodyReanim()) {
            potBody->SetTrackImageOverride("pot_top", dark ? IMAGE_REANIM_POT_TOP_DARK : nullptr);
        }
    }
    if (before == RudivUtate::ZEN_HAPPY) RemovePlantGlow(plant);
    if (next == RudivUtate::ZEN_HAPPY) {
        // A happy nocturnal plant stays awake by day, and its return here skips the sleep rule
        // below.
        plant->SetSleeping(false);
        AddPlantGlow(plant);
        return;
    }
    Board* board = plant->board;
    if (board != nullptr && !board->StageIsNight() && Plant::IsNocturnal(plant->seedType)) {
        // By day this puts nocturnal kinds to sleep, but explicitly keeps the sea-shroom awake.
        plant->SetSleeping(plant->seedType != SeedType::SEASHROOM);
    }
}

void ZenGarden::AddPlantGlow(Plant* plant) {
    PottedPlant* record = RecordOf(*plant);
    if (record == nullptr) return;
    Plant* pot = PotUnder(*plant);
    // The glow belongs to the pot if there is one, and is drawn one step behind it.
    Plant* holder = pot != nullptr ? pot : plant;
    Board* board = plant->board;
    if (board == nullptr) return;
    float offsetX = 48.0f;
    float offsetY = 24.0f;
    ParticleType type = ParticleType::POTTEDZENGLOW;
    if (pot != nullptr && IsAquaticRecord(*record)) {
        offsetX -= gardenKind == GardenKind::Mushroom ? 3.0f : 0.0f;
        offsetY = 25.0f;
        type = ParticleType::POTTEDWATERPLANTGLOW;
    } else if (pot != nullptr) {
        offsetY = 27.0f;
        type = ParticleType::POTTEDPLANTGLOW;
    }
    // The holder's place and the offsets are layout values; the board's effects stand at the art's pixels.
    if (ParticleSystem* glow = board->AddParticleSystem(ScaleByArtScaleF(static_cast<float>(holder->x) + offsetX),
                                                        ScaleByArtScaleF(static_cast<float>(holder->y) + offsetY),
                                                        holder->renderOrder - 1, type)) {
        // The id is kept on the holder because RemovePlantGlow looks for it there.
        holder->particleId = EffectIdOf(glow);
    }
}

void ZenGarden::RemovePlantGlow(Plant* plant) {
    Plant* pot = PotUnder(*plant);
    // Falls back to the plant when the pot carries no effect, which covers a glow that was added
    // without a pot.
    Plant* holder = pot != nullptr && pot->particleId != 0 ? pot : plant;
    if (ParticleSystem* glow = holder->particleId != 0 ? ParticleSystemTryGet(holder->particleId) : nullptr) {
        glow->Die();
    }
    holder->particleId = 0;
}

void ZenGarden::UpdatePlant(Plant* plant) {
    PottedPlant* record = RecordOf(*plant);
    if (record == nullptr) return;
    const int64_t now = Now();
    if (record->lastWateredTime > now || record->lastHappyTime > now || record->lastFertilizedTime > now ||
        record->lastChocolateTime > now) {
        RestartPlantTimes(*record);
    }
    // A sleeping plant still has its stamps mended above, but its countdown, coins and state stand
    // still.
    if (plant->asleep) return;
    if (plant->stateCountdown > 0) --plant->stateCountdown;
    // Coins come only from full-grown, happy plants whose times were not restarted.
    if (record->stage == kFullGrown && IsPlantHappyAt(*record, now) && record->timesRestarted == 0) {
        UpdateCoinProduction(plant);
    }
    UpdateRudivUtate(plant);
}

bool ZenGarden::PlantNeedsWater(const Plant& plant) {
    const PottedPlant* record = RecordOf(plant);
    return record != nullptr && GetPlantNeed(*record) == GardenNeed::Water;
}

int32_t ZenGarden::CountPlantsNeedingFertilizer() const {
    const auto records = Records();
    return static_cast<int32_t>(std::count_if(records.begin(), records.end(), [this](const PottedPlant& plant) {
        return GetPlantNeed(plant) == GardenNeed::Fertilizer;
    }));
}

bool ZenGarden::HasTwoGrownPlants() const {
    const auto records = Records();
    // Any stage past the sprout counts here, unlike the achievement below, which asks for stage 3.
    return std::count_if(records.begin(), records.end(), [](const PottedPlant& plant) { return plant.stage > 0; }) > 1;
}

void ZenGarden::CheckAllRudivuAchievement() {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    if (board == nullptr || board->state.mainCounter <= kAchievementsAfterUpdates) return;
    // Fewer records than kinds cannot cover them all, so the full count is skipped.
    if (static_cast<int32_t>(Records().size()) < gardenSeedCount) return;
    if (CountMissingGrownTypes() == 0) board->GrantAchievement(kAchievementAllPlants, true);
}

void ZenGarden::CheckTenGrownAchievement() {
    Board* board = app != nullptr ? app->mBoard : nullptr;
    if (board == nullptr || board->state.mainCounter <= kAchievementsAfterUpdates) return;
    const auto records = Records();
    const auto grown =
        std::count_if(records.begin(), records.end(), [](const PottedPlant& plant) { return plant.stage == 3; });
    if (grown >= kTenGrown) board->GrantAchievement(kAchievementTenGrown, true);
}
