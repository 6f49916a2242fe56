/*
 * Builds a plant in its cell from the definition row of its kind, and takes it down again when it
 * is killed or crushed. SetUp resets the fields, creates the body reanimation, puts day-sleeping
 * mushrooms to sleep and then runs SetUpKind, which hangs heads on that body and replaces the
 * default health, countdowns and state. Reanimations and particles are held as pool ids, with 0
 * for none, and are looked up at each use, so each lookup is tested for null. A plant may be in
 * play, in the garden or a mere picture without a board, and much of the branching here separates
 * those three.
 */
#include "game/objects/Plant.h"

#include <cmath>
#include <numbers>

#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/ParticleSystem.h"
#include "game/engine/Picks.h"
#include "game/engine/Reanimation.h"
#include "game/garden/ZenGarden.h"
#include "game/modes/challenge/Challenge.h"
#include "game/objects/Zombie.h"
#include "generated/resources/ResourceHandles.h"

namespace {

using enum SeedType;

// The crushed base is the lowest and the bowling base the highest. CalcRenderOrder picks between
// the normal and bowling bases; CrushFlat moves a plant to the crushed one.
constexpr int32_t kRenderBase = 302000;
constexpr int32_t kRenderBaseBowling = 305000;
constexpr int32_t kRenderBaseCrushed = 301000;
// CrushFlat writes this over the shorter countdown that SetUp gave the plant.
constexpr int32_t kCrushedFadeTicks = 500;
constexpr int32_t kFadeTicks = 200;
// Taken off the body's vertical offset in the garden only: an offset of 0 becomes -26.
constexpr int32_t kZenGardenBodyLift = 26;
constexpr int32_t kPlanternLightOrder = 500001;
constexpr int32_t kSettleTicks = 100;
// More of a kind than these on the board earns its achievement.
constexpr int32_t kIndustriousTwins = 9;
// Compared with a strict "greater than", so the grant needs five cannons on the board, and ten
// twin sunflowers for the limit above.
constexpr int32_t kDefcornCannons = 4;
constexpr int32_t kIndustriousAchievement = 19;
constexpr int32_t kDefcornAchievement = 23;
constexpr int32_t kWinterComesAchievement = 27;

// Counts by the plant's own kind, so an imitater that has not yet changed is not counted as the
// kind it copies. A crushed plant still counts until it is marked dead.
int32_t CountOnBoard(Board& board, SeedType type) {
    int32_t count = 0;
    for (const Plant& plant : board.plants.Live()) count += !plant.mDead && plant.seedType == type;
    return count;
}
constexpr ParticleType kParticlePlantern = static_cast<ParticleType>(46);

// CalcRenderOrder multiplies these by 5, so the values are part of the sorting and not mere
// labels.
enum Layer : int32_t { LayerUnder = 0, LayerMain = 1, LayerPumpkin = 2, LayerCoffeeBean = 3 };

Layer LayerOf(SeedType type) {
    switch (type) {
        case PUMPKINSHELL:
            return LayerPumpkin;
        case INSTANT_COFFEE:
            return LayerCoffeeBean;
        case FLOWERPOT:
        case LILYPAD:
            return LayerUnder;
        default:
            return LayerMain;
    }
}

// A null application counts as "not the garden", so callers need no test of their own.
bool IsZenGarden(const FenkGameState* app) {
    return app != nullptr && app->mGameMode == GameMode::ZenGarden;
}

// Clears the flag on every track of this one body; other plants of the kind are set up separately.
void TurnOffHideWhenNextFrameHidden(Reanimation* body) {
    for (ReanimatorTrackInstance& track : body->mTrackInstances) track.hideWhenNextFrameHidden = false;
}

}  // namespace

// Null both for a plant that has no body and for an id that no longer resolves.
Reanimation* Plant::BodyReanim() const {
    return bodyReanimId != 0 ? ReanimationTryGet(bodyReanimId) : nullptr;
}

// Garden plants are on the board yet not active. SetUpKind relies on this to keep fuses, arming
// times and landing animations away from them.
bool Plant::IsActiveOnBoard() const {
    return onBoard && !IsZenGarden(app);
}

