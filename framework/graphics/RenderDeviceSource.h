#pragma once

#include <cstdint>

namespace Kavo {

class RenderDevice;

/// The drawing layer's view of the application's graphics driver: the two render-device queries that the device
/// choice of every drawing context and the preparation of images ask. The application base installs one once its
/// graphics driver exists and removes it before the driver goes; without one (no application, or a driver that has
/// no devices) every context draws through its destination's own device or the do-nothing device.
class IRenderDeviceSource {
public:
    /// The driver's 3D render device, seen through its drawing interface (its Get3D gives the 3D one), or null.
    virtual RenderDevice* GetRenderDevice3D(int32_t which) = 0;
    /// The driver's render device, or null.
    virtual RenderDevice* GetRenderDevice(int32_t which) = 0;

protected:
    ~IRenderDeviceSource() = default;
};

/// The device argument of both queries: the driver's active device.
constexpr int32_t kActiveRenderDevice = -1;

/// Installs the source, or removes it with null. The source is not owned and must outlive every query.
void SetRenderDeviceSource(IRenderDeviceSource* source);
IRenderDeviceSource* GetRenderDeviceSource();

/// The two queries through the installed source; null without one.
RenderDevice* DriverRenderDevice3D();
RenderDevice* DriverRenderDevice();

}  // namespace Kavo
