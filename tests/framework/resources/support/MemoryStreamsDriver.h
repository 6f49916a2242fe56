/*
 * Stands in for a streaming driver by modelling its disk, decompressor and buffers as use-counted
 * resources that tasks take and give back. Data runs from a read task into a buffer, through
 * inflate tasks that share one zlib stream, and then through decode tasks into byte arrays kept by
 * texture name. A task's CanStart picks its output buffer and Start takes it, so the two belong
 * together; Finish gives back what the task holds. Textures must be prepared for a group before
 * decodes into them start.
 */
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/FileDriver.h"
#include "framework/resources/ResStreamsManager.h"

// A streaming driver whose textures are plain byte arrays, for the bundle's tests: reads go through the real file,
// one zlib stream inflates, and decodes copy their units the way the GL driver uploads them (partial rows, whole
// rows, tiles), so a texture's bytes show exactly what reached it. Buffer sizes are small and settable, so that
// chunks end mid-row and units split across chunks.

namespace Kavo::Testing {

// Tasks are returned as raw pointers from new and keep a raw pointer back to this driver, so the
// driver must outlive them.
class MemoryStreamsDriver : public IResStreamsDriver {
public:
    /// A texture as the decodes left it: the image's pixels row by row (tiles put in place), in its format.
    struct Texture {
        BundleImage image;
        // Holds pitch * height bytes, zero until a decode writes them, so units that never arrived
        // stay zero.
        std::vector<uint8_t> bytes;
    };

    // With the default 2999 output bytes, a four-byte format gets 749 whole pixels and 3 bytes
    // over, so a unit is cut at the buffer's end.
    MemoryStreamsDriver(uint32_t readBufferSize = 1001, uint32_t decompressBufferSize = 2999)
        : mReadBufferSize(readBufferSize), mDecompressBufferSize(decompressBufferSize) {
        for (int i = 0; i < kBuffersEach; ++i) {
            mReadBuffers.push_back(std::make_unique<Resource>(TaskResource::Kind::Buffer, readBufferSize));
            mDecompressBuffers.push_back(std::make_unique<Resource>(TaskResource::Kind::Buffer, decompressBufferSize));
        }
        // The stream was zero-initialised as a member, which makes zlib use its default
        // allocators. It is set up once here and only reset afterwards.
        inflateInit(&mInflate);
    }
    ~MemoryStreamsDriver() override { inflateEnd(&mInflate); }

    bool Init(KavoAppBase*) override { return true; }
    bool SetGraphicsDriver(IGraphicsDriver*) override { return true; }

    // Makes one block and points each slot into it: with a slotSize of 4096, slot 2 starts at byte
    // 8192. The slotMemory vector must already have slotCount elements. The size_t casts keep the
    // products from wrapping at 32 bits.
    bool AllocatePool(BundlePool* pool) override {
        if (mFailAllocation) return false;
        pool->memory = std::make_unique<uint8_t[]>(size_t{pool->slotSize} * pool->slotCount);
        for (uint32_t i = 0; i < pool->slotCount; ++i)
            pool->slotMemory[i] = pool->memory.get() + size_t{i} * pool->slotSize;
        return true;
    }
    bool FreePool(BundlePool* pool) override {
        pool->memory.reset();
        // The slots are nulled, not removed, so the vector keeps its length for a later
        // AllocatePool.
        std::fill(pool->slotMemory.begin(), pool->slotMemory.end(), nullptr);
        return true;
    }
    // Drops the leaving group's textures before making the entering group's; either may be null.
    // Pointers from FindTexture to a leaving texture die here.
    bool PrepareGroupTextures(BundlePool*, int32_t, BundleGroup* leaving, BundleGroup* entering) override {
        if (leaving != nullptr) {
            for (uint32_t name : leaving->textureNames) mTextures.erase(name);
            leaving->textureNames.clear();
        }
        if (entering == nullptr) return true;
        for (const BundleImage& image : entering->images) {
            // Names count up from 1 and those of erased textures are not handed out again, so a
            // stale name finds nothing instead of a newer texture.
            const uint32_t name = mNextTexture++;
            mTextures[name] = {image, std::vector<uint8_t>(size_t{image.pitch} * image.height, 0)};
            // Names are added in image order, so on a group that starts with no names
            // textureNames[i] belongs to images[i].
            entering->textureNames.push_back(name);
        }
        return true;
    }
    // Records the request for the test to look at and makes no image. A subclass can call this for
    // the record and return an image of its own.
    Image* CreateImage(const std::string& name, uint32_t textureName, const BundleEntryWords& entry,
                       const BundleImage&) override {
        mImageRequests.push_back({name, textureName, entry});
        return nullptr;
    }

