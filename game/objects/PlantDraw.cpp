// The plant's picture on the board and in the almanac: its shadow, its crushed form and the pumpkin around it.

#include <cmath>

#include "framework/app/KavoAppBase.h"
#include "framework/graphics/Graphics.h"
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/engine/Drawing.h"
#include "game/engine/Reanimation.h"
#include "game/modes/challenge/Challenge.h"
#include "game/objects/PictureDrawer.h"
#include "game/objects/Plant.h"
#include "generated/resources/ResourceHandles.h"

namespace {

using enum SeedType;

/// The dialog over the zen garden that turns its drawing shift off.
constexpr int32_t kGardenShiftDialogId = 3;
// The garden shifts are given before ScaleByResolutionFactor is applied; Draw picks the first y
// value for the greenhouse and the second for the other gardens.
constexpr int32_t kGardenShiftX = 5;
constexpr int32_t kGardenShiftYMain = -36;
constexpr int32_t kGardenShiftYOther = -20;

/// A crushed plant lies flat: its picture squeezed about the plant's origin and dropped onto the ground.
constexpr float kCrushedScaleX = 1.1f;
constexpr float kCrushedScaleY = 0.25f;
// The wall-nut keeps its full width and more than half its height, where other kinds are flattened
// to a quarter.
constexpr float kCrushedWallnutScaleX = 1.0f;
constexpr float kCrushedWallnutScaleY = 0.55f;
constexpr float kCrushedCoffeeBeanDrop = 30.0f;
constexpr float kCrushedFlowerPotLift = 15.0f;
constexpr float kCrushedCoffeeBeanLift = 20.0f;
constexpr float kCrushedOnPotX = -10.0f;
constexpr float kCrushedOnPotY = 14.0f;
constexpr int32_t kCrushedPictureDrop = 60;  // layout units

/// The coffee bean's bob: its amplitude, the phase each row and column adds, and the speed.
constexpr float kBeanBobHeight = 2.0f;
// Multiplied by the speed, a row adds 2.91 radians and a column 1.83, so neighbouring beans bob
// out of step. One full bob takes about 209 counts.
constexpr int32_t kBeanBobRowPhase = 97;
constexpr int32_t kBeanBobColumnPhase = 61;
constexpr float kBeanBobSpeed = 0.03f;

// The pumpkin's picture is split into two render groups, so that a plant can be drawn between its
// back and its front.
constexpr int32_t kPumpkinBackGroup = 1;
constexpr int32_t kBodyGroup = 0;

/// Where the shadow lies under a plant and how large it is.
struct ShadowPlace {
    // Offsets from the plant's drawing position, in layout units; DrawGroundShadow multiplies them
    // by kLayoutUnit.
    float dx = -3.0f;
    float dy = 51.0f;
    float scale = 1.0f;
};

bool CastsNoShadow(SeedType type) {
    switch (type) {
        case LILYPAD:
        case STARFRUIT:
        case TANGLEKELP:
        case SEASHROOM:
        case COBCANNON:
        case SPIKEWEED:
        case SPIKEROCK:
        case GRAVEBUSTER:
        case CATTAIL:
            return true;
        default:
            return false;
    }
}

bool InZenGarden(const FenkGameState* app) {
    return app != nullptr && app->mGameMode == GameMode::ZenGarden;
}

// Requires a plant on the board, so pictures drawn elsewhere keep their shadow.
bool InMainGarden(const Plant& plant) {
    return plant.onBoard && InZenGarden(plant.app) && plant.board != nullptr &&
           plant.board->state.background == static_cast<int32_t>(BackgroundType::Greenhouse);
}

bool InIZombiePlay(const Plant& plant) {
    return plant.onBoard && plant.app != nullptr && plant.app->IsIZombieLevel();
}

/// The per-kind changes to the default place: the sun-shroom's size follows its growth.
ShadowPlace ShadowPlaceOf(const Plant& plant) {
    ShadowPlace place;
    // Replaces the defaults before the switch, whose cases mostly add to them. A chomper's shadow
    // thus lies at -21, 57 normally and at -19, 63 in I-Zombie.
    if (InIZombiePlay(plant)) {
        place.dx = -1.0f;
        place.dy = 57.0f;
    }
    const bool garden = InZenGarden(plant.app);
    switch (plant.seedType) {
        case SQUASH:
            // Adds the distance from the plant to its cell, so the shadow stays on the ground when
            // the squash leaves it. With the squash 40 above its cell, dy becomes 51 + 40 + 5 =
            // 96.
            if (plant.board != nullptr)
                place.dy += static_cast<float>(plant.board->GridToPixelY(plant.column, plant.row) - plant.y);
            place.dy += 5.0f;
            break;
        case PUFFSHROOM:
            if (!garden) place.dy -= 9.0f;
            place.scale = 0.5f;
            break;
        case SUNSHROOM:
            if (!garden) place.dy -= 9.0f;
            if (plant.state == RudivUtate::SUNSHROOM_BIG) {
                place.scale = 1.0f;
            } else if (plant.state == RudivUtate::SUNSHROOM_GROW) {
                const Reanimation* body = plant.BodyReanim();
                // Grows with the animation from 0.5 at its start through 0.75 halfway to 1.0 at
                // its end, meeting the fixed sizes of the states before and after. Without a body
                // it stays at 0.5.
                place.scale = 0.5f + 0.5f * (body != nullptr ? body->mAnimTime : 0.0f);
            } else {
                place.scale = 0.5f;
            }
            break;
        case UMBRELLA:
            place.dx -= 4.0f;
            place.dy += 1.0f;
            place.scale = 0.5f;
            break;
        case FUMESHROOM:
        case GLOOMSHROOM:
            place.dy -= 4.0f;
            place.scale = 1.3f;
            break;
        case CABBAGEPULT:
        case MELONPULT:
        case WINTERMELON:
            place.dy -= 4.0f;
            break;
        case KERNELPULT:
            place.dx += 3.0f;
            place.dy -= 4.0f;
            break;
        case SCAREDYSHROOM:
            place.dx -= 6.0f;
            place.dy += 4.0f;
            break;
        case CHOMPER:
            place.dx -= 18.0f;
            place.dy += 6.0f;
            break;
        case FLOWERPOT:
            place.dx -= 1.0f;
            place.dy -= 5.0f;
            break;
        case TALLNUT:
            place.dy += 3.0f;
            place.scale = 1.3f;
            break;
        case PUMPKINSHELL:
            place.dy -= 5.0f;
            place.scale = 1.4f;
            break;
        case CACTUS:
            place.dx -= 5.0f;
            place.dy -= 1.0f;
            break;
        case PLANTERN:
            place.dy += 6.0f;
            break;
        case INSTANT_COFFEE:
            place.dy += 20.0f + 10.0f;
            break;
        case GIANT_WALLNUT:
            place.dx -= 30.0f;
            place.dy += 5.0f;
            place.scale = 1.7f;
            break;
        default:
            break;
    }
    return place;
}

/// The running counter the coffee bean bobs by: the board's ticks on the board, else the application's updates.
int32_t BobCounter(const Plant& plant) {
    if (plant.board != nullptr) return plant.board->state.mainCounter;
    return Kavo::gAppBase != nullptr ? Kavo::gAppBase->mUpdateCount : 0;
}

bool GardenDialogOpen() {
    return Kavo::gAppBase != nullptr && Kavo::gAppBase->GetDialog(kGardenShiftDialogId) != nullptr;
}

}  // namespace

