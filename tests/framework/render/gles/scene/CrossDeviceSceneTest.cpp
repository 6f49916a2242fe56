// One scene of the whole drawing interface, drawn through a drawing context by the software device and by both GL
// devices into pictures of the screen's size that must agree pixel by pixel: fills in both draw modes, an outline, a
// polygon, every whole-pixel blit of a translucent and an opaque sprite, and a pre-transformed triangle of the 3D
// interface. The software device draws neither mirrored blits nor additive fills nor caller vertex arrays, and its
// rotated blit samples each pixel at its top-left corner where the GL devices sample at its centre, which puts a
// quarter turn a pixel off theirs. In its picture those places hold what they must show, drawn by plain means: the
// mirrored or turned sprite blitted, the sum of the two colours filled, the triangle filled as a polygon. Its float
// blit leaves out the source's last column and row, and edges that are not axis-aligned may fall on either side of a
// pixel; those pixels are left out of the comparison with the software picture.
#include "framework/foundation/ValueTypes.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/RenderDevice3D.h"
#include "framework/graphics/files/ImageLib.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/graphics/images/MemoryImage.h"
#include "tests/framework/graphics/support/RecordingRenderDevice.h"
#include "tests/framework/render/gles/support/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr size_t kPixelCount = size_t{kWidth} * size_t{kHeight};
/// A step of a 5-bit channel of the RGB 565 target, and rounding.
constexpr int32_t kTolerance = 8;

/// Pixels as 0xAARRGGBB, row after row from the top.
using Picture = std::vector<uint32_t>;
/// A colour of each pixel: the rule of a picture.
using PixelRule = std::function<uint32_t(int32_t x, int32_t y)>;

// ---- The pictures drawn --------------------------------------------------------------------------------------------

constexpr int32_t kSpriteSide = 64;
constexpr int32_t kCheckerSide = 4;
constexpr uint32_t kOpaque = 255;
// After a shift right by one, clears in each channel the bit that came down from the channel above.
constexpr uint32_t kHalfChannels = 0x7F7F7F;
// The sprites' quadrant colours, every other 4-pixel square of each darkened to half, so that a blit one pixel off,
// mirrored or turned the wrong way is far off the reference. The channels are multiples of 34: they and their halves
// are multiples of 17, which every texture format holds exactly.
constexpr std::array<uint32_t, 4> kQuadrantColors = {0xEE2200, 0x22CC44, 0x4466EE, 0xCCAA22};
// The translucent sprite's alpha by quadrant: opaque, translucent, transparent, faint.
constexpr std::array<uint32_t, 4> kQuadrantAlphas = {255, 136, 0, 68};

uint32_t SpritePixel(int32_t x, int32_t y, bool translucent) {
    const size_t quadrant = size_t{x >= kSpriteSide / 2} + 2 * size_t{y >= kSpriteSide / 2};
    uint32_t rgb = kQuadrantColors[quadrant];
    if ((x / kCheckerSide + y / kCheckerSide) % 2 != 0) rgb = (rgb >> 1) & kHalfChannels;
    return (translucent ? kQuadrantAlphas[quadrant] : kOpaque) << 24 | rgb;
}

constexpr int32_t kEightSide = 4;
constexpr TPoint<int32_t> kEightAt(10, 20);
// The colours whose channels are all 0 or 255, which the RGB 565 target holds exactly.
constexpr std::array<uint32_t, 8> kEightColors = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                                  0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFFFFFFFF};

uint32_t EightColorPixel(int32_t x, int32_t y) {
    return kEightColors[size_t(x + 3 * y) % kEightColors.size()];
}

/// Where a drawn sprite pixel comes from in the sprite: the way a blit lays it down.
using SpriteLayout = TPoint<int32_t> (*)(int32_t x, int32_t y);

TPoint<int32_t> AsIs(int32_t x, int32_t y) {
    return {x, y};
}
TPoint<int32_t> Mirrored(int32_t x, int32_t y) {
    return {kSpriteSide - 1 - x, y};
}
/// A quarter turn about the centre, pixel centres onto pixel centres: the top left goes to the bottom left.
TPoint<int32_t> Turned(int32_t x, int32_t y) {
    return {kSpriteSide - 1 - y, x};
}

