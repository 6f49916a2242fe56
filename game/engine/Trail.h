#pragma once

#include <array>
#include <cstdint>

#include "framework/foundation/ValueTypes.h"
#include "game/engine/EffectTypes.h"

namespace Kavo {
class Graphics;
}

struct TrailDefinition;

/// A ribbon behind a moving thing (a projectile): the last points it passed, drawn as one textured strip whose
/// width and alpha follow the definition's tracks along its length and over its life.
class Trail {
public:
    static constexpr int32_t kMaxPoints = 20;

    /// Starts a new point once the newest has moved past the minimum distance from the one before, else moves the
    /// newest.
    void AddPoint(float x, float y);
    void Update();
    void Draw(Kavo::Graphics* g);
    void Die() { mDead = true; }
    const TrailDefinition* GetDefinition() const;

    TrailType mTrailType = TrailType::NONE;
    std::array<Kavo::TPoint<float>, kMaxPoints> mPoints{};  // 0 the newest; screen units
    int32_t mNumPoints = 0;
    float mAge = 0.0f;  // ticks
    Kavo::Color mColorOverride = Kavo::Color::White;
    bool mDead = false;
    bool mOwnerUpdates = false;
    bool mOwnerDraws = false;
    int32_t mRenderOrder = 0;
};
