/*
 * Checks what the application object does with its build stamp, diagnostics, report parameters,
 * command line, settings and partner properties file. Most tests set public fields on a TestApp,
 * call one method and compare either the returned text or what the recording driver behind it
 * logged and stored. The properties tests write an XML file into the resource folder first,
 * because InitPropertiesHook reads it from there. Expected texts are compared whole, so a change
 * to wording, order or line ends shows up here.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/framework/app/support/AppTestEnvironment.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

// The leading eight digits are the number and the rest is the date, so "00012345Jan 1 2027" splits
// into 12345 and "Jan 1 2027". In the "unstamped" row the number is 0 and the text after it is not
// passed on as a date.
TEST(KavoApp, TheBuildTextGivesTheBuildNumberAndDateOnlyWhenStamped) {
    struct Case {
        const char* text;
        int number;
        const char* date;
    };
    const Case cases[] = {
        {"00012345Jan 1 2027", 12345, "Jan 1 2027"},
        {"00000000unstamped", 0, ""},
        {"00000007", 7, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        // Both outputs start with values that no case expects, so a parse that leaves them
        // untouched fails even for the empty text.
        int number = -1;
        std::string date = "old";
        KavoApp::ParseBuildText(c.text, &number, &date);
        EXPECT_EQ(number, c.number) << c.text;
        EXPECT_EQ(date, c.date) << c.text;
    }
}

TEST(KavoApp, TheMakerIsNamedAtConstruction) {
    TestApp app;
    EXPECT_EQ(app.mCompanyName, "Tarvix");
    EXPECT_EQ(app.mFullCompanyName, "Tarvix Games");
    EXPECT_TRUE(app.mCheckPropertiesSignature);
}

TEST(KavoApp, DiagnosticsAppendTheBuildLinesAndTheReferIdOnlyWhenSet) {
    TestApp app;
    app.Driver().mDiagnosticInfo = "Device: host\r\n";
    // The build fields are set by hand so that the expected text does not depend on how the test
    // program itself was stamped.
    app.mBuildNum = 0;
    app.mBuildDate.clear();
    EXPECT_EQ(app.GetDiagnosticInfo(), "Device: host\r\nTimes Played: 0\r\nBuild Num: 0\r\nBuild Date: \r\n");
    app.mReferId = "ref7";
    app.mBuildNum = 12;
    app.mBuildDate = "Jan 1 2027";
    EXPECT_EQ(app.GetDiagnosticInfo(),
              "Device: host\r\nTimes Played: 0\r\nBuild Num: 12\r\nBuild Date: Jan 1 2027\r\nReferId: ref7\r\n");
}

TEST(KavoApp, ReportParamsNeverOverwriteAndAnEmptyReferIdIsStillAdded) {
    TestApp app;
    app.mUserName = "Ann";
    app.mBuildNum = 5;
    app.mBuildDate.clear();
    // The map already has a user name, so "Ann" must not replace "kept", while the empty build
    // date and refer id still get their keys.
    std::map<std::string, std::string> params{{"username", "kept"}};
    app.AddReportParams(params);
    EXPECT_EQ(params, (std::map<std::string, std::string>{
                          {"username", "kept"}, {"buildnum", "5"}, {"builddate", ""}, {"referid", ""}}));
}

TEST(KavoApp, TheVersionParameterShowsTheVersionMessageAndAsksToExit) {
    TestApp app;
    app.mProdName = "Orrindel";
    app.mProductVersion = "1.2";
    app.mBuildNum = 3;
    app.mBuildDate = "Jan 1 2027";
    app.HandleCmdLineParam("-version", 0);
    app.HandleCmdLineParam("-betasite", 0);
    app.HandleCmdLineParam("-other", 4);
    const auto& log = app.Driver().mLog;
    // The log is read from its end, as earlier entries do not matter here. Without three entries,
    // the unsigned size() - 3 below would wrap around.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 3],
              "MessageBox Version Info 0 Product: Orrindel\r\nVersion: 1.2\r\nBuild Num: 3\r\nBuild Date: Jan 1 2027");
    EXPECT_EQ(log[log.size() - 2], "RequestExit 0");
    // This line directly follows the exit request, so "-betasite" logged nothing in between, and a
    // parameter the application does not handle itself reaches the driver with its value.
    EXPECT_EQ(log.back(), "HandleCmdLineParam -other 4");
}

TEST(KavoApp, WritingSettingsAddsTheVersionCheckTime) {
    TestApp app;
    app.mRegKey = "Tarvix\\Orrindel";
    app.SetLastVerCheckQueryTime();
    EXPECT_GT(app.mLastVerCheckQueryTime, 0);
    app.WriteToRegistry();
    EXPECT_EQ(app.Driver().mStore.at("LastVerCheckQueryTime"), RecordingAppDriver::Value(app.mLastVerCheckQueryTime));
    EXPECT_EQ(app.Driver().mWriteOrder.back(), "LastVerCheckQueryTime");
}

// ---- The framework's properties file ------------------------------------------------------------------------------

class PartnerPropertiesTest : public ::testing::Test {
protected:
    // Removes the file after each test, so that the test which needs it absent does not find one
    // left by another.
    ~PartnerPropertiesTest() override { std::filesystem::remove(AppTestEnvironment::ResourceFolder() / kPath); }
    static void Write(const std::string& body) {
        AppTestEnvironment::WriteResource(kPath, "<Properties>" + body + "</Properties>");
    }
    static constexpr const char* kPath = "properties/partner.xml";
};

TEST_F(PartnerPropertiesTest, ItNamesTheProductTheTitleAndTheWindowedMode) {
    Write("<String id=\"RegistryKey\">Tarvix\\Orrindel</String><String id=\"Title\">Fenk</String>"
          "<String id=\"ProdName\">Orrindel</String><Boolean id=\"DefaultWindowed\">false</Boolean>");
    TestApp app;
    // The version must be set before the hook runs, because the hook joins it to the title: "Fenk"
    // and "1.2" give "Fenk 1.2".
    app.mProductVersion = "1.2";
    app.InitPropertiesHook();
    EXPECT_EQ(app.GetString("RegistryKey"), L"Tarvix\\Orrindel");
    EXPECT_EQ(app.mTitle, L"Fenk 1.2");
    EXPECT_EQ(app.mProdName, "Orrindel");
    EXPECT_FALSE(app.mWindowed);
    EXPECT_EQ(app.Driver().mLog.back(), "CheckSignature properties\\partner.xml");

    TestApp forced;
    forced.mForceFullscreen = true;
    // The file says false, so a value that stays true shows that the setting was skipped.
    forced.mWindowed = true;
    forced.mSuppressInProgressMarker = true;
    forced.InitPropertiesHook();
    EXPECT_TRUE(forced.mWindowed);                                          // not read while full screen is forced
    EXPECT_NE(forced.Driver().mLog.back().rfind("CheckSignature", 0), 0u);  // no check with the marker suppressed
}

TEST_F(PartnerPropertiesTest, WithoutTheFileOrATitleTheDriversValuesStay) {
    TestApp app;
    // These values are set after construction, so finding them unchanged shows that the hook
    // neither cleared them nor added a version to the title.
    app.mTitle = L"KavoApp";
    app.mProdName = "Product";
    app.InitPropertiesHook();
    EXPECT_EQ(app.mTitle, L"KavoApp");
    EXPECT_EQ(app.mProdName, "Product");
    EXPECT_TRUE(app.Driver().mWideMessages.empty());
}

TEST(ShippedPartnerProperties, NameTheSettingsKeyAndTheTitle) {
    // Reads the properties from the content folder the build names, not from the test resource
    // folder, so an edit to the shipped file is checked here.
    const std::filesystem::path file = std::filesystem::path(FENK_CONTENT_DIR) / "properties/partner.xml";
    TestApp app;
    ASSERT_TRUE(app.LoadProperties(file.lexically_normal().string(), true, false, false));
    EXPECT_EQ(app.GetString("RegistryKey"), L"Tarvix\\Orrindel");
    EXPECT_EQ(app.GetString("Title"), L"Fenk");
}

}  // namespace
}  // namespace Kavo::Testing
