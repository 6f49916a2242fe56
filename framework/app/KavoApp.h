#pragma once

#include <map>
#include <string>

#include "framework/app/KavoAppBase.h"

namespace Kavo {

/// The framework's application, between the application base and the game's own class: the maker's names, the
/// build number and date stamped into the program, the framework's properties file read at start-up, the build
/// lines of diagnostics and of the version message, and the parameters attached to reports.
class KavoApp : public KavoAppBase {
public:
    KavoApp();
    ~KavoApp() override;

    /// The base's settings, then "LastVerCheckQueryTime".
    void WriteToRegistry() override;
    /// The base's text followed by the build lines.
    std::string GetDiagnosticInfo() override;
    /// "-version" shows the version message and asks to exit; "-betasite" is accepted and ignored.
    void HandleCmdLineParam(const std::string& param, int value) override;
    /// Loads "properties\partner.xml" and applies "ProdName", "DefaultWindowed" and "Title".
    void InitPropertiesHook() override;

    virtual bool IsBetaBuild() { return false; }
    /// Stamps the version check with the current calendar time.
    virtual void SetLastVerCheckQueryTime();
    virtual bool IsUpdateCheckDue() { return false; }
    virtual void QuitFromDialog() { Shutdown(); }
    virtual void OnReportSent() {}
    /// Adds "username", "buildnum", "builddate" and "referid"; a key already present keeps its value.
    virtual void AddReportParams(std::map<std::string, std::string>& params);

    /// Reads a build text: its first 8 characters are the build number in decimal, the rest the build date, which
    /// stays empty when the number is 0 (an unstamped program).
    static void ParseBuildText(const std::string& buildText, int* buildNumber, std::string* buildDate);

    std::string mReferId;
    int mLastVerCheckQueryTime = 0;  // seconds since 1970
    bool mCheckPropertiesSignature = true;
    int mBuildNum = 0;
    std::string mBuildDate;
    std::string mUserName;
    int mTimesPlayed = 0;
};

/// The one framework application; widgets reach the application through it.
extern KavoApp* gKavoApp;

}  // namespace Kavo
