// The application driver's services besides frames and settings: messages, keys and typed text, opening URLs,
// whole-file reads and writes, the application's life-cycle transitions and the audio session that decides whether
// the game plays its own music.

#include <cstdio>
#include <string>
#include <vector>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/FileDriver.h"
#include "framework/foundation/PakInterface.h"
#include "framework/foundation/StringUtils.h"
#include "framework/platform/ios/CoreAudioMusicInterface.h"
#include "framework/platform/ios/CoreAudioSoundManager.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/files/PlatformFolders.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "framework/widgets/WidgetManager.h"
#include "host/core/Host.h"
#include "host/core/Log.h"

namespace Kavo {

namespace {

host::AudioSession* Session() {
    host::Host* attached = GetHost();
    return attached != nullptr ? &attached->GetAudioSession() : nullptr;
}

CoreAudioSoundManager* Sounds(KavoAppBase* app) {
    return app != nullptr ? dynamic_cast<CoreAudioSoundManager*>(app->mSoundManager) : nullptr;
}

CoreAudioMusicInterface* Music(KavoAppBase* app) {
    return app != nullptr ? dynamic_cast<CoreAudioMusicInterface*>(app->mMusicInterface) : nullptr;
}

// The two development toggles.
constexpr char32_t kToggle1Character = U'?';
constexpr char32_t kToggle2Character = U',';

}  // namespace

// ---- Messages -----------------------------------------------------------------------------------------------------

void iPhoneOSAppDriver::ShowMessage(const std::string& text) {
    host::ShowMessage(text);
}

void iPhoneOSAppDriver::ShowMessageW(const std::wstring& text) {
    host::ShowMessage(WStringToString(text));
}

int iPhoneOSAppDriver::MessageBox(const std::string& text, const std::string& caption, int flags) {
    (void)flags;
    return host::ShowMessageBox(caption, text);
}

void iPhoneOSAppDriver::HandleCmdLineParam(const std::string& param, int value) {
    // The tablet passes the program no parameters of its own.
    (void)param;
    (void)value;
}

void iPhoneOSAppDriver::SwitchScreenMode(bool wantWindowed, bool is3D, bool force) {
    // The tablet has one screen mode.
    (void)wantWindowed;
    (void)is3D;
    (void)force;
}

void iPhoneOSAppDriver::Popup(const std::string& text) {
    std::printf("iPhoneOSAppDriver::Popup: %s\n", text.c_str());
    std::fflush(stdout);
}

// ---- Keys ---------------------------------------------------------------------------------------------------------

bool iPhoneOSAppDriver::KeyPress(int key) {
    mApp->mWidgetManager->KeyDown(static_cast<KeyCode>(key));
    mApp->mWidgetManager->KeyChar(wchar_t(key));
    return false;
}

bool iPhoneOSAppDriver::KeyChar(char32_t character) {
    if (character == kToggle1Character) {
        mKeyToggle1 = !mKeyToggle1;
        return true;
    }
    if (character == kToggle2Character) {
        mKeyToggle2 = !mKeyToggle2;
        return true;
    }
    return false;
}

void iPhoneOSAppDriver::KeyDown(KeyCode key) {
    mApp->mWidgetManager->KeyDown(key);
}

void iPhoneOSAppDriver::KeyUp(KeyCode key) {
    mApp->mWidgetManager->KeyUp(key);
}

void iPhoneOSAppDriver::TextTyped(char32_t character) {
    // The development toggles see typed text first; what they leave goes to the focus widget as a character only,
    // never as a key press, so that a letter is not taken for a key code.
    if (mApp->DebugKeyToggle(character)) return;
    mApp->mWidgetManager->KeyChar(wchar_t(character));
}

// ---- URLs ---------------------------------------------------------------------------------------------------------

bool iPhoneOSAppDriver::OpenURL(const std::string& url, bool newWindow) {
    KavoAppBase& app = *mApp;
    if (app.mIsOpeningURL && url == app.mOpeningURL) return true;
    app.mShutdownOnURLOpen = newWindow;
    app.mIsOpeningURL = true;
    app.mOpeningURL = url;
    app.mOpeningURLTime = uint32_t(GetTickMs());
    // The host's opener refuses everything but plain web addresses, since callers pass addresses that came from the
    // network; a refusal is a failure like any other.
    const bool opened = OpenURLInSystem(url);
    if (opened) {
        app.OpenURLSucceeded(url);
    } else {
        app.OpenURLFailed(url);
    }
    app.mIsOpeningURL = false;
    return opened;
}

// ---- Files --------------------------------------------------------------------------------------------------------

bool iPhoneOSAppDriver::WriteBytesToFile(const std::string& path, const void* bytes, size_t length) {
    // Replaced whole or not at all: a player file cut short by a failed write must never be reported saved.
    return ReplaceFile(ForwardSlashes(path), bytes, length);
}

bool iPhoneOSAppDriver::WriteBufferToFile(const std::string& path, const Buffer& buffer) {
    return WriteBytesToFile(path, buffer.GetDataPtr(), size_t(buffer.GetDataLen()));
}

bool iPhoneOSAppDriver::ReadBufferFromFile(const std::string& path, Buffer* buffer) {
    return PakReadWholeFile(path, buffer);
}

bool iPhoneOSAppDriver::CheckSignature(const Buffer& buffer, const std::string& fileName) {
    // Content is local and trusted.
    (void)buffer;
    (void)fileName;
    return true;
}

Image* iPhoneOSAppDriver::CreateImageFromFile(const std::string& path, bool commitBits, bool skipFlag128) {
    return mGraphicsDriver != nullptr ? mGraphicsDriver->CreateImageFromFile(path, commitBits, skipFlag128) : nullptr;
}

void iPhoneOSAppDriver::ReleaseImageData(Image* image) {
    if (mGraphicsDriver != nullptr) mGraphicsDriver->ReleaseImageData(image);
}

// ---- Life cycle ---------------------------------------------------------------------------------------------------

void iPhoneOSAppDriver::AppDidBecomeActive() {
    SetupAudioSession();
    if (CoreAudioSoundManager* sounds = Sounds(mApp)) sounds->SetActive(true);
    if (CoreAudioMusicInterface* music = Music(mApp)) music->SetActive(mOwnsAudio);
    mApp->ApplicationDidBecomeActive();
}

void iPhoneOSAppDriver::AppWillResignActive() {
    if (CoreAudioMusicInterface* music = Music(mApp)) music->SetActive(false);
    if (CoreAudioSoundManager* sounds = Sounds(mApp)) sounds->SetActive(false);
    DeactivateAudioSession();
    mApp->ApplicationWillResignActive();
}

void iPhoneOSAppDriver::AppDidEnterBackground() {
    if (mApp != nullptr) mApp->AppEnteredBackground();
    mPaused = true;
}

void iPhoneOSAppDriver::AppWillEnterForeground() {
    if (mApp != nullptr) mApp->AppEnteredForeground();
    mPaused = false;
}

// ---- Audio session ------------------------------------------------------------------------------------------------

void iPhoneOSAppDriver::SetupAudioSession() {
    host::AudioSession* session = Session();
    if (mAudioSessionReady || session == nullptr) return;
    mOtherAudioPlaying = session->OtherAudioIsPlaying();
    // Under another program's audio the game mixes in and keeps its music off.
    session->SetCategory(mOtherAudioPlaying ? host::AudioCategory::Ambient : host::AudioCategory::SoloAmbient);
    session->SetActive(true);
    mOwnsAudio = !mOtherAudioPlaying;
    mAudioSessionReady = true;
}

void iPhoneOSAppDriver::CheckOtherAudio() {
    host::AudioSession* session = Session();
    if (!mAudioSessionReady || !mOtherAudioPlaying || mOwnsAudio || session == nullptr) return;
    const bool playing = session->OtherAudioIsPlaying();
    if (playing == mOtherAudioPlaying) return;
    mOtherAudioPlaying = playing;
    // The other program stopped: take the session for the game's own music.
    SetOwnAudio(false);
    SetOwnAudio(true);
}

void iPhoneOSAppDriver::SetOwnAudio(bool own) {
    host::AudioSession* session = Session();
    if (own && !mOwnsAudio) {
        CoreAudioSoundManager* sounds = Sounds(mApp);
        if (sounds != nullptr) sounds->SetActive(false);
        if (session != nullptr) {
            session->SetActive(false);
            session->SetCategory(host::AudioCategory::SoloAmbient);
            session->SetActive(true);
        }
        if (sounds != nullptr) sounds->SetActive(true);
        mOwnsAudio = true;
        if (CoreAudioMusicInterface* music = Music(mApp)) music->SetActive(true);
    } else if (!own && mOwnsAudio) {
        mOwnsAudio = false;
        if (CoreAudioMusicInterface* music = Music(mApp)) music->SetActive(false);
    }
}

void iPhoneOSAppDriver::DeactivateAudioSession() {
    if (host::AudioSession* session = Session()) session->SetActive(false);
    mAudioSessionReady = false;
}

void iPhoneOSAppDriver::Vibrate() {
    if (host::Host* attached = GetHost()) attached->Vibrate();
}

bool iPhoneOSAppDriver::UseSecondTrackingKey() {
    return mApp->UseSecondTrackingKey();
}

}  // namespace Kavo
