#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/graphics/Image.h"
#include "framework/graphics/RenderDevice.h"
#include "framework/graphics/images/AlphaMesh.h"
#include "framework/graphics/images/TriangleClipper.h"

namespace Kavo {

class KavoAppBase;
struct NativeDisplay;

/// The value after the last pixel of every bits array: samplers that read one pixel past the end stay inside it.
inline constexpr uint32_t kGuardWord = 0x4BEEFADE;

/// The most pixels one memory image holds (a 16384 x 4096 picture, 256 MiB of bits); a larger size allocates none.
inline constexpr size_t kMaxPixelCount = size_t{1} << 26;

/// An image whose pixels live in main memory, and at the same time its own software render device: a drawing
/// context over a memory image draws straight into its pixels.
///
/// The pixels are 0xAARRGGBB words with straight alpha, row after row from the top, width words a row; or, after
/// ConvertToPalette, 256 palette words and one index byte a pixel. Only one of the two is the primary store. From
/// it the image derives on demand a premultiplied copy in the display's channel layout, two run tables and two
/// alpha-mesh lists; every edit ends with MarkBitsChanged, which throws them all away, so a derived copy that exists
/// always matches the pixels. When neither form exists AccessBits makes the bits again, from the premultiplied copy,
/// the atlas sheet or zeros.
///
/// Made and filled on the loading thread or the drawing thread, drawn on the drawing thread; the only lock taken is
/// the application's, around its set of memory images.
class MemoryImage : public Image, public RenderDevice {
public:
    std::unique_ptr<uint32_t[]> mBits;         // width * height pixels and the guard word, or null
    int32_t mChangeCount = 0;                  // times the pixels were marked changed
    std::unique_ptr<uint32_t[]> mPalette;      // palette form: 256 colours, or null
    std::unique_ptr<uint8_t[]> mColorIndices;  // palette form: one index a pixel, or null
    bool mFlagsFixed = false;                  // the owner set the two transparency flags; commits leave them
    bool mHasTransparency = false;             // some pixel has alpha 0
    bool mHasAlpha = false;                    // some pixel has an alpha strictly between 0 and 255
    bool mSkipMeshes = false;                  // commits build no meshes
    bool mDiscardWanted = false;               // the owner wants the bits given up where another copy exists
    bool mPalettized = false;                  // converted to the palette form and meant to stay so
    bool mSpareFlag = false;                   // kept by the decoded-image cache; nothing here reads it
    // In the display's layout: width * height words, or 256 when made from the palette (the indices then apply).
    std::unique_ptr<uint32_t[]> mPremultipliedData;
    std::unique_ptr<uint8_t[]> mAlphaRuns;     // one run byte a pixel, by alpha class
    std::unique_ptr<uint8_t[]> mAdditiveRuns;  // one run byte a pixel, by whether the premultiplied colour is black
    bool mBitsChanged = false;                 // changed since the last CommitChanges
    KavoAppBase* mApp = nullptr;
    std::vector<AlphaMesh> mVisibleMeshes;   // over the pixels with alpha above 0; at most one mesh
    std::vector<AlphaMesh> mAdditiveMeshes;  // over the pixels with alpha above 0 and a colour

    /// An empty image of the global application, registered in its set of memory images.
    MemoryImage();
    explicit MemoryImage(KavoAppBase* app);
    ~MemoryImage() override;

    MemoryImage* AsMemoryImage() override;
    DeviceImage* AsDeviceImage() override;

    // ---- Pixel storage and derived copies ----------------------------------------------------------------------

