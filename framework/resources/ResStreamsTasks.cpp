/*
 * Runs file reads and inflate steps as small state machines that share the driver's disk, its
 * decompressor and its buffers. CanStart looks for free resources, Start takes them and launches
 * the work, Poll moves a running read towards its end, and Finish gives the resources back. Start
 * uses the buffer that the last CanStart picked, so no other task may be started between the two.
 * A filled read buffer becomes the input of a decompression task, which writes to an output buffer
 * of its own.
 */
#include "framework/resources/ResStreamsTasks.h"

#include "framework/foundation/ChunkPool.h"
#include "framework/foundation/FileDriver.h"
#include "framework/resources/BaseResStreamsDriver.h"

namespace Kavo {

namespace {

using Task = IResStreamsDriver::Task;
using TaskKind = IResStreamsDriver::TaskKind;
using TaskResource = IResStreamsDriver::TaskResource;

constexpr size_t kReadIntoBufferTaskSlots = 12;
constexpr size_t kReadWithoutBufferTaskSlots = 12;
constexpr size_t kDecompressionTaskSlots = 24;

/// A task of the base driver: its driver, its kind and where it stands.
class BaseTask : public Task {
public:
    BaseTask(BaseResStreamsDriver* driver, TaskKind kind) : mDriver(driver), mKind(kind) {}

    TaskKind GetKind() const override { return mKind; }
    // A failed task counts as done too, so HasFailed has to be asked before the result is used.
    bool IsDone() const override { return mState != BaseTaskState::Running; }
    bool HasFailed() const override { return mState == BaseTaskState::Failed; }
    bool MayRunOffMainThread() const override { return true; }

protected:
    BaseResStreamsDriver* mDriver;
    TaskKind mKind;
    BaseTaskState mState = BaseTaskState::Running;
};

/// Running reads follow the file's status: finished well is done, an error is a failure.
BaseTaskState PollRead(IFile* file, BaseTaskState state) {
    // A settled state is kept whatever the file says. When ReadAsync was refused in Start the task
    // is already Failed, and an Idle status would otherwise turn that into Done.
    if (state != BaseTaskState::Running) return state;
    switch (file->GetReadStatus()) {
        case ReadStatus::Idle:
            return BaseTaskState::Done;
        case ReadStatus::Failed:
            return BaseTaskState::Failed;
        case ReadStatus::InFlight:
            break;
    }
    return state;
}

class BaseReadIntoBufferTask final : public BaseTask {
public:
    BaseReadIntoBufferTask(BaseResStreamsDriver* driver, IFile* file, uint32_t length)
        : BaseTask(driver, TaskKind::Read), mLength(length), mDisk(&driver->GetDiskResource()), mFile(file) {}

    static void* operator new(size_t size);
    static void operator delete(void* pointer);

    void Poll() override { mState = PollRead(mFile, mState); }
    // The buffer is only picked here, not held, so each call may pick another one; while none is
    // free the task cannot start.
    bool CanStart() override {
        if (mDisk->IsInUse()) return false;
        mBuffer = mDriver->FindFreeReadBuffer();
        return mBuffer != nullptr;
    }
    void Start() override {
        mBuffer->Acquire();
        mDisk->Acquire();
        // A refused read fails the task at once with the disk and the buffer still held, so Finish
        // is needed in that case as well.
        mState = mFile->ReadAsync(mBuffer->GetData(), mLength, 0) ? BaseTaskState::Running : BaseTaskState::Failed;
    }
    // Needs a successful CanStart and a Start before it, since mBuffer is null until then. Once
    // released, the buffer may be picked by another read, so a decompression task for these bytes
    // has to be made first.
    void Finish() override {
        mBuffer->Release();
        mDisk->Release();
    }
    TaskResource* GetOutputBuffer() override { return mBuffer; }
    // This is the length asked for, not a count from the file, so it says nothing about a read
    // that is running or has failed.
    uint32_t GetResultLength() const override { return mLength; }

private:
    uint32_t mLength;
    TaskResource* mDisk;
    TaskResource* mBuffer = nullptr;  // chosen when it can start
    IFile* mFile;
};

class BaseReadWithoutBufferTask final : public BaseTask {
public:
    BaseReadWithoutBufferTask(BaseResStreamsDriver* driver, IFile* file, uint8_t* destination, uint32_t length)
        : BaseTask(driver, TaskKind::Read), mLength(length), mDisk(&driver->GetDiskResource()),
          mDestination(destination), mFile(file) {}

    static void* operator new(size_t size);
    static void operator delete(void* pointer);

