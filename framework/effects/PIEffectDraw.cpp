// Drawing: every record of a particle group becomes one textured quad, batched for atlas effects on a 3D device or
// handed to the drawing context two triangles at a time.

#include <algorithm>
#include <cmath>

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

uint32_t PIEffect::BlendColors(uint32_t a, uint32_t b, float t) {
    const uint32_t w = SaturatingToUInt(t * 256.0f);
    const uint32_t redBlue = (((a & 0xFF00FFu) * (256u - w) + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    const uint32_t green = (((a & 0xFF00u) * (256u - w) + (b & 0xFF00u) * w) >> 8) & 0xFF00u;
    return (a & 0xFF000000u) | redBlue | green;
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

void PIEffect::DrawGroupQuads(Graphics& g, PILayer& layer, PIEmitter& emitter, PIParticleGroup& group, bool firstPass,
                              bool batched) {
    if (!emitter.mOn || group.mHead == nullptr) return;
    PIEmitterDef& def = *emitter.mDef;
    const float frame = mCurrentFrame;
    const int32_t m[4] = {mColor.mRed * layer.mColor[0] / 255, mColor.mGreen * layer.mColor[1] / 255,
                          mColor.mBlue * layer.mColor[2] / 255, mColor.mAlpha * layer.mColor[3] / 255};
    const bool tinted = m[0] != 255 || m[1] != 255 || m[2] != 255;
    PIMatrix x;
    x.a = mDrawTransform.m00;
    x.d = mDrawTransform.m11;
    x.c = mDrawTransform.m01;
    x.b = mDrawTransform.m10;
    x.tx = mDrawTransform.m02;
    x.ty = mDrawTransform.m12;
    const float tint = def.Curve(EmitterCurve::TintStrength).GetValue(frame, 0.0f) *
                       group.mHead->mEmitterType->Curve(EmitterTypeCurve::TintStrength).GetValue(frame, 1.0f);

    DrawPath path = DrawPath::Plain;
    if (group.mSamplesImage || group.mPreservesColor) {
        path = DrawPath::General;
    } else if (group.mAttached || group.mFollowsEmitter) {
        path = DrawPath::Following;
    } else if (group.mDeferredUpdate) {
        path = DrawPath::Moving;
    }
    if (firstPass && path != DrawPath::General) return;

    const float ups = UpdatesPerSecond();
    PIParticleType* lastType = nullptr;
    int32_t mode = 0;
    for (PIParticle* next = group.mHead; next != nullptr;) {
        PIParticle& r = *next;
        next = r.mNext;
        PIParticleType* p = r.mParticleType;
        if (p == nullptr) continue;
        PIEmitterType& t = *r.mEmitterType;
        PISpawnState& s = *r.mSpawnState;
        if (path == DrawPath::Moving) {
            // The step the update left to this draw.
            r.mAge = static_cast<int32_t>(static_cast<uint32_t>(r.mAge) + static_cast<uint32_t>(r.mAgeStep));
            if (r.mAge <= 0) {
                KillParticle(&r, group);
                continue;
            }
            const PIOverLifeTable::Row& row = p->mOverLife->mRows[r.mAge >> kRowShift];
            if (mFrameChanged) {
                PIRandomPairTable& pairs = PIRandomPairs;
                const int32_t cursor = std::max(0, pairs.mCursor);
                const TPoint<float> kick{pairs.mValues[cursor], pairs.mValues[cursor + 1]};
                pairs.mCursor = (cursor + 2) % PIRandomPairTable::kSize;
                const float k = t.mMotionRandScale * row.mMotionRand * (s.mMotionRandBase + r.mMotionRandVar);
                if (k > 0.0f) r.mVelocity = Add(r.mVelocity, Mul(kick, k));
            }
            r.mVelocity.y += t.mWeightPerUpdate * row.mWeight * (s.mWeightBase + r.mWeightVar);
            r.mPosition = Add(r.mPosition, Mul(r.mVelocity, row.mVelocity / ups));
            r.mRotation += t.mSpinPerUpdate * row.mSpin * (s.mSpinBase + r.mSpinVar);
        }
        if (path == DrawPath::General) {
            if (p != lastType) {
                lastType = p;
                mode = p->mAdditive && !firstPass ? 1 : 0;
            }
            if (firstPass && !(p->mAdditive && p->mPreservesColor)) continue;
        } else {
            mode = p->mDrawMode;
        }

        uint32_t c = 0;
        float fx = 0.0f;
        float fy = 0.0f;
        const bool simple = path == DrawPath::Plain || path == DrawPath::Moving;
        if (simple) {
            const int32_t rowIndex = std::clamp(r.mAge >> kRowShift, 0, PIOverLifeTable::kRows - 2);
            const float f = static_cast<float>(r.mAge & kRowDivisor) / kRowFraction;
            const PIOverLifeTable::Row& a = p->mOverLife->mRows[rowIndex];
            const PIOverLifeTable::Row& b = p->mOverLife->mRows[rowIndex + 1];
            fx = a.mSizeX * (1.0f - f) + b.mSizeX * f;
            fy = a.mSizeY * (1.0f - f) + b.mSizeY * f;
            c = (BlendColors(a.mColor, b.mColor, f) & r.mColorMask) | r.mColorAdd;
        } else {
            c = (p->mOverLife->mRows[RowOf(r.mAge)].mColor & r.mColorMask) | r.mColorAdd;
        }
        if (path == DrawPath::General) {
            if (p->mTakesImageColor) c = (c & 0xFF000000u) | (r.mSampleColor & 0xFFFFFFu);
            if (p->mTakesImageAlpha) c = (c & 0xFFFFFFu) | (r.mSampleColor & 0xFF000000u);
        }
        if (tint != 0.0f) c = BlendColors(c, emitter.mTintPacked, tint);
        if (path == DrawPath::General && firstPass) c &= 0xFF000000u;
        const uint32_t alpha = (static_cast<uint32_t>(s.mVisibility) * (c >> 24) >> 8) & 0xFFu;
        uint32_t red = (c >> 16) & 0xFF;
        uint32_t green = (c >> 8) & 0xFF;
        uint32_t blue = c & 0xFF;
        if (tinted) {
            red = (static_cast<uint32_t>(m[0] + 1) * red) >> 8;
            green = (static_cast<uint32_t>(m[1] + 1) * green) >> 8;
            blue = (static_cast<uint32_t>(m[2] + 1) * blue) >> 8;
        }
        if (alpha == 0) continue;
        c = (alpha << 24) | (red << 16) | (green << 8) | blue;

        if (simple) {
            CalcSimpleParticleMatrix(layer, emitter, t, *p, group, r, fx, fy);
        } else {
            CalcParticleMatrix(layer, emitter, t, p, group, r);
        }
        if (mRotated) {
            r.mMatrix.Multiply(x);
        } else {
            r.mMatrix.Scale(x.a, x.d);
        }
        if (r.mCel == nullptr || r.mCel->mImage == nullptr) continue;
        const PITextureCel& k = *r.mCel;
        const PIMatrix& q = r.mMatrix;
        const TriVertex corners[4] = {
            {q.tx - q.a - q.c, q.ty - q.b - q.d, 0.0f, 1.0f, c, 0, k.mLeft, k.mTop},
            {q.tx + q.a - q.c, q.ty + q.b - q.d, 0.0f, 1.0f, c, 0, k.mRight, k.mTop},
            {q.tx - q.a + q.c, q.ty - q.b + q.d, 0.0f, 1.0f, c, 0, k.mLeft, k.mBottom},
            {q.tx + q.a + q.c, q.ty + q.b + q.d, 0.0f, 1.0f, c, 0, k.mRight, k.mBottom},
        };
        if (batched) {
            PIEffectBatch.AddQuad(k.mImage, mode, corners[0], corners[1], corners[2], corners[3]);
        } else {
            TriVertexTriangle triangles[2];
            triangles[0][0] = corners[0];
            triangles[0][1] = corners[1];
            triangles[0][2] = corners[2];
            triangles[1][0] = corners[1];
            triangles[1][1] = corners[2];
            triangles[1][2] = corners[3];
            g.DrawTrianglesTex(k.mImage, triangles, 2, ColorFromARGB(c), static_cast<DrawMode>(mode),
                               PIEffectBatch.mOffsetX, PIEffectBatch.mOffsetY, g.mLinearBlend,
                               mClip ? &g.mClipRect : nullptr);
        }
        r.mDrawn = true;
    }
    if (path == DrawPath::Moving) group.mDeferredUpdate = false;
}

}  // namespace Kavo
