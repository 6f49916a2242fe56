#pragma once

#include "game/engine/EffectDefinitions.h"

/// The value of a track at `time` (0-1 of its clock) for a particle or emitter whose draw for this track is
/// `fraction` (0-1 between each node's low and high); the default without nodes, held before the first node and
/// after the last, shaped between nodes by the earlier node's curve.
float EvaluateParticleTrack(const ParticleTrack& track, float time, float fraction, float defaultValue);