std::unique_ptr<MemoryImage> MakeImage(KavoAppBase* app, int32_t side, const PixelRule& rule) {
    Picture pixels;
    for (int32_t y = 0; y < side; ++y) {
        for (int32_t x = 0; x < side; ++x) pixels.push_back(rule(x, y));
    }
    auto image = std::make_unique<MemoryImage>(app);
    image->AssignBits(pixels.data(), side, side, true);
    return image;
}

/// A sprite, and for the software device the sprite as its mirrored and turned blits must show it.
struct Sprite {
    Sprite(KavoAppBase* app, bool translucent)
        : plain(Make(app, translucent, AsIs)), mirrored(Make(app, translucent, Mirrored)),
          turned(Make(app, translucent, Turned)) {}

    static std::unique_ptr<MemoryImage> Make(KavoAppBase* app, bool translucent, SpriteLayout layout) {
        return MakeImage(app, kSpriteSide, [=](int32_t x, int32_t y) {
            const TPoint<int32_t> from = layout(x, y);
            return SpritePixel(from.x, from.y, translucent);
        });
    }

    std::unique_ptr<MemoryImage> plain;
    std::unique_ptr<MemoryImage> mirrored;
    std::unique_ptr<MemoryImage> turned;
};

/// The images of one run.
struct SceneImages {
    explicit SceneImages(KavoAppBase* app)
        : translucent(app, true), opaque(app, false), eightColors(MakeImage(app, kEightSide, EightColorPixel)) {}

    std::vector<MemoryImage*> All() const {
        std::vector<MemoryImage*> all = {eightColors.get()};
        for (const Sprite* sprite : {&translucent, &opaque}) {
            all.insert(all.end(), {sprite->plain.get(), sprite->mirrored.get(), sprite->turned.get()});
        }
        return all;
    }

    Sprite translucent;
    Sprite opaque;
    std::unique_ptr<MemoryImage> eightColors;
};

// ---- The scene -----------------------------------------------------------------------------------------------------

enum class SceneDevice { Software, Gl };

const Color kBackground(51, 68, 85);
constexpr int32_t kBackgroundHeight = 400;  // below it the picture stays black
const Color kBlended(238, 0, 0, 136);
const Color kAdded(0, 238, 0, 170);
const TRect<int32_t> kBlendedRect(40, 20, 100, 60);
const TRect<int32_t> kAddedRect(40, 100, 100, 30);
constexpr TPoint<int32_t> kOutlineAt(160, 20);
constexpr int32_t kOutlineWidth = 10;
constexpr int32_t kOutlineHeight = 5;

// Two triangles with one slanted edge each, from their second corner to their third.
using Triangle = std::array<TPoint<int32_t>, 3>;
constexpr Triangle kPolygon = {{{200, 20}, {300, 20}, {200, 100}}};
const Color kPolygonColor(238, 204, 0);
constexpr Triangle kPrimitive = {{{600, 20}, {700, 20}, {600, 120}}};
constexpr uint32_t kPrimitiveArgb = 0x8800EEEE;

// Sprite rows, and the columns of the five blits of each.
constexpr int32_t kTranslucentRow = 150;
constexpr int32_t kOpaqueRow = 250;
constexpr int32_t kBltX = 20;
constexpr int32_t kClippedX = 120;
constexpr int32_t kMirrorX = 220;
constexpr int32_t kMirrorStretchX = 320;
constexpr int32_t kTurnX = 420;
constexpr double kQuarterTurn = std::numbers::pi / 2.0;

/// The additive fill over the background, as the channels add up.
Color AddedToBackground() {
    const auto add = [](int32_t under, int32_t over) { return std::min(255, under + over * kAdded.mAlpha / 255); };
    return Color(add(kBackground.mRed, kAdded.mRed), add(kBackground.mGreen, kAdded.mGreen),
                 add(kBackground.mBlue, kAdded.mBlue));
}