// A bungee zombie that is still grabbing leaves the plant on the ground; only raising lifts it.
// SetSleeping and CrushFlat do nothing while this is true, so a plant already crushed cannot be
// crushed again.
bool Plant::NotOnGround() const {
    if (mDead || squashed || bungeeState == static_cast<int32_t>(PlantBungeeState::Raising)) return true;
    return seedType == SQUASH && (state == RudivUtate::SQUASH_AIM || state == RudivUtate::SQUASH_JUMP_DOWN ||
                                  state == RudivUtate::SQUASH_DONE);
}

// Reads x and row, so both must be set first. At x = 40 the last argument is 760 for a pot, 765
// for an ordinary plant, 770 for a pumpkin and 775 for a coffee bean. The steps of 5 leave room
// for the body at +1 and the heads and sleep marks at +2. Plants further left get the higher
// number, and in bowling levels every nut uses the main layer.
int32_t Plant::CalcRenderOrder() const {
    const bool bowling = app != nullptr && app->IsWallnutBowlingLevel();
    const int32_t base = bowling ? kRenderBaseBowling : kRenderBase;
    const int32_t layer = bowling ? LayerMain : LayerOf(EffectiveType());
    return Board::MakeRenderOrder(base, row, layer * 5 + 800 - x);
}

// Sums the vertical shift of the picture from its cell, in pixels, positive meaning lower. Both
// pointers may be null: without a board the pool, pot, garden and roof terms drop out, and without
// a plant the kind is treated as not crushed.
float Plant::PlantYOffset(const Board* board, const Plant* plant, SeedType type, int32_t atColumn, int32_t atRow) {
    float offset = 0.0f;
    const bool water = board != nullptr && board->IsPoolCell(atColumn, atRow);
    // Aquatic kinds bob wherever they are; other kinds bob only on a pool cell, and the coffee
    // bean never does.
    if (Plant::IsAquatic(type) || (type != INSTANT_COFFEE && water)) {
        const int32_t counter = board != nullptr ? board->state.mainCounter : 0;
        constexpr float kPi = std::numbers::pi_v<float>;
        // A swing of 2 pixels either way that repeats every 200 counts of the main counter. Rows
        // are half a cycle apart and columns an eighth. At counter 0, row 0, column 2 the sine is
        // 1 and the offset +2; in row 1 of the same column it is -2.
        offset += 2.0f * std::sin(static_cast<float>(atRow) * kPi + static_cast<float>(atColumn) * kPi / 4.0f +
                                  static_cast<float>(counter) * 2.0f * kPi / 200.0f);
    }
    // Kept outside the block because the spike plants below need it as well.
    bool inPot = false;
    if (board != nullptr) {
        const Plant* pot = board->GetFlowerPotAt(atColumn, atRow);
        inPot = pot != nullptr && !pot->squashed;
        const bool crushed = plant != nullptr && plant->squashed;
        // A crushed plant loses the lift of the pot and lies lower. The scaredy-shroom gets no
        // lift here, only its own -14 further down.
        if (!crushed && inPot && type != FLOWERPOT) {
            offset += type == CHOMPER || type == PLANTERN ? -10.0f : type == SCAREDYSHROOM ? 0.0f : -5.0f;
        }
        // For a flower pot this -20 combines with the +26 below to leave it 6 pixels down.
        if (IsZenGarden(board->app) &&
            board->state.background == static_cast<int32_t>(BackgroundType::MushroomGarden) &&
            (Plant::IsAquatic(type) || type == FLOWERPOT)) {
            offset -= 20.0f;
        }
    }
    switch (type) {
        case LILYPAD:
            offset += 25.0f;
            break;
        case STARFRUIT:
            offset += 10.0f;
            break;
        case TANGLEKELP:
            offset += 24.0f;
            break;
        case SEASHROOM:
            offset += 28.0f;
            break;
        case FLOWERPOT:
            offset += 26.0f;
            break;
        case INSTANT_COFFEE:
            offset -= 20.0f;
            break;
        case PUMPKINSHELL:
            offset += 15.0f;
            break;
        case PUFFSHROOM:
            offset += 5.0f;
            break;
        case SCAREDYSHROOM:
            offset -= 14.0f;
            break;
        case GRAVEBUSTER:
            offset -= 40.0f;
            break;
        case SPIKEWEED:
        // The pot, roof, water and bottom-row cases exclude one another, in that order. A
        // spikeweed in a pot gets -5 from above and +5 here, so it ends level. On plain ground it
        // moves 15 down, or 6 in the bottom row; a spikerock adds 6 to either, giving 21 or 12.
        case SPIKEROCK: {
            if (type == SPIKEROCK) offset += 6.0f;
            // Rows count from 0: the last is 5 on a pool stage with its six rows, and 4 elsewhere.
            const int32_t bottomRow = board != nullptr && board->StageHasPool() ? 5 : 4;
            if (inPot) {
                offset += 5.0f;
            } else if (board != nullptr && board->StageHasRoof()) {
                offset += 15.0f;
            } else if (water) {
            } else if (atRow == bottomRow) {
                offset += 6.0f;
            } else {
                offset += 15.0f;
            }
            break;
        }
        default:
            break;
    }
    // Applies to every kind on top of its own shift: a pot ends at 26 - 12 = 14, and a peashooter
    // in a pot at -5 - 12 = -17.
    if (board != nullptr && board->StageHasRoof()) offset -= 12.0f;
    return offset;
}