    /// The premultiplied copy in the given display layout, built (after a commit) when there is none. A palette
    /// image gets a premultiplied palette of 256 words.
    virtual uint32_t* GetPremultipliedData(const NativeDisplay& format);
    /// One byte a pixel by alpha class (0, 255, other): the pixels from each one to the end of its run, at most 255.
    virtual uint8_t* GetAlphaRuns();
    /// As GetAlphaRuns, by whether the premultiplied colour in the given layout is black.
    virtual uint8_t* GetAdditiveRuns(const NativeDisplay& format);
    /// Gives up the bits where another copy can bring them back: render data on an accelerated application, else the
    /// premultiplied copy.
    virtual void DiscardBits();
    /// Frees the premultiplied copy and both run tables, first making the bits again when that copy is the only one.
    virtual void FreeDerivedData();
    /// Asks the application driver to drop the device data (textures) of this image.
    virtual void ReleaseDeviceData();
    virtual void FreeAllDerivedData();
    /// Back into the palette form and the discarded state the owner asked for, after the bits were needed again.
    virtual void ReapplyReductions();
    /// To be called after every change of the pixels: counts it and drops every derived copy.
    virtual void MarkBitsChanged();
    /// After changes, recomputes the transparency flags (unless the owner fixed them) and rebuilds the meshes.
    virtual void CommitChanges();
    /// Frees the premultiplied copy and the additive runs, first making the bits again when needed.
    virtual void FreePremultipliedData();
    virtual void ClearBits();
    /// Copies width * height pixels in and drops the palette form; nothing happens for the image's own bits.
    virtual void AssignBits(const uint32_t* pixels, int32_t width, int32_t height, bool commit);
    /// A new size without pixels; the next AccessBits makes them (from a palette form of the same size, else zero).
    virtual void Reset(int32_t width, int32_t height);
    /// The bits, made when they do not exist; null only when they cannot be allocated.
    virtual uint32_t* AccessBits();
    /// Fixes the two transparency flags: commits no longer compute them.
    virtual void SetTransparencyFlags(bool hasTransparency, bool hasAlpha);
    virtual void SetSkipMeshes(bool skip);
    /// Into the palette form when the image has at most 256 distinct pixel words; the bits are freed then.
    virtual bool ConvertToPalette();

    // ---- Mesh lists (MemoryImageMeshes.cpp) ---------------------------------------------------------------------

    /// Rebuilds one list (when empty or forced) with a mesh of the given kind; false only when no pixels are there.
    virtual bool BuildMesh(std::vector<AlphaMesh>& meshes, MeshKind kind, bool force);
    /// Both lists; false when the graphics driver forbids meshes or a build found no pixels.
    virtual bool BuildMeshes(bool force);

    // ---- Render device -----------------------------------------------------------------------------------------

    RenderDevice3D* Get3D() override;
    bool CanFillPoly() override;
    RenderContextHandle CreateContext(Image* destImage, const RenderContextHandle& parent) override;
    void DeleteContext(const RenderContextHandle& context) override;
    void SetCurrentContext(const RenderContextHandle& context) override;
    RenderContextHandle GetCurrentContext() override;
    void PushState() override;
    void PopState() override;
    void FillPoly(const TPoint<int32_t>* points, int32_t count, const TRect<int32_t>& clipRect, const Color& color,
                  DrawMode drawMode, int32_t tx, int32_t ty) override;
    void ClearColorBuffer(const Color& color) override;

    // Fills and lines (MemoryImageFills.cpp). The context has clipped every request to the image.
    void ClearRect(const TRect<int32_t>& rect) override;
    /// Ignores the draw mode: an additive fill is a normal one.
    void FillRect(const TRect<int32_t>& rect, const Color& color, DrawMode drawMode) override;
    void FillScanLinesWithCoverage(const Span* spans, int32_t count, const Color& color, DrawMode drawMode,
                                   const uint8_t* coverage, int32_t coverageX, int32_t coverageY, int32_t coverageWidth,
                                   int32_t coverageHeight) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, DrawMode drawMode,
                  bool antiAlias) override;

    // Blits and stretches (MemoryImageBlits.cpp).
    void Blt(Image* image, int32_t x, int32_t y, const TRect<int32_t>& srcRect, const Color& color,
             DrawMode drawMode) override;
    void BltF(Image* image, float x, float y, const TRect<int32_t>& srcRect, const TRect<int32_t>& clipRect,
              const Color& color, DrawMode drawMode) override;
    /// Draws nothing: mirrored drawing belongs to the device image.
    void BltMirror(Image* image, int32_t x, int32_t y, const TRect<int32_t>& srcRect, const Color& color,
                   DrawMode drawMode) override;
    /// A mirrored stretch draws nothing here. The fast form samples the nearest pixel and draws only in white; the
    /// filtered one averages areas and ignores colour and mode.
    void StretchBlt(Image* image, const TRect<int32_t>& destRect, const TRect<int32_t>& srcRect,
                    const TRect<int32_t>& clipRect, const Color& color, DrawMode drawMode, bool fastStretch,
                    bool mirror) override;

