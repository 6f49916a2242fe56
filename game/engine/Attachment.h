#pragma once

#include <array>
#include <cstdint>

#include "framework/foundation/Matrices.h"
#include "framework/foundation/ValueTypes.h"
#include "game/engine/EffectTypes.h"

namespace Kavo {
class Graphics;
}

class ParticleSystem;
class Reanimation;
class Trail;

enum class EffectKind : int32_t { None = 0, Reanimation = 1, ParticleSystem = 2, Trail = 3 };

/// One effect riding on an owner or a track.
struct AttachEffect {
    uint32_t effectId = 0;
    EffectKind effectKind = EffectKind::None;
    KavoMatrix3 offset{};  // owner entries: a translation in 1024-art pixels; track entries: screen units
    bool dontDrawIfParentHidden = false;
    bool dontPropagateColor = false;
};

/// Up to 16 effects that move, tint, draw and die with one owner (a plant, a zombie, a track). Owners keep the
/// attachment's id in a field; every operation takes that field and does nothing for 0 or a stale id.
class Attachment {
public:
    static constexpr int32_t kMaxEffects = 16;

    std::array<AttachEffect, kMaxEffects> mEffects{};
    int32_t mNumEffects = 0;
    bool mDead = false;

    /// Advances each owner-updated effect one step and moves every effect to (x, y) plus its offset, in 1024-art
    /// pixels. A stale id becomes 0.
    static void UpdateAndMove(uint32_t& attachmentId, float x, float y);
    static void OverrideColorById(uint32_t& attachmentId, const Kavo::Color& color);
    static void OverrideScaleById(uint32_t& attachmentId, float scale);
    /// parentHidden skips the entries that refuse to draw under a hidden parent, extraPass those that refuse the
    /// parent's colour.
    static void DrawById(uint32_t& attachmentId, Kavo::Graphics* g, bool parentHidden, bool extraPass);
    /// Kills every effect and the attachment; the field becomes 0.
    static void DieById(uint32_t& attachmentId);
    /// Lets every effect live on by itself; the field becomes 0.
    static void DetachById(uint32_t& attachmentId);
    static Reanimation* FindReanimation(uint32_t& attachmentId);
    static void KillReanimsOfType(uint32_t& attachmentId, ReanimationType type);
    /// With an emitter name the systems cross-fade to it instead of dying.
    static void KillParticlesOfType(uint32_t& attachmentId, ParticleType type, const char* emitterName);
    static void CrossFadeParticles(uint32_t& attachmentId, const char* emitterName);
    static bool IsFull(uint32_t& attachmentId);

    /// The entry added, or null (logged once; the effect is killed) when the attachment is full.
    static AttachEffect* AttachEffectTo(uint32_t& attachmentId, uint32_t effectId, EffectKind kind,
                                        const KavoMatrix3& offset);
    /// The live attachment of the field, clearing a stale field to 0.
    static Attachment* Resolve(uint32_t& attachmentId);
    /// Places each entry by the track's matrix × its offset and hands the host's colours on (unless the entry
    /// refuses them).
    static void PlaceOnTrack(uint32_t& attachmentId, const KavoMatrix3& trackMatrix, const Reanimation& host);
    /// Drops the entries of effects that are gone or dead.
    void DropDeadEffects();
};

// Owner attachments: the owner updates and draws the effect through its attachment from now on.
AttachEffect* AttachReanimation(uint32_t& attachmentId, Reanimation* reanimation, float offsetX, float offsetY);
AttachEffect* AttachParticle(uint32_t& attachmentId, ParticleSystem* system, float offsetX, float offsetY);
AttachEffect* AttachTrail(uint32_t& attachmentId, Trail* trail, float offsetX, float offsetY);
