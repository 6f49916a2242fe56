/*
 * Shows the legal texts in a modal dialog: a column of buttons on the left picks a page, and the
 * page appears in a scroller on the right. Each choice goes through LegalDialog::ButtonDepress to
 * ShowPage, which discards the old scroller and builds a new one around a new LegalWidget. The
 * page handles its own button and checkbox. A long usage text is cut by SplitLegalText into parts
 * that the page draws one at a time, and the continue button steps through them.
 */
#include "game/dialogs/LegalDialog.h"

#include <algorithm>

#include "framework/foundation/Log.h"
#include "framework/foundation/StringUtils.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/Checkbox.h"
#include "framework/widgets/ScrollWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/dialogs/DialogHelpers.h"
#include "game/engine/FormattedText.h"
#include "game/engine/StringTable.h"
#include "game/screens/buttons/MenuButtons.h"
#include "generated/resources/ResourceHandles.h"

namespace {

constexpr Kavo::Color kPaperTint{171, 159, 207};
constexpr Kavo::Color kTextColor{40, 50, 90};
constexpr Kavo::Color kMeasureColor{0, 0, 0};
// A usage text this tall or taller (times the art scale) is shown in parts, each under the part limit.
constexpr float kLongTextHeight = 1500.0f;
// Lower than the threshold for splitting, so a text just over 1500 yields at least two parts. At
// an art scale of 1, a usage text of 1490 stays whole as long as the other one is also under 1500.
constexpr float kPartLimit = 1450.0f;

// The split's first probe, in characters; the probes double from here.
constexpr size_t kFirstProbe = 64;

bool IsBreak(wchar_t c) {
    return c == L' ' || c == L'\n';
}

// An image that is not loaded counts as zero wide, so layout still runs without it.
int32_t ImageWidth(Kavo::Image* image) {
    return image != nullptr ? image->GetWidth() : 0;
}

int32_t ImageHeight(Kavo::Image* image) {
    return image != nullptr ? image->GetHeight() : 0;
}

int32_t LabelWidth(const wchar_t* key) {
    return FONT_DWARVENVOSKCRAFT15 != nullptr ? FONT_DWARVENVOSKCRAFT15->StringWidth(StringTable::TranslateCStr(key))
                                              : 0;
}

/// The web page each of the first three pages leads to.
const wchar_t* WebAddressKey(int32_t id) {
    // The enum has a fixed underlying type, so casting an arbitrary button id is well defined; ids
    // outside the first three pages, the continue button's 3 among them, fall to the default and
    // give null.
    switch (static_cast<LegalPage>(id)) {
        case LegalPage::Licence:
            return L"[WEBSITE_EULA]";
        case LegalPage::Privacy:
            return L"[WEBSITE_PRIVACY]";
        case LegalPage::Terms:
            return L"[WEBSITE_TOS]";
        default:
            return nullptr;
    }
}

}  // namespace

