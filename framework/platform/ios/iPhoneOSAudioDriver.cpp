#include "framework/platform/ios/iPhoneOSAudioDriver.h"

#include "framework/foundation/FileDriver.h"
#include "framework/platform/ios/CoreAudioMusicInterface.h"
#include "framework/platform/ios/CoreAudioSoundManager.h"

namespace Kavo {

std::string ResolveAudioPath(const std::string& fileName) {
    IFileDriver* files = GetFileDriver();
    if (files == nullptr) return fileName;
    const std::string normalized = files->NormalizePath(fileName);
    if (files->FileExists(normalized)) return normalized;
    return files->GetResourceFolder() + normalized;
}

SoundManager* iPhoneOSAudioDriver::CreateSoundManager() {
    return new CoreAudioSoundManager(mApp);
}

MusicInterface* iPhoneOSAudioDriver::CreateMusicInterface(KavoAppBase* app) {
    // Tunes are found through the file driver and played on the host's output; the application is not needed.
    (void)app;
    return new CoreAudioMusicInterface();
}

IAudioDriver* CreateAudioDriver(KavoAppBase* app) {
    return new iPhoneOSAudioDriver(app);
}

}  // namespace Kavo
