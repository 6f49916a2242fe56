#pragma once

#include <cstdint>
#include <string>

#include "framework/graphics/Font.h"

namespace Kavo {

class KavoAppBase;

/// The font callers get when they ask for a typeface of the system by name, size and style. This platform uses no
/// system typeface: every SysFont, whatever it was asked for, measures and draws with the one built-in 12 by 16
/// bitmap font that is part of the program, shared by all of them, built on first use and released at shutdown.
/// A generation count lets a SysFont notice that the built-in font was released and attach to the next one.
class SysFont : public Font {
public:
    bool mShadow = false;      // the font resource's "shadow" attribute; the resource manager sets it
    bool mSecondFlag = false;  // cleared by the resource manager; nothing here reads it

    /// The toolkit's form; none of the arguments is kept.
    SysFont(KavoAppBase* app, const std::string& face, int32_t pointSize, int32_t script, bool bold, bool italic,
            bool underline);
    /// The resource manager's form for "!sys:" fonts; none of the arguments is kept.
    SysFont(const std::string& face, int32_t pointSize, bool bold, bool italic, bool underline);
    SysFont();

    int32_t StringWidth(const std::wstring& text) override;
    void DrawString(Graphics* g, int32_t x, int32_t y, const std::wstring& text, const Color& color,
                    const TRect<int32_t>& clipRect) override;
    /// A new SysFont, owned by the caller.
    Font* Duplicate() override;

    /// Deletes the built-in font and its glyph image; every SysFont builds and attaches again on its next use. The
    /// application's destructor calls it.
    static void ReleaseBuiltInFont();

private:
    /// Points this font at the built-in font, building it when there is none, and copies its metrics.
    void Attach();
    /// Attaches again when the built-in font was released since the last attachment.
    void Reattach();

    ImageFont* mBuiltInFont = nullptr;  // not owned
    uint64_t mGeneration = 0;           // the generation count when this font last attached
};

}  // namespace Kavo
