#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The compiled render-effect file (".vornfx"), read in place. The file is a header of table offsets and record
// sizes followed by four tables (techniques, names, passes, shaders) and a pool of zero-terminated texts; every
// number is a little-endian 32-bit word. A technique lists consecutive passes, a pass names a vertex and a pixel
// shader by index (or none), a shader names its GLSL source text, and every text is reached through the name table.
//
// The reader checks the whole file before anyone uses it: every offset, count, index and text must lie inside the
// data, or the file counts as damaged and yields no technique at all. The texts it hands out point into the data,
// which must outlive the reader's result.

namespace Kavo {

/// One pass: the GLSL sources it names, each zero-terminated inside the file data; null where it names none.
struct EffectPass {
    const char* vertexSource = nullptr;
    const char* pixelSource = nullptr;
};

struct EffectTechnique {
    const char* name = nullptr;  // zero-terminated inside the file data
    uint32_t position = 0;       // the technique's own place in the technique table; its compiled state is found by it
    std::vector<EffectPass> passes;
};

class EffectFile {
public:
    enum class Status {
        Read,         // a checked file; it may hold no technique
        NotAnEffect,  // too short for the header, or the magic word does not match
        Damaged,      // something the header leads to lies outside the data
    };

    /// Reads and checks the file. Anything but Status::Read leaves no technique.
    Status Read(const uint8_t* data, size_t size);

    const std::vector<EffectTechnique>& Techniques() const { return mTechniques; }
    /// What was wrong with the last file read, for the log; empty after a good one.
    const std::string& Fault() const { return mFault; }

private:
    std::vector<EffectTechnique> mTechniques;
    std::string mFault;
};

}  // namespace Kavo
