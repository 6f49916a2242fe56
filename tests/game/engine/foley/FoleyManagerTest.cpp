// Sound effects by kind on the real sound manager of the headless host, heard in its output buffer: shared loops,
// variants, limits, pausing, the music group, a lost audio session, and the game's generator left alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "framework/foundation/Random.h"
#include "game/engine/FoleyManager.h"
#include "game/engine/Picks.h"
#include "tests/framework/platform/ios/audio/AudioRun.h"

namespace {

using Kavo::CoreAudioSoundManager;
using Kavo::testing::Channel;
using Kavo::testing::Peak;

constexpr int kRate = 48000;
constexpr double kLevel = 0.1;          // every test sound is a constant signal, so levels simply add
constexpr double kCentre = 0.70710678;  // the equal-power pan's gain at the centre

/// The sound ids the test loaded, by resource name; the manager's resolver reads them.
std::map<std::string, int>& LoadedIds() {
    static std::map<std::string, int> ids;
    return ids;
}

/// The sound names the manager asked for, in order.
std::vector<std::string>& Requested() {
    static std::vector<std::string> requested;
    return requested;
}

int32_t TestSound(const char* name) {
    Requested().emplace_back(name);
    const auto found = LoadedIds().find(name);
    return found == LoadedIds().end() ? -1 : found->second;
}

class Foleys : public Kavo::testing::AudioRun {
protected:
    Foleys() {
        sounds->SetVolume(1.0);
        LoadedIds().clear();
        Requested().clear();
        int id = 1;
        for (const char* name : {"SOUND_RAIN", "SOUND_SPLAT", "SOUND_SPLAT2", "SOUND_SPLAT3", "SOUND_DANCER"}) {
            const std::string path =
                folder.Write(std::string(name) + ".caf", std::to_string(kLevel), kRate, kRate, "pcm_s16le");
            EXPECT_TRUE(sounds->LoadSound(id, Stem(path))) << name;
            LoadedIds()[name] = id++;
        }
        foley.SetSoundResolver(&TestSound);
    }

    /// One game tick: the manager's update, then the platform's, then a render. Answers the tick's loudest sample.
    double Step(int ticks = 1) {
        double loudest = 0.0;
        for (int i = 0; i < ticks; ++i) {
            foley.Update();
            loudest = Peak(Channel(Tick(), 0));
        }
        return loudest;
    }

    FoleyManager foley{mRun.mApp.get()};
};

TEST_F(Foleys, ALoopingKindCountsItsPlaysAndStopsAtTheLast) {
    foley.PlayFoley(Foley::Rain);
    foley.PlayFoley(Foley::Rain);
    Step();
    EXPECT_NEAR(Step(), kLevel * kCentre, 1e-3) << "one shared instance, not two";
    foley.StopFoley(Foley::Rain);
    EXPECT_NEAR(Step(3), kLevel * kCentre, 1e-3);
    EXPECT_TRUE(foley.IsFoleyPlaying(Foley::Rain));
    foley.StopFoley(Foley::Rain);
    EXPECT_FALSE(foley.IsFoleyPlaying(Foley::Rain));
    Step();  // the platform applies the stop after this update's render
    EXPECT_EQ(Step(), 0.0);
    foley.StopFoley(Foley::Rain);  // past zero changes nothing
    foley.PlayFoley(Foley::Rain);
    Step();
    EXPECT_NEAR(Step(), kLevel * kCentre, 1e-3);
}

TEST_F(Foleys, AKindStaysWithinItsLimit) {
    for (int play = 0; play < 6; ++play) {
        foley.PlayFoley(Foley::Splat);
        Step(10);  // the sound manager refuses a sound younger than 10 updates; these are 10 apart
    }
    EXPECT_NEAR(Step(), 4 * kLevel * kCentre, 2e-3) << "four of six sounding";
    foley.StopFoley(Foley::Splat);
    Step();
    EXPECT_EQ(Step(), 0.0);
    EXPECT_FALSE(foley.IsFoleyPlaying(Foley::Splat));
}

TEST_F(Foleys, EachPlayTakesAnotherVariantThanTheLast) {
    for (int play = 0; play < 30; ++play) {
        foley.PlayFoley(Foley::Splat);
        foley.StopFoley(Foley::Splat);  // below the limit every time
    }
    const std::vector<std::string>& names = Requested();
    ASSERT_EQ(names.size(), 30u);
    for (size_t i = 1; i < names.size(); ++i) EXPECT_NE(names[i], names[i - 1]) << "play " << i;
    for (const char* sound : {"SOUND_SPLAT", "SOUND_SPLAT2", "SOUND_SPLAT3"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), sound), names.end()) << sound;
    }
}

TEST_F(Foleys, PausingSilencesTheKindsThatPauseAndResumingRestoresThem) {
    foley.PlayFoley(Foley::Rain);
    Step(2);
    foley.PauseFoleys(true);
    Step();
    EXPECT_EQ(Step(5), 0.0);
    foley.PlayFoley(Foley::Rain);  // counted, but held while paused
    EXPECT_EQ(Step(5), 0.0);
    foley.PauseFoleys(false);
    Step();
    EXPECT_NEAR(Step(), kLevel * kCentre, 1e-3);
    foley.StopFoley(Foley::Rain);
    EXPECT_NEAR(Step(2), kLevel * kCentre, 1e-3) << "two plays, one stop";
}

TEST_F(Foleys, MusicKindsFollowTheMusicVolume) {
    mRun.mApp->SetMusicVolume(1.0);
    foley.ApplyMusicVolume();
    foley.PlayFoley(Foley::Dancer);
    Step();
    const double full = Step();
    EXPECT_NEAR(full, kLevel * kCentre, 1e-3);
    mRun.mApp->SetMusicVolume(0.5);
    foley.ApplyMusicVolume();
    Step();
    EXPECT_NEAR(Step(), full / 2.0, 1e-3);
    mRun.mApp->Mute(false);
    foley.ApplyMusicVolume();
    Step();
    EXPECT_LT(Step(), 1e-5);
}

TEST_F(Foleys, ALoopLostWithTheAudioSessionIsBackWithinAnUpdate) {
    foley.PlayFoley(Foley::Rain);
    Step(12);  // past the sound manager's guard against a sound restarted within 10 updates
    sounds->SetActive(false);
    EXPECT_EQ(Step(3), 0.0);
    EXPECT_FALSE(foley.IsFoleyPlaying(Foley::Rain));
    sounds->SetActive(true);
    foley.Update();
    EXPECT_TRUE(foley.IsFoleyPlaying(Foley::Rain)) << "restarted by the first update";
    Tick();
    EXPECT_NEAR(Step(), kLevel * kCentre, 1e-3);
}

TEST_F(Foleys, SoundEffectsNeverMoveTheGamesGenerator) {
    const auto script = [&](bool withSound) {
        Kavo::gRandom.Seed(Kavo::MersenneTwister::kDefaultSeed);
        for (int step = 0; step < 40; ++step) {
            RandomIntRange(0, 5);
            if (withSound) {
                foley.PlayFoley(step % 2 == 0 ? Foley::Splat : Foley::Rain);
                foley.PlayFoleyPitch(Foley::Splat, 1.5f);
            }
            Step();
        }
        return Kavo::gRandom.GetState();
    };
    const std::string muted = script(false);
    const std::string heard = script(true);
    EXPECT_EQ(heard, muted);
    Kavo::gRandom.Seed(Kavo::MersenneTwister::kDefaultSeed);
}

}  // namespace
