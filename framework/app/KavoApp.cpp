/*
 * Adds the product layer on top of KavoAppBase: build number and date, partner properties, two
 * command-line switches and extra report fields. The constructor publishes the instance in a
 * global and parses the build text, and the later methods report those values. Most overrides call
 * the base version and add their own part.
 */
#include "framework/app/KavoApp.h"

#include <ctime>

#include "framework/foundation/StringUtils.h"

namespace Kavo {

KavoApp* gKavoApp = nullptr;

namespace {

constexpr size_t kBuildNumberDigits = 8;
constexpr char kPartnerProperties[] = "properties\\partner.xml";

}  // namespace

KavoApp::KavoApp() {
    gKavoApp = this;
    mCompanyName = "Tarvix";
    mFullCompanyName = "Tarvix Games";
    ParseBuildText(GetBuildText(), &mBuildNum, &mBuildDate);
}

KavoApp::~KavoApp() {
    // Clears the global only if it still points here, so destroying one instance doesn't unhook
    // another that has replaced it.
    if (gKavoApp == this) gKavoApp = nullptr;
}

// The date starts at the ninth character, however many digits the number has: "1052abcdMay 3"
// gives 1052 and "May 3". Without leading digits, or with a number of 0, the number is 0 and the
// date stays empty.
void KavoApp::ParseBuildText(const std::string& buildText, int* buildNumber, std::string* buildDate) {
    int32_t number = 0;
    // The number is the leading digits of the first eight characters; a marker after it stops the reading.
    const std::string digits = buildText.substr(0, kBuildNumberDigits);
    size_t end = 0;
    while (end < digits.size() && digits[end] >= '0' && digits[end] <= '9') ++end;
    if (end == 0 || !StringToInt(digits.substr(0, end), &number)) number = 0;
    *buildNumber = number;
    buildDate->clear();
    if (number != 0 && buildText.size() > kBuildNumberDigits) *buildDate = buildText.substr(kBuildNumberDigits);
}

void KavoApp::WriteToRegistry() {
    KavoAppBase::WriteToRegistry();
    RegistryWriteInteger("LastVerCheckQueryTime", mLastVerCheckQueryTime);
}

std::string KavoApp::GetDiagnosticInfo() {
    std::string text = KavoAppBase::GetDiagnosticInfo();
    text += "Times Played: " + std::to_string(mTimesPlayed) + "\r\n";
    text += "Build Num: " + std::to_string(mBuildNum) + "\r\n";
    text += "Build Date: " + mBuildDate + "\r\n";
    if (!mReferId.empty()) text += "ReferId: " + mReferId + "\r\n";
    return text;
}

void KavoApp::HandleCmdLineParam(const std::string& param, int value) {
    if (param == "-version") {
        const std::string text = "Product: " + mProdName + "\r\n" + "Version: " + mProductVersion + "\r\n" +
                                 "Build Num: " + std::to_string(mBuildNum) + "\r\n" + "Build Date: " + mBuildDate;
        MessageBox(text, "Version Info", 0);
        if (mAppDriver != nullptr) mAppDriver->RequestExit(0);
        // Returns before the base class sees the switch, as does "-betasite" below, which has no
        // other effect.
        return;
    }
    if (param == "-betasite") return;
    KavoAppBase::HandleCmdLineParam(param, value);
}

void KavoApp::InitPropertiesHook() {
    const bool checkSignature = !IsInProgressMarkerSuppressed() && mCheckPropertiesSignature;
    LoadProperties(kPartnerProperties, false, checkSignature, false);
    // The current name is passed as the default, so it survives when the property is absent.
    mProdName = WStringToString(GetString("ProdName", StringToWString(mProdName)));
    // Forced fullscreen takes precedence over the partner's windowed setting.
    if (!mForceFullscreen) mWindowed = GetBoolean("DefaultWindowed", mWindowed);
    const std::wstring title = GetString("Title");
    // A title of "Foo" with version "1.2" becomes "Foo 1.2"; without a title property the existing
    // one stays.
    if (!title.empty()) mTitle = title + L" " + StringToWString(mProductVersion);
}

void KavoApp::SetLastVerCheckQueryTime() {
    mLastVerCheckQueryTime = static_cast<int>(std::time(nullptr));
}

// Emplace doesn't overwrite, so a value the caller has already put under one of these keys is
// kept.
void KavoApp::AddReportParams(std::map<std::string, std::string>& params) {
    params.emplace("username", mUserName);
    params.emplace("buildnum", std::to_string(mBuildNum));
    params.emplace("builddate", mBuildDate);
    params.emplace("referid", mReferId);
}

}  // namespace Kavo
