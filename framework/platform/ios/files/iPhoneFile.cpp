#include "framework/platform/ios/files/iPhoneFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Kavo {

iPhoneFile::iPhoneFile(const std::string& path, uint8_t* buffer, uint32_t bufferSize, uint32_t readSize,
                       bool ownsBuffer)
    : mBuffer(buffer), mBufferSize(bufferSize), mSize(readSize), mWanted(readSize) {
    if (ownsBuffer) mOwnedBuffer.reset(buffer);
    if (buffer == nullptr || readSize > bufferSize) {
        // The read would not fit: failed before anything is opened.
        mRequest.aio_fildes = -1;
        mSize = 0;
        return;
    }
    Open(path);
    if (mRequest.aio_fildes < 0) return;
    mFailed = !StartRead(mBuffer, 0, mWanted);
}

iPhoneFile::iPhoneFile(const std::string& path, uint32_t fileSize) : mSize(fileSize), mBlockMode(true) {
    // The failed flag has no meaning for block reads: each ReadAsync clears it.
    Open(path);
}

iPhoneFile* iPhoneFile::MakeFailed() {
    auto* file = new iPhoneFile();
    file->mRequest.aio_fildes = -1;
    return file;
}

iPhoneFile::~iPhoneFile() {
    Close();
}

void iPhoneFile::Open(const std::string& path) {
    mRequest = aiocb{};
    mRequest.aio_fildes = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

bool iPhoneFile::StartRead(void* destination, uint64_t offset, uint32_t count) {
    const int descriptor = mRequest.aio_fildes;
    mRequest = aiocb{};
    mRequest.aio_fildes = descriptor;
    mRequest.aio_offset = static_cast<off_t>(offset);
    mRequest.aio_buf = destination;
    mRequest.aio_nbytes = count;
    mRequest.aio_sigevent.sigev_notify = SIGEV_NONE;
    return aio_read(&mRequest) == 0;
}

void iPhoneFile::CollectWholeRead(bool mayContinue) {
    const int error = aio_error(&mRequest);
    if (error == EINPROGRESS) return;
    const ssize_t got = aio_return(&mRequest);
    if (error != 0 || got < 0) {
        mFailed = true;
        mSize = mReceived;
        return;
    }
    mReceived += static_cast<uint32_t>(got);
    if (got > 0 && mReceived < mWanted) {
        // A single read stops short of a large file (the kernel caps one read below 2 GiB) or when interrupted;
        // the rest follows from where it stopped.
        if (mayContinue && StartRead(mBuffer + mReceived, mReceived, mWanted - mReceived)) return;
        mFailed = true;
        mSize = mReceived;
        return;
    }
    // Done: every byte asked for, or the file ended early because it shrank after it was measured. The size is
    // what was read, and the bytes that were never filled are zeros, not stale memory.
    if (mReceived < mWanted) std::memset(mBuffer + mReceived, 0, mWanted - mReceived);
    mSize = mReceived;
    mCompleted = true;
}

void iPhoneFile::WaitForRequest() {
    const aiocb* const list[1] = {&mRequest};
    aio_suspend(list, 1, nullptr);  // an interruption only sends the caller round its loop again
}

bool iPhoneFile::IsLoaded() {
    if (WholeReadInFlight()) UpdateLoad();
    return mCompleted;
}

bool iPhoneFile::CheckLoad() {
    if (mCompleted || mFailed) return mCompleted;
    UpdateLoad();
    return mFailed;
}

void iPhoneFile::UpdateLoad() {
    if (WholeReadInFlight()) CollectWholeRead(true);
}

bool iPhoneFile::WaitForLoad() {
    for (;;) {
        UpdateLoad();
        if (!WholeReadInFlight()) return !mFailed;
        WaitForRequest();
    }
}

void iPhoneFile::Drain() {
    if (!WholeReadInFlight() && !BlockReadInFlight()) return;
    aio_cancel(mRequest.aio_fildes, &mRequest);
    while (aio_error(&mRequest) == EINPROGRESS) WaitForRequest();
    if (mBlockMode) {
        GetReadStatus();
    } else {
        CollectWholeRead(false);
    }
}

void iPhoneFile::Close() {
    Drain();
    if (mRequest.aio_fildes >= 0) {
        close(mRequest.aio_fildes);
        mRequest.aio_fildes = -1;
    }
}

void iPhoneFile::Seek(uint32_t position) {
    if (GetReadStatus() == ReadStatus::InFlight) return;
    mPosition = position;
}

bool iPhoneFile::ReadAsync(void* destination, uint32_t count, int reserved) {
    (void)reserved;
    // A whole-file file's one request is its whole read.
    if (!mBlockMode) return false;
    if (GetReadStatus() == ReadStatus::InFlight) return false;
    mFailed = false;
    mPendingBytes = count;
    if (count == 0) return true;
    if (destination == nullptr || mRequest.aio_fildes < 0 || !StartRead(destination, mPosition, count)) {
        mFailed = true;
        return false;
    }
    mPosition += count;
    return true;
}

ReadStatus iPhoneFile::GetReadStatus() {
    // Pending bytes come first: a block file that no read has touched answers Idle although it is marked failed.
    if (mPendingBytes == 0) return ReadStatus::Idle;
    if (mFailed) return ReadStatus::Failed;
    const int error = aio_error(&mRequest);
    if (error == EINPROGRESS) return ReadStatus::InFlight;
    const ssize_t got = aio_return(&mRequest);
    if (error != 0 || got < 0) {
        mFailed = true;
        return ReadStatus::Failed;
    }
    mPendingBytes = 0;
    return ReadStatus::Idle;
}

}  // namespace Kavo
