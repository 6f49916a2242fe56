/*
 * Hands the platform's entry a factory that makes the application object.
 */
#include <memory>

#include "framework/app/KavoApp.h"
#include "framework/platform/ios/entry/PlatformMain.h"

int main(int argc, char** argv) {
    return Kavo::RunPlatformMain(argc, argv, [] { return std::make_unique<Kavo::KavoApp>(); });
}
