/*
 * Ties reanimations, particle systems and trails to an owner that holds just an attachment id,
 * with 0 for none. Attaching creates the record on first use and writes its id back; moving,
 * tinting, drawing and killing then go through that id. Effects are stored as ids and looked up
 * again at each use, so an effect may die before its attachment or the attachment before its
 * owner's id is used. Most operations share one walk that resolves the id, drops dead entries and
 * visits the rest in order. An attachment ends either by killing its effects or by releasing them
 * to live on.
 */
#include "game/engine/Attachment.h"

#include <string>

#include "game/engine/ContentLog.h"
#include "game/engine/EffectSystem.h"

namespace {

// Only m02 and m12 carry the offset, and UpdateAndMove reads just those two back.
KavoMatrix3 Translation(float x, float y) {
    KavoMatrix3 m;
    m.LoadIdentity();
    m.m02 = x;
    m.m12 = y;
    return m;
}

// Both tests are needed: an effect marked dead can still be found in its pool, and one already
// freed yields null. An entry of kind None counts as dead, so compaction removes it.
bool IsEffectAlive(const AttachEffect& entry) {
    switch (entry.effectKind) {
        case EffectKind::Reanimation: {
            const Reanimation* reanimation = ReanimationTryGet(entry.effectId);
            return reanimation != nullptr && !reanimation->mDead;
        }
        case EffectKind::ParticleSystem: {
            const ParticleSystem* system = ParticleSystemTryGet(entry.effectId);
            return system != nullptr && !system->mDead;
        }
        case EffectKind::Trail: {
            const Trail* trail = TrailTryGet(entry.effectId);
            return trail != nullptr && !trail->mDead;
        }
        case EffectKind::None:
            break;
    }
    return false;
}

// An id that no longer resolves is skipped, so callers may pass entries whose effect has already
// gone.
void KillEffect(PoolId id, EffectKind kind) {
    switch (kind) {
        case EffectKind::Reanimation:
            if (Reanimation* reanimation = ReanimationTryGet(id)) reanimation->Die();
            break;
        case EffectKind::ParticleSystem:
            if (ParticleSystem* system = ParticleSystemTryGet(id)) system->Die();
            break;
        case EffectKind::Trail:
            if (Trail* trail = TrailTryGet(id)) trail->Die();
            break;
        case EffectKind::None:
            break;
    }
}

// Visits the live entries in attachment order; an id without a live record is cleared and nothing
// is called. An effect that dies during the walk stays listed until the next compaction, which is
// why the callbacks look each effect up again and test for null. The count is read anew at every
// step, so an entry added meanwhile is visited too.
template <typename Each>
void ForEachEntry(uint32_t& attachmentId, Each each) {
    Attachment* attachment = Attachment::Resolve(attachmentId);
    if (attachment == nullptr) return;
    attachment->DropDeadEffects();
    for (int32_t i = 0; i < attachment->mNumEffects; ++i) each(attachment->mEffects[static_cast<size_t>(i)]);
}

}  // namespace

// Turns an id into its live record. The id is taken by reference because a stale one is reset to 0
// in the holder's own variable, so the next attach starts a new record.
Attachment* Attachment::Resolve(uint32_t& attachmentId) {
    if (attachmentId == 0) return nullptr;
    EffectSystem* system = EffectSystem::Current();
    Attachment* attachment = system != nullptr ? system->mAttachments.TryGet(attachmentId) : nullptr;
    // A record marked dead counts as gone even while the pool still finds it; DieById relies on
    // this.
    if (attachment == nullptr || attachment->mDead) {
        attachmentId = 0;
        return nullptr;
    }
    return attachment;
}

// Compacts in place and keeps the order, which is also the drawing order. With A, dead B and C, C
// is copied into slot 1, slot 2 is reset and the count becomes 2. Entries can therefore move, and
// a pointer to one holds only until the next compaction.
void Attachment::DropDeadEffects() {
    int32_t kept = 0;
    for (int32_t i = 0; i < mNumEffects; ++i) {
        const AttachEffect& entry = mEffects[static_cast<size_t>(i)];
        if (IsEffectAlive(entry)) mEffects[static_cast<size_t>(kept++)] = entry;
    }
    for (int32_t i = kept; i < mNumEffects; ++i) mEffects[static_cast<size_t>(i)] = AttachEffect{};
    mNumEffects = kept;
}

