// The player list's reader over any bytes: a damaged list falls back to its backup or an empty list.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/game/app/MemoryPlayerFiles.h"
#include "game/app/ProfileMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryProfileHost host;
    host.files.files["userdata/users.dat"] = std::vector<uint8_t>(data, data + size);
    ProfileMgr manager(&host);
    manager.Load();
    if (manager.GetProfileCount() > 65535) __builtin_trap();
    manager.GetAnyProfile();
    manager.Save();
    return 0;
}