void DrawSprites(Graphics& g, const Sprite& sprite, int32_t y, SceneDevice device) {
    MemoryImage* image = sprite.plain.get();
    g.DrawImage(image, kBltX, y);
    g.SetClipRect(kClippedX + kSpriteSide / 2, 0, kWidth, kHeight);  // the left half is cut away
    g.DrawImageF(image, float(kClippedX), float(y));
    g.ClearClipRect();
    if (device == SceneDevice::Gl) {
        const TRect<int32_t> whole(0, 0, kSpriteSide, kSpriteSide);
        g.DrawImageMirror(image, kMirrorX, y);
        g.DrawImageMirror(image, TRect<int32_t>(kMirrorStretchX, y, kSpriteSide, kSpriteSide), whole);
        g.DrawImageRotatedF(image, float(kTurnX), float(y), kQuarterTurn);
    } else {
        g.DrawImage(sprite.mirrored.get(), kMirrorX, y);
        g.DrawImage(sprite.mirrored.get(), kMirrorStretchX, y);
        g.DrawImage(sprite.turned.get(), kTurnX, y);
    }
}

/// The triangle as the particle batch hands it to the 3D interface.
void DrawPrimitiveTriangle(Graphics& g, SceneDevice device) {
    if (device == SceneDevice::Software) {
        g.SetColor(Color(kPrimitiveArgb));
        g.PolyFill(kPrimitive.data(), int32_t(kPrimitive.size()), true);
        return;
    }
    std::array<TriVertex, 3> vertices;
    for (size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].x = float(kPrimitive[i].x);
        vertices[i].y = float(kPrimitive[i].y);
        vertices[i].color = kPrimitiveArgb;
    }
    Graphics3D* graphics3D = g.Get3D();
    ASSERT_NE(graphics3D, nullptr);
    graphics3D->Activate();
    RenderDevice3D* device3D = graphics3D->GetRenderDevice3D();
    device3D->SetTexture(0, nullptr);
    // The device moves pre-transformed vertices half a pixel further than it is told, as the particle batch expects.
    device3D->DrawPrimitive(VertexFormat::kTransformedVertex, PrimitiveType::TriangleList, vertices.data(), 1,
                            &Color::White, DrawMode::Normal, -0.5f, -0.5f, false, false);
}

void DrawScene(Graphics& g, const SceneImages& images, SceneDevice device) {
    g.SetColor(Color::Black);
    g.FillRect(0, 0, kWidth, kHeight);
    g.SetColor(kBackground);
    g.FillRect(0, 0, kWidth, kBackgroundHeight);
    g.DrawImage(images.eightColors.get(), kEightAt.x, kEightAt.y);

    g.SetColor(kBlended);
    g.FillRect(kBlendedRect);
    if (device == SceneDevice::Gl) {
        g.SetDrawMode(DrawMode::Additive);
        g.SetColor(kAdded);
    } else {
        g.SetColor(AddedToBackground());
    }
    g.FillRect(kAddedRect);
    g.SetDrawMode(DrawMode::Normal);

    g.SetColor(Color::White);
    g.DrawRect(kOutlineAt.x, kOutlineAt.y, kOutlineWidth, kOutlineHeight);
    g.SetColor(kPolygonColor);
    g.PolyFill(kPolygon.data(), int32_t(kPolygon.size()), true);

    DrawSprites(g, images.translucent, kTranslucentRow, device);
    DrawSprites(g, images.opaque, kOpaqueRow, device);
    DrawPrimitiveTriangle(g, device);
}

// ---- The three devices ---------------------------------------------------------------------------------------------

Picture DrawInSoftware() {
    DeviceTestApp app;
    SceneImages images(&app);
    MemoryImage canvas(&app);
    const Picture black(kPixelCount, Color::Black.ToInt());
    canvas.AssignBits(black.data(), kWidth, kHeight, true);
    {
        Graphics g(&canvas);
        DrawScene(g, images, SceneDevice::Software);
    }
    const uint32_t* bits = canvas.AccessBits();
    return Picture(bits, bits + kPixelCount);
}

