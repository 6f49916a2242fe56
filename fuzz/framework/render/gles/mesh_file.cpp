// The mesh reader over any bytes: it never reads past the file, never allocates more than the file can fill, and a
// mesh it accepts holds only pieces that can be drawn as they are, every index within its vertices.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/foundation/Buffer.h"
#include "framework/foundation/Paths.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/RenderDevice3D.h"
#include "framework/render/gles/Mesh.h"
#include "framework/render/gles/MeshFile.h"

namespace {

/// Hands out one image for every texture name but those that start with 'x', which no one can supply.
Kavo::SharedImageHandle Texture(const std::string& path) {
    static Kavo::Image image;
    Kavo::SharedImageHandle handle;
    if (Kavo::GetFileName(path).rfind('x', 0) != 0) handle.SetImage(&image);
    return handle;
}

void CheckPieces(const Kavo::Mesh& mesh) {
    for (const auto& piece : mesh.mPieces) {
        if (piece->mVertexSize != Kavo::GLMeshPiece::kVertexSize) abort();
        if (Kavo::VertexFormat::VertexSize(piece->mVertexFormat) > piece->mVertexSize) abort();
        if (Kavo::VertexFormat::ArrayReadSize(piece->mVertexFormat) > piece->mVertexSize) abort();
        if (piece->mVertexData.size() != size_t(piece->mVertexCount) * size_t(piece->mVertexSize)) abort();
        if (piece->mIndexData.size() != size_t(piece->mIndexCount)) abort();
        for (uint16_t index : piece->mIndexData) {
            if (index >= piece->mVertexCount) abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool bumps : {false, true}) {
        Kavo::Buffer file;
        file.SetData(data, size);
        Kavo::Mesh mesh;
        mesh.mPath = "meshes/fuzz.mesh";
        Kavo::MeshFileOptions options;
        options.loadBumpTextures = bumps;
        options.textures = Texture;
        std::string error;
        if (Kavo::ReadMeshFile(mesh, file, options, &error)) {
            if (!error.empty()) abort();
            CheckPieces(mesh);
        } else if (error.empty()) {
            abort();  // every failure says why
        }
    }
    return 0;
}