// Each round starts on a character that is not a break, finds the shortest length that reaches the
// limit, and cuts at the last break before it. Empty text, or text made of breaks alone, gives no
// parts.
std::vector<std::wstring> SplitLegalText(const std::wstring& text, const LegalTextMeasure& measure, int32_t limit) {
    std::vector<std::wstring> parts;
    const size_t length = text.size();
    size_t start = 0;
    while (start < length) {
        while (start < length && IsBreak(text[start])) ++start;
        if (start == length) break;
        const size_t rest = length - start;
        // The shortest candidate that reaches the limit, or the whole rest when none does: doubling probes bracket
        // it from short lengths up, so no measure runs much past the part, and bisection closes in.
        size_t below = 0;  // a length known to stay under the limit
        size_t probe = std::min(kFirstProbe, rest);
        bool reaches = false;
        while (true) {
            // For example, if 300 characters are the first to reach the limit in a rest of 1000,
            // the probes 64, 128 and 256 stay under it and 512 reaches it, leaving 257 to 512 for
            // the bisection.
            if (measure(text.substr(start, probe)) >= limit) {
                reaches = true;
                break;
            }
            below = probe;
            if (probe == rest) break;
            probe = std::min(probe * 2, rest);
        }
        // The answer always lies in low to high, both included: below is known to be under the
        // limit and probe is known to reach it. Low is therefore at least 1, which keeps stop - 1
        // from wrapping.
        size_t low = below + 1;
        size_t high = probe;
        if (reaches) {
            while (low < high) {
                const size_t mid = low + (high - low) / 2;
                if (measure(text.substr(start, mid)) >= limit) {
                    high = mid;
                } else {
                    low = mid + 1;
                }
            }
        }
        const size_t stop = reaches ? low : rest;
        if (stop == rest) {
            parts.push_back(text.substr(start));
            break;
        }
        // The last break inside the candidates that stayed under the limit.
        size_t partLength = 0;
        // Indexes run down from stop - 2, the last character of the longest candidate under the
        // limit. With a stop of 300 the search begins at 298; with a stop of 1 it does not run at
        // all.
        for (size_t i = stop - 1; i-- > 0;) {
            if (IsBreak(text[start + i])) {
                partLength = i + 1;
                break;
            }
        }
        if (partLength == 0) {
            // No break was found, so the run is cut in mid-word. The minimum of 1 moves start
            // forward even when a single character already reaches the limit; without it the outer
            // loop would never end.
            partLength = std::max<size_t>(1, stop - 1);
            parts.push_back(text.substr(start, partLength));
            start += partLength;
        } else {
            parts.push_back(text.substr(start, partLength));
            // The part keeps its trailing break, and start lands on that same break. The first
            // character of a part is never a break, so partLength is at least 2 here and start
            // still advances.
            start += partLength - 1;  // the break itself is skipped with the spaces after it
        }
    }
    return parts;
}

// ---- LegalWidget ------------------------------------------------------------------------------------------------

LegalWidget::LegalWidget(FenkApp* app, Kavo::TRect<int32_t>& rect, LegalPage page) : mApp(app), mPage(page) {
    rect.y = 0;
    // Stored before the page is chosen, because MeasureText lays text out in this rectangle and
    // the usage page measures while still under construction.
    mLayoutRect = rect;
    switch (page) {
        case LegalPage::UsageSharing: {
            bool sharing = true;
            // When no choice has been stored yet, sharing keeps its initial true and that default
            // is written back, so the stored value and the checkbox agree from the first visit.
            if (!app->RegistryReadBoolean(kUsageSharingKey, &sharing))
                app->RegistryWriteBoolean(kUsageSharingKey, true);
            mCheckbox = MakeCheckbox(kUsageCheckboxId, this, sharing);
            AddWidget(mCheckbox);
            mTitle = L"[USAGE_SHARING_TITLE]";
            mBody = sharing ? L"[USAGE_SHARING_ON]" : L"[USAGE_SHARING_OFF]";
            mButton = MakeFenkStoneButton(kContinueId, this, L"[CONTINUE_BUTTON]");
            AddWidget(mButton);
            break;
        }
        case LegalPage::About:
            mBody = L"[VREL_LEGAL]";
            break;
        default: {
            static constexpr std::array kBodies = {L"[MINIMIZE_EULA]", L"[MINIMIZE_PRIVACY]", L"[MINIMIZE_TOS]"};
            // The page number doubles as the button id, which ButtonDepress later turns back into
            // a web address, and as the index into kBodies. The default case therefore relies on
            // the three web pages being numbered 0 to 2.
            mButton = MakeFenkStoneButton(static_cast<int32_t>(page), this, L"[VISIT_WEBSITE_BTN]");
            AddWidget(mButton);
            mTitle = L"[VISIT_WEBSITE_TITLE]";
            mBody = kBodies[static_cast<size_t>(page)];
            break;
        }
    }
    bool placeButton = mButton != nullptr;
    if (mCheckbox != nullptr) {
        mCheckbox->Resize(LegalGap, LegalGap, ImageWidth(IMAGE_OPTIONS_CHECKBOX0),
                          ImageHeight(IMAGE_OPTIONS_CHECKBOX0));
        SplitBodyText();
        // A text that fits leaves the continue button without an area to show or to tap.
        placeButton = IsLongUsageText();
    }
    if (placeButton) {
        // The label's width plus one end picture on each side: a label of 100 with ends of 20
        // gives 140, centred at x 130 in a rectangle 400 wide.
        const int32_t width = LabelWidth(mButton->mLabel.c_str()) + 2 * ImageWidth(IMAGE_BUTTON_LEFT);
        mButton->Resize((rect.width - width) / 2, LegalWidgetButtonPos.y, width, ImageHeight(IMAGE_BUTTON_LEFT));
    }
    Resize(rect.x, rect.y, rect.width - LegalGap, rect.height);
}

