/*
 * Reads a mesh file into a Mesh, field by field in file order, and reports what is wrong with it.
 * LoadMeshFile fetches the bytes and supplies the application's image cache as texture source;
 * ReadMeshFile runs a reader over them and needs no file system itself. The reader goes from
 * header to groups to pieces, and each piece takes its properties, textures, vertices and
 * triangles in that order. A false result travels straight up through every level, while the
 * reason waits in the reader's error text.
 */
#include "framework/render/gles/MeshFile.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/Paths.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/RenderDevice3D.h"
#include "framework/render/gles/Mesh.h"

namespace Kavo {

namespace {

// Property keys must match these names exactly; the same strings tell the listener which texture
// is wanted.
constexpr const char* kTextureKey = "texture0.fileName";
constexpr const char* kBumpKey = "bump.fileName";

/// A piece texture is a plain sheet: no opaque-region mesh of its own, and never cut finer than the device needs.
constexpr uint32_t kTextureFlags = ImageFlag::NoTriangleRepeat | ImageFlag::MinSubdivide;
constexpr uint32_t kBumpTextureFlags = static_cast<uint32_t>(ImageFlag::MinSubdivide);

/// Reads one mesh file. Every read first checks that the bytes are there, so a short file is a fault and never a
/// run of zeros; the first fault stops the reading and is kept.
class MeshFileReader {
public:
    // The reader keeps references only, so mesh, buffer and options must outlive it.
    MeshFileReader(Mesh& mesh, Buffer& file, const MeshFileOptions& options)
        : mMesh(mesh), mFile(file), mOptions(options) {}

    bool Read() {
        uint32_t magic = 0;
        // Fail keeps the first reason, so a file of 3 bytes is reported as ending inside the
        // header, not as a wrong magic.
        if (!ReadU32(magic, "header") || magic != kMeshFileMagic) return Fail("not a mesh file");
        int32_t version = 0;
        if (!ReadI32(version, "header")) return false;
        if (version > kMeshFileVersion)
            return Fail("version " + std::to_string(version) + " is newer than this program");
        // Newer versions were turned away above, so this tells the current version from the older
        // ones, whose piece entries carry no flag byte.
        mHasPresentFlags = version == kMeshFileVersion;

        // The old pieces go only once the header is accepted: a file of the wrong kind or version
        // leaves the mesh as it was. Later faults leave the pieces read so far.
        mMesh.Clear();
        if (MeshListener* listener = mMesh.GetListener()) listener->MeshLoading(&mMesh);
        int32_t groupCount = 0;
        if (!ReadCount(groupCount, "group count")) return false;
        for (int32_t group = 0; group < groupCount; ++group) {
            if (!ReadGroup()) return false;
        }
        return true;
    }

    const std::string& GetError() const { return mError; }

private:
    // A group leaves no object of its own; its name is copied into each of its pieces.
    bool ReadGroup() {
        std::string groupName;
        int32_t pieceCount = 0;
        if (!ReadText(groupName, "group name") || !ReadCount(pieceCount, "piece count")) return false;
        for (int32_t entry = 0; entry < pieceCount; ++entry) {
            if (mHasPresentFlags) {
                uint8_t present = 0;
                if (!ReadU8(present, "piece entry")) return false;
                // An absent entry counts towards the piece count but consists of its flag byte
                // alone, so the next read begins at the next entry.
                if (present == 0) continue;
            }
            if (!ReadPiece(groupName)) return false;
        }
        return true;
    }

    bool ReadPiece(const std::string& groupName) {
        // The piece joins the mesh before it is read, so a fault halfway leaves an incomplete
        // piece at the end of the list. The reference stays valid because the piece lives on the
        // heap.
        auto& piece = *mMesh.mPieces.emplace_back(std::make_unique<GLMeshPiece>());
        piece.mGroupName = groupName;
        if (!ReadText(piece.mPieceName, "piece name")) return false;

        std::string textureName;
        std::string bumpName;
        if (!ReadProperties(piece, textureName, bumpName)) return false;
        // A piece that names no texture is valid and stays untextured; a named texture that cannot
        // be had fails the whole mesh.
        if (!textureName.empty()) {
            if (!LoadTexture(piece, kTextureKey, textureName, piece.mTexture)) return false;
            // The image cannot be null here, since LoadTexture succeeds only when the handle holds
            // one.
            piece.mTexture.GetImage()->AddImageFlags(kTextureFlags);
        }
        // With bump textures off, the name has still been read and reported to the listener; only
        // the loading is skipped.
        if (mOptions.loadBumpTextures && !bumpName.empty()) {
            if (!LoadTexture(piece, kBumpKey, bumpName, piece.mBumpTexture)) return false;
            piece.mBumpTexture.GetImage()->AddImageFlags(kBumpTextureFlags);
        }
        return ReadVertices(piece) && ReadTriangles(piece);
    }

