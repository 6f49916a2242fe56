#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/effects/PIEffect.h"
#include "framework/effects/VornAnim.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/files/ImageLib.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/graphics/images/MemoryImage.h"
#include "tests/framework/effects/support/EffectDrawing.h"
#include "tests/framework/effects/support/EffectsFixture.h"
#include "tests/framework/render/gles/support/DeviceTestSupport.h"

// A baked animation whose two pictures live in one atlas sheet, drawn by the ES 2.0 device twice: batched, as the
// widget draws an atlas animation, and object by object through Graphics. The two frames must agree.

namespace Kavo::Testing {
namespace {

constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 120;
constexpr int32_t kSide = 64;  // each picture's side in the sheet
// A channel of the RGB 565 target may be a step of its five or six bits off.
constexpr int32_t kChannelSlack = 8;

/// The application of this test: the animation's two pictures are entries of one sheet, drawn by ImageMagick,
/// as the resource manager makes atlas entries; every other picture loads from its file.
class AtlasApp : public TestApp {
public:
    Image* GetImage(const std::string& path, bool commitBits, bool skipFlag128, bool createEmpty,
                    uint32_t alphaColor) override {
        const auto endsWith = [&](const char* name) {
            const std::string tail = name;
            return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
        };
        const int32_t place = endsWith("round.png") ? 0 : endsWith("square.png") ? 1 : -1;
        if (place < 0) return TestApp::GetImage(path, commitBits, skipFlag128, createEmpty, alphaColor);
        if (mSheet == nullptr && !MakeSheet(alphaColor)) return nullptr;
        auto* entry = new MemoryImage(this);
        entry->mWidth = kSide;
        entry->mHeight = kSide;
        entry->mAtlasImage = mSheet.get();
        entry->mAtlasLeft = place * kSide;
        entry->mAtlasTop = 0;
        entry->mAtlasRight = place * kSide + kSide;
        entry->mAtlasBottom = kSide;
        // The round picture has transparent corners, so it gets a mesh; the square is opaque and gets none.
        entry->SetTransparencyFlags(place == 0, place == 0);
        entry->BuildMeshes(true);
        return entry;
    }

    std::unique_ptr<MemoryImage> mSheet;

private:
    /// The sheet: the two pictures side by side, the round one first.
    bool MakeSheet(uint32_t alphaColor) {
        std::vector<uint32_t> pixels(size_t(2 * kSide) * kSide);
        for (int32_t place = 0; place < 2; ++place) {
            const std::unique_ptr<Image> file(
                TestApp::GetImage(place == 0 ? "anims/round.png" : "anims/square.png", true, false, false, alphaColor));
            MemoryImage* picture = file != nullptr ? file->AsMemoryImage() : nullptr;
            if (picture == nullptr || picture->mWidth != kSide || picture->mHeight != kSide) return false;
            const uint32_t* bits = picture->AccessBits();
            for (int32_t y = 0; y < kSide; ++y) {
                std::copy_n(bits + size_t(y) * kSide, kSide, pixels.begin() + size_t(y) * 2 * kSide + place * kSide);
            }
        }
        mSheet = std::make_unique<MemoryImage>(this);
        mSheet->AssignBits(pixels.data(), 2 * kSide, kSide, true);
        mSheet->mFlags |= ImageFlag::Atlas | ImageFlag::MinSubdivide;
        return true;
    }
};

class AnimOnGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        BakeEffectFixtures();
        // The child sprite's "addparticleeffect gl" finds anims\gl\gl.ppf beside the animation.
        const fs::path root = AppTestEnvironment::ResourceFolder();
        fs::create_directories(root / "anims/gl");
        fs::copy_file(root / "fx/gl.ppf", root / "anims/gl/gl.ppf", fs::copy_options::overwrite_existing);
        fs::copy_file(root / "fx/dot.png", root / "anims/gl/dot.png", fs::copy_options::overwrite_existing);
    }

    void SetUp() override {
        ASSERT_TRUE(mGl.IsReady());
        // The size of the frame, without alpha: stored as RGB 565, as the view's framebuffer is.
        mTarget.mWidth = kWidth;
        mTarget.mHeight = kHeight;
        mTarget.AddImageFlags(static_cast<uint32_t>(ImageFlag::RenderTarget));
        mTarget.SetTransparencyFlags(false, false);
    }

    /// Draws the animation into a cleared target of the frame's size and reads the frame back.
    template <typename Draw>
    std::vector<Rgba> Frame(Draw&& draw) {
        EXPECT_TRUE(mDevice.BeginScene());
        EXPECT_TRUE(mDevice.SetRenderTarget(&mTarget));
        mDevice.SetTargetProjection(&mTarget);
        mDevice.ClearTargetColor(Color(0, 0, 0));
        {
            KavoTest::TestDriverDevices driver(&mDevice, &mDevice);
            Graphics g(&mTarget);
            EXPECT_TRUE(g.Is3D());
            draw(g);
        }
        mDevice.Flush(FlushFlag::kBatch);
        return ReadFramebuffer(GlesApi::ES20, kWidth, kHeight);
    }