LegalWidget::~LegalWidget() {
    RemoveAllWidgets(true, true);
}

// The null graphics makes this a layout pass that only returns a height. The font has to stay the
// one Draw uses for the body, or the parts would be cut for the wrong text size.
int32_t LegalWidget::MeasureText(const std::wstring& text, bool translated) const {
    return DrawFormattedTextInRect(nullptr, text, mLayoutRect, FONT_ONDRELVOSK12, kMeasureColor, TextJustify::Center,
                                   false, false, translated);
}

bool LegalWidget::IsLongUsageText() const {
    // Both texts are measured, not just the current one, because the continue button is placed
    // once in the constructor and must still be right after the switch is toggled.
    const int32_t tallest =
        std::max(MeasureText(L"[USAGE_SHARING_ON]", false), MeasureText(L"[USAGE_SHARING_OFF]", false));
    return static_cast<float>(tallest) >= kLongTextHeight * kArtScale;
}

void LegalWidget::SplitBodyText() {
    const std::wstring text = StringTable::Translate(mBody);
    // Back to the first part, since the new text may have fewer parts than the old index assumes.
    mCurrentPart = 0;
    mBodyParts.clear();
    if (!IsLongUsageText()) {
        mBodyParts.push_back(text);
        return;
    }
    const auto limit = static_cast<int32_t>(kPartLimit * kArtScale);
    mBodyParts = SplitLegalText(
        text, [this](const std::wstring& candidate) { return MeasureText(candidate, true); }, limit);
}

void LegalWidget::Draw(Kavo::Graphics* g) {
    Kavo::Widget::Draw(g);
    Kavo::TRect<int32_t> r(mX, mY, mWidth, mHeight);
    if (mCheckbox == nullptr) {
        r.y += LegalGap;
        r.y += DrawFormattedTextInRect(g, mTitle, r, FONT_ONDRELVOSK16, kTextColor, TextJustify::Center);
        const int32_t bottom = mButton != nullptr ? mButton->mY : mHeight;
        // The body is centred between the title and the button's top, or the page's bottom when
        // there is no button. With the title ending at 60, a button at 300 and a gap of 10, the
        // height is 250.
        r.height = bottom - r.y + LegalGap;
        DrawFormattedTextInRect(g, mBody, r, FONT_ONDRELVOSK12, kTextColor, TextJustify::CenterMiddle);
        return;
    }
    const int32_t pictureWidth = ImageWidth(IMAGE_OPTIONS_CHECKBOX0);
    const int32_t titleHeight = DrawFormattedTextInRect(nullptr, mTitle, r, FONT_ONDRELVOSK16, kMeasureColor,
                                                        TextJustify::CenterMiddle, false, false);
    // Centres the title on the checkbox picture: a title of 24 beside a picture of 40 starts 8
    // lower. A title taller than the picture would get a negative offset, so it is held at the
    // page's top.
    const int32_t titleY = std::max(r.y + (ImageHeight(IMAGE_OPTIONS_CHECKBOX0) - titleHeight) / 2, r.y);
    const Kavo::TRect<int32_t> titleRect(mCheckbox->mX + pictureWidth - LegalTitleGap / 2, titleY,
                                         r.width - mCheckbox->mX - pictureWidth, titleHeight);
    const int32_t drawn =
        DrawFormattedTextInRect(g, mTitle, titleRect, FONT_ONDRELVOSK16, kTextColor, TextJustify::Center);
    // The title was measured across the full page but drawn in the narrower space beside the
    // checkbox, where it may wrap onto more lines; taking the larger height keeps the body clear
    // of it.
    r.y = titleY + std::max(drawn, titleHeight) + LegalTitleGap;
    if (mBodyParts.empty()) return;
    DrawFormattedTextInRect(g, mBodyParts[static_cast<size_t>(mCurrentPart)], r, FONT_ONDRELVOSK12, kTextColor,
                            TextJustify::Center, false, true, true);
}

