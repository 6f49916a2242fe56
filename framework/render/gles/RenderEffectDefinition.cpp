/*
 * Loads the bytes of an effect file found beside its manifest, and records the source path, format
 * and file path with them.
 */
#include "framework/render/gles/RenderEffectDefinition.h"

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/Paths.h"

namespace Kavo {

namespace {

constexpr const char* kEffectExtension = ".vornfx";
constexpr const char* kEffectFormat = "vornfx";  // the extension above as the definition records it

}  // namespace

bool RenderEffectDefinition::LoadFromFile(const std::string& manifestPath, const std::string& sourcePath) {
    const std::string path = GetFileDir(manifestPath, true) + GetFileName(manifestPath, true) + kEffectExtension;
    Buffer buffer;
    // Nothing is assigned before the read succeeds, which is what leaves the definition unchanged
    // on failure. A missing application object counts as a failed read.
    if (gAppBase == nullptr || !gAppBase->ReadBufferFromFile(path, &buffer)) return false;
    const uint8_t* bytes = buffer.GetDataPtr();
    mData.assign(bytes, bytes + buffer.GetDataLen());
    mSrcFilePath = sourcePath;
    mFormat = kEffectFormat;
    mFilePath = path;
    return true;
}

}  // namespace Kavo
