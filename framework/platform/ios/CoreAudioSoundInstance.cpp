/*
 * Turns the main thread's calls into stored requests and carries them out beside the audio.
 * ApplyChanges takes a play from PlayRequested to Playing and puts the instance on its bus;
 * RenderBus then copies frames until the sound ends and sets Finished, and the next ApplyChanges
 * clears the bus and goes back to Idle. Setters leave the position and loop flag alone, since
 * those are plain fields used while rendering.
 */
#include "framework/platform/ios/CoreAudioSoundInstance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/platform/ios/CoreAudioSoundManager.h"

namespace Kavo {

CoreAudioSoundInstance::CoreAudioSoundInstance(CoreAudioSoundManager* manager, const SoundRecord* record,
                                               ChannelLock* lock, uint32_t creationTick)
    : mManager(manager), mRecord(record), mChannelLock(lock), mCreationTick(creationTick), mBasePan(record->basePan),
      mBaseVolume(record->baseVolume) {
    // The manager's pass skips idle instances, so these marks wait for the first Play and then
    // replace the bus settings of an earlier sound.
    Mark(SoundChange::Volume);
    Mark(SoundChange::Pan);
    Mark(SoundChange::Pitch);
}

// Who deletes the object depends on its state: a busy one is marked and ends in ApplyChanges, an
// idle one with a record is left for the manager to delete, and a detached one deletes itself
// here. The caller must not use it afterwards.
void CoreAudioSoundInstance::Release() {
    if (State() != SoundState::Idle) {
        Mark(SoundChange::Release);
    } else if (Record() != nullptr) {
        mReclaimable.store(true);
    } else {
        delete this;
    }
}

void CoreAudioSoundInstance::SetBaseVolume(double volume) {
    mBaseVolume.store(volume);
    Mark(SoundChange::Volume);
}

void CoreAudioSoundInstance::SetBasePan(int pan) {
    mBasePan.store(pan);
    Mark(SoundChange::Pan);
}

void CoreAudioSoundInstance::SetBasePitch(double pitch) {
    // The value has no meaning on this platform; only the pitch is applied again.
    (void)pitch;
    Mark(SoundChange::Pitch);
}

void CoreAudioSoundInstance::AdjustPitch(double semitones) {
    // One semitone up gives 1.0595; two give 1.1225, which ApplyChanges cuts to 1.1.
    mPitchFactor.store(std::pow(kSemitone, semitones));
    Mark(SoundChange::Pitch);
}

void CoreAudioSoundInstance::SetVolume(double volume) {
    mVolume.store(volume);
    Mark(SoundChange::Volume);
}

void CoreAudioSoundInstance::SetGroup(int group) {
    mGroup.store(std::clamp(group, 0, CoreAudioSoundManager::kGroupCount - 1));
    Mark(SoundChange::Volume);
}

void CoreAudioSoundInstance::SetPan(int pan) {
    mPan.store(pan);
    Mark(SoundChange::Pan);
}

bool CoreAudioSoundInstance::Play(bool looping, bool autoRelease) {
    // A playing instance keeps playing; only its requests change.
    SoundState idle = SoundState::Idle;
    mState.compare_exchange_strong(idle, SoundState::PlayRequested);
    mLoopRequest.store(looping);
    mAutoReleaseRequest.store(autoRelease);
    Mark(SoundChange::Play);
    return true;
}

void CoreAudioSoundInstance::Stop() {
    // An idle instance takes no mark, because a leftover stop would end its next play in the pass
    // that starts it.
    if (State() != SoundState::Idle) Mark(SoundChange::Stop);
}

bool CoreAudioSoundInstance::IsPlaying() {
    ChannelLock* lock = mChannelLock.load();
    if (lock == nullptr) return false;
    // ApplyChanges clears the Play mark before it sets Playing; without the lock a reader in
    // between would see neither and answer false.
    lock->Lock();
    const bool playing = IsSounding();
    lock->Unlock();
    return playing;
}

double CoreAudioSoundInstance::GainDb(double groupVolume) const {
    const double gain = groupVolume * mBaseVolume.load() * mVolume.load();
    // A gain of 0.5 gives about -6 dB; zero gives minus infinity, which becomes -120.
    return std::max(kMinGainDb, 20.0 * std::log10(gain));
}

void CoreAudioSoundInstance::ApplyChanges(host::MixerOutput& mixer, int bus, double groupVolume) {
    if (Take(SoundChange::Play) && State() == SoundState::PlayRequested) {
        mLooping = mLoopRequest.load();
        mReclaimable.store(mAutoReleaseRequest.load());
        mPosition = 0;
        mState.store(SoundState::Playing);
        mixer.SetBusSource(bus, this);
    }
    // Comes after Play, so a play and a stop asked between two renders end idle. Clearing the
    // reclaimable flag leaves the object to its caller until Release.
    if (Take(SoundChange::Stop) && State() == SoundState::Playing) {
        mixer.SetBusSource(bus, nullptr);
        mReclaimable.store(false);
        mState.store(SoundState::Idle);
    }
    if (State() == SoundState::Finished) {
        mixer.SetBusSource(bus, nullptr);
        mState.store(SoundState::Idle);
    }
    if (Take(SoundChange::Release)) {
        if (State() != SoundState::Idle) {
            if (State() != SoundState::PlayRequested) mixer.SetBusSource(bus, nullptr);
            mState.store(SoundState::Idle);
        }
        mReclaimable.store(true);
    }
    // Read after the state steps, so a sound started in this pass gets its gain, azimuth and rate
    // before it first renders.
    const bool sounding = State() != SoundState::Idle;
    if (Take(SoundChange::Volume) && sounding) mixer.SetBusGainDb(bus, GainDb(groupVolume));
    // Both pans add up: 2000 + 3000 gives 5000 / 10000 * 180 = 90 degrees.
    if (Take(SoundChange::Pan) && sounding)
        mixer.SetBusAzimuth(bus, (mBasePan.load() + mPan.load()) / kPanRange * kPanHalfTurnDegrees);
    if (Take(SoundChange::Pitch) && sounding)
        mixer.SetBusRate(bus, std::clamp(mPitchFactor.load(), kMinRate, kMaxRate));
}

void CoreAudioSoundInstance::Detach() {
    mState.store(SoundState::Idle);
    mRecord.store(nullptr);
    mChannelLock.store(nullptr);
}

uint32_t CoreAudioSoundInstance::RenderBus(int16_t* out, uint32_t frames) {
    const SoundRecord* record = Record();
    uint32_t given = 0;
    if (record != nullptr && State() == SoundState::Playing) {
        const uint32_t total = record->FrameCount();
        const uint32_t bytesPerFrame = record->BytesPerFrame();
        // A looping sound wraps inside one render, so its loop has no gap.
        while (given < frames && total > 0) {
            // With 1000 frames in total, position 900 and 256 wanted, this copies 100; a looping
            // sound then copies 156 from its start, while another leaves 156 frames of silence.
            const uint32_t count = std::min(total - mPosition, frames - given);
            std::memcpy(reinterpret_cast<uint8_t*>(out) + size_t(given) * bytesPerFrame,
                        record->samples + size_t(mPosition) * bytesPerFrame, size_t(count) * bytesPerFrame);
            mPosition += count;
            given += count;
            if (mPosition < total) continue;
            if (!mLooping) {
                mState.store(SoundState::Finished);
                break;
            }
            mPosition = 0;
        }
        // An empty sound never enters the loop, so it has to be finished here or it would stay
        // Playing.
        if (total == 0) mState.store(SoundState::Finished);
    }
    const size_t channels = record != nullptr ? record->format.channelsPerFrame : 1;
    std::fill(out + size_t(given) * channels, out + size_t(frames) * channels, int16_t(0));
    return given;
}

}  // namespace Kavo
