// The small file helpers beside the driver: copy, remove, file times, and the one way of replacing a file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include "framework/foundation/FileDriver.h"
#include "framework/foundation/Paths.h"
#include "framework/platform/ios/files/PlatformFolders.h"

namespace Kavo {

namespace {

constexpr size_t kCopyChunk = 8192;
constexpr mode_t kCopyMode = 0700;
constexpr mode_t kReplacedFileMode = 0666;  // less the process's umask
constexpr int kTemporaryNameTries = 64;
constexpr uint64_t kFileTimeUnitsPerSecond = 10000000;     // 100 ns
constexpr uint64_t kFileTimeAt1970 = 116444736000000000u;  // 1601-01-01 to 1970-01-01 in 100 ns

std::atomic<ReplaceFileStep> gFailingStep{ReplaceFileStep::None};
std::atomic<uint32_t> gTemporaryCounter{0};
std::atomic<ReplaceFileStep> gKillingStep{ReplaceFileStep::None};
std::atomic<int> gCallsBeforeKill{0};
thread_local bool tKillThisCall = false;

// The stop seam: ends the process at once, as a power cut or a kill would, at the chosen step of the chosen call.
void MaybeKill(ReplaceFileStep step) {
    if (tKillThisCall && gKillingStep.load(std::memory_order_relaxed) == step) raise(SIGKILL);
}

// The test seam: answers true (with errno EIO) when the step is to fail as if its system call had.
bool Fault(ReplaceFileStep step) {
    if (gFailingStep.load(std::memory_order_relaxed) != step) return false;
    errno = EIO;
    return true;
}

// write() until every byte is out; a short write goes on from where it stopped.
bool WriteAll(int descriptor, const uint8_t* bytes, size_t length) {
    while (length > 0) {
        const ssize_t written = write(descriptor, bytes, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

bool CopyContents(int source, int destination) {
    uint8_t chunk[kCopyChunk];
    for (;;) {
        const ssize_t got = read(source, chunk, sizeof chunk);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (!WriteAll(destination, chunk, static_cast<size_t>(got))) return false;
    }
}

// Whether the path names the open file itself: the same path, a hard link or a link to it.
bool SameFile(int descriptor, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return fstat(descriptor, &opened) == 0 && stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// A name beside the target that no other writer uses: the process id and a counter, made with O_EXCL.
int OpenTemporary(const std::string& target, std::string* name) {
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        *name = target + ".tmp." + std::to_string(getpid()) + "." + std::to_string(gTemporaryCounter.fetch_add(1));
        const int descriptor = open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kReplacedFileMode);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    return -1;
}

bool SyncFolder(const std::string& folder) {
    const int descriptor = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return false;
    const bool synced = !Fault(ReplaceFileStep::SyncFolder) && fsync(descriptor) == 0;
    close(descriptor);
    return synced;
}

}  // namespace

bool CopyFile(const std::string& sourcePath, const std::string& destinationPath, bool onlyIfMissing) {
    const std::string source = ForwardSlashes(sourcePath);
    const std::string destination = ForwardSlashes(destinationPath);
    if (onlyIfMissing && access(destination.c_str(), F_OK) == 0) return false;

    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    if (SameFile(in, destination)) {
        close(in);  // truncating the destination would empty the source
        return false;
    }
    chmod(destination.c_str(), kCopyMode);  // an existing read-only destination becomes writable for its owner
    const int out = open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kCopyMode);
    if (out < 0) {
        close(in);
        return false;
    }
    bool copied = CopyContents(in, out);
    close(in);
    if (close(out) != 0) copied = false;
    return copied;
}

bool RemoveFile(const std::string& path) {
    return std::remove(ForwardSlashes(path).c_str()) == 0 || errno == ENOENT;
}

int ResetFileAttributes(const std::string& path) {
    (void)path;
    return 0;
}

uint64_t TimeToFileTime(int64_t seconds) {
    // Unsigned arithmetic: a wild time from a damaged file system wraps instead of overflowing.
    return static_cast<uint64_t>(seconds) * kFileTimeUnitsPerSecond + kFileTimeAt1970;
}

void FailReplaceFileAt(ReplaceFileStep step) {
    gFailingStep.store(step, std::memory_order_relaxed);
}

void KillReplaceFileAt(ReplaceFileStep step, int call) {
    gCallsBeforeKill.store(call, std::memory_order_relaxed);
    gKillingStep.store(step, std::memory_order_relaxed);
}

bool ReplaceFile(const std::string& path, const void* bytes, size_t length) {
    const std::string target = ForwardSlashes(path);
    if (target.empty() || target.back() == '/' || (bytes == nullptr && length > 0)) return false;
    const std::string folder = GetFileDir(target, true);
    if (!folder.empty()) MakeFolderChain(folder, kMadeFolderMode);

    std::string temporary;
    const int descriptor = OpenTemporary(target, &temporary);
    if (descriptor < 0) return false;
    tKillThisCall = gKillingStep.load(std::memory_order_relaxed) != ReplaceFileStep::None &&
                    gCallsBeforeKill.fetch_sub(1, std::memory_order_relaxed) == 1;

    const auto* data = static_cast<const uint8_t*>(bytes);
    bool written = !Fault(ReplaceFileStep::Write);
    if (written && tKillThisCall && gKillingStep.load(std::memory_order_relaxed) == ReplaceFileStep::Write) {
        WriteAll(descriptor, data, length / 2);
        MaybeKill(ReplaceFileStep::Write);
    }
    written = written && WriteAll(descriptor, data, length);
    MaybeKill(ReplaceFileStep::Sync);
    // The bytes and the size that reads them back; the times and modes fdatasync leaves are not needed for that.
    const bool synced = written && !Fault(ReplaceFileStep::Sync) && fdatasync(descriptor) == 0;
    const bool closed = close(descriptor) == 0;
    MaybeKill(ReplaceFileStep::Rename);
    if (!synced || !closed || Fault(ReplaceFileStep::Rename) || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    MaybeKill(ReplaceFileStep::SyncFolder);
    // The new bytes are in place; without the folder's sync the rename might not survive a power cut.
    return SyncFolder(folder);
}

}  // namespace Kavo
