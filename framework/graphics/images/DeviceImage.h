#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/graphics/images/DeviceSurface.h"
#include "framework/graphics/images/MemoryImage.h"

namespace Kavo {

class DataSync;
class IGraphicsDriver;

/// The image made for pictures loaded from files, for the render devices' images and for the screen images: a
/// memory image that can also hold its pixels in a lockable surface of the graphics driver and draw straight into
/// it. Whichever copy was written last is the true one: drawing on the surface drops every memory copy (a later
/// AccessBits reads the surface back), and MarkBitsChanged drops the surface unread.
///
/// The surface route is taken only on a driver that is not accelerated and makes surfaces, and only for a
/// destination with neither transparency flag. The tablet's driver is accelerated and makes none, so there every
/// draw goes to the memory image's software drawing, after the commit that the memory image's own draws leave to
/// their caller.
class DeviceImage : public MemoryImage {
public:
    explicit DeviceImage(KavoAppBase* app);
    /// The graphics driver's screen set-up passes 1 or 2 as the second argument; nothing reads it.
    DeviceImage(KavoAppBase* app, int32_t screenKind);
    /// A device image of the global application.
    DeviceImage();
    ~DeviceImage() override;

    DeviceImage* AsDeviceImage() override;

    // ---- The surface ---------------------------------------------------------------------------------------------

    /// Locks once however deeply nested, making the surface from the memory pixels first. False for a screen image
    /// of an accelerated driver, and when no surface can be made or locked.
    bool LockSurface();
    bool UnlockSurface();
    /// Binds the image to a platform surface (its size becomes the surface's), or with null detaches it.
    void SetSurface(void* handle);
    DeviceSurface* GetSurface() const { return mSurface.get(); }
    const DeviceSurfaceDesc& GetSurfaceDesc() const { return mSurfaceDesc; }
    int32_t GetLockCount() const { return mLockCount; }

    // ---- Pixel storage -------------------------------------------------------------------------------------------

    void DiscardBits() override;
    void FreeAllDerivedData() override;
    void MarkBitsChanged() override;
    /// Nothing while a surface exists: the surface is the true copy.
    void CommitChanges() override;
    void FreePremultipliedData() override;
    /// Unlike the memory image's, leaves both transparency flags until the next commit.
    void Reset(int32_t width, int32_t height) override;
    /// Reads the surface back when it holds the only pixels; null for a detached image that keeps a surface.
    uint32_t* AccessBits() override;
    /// Declines: a device image keeps its bits.
    bool ConvertToPalette() override;

    // ---- Drawing -------------------------------------------------------------------------------------------------

    void FillRect(const TRect<int32_t>& rect, const Color& color, DrawMode drawMode) override;
    void FillScanLinesWithCoverage(const Span* spans, int32_t count, const Color& color, DrawMode drawMode,
                                   const uint8_t* coverage, int32_t coverageX, int32_t coverageY, int32_t coverageWidth,
                                   int32_t coverageHeight) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, DrawMode drawMode,
                  bool antiAlias) override;
    void Blt(Image* image, int32_t x, int32_t y, const TRect<int32_t>& srcRect, const Color& color,
             DrawMode drawMode) override;
    void BltF(Image* image, float x, float y, const TRect<int32_t>& srcRect, const TRect<int32_t>& clipRect,
              const Color& color, DrawMode drawMode) override;
    void BltMirror(Image* image, int32_t x, int32_t y, const TRect<int32_t>& srcRect, const Color& color,
                   DrawMode drawMode) override;
    /// Mirrored, the stretch is made into a scratch image of the drawn area and handed to BltMirror.
    void StretchBlt(Image* image, const TRect<int32_t>& destRect, const TRect<int32_t>& srcRect,
                    const TRect<int32_t>& clipRect, const Color& color, DrawMode drawMode, bool fastStretch,
                    bool mirror) override;
    void BltRotated(Image* image, float x, float y, const TRect<int32_t>& srcRect, const TRect<int32_t>& clipRect,
                    const Color& color, DrawMode drawMode, double angle, float centerX, float centerY) override;
    void BltMatrix(Image* image, float x, float y, const KavoMatrix3& matrix, const TRect<int32_t>& clipRect,
                   const Color& color, DrawMode drawMode, const TRect<int32_t>& srcRect, bool linearBlend) override;
    void BltTrianglesTex(Image* image, const TriVertexTriangle* triangles, int32_t count, const Color& color,
                         DrawMode drawMode, float tx, float ty, bool linearBlend,
                         const TRect<int32_t>* clipRect) override;

    // ---- The surface's pixel routines (DeviceImagePixels.cpp) ----------------------------------------------------
    // Called on the surface route only. They lock the surface, draw, and unlock; they do not clip beyond keeping
    // every pixel they touch inside the surface and the source.

    void NormalFillRect(const TRect<int32_t>& rect, const Color& color);
    void AdditiveFillRect(const TRect<int32_t>& rect, const Color& color);
    void NormalBlt(Image* image, int32_t x, int32_t y, const TRect<int32_t>& srcRect, const Color& color);
    void AdditiveBlt(Image* image, int32_t x, int32_t y, const TRect<int32_t>& srcRect, const Color& color);
    void NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    void AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    void NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color);
    /// Draws nothing.
    void AdditiveDrawLineAA(double x1, double y1, double x2, double y2, const Color& color);
    void NormalBltMirror(Image* image, int32_t x, int32_t y, const TRect<int32_t>& srcRect, const Color& color);
    void AdditiveBltMirror(Image* image, int32_t x, int32_t y, const TRect<int32_t>& srcRect, const Color& color);

    // ---- The decoded-image cache (DeviceImageCache.cpp) ----------------------------------------------------------

    /// The cache key of an image: "DDImage5:" and the name.
    static std::string CacheKey(const std::string& name);
    /// The image the data cache holds under the path for the owner; none on this platform, whose cache keeps nothing.
    static DeviceImage* ReadCache(const std::string& absolutePath, const std::string& owner);
    /// Stores the image in the data cache; this platform's cache takes no derived data, so nothing is stored.
    bool WriteCache(const std::string& absolutePath, const std::string& owner);
    /// The cache record, read or written by the one routine: size, pixels or palette form, the flags, both mesh
    /// lists. False when a read finds the record damaged.
    bool SyncCacheRecord(DataSync& sync);

    IGraphicsDriver* mDriver = nullptr;  // the application's, not owned
    bool mExternalSurface = false;       // set by SetSurface: the freeing operations leave the image alone
    bool mSurfaceDetached = false;       // SetSurface(null): the pixel routines draw nothing
    bool mWantSurface = false;           // manifest "ddsurface" on an image without alpha; for a driver with surfaces

private:
    void Init();
    /// False when a surface exists already or the driver makes none; else the result of the new surface's Init.
    bool CreateSurface();
    /// Reads the pixels back first when the surface holds the only copy.
    void DeleteSurface();
    /// Every memory copy goes: the surface has just been drawn on.
    void DeleteAllNonSurfaceData();
    bool IsLockRefused() const;
    /// Neither transparency flag, a driver that is not accelerated, and a surface (made here when there is none).
    bool TakesSurfaceRoute();
    bool IsAccelerated() const;

    int32_t mLockCount = 0;
    DeviceSurfaceDesc mSurfaceDesc;
    std::unique_ptr<DeviceSurface> mSurface;
};

}  // namespace Kavo
