// Playback of a particle effect: the clock, emitters switching on and off, and the records' pools.

#include "framework/app/KavoAppBase.h"
#include "framework/effects/PIEffect.h"
#include "framework/effects/PIEffectMath.h"
#include "framework/foundation/Log.h"
#include "framework/foundation/Saturate.h"

namespace Kavo {

using namespace PIMath;

// Advances an effect by one application update and keeps its records. Update deals with reseeding,
// a stored startup state and the pre-roll, then calls Step, which moves mCurrentFrame and passes
// over the layers: scenery is placed first, then UpdateEmitter spawns and moves the records.
// Records sit in doubly linked groups and come from two pools, one for particles and one for child
// emitters, and must go back to the pool they were taken from. A clock at exactly 0 means the
// effect has not started, which is the state ClearParticles restores.
bool PIBatchDrawEnabled = false;
PIRandomPairTable PIRandomPairs;

// Assigning a fresh table resets the values and the cursor together, so a test does not inherit
// the position an earlier one reached.
void ResetPIRandomPairsForTesting() {
    PIRandomPairs = PIRandomPairTable();
}

namespace {

/// The application's update period; a frame time of twice this steps on every second update.
float AppUpdatePeriod() {
    // Without an application the period counts as 10, so Update then treats a frame time of 20 as
    // the half-rate case.
    return gAppBase != nullptr ? gAppBase->mFrameTime : 10.0f;
}

// Must be above zero: Update takes a clock of exactly 0 as not started, and a first step of 0
// would make the next update load the startup state again. It is small enough that the whole frame
// number stays 0.
constexpr float kFirstStep = 0.0001f;

}  // namespace

// ---- Lists and pools ------------------------------------------------------------------------------------------------

void PIParticleGroup::LinkHead(PIParticle* record) {
    // The old links are overwritten, so the record must not be in a group when it is passed in.
    record->mPrev = nullptr;
    record->mNext = mHead;
    if (mHead != nullptr) mHead->mPrev = record;
    mHead = record;
    // In an empty group the new record is both ends of the list.
    if (mTail == nullptr) mTail = record;
    ++mCount;
}

void PIParticleGroup::LinkTail(PIParticle* record) {
    record->mNext = nullptr;
    record->mPrev = mTail;
    if (mTail != nullptr) mTail->mNext = record;
    mTail = record;
    if (mHead == nullptr) mHead = record;
    ++mCount;
}

// The record must be in this very group, which is not checked. A null neighbour is taken to mean
// that the record is the head or the tail, so a record from another group would overwrite this
// group's ends. Removing the only record leaves both ends null.
void PIParticleGroup::Unlink(PIParticle* record) {
    if (record->mPrev != nullptr) {
        record->mPrev->mNext = record->mNext;
    } else {
        mHead = record->mNext;
    }
    if (record->mNext != nullptr) {
        record->mNext->mPrev = record->mPrev;
    } else {
        mTail = record->mPrev;
    }
    record->mNext = nullptr;
    record->mPrev = nullptr;
    --mCount;
}

PIParticle* PIEffect::TakeParticle() {
    return mParticlePool.Take<PIParticle>();
}

PIChildEmitter* PIEffect::TakeChild() {
    return mChildPool.Take<PIChildEmitter>();
}

// The group's flag decides the pool and the cast, so mHoldsChildEmitters must be true just for
// groups filled from mChildPool. The record is unlinked first, while its neighbours are still
// known.
void PIEffect::KillParticle(PIParticle* record, PIParticleGroup& group) {
    group.Unlink(record);
    if (group.mHoldsChildEmitters) {
        mChildPool.GiveBack(static_cast<PIChildEmitter*>(record));
    } else {
        mParticlePool.GiveBack(record);
    }
}

// Empties a group in one go: the records are not unlinked one by one, the ends and the count are
// reset after the loop instead. The pool's address tells what the records are. For child emitters
// the function calls itself once per child, so their own particles are returned before the child
// is.
void PIEffect::ReturnGroup(PIParticleGroup& group, PIObjectPool& pool) {
    for (PIParticle* record = group.mHead; record != nullptr;) {
        // Read before the record is given back, because from then on the pool owns it.
        PIParticle* next = record->mNext;
        if (&pool == &mChildPool) {
            auto* child = static_cast<PIChildEmitter*>(record);
            ReturnGroup(child->mGroup, mParticlePool);
            mChildPool.GiveBack(child);
        } else {
            mParticlePool.GiveBack(record);
        }
        record = next;
    }
    group.mHead = nullptr;
    group.mTail = nullptr;
    group.mCount = 0;
}

// Rewinds the effect so that the next Update counts as the first again: it reseeds, tries the
// startup state if there is one, and runs the pre-roll. Clearing mOn makes the warm-up run again
// when the emitter next switches on.
void PIEffect::ClearParticles() {
    mCurrentFrame = 0.0f;
    for (PILayer& layer : mLayers) {
        for (PIEmitter& emitter : layer.mEmitters) {
            ReturnGroup(emitter.mChildGroup, mChildPool);
            ReturnGroup(emitter.mGroup, mParticlePool);
            for (PISpawnState& state : emitter.mChildSpawnStates) state.ResetCounters();
            for (PISpawnState& state : emitter.mSpawnStates) state.ResetCounters();
            emitter.mVisible = true;
            emitter.mOn = false;
        }
    }
    mReseedPending = true;
}

// Collects into each emitter's main group what its particle types need, a flag being set as soon
// as one type asks for it. Flags are only ever added here, so a second call cannot drop one that
// was set before.
void PIEffect::ComputeEmitterFlags() {
    for (PILayer& layer : mLayers) {
        const bool scenery = !layer.mDef->mForces.empty() || !layer.mDef->mDeflectors.empty();
        for (PIEmitter& emitter : layer.mEmitters) {
            PIEmitterDef& def = *emitter.mDef;
            std::vector<int32_t> types;
            if (def.mSuperEmitter) {
                types = def.mChildTypes;
            } else {
                types.push_back(def.mTypeIndex);
            }
            PIParticleGroup& group = emitter.mGroup;
            for (int32_t index : types) {
                if (index < 0 || index >= static_cast<int32_t>(mDef->mEmitterTypes.size())) continue;
                for (PIParticleType& type : mDef->mEmitterTypes[index]->mParticleTypes) {
                    group.mSamplesImage |= type.mKeepsImageColor || type.mKeepsImageAlpha;
                    // Set inside the particle type loop, so a group whose emitter has no valid
                    // type does not get the flag even if its layer has forces or deflectors.
                    group.mHasScenery |= scenery;
                    group.mAlignsToMotion |= type.mAlignsToMotion;
                    group.mAdditive |= type.mAdditive;
                    group.mPreservesColor |= type.mPreservesColor;
                    group.mAttached |= type.mAttached;
                    group.mFollowsEmitter |= type.mFollowsEmitter;
                    // A frame step of -1 or a single cel leaves nothing to animate.
                    group.mAnimatesCels |= type.mFrameStep != -1 && type.mCels.size() > 1;
                }
            }
        }
    }
}

// ---- The generator
// ----------------------------------------------------------------------------------------------------

void PIEffect::FillRandomPairs() {
    // Refills each slot and rewinds the cursor, so reading starts at the first new value.
    for (float& value : PIRandomPairs.mValues) value = RandomProduct();
    PIRandomPairs.mCursor = 0;
}

// ---- The clock
// --------------------------------------------------------------------------------------------------------

void PIEffect::Update() {
    if (!mError.empty()) return;
    ++mUpdateCount;
    // Relies on mUpdateCount having been raised already. With a period of 10 and a frame time of
    // 20, updates 1, 3 and 5 step while 2, 4 and 6 return here.
    if (mFrameTime == 2.0f * AppUpdatePeriod() && mUpdateCount % 2 == 0) return;
    bool first = mCurrentFrame == 0.0f;
    if (mReseedPending) {
        // The size is checked before the modulo, which would otherwise divide by zero for an
        // effect without listed seeds.
        if (!mRandSeeds.empty()) {
            mRandom.Seed(static_cast<uint32_t>(mRandSeeds[RandomNext() % mRandSeeds.size()]));
        } else {
            mRandom.Seed(RandomNext());
        }
        mReseedPending = false;
    }
    if (first && mStartupState.GetDataLen() > 0) {
        mStartupState.SeekFront();
        const bool restored = LoadState(mStartupState);
        mReseedPending = false;
        // A restored state already stands at its own frame, so no step is added on this update.
        if (restored) return;
        // A damaged state is dropped: the effect plays from frame 0 as one that never had one.
        LogLine(mFileName + ": the startup state is damaged and is ignored");
        mStartupState.Clear();
    }
    // Pre-roll to the start frame; a clock that does not move (frame rate 0) ends it too.
    float before = 0.0f;
    // Runs at least once, which is the normal single step per update. With start frame 10, frame
    // rate 50 and 100 updates per second, the first pass reaches 0.0001 and each later one adds
    // 0.5, so the pre-roll ends after 21 passes at 10.0001.
    do {
        before = mCurrentFrame;
        Step(first);
        first = false;
    } while (mCurrentFrame < static_cast<float>(mStartFrame) && mCurrentFrame != before);
}

void PIEffect::Step(bool first) {
    const float ups = UpdatesPerSecond();
    const int32_t wholeBefore = SaturatingToInt(mCurrentFrame);
    mCurrentFrame += first ? kFirstStep : static_cast<float>(mFrameRate) / ups;
    // True just when the whole frame number changes: 3.9 to 4.1 sets it, 4.1 to 4.6 does not.
    mFrameChanged = SaturatingToInt(mCurrentFrame) != wholeBefore;
    const float frame = mCurrentFrame;
    for (PILayer& layer : mLayers) {
        PILayerDef& def = *layer.mDef;
        layer.mPosition = Sub(def.mOffset.GetPoint(frame), def.mStartPoint);
        layer.mAngle = -def.mAngle.GetValue(frame) * kDegToRad;
        // A hidden layer still gets its position and angle, but its scenery and emitters stand
        // still until it is shown.
        if (!layer.mVisible) continue;
        // Has to come before the emitters, since moving records are tested against the world
        // points written here.
        RefreshScenery(layer);
        for (PIEmitter& emitter : layer.mEmitters) UpdateEmitter(layer, emitter, ups);
    }
}

// The results are stored in the type, which several emitters may share. They hold only until the
// next emitter writes its own, so they must be written right before the type is used.
void PIEffect::WritePerUpdateValues(PIEmitterType& type, PIValueCurve& weight, PIValueCurve& spin,
                                    PIValueCurve& motion) {
    const float ups = UpdatesPerSecond();
    const float frame = mCurrentFrame;
    // The frame rate bends the result slightly: a curve value of 2 at frame rate 100 and 100
    // updates per second gives 2, while at frame rate 60 the bracket falls to 0.98.
    type.mWeightPerUpdate =
        weight.GetValue(frame) * 100.0f * (1.0f + (static_cast<float>(mFrameRate) - 100.0f) * 0.0005f) / ups;
    // Turns degrees per second into radians per update with the sign reversed: 90 at 100 updates
    // per second becomes about -0.0157.
    type.mSpinPerUpdate = spin.GetValue(frame) * -(1.0f / ups) * kDegToRad;
    type.mMotionRandScale = motion.GetValue(frame);
}

// Writes the same values as UpdateEmitter, from the same curves, without spawning or moving
// records. A super emitter reads the curves of its child types, a plain one those of its own
// definition.
void PIEffect::WriteEmitterValues(PIEmitter& emitter) {
    PIEmitterDef& def = *emitter.mDef;
    if (def.mSuperEmitter) {
        for (int32_t index : def.mChildTypes) {
            PIEmitterType& type = *mDef->mEmitterTypes[index];
            WritePerUpdateValues(type, type.Curve(EmitterTypeCurve::WeightScale),
                                 type.Curve(EmitterTypeCurve::SpinScale),
                                 type.Curve(EmitterTypeCurve::MotionRandScale));
        }
        return;
    }
    if (def.mTypeIndex < 0 || def.mTypeIndex >= static_cast<int32_t>(mDef->mEmitterTypes.size())) return;
    WritePerUpdateValues(*mDef->mEmitterTypes[def.mTypeIndex], def.Curve(EmitterCurve::Weight),
                         def.Curve(EmitterCurve::Spin), def.Curve(EmitterCurve::MotionRand));
}

void PIEffect::UpdateEmitter(PILayer& layer, PIEmitter& emitter, float ups) {
    PIEmitterDef& def = *emitter.mDef;
    const float frame = mCurrentFrame;
    emitter.mTintPacked = emitter.mTint.ToInt();
    def.mCurrentAngle = def.Curve(EmitterCurve::Angle).GetValue(frame) * kDegToRad;
    PIValueCurve& active = def.Curve(EmitterCurve::Active);
    int32_t passes = 1;
    // A disabled emitter gets its tint and angle but neither spawns nor moves records.
    while (emitter.mEnabled && passes > 0) {
        --passes;
        const bool on = active.GetLastKeyValueAtOrBefore(frame) > kActiveOn;
        if (!on) {
            // Leaves no further passes, but the current one still runs, so records already alive
            // keep moving after the emitter switches off.
            passes = 0;
        } else if (!emitter.mOn && mFrameRate > 0) {
            // Switching on runs the warm-up's extra passes, so the emitter is in full flow when it shows.
            passes = SaturatingToInt(static_cast<float>(passes) +
                                     static_cast<float>(def.mWarmUpFrames) * ups / static_cast<float>(mFrameRate));
        }
        emitter.mOn = on;
        const float lastSpanEnd = static_cast<float>(mLastFrame) + 1.0f;
        // Visible from the first key on, and up to the last key unless that key leaves the emitter
        // on. Without mEmitAfter the last frame ends it in either case.
        emitter.mVisible = frame >= active.GetFirstKeyTimeAtOrAfter(0.0f) &&
                           (frame < active.GetLastKeyTimeAtOrBefore(lastSpanEnd) ||
                            active.GetLastKeyValueAtOrBefore(lastSpanEnd) > kActiveOn) &&
                           (mEmitAfter || frame < static_cast<float>(mLastFrame));
        if (def.mSuperEmitter) {
            for (size_t k = 0; k < def.mChildTypes.size(); ++k) {
                PIEmitterType& type = *mDef->mEmitterTypes[def.mChildTypes[k]];
                WritePerUpdateValues(type, type.Curve(EmitterTypeCurve::WeightScale),
                                     type.Curve(EmitterTypeCurve::SpinScale),
                                     type.Curve(EmitterTypeCurve::MotionRandScale));
                // The null particle type marks these records as child emitters. mChildSpawnStates
                // runs parallel to mChildTypes, so both must have the same length.
                Spawn(layer, type, emitter, nullptr, emitter.mChildSpawnStates[k], emitter.mChildGroup, nullptr);
            }
            UpdateParticles(layer, emitter, emitter.mChildGroup);
            // Runs after the whole child group has been updated, so each child spawns particles
            // from its state in this pass.
            for (PIParticle* record = emitter.mChildGroup.mHead; record != nullptr;) {
                auto* child = static_cast<PIChildEmitter*>(record);
                record = record->mNext;
                PIEmitterType& type = *child->mEmitterType;
                for (size_t j = 0; j < type.mParticleTypes.size() && j < child->mSpawnStates.size(); ++j) {
                    Spawn(layer, type, emitter, &type.mParticleTypes[j], child->mSpawnStates[j], child->mGroup, child);
                }
                UpdateParticles(layer, emitter, child->mGroup);
            }
            continue;
        }
        if (def.mTypeIndex < 0 || def.mTypeIndex >= static_cast<int32_t>(mDef->mEmitterTypes.size())) continue;
        PIEmitterType& type = *mDef->mEmitterTypes[def.mTypeIndex];
        WritePerUpdateValues(type, def.Curve(EmitterCurve::Weight), def.Curve(EmitterCurve::Spin),
                             def.Curve(EmitterCurve::MotionRand));
        // Types and spawn states are paired by index, and the shorter list ends the loop.
        for (size_t j = 0; j < type.mParticleTypes.size() && j < emitter.mSpawnStates.size(); ++j) {
            Spawn(layer, type, emitter, &type.mParticleTypes[j], emitter.mSpawnStates[j], emitter.mGroup, nullptr);
        }
        UpdateParticles(layer, emitter, emitter.mGroup);
    }
}

// Tells whether anything can still show: an enabled emitter in a visible layer that has an
// activity key ahead, is visible, or still holds records. Hidden layers and disabled emitters do
// not count, even with live records.
bool PIEffect::IsActive() {
    const float frame = mCurrentFrame;
    for (PILayer& layer : mLayers) {
        if (!layer.mVisible) continue;
        for (PIEmitter& emitter : layer.mEmitters) {
            if (!emitter.mEnabled) continue;
            if (emitter.mDef->Curve(EmitterCurve::Active).GetFirstKeyTimeAtOrAfter(frame) >= frame ||
                emitter.mVisible || emitter.mChildGroup.mCount > 0 || emitter.mGroup.mCount > 0) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace Kavo