void Plant::DrawGroundShadow(Kavo::Graphics* g, float offsetX, float offsetY) const {
    if (CastsNoShadow(seedType) || IsBeingGrabbed() || InMainGarden(*this)) return;
    // A coffee bean on the board hovers over another plant or pumpkin; if the cell has one, the
    // bean adds no shadow of its own.
    if (seedType == INSTANT_COFFEE && onBoard && board != nullptr &&
        (board->GetTopPlantAt(column, row, TopPlant::OnlyNormalPosition) != nullptr ||
         board->GetPumpkinAt(column, row) != nullptr)) {
        return;
    }
    const bool night = board != nullptr && board->StageIsNight();
    Kavo::Image* image = night ? IMAGE_RUDIVUHADOW2 : IMAGE_RUDIVUHADOW;
    if (image == nullptr) return;
    const ShadowPlace place = ShadowPlaceOf(*this);
    const float layout = static_cast<float>(kLayoutUnit);
    DrawImageScaledCenteredF(g, image, (offsetX + place.dx) * layout, (offsetY + place.dy) * layout, place.scale,
                             place.scale);
}

// The squeeze is set on the caller's graphics, so no path may leave this method before the scale
// is set back at the end.
void Plant::DrawCrushed(Kavo::Graphics* g, float offsetX, float offsetY) const {
    const bool wallnut = seedType == WALLNUT;
    g->SetScale(wallnut ? kCrushedWallnutScaleX : kCrushedScaleX, wallnut ? kCrushedWallnutScaleY : kCrushedScaleY,
                0.0f, 0.0f);
    // Together with the lift below, the bean ends up 30 - 20 = 10 lower.
    if (seedType == INSTANT_COFFEE) offsetY += kCrushedCoffeeBeanDrop;
    if (seedType == FLOWERPOT) {
        offsetY -= kCrushedFlowerPotLift;
    } else if (seedType == INSTANT_COFFEE) {
        offsetY -= kCrushedCoffeeBeanLift;
    } else if (onBoard && board != nullptr) {
        const Plant* pot = board->GetFlowerPotAt(column, row);
        // If the pot in the cell is crushed as well, the plant is moved 10 left and 14 down to lie
        // on the flattened pot. The pot itself takes the branch above and does not get here.
        if (pot != nullptr && pot != this && pot->squashed) {
            offsetX += kCrushedOnPotX;
            offsetY += kCrushedOnPotY;
        }
    }
    const float layout = static_cast<float>(kLayoutUnit);
    const PictureDrawer* drawer = app != nullptr ? app->mPictureDrawer.get() : nullptr;
    if (drawer != nullptr) {
        DrawSeedOrZombiePicture(*drawer, g, seedType, imitatedType, 0, offsetX * layout,
                                offsetY * layout + static_cast<float>(kCrushedPictureDrop * kLayoutUnit), false);
    }
    // Runs even when there was no drawer and nothing was drawn; otherwise whatever is drawn next
    // with g would be squeezed too.
    g->SetScale(1.0f, 1.0f, 0.0f, 0.0f);
}

