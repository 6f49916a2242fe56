#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/Matrices.h"
#include "framework/foundation/ValueTypes.h"
#include "framework/graphics/RenderDevice.h"

namespace Kavo {

class Font;
class Graphics;
class Image;
class RenderDevice3D;

/// Where text goes within the width it is written in. Any value other than Center and Right writes from the left.
enum class Justification : int32_t {
    Left = -1,
    Center = 0,
    Right = 1,
};

/// Everything a drawing context applies to a primitive, kept as one plain record so that the whole of it can be
/// saved on the state stack and put back in one copy. Callers read and write the fields directly where the setters
/// below add nothing (the translation, the image scale, the clip rectangle, the colour's alpha).
struct GraphicsState {
    Image* mDestImage = nullptr;  // not owned
    float mTransX = 0.0f;         // added to every coordinate
    float mTransY = 0.0f;
    float mScaleX = 1.0f;  // image drawing only; every other primitive ignores the scale
    float mScaleY = 1.0f;
    float mScaleOrigX = 0.0f;  // the point image drawing scales about, translation included
    float mScaleOrigY = 0.0f;
    TRect<int32_t> mClipRect;            // destination pixels, translation included
    std::vector<Color> mColorMultStack;  // last = top
    Color mFinalColor;                   // mColor times the top multiplier; mColor itself while there is none
    Color mColor;
    Font* mFont = nullptr;  // not owned
    DrawMode mDrawMode = DrawMode::Normal;
    bool mColorizeImages = false;  // images are modulated by the colour
    bool mFastStretch = false;     // stretched images take the device's cheaper sampling
    bool mColorMarkup = true;      // text honours inline colour codes; the widgets set it around their text
    bool mLinearBlend = false;     // matrix and triangle image drawing asks for filtered sampling
    bool mIs3D = false;            // the context draws through the graphics driver's device
};

/// The object through which 3D-aware code (the particle batches, the award screen's clear) reaches the 3D device
/// with its context's render context current. A context has one only when it draws through the driver's 3D device.
class Graphics3D {
public:
    Graphics3D(Graphics* graphics, RenderDevice* device, const RenderContextHandle& context);
    Graphics3D(const Graphics3D&) = delete;
    Graphics3D& operator=(const Graphics3D&) = delete;

    /// From a static pool of 12; past that, from the general heap.
    static void* operator new(size_t size);
    static void operator delete(void* pointer);

    /// Makes the owner's render context current on the device.
    void Activate();
    /// Clears the whole destination to the colour.
    void ClearColorBuffer(const Color& color);

    Graphics* GetGraphics() const { return mGraphics; }
    RenderDevice3D* GetRenderDevice3D() const { return mDevice3D; }

private:
    Graphics* mGraphics;
    RenderDevice3D* mDevice3D;
    RenderContextHandle mContext;  // a copy of the owner's
    RenderDevice* mDevice;         // the same device through its drawing interface
};

/// The drawing context every draw routine receives. It draws into one destination image and carries the state that
/// each primitive applies, then turns the primitive into exactly one call of its render device. The device is chosen
/// once, when the context is made: the graphics driver's 3D device when it accepts the destination, else the
/// driver's device, else the destination's own software device, else the do-nothing device, so drawing code never
/// tests for a missing one.
///
/// The widget manager makes one on the screen image and every widget draws through a copy: a copy has a state of its
/// own and shares the device. Heap contexts and 3D objects come from fixed static pools, since contexts are made all
/// the time. Each context keeps its saved states in slots of its own that outlive their pops, so a push and a pop
/// take no lock, and a push no deeper than before allocates only for more colour multipliers than its slot last
/// held; a copy never copies the saved states.
class Graphics : public GraphicsState {
public:
    /// A context on the destination; null stands for the static empty image, which draws nowhere.
    explicit Graphics(Image* destImage = nullptr);
    /// The source's whole state, colour multipliers included, with no saved states; the device is chosen afresh with
    /// the source's render context as the parent.
    Graphics(const Graphics& source);
    Graphics& operator=(const Graphics&) = delete;
    /// Deletes the render context; whatever saved states are left are dropped.
    virtual ~Graphics();

