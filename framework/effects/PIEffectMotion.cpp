// The particle update: three fast paths over the sampled over-life rows, and the full path of child emitters and
// attached particles, which evaluates the curves at each record's life fraction.

#include <algorithm>
#include <cmath>

#include "framework/effects/PIEffect.h"
#include "framework/effects/PIEffectMath.h"
#include "framework/foundation/Saturate.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/images/MemoryImage.h"

namespace Kavo {

using namespace PIMath;

namespace {

// Moves a group's particles on by one update and ends those whose life has run out.
// UpdateParticles reads the group's flags and hands the records to FastPath or FullUpdate, or
// leaves a simple group's step to its next draw. Both loops settle a record's age first, then its
// cel, velocity, step and turn, so a record that ends is neither moved nor turned. FastPath takes
// its random kicks from the shared PIRandomPairs table, which UpdateParticles fills when its
// cursor is negative, while FullUpdate draws fresh random numbers. The enum value tells FastPath
// whether to evaluate curves per particle type or use figures held on the emitter type and spawn
// state.
enum class FastPath { Scenery = 1, CelsOrAlignment = 2, Simple = 3 };

constexpr float kChildWeightFactor = 0.5f;
constexpr float kChildMotionFactor = 30.0f;
constexpr float kChildSpinFactor = 160.0f;
// A hair below 1, so a life fraction that rounding leaves just short of full still counts as
// ended.
constexpr float kLifeEnd = 0.9999999f;
constexpr float kShortestLife = 1e-8f;
// Stands in as the life fraction of an attached particle when the emitter's Active curve gives no
// span to measure against.
constexpr float kAttachedLifeFraction = 0.02f;

// Takes two neighbouring table values as one kick and moves the shared cursor past both, so
// consecutive records get different pairs. The cursor must not be negative here.
TPoint<float> NextKick() {
    PIRandomPairTable& table = PIRandomPairs;
    const TPoint<float> kick{table.mValues[table.mCursor], table.mValues[table.mCursor + 1]};
    table.mCursor = (table.mCursor + 2) % PIRandomPairTable::kSize;
    return kick;
}

// Adds as unsigned because the end of life is the wrap past the largest int32, and signed overflow
// would be undefined. An age of 2,000,000,000 with a step of 200,000,000 becomes -2,094,967,296,
// so the result is false and the caller kills the record.
bool Ages(PIParticle& record) {
    record.mAge = static_cast<int32_t>(static_cast<uint32_t>(record.mAge) + static_cast<uint32_t>(record.mAgeStep));
    return record.mAge > 0;
}

// A frame step of -1 means a fixed cel. Testing for it here also keeps AnimateCel from dividing by
// a frame step + 1 of zero.
bool AnimatesCels(const PIParticleType& type) {
    return type.mFrameStep != -1 && type.mCels.size() > 1;
}

// The seed shifts where a record starts in the cel cycle. With 0.5 s alive, frame rate 30 and
// frame step 2, the frame is 0.5 * 30 / 3 = 5; seed 3 and 4 cels give 8 mod 4, cel 0. Wrap keeps a
// negative sum in range.
void AnimateCel(PIParticle& record, const PIParticleType& type, float ups, int32_t frameRate) {
    record.mTimeAlive += 1.0f / ups;
    const int32_t frame =
        SaturatingToInt(record.mTimeAlive * static_cast<float>(frameRate) / static_cast<float>(type.mFrameStep + 1));
    record.mCelIndex = Wrap(frame + record.mRandomCelSeed, static_cast<int32_t>(type.mCels.size()));
}

}  // namespace

void PIEffect::UpdateParticles(PILayer& layer, PIEmitter& emitter, PIParticleGroup& group) {
    if (PIRandomPairs.mCursor < 0) FillRandomPairs();
    // Attached and child emitter groups must be picked out before the other flags are tested,
    // since FastPath has no handling for attached records or for records without a particle type.
    if (group.mAttached) {
        UpdateAttachedParticles(layer, emitter, group);
        return;
    }
    if (group.mHoldsChildEmitters) {
        UpdateChildEmitters(layer, emitter, group);
        return;
    }
    if (group.mSamplesImage || group.mHasScenery) {
        // Before :: the name FastPath finds the enum, because that lookup ignores functions;
        // before the parenthesis it is the member function.
        FastPath(layer, emitter, group, static_cast<int32_t>(FastPath::Scenery));
    } else if (group.mAnimatesCels || group.mAlignsToMotion) {
        FastPath(layer, emitter, group, static_cast<int32_t>(FastPath::CelsOrAlignment));
    } else if (!group.mDeferredUpdate) {
        // The next draw of the group takes this step while it walks the records.
        group.mDeferredUpdate = true;
    } else {
        // No draw came since the last update: take the step here and leave the draw still owing one.
        FastPath(layer, emitter, group, static_cast<int32_t>(FastPath::Simple));
    }
}

// Expects a particle type on each record, as it is dereferenced without a test. The curves' frame
// is the effect's current one, while the over-life row follows the record's own age.
void PIEffect::FastPath(PILayer& layer, PIEmitter& emitter, PIParticleGroup& group, int32_t path) {
    PIEmitterDef& def = *emitter.mDef;
    const float ups = UpdatesPerSecond();
    const float frame = mCurrentFrame;
    const bool owned = group.mOwnedByChildEmitter;
    const bool scenery = !layer.mDef->mDeflectors.empty() || !layer.mDef->mForces.empty();
    // Weight is tuned slightly by frame rate: at 100 the bracket is 1, at 60 it is 0.98. Dividing
    // by the updates per second makes it a per-update share.
    const float weightFactor = (1.0f + (static_cast<float>(mFrameRate) - 100.0f) * 0.0005f) / ups;
    PIParticleType* lastType = nullptr;
    float weight = 0.0f, spin = 0.0f, motion = 0.0f, typeWeight = 0.0f, typeSpin = 0.0f, typeMotion = 0.0f;
    bool animates = false;
    for (PIParticle* next = group.mHead; next != nullptr;) {
        PIParticle& r = *next;
        // The successor is read before the record can be killed, as KillParticle may unlink it.
        next = r.mNext;
        if (!Ages(r)) {
            KillParticle(&r, group);
            continue;
        }
        PIParticleType& p = *r.mParticleType;
        PIEmitterType& t = *r.mEmitterType;
        PISpawnState& s = *r.mSpawnState;
        // Over-life values are stepped, not interpolated: an age of 1,073,741,824, half of a full
        // life, gives row 16, and the clamp in RowOf tops out at 32.
        const PIOverLifeTable::Row& row = p.mOverLife->mRows[RowOf(r.mAge)];
        if (path == static_cast<int32_t>(FastPath::Scenery)) {
            // Neighbouring records of one particle type share these curve values, which saves
            // evaluating six curves per record. The null start makes the first living record load
            // them.
            if (&p != lastType) {
                lastType = &p;
                weight = ScaleCurve(def, t, owned, EmitterCurve::Weight).GetValue(frame) * 100.0f;
                // The minus sign makes a positive spin lower mRotation; the rest turns degrees per
                // second into radians per update.
                spin = ScaleCurve(def, t, owned, EmitterCurve::Spin).GetValue(frame) * -(1.0f / ups) * kDegToRad;
                motion = ScaleCurve(def, t, owned, EmitterCurve::MotionRand).GetValue(frame);
                typeWeight = p.Curve(ParticleCurve::Weight).GetValue(frame);
                typeSpin = p.Curve(ParticleCurve::Spin).GetValue(frame);
                typeMotion = p.Curve(ParticleCurve::MotionRand).GetValue(frame);
                animates = AnimatesCels(p);
            }
            if (animates) AnimateCel(r, p, ups, mFrameRate);
            // Kicks come once per frame change, so running more updates per frame does not add
            // more random motion. The pair is used up even if the strength turns out to be zero or
            // less.
            if (mFrameChanged) {
                const TPoint<float> kick = NextKick();
                const float m = motion * row.mMotionRand * (typeMotion + r.mMotionRandVar);
                if (m > 0.0f) r.mVelocity = Add(r.mVelocity, Mul(kick, m));
            }
            r.mVelocity.y += weight * row.mWeight * (typeWeight + r.mWeightVar) * weightFactor;
            // The over-life velocity scales this step alone. The stored velocity stays unscaled,
            // so the factor does not compound from update to update.
            const TPoint<float> step = Mul(r.mVelocity, row.mVelocity / ups);
            if (scenery) {
                // The move itself is left to Collide here. The last argument is false on the first
                // update of a record that started at age 0, when its age equals one step.
                Collide(layer, emitter, t, &p, group, step, r, false, r.mAge != r.mAgeStep);
            } else {
                r.mPosition = Add(r.mPosition, step);
            }
            SampleImage(layer, r, p);
            // An aligning type gets no spin on this path, even when it does not keep its
            // alignment; its rotation then stays as it was.
            if (p.mAlignsToMotion) {
                if (p.mKeepsAlignment) {
                    r.mRotation = std::atan2(step.y, step.x) + static_cast<float>(p.mAlignmentOffset) * kDegToRad;
                }
            } else {
                r.mRotation += spin * row.mSpin * (typeSpin + r.mSpinVar);
            }
            continue;
        }
        const bool celsAndAlignment = path == static_cast<int32_t>(FastPath::CelsOrAlignment);
        if (celsAndAlignment && AnimatesCels(p)) AnimateCel(r, p, ups, mFrameRate);
        if (mFrameChanged) {
            const TPoint<float> kick = NextKick();
            // These two paths evaluate no curves: scales come from the emitter type and bases from
            // the record's spawn state, so both must be current before the step is taken.
            const float m = t.mMotionRandScale * row.mMotionRand * (s.mMotionRandBase + r.mMotionRandVar);
            if (m > 0.0f) r.mVelocity = Add(r.mVelocity, Mul(kick, m));
        }
        // No weightFactor or division by the update rate is applied here, so mWeightPerUpdate has
        // to be a per-update figure already, as mSpinPerUpdate does below.
        r.mVelocity.y += t.mWeightPerUpdate * row.mWeight * (s.mWeightBase + r.mWeightVar);
        const TPoint<float> step = Mul(r.mVelocity, row.mVelocity / ups);
        r.mPosition = Add(r.mPosition, step);
        if (celsAndAlignment && p.mAlignsToMotion) {
            if (p.mKeepsAlignment) {
                r.mRotation = std::atan2(step.y, step.x) + static_cast<float>(p.mAlignmentOffset) * kDegToRad;
            }
        } else {
            r.mRotation += t.mSpinPerUpdate * row.mSpin * (s.mSpinBase + r.mSpinVar);
        }
    }
}

void PIEffect::UpdateChildEmitters(PILayer& layer, PIEmitter& emitter, PIParticleGroup& group) {
    // With true, the records are cast to PIChildEmitter, so the group must hold nothing else.
    FullUpdate(layer, emitter, group, true);
}

void PIEffect::UpdateAttachedParticles(PILayer& layer, PIEmitter& emitter, PIParticleGroup& group) {
    FullUpdate(layer, emitter, group, false);
}

// Evaluates the curves per record instead of using sampled rows. A null particle type marks a
// child emitter that takes its motion from the emitter type's curves; the flag chooses how a
// record ends.
void PIEffect::FullUpdate(PILayer& layer, PIEmitter& emitter, PIParticleGroup& group, bool childEmitters) {
    PIEmitterDef& def = *emitter.mDef;
    const float ups = UpdatesPerSecond();
    const float frame = mCurrentFrame;
    const bool owned = group.mOwnedByChildEmitter;
    const float weightFactor = (1.0f + (static_cast<float>(mFrameRate) - 100.0f) * 0.0005f) / ups;
    auto scale = [&](PIEmitterType& t, EmitterCurve role) { return ScaleCurve(def, t, owned, role).GetValue(frame); };
    for (PIParticle* next = group.mHead; next != nullptr;) {
        PIParticle& r = *next;
        next = r.mNext;
        PIParticleType* p = r.mParticleType;
        PIEmitterType& t = *r.mEmitterType;
        // Must be read before the time advances, since Collide is told below whether this is the
        // record's first update.
        const bool first = r.mTimeAlive == 0.0f;
        r.mTimeAlive += 1.0f / ups;
        float f = 0.0f;
        if (p != nullptr && p->mAttached) {
            PIValueCurve& active = def.Curve(EmitterCurve::Active);
            const float keyTime = active.GetFirstKeyTimeAtOrAfter(frame);
            const int32_t keyIndex = active.GetFirstKeyIndexAtOrAfter(frame);
            // An attached particle's life runs with the frame towards the Active key of index 1.
            // At frame 30 with 30 warm-up frames and that key at 120, the fraction is 60 / 120 =
            // 0.5. The span is at least 1, which rules out a division by zero.
            if (keyTime >= frame && keyIndex == 1) {
                const float span = static_cast<float>(std::max(1, SaturatingToInt(keyTime)));
                f = std::min(1.0f, (frame + static_cast<float>(def.mWarmUpFrames)) / span);
            } else {
                f = kAttachedLifeFraction;
            }
        } else {
            f = r.mTimeAlive / r.mLife;
        }
        r.mLifeFraction = f;

        if (childEmitters) {
            // Child emitters end by life fraction, not by mAge. A zero life is caught here after
            // the division above, and a super emitter's children outlast the emitter being off.
            // One that waits for its particles skips the rest of the loop, so it stands still.
            if (f >= kLifeEnd || r.mLife <= kShortestLife || (!emitter.mOn && !def.mSuperEmitter)) {
                // A child emitter whose particles still live waits for them.
                if (static_cast<PIChildEmitter&>(r).mGroup.mCount == 0) KillParticle(&r, group);
                continue;
            }
        } else if (!Ages(r)) {
            KillParticle(&r, group);
            continue;
        }

        // A child emitter may have no particle type and so no cels. For a fixed cel the seed alone
        // picks the image.
        if (p != nullptr && !p->mCels.empty()) {
            const int32_t cel = p->mFrameStep == -1 ? r.mRandomCelSeed
                                                    : SaturatingToInt(r.mTimeAlive * static_cast<float>(mFrameRate) /
                                                                      static_cast<float>(p->mFrameStep + 1)) +
                                                          r.mRandomCelSeed;
            r.mCelIndex = Wrap(cel, static_cast<int32_t>(p->mCels.size()));
        }

        const bool moves = p == nullptr || !p->mAttached;
        if (moves) {
            if (mFrameChanged) {
                // Two separate statements fix the order of the draws, which the order of
                // evaluation inside one call would not.
                const float kx = RandomProduct();
                const float ky = RandomProduct();
                float m = 0.0f;
                if (p == nullptr) {
                    m = scale(t, EmitterCurve::MotionRand) *
                        t.Curve(EmitterTypeCurve::MotionRandOverLife).GetValue(f, 1.0f) *
                        (t.Curve(EmitterTypeCurve::ChildMotionRand).GetValue(frame) + r.mMotionRandVar);
                    // The factor comes after the clamp, so negative strengths give no kick rather
                    // than a reversed one.
                    m = std::max(0.0f, m) * kChildMotionFactor;
                } else {
                    m = scale(t, EmitterCurve::MotionRand) *
                        p->Curve(ParticleCurve::MotionRandOverLife).GetValue(f, 0.0f) *
                        (p->Curve(ParticleCurve::MotionRand).GetValue(frame) + r.mMotionRandVar);
                    m = std::max(0.0f, m);
                }
                r.mVelocity = Add(r.mVelocity, {kx * m, ky * m});
            }
            float w = 0.0f;
            if (p == nullptr) {
                // An over-life value of 1 means no weight and a lower one lifts. With scale 1,
                // over-life 1.5 and weight 10, a child emitter gets 0.5 * 10 * 0.5 * 100 = 250,
                // and a particle below gets 500.
                w = scale(t, EmitterCurve::Weight) *
                    (t.Curve(EmitterTypeCurve::WeightOverLife).GetValue(f, 1.0f) - 1.0f) *
                    (t.Curve(EmitterTypeCurve::ChildWeight).GetValue(frame) + r.mWeightVar) * kChildWeightFactor *
                    100.0f;
            } else {
                w = scale(t, EmitterCurve::Weight) *
                    (p->Curve(ParticleCurve::WeightOverLife).GetValue(f, 0.0f) - 1.0f) *
                    (p->Curve(ParticleCurve::Weight).GetValue(frame) + r.mWeightVar) * 100.0f;
            }
            r.mVelocity.y += w * weightFactor;
            const float velocityFactor = p == nullptr ? t.Curve(EmitterTypeCurve::VelocityOverLife).GetValue(f, 1.0f)
                                                      : p->Curve(ParticleCurve::VelocityOverLife).GetValue(f, 0.0f);
            const TPoint<float> step = Mul(r.mVelocity, velocityFactor / ups);
            // Unlike the Scenery path, this goes through Collide even when the layer has no
            // deflectors or forces.
            Collide(layer, emitter, t, p, group, step, r, true, !first);
            if (p != nullptr && p->mAlignsToMotion && p->mKeepsAlignment) {
                r.mRotation = std::atan2(step.y, step.x) + static_cast<float>(p->mAlignmentOffset) * kDegToRad;
            }
        } else {
            // From here p is not null, because a record without a type counts as moving. With a
            // set number of emission points, an attached particle is placed on the shape again at
            // each update, so it follows the emitter.
            const auto shape = static_cast<EmitterShape>(def.mShape);
            const bool fixed =
                ((shape == EmitterShape::Line || shape == EmitterShape::Circle) && def.mEmissionCount != 0) ||
                (shape == EmitterShape::Area && def.mEmissionCount * def.mRows != 0);
            if (fixed) {
                const TPoint<float> q = SampleEmitterShape(emitter, r, nullptr, nullptr);
                r.mSpawnPoint = GetEmitterPosition(emitter, true);
                // The base point is copied before the turned offset is added, so it keeps the bare
                // emitter position. For an emitter at (100, 50), a sample at (110, 50) and an
                // angle of 90, the offset (10, 0) turns to about (0, -10) and the spawn point
                // becomes (100, 40).
                r.mBasePoint = r.mSpawnPoint;
                r.mSpawnOffset = Sub(q, r.mSpawnPoint);
                r.mSpawnPoint =
                    Add(r.mSpawnPoint, RotateOffset(r.mSpawnOffset, def.Curve(EmitterCurve::Angle).GetValue(frame)));
            }
            if (p->mKeepsAlignment && !p->mFollowsEmitter) {
                const TPoint<float> d = def.mPosition.GetDelta(frame);
                // An attached particle has no step of its own, so it faces along the emitter's
                // movement. The zero test gives a resting emitter angle 0 even for a negative
                // zero, where atan2 could return pi.
                r.mRotation = (d.x == 0.0f && d.y == 0.0f) ? 0.0f : std::atan2(d.y, d.x);
                r.mRotation += static_cast<float>(p->mAlignmentOffset) * kDegToRad;
            }
        }
        if (p != nullptr) SampleImage(layer, r, *p);
        if (p == nullptr) {
            // As with weight, an over-life value of 1 means no spin. Scale 1, over-life 2 and spin
            // 1 turn a child emitter by -160 degrees per second.
            r.mRotation +=
                -(scale(t, EmitterCurve::Spin) * (t.Curve(EmitterTypeCurve::SpinOverLife).GetValue(f, 1.0f) - 1.0f) *
                  (t.Curve(EmitterTypeCurve::ChildSpin).GetValue(frame) + r.mSpinVar)) *
                kDegToRad / ups * kChildSpinFactor;
        } else if (!p->mKeepsAlignment) {
            r.mRotation +=
                -(scale(t, EmitterCurve::Spin) * (p->Curve(ParticleCurve::SpinOverLife).GetValue(f, 0.0f) - 1.0f) *
                  (p->Curve(ParticleCurve::Spin).GetValue(frame) + r.mSpinVar)) *
                kDegToRad / ups;
        }
    }
}

// The "takes" flags apply until the record has been drawn, the "keeps" flags at each update. The
// spot comes from the record's matrix, not from mPosition.
void PIEffect::SampleImage(PILayer& layer, PIParticle& record, PIParticleType& type) {
    const bool takeColor = (!record.mDrawn && type.mTakesImageColor) || type.mKeepsImageColor;
    const bool takeAlpha = (!record.mDrawn && type.mTakesImageAlpha) || type.mKeepsImageAlpha;
    if (!takeColor && !takeAlpha) return;
    const int32_t x = SaturatingToInt(record.mMatrix.tx) + layer.mSampleOffset.x;
    const int32_t y = SaturatingToInt(record.mMatrix.ty) + layer.mSampleOffset.y;
    // Zero remains when there is no image, no pixel data or the spot lies outside, so the record
    // then takes black, zero alpha or both.
    uint32_t c = 0;
    MemoryImage* image = layer.mSampleImage != nullptr ? layer.mSampleImage->AsMemoryImage() : nullptr;
    if (image != nullptr && x >= 0 && y >= 0 && x < image->GetWidth() && y < image->GetHeight()) {
        const uint32_t* bits = image->AccessBits();
        if (bits != nullptr) c = bits[static_cast<size_t>(y) * image->GetWidth() + x];
    }
    // Colour and alpha are replaced separately. With 0xFF102030 stored and 0x80AABBCC sampled,
    // taking colour alone gives 0xFFAABBCC and taking alpha alone gives 0x80102030.
    if (takeColor) record.mSampleColor = (record.mSampleColor & 0xFF000000u) | (c & 0xFFFFFFu);
    if (takeAlpha) record.mSampleColor = (record.mSampleColor & 0xFFFFFFu) | (c & 0xFF000000u);
}

}  // namespace Kavo
