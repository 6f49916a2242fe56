/*
 * Sizes, lays out and draws the framed box that the game's dialogs are built on, and handles its
 * answers by button and key. CalcSize measures header, text and button labels, rounds the frame up
 * to whole picture tiles and ends in Resize, which places the buttons. Draw repeats the same
 * arithmetic to put the text where room was made for it, so a change to one usually needs the same
 * change in the other. A subclass that changes the text, the bottom or its own widgets calls
 * CalcSize again afterwards.
 */
#include "game/dialogs/FenkDialog.h"

#include <algorithm>
#include <array>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/KeyCode.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/dialogs/ReanimationWidget.h"
#include "game/engine/StringTable.h"
#include "game/screens/GameButton.h"
#include "game/screens/buttons/MenuButtons.h"
#include "generated/resources/ResourceHandles.h"

namespace {

/// The first seven colours of a game dialog; the header and lines colours are then set to the game's gold.
constexpr std::array<std::array<int32_t, 3>, 7> kDialogColors = {{
    {255, 255, 255},
    {255, 255, 0},
    {255, 255, 255},
    {255, 255, 255},
    {255, 255, 255},
    {80, 80, 80},
    {255, 255, 255},
}};
constexpr Kavo::Color kDialogTextGold(224, 187, 98);
constexpr int32_t kButtonLeftShift = 5;   // the stone buttons start this far left of the content
constexpr int32_t kButtonRowDrop = 10;    // and sit this much lower than the insets say
constexpr int32_t kButtonRowInset = 8;    // the row's height allowance above the stone button
constexpr int32_t kButtonAvailExtra = 8;  // the row is this much wider than the content
constexpr int32_t kButtonPairGap = 10;    // between two buttons
constexpr int32_t kTallBottomButtonDrop = 5;

// A picture that is not there counts as 0 pixels, so the size arithmetic works without it.
int32_t ImageWidth(const Kavo::Image* image) {
    return image != nullptr ? image->GetWidth() : 0;
}

int32_t ImageHeight(const Kavo::Image* image) {
    return image != nullptr ? image->GetHeight() : 0;
}

/// The button row a dialog needs so that each stone button's label stands clear of the stone's ends: the label's
/// width and half the two end pieces in each button, 0 without buttons.
int32_t ButtonRowNeeded(const Kavo::DialogButton* yes, const Kavo::DialogButton* no) {
    Kavo::Font* font = FONT_DWARVENVOSKCRAFT18;  // the stone look's label font
    if (yes == nullptr || font == nullptr) return 0;
    // Both buttons get the same width, so the wider label decides for the pair.
    int32_t label = font->StringWidth(yes->mLabel);
    if (no != nullptr) label = std::max(label, font->StringWidth(no->mLabel));
    const int32_t mid = ImageWidth(IMAGE_BUTTON_MIDDLE);
    // A button is at least its share of the row less one middle tile (see Resize).
    const int32_t share = label + (ImageWidth(IMAGE_BUTTON_LEFT) + ImageWidth(IMAGE_BUTTON_RIGHT)) / 2 + mid - 1;
    // Resize cuts a button down to whole middle tiles and can lose up to mid - 1 pixels, which
    // share adds beforehand. A label of 60, end pieces totalling 40 and a middle tile of 20 give
    // 60 + 20 + 19 = 99, or 208 for two. Resize then makes each button 80 wide, exactly the label
    // plus half the end pieces.
    return no != nullptr ? 2 * share + kButtonPairGap : share;
}

}  // namespace

// With b = 20, 45 becomes 60 and 40 stays 40. Zero and negative amounts give 0, so a frame or
// button never shrinks below its fixed pieces. A b of 0, as from an absent tile picture, returns a
// unchanged instead of dividing by zero.
int32_t RoundUpToMultiple(int32_t a, int32_t b) {
    if (a <= 0) return 0;
    if (b > 0 && a % b != 0) return a + b - (a % b);
    return a;
}

