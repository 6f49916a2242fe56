/*
 * Reads and writes whole files for the bake's stages, keeps their outputs in a digest-checked
 * cache and spreads indexed work over threads. A cache entry is the output followed by the hex
 * digest of its bytes: Keep appends that tail and Find checks and strips it, so the two must
 * change together. WriteIfChanged compares before it replaces, and unsynced bytes go to a
 * temporary that is renamed into place.
 */
#include "tools/bake/StageSupport.h"

#include <atomic>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "framework/foundation/Digest.h"
#include "framework/foundation/FileDriver.h"

namespace bake {

namespace fs = std::filesystem;

namespace {

/// The file whole in one read: an unchanged bake reads every staged and cached file, so byte-wise reading shows.
template <typename Bytes>
Bytes ReadWhole(const fs::path& path) {
    Bytes bytes;
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return bytes;
    // Opened at its end, the file gives its size as the read position. A missing or empty file
    // comes back as no bytes, so a caller that must tell them apart has to ask first.
    const std::streamoff size = file.tellg();
    if (size <= 0) return bytes;
    bytes.resize(static_cast<size_t>(size));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), size);
    // A file that shrank after it was sized yields fewer bytes; cutting to the count read keeps
    // zero padding out of the result.
    bytes.resize(static_cast<size_t>(file.gcount()));
    return bytes;
}

/// A temporary beside the target, renamed over it; not synced.
bool ReplaceUnsynced(const fs::path& path, const void* bytes, size_t length) {
    static std::atomic<uint64_t> counter{0};
    // Process id and counter keep the temporaries of parallel workers and parallel bakes apart.
    // Staying in the target's folder lets the rename work without crossing file systems.
    const fs::path temporary = path.string() + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++counter);
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        // The flush makes a full disk show up here, before the rename could put a short file in
        // the target's place.
        if (!file.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(length)) || !file.flush()) {
            file.close();
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) fs::remove(temporary, error);
    return !error;
}

}  // namespace

std::string ReadTextFile(const fs::path& path) {
    return ReadWhole<std::string>(path);
}

std::vector<uint8_t> ReadBinaryFile(const fs::path& path) {
    return ReadWhole<std::vector<uint8_t>>(path);
}

std::string SizeAndTime(const fs::path& path, char separator) {
    std::error_code fault;
    const auto size = fs::file_size(path, fault);
    if (fault) return "-";
    const auto time = fs::last_write_time(path, fault);
    if (fault) return "-";
    return std::to_string(size) + separator + std::to_string(time.time_since_epoch().count());
}

bool WriteIfChanged(const fs::path& path, const void* bytes, size_t length, FileSync sync) {
    std::error_code ignored;
    // Sizes are compared first, so a file of another length is replaced without being read.
    if (fs::is_regular_file(path, ignored) && fs::file_size(path, ignored) == length) {
        const std::vector<uint8_t> old = ReadBinaryFile(path);
        if (old.size() == length && std::equal(old.begin(), old.end(), static_cast<const uint8_t*>(bytes))) return true;
    }
    fs::create_directories(path.parent_path(), ignored);
    if (sync == FileSync::Unsynced) return ReplaceUnsynced(path, bytes, length);
    return Kavo::ReplaceFile(path.string(), bytes, length);
}

std::string DigestOf(const std::vector<std::string_view>& parts) {
    Sha256Digest digest;
    for (const std::string_view part : parts) {
        const uint64_t length = part.size();
        // With the length first, {"ab", "c"} and {"a", "bc"} hash different bytes.
        digest.Update(&length, sizeof length);
        digest.Update(part.data(), part.size());
    }
    uint8_t bytes[Sha256Digest::kDigestSize];
    digest.Final(bytes);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (const uint8_t b : bytes) {
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return hex;
}

std::optional<std::vector<uint8_t>> BakeCache::Find(const std::string& digest) const {
    const fs::path path = mFolder / digest.substr(0, 2) / digest;
    std::error_code ignored;
    if (!fs::is_regular_file(path, ignored)) return std::nullopt;
    // Each entry ends with the digest of its bytes, so a torn or damaged entry is never taken.
    std::vector<uint8_t> bytes = ReadBinaryFile(path);
    // 64 is the length of the hex text DigestOf returns. An entry of exactly 64 bytes can still be
    // a hit, one whose output is empty.
    if (bytes.size() < 64) return std::nullopt;
    const std::string tail(bytes.end() - 64, bytes.end());
    bytes.resize(bytes.size() - 64);
    if (DigestOf({std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())}) != tail)
        return std::nullopt;
    return bytes;
}

void BakeCache::Keep(const std::string& digest, const std::vector<uint8_t>& bytes) const {
    std::vector<uint8_t> entry = bytes;
    const std::string tail = DigestOf({std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())});
    entry.insert(entry.end(), tail.begin(), tail.end());
    const fs::path path = mFolder / digest.substr(0, 2) / digest;
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    // A cache that cannot be written only costs time, and a torn entry fails its digest: no sync is needed.
    ReplaceUnsynced(path, entry.data(), entry.size());
}

void ParallelFor(size_t count, unsigned jobs, const std::function<void(size_t)>& work) {
    // Zero jobs count as one, and there are no more threads than items: 8 jobs for 3 items start
    // 3.
    const size_t threads = std::min<size_t>(std::max(1u, jobs), count);
    if (threads <= 1) {
        for (size_t i = 0; i < count; ++i) work(i);
        return;
    }
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (size_t t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            // The atomic step hands each index to one worker, so a slow item holds up only its own
            // thread. An exception leaving `work` here would end the program.
            for (size_t i = next++; i < count; i = next++) work(i);
        });
    }
    for (std::thread& worker : workers) worker.join();
}

}  // namespace bake
