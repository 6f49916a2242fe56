/*
 * Keeps the profile list and saved games as files under the user data folder, reading and writing
 * through the application object. The profile half holds a map of profiles owned by the profile
 * manager, numbers them from two counters and rewrites the whole list file when a profile is
 * added, deleted or moved to another key. The saved-game half builds each path from the owner's id
 * and the container name, and does its work before returning, leaving the outcome in the context.
 */
#include "framework/app/FilesystemDrivers.h"

#include <cwctype>
#include <utility>

#include "framework/app/KavoAppBase.h"
#include "framework/app/ProfileManager.h"
#include "framework/foundation/DataSync.h"
#include "framework/foundation/FileDriver.h"
#include "framework/foundation/Paths.h"

namespace Kavo {

namespace {

// Returned by reference from the context getters, so these must outlive every call.
const std::wstring kNoWideText;
const std::string kNoText;

}  // namespace

// Compares character by character in lower case, and a prefix sorts first: "ann" comes before
// "Anna". "Anna" and "ANNA" are neither less than the other, which makes them one key in the map.
bool WideNoCaseLess::operator()(const std::wstring& a, const std::wstring& b) const {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const auto left = std::towlower(static_cast<wint_t>(a[i]));
        const auto right = std::towlower(static_cast<wint_t>(b[i]));
        if (left != right) return left < right;
    }
    return a.size() < b.size();
}

bool IsPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 keeps the NUL in the search set; without it the literal would end
    // after the backslash.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// ---- Profiles -------------------------------------------------------------------------------------------------------

FilesystemProfileDriver::FilesystemProfileDriver(KavoAppBase* app) : mApp(app) {
    ClearProfiles();
}

ProfileManager* FilesystemProfileDriver::Manager() const {
    return mApp != nullptr ? mApp->mProfileManager : nullptr;
}

std::string FilesystemProfileDriver::ListPath() const {
    return (mApp != nullptr && mApp->mFileDriver != nullptr ? mApp->mFileDriver->GetUserDataFolder() : std::string()) +
           kListFileName;
}

bool FilesystemProfileDriver::Init() {
    if (Manager() == nullptr) return false;
    LoadUsers();
    return true;
}

// Empties the map without telling the profiles, which stay with their manager, and restarts ids
// and stamps at 1.
void FilesystemProfileDriver::ClearProfiles() {
    mProfiles.clear();
    mNextId = 1;
    mNextStamp = 1;
}

// Stamps only grow, so the lowest one marks the profile unused for longest, which AddProfile
// evicts first. The new stamp reaches the file with the next SaveUsers.
FrameworkProfile* FilesystemProfileDriver::MarkUsed(FrameworkProfile* profile) {
    if (profile == nullptr) return nullptr;
    profile->Used();
    profile->mRecord.useOrder = static_cast<int32_t>(mNextStamp++);
    return profile;
}

// Indexes follow the map's case-blind name order, so adding or renaming a profile can shift them.
// An index past the end gives null, and a successful lookup counts as a use.
FrameworkProfile* FilesystemProfileDriver::GetProfileByIndex(int index) {
    auto it = mProfiles.begin();
    for (int step = 0; step < index && it != mProfiles.end(); ++step) ++it;
    return it == mProfiles.end() ? nullptr : MarkUsed(it->second);
}

FrameworkProfile* FilesystemProfileDriver::GetProfileByName(const std::wstring& name) {
    const auto found = mProfiles.find(name);
    return found == mProfiles.end() ? nullptr : MarkUsed(found->second);
}

FrameworkProfile* FilesystemProfileDriver::GetAnyProfile() {
    return mProfiles.empty() ? nullptr : MarkUsed(mProfiles.begin()->second);
}

// Refuses a name already present in any casing. The new profile takes the newest stamp before the
// eviction loop runs, so an older one goes instead: with 200 profiles held, the addition makes 201
// and the lowest stamp is dropped.
FrameworkProfile* FilesystemProfileDriver::AddProfile(const std::wstring& name) {
    ProfileManager* manager = Manager();
    if (manager == nullptr || mProfiles.count(name) != 0) return nullptr;
    FrameworkProfile* profile = manager->NewProfile();
    if (profile == nullptr) return nullptr;
    mProfiles.emplace(name, profile);
    profile->mRecord.name = name;
    profile->mRecord.id = static_cast<int32_t>(mNextId++);
    profile->mRecord.useOrder = static_cast<int32_t>(mNextStamp++);
    while (mProfiles.size() > kMaxProfiles) {
        auto oldest = mProfiles.begin();
        for (auto it = mProfiles.begin(); it != mProfiles.end(); ++it) {
            // The record holds the stamp as signed; comparing unsigned keeps the order right past
            // 2147483647, where the signed value turns negative.
            if (static_cast<uint32_t>(it->second->mRecord.useOrder) <
                static_cast<uint32_t>(oldest->second->mRecord.useOrder)) {
                oldest = it;
            }
        }
        // The profile is notified while its map entry still exists, as erasing invalidates the
        // iterator.
        oldest->second->Removed();
        mProfiles.erase(oldest);
    }
    SaveUsers();
    return profile;
}

