#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "framework/graphics/Image.h"
#include "framework/graphics/RenderDevice.h"
#include "framework/graphics/RenderDeviceSource.h"

namespace KavoTest {

using Kavo::Color;
using Kavo::DrawMode;
using Kavo::Image;
using Kavo::RenderContextHandle;
using Kavo::Span;
using Kavo::TPoint;
using Kavo::TRect;
using Kavo::TriVertexTriangle;

/// A render device that writes every call it gets into a log, one line a call, so that a test can compare what
/// reached the device with a list worked out by hand. Which destinations it accepts is up to the test; accepted
/// contexts are numbered from a base the test chooses, so that the logs of two devices can be told apart.
class RecordingRenderDevice final : public Kavo::RenderDevice {
public:
    enum class Accepts {
        Everything,
        RenderTargets,  // images with the render-target flag only, as the GL devices do
        Nothing,
    };

    explicit RecordingRenderDevice(Accepts accepts = Accepts::Everything, uintptr_t firstContext = 100)
        : mAccepts(accepts), mNextContext(firstContext) {}

    /// The 3D interface this device answers; an opaque token that the drawing layer only passes on.
    Kavo::RenderDevice3D* mDevice3D = nullptr;
    std::vector<std::string> mLog;

    Kavo::RenderDevice3D* Get3D() override { return mDevice3D; }
    bool CanFillPoly() override { return false; }

    RenderContextHandle CreateContext(Image* destImage, const RenderContextHandle& parent) override {
        const bool accepted =
            mAccepts == Accepts::Everything || (mAccepts == Accepts::RenderTargets && destImage != nullptr &&
                                                destImage->HasImageFlag(Kavo::ImageFlag::RenderTarget));
        const RenderContextHandle context = accepted ? RenderContextHandle(mNextContext++) : RenderContextHandle();
        Log() << "CreateContext(parent " << parent.GetValue() << ") -> " << context.GetValue();
        return context;
    }
    void DeleteContext(const RenderContextHandle& context) override {
        Log() << "DeleteContext(" << context.GetValue() << ")";
    }
    void SetCurrentContext(const RenderContextHandle& context) override {
        mCurrent = context;
        Log() << "SetCurrentContext(" << context.GetValue() << ")";
    }
    RenderContextHandle GetCurrentContext() override { return mCurrent; }
    void PushState() override { Log() << "PushState"; }
    void PopState() override { Log() << "PopState"; }

    void ClearColorBuffer(const Color& color) override { Log() << "ClearColorBuffer " << color; }
    void ClearRect(const TRect<int32_t>& rect) override { Log() << "ClearRect " << rect; }
    void FillRect(const TRect<int32_t>& rect, const Color& color, DrawMode drawMode) override {
        Log() << "FillRect" << rect << " " << color << " mode " << static_cast<int>(drawMode);
    }
    void FillScanLinesWithCoverage(const Span*, int32_t count, const Color&, DrawMode, const uint8_t*, int32_t, int32_t,
                                   int32_t, int32_t) override {
        Log() << "FillScanLinesWithCoverage(" << count << ")";
    }
    void FillPoly(const TPoint<int32_t>*, int32_t count, const TRect<int32_t>&, const Color&, DrawMode, int32_t,
                  int32_t) override {
        Log() << "FillPoly(" << count << ")";
    }
    void DrawLine(double, double, double, double, const Color&, DrawMode, bool) override { Log() << "DrawLine"; }
    void Blt(Image*, int32_t x, int32_t y, const TRect<int32_t>& srcRect, const Color&, DrawMode) override {
        Log() << "Blt(" << x << ", " << y << ") " << srcRect;
    }
    void BltF(Image*, float, float, const TRect<int32_t>&, const TRect<int32_t>&, const Color&, DrawMode) override {
        Log() << "BltF";
    }
    void BltRotated(Image*, float, float, const TRect<int32_t>&, const TRect<int32_t>&, const Color&, DrawMode, double,
                    float, float) override {
        Log() << "BltRotated";
    }
    void BltMatrix(Image*, float, float, const KavoMatrix3&, const TRect<int32_t>&, const Color&, DrawMode,
                   const TRect<int32_t>&, bool) override {
        Log() << "BltMatrix";
    }
    void BltTrianglesTex(Image*, const TriVertexTriangle*, int32_t count, const Color&, DrawMode, float, float, bool,
                         const TRect<int32_t>*) override {
        Log() << "BltTrianglesTex(" << count << ")";
    }
    void BltMirror(Image*, int32_t, int32_t, const TRect<int32_t>&, const Color&, DrawMode) override {
        Log() << "BltMirror";
    }
    void StretchBlt(Image*, const TRect<int32_t>&, const TRect<int32_t>&, const TRect<int32_t>&, const Color&, DrawMode,
                    bool, bool) override {
        Log() << "StretchBlt";
    }

private:
    // One log line, written when the returned stream goes out of scope at the end of the statement.
    class Line {
    public:
        explicit Line(std::vector<std::string>& log) : mLog(log) {}
        Line(const Line&) = delete;
        ~Line() { mLog.push_back(mText.str()); }
        template <typename T>
        Line& operator<<(const T& value) {
            mText << value;
            return *this;
        }

    private:
        std::vector<std::string>& mLog;
        std::ostringstream mText;
    };

    Line Log() { return Line(mLog); }

    Accepts mAccepts;
    uintptr_t mNextContext;
    RenderContextHandle mCurrent;
};

/// A graphics driver as the drawing layer sees it: two devices (either may be null), installed for the life of the
/// object.
class TestDriverDevices final : public Kavo::IRenderDeviceSource {
public:
    TestDriverDevices(Kavo::RenderDevice* device3D, Kavo::RenderDevice* device) : mDevice3D(device3D), mDevice(device) {
        Kavo::SetRenderDeviceSource(this);
    }
    TestDriverDevices(const TestDriverDevices&) = delete;
    ~TestDriverDevices() { Kavo::SetRenderDeviceSource(nullptr); }

    Kavo::RenderDevice* GetRenderDevice3D(int32_t which) override {
        mLastWhich = which;
        return mDevice3D;
    }
    Kavo::RenderDevice* GetRenderDevice(int32_t which) override {
        mLastWhich = which;
        return mDevice;
    }

    int32_t mLastWhich = 0;

private:
    Kavo::RenderDevice* mDevice3D;
    Kavo::RenderDevice* mDevice;
};

}  // namespace KavoTest
