#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Writes compiled render-effect files (".vornfx") for tests, word by word at the offsets the format gives. Every
// record is written longer than the part of it that is read, its spare bytes filled with 0xEE, so a reader that
// steps through a table by anything but the record size filed in the header reads nonsense.

namespace Kavo::Testing {

struct EffectTestPass {
    std::optional<std::string> vertexShader;  // none: the pass names no vertex shader
    std::optional<std::string> pixelShader;
};

struct EffectTestTechnique {
    std::string name;
    std::vector<EffectTestPass> passes;
};

/// A written file and where its tables lie, for tests that damage it.
struct EffectTestFile {
    std::vector<uint8_t> bytes;
    size_t techniqueTable = 0;
    size_t nameTable = 0;
    size_t passTable = 0;
    size_t shaderTable = 0;
    size_t stringPool = 0;

    uint32_t Word(size_t offset) const {
        return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
               static_cast<uint32_t>(bytes[offset + 3]) << 24;
    }
    void SetWord(size_t offset, uint32_t value) {
        for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
};

class EffectFileWriter {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFF;
    // Record sizes: the read parts are 16, 12, 28 and 8 bytes.
    static constexpr size_t kTechniqueRecord = 20;
    static constexpr size_t kNameRecord = 16;
    static constexpr size_t kPassRecord = 32;
    static constexpr size_t kShaderRecord = 12;
    static constexpr size_t kHeader = 96;

    static EffectTestFile Write(const std::vector<EffectTestTechnique>& techniques) {
        // Gather the texts and the shader and pass records first: a technique's passes are consecutive.
        EffectFileWriter out;
        struct Pass {
            uint32_t vertex;
            uint32_t pixel;
        };
        struct Technique {
            uint32_t name;
            uint32_t passCount;
            uint32_t firstPass;
        };
        std::vector<Pass> passes;
        std::vector<Technique> records;
        for (const EffectTestTechnique& technique : techniques) {
            records.push_back({out.Name(technique.name), static_cast<uint32_t>(technique.passes.size()),
                               static_cast<uint32_t>(passes.size())});
            for (const EffectTestPass& pass : technique.passes) {
                passes.push_back({out.Shader(pass.vertexShader), out.Shader(pass.pixelShader)});
            }
        }

        EffectTestFile file;
        file.techniqueTable = kHeader;
        file.nameTable = file.techniqueTable + records.size() * kTechniqueRecord;
        file.passTable = file.nameTable + out.mNames.size() * kNameRecord;
        file.shaderTable = file.passTable + passes.size() * kPassRecord;
        file.stringPool = file.shaderTable + out.mShaders.size() * kShaderRecord;
        file.bytes.assign(file.stringPool, 0xEE);
        file.bytes.insert(file.bytes.end(), out.mPool.begin(), out.mPool.end());

        const char magic[] = "xfvk";
        for (size_t i = 0; i < 4; ++i) file.bytes[i] = static_cast<uint8_t>(magic[i]);
        file.SetWord(8, static_cast<uint32_t>(records.size()));
        file.SetWord(12, static_cast<uint32_t>(file.techniqueTable));
        file.SetWord(16, kTechniqueRecord);
        file.SetWord(36, static_cast<uint32_t>(file.nameTable));
        file.SetWord(40, kNameRecord);
        file.SetWord(60, static_cast<uint32_t>(file.passTable));
        file.SetWord(64, kPassRecord);
        file.SetWord(84, static_cast<uint32_t>(file.shaderTable));
        file.SetWord(88, kShaderRecord);
        file.SetWord(92, static_cast<uint32_t>(file.stringPool));
        for (size_t i = 0; i < records.size(); ++i) {
            const size_t at = file.techniqueTable + i * kTechniqueRecord;
            file.SetWord(at + 0, records[i].name);
            file.SetWord(at + 4, static_cast<uint32_t>(i));
            file.SetWord(at + 8, records[i].passCount);
            file.SetWord(at + 12, records[i].firstPass);
        }
        for (size_t i = 0; i < out.mNameOffsets.size(); ++i) {
            file.SetWord(file.nameTable + i * kNameRecord + 8, out.mNameOffsets[i]);
        }
        for (size_t i = 0; i < passes.size(); ++i) {
            file.SetWord(file.passTable + i * kPassRecord + 20, passes[i].vertex);
            file.SetWord(file.passTable + i * kPassRecord + 24, passes[i].pixel);
        }
        for (size_t i = 0; i < out.mShaders.size(); ++i) {
            file.SetWord(file.shaderTable + i * kShaderRecord + 4, out.mShaders[i]);
        }
        return file;
    }

private:
    /// A new name record for the text; answers its index.
    uint32_t Name(const std::string& text) {
        mNameOffsets.push_back(static_cast<uint32_t>(mPool.size()));
        mPool.insert(mPool.end(), text.begin(), text.end());
        mPool.push_back(0);
        mNames.push_back(text);
        return static_cast<uint32_t>(mNames.size() - 1);
    }

    /// A new shader record for the source, or kNone for none.
    uint32_t Shader(const std::optional<std::string>& source) {
        if (!source) return kNone;
        mShaders.push_back(Name(*source));
        return static_cast<uint32_t>(mShaders.size() - 1);
    }

    std::vector<std::string> mNames;
    std::vector<uint32_t> mNameOffsets;  // into the pool
    std::vector<uint32_t> mShaders;      // name index of each shader's source
    std::vector<uint8_t> mPool;
};

}  // namespace Kavo::Testing
