#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/effects/PICurves.h"
#include "framework/foundation/SharedImage.h"
#include "framework/foundation/ValueTypes.h"

namespace Kavo {

class Image;
struct PIMultiTexture;

/// The roles of an emitter type's 42 curves. The first eight describe the type when a super emitter emits it as a
/// child emitter; the scales replace the emitter's own curves for that child's particles.
enum class EmitterTypeCurve : int32_t {
    ChildLife = 0,
    ChildNumber = 1,
    ChildVelocity = 2,
    ChildWeight = 3,
    ChildSpin = 4,
    ChildMotionRand = 5,
    ChildBounce = 6,
    LifeScale = 8,
    NumberScale = 9,
    SizeScale = 10,
    SizeYScale = 11,
    VelocityScale = 12,
    WeightScale = 13,
    SpinScale = 14,
    MotionRandScale = 15,
    BounceScale = 16,
    Zoom = 17,
    Visibility = 18,
    TintStrength = 20,
    EmissionAngle = 21,
    EmissionRange = 22,
    ChildLifeVariation = 23,
    ChildSizeVariation = 25,
    ChildVelocityVariation = 27,
    ChildWeightVariation = 28,
    ChildSpinVariation = 29,
    ChildMotionRandVariation = 30,
    ChildBounceVariation = 31,
    ChildZoomVariation = 32,
    NumberOverLife = 33,
    SizeOverLife = 34,
    VelocityOverLife = 36,
    WeightOverLife = 37,
    SpinOverLife = 38,
    MotionRandOverLife = 39,
    BounceOverLife = 40,
    ZoomOverLife = 41,
};
inline constexpr int32_t kEmitterTypeCurveCount = 42;

/// The roles of a particle type's 28 curves.
enum class ParticleCurve : int32_t {
    Life = 0,
    Number = 1,
    Size = 2,
    Velocity = 3,
    Weight = 4,
    Spin = 5,
    MotionRand = 6,
    Bounce = 7,
    LifeVariation = 8,
    NumberVariation = 9,
    SizeVariation = 10,
    VelocityVariation = 11,
    WeightVariation = 12,
    SpinVariation = 13,
    MotionRandVariation = 14,
    BounceVariation = 15,
    SizeOverLife = 16,
    VelocityOverLife = 17,
    WeightOverLife = 18,
    SpinOverLife = 19,
    MotionRandOverLife = 20,
    BounceOverLife = 21,
    Visibility = 22,
    EmissionAngle = 23,
    EmissionRange = 24,
    SizeY = 25,
    SizeYVariation = 26,
    SizeYOverLife = 27,
};
inline constexpr int32_t kParticleCurveCount = 28;
inline constexpr int32_t kParticleCurvesInFirstRun = 23;  // the file stores curves 0..22, later 25..27 and 23..24

/// The roles of an emitter definition's 19 curves; 0..12 and 17 scale the particle types' curves of the same role.
enum class EmitterCurve : int32_t {
    Life = 0,
    Number = 1,
    Size = 2,
    Velocity = 3,
    Weight = 4,
    Spin = 5,
    MotionRand = 6,
    Bounce = 7,
    Zoom = 8,
    Visibility = 9,
    TintStrength = 10,
    EmissionAngle = 11,
    EmissionRange = 12,
    Active = 13,
    Angle = 14,
    XRadius = 15,
    YRadius = 16,
    SizeY = 17,
    Unused = 18,
};
inline constexpr int32_t kEmitterCurveCount = 19;
inline constexpr int32_t kEmitterCurvesInFirstRun = 17;

enum class EmitterShape : int32_t {
    Line = 1,
    Ellipse = 2,
    Area = 3,
    Circle = 4,
};

/// The columns of an over-life row.
enum class OverLifeColumn : int32_t {
    SizeX = 0,
    SizeY = 1,
    Velocity = 2,
    Weight = 3,  // minus 1
    Spin = 4,    // minus 1
    MotionRand = 5,
    Color = 6,  // packed 0xAARRGGBB
};

/// A particle type's over-life tracks sampled at life fractions i / 32, shared by every type with the same bytes.
struct PIOverLifeTable {
    static constexpr int32_t kRows = 33;
    struct Row {
        float mSizeX;
        float mSizeY;
        float mVelocity;
        float mWeight;
        float mSpin;
        float mMotionRand;
        uint32_t mColor;
    };
    std::array<Row, kRows> mRows{};
};
static_assert(sizeof(PIOverLifeTable) == 924);

/// Looks a table up by its bytes and answers the one stored copy, inserting it when new. Tables live until exit.
const PIOverLifeTable* ShareOverLifeTable(const PIOverLifeTable& table);
/// Number of distinct tables stored, for tests.
size_t GetOverLifeTableCount();

struct PITextureCel {
    PIMultiTexture* mOwner = nullptr;
    Image* mImage = nullptr;   // the image the coordinates refer to: the texture's own, or its atlas sheet
    float mWidthRatio = 1.0f;  // cel width / larger side, negated for a flipped axis
    float mHeightRatio = 1.0f;
    float mPivotOffsetX = 0.0f;  // centre shift in half-extents of the quad, from the type's pivot
    float mPivotOffsetY = 0.0f;
    float mLeft = 0.0f;
    float mTop = 0.0f;
    float mRight = 1.0f;
    float mBottom = 1.0f;
    float mLargerSide = 1.0f;  // pixels
};

/// One picture of a texture as the tagged form stores it: 32-bit 0xAARRGGBB pixels, or 8-bit alpha.
struct PIRawImage {
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mBitsPerPixel = 32;
    std::vector<uint32_t> mPixels;  // 0xAARRGGBB, rows from the top
};

struct PIMultiTexture {
    std::vector<PITextureCel> mCels;
    std::string mName;
    std::vector<SharedImageHandle> mImages;  // tagged form: one per cel
    SharedImageHandle mImage;                // compact form: the sheet cut into cels
    int32_t mCelCount = 1;
    int32_t mRows = 1;                   // compact form
    bool mPadded = false;                // every cel has a one-pixel border that is not drawn
    std::string mFileName;               // compact form: the image file, relative to the effect
    std::vector<PIRawImage> mRawImages;  // written by the tagged form's writer; the reader makes images instead
};

struct PIParticleType {
    const PIOverLifeTable* mOverLife = nullptr;
    std::string mName;
    int32_t mTextureIndex = 0;
    std::vector<PITextureCel> mCels;
    std::array<PIValueCurve, kParticleCurveCount> mCurves;
    TPoint<float> mPivot{0.5f, 0.5f};
    bool mAdditive = false;
    int32_t mDrawMode = 0;
    bool mAttached = false;
    bool mPreservesColor = false;
    bool mFollowsEmitter = false;
    float mFollowAmount = 0.0f;
    bool mTurnsWithEmitter = false;
    int32_t mFrameStep = -1;  // -1 keeps the start cel
    bool mRandomStartCel = false;
    bool mUniformSize = false;
    bool mEmitsAlongEmitter = false;
    bool mAlignsToMotion = false;
    bool mKeepsAlignment = false;
    int32_t mAlignmentOffset = 0;  // degrees
    bool mRandomStartRotation = false;
    int32_t mRotationBase = 0;   // degrees
    int32_t mRotationRange = 0;  // degrees
    int32_t mStartRotation = 0;  // degrees
    bool mRandomColor = false;
    bool mDiscreteColors = false;
    bool mCyclesColors = false;
    int32_t mCycleStep = 0;
    bool mTakesImageColor = false;
    bool mKeepsImageColor = false;
    bool mTakesImageAlpha = false;
    bool mKeepsImageAlpha = false;
    std::vector<PIColorPoint> mColorPoints;
    std::vector<PIAlphaPoint> mAlphaPoints;
    // As the file stores them; applied to the table and the cels while loading.
    int32_t mColorRepeat = 0;
    int32_t mAlphaRepeat = 0;
    bool mFlipX = false;
    bool mFlipY = false;

