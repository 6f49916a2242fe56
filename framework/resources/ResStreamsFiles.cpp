/*
 * Finds files and images by name in the bundle's groups. The bundle-wide index names the group a
 * file belongs to, while a group's own table, usable only when the group is resident, gives the
 * entry with the position of the data. File data is handed out as pointers into the group's
 * resident block, so they hold only as long as the group stays resident. The const lookups never
 * load anything; FindLoadedGroupForFile does, and ReadFile and the opener go through it.
 */
#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/PakInterface.h"
#include "framework/readers/EncodingParser.h"
#include "framework/resources/ResStreamsManager.h"

// Files and images inside the bundle's resident groups.

namespace Kavo {

using namespace Bundle;

namespace {

/// The text readers' way into the application's bundle: a memory file over a packed file, loading its group first.
PakFile* OpenBundleFile(const std::string& path) {
    ResStreamsManager* bundle = gAppBase != nullptr ? gAppBase->mResStreamsManager : nullptr;
    if (bundle == nullptr) return nullptr;
    const int32_t group = bundle->FindLoadedGroupForFile(path);
    return group == ResStreamsManager::kNoGroup ? nullptr : bundle->OpenFile(group, path);
}

}  // namespace

void ResStreamsManager::InstallFileOpener() {
    // The opener looks up gAppBase on each call, so no bundle has to exist yet when it is
    // installed.
    EncodingParser::SetBundleOpener(&OpenBundleFile);
}

// Asks the bundle-wide index, so the group it names need not be resident.
int32_t ResStreamsManager::GetGroupForFile(const std::string& name) const {
    const auto data = mFileNames.FindFile(name, kIndexEntryWords);
    return data ? static_cast<int32_t>(mFileNames.Word(*data)) : kNoGroup;
}

int32_t ResStreamsManager::FindResidentGroupForFile(const std::string& name) const {
    // If several resident groups hold the name, the lowest index wins.
    for (size_t i = 0; i < mGroups.size(); ++i) {
        if (FindEntry(*mGroups[i], name)) return static_cast<int32_t>(i);
    }
    return kNoGroup;
}

std::optional<BundleEntryWords> ResStreamsManager::FindEntry(const Group& group, const std::string& name) const {
    // The block behind a group that is not resident may have been freed or reused.
    if (group.state != GroupState::Resident) return std::nullopt;
    const auto data = group.fileTable.FindFile(name, kGroupEntryWords);
    if (!data) return std::nullopt;
    BundleEntryWords words{};
    // The words are copied out, so the entry itself does not depend on the block afterwards.
    for (uint32_t i = 0; i < kGroupEntryWords; ++i) words[i] = group.fileTable.Word(*data + i);
    return words;
}

// kNoGroup asks for any resident group with the name. Another result than kNoGroup is a valid
// index, so callers use GroupAt on it without a null test.
int32_t ResStreamsManager::ResolveGroup(int32_t group, const std::string& name) const {
    if (group == kNoGroup) return FindResidentGroupForFile(name);
    return GroupAt(group) != nullptr ? group : kNoGroup;
}

bool ResStreamsManager::GetFileData(int32_t group, const std::string& name, const uint8_t** data,
                                    uint32_t* length) const {
    const int32_t index = ResolveGroup(group, name);
    if (index == kNoGroup) return false;
    const Group& holder = *GroupAt(index);
    const auto entry = FindEntry(holder, name);
    // The outputs are written only on success. CheckResidentBlock has already tested offset plus
    // length against the group's file area; with filesStart 256 and an entry offset of 64, the
    // data begins at byte 320 of the block.
    if (!entry || (*entry)[kEntryKind] != static_cast<uint32_t>(EntryKind::PackedFile)) return false;
    *data = holder.residentBlock + holder.filesStart + (*entry)[kEntryFileOffset];
    *length = (*entry)[kEntryFileLength];
    return true;
}

PakFile* ResStreamsManager::OpenFile(int32_t group, const std::string& name) const {
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    if (!GetFileData(group, name, &data, &length)) return nullptr;
    return PakOpenMemory(data, static_cast<int32_t>(length));
}

bool ResStreamsManager::GetImage(int32_t group, const std::string& name, Image** image) const {
    const int32_t index = ResolveGroup(group, name);
    if (index == kNoGroup || mDriver == nullptr) return false;
    const Group& holder = *GroupAt(index);
    const auto entry = FindEntry(holder, name);
    if (!entry || (*entry)[kEntryKind] != static_cast<uint32_t>(EntryKind::Image)) return false;
    const uint32_t imageIndex = (*entry)[kEntryImageIndex];
    // Covers both lookups below: the table check has bounded the index by `images`, and this
    // bounds it by the texture names.
    if (imageIndex >= holder.textureNames.size()) return false;
    Image* made = mDriver->CreateImage(name, holder.textureNames[imageIndex], *entry, holder.images[imageIndex]);
    if (made == nullptr) return false;
    *image = made;
    return true;
}

int32_t ResStreamsManager::FindLoadedGroupForFile(const std::string& name) {
    if (!IsOpen()) return kNoGroup;
    // A group already in memory is preferred, which avoids a load when the index names another
    // one.
    int32_t group = FindResidentGroupForFile(name);
    if (group == kNoGroup) group = GetGroupForFile(name);
    if (group == kNoGroup) return kNoGroup;
    // Blocks until the group is resident or the load cannot go on.
    if (!IsGroupResident(group) && !ForceLoadGroup(group)) return kNoGroup;
    return group;
}

bool ResStreamsManager::ReadFile(const std::string& name, Buffer* buffer) {
    const int32_t group = FindLoadedGroupForFile(name);
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    if (group == kNoGroup || !GetFileData(group, name, &data, &length)) return false;
    // Reached only when the data was found; on failure the caller's buffer keeps its contents.
    buffer->Clear();
    buffer->SetData(data, length);
    return true;
}

}  // namespace Kavo
