#pragma once

#include <string>

#include "framework/app/AppDrivers.h"

namespace Kavo {

/// The path of a sound or tune file: the name as the file driver normalises it when that file exists, else the
/// same inside the resource folder.
std::string ResolveAudioPath(const std::string& fileName);

/// The platform's audio driver: it makes the application's sound manager and music interface over the host's
/// sound output.
class iPhoneOSAudioDriver final : public IAudioDriver {
public:
    explicit iPhoneOSAudioDriver(KavoAppBase* app) : mApp(app) {}

    bool Init() override { return true; }
    SoundManager* CreateSoundManager() override;
    MusicInterface* CreateMusicInterface(KavoAppBase* app) override;

private:
    KavoAppBase* mApp;  // not owned
};

}  // namespace Kavo
