#include "framework/graphics/RenderDeviceSource.h"

#include <atomic>

namespace Kavo {

namespace {

// Installed on the main thread at start-up; images are prepared on the loading thread too.
std::atomic<IRenderDeviceSource*>& Installed() {
    static std::atomic<IRenderDeviceSource*> source{nullptr};
    return source;
}

}  // namespace

void SetRenderDeviceSource(IRenderDeviceSource* source) {
    Installed().store(source);
}

IRenderDeviceSource* GetRenderDeviceSource() {
    return Installed().load();
}

RenderDevice* DriverRenderDevice3D() {
    IRenderDeviceSource* source = GetRenderDeviceSource();
    return source != nullptr ? source->GetRenderDevice3D(kActiveRenderDevice) : nullptr;
}

RenderDevice* DriverRenderDevice() {
    IRenderDeviceSource* source = GetRenderDeviceSource();
    return source != nullptr ? source->GetRenderDevice(kActiveRenderDevice) : nullptr;
}

}  // namespace Kavo
