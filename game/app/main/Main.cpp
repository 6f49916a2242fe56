#include <exception>
#include <iostream>
#include <memory>

#include "framework/platform/ios/entry/PlatformMain.h"
#include "game/app/FenkApp.h"

// The program's entry: the application is made once the host is attached and reachable through `gFenkApp` before
// the platform starts it. A failure while it is being made ends the program with its reason, not an abort.

int main(int argc, char** argv) {
    try {
        return Kavo::RunPlatformMain(argc, argv, [] {
            auto app = std::make_unique<FenkApp>();
            gFenkApp = app.get();
            return app;
        });
    } catch (const std::exception& failure) {
        std::cerr << "fenk: the game could not start: " << failure.what() << '\n';
    } catch (...) {
        std::cerr << "fenk: the game could not start\n";
    }
    return 1;
}