// The base is given no buttons and no footer because the stone buttons are made here. They must
// exist before CalcSize, which measures their labels, and the animation widget must too, since
// Resize reads it without a null check. During this constructor the call to Resize stays in this
// class, so a subclass's own layout first runs when the subclass calls CalcSize itself.
FenkDialog::FenkDialog(FenkApp* app, Kavo::Image* buttonImage, int32_t id, bool modal, const std::wstring& header,
                       const std::wstring& lines, const std::wstring& footer, FenkDialogButtons buttons)
    : Kavo::Dialog(nullptr, buttonImage, id, modal, header, lines, L"", Kavo::DialogButtons::None), mApp(app),
      mReanimationWidget(new ReanimationWidget()) {
    mReanimationWidget->mOwner = this;
    mDialogHeader = StringTable::Translate(header);
    mDialogLines = StringTable::Translate(lines);

    for (size_t i = 0; i < kDialogColors.size(); ++i) {
        const auto& rgb = kDialogColors[i];
        SetColor(static_cast<int32_t>(i), Kavo::Color(rgb[0], rgb[1], rgb[2]));
    }
    SetColor(static_cast<int32_t>(Kavo::DialogColor::Header), kDialogTextGold);
    SetColor(static_cast<int32_t>(Kavo::DialogColor::Lines), kDialogTextGold);

    SetHeaderFont(FONT_DWARVENVOSKCRAFT18);
    SetLinesFont(FONT_DWARVENVOSKCRAFT15);
    // The layout rectangle's four fields serve as the four inset widths, not as a place and a
    // size.
    mBackgroundInsets = Kavo::Insets(DialogBackgroundInsets.x, DialogBackgroundInsets.y, DialogBackgroundInsets.width,
                                     DialogBackgroundInsets.height);
    mSpaceAfterHeader = DialogHeaderGap;

    switch (buttons) {
        case FenkDialogButtons::YesNo:
            mYesButton = MakeFenkStoneButton(kYesId, this, L"[BUTTON_YES]");
            mNoButton = MakeFenkStoneButton(kNoId, this, L"[BUTTON_NO]");
            break;
        case FenkDialogButtons::OkCancel:
            mYesButton = MakeFenkStoneButton(kYesId, this, L"[BUTTON_OK]");
            mNoButton = MakeFenkStoneButton(kNoId, this, L"[BUTTON_CANCEL]");
            break;
        // The single button answers as yes. mNoButton stays null, so KeyDown ignores Escape and N.
        case FenkDialogButtons::Footer:
            mYesButton = MakeFenkStoneButton(kYesId, this, footer);
            break;
        case FenkDialogButtons::None:
            break;
    }
    CalcSize(0, 0, 0);
}

FenkDialog::~FenkDialog() {
    delete mReanimationWidget;
    delete mYesButton;
    delete mNoButton;
}

Kavo::Image* FenkDialog::BottomLeft() const {
    return mTallBottom ? IMAGE_DIALOG_BIGBOTTOMLEFT : IMAGE_DIALOG_BOTTOMLEFT;
}

// CalcSize and Draw both take the spacing from here, so the measured text height matches the drawn
// one.
int32_t FenkDialog::LinesSpacing() const {
    return (mLinesFont != nullptr ? mLinesFont->GetLineSpacing() : 0) + mLineSpacingOffset;
}

