/*
 * Keeps the application's music and effects volumes, passes them on to whichever audio objects
 * exist, and plays samples by sound id. Mute and Unmute change only the counts and then send the
 * stored volumes through the setters again, so the music level survives a mute.
 */
#include "framework/app/KavoAppBase.h"
#include "framework/app/MusicInterface.h"
#include "framework/app/SoundManager.h"

// Volumes and the counted mute. Muting silences the music through the music interface's volume; the sound manager
// keeps the stored effects volume.

namespace Kavo {

MusicInterface* KavoAppBase::CreateMusicInterface() {
    // The plain interface does nothing, so callers get a usable object here instead of null.
    if (mSoundOff || mAudioDriver == nullptr) return new MusicInterface();
    return mAudioDriver->CreateMusicInterface(this);
}

void KavoAppBase::PlaySample(int soundId) {
    if (mSoundManager == nullptr) return;
    SoundInstance* instance = mSoundManager->GetSoundInstance(soundId);
    if (instance != nullptr) instance->Play(false, true);
}

void KavoAppBase::PlaySample(int soundId, int pan) {
    if (mSoundManager == nullptr) return;
    SoundInstance* instance = mSoundManager->GetSoundInstance(soundId);
    if (instance == nullptr) return;
    // Pan goes before Play, because an auto-released instance may delete itself and must not be
    // touched afterwards.
    instance->SetPan(pan);
    instance->Play(false, true);
}

double KavoAppBase::GetMasterVolume() {
    return mSoundManager == nullptr ? 0.0 : mSoundManager->GetMasterVolume();
}

double KavoAppBase::GetMusicVolume() {
    return mMusicVolume;
}

double KavoAppBase::GetSfxVolume() {
    return mSfxVolume;
}

bool KavoAppBase::IsMuted() {
    return mMuteCount > 0;
}

void KavoAppBase::SetMasterVolume(double volume) {
    mSfxVolume = volume;
    if (mSoundManager != nullptr) mSoundManager->SetMasterVolume(volume);
}

void KavoAppBase::SetMusicVolume(double volume) {
    mMusicVolume = volume;
    // While muted, a new volume is stored but 0.0 is sent: setting 0.6 stays silent until the last
    // Unmute sends 0.6.
    if (mMusicInterface != nullptr) mMusicInterface->SetVolume(IsMuted() ? 0.0 : mMusicVolume);
}

void KavoAppBase::SetSfxVolume(double volume) {
    if (mSoundManager != nullptr) mSoundManager->SetVolume(volume);
    mSfxVolume = volume;
}

void KavoAppBase::Mute(bool automatic) {
    ++mMuteCount;
    // Automatic mutes are in both counts, so the difference is the player's own mutes, which is
    // what the settings save.
    if (automatic) ++mAutoMuteCount;
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

void KavoAppBase::Unmute(bool automatic) {
    // Mutes nest: two calls to Mute need two to Unmute. An extra Unmute leaves the counts alone.
    if (mMuteCount > 0) {
        --mMuteCount;
        if (automatic) --mAutoMuteCount;
    }
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

}  // namespace Kavo
