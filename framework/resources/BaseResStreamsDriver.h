#pragma once

#include <zlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/resources/ResStreamsDriver.h"

// The platform-independent half of the streaming driver: the resources that keep tasks from running at once, the
// buffers the tasks work in, the one inflate stream, and the read and decompression tasks. There is no worker
// thread: the bundle's manager starts and polls every task on the thread that pumps it, under its lock, so the user
// counts here are plain integers.

namespace Kavo {

/// A task resource that counts its users; free while nobody holds it.
class BaseTaskResource : public IResStreamsDriver::TaskResource {
public:
    explicit BaseTaskResource(Kind kind) : mKind(kind) {}

    Kind GetKind() const override { return mKind; }
    bool IsInUse() const override { return mUsers > 0; }
    bool Acquire() override;
    bool Release() override;
    const std::string& GetName() const override { return mName; }

private:
    int32_t mUsers = 0;
    Kind mKind;
    std::string mName;  // left empty
};

/// At most one read runs at a time.
class BaseDiskResource final : public BaseTaskResource {
public:
    BaseDiskResource() : BaseTaskResource(Kind::Disk) {}
};

/// Only one stream feeds the inflate stream at a time: a chunk and its continuations hold it.
class BaseDecompressThreadResource final : public BaseTaskResource {
public:
    BaseDecompressThreadResource() : BaseTaskResource(Kind::Decompression) {}
};

/// Held by no task of this system; it stands for uploads that would need the GPU to themselves.
class BaseGPUResource final : public BaseTaskResource {
public:
    BaseGPUResource() : BaseTaskResource(Kind::Gpu) {}
};

/// A block of bytes a task reads into, inflates into or uploads from; in use while some task holds it.
class BaseBufferResource final : public BaseTaskResource {
public:
    explicit BaseBufferResource(uint32_t size);

    uint8_t* GetData() override { return mData.get(); }
    uint32_t GetSize() const override { return mSize; }

private:
    std::unique_ptr<uint8_t[]> mData;
    uint32_t mSize;
};

/// What one run of the inflate stream did.
struct InflateOutcome {
    uint32_t produced = 0;       // bytes written to the output
    bool inputConsumed = false;  // nothing of the input is left to inflate (or the stream ended)
    bool streamEnded = false;    // the zlib stream is complete
    bool failed = false;         // zlib refused the data
};

class BaseResStreamsDriver : public IResStreamsDriver {
public:
    BaseResStreamsDriver();
    ~BaseResStreamsDriver() override;
    BaseResStreamsDriver(const BaseResStreamsDriver&) = delete;
    BaseResStreamsDriver& operator=(const BaseResStreamsDriver&) = delete;

    /// Makes the read and decompression buffers and the three resources; made once, later calls keep them.
    bool Init(KavoAppBase* app) override;

    Task* CreateReadIntoBufferTask(IFile* file, uint32_t length) override;
    Task* CreateReadWithoutBufferTask(IFile* file, uint8_t* destination, uint32_t length) override;
    Task* CreateContinuedDecompressionTask(TaskResource* input, Task* finished) override;
    Task* CreateDecompressionTask(TaskResource* input, uint32_t length, bool reset) override;
    uint32_t GetReadBufferSize() override { return kReadBufferSize; }
    uint32_t GetDecompressBufferSize() override { return kDecompressBufferSize; }
    TaskResource* GetStagingBuffer() override;

    virtual uint32_t GetReadBufferCount() { return kBufferCount; }
    virtual uint32_t GetDecompressBufferCount() { return kBufferCount; }
    /// Decompression then takes its output buffers from the read buffers.
    virtual bool SharesBufferPools() { return false; }
    /// A staging buffer of one unit of no particular image.
    virtual BaseBufferResource* NewStagingBuffer();

    // ---- For the tasks ---------------------------------------------------------------------------------------------

    /// The first read buffer, in creation order, that no task holds; null when all are held.
    BaseBufferResource* FindFreeReadBuffer();
    /// The first decompression buffer no task holds (a read buffer when the pools are shared).
    BaseBufferResource* FindFreeDecompressBuffer();
    TaskResource& GetDiskResource() { return *mDiskResource; }
    TaskResource& GetDecompressionResource() { return *mDecompressResource; }

    /// Starts a new zlib stream with the next input; false when zlib cannot make its state.
    bool ResetDecompressor();
    /// Inflates a new input into the output.
    InflateOutcome Decompress(uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t outputLength);
    /// Goes on inflating the input the last run left, into a new output.
    InflateOutcome ContinueDecompression(uint8_t* output, uint32_t outputLength);

private:
    static constexpr uint32_t kReadBufferSize = 16384;
    static constexpr uint32_t kDecompressBufferSize = 65536;
    static constexpr uint32_t kBufferCount = 2;

    /// The inflate stream's pending work: where its input and output are.
    struct DecompressJob {
        bool workPending = false;
        uint8_t* input = nullptr;
        uint8_t* output = nullptr;
        uint32_t inputLength = 0;
        uint32_t outputLength = 0;
    };

    InflateOutcome RunDecompressor();
    static BaseBufferResource* FirstFree(const std::vector<std::unique_ptr<BaseBufferResource>>& buffers);

    DecompressJob mJob;
    bool mResetPending = false;
    bool mNewInput = false;
    bool mStreamInitialised = false;
    z_stream mStream{};
    std::vector<std::unique_ptr<BaseBufferResource>> mReadBuffers;
    std::vector<std::unique_ptr<BaseBufferResource>> mDecompressBuffers;
    std::vector<std::unique_ptr<BaseBufferResource>> mStagingBuffers;
    std::unique_ptr<BaseGPUResource> mGpuResource;
    std::unique_ptr<BaseDiskResource> mDiskResource;
    std::unique_ptr<BaseDecompressThreadResource> mDecompressResource;
};

}  // namespace Kavo
