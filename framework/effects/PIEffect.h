#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/effects/PIEffectDef.h"
#include "framework/effects/PIObjectPool.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/Matrices.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/SharedImage.h"
#include "framework/foundation/ValueTypes.h"
#include "framework/graphics/RenderDevice.h"

namespace Kavo {

class Graphics;
class Graphics3D;
class PIFileSync;
struct PIChildEmitter;
struct PIEmitter;
struct PIGroupDrawSetup;
struct PILayer;

/// Set by the application driver as it starts: atlas effects then send their quads through the shared batch.
extern bool PIBatchDrawEnabled;
/// Whether the batched walk takes its AVX form: set at start where the processor has AVX; both forms give the same
/// bits, and a test may clear it to run the other.
extern bool PIWalkUsesAvx;

/// A record's draw matrix: (a, b) half the quad's width vector, (c, d) half its height vector, (tx, ty) its centre.
struct PIMatrix {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    void LoadIdentity() { *this = PIMatrix(); }
    /// Turns the whole matrix, translation included, about the origin.
    void Rotate(float angle);
    void Translate(float x, float y) {
        tx += x;
        ty += y;
    }
    void Scale(float sx, float sy);
    TPoint<float> TransformPoint(TPoint<float> p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// This matrix followed by n.
    void Multiply(const PIMatrix& n);
};

struct PISpawnState {
    float mAccumulator = 0.0f;      // records still to spawn, fractional
    float mNumberVariation = 0.0f;  // refreshed every 25 calls
    int32_t mSerial = 0;
    int32_t mCallCounter = 0;
    float mWeightBase = 0.0f;  // the particle type's curves at the last spawn call
    float mSpinBase = 0.0f;
    float mMotionRandBase = 0.0f;
    int32_t mVisibility = 0;  // 0..256

    void ResetCounters() {
        mAccumulator = 0.0f;
        mNumberVariation = 0.0f;
        mSerial = 0;
        mCallCounter = 0;
    }
};

struct PIParticle;

/// A doubly linked list of particles (or child emitters) and the flags that choose its update and draw paths.
struct PIParticleGroup {
    PIParticle* mHead = nullptr;
    PIParticle* mTail = nullptr;
    int32_t mCount = 0;
    bool mHoldsChildEmitters = false;
    bool mOwnedByChildEmitter = false;
    bool mSamplesImage = false;
    bool mHasScenery = false;  // the layer has deflectors or forces
    bool mAlignsToMotion = false;
    bool mAdditive = false;
    bool mPreservesColor = false;
    bool mAttached = false;
    bool mFollowsEmitter = false;
    bool mAnimatesCels = false;
    bool mDeferredUpdate = false;

    void LinkHead(PIParticle* record);
    void LinkTail(PIParticle* record);
    void Unlink(PIParticle* record);
};

/// One particle (or, as the base of PIChildEmitter, one child emitter). The fields that the draw's walk reads and
/// writes come first and fill the record's first two cache lines: the first holds all that the walk writes, the
/// second only what it reads, so that a walked record leaves one dirty line behind. The pools keep records on 64-byte
/// boundaries.
struct alignas(64) PIParticle {
    PIParticle* mNext = nullptr;
    const PITextureCel* mCel = nullptr;
    TPoint<float> mPosition;  // displacement since birth
    TPoint<float> mVelocity;  // pixels per second
    float mRotation = 0.0f;   // radians
    int32_t mAge = 0;         // fixed point, 2^31 at the end of life
    PIMatrix mMatrix;
    PIParticleType* mParticleType = nullptr;  // null in a child emitter
    PISpawnState* mSpawnState = nullptr;
    int32_t mCelIndex = 0;
    int32_t mAgeStep = 0;
    float mMotionRandVar = 0.0f;
    float mWeightVar = 0.0f;
    float mSpinVar = 0.0f;
    uint32_t mColorMask = 0xFFFFFFFF;
    uint32_t mColorAdd = 0;
    float mZoom = 1.0f;
    float mSizeX = 1.0f;
    float mSizeY = 1.0f;
    TPoint<float> mSpawnPoint;
    // The rest is read at spawning, by the full update, the scenery and the state restore.
    bool mDrawn = false;
    PIEmitterType* mEmitterType = nullptr;
    PIParticle* mPrev = nullptr;
    PIChildEmitter* mParent = nullptr;
    float mVelocityVar = 0.0f;
    float mSizeXVar = 0.0f;
    float mSizeYVar = 0.0f;
    float mBounceVar = 0.0f;
    float mLifeVar = 0.0f;
    float mZoomVar = 0.0f;
    float mTimeAlive = 0.0f;  // seconds
    float mLife = 0.0f;       // seconds
    float mLifeFraction = 0.0f;
    int32_t mSerial = 0;
    TPoint<float> mSpawnOffset;
    TPoint<float> mBasePoint;
    float mRandomUnit = 0.0f;
    float mAngleBase = 0.0f;
    int32_t mRandomCelSeed = 0;
    float mJitter = 0.0f;
    uint32_t mSampleColor = 0xFFFFFFFF;
};

/// A record that moves like a particle and spawns particles of its own.
struct PIChildEmitter : PIParticle {
    std::vector<PISpawnState> mSpawnStates;
    PIParticleGroup mGroup;

