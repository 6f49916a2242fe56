// Spawning: how many records an emitter adds each step, and everything a new record starts with. The order of the
// random draws is part of the behaviour: an effect seeded alike spawns alike.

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

// Counted in calls of Spawn, not in seconds: with 25 the number variation is drawn anew on calls
// 0, 25, 50 and so on of each spawn state.
constexpr int32_t kVariationRefresh = 25;
// This factor and the next two apply to child emitters; particles take their rate, speed and life
// from the curves without them.
constexpr float kChildRateFactor = 30.0f;
constexpr float kChildSpeedFactor = 160.0f;
constexpr float kChildLifeFactor = 5.0f;
constexpr float kShapeSpacing = 35.0f;    // pixels of outline per record a second
constexpr float kAreaPerRecord = 900.0f;  // square pixels, quartered
// Lives at or below this, zero and negative ones included, count as already over when the record
// is made.
constexpr float kShortestLife = 1e-8f;
// Compared with the top byte of a mask pixel, so alpha 127 counts as transparent and 128 as solid.
constexpr int32_t kMaskOpaque = 128;

/// The ellipse's angle bunched towards its long axis, so that records spread evenly along the outline.
float WarpEllipseAngle(float a, float xr, float yr) {
    // Expects an angle from -pi to pi and treats each quarter turn by itself, so the four axis
    // points stay where they are. The exponent k grows with the ratio of the radii. With xr 200
    // and yr 100, k is 1.3, and 45 degrees becomes 0.5^1.3 * 90, about 36.6 degrees, nearer the x
    // axis. Equal radii return the angle unchanged.
    const float q = kHalfPi;
    if (xr > yr) {
        const float k = 1.0f + (xr / yr - 1.0f) * 0.3f;
        // At -pi this gives pi and at -pi/2 it gives 3pi/2, the same directions written one turn
        // higher; the sine and cosine taken of it later do not notice.
        if (a < -q) return kPi + std::pow((a + kPi) / q, k) * kPi / 2.0f;
        if (a < 0.0f) return -std::pow(-a / q, k) * kPi / 2.0f;
        if (a < q) return std::pow(a / q, k) * kPi / 2.0f;
        return kPi - std::pow((kPi - a) / q, k) * kPi / 2.0f;
    }
    if (yr > xr) {
        const float k = 1.0f + (yr / xr - 1.0f) * 0.3f;
        if (a < -q) return -q - std::pow((-q - a) / q, k) * kPi / 2.0f;
        if (a < 0.0f) return std::pow((a + q) / q, k) * kPi / 2.0f - q;
        if (a < q) return q - std::pow((q - a) / q, k) * kPi / 2.0f;
        return q + std::pow((a - q) / q, k) * kPi / 2.0f;
    }
    return a;
}

}  // namespace

// With placed false the result is the bare point of the definition, for callers such as
// SampleEmitterShape that apply the transforms themselves. With placed true the emitter's
// transform comes first, then the effect's, and mOffset is added last, so neither transform turns
// or scales it.
TPoint<float> PIEffect::GetEmitterPosition(PIEmitter& emitter, bool placed) {
    TPoint<float> p = emitter.mDef->mPosition.GetPoint(mCurrentFrame);
    if (!placed) return p;
    p = Apply(emitter.mTransform, p);
    p = Apply(mEmitterTransform, p);
    return Add(p, emitter.mOffset);
}

