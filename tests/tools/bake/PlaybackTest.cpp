// Baked sounds and tunes played by the real sound manager and music interface on the headless output.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/platform/ios/CoreAudioMusicInterface.h"
#include "framework/platform/ios/CoreAudioSoundManager.h"
#include "host/audio/AudioFileReader.h"
#include "tests/framework/platform/ios/appdriver/AppDriverFixture.h"
#include "tests/host/audio/support/SoundFixtures.h"
#include "tests/tools/bake/support/StageFixture.h"

namespace Kavo::Testing {
namespace {

using host::testing::Channel;
using host::testing::Peak;

/// The stage fixture beside the real application, active, whose clock the test moves a tick at a time: one update
/// of the sound manager and the music, then one render of the headless output.
class Playback : public StageTest {
protected:
    Playback() : mRun(mUserFolder.Path()) {
        mRun.Open();
        mRun.mDriver->AppDidBecomeActive();
        sounds = dynamic_cast<CoreAudioSoundManager*>(mRun.mApp->mSoundManager);
        music = dynamic_cast<CoreAudioMusicInterface*>(mRun.mApp->mMusicInterface);
    }

    std::vector<float> Tick(int ticks = 1) {
        host::HeadlessAudioDevice& device = mRun.mHost->Audio();
        device.Clear();
        for (int i = 0; i < ticks; ++i) {
            sounds->Update();
            music->Update();
            device.RenderTick();
        }
        return device.Samples();
    }

    static std::vector<int16_t> Pcm(const fs::path& file) {
        std::string error;
        auto reader = host::AudioFileReader::OpenPath(file.string(), &error);
        std::vector<int16_t> pcm;
        EXPECT_TRUE(reader != nullptr && reader->DecodePcm16(&pcm, &error)) << error;
        return pcm;
    }

    Kavo::testing::TempFolder mUserFolder;
    Kavo::testing::AppRun mRun;
    CoreAudioSoundManager* sounds = nullptr;
    CoreAudioMusicInterface* music = nullptr;
};

TEST_F(Playback, ABakedRecipeSoundsThroughTheSoundManager) {
    WriteText(content / "sounds/SOUND_BUTTONCLICK.sfx",
              "class ui\nlayer 0 0 synth 0.3 pinknoise lowpass 1800 fade q 0.002 0.3 0.2\n"
              "layer 0.02 -4 notes marimba C5@0 E5@0.08\n");
    const BakeResult result = Bake();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const fs::path click = Stage() / "sounds/SOUND_BUTTONCLICK.caf";
    // The sound manager takes the name without ".caf", as the manifest declares it.
    const std::string stem = click.string().substr(0, click.string().size() - 4);
    constexpr int kId = 5;
    ASSERT_TRUE(sounds->LoadSound(kId, stem));
    sounds->SetVolume(1.0);
    SoundInstance* instance = sounds->GetSoundInstance(kId);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(Peak(Channel(Tick(3), 0)), 0.0) << "silent before it plays";
    instance->Play(false, true);
    Tick();
    const std::vector<float> heard = Channel(Tick(20), 0);
    // Peak-limited to -3 dBFS when baked; the manager passes it at full volume, centred, a little lower at most.
    EXPECT_GT(Peak(heard), 0.05);
    EXPECT_LE(Peak(heard), std::pow(10.0, -3.0 / 20.0) + 0.01);
    // A one-shot is silent once its length has played.
    const double seconds = double(Pcm(click).size()) / 22050.0;
    Tick(int(std::ceil(seconds * 100)));
    EXPECT_EQ(Peak(Channel(Tick(5), 0)), 0.0);
}

TEST_F(Playback, ABakedTuneLoopsOnTheMusicQueueWithoutAStepAtItsWrap) {
    WriteText(content / "music/day.notes",
              "tempo 120\nmeter 4/4\nvoice lead marimba 0.9 -0.3 0.2\nvoice low pizzicato 0.7 0.3 0.1\n"
              "lead: C5/8 E5/8 G5/4 r/4 [C5 E5]/4 | D5/4 F5/4 A5/4~ A5/4 | E5/8 G5/8 C6/2. | B4/4 G4/4 C5/2\n"
              "low: C3/2 G2/2 | D3/2 A2/2 | C3/2 E3/2 | G2/2 C3/2\nloop\n");
    const BakeResult result = Bake();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const fs::path day = resources / "music/day.caf";
    const std::vector<int16_t> pcm = Pcm(day);
    const size_t frames = pcm.size() / 2;
    ASSERT_GT(frames, 44100u / 2);
    int innerStep = 0;
    for (size_t f = 1; f < frames; ++f) innerStep = std::max(innerStep, std::abs(pcm[f * 2] - pcm[(f - 1) * 2]));
    ASSERT_GT(innerStep, 0);

    constexpr int kTune = 1;
    ASSERT_TRUE(music->LoadMusic(kTune, day.string()));
    mRun.mApp->SetMusicVolume(1.0);
    music->PlayMusic(kTune, 0, false, 0);
    // Three passes and a little more at the output's rate, from the start.
    const double seconds = double(frames) / 44100.0;
    const std::vector<float> heard = Channel(Tick(int(std::ceil(3.5 * seconds / 0.01))), 0);
    size_t start = 0;
    while (start < heard.size() && heard[start] == 0.0f) ++start;
    ASSERT_LT(start, heard.size());
    const double pass = seconds * host::HeadlessAudioDevice::kSampleRate;
    // The largest step next to each wrap against the largest anywhere else: the tune's own, as the output has it.
    constexpr double kNear = 240;  // 5 ms each side
    double atWrap = 0, elsewhere = 0;
    for (size_t i = start + 1; i < heard.size(); ++i) {
        const double step = std::abs(heard[i] - heard[i - 1]);
        const double into = std::fmod(double(i - start), pass);
        const bool nearWrap = i - start > pass / 2 && (into < kNear || pass - into < kNear);
        (nearWrap ? atWrap : elsewhere) = std::max(nearWrap ? atWrap : elsewhere, step);
    }
    ASSERT_GT(elsewhere, 0.001);
    EXPECT_LE(atWrap, elsewhere) << "pass " << pass << " start " << start << " file step " << innerStep / 32768.0;
    EXPECT_GT(atWrap, 0.0) << "the tune sounds across its wraps";
}

}  // namespace
}  // namespace Kavo::Testing
