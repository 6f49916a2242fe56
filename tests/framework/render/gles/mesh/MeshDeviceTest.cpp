/*
 * Loads mesh files through the device on both APIs and checks which textures are asked for, that
 * bad files are refused, and what drawing does. The drawing test takes a snapshot of the state
 * manager, draws the mesh, takes a second snapshot, and then draws the same triangle as
 * pre-transformed vertices into the same target. On ES 1.1 the two pictures must match pixel for
 * pixel; on ES 2.0 the mesh must leave no green pixel. Each test starts from the valid piece made
 * by GreenTriangle and changes only what it needs.
 */
#include "framework/foundation/Matrices.h"
#include "framework/graphics/RenderDevice.h"
#include "framework/render/gles/GLStateManager.h"
#include "framework/render/gles/GlCallRecorder.h"
#include "framework/render/gles/Mesh.h"
#include "tests/framework/render/gles/support/DeviceTestSupport.h"
#include "tests/framework/render/gles/support/MeshFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

constexpr uint32_t kPositionAndColor = 0x0002 | 0x0040;  // x, y, z; then R, G, B, A at byte 12
constexpr uint32_t kTransformedFormat = 0x1C4;
constexpr uint32_t kMinSubdivide = 0x01;

/// The triangle both ways draw, in target pixels.
constexpr float kCorners[3][2] = {{5.0f, 4.0f}, {58.0f, 12.0f}, {21.0f, 57.0f}};

// Builds a valid piece of three vertices and one triangle, which the tests copy and then alter or
// damage in one place.
MeshTestPiece GreenTriangle() {
    MeshTestPiece piece;
    piece.name = "shard";
    piece.vertexFormat = kPositionAndColor;
    // Pre-transformed vertices get half a pixel added; these are drawn as given, so they carry it already.
    for (const auto& corner : kCorners) {
        // The first corner (5, 4), for example, is filed as (5.5, 4.5).
        piece.vertices.push_back(PositionColorVertex(corner[0] + 0.5f, corner[1] + 0.5f, 0.0f, 0, 255, 0));
    }
    piece.indices = {0, 1, 2};
    return piece;
}

/// Every state the manager keeps, wanted values in a fixed order.
template <typename Manager>
std::vector<RenderStateManager::StateValue> AllStates(Manager& states) {
    // The order must not depend on the values, because the drawing test compares two snapshots
    // index by index.
    std::vector<RenderStateManager::StateValue> values;
    for (int32_t number = 0; number < kRenderStateCount; ++number) values.push_back(states.Render(number).wanted);
    for (int32_t type = 0; type < kTransformTypeCount; ++type) {
        for (int32_t row = 0; row < kMatrixRows; ++row) {
            values.push_back(states.Transform(static_cast<TransformType>(type), row).wanted);
        }
    }
    for (int32_t which = 0; which < kViewportStateCount; ++which) {
        values.push_back(states.Viewport(static_cast<ViewportState>(which)).wanted);
    }
    for (int32_t which = 0; which < kScissorStateCount; ++which) {
        values.push_back(states.Scissor(static_cast<ScissorState>(which)).wanted);
    }
    const auto misc = [&](int32_t list, int32_t stages) {
        for (int32_t stage = 0; stage < stages; ++stage) {
            values.push_back(states.Misc(static_cast<MiscState>(list), stage).wanted);
        }
    };
    // These loops lean on the order of the MiscState enumerators: those up to USE_TEXSCALE are
    // read at stage 0 only, those from TEXTURE to TEXSCALE at every texture stage. A state added
    // outside these ranges has to be added here as well, or a change to it goes unnoticed.
    for (int32_t list = 0; list <= static_cast<int32_t>(MiscState::USE_TEXSCALE); ++list) misc(list, 1);
    for (int32_t list = static_cast<int32_t>(MiscState::TEXTURE); list <= static_cast<int32_t>(MiscState::TEXSCALE);
         ++list) {
        misc(list, kTextureStages);
    }
    misc(static_cast<int32_t>(MiscState::ATLASENABLEDANDBASE), kTextureStages);
    misc(static_cast<int32_t>(MiscState::ATLASUV), kTextureStages);
    return values;
}