    void Poll() override { mState = PollRead(mFile, mState); }
    bool CanStart() override { return !mDisk->IsInUse(); }
    // The bytes go to the caller's memory, which has to stay valid until the read is over.
    void Start() override {
        mDisk->Acquire();
        mState = mFile->ReadAsync(mDestination, mLength, 0) ? BaseTaskState::Running : BaseTaskState::Failed;
    }
    void Finish() override { mDisk->Release(); }
    uint32_t GetResultLength() const override { return mLength; }

private:
    uint32_t mLength;
    TaskResource* mDisk;
    uint8_t* mDestination;
    IFile* mFile;
};

/// One run of the inflate stream, done as soon as it starts. A fresh task feeds it a new chunk; a continuation
/// goes on with the chunk it holds. Both hold their input buffer from their making, so the chunk outlives the read
/// that filled it; a continuation also holds the decompressor from its making, so that no other stream's chunk
/// gets in between it and the run before it.
class BaseDecompressionTask final : public BaseTask {
public:
    BaseDecompressionTask(BaseResStreamsDriver* driver, TaskResource* input, uint32_t length, bool fresh, bool reset)
        : BaseTask(driver, TaskKind::Decompression), mInputLength(length),
          mDecompressor(&driver->GetDecompressionResource()), mInput(input), mFresh(fresh), mReset(reset) {
        mInput->Acquire();
        // A continuation takes the decompressor here and a fresh task in Start, so each acquires
        // it once and the one Release in Finish balances it.
        if (!mFresh) mDecompressor->Acquire();
    }

    static void* operator new(size_t size);
    static void operator delete(void* pointer);

    void Poll() override {}
    bool CanStart() override {
        // Only a fresh task asks whether the decompressor is in use: a continuation holds it
        // already and would be waiting for itself.
        if (mFresh && mDecompressor->IsInUse()) return false;
        mOutput = mDriver->FindFreeDecompressBuffer();
        return mOutput != nullptr;
    }
    void Start() override {
        mOutput->Acquire();
        if (mFresh) {
            mDecompressor->Acquire();
            // The reset has to come before the chunk is fed. If it fails nothing is inflated, and
            // the task keeps its input, output and decompressor until Finish.
            if (mReset && !mDriver->ResetDecompressor()) {
                mState = BaseTaskState::Failed;
                return;
            }
            mOutcome = mDriver->Decompress(mInput->GetData(), mInputLength, mOutput->GetData(), mOutput->GetSize());
        } else {
            mOutcome = mDriver->ContinueDecompression(mOutput->GetData(), mOutput->GetSize());
        }
        mState = mOutcome.failed ? BaseTaskState::Failed : BaseTaskState::Done;
    }
    void Finish() override {
        mDecompressor->Release();
        mOutput->Release();
        mInput->Release();
    }
    TaskResource* GetInputBuffer() override { return mInput; }
    TaskResource* GetOutputBuffer() override { return mOutput; }
    bool IsInputConsumed() const override { return mOutcome.inputConsumed; }
    bool IsStreamEnd() const override { return mOutcome.streamEnded; }
    uint32_t GetResultLength() const override { return mOutcome.produced; }

private:
    uint32_t mInputLength;
    TaskResource* mDecompressor;
    TaskResource* mInput;
    TaskResource* mOutput = nullptr;  // chosen when it can start
    bool mFresh;
    bool mReset;
    InflateOutcome mOutcome;
};

// Constant initialization makes the pools ready before the constructor of any static object can
// ask for a task. The task classes are final, so the size passed to operator new is the chunk size
// given here.
constinit ChunkPool gReadIntoBufferTasks{sizeof(BaseReadIntoBufferTask), kReadIntoBufferTaskSlots};
constinit ChunkPool gReadWithoutBufferTasks{sizeof(BaseReadWithoutBufferTask), kReadWithoutBufferTaskSlots};
constinit ChunkPool gDecompressionTasks{sizeof(BaseDecompressionTask), kDecompressionTaskSlots};

void* BaseReadIntoBufferTask::operator new(size_t size) {
    return gReadIntoBufferTasks.AllocOrHeap(size);
}
void BaseReadIntoBufferTask::operator delete(void* pointer) {
    gReadIntoBufferTasks.FreeOrHeap(pointer);
}
void* BaseReadWithoutBufferTask::operator new(size_t size) {
    return gReadWithoutBufferTasks.AllocOrHeap(size);
}
void BaseReadWithoutBufferTask::operator delete(void* pointer) {
    gReadWithoutBufferTasks.FreeOrHeap(pointer);
}
void* BaseDecompressionTask::operator new(size_t size) {
    return gDecompressionTasks.AllocOrHeap(size);
}
void BaseDecompressionTask::operator delete(void* pointer) {
    gDecompressionTasks.FreeOrHeap(pointer);
}

}  // namespace

Task* MakeReadIntoBufferTask(BaseResStreamsDriver* driver, IFile* file, uint32_t length) {
    return new BaseReadIntoBufferTask(driver, file, length);
}

Task* MakeReadWithoutBufferTask(BaseResStreamsDriver* driver, IFile* file, uint8_t* destination, uint32_t length) {
    return new BaseReadWithoutBufferTask(driver, file, destination, length);
}

Task* MakeDecompressionTask(BaseResStreamsDriver* driver, TaskResource* input, uint32_t length, bool reset) {
    return new BaseDecompressionTask(driver, input, length, true, reset);
}

// The decompressor is taken during this call, not at Start. Make the continuation before the
// previous run is finished, or a fresh task could claim the decompressor in between.
Task* MakeContinuedDecompressionTask(BaseResStreamsDriver* driver, TaskResource* input) {
    // The input it goes on with is the one the decompressor holds; its own length is never read.
    return new BaseDecompressionTask(driver, input, 0, false, false);
}

}  // namespace Kavo
