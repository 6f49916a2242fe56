/*
 * Checks the application's typed properties: lookups with defaults, numeric keys that also feed
 * the localisation table, command-line overrides and XML files. Values enter through setters,
 * overrides or LoadProperties and are read back through the getters, usually with a default unlike
 * the stored value, so a silent fallback would be noticed. File tests first write their XML into
 * the temporary resource folder and follow failures through the messages the recording driver
 * collects.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/foundation/StringUtils.h"
#include "tests/framework/app/support/AppTestEnvironment.h"

// The resource folder made here is shared by the whole program, so each test writes files under
// names of its own.
KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

TEST(Properties, GettersAnswerTheDefaultForAnAbsentKey) {
    TestApp app;
    EXPECT_EQ(app.GetString("absent"), L"");
    EXPECT_EQ(app.GetString("absent", L"fallback"), L"fallback");
    EXPECT_TRUE(app.GetBoolean("absent", true));
    EXPECT_EQ(app.GetInteger("absent", 9), 9);
    app.SetString("k", L"v");
    // A second write replaces the first, unlike the string lists and localised texts tested below.
    app.SetString("k", L"w");
    app.SetBoolean("b", false);
    app.SetInteger("i", -3);
    // Each default differs from the stored value, so falling back for a present key would fail the
    // check, even for a stored false.
    EXPECT_EQ(app.GetString("k", L"fallback"), L"w");
    EXPECT_FALSE(app.GetBoolean("b", true));
    EXPECT_EQ(app.GetInteger("i", 0), -3);
    EXPECT_EQ(app.GetString("K"), L"");  // keys compare exactly
}

TEST(Properties, ANumericTextKeyAlsoGivesTheLocalisedTextOfItsIdWithoutOverwriting) {
    TestApp app;
    app.SetString("42", L"first");
    // Replaces the property but not the localised text: id 42 keeps what the first call gave it.
    app.SetString("42", L"second");
    // Keys in hexadecimal notation count as numbers too: 0x10 becomes id 16.
    app.SetString("0x10", L"hex");
    app.SetString("title", L"plain");
    EXPECT_EQ(app.GetString("42"), L"second");
    EXPECT_EQ(app.mLocalization.GetStringById(42), L"first");
    EXPECT_EQ(app.mLocalization.GetStringById(16), L"hex");
    // A key that is no number must be rejected rather than read as zero, or "title" would have
    // filled id 0.
    EXPECT_FALSE(app.mLocalization.HasId(0));
}

TEST(Properties, AnExistingStringListKeepsItsFirstList) {
    TestApp app;
    app.InsertStringList("hosts", {"a", "b"});
    // The second insert is ignored as a whole; it neither replaces the list nor appends to it.
    app.InsertStringList("hosts", {"c"});
    EXPECT_EQ(app.GetStringList("hosts"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(app.GetStringList("none").empty());
}

TEST(Properties, ACommandLineAssignmentSetsTheTextAndEveryKindItReadsAs) {
    // Each flag says whether the text reads as that kind; the value beside it counts only when the
    // flag is true.
    struct Case {
        const char* value;
        bool isBoolean;
        bool boolean;
        bool isInteger;
        int integer;
        bool isDouble;
        double real;
    };
    // One text may set several kinds: "0" and "1" read as boolean, integer and double, "7" as the
    // two numeric kinds, "2.5" only as double and "word" as none. "Off" shows that case does not
    // matter.
    const Case cases[] = {
        {"true", true, true, false, 0, false, 0.0}, {"Off", true, false, false, 0, false, 0.0},
        {"0", true, false, true, 0, true, 0.0},     {"1", true, true, true, 1, true, 1.0},
        {"7", false, false, true, 7, true, 7.0},    {"-12", false, false, true, -12, true, -12.0},
        {"2.5", false, false, false, 0, true, 2.5}, {"word", false, false, false, 0, false, 0.0},
    };
    for (const Case& c : cases) {
        // A fresh application for each value keeps kinds set by an earlier row from hiding a
        // missing one.
        TestApp app;
        app.ApplyPropertyOverride("key", c.value);
        SCOPED_TRACE(c.value);
        EXPECT_EQ(app.GetString("key"), StringToWString(c.value));
        // A kind the value does not read as keeps its default, whichever that is.
        EXPECT_EQ(app.GetBoolean("key", false), c.isBoolean && c.boolean);
        // Asking with both defaults separates a stored value from an absent one. "Off" gives false
        // both times, while "7", no boolean, gives false and then true.
        EXPECT_EQ(app.GetBoolean("key", true), !c.isBoolean || c.boolean);
        // 99 occurs nowhere in the table, so getting it back means that no integer was stored.
        EXPECT_EQ(app.GetInteger("key", 99), c.isInteger ? c.integer : 99);
        EXPECT_EQ(app.GetDouble("key", 99.0), c.isDouble ? c.real : 99.0);
    }
}

TEST(Properties, OverridesAreKeptUntilApplied) {
    TestApp app;
    app.SetPropertyOverrides({{"drivers.ios.use_displaylink", "false"}, {"Title", "Other"}});
    // The override is only held so far, so the default still comes back.
    EXPECT_TRUE(app.GetBoolean("drivers.ios.use_displaylink", true));
    app.ApplyPropertyOverrides();
    EXPECT_FALSE(app.GetBoolean("drivers.ios.use_displaylink", true));
    EXPECT_EQ(app.GetString("Title"), L"Other");
}

TEST(Properties, TheLoadingThreadMaySetTextsWhileTheMainThreadReads) {
    TestApp app;
    std::thread loader([&app] {
        // Writes the keys "0" to "49" forty times over, each numeric and so also reaching the
        // localisation table from this thread.
        for (int i = 0; i < 2000; ++i) app.SetString(std::to_string(i % 50), L"text " + std::to_wstring(i));
    });
    // The results are ignored: the loop is there to read the same keys while the loader writes
    // them.
    for (int i = 0; i < 2000; ++i) app.GetString(std::to_string(i % 50));
    // The checks below need the final state, so the loader must have finished.
    loader.join();
    // The last write to key 49 is i = 1999, as 1999 % 50 = 49; the first was i = 49, the text the
    // id keeps.
    EXPECT_EQ(app.GetString("49"), L"text 1999");
    EXPECT_EQ(app.mLocalization.GetStringById(49), L"text 49");  // the first text of an id stays
}

// ---- Properties files ---------------------------------------------------------------------------------------------

TEST(PropertiesFile, ValuesOfAllKindsArrive) {
    AppTestEnvironment::WriteResource("properties/all.xml",
                                      "<Properties>\n"
                                      "  <String id=\"Title\">Lawn</String>\n"
                                      "  <Boolean id=\"drivers.ios.use_gles20\">yes</Boolean>\n"
                                      "  <Integer id=\"Count\">12</Integer>\n"
                                      "  <Double id=\"Ratio\">0.5</Double>\n"
                                      "  <StringArray id=\"Hosts\"><String>a</String></StringArray>\n"
                                      "</Properties>\n");
    TestApp app;
    // The first flag makes the file required and the second asks for the signature check, as the
    // failure test below shows.
    EXPECT_TRUE(app.LoadProperties("properties/all.xml", true, false, false));
    EXPECT_EQ(app.GetString("Title"), L"Lawn");
    // The default is false, so true can only come from the "yes" in the file.
    EXPECT_TRUE(app.GetBoolean("drivers.ios.use_gles20", false));
    EXPECT_EQ(app.GetInteger("Count", 0), 12);
    EXPECT_DOUBLE_EQ(app.GetDouble("Ratio", 0.0), 0.5);
    EXPECT_EQ(app.GetStringList("Hosts"), std::vector<std::string>{"a"});
    EXPECT_TRUE(app.Driver().mWideMessages.empty());
}

TEST(PropertiesFile, FailuresShowOneMessageEachAndAMissingOptionalFileIsSuccess) {
    // The unknown element follows a valid one, which lets the test see what happens to values read
    // before the error.
    AppTestEnvironment::WriteResource("properties/broken.xml",
                                      "<Properties>\n<String id=\"Before\">kept</String>\n<Bogus id=\"x\">1</Bogus>\n");
    AppTestEnvironment::WriteResource("properties/signed.xml", "<Properties></Properties>");
    TestApp app;

    // The file is absent but not required, so even with the signature check requested this counts
    // as success and shows nothing.
    EXPECT_TRUE(app.LoadProperties("properties/missing.xml", false, true, false));
    EXPECT_TRUE(app.Driver().mWideMessages.empty());

    EXPECT_FALSE(app.LoadProperties("properties/missing.xml", true, false, false));
    ASSERT_EQ(app.Driver().mWideMessages.size(), 1u);
    EXPECT_EQ(app.Driver().mWideMessages.back(), L"Unable to open properties file properties/missing.xml");

    // The signature message begins with this property's text, so a text of its own gives the test
    // a known message to compare.
    app.SetString("PROPERTIES_SIG_FAILED", L"Bad signature: ");
    app.Driver().mSignaturesPass = false;
    EXPECT_FALSE(app.LoadProperties("properties/signed.xml", true, true, false));
    EXPECT_EQ(app.Driver().mWideMessages.back(), L"Bad signature: properties/signed.xml'");
    EXPECT_TRUE(app.LoadProperties("properties/signed.xml", true, false, false));  // unchecked: loads

    EXPECT_FALSE(app.LoadProperties("properties/broken.xml", true, false, false));
    // Three failures so far, three messages: missing file, bad signature and broken file. The
    // successful loads added none.
    EXPECT_EQ(app.Driver().mWideMessages.size(), 3u);
    // The message must name the offending element, so that the reader can find it in the file.
    EXPECT_NE(app.Driver().mWideMessages.back().find(L"Bogus"), std::wstring::npos);
    EXPECT_EQ(app.GetString("Before"), L"kept");  // what was read before the failure stays
}

}  // namespace
}  // namespace Kavo::Testing