/// The second frame of the GL device of the API on a render target of the screen's size, which the drawing contexts
/// take as the graphics driver's device would, read back. As on the screen, every frame has a drawing context of its
/// own; the second one opens its scene on a target that is bound already.
Picture DrawOnGl(GlesApi api) {
    GlesTestContext gl(api);
    if (!gl.IsReady()) {
        ADD_FAILURE() << "no GL context for the API";
        return {};
    }
    DeviceTestApp app;
    SceneImages images(&app);
    DeviceImage target(&app);
    target.mWidth = kWidth;
    target.mHeight = kHeight;
    target.AddImageFlags(static_cast<uint32_t>(ImageFlag::RenderTarget));
    target.SetTransparencyFlags(false, false);  // stored as RGB 565
    TestDevice device(api);
    std::vector<Rgba> read;
    {
        KavoTest::TestDriverDevices driver(&*device, &*device);
        {
            Graphics earlier(&target);
            earlier.SetColor(Color::White);
            earlier.FillRect(0, 0, kWidth, kHeight);
            device->Flush(FlushFlag::kEndScene);
        }
        Graphics g(&target);
        DrawScene(g, images, SceneDevice::Gl);
        device->Flush(FlushFlag::kBatch);
        read = ReadFramebuffer(api, kWidth, kHeight);
        device->Flush(FlushFlag::kEndScene);
    }
    for (MemoryImage* image : images.All()) device->RemoveImageTexture(image);
    device->RemoveImageTexture(&target);
    Picture picture;
    picture.reserve(read.size());
    for (const Rgba& p : read) picture.push_back(uint32_t{p.a} << 24 | uint32_t{p.r} << 16 | uint32_t{p.g} << 8 | p.b);
    return picture;
}

/// With FENK_KEEP_SCREENSHOTS set, the picture stays in the temporary folder for a person to look at.
void KeepForViewing(const Picture& picture, const std::string& name) {
    if (std::getenv("FENK_KEEP_SCREENSHOTS") == nullptr || picture.size() != kPixelCount) return;
    ImageLib::Image png(kWidth, kHeight);
    std::copy(picture.begin(), picture.end(), png.GetBits());
    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("render-scene-" + name + ".png");
    EXPECT_TRUE(ImageLib::WritePNGImage(path.string(), png)) << path;
}

struct ScenePictures {
    Picture software;
    Picture es20;
    Picture es11;
};

/// The scene on every device, drawn once for all tests.
const ScenePictures& Scene() {
    static const ScenePictures pictures = [] {
        ScenePictures drawn{DrawInSoftware(), DrawOnGl(GlesApi::ES20), DrawOnGl(GlesApi::ES11)};
        KeepForViewing(drawn.software, "software");
        KeepForViewing(drawn.es20, "es20");
        KeepForViewing(drawn.es11, "es11");
        return drawn;
    }();
    return pictures;
}

// ---- Comparing -----------------------------------------------------------------------------------------------------

/// Pixels a comparison leaves out.
using Mask = std::vector<bool>;

/// Marks the pixels the edge from a to b passes through, which devices may give to either side.
void MarkEdge(Mask& mask, TPoint<int32_t> a, TPoint<int32_t> b) {
    const double length = std::hypot(double(b.x - a.x), double(b.y - a.y));
    const double normalX = -(b.y - a.y) / length;
    const double normalY = (b.x - a.x) / length;
    // How far along the normal a pixel's corners lie from its centre.
    const double reach = 0.5 * (std::abs(normalX) + std::abs(normalY));
    for (int32_t y = std::min(a.y, b.y); y < std::max(a.y, b.y); ++y) {
        for (int32_t x = std::min(a.x, b.x); x < std::max(a.x, b.x); ++x) {
            const double distance = (x + 0.5 - a.x) * normalX + (y + 0.5 - a.y) * normalY;
            if (std::abs(distance) <= reach) mask[size_t(y) * kWidth + size_t(x)] = true;
        }
    }
}

/// What the software picture is not compared on: the one-pixel bands along the scene's slanted edges, and the last
/// column and row of the source of each float blit.
const Mask& NotComparedWithSoftware() {
    static const Mask mask = [] {
        Mask marked(kPixelCount, false);
        for (const Triangle& triangle : {kPolygon, kPrimitive}) MarkEdge(marked, triangle[1], triangle[2]);
        const int32_t lastColumn = kClippedX + kSpriteSide - 1;
        for (const int32_t row : {kTranslucentRow, kOpaqueRow}) {
            const int32_t lastRow = row + kSpriteSide - 1;
            for (int32_t y = row; y <= lastRow; ++y) marked[size_t(y) * kWidth + size_t(lastColumn)] = true;
            for (int32_t x = kClippedX; x <= lastColumn; ++x) marked[size_t(lastRow) * kWidth + size_t(x)] = true;
        }
        return marked;
    }();
    return mask;
}

