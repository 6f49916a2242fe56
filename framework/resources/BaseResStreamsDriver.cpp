/*
 * Pools buffers, hands them to tasks and drives one shared zlib inflate stream for them. Init
 * fills the pools, and a buffer counts as free by its user count alone, so the lookups here
 * reserve nothing. A compressed stream goes through ResetDecompressor, then Decompress for each
 * chunk, then ContinueDecompression while a chunk still has input or output left. These calls only
 * record the job; RunDecompressor does the work and leaves its position in mStream for the next
 * call.
 */
#include "framework/resources/BaseResStreamsDriver.h"

#include <algorithm>

#include "framework/resources/ResStreamsTasks.h"

// The base driver's buffers, its inflate stream and the making of its tasks.

namespace Kavo {

// The count does not refuse a second user: exclusivity comes from callers testing IsInUse first.
// Each Acquire needs one matching Release, or the resource stays in use.
bool BaseTaskResource::Acquire() {
    ++mUsers;
    return true;
}

bool BaseTaskResource::Release() {
    --mUsers;
    return true;
}

// The bytes start out uninitialised, which spares clearing them, so only what a task has written
// may be read.
BaseBufferResource::BaseBufferResource(uint32_t size)
    : BaseTaskResource(Kind::Buffer), mData(std::make_unique_for_overwrite<uint8_t[]>(size)), mSize(size) {}

BaseResStreamsDriver::BaseResStreamsDriver() = default;

BaseResStreamsDriver::~BaseResStreamsDriver() {
    // zlib's state exists only once inflateInit has succeeded; a driver that never decompressed
    // has nothing to free.
    if (mStreamInitialised) inflateEnd(&mStream);
}

bool BaseResStreamsDriver::Init(KavoAppBase* app) {
    (void)app;
    // The disk resource doubles as the mark that Init has run. Without this test a second call
    // would append another set of buffers.
    if (mDiskResource != nullptr) return true;
    uint32_t reads = GetReadBufferCount();
    uint32_t decompressions = GetDecompressBufferCount();
    // With a shared pool the counts are added and every buffer gets the read size: 2 and 2 make
    // four read buffers and no decompression buffers.
    if (SharesBufferPools()) {
        reads += decompressions;
        decompressions = 0;
    }
    for (uint32_t i = 0; i < reads; ++i)
        mReadBuffers.push_back(std::make_unique<BaseBufferResource>(GetReadBufferSize()));
    for (uint32_t i = 0; i < decompressions; ++i) {
        mDecompressBuffers.push_back(std::make_unique<BaseBufferResource>(GetDecompressBufferSize()));
    }
    mDecompressResource = std::make_unique<BaseDecompressThreadResource>();
    mDiskResource = std::make_unique<BaseDiskResource>();
    mGpuResource = std::make_unique<BaseGPUResource>();
    return true;
}

// ---- Buffers -------------------------------------------------------------------------------------------------------

BaseBufferResource* BaseResStreamsDriver::FirstFree(const std::vector<std::unique_ptr<BaseBufferResource>>& buffers) {
    // The scan takes the lowest free index, so later buffers are touched only while the earlier
    // ones are held.
    const auto free =
        std::find_if(buffers.begin(), buffers.end(), [](const auto& buffer) { return !buffer->IsInUse(); });
    return free != buffers.end() ? free->get() : nullptr;
}

BaseBufferResource* BaseResStreamsDriver::FindFreeReadBuffer() {
    return FirstFree(mReadBuffers);
}

BaseBufferResource* BaseResStreamsDriver::FindFreeDecompressBuffer() {
    return SharesBufferPools() ? FirstFree(mReadBuffers) : FirstFree(mDecompressBuffers);
}

// The pool grows by one when all its buffers are held and keeps them until the driver is
// destroyed. The result is not yet acquired: a second call before Acquire returns the same buffer.
IResStreamsDriver::TaskResource* BaseResStreamsDriver::GetStagingBuffer() {
    if (BaseBufferResource* free = FirstFree(mStagingBuffers)) return free;
    mStagingBuffers.emplace_back(NewStagingBuffer());
    return mStagingBuffers.back().get();
}

// Ownership passes to the caller; GetStagingBuffer puts the pointer straight into its list of
// unique_ptr.
BaseBufferResource* BaseResStreamsDriver::NewStagingBuffer() {
    return new BaseBufferResource(GetImageUnitSize(nullptr));
}

// ---- Tasks ---------------------------------------------------------------------------------------------------------

IResStreamsDriver::Task* BaseResStreamsDriver::CreateReadIntoBufferTask(IFile* file, uint32_t length) {
    // The length is cut to what one read buffer holds: with the default 16384, a request for 40000
    // bytes becomes a task for 16384.
    return MakeReadIntoBufferTask(this, file, std::min(length, GetReadBufferSize()));
}

IResStreamsDriver::Task* BaseResStreamsDriver::CreateReadWithoutBufferTask(IFile* file, uint8_t* destination,
                                                                           uint32_t length) {
    return MakeReadWithoutBufferTask(this, file, destination, length);
}

IResStreamsDriver::Task* BaseResStreamsDriver::CreateContinuedDecompressionTask(TaskResource* input, Task* finished) {
    (void)finished;
    // The finished task is not needed, because the position in the input is kept in mStream rather
    // than in a task.
    return MakeContinuedDecompressionTask(this, input);
}

IResStreamsDriver::Task* BaseResStreamsDriver::CreateDecompressionTask(TaskResource* input, uint32_t length,
                                                                       bool reset) {
    return MakeDecompressionTask(this, input, length, reset);
}

// ---- The inflate stream --------------------------------------------------------------------------------------------

bool BaseResStreamsDriver::ResetDecompressor() {
    if (!mStreamInitialised) {
        // inflateInit reads the allocator fields and the input fields, so they must be zero
        // beforehand. The state is made once and reused for later streams.
        mStream = z_stream{};
        if (inflateInit(&mStream) != Z_OK) return false;
        mStreamInitialised = true;
    }
    // The reset itself waits for the next RunDecompressor, which carries it out before touching
    // the new input.
    mResetPending = true;
    return true;
}

// Needs an earlier successful ResetDecompressor. The input is not copied: it must stay valid and
// unchanged until an outcome reports it consumed, since continuations read on from it.
InflateOutcome BaseResStreamsDriver::Decompress(uint8_t* input, uint32_t inputLength, uint8_t* output,
                                                uint32_t outputLength) {
    mJob.input = input;
    mJob.inputLength = inputLength;
    mJob.output = output;
    mJob.outputLength = outputLength;
    mNewInput = true;
    mJob.workPending = true;
    return RunDecompressor();
}

InflateOutcome BaseResStreamsDriver::ContinueDecompression(uint8_t* output, uint32_t outputLength) {
    mJob.output = output;
    mJob.outputLength = outputLength;
    mJob.workPending = true;
    return RunDecompressor();
}

InflateOutcome BaseResStreamsDriver::RunDecompressor() {
    if (mResetPending) {
        inflateReset(&mStream);  // keeps the window it has
        mStream.next_in = nullptr;
        mStream.avail_in = 0;
        mResetPending = false;
    }
    // After a run next_in points into or just past the old chunk and is not null. Clearing it here
    // is what makes the test below load the new chunk; a continuation skips this and keeps its
    // place.
    if (mNewInput) {
        mStream.next_in = nullptr;
        mStream.avail_in = 0;
        mNewInput = false;
    }
    InflateOutcome outcome;
    // Without a job the outcome keeps its defaults: nothing produced, consumed, ended or failed.
    if (!mJob.workPending) return outcome;
    mJob.workPending = false;
    // A continuation finds the input where the last run left it.
    if (mStream.next_in == nullptr) {
        mStream.next_in = mJob.input;
        mStream.avail_in = mJob.inputLength;
    }
    mStream.next_out = mJob.output;
    mStream.avail_out = mJob.outputLength;
    const int result = inflate(&mStream, Z_SYNC_FLUSH);
    // avail_out is the space left over, so a 65536-byte output with 15536 left means 50000 bytes
    // were produced.
    outcome.produced = mJob.outputLength - mStream.avail_out;
    outcome.streamEnded = result == Z_STREAM_END;
    // A damaged stream makes no progress; it would be continued for ever.
    outcome.failed = result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR;
    // Output that a full buffer left pending stays in zlib's state and comes out at the start of the next run, so
    // a chunk whose bytes are all taken is used up; so is one that gives no more (no progress, no input left).
    outcome.inputConsumed = outcome.streamEnded || ((result == Z_OK || result == Z_BUF_ERROR) && mStream.avail_in == 0);
    return outcome;
}

}  // namespace Kavo
