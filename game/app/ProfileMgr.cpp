/*
 * Holds the players in a map keyed by name without regard to letter case, and moves that map to
 * and from a list file and its backup. One routine, SyncProfiles, serves both directions, so
 * reading and writing share one field order. Two counters run beside the map: nextId gives new
 * players their ids, and nextUseOrder stamps a player when it is added or handed out. The lowest
 * stamp decides who is dropped when the list grows too long. Changes to the list stay in memory
 * until Save or SaveBackup writes them.
 */
#include "game/app/ProfileMgr.h"

#include <strings.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "framework/foundation/DataSync.h"
#include "game/app/PlayerFiles.h"

bool NoCaseLess::operator()(const std::string& a, const std::string& b) const {
    return ::strcasecmp(a.c_str(), b.c_str()) < 0;
}

ProfileMgr::ProfileMgr(ProfileHost* host) : mHost(host) {
    Clear();
}

void ProfileMgr::Clear() {
    profiles.clear();
    nextId = 1;
    nextUseOrder = 1;
    createdTime = static_cast<int32_t>(std::time(nullptr));
}

void ProfileMgr::SyncProfileEntry(PlayerProfile& profile, Kavo::DataSync& sync) {
    sync.SyncString(profile.name);
    sync.SyncLong(&profile.useOrder);
    sync.SyncLong(&profile.id);
}

void ProfileMgr::SyncProfiles(Kavo::DataSync& sync) {
    int32_t version = kListVersion;
    sync.SyncLong(&version);
    // Another version is a damaged list: reading nothing and then saving would write an empty list over the
    // players' good backup.
    if (version != kListVersion) throw Kavo::DataReaderException(L"player list version");
    sync.SyncLong(&createdTime);
    if (Kavo::DataReader* reader = sync.GetReader()) {
        // The list is built aside and moved in at the end, so a read that throws halfway leaves
        // the map and both counters as they were.
        std::map<std::string, PlayerProfile, NoCaseLess> read;
        const uint16_t count = reader->ReadShort();
        uint32_t largestId = 0;
        uint32_t largestUseOrder = 0;
        for (uint16_t i = 0; i < count; ++i) {
            PlayerProfile profile(mHost);
            SyncProfileEntry(profile, sync);
            largestId = std::max(largestId, profile.id);
            largestUseOrder = std::max(largestUseOrder, profile.useOrder);
            // Of two records whose names differ in letter case alone, the later one wins.
            read.insert_or_assign(profile.name, profile);
        }
        profiles = std::move(read);
        // Counting on from the largest values keeps new ids and stamps distinct: ids 3, 7 and 5
        // give 8 next, and an empty list gives 1, as Clear does.
        nextId = largestId + 1;
        nextUseOrder = largestUseOrder + 1;
        return;
    }
    sync.GetWriter()->WriteShort(static_cast<uint16_t>(profiles.size()));
    for (auto& [name, profile] : profiles) SyncProfileEntry(profile, sync);
}

bool ProfileMgr::ReadListFile(const char* fileName) {
    std::vector<uint8_t> bytes;
    if (!mHost->GetPlayerFiles().Read(fileName, &bytes)) return false;
    Kavo::DataReader reader;
    reader.OpenMemory(bytes.data(), bytes.size(), false);
    Kavo::DataSync sync(reader);
    try {
        SyncProfiles(sync);
    } catch (const Kavo::DataReaderException&) {
        return false;
    }
    return true;
}

void ProfileMgr::WriteListFile(const char* fileName, bool keepSame) {
    Kavo::DataWriter writer;
    writer.OpenMemory();
    Kavo::DataSync sync(writer);
    SyncProfiles(sync);
    const auto* data = static_cast<const uint8_t*>(writer.GetDataPtr());
    const size_t length = writer.GetDataLen();
    PlayerFiles& files = mHost->GetPlayerFiles();
    if (keepSame) {
        std::vector<uint8_t> current;
        // The four-iterator std::equal compares lengths too, so a shorter or longer file counts as
        // different.
        if (files.Read(fileName, &current) && std::equal(current.begin(), current.end(), data, data + length)) return;
    }
    files.Write(fileName, data, length);
}

void ProfileMgr::Load() {
    if (!mHost->GetPlayerFiles().Exists(kListFileName)) return;
    if (ReadListFile(kListFileName)) {
        SaveBackup();
        return;
    }
    if (!LoadBackup()) Clear();
}

bool ProfileMgr::LoadBackup() {
    return ReadListFile(kBackupFileName);
}
void ProfileMgr::Save() {
    WriteListFile(kListFileName);
}
void ProfileMgr::SaveBackup() {
    // A backup that holds these bytes already stays: loading the list replaces no file it leaves unchanged.
    WriteListFile(kBackupFileName, true);
}

PlayerProfile* ProfileMgr::HandOut(PlayerProfile& profile) {
    profile.Load();
    profile.useOrder = nextUseOrder++;
    return &profile;
}

PlayerProfile* ProfileMgr::GetProfile(const std::string& name) {
    const auto found = profiles.find(name);
    return found == profiles.end() ? nullptr : HandOut(found->second);
}

PlayerProfile* ProfileMgr::GetAnyProfile() {
    return profiles.empty() ? nullptr : HandOut(profiles.begin()->second);
}

PlayerProfile* ProfileMgr::AddProfile(const std::string& name) {
    const auto [slot, inserted] = profiles.try_emplace(name, mHost);
    if (!inserted) return nullptr;
    PlayerProfile& profile = slot->second;
    profile.name = name;
    profile.id = nextId++;
    profile.useOrder = nextUseOrder++;
    // The new player holds the highest stamp by now, so trimming picks another one and the lookup
    // below still finds it.
    TrimToLimit();
    return &profiles.find(name)->second;
}

bool ProfileMgr::RenameProfile(const std::string& oldName, const std::string& newName) {
    const auto found = profiles.find(oldName);
    if (found == profiles.end()) return false;
    if (::strcasecmp(oldName.c_str(), newName.c_str()) == 0) {
        // The map treats both spellings as one key, so the record stays in place under its old
        // key. The list file stores this name field, and the next read makes it the key.
        found->second.name = newName;
        return true;
    }
    // The copy goes in before the old record is erased, so a taken name returns false with nothing
    // changed; id and stamp move along with the copy.
    const auto [slot, inserted] = profiles.try_emplace(newName, found->second);
    if (!inserted) return false;
    slot->second.name = newName;
    profiles.erase(found);
    return true;
}

bool ProfileMgr::DeleteProfile(const std::string& name) {
    const auto found = profiles.find(name);
    if (found == profiles.end()) return false;
    found->second.DeleteFiles();
    profiles.erase(found);
    return true;
}

void ProfileMgr::TrimToLimit() {
    while (profiles.size() > kMaxProfiles) {
        auto oldest = profiles.begin();
        for (auto it = profiles.begin(); it != profiles.end(); ++it) {
            // The strict comparison picks the first in name order when stamps are equal.
            if (it->second.useOrder < oldest->second.useOrder) oldest = it;
        }
        oldest->second.DeleteFiles();
        profiles.erase(oldest);
    }
}