    /// Reports every property to the listener; of the texture names the last one filed counts.
    bool ReadProperties(GLMeshPiece& piece, std::string& textureName, std::string& bumpName) {
        int32_t propertyCount = 0;
        if (!ReadCount(propertyCount, "property count")) return false;
        MeshListener* listener = mMesh.GetListener();
        for (int32_t property = 0; property < propertyCount; ++property) {
            std::string key;
            std::string value;
            if (!ReadText(key, "property key") || !ReadText(value, "property value")) return false;
            // The listener comes before the comparisons below, which move the value away.
            if (listener != nullptr)
                listener->MeshPieceProperty(&mMesh, piece.mGroupName, piece.mPieceName, key, value);
            if (key == kTextureKey)
                textureName = std::move(value);
            else if (key == kBumpKey)
                bumpName = std::move(value);
        }
        return true;
    }

    /// The listener's image when it supplies one, else the image of the name next to the mesh file.
    bool LoadTexture(GLMeshPiece& piece, const char* key, const std::string& name, SharedImageHandle& texture) {
        texture.Release();
        if (MeshListener* listener = mMesh.GetListener()) {
            texture = listener->LoadMeshPieceTexture(&mMesh, piece.mGroupName, piece.mPieceName, key, name);
        }
        // Without a texture source in the options, only the listener can supply the image.
        if (texture.GetImage() == nullptr && mOptions.textures) {
            texture = mOptions.textures(ResolveRelativePath(name, GetFileDir(mMesh.mPath)));
        }
        if (texture.GetImage() == nullptr)
            return Fail("texture " + name + " of piece " + piece.mPieceName + " is missing");
        return true;
    }

    bool ReadVertices(GLMeshPiece& piece) {
        // This field is read just to step over it; its value is not used.
        int16_t unused = 0;
        if (!ReadI16(unused, "piece record") || !ReadU32(piece.mVertexFormat, "vertex format")) return false;
        // GL reads as much of each vertex as its arrays take, which may be more than the format's own size.
        const uint32_t format = piece.mVertexFormat;
        // The larger of the two sizes must fit in the 36 bytes of a filed vertex, or drawing the
        // last vertex would read past the end of the vertex data.
        if (std::max(VertexFormat::VertexSize(format), VertexFormat::ArrayReadSize(format)) >
            GLMeshPiece::kVertexSize) {
            return Fail("vertex format of piece " + piece.mPieceName + " is larger than a filed vertex");
        }
        if (!ReadCount(piece.mVertexCount, "vertex count")) return false;
        piece.mVertexSize = GLMeshPiece::kVertexSize;
        // The stride is fixed whatever the format: 100 vertices take 3600 bytes. The check for
        // those bytes comes before the resize, so a short file causes no large allocation.
        const size_t bytes = size_t(piece.mVertexCount) * GLMeshPiece::kVertexSize;
        if (!Need(bytes, "vertices")) return false;
        piece.mVertexData.resize(bytes);
        mFile.ReadBytes(piece.mVertexData.data(), bytes);
        return true;
    }

    bool ReadTriangles(GLMeshPiece& piece) {
        int32_t triangleCount = 0;
        if (!ReadCount(triangleCount, "triangle count")) return false;
        // The count is at most 32767, so three times it is at most 98301 and fits.
        piece.mIndexCount = 3 * triangleCount;
        if (!Need(size_t(piece.mIndexCount) * sizeof(uint16_t), "indices")) return false;
        piece.mIndexData.resize(size_t(piece.mIndexCount));
        for (uint16_t& index : piece.mIndexData) {
            // The signed value is taken as unsigned, so a filed -1 becomes 65535. A vertex count
            // never exceeds 32767, so such an index is refused by the next line.
            index = static_cast<uint16_t>(mFile.ReadShort());
            if (index >= piece.mVertexCount) return Fail("piece " + piece.mPieceName + " indexes past its vertices");
        }
        return true;
    }

