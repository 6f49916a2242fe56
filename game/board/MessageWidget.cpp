/*
 * Shows one message at a time over the board, with a countdown and, for the huge wave style,
 * letters that are animated one by one. SetLabel translates and stores the text, sets remaining
 * from the style and builds the letters; Update then counts down and moves them. Both the fade and
 * the letters' entering and leaving are worked out from remaining, so shortening that value is how
 * a message is sent off early. A text that arrives while letters are still showing waits in a
 * one-place queue, which CountDown empties when the time is up.
 */
#include "game/board/MessageWidget.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/graphics/fonts/ImageFont.h"

#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/engine/Curves.h"
#include "game/engine/Drawing.h"
#include "game/engine/EffectDefinitions.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/EngineMath.h"
#include "game/engine/Reanimation.h"
#include "game/engine/StringTable.h"

namespace {

/// The letters of style 15: the track that places them, their rates entering and leaving, and the span over which
/// each letter's leaving rate rises, in hundredths of a tick (so that the letters leave one after another).
constexpr int32_t kLetterTrack = 2;
constexpr float kLetterEnterRate = 60.0f;
constexpr float kLetterLeaveRate = 40.0f;
constexpr int32_t kLetterLeaveSpan = 50;
/// The letters are drawn this far above the text's y, before the art scale.
constexpr float kLetterRaise = 300.0f;

/// Copies at most 127 characters and the terminator: a longer translation is cut, not run past the record.
void CopyText(std::array<int32_t, MessageWidget::kMaxTextLength + 1>& to, const std::wstring& from) {
    // Clearing the whole array first leaves a zero behind the last character, which TextOf needs
    // to find the end.
    to.fill(0);
    const size_t length = std::min(from.size(), static_cast<size_t>(MessageWidget::kMaxTextLength));
    for (size_t i = 0; i < length; ++i) to[i] = static_cast<int32_t>(from[i]);
}

std::wstring TextOf(const std::array<int32_t, MessageWidget::kMaxTextLength + 1>& text) {
    std::wstring result;
    for (int32_t character : text) {
        if (character == 0) break;
        result.push_back(static_cast<wchar_t>(character));
    }
    return result;
}

}  // namespace

MessageWidget::MessageWidget(FenkGameState* application) : app(application) {}

// Without a current effect system the ids cannot be looked up, so they are just dropped.
void MessageWidget::ClearLetterEffects() {
    if (EffectSystem::Current() != nullptr) {
        for (int32_t& id : letterEffectIds) {
            if (id == 0) continue;
            if (Reanimation* letter = ReanimationTryGet(static_cast<PoolId>(id))) letter->Die();
        }
    }
    letterEffectIds.fill(0);
}

// Gives the lifetime in ticks. The styles that stay get a marker value that Update does not count
// down, and None gives 0, so such a label is over at once.
int32_t MessageWidget::DisplayTime(MessageStyle style) {
    switch (style) {
        case MessageStyle::TutorialLevel1Stay:
        case MessageStyle::TutorialLaterStay:
        case MessageStyle::HintStay:
            return kShownUntilCleared;
        case MessageStyle::HintLong:
        case MessageStyle::HintTall:
        case MessageStyle::HintLowLong:
        case MessageStyle::ZenGarden:
        case MessageStyle::HouseOfTerror:
            return 1500;
        case MessageStyle::FlagsLine:
        case MessageStyle::Achievement:
            return 250;
        case MessageStyle::HugeWave:
            return 750;
        case MessageStyle::SlotMachine:
            return 300;
        case MessageStyle::None:
            return 0;
        default:
            return 500;
    }
}

std::wstring MessageWidget::GetText() const {
    return TextOf(text);
}

