#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/FileDriver.h"
#include "framework/foundation/PakInterface.h"
#include "framework/resources/ResStreamsManager.h"

// Whole-file reads and writes. Reads go through the file access layer, so archives and loose files look alike;
// writes go through the application driver, which replaces the file whole.

namespace Kavo {

bool KavoAppBase::ReadBufferFromFile(const std::string& path, Buffer* buffer, bool unused) {
    (void)unused;
    if (buffer == nullptr) return false;
    // The bundle's copy first: the group that holds it is made resident when it is not.
    if (mResStreamsManager != nullptr && mResStreamsManager->ReadFile(path, buffer)) return true;
    return ReadBufferFromDisk(path, buffer);
}

bool KavoAppBase::ReadBufferFromDisk(const std::string& path, Buffer* buffer) {
    return PakReadWholeFile(path, buffer);
}

bool KavoAppBase::WriteBytesToFile(const std::string& path, const void* bytes, size_t length) {
    return mAppDriver != nullptr && mAppDriver->WriteBytesToFile(path, bytes, length);
}

bool KavoAppBase::WriteBufferToFile(const std::string& path, const Buffer& buffer) {
    return WriteBytesToFile(path, buffer.GetDataPtr(), static_cast<size_t>(buffer.GetDataLen()));
}

bool KavoAppBase::FileExists(const std::string& path) {
    return mFileDriver != nullptr && mFileDriver->FileExists(path);
}

bool KavoAppBase::DeleteFile(const std::string& path) {
    return mFileDriver != nullptr && mFileDriver->DeleteFile(path);
}

}  // namespace Kavo
