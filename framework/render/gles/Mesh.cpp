/*
 * Holds the lifetime of a mesh and the empty defaults of its listener; the driver hears of a mesh
 * when it is made and again after its pieces are gone.
 */
#include "framework/render/gles/Mesh.h"

#include "framework/app/AppDrivers.h"

namespace Kavo {

// A listener watches only what it overrides.
void MeshListener::MeshLoading(Mesh*) {}
void MeshListener::MeshPieceProperty(Mesh*, const std::string&, const std::string&, const std::string&,
                                     const std::string&) {}
SharedImageHandle MeshListener::LoadMeshPieceTexture(Mesh*, const std::string&, const std::string&, const std::string&,
                                                     const std::string&) {
    // The empty handle sends the loader on to its own texture lookup.
    return {};
}
void MeshListener::MeshDrawBegin(Mesh*) {}
void MeshListener::MeshDrawEnd(Mesh*) {}
void MeshListener::MeshPieceDrawBegin(Mesh*, const std::string&, const std::string&, bool) {}
void MeshListener::MeshPieceDrawEnd(Mesh*, const std::string&, const std::string&) {}
void MeshListener::MeshDestroyed(Mesh*) {}

MeshPiece::~MeshPiece() = default;

Mesh::Mesh(IGraphicsDriver* driver) : mDriver(driver) {
    if (mDriver != nullptr) mDriver->OnMeshCreated(this);
}

Mesh::~Mesh() {
    if (mListener != nullptr) mListener->MeshDestroyed(this);
    // The order is fixed: the listener may still look at the pieces, and the driver is told once
    // they are deleted.
    Mesh::Clear();
    if (mDriver != nullptr) mDriver->OnMeshDeleted(this);
}

void Mesh::Clear() {
    mPieces.clear();
}

void Mesh::SetListener(MeshListener* listener) {
    // The destructor calls this pointer, so a listener that dies before the mesh must first be
    // replaced by null.
    mListener = listener;
}

}  // namespace Kavo
