// The I-Zombie levels' plants: a dark red shadow up and left of a pink-tinted, slightly skewed body.
#include <array>
#include <cmath>
#include <numbers>

#include "framework/graphics/Graphics.h"
#include "game/app/LayoutConstants.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/Reanimation.h"
#include "game/modes/challenge/Challenge.h"
#include "game/objects/Plant.h"

namespace {

constexpr float kSkewXDegrees = -3.0f;
constexpr float kSkewYDegrees = 5.0f;
constexpr float kScaleX = 0.9f;
constexpr float kScaleY = 1.1f;
constexpr int32_t kLean = 80;  // layout
// The lean divided by 100 and by 20 gives the shift of the picture: with an art scale of 1 that is
// 0.9 * -80 / 100 = -0.72 across and 1.1 * -80 / 20 = -4.4 down, so left and up.
constexpr float kLeanDivisorX = 100.0f;
constexpr float kLeanDivisorY = 20.0f;
constexpr float kShadowShiftX = -1.25f;
constexpr float kShadowShiftY = -1.0f;
constexpr int32_t kPlantFilterEffect = 2;
constexpr int32_t kBodyGroup = 0;
const Kavo::Color kShadowColour(135, 70, 70);
const Kavo::Color kBodyColour(255, 175, 175);

float Radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

// The body must stay first, since the drawing below takes entry 0 for it. Heads a plant doesn't
// have are null, so users test each entry.
std::array<Reanimation*, 4> PlantReanimations(const Plant& plant) {
    return {ReanimationTryGet(plant.bodyReanimId), ReanimationTryGet(plant.headReanimId),
            ReanimationTryGet(plant.head2ReanimId), ReanimationTryGet(plant.head3ReanimId)};
}

}  // namespace

// Builds a scale of 0.9 by 1.1 with its axes turned by slightly different angles, which makes the
// skew, plus a small shift scaled with the art.
KavoMatrix3 Challenge::IZombieTintMatrix() {
    KavoMatrix3 m;
    m.LoadIdentity();
    const float lean = static_cast<float>(ScaleByArtScale(kLean));
    m.m00 = kScaleX * std::cos(Radians(kSkewXDegrees));
    m.m10 = kScaleX * std::sin(Radians(-kSkewXDegrees));
    m.m01 = kScaleY * std::sin(Radians(kSkewYDegrees));
    m.m11 = kScaleY * std::cos(Radians(kSkewYDegrees));
    m.m02 = kScaleX * (0.0f - lean) / kLeanDivisorX;
    m.m12 = kScaleY * (0.0f - lean) / kLeanDivisorY;
    return m;
}

void Challenge::IRivuvoVetPlantFilterEffect(const Plant& plant, int32_t value) {
    for (Reanimation* reanim : PlantReanimations(plant)) {
        if (reanim != nullptr) reanim->mFilterEffect = value;
    }
}

// Draws the body group twice, first as the shadow and then in pink over it. The state both passes
// change on the reanimations outlives this call, so it has to be put back at the end.
void Challenge::IZombieDrawTintedPlant(Kavo::Graphics* g, const Plant& plant) {
    const std::array<Reanimation*, 4> reanims = PlantReanimations(plant);
    Reanimation* body = reanims[0];
    // Leaves before anything is changed, so there is nothing to restore.
    if (body == nullptr) return;
    IRivuvoVetPlantFilterEffect(plant, kPlantFilterEffect);
    const float transX = g->mTransX;
    const float transY = g->mTransY;
    const KavoMatrix3 savedOverlay = body->mOverlayMatrix;
    const KavoMatrix3 tint = IZombieTintMatrix();
    for (Reanimation* reanim : reanims) {
        if (reanim != nullptr) reanim->mOverlayMatrix = reanim->mOverlayMatrix * tint;
    }
    // The reanimations colour their images themselves: the tint goes through their colour override, kept and
    // given back after the two passes.
    std::array<Kavo::Color, 4> savedColours{};
    for (size_t i = 0; i < reanims.size(); ++i) {
        if (reanims[i] != nullptr) savedColours[i] = reanims[i]->mColorOverride;
    }
    // Sets the colour in both places, on the graphics and on each reanimation, so that a pass has
    // one colour throughout.
    const auto paint = [&](const Kavo::Color& colour) {
        g->SetColor(colour);
        for (Reanimation* reanim : reanims) {
            if (reanim != nullptr) reanim->mColorOverride = colour;
        }
    };
    g->SetColorizeImages(true);
    const float factor = static_cast<float>(kResolutionFactor);
    // The shadow's shift is turned into screen units by the resolution factor and undone before
    // the second pass, or the body would be moved with it.
    g->mTransX += kShadowShiftX * factor;
    g->mTransY += kShadowShiftY * factor;
    paint(kShadowColour);
    body->DrawRenderGroup(g, kBodyGroup);
    g->mTransX = transX;
    g->mTransY = transY;
    paint(kBodyColour);
    // The filter is for the shadow pass only; -1 clears it before the body is drawn.
    IRivuvoVetPlantFilterEffect(plant, -1);
    body->DrawRenderGroup(g, kBodyGroup);
    IRivuvoVetPlantFilterEffect(plant, -1);
    g->SetDrawMode(Kavo::DrawMode::Normal);
    g->SetColorizeImages(false);
    for (size_t i = 0; i < reanims.size(); ++i) {
        if (reanims[i] == nullptr) continue;
        reanims[i]->mOverlayMatrix = savedOverlay;
        reanims[i]->mColorOverride = savedColours[i];
    }
}
