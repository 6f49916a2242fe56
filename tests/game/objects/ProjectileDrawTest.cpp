// Projectiles and their shadows placed on a recording device: the picture of each kind, the transform of a turned
// or scaled one in screen pixels (never translated twice), the hypnotised pea's colour and the shadow's place,
// cel and size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/LayoutConstants.h"
#include "game/objects/Projectile.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/framework/graphics/support/RecordingRenderDevice.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace {

using fenk_test::ObjectsFixture;
using KavoTest::RecordingRenderDevice;
using KavoTest::TestDriverDevices;

/// Points a catalogue image handle at a picture of the test's own for the test's life.
class BoundImage {
public:
    // The old pointer goes into mKept in the initialiser list, before the body redirects the
    // handle, so the destructor can put it back. With more than one column the width covers all
    // cels: 40 wide in 2 columns makes cels of 20.
    BoundImage(Kavo::Image*& handle, int32_t width, int32_t height, int32_t columns = 1)
        : mHandle(handle), mKept(handle) {
        mImage.mWidth = width;
        mImage.mHeight = height;
        mImage.mColumns = columns;
        // The handle points into this object, so a binding has to outlive each draw that reads the
        // picture; the tests hold them as locals for the whole test.
        mHandle = &mImage;
    }
    // A copy would put the handle back a second time when it died, perhaps while the first binding
    // was still in use. Deleting the copy also leaves the class without a move.
    BoundImage(const BoundImage&) = delete;
    ~BoundImage() { mHandle = mKept; }

private:
    Kavo::Image*& mHandle;
    Kavo::Image* mKept;
    Kavo::Image mImage;
};

/// One matrix draw as the device got it.
struct MatrixDraw {
    float x = 0, y = 0;
    // Two rows of three: m[0], m[1], m[3] and m[4] scale and turn the picture, while m[2] and m[5]
    // shift its centre from the draw's x and y.
    float m[6] = {};
    int32_t src[4] = {};
    std::string line;
};

// The scan follows the device's text character for character. A number it does not reach keeps its
// zero, and text after the source rectangle, such as the colour, is left for the tests to find in
// the kept line.
MatrixDraw ParseMatrixDraw(const std::string& line) {
    MatrixDraw d;
    d.line = line;
    std::sscanf(line.c_str(), "BltMatrix(%f, %f) [%f %f %f; %f %f %f] (%d, %d, %d, %d)", &d.x, &d.y, &d.m[0], &d.m[1],
                &d.m[2], &d.m[3], &d.m[4], &d.m[5], &d.src[0], &d.src[1], &d.src[2], &d.src[3]);
    return d;
}

class ProjectileDraw : public ::testing::Test, public ObjectsFixture {
protected:
    ProjectileDraw() { mScreen.mWidth = mScreen.mHeight = 2048; }

    /// The matrix draws of one drawing of the projectile, the graphics standing at the board's screen offset plus
    /// the object's translation, as the render list leaves them.
    template <typename Draw>
    std::vector<MatrixDraw> Drawn(const Projectile& p, Draw&& draw) {
        // The device is handed over for this one call, so the setup a test does between two
        // drawings is not part of a recording.
        const TestDriverDevices driver(nullptr, &mDevice);
        Kavo::Graphics g(&mScreen);
        // The translation comes from the whole-number x and y, not from posX and posY. What the
        // float position has beyond them must be added by the projectile's own drawing if it is to
        // show.
        g.mTransX = kBoardScreenX + ScaleByArtScaleF(static_cast<float>(p.x));
        g.mTransY = kBoardScreenY + ScaleByArtScaleF(static_cast<float>(p.y));
        // Calls from an earlier drawing of the same test would otherwise be counted with this one.
        mDevice.mLog.clear();
        draw(g);
        std::vector<MatrixDraw> draws;
        for (const std::string& line : mDevice.Calls()) {
            // Searching backwards from position 0 can match only at the start of the line, so this
            // means "starts with BltMatrix"; other calls are passed over.
            if (line.rfind("BltMatrix", 0) == 0) draws.push_back(ParseMatrixDraw(line));
        }
        return draws;
    }

