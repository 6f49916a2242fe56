/*
 * Draws the native text field and text view into the game's picture. DrawNativeTextInput picks the
 * field while it is active and the view while it is shown, and DrawNativeView turns each layout
 * from points into game pixels, then paints background and text. Without an application delegate
 * or driver nothing is drawn.
 */
#include <string>

#include "framework/app/KavoAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/platform/ios/KavoApplicationDelegate.h"
#include "framework/platform/ios/NativeTextField.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "host/core/TextField.h"

namespace Kavo {

namespace {

constexpr float kChannelMax = 255.0f;

// Fractions are cut off, so 0.5 becomes 127; nothing is clamped here, so channels must lie in 0 to
// 1.
Color ToColor(const NativeColor& color) {
    return Color(int(color.red * kChannelMax), int(color.green * kChannelMax), int(color.blue * kChannelMax),
                 int(color.alpha * kChannelMax));
}

/// The layout's frame in game pixels: it turns with the picture, so upright in the game it is as wide as its frame.
TRect<int32_t> GameRect(const iPhoneOSAppDriver& driver, const NativeViewLayout& layout) {
    const float scale = layout.pixelsPerPoint;
    float centerX = 0;
    float centerY = 0;
    // Only the centre is mapped; width and height are not swapped. At 2 pixels per point, a 10 x
    // 10 layout centred on game pixel (100, 60) gives (90, 50, 20, 20).
    driver.ViewToGame(layout.centerX * scale, layout.centerY * scale, &centerX, &centerY);
    const float width = layout.width * scale;
    const float height = layout.height * scale;
    return {int32_t(centerX - width / 2), int32_t(centerY - height / 2), int32_t(width), int32_t(height)};
}

void DrawNativeView(Graphics& g, const NativeViewLayout& layout, const std::string& fontName, const std::wstring& text,
                    bool wordWrapped) {
    const iPhoneOSAppDriver* driver = GetAppDriver();
    if (driver == nullptr) return;
    const TRect<int32_t> rect = GameRect(*driver, layout);
    if (!layout.backgroundColor.IsTransparent()) {
        g.SetColor(ToColor(layout.backgroundColor));
        g.FillRect(rect);
    }
    // Comes after the background, so an empty field still shows its box.
    if (layout.textColor.IsTransparent() || text.empty()) return;
    SysFont font(gAppBase, fontName, int32_t(layout.fontPoints * layout.pixelsPerPoint), 0, false, false, false);
    g.SetFont(&font);
    g.SetColor(ToColor(layout.textColor));
    if (wordWrapped) {
        g.WriteWordWrapped(rect, text);
    } else {
        g.DrawString(text, rect.x, rect.y + font.GetAscent());
    }
    // The font is local to this call, so the graphics must not keep its pointer.
    g.SetFont(nullptr);
}

}  // namespace

void DrawNativeTextInput(Graphics& g) {
    KavoApplicationDelegate* delegate = KavoApplicationDelegate::sharedAppDelegate();
    if (delegate == nullptr) return;
    if (NativeTextField* field = delegate->sharedUITextField(); field != nullptr && field->Field().IsActive()) {
        const std::u32string& text = field->Field().Text();
        // Copies one character for one, which keeps each code point because wchar_t has 32 bits on
        // Apple platforms.
        DrawNativeView(g, field->mLayout, field->mFontName, std::wstring(text.begin(), text.end()), false);
    }
    if (NativeTextView* view = delegate->sharedUITextView(); view != nullptr && view->mShown) {
        DrawNativeView(g, view->mLayout, view->mFontName, view->mText, true);
    }
}

}  // namespace Kavo
