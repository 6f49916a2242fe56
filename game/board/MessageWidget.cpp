#include "game/board/MessageWidget.h"

#include <algorithm>

#include "game/app/FenkGameState.h"
#include "game/board/Board.h"
#include "game/engine/StringTable.h"

namespace {

/// Copies at most 127 characters and the terminator: a longer translation is cut, not run past the record.
void CopyText(std::array<int32_t, MessageWidget::kMaxTextLength + 1>& to, const std::wstring& from) {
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
        remaining = std::min(remaining, letterPhase + 101);
        return;
    }
    letterEffectIds.fill(0);
    CopyText(text, translated);
    style = newStyle;
    letterEffectType = -1;
    remaining = DisplayTime(newStyle);
    if (newStyle == MessageStyle::HugeWave) letterEffectType = kLetterEffectReanim;
    if (letterEffectType != -1) LayoutLetterEffects();
    duration = remaining;
    icon = nullptr;
}

void MessageWidget::LayoutLetterEffects() {
    // The letters' animations come with the application's reanimations; their timing starts here.
    letterPhase = static_cast<int32_t>(GetText().size()) + kLetterPhaseExtra;
}

int32_t MessageWidget::CountLines() const {
    const std::wstring shown = GetText();
    return static_cast<int32_t>(std::count(shown.begin(), shown.end(), L'\n')) + 1;
}

int32_t MessageWidget::FadeAlpha() const {
    return std::clamp(remaining * 15, 0, 255);
}

void MessageWidget::ClearLabel() {
    if (letterEffectType != -1) {
        remaining = std::min(remaining, letterPhase + 101);
    } else {
        remaining = 0;
    }
    icon = nullptr;
}

void MessageWidget::Update() {
    if (app == nullptr || app->mBoard == nullptr || app->mBoard->state.paused) return;
    if (remaining <= 0 || remaining >= kShownUntilCleared) return;
    remaining -= app->FastForwardInt(1);
    if (remaining > 0) return;
    if (listener != nullptr) {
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
        SetLabel(TextOf(queuedText), next);
    }
}
