#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/SharedImage.h"

namespace Kavo {

class IGraphicsDriver;
class Mesh;

/// Watches a mesh being loaded, drawn and destroyed, and may supply its textures. Every operation does nothing by
/// default, so a caller overrides only what it needs. The mesh does not own its listener.
class MeshListener {
public:
    /// The file's header was accepted; the pieces follow.
    virtual void MeshLoading(Mesh* mesh);
    /// One property of a piece, in file order, texture names included.
    virtual void MeshPieceProperty(Mesh* mesh, const std::string& groupName, const std::string& pieceName,
                                   const std::string& key, const std::string& value);
    /// The texture of a piece, named by the property `key` ("texture0.fileName" or "bump.fileName") with `value`
    /// as the file written in the mesh. An empty handle lets the loader load the file itself, next to the mesh.
    virtual SharedImageHandle LoadMeshPieceTexture(Mesh* mesh, const std::string& groupName,
                                                   const std::string& pieceName, const std::string& key,
                                                   const std::string& value);
    virtual void MeshDrawBegin(Mesh* mesh);
    virtual void MeshDrawEnd(Mesh* mesh);
    /// Around each piece's drawing; the device's states set here hold for the piece.
    virtual void MeshPieceDrawBegin(Mesh* mesh, const std::string& groupName, const std::string& pieceName,
                                    bool hasBump);
    virtual void MeshPieceDrawEnd(Mesh* mesh, const std::string& groupName, const std::string& pieceName);
    /// The mesh is being destroyed; its pieces still exist.
    virtual void MeshDestroyed(Mesh* mesh);

protected:
    MeshListener() = default;
    MeshListener(const MeshListener&) = default;
    MeshListener& operator=(const MeshListener&) = default;
    ~MeshListener() = default;
};

/// What every piece of a mesh has, whatever the device: the names it was filed under and its textures.
class MeshPiece {
public:
    MeshPiece() = default;
    MeshPiece(const MeshPiece&) = delete;
    MeshPiece& operator=(const MeshPiece&) = delete;
    virtual ~MeshPiece();

    std::string mGroupName;
    std::string mPieceName;
    SharedImageHandle mTexture;
    SharedImageHandle mBumpTexture;  // loaded only by a device with pixel shaders
};

/// A piece as the GL devices draw it: an indexed triangle list over its own vertex array.
class GLMeshPiece : public MeshPiece {
public:
    /// Every vertex of a mesh file takes this many bytes, whatever its format describes.
    static constexpr int32_t kVertexSize = 36;

    uint32_t mVertexFormat = 0;  // the device's vertex-format bits, as filed
    int32_t mVertexSize = 0;     // bytes; kVertexSize once loaded
    int32_t mVertexCount = 0;
    int32_t mIndexCount = 0;           // three per triangle
    std::vector<uint8_t> mVertexData;  // mVertexCount * mVertexSize bytes
    std::vector<uint16_t> mIndexData;  // mIndexCount indices, each below mVertexCount
};

/// A textured triangle model of pieces, read from a mesh file by a render device's LoadMesh and drawn by its
/// DrawMesh. The graphics driver makes, loads and deletes meshes; a mesh owns its pieces, which hold references to
/// their textures in the application's shared-image cache.
class Mesh {
public:
    /// `driver` gets the mesh's creation and destruction notices; it may be null, else it outlives the mesh.
    explicit Mesh(IGraphicsDriver* driver = nullptr);
    /// Tells the listener first, while the pieces still exist.
    virtual ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    /// Deletes every piece.
    virtual void Clear();
    virtual void SetListener(MeshListener* listener);
    MeshListener* GetListener() const { return mListener; }

    std::string mPath;                                  // the mesh file; folder of the texture names too
    int32_t mValue = 0;                                 // the creator's word; loading and drawing never read it
    std::vector<std::unique_ptr<GLMeshPiece>> mPieces;  // in file order

private:
    IGraphicsDriver* mDriver;
    MeshListener* mListener = nullptr;
};

}  // namespace Kavo
