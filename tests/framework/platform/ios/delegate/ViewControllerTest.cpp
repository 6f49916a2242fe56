/*
 * Checks how the view controller records a rotation target, when it refuses to turn, and how
 * loading a view ties it to a headless host view, all with no application present. The host view
 * is built before the controller, so it outlives the view that listens to it.
 */
#include <gtest/gtest.h>

#include "framework/platform/ios/GameViewController.h"
#include "host/core/Clock.h"
#include "host/headless/HeadlessView.h"
#include "host/headless/VirtualClock.h"

namespace Kavo::test {
namespace {

TEST(GameViewController, ALockedOrientationRefusesTurnsAndKeepsTheLastRecordedTarget) {
    GameViewController controller;
    controller.willRotateToInterfaceOrientation(4);
    controller.setLockViewOrientation(true);
    // This turn arrives while the lock is on and is dropped, so the target recorded before it, 4,
    // stands.
    controller.willRotateToInterfaceOrientation(3);
    EXPECT_EQ(controller.toOrientation(), 4);
    EXPECT_FALSE(controller.shouldAutorotateToInterfaceOrientation(4));
    controller.setLockViewOrientation(false);
    // Without an application nothing may turn the interface.
    EXPECT_FALSE(controller.shouldAutorotateToInterfaceOrientation(4));
    EXPECT_TRUE(controller.shouldAutorotate());
    EXPECT_TRUE(controller.prefersStatusBarHidden());
}

TEST(GameViewController, LoadingTheViewListensToTheHostViewWithBoundsLockedAndMultipleTouchOn) {
    host::VirtualClock clock;
    host::HeadlessView hostView(clock, [] {});
    GameViewController controller;
    controller.loadView(hostView);
    ASSERT_NE(controller.view(), nullptr);
    EXPECT_EQ(hostView.GetInputListener(), controller.view());
    EXPECT_TRUE(controller.view()->lockBounds());
    EXPECT_TRUE(controller.view()->lockCenter());
    EXPECT_TRUE(hostView.MultipleTouchEnabled());
}

}  // namespace
}  // namespace Kavo::test
