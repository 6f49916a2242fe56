#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/resources/ResStreamsDriver.h"

// Writing "main.rsb" from a plan of its groups, composites and compiled records. The layout is the reader's
// (framework/resources/BundleLayout.h); what is left to the writer: the header holds every table, record, the
// definition and record areas and the string pool, padded to at least the first read's size; each group has one
// pool with one slot of its resident length; group data start at 16-byte boundaries after the header.

namespace bake {

struct PackedFile {
    std::string key;  // the stored name: upper-case, '\\' separators
    std::vector<uint8_t> bytes;
};

struct StreamImage {
    std::string key;  // the image's path and ".ptx", stored form
    Kavo::BundleImage record;
    std::vector<uint8_t> pixels;  // packed, padded to the stream's alignment
};

struct GroupPlan {
    std::string name;
    bool compressed = true;
    std::vector<PackedFile> files;
    std::vector<StreamImage> images;
};

/// The image block of a compiled image record.
struct ImageBlockPlan {
    uint16_t flags = 0;
    int16_t x = 0, y = 0;
    int16_t atlasX = 0, atlasY = 0, atlasW = 0, atlasH = 0;
    int16_t rows = 1, cols = 1;
    std::string parent;
};

struct RecordPlan {
    int16_t kind = 0;
    std::string id;
    std::string path;
    std::vector<std::pair<std::string, std::optional<std::string>>> pairs;  // no value: the attribute is bare
    std::optional<ImageBlockPlan> block;                                    // images only
};

struct MemberPlan {
    uint32_t group = 0;  // index into the plan's groups
    int32_t artRes = 0;
    int32_t locale = 0;
    std::vector<uint32_t> records;  // indices into the plan's records
};

struct CompositePlan {
    std::string name;
    std::vector<MemberPlan> members;
};

struct BundlePlan {
    std::vector<GroupPlan> groups;
    std::vector<CompositePlan> composites;
    std::vector<RecordPlan> records;
};

/// The bundle's bytes; none (with the reason in `error`) when the plan does not fit the format.
std::optional<std::vector<uint8_t>> WriteBundle(const BundlePlan& plan, std::string* error);

}  // namespace bake