bool FilesystemProfileDriver::DeleteProfile(const std::wstring& name) {
    const auto found = mProfiles.find(name);
    if (found == mProfiles.end()) return false;
    found->second->Removed();
    mProfiles.erase(found);
    SaveUsers();
    return true;
}

bool FilesystemProfileDriver::RenameProfile(const std::wstring& oldName, const std::wstring& newName) {
    const auto found = mProfiles.find(oldName);
    if (found == mProfiles.end()) return false;
    FrameworkProfile* profile = found->second;
    // Neither name sorting before the other means they differ at most in case. The key then still
    // fits and only the spelling changes, as with "bob" to "Bob"; the check below would find the
    // profile itself and refuse.
    if (!WideNoCaseLess{}(oldName, newName) && !WideNoCaseLess{}(newName, oldName)) {
        profile->mRecord.name = newName;
        return true;
    }
    if (mProfiles.count(newName) != 0) return false;
    // A map key can't be changed in place, so the entry is erased and added again; the pointer was
    // copied out beforehand.
    mProfiles.erase(found);
    mProfiles.emplace(newName, profile);
    profile->mRecord.name = newName;
    SaveUsers();
    return true;
}

void FilesystemProfileDriver::LoadUsers() {
    ProfileManager* manager = Manager();
    Buffer buffer;
    // A list file that can't be read leaves the current list as it is, and Init still succeeds.
    if (manager == nullptr || !mApp->ReadBufferFromFile(ListPath(), &buffer)) return;
    ReadUsers(*manager, buffer.GetDataPtr(), static_cast<size_t>(buffer.GetDataLen()));
}

void FilesystemProfileDriver::ReadUsers(ProfileManager& managerRef, const uint8_t* data, size_t size) {
    ProfileManager* manager = &managerRef;
    DataReader reader;
    reader.OpenMemory(data, size, false);
    bool failed = false;
    try {
        if (static_cast<int32_t>(reader.ReadLong()) != manager->GetDataVersion()) {
            failed = true;
        } else {
            // The old list is dropped only once the version matches; a mismatch ends in
            // ClearProfiles below.
            mProfiles.clear();
            // The count is taken as signed 16-bit, so a stored value above 32767 becomes negative
            // and no records are read.
            const auto count = static_cast<int16_t>(reader.ReadShort());
            uint32_t largestId = 0;
            uint32_t largestStamp = 0;
            for (int16_t i = 0; i < count; ++i) {
                const uint16_t length = reader.ReadShort();
                std::wstring name;
                name.reserve(length);
                for (uint16_t c = 0; c < length; ++c) name.push_back(static_cast<wchar_t>(reader.ReadLong()));
                FrameworkProfile* profile = manager->NewProfile();
                if (profile == nullptr) continue;
                profile->mRecord.name = std::move(name);
                profile->mRecord.id = static_cast<int32_t>(reader.ReadLong());
                profile->mRecord.useOrder = static_cast<int32_t>(reader.ReadLong());
                largestId = std::max(largestId, profile->GetId());
                largestStamp = std::max(largestStamp, static_cast<uint32_t>(profile->mRecord.useOrder));
                // When two records have names equal but for case, the later one takes the entry.
                mProfiles.insert_or_assign(profile->GetName(), profile);
            }
            // Numbering resumes above the largest values read: ids 3 and 7 make the next id 8, and
            // an empty list gives 1.
            mNextId = largestId + 1;
            mNextStamp = largestStamp + 1;
        }
    } catch (const DataReaderException&) {
        // Data that ends early may leave some records already in the map, so the partial list is
        // discarded too.
        failed = true;
    }
    if (failed) ClearProfiles();
}