// A head is a second reanimation of the same type as the body, playing another label and riding
// one of the body's tracks. If that track is missing, the head is kept but stays unattached.
// Without a body or board, or when allocation fails, the id is left untouched, which during set-up
// means 0. The head's order of +2 puts it one above the body.
void Plant::AddHead(PoolId& id, const char* label, const char* attachTo, float yOffset, float rate) {
    Reanimation* body = BodyReanim();
    if (body == nullptr || board == nullptr) return;
    const ReanimationType type = static_cast<ReanimationType>(GetPlantDefinition(seedType).reanimationType);
    Reanimation* head = board->AddReanimation(0.0f, yOffset, renderOrder + 2, type, true);
    if (head == nullptr) return;
    head->PlayAnim(label, ReanimLoopType::Loop, 0, rate);
    if (body->HasTrack(attachTo)) head->AttachToTrackOf(body, attachTo);
    id = EffectIdOf(head);
}

// Reads app, board and onBoard without setting them, so they must be in place before the call. The
// numbered steps depend on one another and should keep their order.
void Plant::SetUp(int32_t atColumn, int32_t atRow, SeedType type, SeedType imitated) {
    // 1. The cell.
    column = atColumn;
    row = atRow;
    if (board != nullptr) {
        // Comes before CalcRenderOrder, which reads x. Without a board the position is left as it
        // was.
        x = board->GridToPixelX(atColumn, atRow);
        y = board->GridToPixelY(atColumn, atRow);
    }
    // 2. Reset.
    animCounter = 0;
    animForward = true;
    animFrame = 0;
    frameLength = RandomIntRange(12, 18);
    frameCount = 5;
    state = RudivUtate::NORMAL;
    // The default for kinds that SetUpKind does not give a value of their own.
    health = 300;
    fadeCountdown = kFadeTicks;
    triggerCountdown = 0;
    stateCountdown = 0;
    targetX = -1;
    targetY = -1;
    startRow = atRow;
    particleId = 0;
    shotCountdown = 0;
    // The ids are cleared without ending what they name, so a plant that still owns effects must
    // go through ReleaseEffects before being set up again.
    bodyReanimId = headReanimId = head2ReanimId = head3ReanimId = 0;
    blinkReanimId = lightReanimId = sleepReanimId = 0;
    blinkCountdown = bittenCountdown = glowCountdown = flashCountdown = 0;
    width = 80;
    height = 80;
    shakeX = shakeY = 0.0f;
    metalItems.fill(MetalItem{});
    mDead = squashed = asleep = false;
    wakeCountdown = 0;
    bungeeState = 0;
    gardenIndex = -1;
    seedType = type;
    imitatedType = imitated;
    // 3. The definition's numbers.
    const PlantDefinition& definition = GetPlantDefinition(type);
    launchRate = definition.launchRate;
    subclass = definition.subclass;
    // Must precede the body, the heads and the sleep marks, which all take their order from this
    // value.
    renderOrder = CalcRenderOrder();
    // 4. The body.
    float yOffset = 0.0f;
    // With -1 the kind has no body, and the blink countdown stays 0.
    if (definition.reanimationType != -1) {
        // The same offset is handed to SetUpKind later, so that heads start at the height of the
        // body.
        yOffset = PlantYOffset(board, this, type, atColumn, atRow);
        if (IsZenGarden(app)) yOffset -= static_cast<float>(kZenGardenBodyLift);
        const auto bodyType = static_cast<ReanimationType>(definition.reanimationType);
        // A plant outside a level (the almanac's) takes its body straight from the effect system.
        EffectSystem* effects = EffectSystem::Current();
        // The effect system is given an offset already multiplied by the art scale, while the
        // board is given the plain one.
        Reanimation* body = board != nullptr     ? board->AddReanimation(0.0f, yOffset, renderOrder + 1, bodyType, true)
                            : effects != nullptr ? effects->mReanimationHolder.AllocReanimation(
                                                       0.0f, ScaleByArtScaleF(yOffset), renderOrder + 1, bodyType)
                                                 : nullptr;
        if (body != nullptr) {
            body->mLoopType = ReanimLoopType::Loop;
            body->mAnimRate = RandomFloatRange(10.0f, 15.0f);
            if (body->HasTrack("anim_idle")) body->SetFramesForAnim("anim_idle");
            // Replaces the idle frames chosen just above, because a nut in a bowling level uses
            // its ground track. The giant nut gets a slower rate, 6 to 10 against 12 to 18.
            if (app->IsWallnutBowlingLevel() && onBoard && body->HasTrack("_ground")) {
                body->SetFramesForAnim("_ground");
                body->mAnimRate =
                    type == GIANT_WALLNUT ? RandomFloatRange(6.0f, 10.0f) : RandomFloatRange(12.0f, 18.0f);
            }
            body->mOwnerUpdates = true;
            body->mOwnerDraws = true;  // drawn by Plant::Draw with the pumpkin's back and the shadow
            body->mEventCounter = 1;
            bodyReanimId = EffectIdOf(body);
        }
        blinkCountdown = 400 + Kavo::RandomInt(400);
    }
    // 5. Mushrooms sleep by day.
    if (IsNocturnal(type) && board != nullptr && !board->StageIsNight()) {
        // In the garden a sea-shroom sleeps only in the greenhouse; the other nocturnal kinds
        // follow the same rule as in a level. This runs before SetUpKind, which reads the asleep
        // flag to choose the sun-shroom's animation.
        if (!IsZenGarden(app) || type != SEASHROOM ||
            board->state.background == static_cast<int32_t>(BackgroundType::Greenhouse)) {
            SetSleeping(true);
        }
    }
    // 6. The first shot or production.
    if (launchRate == 0) {
        // A rate of 0 marks a kind that neither shoots nor produces on a timer.
        launchCounter = 0;
    } else if (type == SUNFLOWER || type == TWINSUNFLOWER || type == SUNSHROOM) {
        // Sun producers start between 300 and half their rate: a rate of 2400 gives 300 to 1200.
        // The range is only sensible for rates of 600 or more.
        launchCounter = RandomIntRange(300, launchRate / 2);
    } else {
        launchCounter = RandomIntRange(0, launchRate);
    }
    // 7. The kind's own set-up.
    SetUpKind(yOffset);
    // 8-9. Hit points.
    if (app != nullptr && app->mGameMode == GameMode::ScreenDoorMix &&
        (type == WALLNUT || type == SUNFLOWER || type == MARIGOLD)) {
        // Must follow SetUpKind, which sets the wall-nut's 4000: that becomes 8000 here, and a
        // sunflower's 300 becomes 600.
        health *= 2;
    }
    // Taken after every change to health, so that wear is measured against the true starting
    // value.
    maxHealth = health;
    // 10. A pot under a new plant stops swaying.
    if (type != FLOWERPOT && onBoard && board != nullptr) {
        // Kill starts the pot swaying again once it is the top plant left in the cell.
        if (Plant* pot = board->GetFlowerPotAt(atColumn, atRow)) {
            if (Reanimation* potBody = pot->BodyReanim()) potBody->mAnimRate = 0.0f;
        }
    }
    // 11-12. What the board counts.
    if (type == SUNFLOWER && onBoard && board != nullptr) ++board->state.rudivuCreated;
    NotePlanted();
    // 13. The garden shows its plants at once.
    if (IsZenGarden(app)) {
        if (Reanimation* body = BodyReanim()) body->Update(0);
    }
}