    // Both offsets are non-zero and differ, so a draw that applied the translation twice, or
    // swapped the axes, would miss the expected place.
    static constexpr float kBoardScreenX = 96.0f;
    static constexpr float kBoardScreenY = 8.0f;
    RecordingRenderDevice mDevice;
    Kavo::Image mScreen;
};

TEST_F(ProjectileDraw, AnUnturnedPeaLiesAtTheObjectsOriginAndATurnedCobAboutItsCentreInScreenPixels) {
    // Half of 28 is the 14 expected below in m[2] and m[5], which puts the picture's top left
    // corner on the object's origin.
    const BoundImage pea(IMAGE_PROJECTILEPEA, 28, 28);
    const BoundImage cob(IMAGE_REANIM_COBCANNON_COB, 60, 140);
    Board& lawn = Lawn();

    Projectile& shot = *lawn.AddProjectile(300, 200, 0, 2, ProjectileType::Pea);
    // Only the float position moves and x stays 300. The draw is expected at the scaled 300, so an
    // unturned pea ignores the 0.6.
    shot.posX = 300.6f;
    const std::vector<MatrixDraw> peaDraws = Drawn(shot, [&](Kavo::Graphics& g) { shot.Draw(&g); });
    ASSERT_EQ(peaDraws.size(), 1u);
    EXPECT_FLOAT_EQ(peaDraws[0].x, kBoardScreenX + ScaleByArtScaleF(300.0f)) << peaDraws[0].line;
    EXPECT_FLOAT_EQ(peaDraws[0].m[2], 14.0f);
    EXPECT_FLOAT_EQ(peaDraws[0].m[5], 14.0f);
    EXPECT_FLOAT_EQ(peaDraws[0].m[0], 1.0f);

    Projectile& falling = *lawn.AddProjectile(500, 250, 0, 1, ProjectileType::Cob);
    falling.posX = 500.5f;
    falling.posZ = -120.25f;
    falling.x = 500;
    // 250 - 120.25 is 129.75, cut to 129 here. The graphics stands at 129 while the centre is
    // expected from 129.75, so a turned shot has to add the lost 0.75, and the lost 0.5 in x,
    // exactly once.
    falling.y = static_cast<int32_t>(falling.posY + falling.posZ);
    falling.rotation = -std::numbers::pi_v<float> / 2.0f;
    const std::vector<MatrixDraw> cobDraws = Drawn(falling, [&](Kavo::Graphics& g) { falling.Draw(&g); });
    ASSERT_EQ(cobDraws.size(), 1u);
    const MatrixDraw& d = cobDraws[0];
    // The cel's centre in screen pixels: the board's offset once, plus the float position, plus half the cel.
    EXPECT_NEAR(d.x + d.m[2], kBoardScreenX + ScaleByArtScaleF(500.5f) + 30.0f, 1e-3) << d.line;
    EXPECT_NEAR(d.y + d.m[5], kBoardScreenY + ScaleByArtScaleF(250.0f - 120.25f) + 70.0f, 1e-3) << d.line;
    // Scale 0.9, turned a quarter: the 2x2 part is 0.9 times a rotation by 90 degrees.
    EXPECT_NEAR(std::hypot(d.m[0], d.m[3]), 0.9f, 1e-4);
    // A quarter turn has cosine 0 and sine 1 or -1, so m[0] vanishes and m[1] carries the whole
    // 0.9. The absolute value leaves the direction of the turn open.
    EXPECT_NEAR(d.m[0], 0.0f, 1e-4);
    EXPECT_NEAR(std::fabs(d.m[1]), 0.9f, 1e-4);
    // The source rectangle is the full upright cel; the turn is in the matrix alone.
    EXPECT_EQ(d.src[2], 60);
    EXPECT_EQ(d.src[3], 140);
}

