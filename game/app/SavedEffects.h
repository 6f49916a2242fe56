#pragma once

#include <cstdint>

class EffectSystem;
class SavedGameSync;

// The effects of a saved level: the six pools of the effect system (particle systems, emitters, particles,
// reanimations, trails, attachments) as pool images, then the links that the records keep beside them: each
// particle system's definition, emitters and their particles, each reanimation's definition with its tracks, each
// trail's definition.
//
// Item sizes (record and back reference). The particle system, trail and attachment items take the layout's
// sizes; the emitter, particle and reanimation records of this engine keep more state than those sizes hold (every
// track's drawn fraction, the field fractions, the colours in full), so their items are longer.
inline constexpr uint32_t kParticleSystemItemBytes = 44;
inline constexpr uint32_t kEmitterItemBytes = 216;
inline constexpr uint32_t kParticleItemBytes = 192;
inline constexpr uint32_t kReanimationItemBytes = 164;
inline constexpr uint32_t kTrailItemBytes = 236;
inline constexpr uint32_t kAttachmentItemBytes = 780;
/// One track's record in a reanimation's links.
inline constexpr uint32_t kReanimTrackBytes = 96;

/// Writes or reads the effect parts. Without an effect system a writer writes six empty pools and a reader reads
/// the parts into a scratch system that is thrown away. A reader checks every count, index, link and place: a link
/// to an effect that is not there, an effect claimed twice, a definition that does not load, a frame range past
/// its definition or a number play cannot reach fails the sync (the effects are then partly overwritten and go with
/// the board that is discarded).
/// True when a reader began to read into `effects` (its pools may then hold the file's effects, whole or in part).
bool SyncEffectParts(SavedGameSync& sync, EffectSystem* effects, int32_t fileVersion);
