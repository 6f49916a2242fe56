#pragma once

#include <cstdint>

#include "framework/resources/ResStreamsDriver.h"

// The base driver's tasks: reads of the bundle file and runs of the inflate stream. Each class keeps its objects in
// a fixed pool of its own, so that making a task costs no allocation; when its pool is full a task is made on the
// heap, and deleting one gives its memory back to wherever it came from.

namespace Kavo {

class BaseResStreamsDriver;

/// What a base task is doing.
enum class BaseTaskState : int32_t {
    Running = 0,
    Done = 1,
    Failed = -1,
};

/// Reads `length` bytes (at most the driver's read buffer size) into a free read buffer.
IResStreamsDriver::Task* MakeReadIntoBufferTask(BaseResStreamsDriver* driver, IFile* file, uint32_t length);
/// Reads `length` bytes straight to `destination`.
IResStreamsDriver::Task* MakeReadWithoutBufferTask(BaseResStreamsDriver* driver, IFile* file, uint8_t* destination,
                                                   uint32_t length);
/// Inflates a new chunk; `reset` begins a new zlib stream with it.
IResStreamsDriver::Task* MakeDecompressionTask(BaseResStreamsDriver* driver, IResStreamsDriver::TaskResource* input,
                                               uint32_t length, bool reset);
/// Goes on inflating the chunk the inflate stream still holds, into a new output buffer.
IResStreamsDriver::Task* MakeContinuedDecompressionTask(BaseResStreamsDriver* driver,
                                                        IResStreamsDriver::TaskResource* input);

}  // namespace Kavo