int32_t Channel(uint32_t argb, int32_t shift) {
    return int32_t((argb >> shift) & 0xFF);
}

bool ChannelsNear(uint32_t a, uint32_t b) {
    for (const int32_t shift : {0, 8, 16, 24}) {
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > kTolerance) return false;
    }
    return true;
}

std::string Hex(uint32_t argb) {
    std::ostringstream text;
    text << std::hex << argb;
    return text.str();
}

/// Every pixel not left out within the tolerance; a failure counts the others and names the first few.
::testing::AssertionResult Agree(const Picture& actual, const Picture& expected, const Mask* leftOut) {
    if (actual.size() != kPixelCount || expected.size() != kPixelCount) {
        return ::testing::AssertionFailure() << "a picture was not drawn";
    }
    constexpr size_t kNamed = 8;
    size_t differing = 0;
    std::ostringstream named;
    for (size_t i = 0; i < kPixelCount; ++i) {
        if ((leftOut != nullptr && (*leftOut)[i]) || ChannelsNear(actual[i], expected[i])) continue;
        if (++differing <= kNamed) {
            named << " (" << i % kWidth << ", " << i / kWidth << "): " << Hex(actual[i]) << " not " << Hex(expected[i]);
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels are off by more than " << kTolerance << ":"
                                         << named.str();
}

uint32_t At(const Picture& picture, int32_t x, int32_t y) {
    return picture.at(size_t(y) * kWidth + size_t(x));
}

TEST(CrossDeviceScene, BothGlDevicesDrawWhatTheSoftwareDeviceDraws) {
    const ScenePictures& scene = Scene();
    EXPECT_TRUE(Agree(scene.es20, scene.software, &NotComparedWithSoftware())) << "ES 2.0";
    EXPECT_TRUE(Agree(scene.es11, scene.software, &NotComparedWithSoftware())) << "ES 1.1";
}

TEST(CrossDeviceScene, TheTwoGlDevicesAgreeOnEveryPixel) {
    const ScenePictures& scene = Scene();
    EXPECT_TRUE(Agree(scene.es11, scene.es20, nullptr));
}

TEST(CrossDeviceScene, ColoursTheTargetHoldsComeBackExactly) {
    const ScenePictures& scene = Scene();
    for (const Picture* picture : {&scene.es20, &scene.es11}) {
        ASSERT_EQ(picture->size(), kPixelCount);
        for (int32_t y = 0; y < kEightSide; ++y) {
            for (int32_t x = 0; x < kEightSide; ++x) {
                EXPECT_EQ(Hex(At(*picture, kEightAt.x + x, kEightAt.y + y)), Hex(EightColorPixel(x, y)))
                    << x << ", " << y << (picture == &scene.es20 ? " on ES 2.0" : " on ES 1.1");
            }
        }
    }
}

TEST(CrossDeviceScene, AnOutlineCoversOneMorePixelThanItsSizeEachWay) {
    const ScenePictures& scene = Scene();
    const int32_t right = kOutlineAt.x + kOutlineWidth;
    const int32_t bottom = kOutlineAt.y + kOutlineHeight;
    struct Probe {
        int32_t x, y;
        bool drawn;
    };
    const Probe probes[] = {{kOutlineAt.x, kOutlineAt.y, true},
                            {right, bottom, true},
                            {right, kOutlineAt.y, true},
                            {kOutlineAt.x, bottom, true},
                            {right + 1, bottom, false},
                            {right, bottom + 1, false},
                            {kOutlineAt.x + 1, kOutlineAt.y + 1, false}};
    for (const Picture* picture : {&scene.software, &scene.es20, &scene.es11}) {
        ASSERT_EQ(picture->size(), kPixelCount);
        for (const Probe& probe : probes) {
            const uint32_t expected = probe.drawn ? Color::White.ToInt() : kBackground.ToInt();
            EXPECT_TRUE(ChannelsNear(At(*picture, probe.x, probe.y), expected))
                << probe.x << ", " << probe.y << ": " << Hex(At(*picture, probe.x, probe.y));
        }
    }
}

}  // namespace
}  // namespace Kavo::Testing
