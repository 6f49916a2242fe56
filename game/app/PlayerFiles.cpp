/*
 * Serves a player's files from one folder, joining folder and name as they stand. Reads use the
 * system calls directly and give all the bytes or none, while writes and links go through the
 * framework's replace helpers. Existence and deletion use error codes, so a disk error comes back
 * as false, not as an exception.
 */
#include "game/app/PlayerFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "framework/foundation/FileDriver.h"

FolderPlayerFiles::FolderPlayerFiles(std::string folder) : mFolder(std::move(folder)) {}

bool FolderPlayerFiles::Read(const std::string& name, std::vector<uint8_t>* bytes) {
    const int descriptor = open((mFolder + name).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    // Files are replaced whole, never written in place, so an open file keeps the size it had when opened.
    struct stat info {};
    // Folders and devices are refused; an empty regular file succeeds with zero bytes.
    bool whole = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
    std::vector<uint8_t> read(whole ? static_cast<size_t>(info.st_size) : 0);
    for (size_t done = 0; whole && done < read.size();) {
        const ssize_t got = ::read(descriptor, read.data() + done, read.size() - done);
        // An interrupted call is tried again, but an end of file before the expected size fails
        // the read.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) whole = false;
        done += got > 0 ? static_cast<size_t>(got) : 0;
    }
    close(descriptor);
    if (!whole) return false;
    *bytes = std::move(read);
    return true;
}

bool FolderPlayerFiles::Write(const std::string& name, const void* bytes, size_t length) {
    return Kavo::ReplaceFile(mFolder + name, bytes, length);
}

bool FolderPlayerFiles::Exists(const std::string& name) {
    std::error_code error;
    return std::filesystem::is_regular_file(mFolder + name, error);
}

bool FolderPlayerFiles::Delete(const std::string& name) {
    std::error_code error;
    std::filesystem::remove(mFolder + name, error);
    return !error;
}

// Both names then refer to one file. They stay independent later only because a write replaces a
// name instead of changing bytes in place.
bool FolderPlayerFiles::Share(const std::string& from, const std::string& to) {
    return Kavo::ReplaceFileWithLink(mFolder + from, mFolder + to);
}

bool FolderPlayerFiles::Rename(const std::string& from, const std::string& to) {
    return std::rename((mFolder + from).c_str(), (mFolder + to).c_str()) == 0;
}
