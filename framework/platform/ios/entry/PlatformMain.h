#pragma once

#include <functional>
#include <memory>

namespace host {
class Host;
}

namespace Kavo {

class KavoAppBase;

/// Makes the program's application object. It is called once the host is attached, so that the application's
/// drivers find the host's clock and folders.
using ApplicationMaker = std::function<std::unique_ptr<KavoAppBase>()>;

/// The environment variable that runs the program without a window: "headless" gives the headless host (a virtual
/// clock, drawing with OpenGL ES on Mesa's surfaceless platform, running as fast as it can until SIGINT or SIGTERM);
/// unset or anything else, the window.
inline constexpr const char* kHostBackEndVariable = "FENK_HOST";

/// Runs one application on an attached host, from `InitApp` to the end of the host's loop: the application is made,
/// given the command line's `--set` assignments, started and run, then destroyed before the host is detached.
/// Answers the exit code: 0 once the application has been told to terminate, 1 when the run failed (a view that
/// could not be made, for one), after logging why.
int RunApplication(host::Host& host, const ApplicationMaker& makeApp);

/// The whole program: the host's command line, the host back end (see `kHostBackEndVariable`), the application.
/// Answers the exit code for `main`.
int RunPlatformMain(int argc, const char* const* argv, const ApplicationMaker& makeApp);

}  // namespace Kavo