// The mask keeps or clears the bits of the base colour and mColorAdd supplies replacements. A
// chosen colour clears the low 24 bits and puts its own there, leaving the alpha byte alone;
// without colour points the record keeps mask 0xFFFFFFFF and add 0. mRandomUnit and mSerial must
// be set before the call.
void PIEffect::AssignColor(PIParticle& record, PIParticleType& type) {
    record.mColorMask = 0xFFFFFFFF;
    record.mColorAdd = 0;
    const auto n = static_cast<uint32_t>(type.mColorPoints.size());
    if (n == 0) return;
    if (type.mRandomColor) {
        uint32_t color = 0;
        if (type.mDiscreteColors) {
            // The cap at n - 1 keeps a unit value of 1 inside the list. With four colours, 0.6
            // gives 2.4 and so index 2, while 1.0 gives 4, capped to 3.
            const float pick = std::min(record.mRandomUnit * static_cast<float>(n), static_cast<float>(n - 1));
            color = GetColorByIndex(type.mColorPoints, static_cast<uint32_t>(SaturatingToInt(pick)));
        } else {
            color = GetColorAt(type.mColorPoints, record.mRandomUnit);
        }
        record.mColorMask &= 0xFF000000u;
        record.mColorAdd |= color & 0xFFFFFFu;
    } else if (type.mCyclesColors) {
        // A step of 0 is taken as 1, which avoids a division by zero. With step 3 and two colours,
        // serials 0 to 2 take colour 0, 3 to 5 colour 1, and 6 starts over.
        const int32_t step = type.mCycleStep == 0 ? 1 : type.mCycleStep;
        const auto index = static_cast<uint32_t>(record.mSerial / step) % n;
        record.mColorMask &= 0xFF000000u;
        record.mColorAdd |= GetColorByIndex(type.mColorPoints, index) & 0xFFFFFFu;
    }
}