    // Rotated, matrix and triangle drawing (MemoryImageTransforms.cpp).
    void BltRotated(Image* image, float x, float y, const TRect<int32_t>& srcRect, const TRect<int32_t>& clipRect,
                    const Color& color, DrawMode drawMode, double angle, float centerX, float centerY) override;
    void BltMatrix(Image* image, float x, float y, const KavoMatrix3& matrix, const TRect<int32_t>& clipRect,
                   const Color& color, DrawMode drawMode, const TRect<int32_t>& srcRect, bool linearBlend) override;
    void BltTrianglesTex(Image* image, const TriVertexTriangle* triangles, int32_t count, const Color& color,
                         DrawMode drawMode, float tx, float ty, bool linearBlend,
                         const TRect<int32_t>* clipRect) override;

    /// The area of the destination that a stretch of srcRect onto destRect draws inside the clip, and the part of the
    /// source that maps onto it. Mirrored, the source's left edge feeds the destination's right.
    struct StretchMapping {
        TRect<int32_t> dest;
        TRect<float> source;
    };
    static StretchMapping MapStretch(const TRect<int32_t>& destRect, const TRect<int32_t>& srcRect,
                                     const TRect<int32_t>& clipRect, bool mirror);
    /// The filtered and the fast stretch of source into dest (as MapStretch gives them), drawn unmirrored. A
    /// filtered stretch whose working grids would not fit (FilteredStretchFits) draws nothing.
    void StretchFiltered(MemoryImage& source, const StretchMapping& mapping);
    /// True when the filtered stretch of sourceRows rows onto a destWidth x destHeight area keeps its working grids
    /// within the bytes of the largest memory image (kMaxPixelCount pixels).
    static bool FilteredStretchFits(int32_t destWidth, int32_t destHeight, int32_t sourceRows);
    void StretchFast(MemoryImage& source, const StretchMapping& mapping);

    /// The pixel count of a width by height image, 0 for a negative size.
    size_t GetPixelCount() const;
    /// The application's saturating-add table: entry i is min(i, 255) for i up to 511.
    const uint8_t* GetSaturationTable() const;

protected:
    /// The fill that draws a horizontal or vertical line: its integer span, one pixel across. None for other lines.
    static std::optional<TRect<int32_t>> AxisLineRect(double x1, double y1, double x2, double y2);
    /// What a matrix blit hands the triangle clipper: the corners of srcRect about its centre, put through the matrix
    /// and moved to (x, y) less half a pixel, in strip order, each opaque white with source's texture position.
    static std::array<ClipVertex, 4> MatrixCorners(const MemoryImage& source, float x, float y,
                                                   const KavoMatrix3& matrix, const TRect<int32_t>& srcRect);
    /// One textured triangle moved by (tx, ty); `colored` tells whether any vertex carries a colour.
    static std::array<ClipVertex, 3> TriangleVertices(const TriVertexTriangle& triangle, float tx, float ty,
                                                      bool* colored);
    /// A fresh bits array of the current size with its guard word; the pixels are not set.
    void AllocateBits();
    /// Frees the palette and the indices, and the premultiplied palette made from them.
    void FreePaletteForm();
    /// The graphics driver's display layout, or an all-zero one without a driver.
    const NativeDisplay& GetDisplayFormat() const;
    /// How the textured-triangle rasterisers see these pixels: without alpha only when the owner fixed both
    /// transparency flags clear.
    PixelFormatCode GetDestinationFormat() const;

private:
    // The sources AccessBits makes the bits from, in order of preference.
    void ExpandPalette();
    void RebuildFromPremultiplied();
    /// The 3D device reads the image's texture back, when the image has one.
    bool RecoverFromDevice();
    bool CopyFromAtlas();
};

/// Numbers the distinct words of the pixels in order of first appearance into the palette and gives every pixel
/// the index of its word. False as soon as a 257th distinct word appears; zero pixels give true and no colours.
bool PalettizeExact(const uint32_t* pixels, int32_t width, int32_t height, uint8_t* indices, uint32_t* palette);

}  // namespace Kavo
