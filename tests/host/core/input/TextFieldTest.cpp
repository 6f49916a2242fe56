/*
 * Tests the text field by itself and behind a view. The Agreeing listener accepts each change and
 * records it, so a test can compare what was offered with the text that results. Behind the view,
 * text and keys count only between activation and deactivation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/TextField.h"
#include "host/core/View.h"
#include "host/headless/HeadlessView.h"
#include "host/headless/VirtualClock.h"

namespace host {
namespace {

/// Agrees to every change and notes each, in UTF-16 units as it was offered.
class Agreeing final : public TextFieldListener {
public:
    struct Offer {
        int32_t location;
        int32_t length;
        std::u16string replacement;
        bool operator==(const Offer&) const = default;
    };
    bool ShouldChangeCharacters(int32_t location, int32_t length, std::u16string_view replacement) override {
        // The view of the replacement is copied, since the record is read after the call that
        // supplied it.
        offers.push_back({location, length, std::u16string(replacement)});
        return true;
    }
    void ShouldReturn() override { ++returns; }
    void DidEndEditing() override { ++ended; }
    std::vector<Offer> offers;
    int returns = 0;
    int ended = 0;
};

TEST(TextField, TypedLettersAreCapitalisedAsTheKeyboardDoes) {
    struct Case {
        Autocapitalization type;
        std::u32string result;
    };
    // The y after the question mark stays small for Words and Sentences, as no space comes
    // between.
    const Case cases[] = {
        {Autocapitalization::None, U"hi there. ok?yes"},
        {Autocapitalization::Words, U"Hi There. Ok?yes"},
        {Autocapitalization::Sentences, U"Hi there. Ok?yes"},
        {Autocapitalization::AllCharacters, U"HI THERE. OK?YES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        Agreeing listener;
        TextField field;
        field.SetListener(&listener);
        field.SetAutocapitalization(c.type);
        // Typed one character at a time, because the case of a letter depends on the text already
        // before it.
        for (char32_t typed : std::u32string_view(U"hi there. ok?yes")) field.Type(std::u32string(1, typed));
        EXPECT_EQ(field.Text(), c.result);
        field.Paste(U" p");  // pasted text is taken as it is
        EXPECT_EQ(field.Text(), c.result + U" p");
    }
}

TEST(TextField, LocationsAndLengthsCountUtf16Units) {
    Agreeing listener;
    TextField field;
    field.SetListener(&listener);
    // The emoji is one code point but two UTF-16 units. Left puts the caret between it and the b,
    // so Backspace offers location 0, length 2. SetText itself is not offered to the listener.
    field.SetText(U"\U0001F600b");
    field.KeyDown(Key::Left);
    field.KeyDown(Key::Backspace);
    field.Type(U"\U0001F601");
    EXPECT_EQ(listener.offers, (std::vector<Agreeing::Offer>{{0, 2, u""}, {0, 0, u"\U0001F601"}}));
    EXPECT_EQ(field.Text(), U"\U0001F601b");
    EXPECT_EQ(field.Utf16Length(), 3);
    // The caret counts code points, unlike `Utf16Length`: it stands after one emoji, which is two
    // of the three units.
    EXPECT_EQ(field.Caret(), 1u);
}

TEST(TextField, TheViewRoutesKeysAndTextToTheFieldOnlyWhileItIsActive) {
    VirtualClock clock;
    HeadlessView view(clock, [] {});
    Agreeing listener;
    view.GetTextField().SetListener(&listener);
    view.ReportText(U"x");
    EXPECT_TRUE(listener.offers.empty());
    view.ActivateTextField({0, 0, 10, 10});
    view.ReportText(U"ab");
    view.ReportKey(Key::Enter, true);
    // Releasing the key must not count as a second return.
    view.ReportKey(Key::Enter, false);
    EXPECT_EQ(listener.offers, (std::vector<Agreeing::Offer>{{0, 0, u"ab"}}));
    EXPECT_EQ(listener.returns, 1);
    view.DeactivateTextField();
    // Already inactive, so the end of editing is not reported again.
    view.DeactivateTextField();
    EXPECT_EQ(listener.ended, 1);
    // A paste obeys the same gate as typed text, and the text entered before remains readable.
    view.ReportPaste(U"zz");
    EXPECT_EQ(view.GetTextField().Text(), U"ab");
}

}  // namespace
}  // namespace host
