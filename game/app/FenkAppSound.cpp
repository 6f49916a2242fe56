/*
 * Gates the game's sound requests before passing them to the base application, the foley manager
 * or the iOS driver. Each manager or driver is tested for null first, so a request made without
 * one does nothing. Changes to music volume and mute go to the base class, then on to the foley
 * manager.
 */
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "game/app/FenkApp.h"
#include "game/engine/FoleyManager.h"

// The game's sound calls: samples by resource and effects by kind, all silent while the player has muted them.

void FenkApp::PlaySample(int soundId) {
    if (mSoundEffectsMuted) return;
    KavoApp::PlaySample(soundId);
}

void FenkApp::PlayFoley(Foley kind) {
    if (mSoundEffectsMuted || mFoleyManager == nullptr) return;
    mFoleyManager->PlayFoley(kind);
}

void FenkApp::PlayFoleyPitch(Foley kind, float semitones) {
    if (mSoundEffectsMuted || mFoleyManager == nullptr) return;
    mFoleyManager->PlayFoleyPitch(kind, semitones);
}

void FenkApp::Vibrate() {
    if (mPlayerInfo == nullptr || !mPlayerInfo->vibrationOn) return;
    if (auto* driver = dynamic_cast<Kavo::iPhoneOSAppDriver*>(mAppDriver)) driver->Vibrate();
}

// May be called repeatedly: rain that is already playing is left alone, so no second copy starts.
// While effects are muted PlayFoley drops the request, and the next call after unmuting can start
// the rain.
void FenkApp::EnsureRainSound() {
    if (mGameMode != GameMode::SeedRain && !IsStormyNightLevel()) return;
    if (mFoleyManager == nullptr || mFoleyManager->IsFoleyPlaying(Foley::Rain)) return;
    PlayFoley(Foley::Rain);
}

void FenkApp::SetMusicVolume(double volume) {
    KavoApp::SetMusicVolume(volume);
    // ApplyMusicVolume receives no value, so the base class must take the new volume before this
    // call.
    if (mFoleyManager != nullptr) mFoleyManager->ApplyMusicVolume();
}

void FenkApp::Mute(bool automatic) {
    KavoApp::Mute(automatic);
    if (mFoleyManager != nullptr) mFoleyManager->ApplyMusicVolume();
}

void FenkApp::Unmute(bool automatic) {
    KavoApp::Unmute(automatic);
    if (mFoleyManager != nullptr) mFoleyManager->ApplyMusicVolume();
}

bool FenkApp::GameMusicActive() {
    // The cast gives null for a missing driver or one of another kind, and the answer is then
    // false.
    auto* driver = dynamic_cast<Kavo::iPhoneOSAppDriver*>(mAppDriver);
    return driver != nullptr && driver->OwnsAudio();
}

void FenkApp::SuspendMusic(bool ownMusic) {
    if (auto* driver = dynamic_cast<Kavo::iPhoneOSAppDriver*>(mAppDriver)) driver->SetOwnAudio(ownMusic);
}