// The choice is stored at once, with no confirmation, and the other text is split again from its
// first part.
void LegalWidget::CheckboxChecked(int32_t /*id*/, bool checked) {
    mApp->RegistryWriteBoolean(kUsageSharingKey, checked);
    mBody = checked ? L"[USAGE_SHARING_ON]" : L"[USAGE_SHARING_OFF]";
    SplitBodyText();
}

void LegalWidget::ButtonPress(int32_t /*id*/) {
    mApp->PlaySample(SOUND_TAP);
}

void LegalWidget::ButtonDepress(int32_t id) {
    if (const wchar_t* key = WebAddressKey(id); key != nullptr) {
        const std::string address = Kavo::WStringToString(StringTable::TranslateCStr(key));
        // Only web addresses leave the game; the opener refuses the rest, and the refusal is logged here.
        if (!mApp->OpenURL(address, false))
            Kavo::LogLine("The legal page's address is not a web address it may open: " + address);
        return;
    }
    if (id == kContinueId && !mBodyParts.empty()) {
        // Wraps round after the last part, so three parts show as 0, 1, 2, 0. With a single part
        // the index stays at 0.
        mCurrentPart = (mCurrentPart + 1) % static_cast<int32_t>(mBodyParts.size());
    }
}

// ---- LegalDialog ------------------------------------------------------------------------------------------------

LegalDialog::LegalDialog(FenkApp* app)
    : FenkDialog(app, nullptr, kDialogId, true, L"[OPTIONS_LEGAL_TITLE]", L"", L"[DIALOG_BUTTON_OK]",
                 FenkDialogButtons::Footer) {
    const int32_t firstY = GetLinesTop() + LegalGap;
    const int32_t pitch = ImageHeight(IMAGE_BUTTON_LEFT) + LegalGap;
    int32_t columnWidth = 0;
    for (size_t i = 0; i < kLegalButtonTable.size(); ++i) {
        const LegalButtonRow& row = kLegalButtonTable[i];
        FenkStoneButton* button = MakeFenkStoneButton(static_cast<int32_t>(row.page), this, row.labelKey);
        const int32_t width = LabelWidth(row.labelKey) + 2 * ImageWidth(IMAGE_BUTTON_LEFT) + LegalButtonExtraWidth;
        // The width grows as labels are met, so earlier buttons may be too narrow after this pass:
        // widths of 100, 140 and 120 give 100, 140 and 140 until the loop below evens them out.
        columnWidth = std::max(columnWidth, width);
        button->Resize(LegalSideMargin, firstY + static_cast<int32_t>(i) * pitch, columnWidth,
                       ImageHeight(IMAGE_BUTTON_LEFT));
        AddWidget(button);
        mLegalButtons[i] = button;
    }
    // One width for the whole column: that of the widest label.
    for (FenkStoneButton* button : mLegalButtons) button->Resize(button->mX, button->mY, columnWidth, button->mHeight);

    const int32_t viewWidth = app != nullptr ? app->mWidth : LayoutWidth;
    const int32_t viewHeight = app != nullptr ? app->mHeight : LayoutHeight;
    Resize(LegalDialogRect.x + (viewWidth - LegalDialogRect.width) / 2,
           LegalDialogRect.y + (viewHeight - LegalDialogRect.height) / 2, LegalDialogRect.width,
           LegalDialogRect.height);
    // Comes last because ShowPage derives the page's rectangle from the dialog's final width and
    // from the first button's place.
    ShowPage(LegalPage::Licence);
}

