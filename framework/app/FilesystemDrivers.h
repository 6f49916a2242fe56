#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "framework/app/AppDrivers.h"
#include "framework/foundation/Buffer.h"

namespace Kavo {

class KavoAppBase;
class ProfileManager;

/// Orders wide names without regard to case, so that names differing only in case are one key.
struct WideNoCaseLess {
    bool operator()(const std::wstring& a, const std::wstring& b) const;
};

/// The framework's profile list in "userdata/users.dat" under the user data folder: version, count, and per
/// profile its name in 32-bit characters, id and stamp. Profiles come from the application's framework profile
/// manager, which owns them; without one the driver reads and writes nothing.
class FilesystemProfileDriver : public IProfileDriver {
public:
    static constexpr size_t kMaxProfiles = 200;
    static constexpr char kListFileName[] = "userdata/users.dat";

    explicit FilesystemProfileDriver(KavoAppBase* app);
    bool Init() override;
    void Update() override {}
    int GetNumProfiles() override { return static_cast<int>(mProfiles.size()); }
    FrameworkProfile* GetProfileByIndex(int index) override;
    FrameworkProfile* GetProfileByName(const std::wstring& name) override;
    FrameworkProfile* GetAnyProfile() override;
    FrameworkProfile* AddProfile(const std::wstring& name) override;
    bool DeleteProfile(const std::wstring& name) override;
    bool RenameProfile(const std::wstring& oldName, const std::wstring& newName) override;
    void ClearProfiles() override;

    void LoadUsers();
    /// Reads a whole list file's bytes; a damaged list or one of another version empties the list.
    void ReadUsers(ProfileManager& manager, const uint8_t* data, size_t size);
    void SaveUsers();
    uint32_t GetNextId() const { return mNextId; }
    uint32_t GetNextStamp() const { return mNextStamp; }

private:
    FrameworkProfile* MarkUsed(FrameworkProfile* profile);
    ProfileManager* Manager() const;
    std::string ListPath() const;

    KavoAppBase* mApp;
    std::map<std::wstring, FrameworkProfile*, WideNoCaseLess> mProfiles;  // not owned
    uint32_t mNextId = 1;
    uint32_t mNextStamp = 1;
};

/// One container of the file-system save-game driver.
class FilesystemSaveGameContext : public ISaveGameContext {
public:
    FilesystemSaveGameContext(FrameworkProfile* owner, std::string containerName);
    FrameworkProfile* GetOwner() override { return mOwner; }
    const std::string& GetContainerName() override { return mContainerName; }
    const std::string& GetFileName() override { return mFileName; }
    bool IsBusy() override { return false; }
    bool IsCancelled() override { return false; }
    bool IsCorrupt() override { return false; }
    void Cancel() override {}
    bool HasFailed() override { return mFailed; }
    bool HasSucceeded() override { return !mFailed && mDone; }
    Buffer& GetData() override { return mData; }
    void SetTitle(const std::wstring&) override {}
    const std::wstring& GetTitle() override;
    void SetDescription(const std::wstring&) override {}
    const std::wstring& GetDescription() override;
    void SetDetails(const std::string&) override {}
    const std::string& GetDetails() override;
    void Release() override { delete this; }

    bool mDone = false;
    bool mFailed = false;
    FrameworkProfile* mOwner;
    std::string mContainerName;
    std::string mFileName;
    Buffer mData;
};

/// Saved games as files: a container is the folder "userdata/user<owner id>/<container>" under the user data
/// folder, a game one file in it. Container and file names are plain names; any other is refused.
class FilesystemSaveGameDriver : public ISaveGameDriver {
public:
    explicit FilesystemSaveGameDriver(KavoAppBase* app);
    bool Init() override { return true; }
    void Update() override {}
    ISaveGameContext* CreateContext(FrameworkProfile* owner, const std::string& containerName, int slots,
                                    int flags) override;
    bool LoadGame(ISaveGameContext* context, const std::string& fileName, bool flag) override;
    bool SaveGame(ISaveGameContext* context, const std::string& fileName, const Buffer& data) override;
    bool DeleteGame(ISaveGameContext* context, const std::string& fileName) override;
    bool DeleteAllGames(ISaveGameContext* context) override;

    /// The container's folder, without a trailing separator; empty when its name is not plain.
    std::string ContainerFolder(ISaveGameContext* context) const;

private:
    KavoAppBase* mApp;
};

/// Not empty, not "." or "..", and without '/', '\\' or NUL: a name that stays inside its folder.
bool IsPlainName(const std::string& name);

}  // namespace Kavo