// Works out the width first, because the height of the wrapped text depends on it. The extras are
// added to the content, and minWidth counts only when there is a header. The current position is
// kept.
void FenkDialog::CalcSize(int32_t extraWidth, int32_t extraHeight, int32_t minWidth) {
    const int32_t horizontalInsets =
        mBackgroundInsets.mLeft + mBackgroundInsets.mRight + mContentInsets.mLeft + mContentInsets.mRight;
    const int32_t verticalInsets =
        mBackgroundInsets.mTop + mBackgroundInsets.mBottom + mContentInsets.mTop + mContentInsets.mBottom;
    int32_t width = extraWidth + horizontalInsets;
    if (!mDialogHeader.empty()) {
        if (mHeaderFont != nullptr) width += mHeaderFont->StringWidth(mDialogHeader);
        if (width < minWidth) width = minWidth;
    }
    const int32_t tileWidth = ImageWidth(IMAGE_DIALOG_TOPMIDDLE);
    // Wide enough for the button labels, counting the tile the lines text adds below.
    const int32_t buttonWidth = ButtonRowNeeded(mYesButton, mNoButton) + horizontalInsets - kButtonAvailExtra -
                                (mDialogLines.empty() ? 0 : tileWidth);
    // The row needed was turned back through Resize, where the row is the width less the insets
    // plus 8. A need of 208 with insets of 60 asks for 208 + 60 - 8 = 260.
    width = std::max(width, buttonWidth);
    const int32_t frameMin = ImageWidth(IMAGE_DIALOG_TOPLEFT) + ImageWidth(IMAGE_DIALOG_TOPRIGHT) + tileWidth;
    // The frame grows in whole top tiles: with a least width of 200 and tiles of 50, a wanted 230
    // becomes 250.
    width = width < frameMin ? frameMin : frameMin + RoundUpToMultiple(width - frameMin, tileWidth);

    int32_t height = DialogFrameTop + verticalInsets + extraHeight;
    if (!mDialogHeader.empty() && mHeaderFont != nullptr) {
        height += mHeaderFont->GetHeight() - mHeaderFont->GetAscentPadding() + mSpaceAfterHeader;
    }
    if (!mDialogLines.empty()) {
        // One whole tile more, so the width stays on the tile grid.
        width += tileWidth;
        // Used only for measuring; nothing is drawn on it.
        Kavo::Graphics scratch;
        scratch.SetFont(mLinesFont);
        if (mLinesFont != nullptr) {
            // Draw wraps at the content width less DialogLinesWidthPad. Were the pad used here the
            // smaller one, the text could take more lines when drawn than were allowed for.
            height += GetWordWrappedHeight(&scratch, width - horizontalInsets - DialogLinesSizePad, mDialogLines,
                                           LinesSpacing());
        }
        height += DialogLinesBottomPad;
    }
    height += mButtonHeight + kDialogExtraHeight;

    // BottomLeft picks the tall or the normal corner, so mTallBottom has to be set before CalcSize
    // runs.
    const int32_t frameMinH = DialogFrameTop + ImageHeight(IMAGE_DIALOG_TOPLEFT) + ImageHeight(BottomLeft());
    height = height < frameMinH
                 ? frameMinH
                 : frameMinH + RoundUpToMultiple(height - frameMinH, ImageHeight(IMAGE_DIALOG_CENTERLEFT));
    // A virtual call, so a finished subclass also places its own widgets at the new size.
    Resize(mX, mY, width, height);
}

int32_t FenkDialog::GetContentLeft() const {
    return mBackgroundInsets.mLeft + mContentInsets.mLeft;
}

int32_t FenkDialog::GetContentWidth() const {
    return mWidth - mBackgroundInsets.mLeft - mContentInsets.mLeft - mBackgroundInsets.mRight - mContentInsets.mRight;
}

int32_t FenkDialog::GetContentTop() const {
    return mBackgroundInsets.mTop + mContentInsets.mTop + DialogContentTopExtra + DialogFrameTop;
}

// Gives the height at which Draw starts the text: one header height down to the header line, then
// height less ascent, then the gap. A height of 30, an ascent of 22 and a gap of 10 put the text
// 48 below the insets. Keep the two in step.
int32_t FenkDialog::GetLinesTop() const {
    int32_t top = DialogFrameTop + mBackgroundInsets.mTop + mContentInsets.mTop;
    if (!mDialogHeader.empty() && mHeaderFont != nullptr) {
        top += 2 * mHeaderFont->GetHeight() - mHeaderFont->GetAscent() + mSpaceAfterHeader;
    }
    return top;
}

// The same room that Draw centres the text in. It can be negative when the dialog is too low for
// its parts.
int32_t FenkDialog::GetLinesAreaHeight() const {
    int32_t room = mHeight - mBackgroundInsets.mBottom - mContentInsets.mBottom - GetLinesTop() - mButtonHeight -
                   DialogButtonAreaHeight;
    if (mTallBottom) room -= DialogTallBottomExtra;
    return room;
}

