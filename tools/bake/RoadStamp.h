#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tools/bake/Bake.h"

// An unchanged bake skips the catalogue road. The road's outputs depend only on the stage folder, the catalogue, the
// font faces it rasterises and the baker itself; the stamp keeps the digest of all of them together with what the road
// left in the resource folder (each file's path, size and time) and its report. While both still hold, the resource
// folder is what the road would write again, and only the report is taken from the stamp.

namespace bake {

/// The SHA-256 of every file below the stage folder (by path and the digest of its bytes), the catalogue, the faces
/// its fonts name and the baker's program file (by size and time, so that a rebuilt baker runs the road again). The
/// files' digests are kept in `hashes` by each file's size and time; a file whose size and time are unchanged since
/// then is not read again.
std::string RoadInputsDigest(const std::filesystem::path& stage, const std::string& catalogue,
                             const std::filesystem::path& program, const std::filesystem::path& hashes);

/// The digest of the resource folder as it stands, by each file's path, size and time, with the lists beside it.
std::string RoadOutputsDigest(const std::filesystem::path& output);

/// The report of the last road bake, if its stamp names these inputs and outputs.
std::optional<BakeReport> FindRoadStamp(const std::filesystem::path& stamp, const std::string& inputs,
                                        const std::string& outputs);

/// Keeps the stamp of a road bake that held; false when it cannot be written (the next bake then runs the road).
bool KeepRoadStamp(const std::filesystem::path& stamp, const std::string& inputs, const std::string& outputs,
                   const BakeReport& report);

}  // namespace bake
