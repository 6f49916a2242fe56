/*
 * Runs the graphics driver's mesh, image and render target calls inside a headless application, on
 * ES 1.1 and on ES 2.0. The parameterised tests queue their work with At, and Run then plays the
 * application until its close time. The queued lambda stores what it saw in locals of the test,
 * which are checked once Run has returned 0. Those locals start at values that fail the checks, so
 * a lambda that stops early still fails the test. The last test needs no run: it builds the driver
 * by hand over a view with no active device.
 */
#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/files/ImageLib.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/render/gles/ImageRenderData.h"
#include "framework/render/gles/Mesh.h"
#include "host/headless/HeadlessView.h"
#include "host/headless/VirtualClock.h"
#include "tests/framework/render/gles/support/MeshFileWriter.h"
#include "tests/framework/render/gles/view/ViewRun.h"

namespace Kavo::test {
namespace {

using Testing::MeshFileWriter;
using Testing::MeshTestPiece;
using Testing::PositionColorVertex;

constexpr uint64_t kCallMs = 100;
constexpr uint64_t kCloseMs = 200;

// Copies the path at the moment of the call, so a match afterwards shows that the mesh already had
// its path when loading was announced.
class LoadingNoticed final : public MeshListener {
public:
    void MeshLoading(Mesh* mesh) override { loadedPath = mesh->mPath; }
    std::string loadedPath;
};

class GraphicsDriver : public ViewRun, public ::testing::WithParamInterface<bool> {};

TEST_P(GraphicsDriver, CreateMeshGivesTheMeshItsPathWordAndListenerBeforeLoadingAndNoneForABadFile) {
    std::filesystem::create_directories(userDir);
    MeshTestPiece piece;
    piece.name = "triangle";
    piece.vertices = {PositionColorVertex(0, 0, 0, 0, 255, 0), PositionColorVertex(1, 0, 0, 0, 255, 0),
                      PositionColorVertex(0, 1, 0, 0, 255, 0)};
    piece.indices = {0, 1, 2};
    const std::string path = (userDir / "triangle.mesh").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the queued lambda opens it by path.
    std::ofstream(path, std::ios::binary) << MeshFileWriter::WriteOnePiece(piece);
    LoadingNoticed listener;
    std::string meshPath;
    int value = 0;
    size_t pieces = 0;
    bool badRefused = false;
    At(kCallMs, [&] {
        std::unique_ptr<Mesh> mesh(app->GetGraphics()->CreateMesh(path, 7, &listener));
        ASSERT_NE(mesh, nullptr);
        meshPath = mesh->mPath;
        value = mesh->mValue;
        pieces = mesh->mPieces.size();
        mesh->SetListener(nullptr);
        // No listener is passed here, so loadedPath still holds the first mesh's path when it is
        // checked.
        badRefused = app->GetGraphics()->CreateMesh((userDir / "missing.mesh").string(), 7) == nullptr;
    });
    ASSERT_EQ(Run(GetParam(), {}, kCloseMs), 0);
    EXPECT_EQ(meshPath, path);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(listener.loadedPath, path) << "the listener watched the loading";
    EXPECT_EQ(pieces, 1u);
    EXPECT_TRUE(badRefused);
}

TEST_P(GraphicsDriver, ReleasingAFileImagesDataDeletesItsTextureAndLeavesTheScreensFramebuffer) {
    std::filesystem::create_directories(userDir);
    ImageLib::Image picture(4, 4);
    std::fill(picture.GetBits(), picture.GetBits() + 16, 0xFF00FF00);
    const std::string path = (userDir / "green.png").string();
    ASSERT_TRUE(ImageLib::WritePNGImage(path, picture));
    bool released = false;
    bool textureGone = false;
    bool screenTargetKept = false;
    At(kCallMs, [&] {
        // glIsTexture answers for the context current on the calling thread, so it has to be
        // called inside the run.
        const auto isTexture = reinterpret_cast<GLboolean (*)(GLuint)>(eglGetProcAddress("glIsTexture"));
        std::unique_ptr<Image> image(app->GetGraphics()->CreateImageFromFile(path, false, false));
        ASSERT_NE(image, nullptr);
        // The name is kept in a local because the render data that holds it is gone after the
        // release.
        const GLuint texture = ImageRenderData::Of(*image)->mPieces[0].mTexture2D.mName;
        ASSERT_TRUE(isTexture(texture));
        // Only the render data goes; the Image itself still belongs to the unique_ptr and can be
        // queried on the next line.
        app->mAppDriver->ReleaseImageData(image.get());
        released = ImageRenderData::Of(*image) == nullptr;
        textureGone = !isTexture(texture);
        // The screen image's render data names the view's framebuffer, which stays the view's.
        Image* screen = app->GetGraphics()->GetScreenImage();
        const ImageRenderData* screenData = ImageRenderData::Of(*screen);
        screenTargetKept = screenData != nullptr && screenData->mExtra.mFramebuffer == View().GetSysFBO() &&
                           !screenData->mExtra.mOwnsFramebuffer && screenData->mExtra.mTextureNotOwned;
    });
    ASSERT_EQ(Run(GetParam(), {}, kCloseMs), 0);
    EXPECT_TRUE(released);
    EXPECT_TRUE(textureGone);
    EXPECT_TRUE(screenTargetKept);
}

TEST_P(GraphicsDriver, PreparingARenderTargetForTheDeviceGivesItAFramebufferAndLetsItsPixelsGo) {
    bool prepared = false;
    bool pixelsGone = false;
    At(kCallMs, [&] {
        MemoryImage target(app);
        const std::vector<uint32_t> pixels(32 * 16, 0xFF000000);
        target.AssignBits(pixels.data(), 32, 16, true);
        // The flag has to be set before PrepareForDevice, since the framebuffer is made there for
        // a render target.
        target.AddImageFlags(static_cast<uint32_t>(ImageFlag::RenderTarget));
        target.PrepareForDevice(0, -1);
        const ImageRenderData* data = ImageRenderData::Of(target);
        // GL reserves framebuffer name 0 for the default framebuffer, so a nonzero name means the
        // image was given one of its own.
        prepared = data != nullptr && data->mExtra.mFramebuffer != 0;
        pixelsGone = target.mBits == nullptr;
    });
    ASSERT_EQ(Run(GetParam(), {}, kCloseMs), 0);
    EXPECT_TRUE(prepared);
    EXPECT_TRUE(pixelsGone);
}

// A run that draws nothing has no device to load meshes: the graphics driver still makes them, named and empty.
TEST(GraphicsDriverWithoutGl, CreateMeshGivesANamedEmptyMesh) {
    host::VirtualClock clock;
    host::HeadlessView view(clock, [] {});
    iPhoneOSGraphicsDriver driver(nullptr, nullptr, &view);
    ASSERT_EQ(driver.GetActiveDevice(), nullptr);
    std::unique_ptr<Mesh> mesh(driver.CreateMesh("rock.mesh", 7));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->mPath, "rock.mesh");
    EXPECT_EQ(mesh->mValue, 7);
    EXPECT_TRUE(mesh->mPieces.empty());
}

// Bool() yields false and then true, so each TEST_P runs once as ES11 and once as ES20.
INSTANTIATE_TEST_SUITE_P(Versions, GraphicsDriver, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "ES20" : "ES11"; });

}  // namespace
}  // namespace Kavo::test