/// Writes down the drawing calls it gets.
class DrawListener : public MeshListener {
public:
    void MeshDrawBegin(Mesh*) override { mEvents.push_back("begin"); }
    void MeshDrawEnd(Mesh*) override { mEvents.push_back("end"); }
    void MeshPieceDrawBegin(Mesh*, const std::string& groupName, const std::string& pieceName, bool hasBump) override {
        // The suffix appears only with a bump texture, so an expected event without it also checks
        // that hasBump was false.
        mEvents.push_back("piece " + groupName + "/" + pieceName + (hasBump ? " bump" : ""));
    }
    void MeshPieceDrawEnd(Mesh*, const std::string& groupName, const std::string& pieceName) override {
        mEvents.push_back("piece end " + groupName + "/" + pieceName);
    }

    std::vector<std::string> mEvents;
};

class MeshOnDevice : public DeviceTest {
protected:
    /// A mesh loaded by the device from the resource file.
    std::unique_ptr<Mesh> Load(const std::string& path, const std::string& file) {
        AppTestEnvironment::WriteResource(path, file);
        auto mesh = std::make_unique<Mesh>();
        mesh->mPath = path;
        mLoaded = Device()->LoadMesh(mesh.get());
        return mesh;
    }

    // Result of the latest Load; a direct call to LoadMesh does not change it.
    bool mLoaded = false;
};

TEST_P(MeshOnDevice, ABumpTextureLoadsOnlyOnES20AndTexturesComeFromTheMeshFolder) {
    MeshTestPiece piece = GreenTriangle();
    // Both files are called skin.png, so only the folder tells them apart: "meshes/" with
    // "../bumps/skin.png" becomes "bumps/skin.png".
    piece.properties = {{"texture0.fileName", "skin.png"}, {"bump.fileName", "../bumps/skin.png"}};
    std::unique_ptr<Mesh> mesh = Load("meshes/hero.mesh", MeshFileWriter::WriteOnePiece(piece));
    ASSERT_TRUE(mLoaded);
    ASSERT_EQ(mesh->mPieces.size(), 1u);
    const GLMeshPiece& loaded = *mesh->mPieces[0];
    EXPECT_NE(loaded.mTexture.GetImage(), nullptr);
    if (IsES20()) {
        EXPECT_EQ(mApp.mLoadedPaths, (std::vector<std::string>{"meshes/skin.png", "bumps/skin.png"}));
        ASSERT_NE(loaded.mBumpTexture.GetImage(), nullptr);
        EXPECT_TRUE(loaded.mBumpTexture.GetImage()->HasImageFlag(kMinSubdivide));
    } else {
        // The bump file is not even requested here, and the load still succeeds without it.
        EXPECT_EQ(mApp.mLoadedPaths, std::vector<std::string>{"meshes/skin.png"});
        EXPECT_EQ(loaded.mBumpTexture.GetImage(), nullptr);
    }
}

TEST_P(MeshOnDevice, ADamagedOrMissingFileLoadsNothingAndTheMeshDiesClean) {
    MeshTestPiece negative = GreenTriangle();
    negative.triangleCount = -1;
    MeshTestPiece pastTheEnd = GreenTriangle();
    // Three vertices allow indices 0 to 2, so 3 is the first one out of range.
    pastTheEnd.indices = {0, 1, 3};
    const std::string good = MeshFileWriter::WriteOnePiece(GreenTriangle());
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"cut inside the indices", good.substr(0, good.size() - 1)},
        {"negative triangle count", MeshFileWriter::WriteOnePiece(negative)},
        {"index past the vertices", MeshFileWriter::WriteOnePiece(pastTheEnd)},
    };
    for (const auto& c : cases) {
        // The mesh is destroyed at the end of each turn, so whatever a failed load left in it must
        // be destructible.
        std::unique_ptr<Mesh> mesh = Load("meshes/bad.mesh", c.file);
        EXPECT_FALSE(mLoaded) << c.what;
    }
    // Load is not used here because it would write the file that has to be missing.
    auto missing = std::make_unique<Mesh>();
    missing->mPath = "meshes/none.mesh";
    EXPECT_FALSE(Device()->LoadMesh(missing.get()));
    EXPECT_TRUE(missing->mPieces.empty());
}