// Returns the new entry so that the caller can set its flags, or null when nothing was attached.
// Use the pointer at once, since a later compaction may move the entry. This does not touch the
// effect's owner flags; AttachOwned sets those.
AttachEffect* Attachment::AttachEffectTo(uint32_t& attachmentId, uint32_t effectId, EffectKind kind,
                                         const KavoMatrix3& offset) {
    EffectSystem* system = EffectSystem::Current();
    if (system == nullptr || effectId == 0) return nullptr;
    Attachment* attachment = Resolve(attachmentId);
    if (attachment == nullptr) {
        attachment = system->AllocAttachment();
        // Written back to the holder, whose variable is the only link to the new record made here.
        attachmentId = system->mAttachments.GetId(attachment);
    }
    // Dead entries go before the count is tested, so the limit applies to live effects alone.
    attachment->DropDeadEffects();
    if (attachment->mNumEffects >= kMaxEffects) {
        // Sixteen is the record's room: refuse the seventeenth rather than write past it.
        LogContentErrorOnce("attachment full", "attachment",
                            "an attachment already holds 16 effects; a further one is refused and killed");
        // The refused effect is killed, not left running without an owner, so the caller must not
        // go on using it after a null result.
        KillEffect(effectId, kind);
        return nullptr;
    }
    AttachEffect& entry = attachment->mEffects[static_cast<size_t>(attachment->mNumEffects++)];
    // Resets the slot first, so that no flag of an earlier entry carries over to this effect.
    entry = AttachEffect{};
    entry.effectId = effectId;
    entry.effectKind = kind;
    entry.offset = offset;
    return &entry;
}

namespace {

// The offset is in the same unscaled units as the owner's position, because UpdateAndMove scales
// the sum of both. Null comes back for a null effect, for a missing effect system or for a full
// attachment, and in the last case the effect is already dead.
template <typename Effect>
AttachEffect* AttachOwned(uint32_t& attachmentId, Effect* effect, EffectKind kind, float offsetX, float offsetY) {
    if (effect == nullptr) return nullptr;
    AttachEffect* entry =
        Attachment::AttachEffectTo(attachmentId, EffectIdOf(effect), kind, Translation(offsetX, offsetY));
    if (entry == nullptr) return nullptr;
    // Set only once the entry exists, so an effect that was not attached is never marked as drawn
    // and updated by an owner.
    effect->mOwnerDraws = true;
    effect->mOwnerUpdates = true;
    return entry;
}

}  // namespace

AttachEffect* AttachReanimation(uint32_t& attachmentId, Reanimation* reanimation, float offsetX, float offsetY) {
    return AttachOwned(attachmentId, reanimation, EffectKind::Reanimation, offsetX, offsetY);
}

AttachEffect* AttachParticle(uint32_t& attachmentId, ParticleSystem* system, float offsetX, float offsetY) {
    return AttachOwned(attachmentId, system, EffectKind::ParticleSystem, offsetX, offsetY);
}

AttachEffect* AttachTrail(uint32_t& attachmentId, Trail* trail, float offsetX, float offsetY) {
    return AttachOwned(attachmentId, trail, EffectKind::Trail, offsetX, offsetY);
}

// Called by an owner that has a plain position. An effect whose mOwnerUpdates is off is moved but
// not advanced here.
void Attachment::UpdateAndMove(uint32_t& attachmentId, float x, float y) {
    const float scale = EffectSystem::GetArtScale();
    ForEachEntry(attachmentId, [&](AttachEffect& entry) {
        // The offset is added before scaling: x 100 with offset 20 at art scale 2 gives 240.
        const float px = (x + entry.offset.m02) * scale;
        const float py = (y + entry.offset.m12) * scale;
        // Moved first, then advanced, so that what rides on the effect's own tracks is placed from where it now is.
        switch (entry.effectKind) {
            case EffectKind::Reanimation:
                if (Reanimation* reanimation = ReanimationTryGet(entry.effectId)) {
                    reanimation->SetPosition(px, py);
                    if (reanimation->mOwnerUpdates) reanimation->Update();
                }
                break;
            case EffectKind::ParticleSystem:
                if (ParticleSystem* system = ParticleSystemTryGet(entry.effectId)) {
                    system->SetPosition(px, py);
                    if (system->mOwnerUpdates) system->Update();
                }
                break;
            case EffectKind::Trail:
                if (Trail* trail = TrailTryGet(entry.effectId)) {
                    // A trail is not moved; each call adds one more point to its path.
                    trail->AddPoint(px, py);
                    if (trail->mOwnerUpdates) trail->Update();
                }
                break;
            case EffectKind::None:
                break;
        }
    });
}