    /// Gives back the textures of every picture the device was handed, before the device goes.
    void ReleaseTextures(VornAnim& anim) {
        for (const VAImageData& record : anim.images) {
            for (const SharedImageHandle& handle : record.imageHandles) {
                if (MemoryImage* image = handle.GetImage() != nullptr ? handle.GetImage()->AsMemoryImage() : nullptr)
                    mDevice.RemoveImageTexture(image);
            }
        }
        VASpriteInst* child = anim.mainSpriteInst->objectStates[1].childInst;
        for (const VAAttachedEffect& attached : child->effects) {
            for (const std::unique_ptr<PIMultiTexture>& texture : attached.effect->mDef->mTextures) {
                for (const PITextureCel& cel : texture->mCels) {
                    if (MemoryImage* image = cel.mImage != nullptr ? cel.mImage->AsMemoryImage() : nullptr)
                        mDevice.RemoveImageTexture(image);
                }
            }
        }
        if (mApp.mSheet != nullptr) mDevice.RemoveImageTexture(mApp.mSheet.get());
        mDevice.RemoveImageTexture(&mTarget);
    }

    GlesTestContext mGl{GlesApi::ES20};
    AtlasApp mApp;
    iPhoneOSRenderDeviceES20 mDevice{nullptr};
    DeviceImage mTarget{&mApp};
};

int32_t Difference(const Rgba& p, const Rgba& q) {
    return std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
}

void KeepScreenshot(const std::vector<Rgba>& frame, const std::string& name) {
    if (std::getenv("FENK_KEEP_SCREENSHOTS") == nullptr) return;
    ImageLib::Image png(kWidth, kHeight);
    for (size_t i = 0; i < frame.size(); ++i) {
        png.GetBits()[i] = 0xFF000000u | uint32_t{frame[i].r} << 16 | uint32_t{frame[i].g} << 8 | frame[i].b;
    }
    const fs::path path = fs::temp_directory_path() / ("anim-" + name + ".png");
    EXPECT_TRUE(ImageLib::WritePNGImage(path.string(), png)) << path;
}

TEST_F(AnimOnGl, TheBatchedDrawOfAnAtlasAnimationShowsWhatGraphicsShows) {
    auto anim = std::make_unique<VornAnim>(0, nullptr);
    ASSERT_TRUE(anim->LoadWithMod("anims/atlas.zub", false)) << anim->errorText;
    ASSERT_TRUE(anim->animData->usesAtlas);
    const VAImageCel& square = anim->images[0].cels.at(0);
    const VAImageCel& round = anim->images[1].cels.at(0);
    EXPECT_EQ(square.image, mApp.mSheet.get());
    EXPECT_EQ(round.image, mApp.mSheet.get());
    EXPECT_FLOAT_EQ(square.texLeft, 0.5f);
    EXPECT_EQ(square.triangles, nullptr) << "an opaque picture has no mesh";
    ASSERT_NE(round.triangles, nullptr) << "the round picture is drawn by its mesh";
    EXPECT_GT(round.triangleCount, 2);

    // The child's first frame attaches the effect; an update places and runs it.
    ASSERT_TRUE(anim->SelectMainSprite(""));
    anim->RunCurrentFrameCommands(anim->mainSpriteInst, nullptr);
    anim->Update();
    VASpriteInst* child = anim->mainSpriteInst->objectStates.at(1).childInst;
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->effects.size(), 1u) << "the effect is drawn between the round picture and the last square";

    std::vector<Rgba> batched;
    std::vector<Rgba> drawn;
    {
        BatchDrawing batch;
        batched = Frame([&](Graphics& g) { anim->Draw(&g); });
        drawn = Frame([&](Graphics& g) {
            anim->DrawSprite(&g, anim->mainSpriteInst, nullptr, anim->color, anim->additive, false);
        });
    }
    ReleaseTextures(*anim);
    KeepScreenshot(batched, "batched");
    KeepScreenshot(drawn, "graphics");

    // Inside the pictures: the square's blue, the round's red, and the tinted last square.
    const auto at = [&](const std::vector<Rgba>& frame, int32_t x, int32_t y) { return frame[size_t(y) * kWidth + x]; };
    EXPECT_LE(Difference(at(drawn, 150, 110), Rgba{0x20 * 0xC0 / 255, 0x60, 0xE0 * 0x80 / 255, 0}), kChannelSlack);
    EXPECT_LE(Difference(at(drawn, 30, 30), Rgba{0x20, 0x60, 0xE0, 0}), kChannelSlack);
    EXPECT_LE(Difference(at(drawn, 90, 62), Rgba{0xFF, 0x40, 0x20, 0}), kChannelSlack);

    // Where the frames differ, the pixel lies on an edge of the picture drawn through Graphics: one of its
    // neighbours there differs from it by more than the slack.
    int32_t differing = 0;
    int32_t lit = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const Rgba here = at(drawn, x, y);
            if (Difference(here, Rgba{}) > kChannelSlack) ++lit;
            if (Difference(here, at(batched, x, y)) <= kChannelSlack) continue;
            ++differing;
            bool edge = false;
            for (int32_t dy = -1; dy <= 1 && !edge; ++dy) {
                for (int32_t dx = -1; dx <= 1 && !edge; ++dx) {
                    const int32_t nx = x + dx;
                    const int32_t ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= kWidth || ny >= kHeight) continue;
                    edge = Difference(at(drawn, nx, ny), here) > kChannelSlack;
                }
            }
            EXPECT_TRUE(edge) << "(" << x << ", " << y << "): " << here << " drawn, " << at(batched, x, y)
                              << " batched";
        }
    }
    EXPECT_GT(lit, kWidth * kHeight / 3);
    EXPECT_LT(differing, lit / 20) << "only a band along the slanted edges may differ";
}

}  // namespace
}  // namespace Kavo::Testing
