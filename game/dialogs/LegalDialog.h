#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/foundation/ValueTypes.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/CheckboxListener.h"
#include "framework/widgets/Widget.h"
#include "game/dialogs/FenkDialog.h"

class FenkStoneButton;

namespace Kavo {
class Checkbox;
class Font;
class ScrollWidget;
}  // namespace Kavo

/// The legal panel's pages, by the number of the button that shows them.
enum class LegalPage : int32_t {
    Licence = 0,
    Privacy = 1,
    Terms = 2,
    UsageSharing = 3,
    About = 4,
};

struct LegalButtonRow {
    LegalPage page;
    const wchar_t* labelKey;
};

inline constexpr std::array kLegalButtonTable = {
    LegalButtonRow{LegalPage::Licence, L"[BTN_LEGAL_EULA]"},
    LegalButtonRow{LegalPage::Privacy, L"[BTN_LEGAL_PRIVACY]"},
    LegalButtonRow{LegalPage::Terms, L"[BTN_LEGAL_TOS]"},
    LegalButtonRow{LegalPage::UsageSharing, L"[BTN_LEGAL_USAGE]"},
    LegalButtonRow{LegalPage::About, L"[BTN_LEGAL_ABOUT]"},
};

/// The stored switch of usage sharing; the telemetry reads it.
inline constexpr const char* kUsageSharingKey = "UsageSharing";

/// The height a text takes on a page, in pixels.
using LegalTextMeasure = std::function<int32_t(const std::wstring& text)>;

/// Splits a long text into parts that each measure under `limit`, ending at the last space or line feed that
/// keeps them under it; the last part takes the rest. A run with no such break before the limit ends at its last
/// character that still fits (one at least), so every part holds something and the split always ends. The
/// measure must not shrink as a text grows, which word-wrapped heights never do: each part's end is then found
/// by bisection rather than by measuring every longer candidate.
std::vector<std::wstring> SplitLegalText(const std::wstring& text, const LegalTextMeasure& measure, int32_t limit);

/// One page of the legal panel, the client of its scroller: a title, a body and, on the first four pages, a
/// button of its own (the web page, or the next part of a long usage text); the usage page adds the switch.
class LegalWidget : public Kavo::Widget, public Kavo::CheckboxListener, public Kavo::ButtonListener {
public:
    static constexpr int32_t kUsageCheckboxId = 3;
    static constexpr int32_t kContinueId = 3;

    /// `rect` is the page's place in the dialog; its y is set to 0, in the caller's copy too.
    LegalWidget(FenkApp* app, Kavo::TRect<int32_t>& rect, LegalPage page);
    ~LegalWidget() override;

    void Draw(Kavo::Graphics* g) override;
    void CheckboxChecked(int32_t id, bool checked) override;
    void ButtonPress(int32_t id) override;
    using Kavo::ButtonListener::ButtonPress;
    void ButtonDepress(int32_t id) override;
    /// The usage text in parts that fit the page.
    void SplitBodyText();
    /// The height of a text on this page, measured without drawing; keys are translated unless `translated`.
    int32_t MeasureText(const std::wstring& text, bool translated) const;
    /// Whether the taller of the two usage texts needs parts, which also gives the continue button its area.
    bool IsLongUsageText() const;

    int32_t mCurrentPart = 0;
    std::vector<std::wstring> mBodyParts;
    Kavo::TRect<int32_t> mLayoutRect;
    FenkApp* mApp;
    std::wstring mTitle;
    std::wstring mBody;
    Kavo::Checkbox* mCheckbox = nullptr;  // a child; usage page only
    FenkStoneButton* mButton = nullptr;   // a child; not on the about page
    LegalPage mPage;
};

/// Dialog 68, opened from the options of the main menu: a column of page buttons beside one page at a time on
/// tinted paper. It opens on the licence page and closes through its OK button.
class LegalDialog : public FenkDialog {
public:
    static constexpr int32_t kDialogId = 68;

    explicit LegalDialog(FenkApp* app);
    ~LegalDialog() override;

    /// Rebuilds the right-hand page from scratch.
    void ShowPage(LegalPage page);
    void Draw(Kavo::Graphics* g) override;
    void ButtonPress(int32_t id) override;
    using FenkDialog::ButtonPress;
    void ButtonDepress(int32_t id) override;

    std::array<FenkStoneButton*, kLegalButtonTable.size()> mLegalButtons{};  // children
    LegalWidget* mLegalWidget = nullptr;                                     // the scroller's client
    Kavo::ScrollWidget* mScrollWidget = nullptr;                             // a child
};