TEST_P(MeshOnDevice,
       ES11DrawsAMeshUnderItsWorldWhereItsPreTransformedTwinFallsAndES20DrawsNothingAndRestoresEveryState) {
    std::unique_ptr<Mesh> mesh = Load("meshes/shard.mesh", MeshFileWriter::WriteOnePiece(GreenTriangle()));
    ASSERT_TRUE(mLoaded);
    DrawListener listener;
    mesh->SetListener(&listener);
    DeviceImage* target = NewTarget(64, 64);
    DrawInto(target);
    // Some 2D drawing first, so that the device's own vertex format is what it leaves for the mesh's.
    Device()->FillRect(TRect<int32_t>(0, 0, 64, 64), Color(255, 0, 0), DrawMode::Normal);
    // Wipes the red, so that the mesh is drawn on the same black background as its twin later on.
    Device()->ClearTargetColor(Color(0, 0, 0));
    Device()->ClearDepthBuffer();

    // With the identity view, this projection shows the target's pixels as its 2D drawing does (the ES 1.1 device
    // turns the sign of row 1's y on the way to GL); the world moves the mesh by (3, 2) pixels.
    KavoTransform3D projection;
    // In x this gives x * 2 / 64 - 1, so 0 goes to -1, 32 to 0 and 64 to 1. In y the result is the
    // same once the sign has been turned: y * 2 / 64 - 1.
    projection.Scale(2.0f / 64.0f, -2.0f / 64.0f, 1.0f);
    projection.Translate(-1.0f, -1.0f, 0.0f);
    Device()->SetViewTransform(nullptr);
    Device()->SetProjectionTransform(&projection);
    KavoTransform3D world;
    world.Translate(3.0f, 2.0f, 0.0f);
    // Taken after the transforms are set and right before the draw, so any difference in the
    // second snapshot comes from DrawMesh. Visit hands over the concrete device, whose state
    // manager AllStates takes as a template parameter.
    const auto before = Device().Visit([](auto& device) { return AllStates(device.GetStateManager()); });
    {
        // The recorder lives only around DrawMesh, which keeps the draw calls of FillRect and of
        // the twin out of the count.
        GlCallRecorder recorder;
        Device()->DrawMesh(mesh.get(), world, 0, true);
        EXPECT_EQ(recorder.Count("glDrawElements"), IsES20() ? 0u : 1u);
    }
    const auto after = Device().Visit([](auto& device) { return AllStates(device.GetStateManager()); });
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(after[i] == before[i]) << "state " << i;
    // The listener hears the same four events on both APIs, even on ES 2.0 where no draw call is
    // issued.
    EXPECT_EQ(listener.mEvents, (std::vector<std::string>{"begin", "piece body/shard", "piece end body/shard", "end"}));
    // Must be read before the next clear, since the twin is drawn into the same target.
    const std::vector<Rgba> meshPixels = Pixels(64, 64);

    Device()->ClearTargetColor(Color(0, 0, 0));
    std::vector<TriVertex> twin(3);
    for (size_t i = 0; i < 3; ++i) {
        // Given without the half pixel, which the device adds for pre-transformed vertices. With
        // the offset (3, 2) passed to DrawPrimitive the first corner lands on (8.5, 6.5), where
        // the world transform puts the mesh's corner too.
        twin[i].x = kCorners[i][0];
        twin[i].y = kCorners[i][1];
        twin[i].color = 0xFF00FF00;
    }
    Device()->DrawPrimitive(kTransformedFormat, PrimitiveType::TriangleList, twin.data(), 1, nullptr, DrawMode::Normal,
                            3.0f, 2.0f, false, true);
    const std::vector<Rgba> twinPixels = Pixels(64, 64);

    const auto green = [](const Rgba& p) { return p == Rgba{0, 255, 0, 255}; };
    const auto covered = std::count_if(twinPixels.begin(), twinPixels.end(), green);
    // The exact area is (53 * 53 - 8 * 16) / 2 = 1340.5 pixels. Without this check two black
    // pictures would count as equal.
    ASSERT_GT(covered, 900);  // about half of 53 x 53 pixels
    if (IsES20()) {
        EXPECT_EQ(std::count_if(meshPixels.begin(), meshPixels.end(), green), 0);
    } else {
        for (size_t i = 0; i < twinPixels.size(); ++i) {
            // Stops at the first difference instead of reporting up to 4096 pixels.
            ASSERT_EQ(meshPixels[i], twinPixels[i]) << "pixel (" << i % 64 << ", " << i / 64 << ")";
        }
    }
    // The listener was declared after the mesh and is destroyed before it, so the mesh must let go
    // of the pointer first.
    mesh->SetListener(nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothApis, MeshOnDevice, ::testing::Values(GlesApi::ES20, GlesApi::ES11), ApiName);

}  // namespace
}  // namespace Kavo::Testing