void FilesystemProfileDriver::SaveUsers() {
    ProfileManager* manager = Manager();
    if (manager == nullptr) return;
    DataWriter writer;
    writer.OpenMemory();
    writer.WriteLong(static_cast<uint32_t>(manager->GetDataVersion()));
    writer.WriteShort(static_cast<uint16_t>(mProfiles.size()));
    for (const auto& [name, profile] : mProfiles) {
        // Writes the record's name, not the map key, because a rename that changes only case
        // updates just the record.
        writer.WriteShort(static_cast<uint16_t>(profile->mRecord.name.size()));
        for (const wchar_t c : profile->mRecord.name) writer.WriteLong(static_cast<uint32_t>(c));
        writer.WriteLong(static_cast<uint32_t>(profile->mRecord.id));
        writer.WriteLong(static_cast<uint32_t>(profile->mRecord.useOrder));
    }
    // The list sits in a subfolder that may not exist yet on a first save.
    MakeDirectories(GetFileDir(ListPath(), false));
    mApp->WriteBytesToFile(ListPath(), writer.GetDataPtr(), writer.GetDataLen());
}

// ---- Saved games ----------------------------------------------------------------------------------------------------

FilesystemSaveGameContext::FilesystemSaveGameContext(FrameworkProfile* owner, std::string containerName)
    : mOwner(owner), mContainerName(std::move(containerName)) {}

const std::wstring& FilesystemSaveGameContext::GetTitle() {
    return kNoWideText;
}
const std::wstring& FilesystemSaveGameContext::GetDescription() {
    return kNoWideText;
}
const std::string& FilesystemSaveGameContext::GetDetails() {
    return kNoText;
}

FilesystemSaveGameDriver::FilesystemSaveGameDriver(KavoAppBase* app) : mApp(app) {}

ISaveGameContext* FilesystemSaveGameDriver::CreateContext(FrameworkProfile* owner, const std::string& containerName,
                                                          int slots, int flags) {
    (void)slots;
    (void)flags;
    // The caller ends the context's life through Release, which deletes it.
    return new FilesystemSaveGameContext(owner, containerName);
}

// Owner id 3 and container "slot1" give "userdata/user3/slot1" after the user data folder, which
// is joined without a separator. An empty result means refusal, and callers must test it before
// building a path.
std::string FilesystemSaveGameDriver::ContainerFolder(ISaveGameContext* context) const {
    if (context == nullptr || context->GetOwner() == nullptr || !IsPlainName(context->GetContainerName())) return {};
    const std::string userData =
        mApp != nullptr && mApp->mFileDriver != nullptr ? mApp->mFileDriver->GetUserDataFolder() : std::string();
    return userData + "userdata/user" + std::to_string(context->GetOwner()->GetId()) + "/" +
           context->GetContainerName();
}

bool FilesystemSaveGameDriver::LoadGame(ISaveGameContext* context, const std::string& fileName, bool flag) {
    (void)flag;
    // The cast is unchecked, so the context must be one made by this driver's CreateContext.
    auto* files = static_cast<FilesystemSaveGameContext*>(context);
    if (files == nullptr) return false;
    // The file name is recorded even when the load then fails.
    files->mFileName = fileName;
    const std::string folder = ContainerFolder(context);
    if (folder.empty() || !IsPlainName(fileName) || !mApp->ReadBufferFromFile(folder + "/" + fileName, &files->mData)) {
        files->mFailed = true;
        return false;
    }
    files->mDone = true;
    return true;
}

bool FilesystemSaveGameDriver::SaveGame(ISaveGameContext* context, const std::string& fileName, const Buffer& data) {
    auto* files = static_cast<FilesystemSaveGameContext*>(context);
    if (files == nullptr) return false;
    files->mFileName = fileName;
    const std::string folder = ContainerFolder(context);
    if (folder.empty() || !IsPlainName(fileName)) {
        files->mFailed = true;
        return false;
    }
    // Runs only after both names are accepted, so a refused name creates no folder.
    MakeDirectories(folder);
    if (!mApp->WriteBytesToFile(folder + "/" + fileName, data.GetDataPtr(), static_cast<size_t>(data.GetDataLen()))) {
        files->mFailed = true;
        return false;
    }
    files->mDone = true;
    return true;
}

// Reports only through its return value; the context's done and failed flags stay untouched.
bool FilesystemSaveGameDriver::DeleteGame(ISaveGameContext* context, const std::string& fileName) {
    const std::string folder = ContainerFolder(context);
    if (folder.empty() || !IsPlainName(fileName)) return false;
    return mApp->DeleteFile(folder + "/" + fileName);
}

bool FilesystemSaveGameDriver::DeleteAllGames(ISaveGameContext* context) {
    const std::string folder = ContainerFolder(context);
    // Stops here on a refused container, since what follows removes a whole directory tree.
    if (folder.empty()) return false;
    return DeleteDirectoryTree(folder);
}

}  // namespace Kavo