    PIChildEmitter() { mGroup.mOwnedByChildEmitter = true; }
};

struct PIEmitter {
    PIEmitterDef* mDef = nullptr;
    bool mOn = false;
    bool mVisible = true;
    std::vector<PISpawnState> mChildSpawnStates;
    PIParticleGroup mChildGroup;
    std::vector<PISpawnState> mSpawnStates;
    PIParticleGroup mGroup;
    Color mTint;
    uint32_t mTintPacked = 0xFFFFFFFF;
    SharedImageHandle mMask;
    // Set by the owner.
    KavoTransform2D mTransform;
    TPoint<float> mOffset;
    float mRateScale = 1.0f;
    bool mEnabled = true;

    PIEmitter() { mChildGroup.mHoldsChildEmitters = true; }
};

struct PILayer {
    PILayerDef* mDef = nullptr;
    std::vector<PIEmitter> mEmitters;
    TPoint<float> mPosition;
    float mAngle = 0.0f;  // radians
    // Set by the owner.
    bool mVisible = true;
    int32_t mColor[4] = {255, 255, 255, 255};  // red, green, blue, alpha
    Image* mSampleImage = nullptr;
    TPoint<int32_t> mSampleOffset;
};

/// One batch of pre-transformed vertices for one texture and draw mode, drawn in a single device call. Particle
/// drawing and the vector animation share the one instance, PIEffectBatch, on the main thread.
class TriangleBatch {
public:
    static constexpr int32_t kMaxVertices = 1024;
    static constexpr int32_t kQuadFlushAt = 1018;  // a quad that would not fit behind this count flushes first

    /// Flushes, then takes the context's device and translation (less the half pixel the device adds back).
    void Begin(Graphics& g);
    /// Room for n vertices of a triangle list (n below 1024).
    TriVertex* Reserve(Image* texture, int32_t drawMode, int32_t n);
    /// Two triangles 1-2-3 and 3-2-4.
    void AddQuad(Image* texture, int32_t drawMode, const TriVertex& v1, const TriVertex& v2, const TriVertex& v3,
                 const TriVertex& v4);
    void Flush();

    RenderDevice3D* mDevice = nullptr;
    Graphics3D* mGraphics3D = nullptr;  // made current before each draw, so the device draws into its context
    alignas(64) TriVertex mVertices[kMaxVertices];  // whole vertices and quads in whole cache lines
    int32_t mCount = 0;
    int32_t mDrawMode = 0;
    Image* mTexture = nullptr;
    float mOffsetX = 0.0f;
    float mOffsetY = 0.0f;
};

extern TriangleBatch PIEffectBatch;

/// The shared table of motion-random kicks, filled once per process by the first effect that updates.
struct PIRandomPairTable {
    static constexpr int32_t kSize = 1024;
    float mValues[kSize] = {};
    int32_t mCursor = -1;  // -1: unfilled
};
extern PIRandomPairTable PIRandomPairs;
/// Empties the kick table, so that a test's stream does not depend on what ran before it.
void ResetPIRandomPairsForTesting();

/// A playing particle effect: a shared definition (PIEffectDef) loaded from a ".ppf" file or its tagged twin, and
/// this effect's own run-time records, generator and clock. It is played and drawn on the main thread; Duplicate
/// makes a cheap copy that shows the same effect from its first frame.
class PIEffect {
public:
    PIEffect();
    PIEffect(const PIEffect& other);
    PIEffect& operator=(const PIEffect&) = delete;
    virtual ~PIEffect();

    PIEffect* Duplicate() const;