void MessageWidget::SetLabel(const std::wstring& label, MessageStyle newStyle) {
    const std::wstring translated = StringTable::Translate(label);
    if (letterEffectType != -1 && remaining > 0) {
        // The letters finish their way out first; a later text replaces one already waiting.
        CopyText(queuedText, translated);
        queuedStyle = newStyle;
        // Leaves 101 ticks before the letters start to go: with a letterPhase of 20, a remaining
        // of 700 becomes 121. A message that is already closer to its end keeps its shorter time.
        remaining = std::min(remaining, letterPhase + 101);
        return;
    }
    // The old letters must go before new ids are written over theirs, or nothing could find them
    // to end them.
    ClearLetterEffects();
    CopyText(text, translated);
    style = newStyle;
    letterEffectType = -1;
    remaining = DisplayTime(newStyle);
    if (newStyle == MessageStyle::HugeWave) letterEffectType = kLetterEffectReanim;
    if (letterEffectType != -1) LayoutLetterEffects();
    // Taken after remaining is set, because DrawLetterEffects uses the difference of the two as
    // the message's age.
    duration = remaining;
    icon = nullptr;
}

// Creates one reanimation per character, line breaks included, so that index i means the same
// character in the text and in letterEffectIds. The text was cut to 127 characters, which keeps i
// inside the id array. Positions are relative to the message's centre, so a line starts at minus
// half its width.
void MessageWidget::LayoutLetterEffects() {
    const std::wstring shown = GetText();
    // The value of remaining at which the letters turn from entering to leaving; it grows by one
    // tick per character.
    letterPhase = static_cast<int32_t>(shown.size()) + kLetterPhaseExtra;
    Board* board = app != nullptr ? app->mBoard : nullptr;
    Kavo::Font* font = GetFont();
    if (board == nullptr || font == nullptr) return;
    // Every line is measured, however many the translation has, so that each is centred on its own width.
    std::vector<int32_t> widths;
    // The test includes the end of the text so that a final line break still yields an empty line.
    // For "ab" and a break, start goes 0, then 3, which gives two widths; the loop below reads the
    // second one at the break.
    for (size_t start = 0; start <= shown.size();) {
        const size_t end = std::min(shown.find(L'\n', start), shown.size());
        widths.push_back(font->StringWidth(shown.substr(start, end - start)));
        start = end + 1;
    }
    size_t line = 0;
    float x = -static_cast<float>(widths[0]) / 2.0f;
    float y = 0.0f;
    for (size_t i = 0; i < shown.size(); ++i) {
        Reanimation* letter =
            board->AddReanimation(UnscaleByArtScaleF(x), UnscaleByArtScaleF(y), 0, ReanimationType::TEXTFADEON, true);
        if (letter != nullptr) {
            // Hands the updating to this widget: UpdateLetterEffects calls Update on each letter
            // after setting its rate.
            letter->mOwnerUpdates = true;
            letter->PlayAnim("anim_enter", ReanimLoopType::PlayOnceAndHold, 0, letter->mAnimRate);
            letterEffectIds[i] = static_cast<int32_t>(EffectIdOf(letter));
        }
        x += static_cast<float>(font->CharWidth(shown[i]));
        if (shown[i] == L'\n') {
            ++line;
            x = -static_cast<float>(widths[line]) / 2.0f;
            y += static_cast<float>(font->GetLineSpacing());
        }
    }
}

// Above letterPhase the letters run at the entering rate. On the tick that equals it they switch
// to the leaving animation, and from then on the rate comes from the curve.
void MessageWidget::UpdateLetterEffects() {
    if (letterEffectType == -1 || EffectSystem::Current() == nullptr) return;
    const size_t count = GetText().size();
    for (size_t i = 0; i < count; ++i) {
        Reanimation* letter = ReanimationTryGet(static_cast<PoolId>(letterEffectIds[i]));
        if (letter == nullptr) return;
        if (remaining > letterPhase) {
            letter->mAnimRate = kLetterEnterRate;
        } else {
            if (remaining == letterPhase) {
                letter->PlayAnim("anim_leave", ReanimLoopType::PlayOnceAndHold, 0, letter->mAnimRate);
            }
            const int32_t when = (letterPhase - remaining) * 100 - static_cast<int32_t>(i);
            letter->mAnimRate = CurveValueAtTime(0, kLetterLeaveSpan, when, 0.0f, kLetterLeaveRate, CurveType::Linear);
        }
        letter->Update();
    }
}

