#include "host/core/ReplaceFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace host {

namespace {

std::atomic<ReplaceStep> gFailAt{ReplaceStep::None};
std::atomic<ReplaceStep> gKillAt{ReplaceStep::None};

/// The seams' check before a step: a kill stops the process here, a failure answers true with errno set.
bool Seam(ReplaceStep step) {
    if (gKillAt.load() == step) ::kill(::getpid(), SIGKILL);
    if (gFailAt.load() != step) return false;
    errno = EIO;
    return true;
}

bool Fail(std::string* error, const char* step, int code) {
    if (error != nullptr) *error = std::string(step) + ": " + std::strerror(code);
    return false;
}

bool WriteAll(int fd, std::span<const char> bytes) {
    if (gKillAt.load() == ReplaceStep::Write) {
        // Half of the bytes reach the file before the stop, as a power cut in the middle of a write would leave it.
        const size_t half = bytes.size() / 2;
        if (half > 0 && ::write(fd, bytes.data(), half) < 0) return false;
        ::kill(::getpid(), SIGKILL);
    }
    if (Seam(ReplaceStep::Write)) return false;
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        if (written == 0) {
            errno = EIO;  // no progress and no reason given
            return false;
        }
        bytes = bytes.subspan(size_t(written));
    }
    return true;
}

/// Makes the rename itself durable. A folder that cannot be opened or flushed does not undo a replacement that
/// has already happened, so this answers nothing.
void SyncFolderOf(const std::string& path) {
    if (Seam(ReplaceStep::SyncFolder)) return;
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void FailReplaceFileAt(ReplaceStep step) {
    gFailAt.store(step);
}

void KillReplaceFileAt(ReplaceStep step) {
    gKillAt.store(step);
}

bool ReplaceFile(const std::string& path, std::span<const char> bytes, std::string* error) {
    std::string temporary = path + ".XXXXXX";
    int fd = Seam(ReplaceStep::Create) ? -1 : ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return Fail(error, "create temporary file", errno);
    auto abandon = [&](const char* step) {
        int code = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return Fail(error, step, code);
    };
    if (!WriteAll(fd, bytes)) return abandon("write");
    if (Seam(ReplaceStep::Flush) || ::fsync(fd) != 0) return abandon("flush");
    if (Seam(ReplaceStep::Close)) {
        int code = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return Fail(error, "close", code);
    }
    if (::close(fd) != 0) {
        int code = errno;
        ::unlink(temporary.c_str());
        return Fail(error, "close", code);
    }
    if (Seam(ReplaceStep::Rename) || ::rename(temporary.c_str(), path.c_str()) != 0) {
        int code = errno;
        ::unlink(temporary.c_str());
        return Fail(error, "rename", code);
    }
    SyncFolderOf(path);
    return true;
}

}  // namespace host
