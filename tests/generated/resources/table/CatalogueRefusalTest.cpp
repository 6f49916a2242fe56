// The reader refuses a damaged catalogue.txt with the line and the reason, and fills nothing.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/generated/resources/table/CatalogueFixture.h"

namespace catalogue::testing {
namespace {

/// The number of the first line that starts with `key`, or 0.
int LineOf(const std::string& text, const std::string& key) {
    // Lines count from 1, so 0 is free to mean that no line starts with the key. At each turn "at"
    // stands on the first character of a line, which is why the key is compared there and not
    // searched for.
    int line = 1;
    for (size_t at = 0; at < text.size(); ++line) {
        if (text.compare(at, key.size(), key) == 0) return line;
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return 0;
}

/// The text with the line that starts with `key` replaced, or removed when there is no replacement.
std::string Edited(const std::string& text, const std::string& key, const std::optional<std::string>& replacement) {
    // The newline put before the key ties the match to the start of a line: "10 " is not found
    // inside "2610 ", and its trailing blank keeps it off "100 ". The first line has no newline
    // before it, so it is tried on its own. The + 1 steps from the newline to the line itself; the
    // key must start some line.
    const size_t at = text[0] == key[0] && text.compare(0, key.size(), key) == 0 ? 0 : text.find("\n" + key) + 1;
    // One past the newline, so a removed line takes its newline along and leaves no empty line
    // behind. The edited line must therefore end in a newline.
    const size_t end = text.find('\n', at) + 1;
    return text.substr(0, at) + (replacement ? *replacement + "\n" : "") + text.substr(end);
}

// One edit of the good text and the refusal it must bring. The reason is only the beginning of the
// message that follows the line number, and an empty reason means that the edited text must still
// be read.
struct Damage {
    const char* what;
    const char* key;  // the start of the line that is damaged
    std::optional<std::string> replacement;
    const char* reason;
    const char* refusedKey = nullptr;  // the start of the line refused, when it is not the damaged one
};

TEST(CatalogueRefusal, NamesTheLineAndTheReason) {
    const Damage kDamages[] = {
        {"a line rewritten with single blanks", "285 ", "285 image IMAGE_BRAIN LoadingImages_Orrindel_1", ""},
        {"a duplicated id", "285 ", "284 image IMAGE_BRAIN LoadingImages_Orrindel_1",
         "duplicated id 284 (first on line "},
        {"a missing id", "285 ", std::nullopt, "id 286 where id 285 belongs"},
        {"a repeated name", "285 ", "285 image IMAGE_BLANK LoadingImages_Orrindel_1",
         "repeated name IMAGE_BLANK (first on line "},
        {"an image id outside the images", "2619 ", "2619 image IMAGE_BUTTONCLICK LoadingBarFonts_Sounds",
         "image id 2619 outside 196–2618"},
        {"a font id among the pages", "10 ", "10 font FONT_EXTRA LoadingBarFonts_Fonts", "font id 10 outside 0–9"},
        {"a page name that does not match its leaf", "16 ",
         "16 page ATLASIMAGE_ATLAS_DELAYLOAD_CREDITS_NOTE_1024_ENUS_00 DelayLoad_credits_note 1024 DEDE",
         "page name ATLASIMAGE_ATLAS_DELAYLOAD_CREDITS_NOTE_1024_ENUS_00 does not match its leaf "
         "DelayLoad_credits_note_1024_DEDE"},
        {"a page out of its group's order", "16 ",
         "16 page ATLASIMAGE_ATLAS_DELAYLOAD_CREDITS_NOTE_1024_ENUS_00 DelayLoad_credits_note 1024 ENUS",
         "page of DelayLoad_credits_note_1024_ENUS out of turn"},
        {"a page without its language", "16 ",
         "16 page ATLASIMAGE_ATLAS_DELAYLOAD_CREDITS_NOTE_1024_00 DelayLoad_credits_note 1024 -",
         "bad language '-' for a group of form art+language"},
        {"a page at an art size of no leaf", "102 ",
         "102 page ATLASIMAGE_ATLAS_LOADINGBAR_LOADING_1536_00 LoadingBar_Loading 1536 -", "bad art size '1536'"},
        {"an unknown form", "group DelayLoad_Store ", "group DelayLoad_Store art+lang", "unknown form 'art+lang'"},
        {"a truncated page row", "16 ",
         "16 page ATLASIMAGE_ATLAS_DELAYLOAD_CREDITS_NOTE_1024_DEDE_00 DelayLoad_credits_note 1024",
         "truncated row: a page row needs its leaf's art size and language"},
        {"a truncated id row", "284 ", "284 image IMAGE_BLANK",
         "truncated row: an id row needs a kind, a name and a group"},
        {"a truncated group row", "group DelayLoad_Store ", "group DelayLoad_Store",
         "truncated row: a group row needs a name and a form"},
        {"a truncated file", "2781 ", std::nullopt, "the file ends after 2781 ids, not 2782"},
        {"an extra field", "284 ", "284 image IMAGE_BLANK LoadingImages_Orrindel_1 1024", "unexpected field '1024'"},
        {"an unknown kind", "284 ", "284 picture IMAGE_BLANK LoadingImages_Orrindel_1", "unknown kind 'picture'"},
        {"an unknown group", "284 ", "284 image IMAGE_BLANK LoadingImages_Orrindel_3",
         "unknown group LoadingImages_Orrindel_3"},
        {"a name in small letters", "284 ", "284 image IMAGE_blank LoadingImages_Orrindel_1",
         "the name of image id 284 must be capitals, digits and '_' after IMAGE_"},
        {"a name of another kind", "0 ", "0 font IMAGE_ONDRELVOSK16 LoadingBarFonts_Fonts",
         "the name of font id 0 must be capitals, digits and '_' after FONT_"},
        {"a sound in an image group", "2619 ", "2619 sound SOUND_BUTTONCLICK LoadingBar_Loading",
         "sound in group LoadingBar_Loading, which is not single"},
        {"a repeated group name", "group DelayLoad_Store ", "group DelayLoad_AchievementsScreen_1 art",
         "repeated group name DelayLoad_AchievementsScreen_1 (first on line "},
        {"a bad catch entry", "group LoadingImages_Orrindel_1 ", "group LoadingImages_Orrindel_1 art catch=4096",
         "bad catch entry '4096'"},
        {"a catch in a single group", "group LoadingSounds_Sounds ",
         "group LoadingSounds_Sounds single catch=dispatcher",
         "a single group has no dispatcher or art leaves to catch in"},
        {"a group that binds nothing", "196 ", "196 image IMAGE_TARVIX_LOGO LoadingBar_NoAtlas",
         "group Init_NoAtlas binds no id", "group Init_NoAtlas "},
    };
    const std::string& text = CatalogueText();
    ASSERT_FALSE(text.empty());
    for (const Damage& damage : kDamages) {
        const std::string damaged = Edited(text, damage.key, damage.replacement);
        Catalogue out;
        // A marker group: if it is still there alone after a refusal, the reader neither cleared
        // nor filled the caller's catalogue.
        out.groups.emplace_back().name = "untouched";
        std::string error;
        const bool read = ReadCatalogue(damaged, out, error);
        if (std::string(damage.reason).empty()) {
            // The edit itself keeps a sound file sound.
            EXPECT_TRUE(read) << damage.what << ": " << error;
            continue;
        }
        EXPECT_FALSE(read) << damage.what;
        // The line is looked up in the undamaged text. A replacement moves no line, and a removal
        // pulls the next line into the gap, so id 286 is refused on the line that 285 had.
        const int line = LineOf(text, damage.refusedKey ? damage.refusedKey : damage.key);
        ASSERT_NE(line, 0) << damage.what;
        const std::string where = "catalogue.txt:" + std::to_string(line) + ": ";
        // Only the beginning of the message is compared, because some reasons stop before a number
        // that depends on the catalogue, as in "(first on line ". An error that is too short
        // simply compares unequal.
        EXPECT_EQ(error.substr(0, where.size() + std::string(damage.reason).size()), where + damage.reason)
            << damage.what << ": " << error;
        ASSERT_EQ(out.groups.size(), 1u) << damage.what;
        EXPECT_EQ(out.groups[0].name, "untouched") << damage.what;
        // Id 2619 is refused after many good rows, so this also shows that rows read before the
        // bad one are not left in the result.
        EXPECT_TRUE(out.ids.empty()) << damage.what;
    }
}

TEST(CatalogueRefusal, AnUnreadableFileIsNamed) {
    Catalogue out;
    std::string error;
    EXPECT_FALSE(ReadCatalogueFile("/nonexistent/catalogue.txt", out, error));
    EXPECT_EQ(error, "/nonexistent/catalogue.txt: cannot be read");
}

}  // namespace
}  // namespace catalogue::testing