// Places effects that ride on a host reanimation's track. Unlike UpdateAndMove it neither applies
// the art scale nor advances the effects.
void Attachment::PlaceOnTrack(uint32_t& attachmentId, const KavoMatrix3& trackMatrix, const Reanimation& host) {
    ForEachEntry(attachmentId, [&](AttachEffect& entry) {
        // The track matrix stands on the left, so the offset is taken in the track's own frame and
        // turns and stretches with it.
        const KavoMatrix3 placed = trackMatrix * entry.offset;
        switch (entry.effectKind) {
            case EffectKind::Reanimation:
                if (Reanimation* reanimation = ReanimationTryGet(entry.effectId)) {
                    reanimation->mOverlayMatrix = placed;
                    // The flag lets an effect keep its own colours while it still follows the
                    // track. Otherwise the host's values are copied again on each call, replacing
                    // whatever was set on the effect before.
                    if (!entry.dontPropagateColor) {
                        reanimation->mColorOverride = host.mColorOverride;
                        reanimation->mExtraAdditiveColor = host.mExtraAdditiveColor;
                        reanimation->mEnableExtraAdditiveDraw = host.mEnableExtraAdditiveDraw;
                        reanimation->mExtraOverlayColor = host.mExtraOverlayColor;
                        reanimation->mEnableExtraOverlayDraw = host.mEnableExtraOverlayDraw;
                    }
                }
                break;
            case EffectKind::ParticleSystem:
                if (ParticleSystem* system = ParticleSystemTryGet(entry.effectId)) {
                    // Particle systems and trails take only the translation of the placed matrix;
                    // the track's rotation and scale affect where they are, not their shape.
                    system->SetPosition(placed.m02, placed.m12);
                    if (!entry.dontPropagateColor) {
                        system->OverrideColor(nullptr, host.mColorOverride);
                        system->OverrideExtraAdditiveDraw(nullptr, host.mEnableExtraAdditiveDraw);
                    }
                }
                break;
            case EffectKind::Trail:
                if (Trail* trail = TrailTryGet(entry.effectId)) {
                    trail->AddPoint(placed.m02, placed.m12);
                    if (!entry.dontPropagateColor) trail->mColorOverride = host.mColorOverride;
                }
                break;
            case EffectKind::None:
                break;
        }
    });
}

// Reaches every live effect, including entries flagged dontPropagateColor, which is heeded only
// when placing on a track and in the extra drawing pass.
void Attachment::OverrideColorById(uint32_t& attachmentId, const Kavo::Color& color) {
    ForEachEntry(attachmentId, [&](AttachEffect& entry) {
        if (entry.effectKind == EffectKind::Reanimation) {
            if (Reanimation* reanimation = ReanimationTryGet(entry.effectId)) reanimation->mColorOverride = color;
        } else if (entry.effectKind == EffectKind::ParticleSystem) {
            if (ParticleSystem* system = ParticleSystemTryGet(entry.effectId)) system->OverrideColor(nullptr, color);
        } else if (entry.effectKind == EffectKind::Trail) {
            if (Trail* trail = TrailTryGet(entry.effectId)) trail->mColorOverride = color;
        }
    });
}

// Trails are left as they are; a reanimation gets the same factor on both axes.
void Attachment::OverrideScaleById(uint32_t& attachmentId, float scale) {
    ForEachEntry(attachmentId, [&](AttachEffect& entry) {
        if (entry.effectKind == EffectKind::Reanimation) {
            if (Reanimation* reanimation = ReanimationTryGet(entry.effectId)) reanimation->OverrideScale(scale, scale);
        } else if (entry.effectKind == EffectKind::ParticleSystem) {
            if (ParticleSystem* system = ParticleSystemTryGet(entry.effectId)) system->OverrideScale(nullptr, scale);
        }
    });
}

void Attachment::DrawById(uint32_t& attachmentId, Kavo::Graphics* g, bool parentHidden, bool extraPass) {
    ForEachEntry(attachmentId, [&](AttachEffect& entry) {
        // The return leaves only the callback, so this entry is skipped and the walk goes on to
        // the next.
        if (parentHidden && entry.dontDrawIfParentHidden) return;
        // An entry that does not share the host's colours has no part in the host's extra pass and
        // is drawn in the normal one alone.
        if (extraPass && entry.dontPropagateColor) return;
        if (entry.effectKind == EffectKind::Reanimation) {
            if (Reanimation* reanimation = ReanimationTryGet(entry.effectId)) reanimation->Draw(g);
        } else if (entry.effectKind == EffectKind::ParticleSystem) {
            if (ParticleSystem* system = ParticleSystemTryGet(entry.effectId)) system->Draw(g);
        } else if (entry.effectKind == EffectKind::Trail) {
            if (Trail* trail = TrailTryGet(entry.effectId)) trail->Draw(g);
        }
    });
}