// Works in three stages: refresh the values kept in the spawn state, turn the rate into an amount
// added to mAccumulator, then make one record for each whole unit in it. A null particleType goes
// with groups that hold child emitters, whose values come from the emitter type's child curves. A
// non-null parent is the child emitter that the new records belong to.
void PIEffect::Spawn(PILayer& layer, PIEmitterType& type, PIEmitter& emitter, PIParticleType* particleType,
                     PISpawnState& state, PIParticleGroup& group, PIChildEmitter* parent) {
    PIEmitterDef& def = *emitter.mDef;
    const float ups = UpdatesPerSecond();
    const float frame = mCurrentFrame;
    const float parentLife = parent != nullptr ? parent->mLifeFraction : 0.0f;
    const bool owned = group.mOwnedByChildEmitter;
    const bool children = group.mHoldsChildEmitters;
    // Picks the curve for a role by whether the group belongs to a child emitter, so the code
    // below need not ask each time.
    auto scale = [&](EmitterCurve role) -> float { return ScaleCurve(def, type, owned, role).GetValue(frame); };
    PIParticleType* p = particleType;

    if (p != nullptr) {
        // Integer arithmetic on a scale where 256 is full: 255 and 255 give 256, and 128 with 255
        // gives 128. Multiplying by 256 before the divisions keeps the precision that dividing
        // first would lose.
        const int32_t alpha = mColor.mAlpha * layer.mColor[3] * 256 / 255 / 255;
        state.mVisibility =
            SaturatingToInt(static_cast<float>(alpha) * def.Curve(EmitterCurve::Visibility).GetValue(frame) *
                            type.Curve(EmitterTypeCurve::Visibility).GetValue(frame, 1.0f) *
                            p->Curve(ParticleCurve::Visibility).GetValue(frame));
        state.mWeightBase = p->Curve(ParticleCurve::Weight).GetValue(frame);
        state.mSpinBase = p->Curve(ParticleCurve::Spin).GetValue(frame);
        state.mMotionRandBase = p->Curve(ParticleCurve::MotionRand).GetValue(frame);
    }
    // The draw is made on refresh calls alone, so the calls between them use up no random number
    // here. The first draw is weighted 0.5 and later ones 0.75: with a curve value of 10 the
    // variation stays within 2.5 either way at first, then within 3.75.
    if (state.mCallCounter % kVariationRefresh == 0 && !children && p != nullptr) {
        const float factor = state.mCallCounter == 0 ? 0.5f : 0.75f;
        const float draw = RandomSigned();
        state.mNumberVariation = draw * factor * p->Curve(ParticleCurve::NumberVariation).GetValue(frame) / 2.0f;
    }
    // Advances on every call, also when nothing spawns, because the refresh above depends on it.
    ++state.mCallCounter;

    float rate = 0.0f;
    if (children) {
        rate = type.Curve(EmitterTypeCurve::ChildNumber).GetValue(frame) * scale(EmitterCurve::Number);
    } else if (p != nullptr) {
        rate = scale(EmitterCurve::Number) *
               (p->Curve(ParticleCurve::Number).GetValue(frame) + state.mNumberVariation) *
               type.Curve(EmitterTypeCurve::NumberOverLife).GetValue(parentLife, 1.0f);
        // The variation can be negative and larger than the number it is added to; without this
        // floor the accumulator would run backwards and delay later records.
        if (rate < 0.0f) rate = 0.0f;
        // A child emitter whose life is over spawns no more particles, though those already in its
        // group may live on.
        if (owned && parentLife >= 1.0f) rate = 0.0f;
    }
    rate *= emitter.mRateScale;
    if (children) {
        // Child emitters skip the shape factor below, and so do particles owned by a child
        // emitter. It applies to particles the emitter spawns directly, so that a larger shape
        // gets more records.
        rate *= kChildRateFactor;
    } else if (!owned) {
        const float xr = def.Curve(EmitterCurve::XRadius).GetValue(frame);
        const float yr = def.Curve(EmitterCurve::YRadius).GetValue(frame);
        const auto count = static_cast<float>(def.mEmissionCount);
        switch (static_cast<EmitterShape>(def.mShape)) {
            case EmitterShape::Line:
                // A fixed emission count multiplies the rate directly. Without one the outline's
                // length decides: 70 pixels double the rate, and 35 leave it as it is.
                if (def.mEmissionCount != 0) {
                    rate *= count;
                } else {
                    // The outline's length is summed in whole pixels, truncated after every segment.
                    int32_t length = 0;
                    for (size_t i = 1; i < def.mPoints.size(); ++i) {
                        const TPoint<float> a = def.mPoints[i - 1].GetPoint(frame);
                        const TPoint<float> b = def.mPoints[i].GetPoint(frame);
                        length = SaturatingToInt(static_cast<double>(length) + std::hypot(b.x - a.x, b.y - a.y));
                    }
                    rate *= static_cast<float>(length) / kShapeSpacing;
                }
                break;
            case EmitterShape::Ellipse:
                // The outline is estimated as a circle whose radius is the root mean square of the
                // two radii. With both at 35 the factor is 2 pi, about 6.28.
                rate *=
                    def.mEmissionCount != 0 ? count : std::sqrt((xr * xr + yr * yr) / 2.0f) * kTwoPi / kShapeSpacing;
                break;
            case EmitterShape::Area:
                // The leading 1 keeps a tiny area at the plain rate. An area of 60 by 60 adds 3600
                // / 900 / 4 = 1 and so doubles it.
                rate *= def.mEmissionCount != 0 ? count * static_cast<float>(def.mRows)
                                                : 1.0f + xr * yr / kAreaPerRecord / 4.0f;
                break;
            case EmitterShape::Circle:
                // The square root of the square is the absolute value, so a negative radius still
                // gives a positive rate.
                rate *= def.mEmissionCount != 0 ? count : std::sqrt(xr * xr) * kTwoPi / kShapeSpacing;
                break;
        }
    }
    // The fraction left over is carried to the next call, which lets slow emitters spawn at all.
    // At rate 30, 100 updates a second and a spawn scale of 1, each call adds 0.15, and the first
    // record appears on the seventh call.
    state.mAccumulator += rate / ups * 0.5f * mDef->mSpawnScale;
    // Dropping the sum, rather than pausing it, means an emitter that is switched on or shown
    // again starts from zero with no stored burst. A super emitter ignores mOn but still has to be
    // visible.
    if ((!def.mSuperEmitter && !emitter.mOn) || !emitter.mVisible) state.mAccumulator = 0.0f;

    bool sampleShape = true;
    // Attached particles are kept at a fixed population instead of a rate: the accumulator is
    // overwritten with the number still lacking. With five wanted and three present, two are
    // spawned; with none lacking, the loop below does not run.
    if (p != nullptr && !children && p->mAttached) {
        int32_t wanted = 1;
        switch (static_cast<EmitterShape>(def.mShape)) {
            case EmitterShape::Line:
            case EmitterShape::Circle:
                wanted = def.mEmissionCount;
                break;
            case EmitterShape::Area:
                wanted = def.mEmissionCount * def.mRows;
                break;
            default:
                break;
        }
        // No emission count means a single record at the emitter's own position, so the shape is
        // not sampled for it.
        if (wanted == 0) {
            wanted = 1;
            sampleShape = false;
        }
        int32_t have = 0;
        for (PIParticle* record = group.mHead; record != nullptr; record = record->mNext) {
            // A group can hold several particle types, so the records of this type alone count
            // towards the wanted number.
            if (record->mParticleType == p) ++have;
        }
        state.mAccumulator = static_cast<float>(wanted - have);
    }

    // The curves every record of this call reads, all at the frame: taken once, at the first record, so that a call
    // that spawns nothing reads no more curves than it did.
    struct {
        bool known = false;
        float base, range, angle, zoom;
        float lifeVar, sizeVar, sizeYVar, velocityVar, weightVar, spinVar, motionVar, bounceVar;
        float size, sizeY, life, velocity;                  // the scale curves times ...
        float typeSize, typeSizeY, typeLife, typeVelocity;  // ... the particle type's own
        KavoTransform2D turn;
    } at;
    // Draws no random numbers, so the moment it runs cannot disturb the sequence. It must run
    // before a record uses any field of at, because all but the known flag start without a value.
    auto readCurves = [&]() {
        at.known = true;
        // The emission direction comes from the particle type unless the type follows the
        // emitter's direction; child emitters use the emitter's as well.
        if (!children && p != nullptr && !p->mEmitsAlongEmitter) {
            at.base = p->Curve(ParticleCurve::EmissionAngle).GetValue(frame);
            at.range = p->Curve(ParticleCurve::EmissionRange).GetValue(frame);
        } else {
            at.base = scale(EmitterCurve::EmissionAngle);
            at.range = scale(EmitterCurve::EmissionRange);
        }
        at.angle = def.Curve(EmitterCurve::Angle).GetValue(frame);
        at.zoom = scale(EmitterCurve::Zoom);
        if (p != nullptr) {
            at.lifeVar = p->Curve(ParticleCurve::LifeVariation).GetValue(frame);
            at.sizeVar = p->Curve(ParticleCurve::SizeVariation).GetValue(frame);
            // With uniform size the vertical variation is copied from the horizontal one later, so
            // its curve is not needed.
            at.sizeYVar = p->mUniformSize ? 0.0f : p->Curve(ParticleCurve::SizeYVariation).GetValue(frame);
            at.velocityVar = p->Curve(ParticleCurve::VelocityVariation).GetValue(frame);
            at.weightVar = p->Curve(ParticleCurve::WeightVariation).GetValue(frame);
            at.spinVar = p->Curve(ParticleCurve::SpinVariation).GetValue(frame);
            at.motionVar = p->Curve(ParticleCurve::MotionRandVariation).GetValue(frame);
            at.bounceVar = p->Curve(ParticleCurve::BounceVariation).GetValue(frame);
            at.size = scale(EmitterCurve::Size);
            at.typeSize = p->Curve(ParticleCurve::Size).GetValue(frame);
            at.sizeY = scale(EmitterCurve::SizeY);
            at.typeSizeY = p->Curve(ParticleCurve::SizeY).GetValue(frame);
            at.life = scale(EmitterCurve::Life);
            at.typeLife = p->Curve(ParticleCurve::Life).GetValue(frame);
            at.velocity = scale(EmitterCurve::Velocity);
            at.typeVelocity = p->Curve(ParticleCurve::Velocity).GetValue(frame);
        }
        at.turn = OffsetTurn(at.angle);
    };

    // Takes one unit per record and leaves the fraction for the next call: 2.3 gives two records
    // and leaves about 0.3. The unit is taken first, so a record rejected further down is still
    // paid for and the loop is sure to end.
    while (state.mAccumulator >= 1.0f) {
        state.mAccumulator -= 1.0f;
        if (!at.known) readCurves();
        PIParticle* record = nullptr;
        if (children) {
            PIChildEmitter* child = TakeChild();
            // One fresh state for each particle type of the emitter type, in the same order, so
            // that a child taken from the pool does not carry on with old counters.
            child->mSpawnStates.assign(type.mParticleTypes.size(), PISpawnState());
            record = child;
        } else {
            record = TakeParticle();
        }
        PIParticle& r = *record;
        r.mParticleType = p;
        // This is a plain pointer into the caller's state, which has to stay at the same address
        // while the record lives.
        r.mSpawnState = &state;
        r.mEmitterType = &type;
        r.mParent = parent;
        // The serial picks the record's place on a shape with a fixed count and its colour in a
        // cycle. It advances even for a record that the mask then rejects.
        r.mSerial = state.mSerial++;

        // The range is the full width of the spread, so 90 means up to 45 degrees to either side
        // of the base. The sign flips on conversion to radians: base 90 with no range or base
        // rotation points along negative y.
        float angle = -(at.base + at.range * RandomSigned() / 2.0f) * kDegToRad;
        // Records with a parent emit relative to its current rotation, the others relative to the
        // emitter's angle.
        r.mAngleBase = parent != nullptr ? parent->mRotation : -at.angle * kDegToRad;
        angle += r.mAngleBase;

        r.mRandomCelSeed = p != nullptr && p->mRandomStartCel ? static_cast<int32_t>(mRandom.Next() & 0x7FFFu) : 0;
        // A type without cels would make the wrap length zero, hence the minimum of 1.
        if (p != nullptr)
            r.mCelIndex = Wrap(r.mRandomCelSeed, std::max<int32_t>(1, static_cast<int32_t>(p->mCels.size())));
        r.mZoom = at.zoom;

        if (p != nullptr) {
            // The draws run in a fixed sequence: life, width, height, velocity, weight, spin,
            // motion, bounce. Uniform size skips the height draw, so such a type uses one number
            // fewer per record. Moving any of these lines changes every effect that relies on its
            // seed.
            r.mLifeVar = RandomProduct() * at.lifeVar;
            r.mSizeXVar = RandomProduct() * at.sizeVar;
            r.mSizeYVar = p->mUniformSize ? r.mSizeXVar : RandomProduct() * at.sizeYVar;
            r.mVelocityVar = RandomProduct() * at.velocityVar;
            r.mWeightVar = RandomProduct() * at.weightVar;
            r.mSpinVar = RandomProduct() * at.spinVar;
            r.mMotionRandVar = RandomProduct() * at.motionVar;
            r.mBounceVar = RandomProduct() * at.bounceVar;
            r.mSizeX = at.size * (at.typeSize + r.mSizeXVar);
            r.mSizeY = at.sizeY * (at.typeSizeY + r.mSizeYVar);
            // Particles of a child emitter also take on its own variation and its over-life
            // curves, read at the parent's life fraction. A parent with a size variation of 0.5
            // makes them 1.5 times as large before the curve is applied.
            if (owned && parent != nullptr) {
                r.mSizeX *=
                    (1.0f + parent->mSizeXVar) * type.Curve(EmitterTypeCurve::SizeOverLife).GetValue(parentLife, 1.0f);
                r.mSizeY *=
                    (1.0f + parent->mSizeYVar) * type.Curve(EmitterTypeCurve::SizeOverLife).GetValue(parentLife, 1.0f);
                r.mZoom *=
                    (1.0f + parent->mZoomVar) * type.Curve(EmitterTypeCurve::ZoomOverLife).GetValue(parentLife, 1.0f);
            }
        } else {
            r.mLifeVar = RandomProduct() * type.Curve(EmitterTypeCurve::ChildLifeVariation).GetValue(frame);
            // Size uses RandomSigned where its neighbours use RandomProduct, and one draw serves
            // both axes, so a child emitter's two size variations are equal.
            r.mSizeXVar = RandomSigned() * type.Curve(EmitterTypeCurve::ChildSizeVariation).GetValue(frame);
            r.mSizeYVar = r.mSizeXVar;
            r.mVelocityVar = RandomProduct() * type.Curve(EmitterTypeCurve::ChildVelocityVariation).GetValue(frame);
            r.mWeightVar = RandomProduct() * type.Curve(EmitterTypeCurve::ChildWeightVariation).GetValue(frame);
            r.mSpinVar = RandomProduct() * type.Curve(EmitterTypeCurve::ChildSpinVariation).GetValue(frame);
            r.mMotionRandVar = RandomProduct() * type.Curve(EmitterTypeCurve::ChildMotionRandVariation).GetValue(frame);
            r.mBounceVar = RandomProduct() * type.Curve(EmitterTypeCurve::ChildBounceVariation).GetValue(frame);
            r.mZoomVar = RandomProduct() * type.Curve(EmitterTypeCurve::ChildZoomVariation).GetValue(frame);
        }
        // Drawn for every record, whether or not its type picks colours at random, and needed by
        // AssignColor further down.
        r.mRandomUnit = RandomUnit();
        r.mTimeAlive = 0.0f;
        r.mJitter = RandomSigned();
        r.mRotation = 0.0f;

        if (p != nullptr) {
            r.mLife = at.life * (at.typeLife + r.mLifeVar);
        } else {
            r.mLife = (type.Curve(EmitterTypeCurve::ChildLife).GetValue(frame) + r.mLifeVar) * kChildLifeFactor *
                      scale(EmitterCurve::Life);
        }
        if (r.mLife <= kShortestLife) r.mLifeFraction = 1.0f;
        r.mAge = 0;
        // The share of kAgeSpan covered in one update: a life of 2 at 30 updates a second takes 60
        // steps. A life near zero makes the quotient huge, and the saturating conversion keeps it
        // within an int.
        r.mAgeStep = SaturatingToInt(kAgeSpan / (r.mLife * ups));
        // A step of 0 stops the age from advancing, so attached particles do not grow old through
        // it.
        if (p != nullptr && p->mAttached) {
            r.mAge = 1;
            r.mAgeStep = 0;
        }

        TPoint<float> offset;
        // Particles of a child emitter start at its current place and skip shape sampling, so
        // their offset keeps its initial value.
        if (owned && parent != nullptr) {
            r.mSpawnPoint = Add(parent->mBasePoint, parent->mPosition);
            r.mBasePoint = r.mSpawnPoint;
        } else {
            r.mSpawnPoint = GetEmitterPosition(emitter, true);
            r.mBasePoint = r.mSpawnPoint;
            if (sampleShape) {
                bool skip = false;
                // The sampler returns a point with the transforms applied; taking away the
                // emitter's position leaves just the displacement. It also adds the outline's
                // direction to angle, so it must run before the velocity and rotation are worked
                // out.
                offset = Sub(SampleEmitterShape(emitter, r, &angle, &skip), r.mSpawnPoint);
                if (skip) {
                    // The record has not been linked into the group yet, so handing it back to the
                    // pool it came from is enough. Its serial and random draws stay used, and no
                    // replacement is made in this call.
                    if (children) {
                        mChildPool.GiveBack(static_cast<PIChildEmitter*>(record));
                    } else {
                        mParticlePool.GiveBack(record);
                    }
                    continue;
                }
            }
        }

        float speed = 0.0f;
        if (p != nullptr) {
            speed = at.velocity * (at.typeVelocity + r.mVelocityVar);
        } else {
            speed = scale(EmitterCurve::Velocity) *
                    (type.Curve(EmitterTypeCurve::ChildVelocity).GetValue(frame) + r.mVelocityVar) * kChildSpeedFactor;
        }
        r.mVelocity = {std::cos(angle) * speed, std::sin(angle) * speed};

        if (p != nullptr) {
            if (p->mAlignsToMotion) {
                // A record at rest has no direction to align to, so it starts at 0, or at the
                // emitter's angle if it is attached, keeps its alignment and does not follow the
                // emitter.
                if (r.mVelocity.x != 0.0f || r.mVelocity.y != 0.0f) {
                    r.mRotation = -angle;
                } else {
                    r.mRotation = 0.0f;
                    if (p->mAttached && p->mKeepsAlignment && !p->mFollowsEmitter) {
                        r.mRotation += at.angle * kDegToRad;
                    }
                }
                r.mRotation += static_cast<float>(p->mAlignmentOffset) * kDegToRad;
            } else if (p->mRandomStartRotation) {
                // The range is again a full width: base 10 with range 40 gives between -10 and 30
                // degrees, negated on conversion.
                const float draw = RandomSigned();
                r.mRotation =
                    -(static_cast<float>(p->mRotationBase) + draw * static_cast<float>(p->mRotationRange) / 2.0f) *
                    kDegToRad;
            } else {
                r.mRotation = static_cast<float>(p->mStartRotation) * kDegToRad;
            }
            AssignColor(r, *p);
        } else {
            // Child emitters have no particle type to colour them, so they get the neutral mask
            // and add.
            r.mColorMask = 0xFFFFFFFF;
            r.mColorAdd = 0;
        }

        // The offset is stored before the emitter's angle is applied, while mSpawnPoint receives
        // the turned one. mBasePoint was copied earlier and stays at the emitter's position
        // without any offset.
        r.mSpawnOffset = offset;
        r.mSpawnPoint = Add(r.mSpawnPoint, TurnOffset(at.turn, offset));
        // Linking comes last, when the record is complete and can no longer be rejected. The flag
        // decides whether new records go before or after the older ones in the list.
        if (type.mInsertsFirst) {
            group.LinkHead(record);
        } else {
            group.LinkTail(record);
        }
    }
}

