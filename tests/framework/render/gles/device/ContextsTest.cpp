/*
 * Exercises how a render device creates, switches and deletes drawing contexts, and how those
 * steps affect batched vertices and the open scene. Each test runs once per GL device, on
 * off-screen targets the fixture makes. Contexts made through `BeginFrame`, or pushed to
 * `mContexts` by hand, are deleted in the fixture's `TearDown`; the other tests delete theirs
 * themselves, because parentage and pool counts depend on when that happens.
 */
#include "framework/render/gles/GlCallRecorder.h"
#include "framework/render/gles/RenderDeviceContext.h"
#include "tests/framework/render/gles/device/DeviceFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kavo {
namespace {

using Testing::DeviceNames;
using Testing::DeviceTest;

// An alias is enough because the tests need nothing beyond the fixture; it gives them a suite name
// of their own.
template <typename Device>
using DeviceContexts = DeviceTest<Device>;
TYPED_TEST_SUITE(DeviceContexts, Testing::BothDevices, DeviceNames);

TYPED_TEST(DeviceContexts, AreMadeOnlyForDeviceImagesThatCanBeDrawnInto) {
    auto& device = *this->mDevice;
    // Each refused image fails for its own reason: this one has the flag but is not a
    // `DeviceImage`.
    Image plain;
    plain.mFlags = static_cast<uint32_t>(ImageFlag::RenderTarget);
    DeviceImage& unflagged = this->MakeTarget(16, 16);
    // `MakeTarget` sets the render-target flag, so it is cleared here to leave a `DeviceImage`
    // that differs only in that.
    unflagged.mFlags = 0;
    MemoryImage& memory = this->MakeImage(16, 16, 0xFFFFFFFFu);
    // With the flag set, only the image's type is left as a reason to refuse it.
    memory.mFlags = static_cast<uint32_t>(ImageFlag::RenderTarget);

    EXPECT_FALSE(device.CreateContext(nullptr, RenderContextHandle()));
    EXPECT_FALSE(device.CreateContext(&plain, RenderContextHandle()));
    EXPECT_FALSE(device.CreateContext(&unflagged, RenderContextHandle()));
    EXPECT_FALSE(device.CreateContext(&memory, RenderContextHandle()));
}

TYPED_TEST(DeviceContexts, AChildSharesItsParentsTargetAndDeletingTheCurrentOneReturnsToItsParent) {
    auto& device = *this->mDevice;
    DeviceImage& first = this->MakeTarget(32, 32);
    DeviceImage& second = this->MakeTarget(32, 32);
    const RenderContextHandle parent = device.CreateContext(&first, RenderContextHandle());
    ASSERT_TRUE(parent);
    // Creating a context without a parent does not make it current.
    EXPECT_EQ(device.GetCurrentContext(), RenderContextHandle());

    // The parent is made current first; the child draws into the parent's target, whatever it was asked for.
    const RenderContextHandle child = device.CreateContext(&second, parent);
    ASSERT_TRUE(child);
    EXPECT_EQ(device.GetCurrentContext(), parent);
    const RenderDeviceContext* childContext = RenderDeviceContext::FromHandle(child);
    EXPECT_EQ(childContext->GetTarget(), &first);
    EXPECT_TRUE(childContext->IsTargetPrepared());
    EXPECT_EQ(childContext->GetParent(), RenderDeviceContext::FromHandle(parent));
    EXPECT_EQ(RenderDeviceContext::FromHandle(parent)->GetChildCount(), 1u);

    // The child has to be current before it is deleted, or the return to the parent would not be
    // exercised.
    device.SetCurrentContext(child);
    device.DeleteContext(child);
    EXPECT_EQ(device.GetCurrentContext(), parent);
    EXPECT_EQ(RenderDeviceContext::FromHandle(parent)->GetChildCount(), 0u);
    device.DeleteContext(parent);
    EXPECT_EQ(device.GetCurrentContext(), RenderContextHandle());
}

TYPED_TEST(DeviceContexts, DeletingAParentLeavesItsChildrenWithoutOne) {
    auto& device = *this->mDevice;
    DeviceImage& target = this->MakeTarget(32, 32);
    const RenderContextHandle parent = device.CreateContext(&target, RenderContextHandle());
    const RenderContextHandle child = device.CreateContext(&target, parent);
    // Creating the child made the parent current, so this deletes the current context while a
    // child still refers to it.
    device.DeleteContext(parent);
    EXPECT_EQ(RenderDeviceContext::FromHandle(child)->GetParent(), nullptr);
    device.SetCurrentContext(child);
    device.DeleteContext(child);
    EXPECT_EQ(device.GetCurrentContext(), RenderContextHandle());
}

TYPED_TEST(DeviceContexts, MoreThanThePoolsTwelveComeFromTheHeap) {
    auto& device = *this->mDevice;
    DeviceImage& target = this->MakeTarget(16, 16);
    // The count belongs to the class, not to one device, so the end is compared with this value
    // instead of zero.
    const size_t before = RenderDeviceContext::GetPoolInUse();
    std::vector<RenderContextHandle> contexts;
    for (int i = 0; i < 14; ++i) contexts.push_back(device.CreateContext(&target, RenderContextHandle()));
    for (const RenderContextHandle& context : contexts) EXPECT_TRUE(context);
    // Fourteen contexts fill the twelve blocks and leave at least two outside the pool, which this
    // count does not include.
    EXPECT_EQ(RenderDeviceContext::GetPoolInUse(), RenderDeviceContext::kPoolBlocks);
    for (const RenderContextHandle& context : contexts) device.DeleteContext(context);
    EXPECT_EQ(RenderDeviceContext::GetPoolInUse(), before);
}

TYPED_TEST(DeviceContexts, MakingTheCurrentContextCurrentAgainKeepsTheBatch) {
    auto& device = *this->mDevice;
    const RenderContextHandle context = this->BeginFrame(this->MakeTarget(32, 32));
    device.FillRect(TRect<int32_t>(0, 0, 4, 4), Color(255, 0, 0), DrawMode::Normal);
    // A filled rectangle is two triangles, hence six vertices. The checks below mean nothing
    // without a batch, so a mismatch stops the test.
    ASSERT_EQ(device.GetBatchedVertexCount(), 6);
    device.SetCurrentContext(context);
    EXPECT_EQ(device.GetBatchedVertexCount(), 6);
    device.SetCurrentContext(RenderContextHandle());
    EXPECT_EQ(device.GetBatchedVertexCount(), 0);
    this->EndFrame();
}

TYPED_TEST(DeviceContexts, DrawingOpensTheSceneAndFlushTwoClosesIt) {
    auto& device = *this->mDevice;
    DeviceImage& target = this->MakeTarget(32, 32);
    // `BeginFrame` is not used because it begins the scene itself, which would hide that drawing
    // does so.
    const RenderContextHandle context = device.CreateContext(&target, RenderContextHandle());
    this->mContexts.push_back(context);
    EXPECT_FALSE(device.IsSceneBegun());
    device.SetCurrentContext(context);
    device.FillRect(TRect<int32_t>(0, 0, 4, 4), Color(255, 0, 0), DrawMode::Normal);
    EXPECT_TRUE(device.IsSceneBegun());

    // Made after the first fill, the recorder counts from here on and its totals add up: one draw
    // for the first flush, two after the second.
    GlCallRecorder recorder;
    // Flag 16 draws what is batched and sends the states, so that GL can be changed outside; the scene goes on.
    EXPECT_TRUE(device.Flush(FlushFlag::kStates));
    EXPECT_EQ(recorder.Count("glDrawArrays"), 1u);
    EXPECT_EQ(device.GetBatchedVertexCount(), 0);
    EXPECT_TRUE(device.IsSceneBegun());

    device.FillRect(TRect<int32_t>(4, 4, 4, 4), Color(0, 255, 0), DrawMode::Normal);
    EXPECT_TRUE(device.Flush(FlushFlag::kEndScene));
    EXPECT_EQ(recorder.Count("glDrawArrays"), 2u);
    EXPECT_FALSE(device.IsSceneBegun());
    // Ending a scene that is already closed still succeeds and, with nothing batched, draws
    // nothing.
    EXPECT_TRUE(device.Flush(FlushFlag::kEndScene));
    EXPECT_EQ(recorder.Count("glDrawArrays"), 2u);
}

}  // namespace
}  // namespace Kavo
