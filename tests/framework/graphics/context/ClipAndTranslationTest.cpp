/*
 * Checks how a drawing context keeps its translation, its scale origin and its clip rectangle. The
 * clip tests give a context a destination of 100 by 80, set the translation by hand, run clip
 * calls and compare mClipRect afterwards. That rectangle is in destination pixels, because the
 * translation is added when the clip call is made. SetClipRect starts again from the whole
 * destination while ClipRect cuts what is already there, so the order of the steps decides the
 * result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"

namespace {

using Kavo::Graphics;
using Kavo::Image;
using Kavo::TRect;
using Rect = TRect<int32_t>;

struct SizedImage : Image {
    SizedImage(int32_t width, int32_t height) {
        mWidth = width;
        mHeight = height;
    }
};

TEST(ContextTranslation, IntegerStepsAddToTheFloatTranslation) {
    Graphics g;
    g.mTransX = 0.5f;
    g.Translate(3, -4);
    g.Translate(3, -4);
    EXPECT_EQ(g.mTransX, 6.5f);
    EXPECT_EQ(g.mTransY, -8.0f);
}

TEST(ContextTranslation, TheScaleOriginIsGivenBeforeTranslation) {
    Graphics g;
    // The translation has to come first: SetScale stores its origin with the translation of that
    // moment added, so 5 becomes 5 + 100 = 105.
    g.Translate(100, 0);
    g.SetScale(2.0f, 3.0f, 5.0f, 5.0f);
    EXPECT_EQ(g.mScaleX, 2.0f);
    EXPECT_EQ(g.mScaleY, 3.0f);
    EXPECT_EQ(g.mScaleOrigX, 105.0f);
    EXPECT_EQ(g.mScaleOrigY, 5.0f);
}

TEST(ContextClip, TheTranslationIsTruncatedTowardZero) {
    SizedImage destination(100, 80);
    Graphics g(&destination);
    // Set by hand to reach past the destination, so that the intersection does not hide the
    // negative y. -3.5 must become -3; rounding down would give -4.
    g.mClipRect = Rect(-100, -100, 1000, 1000);
    g.mTransX = 10.7f;
    g.mTransY = -3.5f;
    g.ClipRect(0, 0, 5, 5);
    EXPECT_EQ(g.mClipRect, Rect(10, -3, 5, 5));
}

enum class Op { Set, Clip, Clear };

struct Step {
    Op op;
    Rect rect;
};

struct ClipCase {
    const char* name;
    float transX;
    float transY;
    std::vector<Step> steps;
    Rect expected;
};

TEST(ContextClip, SetClipsToTheDestinationClipOnlyShrinksAndClearGoesBackToTheWhole) {
    // Worked for the translated rows: -3.5 becomes -3, so the set spans y from -3 to 2 and keeps 2
    // of its 5 rows; -2.9 becomes -2, so the clip spans x from -2 to 8 and keeps 8 of its 10
    // columns.
    const ClipCase cases[] = {
        {"set inside", 0, 0, {{Op::Set, {10, 10, 20, 20}}}, {10, 10, 20, 20}},
        {"set over the top-left corner", 0, 0, {{Op::Set, {-10, -10, 30, 30}}}, {0, 0, 20, 20}},
        {"set over the bottom-right corner", 0, 0, {{Op::Set, {90, 70, 30, 30}}}, {90, 70, 10, 10}},
        {"set translated", 10.7f, -3.5f, {{Op::Set, {0, 0, 5, 5}}}, {10, 0, 5, 2}},
        {"set touching the right edge is empty but placed", 0, 0, {{Op::Set, {100, 0, 10, 10}}}, {100, 0, 0, 10}},
        {"set apart is nothing at the origin", 0, 0, {{Op::Set, {200, 200, 5, 5}}}, {0, 0, 0, 0}},
        {"set forgets the old clip", 0, 0, {{Op::Clip, {0, 0, 5, 5}}, {Op::Set, {10, 10, 50, 50}}}, {10, 10, 50, 50}},
        {"clip cannot grow", 0, 0, {{Op::Set, {10, 10, 20, 20}}, {Op::Clip, {0, 0, 100, 100}}}, {10, 10, 20, 20}},
        {"clip meets the current clip",
         0,
         0,
         {{Op::Set, {10, 10, 20, 20}}, {Op::Clip, {15, 15, 100, 100}}},
         {15, 15, 15, 15}},
        {"clip translated", -2.9f, 3.9f, {{Op::Clip, {0, 0, 10, 10}}}, {0, 3, 8, 10}},
        {"clear is the whole destination", 0, 0, {{Op::Set, {1, 1, 1, 1}}, {Op::Clear, {}}}, {0, 0, 100, 80}},
    };
    for (const ClipCase& c : cases) {
        SizedImage destination(100, 80);
        Graphics g(&destination);
        EXPECT_EQ(g.mClipRect, Rect(0, 0, 100, 80)) << "a new context clips to its destination";
        g.mTransX = c.transX;
        g.mTransY = c.transY;
        for (const Step& step : c.steps) {
            switch (step.op) {
                case Op::Set:
                    g.SetClipRect(step.rect);
                    break;
                case Op::Clip:
                    g.ClipRect(step.rect);
                    break;
                case Op::Clear:
                    g.ClearClipRect();
                    break;
            }
        }
        EXPECT_EQ(g.mClipRect, c.expected) << c.name;
    }
}

}  // namespace
