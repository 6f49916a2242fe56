/*
 * Checks that a graphics context saves and restores its whole drawing state as a stack, and that a
 * new context starts from plain defaults. The main pattern is to move the fields off their
 * defaults, keep a plain copy of the state, push, change things again, pop, and compare with the
 * copy. Other tests look at the stack itself: two contexts in turn, slots used a second time, a
 * pop with nothing saved and a copied context. Where a recording device is installed, its log
 * shows which calls a push or pop passes on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "tests/framework/graphics/support/RecordingRenderDevice.h"

namespace {

using Kavo::Color;
using Kavo::DrawMode;
using Kavo::Font;
using Kavo::Graphics;
using Kavo::GraphicsState;
using Kavo::Image;
using Kavo::TRect;
using KavoTest::RecordingRenderDevice;
using KavoTest::TestDriverDevices;
using Lines = std::vector<std::string>;

// Sets a size and no pixels. That is enough here, because a context takes its first clip from the
// size of its destination: 200 by 100 gives (0, 0, 200, 100).
struct SizedImage : Image {
    SizedImage(int32_t width, int32_t height) {
        mWidth = width;
        mHeight = height;
    }
};

// Gives a non-null pointer, the same on each call, that may be stored and compared but not drawn
// with: there is an int behind it, not a Font.
Font* SomeFont() {
    static int token;
    return reinterpret_cast<Font*>(&token);
}

// Floats are compared exactly, since a restored state is a copy and nothing is recomputed. A field
// added to GraphicsState needs a line here and a change in ChangeEverything, or losing it would go
// unnoticed.
void ExpectSameState(const GraphicsState& actual, const GraphicsState& expected) {
    EXPECT_EQ(actual.mDestImage, expected.mDestImage);
    EXPECT_EQ(actual.mTransX, expected.mTransX);
    EXPECT_EQ(actual.mTransY, expected.mTransY);
    EXPECT_EQ(actual.mScaleX, expected.mScaleX);
    EXPECT_EQ(actual.mScaleY, expected.mScaleY);
    EXPECT_EQ(actual.mScaleOrigX, expected.mScaleOrigX);
    EXPECT_EQ(actual.mScaleOrigY, expected.mScaleOrigY);
    EXPECT_EQ(actual.mClipRect, expected.mClipRect);
    EXPECT_EQ(actual.mColorMultStack, expected.mColorMultStack);
    EXPECT_EQ(actual.mFinalColor, expected.mFinalColor);
    EXPECT_EQ(actual.mColor, expected.mColor);
    EXPECT_EQ(actual.mFont, expected.mFont);
    EXPECT_EQ(actual.mDrawMode, expected.mDrawMode);
    EXPECT_EQ(actual.mColorizeImages, expected.mColorizeImages);
    EXPECT_EQ(actual.mFastStretch, expected.mFastStretch);
    EXPECT_EQ(actual.mColorMarkup, expected.mColorMarkup);
    EXPECT_EQ(actual.mLinearBlend, expected.mLinearBlend);
    EXPECT_EQ(actual.mIs3D, expected.mIs3D);
}

// Every field away from its default, so that a field the stack forgot shows.
void ChangeEverything(Graphics& g) {
    g.Translate(7, -2);
    // The fraction makes 7.25, which a state saved in whole pixels would lose.
    g.mTransX += 0.25f;
    g.SetScale(2.0f, 0.5f, 3.0f, 4.0f);
    g.SetClipRect(1, 2, 30, 40);
    g.SetColor(Color(10, 20, 30, 40));
    // The colour set just before becomes the multiplier and the next one the current colour, so
    // mColor and mFinalColor end up different and cannot stand in for each other.
    g.PushColorMult();
    g.SetColor(Color(255, 128, 0, 128));
    g.SetFont(SomeFont());
    g.SetDrawMode(DrawMode::Additive);
    g.SetColorizeImages(true);
    g.SetFastStretch(true);
    g.mColorMarkup = false;
    g.SetLinearBlend(true);
    // Flipped rather than set, so it differs from whatever value the context started with.
    g.mIs3D = !g.mIs3D;
}

// Drawing code relies on a fresh context drawing plainly: unscaled, opaque black, normal mode, colour codes on.
TEST(ContextDefaults, ANewContextDrawsUnscaledUntranslatedInOpaqueBlack) {
    SizedImage destination(200, 100);
    const Graphics g(&destination);
    EXPECT_EQ(g.mDestImage, &destination);
    EXPECT_EQ(g.mTransX, 0.0f);
    EXPECT_EQ(g.mTransY, 0.0f);
    EXPECT_EQ(g.mScaleX, 1.0f);
    EXPECT_EQ(g.mScaleY, 1.0f);
    EXPECT_EQ(g.mScaleOrigX, 0.0f);
    EXPECT_EQ(g.mScaleOrigY, 0.0f);
    EXPECT_EQ(g.mClipRect, TRect<int32_t>(0, 0, 200, 100));
    EXPECT_TRUE(g.mColorMultStack.empty());
    EXPECT_EQ(g.mColor, Color(0, 0, 0, 255));
    EXPECT_EQ(g.mFinalColor, Color(0, 0, 0, 255));
    EXPECT_EQ(g.GetFont(), nullptr);
    EXPECT_EQ(g.GetDrawMode(), DrawMode::Normal);
    EXPECT_FALSE(g.GetColorizeImages());
    EXPECT_FALSE(g.mFastStretch);
    EXPECT_TRUE(g.mColorMarkup);
    EXPECT_FALSE(g.mLinearBlend);
}

TEST(StateStack, PopPutsBackEveryFieldThatPushSaved) {
    SizedImage destination(200, 100);
    SizedImage other(10, 10);
    Graphics g(&destination);
    ChangeEverything(g);
    // Copies just the GraphicsState part of the context, which later calls on g cannot alter.
    const GraphicsState saved = g;

    g.PushState();
    g.PopColorMult();
    g.SetColor(Color::Red);
    g.Translate(100, 100);
    g.SetScale(1.0f, 1.0f, 0.0f, 0.0f);
    g.ClearClipRect();
    g.SetFont(nullptr);
    g.SetDrawMode(DrawMode::Normal);
    g.SetColorizeImages(false);
    g.SetFastStretch(false);
    g.mColorMarkup = true;
    g.SetLinearBlend(false);
    g.mIs3D = !g.mIs3D;
    g.mDestImage = &other;
    g.PopState();

    ExpectSameState(g, saved);
}

TEST(StateStack, SavedStatesComeBackLastInFirstOutInterleavedBetweenTwoContexts) {
    SizedImage destination(64, 64);
    Graphics a(&destination);
    Graphics b(&destination);
    // 2 x 20 saved states alive at once, pushed and popped in turn on two contexts.
    for (int i = 0; i < 20; ++i) {
        // Each context varies another axis with the opposite sign, so a state handed to the wrong
        // context would show at once.
        a.mTransX = static_cast<float>(i);
        a.PushState();
        b.mTransY = static_cast<float>(-i);
        b.PushState();
    }
    for (int i = 19; i >= 0; --i) {
        a.PopState();
        b.PopState();
        EXPECT_EQ(a.mTransX, static_cast<float>(i));
        EXPECT_EQ(b.mTransY, static_cast<float>(-i));
    }
}

TEST(StateStack, APushIntoASlotLeftByAnEarlierDeeperNestingSavesOnlyTheNewState) {
    SizedImage destination(50, 50);
    Graphics g(&destination);
    // Two levels deep with three multipliers, then back out, leaving both slots holding old states.
    g.SetColor(Color(10, 20, 30, 40));
    g.PushColorMult();
    g.PushColorMult();
    g.PushState();
    g.PushColorMult();
    g.Translate(3, 3);
    g.PushState();
    g.PopState();
    g.PopState();
    // The pops brought back the two multipliers pushed before the first save. Both must go, so
    // that the next state holds one where the slot's old state held two.
    g.PopColorMult();
    g.PopColorMult();
    g.SetColor(Color::White);

    // A shallower state with fewer multipliers goes into the first slot; nothing of the old one may come back.
    ChangeEverything(g);
    const GraphicsState saved = g;
    g.PushState();
    g.PushColorMult();
    g.PushColorMult();
    g.Translate(9, 9);
    g.PopState();
    ExpectSameState(g, saved);

    g.PopState();
    EXPECT_EQ(g.mTransX, 7.25f) << "a single state was saved, so the second pop does nothing";
}

TEST(StateStack, TheDeviceSavesAndRestoresItsOwnStateWithTheContextCurrent) {
    RecordingRenderDevice device;
    const TestDriverDevices driver(nullptr, &device);
    Graphics g;
    device.mLog.clear();

    g.PushState();
    g.PopState();
    // The context is made current before each of the two calls, as neither names the context it is
    // meant for.
    EXPECT_EQ(device.mLog, (Lines{"SetCurrentContext(100)", "PushState", "SetCurrentContext(100)", "PopState"}));
}

TEST(StateStack, PoppingWithNothingSavedChangesNothingAndLeavesTheDeviceAlone) {
    RecordingRenderDevice device;
    const TestDriverDevices driver(nullptr, &device);
    SizedImage destination(50, 50);
    Graphics g(&destination);
    ChangeEverything(g);
    const GraphicsState before = g;
    device.mLog.clear();

    g.PopState();
    ExpectSameState(g, before);
    // Not even the switch of the current context may be recorded.
    EXPECT_TRUE(device.mLog.empty());
}

TEST(StateStack, ACopyTakesTheColourMultipliersButNoSavedStatesAndItsChangesStayItsOwn) {
    SizedImage destination(50, 50);
    Graphics g(&destination);
    g.SetColor(Color(200, 100, 50, 255));
    g.PushColorMult();
    g.SetColor(Color(255, 128, 0, 128));
    g.Translate(5, 5);
    g.PushState();
    g.Translate(1, 1);

    Graphics copy(g);
    EXPECT_EQ(copy.mTransX, 6.0f);
    EXPECT_EQ(copy.mColorMultStack, (std::vector<Color>{Color(200, 100, 50, 255)}));
    EXPECT_EQ(copy.GetFinalColor(), Color(200, 50, 0, 128));
    copy.Translate(10, 0);
    copy.PopColorMult();
    copy.SetColor(Color::Blue);
    // With the saved state copied along, this would bring back 5 instead of leaving 16.
    copy.PopState();
    EXPECT_EQ(copy.mTransX, 16.0f) << "the copy has nothing to pop";
    EXPECT_EQ(g.mTransX, 6.0f);
    EXPECT_EQ(g.GetColor(), Color(255, 128, 0, 128));
    EXPECT_EQ(g.GetFinalColor(), Color(200, 50, 0, 128));

    // The original still owns its one saved state, taken before the last translation, whatever was
    // popped on the copy.
    g.PopState();
    EXPECT_EQ(g.mTransX, 5.0f);
}

}  // namespace
