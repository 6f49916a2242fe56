#pragma once

#include <cstdint>

/// Every allocation the benchmark program has made so far; the program's own operator new counts them.
int64_t AllocationsSoFar();
