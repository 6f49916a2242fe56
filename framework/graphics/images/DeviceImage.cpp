/*
 * Draws onto an image whose pixels can sit in memory, on a surface made by the graphics driver, or
 * in both, and picks one of them for each draw. Fills and plain blits go to the surface only when
 * TakesSurfaceRoute agrees, and then drop the memory copies as outdated; otherwise the MemoryImage
 * version draws. In the other direction MarkBitsChanged drops the surface, and AccessBits reads
 * pixels back from it when no memory bits are left. Textured triangles write straight into the
 * locked surface, whose description is shared through a lock count.
 */
#include "framework/graphics/images/DeviceImage.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Saturate.h"
#include "framework/graphics/images/PixelMath.h"

namespace Kavo {

namespace {

constexpr int32_t kBitsPerPixel32 = 32;
constexpr uint32_t kRed565 = 0xF800;
constexpr uint32_t kGreen565 = 0x07E0;
constexpr uint32_t kBlue565 = 0x001F;

// Null without an app. The methods here test mDriver before using it, so such an image has no
// surface of its own making and is drawn in memory.
IGraphicsDriver* DriverOf(KavoAppBase* app) {
    return app != nullptr ? app->mGraphicsDriver : nullptr;
}

/// How the textured-triangle rasterisers see a locked surface.
PixelFormatCode SurfaceFormat(const DeviceSurfaceDesc& desc) {
    // The depth decides first; the masks matter only for other depths. Rgb555 is the fallback and
    // is not checked: a 16-bit surface with a green mask of 0x03E0 fails the 565 test and ends
    // there.
    if (desc.mBitsPerPixel == kBitsPerPixel32) return PixelFormatCode::Rgb888;
    if (desc.mRedMask == kRed565 && desc.mGreenMask == kGreen565 && desc.mBlueMask == kBlue565) {
        return PixelFormatCode::Rgb565;
    }
    return PixelFormatCode::Rgb555;
}

}  // namespace

// ---- Construction ----------------------------------------------------------------------------------------------

DeviceImage::DeviceImage(KavoAppBase* app) : MemoryImage(app), mDriver(DriverOf(app)) {
    // The driver pointer is taken once, at construction, and registered here. The destructor uses
    // the same pointer again, so the driver has to outlive the image.
    Init();
}

// The integer is ignored; the image is the same as one made from the app alone.
DeviceImage::DeviceImage(KavoAppBase* app, int32_t) : DeviceImage(app) {}

// Reads gAppBase at the moment of construction: an image made before it is set stays without a
// driver.
DeviceImage::DeviceImage() : DeviceImage(gAppBase) {}

DeviceImage::~DeviceImage() {
    // The surface goes first, while the driver still has the image registered.
    mSurface.reset();
    if (mDriver != nullptr) mDriver->OnImageDeleted(this);
}

void DeviceImage::Init() {
    mSurface.reset();
    if (mDriver != nullptr) mDriver->AddDeviceImage(this);
    mExternalSurface = false;
    mSurfaceDetached = false;
    mLockCount = 0;
}

DeviceImage* DeviceImage::AsDeviceImage() {
    return this;
}

bool DeviceImage::IsAccelerated() const {
    return mDriver != nullptr && mDriver->IsAccelerated();
}

// ---- The surface -------------------------------------------------------------------------------------------------

bool DeviceImage::IsLockRefused() const {
    // An accelerated driver keeps its screen images on the 3D device.
    return IsAccelerated() && HasImageFlag(ImageFlag::RenderTarget);
}

// Locks nest: only the step from 0 to 1 locks the surface and fills mSurfaceDesc, and inner calls
// reuse that description. A failed call leaves the count as it was, so UnlockSurface may follow
// only a call that returned true.
bool DeviceImage::LockSurface() {
    if (IsLockRefused()) return false;
    if (mLockCount == 0) {
        if (!mSurface) CreateSurface();
        if (!mSurface || !mSurface->Lock(&mSurfaceDesc)) return false;
    }
    ++mLockCount;
    return true;
}

bool DeviceImage::UnlockSurface() {
    // The same test as in LockSurface, so a refused lock followed by an unlock does not take the
    // count below 0.
    if (IsLockRefused()) return false;
    --mLockCount;
    // Only the outermost unlock releases the surface. After two locks the count goes 2, 1, 0, and
    // the pixel pointer in mSurfaceDesc stays usable until that last step.
    if (mLockCount == 0 && mSurface) mSurface->Unlock(nullptr);
    return true;
}

void DeviceImage::SetSurface(void* handle) {
    // Stays set, even for a null handle, until Init clears it. Meanwhile DiscardBits,
    // FreeAllDerivedData and FreePremultipliedData return at once, so none of them drops a surface
    // supplied from outside.
    mExternalSurface = true;
    // A surface whose id differs from the driver's display change count was made for an earlier
    // display state. It is dropped here so that a new one is created below before the handle is
    // attached.
    if (mSurface && mDriver != nullptr && mSurface->GetDeviceId() != mDriver->GetDisplayChangeCount()) {
        mSurface.reset();
    }
    if (handle == nullptr) {
        mSurface.reset();
        mWidth = 0;
        mHeight = 0;
        // Makes AccessBits return null instead of reading back from a surface created later, until
        // a handle is attached again.
        mSurfaceDetached = true;
        return;
    }
    if (!mSurface && mDriver != nullptr) mSurface.reset(mDriver->CreateImageSurface(this));
    if (!mSurface) return;
    mSurface->Attach(handle);
    // The attached surface dictates the image's size, replacing whatever width and height were set
    // before.
    mSurface->GetSize(&mWidth, &mHeight);
    mSurfaceDetached = false;
}

bool DeviceImage::CreateSurface() {
    // False here can also mean that a surface already exists, so LockSurface and TakesSurfaceRoute
    // look at mSurface and not at the result.
    if (mSurface || mDriver == nullptr) return false;
    std::unique_ptr<DeviceSurface> surface(mDriver->CreateImageSurface(this));
    if (!surface) return false;
    // Copied before Init runs, so that Init finds the image's flags already on the surface.
    surface->mImageFlags = mFlags;
    mSurface = std::move(surface);
    return mSurface->Init(this);
}

void DeviceImage::DeleteSurface() {
    if (!mSurface) return;
    // With no bits, palette or render data in memory, the surface may hold the only copy of the
    // pixels. They have to be read back before the reset, because AccessBits reads through
    // mSurface.
    if (!mBits && !mPalette && mRenderData == nullptr) AccessBits();
    mSurface.reset();
}

void DeviceImage::DeleteAllNonSurfaceData() {
    mBits.reset();
    mPremultipliedData.reset();
    mAdditiveRuns.reset();
    mAlphaRuns.reset();
    mPalette.reset();
    mColorIndices.reset();
}

// ---- Pixel storage ------------------------------------------------------------------------------------------------

void DeviceImage::DiscardBits() {
    if (mExternalSurface) return;
    mDiscardWanted = true;
    CommitChanges();
    if (mApp != nullptr && mApp->Is3DAccelerated() && mSurface) {
        // Called outright because DeleteSurface skips the read-back when a palette or render data
        // exists.
        AccessBits();
        DeleteSurface();
    }
    MemoryImage::DiscardBits();
}

void DeviceImage::FreeAllDerivedData() {
    if (mExternalSurface) return;
    MemoryImage::FreeAllDerivedData();
    DeleteSurface();
}

// The surface is reset directly and not through DeleteSurface, which could first read its old
// pixels back into mBits.
void DeviceImage::MarkBitsChanged() {
    MemoryImage::MarkBitsChanged();
    // The memory pixels are the newer copy now.
    mSurface.reset();
}

void DeviceImage::CommitChanges() {
    // While a surface exists there is nothing to commit from memory. A change reported through
    // MarkBitsChanged removes the surface, and so lets the next commit through.
    if (mSurface) return;
    MemoryImage::CommitChanges();
}

void DeviceImage::FreePremultipliedData() {
    if (mExternalSurface) return;
    MemoryImage::FreePremultipliedData();
    DeleteSurface();
}

void DeviceImage::Reset(int32_t width, int32_t height) {
    mBits.reset();
    // Indices of the old size would be expanded past their end.
    if (width != mWidth || height != mHeight) FreePaletteForm();
    mWidth = width;
    mHeight = height;
    // Also drops the surface of the old size. With neither bits nor surface left, the next
    // AccessBits goes to the memory image.
    MarkBitsChanged();
}

// Memory bits win over the surface whenever both exist, so code that draws on the surface has to
// drop mBits afterwards. The pixels read back are kept in mBits; the caller only borrows the
// pointer, which ends with the next reset of mBits, and has to expect null.
uint32_t* DeviceImage::AccessBits() {
    if (mBits) return mBits.get();
    if (!mSurface) return MemoryImage::AccessBits();
    if (mSurfaceDetached) return nullptr;
    mBits = mSurface->ReadBits(this);
    return mBits.get();
}

bool DeviceImage::ConvertToPalette() {
    return false;
}

// ---- Drawing: the route ---------------------------------------------------------------------------------------

bool DeviceImage::TakesSurfaceRoute() {
    // Only an image with neither transparency nor alpha, on a driver that is not accelerated, is
    // drawn on its surface. The question has a side effect: a yes may create the surface.
    if (mHasTransparency || mHasAlpha || mDriver == nullptr || mDriver->IsAccelerated()) return false;
    // Without a surface the draw stays in memory: the surface route drops the memory pixels.
    if (!mSurface) CreateSurface();
    return mSurface != nullptr;
}

void DeviceImage::FillRect(const TRect<int32_t>& rect, const Color& color, DrawMode drawMode) {
    CommitChanges();
    if (!TakesSurfaceRoute()) {
        MemoryImage::FillRect(rect, color, drawMode);
        return;
    }
    if (drawMode == DrawMode::Normal) NormalFillRect(rect, color);
    if (drawMode == DrawMode::Additive) AdditiveFillRect(rect, color);
    // The surface now has the newer pixels. If mBits stayed, AccessBits would go on returning the
    // picture from before the fill.
    DeleteAllNonSurfaceData();
}

void DeviceImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, DrawMode drawMode,
                           bool antiAlias) {
    if (!TakesSurfaceRoute()) {
        MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode, antiAlias);
        return;
    }
    // Straight lines are fills.
    if (y1 == y2) {
        // Both end points are drawn, hence the plus one: a line from (7, 3) to (2, 3) gives left
        // 2, right 7 and a fill 6 wide and 1 high. FillRect commits and drops the memory copies
        // itself, so this branch can return directly.
        const int32_t left = SaturatingToInt(std::min(x1, x2));
        const int32_t right = SaturatingToInt(std::max(x1, x2));
        FillRect(TRect<int32_t>(left, SaturatingToInt(y1), right - left + 1, SaturatingToInt(y2 - y1 + 1)), color,
                 drawMode);
        return;
    }
    if (x1 == x2) {
        const int32_t top = SaturatingToInt(std::min(y1, y2));
        const int32_t bottom = SaturatingToInt(std::max(y1, y2));
        FillRect(TRect<int32_t>(SaturatingToInt(x1), top, 1, bottom - top + 1), color, drawMode);
        return;
    }
    CommitChanges();
    if (drawMode == DrawMode::Normal) {
        antiAlias ? NormalDrawLineAA(x1, y1, x2, y2, color) : NormalDrawLine(x1, y1, x2, y2, color);
    } else if (drawMode == DrawMode::Additive) {
        antiAlias ? AdditiveDrawLineAA(x1, y1, x2, y2, color) : AdditiveDrawLine(x1, y1, x2, y2, color);
    }
    DeleteAllNonSurfaceData();
}

