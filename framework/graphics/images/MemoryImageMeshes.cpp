#include "framework/app/AppDrivers.h"
#include "framework/app/KavoAppBase.h"
#include "framework/graphics/images/AlphaMeshBuilder.h"
#include "framework/graphics/images/MemoryImage.h"

namespace Kavo {

namespace {

constexpr int kRenderModeNoMeshes = 0x10;  // graphics-driver render-mode bit: the renderer takes no alpha meshes
// Images drawn by the 3D device itself, and those their owner marked, get no mesh.
constexpr uint32_t kNoMeshImageFlags = ImageFlag::RenderTarget | ImageFlag::NoTriangleRepeat;
// Below this width or height a mesh saves too little to be worth building.
constexpr int32_t kLeastMeshedSize = 32;

}  // namespace

bool MemoryImage::BuildMeshes(bool force) {
    if (mApp != nullptr && mApp->mGraphicsDriver != nullptr &&
        (mApp->mGraphicsDriver->GetRenderModeFlags() & kRenderModeNoMeshes) != 0) {
        return false;
    }
    // An image without transparent pixels has nothing for the visible mesh to leave out.
    const bool visible = !(mHasAlpha || mHasTransparency) || BuildMesh(mVisibleMeshes, MeshKind::Visible, force);
    const bool additive = BuildMesh(mAdditiveMeshes, MeshKind::Additive, force);
    return visible && additive;
}

bool MemoryImage::BuildMesh(std::vector<AlphaMesh>& meshes, MeshKind kind, bool force) {
    if (!meshes.empty() && !force) return true;
    if (HasImageFlag(kNoMeshImageFlags)) return true;
    meshes.clear();
    if (GetWidth() < kLeastMeshedSize || GetHeight() < kLeastMeshedSize) return true;

    MemoryImage* const holder = mAtlasImage != nullptr ? mAtlasImage->AsMemoryImage() : this;
    if (holder == nullptr) return false;
    holder->AccessBits();
    if (holder->mBits == nullptr) return false;

    meshes.emplace_back();
    if (!AlphaMeshBuilder::Build(&meshes.back(), *this, kMeshGridCells, kMeshGridCells, kind)) meshes.pop_back();
    return true;
}

}  // namespace Kavo
