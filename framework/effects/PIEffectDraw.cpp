// Drawing: every record of a particle group becomes one textured quad, batched for atlas effects on a 3D device or
// handed to the drawing context two triangles at a time.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <immintrin.h>
#define KAVO_WALK_HAS_AVX 1
#else
#define KAVO_WALK_HAS_AVX 0
#endif

#include "framework/effects/PIEffect.h"
#include "framework/effects/PIEffectMath.h"
#include "framework/foundation/Saturate.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/RenderDevice3D.h"

namespace Kavo {

using namespace PIMath;

TriangleBatch PIEffectBatch;

namespace {

constexpr float kMinQuadSide = 1.5f;  // pixels: a particle never shrinks to nothing

enum class DrawPath { General, Following, Moving, Plain };

}  // namespace

// ---- Matrices
// ---------------------------------------------------------------------------------------------------------

void PIMatrix::Rotate(float angle) {
    const float s = std::sin(angle);
    const float k = std::cos(angle);
    auto turn = [&](float& x, float& y) {
        const float nx = x * k - y * s;
        const float ny = x * s + y * k;
        x = nx;
        y = ny;
    };
    turn(a, b);
    turn(c, d);
    turn(tx, ty);
}

void PIMatrix::Scale(float sx, float sy) {
    a *= sx;
    c *= sx;
    tx *= sx;
    b *= sy;
    d *= sy;
    ty *= sy;
}

void PIMatrix::Multiply(const PIMatrix& n) {
    const PIMatrix m = *this;
    a = m.a * n.a + m.b * n.c;
    b = m.a * n.b + m.b * n.d;
    c = m.c * n.a + m.d * n.c;
    d = m.c * n.b + m.d * n.d;
    tx = m.tx * n.a + m.ty * n.c + n.tx;
    ty = m.tx * n.b + m.ty * n.d + n.ty;
}

namespace {

/// BlendColors with its 8-bit weight already made.
inline uint32_t BlendWeighted(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t redBlue = (((a & 0xFF00FFu) * (256u - w) + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    const uint32_t green = (((a & 0xFF00u) * (256u - w) + (b & 0xFF00u) * w) >> 8) & 0xFF00u;
    return (a & 0xFF000000u) | redBlue | green;
}

}  // namespace

uint32_t PIEffect::BlendColors(uint32_t a, uint32_t b, float t) {
    return BlendWeighted(a, b, SaturatingToUInt(t * 256.0f));
}

namespace {

/// Half-extents, turn and zoom of a record's quad, placed at q with the cel's pivot.
void FillQuadMatrix(PIMatrix& m, const PITextureCel& cel, float w, float h, float angle, float zoom, TPoint<float> q) {
    // Most particles never turn: sin 0 and cos 0 are exact, so the two calls are only made for those that do.
    const float s = angle == 0.0f ? 0.0f : std::sin(angle);
    const float k = angle == 0.0f ? 1.0f : std::cos(angle);
    m.a = k * w * zoom;
    m.b = s * w * zoom;
    m.c = -s * h * zoom;
    m.d = k * h * zoom;
    m.tx = (q.x + cel.mPivotOffsetX * w) * zoom;
    m.ty = (q.y + cel.mPivotOffsetY * h) * zoom;
}

const PITextureCel* CelOf(PIParticleType& type, const PIParticle& record) {
    const auto count = static_cast<int32_t>(type.mCels.size());
    if (count == 0) return nullptr;
    const int32_t index = record.mCelIndex;
    return &type.mCels[index >= 0 && index < count ? index : Wrap(index, count)];
}

/// Stands in for a type without cels (its texture failed to load), so that the matrix is still whole.
const PITextureCel kNoCel;

}  // namespace

void PIEffect::CalcParticleMatrix(PILayer& layer, PIEmitter& emitter, PIEmitterType& type, PIParticleType* particleType,
                                  PIParticleGroup& group, PIParticle& record) {
    PIEmitterDef& def = *emitter.mDef;
    const float frame = mCurrentFrame;
    const bool owned = group.mOwnedByChildEmitter;
    PIMatrix& m = record.mMatrix;
    TPoint<float> base = record.mSpawnPoint;
    if (particleType == nullptr) {
        m.LoadIdentity();
        if (record.mRotation != 0.0f) m.Rotate(record.mRotation);
        m.Translate(record.mPosition.x, record.mPosition.y);
        if (record.mZoom != 1.0f) m.Scale(record.mZoom, record.mZoom);
    } else {
        PIParticleType& p = *particleType;
        const PIOverLifeTable::Row& row = p.mOverLife->mRows[RowOf(record.mAge)];
        const PITextureCel* cel = CelOf(p, record);
        record.mCel = cel;
        if (p.mAttached) {
            record.mSizeX = ScaleCurve(def, type, owned, EmitterCurve::Size).GetValue(frame) *
                            (p.Curve(ParticleCurve::Size).GetValue(frame) + record.mSizeXVar);
            record.mSizeY = ScaleCurve(def, type, owned, EmitterCurve::SizeY).GetValue(frame) *
                            (p.Curve(ParticleCurve::SizeY).GetValue(frame) + record.mSizeYVar);
        }
        const PITextureCel& k = cel != nullptr ? *cel : kNoCel;
        const float w = std::max(row.mSizeX * record.mSizeX, kMinQuadSide) * k.mWidthRatio;
        const float h = std::max(row.mSizeY * record.mSizeY, kMinQuadSide) * k.mHeightRatio;
        PIMatrix turn;
        if (p.mTurnsWithEmitter) {
            if (def.mCurrentAngle != 0.0f) turn.Rotate(def.mCurrentAngle);
            if (record.mParent != nullptr && record.mParent->mRotation != 0.0f) turn.Rotate(-record.mParent->mRotation);
        }
        float angle = record.mRotation;
        if (p.mFollowsEmitter) {
            angle += (record.mParent != nullptr ? record.mParent->mRotation - record.mAngleBase : def.mCurrentAngle) *
                     p.mFollowAmount;
        }
        if (p.mAttached && (!p.mKeepsAlignment || p.mFollowsEmitter)) angle += def.mCurrentAngle;
        if (p.mAttached) {
            const float zoom = owned ? type.Curve(EmitterTypeCurve::Zoom).GetValue(frame, 0.0f)
                                     : def.Curve(EmitterCurve::Zoom).GetValue(frame, 0.0f);
            record.mZoom = zoom * type.Curve(EmitterTypeCurve::Zoom).GetValue(frame, 1.0f);
        }
        TPoint<float> q = record.mPosition;
        if (p.mFollowsEmitter) {
            PIMatrix around;
            around.Rotate(record.mAngleBase);
            const TPoint<float> turned = turn.TransformPoint(around.TransformPoint(q));
            q = Add(Mul(q, 1.0f - p.mFollowAmount), Mul(turned, p.mFollowAmount));
        }
        FillQuadMatrix(m, k, w, h, angle, record.mZoom, q);
        const bool placed = !owned;
        if (p.mAttached) {
            base = Add(turn.TransformPoint(record.mSpawnOffset), GetEmitterPosition(emitter, placed));
        } else if (p.mFollowsEmitter) {
            TPoint<float> target;
            if (record.mParent == nullptr) {
                target = Add(turn.TransformPoint(record.mSpawnOffset), GetEmitterPosition(emitter, placed));
            } else {
                const PIChildEmitter& parent = *record.mParent;
                target = Add(Add(parent.mBasePoint, parent.mSpawnOffset), parent.mPosition);
            }
            base = Add(Mul(record.mSpawnPoint, 1.0f - p.mFollowAmount), Mul(target, p.mFollowAmount));
        }
    }
    record.mBasePoint = base;
    m.Translate(base.x + layer.mPosition.x, base.y + layer.mPosition.y);
    if (layer.mAngle != 0.0f) m.Rotate(layer.mAngle);
}

void PIEffect::CalcSimpleParticleMatrix(PILayer& layer, PIEmitter& /*emitter*/, PIEmitterType& /*type*/,
                                        PIParticleType& particleType, PIParticleGroup& /*group*/, PIParticle& record,
                                        float fx, float fy) {
    const PITextureCel* cel = CelOf(particleType, record);
    record.mCel = cel;
    const PITextureCel& k = cel != nullptr ? *cel : kNoCel;
    const float w = std::max(fx * record.mSizeX, kMinQuadSide) * k.mWidthRatio;
    const float h = std::max(fy * record.mSizeY, kMinQuadSide) * k.mHeightRatio;
    PIMatrix& m = record.mMatrix;
    FillQuadMatrix(m, k, w, h, record.mRotation, record.mZoom, record.mPosition);
    m.Translate(record.mSpawnPoint.x + layer.mPosition.x, record.mSpawnPoint.y + layer.mPosition.y);
    if (layer.mAngle != 0.0f) m.Rotate(layer.mAngle);
}

// ---- The batch
// --------------------------------------------------------------------------------------------------------

void TriangleBatch::Begin(Graphics& g) {
    Flush();
    // The device adds half a pixel to pre-transformed vertices; the batch takes it off again.
    mOffsetX = g.mTransX - 0.5f;
    mOffsetY = g.mTransY - 0.5f;
    mGraphics3D = g.Get3D();
    mDevice = mGraphics3D != nullptr ? mGraphics3D->GetRenderDevice3D() : nullptr;
    mDrawMode = 0;
}

TriVertex* TriangleBatch::Reserve(Image* texture, int32_t drawMode, int32_t n) {
    if (drawMode != mDrawMode || texture != mTexture || mCount + n >= kMaxVertices) {
        Flush();
        mDrawMode = drawMode;
        mTexture = texture;
    }
    TriVertex* vertices = &mVertices[mCount];
    mCount += n;
    return vertices;
}

void TriangleBatch::AddQuad(Image* texture, int32_t drawMode, const TriVertex& v1, const TriVertex& v2,
                            const TriVertex& v3, const TriVertex& v4) {
    if (drawMode != mDrawMode || texture != mTexture || mCount >= kQuadFlushAt) {
        Flush();
        mDrawMode = drawMode;
        mTexture = texture;
    }
    TriVertex* out = &mVertices[mCount];
    out[0] = v1;
    out[1] = v2;
    out[2] = v3;
    out[3] = v3;
    out[4] = v2;
    out[5] = v4;
    mCount += 6;
}

void TriangleBatch::Flush() {
    if (mCount == 0) return;
    if (mDevice != nullptr) {
        const Color white(255, 255, 255, 255);
        if (mGraphics3D != nullptr) mGraphics3D->Activate();
        mDevice->SetTexture(0, mTexture);
        mDevice->DrawPrimitive(VertexFormat::kTransformedVertex, PrimitiveType::TriangleList, mVertices, mCount / 3,
                               &white, static_cast<DrawMode>(mDrawMode), mOffsetX, mOffsetY, true, false);
    }
    mCount = 0;
}

// ---- Drawing an effect --------------------------------------------------------------------------------------------

void PIEffect::Draw(Graphics& g) {
    const Color kept = mColor;
    g.SetColor(mColor);
    mColor = g.GetFinalColor();
    PIEffectBatch.Begin(g);
    mRotated = mDrawTransform.m01 != 0.0f || mDrawTransform.m10 != 0.0f;
    if (!mRotated) {
        PIEffectBatch.mOffsetX += mDrawTransform.m02;
        PIEffectBatch.mOffsetY += mDrawTransform.m12;
    }
    for (PILayer& layer : mLayers) {
        if (layer.mVisible) DrawLayer(g, layer);
    }
    if (mDebugDraw) {
        g.PushState();
        g.SetColor(Color(0, 0, 0, 255));
        g.FillRect(-4, -4, 8, 8);
        g.SetColor(Color(255, 255, 255, 255));
        g.FillRect(-3, -3, 6, 6);
        g.PopState();
    }
    PIEffectBatch.Flush();
    if (!mRotated) {
        PIEffectBatch.mOffsetX -= mDrawTransform.m02;
        PIEffectBatch.mOffsetY -= mDrawTransform.m12;
    }
    mColor = kept;
}

void PIEffect::DrawLayer(Graphics& g, PILayer& layer) {
    g.PushState();
    g.SetColorizeImages(true);
    // A context without a 3D interface (a memory image's) has no device to batch for.
    const bool batched = !mClip && PIBatchDrawEnabled && mDef->mUsesAtlas && g.Is3D() && g.Get3D() != nullptr;
    auto draw = [&](PIEmitter& emitter, PIParticleGroup& group, bool firstPass) {
        if (batched) {
            DrawGroupBatched(g, layer, emitter, group, firstPass);
        } else {
            DrawGroup(g, layer, emitter, group, firstPass);
        }
    };
    for (PIEmitter& emitter : layer.mEmitters) {
        if (!emitter.mEnabled) continue;
        for (const bool firstPass : {true, false}) {
            WriteEmitterValues(emitter);
            if (emitter.mDef->mSuperEmitter) {
                for (PIParticle* record = emitter.mChildGroup.mHead; record != nullptr; record = record->mNext) {
                    auto* child = static_cast<PIChildEmitter*>(record);
                    draw(emitter, child->mGroup, firstPass);
                    if (!firstPass && mDebugDraw) {
                        g.SetDrawMode(DrawMode::Normal);
                        const float x = child->mMatrix.tx;
                        const float y = child->mMatrix.ty;
                        g.SetColor(Color(0, 0, 0, 255));
                        g.DrawRect(SaturatingToInt(x - 3.0f), SaturatingToInt(y - 3.0f), 3, 3);
                        g.SetColor(Color(255, 255, 255, 255));
                        g.DrawRect(SaturatingToInt(x - 2.0f), SaturatingToInt(y - 2.0f), 3, 3);
                    }
                }
            } else {
                draw(emitter, emitter.mGroup, firstPass);
            }
        }
    }
    g.SetDrawMode(DrawMode::Normal);
    DrawScenery(g, layer);
    g.PopState();
}

void PIEffect::DrawGroup(Graphics& g, PILayer& layer, PIEmitter& emitter, PIParticleGroup& group, bool firstPass) {
    DrawGroupQuads(g, layer, emitter, group, firstPass, false);
}

void PIEffect::DrawGroupBatched(Graphics& g, PILayer& layer, PIEmitter& emitter, PIParticleGroup& group,
                                bool firstPass) {
    DrawGroupQuads(g, layer, emitter, group, firstPass, true);
}

/// What every record of one group draw shares: the modulation colour, the draw transform and the tint.
struct PIGroupDrawSetup {
    int32_t m[4] = {255, 255, 255, 255};
    bool tinted = false;
    PIMatrix x;
    float tint = 0.0f;
    float ups = 100.0f;
};

namespace {

/// The colour c after the visibility and the modulation; shown is false when its alpha ends at 0.
inline uint32_t FinishColor(uint32_t c, const PIGroupDrawSetup& setup, int32_t visibility, bool& shown) {
    const uint32_t alpha = (static_cast<uint32_t>(visibility) * (c >> 24) >> 8) & 0xFFu;
    shown = alpha != 0;
    if (!setup.tinted) [[likely]] {
        return (alpha << 24) | (c & 0xFFFFFFu);
    }
    uint32_t red = (c >> 16) & 0xFF;
    uint32_t green = (c >> 8) & 0xFF;
    uint32_t blue = c & 0xFF;
    red = (static_cast<uint32_t>(setup.m[0] + 1) * red) >> 8;
    green = (static_cast<uint32_t>(setup.m[1] + 1) * green) >> 8;
    blue = (static_cast<uint32_t>(setup.m[2] + 1) * blue) >> 8;
    return (alpha << 24) | (red << 16) | (green << 8) | blue;
}

/// Maps a record's matrix by the draw transform: the whole transform when it turns, else only its scale (the
/// translation is in the batch offset). A scale of 1 leaves every value as it is, so it is not multiplied.
inline void MapMatrix(PIMatrix& m, const PIMatrix& x, bool rotated) {
    if (rotated) {
        m.Multiply(x);
    } else if (x.a != 1.0f || x.d != 1.0f) {
        m.Scale(x.a, x.d);
    }
}

inline void PutVertex(TriVertex& v, float x, float y, uint32_t c, float u, float t) {
    v.x = x;
    v.y = y;
    v.z = 0.0f;
    v.w = 1.0f;
    v.color = c;
    v.spare = 0;
    v.u = u;
    v.v = t;
}

/// The quad of a mapped matrix and its cel: corner 1 (tx - a - c, ty - b - d) at the cel's left and top, corner 2
/// (+a -c) at its right and top, corner 3 (-a +c) at left and bottom, corner 4 (+a +c) at right and bottom. The
/// order array names the corner of each vertex written.
template <size_t N>
inline void WriteQuad(TriVertex* out, const int32_t (&order)[N], const PIMatrix& q, const PITextureCel& k, uint32_t c) {
    const float x[4] = {q.tx - q.a - q.c, q.tx + q.a - q.c, q.tx - q.a + q.c, q.tx + q.a + q.c};
    const float y[4] = {q.ty - q.b - q.d, q.ty + q.b - q.d, q.ty - q.b + q.d, q.ty + q.b + q.d};
    const float u[4] = {k.mLeft, k.mRight, k.mLeft, k.mRight};
    const float v[4] = {k.mTop, k.mTop, k.mBottom, k.mBottom};
    for (size_t i = 0; i < N; ++i) {
        const int32_t n = order[i];
        PutVertex(out[i], x[n], y[n], c, u[n], v[n]);
    }
}

constexpr int32_t kContextOrder[6] = {0, 1, 2, 1, 2, 3};  // the context's 1-2-3 and 2-3-4

#if defined(__SSE2__)
/// The second halves of a cel's four corners, (colour, 0, u, v) with the colour left 0: a quad only adds its colour.
struct PICelHalves {
    __m128i corner[4];

    explicit PICelHalves(const PITextureCel& k) {
        const __m128i lr = _mm_castps_si128(_mm_setr_ps(k.mLeft, k.mRight, k.mLeft, k.mRight));
        const __m128i tb = _mm_castps_si128(_mm_setr_ps(k.mTop, k.mTop, k.mBottom, k.mBottom));
        const __m128i uv01 = _mm_unpacklo_epi32(lr, tb);  // u0 v0 u1 v1
        const __m128i uv23 = _mm_unpackhi_epi32(lr, tb);
        const __m128i zero = _mm_setzero_si128();
        corner[0] = _mm_unpacklo_epi64(zero, uv01);
        corner[1] = _mm_unpackhi_epi64(zero, uv01);
        corner[2] = _mm_unpacklo_epi64(zero, uv23);
        corner[3] = _mm_unpackhi_epi64(zero, uv23);
    }

    /// The halves h with the colour c in their first value.
    PICelHalves(const PICelHalves& h, uint32_t c) {
        const __m128i colour = _mm_cvtsi32_si128(static_cast<int32_t>(c));
        for (int32_t i = 0; i < 4; ++i) corner[i] = _mm_or_si128(h.corner[i], colour);
    }
};

/// AddQuad's order, the six vertices of a mapped matrix written in place rather than copied in. Each vertex is two
/// four-float halves, (x, y, 0, 1) and (colour, 0, u, v) (the cel's halves with the colour in), so a quad is twelve
/// stores. The corners are the same sums
/// as WriteQuad's, two at a time: tx + (-a) is tx - a, and a factor of -1 or 1 is exact.
/// t holds (tx, ty, tx, ty), ab (a, b, a, b) and cd (c, d, c, d).
inline void WriteBatchQuad(TriVertex* out, __m128 t, __m128 ab, __m128 cd, const PICelHalves& coloured) {
    static_assert(sizeof(TriVertex) == 32 && offsetof(TriVertex, color) == 16);
    const __m128 across = _mm_add_ps(t, _mm_mul_ps(ab, _mm_setr_ps(-1, -1, 1, 1)));
    const __m128 top = _mm_add_ps(across, _mm_mul_ps(cd, _mm_set1_ps(-1)));    // x0 y0 x1 y1
    const __m128 bottom = _mm_add_ps(across, _mm_mul_ps(cd, _mm_set1_ps(1)));  // x2 y2 x3 y3
    const __m128 zw = _mm_setr_ps(0.0f, 1.0f, 0.0f, 1.0f);
    const __m128 p0 = _mm_movelh_ps(top, zw);
    const __m128 p1 = _mm_movehl_ps(zw, top);
    const __m128 p2 = _mm_movelh_ps(bottom, zw);
    const __m128 p3 = _mm_movehl_ps(zw, bottom);
    const __m128 t0 = _mm_castsi128_ps(coloured.corner[0]);
    const __m128 t1 = _mm_castsi128_ps(coloured.corner[1]);
    const __m128 t2 = _mm_castsi128_ps(coloured.corner[2]);
    const __m128 t3 = _mm_castsi128_ps(coloured.corner[3]);
    auto* f = reinterpret_cast<float*>(out);
    _mm_storeu_ps(f + 0, p0);
    _mm_storeu_ps(f + 4, t0);
    _mm_storeu_ps(f + 8, p1);
    _mm_storeu_ps(f + 12, t1);
    _mm_storeu_ps(f + 16, p2);
    _mm_storeu_ps(f + 20, t2);
    _mm_storeu_ps(f + 24, p2);
    _mm_storeu_ps(f + 28, t2);
    _mm_storeu_ps(f + 32, p1);
    _mm_storeu_ps(f + 36, t1);
    _mm_storeu_ps(f + 40, p3);
    _mm_storeu_ps(f + 44, t3);
}

inline void WriteBatchQuad(TriVertex* out, const PIMatrix& q, const PICelHalves& halves, uint32_t c) {
    WriteBatchQuad(out, _mm_setr_ps(q.tx, q.ty, q.tx, q.ty), _mm_setr_ps(q.a, q.b, q.a, q.b),
                   _mm_setr_ps(q.c, q.d, q.c, q.d), PICelHalves(halves, c));
}

/// Two adjacent floats (an x and its y) into the low half of a vector, the high half 0.
inline __m128 LoadPair(const float* xy) {
    return _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(xy));
}

inline void WriteBatchQuad(TriVertex* out, const PIMatrix& q, const PITextureCel& k, uint32_t c) {
    WriteBatchQuad(out, q, PICelHalves(k), c);
}
#else
constexpr int32_t kBatchOrder[6] = {0, 1, 2, 2, 1, 3};  // the batch's triangles 1-2-3 and 3-2-4
/// The cel itself stands for its corners' halves where there is no vector unit.
struct PICelHalves {
    const PITextureCel* cel;
    explicit PICelHalves(const PITextureCel& k) : cel(&k) {}
};

/// AddQuad's order, the six vertices of a mapped matrix and its cel written in place rather than copied in.
inline void WriteBatchQuad(TriVertex* out, const PIMatrix& q, const PITextureCel& k, uint32_t c) {
    WriteQuad(out, kBatchOrder, q, k, c);
}
inline void WriteBatchQuad(TriVertex* out, const PIMatrix& q, const PICelHalves& halves, uint32_t c) {
    WriteQuad(out, kBatchOrder, q, *halves.cel, c);
}
#endif

/// AddQuad's test, then the quad.
inline void BatchQuad(const PITextureCel& k, int32_t mode, const PIMatrix& q, uint32_t c) {
    TriangleBatch& batch = PIEffectBatch;
    if (mode != batch.mDrawMode || k.mImage != batch.mTexture || batch.mCount >= TriangleBatch::kQuadFlushAt) {
        batch.Flush();
        batch.mDrawMode = mode;
        batch.mTexture = k.mImage;
    }
    WriteBatchQuad(&batch.mVertices[batch.mCount], q, k, c);
    batch.mCount += 6;
}
}  // namespace

void PIEffect::EmitQuad(Graphics& g, bool batched, const PITextureCel& k, int32_t mode, const PIMatrix& q, uint32_t c) {
    if (batched) {
        BatchQuad(k, mode, q, c);
        return;
    }
    TriVertexTriangle triangles[2];
    WriteQuad(&triangles[0][0], kContextOrder, q, k, c);
    g.DrawTrianglesTex(k.mImage, triangles, 2, ColorFromARGB(c), static_cast<DrawMode>(mode), PIEffectBatch.mOffsetX,
                       PIEffectBatch.mOffsetY, g.mLinearBlend, mClip ? &g.mClipRect : nullptr);
}

namespace {

/// One over-life row with the group's per-update factors folded in. Each product is the leading part of the
/// record's own expression, made in the same order, so that a record steps to the bit as the row would step it.
struct PIStepRow {
    float step;    // row velocity over updates a second
    float weight;  // the type's weight per update times the row's
    float spin;
    float motion;
};

/// The step rows of the particle types of one group, made the first time a type shows up in the walk. Types past
/// the first few share one slot, refilled when the type changes.
class PIStepRows {
public:
    static constexpr int32_t kSlots = 8;

