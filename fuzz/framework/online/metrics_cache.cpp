// The telemetry cache reader over any file: it never reads past the bytes, never loops on a count the bytes cannot
// hold, and what it accepts writes back and reads again the same.

#include <cstdint>
#include <cstdlib>

#include "framework/online/MetricsManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Kavo::Buffer in;
    in.SetData(data, size);
    Kavo::MetricsCache cache;
    if (!Kavo::ReadMetricsCache(in, cache, nullptr)) {
        if (!cache.queue.empty()) abort();
        return 0;
    }
    Kavo::Buffer out;
    Kavo::WriteMetricsCache(cache, out);
    Kavo::MetricsCache again;
    if (!Kavo::ReadMetricsCache(out, again, nullptr)) abort();
    if (again.queue.size() != cache.queue.size() || again.lastVersion != cache.lastVersion) abort();
    return 0;
}