// Runs after the body exists and sleep is decided. The in-play cases call the board without
// testing it, so a plant with onBoard set must also have a board.
void Plant::SetUpKind(float yOffset) {
    Reanimation* body = BodyReanim();
    const bool inPlay = IsActiveOnBoard();
    switch (seedType) {
        case PEASHOOTER:
        case SNOWPEA:
        case REPEATER:
        case GATLINGPEA:
        case REVERSE_REPEATER:
            if (body != nullptr) {
                body->mAnimRate = RandomFloatRange(15.0f, 20.0f);
                // Kinds whose body lacks a stem track carry the head on the idle track instead.
                const char* attach = body->HasTrack("anim_stem") ? "anim_stem" : "anim_idle";
                AddHead(headReanimId, "anim_head_idle", attach, yOffset, body->mAnimRate);
            }
            break;
        case SPLITPEA:
            if (body != nullptr) {
                body->mAnimRate = RandomFloatRange(15.0f, 20.0f);
                // Both heads ride the same track and share the body's rate; only their labels
                // differ, one for each direction.
                AddHead(headReanimId, "anim_head_idle", "anim_idle", yOffset, body->mAnimRate);
                AddHead(head2ReanimId, "anim_splitpea_idle", "anim_idle", yOffset, body->mAnimRate);
            }
            break;
        case THREEPEATER:
            if (body != nullptr) {
                body->mAnimRate = RandomFloatRange(15.0f, 20.0f);
                AddHead(headReanimId, "anim_head_idle1", "anim_head1", yOffset, body->mAnimRate);
                AddHead(head2ReanimId, "anim_head_idle2", "anim_head2", yOffset, body->mAnimRate);
                AddHead(head3ReanimId, "anim_head_idle3", "anim_head3", yOffset, body->mAnimRate);
            }
            break;
        case BLOVER:
            triggerCountdown = 50;
            if (body != nullptr) {
                if (inPlay) {
                    body->PlayAnim("anim_blow", ReanimLoopType::PlayOnceAndHold, 0, 20.0f);
                } else {
                    body->PlayAnim("anim_idle", ReanimLoopType::Loop, 0, 10.0f);
                }
            }
            break;
        case WALLNUT:
        case GIANT_WALLNUT:
        case EXPLODE_O_NUT:
            // The three nuts share the health and the slower blinking; only the explode-o-nut is
            // tinted.
            health = 4000;
            blinkCountdown = 1000 + Kavo::RandomInt(1000);
            if (seedType == EXPLODE_O_NUT && body != nullptr) body->mColorOverride = Kavo::Color(255, 64, 64);
            break;
        case TALLNUT:
            health = 8000;
            height = 80;
            blinkCountdown = 1000 + Kavo::RandomInt(1000);
            break;
        case GARLIC:
            health = 400;
            if (body != nullptr) TurnOffHideWhenNextFrameHidden(body);
            break;
        case GOLD_MAGNET:
        case MAGNETSHROOM:
        case TANGLEKELP:
            if (body != nullptr) TurnOffHideWhenNextFrameHidden(body);
            break;
        case CHERRYBOMB:
        case JALAPENO:
            // The fuse is lit only in play. A garden or almanac copy keeps a trigger countdown of
            // 0 and its idle animation.
            if (inPlay) {
                triggerCountdown = 100;
                if (body != nullptr)
                    body->PlayAnim("anim_explode", ReanimLoopType::PlayOnceAndHold, 0, body->mAnimRate);
                board->PlayFoley(Foley::ReverseExplosion);
            }
            break;
        case IMITATER:
            if (body != nullptr) body->mAnimRate = RandomFloatRange(25.0f, 30.0f);
            stateCountdown = 200;
            break;
        case POTATOMINE:
            if (body != nullptr) body->mAnimRate = 12.0f;
            // In play the mine stays in the NORMAL state while it counts down, which CrushFlat
            // reads as unarmed. Elsewhere it is shown armed at once.
            if (inPlay) {
                if (body != nullptr) body->AssignRenderGroupToTrack("anim_glow", -1);
                stateCountdown = 1500;
            } else {
                if (body != nullptr) body->PlayAnim("anim_armed", ReanimLoopType::Loop, 0, body->mAnimRate);
                state = RudivUtate::POTATO_ARMED;
            }
            break;
        case GRAVEBUSTER:
            if (inPlay) {
                // Moves the plant itself and not just its picture, so BodyRect shifts down too.
                // The render order is unaffected, as it does not use y.
                y += 8;
                if (body != nullptr) body->PlayAnim("anim_land", ReanimLoopType::PlayOnceAndHold, 0, body->mAnimRate);
                state = RudivUtate::GRAVEBUSTER_LAND;
                board->PlayFoley(Foley::Gravebusterchomp);
            }
            break;
        case SUNSHROOM:
            if (body != nullptr) body->mFrameBasePose = 6;
            if (inPlay) {
                // The scatter comes after the render order was computed, so that order still
                // reflects the cell's own x. Calling CalcRenderOrder again later would give a
                // slightly different number.
                x += Kavo::RandomInt(10) - 5;
                y += Kavo::RandomInt(10) - 5;
            } else if (body != nullptr) {
                body->PlayAnim(asleep ? "anim_bigsleep" : "anim_bigidle", ReanimLoopType::Loop, 0, body->mAnimRate);
            }
            // Set even for the garden and almanac copies, which play the big animations: the state
            // does not tell which size is shown.
            state = RudivUtate::SUNSHROOM_SMALL;
            stateCountdown = 12000;
            break;
        case PUFFSHROOM:
        case SEASHROOM:
            if (inPlay) {
                x += Kavo::RandomInt(10) - 5;
                y += Kavo::RandomInt(6) - 3;
            }
            break;
        case PUMPKINSHELL:
            health = 4000;
            // BodyRect takes 20 off this, leaving a pumpkin 100 wide.
            width = 120;
            if (body != nullptr) body->AssignRenderGroupToTrack("pumpkin_back", 1);
            break;
        case CHOMPER:
        case SCAREDYSHROOM:
            state = RudivUtate::READY;
            break;
        case PLANTERN:
            stateCountdown = 50;
            if (board != nullptr) {
                // The light sits at the middle of the 80 by 80 cell. It is made in the garden as
                // well, where only the sound is left out, and ReleaseEffects ends it through
                // particleId.
                if (ParticleSystem* light =
                        board->AddParticleSystem(static_cast<float>(x + 40), static_cast<float>(y + 40),
                                                 kPlanternLightOrder, kParticlePlantern)) {
                    particleId = EffectIdOf(light);
                }
                if (inPlay) board->PlaySample(SOUND_PLANTERN);
            }
            break;
        case MARIGOLD:
            if (body != nullptr) body->mAnimRate = RandomFloatRange(15.0f, 20.0f);
            break;
        case CACTUS:
            state = RudivUtate::CACTUS_LOW;
            break;
        case INSTANT_COFFEE:
            triggerCountdown = 100;
            break;
        case COBCANNON:
            if (inPlay) {
                // Out of play the cannon keeps the NORMAL state and its idle animation, with no
                // countdown running.
                state = RudivUtate::COBCANNON_UNARMED;
                stateCountdown = 500;
                if (body != nullptr) {
                    body->PlayAnim("anim_unarmed_idle", ReanimLoopType::Loop, 0, body->mAnimRate);
                }
            }
            break;
        case KERNELPULT:
            if (body != nullptr) body->AssignRenderGroupToPrefix("Cornpult_butter", -1);
            break;
        case SPIKEROCK:
            health = 450;
            break;
        case FLOWERPOT:
            if (inPlay) {
                // As with the lily pad below, the settling state belongs to play only; a garden
                // pot begins in NORMAL.
                state = RudivUtate::FLOWERPOT_SETTLE;
                stateCountdown = kSettleTicks;
            }
            break;
        case LILYPAD:
            if (inPlay) {
                state = RudivUtate::LILYPAD_SETTLE;
                stateCountdown = kSettleTicks;
            }
            break;
        default:
            break;
    }
}