// The count is compared with the dialog's own mUpdateCnt, not added to it. Update enables the
// buttons only when the two are equal, so the count must still lie ahead. Buttons a subclass adds
// are not disabled here.
void FenkDialog::SetButtonDelay(int32_t updateCount) {
    mButtonDelay = updateCount;
    if (mYesButton != nullptr) mYesButton->SetDisabled(true);
    if (mNoButton != nullptr) mNoButton->SetDisabled(true);
}

void FenkDialog::CheckboxChecked(int32_t /*id*/, bool /*checked*/) {
    if (mApp != nullptr) mApp->PlaySample(SOUND_BUTTONCLICK);
}

void FenkDialog::ButtonPress(int32_t /*id*/) {
    if (mApp != nullptr) mApp->PlaySample(SOUND_GRAVEBUTTON);
}

void FenkDialog::ButtonDepress(int32_t id) {
    // With a delay of 30 the buttons are enabled at count 30 and answer from 31 on.
    if (mUpdateCnt > mButtonDelay) Kavo::Dialog::ButtonDepress(id);
}

void FenkDialog::KeyDown(Kavo::KeyCode key) {
    // The pause dialog lets the board's code words through, and nothing else of the board's keys.
    if (mId == kPauseDialogId && mApp != nullptr && mApp->mBoard != nullptr) {
        mApp->mBoard->HandleTypedCode(static_cast<int32_t>(key));
    }
    // The almanac takes no answers from the keyboard here.
    if (mId == kAlmanacDialogId) return;
    const auto code = static_cast<int32_t>(key);
    if (key == Kavo::KeyCode::Enter || key == Kavo::KeyCode::Space || code == 'Y') {
        // The qualified call goes straight to the base, so a key does not wait for the button
        // delay or pass through a subclass's ButtonDepress.
        Kavo::Dialog::ButtonDepress(kYesId);
    } else if ((key == Kavo::KeyCode::Escape || code == 'N') && mNoButton != nullptr) {
        Kavo::Dialog::ButtonDepress(kNoId);
    }
}

// Left empty, so dragging is not passed on to the base dialog.
void FenkDialog::MouseDrag(int32_t /*x*/, int32_t /*y*/) {}

void FenkDialog::AddedToManager(Kavo::WidgetManager* manager) {
    Kavo::Dialog::AddedToManager(manager);
    AddWidget(mReanimationWidget);
    if (mYesButton != nullptr) AddWidget(mYesButton);
    if (mNoButton != nullptr) AddWidget(mNoButton);
}

// The buttons are only detached and still belong to the dialog, which deletes them in its
// destructor. The animation is cleared here, not just detached.
void FenkDialog::RemovedFromManager(Kavo::WidgetManager* manager) {
    Kavo::Dialog::RemovedFromManager(manager);
    if (mYesButton != nullptr) RemoveWidget(mYesButton);
    if (mNoButton != nullptr) RemoveWidget(mNoButton);
    RemoveWidget(mReanimationWidget);
    mReanimationWidget->ClearReanimation();
}

void FenkDialog::Update() {
    Kavo::Dialog::Update();
    // Tested for equality so that the buttons are enabled once; a button disabled later for
    // another reason is not switched back on each update.
    if (mUpdateCnt == mButtonDelay) {
        if (mYesButton != nullptr) mYesButton->SetDisabled(false);
        if (mNoButton != nullptr) mNoButton->SetDisabled(false);
    }
    MarkDirty();
}