    const PIStepRow* For(const PIEmitterType& t, const PIParticleType* p, float ups) {
        const PIParticleType* first = t.mParticleTypes.data();
        const size_t owned = std::min<size_t>(t.mParticleTypes.size(), kSlots - 1);
        const bool own =
            !std::less<const PIParticleType*>()(p, first) && std::less<const PIParticleType*>()(p, first + owned);
        const int32_t slot = own ? static_cast<int32_t>(p - first) : kSlots - 1;
        if (mFilledFor[slot] != p) {
            mFilledFor[slot] = p;
            const PIOverLifeTable::Row* rows = p->mOverLife->mRows.data();
            PIStepRow* out = mRows[slot];
            for (int32_t i = 0; i < PIOverLifeTable::kRows; ++i) {
                out[i].step = rows[i].mVelocity / ups;
                out[i].weight = t.mWeightPerUpdate * rows[i].mWeight;
                out[i].spin = t.mSpinPerUpdate * rows[i].mSpin;
                out[i].motion = t.mMotionRandScale * rows[i].mMotionRand;
            }
        }
        return mRows[slot];
    }

private:
    const PIParticleType* mFilledFor[kSlots] = {};
    PIStepRow mRows[kSlots][PIOverLifeTable::kRows];
};

}  // namespace

#define PI_WALK_NAME DrawSimpleRecords
#define PI_WALK_AVX 0
#include "framework/effects/PIEffectWalk.inl"
#undef PI_WALK_NAME
#undef PI_WALK_AVX

#if KAVO_WALK_HAS_AVX
// The same walk for processors with AVX, where each vertex of the batch is one store. AVX alone has no fused
// multiply-add, so nothing here is contracted.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx")
#endif

namespace {

/// A cel's four corners as whole vertices (0, 0, 0, 1, colour, 0, u, v), from its halves with the colour in: a quad
/// puts its own place into the first two values.
struct PICelVertices {
    __m256 corner[4];