// Needs an image font, since each letter is drawn through its own matrix; with another kind of
// font nothing is drawn.
void MessageWidget::DrawLetterEffects(Kavo::Graphics* g, Kavo::Font* font, const Kavo::Color& color, int32_t y) const {
    auto* letters = dynamic_cast<Kavo::ImageFont*>(font);
    if (letters == nullptr || EffectSystem::Current() == nullptr) return;
    const std::wstring shown = GetText();
    for (size_t i = 0; i < shown.size(); ++i) {
        const Reanimation* letter = ReanimationTryGet(static_cast<PoolId>(letterEffectIds[i]));
        if (letter == nullptr) return;
        ReanimTransform transform;
        letter->GetCurrentTrackTransform(kLetterTrack, transform);
        const int32_t alpha =
            std::clamp(static_cast<int32_t>(std::lround(transform.alpha * static_cast<float>(color.mAlpha))), 0, 255);
        if (alpha == 0) return;
        // The overlay matrix holds the place that LayoutLetterEffects gave the letter; the track's
        // movement is added on top of it.
        const float letterX = letter->mOverlayMatrix.m02;
        const float letterY = letter->mOverlayMatrix.m12;
        transform.x += letterX + static_cast<float>(kMessageLetterOffsetX);
        transform.y += letterY + static_cast<float>(y) - ScaleByArtScaleF(kLetterRaise);
        // While the message is young the letters close in from the sides. A letter whose place is
        // -40 from the centre is drawn at -80 when its animation starts, at -60 halfway and at -40
        // when it is done.
        if (duration - remaining < letterPhase) transform.x += letterX * (1.0f - letter->mAnimTime);
        KavoMatrix3 matrix;
        transform.ToMatrix(matrix);
        DrawStringMatrix(g, letters, std::wstring(1, shown[i]), matrix,
                         Kavo::Color(color.mRed, color.mGreen, color.mBlue, alpha));
    }
}

// An empty text counts as one line.
int32_t MessageWidget::CountLines() const {
    const std::wstring shown = GetText();
    return static_cast<int32_t>(std::count(shown.begin(), shown.end(), L'\n')) + 1;
}

// Full strength until the last ticks: 17 left gives exactly 255, 10 left gives 150, and 0 gives 0.
int32_t MessageWidget::FadeAlpha() const {
    return std::clamp(remaining * 15, 0, 255);
}

// Animated letters are given time to leave, as in SetLabel, while a plain text ends at once. The
// icon goes immediately in both cases.
void MessageWidget::ClearLabel() {
    if (letterEffectType != -1) {
        remaining = std::min(remaining, letterPhase + 101);
    } else {
        remaining = 0;
    }
    icon = nullptr;
}

// A paused board freezes the countdown and the letters together. The countdown runs first, so the
// letters work with this tick's value of remaining, or with the queued message if it has just
// taken over.
void MessageWidget::Update() {
    if (app == nullptr || app->mBoard == nullptr || app->mBoard->state.paused) return;
    if (remaining > 0 && remaining < kShownUntilCleared) CountDown();
    UpdateLetterEffects();
}

void MessageWidget::CountDown() {
    remaining -= app->FastForwardInt(1);
    if (remaining > 0) return;
    if (listener != nullptr) {
        // The listener is cleared before it is told, so it hears of one finished message only, and
        // one it registers during the call is not wiped out afterwards.
        MessageWidgetListener* told = listener;
        listener = nullptr;
        told->OnMessageFinished();
    }
    style = MessageStyle::None;
    icon = nullptr;
    if (queuedStyle != MessageStyle::None) {
        const MessageStyle next = queuedStyle;
        queuedStyle = MessageStyle::None;
        letterEffectType = -1;
        // By now remaining is 0 or less, so SetLabel shows the text directly instead of queueing
        // it again.
        SetLabel(TextOf(queuedText), next);
    }
}
