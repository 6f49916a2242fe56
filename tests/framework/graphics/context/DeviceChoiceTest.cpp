/*
 * Checks which render device a new context ends up with for its destination image, and whether it
 * gets a 3D object. The 3D device is asked first, then the driver's other device, then an image
 * that can draw into itself, and last the do-nothing device. Recording devices stand in for the
 * driver's and log what they are asked; a context number of 0 in the log is a refusal. A context
 * creates its render context when it is built and deletes it when it is destroyed, so scopes
 * decide what the logs hold.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/NullRenderDevice.h"
#include "framework/graphics/images/MemoryImage.h"
#include "tests/framework/graphics/support/RecordingRenderDevice.h"

namespace {

using Kavo::Color;
using Kavo::Graphics;
using Kavo::Image;
using Kavo::ImageFlag;
using Kavo::NullRenderDevice;
using Kavo::TRect;
using KavoTest::RecordingRenderDevice;
using KavoTest::TestDriverDevices;
using Accepts = RecordingRenderDevice::Accepts;
using Lines = std::vector<std::string>;

// Stands for the GL devices' 3D interface; the drawing layer only hands the pointer on.
Kavo::RenderDevice3D* ThreeDToken() {
    // Static, so that each call returns the same address; the tests compare it with what the 3D
    // object hands back.
    static int token;
    return reinterpret_cast<Kavo::RenderDevice3D*>(&token);
}

// The screen: a plain image of the screen's size that lives on the 3D device.
struct ScreenImage : Image {
    ScreenImage() {
        mWidth = 1024;
        mHeight = 768;
        // This flag is what a device made with Accepts::RenderTargets looks for; a plain Image
        // without it is refused.
        mFlags = static_cast<uint32_t>(ImageFlag::RenderTarget);
    }
};

TEST(DeviceChoice, WithoutADestinationAContextDrawsNowhereThroughTheDoNothingDevice) {
    Graphics g;
    EXPECT_EQ(g.mDestImage, Graphics::GetEmptyImage());
    EXPECT_EQ(g.mDestImage->GetWidth(), 0);
    EXPECT_EQ(g.mClipRect, TRect<int32_t>(0, 0, 0, 0));
    EXPECT_EQ(g.GetRenderDevice(), &NullRenderDevice::Instance());
    EXPECT_EQ(g.GetRenderContext().GetValue(), 1u);
    EXPECT_FALSE(g.Is3D());
    EXPECT_EQ(g.Get3D(), nullptr);

    // A copy of a context without a destination must share both the do-nothing device and the
    // empty image.
    Graphics copy(g);
    EXPECT_EQ(copy.GetRenderDevice(), g.GetRenderDevice());
    EXPECT_EQ(copy.mDestImage, g.mDestImage);
}

TEST(DeviceChoice, WithoutDriverDevicesTheScreenImageToo) {
    ScreenImage screen;
    Graphics g(&screen);
    EXPECT_EQ(g.GetRenderDevice(), &NullRenderDevice::Instance());
    EXPECT_EQ(g.mClipRect, TRect<int32_t>(0, 0, 1024, 768));
    EXPECT_FALSE(g.Is3D());

    // Both driver devices are present but turn the screen down, which must end the same way as
    // having none.
    RecordingRenderDevice refusing(Accepts::Nothing);
    const TestDriverDevices driver(&refusing, &refusing);
    Graphics refused(&screen);
    EXPECT_EQ(refused.GetRenderDevice(), &NullRenderDevice::Instance());
    EXPECT_FALSE(refused.Is3D());
    EXPECT_EQ(driver.mLastWhich, Kavo::kActiveRenderDevice);
}

TEST(DeviceChoice, TheThreeDDeviceTakesWhatItAcceptsAndGivesTheContextAThreeDObject) {
    RecordingRenderDevice gl(Accepts::RenderTargets);
    gl.mDevice3D = ThreeDToken();
    const TestDriverDevices driver(&gl, &gl);
    ScreenImage screen;
    {
        Graphics g(&screen);
        EXPECT_EQ(g.GetRenderDevice(), &gl);
        EXPECT_EQ(g.GetRenderContext().GetValue(), 100u);
        EXPECT_TRUE(g.Is3D());
        ASSERT_NE(g.Get3D(), nullptr);
        EXPECT_EQ(g.Get3D()->GetGraphics(), &g);
        EXPECT_EQ(g.Get3D()->GetRenderDevice3D(), ThreeDToken());

        // A context copied from another gets a render context of its own, created with the first
        // one as parent, and a 3D object that points back to the copy. Sharing the original's 3D
        // object would draw through the wrong context.
        Graphics child(g);
        EXPECT_EQ(child.GetRenderDevice(), &gl);
        ASSERT_NE(child.Get3D(), nullptr);
        EXPECT_EQ(child.Get3D()->GetGraphics(), &child);
    }
    // The inner scope has ended, so both contexts are gone; child was built last and is destroyed
    // first, hence 101 before 100.
    EXPECT_EQ(gl.mLog, (Lines{"CreateContext(parent 0) -> 100", "CreateContext(parent 100) -> 101",
                              "DeleteContext(101)", "DeleteContext(100)"}));
}

TEST(DeviceChoice, ADestinationTheThreeDDeviceRefusesGoesToTheDriversDeviceWithoutAThreeDObject) {
    // The second argument is the first context number the device gives out, so 100 and 200 tell
    // the two devices apart.
    RecordingRenderDevice gl(Accepts::RenderTargets, 100);
    gl.mDevice3D = ThreeDToken();
    RecordingRenderDevice plain(Accepts::Everything, 200);
    const TestDriverDevices driver(&gl, &plain);
    Image picture;
    {
        Graphics g(&picture);
        EXPECT_EQ(g.GetRenderDevice(), &plain);
        EXPECT_EQ(g.GetRenderContext().GetValue(), 200u);
        // Is3D and Get3D can disagree: the context sits on a driver device, but that device has no
        // 3D interface to wrap.
        EXPECT_TRUE(g.Is3D());
        EXPECT_EQ(g.Get3D(), nullptr);
    }
    EXPECT_EQ(gl.mLog, (Lines{"CreateContext(parent 0) -> 0"}));
    EXPECT_EQ(plain.mLog, (Lines{"CreateContext(parent 0) -> 200", "DeleteContext(200)"}));
}

TEST(DeviceChoice, TheThreeDObjectClearsThroughTheOwnersRenderContext) {
    RecordingRenderDevice gl(Accepts::Everything);
    gl.mDevice3D = ThreeDToken();
    const TestDriverDevices driver(&gl, nullptr);
    Graphics first;
    Graphics second;
    // Drops the lines logged while the two contexts were created, leaving only the calls of their
    // 3D objects. first holds context 100 and second 101.
    gl.mLog.clear();
    first.Get3D()->ClearColorBuffer(Color(0, 0, 0, 0));
    second.Get3D()->Activate();
    EXPECT_EQ(gl.mLog,
              (Lines{"SetCurrentContext(100)", "ClearColorBuffer Color(0, 0, 0, 0)", "SetCurrentContext(101)"}));
}

// Until the GL devices come no driver device is offered, so a memory image draws into itself; a driver device that
// takes every destination would take memory images too.
TEST(DeviceChoice, AMemoryImageNoDriverDeviceTakesDrawsThroughItsOwnSoftwareDevice) {
    Kavo::MemoryImage picture(nullptr);
    {
        Graphics g(&picture);
        EXPECT_EQ(g.GetRenderDevice(), static_cast<Kavo::RenderDevice*>(&picture));
        EXPECT_EQ(g.GetRenderContext().GetValue(), 1u);
        EXPECT_FALSE(g.Is3D());
    }
    RecordingRenderDevice gl(Accepts::RenderTargets);
    gl.mDevice3D = ThreeDToken();
    {
        const TestDriverDevices driver(&gl, &gl);
        // The picture is not a render target, so the recording device refuses it in both roles and
        // the image's own device is used.
        Graphics g(&picture);
        EXPECT_EQ(g.GetRenderDevice(), static_cast<Kavo::RenderDevice*>(&picture));
        EXPECT_EQ(g.Get3D(), nullptr);
        EXPECT_FALSE(g.Is3D());
    }
    RecordingRenderDevice everything(Accepts::Everything);
    const TestDriverDevices driver(nullptr, &everything);
    const Graphics g(&picture);
    EXPECT_EQ(g.GetRenderDevice(), &everything);
}

// The pools hold 12 contexts made with new and 12 3D objects; the next ones come from the general heap and must
// be given back there.
TEST(DeviceChoice, MoreContextsAndThreeDObjectsThanThePoolsHoldAllWork) {
    RecordingRenderDevice gl(Accepts::Everything);
    gl.mDevice3D = ThreeDToken();
    const TestDriverDevices driver(&gl, nullptr);

    // Larger than a plain Graphics, so a block sized for one cannot hold it and the allocation has
    // to look at the requested size.
    struct Bigger : Graphics {
        char mPayload[4096] = {};
    };
    std::vector<std::unique_ptr<Graphics>> contexts;
    // 20 is 8 more than a pool holds, so both sources of memory are used.
    for (int i = 0; i < 20; ++i) contexts.emplace_back(new Graphics());
    contexts.emplace_back(new Bigger());
    for (size_t i = 0; i < contexts.size(); ++i) {
        ASSERT_NE(contexts[i]->Get3D(), nullptr);
        EXPECT_EQ(contexts[i]->Get3D()->GetGraphics(), contexts[i].get());
        EXPECT_EQ(contexts[i]->GetRenderContext().GetValue(), 100u + i);
    }
    contexts.clear();

    const std::unique_ptr<Graphics> again(new Graphics());
    // The 20 plain contexts and the bigger one took numbers 100 to 120, so the next is 121. It is
    // made after everything was given back, which shows that the pools can be used again.
    EXPECT_EQ(again->GetRenderContext().GetValue(), 121u);
    EXPECT_NE(again->Get3D(), nullptr);
}

}  // namespace
