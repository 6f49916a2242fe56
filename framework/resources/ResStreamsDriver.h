#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/resources/BundleLayout.h"

// The streaming driver: what the resource bundle's manager asks of the platform to bring a group into memory. The
// manager queues small tasks that the driver makes (read a block of the bundle, inflate a chunk, decode pixels into a
// texture) and pumps them itself; the driver owns the buffers the tasks work in, the one inflate stream, the pools'
// memory and the groups' textures.

namespace Kavo {

class IFile;
class Image;
class IGraphicsDriver;
class KavoAppBase;

struct BundlePool;
struct BundleGroup;
struct BundleLoadRequest;

/// One image record of the bundle: width, height, bytes a row and pixel format (Bundle::PixelFormat).
struct BundleImage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t pitch = 0;
    uint32_t format = 0;
};

/// The data words of an entry of a group's own file table.
using BundleEntryWords = std::array<uint32_t, Bundle::kGroupEntryWords>;

class IResStreamsDriver {
public:
    /// What a task does; the manager handles its completion by this.
    enum class TaskKind : int32_t {
        Read = 0,
        Decompression = 1,
        Decode = 2,
    };

    /// What a task needs while it runs: the disk, the inflate stream, a buffer or the GPU. A resource counts its
    /// users; a task can start only when the resources it needs are free.
    class TaskResource {
    public:
        enum class Kind : int32_t {
            Disk = 0,
            Decompression = 1,
            Buffer = 2,
            Gpu = 3,
        };

        virtual ~TaskResource() = default;
        virtual Kind GetKind() const = 0;
        virtual bool IsInUse() const = 0;
        virtual bool Acquire() = 0;
        virtual bool Release() = 0;
        /// A buffer's bytes; null for the other kinds.
        virtual uint8_t* GetData() { return nullptr; }
        /// A buffer's size in bytes; 0 for the other kinds.
        virtual uint32_t GetSize() const { return 0; }
        virtual const std::string& GetName() const = 0;
    };

    /// One step of a group's load. The manager sets the tag and the request after the driver made the task, starts
    /// it when CanStart allows, polls it until done, then lets it release its resources (Finish) and deletes it; a
    /// deleted task gives its memory back where it came from. A failed task is never finished.
    class Task {
    public:
        virtual ~Task() = default;

        /// Advances the task's state.
        virtual void Poll() = 0;
        virtual TaskKind GetKind() const = 0;
        /// Whether the resources it needs are free now.
        virtual bool CanStart() = 0;
        /// Takes the resources and starts the work.
        virtual void Start() = 0;
        virtual bool IsDone() const = 0;
        virtual bool HasFailed() const = 0;
        /// Releases the resources.
        virtual void Finish() = 0;
        /// The buffer the input comes from (a decompression's chunk).
        virtual TaskResource* GetInputBuffer() { return nullptr; }
        /// The buffer that holds the result bytes.
        virtual TaskResource* GetOutputBuffer() { return nullptr; }
        /// A decompression used up its input (or met the end of the stream).
        virtual bool IsInputConsumed() const { return false; }
        /// A decompression met the end of the zlib stream.
        virtual bool IsStreamEnd() const { return false; }
        virtual uint32_t GetInputLength() const { return 0; }
        /// Bytes read or produced.
        virtual uint32_t GetResultLength() const { return 0; }
        /// Whether it may start on a thread other than the main thread (GL work may not).
        virtual bool MayRunOffMainThread() const { return false; }

        int32_t mTag = -1;                      // the manager's kind of work (ResStreamsManager task tags)
        BundleLoadRequest* mRequest = nullptr;  // the load it works for
    };

    virtual ~IResStreamsDriver() = default;

    /// Makes the buffers and resources; true when it can work.
    virtual bool Init(KavoAppBase* app) = 0;
    virtual bool SetGraphicsDriver(IGraphicsDriver* graphicsDriver) = 0;

    /// Makes a pool's memory (slot size x slot count) and points every slot into it. False when it cannot.
    virtual bool AllocatePool(BundlePool* pool) = 0;
    /// Frees the pool's memory and clears every slot pointer; true when it did.
    virtual bool FreePool(BundlePool* pool) = 0;
    /// Deletes the leaving group's textures (when given) and makes the entering group's, one per image, empty and
    /// sized by its image records (when given). The slot is the one the entering group takes.
    virtual bool PrepareGroupTextures(BundlePool* pool, int32_t slot, BundleGroup* leaving, BundleGroup* entering) = 0;
    /// A device image over a streamed texture, as its image base; null when none can be made. The caller owns it.
    virtual Image* CreateImage(const std::string& name, uint32_t textureName, const BundleEntryWords& entry,
                               const BundleImage& image) = 0;

    virtual Task* CreateReadIntoBufferTask(IFile* file, uint32_t length) = 0;
    virtual Task* CreateReadWithoutBufferTask(IFile* file, uint8_t* destination, uint32_t length) = 0;
    /// Goes on inflating the input the finished task's decompressor still holds, into a fresh output buffer.
    virtual Task* CreateContinuedDecompressionTask(TaskResource* input, Task* finished) = 0;
    /// Inflates a chunk; `reset` starts a new zlib stream first.
    virtual Task* CreateDecompressionTask(TaskResource* input, uint32_t length, bool reset) = 0;
    /// The bytes of an image's pixels, before the stream's padding.
    virtual uint32_t GetImageDataSize(const BundleImage& image) = 0;
    /// The bytes one decode unit uploads (a pixel or a tile); the staging buffer's size for null.
    virtual uint32_t GetImageUnitSize(const BundleImage* image) = 0;
    virtual Task* CreateDecodeTask(TaskResource* buffer, uint32_t offset, const BundleImage& image,
                                   uint32_t textureName, uint32_t firstUnit, uint32_t unitCount) = 0;
    virtual uint32_t GetReadBufferSize() = 0;
    virtual uint32_t GetDecompressBufferSize() = 0;
    /// A staging buffer no task holds (made when none is free).
    virtual TaskResource* GetStagingBuffer() = 0;
};

}  // namespace Kavo
