#pragma once

#include <memory>
#include <string>

#include "game/engine/EffectDefinitions.h"
#include "game/engine/EffectTypes.h"

// The loaded definitions of every effect type, one table per kind, behind one lock. A row loads
// "compiled/<file>.compiled" through the application's file reading the first time it is needed; a row that fails
// stays empty and its failure is logged once with the file and the reason.

/// Loads a reanimation type's definition if it is not loaded yet. `logged` only adds a trace line.
void ReanimEnsureDefinitionLoaded(ReanimationType type, bool logged);
/// Loads every particle row and the trail row that have a file.
void LoadParticleDefinitions();
void LoadTrailDefinitions();

/// The loaded definition, loading it first; null when it cannot load.
const ParticleDefinition* ParticleDefinitionFor(ParticleType type);
const TrailDefinition* TrailDefinitionFor(TrailType type);

/// Puts a definition into its row as if loaded from its file, resolving its names (the loader's last step); false,
/// with the reason, when a name is no catalogue id of the right kind. For fixtures and tools.
bool InstallReanimDefinition(ReanimationType type, ReanimDefinition definition, std::string& error);
bool InstallParticleDefinition(ParticleType type, ParticleDefinition definition, std::string& error);
bool InstallTrailDefinition(TrailType type, TrailDefinition definition, std::string& error);

/// Whether the row holds a definition now (a freed one that still has reanimations counts as held).
bool IsReanimDefinitionLoaded(ReanimationType type);
/// How many times a row was read from its file since the program started: for tests of the loading rules.
int32_t ReanimDefinitionLoadCount(ReanimationType type);
