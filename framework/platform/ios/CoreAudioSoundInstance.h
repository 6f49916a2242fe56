#pragma once

#include <atomic>
#include <cstdint>

#include "framework/app/SoundManager.h"
#include "host/audio/MixerOutput.h"

namespace Kavo {

class CoreAudioSoundManager;
struct SoundRecord;

/// Where a sound instance stands. Only an idle instance is left alone by the render thread.
enum class SoundState : int { Idle = 0, PlayRequested = 1, Playing = 2, Finished = 3 };

/// Changes the main thread asks for and the render thread applies after its next render.
enum class SoundChange : uint32_t {
    Play = 1u << 0,
    Stop = 1u << 1,
    Release = 1u << 2,
    Pan = 1u << 3,
    Volume = 1u << 4,
    Pitch = 1u << 5,
};

/// A channel's lock: an atomic flag that the render thread and the free-channel search only try.
class ChannelLock {
public:
    bool TryLock() { return !mHeld.test_and_set(std::memory_order_acquire); }
    void Lock() {
        while (!TryLock()) {}
    }
    void Unlock() { mHeld.clear(std::memory_order_release); }

private:
    std::atomic_flag mHeld;
};

/// One playing sound on one mixer bus. Setters store their value and mark a change; the render thread applies
/// marked changes to the bus after each render, under the channel's lock, so that no setter ever waits on audio.
/// The bus takes the sound's frames as they are stored (16-bit interleaved at the sound's rate); the mixer turns
/// them to the output's rate.
class CoreAudioSoundInstance final : public SoundInstance, public host::BusSource {
public:
    /// Semitone steps of the pitch: 2^(1/12).
    static constexpr double kSemitone = 1.0594630943592953;
    static constexpr double kMinRate = 0.5;
    static constexpr double kMaxRate = 1.1;
    static constexpr double kMinGainDb = -120.0;
    static constexpr double kPanRange = 10000.0;  // pan units at each side
    static constexpr double kPanHalfTurnDegrees = 180.0;

    CoreAudioSoundInstance(CoreAudioSoundManager* manager, const SoundRecord* record, ChannelLock* lock,
                           uint32_t creationTick);

    void Release() override;
    void SetBaseVolume(double volume) override;
    void SetBasePan(int pan) override;
    void SetBasePitch(double pitch) override;
    void AdjustPitch(double semitones) override;
    void SetVolume(double volume) override;
    void SetGroup(int group) override;
    void SetPan(int pan) override;
    bool Play(bool looping, bool autoRelease) override;
    void Stop() override;
    bool IsPlaying() override;
    bool IsIdle() override { return State() == SoundState::Idle; }
    double GetVolume() override { return mVolume.load(); }

    /// Applies the marked changes to the bus: play, stop, finished, release, volume, pan, pitch. The caller holds
    /// the channel's lock.
    void ApplyChanges(host::MixerOutput& mixer, int bus, double groupVolume);
    /// Leaves the output for good: idle, no sound, no lock. Its caller keeps the object.
    void Detach();
    uint32_t RenderBus(int16_t* out, uint32_t frames) override;

    SoundState State() const { return mState.load(); }
    const SoundRecord* Record() const { return mRecord.load(); }
    int Group() const { return mGroup.load(); }
    uint32_t CreationTick() const { return mCreationTick; }
    bool IsReclaimable() const { return mReclaimable.load(); }
    bool WantsAutoRelease() const { return mAutoReleaseRequest.load(); }
    /// Released by its caller, the release not yet applied.
    bool WantsRelease() const { return IsPending(SoundChange::Release); }
    /// Playing, or asked to play.
    bool IsSounding() const { return State() == SoundState::Playing || IsPending(SoundChange::Play); }
    void Mark(SoundChange change) { mPending.fetch_or(uint32_t(change)); }

private:
    bool IsPending(SoundChange change) const { return (mPending.load() & uint32_t(change)) != 0; }
    bool Take(SoundChange change) { return (mPending.fetch_and(~uint32_t(change)) & uint32_t(change)) != 0; }
    double GainDb(double groupVolume) const;

    CoreAudioSoundManager* mManager;
    std::atomic<const SoundRecord*> mRecord;
    std::atomic<ChannelLock*> mChannelLock;
    const uint32_t mCreationTick;
    uint32_t mPosition = 0;  // frames delivered; the render thread's
    bool mLooping = false;
    std::atomic<bool> mReclaimable{false};
    std::atomic<bool> mLoopRequest{false};
    std::atomic<bool> mAutoReleaseRequest{false};
    std::atomic<int> mBasePan;
    std::atomic<int> mPan{0};
    std::atomic<int> mGroup{0};
    std::atomic<double> mBaseVolume;
    std::atomic<double> mVolume{1.0};
    std::atomic<double> mPitchFactor{1.0};
    std::atomic<SoundState> mState{SoundState::Idle};
    std::atomic<uint32_t> mPending{0};
};

}  // namespace Kavo
