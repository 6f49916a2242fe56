#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Where the player's files live. Names are relative to the documents folder ("userdata/user3.dat"); the store
// makes any missing folder before it writes, and every write replaces the file whole or not at all.

class PlayerFiles {
public:
    virtual ~PlayerFiles() = default;
    /// False, with `bytes` untouched, when the file cannot be read whole.
    virtual bool Read(const std::string& name, std::vector<uint8_t>* bytes) = 0;
    virtual bool Write(const std::string& name, const void* bytes, size_t length) = 0;
    virtual bool Exists(const std::string& name) = 0;
    /// True when the file is gone, also when it never existed.
    virtual bool Delete(const std::string& name) = 0;
    /// Moves a file over another name, replacing it; false when the source is missing or the move fails.
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    /// Makes `to` hold the very bytes of `from` (written by this store) without writing them again, whole or not at
    /// all; true also when it holds them already as the same file. False when the store cannot share files: the
    /// caller then writes the bytes.
    virtual bool Share(const std::string& from, const std::string& to) {
        (void)from;
        (void)to;
        return false;
    }
};

/// The store over one folder on disk (the documents folder, or a test's own).
class FolderPlayerFiles : public PlayerFiles {
public:
    /// `folder` ends in '/'.
    explicit FolderPlayerFiles(std::string folder);
    bool Read(const std::string& name, std::vector<uint8_t>* bytes) override;
    bool Write(const std::string& name, const void* bytes, size_t length) override;
    bool Exists(const std::string& name) override;
    bool Delete(const std::string& name) override;
    bool Rename(const std::string& from, const std::string& to) override;
    /// A hard link: the bytes are already on the disk, so only the folder is synced.
    bool Share(const std::string& from, const std::string& to) override;
    const std::string& GetFolder() const { return mFolder; }

private:
    std::string mFolder;
};
