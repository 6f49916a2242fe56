#pragma once

// Memory counted through the program's operator new. A benchmark program that links CountedMemory.cpp has the
// global operator new and delete replaced by ones that count each block's usable size, so that it can report each
// way's peak of memory taken beyond what it started with. Only what goes through operator new is counted.

#include <cstddef>

namespace BenchMemory {

/// Starts a peak: the peak becomes what is live now, which is returned as the start.
size_t StartPeak();
/// The highest count of live bytes since StartPeak, less the start it returned.
size_t PeakSince(size_t start);

}  // namespace BenchMemory