    // ---- Checked fields ---------------------------------------------------------------------------------------

    bool Need(size_t bytes, const char* what) {
        // Only compares, consuming nothing; the reads that follow rely on it having succeeded.
        if (size_t(mFile.GetBytesLeft()) >= bytes) return true;
        return Fail(std::string("the file ends inside the ") + what);
    }
    bool ReadU8(uint8_t& value, const char* what) {
        if (!Need(1, what)) return false;
        value = mFile.ReadByte();
        return true;
    }
    bool ReadI16(int16_t& value, const char* what) {
        if (!Need(2, what)) return false;
        value = mFile.ReadShort();
        return true;
    }
    bool ReadI32(int32_t& value, const char* what) {
        if (!Need(4, what)) return false;
        value = mFile.ReadLong();
        return true;
    }
    bool ReadU32(uint32_t& value, const char* what) {
        // Goes through the signed read and keeps the bit pattern; on failure the caller's value
        // stays untouched.
        int32_t word = 0;
        if (!ReadI32(word, what)) return false;
        value = static_cast<uint32_t>(word);
        return true;
    }
    /// A signed 16-bit count, which must not be negative.
    bool ReadCount(int32_t& count, const char* what) {
        // Sixteen signed bits cap every count in the file at 32767, which keeps the size
        // calculations built on it small.
        int16_t value = 0;
        if (!ReadI16(value, what)) return false;
        if (value < 0) return Fail(std::string("negative ") + what);
        count = value;
        return true;
    }
    /// A length of 0 or less is the empty string.
    bool ReadText(std::string& text, const char* what) {
        int16_t length = 0;
        if (!ReadI16(length, what)) return false;
        text.clear();
        // Unlike a count, a negative length is no fault here, and no bytes are read for it.
        if (length <= 0) return true;
        if (!Need(size_t(length), what)) return false;
        text.resize(size_t(length));
        mFile.ReadBytes(text.data(), text.size());
        return true;
    }

    bool Fail(std::string reason) {
        // Later reasons are dropped, as they would only follow from the first. The constant false
        // lets a caller report and leave in one statement.
        if (mError.empty()) mError = std::move(reason);
        return false;
    }

    Mesh& mMesh;
    Buffer& mFile;
    const MeshFileOptions& mOptions;
    bool mHasPresentFlags = false;
    std::string mError;
};

/// Content errors are loud, but a mesh asked for every frame says so once.
void ReportMeshFault(const std::string& path, const std::string& fault) {
    // The lock lets several threads report at once. Paths are remembered for the life of the
    // process, so a different fault in the same file later on is not printed either.
    static std::mutex lock;
    static std::set<std::string> reported;
    std::scoped_lock guard(lock);
    if (!reported.insert(path).second) return;
    std::fprintf(stderr, "Mesh %s: %s\n", path.c_str(), fault.c_str());
}

}  // namespace

// The error text is written only on failure, and may be null if the caller does not want it. After
// a failure the mesh may hold some of the file's pieces, so the result must be checked before it
// is used.
bool ReadMeshFile(Mesh& mesh, Buffer& file, const MeshFileOptions& options, std::string* error) {
    MeshFileReader reader(mesh, file, options);
    if (reader.Read()) return true;
    if (error != nullptr) *error = reader.GetError();
    return false;
}

// The mesh's path must be set beforehand: it names the file to read, the folder for its textures
// and the entry in the fault report.
bool LoadMeshFile(Mesh& mesh, bool loadBumpTextures) {
    Buffer file;
    // An unreadable file returns before the reader starts, so the mesh keeps its present pieces
    // and its listener hears nothing.
    if (!gAppBase->ReadBufferFromFile(mesh.mPath, &file)) {
        ReportMeshFault(mesh.mPath, "the file cannot be read");
        return false;
    }
    MeshFileOptions options;
    options.loadBumpTextures = loadBumpTextures;
    options.textures = [](const std::string& path) {
        return gAppBase->GetSharedImage(path, "", nullptr, /*skipFlag128=*/true, /*createEmpty=*/false);
    };
    std::string error;
    if (ReadMeshFile(mesh, file, options, &error)) return true;
    ReportMeshFault(mesh.mPath, error);
    return false;
}

}  // namespace Kavo
