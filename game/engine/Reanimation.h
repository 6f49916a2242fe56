#pragma once

#include <cstdint>
#include <vector>

#include "framework/foundation/Matrices.h"
#include "framework/foundation/ValueTypes.h"
#include "game/engine/EffectDefinitions.h"
#include "game/engine/EffectShelf.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/ReanimDefinitionRef.h"
#include "game/engine/ReanimTrackId.h"

namespace Kavo {
class Graphics;
class Image;
}  // namespace Kavo

class ParticleSystem;

/// How a label plays. The "full last frame" forms give the last frame as much time as the others; the plain forms
/// reach it just as the label ends.
enum class ReanimLoopType : int32_t {
    Loop = 0,
    LoopFullLastFrame = 1,
    PlayOnce = 2,  // then dies
    PlayOnceAndHold = 3,
    PlayOnceFullLastFrame = 4,  // then dies
    PlayOnceFullLastFrameAndHold = 5,
};

/// The tint of a hypnotised zombie's body and its parts.
inline const Kavo::Color HypnotisedColor{128, 64, 192, 255};

/// The changeable state of one track of a playing reanimation: which group draws it, what replaces its image, the
/// effects that ride on it and the pose it is blending away from.
struct ReanimatorTrackInstance {
    int32_t renderGroup = 0;               // -1 hidden
    Kavo::Image* imageOverride = nullptr;  // not owned
    int32_t imageOverrideId = -1;          // its catalogue id, -1 for none or an image of no id
    uint32_t attachmentId = 0;
    Kavo::Color trackColor = Kavo::Color::White;
    bool hideWhenNextFrameHidden = true;
    bool ignoreClipRect = false;
    bool ignoreColorOverride = false;
    bool ignoreExtraAdditiveColor = false;
    float shakeAmount = 0.0f;  // screen units
    float shakeX = 0.0f;
    float shakeY = 0.0f;
    ReanimTransform blendFrom;  // the pose held when the blend started
    float blendCounter = 0.0f;  // frames left
    float blendTime = 0.0f;     // frames in all
};

/// A frame animation of paper pieces: each track is sampled per frame by the baker, and the reanimation plays one
/// label (a range of frames) of its definition at a rate, blending, tinting and carrying effects on its tracks.
/// Time is the fraction 0-1 of the label played; one Update step is 0.01 s.
class Reanimation {
public:
    Reanimation() = default;

    /// Gives the reanimation its type's definition (loaded on first use) at (x, y) in screen units, with the first
    /// frames of its definition as the label, as the effect system does for a new one; also for one made outside
    /// the pools for a single draw.
    void InitializeType(float x, float y, ReanimationType type);
    /// Gives a reanimation read back from a saved level its type's definition (loaded on first use) and one fresh
    /// track instance per track, leaving its playing state as it was read. False when the type is none or its
    /// definition cannot load.
    bool BindDefinitionAfterLoad(ReanimationType type);
    /// A reanimation read back as one whose definition did not load when it was made: it keeps its type, holds no
    /// definition and no tracks, and plays as nothing, as it did.
    void ClearDefinitionAfterLoad();

    // ---- playing ----------------------------------------------------------------------------------------------------
    void PlayAnim(ReanimTrackId label, ReanimLoopType loopType, int32_t blendFrames, float rate);
    void SetFramesForAnim(ReanimTrackId label);
    void SetBasePoseFromAnim(ReanimTrackId label);
    void StartBlend(int32_t blendFrames);
    void Update(int32_t steps = 1);
    bool IsAnimPlaying(ReanimTrackId label) const;
    bool ShouldTriggerTimedEvent(float fraction);
    void Die();

