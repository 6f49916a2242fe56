/*
 * Carries the particle, reanimation, trail and attachment pools of an effect system through a
 * saved level, with the same functions for reading and writing. SyncEffectParts first passes the
 * six pools as images of fixed-size records, in which pointers and lists are mere slots. The link
 * functions then follow in file order and carry what those slots stand for: definition indexes, id
 * lists, image references and track blocks. A read compares the links with the pools and
 * definitions, and a mismatch fails the sync, whose state the functions share and test before
 * going on.
 */
#include "game/app/SavedEffects.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/Log.h"
#include "game/app/DataVersion.h"
#include "game/app/SavedGameSync.h"
#include "game/app/SavedPoolImage.h"
#include "game/engine/CompiledEffects.h"
#include "game/engine/EffectDefinitionStore.h"
#include "game/engine/EffectSystem.h"
#include "generated/resources/ResourceCatalogue.h"

namespace {

// Ages, clocks, places and speeds stay far inside this; beyond it a float no longer turns into a whole pixel or
// frame without overflow.
constexpr float kPlayableFloatMagnitude = 1.0e9f;

// The zombie's reanimation, which files before version 23 keep with one track fewer.
constexpr ReanimationType kZombieReanimation = static_cast<ReanimationType>(21);

// Every id list of a file is bounded by the largest pool it can name.
constexpr uint32_t kIdListLimit = pool_detail::kMaxSlots;

// A read stores whatever number the file holds, in range or not. The range checks come later: the
// loop type in FrameRangeFits, the definition types in the link functions, the effect kind in
// SyncAttachmentRecord.
template <typename E>
void SyncEnum(SavedGameSync& sync, E& value) {
    int32_t number = static_cast<int32_t>(value);
    sync.SyncInt(number);
    value = static_cast<E>(number);
}

/// A float that play can reach: a read of anything else fails the record.
void SyncPlayable(SavedGameSync& sync, float& value) {
    sync.SyncFloat(value);
    // The isfinite test is needed for NaN, which compares false with the limit and would slip
    // through. A value of exactly 1.0e9 passes. A bad value stays in the field, so callers must
    // look at the sync's failure before they use the record.
    if (sync.IsReading() && (!std::isfinite(value) || std::fabs(value) > kPlayableFloatMagnitude)) sync.Fail();
}

template <size_t N>
void SyncPlayables(SavedGameSync& sync, std::array<float, N>& values) {
    for (float& value : values) SyncPlayable(sync, value);
}

void SyncColor(SavedGameSync& sync, Kavo::Color& color) {
    sync.SyncInt(color.mRed);
    sync.SyncInt(color.mGreen);
    sync.SyncInt(color.mBlue);
    sync.SyncInt(color.mAlpha);
}

void SyncMatrix(SavedGameSync& sync, KavoMatrix3& m) {
    for (float* value : {&m.m00, &m.m01, &m.m02, &m.m10, &m.m11, &m.m12, &m.m20, &m.m21, &m.m22}) {
        SyncPlayable(sync, *value);
    }
}

void SyncBools(SavedGameSync& sync, std::initializer_list<bool*> flags) {
    for (bool* flag : flags) sync.SyncBool(*flag);
    // Each call pads its own flags to a multiple of four: 2 flags get 2 bytes, 5 would get 3, and
    // 4 get none. Joining two neighbouring calls or splitting one can therefore change the record
    // layout.
    const uint32_t used = static_cast<uint32_t>(flags.size()) % 4;
    if (used != 0) sync.SyncPadding(4 - used);
}

// ---- The records, in declaration order; vectors and pointers are slots that the links fill ----

void SyncParticleSystemRecord(SavedGameSync& sync, ParticleSystem& system) {
    SyncEnum(sync, system.mEffectType);
    sync.SyncPointerSlot();  // the emitter list, kept in the links
    SyncBools(sync, {&system.mDead, &system.mPaused, &system.mOwnerUpdates, &system.mOwnerDraws});
    sync.SyncInt(system.mRenderOrder);
}

void SyncEmitterRecord(SavedGameSync& sync, ParticleEmitter& emitter) {
    sync.SyncUInt(emitter.systemId);
    sync.SyncPointerSlot();  // the emitter's index in its definition, kept in the links
    sync.SyncPointerSlot();  // the particle list, kept in the links
    for (float* value : {&emitter.x, &emitter.y, &emitter.age, &emitter.duration, &emitter.spawnAccumulator}) {
        SyncPlayable(sync, *value);
    }
    sync.SyncInt(emitter.particlesLaunched);
    SyncPlayables(sync, emitter.fractions);
    for (auto& pair : emitter.fieldFractions) SyncPlayables(sync, pair);
    SyncColor(sync, emitter.colorOverride);
    SyncBools(sync, {&emitter.extraAdditiveDraw});
    sync.SyncPointerSlot();  // the image, kept in the links
    SyncPlayable(sync, emitter.scaleOverride);
    SyncPlayable(sync, emitter.crossFadeDuration);
    SyncPlayable(sync, emitter.crossFadeAge);
    SyncBools(sync, {&emitter.mDead});
}

void SyncParticleRecord(SavedGameSync& sync, Particle& particle) {
    sync.SyncUInt(particle.emitterId);
    for (float* value :
         {&particle.age, &particle.duration, &particle.x, &particle.y, &particle.velocityX, &particle.velocityY,
          &particle.offsetX, &particle.offsetY, &particle.spinAngle, &particle.spinSpeed}) {
        SyncPlayable(sync, *value);
    }
    sync.SyncInt(particle.cel);
    SyncPlayable(sync, particle.animationTime);
    SyncPlayables(sync, particle.fractions);
    for (auto& pair : particle.fieldFractions) SyncPlayables(sync, pair);
    SyncBools(sync, {&particle.onGround, &particle.mDead});
}

// The event counter must stay the last field: for files before version 23 SyncEffectParts passes a
// record size four bytes smaller, which leaves out the field at the end. Frame numbers and loop
// type are stored as read and tested later by FrameRangeFits.
void SyncReanimationRecord(SavedGameSync& sync, Reanimation& r) {
    SyncEnum(sync, r.mReanimationType);
    SyncPlayable(sync, r.mAnimTime);
    SyncPlayable(sync, r.mLastAnimTime);
    SyncPlayable(sync, r.mAnimRate);
    SyncEnum(sync, r.mLoopType);
    SyncBools(sync, {&r.mDead});
    sync.SyncInt(r.mFrameStart);
    sync.SyncInt(r.mFrameCount);
    sync.SyncInt(r.mFrameBasePose);
    SyncMatrix(sync, r.mOverlayMatrix);
    SyncColor(sync, r.mColorOverride);
    SyncColor(sync, r.mExtraAdditiveColor);
    SyncBools(sync, {&r.mEnableExtraAdditiveDraw});
    SyncColor(sync, r.mExtraOverlayColor);
    SyncBools(sync, {&r.mEnableExtraOverlayDraw});
    sync.SyncInt(r.mLoopCount);
    SyncBools(sync, {&r.mOwnerUpdates, &r.mOwnerDraws});
    sync.SyncInt(r.mRenderOrder);
    sync.SyncInt(r.mFilterEffect);
    sync.SyncPointerSlot();  // the tracks, kept in the links
    sync.SyncPointerSlot();  // the definition, kept in the links
    // The field that files from version 23 on keep last.
    sync.SyncInt(r.mEventCounter);
}

void SyncTrackRecord(SavedGameSync& sync, ReanimatorTrackInstance& track) {
    sync.SyncInt(track.renderGroup);
    sync.SyncPointerSlot();  // the image override, kept as a reference after the records
    sync.SyncUInt(track.attachmentId);
    SyncColor(sync, track.trackColor);
    SyncBools(sync, {&track.hideWhenNextFrameHidden, &track.ignoreClipRect, &track.ignoreColorOverride,
                     &track.ignoreExtraAdditiveColor});
    SyncPlayable(sync, track.shakeAmount);
    SyncPlayable(sync, track.shakeX);
    SyncPlayable(sync, track.shakeY);
    ReanimTransform& from = track.blendFrom;
    for (float* value : {&from.x, &from.y, &from.kx, &from.ky, &from.sx, &from.sy, &from.alpha}) {
        SyncPlayable(sync, *value);
    }
    // Two 16-bit fields share each word, here frame low and image high. The cast of the signed
    // frame to uint16_t keeps its sign bits out of the image half: frame -1 with image 5 packs to
    // 0x0005FFFF and unpacks to -1 and 5 again.
    uint32_t frameAndImage = static_cast<uint16_t>(from.frame) | uint32_t{from.image} << 16;
    uint32_t fontAndText = from.font | uint32_t{from.text} << 16;
    sync.SyncUInt(frameAndImage);
    sync.SyncUInt(fontAndText);
    from.frame = static_cast<int16_t>(frameAndImage & 0xFFFF);
    from.image = static_cast<uint16_t>(frameAndImage >> 16);
    from.font = static_cast<uint16_t>(fontAndText & 0xFFFF);
    from.text = static_cast<uint16_t>(fontAndText >> 16);
    SyncPlayable(sync, track.blendCounter);
    SyncPlayable(sync, track.blendTime);
}

void SyncTrailRecord(SavedGameSync& sync, Trail& trail) {
    SyncEnum(sync, trail.mTrailType);
    // The whole point array goes through whatever mNumPoints says, which keeps the record at one
    // size. The count comes after it and is checked at the end.
    for (auto& point : trail.mPoints) {
        SyncPlayable(sync, point.x);
        SyncPlayable(sync, point.y);
    }
    sync.SyncInt(trail.mNumPoints);
    SyncPlayable(sync, trail.mAge);
    SyncColor(sync, trail.mColorOverride);
    SyncBools(sync, {&trail.mDead, &trail.mOwnerUpdates, &trail.mOwnerDraws});
    sync.SyncInt(trail.mRenderOrder);
    if (sync.IsReading() && (trail.mNumPoints < 0 || trail.mNumPoints > Trail::kMaxPoints)) sync.Fail();
}

void SyncAttachmentRecord(SavedGameSync& sync, Attachment& attachment) {
    // All effect slots are stored, used or not, so a bad kind fails the read even in a slot beyond
    // mNumEffects. The count check further down matters to CarriesItself, which indexes mEffects
    // up to that count.
    for (AttachEffect& effect : attachment.mEffects) {
        sync.SyncUInt(effect.effectId);
        SyncEnum(sync, effect.effectKind);
        SyncMatrix(sync, effect.offset);
        SyncBools(sync, {&effect.dontDrawIfParentHidden, &effect.dontPropagateColor});
        if (sync.IsReading() && (static_cast<int32_t>(effect.effectKind) < static_cast<int32_t>(EffectKind::None) ||
                                 static_cast<int32_t>(effect.effectKind) > static_cast<int32_t>(EffectKind::Trail))) {
            sync.Fail();
        }
    }
    sync.SyncInt(attachment.mNumEffects);
    SyncBools(sync, {&attachment.mDead});
    if (sync.IsReading() && (attachment.mNumEffects < 0 || attachment.mNumEffects > Attachment::kMaxEffects)) {
        sync.Fail();
    }
}

// Passes one pool with its record function. fileItemBytes is the item size in the file and differs
// from itemBytes for reanimations in older files. A failure is logged only if the sync was intact
// on entry, so one damaged pool does not make the pools after it report as well.
template <typename T>
bool SyncPool(SavedGameSync& sync, ObjectPool<T>& pool, uint32_t itemBytes, uint32_t fileItemBytes, int32_t fileVersion,
              const char* part, void (*syncRecord)(SavedGameSync&, T&)) {
    const RecordSync<T> record = [syncRecord](SavedGameSync& s, T& item) { syncRecord(s, item); };
    const bool failedBefore = sync.HasFailed();
    if (SyncPoolImage(sync, pool, itemBytes - 4, fileItemBytes - 4, fileVersion, record)) return true;
    if (sync.IsReading() && !failedBefore) Kavo::LogLine(std::string("saved level: ") + part + ": bad pool image");
    return false;
}

void Refuse(SavedGameSync& sync, const std::string& what) {
    if (!sync.HasFailed()) Kavo::LogLine("saved level: " + what);
    sync.Fail();
}

/// Marks each id of a list as claimed by one owner; an id of no allocated item, or one claimed before, is damage.
template <typename T>
bool Claim(const ObjectPool<T>& pool, std::vector<bool>& claimed, PoolId id) {
    // This lookup has to come first: it turns away ids of no item before their index bits are used
    // on the vector. Callers lean on it too, since a true result means that their own TryGet
    // pointer for the same id is not null.
    if (pool.TryGet(id) == nullptr) return false;
    const uint32_t index = id & pool_detail::kIndexMask;
    if (claimed[index]) return false;
    claimed[index] = true;
    return true;
}

// ---- The links ----

void SyncParticleSystemLinks(SavedGameSync& sync, ParticleHolder& holder, int32_t fileVersion) {
    const bool reading = sync.IsReading();
    std::vector<bool> emittersClaimed(reading ? holder.mEmitters.UsedCount() : 0);
    std::vector<bool> particlesClaimed(reading ? holder.mParticles.UsedCount() : 0);
    for (ParticleSystem& system : holder.mParticleSystems.Allocated()) {
        if (sync.HasFailed()) return;
        const PoolId systemId = holder.mParticleSystems.GetId(&system);
        // A write stores the system's type as its definition index. A read replaces the number
        // with the file's and demands that both agree. A negative index is refused, unlike for
        // reanimations and trails, because the emitters below cannot be checked without a
        // definition.
        int32_t definitionIndex = static_cast<int32_t>(system.mEffectType);
        sync.SyncDefinitionIndex(definitionIndex, kParticleTypeCount);
        if (sync.HasFailed()) return;
        const ParticleDefinition* definition = nullptr;
        if (reading) {
            system.mEmitterIds.clear();
            if (definitionIndex != static_cast<int32_t>(system.mEffectType)) {
                return Refuse(sync, "particle systems: a definition other than the system's type");
            }
            definition = definitionIndex < 0 ? nullptr : ParticleDefinitionFor(system.mEffectType);
            if (definition == nullptr) return Refuse(sync, "particle systems: a definition that does not load");
        }
        sync.SyncIdList(system.mEmitterIds, kIdListLimit);
        for (const PoolId emitterId : system.mEmitterIds) {
            if (sync.HasFailed()) return;
            ParticleEmitter* emitter = holder.mEmitters.TryGet(emitterId);
            if (reading) {
                // The claim stops two lists from naming one emitter, and the systemId test stops a
                // system from listing another's. If the lookup gave null, Claim is false and the
                // right side, which would dereference it, is not evaluated.
                if (!Claim(holder.mEmitters, emittersClaimed, emitterId) || emitter->systemId != systemId) {
                    return Refuse(sync, "particle systems: an emitter that is not the system's");
                }
                emitter->particleIds.clear();
            }
            sync.SyncInt(emitter->emitterIndex);
            // Emitter images before version 23 name the older catalogue.
            sync.SyncResourceId(emitter->imageOverrideId, fileVersion < kDataVersionGarden);
            sync.SyncIdList(emitter->particleIds, kIdListLimit);
            if (!reading || sync.HasFailed()) continue;
            if (emitter->emitterIndex < 0 ||
                static_cast<size_t>(emitter->emitterIndex) >= definition->emitters.size()) {
                return Refuse(sync, "particle systems: an emitter index outside the definition");
            }
            emitter->imageOverride = emitter->imageOverrideId < 0 ? nullptr : GetResourceById(emitter->imageOverrideId);
            const EmitterDefinition& emitterDefinition =
                definition->emitters[static_cast<size_t>(emitter->emitterIndex)];
            // A particle's cel must lie on the emitter's grid: 4 columns by 2 rows allow 0 to 7. A
            // grid of zero still counts as one cel, so cel 0 is valid there.
            const int32_t cels = std::max(1, emitterDefinition.cols * emitterDefinition.rows);
            for (const PoolId particleId : emitter->particleIds) {
                Particle* particle = holder.mParticles.TryGet(particleId);
                if (!Claim(holder.mParticles, particlesClaimed, particleId) || particle->emitterId != emitterId ||
                    particle->cel < 0 || particle->cel >= cels) {
                    return Refuse(sync, "particle systems: a particle that is not the emitter's");
                }
            }
        }
    }
    // Below, the claim flags show what no list named. Together with Claim this gives each emitter
    // exactly one system and each particle exactly one emitter. A write must leave first, since
    // its flag vectors are empty and would be indexed out of range.
    if (!reading || sync.HasFailed()) return;
    // What no system claims would never be updated, drawn or freed: such an image is not one play leaves.
    for (ParticleEmitter& emitter : holder.mEmitters.Allocated()) {
        if (!emittersClaimed[holder.mEmitters.GetId(&emitter) & pool_detail::kIndexMask]) {
            return Refuse(sync, "particle systems: an emitter of no system");
        }
    }
    for (Particle& particle : holder.mParticles.Allocated()) {
        if (!particlesClaimed[holder.mParticles.GetId(&particle) & pool_detail::kIndexMask]) {
            return Refuse(sync, "particle systems: a particle of no emitter");
        }
    }
}

/// Whether a type read from a file is none or a row of its table.
template <typename E>
bool TypeInTable(E type, int32_t tableSize) {
    const auto number = static_cast<int32_t>(type);
    return number >= -1 && number < tableSize;
}

/// Frames within the definition; without one (nothing is drawn from frames then, but owners may still set a
/// pose or a count), within what a definition can hold.
bool FrameRangeFits(const Reanimation& r) {
    // The definition is taken from the reanimation itself, so this has to run after the bind or
    // clear in SyncReanimationLinks.
    const ReanimDefinition* definition = r.GetDefinition();
    const int64_t frames = definition == nullptr ? kCompiledMaxReanimFrames : definition->frameCount;
    // The sum is made in 64 bits because two large 32-bit numbers from a damaged file would
    // overflow. With 12 frames, start 8 and count 4 end at 12 and fit; count 5 ends at 13 and does
    // not.
    const int64_t end = int64_t{r.mFrameStart} + r.mFrameCount;
    const bool loopKnown =
        r.mLoopType >= ReanimLoopType::Loop && r.mLoopType <= ReanimLoopType::PlayOnceFullLastFrameAndHold;
    // A base pose of -1 is accepted, and the floor of 1 lets base pose 0 pass when the definition
    // has no frames.
    return loopKnown && r.mFrameStart >= 0 && r.mFrameCount >= 0 && end <= frames && r.mFrameBasePose >= -1 &&
           r.mFrameBasePose < std::max<int64_t>(frames, 1);
}

void SyncReanimationLinks(SavedGameSync& sync, ObjectPool<Reanimation>& pool, int32_t fileVersion) {
    const bool reading = sync.IsReading();
    // Track images name the catalogue of the build that wrote them.
    const bool staleImages = fileVersion != CurrentDataVersion();
    for (Reanimation& r : pool.Allocated()) {
        if (sync.HasFailed()) return;
        // A reanimation whose definition did not load when it was made plays on without one: it names none.
        int32_t definitionIndex = r.GetDefinition() == nullptr ? -1 : static_cast<int32_t>(r.mReanimationType);
        sync.SyncDefinitionIndex(definitionIndex, kReanimationTypeCount);
        if (sync.HasFailed()) return;
        if (reading) {
            // A negative index is a valid state here: the type must still be in its table, and the
            // definition is cleared. Otherwise index and type must agree and the definition must
            // bind. This has to be settled before the tracks, whose number is taken from
            // mTrackInstances afterwards.
            if (definitionIndex < 0) {
                if (!TypeInTable(r.mReanimationType, kReanimationTypeCount)) {
                    return Refuse(sync, "reanimations: a type outside the table");
                }
                r.ClearDefinitionAfterLoad();
            } else if (definitionIndex != static_cast<int32_t>(r.mReanimationType)) {
                return Refuse(sync, "reanimations: a definition other than the reanimation's type");
            } else if (!r.BindDefinitionAfterLoad(r.mReanimationType)) {
                return Refuse(sync, "reanimations: a definition that does not load");
            }
            if (!FrameRangeFits(r)) return Refuse(sync, "reanimations: frames outside the definition");
        }
        const uint32_t tracks = static_cast<uint32_t>(r.mTrackInstances.size());
        if (tracks == 0) continue;
        // The zombie's reanimation gained its last track in version 23.
        const uint32_t fileTracks =
            fileVersion < kDataVersionGarden && r.mReanimationType == kZombieReanimation ? tracks - 1 : tracks;
        // Holds the tracks back to back at a stride of kReanimTrackBytes. If the zombie had 30
        // tracks, an older file would hold 29, and the block would be sized for 29.
        std::vector<uint8_t> block;
        if (!reading) {
            SavedGameSync writer;
            for (ReanimatorTrackInstance& track : r.mTrackInstances) {
                // Each track goes through a sync of its own so that it can be filled up with zeros
                // to kReanimTrackBytes; track i then starts at i times that size, which is where
                // the read looks for it.
                SavedGameSync one;
                SyncTrackRecord(one, track);
                std::vector<uint8_t> bytes = one.GetBytes();
                bytes.resize(kReanimTrackBytes, 0);
                writer.SyncBytes(bytes.data(), bytes.size());
            }
            block = writer.GetBytes();
        } else {
            block.resize(size_t{fileTracks} * kReanimTrackBytes);
        }
        sync.SyncBlock(block.data(), static_cast<uint32_t>(block.size()));
        if (reading) {
            if (sync.HasFailed()) return;
            for (uint32_t i = 0; i < fileTracks; ++i) {
                const uint8_t* at = block.data() + size_t{i} * kReanimTrackBytes;
                // This sync has its own failure state, so a bad float in the track does not reach
                // the outer sync unless the check below hands it on.
                SavedGameSync one(std::vector<uint8_t>(at, at + kReanimTrackBytes));
                SyncTrackRecord(one, r.mTrackInstances[i]);
                if (one.HasFailed()) return Refuse(sync, "reanimations: a track out of play's reach");
            }
            if (fileTracks < tracks) r.mTrackInstances[tracks - 1].renderGroup = -1;
        }
        // The image references follow the block in the file, one per stored track, so this loop
        // runs over fileTracks and not over the full count. A negative id means no override image.
        for (uint32_t i = 0; i < fileTracks; ++i) {
            ReanimatorTrackInstance& track = r.mTrackInstances[i];
            sync.SyncResourceId(track.imageOverrideId, staleImages);
            if (reading) {
                track.imageOverride = track.imageOverrideId < 0 ? nullptr : GetResourceById(track.imageOverrideId);
            }
        }
        // Older records end before the event counter, so it is given its value here.
        if (reading && fileVersion < kDataVersionGarden) r.mEventCounter = -1;
    }
}

/// Whether a reanimation carries itself: through the attachments on its tracks, one of the reanimations they hold
/// (or one those carry, and so on) is the reanimation again. Drawing such a one would never end; play never makes
/// one.
bool CarriesItself(const ObjectPool<Reanimation>& reanimations, const ObjectPool<Attachment>& attachments) {
    // Expects a read that passed its checks: mNumEffects bounds the index into mEffects, and the
    // tracks hold their attachment ids from the links. Ids that name no item are skipped.
    const uint32_t slots = reanimations.UsedCount();
    auto carried = [&](const Reanimation& r, auto each) {
        for (const ReanimatorTrackInstance& track : r.mTrackInstances) {
            const Attachment* attachment = attachments.TryGet(track.attachmentId);
            if (attachment == nullptr) continue;
            for (int32_t i = 0; i < attachment->mNumEffects; ++i) {
                const AttachEffect& entry = attachment->mEffects[static_cast<size_t>(i)];
                if (entry.effectKind != EffectKind::Reanimation) continue;
                if (reanimations.TryGet(entry.effectId) != nullptr) each(entry.effectId & pool_detail::kIndexMask);
            }
        }
    };
    // A walk in depth without recursion: 0 unseen, 1 on the path, 2 done.
    std::vector<uint8_t> mark(slots, 0);
    // Every slot is tried as a start because loops may lie apart from one another. Meeting a slot
    // marked 1 closes a loop: 0 carries 1 and 1 carries 0 gives true. Meeting one marked 2 does
    // not: if 0 carries 1 and 2, and both carry 3, then 3 is done when it is met again through 2.
    for (uint32_t start = 0; start < slots; ++start) {
        if (mark[start] != 0 || reanimations.SlotItem(start) == nullptr) continue;
        struct Step {
            uint32_t slot;
            std::vector<uint32_t> next;
            size_t at = 0;
        };
        std::vector<Step> path;
        auto enter = [&](uint32_t slot) {
            mark[slot] = 1;
            Step step{slot, {}, 0};
            carried(*reanimations.SlotItem(slot), [&step](uint32_t next) { step.next.push_back(next); });
            path.push_back(std::move(step));
        };
        enter(start);
        while (!path.empty()) {
            Step& top = path.back();
            if (top.at == top.next.size()) {
                mark[top.slot] = 2;
                path.pop_back();
                continue;
            }
            // The slot is copied and the position advanced before enter runs, because enter pushes
            // onto path and may move its steps, which would leave top dangling.
            const uint32_t next = top.next[top.at++];
            if (mark[next] == 1) return true;
            if (mark[next] == 0) enter(next);
        }
    }
    return false;
}

// A read changes nothing in the trail here: it compares the index with the type and makes sure
// that the definition loads. A negative index passes if the type is in its table.
void SyncTrailLinks(SavedGameSync& sync, ObjectPool<Trail>& pool) {
    for (Trail& trail : pool.Allocated()) {
        if (sync.HasFailed()) return;
        // A trail is made whether or not its definition loads; one without it adds no point and draws nothing.
        int32_t definitionIndex = trail.GetDefinition() == nullptr ? -1 : static_cast<int32_t>(trail.mTrailType);
        sync.SyncDefinitionIndex(definitionIndex, kTrailTypeCount);
        if (!sync.IsReading() || sync.HasFailed()) continue;
        if (definitionIndex < 0) {
            if (!TypeInTable(trail.mTrailType, kTrailTypeCount))
                return Refuse(sync, "trails: a type outside the table");
            continue;
        }
        if (definitionIndex != static_cast<int32_t>(trail.mTrailType)) {
            return Refuse(sync, "trails: a definition other than the trail's type");
        }
        if (TrailDefinitionFor(trail.mTrailType) == nullptr)
            return Refuse(sync, "trails: a definition that does not load");
    }
}

/// Reading: puts the effect system back as current after a scratch one was made for a read without one.
class CurrentKeeper {
public:
    CurrentKeeper() : mCurrent(EffectSystem::Current()) {}
    ~CurrentKeeper() {
        if (mCurrent != nullptr) mCurrent->MakeCurrent();
    }
    CurrentKeeper(const CurrentKeeper&) = delete;
    CurrentKeeper& operator=(const CurrentKeeper&) = delete;

private:
    EffectSystem* mCurrent;
};

}  // namespace