// Finds a point relative to the emitter, then moves it through the same two transforms as the
// emitter itself. With an emission count the serial chooses the place and repeats in a cycle;
// without one the place is random. Direction is added to facing, not assigned, and skip is written
// by a masked area alone. Either pointer may be null.
TPoint<float> PIEffect::SampleEmitterShape(PIEmitter& emitter, PIParticle& record, float* facing, bool* skip) {
    PIEmitterDef& def = *emitter.mDef;
    const float frame = mCurrentFrame;
    const int32_t c = def.mEmissionCount;
    TPoint<float> point;
    // Gives the sign of the quarter turn added to the direction. The random number is drawn when
    // both flags are set, so other emitters leave the sequence alone.
    auto side = [&]() {
        if (!def.mTurnsFacing) return 1.0f;
        return def.mRandomSide ? RandomSign() : -1.0f;
    };
    switch (static_cast<EmitterShape>(def.mShape)) {
        case EmitterShape::Ellipse:
        case EmitterShape::Circle: {
            const bool circle = def.mShape == static_cast<int32_t>(EmitterShape::Circle);
            const float xr = def.Curve(EmitterCurve::XRadius).GetValue(frame);
            const float yr = circle ? xr : def.Curve(EmitterCurve::YRadius).GetValue(frame);
            float a = 0.0f;
            if (c != 0) {
                // With a count of 4 the serials 0 to 3 land at 0, 90, 180 and 270 degrees, and
                // serial 4 is back at 0.
                a = static_cast<float>(record.mSerial % c) * kPi * 2.0f / static_cast<float>(c);
                // WarpEllipseAngle needs angles from -pi to pi, so 270 degrees becomes -90 before
                // it is called.
                if (!circle && a > kPi) a -= kTwoPi;
            } else {
                a = RandomSigned() * kPi;
            }
            if (!circle) a = WarpEllipseAngle(a, xr, yr);
            point = {std::cos(a) * xr, std::sin(a) * yr};
            // The default side points a quarter turn ahead of the radius angle, the other side a
            // quarter turn behind it.
            if (facing != nullptr) *facing += a + side() * kPi / 2.0f;
            break;
        }
        case EmitterShape::Area: {
            const float w = def.Curve(EmitterCurve::XRadius).GetValue(frame);
            const float h = def.Curve(EmitterCurve::YRadius).GetValue(frame);
            const int32_t rows = def.mRows;
            if (c != 0) {
                // Serials fill a row before starting the next. With 3 columns and 2 rows, serial 4
                // is column 1 of row 1: centred across, and at half the height below the middle
                // value.
                const int32_t column = record.mSerial % c;
                const int32_t row = rows != 0 ? (record.mSerial / c) % rows : 0;
                // A single column or row sits in the centre, which also avoids dividing by zero in
                // the spacing.
                point.x = c > 1 ? (static_cast<float>(column) / static_cast<float>(c - 1) - 0.5f) * w : 0.0f;
                point.y = rows > 1 ? (static_cast<float>(row) / static_cast<float>(rows - 1) - 0.5f) * h : 0.0f;
            } else {
                point.x = RandomSigned() * w / 2.0f;
                point.y = RandomSigned() * h / 2.0f;
            }
            Image* maskImage = emitter.mMask.GetImage();
            MemoryImage* mask = maskImage != nullptr ? maskImage->AsMemoryImage() : nullptr;
            if (mask != nullptr && skip != nullptr && mask->GetWidth() > 0 && mask->GetHeight() > 0) {
                const int32_t mw = mask->GetWidth();
                const int32_t mh = mask->GetHeight();
                // A point on the far edge scales to exactly the mask's width, one past the last
                // column; the clamp brings it back inside.
                const int32_t mx =
                    std::clamp(SaturatingToInt((point.x / w + 0.5f) * static_cast<float>(mw)), 0, mw - 1);
                const int32_t my =
                    std::clamp(SaturatingToInt((point.y / h + 0.5f) * static_cast<float>(mh)), 0, mh - 1);
                const uint32_t* bits = mask->AccessBits();
                if (bits != nullptr) {
                    // Pixels are stored row by row with alpha in the top byte. Alpha 100 is
                    // transparent and rejects the record, unless mInvertMask is set, in which case
                    // the solid pixels reject it.
                    const bool transparent = static_cast<int32_t>(bits[my * mw + mx] >> 24) < kMaskOpaque;
                    *skip = transparent != def.mInvertMask;
                }
            }
            break;
        }
        default: {
            const size_t n = def.mPoints.size();
            // Fewer than two points make no segment, so the record falls on the emitter's own
            // position.
            if (n < 2) break;
            std::vector<TPoint<float>> points(n);
            for (size_t i = 0; i < n; ++i) points[i] = def.mPoints[i].GetPoint(frame);
            // Records spread by squared segment lengths, as the editor placed them.
            float total = 0.0f;
            // Long segments draw more than their plain share: lengths 10 and 20 weigh 100 and 400,
            // so the second takes four fifths of random records instead of two thirds.
            for (size_t i = 1; i < n; ++i) {
                const TPoint<float> d = Sub(points[i], points[i - 1]);
                total += d.x * d.x + d.y * d.y;
            }
            const float target = c != 0 ? static_cast<float>(record.mSerial % c) * total / static_cast<float>(c - 1)
                                        : RandomUnit() * total;
            size_t segment = 0;
            float t = 0.0f;
            float sum = 0.0f;
            for (size_t i = 0; i + 1 < n; ++i) {
                const TPoint<float> d = Sub(points[i + 1], points[i]);
                const float length = d.x * d.x + d.y * d.y;
                // With those lengths a target of 250 falls in the second segment, at (250 - 100) /
                // 400 = 0.375 of its way. If rounding leaves the target in no segment, the initial
                // values stand and the first point is used.
                if (sum <= target && target <= sum + length) {
                    segment = i;
                    t = length > 0.0f ? (target - sum) / length : 0.0f;
                    break;
                }
                sum += length;
            }
            point = Add(Mul(points[segment], 1.0f - t), Mul(points[segment + 1], t));
            // Evaluated even without a facing pointer, so the use of random numbers does not
            // depend on the caller's interest in the direction.
            const float s = side();
            if (facing != nullptr) {
                const TPoint<float> d = Sub(points[segment + 1], points[segment]);
                *facing += std::atan2(d.y, d.x) + kHalfPi + s * kPi / 2.0f;
            }
            break;
        }
    }
    // The bare position is used because both transforms are applied to the sum just below; the
    // placed one would go through them twice.
    point = Add(point, GetEmitterPosition(emitter, false));
    point = Add(point, emitter.mOffset);
    point = Apply(emitter.mTransform, point);
    return Apply(mEmitterTransform, point);
}

}  // namespace Kavo
