/*
 * Keeps a short history of positions and turns it into a textured ribbon. AddPoint feeds the
 * history with the newest point at index 0, Update ages the trail by one per call, and Draw builds
 * two edge vertices per point and joins them into triangles. The definition is looked up anew in
 * each of the three, and without one they do nothing.
 */
#include "game/engine/Trail.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/engine/EffectDefinitionStore.h"
#include "game/engine/ParticleTracks.h"
#include "generated/resources/ResourceCatalogue.h"

namespace {

float Distance(const Kavo::TPoint<float>& a, const Kavo::TPoint<float>& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Lays the channels out as 0xAARRGGBB. They are not masked, so a component outside 0 to 255 would
// spill into its neighbours.
uint32_t PackArgb(const Kavo::Color& c) {
    return static_cast<uint32_t>(c.mAlpha) << 24 | static_cast<uint32_t>(c.mRed) << 16 |
           static_cast<uint32_t>(c.mGreen) << 8 | static_cast<uint32_t>(c.mBlue);
}

}  // namespace

const TrailDefinition* Trail::GetDefinition() const {
    return TrailDefinitionFor(mTrailType);
}

void Trail::AddPoint(float x, float y) {
    const TrailDefinition* definition = GetDefinition();
    if (definition == nullptr) return;
    const Kavo::TPoint<float> point(x, y);
    // The distance is measured from the second point, so the newest slides along until it is far
    // enough away. With a minimum of 10 and points at x = 5, 0, adding 8 gives 8, 0; adding 14
    // then gives 14, 8, 0.
    const bool moveNewest = mNumPoints >= 2 && Distance(mPoints[1], point) <= definition->minPointDistance;
    if (moveNewest) {
        mPoints[0] = point;
        return;
    }
    const int32_t limit = std::min<int32_t>(definition->maxPoints, kMaxPoints);
    mNumPoints = std::min(mNumPoints + 1, limit);
    // Shifts from the old end so that no point is overwritten before it is copied. At the limit
    // the oldest point drops out.
    for (int32_t i = mNumPoints - 1; i > 0; --i) mPoints[static_cast<size_t>(i)] = mPoints[static_cast<size_t>(i - 1)];
    mPoints[0] = point;
}

void Trail::Update() {
    const TrailDefinition* definition = GetDefinition();
    if (mDead || definition == nullptr) return;
    mAge += 1.0f;
    // A duration of 0 means the trail never ages out. With a duration of 3, the third update ends
    // it or, if it loops, starts its age again at 0.
    if (definition->duration == 0 || mAge < static_cast<float>(definition->duration)) return;
    if ((definition->flags & (1u << static_cast<uint32_t>(TrailFlag::Loops))) != 0) {
        mAge = 0.0f;
    } else {
        mDead = true;
    }
}

void Trail::Draw(Kavo::Graphics* g) {
    const TrailDefinition* definition = GetDefinition();
    // Two points are the least that make a strip, and the division by mNumPoints - 1 below needs
    // them too.
    if (definition == nullptr || mNumPoints < 2) return;
    Kavo::Image* image = GetResourceById(definition->imageId);
    if (image == nullptr) return;
    const float life =
        definition->duration > 0 ? std::clamp(mAge / static_cast<float>(definition->duration), 0.0f, 1.0f) : 0.0f;
    const float widthNow = EvaluateParticleTrack(definition->widthOverTime, life, 0.5f, 1.0f);
    const float alphaNow = EvaluateParticleTrack(definition->alphaOverTime, life, 0.5f, 1.0f);

    // Two vertices per point, across the strip; v runs along it from the newest point.
    std::vector<Kavo::TriVertex> edge(static_cast<size_t>(mNumPoints) * 2);
    for (int32_t i = 0; i < mNumPoints; ++i) {
        const float along = static_cast<float>(i) / static_cast<float>(mNumPoints - 1);
        const float width = EvaluateParticleTrack(definition->widthOverLength, along, 0.5f, 1.0f) * widthNow;
        const float alpha =
            std::clamp(EvaluateParticleTrack(definition->alphaOverLength, along, 0.5f, 1.0f) * alphaNow, 0.0f, 1.0f);
        const Kavo::TPoint<float>& here = mPoints[static_cast<size_t>(i)];
        // The direction at a point runs between its two neighbours, which smooths the corners.
        // Clamping the indexes makes the first and last points use themselves as the missing
        // neighbour.
        const Kavo::TPoint<float>& before = mPoints[static_cast<size_t>(std::max(i - 1, 0))];
        const Kavo::TPoint<float>& after = mPoints[static_cast<size_t>(std::min(i + 1, mNumPoints - 1))];
        float dx = after.x - before.x;
        float dy = after.y - before.y;
        const float length = std::hypot(dx, dy);
        // When the neighbours coincide the direction stays zero, so both edge vertices fall on the
        // point and the strip pinches there instead of dividing by zero.
        if (length > 0.0f) {
            dx /= length;
            dy /= length;
        }
        // The normal of the direction, half the width to each side.
        const float nx = -dy * width / 2.0f;
        // For a direction of (1, 0) and a width of 8 the normal is (0, 4), which puts the edges 4
        // above and 4 below the point.
        const float ny = dx * width / 2.0f;
        Kavo::Color color = mColorOverride;
        color.mAlpha = static_cast<int32_t>(static_cast<float>(color.mAlpha) * alpha);
        const uint32_t packed = std::max<uint32_t>(PackArgb(color), 1);  // 0 would mean "no colour of its own"
        Kavo::TriVertex& left = edge[static_cast<size_t>(i) * 2];
        Kavo::TriVertex& right = edge[static_cast<size_t>(i) * 2 + 1];
        left.x = here.x + nx;
        left.y = here.y + ny;
        right.x = here.x - nx;
        right.y = here.y - ny;
        left.u = 0.0f;
        right.u = 1.0f;
        left.v = right.v = along;
        left.color = right.color = packed;
    }
    // Each gap between neighbouring points is a quad of two triangles sharing the edge b to c, so
    // 5 points give 10 vertices and 8 triangles.
    std::vector<Kavo::TriVertexTriangle> triangles(static_cast<size_t>(mNumPoints - 1) * 2);
    for (int32_t i = 0; i + 1 < mNumPoints; ++i) {
        const Kavo::TriVertex& a = edge[static_cast<size_t>(i) * 2];
        const Kavo::TriVertex& b = edge[static_cast<size_t>(i) * 2 + 1];
        const Kavo::TriVertex& c = edge[static_cast<size_t>(i + 1) * 2];
        const Kavo::TriVertex& d = edge[static_cast<size_t>(i + 1) * 2 + 1];
        Kavo::TriVertexTriangle& first = triangles[static_cast<size_t>(i) * 2];
        Kavo::TriVertexTriangle& second = triangles[static_cast<size_t>(i) * 2 + 1];
        first[0] = a;
        first[1] = b;
        first[2] = c;
        second[0] = b;
        second[1] = d;
        second[2] = c;
    }
    g->DrawTrianglesTex(image, triangles.data(), static_cast<int32_t>(triangles.size()), Kavo::Color::White,
                        Kavo::DrawMode::Normal, g->mTransX, g->mTransY, g->mLinearBlend, &g->mClipRect);
}
