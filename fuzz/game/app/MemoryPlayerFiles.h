/*
 * Keeps each file as a byte vector under its exact name, and gives profile code a host whose data
 * version, random numbers and clock are constants, so these add no variation between runs. A
 * target seeds the public map before loading, and later saves land in that same map.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/app/PlayerFiles.h"
#include "game/app/PlayerProfile.h"

// Player files in memory, so that a fuzz run touches no disk.

class MemoryPlayerFiles : public PlayerFiles {
public:
    bool Read(const std::string& name, std::vector<uint8_t>* bytes) override {
        const auto found = files.find(name);
        // A missing name leaves the caller's bytes untouched.
        if (found == files.end()) return false;
        *bytes = found->second;
        return true;
    }
    bool Write(const std::string& name, const void* bytes, size_t length) override {
        const auto* first = static_cast<const uint8_t*>(bytes);
        // Replaces the whole content; a length of 0 leaves an empty file that still exists.
        files[name] = std::vector<uint8_t>(first, first + length);
        return true;
    }
    bool Exists(const std::string& name) override { return files.count(name) != 0; }
    bool Delete(const std::string& name) override {
        // Erasing an absent name does nothing, so this too reports success.
        files.erase(name);
        return true;
    }
    bool Rename(const std::string& from, const std::string& to) override {
        const auto found = files.find(from);
        if (found == files.end()) return false;
        // Overwrites an existing target. Inserting into a map keeps its iterators valid, so found
        // can still be read here.
        files[to] = found->second;
        files.erase(from);
        return true;
    }
    std::map<std::string, std::vector<uint8_t>> files;
};

class MemoryProfileHost : public ProfileHost {
public:
    PlayerFiles& GetPlayerFiles() override { return files; }
    int32_t GetCurrentDataVersion() override { return 28; }
    void SetPreviousDataVersion(int32_t) override {}
    bool IsZenGardenBoardShown() override { return false; }
    int32_t RandomInt(int32_t) override { return 0; }
    int32_t GetMonotonicSeconds() override { return 0; }
    MemoryPlayerFiles files;
};