    // ---- Loading (PIEffectFile.cpp) ---------------------------------------------------------------------------------

    /// Reads the file; false (with the error text set) when anything in it was wrong.
    bool LoadEffect(const std::string& fileName);
    /// Reads a file already in memory, as LoadEffect does after reading it: the form comes from the name.
    bool LoadEffectFromBytes(const std::string& fileName, const uint8_t* data, size_t size);
    std::string GetNotesParam(const std::string& key, const std::string& defaultValue = {}) const;
    void SetError(const std::string& text);

    virtual SharedImageHandle LoadImage(const std::string& name, const std::string& fileName);
    virtual void ImageLoaded(Image* image);
    virtual std::string WriteImage(const std::string& suffix, int32_t index, Image* image);

    // ---- Playback (PIEffectPlay.cpp) --------------------------------------------------------------------------------

    void Update();
    bool IsActive();
    void ClearParticles();
    void ComputeEmitterFlags();
    void ReleaseDef();

    // ---- Drawing (PIEffectDraw.cpp) ---------------------------------------------------------------------------------

    void Draw(Graphics& g);

    // ---- State restore (PIEffectState.cpp) --------------------------------------------------------------------------

    bool LoadState(Buffer& state);

    static uint32_t BlendColors(uint32_t a, uint32_t b, float t);
    /// Interpolates a colour (or alpha) point list at t in 0..1 with 8-bit weights; alpha comes from the earlier
    /// point, and an alpha list's value, kept in the low byte, blends as blue does.
    static uint32_t GetColorAt(const std::vector<PIColorPoint>& points, float t);
    static uint32_t GetColorAt(const std::vector<PIAlphaPoint>& points, float t);
    /// Point n modulo the count (unsigned); 0 for an empty list.
    static uint32_t GetColorByIndex(const std::vector<PIColorPoint>& points, uint32_t n);
    /// The over-life table of a particle type, as the loader builds it.
    static PIOverLifeTable BuildOverLifeTable(PIParticleType& type);

    // ---- Loading state ----------------------------------------------------------------------------------------------
    Buffer mFileBuffer;
    int32_t mChecksum = 0;
    bool mCompact = true;
    int32_t mVersion = 0;
    std::string mFileName;
    std::string mHeader;
    std::string mNotes;
    std::map<std::string, std::string> mNotesParams;
    std::string mError;
    bool mLoaded = false;
    std::string mImageNameBase;

    PIEffectDef* mDef = nullptr;
    std::vector<PILayer> mLayers;

    int32_t mWidth = 0;
    int32_t mHeight = 0;
    Color mBackgroundColor;
    int32_t mFrameRate = 0;
    int32_t mStartFrame = 0;
    int32_t mLastFrame = 0;
    Buffer mStartupState;
    std::vector<int32_t> mRandSeeds;
    bool mEmitAfter = false;

    // ---- Playback ---------------------------------------------------------------------------------------------------
    MersenneTwister mRandom;
    int32_t mUpdateCount = 0;
    float mCurrentFrame = 0.0f;
    bool mFrameChanged = false;
    PIObjectPool mParticlePool;
    PIObjectPool mChildPool;
    float mAnimSpeed = 1.0f;
    Color mColor{255, 255, 255, 255};
    bool mClip = false;
    bool mDebugDraw = false;
    bool mReseedPending = true;
    KavoTransform2D mDrawTransform;
    KavoTransform2D mEmitterTransform;
    float mFrameTime = 10.0f;  // milliseconds per update
    bool mRotated = false;     // the draw transform turns, written by Draw

    // The effect's generator: spawning draws a dozen values a record, so these are inline.
    float RandomSigned() { return static_cast<float>(mRandom.Next() % 20000000u) / 10000000.0f - 1.0f; }
    float RandomUnit() { return static_cast<float>(mRandom.Next() % 10000000u) / 10000000.0f; }
    float RandomSign() { return (mRandom.Next() % 2u) == 0 ? 1.0f : -1.0f; }
    float RandomProduct() {
        const float a = RandomSigned();
        const float b = RandomSigned();
        return a * b;
    }

