/*
 * Draws small animations onto a recording device and checks which calls reach it. OneObject builds
 * a file with a single white-pixel object and loads it, a test may then change the widget's own
 * transform, colour, scale or mirroring, and Draws returns the logged image calls as text. The
 * expected strings therefore depend on how the recording device prints its arguments.
 */
#include <cmath>
#include <sstream>

#include "framework/graphics/Graphics.h"
#include "tests/framework/effects/anim/AnimFixture.h"
#include "tests/framework/graphics/support/RecordingRenderDevice.h"

namespace Kavo::Testing {
namespace {

class Drawing : public AnimTest {
protected:
    Drawing() {
        destination.mWidth = 1024;
        destination.mHeight = 768;
    }

    /// The device calls that drew images, in order.
    std::vector<std::string> Draws(VornAnim& anim) {
        // Starting from an empty log keeps earlier draws out, so Draws can be called repeatedly in
        // one test.
        device.mLog.clear();
        {
            // The inner scope ends the Graphics before the log is read, so anything it still sends
            // on destruction is counted.
            Graphics g(&destination);
            anim.Draw(&g);
        }
        std::vector<std::string> draws;
        for (const std::string& line : device.mLog) {
            if (line.starts_with("Blt")) draws.push_back(line);
        }
        return draws;
    }

    /// One white-pixel object placed by `move`, in a file of `version`.
    std::unique_ptr<VornAnim> OneObject(const ZubMoveRecord& move, uint32_t version = 5) {
        ZubFile f = MinimalFile();
        f.version = version;
        f.mainSprite.frames[0].adds = {AddImage(0)};
        f.mainSprite.frames[0].moves = {move};
        auto anim = Load(f);
        EXPECT_TRUE(anim->loaded) << anim->errorText;
        return anim;
    }

    KavoTest::RecordingRenderDevice device;
    // Declared after the device it points to, so it is destroyed first.
    KavoTest::TestDriverDevices devices{nullptr, &device};
    Image destination;
};

// Cuts a logged call after its first argument list. With no closing bracket, find gives npos, npos
// + 1 wraps to 0 and the result is empty.
std::string Prefix(const std::string& line) {
    return line.substr(0, line.find(')') + 1);
}

TEST_F(Drawing, EachTransformTakesItsDrawPath) {
    ZubMoveRecord shifted = MoveTo(0, 10, 20);
    ZubMoveRecord fraction = MoveTo(0, 10.4f, 20);
    ZubMoveRecord wide = MoveTo(0, 10, 20);
    wide.hasMatrix = true;
    wide.matrix[0] = 2 * 65536;
    ZubMoveRecord turned = MoveTo(0, 10, 20);
    turned.hasAngle = true;
    // Angles are in thousandths of a radian: 1.571 is about half of pi.
    turned.angle = 1571;  // a quarter turn
    struct Case {
        const char* what;
        ZubMoveRecord move;
        uint32_t version;
        float nudge;
        std::string call;
    };
    // The nudge puts x at 10.0004, near enough to 10 for the whole-pixel call, while 10.4 needs
    // BltF. The same scaling matrix goes to BltMatrix in a version 5 file but to BltRotated in
    // version 1.
    for (const Case& c :
         {Case{"almost whole", shifted, 5, 0.0004f, "Blt(10, 20)"},
          Case{"fraction", fraction, 5, 0.0f, "BltF(10.4, 20)"}, Case{"x scale", wide, 5, 0.0f, "BltMatrix"},
          Case{"quarter turn", turned, 5, 0.0f, "BltRotated"}, Case{"version 1 scale", wide, 1, 0.0f, "BltRotated"}}) {
        SCOPED_TRACE(c.what);
        auto anim = OneObject(c.move, c.version);
        anim->transform.Translate(c.nudge, 0.0f);
        const std::vector<std::string> draws = Draws(*anim);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_TRUE(draws[0].starts_with(c.call)) << draws[0];
    }
}

TEST_F(Drawing, ColoursMultiplyDownTheTree) {
    ZubMoveRecord orange = MoveTo(0, 0, 0);
    orange.hasColor = true;
    orange.color = 0xFFFF8000;
    auto anim = OneObject(orange);
    anim->color = Color(255, 255, 255, 128);
    const std::vector<std::string> draws = Draws(*anim);
    ASSERT_EQ(draws.size(), 1u);
    std::ostringstream expected;
    // The object's 0xFFFF8000 is red 255, green 128, blue 0, alpha 255; the widget's white at
    // alpha 128 changes only the alpha.
    expected << Color(255, 128, 0, 128);
    EXPECT_NE(draws[0].find(expected.str()), std::string::npos) << draws[0];
}

TEST_F(Drawing, ImageScaleShrinksTheQuadInPlace) {
    auto anim = OneObject(MoveTo(0, 30, 40));
    anim->imageScale = 2.0f;
    const std::vector<std::string> draws = Draws(*anim);
    ASSERT_EQ(draws.size(), 1u);
    // The white pixel is one pixel: the matrix halves it and keeps its corner at (30, 40).
    EXPECT_TRUE(draws[0].starts_with("BltMatrix")) << draws[0];
    // The translation is the centre of the drawn quad: half a pixel wide from 30, it is centred at
    // 30 + 0.25.
    EXPECT_NE(draws[0].find("[0.5 0 30.25; 0 0.5 40.25]"), std::string::npos) << draws[0];
}

TEST_F(Drawing, MirroredAnImageLandsAtTheWidthLessItsOwnAndItsPlace) {
    auto anim = OneObject(MoveTo(0, 30, 40));
    anim->mirror = true;
    const std::vector<std::string> draws = Draws(*anim);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(Prefix(draws[0]), "BltF(169, 40)");  // 200 - 1 - 30
}

TEST_F(Drawing, ACelOutsideTheRecordDrawsNothing) {
    ZubMoveRecord bad = MoveTo(0, 0, 0);
    bad.hasCel = true;
    bad.cel = -1;
    auto anim = OneObject(bad);
    EXPECT_TRUE(Draws(*anim).empty());
    anim->images[0].imageHandles.clear();
    anim->images[0].cels.clear();
    // The cel number was -1, which is refused in any case. Setting it to 0 makes the emptied cel
    // list the only reason to draw nothing.
    anim->mainSpriteInst->CurrentFrame().placements[0]->celNum = 0;
    EXPECT_TRUE(Draws(*anim).empty());
}

TEST_F(Drawing, AnObjectOfAlphaZeroIsSkipped) {
    ZubMoveRecord hidden = MoveTo(0, 0, 0);
    hidden.hasColor = true;
    hidden.color = 0x00FFFFFF;
    auto anim = OneObject(hidden);
    EXPECT_TRUE(Draws(*anim).empty());
}

}  // namespace
}  // namespace Kavo::Testing