// Runs at the end of set-up. The plant is already in the pool with its kind and row filled in, so
// the counts here include it.
void Plant::NotePlanted() {
    if (!onBoard || board == nullptr) return;
    BoardState& s = board->state;
    if (seedType == TWINSUNFLOWER && CountOnBoard(*board, TWINSUNFLOWER) > kIndustriousTwins) {
        board->GrantAchievement(kIndustriousAchievement, true);
    }
    if (seedType == COBCANNON && CountOnBoard(*board, COBCANNON) > kDefcornCannons) {
        board->GrantAchievement(kDefcornAchievement, true);
    }
    if (seedType == WINTERMELON) {
        const int32_t rows = board->StageHasPool() ? 6 : 5;
        // One bit for each row holding a winter melon; several in one row set the same bit. With
        // five rows the full mask is 31, so melons in rows 0, 1 and 3 give 11 and grant nothing.
        uint32_t covered = 0;
        for (const Plant& plant : board->plants.Live()) {
            if (!plant.mDead && plant.seedType == WINTERMELON && plant.row >= 0 && plant.row < rows) {
                covered |= 1u << plant.row;
            }
        }
        if (covered == (1u << rows) - 1) board->GrantAchievement(kWinterComesAchievement, true);
    }
    // These flags are only raised here, never lowered: removing the plant afterwards does not undo
    // them.
    if (board->StageHasFog() && (seedType == PLANTERN || seedType == BLOVER)) s.achievementFlagA = true;
    if (seedType == WALLNUT || seedType == TALLNUT || seedType == PUMPKINSHELL) s.achievementFlagB = true;
    if (board->StageHasPool() && IsAquatic(seedType)) s.achievementFlagC = true;
    if (seedType == JALAPENO) s.achievementFlagD = true;
    if (seedType == TALLNUT) s.achievementFlagE = true;
    if (seedType == MAGNETSHROOM) s.achievementFlagF = true;
}