    // ---- tracks -----------------------------------------------------------------------------------------------------
    bool HasTrack(ReanimTrackId track) const;
    /// The track's index; 0, logged once, when it is missing.
    int32_t FindTrackIndex(ReanimTrackId track) const;
    /// The track's instance; a scratch instance that nothing draws when it is missing.
    ReanimatorTrackInstance* GetTrackInstance(ReanimTrackId track);
    void GetCurrentTrackTransform(int32_t trackIndex, ReanimTransform& out) const;
    /// overlay × track × base-pose track⁻¹, in screen units.
    KavoMatrix3 GetTrackMatrix(int32_t trackIndex) const;
    /// GetTrackMatrix moved to the centre of the image the track shows.
    KavoMatrix3 GetTrackImageCentreMatrix(int32_t trackIndex) const;
    Kavo::Image* GetTrackImage(ReanimTrackId track) const;
    /// The x distance from this frame to the next, times rate × 0.01: the ground speed per step of a walk.
    float GetTrackVelocity(ReanimTrackId track) const;
    bool IsTrackShowing(ReanimTrackId track) const;
    void ShowOnlyTrack(ReanimTrackId track);
    void AssignRenderGroupToTrack(ReanimTrackId track, int32_t group);
    /// Every track whose name starts with the prefix, in any case; a prefix that matches none is no error.
    void AssignRenderGroupToPrefix(const char* prefix, int32_t group);
    void SetTrackImageOverride(ReanimTrackId track, Kavo::Image* image);
    Kavo::Image* GetTrackImageOverride(ReanimTrackId track) const;
    void SetTrackShake(ReanimTrackId track, float amount);
    /// One track, or every track for none.
    void SetHideWhenNextFrameHidden(ReanimTrackId track, bool hide);

    // ---- effects on tracks -----------------------------------------------------------------------------------------
    /// Rides on the host's track at this reanimation's current overlay, drawn by the host, advanced by the effect
    /// system.
    void AttachToTrackOf(Reanimation* host, ReanimTrackId track);
    /// The offset is in the track's base-pose space, in 1024-art pixels. Returns the entry's index, or -1.
    int32_t AttachParticleToTrack(ReanimTrackId track, ParticleSystem* system, float offsetX, float offsetY);
    /// Places every effect on a track by GetTrackMatrix × its offset and hands on the colours.
    void UpdateTrackAttachments();

    // ---- the overlay ------------------------------------------------------------------------------------------------
    void OverrideScale(float scaleX, float scaleY);
    void SetScale(float scaleX, float scaleY) { OverrideScale(scaleX, scaleY); }
    void SetPosition(float x, float y);

    // ---- drawing ----------------------------------------------------------------------------------------------------
    void Draw(Kavo::Graphics* g);
    void DrawRenderGroup(Kavo::Graphics* g, int32_t group);

    const ReanimDefinition* GetDefinition() const { return mDefinition.Get(); }
    int32_t GetTrackCount() const { return static_cast<int32_t>(mTrackInstances.size()); }
    /// The frame position within the definition (start + time × span), as drawn.
    float GetFramePosition() const;

    // The state the board, its objects and the saved level read and write. Links are by definition index and id.
    ReanimationType mReanimationType = ReanimationType::NONE;
    float mAnimTime = 0.0f;  // 0-1 of the label
    float mLastAnimTime = 0.0f;
    float mAnimRate = 12.0f;  // frames per second
    ReanimLoopType mLoopType = ReanimLoopType::Loop;
    bool mDead = false;
    int32_t mFrameStart = 0;
    int32_t mFrameCount = 0;
    int32_t mFrameBasePose = -1;
    KavoMatrix3 mOverlayMatrix = Identity();
    Kavo::Color mColorOverride = Kavo::Color::White;
    Kavo::Color mExtraAdditiveColor = Kavo::Color::White;
    bool mEnableExtraAdditiveDraw = false;
    Kavo::Color mExtraOverlayColor = Kavo::Color::White;
    bool mEnableExtraOverlayDraw = false;
    int32_t mLoopCount = 0;
    bool mOwnerUpdates = false;  // the effect system leaves its updates to the owner
    bool mOwnerDraws = false;    // callers that draw the pool leave it to the owner
    int32_t mRenderOrder = 0;
    int32_t mFilterEffect = -1;  // changes nothing in this build
    int32_t mEventCounter = -1;  // timed events left; -1 without limit
    /// One per track of the definition; the array comes from the shelf that freed reanimations give theirs back to.
    std::vector<ReanimatorTrackInstance, ShelfAllocator<ReanimatorTrackInstance>> mTrackInstances;

private:
    static KavoMatrix3 Identity();
    struct LabelRange {
        int32_t start = 0;
        int32_t count = 0;
        bool found = false;
    };
    LabelRange FindLabel(ReanimTrackId label) const;
    int32_t TrackIndexOrMissing(ReanimTrackId track) const;  // -1 when missing
    bool HasFullLastFrame() const;
    void FrameAt(float position, int32_t& before, int32_t& after, float& fraction) const;
    void TrackTransformAt(int32_t trackIndex, ReanimTransform& out) const;
    void DrawTrack(Kavo::Graphics* g, int32_t trackIndex);
    void LogMissing(const char* what, const char* name) const;

    ReanimDefinitionRef mDefinition;
};