// Places the buttons in a row measured up from the bottom edge. The base runs first; then widths
// come from whole middle tiles between the two end pieces, so the stone pictures are not cut.
void FenkDialog::Resize(int32_t x, int32_t y, int32_t width, int32_t height) {
    Kavo::Dialog::Resize(x, y, width, height);
    const int32_t left = mBackgroundInsets.mLeft + mContentInsets.mLeft - kButtonLeftShift;
    int32_t top = height + kButtonRowDrop - mBackgroundInsets.mBottom - mContentInsets.mBottom - DialogButtonHeight -
                  kButtonRowInset;
    const int32_t avail = width - mBackgroundInsets.mLeft - mContentInsets.mLeft - mBackgroundInsets.mRight -
                          mContentInsets.mRight + kButtonAvailExtra;
    const int32_t caps = ImageWidth(IMAGE_BUTTON_LEFT) + ImageWidth(IMAGE_BUTTON_RIGHT);
    const int32_t mid = ImageWidth(IMAGE_BUTTON_MIDDLE);
    if (mTallBottom) top += kTallBottomButtonDrop;

    if (mYesButton != nullptr && mNoButton != nullptr) {
        const int32_t half = (avail - kButtonPairGap) / 2;
        // Taking off mid - 1 before rounding up leaves the most middle tiles that fit. With a row
        // of 208, half is 99; end pieces of 40 leave 59, so two tiles of 20 fit and bw is 80. The
        // second button then starts 128 right of the first, flush with the row's end.
        const int32_t bw = caps + RoundUpToMultiple(half - caps - mid + 1, mid);
        mYesButton->Resize(left, top, bw, DialogButtonHeight);
        mNoButton->Resize(left + avail - bw, top, bw, DialogButtonHeight);
    } else if (mYesButton != nullptr) {
        // One button may use the whole row: 208 less 40 leaves 168, so eight tiles of 20 fit, bw
        // is 200 and it starts 4 in from the row's left.
        const int32_t bw = caps + RoundUpToMultiple(avail - caps - mid + 1, mid);
        mYesButton->Resize(left + (avail - bw) / 2, top, bw, DialogButtonHeight);
    }
    // mPosY is counted from the frame's top edge, so DialogFrameTop is added to it.
    if (mReanimationWidget->mReanimation != nullptr) {
        mReanimationWidget->Resize(static_cast<int32_t>(mReanimationWidget->mPosX),
                                   static_cast<int32_t>(mReanimationWidget->mPosY + DialogFrameTop),
                                   mReanimationWidget->mWidth, mReanimationWidget->mHeight);
    }
}

