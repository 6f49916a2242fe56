#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "game/app/PlayerProfile.h"

namespace Kavo {
class DataSync;
}

/// Orders names as the player list does: ASCII letters without regard to case.
struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

/// The list of players: each name's `PlayerProfile`, at most 200, kept in "userdata/users.dat" with a backup twin.
/// The list file holds only names, ids and use-order stamps; a player's progress is read from its own file each
/// time the player is handed out. Renaming, deleting or reloading drops records, so pointers to them must be taken
/// again afterwards.
class ProfileMgr {
public:
    static constexpr int32_t kListVersion = 14;
    static constexpr size_t kMaxProfiles = 200;
    static constexpr char kListFileName[] = "userdata/users.dat";
    static constexpr char kBackupFileName[] = "userdata/users_backup.dat";

    explicit ProfileMgr(ProfileHost* host);
    virtual ~ProfileMgr() = default;

    void Clear();
    /// Reads the list; a missing file leaves it unchanged, a damaged one (short, or of another version) takes the
    /// backup and then an empty list, without rewriting the backup. A complete read rewrites the backup.
    void Load();
    bool LoadBackup();
    void Save();
    void SaveBackup();
    /// Reads or writes the whole list; a read throws `Kavo::DataReaderException` on a damaged list.
    void SyncProfiles(Kavo::DataSync& sync);
    void SyncProfileEntry(PlayerProfile& profile, Kavo::DataSync& sync);

    /// The named player, loaded from its file and stamped; none when absent.
    PlayerProfile* GetProfile(const std::string& name);
    /// The first player in name order, loaded and stamped; none for an empty list.
    PlayerProfile* GetAnyProfile();
    /// A new player with default progress; none when the name is taken in any letter case.
    PlayerProfile* AddProfile(const std::string& name);
    bool RenameProfile(const std::string& oldName, const std::string& newName);
    bool DeleteProfile(const std::string& name);
    /// Deletes the least recently used players while more than 200 remain.
    void TrimToLimit();

    size_t GetProfileCount() const { return profiles.size(); }
    const std::map<std::string, PlayerProfile, NoCaseLess>& GetProfiles() const { return profiles; }

    std::map<std::string, PlayerProfile, NoCaseLess> profiles;
    uint32_t nextId = 1;
    uint32_t nextUseOrder = 1;
    int32_t createdTime = 0;  // seconds since 1970

private:
    bool ReadListFile(const char* fileName);
    /// With `keepSame`, a file that holds exactly these bytes already is left alone.
    void WriteListFile(const char* fileName, bool keepSame = false);
    PlayerProfile* HandOut(PlayerProfile& profile);

    ProfileHost* mHost;
};
