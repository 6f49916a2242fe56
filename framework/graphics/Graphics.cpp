#include "framework/graphics/Graphics.h"

#include <algorithm>

#include "framework/foundation/ChunkPool.h"
#include "framework/foundation/Saturate.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/NullRenderDevice.h"
#include "framework/graphics/RenderDeviceSource.h"
#include "framework/graphics/images/MemoryImage.h"

namespace Kavo {

namespace {

constexpr size_t kHeapContextSlots = 12;
constexpr size_t kGraphics3DSlots = 12;

// Constant-initialised, so they exist before any static context is made and outlive every one of them. A derived
// context too big for a slot, or one past the twelfth, comes from the general heap.
constinit ChunkPool gContextPool{sizeof(Graphics), kHeapContextSlots};
constinit ChunkPool gGraphics3DPool{sizeof(Graphics3D), kGraphics3DSlots};

// One channel of the final colour: the product scaled back to 0..255, never above 255. Channels are not clamped
// anywhere, so the product is formed wide.
int32_t MultiplyChannel(int32_t multiplier, int32_t channel) {
    const int64_t product = static_cast<int64_t>(multiplier) * channel / 255;
    return static_cast<int32_t>(std::min<int64_t>(255, product));
}

}  // namespace

Graphics3D::Graphics3D(Graphics* graphics, RenderDevice* device, const RenderContextHandle& context)
    : mGraphics(graphics), mDevice3D(device->Get3D()), mContext(context), mDevice(device) {}

void* Graphics3D::operator new(size_t size) {
    return gGraphics3DPool.AllocOrHeap(size);
}

void Graphics3D::operator delete(void* pointer) {
    gGraphics3DPool.FreeOrHeap(pointer);
}

void Graphics3D::Activate() {
    mDevice->SetCurrentContext(mContext);
}

void Graphics3D::ClearColorBuffer(const Color& color) {
    Activate();
    mDevice->ClearColorBuffer(color);
}

Graphics::Graphics(Image* destImage) {
    mDestImage = destImage != nullptr ? destImage : GetEmptyImage();
    mClipRect = DestinationRect();
    ChooseDevice(RenderContextHandle());
}

Graphics::Graphics(const Graphics& source) : GraphicsState(source) {
    ChooseDevice(source.mRenderContext);
}

Graphics::~Graphics() {
    mGraphics3D.reset();
    mDevice->DeleteContext(mRenderContext);
}

void* Graphics::operator new(size_t size) {
    return gContextPool.AllocOrHeap(size);
}

void Graphics::operator delete(void* pointer) {
    gContextPool.FreeOrHeap(pointer);
}

Image* Graphics::GetEmptyImage() {
    static Image empty;
    return &empty;
}

void Graphics::ChooseDevice(const RenderContextHandle& parent) {
    mGraphics3D.reset();
    mIs3D = false;
    if (TryDriverDevice(DriverRenderDevice3D(), parent, true)) return;
    if (TryDriverDevice(DriverRenderDevice(), parent, false)) return;
    // No driver device took the destination: a memory image draws into itself, anything else nowhere. The
    // context is taken as the device gives it.
    MemoryImage* memoryImage = mDestImage->AsMemoryImage();
    mDevice = memoryImage != nullptr ? static_cast<RenderDevice*>(memoryImage) : &NullRenderDevice::Instance();
    mRenderContext = mDevice->CreateContext(mDestImage, RenderContextHandle());
}

bool Graphics::TryDriverDevice(RenderDevice* device, const RenderContextHandle& parent, bool with3DObject) {
    if (device == nullptr) return false;
    const RenderContextHandle context = device->CreateContext(mDestImage, parent);
    if (context.IsNull()) return false;
    mDevice = device;
    mRenderContext = context;
    if (with3DObject) mGraphics3D = std::make_unique<Graphics3D>(this, device, context);
    mIs3D = true;
    return true;
}

void Graphics::SetColor(const Color& color) {
    mColor = color;
    UpdateFinalColor();
}

void Graphics::PushColorMult() {
    mColorMultStack.push_back(mFinalColor);
    UpdateFinalColor();
}

void Graphics::PopColorMult() {
    if (mColorMultStack.empty()) return;
    mColorMultStack.pop_back();
    UpdateFinalColor();
}

Color Graphics::GetFinalColor() const {
    return mColorMultStack.empty() ? mColor : mFinalColor;
}

Color Graphics::GetImageColor() const {
    if (mColorMultStack.empty()) return mColorizeImages ? mColor : Color::White;
    return mColorizeImages ? mFinalColor : mColorMultStack.back();
}

void Graphics::UpdateFinalColor() {
    if (mColorMultStack.empty()) {
        mFinalColor = mColor;
        return;
    }
    const Color& m = mColorMultStack.back();
    mFinalColor = Color(MultiplyChannel(m.mRed, mColor.mRed), MultiplyChannel(m.mGreen, mColor.mGreen),
                        MultiplyChannel(m.mBlue, mColor.mBlue), MultiplyChannel(m.mAlpha, mColor.mAlpha));
}

void Graphics::Translate(int32_t x, int32_t y) {
    mTransX += static_cast<float>(x);
    mTransY += static_cast<float>(y);
}

void Graphics::SetScale(float scaleX, float scaleY, float originX, float originY) {
    mScaleX = scaleX;
    mScaleY = scaleY;
    mScaleOrigX = originX + mTransX;
    mScaleOrigY = originY + mTransY;
}

void Graphics::PushState() {
    const GraphicsState& current = *this;
    if (mStateDepth < mStateStack.size()) {
        mStateStack[mStateDepth] = current;  // copy-assigned, so the slot's multiplier storage is reused
    } else {
        mStateStack.push_back(current);
    }
    ++mStateDepth;
    mDevice->SetCurrentContext(mRenderContext);
    mDevice->PushState();
}

void Graphics::SwapStateStorage(std::vector<GraphicsState>& storage) {
    mStateStack.swap(storage);
    mStateDepth = 0;
}

void Graphics::PopState() {
    if (mStateDepth == 0) return;
    --mStateDepth;
    // Copied rather than moved, so that both this state and the slot keep their multiplier storage.
    static_cast<GraphicsState&>(*this) = mStateStack[mStateDepth];
    mDevice->SetCurrentContext(mRenderContext);
    mDevice->PopState();
}

void Graphics::ClearClipRect() {
    mClipRect = DestinationRect();
}

void Graphics::SetClipRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    mClipRect = DestinationRect().Intersection(TranslatedRect(x, y, width, height));
}

void Graphics::ClipRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    mClipRect = mClipRect.Intersection(TranslatedRect(x, y, width, height));
}

RenderDevice& Graphics::ActiveDevice() {
    mDevice->SetCurrentContext(mRenderContext);
    return *mDevice;
}

int32_t Graphics::PixelTransX() const {
    return SaturatingToInt(mTransX);
}

int32_t Graphics::PixelTransY() const {
    return SaturatingToInt(mTransY);
}

TRect<int32_t> Graphics::DestinationRect() const {
    return TRect<int32_t>(0, 0, mDestImage->GetWidth(), mDestImage->GetHeight());
}

// Clipping works in whole pixels: the translation is truncated toward zero, so -3.5 moves by -3.
TRect<int32_t> Graphics::TranslatedRect(int32_t x, int32_t y, int32_t width, int32_t height) const {
    return TRect<int32_t>(x + PixelTransX(), y + PixelTransY(), width, height);
}

}  // namespace Kavo
