/*
 * Compares what the controls draw with exact lists of device calls and font strings, so position,
 * source rectangle, colour and order all count. A test sets a control's state, calls Draw with the
 * fixture's graphics context, then takes the picture and fill calls from the device and the text
 * from the font. TakeCalls also empties the device's record, while a font's mDraws keeps growing
 * until a test clears it. Controls that copy their font must be checked through that copy; the
 * list is checked through the fixture's own font.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/Saturate.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/Checkbox.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/ScrollWidget.h"
#include "framework/widgets/Slider.h"
#include "tests/framework/graphics/support/DrawingFixture.h"
#include "tests/framework/graphics/support/TestFont.h"

namespace Kavo {
namespace {

using KavoTest::SizedImage;
using KavoTest::TestFont;
using Lines = std::vector<std::string>;
using Rect = TRect<int32_t>;

// These suffixes complete a recorded call. The leading space is part of each one, because they are
// appended directly to the text before them.
const std::string kWhite = " Color(255, 255, 255, 255)";
const std::string kClip = " clip (0, 0, 640, 480)";
const Color kRed(200, 0, 0);
const Color kGreen(0, 200, 0);
const std::string kRedText = " Color(200, 0, 0, 255)";
const std::string kGreenText = " Color(0, 200, 0, 255)";

// Each control draws at its own origin into a 640 by 480 screen through the real drawing context, whose device
// records what reaches it; text goes to a font of fixed advances (10 a character, ascent 12, height 16) that
// records each string with its baseline and colour.
class ControlDrawing : public KavoTest::DrawingTest {
protected:
    /// The strings the widget's own copy of the test font was asked to draw.
    static Lines Texts(Font* copy) { return static_cast<TestFont*>(copy)->mDraws; }
    // Builds an entry in the form the test font records. Here y is the baseline, not the top of
    // the text: a line starting at y 4 with an ascent of 12 is expected at 16.
    static std::string Text(const std::string& text, int32_t x, int32_t y, const std::string& colour) {
        return "\"" + text + "\" at (" + std::to_string(x) + ", " + std::to_string(y) + ")" + colour;
    }

    // The ascent comes first, then the line height. The difference of 4 is what remains below the
    // baseline, and it appears in the height of wrapped text.
    TestFont mFont{12, 16};
    SizedImage mNormal{50, 40};
    SizedImage mOver{50, 40};
    SizedImage mDown{50, 40};
};

TEST_F(ControlDrawing, AButtonDrawsTheFaceItsStateChoosesTheLabelOverItAndTheOverlayAdded) {
    ButtonWidget button(1, nullptr);
    button.Resize(0, 0, 50, 40);
    button.mButtonImage = &mNormal;
    button.mOverImage = &mOver;
    button.mLabel = L"OK";
    button.SetColor(0, kRed);
    button.SetColor(1, kGreen);
    button.SetFont(&mFont);
    ASSERT_NE(button.mFont, &mFont) << "the button keeps a copy";

    // "OK" is 20 wide: centred at (50 - 20) / 2; the baseline at (40 + 12 - 12 / 6 - 1) / 2.
    button.Draw(&mG);
    EXPECT_EQ(TakeCalls(), Lines{"Blt(0, 0) (0, 0, 50, 40)" + kWhite});
    EXPECT_EQ(Texts(button.mFont), Lines{Text("OK", 15, 24, kRedText)});

    // Pressed without a down picture: the over picture and the label sink by a pixel, in the highlight colour.
    static_cast<TestFont*>(button.mFont)->mDraws.clear();
    // The pressed look is tested with both flags set, the pointer being down and still over the
    // button.
    button.mIsDown = button.mIsOver = true;
    button.Draw(&mG);
    EXPECT_EQ(TakeCalls(), Lines{"Blt(1, 1) (0, 0, 50, 40)" + kWhite});
    EXPECT_EQ(Texts(button.mFont), Lines{Text("OK", 16, 25, kGreenText)});

    // Fading in over the normal picture, with the overlay added while highlighted.
    SizedImage overlay(50, 40);
    button.mIsDown = false;
    // mIsOver is still true from the step before, so the label would be highlighted too. Half the
    // highlight gives the over picture an alpha of 0.5 * 255 = 127.5, cut to 127, over a normal
    // picture drawn at full strength.
    button.mHighlightLevel = 0.5;
    button.mOverlayImage = &overlay;
    button.Draw(&mG);
    EXPECT_EQ(TakeCalls(),
              (Lines{"Blt(0, 0) (0, 0, 50, 40)" + kWhite, "Blt(0, 0) (0, 0, 50, 40) Color(255, 255, 255, 127)",
                     "Blt(0, 0) (0, 0, 50, 40)" + kWhite + " add"}))
        << "colourising is off again for the overlay";
    // The overlay switches the shared context to additive drawing; without the return to Normal,
    // whatever is drawn next would be added as well.
    EXPECT_EQ(mG.GetDrawMode(), DrawMode::Normal);

    button.mHidden = true;
    button.Draw(&mG);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(ControlDrawing, AStateRectangleCutsTheNormalPictureAndALabelWithoutAFontGetsTheSystemFont) {
    SizedImage sheet(100, 40);
    ButtonWidget button(1, nullptr);
    button.Resize(0, 0, 50, 40);
    button.mButtonImage = &sheet;
    button.mNormalRect = Rect(0, 0, 50, 40);
    // Rectangles are x, y, width, height, so the pressed face is the right half of the 100-pixel
    // sheet. It is still drawn at (0, 0): the rectangle moves the source, not the destination.
    button.mDownRect = Rect(50, 0, 50, 40);
    button.mDownImage = &mDown;  // a rectangle state draws from the sheet, not its own image
    button.mIsDown = button.mIsOver = true;
    button.mLabel = L"Go";
    button.Draw(&mG);
    const Lines calls = TakeCalls();
    // The list must not be empty before front() is called, since front() of an empty vector is
    // undefined.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "Blt(0, 0) (50, 0, 50, 40)" + kWhite);
    ASSERT_NE(button.mFont, nullptr);
    EXPECT_EQ(button.mFont->GetHeight(), 16) << "the built-in 12 by 16 font";
    EXPECT_GT(calls.size(), 1u) << "the label's glyphs reach the device too";
}

TEST_F(ControlDrawing, FontSettersKeepACopyAndMayBeHandedTheirOwn) {
    ButtonWidget button(1, nullptr);
    EditWidget edit(2, nullptr);
    Dialog dialog(nullptr, nullptr, 3, true, L"", L"", L"", DialogButtons::None);
    // An ascent other than the fixture's usual 12 shows that the copies take over the font's
    // current values, not just its type.
    mFont.mAscent = 9;
    button.SetFont(&mFont);
    edit.SetFont(&mFont);
    dialog.SetHeaderFont(&mFont);
    dialog.SetLinesFont(&mFont);
    for (Font* copy : {button.mFont, edit.mFont, dialog.mHeaderFont, dialog.mLinesFont}) {
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, &mFont);
        EXPECT_EQ(copy->GetAscent(), 9);
    }
    // Here the argument is the very object the setter replaces, so the copy has to be made before
    // the old font is released.
    button.SetFont(button.mFont);
    EXPECT_EQ(button.mFont->GetAscent(), 9) << "its own font, copied before the old one went";
    edit.SetFont(nullptr);
    EXPECT_EQ(edit.mFont, nullptr);
}

TEST_F(ControlDrawing, ADialogButtonStretchesItsCelAcrossAsAThreeSliceAndMovesWhilePressed) {
    // The pressed cel is the third row, which starts at y 40. Across, the 30-pixel cel splits into
    // thirds of 10: the two ends keep their width and the middle stretches to 100 - 2 * 10 = 80.
    SizedImage cels(30, 60, 1, 3);  // normal, over, down: 30 by 20 each
    DialogButton button(&cels, 1000, nullptr);
    button.Resize(0, 0, 100, 20);
    button.mLabel = L"OK";
    button.SetFont(&mFont);
    button.mIsDown = button.mIsOver = true;
    button.Draw(&mG);
    EXPECT_EQ(TakeCalls(), (Lines{"StretchBlt(1, 1, 10, 20) from (0, 40, 10, 20)" + kClip + kWhite,
                                  "StretchBlt(11, 1, 80, 20) from (10, 40, 10, 20)" + kClip + kWhite,
                                  "StretchBlt(91, 1, 10, 20) from (20, 40, 10, 20)" + kClip + kWhite}));
    // Centred at (100 - 20) / 2, the baseline at (20 + 12 - 2 - 1) / 2, both moved by the translate offset.
    EXPECT_EQ(Texts(button.mFont), Lines{Text("OK", 41, 15, kWhite)});

    // Still over but no longer down, the button uses the second row, from y 20, and loses the
    // one-pixel shift.
    button.mIsDown = false;
    button.Draw(&mG);
    EXPECT_EQ(TakeCalls().front(), "StretchBlt(0, 0, 10, 20) from (0, 20, 10, 20)" + kClip + kWhite) << "over";
}

TEST_F(ControlDrawing, ADialogButtonWithoutAPictureDrawsABevelLitFromTheTopLeftUntilPressed) {
    DialogButton button(nullptr, 1000, nullptr);
    button.Resize(0, 0, 10, 6);
    button.Draw(&mG);
    const std::string black = " Color(0, 0, 0, 255)";
    const std::string grey = " Color(132, 132, 132, 255)";
    const std::string light = " Color(212, 212, 212, 255)";
    // Later fills cover earlier ones, so the order decides the corners. The white top and left
    // edges stop a pixel short, leaving the top right and bottom left corners to the black edges.
    // The grey line lies one pixel inside the black.
    EXPECT_EQ(TakeCalls(),
              (Lines{"FillRect(0, 0, 10, 6)" + light, "FillRect(0, 0, 9, 1)" + kWhite, "FillRect(0, 0, 1, 5)" + kWhite,
                     "FillRect(0, 5, 10, 1)" + black, "FillRect(9, 0, 1, 6)" + black, "FillRect(1, 4, 8, 1)" + grey,
                     "FillRect(8, 1, 1, 4)" + grey}));
    // Pressing swaps white and black on the outer edges and drops the grey inner line, so five
    // fills remain instead of seven.
    button.mIsDown = button.mIsOver = true;
    button.Draw(&mG);
    EXPECT_EQ(TakeCalls(),
              (Lines{"FillRect(0, 0, 10, 6)" + light, "FillRect(0, 0, 9, 1)" + black, "FillRect(0, 0, 1, 5)" + black,
                     "FillRect(0, 5, 10, 1)" + kWhite, "FillRect(9, 0, 1, 6)" + kWhite}));
}

TEST_F(ControlDrawing, ADialogButtonOfStatePicturesDrawsThemAndMovesThemByItsTranslateWhilePressed) {
    DialogButton button(nullptr, 1, nullptr);
    button.mButtonImage = &mNormal;
    const Rect whole(0, 0, 50, 40);
    // Equal rectangles make each state show the same picture area, so any difference between the
    // two draws comes from the translate offset alone.
    button.mNormalRect = button.mOverRect = button.mDownRect = button.mDisabledRect = whole;
    button.mTranslateY = -1;
    button.Resize(0, 0, 50, 40);
    button.Draw(&mG);
    EXPECT_EQ(TakeCalls(), Lines{"Blt(0, 0) (0, 0, 50, 40)" + kWhite});
    // The unclipped position would be (1, -1). Clipping raises y to 0, moves the source down to
    // row 1 and leaves 39 of the 40 rows.
    button.mIsDown = button.mIsOver = true;
    button.Draw(&mG);
    // One right and one up: the screen's top edge cuts the picture's first row.
    EXPECT_EQ(TakeCalls(), Lines{"Blt(1, 0) (0, 1, 50, 39)" + kWhite});
}

TEST_F(ControlDrawing, ALinkIsItsLabelCentredAndUnderlinedInItsColourOrItsOverColour) {
    HyperlinkWidget link(1, nullptr);
    link.Resize(0, 0, 100, 20);
    link.mLabel = L"Link";
    link.SetFont(&mFont);
    link.mColor = kRed;
    link.mOverColor = kGreen;
    link.mUnderlineSize = 2;
    link.Draw(&mG);
    // 40 wide: from x 30; the baseline at (20 + 12) / 2; two lines from 3 below it.
    EXPECT_EQ(Texts(link.mFont), Lines{Text("Link", 30, 16, kRedText)});
    EXPECT_EQ(TakeCalls(), (Lines{"FillRect(30, 19, 40, 1)" + kRedText, "FillRect(30, 20, 40, 1)" + kRedText}));

    link.mIsOver = true;
    link.mUnderlineSize = 0;
    link.Draw(&mG);
    // The link's font was not cleared after the first draw, so the new entry is the last one.
    EXPECT_EQ(Texts(link.mFont).back(), Text("Link", 30, 16, kGreenText));
    EXPECT_TRUE(TakeCalls().empty()) << "no underline";
}

TEST_F(ControlDrawing, ACheckBoxShowsItsStatesPictureAndASliderItsTrackAndThumb) {
    SizedImage unchecked(20, 20);
    SizedImage checked(24, 24);
    Checkbox box(&unchecked, &checked, 1, nullptr);
    // The box was never resized, yet each picture is drawn at its own full size, 20 by 20 and then
    // 24 by 24.
    box.Draw(&mG);
    box.SetChecked(true);
    box.Draw(&mG);
    EXPECT_EQ(TakeCalls(), (Lines{"Blt(0, 0) (0, 0, 20, 20)" + kWhite, "Blt(0, 0) (0, 0, 24, 24)" + kWhite}));

    SizedImage track(135, 10);
    SizedImage thumb(70, 20, 2);  // two cels of 35 by 20
    Slider slider(&track, &thumb, 2, nullptr);
    slider.Resize(0, 0, 135, 30);
    // The thumb travels the slider's width less one cel, 135 - 35 = 100, so 0.5 puts it at x 50.
    // Both parts are centred in the height of 30: the track at (30 - 10) / 2 = 10, the thumb at
    // (30 - 20) / 2 = 5.
    slider.SetValue(0.5);
    slider.Draw(&mG);
    EXPECT_EQ(TakeCalls(), (Lines{"Blt(0, 10) (0, 0, 135, 10)" + kWhite, "Blt(50, 5) (0, 0, 35, 20)" + kWhite}));
}

TEST_F(ControlDrawing, AListDrawsItsBackgroundSelectionBarLinesInTheirColoursAndAScrollBarWhenTheyOverflow) {
    // Unlike the button and the edit box, the list draws through the font it was handed, so its
    // text is read from mFont itself.
    ListWidget list(1, &mFont, nullptr);
    list.Resize(0, 0, 100, 64);
    // Five different colours make a mixed-up index visible in the expected calls: the first fills
    // the background, the second serves the outline and the scroll bar, the third the text and the
    // fifth the selection bar.
    const Color colours[] = {Color(1, 1, 1), Color(2, 2, 2), Color(3, 3, 3), Color(4, 4, 4), Color(5, 5, 5)};
    for (int32_t i = 0; i < 5; ++i) list.SetColor(i, colours[i]);
    list.mDrawOutline = true;
    for (const wchar_t* line : {L"a", L"bb", L"c", L"d", L"e", L"f"}) list.AddLine(line, false);
    // Line indices start at 0, so this selects "bb" and its bar starts at 1 * 16. Its text keeps
    // the ordinary text colour until a selected text colour is set further down.
    list.SetSelect(1);
    ASSERT_EQ(list.GetLineHeight(), 16) << "line height -1 is the font's";

    list.Draw(&mG);
    // Six lines of 16 in 64: the bar is 64 * 64 / 96 = 42 long, at the top while nothing is scrolled.
    EXPECT_EQ(TakeCalls(),
              (Lines{"FillRect(0, 0, 100, 64) Color(1, 1, 1, 255)", "DrawRect(0, 0, 99, 63) Color(2, 2, 2, 255)",
                     "FillRect(0, 16, 100, 16) Color(5, 5, 5, 255)", "FillRect(97, 0, 3, 42) Color(2, 2, 2, 255)"}));
    EXPECT_EQ(mFont.mDraws, (Lines{Text("a", 4, 12, " Color(3, 3, 3, 255)"), Text("bb", 4, 28, " Color(3, 3, 3, 255)"),
                                   Text("c", 4, 44, " Color(3, 3, 3, 255)"), Text("d", 4, 60, " Color(3, 3, 3, 255)")}))
        << "lines below the list are not drawn";

    mFont.mDraws.clear();
    list.mJustify = 2;  // right, 4 in
    list.SetColor(static_cast<int32_t>(ListColor::SelectedText), Color(6, 6, 6));
    // Removing from the end keeps the remaining indices valid. Three lines of 16 need 48 of the 64
    // pixels, so there is nothing to scroll.
    list.RemoveLine(5);
    list.RemoveLine(4);
    list.RemoveLine(3);
    list.Draw(&mG);
    // The background, the outline and the selection bar remain.
    EXPECT_EQ(TakeCalls().size(), 3u) << "lines that fit have no scroll bar";
    // "bb" is 20 wide, so its right-aligned start is 100 - 4 - 20 = 76.
    EXPECT_EQ(mFont.mDraws[1], Text("bb", 76, 28, " Color(6, 6, 6, 255)"));
}

TEST_F(ControlDrawing, AnEditBoxDrawsItsOpaqueColoursItsTextFourIntoTheCaretsViewAndTheCaret) {
    EditWidget edit(1, nullptr);
    edit.Resize(0, 0, 100, 24);
    edit.SetColor(0, Color(1, 2, 3));
    edit.SetColor(1, Color(9, 9, 9, 0));  // transparent: no outline
    edit.SetColor(2, kRed);
    edit.SetFont(&mFont);
    // Setting the text leaves the caret at its end: three characters of 10 after the inset of 4
    // put it at x 34. It is drawn in the text's colour.
    edit.SetText(L"abc");
    edit.mHasFocus = true;
    edit.Draw(&mG);
    // The font's 16-pixel line centred in 24: top 4, baseline 16; the caret after the third character.
    EXPECT_EQ(TakeCalls(), (Lines{"FillRect(0, 0, 100, 24) Color(1, 2, 3, 255)", "FillRect(34, 4, 1, 16)" + kRedText}));
    EXPECT_EQ(Texts(edit.mFont), Lines{Text("abc", 4, 16, kRedText)});

    // Twelve characters are 120 wide, 28 more than the 92 between the insets: the text moves left so that the
    // caret stays in view at the right, where the text is cut.
    static_cast<TestFont*>(edit.mFont)->mDraws.clear();
    // The text starts at 4 - 28 = -24 and the caret lands at -24 + 120 = 96, the right edge of the
    // inset area.
    edit.SetText(L"abcdefghijkl");
    edit.SetColor(1, Color(7, 7, 7));
    edit.Draw(&mG);
    EXPECT_EQ(TakeCalls(), (Lines{"FillRect(0, 0, 100, 24) Color(1, 2, 3, 255)",
                                  "DrawRect(0, 0, 99, 23) Color(7, 7, 7, 255)", "FillRect(96, 4, 1, 16)" + kRedText}));
    EXPECT_EQ(Texts(edit.mFont), Lines{Text("abcdefghijkl", -24, 16, kRedText)});
    // The text is drawn under a narrower clip, which must be undone or later drawing on the same
    // context would be cut to the edit box.
    EXPECT_EQ(mG.mClipRect, Rect(0, 0, 640, 480)) << "the text's clip comes back";

    edit.mHasFocus = false;
    edit.Draw(&mG);
    // The background and the outline, now opaque, are the two calls left.
    EXPECT_EQ(TakeCalls().size(), 2u) << "no caret without the focus";
}

TEST_F(ControlDrawing, TheScrollIndicatorIsAThreeSliceAtItsRectangleFadedByItsAlpha) {
    ScrollWidget scroller;
    scroller.Resize(0, 0, 400, 300);
    // The client is 1000 high in a view of 300, which leaves 700 to scroll vertically. Its width
    // equals the view's, so there is no horizontal travel.
    Widget client;
    client.Resize(0, 0, 400, 1000);
    scroller.AddWidget(&client);
    SizedImage dot(6, 9);
    scroller.SetScrollIndicatorImage(&dot);
    Widget* indicator = const_cast<Widget*>(scroller.GetIndicator());
    ASSERT_NE(indicator, nullptr);

    indicator->Draw(&mG);
    EXPECT_TRUE(TakeCalls().empty()) << "resting content shows no indicator";

    // Half way down 700 pixels of travel: a bar of 300 * 300 / 1000 = 90 at (300 - 90) / 2 = 105.
    scroller.ScrollTo(TPoint<int32_t>(0, 350), true);
    // The scroll is animated, so the target is reached by running the updates rather than by the
    // call itself.
    for (int i = 0; i < ScrollWidget::kAnimationUpdates; ++i) scroller.Update();
    ASSERT_EQ(scroller.GetIndicatorRect(ScrollAxis::Vertical), Rect(394, 105, 6, 90));
    const double alpha = scroller.GetIndicatorAlpha();
    // A fully faded indicator draws nothing, which would make the comparison below fail for a less
    // obvious reason.
    ASSERT_GT(alpha, 0.0);
    // The alpha is read from the widget and converted to 0 to 255 here, so the test does not
    // depend on how far the fade has got.
    const std::string colour = " Color(255, 255, 255, " + std::to_string(SaturatingToInt(alpha * 255.0)) + ")";
    indicator->Draw(&mG);
    // The 9-pixel picture splits into thirds of 3 down its height. The ends stay 3 high and the
    // middle fills 90 - 6 = 84.
    EXPECT_EQ(TakeCalls(), (Lines{"StretchBlt(394, 105, 6, 3) from (0, 0, 6, 3)" + kClip + colour,
                                  "StretchBlt(394, 108, 6, 84) from (0, 3, 6, 3)" + kClip + colour,
                                  "StretchBlt(394, 192, 6, 3) from (0, 6, 6, 3)" + kClip + colour}));
    // The client is a local object, so it is taken out of the scroller before either one is
    // destroyed.
    scroller.RemoveWidget(&client);
}

class DialogDrawing : public ControlDrawing {
protected:
    DialogDrawing() {
        mDialog.Resize(0, 0, 200, 120);
        // The dialog copies the font for each role, so header and lines text are recorded
        // separately, and the footer goes to the header's copy.
        mDialog.SetHeaderFont(&mFont);
        mDialog.SetLinesFont(&mFont);
    }

    Dialog mDialog{nullptr, nullptr, 7, true, L"Hi", L"aa bb", L"Ft", DialogButtons::None};
};

// Insets of 24 all round: the header's line from y 24 (baseline 36) and the gap of 10, the lines' one line from
// y 50 (baseline 62, 16 high, centred in the 152 between the insets), then the footer's line from y 66 (baseline
// 78).
TEST_F(DialogDrawing, ADialogFillsAndOutlinesItsBackgroundThenRunsItsTextsDownInsideTheInsets) {
    // Each line is centred on the dialog's width: "Hi" and "Ft" are 20 wide and start at (200 -
    // 20) / 2 = 90, "aa bb" is 50 wide and starts at 75.
    mDialog.Draw(&mG);
    EXPECT_EQ(TakeCalls(),
              (Lines{"FillRect(0, 0, 200, 120) Color(80, 80, 80, 255)", "DrawRect(0, 0, 199, 119)" + kWhite}));
    EXPECT_EQ(Texts(mDialog.mHeaderFont), (Lines{Text("Hi", 90, 36, kWhite), Text("Ft", 90, 78, kWhite)}));
    EXPECT_EQ(Texts(mDialog.mLinesFont), Lines{Text("aa bb", 75, 62, " Color(255, 255, 0, 255)")});
    EXPECT_EQ(mDialog.GetPreferredHeight(200), 24 + 16 + 10 + 16 + 16 + 24);
    TakeCalls();  // the measuring context's own

    SizedImage box(30, 30);
    mDialog.mComponentImage = &box;
    mDialog.Draw(&mG);
    // A 30 by 30 picture gives nine parts of 10 by 10, and the first one drawn is the top left
    // corner at its own size.
    EXPECT_EQ(TakeCalls().front(), "Blt(0, 0) (0, 0, 10, 10)" + kWhite) << "the picture as a nine-part box";
}

TEST_F(DialogDrawing, TheFooterThatLabelsTheButtonIsNotWrittenAndTheLinesWrapToTheWidthInsideTheInsets) {
    Dialog dialog(nullptr, nullptr, 8, true, L"", L"aaa bbb ccc", L"Go", DialogButtons::Footer);
    dialog.SetHeaderFont(&mFont);
    dialog.SetLinesFont(&mFont);
    // The offset is added to the font's line height: 16 + 4 = 20 from one baseline to the next.
    // The last line adds no further spacing, only its 4 pixels below the baseline.
    dialog.mLineSpacingOffset = 4;
    // 90 - 48 leaves 42 for the lines: one word a line, 20 apart; then the button row of 8 + 24 + 8.
    EXPECT_EQ(dialog.GetPreferredHeight(90), 24 + (12 + 2 * 20 + 4) + 40 + 24);
    static_cast<TestFont*>(dialog.mLinesFont)->mDraws.clear();  // measured, not drawn
    dialog.Resize(0, 0, 90, 200);
    dialog.Draw(&mG);
    // With no header there is no gap of 10, so the first baseline is 24 + 12 = 36. Each word is 30
    // wide and starts at (90 - 30) / 2.
    EXPECT_EQ(Texts(dialog.mLinesFont),
              (Lines{Text("aaa", 30, 36, " Color(255, 255, 0, 255)"), Text("bbb", 30, 56, " Color(255, 255, 0, 255)"),
                     Text("ccc", 30, 76, " Color(255, 255, 0, 255)")}));
    // The footer would be drawn with the header's font, so an empty record shows that neither text
    // was written.
    EXPECT_TRUE(Texts(dialog.mHeaderFont).empty());
}

}  // namespace
}  // namespace Kavo
