/*
 * Turns the telemetry cache into bytes and back: magic word, version, sampling value, last app
 * version, throttle document, then a counted run of events. Writer and reader pass through the
 * fields in the same order, so a change to one needs the other and a higher version number. A read
 * either fills the whole cache or leaves it at its defaults with a reason.
 */
#include <cmath>

#include "framework/online/MetricsManager.h"

namespace Kavo {

namespace {

/// The fewest bytes one queued event takes in the file: its reserved word and the smallest document form.
constexpr int32_t kMinPayloadBytes = 8;
constexpr uint32_t kFirstVersionWithText = 2;

bool Fail(std::string* why, const char* reason) {
    if (why != nullptr) *why = reason;
    return false;
}

}  // namespace

void WriteMetricsCache(const MetricsCache& cache, Buffer& out) {
    out.WriteInt32(int32_t(MetricsCache::kMagic));
    out.WriteInt32(int32_t(MetricsCache::kVersion));
    out.WriteDouble(cache.sampling);
    out.WriteString(cache.lastVersion);
    JsonDocument throttles = cache.throttles;
    throttles.SaveToBuffer(out);
    out.WriteInt32(int32_t(cache.queue.size()));
    for (const auto& payload : cache.queue) {
        out.WriteInt32(0);
        JsonDocument copy = payload->document;
        copy.SaveToBuffer(out);
    }
}

/// The fields in order; false at the first that is wrong.
static bool ReadFields(Buffer& in, MetricsCache& cache, std::string* why) {
    in.SeekFront();
    if (in.GetBytesLeft() < 8 || uint32_t(in.ReadInt32()) != MetricsCache::kMagic) return Fail(why, "not a cache file");
    cache.version = uint32_t(in.ReadInt32());
    if (cache.version == 0 || cache.version > MetricsCache::kVersion) return Fail(why, "unknown version");
    if (in.GetBytesLeft() < 8) return Fail(why, "cut short");
    cache.sampling = in.ReadDouble();
    if (!std::isfinite(cache.sampling) || cache.sampling < 0 || cache.sampling > 1) return Fail(why, "bad sampling");
    if (cache.version < kFirstVersionWithText) {
        if (in.GetBytesLeft() < 4) return Fail(why, "cut short");
        in.ReadInt32();
        // Not empty, so the next recorded launch counts as an upgrade rather than an install,
        // unless the client version is itself "0".
        cache.lastVersion = "0";
    } else {
        if (in.GetBytesLeft() < 2) return Fail(why, "cut short");
        // The cast keeps long texts right: a length of 40000 read as a signed 16-bit number would
        // be -25536.
        const auto length = uint16_t(in.ReadInt16());
        if (in.GetBytesLeft() < length) return Fail(why, "cut short");
        cache.lastVersion.resize(length);
        in.ReadBytes(cache.lastVersion.data(), length);
    }
    if (!cache.throttles.LoadFromBuffer(in)) return Fail(why, "bad throttle document");
    if (in.GetBytesLeft() < 4) return Fail(why, "cut short");
    const auto count = uint32_t(in.ReadInt32());
    // Bounds the loop before any event is made. With 20 bytes left a count of 3 fails, as it needs
    // at least 24. The product is taken in 64 bits because a large count times 8 would wrap in 32.
    if (uint64_t(count) * kMinPayloadBytes > uint64_t(in.GetBytesLeft())) return Fail(why, "count past the end");
    for (uint32_t i = 0; i < count; ++i) {
        if (in.GetBytesLeft() < 4) return Fail(why, "cut short");
        auto payload = std::make_unique<MetricsPayload>();
        in.ReadInt32();  // reserved
        if (!payload->document.LoadFromBuffer(in)) return Fail(why, "bad event");
        cache.queue.push_back(std::move(payload));
    }
    return true;
}

bool ReadMetricsCache(Buffer& in, MetricsCache& cache, std::string* why) {
    // Events are appended while reading, so a cache that already held some must be emptied first.
    cache = MetricsCache{};
    if (ReadFields(in, cache, why)) return true;
    cache = MetricsCache{};  // nothing of a damaged file stays
    return false;
}

}  // namespace Kavo
