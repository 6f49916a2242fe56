#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kavo {

/// The bytes of a compiled render-effect file (".vornfx") and where they came from. The resource manager loads one
/// for each "RenderEffect" resource and owns it; a render device turns it into an effect of its own kind
/// (`GetRenderEffect`). Effects read the data and keep a pointer to the definition, so a definition must outlive
/// the effects made of it.
class RenderEffectDefinition {
public:
    /// Reads the ".vornfx" file of the manifest path's folder and base name, whatever extension the manifest wrote,
    /// through the application's file reading (data cache, bundle, files). False, leaving the definition as it was,
    /// when that file cannot be read.
    bool LoadFromFile(const std::string& manifestPath, const std::string& sourcePath);

    std::vector<uint8_t> mData;  // the whole file
    std::string mSrcFilePath;    // the manifest's "srcpath", may be empty
    std::string mFormat;         // the extension of the file read, lower-cased and without its dot
    std::string mFilePath;       // the file read, named by the effects' reports
};

}  // namespace Kavo
