// Feeds untrusted bytes to the compiled font body reader, as a ".cfw2" twin from the user's folder reaches it. The
// reader may refuse anything; it may not read outside the body, leak, let a font it accepts measure past its
// kerning tables, or overflow placing and drawing its glyphs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/images/MemoryImage.h"

namespace {
constexpr int32_t kTargetSize = 32;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Kavo::ImageFont font;
    if (font.ReadCompiledBody(data, size) == Kavo::CompiledBodyRead::Damaged) return 0;
    // Every pair of these codes, so that any kerning run a glyph claims is walked.
    const std::wstring text = L"AVAWToTaVA. ";
    [[maybe_unused]] volatile int32_t width = font.StringWidth(text);
    // Drawing places every glyph by the body's offsets and draws from a normalised strip when one was made.
    Kavo::MemoryImage target(nullptr);
    target.Reset(kTargetSize, kTargetSize);
    Kavo::Graphics g(&target);
    font.DrawString(&g, kTargetSize / 2, kTargetSize / 2, text, Kavo::Color(255, 255, 255, 255),
                    Kavo::TRect<int32_t>(0, 0, kTargetSize, kTargetSize));
    return 0;
}