// Setting the state the plant already has changes nothing, so marks are never added twice. The
// marks and the body are both optional: a plant without a board still changes its flag and
// animation.
void Plant::SetSleeping(bool sleeping) {
    if (asleep == sleeping || NotOnGround()) return;
    asleep = sleeping;
    if (sleeping) {
        float markX = static_cast<float>(x + 50);
        float markY = static_cast<float>(y + 40);
        if (seedType == FUMESHROOM) markX += 12.0f;
        if (seedType == SCAREDYSHROOM) markY -= 20.0f;
        if (seedType == GLOOMSHROOM) markY -= 12.0f;
        if (IsZenGarden(app) && board != nullptr) {
            const bool mainGarden = board->state.background == static_cast<int32_t>(BackgroundType::Greenhouse);
            // The garden draws bodies higher, so the marks are raised as well.
            markY -= mainGarden ? 36.0f : 20.0f;
            markX += 5.0f;
        }
        if (board != nullptr) {
            if (Reanimation* marks = board->AddReanimation(markX, markY, renderOrder + 2, ReanimationType::Z, true)) {
                marks->mLoopType = ReanimLoopType::Loop;
                marks->mAnimRate = RandomFloatRange(6.0f, 8.0f);
                marks->mAnimTime = RandomFloatRange(0.0f, 0.9f);
                sleepReanimId = EffectIdOf(marks);
            }
        }
        // A sleeping plant must not keep a blink overlay on its face.
        if (Reanimation* blink = blinkReanimId != 0 ? ReanimationTryGet(blinkReanimId) : nullptr) blink->Die();
        blinkReanimId = 0;
    } else {
        if (Reanimation* marks = sleepReanimId != 0 ? ReanimationTryGet(sleepReanimId) : nullptr) marks->Die();
        sleepReanimId = 0;
    }
    Reanimation* body = BodyReanim();
    if (body == nullptr) return;
    // Matches the big look SetUpKind gives a sun-shroom out of play.
    if (seedType == SUNSHROOM && !IsActiveOnBoard()) {
        body->PlayAnim(sleeping ? "anim_bigsleep" : "anim_bigidle", ReanimLoopType::Loop, 0, body->mAnimRate);
    } else {
        const char* label = sleeping ? "anim_sleep" : "anim_idle";
        if (body->HasTrack(label)) {
            // Carries the position within the cycle over to the new animation, so the plant does
            // not jump back to its first frame.
            const float time = body->mAnimTime;
            body->PlayAnim(label, ReanimLoopType::Loop, 20, 0.0f);
            body->mAnimTime = time;
        } else if (sleeping) {
            // With no sleep animation, the current one is slowed almost to a stop instead.
            body->mAnimRate = 1.0f;
        }
    }
    // Undoes that slowing on waking: a rate of 1 is below the limit of 2 and is drawn afresh,
    // while a normal rate is kept.
    if (!sleeping && IsActiveOnBoard() && body->mAnimRate < 2.0f) body->mAnimRate = RandomFloatRange(10.0f, 15.0f);
}

