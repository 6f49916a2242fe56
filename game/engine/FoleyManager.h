#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "framework/foundation/Random.h"
#include "game/engine/EffectTypes.h"

namespace Kavo {
class KavoAppBase;
class SoundInstance;
}  // namespace Kavo

/// Plays the game's sound effects by kind (Foley, rows of kFoleyTable) on the application's sound manager: picks a
/// sound of the kind (never the one played last, when there are two or more), keeps the kind within its limit of
/// instances sounding at once (a play past it is dropped), pitches the kinds that vary, and keeps one shared
/// instance, with a count of plays, for each looping kind.
///
/// The manager owns every instance it starts until it releases it: finished ones at the next Update, the rest in
/// its destructor, so it must go before the sound manager does. Its random choices come from a generator of its
/// own, so muting or changing a sound never changes a game. Main thread only.
class FoleyManager {
public:
    /// The volume group of the kinds that follow the music's volume; every other kind plays in group 0.
    static constexpr int kMusicGroup = 1;
    static constexpr int kEffectsGroup = 0;

    /// How a kind's sound names (resource ids such as "SOUND_RAIN") become sound-manager ids; -1 for none. The
    /// default asks the resource catalogue for the id's loaded sound.
    using SoundResolver = int32_t (*)(const char* soundName);

    explicit FoleyManager(Kavo::KavoAppBase* app);
    FoleyManager(const FoleyManager&) = delete;
    FoleyManager& operator=(const FoleyManager&) = delete;
    ~FoleyManager();

    void SetSoundResolver(SoundResolver resolver) { mResolver = resolver; }

    /// Plays one sound of the kind. A looping kind counts one more play, starting its sound at the first.
    void PlayFoley(Foley kind);
    /// The same, the sound raised (or lowered) by that many semitones on top of any random pitch.
    void PlayFoleyPitch(Foley kind, float semitones);
    /// A looping kind counts one play less and stops at none; any other kind stops every instance it has.
    void StopFoley(Foley kind);
    /// Whether an instance of the kind is sounding.
    bool IsFoleyPlaying(Foley kind);
    /// Once per tick: releases finished instances and restarts a looping kind that is still wanted but whose
    /// sound was lost (the audio session was taken away and given back).
    void Update();
    /// Paused: stops the kinds that pause with the game, keeping their counts. Resumed: restarts their loops.
    void PauseFoleys(bool paused);
    /// Sets the music group to the application's music volume, 0 while muted.
    void ApplyMusicVolume();
    /// Stops and releases every instance and forgets every count.
    void StopAll();

private:
    struct Playing {
        Kavo::SoundInstance* instance = nullptr;
        Foley kind = Foley::NONE;
    };
    struct KindState {
        int32_t lastVariant = -1;
        int32_t loopCount = 0;                        // plays not yet stopped, looping kinds only
        Kavo::SoundInstance* loopInstance = nullptr;  // also in mPlaying while it lives
        float loopPitch = 0.0f;
    };

    void Play(Foley kind, float semitones);
    bool StartLoop(Foley kind);
    Kavo::SoundInstance* StartInstance(Foley kind, float semitones, bool looping);
    int32_t CountSounding(Foley kind);
    void StopKindInstances(Foley kind);
    KindState* StateOf(Foley kind);

    Kavo::KavoAppBase* mApp;
    SoundResolver mResolver;
    std::vector<Playing> mPlaying;
    std::array<KindState, kFoleyKindCount> mKinds{};
    bool mPaused = false;
    Kavo::MersenneTwister mRandom{Kavo::MersenneTwister::kDefaultSeed};
};
