#pragma once

#include <cstdint>
#include <string>

#include "framework/foundation/ValueTypes.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"

namespace Kavo {

class DialogButton;
class DialogListener;
class Font;
class Image;

/// Which buttons of its own a dialog offers along its bottom edge.
enum class DialogButtons : int32_t {
    None = 0,
    YesNo = 1,
    OkCancel = 2,
    Footer = 3,  // one button, labelled with the footer text
};

/// The colours of a dialog, by index. The defaults are white text with a yellow line colour, on dark grey.
enum class DialogColor : int32_t {
    Header = 0,
    Lines = 1,
    Footer = 2,
    ButtonText = 3,
    ButtonTextHighlighted = 4,
    Background = 5,  // filled when the dialog has no component image
    Outline = 6,
};

/// A box of text with up to two buttons of its own: a header line, word-wrapped lines and a footer, over a
/// background. The application registers dialogs by id and stacks the modal ones (its dialog management); the
/// dialog reports its buttons to its listener with its own id, and keeps the button last released as its result,
/// -1 until then.
///
/// The texts run down the dialog inside its insets: the header centred, the lines word-wrapped, then the footer
/// centred (unless it labels the one button), in fonts the dialog keeps copies of: the header font for the header
/// and the footer, the lines font for the lines. A text whose font is not set is not drawn and takes no height.
class Dialog : public Widget, public ButtonListener {
public:
    static constexpr int32_t kYesButtonId = 1000;  // also OK, and the footer-labelled button
    static constexpr int32_t kNoButtonId = 1001;   // also Cancel
    static constexpr int32_t kNoResult = -1;
    static constexpr int32_t kDefaultButtonHeight = 24;  // without a button image
    static constexpr int32_t kButtonRowGap = 8;          // above and below the button row
    static constexpr int32_t kDefaultBackgroundInset = 24;
    static constexpr int32_t kDefaultSpaceAfterHeader = 10;
    static constexpr int32_t kButtonGap = 8;  // between the two buttons of a row

    /// Either image may be null; the application passes none. The button height is the button image's cel
    /// height, or kDefaultButtonHeight without one.
    Dialog(Image* componentImage, Image* buttonComponentImage, int32_t id, bool isModal,
           const std::wstring& dialogHeader, const std::wstring& dialogLines, const std::wstring& dialogFooter,
           DialogButtons buttonMode);
    ~Dialog() override;

    /// The height the dialog needs at a width: insets, the header and the gap after it, the wrapped lines, the
    /// footer and the button row.
    virtual int32_t GetPreferredHeight(int32_t width);
    /// Places the dialog, then its own buttons along its bottom edge inside the insets: one across the whole
    /// width, or two side by side.
    void Resize(int32_t x, int32_t y, int32_t width, int32_t height) override;
    using Widget::Resize;
    /// A button of its own taken out (or deleted) by someone else is no longer the dialog's to delete.
    void RemoveWidget(Widget* widget) override;
    /// The background image as a nine-part box, or the background colour outlined; then the texts.
    void Draw(Graphics* g) override;

    /// Keep a copy of the font (none for null) in place of the one held.
    void SetHeaderFont(Font* font);
    void SetLinesFont(Font* font);

    bool IsModal() const { return mIsModal; }
    int32_t GetId() const { return mId; }
    int32_t GetResult() const { return mResult; }

    /// A listener of its own; null gives the dialog back to the application's.
    void SetDialogListener(DialogListener* listener) { mDialogListener = listener; }
    /// Its own listener, else the application's through the manager; null outside a tree.
    DialogListener* GetDialogListener() const;

    /// Its own buttons report to the listener with the dialog's id; other ids are not the dialog's.
    void ButtonPress(int32_t id) override;
    using ButtonListener::ButtonPress;
    /// For its own buttons, also keeps the button as the result before reporting it.
    void ButtonDepress(int32_t id) override;

    /// True for the ids of the dialog's own buttons.
    static bool IsOwnButton(int32_t id) { return id == kYesButtonId || id == kNoButtonId; }

    /// The dialog's own buttons, by mode: none, one or two. The first is the Yes, OK or footer button.
    DialogButton* GetYesButton() const { return mYesButton; }
    DialogButton* GetNoButton() const { return mNoButton; }

    int32_t mId;
    int32_t mResult = kNoResult;
    bool mIsModal;
    DialogButtons mButtonMode;
    std::wstring mDialogHeader;
    std::wstring mDialogLines;
    std::wstring mDialogFooter;
    Image* mComponentImage;        // not owned
    Image* mButtonComponentImage;  // not owned
    Font* mHeaderFont = nullptr;   // owned copies
    Font* mLinesFont = nullptr;
    int32_t mTextAlign = 0;  // justification of the lines: a Justification value
    int32_t mLineSpacingOffset = 0;
    int32_t mButtonHeight;
    Insets mContentInsets;
    Insets mBackgroundInsets{kDefaultBackgroundInset, kDefaultBackgroundInset, kDefaultBackgroundInset,
                             kDefaultBackgroundInset};
    int32_t mSpaceAfterHeader = kDefaultSpaceAfterHeader;

private:
    /// Whether the button mode puts a row of buttons along the bottom.
    bool HasButtonRow() const;
    /// The footer runs under the lines unless it labels the one button.
    bool ShowsFooter() const { return !mDialogFooter.empty() && mButtonMode != DialogButtons::Footer; }
    int32_t GetLinesSpacing() const;
    /// Where the texts go: inside both insets.
    TRect<int32_t> GetTextArea() const;
    /// Writes one centred line at y (its top) and answers the y below it.
    int32_t WriteTextLine(Graphics* g, int32_t y, const std::wstring& text, DialogColor color);
    void MakeButtons();
    DialogButton* MakeButton(int32_t id, const std::wstring& label);
    void LayoutButtons();

    DialogButton* mYesButton = nullptr;  // owned children
    DialogButton* mNoButton = nullptr;

    DialogListener* mDialogListener = nullptr;
};

}  // namespace Kavo
