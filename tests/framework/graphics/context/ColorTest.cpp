/*
 * Checks how a context mixes its current colour with a stack of colour multipliers. PushColorMult
 * folds the colour set at that moment into the product on top of the stack. GetFinalColor gives
 * the current colour times that product, while GetColor gives the colour as it was set.
 * GetImageColor chooses between them by the colourise switch.
 */
#include <gtest/gtest.h>

#include "framework/graphics/Graphics.h"

namespace {

using Kavo::Color;
using Kavo::Graphics;

TEST(ContextColor, AMultiplierScalesEveryLaterColourUntilItIsPopped) {
    Graphics g;
    EXPECT_EQ(g.GetFinalColor(), Color(0, 0, 0, 255));
    g.SetColor(Color(200, 100, 50, 255));
    g.PushColorMult();
    g.SetColor(Color(255, 128, 0, 128));
    // Channels are multiplied and divided by 255: green is 128 * 100 / 255 = 50.2, which comes out
    // as 50.
    EXPECT_EQ(g.GetFinalColor(), Color(200, 50, 0, 128));
    EXPECT_EQ(g.GetColor(), Color(255, 128, 0, 128));

    // A second multiplier is the first one's product: (200, 50, 0, 128) times (255, 255, 255, 128).
    g.PushColorMult();
    g.SetColor(Color(255, 255, 255, 128));
    EXPECT_EQ(g.GetFinalColor(), Color(200, 50, 0, 64));

    // Popping removes a multiplier but leaves the current colour, so (255, 255, 255, 128) now
    // meets (200, 100, 50, 255) alone.
    g.PopColorMult();
    EXPECT_EQ(g.GetFinalColor(), Color(200, 100, 50, 128));
    g.PopColorMult();
    EXPECT_EQ(g.GetFinalColor(), Color(255, 255, 255, 128));
    g.PopColorMult();
    EXPECT_EQ(g.GetFinalColor(), Color(255, 255, 255, 128)) << "popping an empty stack changes nothing";
}

TEST(ContextColor, AMultipliedChannelNeverPassesTwoFiftyFive) {
    Graphics g;
    g.SetColor(Color(255, 255, 255, 255));
    g.PushColorMult();
    // Channels above 255 reach the product: red gives 300 * 255 / 255 = 300 and is cut to 255.
    g.SetColor(Color(300, 256, 1000, 0));
    EXPECT_EQ(g.GetFinalColor(), Color(255, 255, 255, 0));
}

TEST(ContextColor, ImagesGetWhiteTheColourTheMultiplierOrTheProduct) {
    const Color colour(255, 128, 0, 128);
    const Color multiplier(200, 100, 50, 255);
    const struct {
        bool multiplied;
        bool colorize;
        Color expected;
    } cases[] = {
        {false, false, Color::White},
        {false, true, colour},
        {true, false, multiplier},
        {true, true, Color(200, 50, 0, 128)},
    };
    for (const auto& c : cases) {
        Graphics g;
        if (c.multiplied) {
            g.SetColor(multiplier);
            g.PushColorMult();
        }
        g.SetColor(colour);
        g.SetColorizeImages(c.colorize);
        EXPECT_EQ(g.GetImageColor(), c.expected) << "multiplied " << c.multiplied << ", colourised " << c.colorize;
    }
}

}  // namespace