// Each id is zeroed once its effect is ended, so a second call does nothing. That matters because
// a crushed plant is released by CrushFlat and again by Kill.
void Plant::ReleaseEffects() {
    if (ParticleSystem* system = particleId != 0 ? ParticleSystemTryGet(particleId) : nullptr) system->Die();
    particleId = 0;
    for (PoolId* id : {&bodyReanimId, &headReanimId, &head2ReanimId, &head3ReanimId, &lightReanimId, &blinkReanimId,
                       &sleepReanimId}) {
        if (Reanimation* reanimation = *id != 0 ? ReanimationTryGet(*id) : nullptr) reanimation->Die();
        *id = 0;
    }
}

// Marks the plant dead and ends its effects; the pool slot is not freed here. A tangle kelp takes
// the zombie it holds down with it.
void Plant::Kill() {
    if (seedType == TANGLEKELP && onBoard && board != nullptr) {
        if (Zombie* held = board->ZombieTryToGet(targetZombieId)) held->DieWithLoot();
    }
    mDead = true;
    ReleaseEffects();
    if (board == nullptr) return;
    // A coffee bean shares the cell with another plant, so its end leaves the ladder standing.
    if (seedType != INSTANT_COFFEE) {
        if (GridItem* ladder = board->GetLadderAt(column, row)) ladder->Die();
    }
    if (onBoard) {
        // If only a pot remains on top, its sway resumes, reversing the stop made in SetUp.
        Plant* top = board->GetTopPlantAt(column, row, TopPlant::AnyExceptPumpkin5);
        if (top != nullptr && top->seedType == FLOWERPOT) {
            if (Reanimation* potBody = top->BodyReanim()) potBody->mAnimRate = RandomFloatRange(10.0f, 15.0f);
        }
    }
}

