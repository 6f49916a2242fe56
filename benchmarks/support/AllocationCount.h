#pragma once

// Allocations counted through the program's operator new. A benchmark program that links AllocationCount.cpp has
// the global operator new and delete replaced by ones that count each allocation, so that a frame or tick that
// allocates shows.

#include <cstdint>

/// Every allocation the benchmark program has made so far.
int64_t AllocationsSoFar();
