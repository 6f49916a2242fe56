#pragma once

#include <memory>

#include "framework/effects/PIEffect.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "tests/framework/effects/support/RecordingRenderDevice3D.h"
#include "tests/framework/graphics/support/RecordingRenderDevice.h"

namespace Kavo::Testing {

/// A drawing context whose driver's 3D device is the recording one, as the GL back end's contexts are.
struct Recording3D {
    Recording3D() {
        destination.mWidth = 1024;
        destination.mHeight = 768;
    }
    RecordingRenderDevice3D device;
    KavoTest::TestDriverDevices devices{&device, nullptr};
    Image destination;
    Graphics g{&destination};
};

/// Sends atlas effects into the shared batch for the life of the object, as the application driver does.
struct BatchDrawing {
    BatchDrawing() { PIBatchDrawEnabled = true; }
    ~BatchDrawing() { PIBatchDrawEnabled = false; }
};

}  // namespace Kavo::Testing