// Kills the attached effects along with the record. The holder's id ends as 0, so a second call
// does nothing.
void Attachment::DieById(uint32_t& attachmentId) {
    Attachment* attachment = Resolve(attachmentId);
    if (attachment == nullptr) return;
    // Marked first: a dying reanimation kills its own tracks' attachments, which may lead back here.
    attachment->mDead = true;
    for (int32_t i = 0; i < attachment->mNumEffects; ++i) {
        const AttachEffect& entry = attachment->mEffects[static_cast<size_t>(i)];
        KillEffect(entry.effectId, entry.effectKind);
    }
    attachment->mNumEffects = 0;
    attachmentId = 0;
}

// The counterpart of DieById: the effects live on, and only the record ends. Clearing both owner
// flags gives back the drawing and updating that AttachOwned claimed.
void Attachment::DetachById(uint32_t& attachmentId) {
    Attachment* attachment = Resolve(attachmentId);
    if (attachment == nullptr) return;
    for (int32_t i = 0; i < attachment->mNumEffects; ++i) {
        const AttachEffect& entry = attachment->mEffects[static_cast<size_t>(i)];
        if (entry.effectKind == EffectKind::Reanimation) {
            if (Reanimation* reanimation = ReanimationTryGet(entry.effectId)) {
                reanimation->mOwnerDraws = reanimation->mOwnerUpdates = false;
            }
        } else if (entry.effectKind == EffectKind::ParticleSystem) {
            if (ParticleSystem* system = ParticleSystemTryGet(entry.effectId)) {
                system->mOwnerDraws = system->mOwnerUpdates = false;
            }
        } else if (entry.effectKind == EffectKind::Trail) {
            if (Trail* trail = TrailTryGet(entry.effectId)) trail->mOwnerDraws = trail->mOwnerUpdates = false;
        }
    }
    attachment->mNumEffects = 0;
    // Any other copy of this id now resolves to null, so no second holder can go on steering the
    // released effects.
    attachment->mDead = true;
    attachmentId = 0;
}

// Gives the first live reanimation in attachment order, or null. The walk cannot stop early, so
// the null test keeps later ones from replacing it.
Reanimation* Attachment::FindReanimation(uint32_t& attachmentId) {
    Reanimation* found = nullptr;
    ForEachEntry(attachmentId, [&](AttachEffect& entry) {
        if (found == nullptr && entry.effectKind == EffectKind::Reanimation) found = ReanimationTryGet(entry.effectId);
    });
    return found;
}

void Attachment::KillReanimsOfType(uint32_t& attachmentId, ReanimationType type) {
    ForEachEntry(attachmentId, [&](AttachEffect& entry) {
        if (entry.effectKind != EffectKind::Reanimation) return;
        Reanimation* reanimation = ReanimationTryGet(entry.effectId);
        if (reanimation != nullptr && reanimation->mReanimationType == type) reanimation->Die();
    });
}

// With an emitter name the matching systems are cross-faded to it and stay attached; with null
// they die at once. Systems of another type are left alone.
void Attachment::KillParticlesOfType(uint32_t& attachmentId, ParticleType type, const char* emitterName) {
    ForEachEntry(attachmentId, [&](AttachEffect& entry) {
        if (entry.effectKind != EffectKind::ParticleSystem) return;
        ParticleSystem* system = ParticleSystemTryGet(entry.effectId);
        if (system == nullptr || system->mEffectType != type) return;
        if (emitterName != nullptr) {
            system->CrossFade(emitterName);
        } else {
            system->Die();
        }
    });
}

// Cross-fades every attached particle system whatever its type, where KillParticlesOfType picks
// out one.
void Attachment::CrossFadeParticles(uint32_t& attachmentId, const char* emitterName) {
    ForEachEntry(attachmentId, [&](AttachEffect& entry) {
        if (entry.effectKind != EffectKind::ParticleSystem) return;
        if (ParticleSystem* system = ParticleSystemTryGet(entry.effectId)) system->CrossFade(emitterName);
    });
}

// Answers whether AttachEffectTo would refuse another effect, so it drops dead entries before
// counting just as that does. An id without a live record is not full, because attaching would
// start a new one; as elsewhere, a stale id is cleared on the way.
bool Attachment::IsFull(uint32_t& attachmentId) {
    Attachment* attachment = Resolve(attachmentId);
    if (attachment == nullptr) return false;
    attachment->DropDeadEffects();
    return attachment->mNumEffects >= kMaxEffects;
}
