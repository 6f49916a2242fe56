#pragma once

#include <aio.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/foundation/FileDriver.h"

namespace Kavo {

/// A file read with POSIX asynchronous I/O (glibc's aio, which runs each request on a worker thread). A whole-file
/// file starts one read of the whole file into its buffer at construction and is pending until UpdateLoad sees it
/// finish, then completed or failed for good. A block file starts no read: each ReadAsync reads a block at the
/// moving position, and GetReadStatus collects it.
///
/// Reads go through the page cache. Direct I/O would need block-aligned offsets, lengths and buffers, which the
/// callers' 2048-byte blocks do not meet, and gives the same bytes.
///
/// Closing or deleting the file while a read is in flight cancels that read and waits for it to end, so the system
/// never writes into a buffer that is gone or reads through a descriptor number that was reused.
class iPhoneFile : public IFile {
public:
    static constexpr int kBlockSize = 2048;

    /// A whole-file file reading `readSize` bytes of `path` into `buffer`; with `ownsBuffer` the buffer was made
    /// with std::calloc and is freed with the file. A missing buffer, or one smaller than `readSize`, gives a file
    /// failed at once.
    iPhoneFile(const std::string& path, uint8_t* buffer, uint32_t bufferSize, uint32_t readSize, bool ownsBuffer);

    /// A block file over `path`, whose size is `fileSize`.
    iPhoneFile(const std::string& path, uint32_t fileSize);

    /// A whole-file file that failed before anything was opened or allocated.
    static iPhoneFile* MakeFailed();

    ~iPhoneFile() override;
    iPhoneFile(const iPhoneFile&) = delete;
    iPhoneFile& operator=(const iPhoneFile&) = delete;

    bool IsLoaded() override;
    bool CheckLoad() override;
    void UpdateLoad() override;
    bool WaitForLoad() override;
    uint8_t* GetData() override { return mBuffer; }
    uint32_t GetSize() override { return mSize; }
    void Close() override;
    void Seek(uint32_t position) override;
    bool ReadAsync(void* destination, uint32_t count, int reserved) override;
    ReadStatus GetReadStatus() override;
    int GetBlockSize() override { return kBlockSize; }

    /// The whole-file buffer's capacity in bytes (0 for a block file).
    uint32_t GetBufferSize() const { return mBufferSize; }
    uint32_t GetPosition() const { return mPosition; }

private:
    struct FreeBytes {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };

    iPhoneFile() = default;

    void Open(const std::string& path);
    bool StartRead(void* destination, uint64_t offset, uint32_t count);
    bool WholeReadInFlight() const { return !mBlockMode && !mCompleted && !mFailed; }
    bool BlockReadInFlight() const { return mBlockMode && mPendingBytes != 0 && !mFailed; }
    // Collects a finished whole-file read; `mayContinue` lets a short read go on from where it stopped.
    void CollectWholeRead(bool mayContinue);
    void WaitForRequest();
    void Drain();

    std::unique_ptr<uint8_t, FreeBytes> mOwnedBuffer;
    uint8_t* mBuffer = nullptr;
    uint32_t mBufferSize = 0;
    uint32_t mSize = 0;  // whole-file: the bytes read (until then, the bytes asked); block: the file's size
    bool mCompleted = false;
    bool mFailed = true;  // until a read starts
    aiocb mRequest{};
    bool mBlockMode = false;
    uint32_t mPosition = 0;      // block files: offset of the next read
    uint32_t mPendingBytes = 0;  // block files: size of the read in flight, 0 when none
    uint32_t mWanted = 0;        // whole-file: bytes asked
    uint32_t mReceived = 0;      // whole-file: bytes read so far
};

}  // namespace Kavo