    /// A context made on the heap takes one of 12 static slots; past that, the general heap.
    static void* operator new(size_t size);
    static void operator delete(void* pointer);

    /// The 0 by 0 destination of every context made without one.
    static Image* GetEmptyImage();

    Graphics3D* Get3D() const { return mGraphics3D.get(); }
    bool Is3D() const { return mIs3D; }
    RenderDevice* GetRenderDevice() const { return mDevice; }
    const RenderContextHandle& GetRenderContext() const { return mRenderContext; }

    void SetFont(Font* font) { mFont = font; }
    Font* GetFont() const { return mFont; }

    void SetColor(const Color& color);
    /// The colour as set, not multiplied.
    const Color& GetColor() const { return mColor; }
    /// Pushes the colour as it now draws, so that every later colour is multiplied by it.
    void PushColorMult();
    /// Drops the top multiplier; with none, nothing changes.
    void PopColorMult();
    /// The colour of every fill, line and string.
    Color GetFinalColor() const;
    /// The colour every image draw hands to the device: opaque white unless colourising or a multiplier says else.
    Color GetImageColor() const;

    void SetDrawMode(DrawMode drawMode) { mDrawMode = drawMode; }
    DrawMode GetDrawMode() const { return mDrawMode; }
    void SetColorizeImages(bool colorize) { mColorizeImages = colorize; }
    bool GetColorizeImages() const { return mColorizeImages; }
    void SetFastStretch(bool fastStretch) { mFastStretch = fastStretch; }
    void SetLinearBlend(bool linearBlend) { mLinearBlend = linearBlend; }

    void Translate(int32_t x, int32_t y);
    /// The scale of image drawing, about the origin given before translation.
    void SetScale(float scaleX, float scaleY, float originX, float originY);

    /// Saves the whole state, then lets the device save its own.
    void PushState();
    /// Puts back the last saved state, then lets the device restore its own. With nothing saved nothing changes and
    /// the device is not told, so its pushes and pops stay paired.
    void PopState();
    /// Trades the room of the saved-state stack with `storage`, forgetting any state saved: a caller that makes a
    /// new context every frame lends it the room the last one grew, so that pushes take nothing from the heap.
    void SwapStateStorage(std::vector<GraphicsState>& storage);

    /// The whole destination.
    void ClearClipRect();
    /// The rectangle, translated, within the destination; the old clip does not count.
    void SetClipRect(int32_t x, int32_t y, int32_t width, int32_t height);
    void SetClipRect(const TRect<int32_t>& rect) { SetClipRect(rect.x, rect.y, rect.width, rect.height); }
    /// The rectangle, translated, within the current clip: the clip can only shrink.
    void ClipRect(int32_t x, int32_t y, int32_t width, int32_t height);
    void ClipRect(const TRect<int32_t>& rect) { ClipRect(rect.x, rect.y, rect.width, rect.height); }

    // Images. The integer-position members clip in the context and hand the device a finished Blt; the others let
    // the device clip against the clip rectangle. Only the three basic DrawImage members, and what is built on
    // them (cels, boxes, the plain transform branches), apply the image scale. Every image draw hands the device
    // GetImageColor and the draw mode.