    // The length is cut to one read buffer: asking for 5000 bytes with the default size gives a
    // task of 1001, which GetResultLength reports.
    Task* CreateReadIntoBufferTask(IFile* file, uint32_t length) override {
        return new ReadTask(this, file, nullptr, std::min(length, mReadBufferSize));
    }
    Task* CreateReadWithoutBufferTask(IFile* file, uint8_t* destination, uint32_t length) override {
        return new ReadTask(this, file, destination, length);
    }
    // Takes no length, because the shared zlib stream still points at the input the previous task
    // left unread.
    Task* CreateContinuedDecompressionTask(TaskResource* input, Task*) override {
        return new InflateTask(this, static_cast<Resource*>(input), 0, false, false);
    }
    Task* CreateDecompressionTask(TaskResource* input, uint32_t length, bool reset) override {
        return new InflateTask(this, static_cast<Resource*>(input), length, reset, true);
    }
    uint32_t GetImageDataSize(const BundleImage& image) override {
        return static_cast<uint32_t>(Bundle::ImageDataSize(image.height, image.pitch, IsTiled(image)));
    }
    // The unit that firstUnit and unitCount of a decode are counted in: a whole tile, or one
    // pixel, as in pitch 256 / width 64 = 4 bytes. Without an image it is the stream alignment.
    uint32_t GetImageUnitSize(const BundleImage* image) override {
        if (image == nullptr) return Bundle::kStreamAlign;
        return IsTiled(*image) ? Bundle::kTileBytes : image->pitch / image->width;
    }
    Task* CreateDecodeTask(TaskResource* buffer, uint32_t offset, const BundleImage& image, uint32_t textureName,
                           uint32_t firstUnit, uint32_t unitCount) override {
        ++mDecodeTasks;
        return new DecodeTask(this, static_cast<Resource*>(buffer), offset, image, textureName, firstUnit, unitCount);
    }
    uint32_t GetReadBufferSize() override { return mReadBufferSize; }
    uint32_t GetDecompressBufferSize() override { return mDecompressBufferSize; }
    // Returns the first idle staging buffer and adds one when none is idle, so it never returns
    // null. The buffer is not yet taken: until someone acquires it, another call returns the same
    // one.
    TaskResource* GetStagingBuffer() override {
        for (auto& buffer : mStagingBuffers) {
            if (!buffer->IsInUse()) return buffer.get();
        }
        mStagingBuffers.push_back(std::make_unique<Resource>(TaskResource::Kind::Buffer, Bundle::kStreamAlign));
        return mStagingBuffers.back().get();
    }

    const Texture* FindTexture(uint32_t name) const {
        const auto it = mTextures.find(name);
        return it != mTextures.end() ? &it->second : nullptr;
    }

    struct ImageRequest {
        std::string name;
        uint32_t texture;
        BundleEntryWords entry;
    };
    std::vector<ImageRequest> mImageRequests;
    bool mFailAllocation = false;
    // Counts decode tasks when they are created, whether or not they are started.
    int mDecodeTasks = 0;

private:
    static constexpr int kBuffersEach = 2;

    // A format that DescribeFormat does not know counts as untiled and is copied by rows.
    static bool IsTiled(const BundleImage& image) {
        const auto info = Bundle::DescribeFormat(image.format);
        return info && info->tiled;
    }

