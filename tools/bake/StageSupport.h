#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the authoring stages share: whole-file reads and writes, the output cache and the workers.

namespace bake {

/// Bumped whenever a stage would make other bytes of the same sources, so that older cache entries are not taken.
inline constexpr char kStageToolVersion[] = "fenk-bake stages 1";

std::string ReadTextFile(const std::filesystem::path& path);
std::vector<uint8_t> ReadBinaryFile(const std::filesystem::path& path);

/// A file's size and time as text, the two numbers apart by `separator`; "-" for a file that is not there. Stamps
/// that hold it are compared as text on the next bake, so its form stays as it is.
std::string SizeAndTime(const std::filesystem::path& path, char separator);

/// How a stage's file reaches the disk. Either way it is replaced whole (a temporary renamed over it); a durable
/// write is also synced, file and folder. Files the bake can make again and checks as it reads them (cache entries
/// with their digest, staged pictures compared with their cached bytes) need not wait for the disk.
enum class FileSync { Durable, Unsynced };

/// Writes the file whole unless it already holds those bytes (so an unchanged stage folder keeps its times).
bool WriteIfChanged(const std::filesystem::path& path, const void* bytes, size_t length,
                    FileSync sync = FileSync::Durable);

/// The SHA-256 of the parts, each length-prefixed so that no two part lists give the same digest, in hex.
std::string DigestOf(const std::vector<std::string_view>& parts);

/// Outputs by the digest of all they depend on, in bake/cache/. A damaged or missing entry is a miss.
class BakeCache {
public:
    explicit BakeCache(std::filesystem::path folder) : mFolder(std::move(folder)) {}

    std::optional<std::vector<uint8_t>> Find(const std::string& digest) const;
    void Keep(const std::string& digest, const std::vector<uint8_t>& bytes) const;

private:
    std::filesystem::path mFolder;
};

/// Runs work(0) ... work(count - 1) on up to `jobs` threads and returns when all are done. Each call writes only its
/// own slot, so results come out in index order whatever order the workers finish in.
void ParallelFor(size_t count, unsigned jobs, const std::function<void(size_t)>& work);

}  // namespace bake