    /// The whole image with its top-left corner at (x, y).
    void DrawImage(Image* image, int32_t x, int32_t y);
    /// The source rectangle at (x, y); a source reaching past the image's right or bottom edge draws nothing.
    void DrawImage(Image* image, int32_t x, int32_t y, const TRect<int32_t>& srcRect);
    /// The source rectangle stretched into the destination rectangle; the source is passed on untested.
    void DrawImage(Image* image, const TRect<int32_t>& destRect, const TRect<int32_t>& srcRect);
    /// The whole image stretched into (x, y, width, height), unscaled.
    void DrawImage(Image* image, int32_t x, int32_t y, int32_t width, int32_t height);
    /// Mirrored left to right when mirror is set, else as DrawImage.
    void DrawImageMirror(Image* image, int32_t x, int32_t y, bool mirror = true);
    void DrawImageMirror(Image* image, int32_t x, int32_t y, const TRect<int32_t>& srcRect, bool mirror = true);
    void DrawImageMirror(Image* image, const TRect<int32_t>& destRect, const TRect<int32_t>& srcRect,
                         bool mirror = true);
    /// At a sub-pixel position.
    void DrawImageF(Image* image, float x, float y);
    void DrawImageF(Image* image, float x, float y, const TRect<int32_t>& srcRect);
    /// Rotated by the angle (radians) about the centre, given from the source's top-left corner; a null source is
    /// the whole image.
    void DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                           const TRect<int32_t>* srcRect = nullptr);
    /// Rotated about the source's own centre.
    void DrawImageRotatedF(Image* image, float x, float y, double angle, const TRect<int32_t>* srcRect = nullptr);
    void DrawImageRotated(Image* image, int32_t x, int32_t y, double angle, int32_t centerX, int32_t centerY,
                          const TRect<int32_t>* srcRect = nullptr);
    /// The source transformed by the matrix, then moved by (x, y) and the translation.
    void DrawImageMatrix(Image* image, const KavoMatrix3& matrix, const TRect<int32_t>& srcRect, float x, float y);
    /// The source centred on (x, y) plus the transform's translations, through the cheapest member that can draw
    /// what the transform holds.
    void DrawImageTransform(Image* image, const KavoTransform& transform, const TRect<int32_t>& srcRect, float x,
                            float y, bool useFloat);
    /// The whole image, at whole pixels.
    void DrawImageTransform(Image* image, const KavoTransform& transform, float x, float y);
    /// Textured triangles with the context's colour, mode, translation, filtering and clip; the vertices stay
    /// untranslated and the translation goes to the device as it is.
    void DrawTriangleTex(Image* image, const TriVertex& v1, const TriVertex& v2, const TriVertex& v3);
    void DrawTrianglesTex(Image* image, const TriVertexTriangle* triangles, int32_t count);
    /// With exactly these arguments instead of the context's.
    void DrawTrianglesTex(Image* image, const TriVertexTriangle* triangles, int32_t count, const Color& color,
                          DrawMode drawMode, float tx, float ty, bool linearBlend, const TRect<int32_t>* clipRect);
    /// One cel of the image's grid: cel n is column n mod columns, row n / columns. A cel off the grid draws nothing.
    void DrawImageCel(Image* image, int32_t x, int32_t y, int32_t cel);
    void DrawImageCel(Image* image, int32_t x, int32_t y, int32_t column, int32_t row);
    void DrawImageCel(Image* image, const TRect<int32_t>& destRect, int32_t cel);
    void DrawImageCel(Image* image, const TRect<int32_t>& destRect, int32_t column, int32_t row);
    /// The image as a nine-part box: corners kept, edges and centre tiled to cover the destination; a destination
    /// smaller than two corners stretches the corners down and leaves the centre out.
    void DrawImageBox(const TRect<int32_t>& destRect, Image* image);
    /// The same of a source rectangle of the image.
    void DrawImageBox(const TRect<int32_t>& srcRect, const TRect<int32_t>& destRect, Image* image);

    // Rectangles, lines and polygons, in the final colour and the draw mode, translated and clipped; none of them
    // applies the image scale.

    /// Fills the rectangle; a transparent colour makes no device call.
    void FillRect(int32_t x, int32_t y, int32_t width, int32_t height);
    void FillRect(const TRect<int32_t>& rect) { FillRect(rect.x, rect.y, rect.width, rect.height); }
    /// A one-pixel outline covering width + 1 by height + 1 pixels, from (x, y) to (x + width, y + height).
    void DrawRect(int32_t x, int32_t y, int32_t width, int32_t height);
    void DrawRect(const TRect<int32_t>& rect) { DrawRect(rect.x, rect.y, rect.width, rect.height); }
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    /// Fills the polygon by scan lines. A caller that knows it convex says so, which lets a device that fills
    /// polygons itself do the work.
    void PolyFill(const TPoint<int32_t>* vertices, int32_t count, bool convex = false);
    /// Clips a translated line to the clip rectangle, whose right and bottom limits are its last pixel column and
    /// row; false when nothing of it is inside. The two end points may come back exchanged.
    bool ClipLine(double& x1, double& y1, double& x2, double& y2) const;

