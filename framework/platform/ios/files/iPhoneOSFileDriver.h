#pragma once

#include <cstdint>
#include <string>

#include "framework/foundation/FileDriver.h"
#include "framework/platform/ios/files/iPhoneFile.h"

namespace Kavo {

/// The file driver over the POSIX file system. It knows two folders, the resources (read-only in spirit) and the
/// documents folder (every file the game writes), both settled by the first Init. It answers queries with stat,
/// walks folders with opendir/readdir and fnmatch, and opens files read with asynchronous I/O.
///
/// After the first Init it keeps no mutable state that a caller could see change, so the main thread and the loading
/// thread may use it at once; the file objects it hands out belong to one thread each.
class iPhoneOSFileDriver : public IFileDriver {
public:
    // Files of this size or more are refused: the whole-file buffer, one block larger, must stay within what a
    // signed 32-bit size holds.
    static constexpr uint64_t kLargestLoadableFile = 0x7FFFFFFFull + 1 - iPhoneFile::kBlockSize;

    using IFileDriver::DeleteDirectoryTree;
    using IFileDriver::DeleteFile;
    using IFileDriver::FileExists;
    using IFileDriver::FindFirstFile;
    using IFileDriver::GetFileSize;
    using IFileDriver::GetFileTime;
    using IFileDriver::LoadFile;
    using IFileDriver::LoadFileIntoBuffer;
    using IFileDriver::MakeDirectories;
    using IFileDriver::NormalizePath;
    using IFileDriver::OpenFile;
    using IFileDriver::RenameFile;

    bool Init(KavoAppBase* app) override;
    /// The application that initialised the driver last; null until one does.
    KavoAppBase* GetApp() const { return mApp; }

    /// Every '\\' becomes '/'; nothing else changes.
    std::string NormalizePath(const std::string& path) override;
    std::string GetUserDataFolder() override { return mUserDataFolder; }
    std::string GetCurrentDirectory() override;
    std::string GetResourceFolder() override { return mResourceFolder; }

    IFile* LoadFile(const std::string& path) override;
    IFile* LoadFileIntoBuffer(const std::string& path, uint8_t* buffer, uint32_t bufferSize) override;
    IFile* OpenFile(const std::string& path) override;

    uint64_t GetFileSize(const std::string& path) override;
    int64_t GetFileTime(const std::string& path) override;
    bool FileExists(const std::string& path, bool* isFolder = nullptr) override;
    bool MakeDirectories(const std::string& path) override;
    /// Entries are told apart without following links: a link inside is unlinked, never descended, and a path that
    /// is itself a link is no folder (false).
    bool DeleteDirectoryTree(const std::string& path) override;
    bool DeleteFile(const std::string& path) override;
    /// The new path must name an existing entry, which the rename replaces; a new name answers false.
    bool RenameFile(const std::string& oldPath, const std::string& newPath) override;

    IFileSearch* FindFirstFile(const std::string& pattern, FileFindData* result) override;
    bool FindNextFile(IFileSearch* search, FileFindData* result) override;
    bool FindClose(IFileSearch* search) override;

    /// A whole-file file over `buffer` (owned when `ownsBuffer`, made with std::calloc) that starts reading
    /// `readSize` bytes of the already normalised path.
    iPhoneFile* CreateFile(const std::string& path, uint8_t* buffer, uint32_t bufferSize, uint32_t readSize,
                           bool ownsBuffer);

    /// The buffer a whole-file read of `size` bytes needs: the next multiple of 2048 above the size.
    static uint64_t WholeFileBufferSize(uint64_t size) {
        return size - size % iPhoneFile::kBlockSize + iPhoneFile::kBlockSize;
    }

private:
    KavoAppBase* mApp = nullptr;  // not owned
    bool mFoldersSettled = false;
    std::string mUserDataFolder;
    std::string mResourceFolder;
};

}  // namespace Kavo
