/*
 * Runs meshes through the graphics driver on both GL ES versions: one test loads good and damaged
 * files, the other draws a mesh beside pre-transformed vertices and compares the pixels. Each test
 * writes its mesh files first, then schedules callbacks with At, and only then calls Run, during
 * which they do their work. The callbacks leave their findings in locals that are checked once Run
 * has returned.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/Matrices.h"
#include "framework/graphics/RenderDevice.h"
#include "framework/graphics/RenderDevice3D.h"
#include "framework/render/gles/Mesh.h"
#include "tests/framework/render/gles/support/MeshFileWriter.h"
#include "tests/framework/render/gles/view/ViewRun.h"

namespace Kavo::test {
namespace {

using Testing::MeshFileWriter;
using Testing::MeshTestPiece;
using Testing::PositionColorVertex;

// Must stay below kCloseMs, or the callbacks that collect the results would come too late in the
// run.
constexpr uint64_t kSettledMs = 200;
constexpr uint64_t kCloseMs = 300;

// The smallest valid piece, which the loading test copies and spoils in one respect at a time.
MeshTestPiece Triangle() {
    MeshTestPiece piece;
    piece.name = "shard";
    piece.vertices = {PositionColorVertex(0, 0, 0, 255, 0, 0), PositionColorVertex(9, 0, 0, 255, 0, 0),
                      PositionColorVertex(0, 9, 0, 255, 0, 0)};
    piece.indices = {0, 1, 2};
    return piece;
}

// Keeps every call in order, so a comparison with a one-element list also catches a repeated call.
class LoadingListener : public MeshListener {
public:
    void MeshLoading(Mesh* mesh) override { mLoading.push_back(mesh); }
    std::vector<Mesh*> mLoading;
};

class MeshCreation : public ViewRun, public ::testing::WithParamInterface<bool> {
protected:
    /// Written outside the resources, which one test program shares: the driver takes the full path.
    std::string WriteMesh(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = userDir / "meshes" / name;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed out. Binary mode keeps the bytes unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
};

TEST_P(MeshCreation, TheDriverAnswersALoadedMeshWithItsNameAndWordOrNoneForADamagedFile) {
    const std::string good = MeshFileWriter::WriteOnePiece(Triangle());
    MeshTestPiece negative = Triangle();
    negative.vertexCount = -3;
    MeshTestPiece pastTheEnd = Triangle();
    // With three vertices the valid indices are 0 to 2, so 3 is the first one out of range.
    pastTheEnd.indices = {0, 3, 1};
    const std::string goodPath = WriteMesh("good.mesh", good);
    // The last path is never written, which covers a file that does not exist.
    const std::vector<std::string> damaged = {
        WriteMesh("cut.mesh", good.substr(0, good.size() - 3)),
        WriteMesh("negative.mesh", MeshFileWriter::WriteOnePiece(negative)),
        WriteMesh("past.mesh", MeshFileWriter::WriteOnePiece(pastTheEnd)),
        (userDir / "meshes" / "none.mesh").string(),
    };

    // A mesh goes before its graphics driver, so everything is looked at during the run.
    bool created = false;
    std::string path;
    int32_t value = 0;
    size_t pieces = 0;
    bool heardLoading = false;
    std::vector<std::string> answered;
    At(kSettledMs, [&] {
        iPhoneOSGraphicsDriver* driver = app->GetGraphics();
        LoadingListener listener;
        std::unique_ptr<Mesh> loaded(driver->CreateMesh(goodPath, 7, &listener));
        created = loaded != nullptr;
        if (loaded) {
            path = loaded->mPath;
            value = loaded->mValue;
            pieces = loaded->mPieces.size();
            heardLoading = listener.mLoading == std::vector<Mesh*>{loaded.get()};  // set before the load
            // The listener is a local of this callback, so the mesh must not keep a pointer to it.
            loaded->SetListener(nullptr);
        }
        for (const std::string& damagedPath : damaged) {
            if (Mesh* mesh = driver->CreateMesh(damagedPath, 0)) {
                answered.push_back(damagedPath);
                delete mesh;
            }
        }
    });
    ASSERT_EQ(Run(GetParam(), {}, kCloseMs), 0);
    // Also fails if the callback never ran; the values below mean something only after a load.
    ASSERT_TRUE(created);
    EXPECT_EQ(path, goodPath);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(pieces, 1u);
    EXPECT_TRUE(heardLoading);
    // The message is evaluated only on failure, when the list has a first element.
    EXPECT_TRUE(answered.empty()) << answered.front();
}

// With identity world and view and the orthographic projection of the screen's game pixels, a mesh lands where
// its pre-transformed twin does: the ES 1.1 device turns 3D drawing by the screen's rotation as it turns 2D drawing.
// The ES 2.0 device draws no mesh.
TEST_P(MeshCreation, UnderTheScreensOrthographicProjectionAMeshCoversItsPreTransformedTwinOnES11) {
    constexpr float kCorners[3][2] = {{100.0f, 90.0f}, {330.0f, 140.0f}, {170.0f, 400.0f}};
    // Puts the twin at x 600 to 830, clear of the mesh at 100 to 330 and still inside the
    // 1024-pixel width.
    constexpr float kTwinShift = 500.0f;
    constexpr uint32_t kTransformedFormat = 0x1C4;
    MeshTestPiece piece;
    piece.name = "shard";
    // Drawn as given, so carrying the half pixel that pre-transformed vertices get added.
    for (const auto& corner : kCorners) {
        piece.vertices.push_back(PositionColorVertex(corner[0] + 0.5f, corner[1] + 0.5f, 0.0f, 0, 255, 0));
    }
    piece.indices = {0, 1, 2};
    const std::string path = WriteMesh("shard.mesh", MeshFileWriter::WriteOnePiece(piece));
    std::vector<TriVertex> twin(3);
    for (size_t i = 0; i < twin.size(); ++i) {
        twin[i].x = kCorners[i][0];
        twin[i].y = kCorners[i][1];
        twin[i].color = 0xFF00FF00;
    }
    // Game pixels, y down, to clip space.
    KavoTransform3D projection;
    // The move comes before the scaling: x 0 becomes -512 and then -1, x 1024 becomes 1; y 0
    // becomes -384 and then 1, y 768 becomes -1.
    projection.Translate(-512.0f, -384.0f, 0.0f);
    projection.Scale(1.0f / 512.0f, -1.0f / 384.0f, 1.0f);

    std::unique_ptr<Mesh> mesh;
    host::Frame frame;
    // Created halfway to the look at the picture, which leaves time for frames that contain the
    // mesh.
    At(kSettledMs / 2, [&] { mesh.reset(app->GetGraphics()->CreateMesh(path, 0)); });
    At(kSettledMs, [&] {
        // The frame is taken before the mesh goes; later frames return early in the draw callback.
        frame = View().LastFrame();
        mesh.reset();
    });
    ASSERT_EQ(Run(
                  GetParam(),
                  [&](Graphics& g) {
                      g.SetColor(Color(0, 0, 0));
                      g.FillRect(0, 0, 1024, 768);
                      if (!mesh) return;
                      RenderDevice3D& device = *app->GetGraphics()->GetActiveDevice();
                      device.ClearDepthBuffer();
                      device.SetViewTransform(nullptr);
                      device.SetProjectionTransform(&projection);
                      device.DrawMesh(mesh.get(), KavoTransform3D(), 0, true);
                      device.DrawPrimitive(kTransformedFormat, PrimitiveType::TriangleList, twin.data(), 1, nullptr,
                                           DrawMode::Normal, kTwinShift, 0.0f, false, true);
                  },
                  kCloseMs),
              0);
    ASSERT_EQ(frame.width, 1024);
    const std::array<int, 4> green{0, 255, 0, 255};
    int twinPixels = 0;
    int meshPixels = 0;
    int different = 0;
    // The window leaves about ten pixels around the triangle, so stray pixels just outside its
    // edges count too.
    for (int y = 80; y < 410; ++y) {
        for (int x = 90; x < 340; ++x) {
            const bool inMesh = PixelOf(frame, x, y) == green;
            const bool inTwin = PixelOf(frame, x + int(kTwinShift), y) == green;
            meshPixels += inMesh ? 1 : 0;
            twinPixels += inTwin ? 1 : 0;
            // Compared pixel by pixel, since equal totals could hide a shifted shape.
            different += inMesh != inTwin ? 1 : 0;
        }
    }
    // The exact area is (230 * 310 - 50 * 70) / 2 = 33900. Without this check two empty pictures
    // would agree.
    ASSERT_GT(twinPixels, 30000);  // about half of 230 x 310 pixels
    if (GetParam()) {
        EXPECT_EQ(meshPixels, 0);
    } else {
        EXPECT_EQ(different, 0) << meshPixels << " mesh pixels, " << twinPixels << " twin pixels";
    }
}

// The parameter is also the first argument of Run: true selects ES 2.0, false ES 1.1.
INSTANTIATE_TEST_SUITE_P(Versions, MeshCreation, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "ES20" : "ES11"; });

}  // namespace
}  // namespace Kavo::test