TEST_F(ProjectileDraw, EachKindDrawsItsOwnPictureAndTheFirePeaOnlyItsFire) {
    // Five different widths let the source width in a draw tell which picture was used.
    const BoundImage pea(IMAGE_PROJECTILEPEA, 10, 10);
    const BoundImage snow(IMAGE_PROJECTILESNOWPEA, 11, 11);
    const BoundImage melon(IMAGE_REANIM_MELONPULT_MELON, 12, 12);
    const BoundImage butter(IMAGE_REANIM_CORNPULT_BUTTER, 13, 13);
    const BoundImage spore(IMAGE_PUFFSHROOM_PUFF1, 14, 14);
    Board& lawn = Lawn();
    struct Case {
        ProjectileType type;
        // A width of 0 stands for a kind that must record no matrix draw at all; its scale is then
        // not looked at.
        int32_t width;
        float scale;
        int32_t age;
    };
    // The spore grows with age: 0.65 at 15 is half way from 0.3 to 1.0, and the row at age 90
    // shows that it does not grow past 1.0.
    const Case cases[] = {
        {ProjectileType::ZombiePea, 10, 1.0f, 0}, {ProjectileType::SnowPea, 11, 1.0f, 0},
        {ProjectileType::Melon, 12, 1.0f, 0},     {ProjectileType::Butter, 13, 0.8f, 0},
        {ProjectileType::Spore, 14, 0.3f, 0},     {ProjectileType::Spore, 14, 0.65f, 15},
        {ProjectileType::Spore, 14, 1.0f, 90},    {ProjectileType::FirePea, 0, 0.0f, 0},
    };
    for (const Case& c : cases) {
        Projectile& p = *lawn.AddProjectile(400, 300, 0, 2, c.type);
        // Without a turn m[0] is the scale itself; a rotation would multiply it by its cosine.
        p.rotation = 0.0f;
        p.age = c.age;
        const std::vector<MatrixDraw> draws = Drawn(p, [&](Kavo::Graphics& g) { p.Draw(&g); });
        if (c.width == 0) {
            EXPECT_TRUE(draws.empty()) << static_cast<int32_t>(c.type);
            continue;
        }
        ASSERT_EQ(draws.size(), 1u) << static_cast<int32_t>(c.type);
        EXPECT_EQ(draws[0].src[2], c.width) << draws[0].line;
        EXPECT_NEAR(draws[0].m[0], c.scale, 1e-4) << draws[0].line;
    }
}

TEST_F(ProjectileDraw, TheHypnotisedPeaIsTintedAndLeavesColourisingOff) {
    const BoundImage pea(IMAGE_PROJECTILEPEA, 10, 10);
    Board& lawn = Lawn();
    Projectile& p = *lawn.AddProjectile(400, 300, 0, 2, ProjectileType::HypnotisedZombiePea);
    // It starts as true, so the check at the end passes only if the callback ran and read false.
    bool colourisingAfter = true;
    const std::vector<MatrixDraw> draws = Drawn(p, [&](Kavo::Graphics& g) {
        p.Draw(&g);
        // The Graphics lives inside Drawn and is gone when it returns, so its state has to be read
        // here.
        colourisingAfter = g.GetColorizeImages();
    });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].line.find("Color(178, 114, 242, 255)"), std::string::npos) << draws[0].line;
    EXPECT_FALSE(colourisingAfter);
}