    PIValueCurve& Curve(ParticleCurve role) { return mCurves[static_cast<size_t>(role)]; }
};

struct PIEmitterType {
    std::string mName;
    std::array<PIValueCurve, kEmitterTypeCurveCount> mCurves;
    std::vector<PIParticleType> mParticleTypes;
    bool mInsertsFirst = false;
    // Written by every playing effect right before it reads them.
    float mWeightPerUpdate = 0.0f;
    float mSpinPerUpdate = 0.0f;  // radians
    float mMotionRandScale = 0.0f;

    PIValueCurve& Curve(EmitterTypeCurve role) { return mCurves[static_cast<size_t>(role)]; }
};

struct PIEmitterDef {
    std::string mName;
    int32_t mWarmUpFrames = 0;
    int32_t mTypeIndex = 0;
    int32_t mShape = static_cast<int32_t>(EmitterShape::Line);
    bool mTurnsFacing = false;
    bool mRandomSide = false;
    int32_t mEmissionCount = 0;  // columns for an area
    int32_t mRows = 0;           // areas
    bool mSuperEmitter = false;
    std::vector<int32_t> mChildTypes;
    bool mInvertMask = false;
    PIPointCurve mPosition;
    std::array<PIValueCurve, kEmitterCurveCount> mCurves;
    std::vector<PIPointCurve> mPoints;
    float mCurrentAngle = 0.0f;  // radians without the sign change, written by every update
    // Of the run-time emitter, kept here as the file gives them so that the writer has them.
    Color mTint;
    std::string mMaskFile;  // empty: no mask
    std::string mMaskName;