// Called for each uncrushed plant, but in a cell with a pumpkin just one of them draws the back:
// the main plant if it comes after the pumpkin in render order, else the pumpkin itself. That puts
// the back behind both.
void Plant::DrawPumpkinBack(Kavo::Graphics* g) const {
    // Away from the board there is no cell to search, so a pumpkin draws its own back and other
    // kinds draw none.
    if (seedType == PUMPKINSHELL && !onBoard) {
        if (Reanimation* body = BodyReanim()) body->DrawRenderGroup(g, kPumpkinBackGroup);
        return;
    }
    if (!onBoard || board == nullptr) return;
    const Plant* pumpkin = board->GetPumpkinAt(column, row);
    if (pumpkin == nullptr || pumpkin->NotOnGround()) return;
    const Plant* main = board->GetTopPlantAt(column, row, TopPlant::OnlyNormalPosition);
    // A main plant that is drawn before the pumpkin, or is being grabbed, is treated as absent.
    // With render orders 300 for the plant and 310 for the pumpkin, the pumpkin draws the back.
    if (main != nullptr && (main->renderOrder < pumpkin->renderOrder || main->IsBeingGrabbed())) main = nullptr;
    if (main != this && !(main == nullptr && pumpkin == this)) return;
    Reanimation* back = pumpkin->BodyReanim();
    if (back == nullptr) return;
    // Works on a copy, so the move from this plant's position to the pumpkin's does not carry over
    // to the shadow and body drawn next with g.
    Kavo::Graphics moved(*g);
    moved.mTransX += static_cast<float>(ScaleByArtScale(pumpkin->x - x));
    moved.mTransY += static_cast<float>(ScaleByArtScale(pumpkin->y - y));
    back->DrawRenderGroup(&moved, kPumpkinBackGroup);
}