void FenkDialog::Draw(Kavo::Graphics* g) {
    // Without the frame the header and text are left out too.
    if (!mDrawFrame) return;
    Kavo::Image* bottomLeft = BottomLeft();
    Kavo::Image* bottomMiddle = mTallBottom ? IMAGE_DIALOG_BIGBOTTOMMIDDLE : IMAGE_DIALOG_BOTTOMMIDDLE;
    Kavo::Image* bottomRight = mTallBottom ? IMAGE_DIALOG_BIGBOTTOMRIGHT : IMAGE_DIALOG_BOTTOMRIGHT;
    const int32_t w = mWidth;
    const int32_t h = mHeight;

    int32_t y = DialogFrameTop;
    if (IMAGE_DIALOG_TOPLEFT != nullptr) g->DrawImage(IMAGE_DIALOG_TOPLEFT, 0, y);
    DrawImageTiledX(g, IMAGE_DIALOG_TOPMIDDLE, ImageWidth(IMAGE_DIALOG_TOPLEFT), y,
                    w - ImageWidth(IMAGE_DIALOG_TOPLEFT) - ImageWidth(IMAGE_DIALOG_TOPRIGHT),
                    ImageHeight(IMAGE_DIALOG_TOPMIDDLE));
    if (IMAGE_DIALOG_TOPRIGHT != nullptr) g->DrawImage(IMAGE_DIALOG_TOPRIGHT, w - ImageWidth(IMAGE_DIALOG_TOPRIGHT), y);
    y += ImageHeight(IMAGE_DIALOG_TOPRIGHT);

    const int32_t rowHeight = ImageHeight(IMAGE_DIALOG_CENTERLEFT);
    const int32_t centreHeight = h - y - ImageHeight(bottomMiddle);
    // A row height above 0 also proves that the left centre picture exists, which is why the loop
    // draws it without a null check.
    if (rowHeight > 0 && centreHeight > 0) {
        g->PushState();
        // The last row may be cut short, and the clip keeps it off the bottom pieces. A centre of
        // 110 with rows of 50 takes (110 + 49) / 50 = 3 rows, the third showing only 10 pixels.
        // PopState lifts the clip before the bottom is drawn.
        g->ClipRect(0, y, w, centreHeight);
        const int32_t rows = (centreHeight + rowHeight - 1) / rowHeight;
        for (int32_t row = 0; row < rows; ++row) {
            g->DrawImage(IMAGE_DIALOG_CENTERLEFT, 0, y);
            DrawImageTiledX(g, IMAGE_DIALOG_CENTERMIDDLE, ImageWidth(IMAGE_DIALOG_CENTERLEFT), y,
                            w - ImageWidth(IMAGE_DIALOG_CENTERLEFT) - ImageWidth(IMAGE_DIALOG_CENTERRIGHT),
                            ImageHeight(IMAGE_DIALOG_CENTERMIDDLE));
            if (IMAGE_DIALOG_CENTERRIGHT != nullptr) {
                g->DrawImage(IMAGE_DIALOG_CENTERRIGHT, w - ImageWidth(IMAGE_DIALOG_CENTERRIGHT), y);
            }
            y += rowHeight;
        }
        g->PopState();
    }

    // Measured from the dialog's bottom edge, because y has run past the centre by the hidden part
    // of the last row.
    const int32_t bottomY = h - ImageHeight(bottomMiddle);
    if (bottomLeft != nullptr) g->DrawImage(bottomLeft, 0, bottomY);
    DrawImageTiledX(g, bottomMiddle, ImageWidth(bottomLeft), bottomY,
                    w - ImageWidth(bottomLeft) - ImageWidth(bottomRight), ImageHeight(bottomMiddle));
    if (bottomRight != nullptr) g->DrawImage(bottomRight, w - ImageWidth(bottomRight), bottomY);
    // Drawn at 0, above the frame, which starts at DialogFrameTop; it comes after the top pieces
    // so that it lies over them.
    if (IMAGE_DIALOG_HEADER != nullptr) g->DrawImage(IMAGE_DIALOG_HEADER, (w - ImageWidth(IMAGE_DIALOG_HEADER)) / 2, 0);

    int32_t textY = DialogFrameTop + mContentInsets.mTop + mBackgroundInsets.mTop;
    if (!mDialogHeader.empty() && mHeaderFont != nullptr) {
        textY += mHeaderFont->GetHeight();
        g->SetFont(mHeaderFont);
        g->SetColor(GetColor(static_cast<int32_t>(Kavo::DialogColor::Header)));
        WriteCenteredLine(g, textY, mDialogHeader);
        textY += mHeaderFont->GetHeight() - mHeaderFont->GetAscent() + mSpaceAfterHeader;
    }
    if (mDialogLines.empty() || mLinesFont == nullptr) return;
    g->SetFont(mLinesFont);
    g->SetColor(GetColor(static_cast<int32_t>(Kavo::DialogColor::Lines)));
    Kavo::TRect<int32_t> box(mContentInsets.mLeft + mBackgroundInsets.mLeft + DialogLinesIndent, textY,
                             w - mBackgroundInsets.mLeft - mContentInsets.mLeft - mBackgroundInsets.mRight -
                                 mContentInsets.mRight - DialogLinesWidthPad,
                             0);
    // Moves the text down by half the spare height: a room of 100 and a text of 60 shift it by 20.
    // A text taller than the room gives a negative shift and moves up instead.
    if (mCenterLines) {
        const int32_t textHeight = GetWordWrappedHeight(g, box.width, mDialogLines, LinesSpacing());
        int32_t room =
            h - mBackgroundInsets.mBottom - mContentInsets.mBottom - textY - mButtonHeight - DialogButtonAreaHeight;
        if (mTallBottom) room -= DialogTallBottomExtra;
        box.y += (room - textHeight) / 2;
    }
    WriteWordWrapped(g, box, mDialogLines, LinesSpacing(), static_cast<Kavo::Justification>(mTextAlign));
}
