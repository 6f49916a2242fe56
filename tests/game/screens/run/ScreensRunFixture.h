#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/FenkApp.h"
#include "tests/game/support/RunningGame.h"

// The real application over the headless host, one process per run, for the screens' tests.

/// The application with its loading progress held where the test puts it, and its sounds and opened addresses
/// recorded.
class HeldApp : public FenkApp {
public:
    double GetLoadingThreadProgress() override { return heldProgress >= 0.0 ? heldProgress : 1.0; }
    void PlaySample(int soundId) override {
        samples.push_back(soundId);
        FenkApp::PlaySample(soundId);
    }
    void PlayFoley(Foley kind) override {
        foley.push_back(kind);
        FenkApp::PlayFoley(kind);
    }
    bool OpenURL(const std::string& url, bool /*shutdownAfter*/) override {
        opened.push_back(url);
        return true;
    }
    double heldProgress = 0.0;
    std::vector<int> samples;
    std::vector<std::string> opened;
    std::vector<Foley> foley;
};

class ScreensRun : public RunningGame<HeldApp> {};
