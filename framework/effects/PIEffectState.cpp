// Restoring the playback state a file may carry, so that its first update shows a running effect. The data is
// packaged content, but it is checked as it is read: a state that names more than it holds is refused whole.

#include <algorithm>

#include "framework/effects/PIEffect.h"
#include "framework/effects/PIEffectMath.h"
#include "framework/foundation/Saturate.h"

namespace Kavo {

using namespace PIMath;

namespace {

/// Four floats, three points of two doubles, a float, the variation mask and the two sizes.
constexpr int32_t kSmallestRecordBytes = 78;
// Counted in bytes and multiplied by 8 where it is used, since the buffer's read position is in
// bits.
constexpr int32_t kVersionZeroSkip = 72;
// Must match the length of the array in ReadParticle, where each entry's index is its bit in the
// mask.
constexpr int32_t kVariationCount = 9;

// Rounds down to whole bytes and gives 0 once the read position has passed the end, so that a
// count checked after an overrun cannot pass unless it is 0.
int32_t BytesLeftBefore(const Buffer& state, int64_t endBits) {
    const int64_t left = (endBits - state.GetReadBitPos()) / 8;
    return left < 0 ? 0 : static_cast<int32_t>(left);
}

/// A count of records that the bytes before the end can hold.
bool PlausibleCount(const Buffer& state, int64_t endBits, int32_t count) {
    // The product is formed in 64 bits, so a huge count cannot wrap round to a small one. With 780
    // bytes left, 10 records pass and 11 are refused, before any is taken from a pool.
    return count >= 0 && static_cast<int64_t>(count) * kSmallestRecordBytes <= BytesLeftBefore(state, endBits);
}

}  // namespace

// Reads four values in the order they are stored. The visibility and the weight, spin and motion
// bases are not among them; Spawn works those out again on each call with a particle type.
void PIEffect::ReadSpawnState(Buffer& state, PISpawnState& spawn) {
    spawn.mAccumulator = state.ReadFloat();
    spawn.mNumberVariation = state.ReadFloat();
    spawn.mSerial = state.ReadLong();
    spawn.mCallCounter = state.ReadLong();
}

// Several fields are present only under certain flags of the particle type or layer, so a wrong
// flag would shift everything read after it. The caller must therefore set mParticleType first,
// and mSerial too, because cycled colours depend on it. Child emitters are read with a null type
// and have none of the type's optional fields.
void PIEffect::ReadParticle(Buffer& state, PILayer& layer, PIParticle& r) {
    PIParticleType* p = r.mParticleType;
    const float ups = UpdatesPerSecond();
    r.mTimeAlive = state.ReadFloat();
    r.mLife = state.ReadFloat();
    r.mLifeFraction = state.ReadFloat();
    r.mZoom = state.ReadFloat();
    r.mPosition = state.ReadPoint();
    r.mVelocity = state.ReadPoint();
    r.mSpawnPoint = state.ReadPoint();
    if (p != nullptr && p->mFollowsEmitter) {
        r.mSpawnOffset = state.ReadPoint();
        r.mAngleBase = state.ReadFloat();
    }
    r.mRotation = state.ReadFloat();
    // Variations that are zero take no space. A mask of 5 has bits 0 and 2 set, so two floats
    // follow, for mMotionRandVar and mWeightVar, and the other seven become 0.
    const auto mask = static_cast<uint16_t>(state.ReadShort());
    float* variations[kVariationCount] = {&r.mMotionRandVar, &r.mVelocityVar, &r.mWeightVar, &r.mSpinVar, &r.mSizeXVar,
                                          &r.mSizeYVar,      &r.mBounceVar,   &r.mLifeVar,   &r.mZoomVar};
    for (int32_t bit = 0; bit < kVariationCount; ++bit) {
        *variations[bit] = (mask & (1u << bit)) != 0 ? state.ReadFloat() : 0.0f;
    }
    r.mSizeX = state.ReadFloat();
    r.mSizeY = state.ReadFloat();
    if (p != nullptr && p->mRandomColor) r.mRandomUnit = state.ReadFloat();
    r.mRandomCelSeed = 0;
    if (p != nullptr && p->mRandomStartCel) {
        // The value is not kept, but reading it moves the position on to the next field.
        r.mRandomCelSeed = state.ReadShort();
        // The saved seed is replaced by a fresh draw, one per such record.
        r.mRandomCelSeed = static_cast<int32_t>(mRandom.Next() & 0x7FFFu);
    }
    // Stored only for layers with deflectors; in other layers the field is absent and mJitter is
    // left as it was.
    if (!layer.mDef->mDeflectors.empty()) r.mJitter = state.ReadFloat();
    // Age runs over 2^31 steps, so a fraction of 0.5 gives 1073741824. A fraction of 1 would be
    // one more than an int holds and saturates to the largest value.
    r.mAge = SaturatingToInt(static_cast<double>(r.mLifeFraction) * 2147483648.0);
    // A life of 2 at 30 updates a second gives 35791394 a step, which crosses the whole span in
    // about 60 updates.
    r.mAgeStep = SaturatingToInt(2147483648.0 / (static_cast<double>(r.mLife) * ups));
    r.mColorMask = 0xFFFFFFFF;
    r.mColorAdd = 0;
    if (p != nullptr && !p->mColorPoints.empty()) {
        const auto n = static_cast<uint32_t>(p->mColorPoints.size());
        if (p->mRandomColor) {
            uint32_t color = 0;
            if (p->mDiscreteColors) {
                // The same capped pick as in AssignColor, so a restored mRandomUnit leads to the
                // colour it would give at spawning.
                const float pick = std::min(r.mRandomUnit * static_cast<float>(n), static_cast<float>(n - 1));
                color = PIEffect::GetColorByIndex(p->mColorPoints, static_cast<uint32_t>(SaturatingToInt(pick)));
            } else {
                color = PIEffect::GetColorAt(p->mColorPoints, r.mRandomUnit);
            }
            r.mColorMask &= 0xFF000000u;
            r.mColorAdd |= color & 0xFFFFFFu;
        }
        if (p->mCyclesColors) {
            const int32_t step = p->mCycleStep == 0 ? 1 : p->mCycleStep;
            r.mColorAdd |=
                PIEffect::GetColorByIndex(p->mColorPoints, static_cast<uint32_t>(r.mSerial / step) % n) & 0xFFFFFFu;
            r.mColorMask &= 0xFF000000u;
        }
    }
}

// An effect that already has an error is left untouched. Otherwise existing particles go first, so
// restored ones do not mix with them, and a refused state is cleared again because RestoreState
// may stop with some records already linked.
bool PIEffect::LoadState(Buffer& state) {
    if (!mError.empty()) return false;
    ClearParticles();
    if (!RestoreState(state)) {
        ClearParticles();
        return false;
    }
    return true;
}

bool PIEffect::RestoreState(Buffer& state) {
    // The state starts on a whole byte: bit position 13 moves to 16, while 16 stays.
    state.SetReadBitPos((state.GetReadBitPos() + 7) / 8 * 8);
    const int32_t length = state.ReadLong();
    // The length counts from just after its own field. The end is worked out in 64 bits because a
    // large length times 8 does not fit in 32.
    const int64_t endBits = static_cast<int64_t>(state.GetReadBitPos()) + static_cast<int64_t>(length) * 8;
    if (length < 0 || endBits > static_cast<int64_t>(state.GetDataLen()) * 8) return false;
    const int16_t version = state.ReadShort();
    mCurrentFrame = state.ReadFloat();
    if (version == 0) {
        // Neither this flag nor the bytes after it are used; they are passed over to reach the
        // same layout as other versions.
        state.ReadBoolean();
        state.SetReadBitPos(state.GetReadBitPos() + kVersionZeroSkip * 8);
    }
    // Written as a negation so that a frame that is not a number also ends here. Such a state
    // counts as restored without any records, and the position jumps to its end so the caller can
    // read what follows.
    if (!(mCurrentFrame > 0.0f)) {
        state.SetReadBitPos(static_cast<int32_t>(endBits));
        return true;
    }
    for (PILayer& layer : mLayers) {
        for (PIEmitter& emitter : layer.mEmitters) {
            PIEmitterDef& def = *emitter.mDef;
            if (state.ReadBoolean()) emitter.mTransform = state.ReadTransform();
            emitter.mOn = state.ReadBoolean();
            emitter.mVisible = state.ReadBoolean();
            // The data gives no count for these. One is read for each state the emitter already
            // has, so the emitters must be set up before this runs.
            for (PISpawnState& spawn : emitter.mSpawnStates) ReadSpawnState(state, spawn);
            for (PISpawnState& spawn : emitter.mChildSpawnStates) ReadSpawnState(state, spawn);

            const int32_t children = state.ReadLong();
            if (!PlausibleCount(state, endBits, children)) return false;
            for (int32_t k = 0; k < children; ++k) {
                const int16_t childType = state.ReadShort();
                if (childType < 0 || childType >= static_cast<int32_t>(def.mChildTypes.size())) return false;
                PIChildEmitter* child = TakeChild();
                PIEmitterType& type = *mDef->mEmitterTypes[def.mChildTypes[childType]];
                child->mEmitterType = &type;
                // Serials are not stored, so each record takes its place in the list, starting
                // again at 0 in every group.
                child->mSerial = k;
                // Linked before its fields are read, so that a refusal further on leaves no taken
                // record outside a group.
                emitter.mChildGroup.LinkTail(child);
                ReadParticle(state, layer, *child);
                CalcParticleMatrix(layer, emitter, type, nullptr, emitter.mChildGroup, *child);
                // Must come before the particles below, which keep pointers into this vector; a
                // later resize could move the states and leave those pointers dangling.
                child->mSpawnStates.resize(type.mParticleTypes.size());
                for (PISpawnState& spawn : child->mSpawnStates) ReadSpawnState(state, spawn);
                const int32_t particles = state.ReadLong();
                if (!PlausibleCount(state, endBits, particles)) return false;
                for (int32_t q = 0; q < particles; ++q) {
                    const int16_t index = state.ReadShort();
                    if (index < 0 || index >= static_cast<int32_t>(type.mParticleTypes.size())) return false;
                    PIParticle* record = TakeParticle();
                    record->mEmitterType = &type;
                    record->mParent = child;
                    record->mParticleType = &type.mParticleTypes[index];
                    record->mSpawnState = &child->mSpawnStates[index];
                    record->mSerial = q;
                    child->mGroup.LinkTail(record);
                    ReadParticle(state, layer, *record);
                    // Follows ReadParticle because the matrix is computed from a record whose
                    // fields have been restored.
                    CalcParticleMatrix(layer, emitter, type, record->mParticleType, child->mGroup, *record);
                }
            }

            const int32_t particles = state.ReadLong();
            if (!PlausibleCount(state, endBits, particles)) return false;
            // The type index matters only when particles follow, so an emitter that has none is
            // accepted whatever its index.
            if (particles > 0 &&
                (def.mTypeIndex < 0 || def.mTypeIndex >= static_cast<int32_t>(mDef->mEmitterTypes.size()))) {
                return false;
            }
            for (int32_t q = 0; q < particles; ++q) {
                PIEmitterType& type = *mDef->mEmitterTypes[def.mTypeIndex];
                const int16_t index = state.ReadShort();
                // The index is used on two lists, the type's particle types and the emitter's
                // spawn states, so it has to fit both.
                if (index < 0 || index >= static_cast<int32_t>(type.mParticleTypes.size()) ||
                    index >= static_cast<int32_t>(emitter.mSpawnStates.size())) {
                    return false;
                }
                PIParticle* record = TakeParticle();
                record->mEmitterType = &type;
                record->mParticleType = &type.mParticleTypes[index];
                record->mSpawnState = &emitter.mSpawnStates[index];
                record->mSerial = q;
                emitter.mGroup.LinkTail(record);
                ReadParticle(state, layer, *record);
                CalcParticleMatrix(layer, emitter, type, record->mParticleType, emitter.mGroup, *record);
            }
        }
    }
    // What was read must lie within the state's own length.
    return static_cast<int64_t>(state.GetReadBitPos()) <= endBits;
}

}  // namespace Kavo