    void Spawn(PILayer& layer, PIEmitterType& type, PIEmitter& emitter, PIParticleType* particleType,
               PISpawnState& state, PIParticleGroup& group, PIChildEmitter* parent);
    TPoint<float> SampleEmitterShape(PIEmitter& emitter, PIParticle& record, float* facing, bool* skip);
    TPoint<float> GetEmitterPosition(PIEmitter& emitter, bool placed);
    void UpdateParticles(PILayer& layer, PIEmitter& emitter, PIParticleGroup& group);
    void UpdateChildEmitters(PILayer& layer, PIEmitter& emitter, PIParticleGroup& group);
    void UpdateAttachedParticles(PILayer& layer, PIEmitter& emitter, PIParticleGroup& group);
    void KillParticle(PIParticle* record, PIParticleGroup& group);
    void CalcParticleMatrix(PILayer& layer, PIEmitter& emitter, PIEmitterType& type, PIParticleType* particleType,
                            PIParticleGroup& group, PIParticle& record);
    void CalcSimpleParticleMatrix(PILayer& layer, PIEmitter& emitter, PIEmitterType& type, PIParticleType& particleType,
                                  PIParticleGroup& group, PIParticle& record, float fx, float fy);

private:
    friend class PIEffectReader;

    float UpdatesPerSecond() const { return 1000.0f / mFrameTime / mAnimSpeed; }
    void Step(bool first);
    void UpdateEmitter(PILayer& layer, PIEmitter& emitter, float ups);
    void WritePerUpdateValues(PIEmitterType& type, PIValueCurve& weight, PIValueCurve& spin, PIValueCurve& motion);
    void WriteEmitterValues(PIEmitter& emitter);
    void RefreshScenery(PILayer& layer);
    void FastPath(PILayer& layer, PIEmitter& emitter, PIParticleGroup& group, int32_t path);
    void FullUpdate(PILayer& layer, PIEmitter& emitter, PIParticleGroup& group, bool childEmitters);
    void SampleImage(PILayer& layer, PIParticle& record, PIParticleType& type);
    void Collide(PILayer& layer, PIEmitter& emitter, PIEmitterType& type, PIParticleType* particleType,
                 PIParticleGroup& group, TPoint<float> step, PIParticle& record, bool fullUpdate, bool livedBefore);
    void ApplyForces(PILayer& layer, PIParticle& record);
    void RebuildMatrix(PILayer& layer, PIEmitter& emitter, PIEmitterType& type, PIParticleType* particleType,
                       PIParticleGroup& group, PIParticle& record);
    void FillRandomPairs();
    void AssignColor(PIParticle& record, PIParticleType& type);
    void BuildRuntime(const PIEffect* source);
    void ReturnGroup(PIParticleGroup& group, PIObjectPool& pool);
    PIChildEmitter* TakeChild();
    PIParticle* TakeParticle();

    void DrawLayer(Graphics& g, PILayer& layer);
    void DrawGroup(Graphics& g, PILayer& layer, PIEmitter& emitter, PIParticleGroup& group, bool firstPass);
    void DrawGroupBatched(Graphics& g, PILayer& layer, PIEmitter& emitter, PIParticleGroup& group, bool firstPass);
    /// Both group draws: they differ only in where a finished quad goes.
    void DrawGroupQuads(Graphics& g, PILayer& layer, PIEmitter& emitter, PIParticleGroup& group, bool firstPass,
                        bool batched);
    /// The plain and moving paths: one walk that (when kMoves) takes the deferred step, then draws; kKicks when the
    /// step takes motion-random kicks (the frame changed).
    template <bool kMoves, bool kBatched, bool kKicks = false>
    void DrawSimpleRecords(Graphics& g, PILayer& layer, PIEmitter& emitter, PIParticleGroup& group,
                           const PIGroupDrawSetup& setup);
    /// The same walk built for AVX, taken when PIWalkUsesAvx; it gives the same bits.
    template <bool kMoves, bool kBatched, bool kKicks = false>
    void DrawSimpleRecordsAvx(Graphics& g, PILayer& layer, PIEmitter& emitter, PIParticleGroup& group,
                              const PIGroupDrawSetup& setup);
    /// One finished quad: into the batch, or two triangles through the context.
    void EmitQuad(Graphics& g, bool batched, const PITextureCel& k, int32_t mode, const PIMatrix& q, uint32_t c);
    void DrawScenery(Graphics& g, PILayer& layer);

    static void ReadSpawnState(Buffer& state, PISpawnState& spawn);
    void ReadParticle(Buffer& state, PILayer& layer, PIParticle& record);
    bool RestoreState(Buffer& state);
    bool mStateLogged = false;
};

}  // namespace Kavo