    // A use count with optional bytes. Acquire never refuses, so several tasks can hold one
    // buffer; exclusive use comes from the IsInUse checks in CanStart and FreeBuffer. Every
    // Acquire needs one Release, or the resource stays busy.
    class Resource : public TaskResource {
    public:
        Resource(Kind kind, uint32_t size) : mKind(kind), mBytes(size) {}
        Kind GetKind() const override { return mKind; }
        bool IsInUse() const override { return mUsers > 0; }
        bool Acquire() override {
            ++mUsers;
            return true;
        }
        bool Release() override {
            --mUsers;
            return true;
        }
        uint8_t* GetData() override { return mBytes.empty() ? nullptr : mBytes.data(); }
        uint32_t GetSize() const override { return static_cast<uint32_t>(mBytes.size()); }
        const std::string& GetName() const override { return mName; }

    private:
        Kind mKind;
        int mUsers = 0;
        std::vector<uint8_t> mBytes;
        std::string mName;
    };

    // Only looks, without taking: the buffer counts as free until the task's Start acquires it.
    // Null means that each one is in use and the task has to wait.
    static Resource* FreeBuffer(std::vector<std::unique_ptr<Resource>>& buffers) {
        for (auto& buffer : buffers) {
            if (!buffer->IsInUse()) return buffer.get();
        }
        return nullptr;
    }

    // Reads either into the caller's memory, when a destination is given, or into a read buffer
    // chosen in CanStart.
    class ReadTask : public Task {
    public:
        ReadTask(MemoryStreamsDriver* driver, IFile* file, uint8_t* destination, uint32_t length)
            : mDriver(driver), mFile(file), mDestination(destination), mLength(length) {}
        void Poll() override {
            if (mState != State::Running) return;
            const ReadStatus status = mFile->GetReadStatus();
            // Other statuses leave the task running, to be asked again at the next Poll.
            if (status == ReadStatus::Idle) mState = State::Done;
            if (status == ReadStatus::Failed) mState = State::Failed;
        }
        TaskKind GetKind() const override { return TaskKind::Read; }
        bool CanStart() override {
            // The disk is held from Start to Finish, so one read runs at a time.
            if (mDriver->mDisk.IsInUse()) return false;
            if (mDestination != nullptr) return true;
            mBuffer = FreeBuffer(mDriver->mReadBuffers);
            return mBuffer != nullptr;
        }
        void Start() override {
            mDriver->mDisk.Acquire();
            if (mBuffer != nullptr) mBuffer->Acquire();
            uint8_t* target = mDestination != nullptr ? mDestination : mBuffer->GetData();
            // A refused read goes straight to Failed. The disk and buffer are already taken by
            // then, so Finish is needed after a failure too.
            mState = mFile->ReadAsync(target, mLength, 0) ? State::Running : State::Failed;
        }
        bool IsDone() const override { return mState != State::Running; }
        bool HasFailed() const override { return mState == State::Failed; }
        void Finish() override {
            mDriver->mDisk.Release();
            if (mBuffer != nullptr) mBuffer->Release();
        }
        TaskResource* GetOutputBuffer() override { return mBuffer; }
        uint32_t GetResultLength() const override { return mLength; }
        bool MayRunOffMainThread() const override { return true; }

    private:
        enum class State { Waiting, Running, Done, Failed };
        MemoryStreamsDriver* mDriver;
        IFile* mFile;
        uint8_t* mDestination;
        uint32_t mLength;
        Resource* mBuffer = nullptr;
        State mState = State::Waiting;
    };

