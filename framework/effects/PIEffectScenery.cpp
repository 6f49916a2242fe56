// Deflectors, forces and blockers: placed in the world every update, bouncing and pushing moving particles, and
// filled or outlined when the layer is drawn.

#include <algorithm>
#include <cmath>

#include "framework/effects/PIEffect.h"
#include "framework/effects/PIEffectMath.h"
#include "framework/foundation/Saturate.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"

namespace Kavo {

using namespace PIMath;

namespace {

// Places deflectors and forces in the world, lets them bounce and push moving records, and draws
// them together with the blockers. RefreshScenery stores the world points in the definitions, and
// Collide, ApplyForces and DrawScenery read them, so it must run first in an update. Collide
// carries out the record's move itself, reflects it off the segments it crosses and then hands it
// to ApplyForces. Blockers take no part in the movement: they are placed and cut into triangles
// only when the layer is drawn.
constexpr float kMinBounce = 0.001f;
constexpr float kForceStrength = 0.085f;
constexpr int32_t kMaxBlockerPoints = 512;
constexpr int32_t kMaxTriangulatedPoints = 100;
constexpr int32_t kMaxBlockerTriangles = 256;
constexpr float kThinDeflector = 1.5f;

const Color kActiveDeflector(255, 0, 0);
const Color kIdleDeflector(64, 0, 0);
const Color kActiveForce(255, 0, 255);
const Color kIdleForce(64, 0, 64);
const Color kActiveBlocker(0, 255, 255);
const Color kIdleBlocker(0, 64, 64);

bool ActiveAt(const PIValueCurve& active, float frame) {
    // Strictly above the threshold, so drawing treats a value of exactly kActiveOn as idle.
    return active.GetLastKeyValueAtOrBefore(frame) > kActiveOn;
}

/// The particle update counts 0.99 itself as active.
bool ActiveForParticles(const PIValueCurve& active, float frame) {
    return !(active.GetLastKeyValueAtOrBefore(frame) < kActiveOn);
}

TPoint<float> Normalized(TPoint<float> v) {
    const float length = static_cast<float>(std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y));
    // A zero vector comes back unchanged instead of being divided by zero. Two equal deflector
    // points therefore get a zero normal, and SegmentsCross then rejects the pair as having no
    // direction.
    if (length == 0.0f) return v;
    return {v.x / length, v.y / length};
}

/// Both segments' parameters within [0, 1]; parallel segments never cross.
bool SegmentsCross(TPoint<float> p1, TPoint<float> p2, TPoint<float> q1, TPoint<float> q2) {
    const TPoint<float> r = Sub(p2, p1);
    const TPoint<float> s = Sub(q2, q1);
    // The cross product of both directions, used to solve p1 + t * r = q1 + u * s. For (0, 0) to
    // (0, 10) against (-5, 5) to (5, 5) it is -100, and t and u both come out as 0.5, so the
    // segments cross.
    const float denominator = r.x * s.y - r.y * s.x;
    // Also catches a segment of zero length, so a record that did not move hits nothing.
    if (denominator == 0.0f) return false;
    const TPoint<float> d = Sub(q1, p1);
    const float t = (d.x * s.y - d.y * s.x) / denominator;
    const float u = (d.x * r.y - d.y * r.x) / denominator;
    return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
}

// Counts the edges to the right of the point; an odd count means inside. Only the first four
// entries are corners, the fifth is the centre and is left out.
bool InsideQuad(const std::array<TPoint<float>, 5>& corners, TPoint<float> p) {
    bool inside = false;
    for (int32_t i = 0, j = 3; i < 4; j = i++) {
        const TPoint<float>& a = corners[i];
        const TPoint<float>& b = corners[j];
        // Each edge includes its lower y and excludes its upper one, so a corner shared by two
        // edges is not counted twice. A horizontal edge fails both halves, which keeps the
        // division below from meeting a zero height.
        if (((a.y <= p.y && p.y < b.y) || (b.y <= p.y && p.y < a.y)) &&
            p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

float Cross(TPoint<float> a, TPoint<float> b, TPoint<float> c) {
    // Twice the signed area of the triangle: the sign tells on which side of the line from a to b
    // the point c lies, and 0 means all three are in line.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

}  // namespace

/// Ear clipping of a simple polygon; the triangles written before a failure stay.
int32_t TriangulatePolygon(const std::vector<TPoint<float>>& points, int32_t maxTriangles,
                           std::vector<std::array<TPoint<float>, 3>>& triangles) {
    triangles.clear();
    const auto n = static_cast<int32_t>(points.size());
    // A polygon above the limit gives no triangles at all; it is not cut down to its first 100
    // points.
    if (n > kMaxTriangulatedPoints || n < 3) return 0;
    float area = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        const TPoint<float>& a = points[i];
        const TPoint<float>& b = points[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    // The sum is twice the signed area, so its sign gives the direction in which the points run.
    // The tests below compare against it, which lets polygons of either direction through.
    const bool winding = area < 0.0f;
    auto side = [&](int32_t a, int32_t b, int32_t c) { return Cross(points[a], points[b], points[c]) < 0.0f; };
    std::vector<int32_t> remaining(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) remaining[i] = i;
    while (remaining.size() > 3) {
        const auto m = static_cast<int32_t>(remaining.size());
        int32_t best = -1;
        float bestDistance = 0.0f;
        for (int32_t k = 0; k < m; ++k) {
            const int32_t p = remaining[(k + m - 1) % m];
            const int32_t i = remaining[k];
            const int32_t q = remaining[(k + 1) % m];
            // The corner has to bend the same way as the polygon runs; a corner that bends inwards
            // cannot be cut off.
            if (side(p, i, q) != winding) continue;
            bool ear = true;
            for (int32_t other : remaining) {
                if (other == p || other == i || other == q) continue;
                // The triangle's edges are walked backwards here, so a point inside lies on the
                // side opposite to the winding for all three. One such point means the cut would
                // cover a part outside the polygon.
                if (side(i, p, other) != winding && side(p, q, other) != winding && side(q, i, other) != winding) {
                    ear = false;
                    break;
                }
            }
            if (!ear) continue;
            const TPoint<float> d = Sub(points[p], points[q]);
            const float distance = d.x * d.x + d.y * d.y;
            // Among the possible ears the one with the shortest cut wins, and on a tie the first
            // one found stays.
            if (best < 0 || distance < bestDistance) {
                best = k;
                bestDistance = distance;
            }
        }
        // Without an ear, as can happen when the outline crosses itself, the loop would never
        // shrink the polygon, so it stops with what it has.
        if (best < 0 || static_cast<int32_t>(triangles.size()) >= maxTriangles) {
            return static_cast<int32_t>(triangles.size());
        }
        const int32_t p = remaining[(best + m - 1) % m];
        const int32_t q = remaining[(best + 1) % m];
        triangles.push_back({points[p], points[remaining[best]], points[q]});
        // Dropping the ear's tip leaves a polygon with one corner fewer. A square loses one corner
        // here and its last three points form the second triangle, so n points give n - 2
        // triangles.
        remaining.erase(remaining.begin() + best);
    }
    if (static_cast<int32_t>(triangles.size()) < maxTriangles) {
        triangles.push_back({points[remaining[0]], points[remaining[1]], points[remaining[2]]});
    }
    return static_cast<int32_t>(triangles.size());
}

void PIEffect::RefreshScenery(PILayer& layer) {
    PILayerDef& def = *layer.mDef;
    const float frame = mCurrentFrame;
    const TPoint<float> offset = def.mOffset.GetPoint(frame);
    const float layerAngle = def.mAngle.GetValue(frame);
    // The order of the steps matters: own turn, own position, layer offset, layer turn, and the
    // effect's draw transform last. DrawScenery follows the same order for blockers, and a change
    // in one place has to be made in the other.
    auto place = [&](KavoTransform2D& m, PIPointCurve& position, PIValueCurve& angle) {
        const float turn = angle.GetValue(frame);
        if (turn != 0.0f) RotateDeg(m, turn);
        const TPoint<float> at = position.GetPoint(frame);
        m.Translate(at.x, at.y);
        m.Translate(offset.x, offset.y);
        if (layerAngle != 0.0f) RotateDeg(m, layerAngle);
        const KavoMatrix3 placed = static_cast<const KavoMatrix3&>(mDrawTransform) * m;
        return placed;
    };
    for (PIDeflectorDef& deflector : def.mDeflectors) {
        KavoTransform2D m;
        const KavoMatrix3 placed = place(m, deflector.mPosition, deflector.mAngle);
        // Keeps one world point per defined point, so the segments can be walked by index alone.
        deflector.mWorldPoints.resize(deflector.mPoints.size());
        for (size_t i = 0; i < deflector.mPoints.size(); ++i) {
            deflector.mWorldPoints[i] = Apply(placed, deflector.mPoints[i].GetPoint(frame));
        }
    }
    for (PIForceDef& force : def.mForces) {
        KavoTransform2D m;
        // The corners below span -1 to 1, so half the size is the right scale: a width of 40
        // reaches from -20 to 20.
        m.Scale(force.mWidth.GetValue(frame) / 2.0f, force.mHeight.GetValue(frame) / 2.0f);
        const KavoMatrix3 placed = place(m, force.mPosition, force.mAngle);
        // The fifth point is the centre, which DrawScenery uses to place the direction arrow.
        constexpr TPoint<float> kCorners[5] = {
            {-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}, {0.0f, 0.0f}};
        for (size_t i = 0; i < 5; ++i) force.mWorldPoints[i] = Apply(placed, kCorners[i]);
    }
}

void PIEffect::RebuildMatrix(PILayer& layer, PIEmitter& emitter, PIEmitterType& type, PIParticleType* particleType,
                             PIParticleGroup& group, PIParticle& record) {
    // Refreshes record.mMatrix after the position has changed; its tx and ty are what Collide and
    // ApplyForces take as the record's location.
    CalcParticleMatrix(layer, emitter, type, particleType, group, record);
}

// Adds the step to the record's position in every case, so the caller must not add it as well. On
// a hit it also replaces the velocity.
void PIEffect::Collide(PILayer& layer, PIEmitter& emitter, PIEmitterType& type, PIParticleType* particleType,
                       PIParticleGroup& group, TPoint<float> step, PIParticle& record, bool fullUpdate,
                       bool livedBefore) {
    PILayerDef& def = *layer.mDef;
    PIEmitterDef& emitterDef = *emitter.mDef;
    const float frame = mCurrentFrame;
    // A record is deflected from its second update on, once its matrix holds a point before the move.
    const bool deflect = !def.mDeflectors.empty() && livedBefore;
    if (!deflect) {
        record.mPosition = Add(record.mPosition, step);
        // ApplyForces tests the point in the matrix, which has to match the new position. Without
        // forces nothing here reads it, and the work is saved.
        if (!def.mForces.empty()) RebuildMatrix(layer, emitter, type, particleType, group, record);
        ApplyForces(layer, record);
        return;
    }
    // Must be read before RebuildMatrix, which overwrites the only copy of the old location.
    const TPoint<float> before{record.mMatrix.tx, record.mMatrix.ty};
    const TPoint<float> remembered = record.mPosition;
    record.mPosition = Add(record.mPosition, step);
    RebuildMatrix(layer, emitter, type, particleType, group, record);
    TPoint<float> after{record.mMatrix.tx, record.mMatrix.ty};
    // The deflectors' world points contain the draw transform's shift. It is subtracted from them
    // below so that they can be compared with the matrix locations.
    const TPoint<float> drawShift{mDrawTransform.m02, mDrawTransform.m12};
    const bool owned = group.mOwnedByChildEmitter;
    for (PIDeflectorDef& deflector : def.mDeflectors) {
        if (!ActiveForParticles(deflector.mActive, frame)) continue;
        // Starts at the second point and does not join the last to the first: a deflector is an
        // open line, and one with a single point stops nothing.
        for (size_t i = 1; i < deflector.mWorldPoints.size(); ++i) {
            const TPoint<float> a = Sub(deflector.mWorldPoints[i - 1], drawShift);
            const TPoint<float> b = Sub(deflector.mWorldPoints[i], drawShift);
            const TPoint<float> direction = Normalized(Sub(b, a));
            // The segment's direction turned by a quarter: (1, 0) gives (0, 1).
            const TPoint<float> n{-direction.y, direction.x};
            // The line is moved along its normal by the thickness times the record's own jitter,
            // so records meet a thick deflector at different depths.
            const TPoint<float> shift = Mul(n, deflector.mThickness * record.mJitter);
            if (!SegmentsCross(before, after, Add(a, shift), Add(b, shift))) continue;
            // Drawn only after a crossing is found, so misses use up no random numbers. A failed
            // draw lets the record through this segment, while later ones are still tested.
            if (!(RandomUnit() <= deflector.mChance)) continue;
            const float fraction =
                fullUpdate ? record.mLifeFraction : static_cast<float>(static_cast<double>(record.mAge) / kFullLife);
            // A null particle type means that the record is a child emitter, whose bounce comes
            // from the emitter type's curves instead.
            const float overLife = particleType != nullptr
                                       ? particleType->Curve(ParticleCurve::BounceOverLife).GetValue(fraction, 0.0f)
                                       : type.Curve(EmitterTypeCurve::BounceOverLife).GetValue(fraction, 1.0f);
            const float curve = particleType != nullptr ? particleType->Curve(ParticleCurve::Bounce).GetValue(frame)
                                                        : type.Curve(EmitterTypeCurve::ChildBounce).GetValue(frame);
            // All factors are multiplied, so a zero in any of them takes the bounce away.
            const float bounce = deflector.mBounce *
                                 ScaleCurve(emitterDef, type, owned, EmitterCurve::Bounce).GetValue(frame) * overLife *
                                 (curve + record.mBounceVar);
            const float along = step.x * n.x + step.y * n.y;
            // Mirrors the step at the line: step (3, 4) with normal (0, 1) has 4 along the normal
            // and becomes (3, -4). The normal enters twice, so it does not matter which way it
            // points.
            TPoint<float> r = Sub(step, Mul(n, 2.0f * along));
            // Measures how steep the reflected step is, limited to 1. For (3, -4) it is 1, and a
            // bounce of 0.25 halves y to -2; for (4, -1) it is 0.25, and y is only scaled by
            // 0.875. If x is 0 and y is not, the quotient is infinite and the limit applies.
            const float g = std::min(1.0f, std::fabs(r.y / r.x));
            r.y *= (1.0f - g) + g * std::sqrt(bounce);
            // Velocity is 100 times the step, so a reflected step of (3, -2) is stored as (300,
            // -200).
            record.mVelocity = Mul(r, 100.0f);
            // Going back to the position before the move keeps the record from ending up behind
            // the line. With almost no bounce it stays where the step took it.
            if (bounce > kMinBounce) record.mPosition = remembered;
            RebuildMatrix(layer, emitter, type, particleType, group, record);
            // The remaining segments are tested against the path to where the record stands now,
            // not to the point it would have reached.
            after = {record.mMatrix.tx, record.mMatrix.ty};
        }
    }
    ApplyForces(layer, record);
}

// Adds the push of every active force whose quad holds the record, so overlapping forces add up.
// Only the velocity changes; the position is left alone.
void PIEffect::ApplyForces(PILayer& layer, PIParticle& record) {
    const float frame = mCurrentFrame;
    const TPoint<float> at{record.mMatrix.tx, record.mMatrix.ty};
    const auto rate = static_cast<float>(mFrameRate);
    for (PIForceDef& force : layer.mDef->mForces) {
        if (!ActiveForParticles(force.mActive, frame)) continue;
        if (!InsideQuad(force.mWorldPoints, at)) continue;
        // The force's own turn is added to its direction. A total of 90 degrees gives a push of
        // (0, -1) before scaling.
        const float angle =
            -(force.mDirection.GetValue(frame) * kDegToRad) + -(force.mAngle.GetValue(frame) * kDegToRad);
        // At frame rate 100 both rate factors are 1, so a strength of 2 gives 0.17 and adds 17 to
        // the velocity. At frame rate 50 they are 0.5 and 0.8, which leaves 0.068 for the same
        // strength.
        const float s =
            kForceStrength * rate / 100.0f * (1.0f + (rate - 100.0f) * 0.004f) * force.mStrength.GetValue(frame);
        record.mVelocity = Add(record.mVelocity, {std::cos(angle) * s * 100.0f, std::sin(angle) * s * 100.0f});
    }
}

void PIEffect::DrawScenery(Graphics& g, PILayer& layer) {
    PILayerDef& def = *layer.mDef;
    const float frame = mCurrentFrame;
    const TPoint<float> offset = def.mOffset.GetPoint(frame);
    const float layerAngle = def.mAngle.GetValue(frame);
    std::vector<std::array<TPoint<float>, 3>> triangles;
    for (PIBlockerDef& blocker : def.mBlockers) {
        const bool active = ActiveAt(blocker.mActive, frame);
        // With debug drawing on, an idle blocker still gets its outline, but the fill below is
        // kept for active ones.
        if (!active && !mDebugDraw) continue;
        KavoTransform2D m;
        const float turn = blocker.mAngle.GetValue(frame);
        if (turn != 0.0f) RotateDeg(m, turn);
        const TPoint<float> at = blocker.mPosition.GetPoint(frame);
        m.m02 += at.x + offset.x;
        m.m12 += at.y + offset.y;
        if (layerAngle != 0.0f) RotateDeg(m, layerAngle);
        const KavoMatrix3 placed = static_cast<const KavoMatrix3&>(mDrawTransform) * m;
        // Points beyond the limit are dropped, and the outline then closes from the last one kept.
        const size_t n = std::min<size_t>(kMaxBlockerPoints, blocker.mPoints.size());
        std::vector<TPoint<float>> points(n);
        for (size_t i = 0; i < n; ++i) points[i] = Apply(placed, blocker.mPoints[i].GetPoint(frame));
        // The vector is emptied by the call, so nothing from the previous blocker is left in it.
        TriangulatePolygon(points, kMaxBlockerTriangles, triangles);
        if (active) {
            Image* sample = layer.mSampleImage;
            for (const auto& triangle : triangles) {
                // The size test also protects the divisions below from a zero width or height.
                if (sample != nullptr && sample->GetWidth() > 0 && sample->GetHeight() > 0) {
                    g.SetColor(Color(255, 255, 255, 255));
                    TriVertex v[3];
                    for (int32_t k = 0; k < 3; ++k) {
                        v[k].x = triangle[k].x;
                        v[k].y = triangle[k].y;
                        // The texture position follows from the place on screen, so the blocker
                        // shows the part of the image that belongs there. With x at 40, an offset
                        // of 10 and a width of 200, u is 0.25.
                        v[k].u = (triangle[k].x + static_cast<float>(layer.mSampleOffset.x)) /
                                 static_cast<float>(sample->GetWidth());
                        v[k].v = (triangle[k].y + static_cast<float>(layer.mSampleOffset.y)) /
                                 static_cast<float>(sample->GetHeight());
                    }
                    g.DrawTriangleTex(sample, v[0], v[1], v[2]);
                } else {
                    // Without a usable sample image the blocker is filled with the plain
                    // background colour.
                    g.SetColor(mBackgroundColor);
                    TPoint<int32_t> corners[3];
                    for (int32_t k = 0; k < 3; ++k) {
                        corners[k] = {SaturatingToInt(triangle[k].x), SaturatingToInt(triangle[k].y)};
                    }
                    g.PolyFill(corners, 3, true);
                }
            }
        }
        if (mDebugDraw && n > 0) {
            g.SetColor(active ? kActiveBlocker : kIdleBlocker);
            for (size_t i = 0; i < n; ++i) {
                const TPoint<float>& a = points[i];
                const TPoint<float>& b = points[(i + 1) % n];
                g.DrawLine(SaturatingToInt(a.x), SaturatingToInt(a.y), SaturatingToInt(b.x), SaturatingToInt(b.y));
            }
        }
    }
    auto line = [&](TPoint<float> a, TPoint<float> b) {
        g.DrawLine(SaturatingToInt(a.x), SaturatingToInt(a.y), SaturatingToInt(b.x), SaturatingToInt(b.y));
    };
    for (PIDeflectorDef& deflector : def.mDeflectors) {
        const bool active = ActiveAt(deflector.mActive, frame);
        // Outside debug drawing a deflector must be both active and marked as shown; debug drawing
        // shows it in either state.
        if (!((deflector.mShown && active) || mDebugDraw)) continue;
        g.SetColor(active ? kActiveDeflector : kIdleDeflector);
        for (size_t i = 1; i < deflector.mWorldPoints.size(); ++i) {
            const TPoint<float> a = deflector.mWorldPoints[i - 1];
            const TPoint<float> b = deflector.mWorldPoints[i];
            if (deflector.mThickness <= kThinDeflector) {
                line(a, b);
                continue;
            }
            const TPoint<float> direction = Normalized(Sub(b, a));
            // The outline reaches the full thickness to each side, so a thickness of 3 draws a box
            // 6 wide.
            const TPoint<float> n = Mul(TPoint<float>{-direction.y, direction.x}, deflector.mThickness);
            line(Add(a, n), Add(b, n));
            line(Add(b, n), Sub(b, n));
            line(Sub(b, n), Sub(a, n));
            line(Sub(a, n), Add(a, n));
        }
    }
    for (PIForceDef& force : def.mForces) {
        const bool active = ActiveAt(force.mActive, frame);
        if (!((force.mShown && active) || mDebugDraw)) continue;
        g.SetColor(active ? kActiveForce : kIdleForce);
        // The modulo by 4 closes the quad and keeps the centre point out of the outline.
        for (int32_t i = 0; i < 4; ++i) line(force.mWorldPoints[i], force.mWorldPoints[(i + 1) % 4]);
        // The same angle as in ApplyForces; the two must stay alike for the arrow to match the
        // push.
        const float push =
            -(force.mDirection.GetValue(frame) * kDegToRad) + -(force.mAngle.GetValue(frame) * kDegToRad);
        KavoTransform arrow;
        arrow.RotateRad(-push);
        const KavoTransform2D& m = arrow.GetMatrix();
        constexpr TPoint<float> kArrow[3] = {{5.0f, 0.0f}, {-5.0f, -10.0f}, {-5.0f, 10.0f}};
        TPoint<float> tips[3];
        // The arrow is turned around its own origin first and moved to the quad's centre
        // afterwards, so its size does not depend on the size of the force.
        for (int32_t k = 0; k < 3; ++k) tips[k] = Add(Apply(m, kArrow[k]), force.mWorldPoints[4]);
        for (int32_t k = 0; k < 3; ++k) line(tips[k], tips[(k + 1) % 3]);
    }
}

}  // namespace Kavo