// The order is the layering: pumpkin back, shadow, body, then held metal. The garden shift applied
// at the start is undone at the end, so a return added in between would leave g displaced for
// later drawing.
void Plant::Draw(Kavo::Graphics* g) {
    float offsetX = 0.0f;
    float offsetY = PlantYOffset(board, this, seedType, column, row);
    float shiftX = 0.0f;
    float shiftY = 0.0f;
    if (InZenGarden(app) && !GardenDialogOpen()) {
        const bool main =
            board != nullptr && board->state.background == static_cast<int32_t>(BackgroundType::Greenhouse);
        shiftX = static_cast<float>(ScaleByResolutionFactor(kGardenShiftX));
        shiftY = static_cast<float>(ScaleByResolutionFactor(main ? kGardenShiftYMain : kGardenShiftYOther));
        g->mTransX += shiftX;
        g->mTransY += shiftY;
    }
    // A crushed plant is drawn by DrawCrushed alone: it gets no shadow, pumpkin back, bob or held
    // metal.
    if (squashed) {
        DrawCrushed(g, offsetX, offsetY);
    } else {
        DrawPumpkinBack(g);
        DrawGroundShadow(g, offsetX, offsetY);
        // The body's own matrix already holds the plant's offset and shake (`PositionReanim`); the bean's bob
        // moves the whole body on top of that.
        float bob = 0.0f;
        if (seedType == INSTANT_COFFEE) {
            const int32_t phase = BobCounter(*this) + kBeanBobRowPhase * row + kBeanBobColumnPhase * column;
            bob = kBeanBobHeight * std::sin(static_cast<float>(phase) * kBeanBobSpeed);
        }
        // Added after the shadow is drawn, so the shadow keeps still while the plant shakes or
        // bobs. Below, just the plain image uses these sums.
        offsetX += shakeX;
        offsetY += shakeY + bob;
        const float layout = static_cast<float>(kLayoutUnit);
        // In I-Zombie the challenge draws the body. If it is missing, the plant falls back to the
        // ordinary drawing.
        if (InIZombiePlay(*this) && board != nullptr && board->challenge != nullptr) {
            board->challenge->IZombieDrawTintedPlant(g, *this);
        } else if (Reanimation* body = BodyReanim()) {
            // The bob is applied to a copy, which keeps it out of the held metal and of the shift
            // undone at the end.
            Kavo::Graphics bodyGraphics(*g);
            bodyGraphics.mTransY += bob * layout;
            body->DrawRenderGroup(&bodyGraphics, kBodyGroup);
        } else if (Kavo::Image* image = DefinitionImage(seedType)) {
            DrawImageScaledF(g, image, offsetX * layout, offsetY * layout, 1.0f, 1.0f);
        }
        // A magnet-shroom's catch is drawn on top by the board while it flies in; once it rests, the plant holds it.
        if (seedType == MAGNETSHROOM && !HasMetalToShow()) DrawHeldMetal(g);
    }
    // Subtracts the stored amounts rather than working them out again, so exactly what was added
    // is removed; both are zero when no shift was made.
    g->mTransX -= shiftX;
    g->mTransY -= shiftY;
}