    // Fills one output buffer per task from the driver's shared stream. A fresh task supplies new
    // input; a continued one carries on where the last stopped, when the output was too small for
    // the rest.
    class InflateTask : public Task {
    public:
        InflateTask(MemoryStreamsDriver* driver, Resource* input, uint32_t length, bool reset, bool fresh)
            : mDriver(driver), mInput(input), mLength(length), mReset(reset), mFresh(fresh) {
            // Taken at creation, not at Start, so the input buffer is not reused while this task
            // waits.
            mInput->Acquire();
            // When a continued task is created before its predecessor finishes, the use count
            // never reaches zero in between, and no fresh task can slip in and replace the
            // stream's input.
            if (!mFresh) mDriver->mDecompressor.Acquire();
        }
        void Poll() override {}
        TaskKind GetKind() const override { return TaskKind::Decompression; }
        bool CanStart() override {
            // A continued task skips this check because it holds the decompressor itself and would
            // otherwise wait for ever.
            if (mFresh && mDriver->mDecompressor.IsInUse()) return false;
            mOutput = FreeBuffer(mDriver->mDecompressBuffers);
            return mOutput != nullptr;
        }
        void Start() override {
            mStarted = true;
            mOutput->Acquire();
            z_stream& stream = mDriver->mInflate;
            if (mFresh) {
                mDriver->mDecompressor.Acquire();
                // Without a reset the inflate state carries over, so one zlib stream can be spread
                // over several input buffers.
                if (mReset) inflateReset(&stream);
                stream.next_in = mInput->GetData();
                stream.avail_in = mLength;
            }
            stream.next_out = mOutput->GetData();
            stream.avail_out = mOutput->GetSize();
            const int result = inflate(&stream, Z_SYNC_FLUSH);
            mProduced = mOutput->GetSize() - stream.avail_out;
            mStreamEnd = result == Z_STREAM_END;
            // Input used up is not enough: with a full output zlib may still hold bytes back.
            // Input that inflates to 7000 bytes yields 2999, 2999 and 1002, and only the third
            // task, with output room left, reports it consumed.
            mConsumed = mStreamEnd || (stream.avail_in == 0 && stream.avail_out > 0);
            // Z_BUF_ERROR only means that no progress was possible. If the output came to exactly
            // 5998 bytes, the third task has nothing to do, gets this code, produces 0 bytes and
            // reports the input consumed.
            mFailed = result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR;
        }
        bool IsDone() const override { return mStarted; }
        bool HasFailed() const override { return mFailed; }
        void Finish() override {
            mDriver->mDecompressor.Release();
            mOutput->Release();
            mInput->Release();
        }
        TaskResource* GetInputBuffer() override { return mInput; }
        TaskResource* GetOutputBuffer() override { return mOutput; }
        bool IsInputConsumed() const override { return mConsumed; }
        bool IsStreamEnd() const override { return mStreamEnd; }
        uint32_t GetResultLength() const override { return mProduced; }
        bool MayRunOffMainThread() const override { return true; }

    private:
        MemoryStreamsDriver* mDriver;
        Resource* mInput;
        uint32_t mLength;
        bool mReset;
        bool mFresh;
        Resource* mOutput = nullptr;
        uint32_t mProduced = 0;
        bool mConsumed = false;
        bool mStreamEnd = false;
        bool mFailed = false;
        bool mStarted = false;
    };

    // Copies a run of units from a buffer into a texture. The buffer is held from creation to
    // Finish, so its bytes stay in place while the task waits.
    class DecodeTask : public Task {
    public:
        DecodeTask(MemoryStreamsDriver* driver, Resource* buffer, uint32_t offset, const BundleImage& image,
                   uint32_t texture, uint32_t firstUnit, uint32_t unitCount)
            : mDriver(driver), mBuffer(buffer), mOffset(offset), mImage(image), mTexture(texture),
              mFirstUnit(firstUnit), mUnitCount(unitCount) {
            mBuffer->Acquire();
        }
        void Poll() override {}
        TaskKind GetKind() const override { return TaskKind::Decode; }
        bool CanStart() override { return true; }
        void Start() override {
            mDone = true;
            // Throws std::out_of_range if the texture's group has left since the task was created.
            Texture* texture = &mDriver->mTextures.at(mTexture);
            const uint8_t* data = mBuffer->GetData() + mOffset;
            if (IsTiled(mImage)) {
                UploadTiles(texture, data);
            } else {
                UploadRows(texture, data);
            }
        }
        bool IsDone() const override { return mDone; }
        bool HasFailed() const override { return false; }
        void Finish() override { mBuffer->Release(); }

