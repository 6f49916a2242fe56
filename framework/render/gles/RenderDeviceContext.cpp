/*
 * Makes and destroys drawing contexts in pooled blocks and keeps the parent and child links
 * between them. A child copies its parent's target pointer, counts as prepared from the start and
 * builds its state context on the parent's, so it begins with the parent's states. Links are cut
 * from both ends on destruction, so parents and children may be destroyed in either order.
 */
#include "framework/render/gles/RenderDeviceContext.h"

#include <algorithm>
#include <new>

namespace Kavo {

namespace {

constinit ChunkPool gContextPool{sizeof(RenderDeviceContext), RenderDeviceContext::kPoolBlocks};

}  // namespace

ChunkPool& RenderDeviceContext::ChildListPool() {
    static constinit ChunkPool pool{sizeof(RenderDeviceContext*) * kChildListEntries, kPoolBlocks};
    return pool;
}

RenderDeviceContext::RenderDeviceContext(DeviceImage* target, RenderDeviceContext* parent)
    : mTarget(target), mStateContext(parent != nullptr ? parent->GetStateContext() : nullptr),
      mTargetPrepared(parent != nullptr), mParent(parent) {}

RenderDeviceContext::~RenderDeviceContext() {
    // Each surviving child would otherwise reach through mParent into this freed block when its
    // own destructor runs.
    for (RenderDeviceContext* child : mChildren) child->mParent = nullptr;
    mChildren.clear();
    if (mParent != nullptr) std::erase(mParent->mChildren, this);
}

RenderDeviceContext* RenderDeviceContext::CreateRoot(DeviceImage* target) {
    return new (gContextPool.AllocOrHeap(sizeof(RenderDeviceContext))) RenderDeviceContext(target, nullptr);
}

RenderDeviceContext* RenderDeviceContext::CreateChild(RenderDeviceContext* parent) {
    // The parent must not be null: its target is read before the constructor runs.
    auto* child =
        new (gContextPool.AllocOrHeap(sizeof(RenderDeviceContext))) RenderDeviceContext(parent->mTarget, parent);
    // A list of up to a block's entries stays in its one block.
    if (parent->mChildren.capacity() == 0) parent->mChildren.reserve(kChildListEntries);
    parent->mChildren.push_back(child);
    return child;
}

void RenderDeviceContext::Destroy(RenderDeviceContext* context) {
    if (context == nullptr) return;
    // Placement new built the object, so the destructor is called by hand before the block goes
    // back.
    context->~RenderDeviceContext();
    gContextPool.FreeOrHeap(context);
}

size_t RenderDeviceContext::GetPoolInUse() {
    return gContextPool.GetInUse();
}

}  // namespace Kavo