void DeviceImage::Blt(Image* image, int32_t x, int32_t y, const TRect<int32_t>& srcRect, const Color& color,
                      DrawMode drawMode) {
    if (image != nullptr) image->mDrawn = true;
    CommitChanges();
    if (!TakesSurfaceRoute()) {
        MemoryImage::Blt(image, x, y, srcRect, color, drawMode);
        return;
    }
    if (drawMode == DrawMode::Normal) NormalBlt(image, x, y, srcRect, color);
    if (drawMode == DrawMode::Additive) AdditiveBlt(image, x, y, srcRect, color);
    DeleteAllNonSurfaceData();
}

void DeviceImage::BltMirror(Image* image, int32_t x, int32_t y, const TRect<int32_t>& srcRect, const Color& color,
                            DrawMode drawMode) {
    CommitChanges();
    if (!TakesSurfaceRoute()) {
        MemoryImage::BltMirror(image, x, y, srcRect, color, drawMode);
        return;
    }
    if (drawMode == DrawMode::Normal) NormalBltMirror(image, x, y, srcRect, color);
    if (drawMode == DrawMode::Additive) AdditiveBltMirror(image, x, y, srcRect, color);
    DeleteAllNonSurfaceData();
}

void DeviceImage::BltF(Image* image, float x, float y, const TRect<int32_t>& srcRect, const TRect<int32_t>& clipRect,
                       const Color& color, DrawMode drawMode) {
    if (image != nullptr) image->mDrawn = true;
    CommitChanges();
    // A fractional position is handled as a rotation by angle 0 about (0, 0). This path never asks
    // TakesSurfaceRoute.
    BltRotated(image, x, y, srcRect, clipRect, color, drawMode, 0.0, 0.0f, 0.0f);
}