LegalDialog::~LegalDialog() {
    // The base deletes its own buttons; the page buttons and the scroller (with its page) are this dialog's.
    for (FenkStoneButton* button : mLegalButtons) {
        RemoveWidget(button);
        delete button;
    }
    if (mScrollWidget != nullptr) {
        RemoveWidget(mScrollWidget);
        delete mScrollWidget;
    }
}

void LegalDialog::ShowPage(LegalPage page) {
    if (mScrollWidget != nullptr) {
        RemoveWidget(mScrollWidget);
        if (mApp != nullptr) {
            mApp->SafeDeleteWidget(mScrollWidget);
        } else {
            delete mScrollWidget;
        }
        mScrollWidget = nullptr;
        // The page belongs to the scroller and goes with it, so this pointer must be cleared as
        // well.
        mLegalWidget = nullptr;
    }
    const FenkStoneButton* first = mLegalButtons.front();
    Kavo::TRect<int32_t> rect;
    rect.x = first->mX + first->mWidth + LegalGap;
    rect.y = first->mY - LegalGap;
    // With a dialog 600 wide, a first button at x 20 and 140 wide, a gap of 10 and a side margin
    // of 20, x is 170 and the width 390; the inset below makes them 180 and 370. The same inset
    // brings y back level with the first button.
    rect.width = mWidth - (rect.x + 2 * LegalSideMargin);
    rect.height = GetLinesAreaHeight();
    rect = Kavo::TRect<int32_t>(rect.x + LegalGap, rect.y + LegalGap, rect.width - 2 * LegalGap,
                                rect.height - 2 * LegalGap);
    // The page's constructor moves its copy to the scroller's origin; the scroller itself stays beside the column.
    const Kavo::TRect<int32_t> place = rect;
    mLegalWidget = new LegalWidget(mApp, rect, page);
    mScrollWidget = new Kavo::ScrollWidget();
    mScrollWidget->SetScrollIndicatorImage(IMAGE_SCROLL_INDICATOR);
    mScrollWidget->Resize(place.x, place.y, place.width, place.height);
    mScrollWidget->AddWidget(mLegalWidget);
    AddWidget(mScrollWidget);
    mScrollWidget->SetVisible(true);
}

void LegalDialog::Draw(Kavo::Graphics* g) {
    FenkDialog::Draw(g);
    if (mScrollWidget == nullptr || IMAGE_ALMANAC_PAPER == nullptr) return;
    const Kavo::TRect<int32_t> paper(mScrollWidget->mX - LegalPaperInflate, mScrollWidget->mY - LegalPaperInflate,
                                     mScrollWidget->mWidth + 2 * LegalPaperInflate,
                                     mScrollWidget->mHeight + 2 * LegalPaperInflate);
    g->SetColorizeImages(true);
    g->SetColor(kPaperTint);
    g->DrawImageBox(paper, IMAGE_ALMANAC_PAPER);
    // Switched off again so that the paper's tint does not carry over to images drawn later with
    // the same graphics.
    g->SetColorizeImages(false);
}

void LegalDialog::ButtonPress(int32_t /*id*/) {
    if (mApp != nullptr) mApp->PlaySample(SOUND_TAP);
}

void LegalDialog::ButtonDepress(int32_t id) {
    if (id == kYesId) {
        if (mApp != nullptr) mApp->KillDialog(mId);
        return;
    }
    // Table positions match the page numbers, so the table's size bounds the valid ids. Choosing
    // the page already shown rebuilds it too, which returns a split usage text to its first part.
    if (id >= 0 && id < static_cast<int32_t>(kLegalButtonTable.size())) ShowPage(static_cast<LegalPage>(id));
}
