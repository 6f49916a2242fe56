// The resource bundle over any bytes: Open, the compiled declarations into a resource manager, the lookups, and
// every group loaded through a driver whose textures are bytes. A damaged bundle may be refused or fail its load,
// never read outside what it was given, loop or hang.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/foundation/FileDriver.h"
#include "framework/resources/ResStreamsManager.h"
#include "framework/resources/ResourceRecords.h"
#include "tests/framework/resources/support/MemoryStreamsDriver.h"

namespace {

/// The resource folder every input is written into, made once.
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kavo-bundle-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) abort();
        Kavo::SetBundleResourceFolder(pattern);
        return std::filesystem::path(pattern);
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(Folder() / "main.rsb", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Small buffers, so that every path of the stream's processing is taken on small inputs.
    Kavo::Testing::MemoryStreamsDriver driver(64, 128);
    Kavo::ResStreamsManager bundle(nullptr);
    bundle.SetDriver(&driver);
    if (!bundle.Open("main.rsb")) return 0;

    Kavo::ResourceManager manager(nullptr);
    bundle.LoadResourceDefinitions(&manager);
    for (const auto& [name, entries] : manager.mCompositeResGroupMap) bundle.GetGroupIndex(name);
    for (const char* name : {"", "A", "texts/foo.txt", "IMAGES\\X.PNG.PTX"}) {
        bundle.GetGroupIndex(name);
        bundle.GetGroupForFile(name);
    }
    for (uint32_t group = 0; group < bundle.GetGroupCount(); ++group) {
        if (!bundle.ForceLoadGroup(static_cast<int32_t>(group))) break;
        const uint8_t* bytes = nullptr;
        uint32_t length = 0;
        for (const auto& [id, record] : manager.mResMaps[Kavo::ResType_GenericResFile]) {
            if (bundle.GetFileData(static_cast<int32_t>(group), record->mPath, &bytes, &length) && length > 0) {
                volatile uint8_t last = bytes[length - 1];
                (void)last;
            }
        }
    }
    return 0;
}