// ---- Drawing: the memory image's, after the commit ----------------------------------------------------------

void DeviceImage::FillScanLinesWithCoverage(const Span* spans, int32_t count, const Color& color, DrawMode drawMode,
                                            const uint8_t* coverage, int32_t coverageX, int32_t coverageY,
                                            int32_t coverageWidth, int32_t coverageHeight) {
    CommitChanges();
    MemoryImage::FillScanLinesWithCoverage(spans, count, color, drawMode, coverage, coverageX, coverageY, coverageWidth,
                                           coverageHeight);
}

void DeviceImage::BltRotated(Image* image, float x, float y, const TRect<int32_t>& srcRect,
                             const TRect<int32_t>& clipRect, const Color& color, DrawMode drawMode, double angle,
                             float centerX, float centerY) {
    CommitChanges();
    MemoryImage::BltRotated(image, x, y, srcRect, clipRect, color, drawMode, angle, centerX, centerY);
}

void DeviceImage::StretchBlt(Image* image, const TRect<int32_t>& destRect, const TRect<int32_t>& srcRect,
                             const TRect<int32_t>& clipRect, const Color& color, DrawMode drawMode, bool fastStretch,
                             bool mirror) {
    CommitChanges();
    if (!mirror) {
        MemoryImage::StretchBlt(image, destRect, srcRect, clipRect, color, drawMode, fastStretch, false);
        return;
    }
    MemoryImage* source = image != nullptr ? image->AsMemoryImage() : nullptr;
    if (source == nullptr) return;
    image->mDrawn = true;
    const TRect<int32_t> clip = clipRect.Intersection(TRect<int32_t>(0, 0, mWidth, mHeight));
    StretchMapping mapping = MapStretch(destRect, srcRect, clip, true);
    // Written as a negated comparison so that a NaN size is turned away along with zero and
    // negative ones.
    if (!(mapping.source.width > 0.0f) || !(mapping.source.height > 0.0f) || mapping.dest.width <= 0 ||
        mapping.dest.height <= 0) {
        return;
    }
    // The stretch is drawn unmirrored into a scratch image the size of the drawn area, which the mirrored blit
    // then lays down; the source x of the mapping already takes the cut from the mirrored side.
    const TRect<int32_t> drawn = mapping.dest;
    MemoryImage scratch(nullptr);
    scratch.AssignBits(nullptr, drawn.width, drawn.height, false);
    // The mapping is moved to the scratch image's origin, while drawn keeps the real place. For an
    // area 30 by 20 at (40, 10), the stretch fills (0, 0, 30, 20) and the mirrored blit puts it
    // back at (40, 10).
    mapping.dest = TRect<int32_t>(0, 0, drawn.width, drawn.height);
    if (fastStretch) {
        if (Pixels::IsWhite(color)) scratch.StretchFast(*source, mapping);
    } else {
        scratch.StretchFiltered(*source, mapping);
    }
    scratch.MarkBitsChanged();
    // The colour is applied here, once, as the stretch takes none. No clip is passed because the
    // mapping was already cut to it.
    BltMirror(&scratch, drawn.x, drawn.y, TRect<int32_t>(0, 0, drawn.width, drawn.height), color, drawMode);
}