    PIValueCurve& Curve(EmitterCurve role) { return mCurves[static_cast<size_t>(role)]; }
};

struct PIDeflectorDef {
    std::string mName;
    float mBounce = 0.0f;
    float mChance = 0.0f;
    float mThickness = 0.0f;
    bool mShown = false;
    PIPointCurve mPosition;
    PIValueCurve mActive;
    PIValueCurve mAngle;
    std::vector<PIPointCurve> mPoints;
    std::vector<TPoint<float>> mWorldPoints;
};

struct PIBlockerDef {
    std::string mName;
    PIPointCurve mPosition;
    PIValueCurve mActive;
    PIValueCurve mAngle;
    std::vector<PIPointCurve> mPoints;
};

struct PIForceDef {
    std::string mName;
    bool mShown = false;
    PIPointCurve mPosition;
    PIValueCurve mStrength;
    PIValueCurve mDirection;  // degrees
    PIValueCurve mActive;
    PIValueCurve mAngle;  // degrees
    PIValueCurve mWidth;
    PIValueCurve mHeight;
    PIValueCurve mUnused;
    std::array<TPoint<float>, 5> mWorldPoints{};  // four corners, then the centre
};

struct PILayerDef {
    std::string mName;
    std::vector<PIEmitterDef> mEmitters;
    std::vector<PIDeflectorDef> mDeflectors;
    std::vector<PIBlockerDef> mBlockers;
    std::vector<PIForceDef> mForces;
    PIPointCurve mOffset;
    TPoint<float> mStartPoint;
    PIValueCurve mAngle;  // degrees
};

/// Everything a particle-effect file describes, loaded once and shared by the effect that loaded it and every copy.
/// The loading thread may load while the main thread copies, so the count is atomic.
struct PIEffectDef {
    std::atomic<int32_t> mRefCount{1};
    float mSpawnScale = 1.0f;
    std::vector<std::unique_ptr<PIEmitterType>> mEmitterTypes;
    std::vector<std::unique_ptr<PIMultiTexture>> mTextures;
    std::vector<PILayerDef> mLayers;
    std::map<int32_t, int32_t> mObjectToType;  // tagged form while loading: object number -> emitter type index
    bool mUsesAtlas = false;
};

}  // namespace Kavo
