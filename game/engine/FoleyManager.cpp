/*
 * Starts sounds through the application's sound manager and tracks them in two linked records:
 * mPlaying holds each started instance until its release, and mKinds holds the loop count and last
 * pick of each kind. One-shots are limited by how many still sound, while a looping kind shares
 * one instance that sits in both records, so the two must change together. Update has to run
 * regularly to release finished instances and restart lost loops. Pausing releases the instances
 * of kinds that pause with the game but keeps their loop counts, from which resuming restarts
 * them.
 */
#include "game/engine/FoleyManager.h"

#include <algorithm>

#include "framework/app/KavoAppBase.h"
#include "framework/app/SoundManager.h"
#include "game/engine/EffectTables.h"
#include "generated/resources/ResourceCatalogue.h"

namespace {

constexpr float kRandomPitchSpan = 1.0f;  // semitones: half a semitone either way

/// The sound the catalogue's handle of the id holds once its group has loaded; -1 for a name that is no sound.
int32_t CatalogueSound(const char* soundName) {
    const int32_t id = GetIdByName(soundName);
    if (id < 0) return -1;
    const ResourceHandleEntry& entry = ResourceHandleTable[static_cast<size_t>(id)];
    // The kind is tested before the read because the address is untyped; only a sound's entry is
    // read as an int32_t.
    if (entry.kind != ResourceKind::Sound) return -1;
    return *static_cast<const int32_t*>(entry.address);
}

bool HasFlag(const FoleyRow& row, uint32_t flag) {
    return (row.flags & flag) != 0;
}

}  // namespace

FoleyManager::FoleyManager(Kavo::KavoAppBase* app) : mApp(app), mResolver(&CatalogueSound) {}

FoleyManager::~FoleyManager() {
    StopAll();
}

void FoleyManager::PlayFoley(Foley kind) {
    Play(kind, 0.0f);
}

void FoleyManager::PlayFoleyPitch(Foley kind, float semitones) {
    Play(kind, semitones);
}

void FoleyManager::Play(Foley kind, float semitones) {
    const FoleyRow* row = FindFoleyRow(kind);
    KindState* state = StateOf(kind);
    if (row == nullptr || state == nullptr) return;
    if (HasFlag(*row, FoleyFlags::kLoop)) {
        ++state->loopCount;
        state->loopPitch = semitones;
        // A held loop is only counted; PauseFoleys(false) starts it later, at the pitch stored
        // last.
        const bool held = mPaused && HasFlag(*row, FoleyFlags::kPausesWithGame);
        if (state->loopInstance == nullptr && !held) StartLoop(kind);
        return;
    }
    // Finished instances still waiting for Update take no place: with a limit of 2, one sounding
    // and one finished, this play goes ahead.
    if (CountSounding(kind) >= row->limit) return;
    StartInstance(kind, semitones, false);
}

bool FoleyManager::StartLoop(Foley kind) {
    KindState* state = StateOf(kind);
    state->loopInstance = StartInstance(kind, state->loopPitch, true);
    return state->loopInstance != nullptr;
}

// Indexes the table unchecked, so callers must pass a kind that has a row. A null return leaves
// nothing in mPlaying.
Kavo::SoundInstance* FoleyManager::StartInstance(Foley kind, float semitones, bool looping) {
    const FoleyRow& row = kFoleyTable[static_cast<size_t>(kind)];
    KindState& state = *StateOf(kind);
    Kavo::SoundManager* sounds = mApp == nullptr ? nullptr : mApp->mSoundManager;
    if (sounds == nullptr || row.soundCount <= 0) return nullptr;

    // Any sound but the one played last, when there is a choice.
    int32_t variant = 0;
    if (row.soundCount > 1) {
        if (state.lastVariant < 0) {
            variant = static_cast<int32_t>(mRandom.NextBelow(static_cast<uint32_t>(row.soundCount)));
        } else {
            // Draws from one value fewer and steps over the last pick. With 3 sounds and a last
            // pick of 1, a draw of 0 stays 0 and a draw of 1 becomes 2.
            variant = static_cast<int32_t>(mRandom.NextBelow(static_cast<uint32_t>(row.soundCount - 1)));
            if (variant >= state.lastVariant) ++variant;
        }
    }
    state.lastVariant = variant;
    float pitch = semitones;
    if (HasFlag(row, FoleyFlags::kRandomPitch)) pitch += mRandom.NextFloat(kRandomPitchSpan) - kRandomPitchSpan / 2.0f;

    Kavo::SoundInstance* instance = sounds->GetSoundInstance(mResolver(row.sounds[static_cast<size_t>(variant)]));
    if (instance == nullptr) return nullptr;
    instance->SetGroup(HasFlag(row, FoleyFlags::kMusicVolume) ? kMusicGroup : kEffectsGroup);
    if (pitch != 0.0f) instance->AdjustPitch(pitch);
    instance->Play(looping, false);
    mPlaying.push_back(Playing{instance, kind});
    return instance;
}