    private:
        // Copies a rectangle whose source rows are packed without gaps, while rows in the texture
        // are a pitch apart. With 4 bytes per pixel and pitch 256, x = 32, y = 32 starts at 32 *
        // 256 + 32 * 4 = 8320. The caller keeps the rectangle inside the image.
        void Put(Texture* texture, uint32_t x, uint32_t y, uint32_t width, uint32_t height, const uint8_t* data) {
            const uint32_t bpp = mImage.pitch / mImage.width;
            for (uint32_t row = 0; row < height; ++row) {
                std::memcpy(&texture->bytes[size_t{y + row} * mImage.pitch + size_t{x} * bpp],
                            data + size_t{row} * width * bpp, size_t{width} * bpp);
            }
        }
        // Tiles are numbered row by row: in an image 128 wide there are 4 per row, so unit 6 is
        // row 1, column 2. The width must be at least one tile, or the division is by zero. Tiles
        // past the last row are dropped.
        void UploadTiles(Texture* texture, const uint8_t* data) {
            const uint32_t perRow = mImage.width / Bundle::kTileSide;
            const uint32_t rows = mImage.height / Bundle::kTileSide;
            uint32_t ty = mFirstUnit / perRow;
            uint32_t tx = mFirstUnit - ty * perRow;
            for (uint32_t i = 0; i < mUnitCount && ty < rows; ++i) {
                // A tile's 32 rows of 32 pixels, uploaded as one 32x32 rectangle.
                Put(texture, tx * Bundle::kTileSide, ty * Bundle::kTileSide, Bundle::kTileSide, Bundle::kTileSide,
                    data);
                data += Bundle::kTileBytes;
                if (++tx == perRow) {
                    tx = 0;
                    ++ty;
                }
            }
        }
        // Splits the run into the rest of a started row, whole rows and a last partial row. With
        // width 10, pitch 40, first unit 7 and 25 units, it copies 3 pixels in row 0, rows 1 and 2
        // whole, then 2 pixels in row 3. Units below the image are dropped.
        void UploadRows(Texture* texture, const uint8_t* data) {
            const uint32_t unit = mImage.pitch / mImage.width;
            const uint32_t pitch = mImage.pitch;
            uint32_t y = mFirstUnit / mImage.width;
            uint32_t x = mFirstUnit - y * mImage.width;
            uint32_t bytes = unit * mUnitCount;
            if (x != 0 && y < mImage.height) {
                const uint32_t n = std::min(bytes, pitch - unit * x);
                Put(texture, x, y, n / unit, 1, data);
                data += n;
                bytes -= n;
                x += n / unit;
                // If the row is not completed, the run ended inside it and bytes is 0, so the
                // steps below, which count on x being 0, are skipped.
                if (x == mImage.width) {
                    x = 0;
                    ++y;
                }
            }
            if (bytes > 0 && y < mImage.height) {
                const uint32_t k = std::min(bytes / pitch, mImage.height - y);
                if (k > 0) Put(texture, x, y, mImage.width, k, data);
                y += k;
                bytes -= pitch * k;
                data += size_t{pitch} * k;
            }
            if (bytes > 0 && y < mImage.height && x < mImage.width) {
                const uint32_t n = std::min(bytes, pitch - unit * x);
                Put(texture, x, y, n / unit, 1, data);
            }
        }

        MemoryStreamsDriver* mDriver;
        Resource* mBuffer;
        uint32_t mOffset;
        // A copy, so the task does not depend on the caller's image staying alive.
        BundleImage mImage;
        uint32_t mTexture;
        uint32_t mFirstUnit;
        uint32_t mUnitCount;
        bool mDone = false;
    };

    uint32_t mReadBufferSize;
    uint32_t mDecompressBufferSize;
    std::vector<std::unique_ptr<Resource>> mReadBuffers;
    std::vector<std::unique_ptr<Resource>> mDecompressBuffers;
    std::vector<std::unique_ptr<Resource>> mStagingBuffers;
    // These two have no bytes and serve only as busy marks for the disk and the zlib stream.
    Resource mDisk{TaskResource::Kind::Disk, 0};
    Resource mDecompressor{TaskResource::Kind::Decompression, 0};
    z_stream mInflate{};
    // A map keeps its elements in place, so pointers from FindTexture survive the adding of other
    // textures.
    std::map<uint32_t, Texture> mTextures;
    uint32_t mNextTexture = 1;
};

}  // namespace Kavo::Testing
