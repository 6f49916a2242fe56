#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "tests/framework/graphics/support/RecordingRenderDevice.h"
#include "tests/framework/graphics/support/SizedImage.h"

namespace KavoTest {

/// A 640 by 480 screen drawn through a recording device that the graphics driver offers (its plain device, so the
/// context has no 3D object), as the GL device will be.
class DrawingTest : public ::testing::Test {
protected:
    using Lines = std::vector<std::string>;

    DrawingTest() { mDevice.mLog.clear(); }

    /// What reached the device since the last call, without the SetCurrentContext lines.
    Lines TakeCalls() {
        Lines calls = mDevice.Calls();
        mDevice.mLog.clear();
        return calls;
    }

    RecordingRenderDevice mDevice;
    TestDriverDevices mDriver{nullptr, &mDevice};
    SizedImage mScreen{640, 480};
    Kavo::Graphics mG{&mScreen};
};

/// One row of a table of draws: what to do to a fresh context and what the device must then have received.
struct DrawCase {
    const char* name;
    std::function<void(Kavo::Graphics&)> draw;
    std::vector<std::string> calls;
};

/// Runs every case on a fresh context over a fresh 640 by 480 screen.
inline void ExpectDraws(const std::vector<DrawCase>& cases) {
    for (const DrawCase& c : cases) {
        RecordingRenderDevice device;
        const TestDriverDevices driver(nullptr, &device);
        SizedImage screen(640, 480);
        {
            Kavo::Graphics g(&screen);
            device.mLog.clear();
            c.draw(g);
            EXPECT_EQ(device.Calls(), c.calls) << c.name;
        }
    }
}

}  // namespace KavoTest
