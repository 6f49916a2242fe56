// The manifest reader over any text, then every lookup, load and release on what it declared: no input may crash,
// hang, leak or write a handle at the wrong width, and every declared path must lead back to a record of that path.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/graphics/Image.h"
#include "framework/resources/ResourceManager.h"
#include "framework/resources/ResourceRecords.h"

namespace {

using Kavo::ResourceManager;

/// One global handle of each kind's own type, as the catalogue keeps them.
struct Handles {
    Kavo::Image* image = nullptr;
    int32_t sound = -1;
    std::string* file = nullptr;
    void* other = nullptr;

    void* For(Kavo::ResType type) {
        switch (type) {
            case Kavo::ResType_Image:
                return &image;
            case Kavo::ResType_Sound:
                return &sound;
            case Kavo::ResType_GenericResFile:
                return &file;
            default:
                return &other;
        }
    }
};

/// Whether an id that GetIdByPath answered names a record whose path has the same key. An id may be empty (an
/// empty "id" attribute, or a path ending in a separator), so the answer is judged by the record it names.
bool NamesRecordOfPath(const ResourceManager& manager, const std::string& id, const std::string& path) {
    const std::string key = ResourceManager::MakePathKey(path);
    for (const ResourceManager::ResMap& table : manager.mResMaps) {
        const auto found = table.find(id);
        if (found != table.end() && ResourceManager::MakePathKey(found->second->mPath) == key) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Bytes become characters one for one, as the text reader reads a file without a byte-order mark.
    const std::wstring text(data, data + size);
    // The handles outlive the manager, whose end writes "none" through every registered one.
    Handles handles;
    ResourceManager manager(nullptr);
    manager.mCurArtRes = size % 2 == 0 ? 1024 : 2048;
    manager.ParseResourcesText(text);

    std::vector<std::string> groups;
    for (const auto& [name, records] : manager.mResGroupMap) groups.push_back(name);
    for (const auto& [name, entries] : manager.mCompositeResGroupMap) groups.push_back(name);

    for (int32_t type = 0; type < Kavo::kNumResTypes; ++type) {
        for (const auto& [id, record] : manager.mResMaps[type]) {
            if (record->mType != type) abort();
            manager.RegisterGlobalPtr(id, record->mType, handles.For(record->mType));
            if (!NamesRecordOfPath(manager, manager.GetIdByPath(record->mPath), record->mPath)) abort();
            if (manager.FindResource(record->mType, id) == nullptr) abort();
        }
    }
    for (const std::string& group : groups) {
        manager.GetNumResources(group, true, true);
        manager.LoadResources(group);
        for (int32_t type = 0; type < Kavo::kNumResTypes; ++type) {
            for (const auto& [id, record] : manager.mResMaps[type]) {
                const ResourceManager::ResourceRef ref = manager.GetResourceRefByPath(record->mPath);
                manager.GetImageChecked(id, 0, true);
                manager.GetSoundChecked(id);
                manager.GetGenericResFileChecked(id);
            }
        }
        manager.DeleteResources(group);
    }
    return 0;
}