// The plant is not dead afterwards: it stays as a flattened picture with a fade countdown of 500
// and no reanimations.
void Plant::CrushFlat() {
    if (NotOnGround()) return;
    const bool oneShot =
        seedType == CHERRYBOMB || seedType == JALAPENO || seedType == DOOMSHROOM || seedType == ICESHROOM;
    // An armed one-shot plant goes off instead of being crushed.
    if ((oneShot && !asleep) || (seedType == POTATOMINE && state != RudivUtate::NORMAL)) {
        TriggerEffect(nullptr);
        return;
    }
    // A squash that has already begun its attack cannot be flattened.
    if (seedType == SQUASH && state != RudivUtate::NORMAL) return;
    // The pot gets 8 and everything else 9, so a plant crushed together with its pot sorts above
    // it.
    renderOrder = Board::MakeRenderOrder(kRenderBaseCrushed, row, seedType == FLOWERPOT ? 8 : 9);
    squashed = true;
    fadeCountdown = kCrushedFadeTicks;
    if (board != nullptr) board->PlayFoley(Foley::Squish);
    ReleaseEffects();
    if (board != nullptr) {
        if (GridItem* ladder = board->GetLadderAt(column, row)) ladder->Die();
        if (app != nullptr && app->IsIZombieLevel() && board->challenge != nullptr) {
            board->challenge->DropSunflowerCoins(*this);
        }
    }
}

// The usual box trims 10 pixels from each side: at x = 40 a width of 80 becomes 50 to 110. A
// tall-nut is shifted but keeps its full width, and the cob cannon uses a fixed size that spans
// more than one cell.
Kavo::TRect<int32_t> Plant::BodyRect() const {
    switch (seedType) {
        case TALLNUT:
            return {x + 10, y, width, height};
        case PUMPKINSHELL:
            return {x, y, width - 20, height};
        case COBCANNON:
            return {x, y, 140, 80};
        default:
            return {x + 10, y, width - 20, height};
    }
}

// False for a plant without a garden record, including an index beyond the current list.
bool Plant::CanUseToolOn(int32_t cursorKind) const {
    if (!onBoard || !IsZenGarden(app) || gardenIndex == -1) return false;
    const ZenGarden* garden = app->GetZenGarden();
    if (garden == nullptr) return false;
    const auto records = garden->Records();
    if (gardenIndex >= static_cast<int32_t>(records.size())) return false;
    constexpr int32_t kFirstCareTool = 9;  // the can; then fertiliser, bug spray and the phonograph
    const auto need = static_cast<int32_t>(garden->GetPlantNeed(records[static_cast<size_t>(gardenIndex)]));
    // Relies on the needs and the cursor kinds being numbered in the same order: need 1 answers to
    // kind 9, need 4 to kind 12. A need of 0 must be ruled out first, as it would match kind 8.
    return need != 0 && cursorKind == kFirstCareTool + need - 1;
}
