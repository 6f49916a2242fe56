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

/// A render device that writes every call it gets into a log, one line a call with its arguments, so that a test can
/// compare what reached the device with a list worked out by hand. Which destinations it accepts is up to the test;
/// accepted contexts are numbered from a base the test chooses, so that the logs of two devices can be told apart.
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
    /// Whether the device claims to fill convex polygons itself, as the GL devices do.
    bool mCanFillPoly = false;
    std::vector<std::string> mLog;

    Kavo::RenderDevice3D* Get3D() override { return mDevice3D; }
    bool CanFillPoly() override { return mCanFillPoly; }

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
        Log() << "FillRect" << rect << " " << color << Mode(drawMode);
    }
    void FillScanLinesWithCoverage(const Span*, int32_t count, const Color&, DrawMode, const uint8_t*, int32_t, int32_t,
                                   int32_t, int32_t) override {
        Log() << "FillScanLinesWithCoverage(" << count << ")";
    }
    void FillPoly(const TPoint<int32_t>*, int32_t count, const TRect<int32_t>& clipRect, const Color& color,
                  DrawMode drawMode, int32_t tx, int32_t ty) override {
        Log() << "FillPoly(" << count << ") clip " << clipRect << " " << color << Mode(drawMode) << " t(" << tx << ", "
              << ty << ")";
    }
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, DrawMode drawMode,
                  bool antiAlias) override {
        Log() << "DrawLine(" << x1 << ", " << y1 << ")-(" << x2 << ", " << y2 << ") " << color << Mode(drawMode)
              << (antiAlias ? " aa" : "");
    }
    void Blt(Image*, int32_t x, int32_t y, const TRect<int32_t>& srcRect, const Color& color,
             DrawMode drawMode) override {
        Log() << "Blt(" << x << ", " << y << ") " << srcRect << " " << color << Mode(drawMode);
    }
    void BltF(Image*, float x, float y, const TRect<int32_t>& srcRect, const TRect<int32_t>& clipRect,
              const Color& color, DrawMode drawMode) override {
        Log() << "BltF(" << x << ", " << y << ") " << srcRect << " clip " << clipRect << " " << color << Mode(drawMode);
    }
    void BltRotated(Image*, float x, float y, const TRect<int32_t>& srcRect, const TRect<int32_t>& clipRect,
                    const Color& color, DrawMode drawMode, double angle, float centerX, float centerY) override {
        Log() << "BltRotated(" << x << ", " << y << ") " << srcRect << " clip " << clipRect << " " << color
              << Mode(drawMode) << " angle " << angle << " about (" << centerX << ", " << centerY << ")";
    }
    void BltMatrix(Image*, float x, float y, const KavoMatrix3& m, const TRect<int32_t>& clipRect, const Color& color,
                   DrawMode drawMode, const TRect<int32_t>& srcRect, bool linearBlend) override {
        Log() << "BltMatrix(" << x << ", " << y << ") [" << m.m00 << " " << m.m01 << " " << m.m02 << "; " << m.m10
              << " " << m.m11 << " " << m.m12 << "] " << srcRect << " clip " << clipRect << " " << color
              << Mode(drawMode) << (linearBlend ? " linear" : "");
    }
    void BltTrianglesTex(Image*, const TriVertexTriangle* triangles, int32_t count, const Color& color,
                         DrawMode drawMode, float tx, float ty, bool linearBlend,
                         const TRect<int32_t>* clipRect) override {
        Line line = Log();
        line << "BltTrianglesTex(" << count << ")";
        if (count > 0) line << " first (" << triangles[0][0].x << ", " << triangles[0][0].y << ")";
        line << " " << color << Mode(drawMode) << " t(" << tx << ", " << ty << ")" << (linearBlend ? " linear" : "");
        if (clipRect != nullptr) line << " clip " << *clipRect;
    }
    void BltMirror(Image*, int32_t x, int32_t y, const TRect<int32_t>& srcRect, const Color& color,
                   DrawMode drawMode) override {
        Log() << "BltMirror(" << x << ", " << y << ") " << srcRect << " " << color << Mode(drawMode);
    }
    void StretchBlt(Image*, const TRect<int32_t>& destRect, const TRect<int32_t>& srcRect,
                    const TRect<int32_t>& clipRect, const Color& color, DrawMode drawMode, bool fastStretch,
                    bool mirror) override {
        Log() << "StretchBlt" << destRect << " from " << srcRect << " clip " << clipRect << " " << color
              << Mode(drawMode) << (fastStretch ? " fast" : "") << (mirror ? " mirror" : "");
    }
    // The defaults are what every real device draws outlines and spans with; tests of those bodies call them
    // qualified (device.RenderDevice::DrawRect).
    void DrawRect(const TRect<int32_t>& rect, const Color& color, DrawMode drawMode) override {
        Log() << "DrawRect" << rect << " " << color << Mode(drawMode);
    }
    void FillScanLines(const Span* spans, int32_t count, const Color& color, DrawMode drawMode) override {
        Line line = Log();
        line << "FillScanLines(" << count << ") " << color << Mode(drawMode);
        for (int32_t i = 0; i < count; ++i) {
            line << " [" << spans[i].y << ": " << spans[i].x << " +" << spans[i].width << "]";
        }
    }

    /// The log without the SetCurrentContext lines: what was drawn.
    std::vector<std::string> Calls() const {
        std::vector<std::string> calls;
        for (const std::string& line : mLog) {
            if (line.rfind("SetCurrentContext", 0) != 0) calls.push_back(line);
        }
        return calls;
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
    static std::string Mode(DrawMode drawMode) { return drawMode == DrawMode::Additive ? " add" : ""; }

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
