#pragma once
// Pieces of the game drawn through OpenGL ES 2.0 on Mesa without a window, on a black ground, with flat pictures of
// one colour so that a drawn colour reads back exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "tests/framework/render/gles/view/ViewRun.h"
#include "tests/game/objects/KindsFixture.h"

namespace fenk_test {

constexpr uint64_t kSettledMs = 200;
constexpr uint64_t kCloseMs = 300;
constexpr int32_t kDrawX = 300;
constexpr int32_t kDrawY = 200;

/// A bounding box of pixels.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

/// Every pixel that is not the black ground, and the colour at the middle of their box.
struct Drawn {
    Box box;
    std::array<int, 4> middle{};
    int count = 0;
};

inline Drawn NotBlack(const host::Frame& frame) {
    Drawn drawn;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const std::array<int, 4> p = Kavo::test::PixelOf(frame, x, y);
            if (p[0] + p[1] + p[2] < 6) continue;
            ++drawn.count;
            drawn.box.left = std::min(drawn.box.left, x);
            drawn.box.right = std::max(drawn.box.right, x);
            drawn.box.top = std::min(drawn.box.top, y);
            drawn.box.bottom = std::max(drawn.box.bottom, y);
        }
    }
    if (drawn.count > 0) {
        drawn.middle =
            Kavo::test::PixelOf(frame, (drawn.box.left + drawn.box.right) / 2, (drawn.box.top + drawn.box.bottom) / 2);
    }
    return drawn;
}

/// How far a read-back channel may lie from the colour drawn: the surface keeps five bits of red and blue and six of
/// green, so a channel may land on the step either side of it.
constexpr int kRedBlueStep = 8;
constexpr int kGreenStep = 4;

inline void ExpectColour(const Drawn& drawn, const Kavo::Color& want, int32_t what) {
    ASSERT_GT(drawn.count, 0) << what << ": nothing drawn";
    EXPECT_NEAR(drawn.middle[0], want.mRed, kRedBlueStep) << what;
    EXPECT_NEAR(drawn.middle[1], want.mGreen, kGreenStep) << what;
    EXPECT_NEAR(drawn.middle[2], want.mBlue, kRedBlueStep) << what;
}

/// The colour read back at (x, y) of the screen, within a step of `want`.
inline void ExpectColourAt(const host::Frame& frame, int x, int y, const Kavo::Color& want, const char* what) {
    const std::array<int, 4> p = Kavo::test::PixelOf(frame, x, y);
    EXPECT_NEAR(p[0], want.mRed, kRedBlueStep) << what << " at " << x << ", " << y;
    EXPECT_NEAR(p[1], want.mGreen, kGreenStep) << what << " at " << x << ", " << y;
    EXPECT_NEAR(p[2], want.mBlue, kRedBlueStep) << what << " at " << x << ", " << y;
}

/// Where the pixels read back within a step of one colour lie, and how many there are.
struct Patch {
    Box box;
    int count = 0;
};

inline Patch PatchOf(const host::Frame& frame, const Kavo::Color& want) {
    Patch patch;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const std::array<int, 4> p = Kavo::test::PixelOf(frame, x, y);
            if (std::abs(p[0] - want.mRed) > kRedBlueStep || std::abs(p[1] - want.mGreen) > kGreenStep ||
                std::abs(p[2] - want.mBlue) > kRedBlueStep) {
                continue;
            }
            ++patch.count;
            patch.box.left = std::min(patch.box.left, x);
            patch.box.right = std::max(patch.box.right, x);
            patch.box.top = std::min(patch.box.top, y);
            patch.box.bottom = std::max(patch.box.bottom, y);
        }
    }
    return patch;
}

class PixelsFixture : public Kavo::test::ViewRun, public KindsFixture {
protected:
    using Kavo::test::ViewRun::At;  // the run's clock; the lawn's placing helper is `Standing`

    /// The frame of `draw` painted on black, once `make` has built its pictures on the application's thread.
    host::Frame Painted(const std::function<void()>& make, const std::function<void(Kavo::Graphics&)>& draw,
                        const std::function<void()>& unmake) {
        bool made = false;
        host::Frame frame;
        At(50, [&] {
            make();
            made = true;
        });
        At(kSettledMs, [&] { frame = View().LastFrame(); });
        At(kCloseMs - 20, [&] {
            made = false;
            unmake();
        });
        const auto paint = [&](Kavo::Graphics& g) {
            g.SetColor(Kavo::Color(0, 0, 0));
            g.FillRect(0, 0, 1024, 768);
            if (!made) return;
            Kavo::Graphics at(g);
            at.Translate(kDrawX, kDrawY);
            draw(at);
        };
        EXPECT_EQ(Run(true, paint, kCloseMs), 0);
        runHost.reset();  // a fresh host for the next frame
        return frame;
    }
    /// A flat opaque picture of one colour.
    std::unique_ptr<Kavo::MemoryImage> Flat(uint32_t argb, int32_t width, int32_t height) {
        auto picture = std::make_unique<Kavo::MemoryImage>(app);
        const std::vector<uint32_t> pixels(static_cast<size_t>(width * height), argb);
        picture->AssignBits(pixels.data(), width, height, true);
        return picture;
    }
};

}  // namespace fenk_test
