/*
 * Takes the program from its command line to an exit code: the options are parsed, a windowed or
 * headless host is built from them, and one application is made, configured and started on that
 * host. RunPlatformMain owns the host and lends it to RunApplication, which keeps it attached for
 * as long as the application lives. Standard exceptions from building the host or from the run are
 * logged and become exit code 1.
 */
#include "framework/platform/ios/entry/PlatformMain.h"

#include <cstdlib>
#include <exception>
#include <string_view>

#include "framework/app/KavoAppBase.h"
#include "framework/platform/ios/KavoApplicationDelegate.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "host/core/Bundle.h"
#include "host/core/CommandLine.h"
#include "host/core/Host.h"
#include "host/core/Log.h"
#include "host/headless/HeadlessHost.h"
#include "host/window/WindowHost.h"

namespace Kavo {

namespace {

bool WantsHeadless() {
    const char* value = std::getenv(kHostBackEndVariable);
    return value != nullptr && std::string_view(value) == "headless";
}

/// Detaches the host however the run ends.
struct AttachedHost {
    explicit AttachedHost(host::Host& host) { AttachHost(&host); }
    ~AttachedHost() { AttachHost(nullptr); }
    AttachedHost(const AttachedHost&) = delete;
    AttachedHost& operator=(const AttachedHost&) = delete;
};

std::unique_ptr<host::Host> MakeHost(const host::Options& options) {
    if (WantsHeadless()) {
        auto headless = std::make_unique<host::HeadlessHost>(options, host::ProcessEnvironment,
                                                             host::HeadlessGraphics::Surfaceless);
        headless->CatchQuitSignals();
        return headless;
    }
    return std::make_unique<host::WindowHost>(options);
}

}  // namespace

int RunApplication(host::Host& host, const ApplicationMaker& makeApp) {
    // Declared first so that it is destroyed last: the application's destructor and the pool's
    // drain still find the host attached, also when an exception unwinds the block.
    AttachedHost attached(host);
    // Opened before the application is made, drained after it has gone.
    ScopedAutoreleasePool pool;
    try {
        std::unique_ptr<KavoAppBase> app = makeApp();
        if (!app || app->mAppDriver == nullptr) {
            host::Log("The application has no driver; nothing to run");
            return 1;
        }
        app->SetPropertyOverrides(host.GetOptions().settings);
        if (host.GetOptions().devKeys) app->SetBoolean("app.dev_keys", true);
        // After the application's constructor, which may ask for ES 2.0, and before the view is made.
        if (host.GetOptions().gles1) app->SetBoolean(kUseGles20Key, false);
        return AppStart(app.get()) ? 0 : 1;
    } catch (const std::exception& failure) {
        host::Log(std::string("The game cannot run: ") + failure.what());
        return 1;
    }
}

int RunPlatformMain(int argc, const char* const* argv, const ApplicationMaker& makeApp) {
    host::Options options;
    // A value means the program ends here with that exit code; an empty optional lets the run go
    // on with the parsed options.
    if (std::optional<int> exitCode = host::ParseCommandLine(argc, argv, options, host::DefaultTitle())) {
        return *exitCode;
    }
    std::unique_ptr<host::Host> host;
    // This try covers only the making of the host, so the hint about running headless is not
    // logged for a failure of the application.
    try {
        host = MakeHost(options);
    } catch (const std::exception& failure) {
        host::Log(std::string("No window: ") + failure.what() + " (" + kHostBackEndVariable +
                  "=headless runs without one)");
        return 1;
    }
    return RunApplication(*host, makeApp);
}

}  // namespace Kavo
