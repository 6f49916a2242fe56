#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/foundation/ValueTypes.h"
#include "framework/graphics/RenderDevice.h"

namespace Kavo {

class Font;
class Graphics;
class Image;
class RenderDevice3D;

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

    /// The whole destination.
    void ClearClipRect();
    /// The rectangle, translated, within the destination; the old clip does not count.
    void SetClipRect(int32_t x, int32_t y, int32_t width, int32_t height);
    void SetClipRect(const TRect<int32_t>& rect) { SetClipRect(rect.x, rect.y, rect.width, rect.height); }
    /// The rectangle, translated, within the current clip: the clip can only shrink.
    void ClipRect(int32_t x, int32_t y, int32_t width, int32_t height);
    void ClipRect(const TRect<int32_t>& rect) { ClipRect(rect.x, rect.y, rect.width, rect.height); }

private:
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
