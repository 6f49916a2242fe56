/*
 * Writes small recipes, string tables, font descriptions and note lists into a content folder,
 * runs the bake over them, and checks the exit code, the messages and the files left in the stage
 * and resource folders. The helpers at the top turn an output file into something comparable: text
 * as the framework reads it, stream properties, raw samples or levels. The suite names are aliases
 * of one fixture, which supplies the folders and the bake call, so they differ only in how the
 * results are grouped. Failing bakes are run after a good one, because the resource folder they
 * must leave untouched has to hold something first. The IMA4 priming and page packing tests call
 * the bake library directly instead of running the tool.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "framework/foundation/StringUtils.h"
#include "framework/readers/EncodingParser.h"
#include "tests/tools/bake/support/StageFixture.h"
#include "tools/bake/CafWriter.h"
#include "tools/bake/CataloguePages.h"
#include "tools/bake/TextEntries.h"
#include "tools/bake/TextStage.h"

// The text, font, sound and tune stages and the bake's report, measured from outside: ffprobe, sox and the
// framework's own text reader.

namespace Kavo::Testing {
namespace {

// These two arrays are parallel: kLocales[i] names the folder a text is written to and
// kLanguages[i] the folder its baked form is read from. Index 4 must stay ITIT, since the strings
// test expects a different first key there.
constexpr const char* kLocales[] = {"DEDE", "ENUS", "ESES", "FRFR", "ITIT"};
constexpr const char* kLanguages[] = {"de", "en", "es", "fr", "it"};

/// A file's text through the framework's reader: what the game's string table gets.
std::wstring ReadThroughParser(const fs::path& path) {
    EncodingParser parser;
    // A file that won't open gives this marker instead of stopping the test. It holds no key line
    // and none of the words looked for, so the caller's own checks then fail and the marker shows
    // in whatever text they print.
    if (!parser.OpenFile(path.string())) return L"<unreadable>";
    std::wstring text;
    wchar_t c;
    while (parser.GetChar(&c) == EncodingParser::GetCharResult::Delivered) text += c;
    return text;
}

/// ffprobe's "key=value" lines of a file's first stream.
std::map<std::string, std::string> Probe(const fs::path& file) {
    // The path is put in single quotes so that a folder with spaces stays one argument. The status
    // isn't looked at: when ffprobe gives nothing the map is empty, and the callers' at() throws,
    // which fails the test.
    const auto [status, text] = Capture("ffprobe -v error -show_streams -of default=nw=1 '" + file.string() + "'");
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        // The split is at the first '=', so a value may hold more of them. emplace keeps the first
        // value of a repeated key, which is why a second stream could not overwrite the first
        // one's codec or rate.
        if (eq != std::string::npos) values.emplace(line.substr(0, eq), line.substr(eq + 1));
    }
    return values;
}

/// The decoded samples of a sound file, 16-bit, interleaved, through ffmpeg.
std::vector<int16_t> Decode(const fs::path& file) {
    // No rate or channel count is asked for, so ffmpeg keeps the file's own. A mono sound gives
    // one value per frame; a stereo tune gives left and right in turn, frame f at 2f and 2f + 1.
    const auto [status, bytes] = Capture("ffmpeg -v error -i '" + file.string() + "' -f s16le -");
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

/// sox's "RMS lev dB" and "Pk lev dB" of a file, read through ffmpeg.
std::pair<double, double> SoxLevels(const fs::path& file) {
    // sox writes its stats to standard error, so without 2>&1 the captured text would hold no
    // levels.
    const auto [status, text] =
        Capture("ffmpeg -v error -i '" + file.string() + "' -f wav - | sox -t wav - -n stats 2>&1");
    // Both levels start at 0 dB, so a line that never arrives fails the callers' checks, which
    // expect negative numbers such as -26 or at most -3.
    double rms = 0, peak = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // The offsets 10 and 9 are the lengths of the two labels. For a stereo file sox prints the
        // overall figure before the per-channel ones, and stod stops after the first number, so
        // the overall level is what is returned.
        if (line.starts_with("RMS lev dB")) rms = std::stod(line.substr(10));
        if (line.starts_with("Pk lev dB")) peak = std::stod(line.substr(9));
    }
    return {rms, peak};
}

// Looks at neighbouring pairs inside [from, to), so the step from the last sample back to the
// first is left out and can be compared against the result. Fewer than two samples give 0. The
// samples must be mono, as interleaved ones would compare left with right.
int LargestStep(const std::vector<int16_t>& s, size_t from, size_t to) {
    int largest = 0;
    for (size_t i = from + 1; i < to; ++i) largest = std::max(largest, std::abs(s[i] - s[i - 1]));
    return largest;
}

using TextStage = StageTest;

TEST_F(TextStage, StringsBecomeOneFilePerLanguageReadBackKeyForKey) {
    const std::map<std::string, std::string> hello = {{"DEDE", "Grüß dich, Straße"},
                                                      {"ENUS", "Hello"},
                                                      {"ESES", "¡Hola!"},
                                                      {"FRFR", "Bœuf à 5 €"},
                                                      {"ITIT", "Ciao…"}};
    for (const char* locale : kLocales) {
        // The backslash keeps "#2" from being taken for a comment like the line above it; it must
        // read back as a plain "#2". The blank lines before the next key must not become part of
        // the value, which is compared whole further down.
        std::string text = "# greetings\n[FIXTURE_HELLO]\n" + hello.at(locale) +
                           "\n\\#2\n\n\n[WELCOME_USER_NAME]\nHi %s\n"
                           "[COST_LINE]\n{SHAKE}{COST} for %d\n";
        // ITIT goes without this key on purpose. That makes the one missing text of 20, and makes
        // [COST_LINE] the first key in the Italian file.
        if (std::string(locale) != "ITIT") text += "[ADVICE_FIXTURE]\nPlant here.\n";
        WriteText(content / "text" / locale / "strings.txt", text);
    }
    const BakeResult result = Bake();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    for (size_t i = 0; i < 5; ++i) {
        const fs::path file = resources / "lang" / kLanguages[i] / "properties/FenkStrings.txt";
        const std::string bytes = ReadString(file);
        ASSERT_TRUE(bytes.starts_with("\xEF\xBB\xBF")) << file;
        EXPECT_EQ(bytes.find('\r'), std::string::npos);
        EXPECT_EQ(bytes.find("greetings"), std::string::npos) << "comments are not written";
        // Key for key, through the framework's reader (the mark makes it take UTF-8), split as the string table
        // splits it: a key line alone, then the value's lines.
        const std::wstring read = ReadThroughParser(file);
        std::vector<std::pair<std::wstring, std::wstring>> entries;
        std::wistringstream lines(read);
        for (std::wstring line; std::getline(lines, line);) {
            // A key line is bracketed, longer than "[]" and free of spaces. If the reader
            // delivered the byte order mark as a character, the first line would not begin with
            // '[', its key would be dropped, and the key order check below would fail.
            if (line.size() > 2 && line.front() == L'[' && line.back() == L']' &&
                line.find(L' ') == std::wstring::npos) {
                entries.emplace_back(line, L"");
            } else if (!entries.empty()) {
                // A value line that itself begins with '[' is written with a backslash before it,
                // so that it isn't mistaken for a key. The backslash is taken off here to give
                // back the line as it was meant.
                if (line.starts_with(L"\\[")) line.erase(0, 1);
                entries.back().second += (entries.back().second.empty() ? L"" : L"\n") + line;
            }
        }
        ASSERT_GE(entries.size(), 3u);
        // The source gives [FIXTURE_HELLO] first and [ADVICE_FIXTURE] last, so finding
        // [ADVICE_FIXTURE] at the front shows that the bake puts the keys in its own order and
        // doesn't keep the source's.
        EXPECT_EQ(entries[0].first, i == 4 ? L"[COST_LINE]" : L"[ADVICE_FIXTURE]") << "key order";
        const auto entry =
            std::find_if(entries.begin(), entries.end(), [](auto& e) { return e.first == L"[FIXTURE_HELLO]"; });
        ASSERT_NE(entry, entries.end());
        // The expected value is decoded to code points and each one becomes one wchar_t, so the
        // comparison is by character. Comparing the UTF-8 bytes would hide a reader that splits
        // "ß" in two.
        const std::u32string points = *bake::DecodeUtf8(hello.at(kLocales[i]) + "\n#2");
        EXPECT_EQ(entry->second, std::wstring(points.begin(), points.end())) << kLocales[i];
    }
    // "ß" arrives as one character, not two Latin-1 letters.
    EXPECT_NE(ReadThroughParser(resources / "lang/de/properties/FenkStrings.txt").find(L"Stra\u00DFe"),
              std::wstring::npos);
    EXPECT_NE(ReadThroughParser(resources / "lang/fr/properties/FenkStrings.txt").find(L"B\u0153uf \u00E0 5 \u20AC"),
              std::wstring::npos);
    // The key ITIT lacks is counted, not failed: 4 keys in 5 languages.
    EXPECT_NE(result.output.find("missing texts: 1 of 20"), std::string::npos) << result.output;
    EXPECT_NE(ReadString(root / "out/resources-report.txt").find("text [ADVICE_FIXTURE] - ITIT"), std::string::npos);
}

TEST_F(TextStage, BadStringsFailWithFileLineAndReason) {
    // ENUS is the language the others' placeholders are measured against, so it must be baked and
    // good before the French cases mean anything. The tree taken after this bake is what each
    // failing bake must leave behind.
    WriteText(content / "text/ENUS/strings.txt", "[WELCOME_USER_NAME]\nHi %s\n[COST_LINE]\n{COST} for %d\n");
    ASSERT_EQ(Bake().exitCode, 0);
    const auto before = FileTree(resources);
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a placeholder missing", "[WELCOME_USER_NAME]\nSalut\n",
         "FRFR/strings.txt:1: the placeholders of [WELCOME_USER_NAME] are none; ENUS has %s"},
        {"placeholders out of order", "\n[COST_LINE]\n%d pour {COST}\n",
         "FRFR/strings.txt:2: the placeholders of [COST_LINE] are %d {COST}; ENUS has {COST} %d"},
        {"a key twice", "[WELCOME_USER_NAME]\n%s\n[WELCOME_USER_NAME]\n%s\n",
         "FRFR/strings.txt:3: the key [WELCOME_USER_NAME] is given twice"},
        {"invalid UTF-8", "[FIXTURE_HELLO]\nBon\xC3\x28jour\n",
         "FRFR/strings.txt:1: the value of [FIXTURE_HELLO] is not UTF-8"},
        {"an unlisted key", "# x\n[NOT_A_KEY]\nx\n", "FRFR/strings.txt:2: the key [NOT_A_KEY] is not in keys.txt"},
        {"a character no font has", "[FIXTURE_HELLO]\nSnow \xE2\x98\x83\n",
         "FRFR/strings.txt:1: the value of [FIXTURE_HELLO] holds U+2603"},
        {"an unknown brace tag", "[FIXTURE_HELLO]\n{WOBBLE}Bonjour\n",
         "FRFR/strings.txt:1: the brace tag {WOBBLE} of [FIXTURE_HELLO] is not in tags.txt"},
        {"a banner too long", "[ADVICE_FIXTURE]\n" + std::string(128, 'a') + "\n",
         "FRFR/strings.txt:1: the value of [ADVICE_FIXTURE] has 128 characters"},
        {"a banner of six lines", "[ADVICE_FIXTURE]\na\nb\nc\nd\ne\nf\n",
         "FRFR/strings.txt:1: the value of [ADVICE_FIXTURE] has more than 5 lines"},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same French file, so no fault is carried over into the next
        // one.
        WriteText(content / "text/FRFR/strings.txt", c.text);
        const BakeResult result = Bake();
        EXPECT_NE(result.exitCode, 0) << c.what;
        EXPECT_NE(result.errors.find(c.expected), std::string::npos) << c.what << ": " << result.errors;
        EXPECT_EQ(FileTree(resources), before) << c.what;
    }
    // A banner of exactly 127 characters in 5 lines passes; "ß", "œ" and "€" count as one character each.
    WriteText(content / "text/FRFR/strings.txt", "[ADVICE_FIXTURE]\n" + std::string(118, 'a') + "\nß\nœ\n€\nb\n");
    EXPECT_EQ(Bake().exitCode, 0);
}

TEST_F(TextStage, TheKeyScanFindsLiteralsTheListLacks) {
    // The first scan runs over the game's real sources and the real key list, so this test also
    // fails when someone uses a new key in the game without adding it to keys.txt.
    const auto [passing, passText] = Capture(std::string("'") + FENK_BAKE + "' --scan-keys '" + FENK_SOURCE +
                                             "/game' --keys '" + FENK_SOURCE + "/content/text/keys.txt' 2>&1");
    EXPECT_EQ(passing, 0) << passText;
    WriteText(root / "game/Board.cpp",
              "// [NOT_A_LITERAL]\nauto a = L\"[FIXTURE_HELLO]\";\nauto b = \"[CRAZY_DODA_%d]\";\n"
              "auto c = StringTable::TranslateCStr(L\"[UNLISTED_KEY]\");\n");
    WriteText(root / "keys.txt", "[FIXTURE_HELLO]\n[CRAZY_DODA_1]\n");
    const auto [failing, failText] =
        Capture(std::string("'") + FENK_BAKE + "' --scan-keys '" + (root / "game").string() + "' --keys '" +
                (root / "keys.txt").string() + "' 2>&1");
    EXPECT_NE(failing, 0);
    EXPECT_NE(failText.find("Board.cpp:4: the key [UNLISTED_KEY] is not in keys.txt"), std::string::npos) << failText;
    EXPECT_EQ(failText.find("CRAZY_DODA"), std::string::npos) << "a family passes by its member";
    EXPECT_EQ(failText.find("NOT_A_LITERAL"), std::string::npos);
}

using FontStage = StageTest;

TEST_F(FontStage, A1024FontIsStagedAtBothSizesAndItsDescriptionIsUtf8) {
    // The description is written for the 1024 art. For 2048 each length doubles, so size 16
    // becomes 32, the shadow offset 1 2 becomes 2 4 and the outline 1 becomes 2, while the colours
    // and the alpha of 128 stay as they are.
    WriteText(content / "fonts/FONT_HOUSEOFTERROR16.font",
              "# titles\nface LeagueSpartan-Bold.otf\nsize 16\nlayer Shadow colour 0 0 0 128 shadow 1 2\n"
              "layer Edge colour 0 0 0 255 outline 1\nlayer Main colour 255 255 255 255\n");
    const BakeResult result = Bake();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const std::string large = ReadString(Stage() / "fonts/2048/FONT_HOUSEOFTERROR16.font");
    EXPECT_NE(large.find("size 32\n"), std::string::npos) << large;
    EXPECT_NE(large.find("layer Shadow colour 0 0 0 128 shadow 2 4\n"), std::string::npos) << large;
    EXPECT_NE(large.find("layer Edge colour 0 0 0 255 outline 2\n"), std::string::npos) << large;
    EXPECT_NE(ReadString(Stage() / "fonts/1024/FONT_HOUSEOFTERROR16.font").find("size 16\n"), std::string::npos);
    for (const char* art : {"1024", "2048"}) {
        const fs::path description = resources / "fonts" / art / "FONT_HOUSEOFTERROR16.txt";
        const std::string bytes = ReadString(description);
        EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF")) << art;
        // "€" and "œ" are written as UTF-8, and the reader takes them as one character each.
        EXPECT_NE(bytes.find("'\xE2\x82\xAC'"), std::string::npos) << art;
        EXPECT_NE(bytes.find("'\xC5\x93'"), std::string::npos) << art;
        const std::wstring read = ReadThroughParser(description);
        EXPECT_NE(read.find(L"'\u20AC'"), std::wstring::npos) << art;
        EXPECT_TRUE(fs::exists(resources / "fonts" / art / "FONT_HOUSEOFTERROR16.txt.cfw2")) << art;
    }
    // The landed stage baked both from their own sizes: the 2048 line is about twice the 1024 one.
    auto lineHeight = [&](const char* art) {
        const std::string text = ReadString(resources / "fonts" / art / "FONT_HOUSEOFTERROR16.txt");
        // The search text is 20 characters long with its trailing space, so the number starts at
        // at + 20. A missing line gives 0, which the check on the 1024 height catches before it is
        // used as a divisor.
        const size_t at = text.find("LayerSetHeight Main ");
        return at == std::string::npos ? 0.0 : std::stod(text.substr(at + 20));
    };
    ASSERT_GT(lineHeight("1024"), 0);
    // Anything from 1.85 to 2.15 passes. A 2048 font made from the 1024 description would give a
    // ratio of 1.
    EXPECT_NEAR(lineHeight("2048") / lineHeight("1024"), 2.0, 0.15);
}

using SoundStage = StageTest;

TEST_F(SoundStage, ARecipeIsMixedLevelledAndWrittenAsLpcm) {
    WriteText(content / "sounds/SOUND_BUTTONCLICK.sfx",
              "# a paper tab\nclass ui\nlayer 0 0 synth 0.3 pinknoise lowpass 1800 fade q 0.002 0.3 0.2\n"
              "layer 0.02 -4 notes marimba C5@0 E5@0.08\n");
    WriteText(content / "sounds/SOUND_LOADINGBAR_FLOWER.sfx",
              "class field\nloop\nlayer 0 0 synth 1.0 sine 220 tremolo 3\n");
    const BakeResult result = Bake();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const fs::path click = Stage() / "sounds/SOUND_BUTTONCLICK.caf";
    const auto probe = Probe(click);
    EXPECT_EQ(probe.at("codec_name"), "pcm_s16le");
    EXPECT_EQ(probe.at("sample_rate"), "22050");
    EXPECT_EQ(probe.at("channels"), "1");
    // The target level goes with the recipe's class: the ui sound is expected at -26 dB RMS and
    // the field loop further down at -22.
    const auto [rms, peak] = SoxLevels(click);
    EXPECT_NEAR(rms, -26.0, 0.5);
    EXPECT_LE(peak, -3.0);
    const std::vector<int16_t> samples = Decode(click);
    // 22050 * 3 / 10 is 6615 samples, the 0.3 s of the first layer alone. The second layer starts
    // at 0.02 s and has a note at 0.08 s, so the mix must be longer than that.
    ASSERT_GT(samples.size(), 22050u * 3 / 10);
    // A one-shot has to begin and end on zero, or starting and stopping it would be heard as a
    // click.
    EXPECT_EQ(samples.front(), 0);
    EXPECT_EQ(samples.back(), 0);
    // The road declares it as the catalogue's sound.
    EXPECT_NE(ReadString(resources / "properties/resources.xml")
                  .find("id=\"SOUND_BUTTONCLICK\" path=\"sounds/SOUND_BUTTONCLICK\""),
              std::string::npos);

    // The loop's seam, from its last sample to its first, is no larger a step than it takes inside.
    const std::vector<int16_t> loop = Decode(Stage() / "sounds/SOUND_LOADINGBAR_FLOWER.caf");
    ASSERT_GT(loop.size(), 1000u);
    EXPECT_NEAR(SoxLevels(Stage() / "sounds/SOUND_LOADINGBAR_FLOWER.caf").first, -22.0, 0.5);
    EXPECT_LE(std::abs(loop.front() - loop.back()), LargestStep(loop, 0, loop.size()));
}

TEST_F(SoundStage, AnIncludedSharedLayerSoundsAsTheSameLayerWrittenInPlace) {
    // The shared layer stands at time 0 and level 0, so the include line's 0.05 and -2 are all
    // that place it. That makes it equal to the layer written out in SOUND_TAP2.
    WriteText(content / "sounds/lib/tap.layers",
              "# a wooden tap\nlayer 0 0 synth 0.1 sine 440 fade q 0.002 0.1 0.05\n");
    WriteText(content / "sounds/SOUND_TAP.sfx",
              "class ui\nlayer 0 0 synth 0.2 sine 330\ninclude lib/tap.layers 0.05 -2\n");
    WriteText(content / "sounds/SOUND_TAP2.sfx",
              "class ui\nlayer 0 0 synth 0.2 sine 330\nlayer 0.05 -2 synth 0.1 sine 440 fade q 0.002 0.1 0.05\n");
    ASSERT_EQ(Bake().exitCode, 0);
    const std::string shared = ReadString(Stage() / "sounds/SOUND_TAP.caf");
    // Two empty strings would also compare equal, so the sound must be shown to exist before the
    // byte comparison counts.
    ASSERT_FALSE(shared.empty());
    EXPECT_EQ(shared, ReadString(Stage() / "sounds/SOUND_TAP2.caf"));
    EXPECT_FALSE(fs::exists(Stage() / "sounds/lib/tap.layers"));

    // A recipe taken out takes its sound out of the stage.
    fs::remove(content / "sounds/SOUND_TAP2.sfx");
    ASSERT_EQ(Bake().exitCode, 0);
    EXPECT_FALSE(fs::exists(Stage() / "sounds/SOUND_TAP2.caf"));

    // A change to the shared file alone makes the sound again.
    WriteText(content / "sounds/lib/tap.layers", "layer 0 0 synth 0.1 sine 660\n");
    // SOUND_TAP.sfx itself has not changed since the last bake; only the file it includes went
    // from 440 to 660. A bake that looked at the recipe alone would keep the old sound.
    ASSERT_EQ(Bake().exitCode, 0);
    EXPECT_NE(ReadString(Stage() / "sounds/SOUND_TAP.caf"), shared);
}

TEST_F(SoundStage, ANoiseSoundHasTheSameBytesAloneBesideOthersAndOnAnyNumberOfWorkers) {
    // Noise draws from the sound library's one generator: its bytes must not depend on which other sounds were made
    // before it in the same run, nor on the workers' order.
    const char* const recipe = "class field\nlayer 0 0 synth 0.2 pinknoise lowpass 1800 fade q 0.002 0.2 0.1\n";
    WriteText(content / "sounds/SOUND_BLEEP.sfx", recipe);
    ASSERT_EQ(Bake("--jobs 1", root / "alone/resources").exitCode, 0);
    const std::string alone = ReadString(root / "alone/bake/stage/sounds/SOUND_BLEEP.caf");
    ASSERT_FALSE(alone.empty());

    // These four names sort before SOUND_BLEEP, so a bake going through the recipes by name makes
    // them first, and each draws noise. If the generator were not set afresh for each sound,
    // SOUND_BLEEP's bytes would change.
    for (const char* id : {"SOUND_AWOOGA", "SOUND_BALLOONINFLATE", "SOUND_BALLOON_POP", "SOUND_BASKETBALL"}) {
        WriteText(content / (std::string("sounds/") + id + ".sfx"),
                  "class field\nlayer 0 0 synth 0.3 whitenoise highpass 900\n"
                  "layer 0.1 -6 synth 0.2 brownnoise\n");
    }
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        const fs::path out = root / (std::string("jobs") + jobs);
        ASSERT_EQ(Bake(std::string("--jobs ") + jobs, out / "resources").exitCode, 0);
        // The comparison is inside EXPECT_TRUE so that a failure doesn't print two whole sound
        // files. The check after it compares the first run with itself; it is the pass with 3
        // workers that tests the order.
        EXPECT_TRUE(ReadString(out / "bake/stage/sounds/SOUND_BLEEP.caf") == alone);
        EXPECT_TRUE(ReadString(out / "bake/stage/sounds/SOUND_BASKETBALL.caf") ==
                    ReadString(root / "jobs1/bake/stage/sounds/SOUND_BASKETBALL.caf"));
    }
}

TEST_F(SoundStage, BadRecipesAndNoteListsFailWithFileAndLine) {
    struct Case {
        const char* what;
        const char* file;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"an effect outside the list", "sounds/SOUND_BUTTONCLICK.sfx",
         "class ui\nlayer 0 0 synth 0.2 sine 440 noiseprof\n",
         "SOUND_BUTTONCLICK.sfx:2: the effect noiseprof is not one a recipe may use"},
        {"an unknown preset", "sounds/SOUND_BUTTONCLICK.sfx", "class ui\n\nlayer 0 0 notes tuba C4@0\n",
         "SOUND_BUTTONCLICK.sfx:3: the preset tuba is none of"},
        {"a note outside its preset", "sounds/SOUND_BUTTONCLICK.sfx", "layer 0 0 notes bassoon C9@0\n",
         "SOUND_BUTTONCLICK.sfx:1: the note 120 lies outside its preset"},
        {"a bad argument", "sounds/SOUND_BUTTONCLICK.sfx", "layer 0 0 synth 0.2 sine 440 lowpass\n",
         "SOUND_BUTTONCLICK.sfx:1: lowpass"},
        {"a shared file that is not there", "sounds/SOUND_BUTTONCLICK.sfx", "class ui\ninclude lib/none.layers\n",
         "SOUND_BUTTONCLICK.sfx:2: no shared layers lib/none.layers"},
        {"a shared file outside the sounds", "sounds/SOUND_BUTTONCLICK.sfx", "include ../text/keys.txt\n",
         "SOUND_BUTTONCLICK.sfx:1: no shared layers ../text/keys.txt"},
        {"a shared file with a class", "sounds/SOUND_BUTTONCLICK.sfx", "include SOUND_TAP.sfx\n",
         "SOUND_BUTTONCLICK.sfx:1: SOUND_TAP.sfx:1: a shared file holds layer lines only"},
        {"a tune bar too long", "music/day.notes", "voice a marimba 1 0 0\na: C4/4 C4/4 C4/4 C4/4 C4/4\n",
         "day.notes:2: a bar of a holds 5"},
        {"an unknown tune preset", "music/day.notes", "voice a tuba 1 0 0\na: C4/1\n",
         "day.notes:1: the preset tuba is none of"},
        {"a tune note outside its preset", "music/day.notes", "voice a bassoon 1 0 0\n\na: C9/1\n",
         "day.notes:3: the note 120 lies outside its preset"},
    };
    // A good bake first, with a tune beside the bad ones: a failing bake leaves its resource folder as it was.
    WriteText(content / "sounds/SOUND_TAP.sfx", "class ui\nlayer 0 0 synth 0.1 sine 440\n");
    WriteText(content / "music/night.notes", "tempo 120\nmeter 4/4\nvoice a marimba 1 0 0\na: C4/1\n");
    ASSERT_EQ(Bake().exitCode, 0);
    ASSERT_TRUE(fs::exists(resources / "music/night.caf"));
    const auto before = FileTree(resources);
    // Changing the tempo and the note gives each failing bake a valid tune still waiting to be
    // written. A bake that delivered its good outputs before noticing the fault would replace
    // night.caf.
    WriteText(content / "music/night.notes", "tempo 90\nmeter 4/4\nvoice a marimba 1 0 0\na: E4/1\n");
    for (const Case& c : cases) {
        WriteText(content / c.file, c.text);
        const BakeResult result = Bake();
        EXPECT_NE(result.exitCode, 0) << c.what;
        EXPECT_NE(result.errors.find(c.expected), std::string::npos) << c.what << ": " << result.errors;
        EXPECT_TRUE(FileTree(resources) == before) << c.what;
        // The bad file is removed so that the next case fails for its own reason. SOUND_TAP.sfx
        // stays, because one case includes it.
        fs::remove(content / c.file);
    }
}

using TuneStage = StageTest;

TEST_F(TuneStage, AnIma4LoopPrimedWithItsEndStartsAtItsLevelNotFromSilence) {
    // A loud cosine of 128-frame periods, at its crest on the first frame and seamless as a loop: unprimed, the
    // encoder's predictor starts at 0 and the first packet ramps up from silence, a click at every wrap.
    constexpr int kFrames = 32 * bake::kIma4PacketFrames;
    // With 64-frame packets the prime is 256 frames, two whole periods of the cosine, and the loop
    // is 2048 frames, 16 whole periods. The prime therefore ends just where the loop's first crest
    // continues.
    constexpr int kPrime = 4 * bake::kIma4PacketFrames;
    std::vector<int16_t> loop(kFrames * 2);
    for (int f = 0; f < kFrames; ++f) {
        loop[f * 2] = loop[f * 2 + 1] = static_cast<int16_t>(20000 * std::cos(2 * M_PI * f / 128.0));
    }
    std::vector<int16_t> primed(loop.end() - kPrime * 2, loop.end());
    primed.insert(primed.end(), loop.begin(), loop.end());
    std::string error;
    // The last argument tells the encoder how many leading frames are only there to settle its
    // predictor. They must not be played, which is why the decoded size is compared with the loop
    // and not with the primed samples.
    const std::vector<uint8_t> caf =
        bake::EncodeCaf(primed, 44100, 2, bake::CafCodec::Ima4, root / "scratch.caf", &error, kPrime);
    ASSERT_FALSE(caf.empty()) << error;
    WriteText(root / "loop.caf", std::string(caf.begin(), caf.end()));
    const std::vector<int16_t> decoded = Decode(root / "loop.caf");
    ASSERT_EQ(decoded.size(), loop.size());
    int worst = 0;
    // Only the first packet is checked, 64 frames of two channels, as that is where an unsettled
    // predictor shows. Starting from 0 would miss the crest by about 20000, far above the 1500
    // allowed for coding error.
    for (int i = 0; i < bake::kIma4PacketFrames * 2; ++i) worst = std::max(worst, std::abs(decoded[i] - loop[i]));
    EXPECT_LT(worst, 1500);
}

TEST_F(TuneStage, ANoteListIsPlayedLoopedAndWrittenAsIma4) {
    const std::string tune =
        "tempo 120\nmeter 4/4\nvoice lead marimba 0.9 -0.3 0.2\nvoice low pizzicato 0.7 0.3 0.1\n"
        "lead: C5/8 E5/8 G5/4 r/4 [C5 E5]/4 | D5/4 F5/4 A5/4~ A5/4 | E5/8 G5/8 C6/2. | B4/4 G4/4 C5/2\n"
        "low: C3/2 G2/2 | D3/2 A2/2 | C3/2 E3/2 | G2/2 C3/2\nloop\n";
    WriteText(content / "music/day.notes", tune);
    std::string night = tune;
    // The 9 is the length of "tempo 120". The night tune has the same notes at another speed, so
    // the two files differ in length but should have the same format.
    night.replace(night.find("tempo 120"), 9, "tempo 90");
    WriteText(content / "music/night.notes", night);
    const BakeResult result = Bake();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_NE(result.output.find("missing tunes: 10 of 12"), std::string::npos);
    const fs::path day = resources / "music/day.caf";
    const auto probe = Probe(day);
    EXPECT_EQ(probe.at("codec_name"), "adpcm_ima_qt");
    EXPECT_EQ(probe.at("sample_rate"), "44100");
    EXPECT_EQ(probe.at("channels"), "2");
    // Four bars of 4/4 at 120 are 8 s: 352800 frames, a whole number of 64-frame packets (5512.5 rounds to 5513).
    EXPECT_EQ(std::stol(probe.at("duration_ts")), 5513 * 64);
    const auto [rms, peak] = SoxLevels(day);
    EXPECT_NEAR(rms, -16.0, 0.5);
    EXPECT_LT(peak, -1.0);
    // Played three times over, no wrap steps more than the tune does inside itself.
    const std::vector<int16_t> samples = Decode(day);
    const size_t frames = samples.size() / 2;
    // Each channel is measured alone, since neighbouring values in the array belong to different
    // channels. The wrap is the step from frame frames - 1 back to frame 0.
    for (size_t c = 0; c < 2; ++c) {
        int inner = 0;
        for (size_t f = 1; f < frames; ++f)
            inner = std::max(inner, std::abs(samples[f * 2 + c] - samples[(f - 1) * 2 + c]));
        EXPECT_LE(std::abs(samples[c] - samples[(frames - 1) * 2 + c]), inner) << "channel " << c;
    }
    // Both tunes carry one stream description.
    auto desc = [](const fs::path& file) {
        const std::string bytes = ReadString(file);
        const size_t at = bytes.find("desc");
        // A CAF chunk starts with a 4-byte type and an 8-byte size, and the description that
        // follows is 32 bytes, so 44 bytes cover it whole. An absent chunk gives an empty string,
        // hence the check that the day tune's isn't empty before the two are compared.
        return at == std::string::npos ? std::string() : bytes.substr(at, 12 + 32);
    };
    EXPECT_FALSE(desc(day).empty());
    EXPECT_EQ(desc(day), desc(resources / "music/night.caf"));
}

using BakeReportTest = StageTest;

TEST_F(BakeReportTest, TheReportCountsEveryMissingKindAndStrictFailsOnTheFirst) {
    const BakeResult result = Bake();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const std::string report = ReadString(root / "out/resources-report.txt");
    std::istringstream missingList(ReadString(root / "out/resources-missing.txt"));
    size_t listed = 0;
    // Lines starting with '#' are not entries. The total is counted from the list rather than
    // fixed here, so the check is that the report and the list agree.
    for (std::string line; std::getline(missingList, line);) listed += !line.starts_with('#');
    EXPECT_NE(report.find("missing content: " + std::to_string(listed) + " of 5973\n"), std::string::npos) << report;
    for (const char* line :
         {"missing texts: 20 of 20\n", "missing tunes: 12 of 12\n", "missing level data: 1 of 1\n",
          "pictures outside their page: 0\n", "tune zengarden - -\n", "level data laststand.dat - -\n",
          "definition reanim/zombie.rig - -\n", "definition particles/peasplat.xml - -\n"}) {
        EXPECT_NE(report.find(line), std::string::npos) << line;
    }
    EXPECT_NE(report.find("bake: "), std::string::npos);
    EXPECT_NE(report.find("missing definitions: "), std::string::npos);
    // The number of missing definitions is not pinned, only that it isn't zero.
    EXPECT_EQ(report.find("missing definitions: 0 "), std::string::npos);
    EXPECT_NE(result.output.find("missing tunes: 12 of 12"), std::string::npos);

    // The same empty content that passed above must fail under --strict, so the flag alone makes
    // the difference.
    const BakeResult strict = Bake("--strict");
    EXPECT_NE(strict.exitCode, 0);
    EXPECT_NE(strict.errors.find("--strict: missing content FONT_"), std::string::npos) << strict.errors;

    // The level data is copied as it stands.
    WriteText(content / "levels/laststand.dat", "shell form");
    ASSERT_EQ(Bake().exitCode, 0);
    EXPECT_EQ(ReadString(resources / "laststand.dat"), "shell form");
}

/// The page cap: pictures that fit keep the landed packing; a leaf that would pass 2048 x 2048 is packed within it
/// with its cached pictures last, and what finds no room is left off.
TEST(PagePacking, ALeafPastTheTextureLimitIsCappedAndItsCachedPicturesGoLast) {
    // The pieces hold plain pointers to the images, so this vector must outlive them. It may grow
    // while they are collected, because each image is a separate allocation that does not move.
    std::vector<std::unique_ptr<ImageLib::Image>> pictures;
    std::vector<bake::PagePiece> pieces;
    // 30 pictures of 300 x 300 and 10 cached ones of 400 x 400: more than one 2048 page holds.
    for (int i = 0; i < 40; ++i) {
        const int side = i < 30 ? 300 : 400;
        pictures.push_back(std::make_unique<ImageLib::Image>(side, side));
        // Each picture is filled with opaque pixels carrying its own index, so the pixel at a
        // piece's position tells whether the right picture was drawn there.
        std::fill(pictures.back()->GetBits(), pictures.back()->GetBits() + side * side, 0xFF000000u | i);
        char id[32];
        std::snprintf(id, sizeof id, i < 30 ? "IMAGE_PIECE_%02d" : "IMAGE_CACHED_%02d", i);
        pieces.push_back({pictures.back().get(), id});
    }
    const auto page = bake::PackPage(pieces);
    ASSERT_NE(page, nullptr);
    EXPECT_LE(page->mWidth, 2048);
    EXPECT_LE(page->mHeight, 2048);
    int onPage = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].onPage) {
            EXPECT_TRUE(pieces[i].id.starts_with("IMAGE_CACHED_")) << pieces[i].id;
            continue;
        }
        ++onPage;
        const auto& p = *pieces[i].picture;
        EXPECT_LE(pieces[i].x + p.mWidth, page->mWidth);
        EXPECT_LE(pieces[i].y + p.mHeight, page->mHeight);
        EXPECT_EQ(page->GetBits()[static_cast<size_t>(pieces[i].y) * page->mWidth + pieces[i].x], 0xFF000000u | i);
    }
    // Six of 300 and their gaps fit a 2048 row, so the 30 take five shelves, 1510 pixels; one shelf of 400 fits
    // below them (to 1910) and holds five of the cached ones. The other five are left off.
    EXPECT_EQ(onPage, 35);
    // Tallest first would put the 400s on top: two shelves take 804 pixels and leave room for four
    // shelves of 300, or 24 pictures. Placing the cached ones last is what lets all 30 in. A
    // second shelf of 400 would run from 1912 to 2312, past the limit.
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(pieces[static_cast<size_t>(i)].onPage) << i;

    // A leaf that fits keeps the landed rule: tallest first, ties in the given order, 2-pixel gaps.
    // The two need 302^2 + 402^2 pixels: a side of 502, so a width of 512, where the 300 goes below the 400.
    std::vector<bake::PagePiece> small = {{pictures[0].get(), "IMAGE_A"}, {pictures[35].get(), "IMAGE_CACHED_B"}};
    // The order is reversed on purpose: the taller picture is second in the list and has a cached
    // name, yet must come first, as cached pictures go last only when the page is capped.
    const auto fitted = bake::PackPage(small);
    ASSERT_NE(fitted, nullptr);
    EXPECT_EQ(fitted->mWidth, 512);
    // 402 for the first shelf and its gap plus 300 is 702, so there is no gap after the last shelf
    // and the height, unlike the width, is not raised to a power of two.
    EXPECT_EQ(fitted->mHeight, 702);
    EXPECT_EQ(small[1].x, 0);
    EXPECT_EQ(small[1].y, 0);
    EXPECT_EQ(small[0].x, 0);
    EXPECT_EQ(small[0].y, 402);
    EXPECT_TRUE(small[0].onPage && small[1].onPage);
}

}  // namespace
}  // namespace Kavo::Testing
