#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/foundation/SharedImage.h"

// The mesh file: a magic word and a version, then groups of named pieces, each with its properties, its vertices
// (36 bytes each, laid out as the piece's vertex-format bits say) and its triangles as 16-bit indices. Integers
// are little-endian; strings carry a signed 16-bit length.

namespace Kavo {

class Buffer;
class Mesh;

constexpr uint32_t kMeshFileMagic = 0x3DBEEF00;
/// The newest version; from this version on each piece entry starts with a present byte.
constexpr int32_t kMeshFileVersion = 2;

/// Gives the reader a texture that the mesh's listener did not supply: the image of `path`, the texture's name
/// resolved against the mesh file's folder. An empty handle fails the load.
using MeshTextureSource = std::function<SharedImageHandle(const std::string& path)>;

struct MeshFileOptions {
    bool loadBumpTextures = false;  // only a device with pixel shaders draws them
    MeshTextureSource textures;
};

/// Reads a whole mesh file into the mesh, replacing its pieces, and loads the pieces' textures. The file is
/// trusted in nothing: one that ends inside a record, a negative count, an index not below its piece's vertex
/// count, a vertex format larger than the filed vertex or a texture that cannot be had fails the read, and
/// `error` (when given) then says what was wrong. The pieces read before the fault stay in the mesh, for its owner
/// to delete with it. A wrong magic or a version above kMeshFileVersion fails before the mesh is touched.
bool ReadMeshFile(Mesh& mesh, Buffer& file, const MeshFileOptions& options, std::string* error = nullptr);

/// A render device's mesh loading: reads the file at the mesh's path through the application and takes the
/// textures the listener does not supply from the application's shared images. A failure is logged once per file.
bool LoadMeshFile(Mesh& mesh, bool loadBumpTextures);

}  // namespace Kavo
