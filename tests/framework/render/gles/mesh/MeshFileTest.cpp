/*
 * Feeds mesh files built in memory to ReadMeshFile and checks the pieces, textures, listener
 * events and error texts that come out. The fixture's Read wraps the bytes in a Buffer and reads
 * them into one mesh shared by all reads of a test, so a later read works on what an earlier one
 * left. Images come from TestTextures, which notes each request, or from RecordingListener, which
 * can supply one itself. Most damage cases start from the valid piece made by Triangle and spoil a
 * single thing, so that the failure has one cause.
 */
#include "framework/render/gles/MeshFile.h"
#include "framework/foundation/Buffer.h"
#include "framework/graphics/Image.h"
#include "framework/render/gles/Mesh.h"
#include "tests/framework/render/gles/support/MeshFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kavo {
namespace {

using Testing::MeshFileWriter;
using Testing::MeshTestGroup;
using Testing::MeshTestPiece;
using Testing::TransformedVertex;

// Differs from kMinSubdivide by the bit 0x80; ordinary textures are expected to get both bits,
// bump textures only the low one.
constexpr uint32_t kNoTriangleRepeatAndMinSubdivide = 0x81;
constexpr uint32_t kMinSubdivide = 0x01;
constexpr uint32_t kPositionNormalColorOneSet = 0x0002 | 0x0010 | 0x0040 | 0x0100;  // 12 + 12 + 4 + 8 = 36 bytes

// Builds a valid piece with one triangle. The first two vertices hold distinct numbers, so a test
// can tell from a value which vertex and field it has read.
MeshTestPiece Triangle(const std::string& name) {
    MeshTestPiece piece;
    piece.name = name;
    piece.vertices = {TransformedVertex(1, 2, 3, 4, 0xFF112233), TransformedVertex(5, 6, 7, 8, 0),
                      TransformedVertex(0, 0, 0, 1, 0)};
    piece.vertexFormat = 0x0004 | 0x0040;  // x, y, z, w and a colour
    piece.indices = {0, 1, 2};
    return piece;
}

/// Images by path, made on first request; counts what the reader asks for.
class TestTextures {
public:
    // The returned function captures this object, so it may be called only while the object
    // exists.
    MeshTextureSource Source() {
        return [this](const std::string& path) {
            // Noted before the lookup, so requests that end without an image are listed too.
            mRequests.push_back(path);
            SharedImageHandle handle;
            // An empty handle stands for an image that cannot be supplied.
            if (path.find("missing") != std::string::npos) return handle;
            // Creates an empty slot for a new path, which the next line fills; a repeated path
            // gets the same Image again, so tests can compare pointers.
            auto& image = mImages[path];
            if (!image) image = std::make_unique<Image>();
            handle.SetImage(image.get());
            return handle;
        };
    }
    // Throws for a path that was never supplied, so calling it also checks that the reader asked
    // for exactly this path.
    Image* Get(const std::string& path) { return mImages.at(path).get(); }

    std::vector<std::string> mRequests;

private:
    std::map<std::string, std::unique_ptr<Image>> mImages;
};

/// Writes down what the reader tells it, and supplies the image named "given.png" itself.
class RecordingListener : public MeshListener {
public:
    void MeshLoading(Mesh*) override { mEvents.push_back("loading"); }
    void MeshPieceProperty(Mesh*, const std::string& groupName, const std::string& pieceName, const std::string& key,
                           const std::string& value) override {
        mEvents.push_back(groupName + "/" + pieceName + " " + key + "=" + value);
    }
    SharedImageHandle LoadMeshPieceTexture(Mesh*, const std::string& groupName, const std::string& pieceName,
                                           const std::string& key, const std::string& value) override {
        mEvents.push_back("texture " + groupName + "/" + pieceName + " " + key + "=" + value);
        SharedImageHandle handle;
        // Any other name yields an empty handle. The image belongs to the listener, which
        // therefore has to outlive the pieces that use it.
        if (value == "given.png") handle.SetImage(&mGiven);
        return handle;
    }

    std::vector<std::string> mEvents;
    Image mGiven;
};

class MeshFileRead : public ::testing::Test {
protected:
    // Options are built afresh for every call and the error text is cleared, so mError can only
    // hold the message of this read. The mesh is kept, along with its path and listener.
    bool Read(const std::string& bytes, bool loadBumps = false) {
        Buffer file;
        file.SetData(bytes.data(), bytes.size());
        MeshFileOptions options;
        options.loadBumpTextures = loadBumps;
        options.textures = textures.Source();
        mError.clear();
        return ReadMeshFile(mesh, file, options, &mError);
    }