    PICelVertices() {
        for (__m256& v : corner) v = _mm256_setzero_ps();
    }
    explicit PICelVertices(const PICelHalves& coloured) {
        const __m128 zw = _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f);
        for (int32_t i = 0; i < 4; ++i) {
            corner[i] = _mm256_insertf128_ps(_mm256_castps128_ps256(zw), _mm_castsi128_ps(coloured.corner[i]), 1);
        }
    }
};

/// WriteBatchQuad's vertices, the same sums, each vertex written in one store.
inline void WriteBatchQuadWhole(TriVertex* out, __m128 t, __m128 ab, __m128 cd, const PICelVertices& vertices) {
    const __m128 across = _mm_add_ps(t, _mm_mul_ps(ab, _mm_setr_ps(-1, -1, 1, 1)));
    const __m128 top = _mm_add_ps(across, _mm_mul_ps(cd, _mm_set1_ps(-1)));    // x0 y0 x1 y1
    const __m128 bottom = _mm_add_ps(across, _mm_mul_ps(cd, _mm_set1_ps(1)));  // x2 y2 x3 y3
    // Only the first two values of each place are taken: the rest of the widened vector is never read.
    const __m256 v0 = _mm256_blend_ps(vertices.corner[0], _mm256_castps128_ps256(top), 0x03);
    const __m256 v1 = _mm256_blend_ps(vertices.corner[1], _mm256_castps128_ps256(_mm_movehl_ps(top, top)), 0x03);
    const __m256 v2 = _mm256_blend_ps(vertices.corner[2], _mm256_castps128_ps256(bottom), 0x03);
    const __m256 v3 = _mm256_blend_ps(vertices.corner[3], _mm256_castps128_ps256(_mm_movehl_ps(bottom, bottom)), 0x03);
    auto* f = reinterpret_cast<float*>(out);
    _mm256_storeu_ps(f + 0, v0);
    _mm256_storeu_ps(f + 8, v1);
    _mm256_storeu_ps(f + 16, v2);
    _mm256_storeu_ps(f + 24, v2);
    _mm256_storeu_ps(f + 32, v1);
    _mm256_storeu_ps(f + 40, v3);
}

}  // namespace

#define PI_WALK_NAME DrawSimpleRecordsAvx
#define PI_WALK_AVX 1
#include "framework/effects/PIEffectWalk.inl"
#undef PI_WALK_NAME
#undef PI_WALK_AVX

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

bool PIWalkUsesAvx = __builtin_cpu_supports("avx");
#else
bool PIWalkUsesAvx = false;
#endif

void PIEffect::DrawGroupQuads(Graphics& g, PILayer& layer, PIEmitter& emitter, PIParticleGroup& group, bool firstPass,
                              bool batched) {
    if (!emitter.mOn || group.mHead == nullptr) return;
    DrawPath path = DrawPath::Plain;
    if (group.mSamplesImage || group.mPreservesColor) {
        path = DrawPath::General;
    } else if (group.mAttached || group.mFollowsEmitter) {
        path = DrawPath::Following;
    } else if (group.mDeferredUpdate) {
        path = DrawPath::Moving;
    }
    if (firstPass && path != DrawPath::General) return;

    PIEmitterDef& def = *emitter.mDef;
    const float frame = mCurrentFrame;
    PIGroupDrawSetup setup;
    setup.m[0] = mColor.mRed * layer.mColor[0] / 255;
    setup.m[1] = mColor.mGreen * layer.mColor[1] / 255;
    setup.m[2] = mColor.mBlue * layer.mColor[2] / 255;
    setup.m[3] = mColor.mAlpha * layer.mColor[3] / 255;
    setup.tinted = setup.m[0] != 255 || setup.m[1] != 255 || setup.m[2] != 255;
    setup.x.a = mDrawTransform.m00;
    setup.x.d = mDrawTransform.m11;
    setup.x.c = mDrawTransform.m01;
    setup.x.b = mDrawTransform.m10;
    setup.x.tx = mDrawTransform.m02;
    setup.x.ty = mDrawTransform.m12;
    setup.tint = def.Curve(EmitterCurve::TintStrength).GetValue(frame, 0.0f) *
                 group.mHead->mEmitterType->Curve(EmitterTypeCurve::TintStrength).GetValue(frame, 1.0f);
    setup.ups = UpdatesPerSecond();

    switch (path) {
        case DrawPath::Moving:
            // The walk is made apart for updates with and without kicks: most steps of an effect clocked below
            // the update rate leave its frame unchanged.
            if (batched) {
#if KAVO_WALK_HAS_AVX
                if (PIWalkUsesAvx) {
                    if (mFrameChanged) {
                        DrawSimpleRecordsAvx<true, true, true>(g, layer, emitter, group, setup);
                    } else {
                        DrawSimpleRecordsAvx<true, true, false>(g, layer, emitter, group, setup);
                    }
                    group.mDeferredUpdate = false;
                    return;
                }
#endif
                if (mFrameChanged) {
                    DrawSimpleRecords<true, true, true>(g, layer, emitter, group, setup);
                } else {
                    DrawSimpleRecords<true, true, false>(g, layer, emitter, group, setup);
                }
            } else {
                if (mFrameChanged) {
                    DrawSimpleRecords<true, false, true>(g, layer, emitter, group, setup);
                } else {
                    DrawSimpleRecords<true, false, false>(g, layer, emitter, group, setup);
                }
            }
            group.mDeferredUpdate = false;
            return;
        case DrawPath::Plain:
            if (batched) {
#if KAVO_WALK_HAS_AVX
                if (PIWalkUsesAvx) {
                    DrawSimpleRecordsAvx<false, true>(g, layer, emitter, group, setup);
                    return;
                }
#endif
                DrawSimpleRecords<false, true>(g, layer, emitter, group, setup);
            } else {
                DrawSimpleRecords<false, false>(g, layer, emitter, group, setup);
            }
            return;
        default:
            break;
    }

    const bool general = path == DrawPath::General;
    PIParticleType* lastType = nullptr;
    int32_t mode = 0;
    for (PIParticle* next = group.mHead; next != nullptr;) {
        PIParticle& r = *next;
        next = r.mNext;
        PIParticleType* p = r.mParticleType;
        if (p == nullptr) continue;
        if (general) {
            if (p != lastType) {
                lastType = p;
                mode = p->mAdditive && !firstPass ? 1 : 0;
            }
            if (firstPass && !(p->mAdditive && p->mPreservesColor)) continue;
        } else {
            mode = p->mDrawMode;
        }
        uint32_t c = (p->mOverLife->mRows[RowOf(r.mAge)].mColor & r.mColorMask) | r.mColorAdd;
        if (general) {
            if (p->mTakesImageColor) c = (c & 0xFF000000u) | (r.mSampleColor & 0xFFFFFFu);
            if (p->mTakesImageAlpha) c = (c & 0xFFFFFFu) | (r.mSampleColor & 0xFF000000u);
        }
        if (setup.tint != 0.0f) c = BlendColors(c, emitter.mTintPacked, setup.tint);
        if (general && firstPass) c &= 0xFF000000u;  // the silhouette: black with the particle's alpha
        bool shown = false;
        c = FinishColor(c, setup, r.mSpawnState->mVisibility, shown);
        if (!shown) continue;
        CalcParticleMatrix(layer, emitter, *r.mEmitterType, p, group, r);
        MapMatrix(r.mMatrix, setup.x, mRotated);
        if (r.mCel == nullptr || r.mCel->mImage == nullptr) continue;
        EmitQuad(g, batched, *r.mCel, mode, r.mMatrix, c);
        r.mDrawn = true;
    }
}

}  // namespace Kavo