// ---- Drawing: textured triangles on the surface -------------------------------------------------------------------

void DeviceImage::BltMatrix(Image* image, float x, float y, const KavoMatrix3& matrix, const TRect<int32_t>& clipRect,
                            const Color& color, DrawMode drawMode, const TRect<int32_t>& srcRect, bool linearBlend) {
    MemoryImage* source = image != nullptr ? image->AsMemoryImage() : nullptr;
    // The source is tested first, so a null one never takes a lock and the memory path has none to
    // release.
    if (source == nullptr || !LockSurface()) {
        MemoryImage::BltMatrix(image, x, y, matrix, clipRect, color, drawMode, srcRect, linearBlend);
        return;
    }
    image->mDrawn = true;
    const std::array<ClipVertex, 4> corners = MatrixCorners(*source, x, y, matrix, srcRect);
    TriangleClipper::DrawTexturedStrip(corners.data(), static_cast<int32_t>(corners.size()), source, color, drawMode,
                                       clipRect, mSurfaceDesc.mPixelData, mSurfaceDesc.mPitch,
                                       SurfaceFormat(mSurfaceDesc), linearBlend, false);
    UnlockSurface();
}

void DeviceImage::BltTrianglesTex(Image* image, const TriVertexTriangle* triangles, int32_t count, const Color& color,
                                  DrawMode drawMode, float tx, float ty, bool linearBlend,
                                  const TRect<int32_t>* clipRect) {
    // There is no memory path here, unlike in BltMatrix: when the surface cannot be locked,
    // nothing is drawn and the source is not marked as drawn.
    if (!LockSurface()) return;
    if (image != nullptr) image->mDrawn = true;
    MemoryImage* source = image != nullptr ? image->AsMemoryImage() : nullptr;
    const TRect<int32_t> clip = clipRect != nullptr ? *clipRect : TRect<int32_t>(0, 0, mWidth, mHeight);
    for (int32_t t = 0; t < count; ++t) {
        // Starts afresh for each triangle, so vertex colours found in one do not carry over to the
        // next.
        bool colored = false;
        const std::array<ClipVertex, 3> vertices = TriangleVertices(triangles[t], tx, ty, &colored);
        TriangleClipper::DrawTexturedStrip(vertices.data(), static_cast<int32_t>(vertices.size()), source, color,
                                           drawMode, clip, mSurfaceDesc.mPixelData, mSurfaceDesc.mPitch,
                                           SurfaceFormat(mSurfaceDesc), linearBlend, colored);
    }
    // One lock spans the whole list, so mSurfaceDesc holds for every triangle, and it is released
    // once, even when count is 0.
    UnlockSurface();
}

}  // namespace Kavo