// Returns true if a read went into the caller's own system, even one that failed partway, so the
// caller can tell that its contents may have changed; the failure itself is in the sync. Writes,
// reads into a scratch system and syncs that had failed on entry give false.
bool SyncEffectParts(SavedGameSync& sync, EffectSystem* effects, int32_t fileVersion) {
    // Declared before scratch and so destroyed after it: the scratch system is gone when the
    // former current one is put back. If none was current, nothing is restored.
    CurrentKeeper keeper;
    std::unique_ptr<EffectSystem> scratch;
    const bool readsInto = sync.IsReading() && !sync.HasFailed() && effects != nullptr;
    // Without a system the part still has to pass through the sync: a read consumes its bytes so
    // that what follows is read from the right place, and a write stores a newly made system.
    if (effects == nullptr) {
        scratch = std::make_unique<EffectSystem>();
        effects = scratch.get();
    }
    const bool old = fileVersion < kDataVersionGarden;
    ParticleHolder& particles = effects->mParticleHolder;
    ObjectPool<Reanimation>& reanimations = effects->mReanimationHolder.mReanimations;
    ObjectPool<Trail>& trails = effects->mTrailHolder.mTrails;
    // A pool refused leaves the links unreadable; the sync has failed and reads zeros from here.
    SyncPool(sync, particles.mParticleSystems, kParticleSystemItemBytes, kParticleSystemItemBytes, fileVersion,
             "particle systems", SyncParticleSystemRecord);
    // All six pools go before the links, because the later steps look up ids across them: systems
    // name emitters, emitters name particles, and tracks name attachments. The order of these
    // calls is the order in the file.
    SyncPool(sync, particles.mEmitters, kEmitterItemBytes, kEmitterItemBytes, fileVersion, "particle emitters",
             SyncEmitterRecord);
    SyncPool(sync, particles.mParticles, kParticleItemBytes, kParticleItemBytes, fileVersion, "particles",
             SyncParticleRecord);
    SyncPool(sync, reanimations, kReanimationItemBytes, old ? kReanimationItemBytes - 4 : kReanimationItemBytes,
             fileVersion, "reanimations", SyncReanimationRecord);
    SyncPool(sync, trails, kTrailItemBytes, kTrailItemBytes, fileVersion, "trails", SyncTrailRecord);
    SyncPool(sync, effects->mAttachments, kAttachmentItemBytes, kAttachmentItemBytes, fileVersion, "attachments",
             SyncAttachmentRecord);
    if (sync.HasFailed()) return readsInto;
    SyncParticleSystemLinks(sync, particles, fileVersion);
    SyncReanimationLinks(sync, reanimations, fileVersion);
    SyncTrailLinks(sync, trails);
    // This check runs last because it needs the attachments from the pools and the tracks from the
    // reanimation links; after a failure either may be incomplete.
    if (sync.IsReading() && !sync.HasFailed() && CarriesItself(reanimations, effects->mAttachments)) {
        Refuse(sync, "reanimations: one carries itself on its tracks");
    }
    return readsInto;
}