TEST_F(ProjectileDraw, TheShadowSitsOnTheGroundLineShrinkingWithALobsHeight) {
    // Two columns over 40 by 20 make cels of 20 by 20. The night cel therefore starts at x 20, and
    // half a cel is the 10 used in the corner sums below.
    const BoundImage shadows(IMAGE_PEA_SHADOWS, 40, 20, 2);
    Board& lawn = Lawn();
    struct Case {
        const char* name;
        ProjectileType type;
        bool lobbed;
        float posZ;
        bool night;
        int32_t launchedHigh;  // 1 launched on high ground, 0 not
        int32_t cellHigh;      // 1 the current cell is high ground
        // dx and dy move the shadow's corner in the board's own units, before the art scale; the
        // two scales are separate because the cob's shadow is stretched only sideways, 3.0 by 1.0.
        float dx, dy, scale, scaleY;
        int32_t celX;
    };
    // At heights 50, 200 and 500 the melon's shadow measures 1.28, 0.8 and 0.8: it shrinks as the
    // melon rises and has stopped by 200. Leaving high ground puts the shadow 30 lower, and coming
    // onto it 30 higher.
    const Case cases[] = {
        {"pea by day", ProjectileType::Pea, false, 0.0f, false, 0, 0, 3, 0, 1.0f, 1.0f, 0},
        {"pea at night", ProjectileType::Pea, false, 0.0f, true, 0, 0, 3, 0, 1.0f, 1.0f, 20},
        {"snow pea", ProjectileType::SnowPea, false, 0.0f, false, 0, 0, -1, 0, 1.3f, 1.3f, 0},
        {"melon high up", ProjectileType::Melon, true, -200.0f, false, 0, 0, 3, 10, 0.8f, 0.8f, 0},
        {"melon beyond", ProjectileType::Melon, true, -500.0f, false, 0, 0, 3, 10, 0.8f, 0.8f, 0},
        {"melon half way", ProjectileType::Melon, true, -50.0f, false, 0, 0, 3, 10, 1.28f, 1.28f, 0},
        {"cob", ProjectileType::Cob, false, 0.0f, false, 0, 0, 65, 0, 3.0f, 1.0f, 0},
        {"off high ground", ProjectileType::Pea, false, 0.0f, false, 1, 0, 3, 30, 1.0f, 1.0f, 0},
        {"onto high ground", ProjectileType::Pea, false, 0.0f, false, 0, 1, 3, -30, 1.0f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        lawn.state.background = static_cast<int32_t>(c.night ? BackgroundType::Night : BackgroundType::Day);
        Projectile& p = *lawn.AddProjectile(400, 300, 0, 2, c.type);
        p.motion = c.lobbed ? ProjectileMotion::Lobbed : ProjectileMotion::Straight;
        // AddProjectile was given 400, so the half pixel exists only in posX; it comes back as the
        // 0.5 in the expected left edge.
        p.posX = 400.5f;
        p.posZ = c.posZ;
        // y must follow the height, since the shadow is drawn relative to the object: the higher
        // the melon, the further down from y the ground line lies.
        p.y = static_cast<int32_t>(p.posY + p.posZ);
        p.launchedOnHighGround = c.launchedHigh == 1;
        // The cell is found from the shot's own position, so the ground type lands under the shot
        // whatever its height does to y. Both types are written, because the cases share one
        // board.
        const int32_t column = lawn.PixelToGridXKeepOnBoard(p.x, p.y);
        lawn.state.gridSquareType[static_cast<size_t>(column)][2] =
            static_cast<int32_t>(c.cellHigh == 1 ? GridSquareType::HighGround : GridSquareType::Grass);
        const std::vector<MatrixDraw> draws = Drawn(p, [&](Kavo::Graphics& g) { p.DrawShadow(&g); });
        ASSERT_EQ(draws.size(), 1u) << c.name;
        const MatrixDraw& d = draws[0];
        EXPECT_EQ(d.src[0], c.celX) << c.name;
        EXPECT_NEAR(d.m[0], c.scale, 1e-4) << c.name;
        EXPECT_NEAR(d.m[4], c.scaleY, 1e-4) << c.name;
        // Top-left kept: the centre less half the scaled cel is the shadow's corner.
        const float left = d.m[2] - 10.0f * c.scale;
        const float top = d.m[5] - 10.0f * c.scaleY;
        // For the snow pea, m[2] less 13 (10 times 1.3) must equal the scaled -0.5, which is the
        // half pixel plus a dx of -1.
        EXPECT_NEAR(left, ScaleByArtScaleF(0.5f + c.dx), 1e-3) << c.name;
        // Subtracting y takes the translation back out, so this pins the shadow to shadowY on the
        // board and not to the flying shot.
        EXPECT_NEAR(top, ScaleByArtScaleF(p.shadowY - static_cast<float>(p.y) + c.dy), 1e-3) << c.name;
    }
    // A spore casts no shadow, so its DrawShadow has to leave the recording empty.
    Projectile& spore = *lawn.AddProjectile(400, 300, 0, 2, ProjectileType::Spore);
    EXPECT_TRUE(Drawn(spore, [&](Kavo::Graphics& g) { spore.DrawShadow(&g); }).empty());
}

}  // namespace
