// Mesh loading of the GL devices: the same for both, but that only a device with pixel shaders draws bump
// textures and so loads them. Included by the two concrete devices' .cpp files before they instantiate the
// templates; the file itself is read in MeshFile.cpp.

#include "framework/render/gles/BaseOpenGLRenderDevice.h"
#include "framework/render/gles/Mesh.h"
#include "framework/render/gles/MeshFile.h"

namespace Kavo {

template <typename Vertex, typename StateManager, typename Device>
bool BaseOpenGLRenderDevice<Vertex, StateManager, Device>::LoadMesh(Mesh* mesh) {
    if (mesh == nullptr) return false;
    const bool pixelShaders = (this->Self().GetCapabilities() & DeviceCapability::kPixelShaders) != 0;
    return LoadMeshFile(*mesh, pixelShaders);
}

}  // namespace Kavo
