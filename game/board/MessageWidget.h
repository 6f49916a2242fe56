#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/foundation/ValueTypes.h"

class FenkGameState;
namespace Kavo {
class Graphics;
class Font;
}  // namespace Kavo

/// Told when a banner's text has run its time.
class MessageWidgetListener {
public:
    virtual void OnMessageFinished() {}

protected:
    ~MessageWidgetListener() = default;
};

/// The banner's twenty ways of showing a text; each fixes the time, font, colour, place and box.
enum class MessageStyle : int32_t {
    None = 0,
    TutorialLevel1 = 1,
    TutorialLevel1Stay = 2,
    TutorialLevel2 = 3,
    TutorialLater = 4,
    TutorialLaterStay = 5,
    HintLong = 6,
    HintFast = 7,
    HintStay = 8,
    BigMiddle = 9,
    BigMiddleFast = 10,
    HintTall = 11,
    HintLowLong = 12,
    HintLow = 13,
    FlagsLine = 14,
    HugeWave = 15,
    SlotMachine = 16,
    ZenGarden = 17,
    Achievement = 18,
    HouseOfTerror = 19,
    HintLowFast = 20,
};
inline constexpr int32_t kMessageStyleLast = 20;

/// The banner over the playing field: one text at a time in one of the styles, counted down each tick, and, in the
/// huge-wave style, one small animation per letter. A plain record with operations; the saved level keeps it field
/// by field in this order.
class MessageWidget {
public:
    static constexpr int32_t kMaxTextLength = 127;  // characters, before the terminator
    static constexpr int32_t kShownUntilCleared = 10000;
    static constexpr int32_t kLetterEffectReanim = 98;
    static constexpr int32_t kLetterPhaseExtra = 100;

    explicit MessageWidget(FenkGameState* application);

    /// Shows a text, a string key or plain, now, or behind a running letter effect.
    void SetLabel(const std::wstring& text, MessageStyle style);
    void SetListener(MessageWidgetListener* newListener) { listener = newListener; }
    /// Ends the current text; letters still play their way out. The listener is not told.
    void ClearLabel();
    void Update();
    /// Draws the current text in its style, over the field.
    void Draw(Kavo::Graphics* g);
    /// The house-of-terror face, small for the slot machine's line.
    Kavo::Font* GetFont() const;
    bool IsBeingDisplayed() const { return remaining > 0; }
    /// The display time of a style's texts, in ticks.
    static int32_t DisplayTime(MessageStyle style);
    /// The current text, up to its terminator.
    std::wstring GetText() const;
    /// The lines of a letter-effect text, as they are laid out centred one below the other.
    int32_t CountLines() const;
    /// The alpha a style-14 text is drawn with: opaque until its last 17 ticks.
    int32_t FadeAlpha() const;

    FenkGameState* app;
    std::array<int32_t, kMaxTextLength + 1> text{};
    int32_t duration = 0;
    int32_t remaining = 0;
    MessageStyle style = MessageStyle::None;
    std::array<int32_t, kMaxTextLength + 1> letterEffectIds{};
    int32_t letterEffectType = -1;
    int32_t letterPhase = kLetterPhaseExtra;
    std::array<int32_t, kMaxTextLength + 1> queuedText{};
    MessageStyle queuedStyle = MessageStyle::None;
    const void* icon = nullptr;
    MessageWidgetListener* listener = nullptr;

    /// Kills the letters' animations that still exist; the board does so as it goes. (The record is copied whole
    /// when a saved level is read, so no copy may take its letters with it.)
    void ClearLetterEffects();
    /// Draws the letters of a style-15 text through their animations' second track, at the text's y.
    void DrawLetterEffects(Kavo::Graphics* g, Kavo::Font* font, const Kavo::Color& color, int32_t y) const;

private:
    void LayoutLetterEffects();
    /// One tick off the text's time; at its end the listener is told and a queued text starts.
    void CountDown();
    /// Enters, holds and leaves the letters with the text's remaining time.
    void UpdateLetterEffects();
};
