#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/platform/ios/CoreAudioMusicInterface.h"
#include "framework/platform/ios/CoreAudioSoundManager.h"
#include "host/core/Log.h"
#include "tests/framework/platform/ios/appdriver/AppDriverFixture.h"
#include "tests/host/audio/support/SoundFixtures.h"

namespace Kavo::testing {

using host::testing::Channel;
using host::testing::Peak;
using host::testing::SoundFolder;

/// The real application on the headless host, active, with its sound manager and music interface, and a clock the
/// test moves by hand: every tick is one update of both and then one render of 480 frames.
class AudioRun : public ::testing::Test {
protected:
    AudioRun() : mRun(mUserFolder.Path()) {
        mPreviousSink = host::SetLogSink([this](std::string_view line) { mLog.emplace_back(line); });
        mRun.Open();
        mRun.mDriver->AppDidBecomeActive();
        sounds = dynamic_cast<CoreAudioSoundManager*>(mRun.mApp->mSoundManager);
        music = dynamic_cast<CoreAudioMusicInterface*>(mRun.mApp->mMusicInterface);
    }
    ~AudioRun() override { host::SetLogSink(mPreviousSink); }

    host::HeadlessAudioDevice& Device() { return mRun.mHost->Audio(); }

    /// Runs `ticks` ticks and answers what they rendered.
    std::vector<float> Tick(int ticks = 1) {
        Device().Clear();
        for (int i = 0; i < ticks; ++i) {
            sounds->Update();
            music->Update();
            Device().RenderTick();
        }
        return Device().Samples();
    }
    /// The file name without its ".caf", as the sound manager takes it.
    static std::string Stem(const std::string& path) { return path.substr(0, path.size() - 4); }
    int LinesNaming(const std::string& name) const {
        int count = 0;
        for (const std::string& line : mLog) count += line.find(name) != std::string::npos ? 1 : 0;
        return count;
    }

    TempFolder mUserFolder;
    AppRun mRun;
    SoundFolder folder;
    CoreAudioSoundManager* sounds = nullptr;
    CoreAudioMusicInterface* music = nullptr;
    std::vector<std::string> mLog;

private:
    std::function<void(std::string_view)> mPreviousSink;
};

}  // namespace Kavo::testing