    // Text, with y the baseline. Without a font nothing is drawn and every writer answers 0.

    /// The old-colour argument that stands for the final colour at the call.
    static constexpr int32_t kCurrentColor = -1;

    /// Hands the text to the font as it is.
    void DrawString(const std::wstring& text, int32_t x, int32_t y);
    /// Writes length characters from offset (a negative length: to the end), honouring the inline colour codes
    /// while colour markup is on, justified within the width; with draw false it only measures. The old colour,
    /// packed 0xAARRGGBB, is what the "oldclr" code goes back to. Returns the width written. The colour stays as
    /// the last code set it.
    int32_t WriteString(const std::wstring& text, int32_t x, int32_t y, int32_t width = -1,
                        Justification justification = Justification::Left, bool draw = true, int32_t offset = 0,
                        int32_t length = -1, int32_t oldColor = kCurrentColor);
    /// As WriteString, writing nothing at or past the character limit; -1 when nothing is left before it.
    int32_t WriteStringClipped(const std::wstring& text, int32_t x, int32_t y, int32_t width,
                               Justification justification, bool draw, int32_t offset, int32_t length, int32_t oldColor,
                               int32_t limit);
    /// Lays the text out in the rectangle, breaking lines at spaces and newlines (a word wider than the rectangle
    /// is cut where it overflows), and returns the height used. Line spacing -1 is the font's; a limit of -1 is
    /// the whole text. maxWidth receives the widest line, lineCount the number of breaks made; lastWidth gives the
    /// first line's indent and receives the last line's width.
    int32_t WriteWordWrapped(const TRect<int32_t>& rect, const std::wstring& text, int32_t lineSpacing = -1,
                             Justification justification = Justification::Left, int32_t* maxWidth = nullptr,
                             int32_t limit = -1, int32_t* lastWidth = nullptr, int32_t* lineCount = nullptr,
                             bool draw = true);
    /// The height the text needs wrapped to the width, measured through a scratch context that draws nowhere.
    int32_t GetWordWrappedHeight(int32_t width, const std::wstring& text, int32_t lineSpacing = -1,
                                 int32_t* maxWidth = nullptr, int32_t* lineCount = nullptr);

private:
    /// The device with this context's render context made current, ready for one drawing call.
    RenderDevice& ActiveDevice();
    /// The translation as whole pixels, truncated toward zero, as every integer primitive takes it.
    int32_t PixelTransX() const;
    int32_t PixelTransY() const;
    bool IsImageScaled() const { return mScaleX != 1.0f || mScaleY != 1.0f; }
    /// The rectangle a translated (x, y, width, height) covers under the image scale.
    TRect<int32_t> ScaledRect(float x, float y, int32_t width, int32_t height) const;

    void ChooseDevice(const RenderContextHandle& parent);
    bool TryDriverDevice(RenderDevice* device, const RenderContextHandle& parent, bool with3DObject);
    void UpdateFinalColor();
    TRect<int32_t> DestinationRect() const;
    TRect<int32_t> TranslatedRect(int32_t x, int32_t y, int32_t width, int32_t height) const;

    RenderDevice* mDevice = nullptr;  // not owned
    RenderContextHandle mRenderContext;
    std::unique_ptr<Graphics3D> mGraphics3D;
    // Slots below mStateDepth are the saved states, the last of them the top; the rest are kept from deeper nesting
    // so that their storage, colour multipliers included, is reused by the next push.
    std::vector<GraphicsState> mStateStack;
    size_t mStateDepth = 0;
};

}  // namespace Kavo