    // The mesh goes first, while what its pieces and its listener point at still exists.
    TestTextures textures;
    RecordingListener listener;
    // Members are destroyed in reverse order of declaration, so this has to stay below the
    // textures and the listener.
    Mesh mesh;
    std::string mError;
};

TEST_F(MeshFileRead, PiecesKeepTheirNamesFormatVerticesAndIndicesInFileOrder) {
    MeshTestPiece arm = Triangle("arm");
    // Changes only the declared format; the vertices are still filed in the layout of
    // TransformedVertex.
    arm.vertexFormat = kPositionNormalColorOneSet;
    MeshTestPiece leg = Triangle("leg");
    leg.vertexFormat = 0x0002;  // 12 bytes of position, filed 36 bytes apart like every vertex
    // Two triangles, so the count of 6 expected below is in indices, not triangles.
    leg.indices = {2, 1, 0, 0, 0, 1};
    ASSERT_TRUE(Read(MeshFileWriter::Write(1, {MeshTestGroup{"body", {arm}, {}}, MeshTestGroup{"legs", {leg}, {}}})));

    ASSERT_EQ(mesh.mPieces.size(), 2u);
    const GLMeshPiece& first = *mesh.mPieces[0];
    EXPECT_EQ(first.mGroupName, "body");
    EXPECT_EQ(first.mPieceName, "arm");
    EXPECT_EQ(first.mVertexFormat, kPositionNormalColorOneSet);
    EXPECT_EQ(first.mVertexSize, 36);
    EXPECT_EQ(first.mVertexCount, 3);
    ASSERT_EQ(first.mVertexData.size(), 3u * 36u);
    float y = 0.0f;
    uint32_t color = 0;
    std::memcpy(&y, first.mVertexData.data() + 4, sizeof y);
    // Byte 16 follows x, y, z and w as filed. The declared format would put the colour at 12 + 12
    // = 24, so this also shows that the reader keeps the bytes without rearranging them.
    std::memcpy(&color, first.mVertexData.data() + 16, sizeof color);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(color, 0xFF112233u);
    // Byte 40 is the y of the second vertex: one vertex of 36 bytes, then one float.
    std::memcpy(&y, first.mVertexData.data() + 36 + 4, sizeof y);
    EXPECT_EQ(y, 6.0f);

    const GLMeshPiece& second = *mesh.mPieces[1];
    EXPECT_EQ(second.mGroupName, "legs");
    // The distance between vertices stays 36 although the format describes only 12 bytes.
    EXPECT_EQ(second.mVertexSize, 36);
    EXPECT_EQ(second.mIndexCount, 6);
    EXPECT_EQ(second.mIndexData, (std::vector<uint16_t>{2, 1, 0, 0, 0, 1}));
}

TEST_F(MeshFileRead, AVersionTwoEntryWithPresentByteZeroAddsNoPieceAndTheNextEntryFollowsTheByte) {
    MeshTestPiece absent = Triangle("absent");
    // The writer then files this entry as absent. If the reader went on to look for a body there,
    // it would take the bytes of "kept" for it.
    absent.present = false;
    ASSERT_TRUE(Read(MeshFileWriter::Write(2, {MeshTestGroup{"body", {absent, Triangle("kept")}, {}}})));
    ASSERT_EQ(mesh.mPieces.size(), 1u);
    EXPECT_EQ(mesh.mPieces[0]->mPieceName, "kept");
}

TEST_F(MeshFileRead, VersionsBelowTwoHaveNoPresentBytes) {
    // Zero and negative versions are read just like version 1. A reader that expected a present
    // byte would be off by one byte from the first piece on.
    for (int32_t version : {1, 0, -7}) {
        ASSERT_TRUE(Read(MeshFileWriter::Write(version, {MeshTestGroup{"body", {Triangle("a"), Triangle("b")}, {}}})))
            << version << ": " << mError;
        EXPECT_EQ(mesh.mPieces.size(), 2u) << version;
    }
}

TEST_F(MeshFileRead, APieceWithoutTrianglesHasNoIndices) {
    MeshTestPiece piece = Triangle("flat");
    // The vertices remain, so zero triangles is a valid count, unlike the negative one refused
    // further down.
    piece.indices.clear();
    ASSERT_TRUE(Read(MeshFileWriter::WriteOnePiece(piece)));
    EXPECT_EQ(mesh.mPieces[0]->mIndexCount, 0);
    EXPECT_TRUE(mesh.mPieces[0]->mIndexData.empty());
}

TEST_F(MeshFileRead, TheLastTextureNameWinsAndIsFoundInTheMeshFolderWithFlags0x81) {
    mesh.mPath = "meshes/hero.mesh";
    MeshTestPiece piece = Triangle("arm");
    piece.properties = {{"texture0.fileName", "old.png"}, {"shine", "2"}, {"texture0.fileName", "skin.png"}};
    ASSERT_TRUE(Read(MeshFileWriter::WriteOnePiece(piece))) << mError;
    // One request only: "old.png" is never asked for, so the texture is fetched after all the
    // properties have been read. The folder comes from mPath.
    EXPECT_EQ(textures.mRequests, std::vector<std::string>{"meshes/skin.png"});
    EXPECT_EQ(mesh.mPieces[0]->mTexture.GetImage(), textures.Get("meshes/skin.png"));
    EXPECT_EQ(textures.Get("meshes/skin.png")->GetImageFlags(), kNoTriangleRepeatAndMinSubdivide);
}

TEST_F(MeshFileRead, AListenerHearsEveryPropertyAndItsTextureStopsTheLoaderAndGetsFlags0x81) {
    mesh.SetListener(&listener);
    MeshTestPiece piece = Triangle("arm");
    piece.properties = {{"shine", "2"}, {"texture0.fileName", "given.png"}};
    ASSERT_TRUE(Read(MeshFileWriter::WriteOnePiece(piece))) << mError;
    // Each property is reported as it stands, and the listener is asked for the texture only after
    // hearing about all of them.
    EXPECT_EQ(listener.mEvents,
              (std::vector<std::string>{"loading", "body/arm shine=2", "body/arm texture0.fileName=given.png",
                                        "texture body/arm texture0.fileName=given.png"}));
    EXPECT_TRUE(textures.mRequests.empty());
    EXPECT_EQ(mesh.mPieces[0]->mTexture.GetImage(), &listener.mGiven);
    // The reader sets the flags on the listener's image as well, not just on those from the
    // texture source.
    EXPECT_EQ(listener.mGiven.GetImageFlags(), kNoTriangleRepeatAndMinSubdivide);
}

TEST_F(MeshFileRead, ABumpTextureLoadsOnlyForADeviceWithPixelShaders) {
    MeshTestPiece piece = Triangle("arm");
    piece.properties = {{"bump.fileName", "bumps.png"}};
    const std::string file = MeshFileWriter::WriteOnePiece(piece);

    // With bump textures off the property is passed over: no request, no image and no failure.
    ASSERT_TRUE(Read(file, /*loadBumps=*/false));
    EXPECT_EQ(mesh.mPieces[0]->mBumpTexture.GetImage(), nullptr);
    EXPECT_TRUE(textures.mRequests.empty());

    ASSERT_TRUE(Read(file, /*loadBumps=*/true));
    ASSERT_EQ(mesh.mPieces.size(), 1u);  // loading again replaced the pieces
    // The mesh has no path in this test, so the name is requested as it is, without a folder.
    EXPECT_EQ(mesh.mPieces[0]->mBumpTexture.GetImage(), textures.Get("bumps.png"));
    EXPECT_EQ(textures.Get("bumps.png")->GetImageFlags(), kMinSubdivide);
}

TEST_F(MeshFileRead, ATextureNoOneCanSupplyFailsTheLoadAndKeepsThePiecesSoFar) {
    MeshTestPiece piece = Triangle("arm");
    piece.properties = {{"texture0.fileName", "missing.png"}};
    EXPECT_FALSE(Read(MeshFileWriter::Write(1, {MeshTestGroup{"body", {Triangle("first"), piece}, {}}})));
    EXPECT_NE(mError.find("missing.png"), std::string::npos) << mError;
    // The failing piece is already in the list when its texture is looked up, so it counts beside
    // "first".
    EXPECT_EQ(mesh.mPieces.size(), 2u);

    piece.properties = {{"bump.fileName", "missing.png"}};
    // Needs loadBumps, since otherwise the bump name would be ignored and the load would succeed.
    EXPECT_FALSE(Read(MeshFileWriter::WriteOnePiece(piece), /*loadBumps=*/true));
}

TEST_F(MeshFileRead, EveryCutOfAGoodFileFails) {
    MeshTestPiece piece = Triangle("arm");
    piece.properties = {{"texture0.fileName", "skin.png"}};
    MeshTestPiece absent = Triangle("absent");
    absent.present = false;
    // An absent entry and a texture property are included so that the cuts also fall within a
    // present byte and the property strings.
    const std::string file = MeshFileWriter::Write(2, {MeshTestGroup{"body", {absent, piece}, {}}});
    // Shows first that the whole file loads, so each failure below is due to the cut.
    ASSERT_TRUE(Read(file));
    // Runs from the empty file to one byte short of the full length.
    for (size_t length = 0; length < file.size(); ++length) {
        EXPECT_FALSE(Read(file.substr(0, length))) << "cut at " << length << " of " << file.size();
    }
}

TEST_F(MeshFileRead, ADamagedFileFailsWithItsReason) {
    struct Case {
        const char* what;
        std::string file;
        const char* reason;
    };
    // Takes a valid piece, lets the given lambda spoil it and files it; the parameter is auto
    // because every lambda has a type of its own.
    const auto withPiece = [](auto change) {
        MeshTestPiece piece = Triangle("arm");
        change(piece);
        return MeshFileWriter::WriteOnePiece(piece);
    };
    // The last member replaces the piece count that would otherwise follow from the empty list.
    MeshTestGroup negativePieces{"body", {}, int16_t{-1}};
    // Each reason is only a part of the expected message, so the rest of the wording may change
    // freely.
    const Case cases[] = {
        {"wrong magic", MeshFileWriter::Write(1, {}, std::nullopt, 0x3DBEEF01), "not a mesh file"},
        {"negative group count", MeshFileWriter::Write(1, {}, int16_t{-2}), "negative group count"},
        {"negative piece count", MeshFileWriter::Write(1, {negativePieces}), "negative piece count"},
        {"negative property count", withPiece([](MeshTestPiece& p) { p.propertyCount = -1; }),
         "negative property count"},
        {"negative vertex count", withPiece([](MeshTestPiece& p) { p.vertexCount = -3; }), "negative vertex count"},
        {"negative triangle count", withPiece([](MeshTestPiece& p) { p.triangleCount = -1; }),
         "negative triangle count"},
        {"index equal to the vertex count", withPiece([](MeshTestPiece& p) {
             // Equal to the vertex count and so the smallest index that must be refused.
             p.indices = {0, 1, 3};
         }),
         "indexes past its vertices"},
        {"more vertices than filed", withPiece([](MeshTestPiece& p) { p.vertexCount = 4; }), "ends inside"},
        // 16 + 12 + 4 + two sets of two floats: 48 bytes in a 36-byte vertex
        {"vertex format of 48 bytes",
         withPiece([](MeshTestPiece& p) { p.vertexFormat = 0x0004 | 0x0010 | 0x0040 | 0x0200; }),
         "larger than a filed vertex"},
        // 12 + 12 + 4 + 4 + one set of one float: 36 bytes, but GL reads two floats of the set, 4 past the vertex
        {"texture set read past the vertex",
         withPiece([](MeshTestPiece& p) { p.vertexFormat = 0x0002 | 0x0010 | 0x0040 | 0x0080 | 0x0100 | 0x30000; }),
         "larger than a filed vertex"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Read(c.file)) << c.what;
        // Checking the text as well makes sure the file fails for the intended reason and not at
        // some other point.
        EXPECT_NE(mError.find(c.reason), std::string::npos) << c.what << ": " << mError;
    }
}

TEST_F(MeshFileRead, ANewerVersionFailsBeforeTheMeshIsTouched) {
    ASSERT_TRUE(Read(MeshFileWriter::WriteOnePiece(Triangle("kept"))));
    // Attached only after the good read, so an event recorded below could come only from the
    // refused one.
    mesh.SetListener(&listener);
    // Version 3 is one above the highest version read in these tests.
    EXPECT_FALSE(Read(MeshFileWriter::WriteOnePiece(Triangle("new"), 3)));
    ASSERT_EQ(mesh.mPieces.size(), 1u);
    EXPECT_EQ(mesh.mPieces[0]->mPieceName, "kept");
    // Not even "loading" was sent, so the version is checked before the listener is told and
    // before the old pieces are dropped.
    EXPECT_TRUE(listener.mEvents.empty());
}

}  // namespace
}  // namespace Kavo
