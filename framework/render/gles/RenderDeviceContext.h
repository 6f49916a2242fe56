#pragma once

#include <cstdint>
#include <vector>

#include "framework/foundation/ChunkPool.h"
#include "framework/graphics/RenderDevice.h"
#include "framework/render/gles/RenderStateManager.h"

namespace Kavo {

class DeviceImage;

/// A render target of a GL device with its own recorded render states, so that several drawing contexts can draw
/// into different targets and switch between them cheaply: making one current undoes and redoes only the states
/// that differ. A child draws into its parent's target and starts from the parent's states.
///
/// Contexts live in one process-wide pool of 12, shared by both devices, and their child lists in a second pool of
/// 12 lists of 12; past either, the heap. The device's thread alone uses them.
class RenderDeviceContext {
public:
    static constexpr size_t kPoolBlocks = 12;
    static constexpr size_t kChildListEntries = 12;

    /// A root context drawing into the target.
    static RenderDeviceContext* CreateRoot(DeviceImage* target);
    /// A prepared child of the parent, drawing into the parent's target; it joins the parent's children.
    static RenderDeviceContext* CreateChild(RenderDeviceContext* parent);
    /// Orphans the children, leaves the parent's list and gives the block back.
    static void Destroy(RenderDeviceContext* context);

    static RenderDeviceContext* FromHandle(const RenderContextHandle& handle) {
        return reinterpret_cast<RenderDeviceContext*>(handle.GetValue());
    }
    RenderContextHandle GetHandle() { return RenderContextHandle(reinterpret_cast<uintptr_t>(this)); }

    DeviceImage* GetTarget() const { return mTarget; }
    RenderStateManager::Context* GetStateContext() { return &mStateContext; }
    bool IsTargetPrepared() const { return mTargetPrepared; }
    void SetTargetPrepared() { mTargetPrepared = true; }
    RenderDeviceContext* GetParent() const { return mParent; }
    size_t GetChildCount() const { return mChildren.size(); }

    /// Pool blocks holding a context now; contexts past the pool's 12 live on the heap and are not counted.
    static size_t GetPoolInUse();

    RenderDeviceContext(const RenderDeviceContext&) = delete;
    RenderDeviceContext& operator=(const RenderDeviceContext&) = delete;

private:
    static ChunkPool& ChildListPool();
    using ChildList =
        std::vector<RenderDeviceContext*, RenderStateManager::PoolAllocator<RenderDeviceContext*, &ChildListPool>>;

    RenderDeviceContext(DeviceImage* target, RenderDeviceContext* parent);
    ~RenderDeviceContext();

    DeviceImage* mTarget;
    RenderStateManager::Context mStateContext;
    bool mTargetPrepared = false;
    RenderDeviceContext* mParent;
    ChildList mChildren;
};

}  // namespace Kavo