void FoleyManager::StopFoley(Foley kind) {
    const FoleyRow* row = FindFoleyRow(kind);
    KindState* state = StateOf(kind);
    if (row == nullptr || state == nullptr) return;
    if (!HasFlag(*row, FoleyFlags::kLoop)) {
        StopKindInstances(kind);
        return;
    }
    // A stop without a matching play must not take the count below zero. After two plays, the
    // first stop leaves the loop sounding.
    if (state->loopCount == 0) return;
    if (--state->loopCount == 0) StopKindInstances(kind);
}

bool FoleyManager::IsFoleyPlaying(Foley kind) {
    return CountSounding(kind) > 0;
}

void FoleyManager::Update() {
    // Finished one-shots go; a lost loop goes too and is started again below.
    for (size_t i = 0; i < mPlaying.size();) {
        Playing& playing = mPlaying[i];
        if (playing.instance->IsPlaying()) {
            ++i;
            continue;
        }
        KindState& state = *StateOf(playing.kind);
        // A stale pointer here would also make Play and the loop below believe that the sound
        // still runs.
        if (state.loopInstance == playing.instance) state.loopInstance = nullptr;
        playing.instance->Release();
        mPlaying.erase(mPlaying.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (const FoleyRow& row : kFoleyTable) {
        if (!HasFlag(row, FoleyFlags::kLoop)) continue;
        const KindState& state = *StateOf(row.kind);
        const bool held = mPaused && HasFlag(row, FoleyFlags::kPausesWithGame);
        // A start that failed leaves loopInstance null, so it is tried again at each Update while
        // plays remain.
        if (state.loopCount > 0 && state.loopInstance == nullptr && !held) StartLoop(row.kind);
    }
}

void FoleyManager::PauseFoleys(bool paused) {
    mPaused = paused;
    for (const FoleyRow& row : kFoleyTable) {
        if (!HasFlag(row, FoleyFlags::kPausesWithGame)) continue;
        if (paused) {
            // loopCount is left alone, so plays and stops made during the pause still balance.
            StopKindInstances(row.kind);
        } else if (HasFlag(row, FoleyFlags::kLoop) && StateOf(row.kind)->loopCount > 0 &&
                   StateOf(row.kind)->loopInstance == nullptr) {
            StartLoop(row.kind);
        }
    }
}

void FoleyManager::ApplyMusicVolume() {
    if (mApp == nullptr || mApp->mSoundManager == nullptr) return;
    // The volume is read at the time of the call and not followed afterwards.
    mApp->mSoundManager->SetGroupVolume(kMusicGroup, mApp->IsMuted() ? 0.0 : mApp->GetMusicVolume());
}

void FoleyManager::StopAll() {
    for (const Playing& playing : mPlaying) playing.instance->Release();
    mPlaying.clear();
    for (KindState& state : mKinds) {
        // With the count at zero, the next Update does not bring the loop back. The paused state
        // and the last picks are kept.
        state.loopCount = 0;
        state.loopInstance = nullptr;
    }
}

int32_t FoleyManager::CountSounding(Foley kind) {
    int32_t count = 0;
    for (const Playing& playing : mPlaying) {
        if (playing.kind == kind && playing.instance->IsPlaying()) ++count;
    }
    return count;
}

void FoleyManager::StopKindInstances(Foley kind) {
    // The predicate can release as it goes because erase_if applies it exactly once to each
    // element.
    std::erase_if(mPlaying, [&](const Playing& playing) {
        if (playing.kind != kind) return false;
        playing.instance->Release();
        return true;
    });
    StateOf(kind)->loopInstance = nullptr;
}

FoleyManager::KindState* FoleyManager::StateOf(Foley kind) {
    const int32_t index = static_cast<int32_t>(kind);
    if (index < 0 || index >= kFoleyKindCount) return nullptr;
    return &mKinds[static_cast<size_t>(index)];
}
