/*
 * Creates, copies and frees effects, and samples particle curves into shared over-life tables. The
 * definition is reference-counted and common to all duplicates, while each effect has its own
 * layers, emitters and record pools, which BuildRuntime lays out to match the definition. The
 * over-life tables live in a process-wide cache under a lock. Images are loaded and written
 * through virtual methods that a subclass can replace.
 */
#include "framework/effects/PIEffect.h"

#include <cstring>
#include <mutex>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Digest.h"
#include "framework/foundation/Paths.h"
#include "framework/foundation/Saturate.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/files/ImageLib.h"
#include "framework/graphics/images/MemoryImage.h"

namespace Kavo {

namespace {

constexpr float kRowsPerLife = 32.0f;

/// Equal tables of every effect share one stored copy; the loading thread adds to it while the main thread plays.
struct OverLifeCache {
    std::mutex mLock;
    std::map<std::string, std::unique_ptr<PIOverLifeTable>> mTables;
};

OverLifeCache& GetOverLifeCache() {
    // Built on the first call, which the language makes thread-safe. Nothing removes entries, so a
    // table pointer handed out stays valid until the process shuts down.
    static OverLifeCache cache;
    return cache;
}

/// t' of a repeated colour track: past the end it wraps to its fraction (exactly 1 does not wrap).
float RepeatedFraction(float t, int32_t repeat) {
    // With repeat 1, t = 0.75 gives 1.5 and wraps to 0.5, while t = 0.5 gives exactly 1 and stays
    // there, showing the track's end colour.
    float wrapped = t * static_cast<float>(repeat + 1);
    if (wrapped > 1.0001f) wrapped -= static_cast<float>(SaturatingToInt(wrapped));
    return wrapped;
}

}  // namespace

const PIOverLifeTable* ShareOverLifeTable(const PIOverLifeTable& table) {
    Md5Digest md5;
    // The digest covers the raw bytes, so tables are shared only when they match bit for bit.
    // Hashing before taking the lock keeps the locked part short.
    md5.Update(&table, sizeof(table));
    uint8_t digest[Md5Digest::kDigestSize];
    md5.Final(digest);
    // The length is passed because a digest may contain zero bytes, which would otherwise end the
    // string early.
    const std::string key(reinterpret_cast<const char*>(digest), sizeof(digest));
    OverLifeCache& cache = GetOverLifeCache();
    const std::scoped_lock lock(cache.mLock);
    auto& stored = cache.mTables[key];
    if (stored == nullptr) stored = std::make_unique<PIOverLifeTable>(table);
    return stored.get();
}

size_t GetOverLifeTableCount() {
    OverLifeCache& cache = GetOverLifeCache();
    const std::scoped_lock lock(cache.mLock);
    return cache.mTables.size();
}

PIOverLifeTable PIEffect::BuildOverLifeTable(PIParticleType& type) {
    PIOverLifeTable table;
    for (int32_t i = 0; i < PIOverLifeTable::kRows; ++i) {
        const float t = static_cast<float>(i) / kRowsPerLife;
        PIOverLifeTable::Row& row = table.mRows[i];
        row.mSizeX = type.Curve(ParticleCurve::SizeOverLife).GetValue(t, 0.0f);
        row.mSizeY = type.Curve(ParticleCurve::SizeYOverLife).GetValue(t, 0.0f);
        row.mVelocity = type.Curve(ParticleCurve::VelocityOverLife).GetValue(t, 0.0f);
        // Weight and spin are stored less 1: a curve value of 1.25 becomes 0.25, and a track
        // without keys gives -1.
        row.mWeight = type.Curve(ParticleCurve::WeightOverLife).GetValue(t, 0.0f) - 1.0f;
        row.mSpin = type.Curve(ParticleCurve::SpinOverLife).GetValue(t, 0.0f) - 1.0f;
        row.mMotionRand = type.Curve(ParticleCurve::MotionRandOverLife).GetValue(t, 0.0f);
        const uint32_t color = GetColorAt(type.mColorPoints, RepeatedFraction(t, type.mColorRepeat)) & 0xFFFFFFu;
        const uint32_t alpha = GetColorAt(type.mAlphaPoints, RepeatedFraction(t, type.mAlphaRepeat));
        // The alpha list's value sits in the low byte and moves to the top: colour 0x102030 with
        // alpha 128 gives 0x80102030.
        row.mColor = color | (alpha << 24);
    }
    return table;
}

PIEffect::PIEffect() : mParticlePool(sizeof(PIParticle)), mChildPool(sizeof(PIChildEmitter)) {
    if (gAppBase != nullptr) mFrameTime = gAppBase->mFrameTime;
    // Short update times are doubled, so 8 ms becomes 16 ms, while 10 ms stays as it is.
    if (mFrameTime < 10.0f) mFrameTime *= 2.0f;
    mDef = new PIEffectDef();
}

PIEffect::PIEffect(const PIEffect& other)
    : mChecksum(other.mChecksum), mCompact(other.mCompact), mVersion(other.mVersion), mFileName(other.mFileName),
      mHeader(other.mHeader), mNotes(other.mNotes), mNotesParams(other.mNotesParams), mError(other.mError),
      mLoaded(other.mLoaded), mDef(other.mDef), mWidth(other.mWidth), mHeight(other.mHeight),
      mBackgroundColor(other.mBackgroundColor), mFrameRate(other.mFrameRate), mStartFrame(other.mStartFrame),
      mLastFrame(other.mLastFrame), mStartupState(other.mStartupState), mRandSeeds(other.mRandSeeds),
      mEmitAfter(other.mEmitAfter), mParticlePool(sizeof(PIParticle)), mChildPool(sizeof(PIChildEmitter)),
      mAnimSpeed(other.mAnimSpeed), mColor(other.mColor), mClip(other.mClip), mDebugDraw(other.mDebugDraw),
      mReseedPending(other.mReseedPending), mDrawTransform(other.mDrawTransform),
      mEmitterTransform(other.mEmitterTransform), mFrameTime(other.mFrameTime) {
    // The copy shares the definition and so counts itself as a holder before using it. The
    // generator, clock and live particles are not copied, which makes the duplicate start from its
    // first frame.
    mDef->mRefCount.fetch_add(1);
    BuildRuntime(&other);
    ComputeEmitterFlags();
    ClearParticles();
}

PIEffect::~PIEffect() {
    ClearParticles();
    // The definition goes last, because layers, emitters and records hold raw pointers into it.
    ReleaseDef();
}

PIEffect* PIEffect::Duplicate() const {
    return new PIEffect(*this);
}

void PIEffect::BuildRuntime(const PIEffect* source) {
    mLayers.clear();
    mLayers.reserve(mDef->mLayers.size());
    for (size_t i = 0; i < mDef->mLayers.size(); ++i) {
        PILayerDef& layerDef = mDef->mLayers[i];
        PILayer& layer = mLayers.emplace_back();
        // Points straight into the definition's vector, so that vector must not grow once the
        // run-time layers exist.
        layer.mDef = &layerDef;
        layer.mEmitters.reserve(layerDef.mEmitters.size());
        for (size_t j = 0; j < layerDef.mEmitters.size(); ++j) {
            PIEmitterDef& emitterDef = layerDef.mEmitters[j];
            PIEmitter& emitter = layer.mEmitters.emplace_back();
            emitter.mDef = &emitterDef;
            const PIEmitter* from = nullptr;
            if (source != nullptr && i < source->mLayers.size() && j < source->mLayers[i].mEmitters.size()) {
                from = &source->mLayers[i].mEmitters[j];
            }
            if (from != nullptr) {
                emitter.mTint = from->mTint;
                emitter.mMask = from->mMask;
                // Only the number of states is taken over; their counters start from zero.
                emitter.mChildSpawnStates.resize(from->mChildSpawnStates.size());
            }
            // An emitter whose type index is out of range, such as -1, gets no spawn states;
            // otherwise it has one for each particle type.
            if (emitterDef.mTypeIndex >= 0 &&
                emitterDef.mTypeIndex < static_cast<int32_t>(mDef->mEmitterTypes.size())) {
                emitter.mSpawnStates.resize(mDef->mEmitterTypes[emitterDef.mTypeIndex]->mParticleTypes.size());
            }
        }
    }
}

void PIEffect::ReleaseDef() {
    if (mDef == nullptr) return;
    // fetch_sub returns the count before the subtraction, so taking 1 off gives the holders left;
    // at zero the definition is deleted.
    if (mDef->mRefCount.fetch_sub(1) - 1 < 1) {
        delete mDef;
        mDef = nullptr;
    }
}

SharedImageHandle PIEffect::LoadImage(const std::string& /*name*/, const std::string& fileName) {
    if (gAppBase == nullptr) return {};
    const std::string path = ResolveRelativePath(fileName, GetFileDir(mFileName, true));
    return gAppBase->GetSharedImage(path, "", nullptr, true, false);
}

void PIEffect::ImageLoaded(Image* /*image*/) {}

std::string PIEffect::WriteImage(const std::string& suffix, int32_t index, Image* image) {
    // Cuts at the first dot, not the last: "smoke.v2.ppf" with index 3 and suffix "a" becomes
    // "smoke_3_a.png".
    const size_t dot = mImageNameBase.find('.');
    const std::string base = dot == std::string::npos ? mImageNameBase : mImageNameBase.substr(0, dot);
    const std::string fileName = base + "_" + std::to_string(index) + "_" + suffix + ".png";
    MemoryImage* memory = image != nullptr ? image->AsMemoryImage() : nullptr;
    if (memory != nullptr) {
        const int32_t width = memory->GetWidth();
        const int32_t height = memory->GetHeight();
        ImageLib::Image record(width, height);
        const uint32_t* bits = memory->AccessBits();
        if (record.GetBits() != nullptr && bits != nullptr) {
            std::memcpy(record.GetBits(), bits, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
            ImageLib::WritePNGImage(fileName, record);
        }
    }
    // The name is returned even when there was no image to write.
    return GetFileName(fileName);
}

}  // namespace Kavo
