// Sound effects on the headless output: the mixing rules, pitch, channels, the life of instances and bad files.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "host/audio/AudioFileReader.h"
#include "tests/framework/platform/ios/audio/AudioRun.h"

namespace Kavo::testing {
namespace {

using host::testing::ZeroCrossingHz;

constexpr int kRate = 48000;
constexpr int kTone = 1000;
constexpr double kFullScale = 32767.0 / 32768.0;  // a full-scale sine's peak in 16 bits
constexpr int kSoundId = 3;

class Sounds : public AudioRun {
protected:
    // The application starts the effects volume at 0.85; the rules are clearer at 1.
    Sounds() { sounds->SetVolume(1.0); }

    /// A full-scale mono 1 kHz tone of one second at 48 kHz, loaded under kSoundId.
    void LoadTone() {
        const std::string path = folder.WriteSine("tone.caf", kTone, 1.0, kRate, kRate, "pcm_s16le");
        ASSERT_TRUE(sounds->LoadSound(kSoundId, Stem(path)));
    }
    /// Plays the sound looping with `setup`, answers ten ticks of it once it sounds, then stops it.
    std::vector<float> PlayLooping(int soundId, const std::function<void(SoundInstance&)>& setup) {
        // The answer is null while the repeat guard or the channel count stands in the way, so
        // callers leave kRepeatGuardTicks between two runs of one sound.
        SoundInstance* instance = sounds->GetSoundInstance(soundId);
        EXPECT_NE(instance, nullptr);
        if (instance == nullptr) return {};
        setup(*instance);
        // The second argument false keeps the instance in the caller's hands; with true it
        // releases itself once it ends, and the Release below would be one too many.
        instance->Play(true, false);
        Tick();  // the play is applied after this render
        std::vector<float> heard = Tick(10);
        instance->Stop();
        // A stop, like a play, takes effect after the next render, so the sound is silent before
        // the instance is given back.
        Tick();
        instance->Release();
        return heard;
    }
};

TEST_F(Sounds, VolumeGroupsAndPanFollowTheMixingRules) {
    LoadTone();
    struct Case {
        const char* what;
        std::function<void(SoundInstance&)> setup;
        double left;
        double right;
    };
    // The pan is a quarter circle: the angle runs from 0° at -5000 to 90° at 5000, with the cosine
    // as the left gain and the sine as the right. Centre is 45° and gives 0.7071 on both sides;
    // 2500 is 67.5° and gives 0.3827 and 0.9239.
    const double c = std::sqrt(0.5);
    const Case cases[] = {
        {"centre", [](SoundInstance&) {}, c, c},
        {"volume 0.5", [](SoundInstance& i) { i.SetVolume(0.5); }, 0.5 * c, 0.5 * c},
        {"group, base and own volume 0.5",
         [this](SoundInstance& i) {
             // Three factors multiply: 0.5 * 0.5 * 0.5 = 0.125. The group's volume is set on the
             // manager, not on this instance; the cases after this one set no group.
             i.SetVolume(0.5);
             i.SetBaseVolume(0.5);
             i.SetGroup(2);
             sounds->SetGroupVolume(2, 0.5);
         },
         0.125 * c, 0.125 * c},
        {"volume 0 is -120 dB", [](SoundInstance& i) { i.SetVolume(0.0); }, 1e-6 * c, 1e-6 * c},
        {"pan right", [](SoundInstance& i) { i.SetPan(5000); }, 0.0, 1.0},
        {"pan left", [](SoundInstance& i) { i.SetPan(-5000); }, 1.0, 0.0},
        {"pan quarter right", [](SoundInstance& i) { i.SetPan(2500); }, 0.38268343, 0.92387953},
        {"pan behind folds to the front", [](SoundInstance& i) { i.SetPan(10000); }, c, c},
        {"base pan adds",
         [](SoundInstance& i) {
             i.SetBasePan(1500);
             i.SetPan(1000);
         },
         0.38268343, 0.92387953},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<float> heard = PlayLooping(kSoundId, k.setup);
        // The tolerance scales with the expected gain. A side at gain 0 has just 1e-7 to spare,
        // which tells silence from the -120 dB of volume 0, about 7.07e-7.
        EXPECT_NEAR(Peak(Channel(heard, 0)), k.left * kFullScale, k.left * 1e-3 + 1e-7);
        EXPECT_NEAR(Peak(Channel(heard, 1)), k.right * kFullScale, k.right * 1e-3 + 1e-7);
        // The next case asks for the same sound, which is refused within this many updates of a
        // playing one.
        for (int tick = 0; tick < int(CoreAudioSoundManager::kRepeatGuardTicks); ++tick) Tick();
    }
}

/// Writes stereo frames as a 16-bit WAV file for outside tools.
void WriteWav(const std::string& path, const std::vector<float>& stereo) {
    std::ofstream file(path, std::ios::binary);
    auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) file.put(char(value >> (8 * i)));
    };
    const uint32_t dataBytes = uint32_t(stereo.size() * 2);
    file.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data chunk's header, and the samples.
    put(36 + dataBytes, 4);
    file.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2);  // integer PCM
    put(2, 2);
    put(kRate, 4);
    // Bytes per second: 2 channels of 2 bytes at 48000 frames, 192000; the 4 after it is the size
    // of one frame.
    put(kRate * 4, 4);
    put(4, 2);
    put(16, 2);
    file.write("data", 4);
    put(dataBytes, 4);
    // Clamping comes first, as a sample above 1 would not fit an int16_t. -1 becomes -32767, which
    // is 0x8001 and is written as the bytes 01 80.
    for (float s : stereo) put(uint32_t(uint16_t(int16_t(std::lrint(std::clamp(s, -1.0f, 1.0f) * 32767)))), 2);
}

/// One figure of sox's "stat" report on the file's left channel.
double SoxStat(const std::string& path, const std::string& figure) {
    // sox prints the statistics on stderr, so that is joined to the pipe; -n means that no output
    // file is written.
    const std::string command = "sox '" + path + "' -n remix 1 stat 2>&1";  // the left channel
    FILE* pipe = popen(command.c_str(), "r");
    char line[256];
    // Stays -1 when sox cannot be run or reports no such figure, which is far from the values the
    // caller expects.
    double value = -1;
    while (pipe != nullptr && fgets(line, sizeof line, pipe) != nullptr) {
        const std::string text = line;
        // The figure's name must open the line, padding spaces included, as in "RMS
        // amplitude"; the number is what follows the colon.
        if (text.rfind(figure, 0) == 0) value = std::stod(text.substr(text.find(':') + 1));
    }
    if (pipe != nullptr) pclose(pipe);
    return value;
}

TEST_F(Sounds, SoxHearsTheCentredToneAtItsLevelAndPitch) {
    LoadTone();
    const std::vector<float> heard = PlayLooping(kSoundId, [](SoundInstance&) {});
    const std::string wav = folder.File("heard.wav");
    WriteWav(wav, heard);
    // A sine of peak 0.7071 has an RMS of 0.5.
    EXPECT_NEAR(SoxStat(wav, "RMS     amplitude"), 0.5, 0.005);
    EXPECT_NEAR(SoxStat(wav, "Rough   frequency"), kTone, 10);
    EXPECT_NEAR(host::testing::Rms(Channel(heard, 0)), 0.5, 0.005);
}

TEST_F(Sounds, MasterVolumeScalesTheEffects) {
    LoadTone();
    sounds->SetMasterVolume(0.5);
    EXPECT_DOUBLE_EQ(sounds->GetMasterVolume(), 0.5);
    const std::vector<float> heard = PlayLooping(kSoundId, [](SoundInstance&) {});
    EXPECT_NEAR(Peak(Channel(heard, 0)), 0.5 * std::sqrt(0.5) * kFullScale, 1e-3);
}

TEST_F(Sounds, PitchMovesBySemitonesWithinTheRateLimits) {
    LoadTone();
    struct Case {
        double semitones;
        double hz;
    };
    // One semitone is a factor of 2^(1/12): 1000 Hz becomes 1059.46. Twelve up would be 2000 Hz,
    // but the rate stops at 1.1 times the sound's own, so 1100 is heard; twelve down is exactly
    // half and is not cut.
    for (const Case& k : {Case{12, 1100}, Case{-12, 500}, Case{1, 1059.4630943592953}, Case{0, 1000}}) {
        SCOPED_TRACE(k.semitones);
        const std::vector<float> heard = PlayLooping(kSoundId, [&](SoundInstance& i) { i.AdjustPitch(k.semitones); });
        EXPECT_NEAR(ZeroCrossingHz(Channel(heard, 0), kRate), k.hz, 1.0);
        for (int tick = 0; tick < int(CoreAudioSoundManager::kRepeatGuardTicks); ++tick) Tick();
    }
}

TEST_F(Sounds, AnImaSoundAt22050HzPlaysAtItsTruePitchAndLength) {
    constexpr int kImaRate = 22050;
    constexpr int kFrames = 64 * 172;  // whole packets, so nothing pads its end
    const std::string path = folder.WriteSine("ima.caf", kTone, 0.5, kImaRate, kFrames, "adpcm_ima_qt");
    ASSERT_TRUE(sounds->LoadSound(kSoundId, Stem(path)));
    SoundInstance* instance = sounds->GetSoundInstance(kSoundId);
    ASSERT_NE(instance, nullptr);
    instance->Play(false, true);
    const std::vector<float> left = Channel(Tick(60), 0);
    // Finds the outermost non-zero frames; zero samples inside the tone do no harm, as just the
    // two ends are kept.
    size_t first = left.size();
    size_t last = 0;
    for (size_t i = 0; i < left.size(); ++i) {
        if (left[i] == 0.0f) continue;
        first = std::min(first, i);
        last = i;
    }
    // 11008 frames at 22050 Hz last as long as 11008 * 48000 / 22050 = 23963 frames at the output
    // rate. The slack of 3 covers zero or interpolated samples at the ends.
    EXPECT_NEAR(double(last - first + 1), kFrames * double(kRate) / kImaRate, 3.0);
    EXPECT_NEAR(ZeroCrossingHz(std::vector<float>(left.begin() + long(first), left.begin() + long(last)), kRate), kTone,
                1.0);
}

TEST_F(Sounds, ThirtyTwoPlayAtOnceAndTheThirtyThirdWaitsForOneToEnd) {
    const std::string path = folder.WriteSine("short.caf", 500, 0.5, kRate, kRate / 10, "pcm_s16le");
    constexpr int kChannels = CoreAudioSoundManager::kChannelCount;
    // One sound more than there are channels, each under its own id, so the repeat guard cannot be
    // the reason for a refusal.
    for (int id = 0; id <= kChannels; ++id) ASSERT_TRUE(sounds->LoadSound(id, Stem(path)));
    for (int id = 0; id < kChannels; ++id) {
        SoundInstance* instance = sounds->GetSoundInstance(id);
        ASSERT_NE(instance, nullptr) << id;
        instance->Play(false, true);
    }
    EXPECT_EQ(sounds->GetSoundInstance(kChannels), nullptr);
    Tick(5);
    EXPECT_EQ(sounds->GetSoundInstance(kChannels), nullptr);
    Tick(7);  // a tenth of a second has played out; the ended instances released themselves
    SoundInstance* waited = sounds->GetSoundInstance(kChannels);
    ASSERT_NE(waited, nullptr);
    waited->Release();
}

TEST_F(Sounds, TheSameSoundAgainWithinTenUpdatesOfAPlayingInstanceGetsNone) {
    LoadTone();
    SoundInstance* first = sounds->GetSoundInstance(kSoundId);
    ASSERT_NE(first, nullptr);
    first->Play(true, false);
    // The instance counts as playing from Play on, so even the request before the first tick is
    // refused; the guard ends after kRepeatGuardTicks ticks while `first` still loops.
    for (uint32_t update = 0; update < CoreAudioSoundManager::kRepeatGuardTicks; ++update) {
        EXPECT_EQ(sounds->GetSoundInstance(kSoundId), nullptr) << update;
        Tick();
    }
    SoundInstance* second = sounds->GetSoundInstance(kSoundId);
    EXPECT_NE(second, nullptr);
    first->Release();
    second->Release();
}

TEST_F(Sounds, LoadingByNameTwiceGivesTheSameIdWithoutReadingTheFileAgain) {
    const std::string path = folder.WriteSine("named.caf", 500, 0.5, kRate, 480, "pcm_s16le");
    const int id = sounds->LoadSound(Stem(path));
    EXPECT_EQ(id, SoundManager::kMaxSounds - 1);  // by name, from the top
    // With the file gone, the second load can succeed only from what the manager remembers under
    // the name.
    std::filesystem::remove(path);
    EXPECT_EQ(sounds->LoadSound(Stem(path)), id);
    EXPECT_EQ(sounds->GetNumSounds(), 1);
    EXPECT_EQ(sounds->GetFreeSoundId(), 0);
    EXPECT_FALSE(sounds->LoadSound(SoundManager::kMaxSounds, Stem(path)));
    EXPECT_FALSE(sounds->SetBaseVolume(SoundManager::kMaxSounds, 1.0));
}

TEST_F(Sounds, ARateMatchedSoundOfNFramesFillsExactlyNFramesAndGivesItsChannelBack) {
    constexpr int kFrames = 1000;
    // A constant signal has no zero samples of its own, so counting the non-zero frames gives the
    // exact length; a sine would lose its crossings.
    const std::string path = folder.Write("flat.caf", "0.5", kRate, kFrames, "pcm_s16le");
    ASSERT_TRUE(sounds->LoadSound(kSoundId, Stem(path)));
    sounds->GetSoundInstance(kSoundId)->Play(false, true);
    const std::vector<float> left = Channel(Tick(8), 0);
    EXPECT_EQ(std::count_if(left.begin(), left.end(), [](float s) { return s != 0.0f; }), kFrames);
    EXPECT_NEAR(Peak(left), 0.5 * std::sqrt(0.5), 1e-4);
    // Its channel is free again: all 32 can be had.
    for (int id = 0; id < CoreAudioSoundManager::kChannelCount; ++id)
        ASSERT_TRUE(sounds->LoadSound(100 + id, Stem(path)));
    for (int id = 0; id < CoreAudioSoundManager::kChannelCount; ++id) {
        SoundInstance* instance = sounds->GetSoundInstance(100 + id);
        ASSERT_NE(instance, nullptr) << id;
        instance->Release();
    }
}

// ---- Life cycle ---------------------------------------------------------------------------------------------------

TEST_F(Sounds, DeactivationEmptiesEveryChannelAndReactivationStartsAFreshMixer) {
    LoadTone();
    SoundInstance* held = sounds->GetSoundInstance(kSoundId);
    held->Play(true, false);
    Tick(2);
    EXPECT_TRUE(held->IsPlaying());
    mRun.mDriver->AppWillResignActive();
    EXPECT_FALSE(sounds->IsInitialized());
    EXPECT_FALSE(held->IsPlaying());  // detached; its caller still holds it
    // No instance is handed out between deactivation and reactivation, so a caller has to expect
    // null then.
    EXPECT_EQ(sounds->GetSoundInstance(kSoundId), nullptr);
    mRun.mDriver->AppDidBecomeActive();
    EXPECT_TRUE(sounds->IsInitialized());
    // The looping sound does not come back by itself; its caller would have to start it again.
    EXPECT_EQ(Peak(Tick(2)), 0.0);
    held->Release();  // deletes the detached instance
    // Every channel is free, the held one's too.
    const std::string tone = Stem(folder.File("tone.caf"));
    for (int id = 0; id < CoreAudioSoundManager::kChannelCount; ++id) {
        ASSERT_TRUE(sounds->LoadSound(200 + id, tone));
        SoundInstance* instance = sounds->GetSoundInstance(200 + id);
        ASSERT_NE(instance, nullptr) << id;
        instance->Release();
    }
}

TEST_F(Sounds, StopAllSoundsAndReleaseSoundSilenceWhatPlays) {
    LoadTone();
    SoundInstance* looping = sounds->GetSoundInstance(kSoundId);
    // Looping with self-release: once StopAllSounds has ended it, the instance gives itself back,
    // so it is not touched again below.
    looping->Play(true, true);
    Tick(2);
    sounds->StopAllSounds();
    Tick();  // the stop is applied after this render
    EXPECT_EQ(Peak(Tick()), 0.0);

    for (int tick = 0; tick < int(CoreAudioSoundManager::kRepeatGuardTicks); ++tick) Tick();
    SoundInstance* playing = sounds->GetSoundInstance(kSoundId);
    playing->Play(true, false);
    Tick(2);
    sounds->ReleaseSound(kSoundId);
    // ReleaseSound takes effect at once, with no tick in between, unlike the stop above. The
    // instance was started without self-release and still has to be released by its holder.
    EXPECT_FALSE(playing->IsPlaying());
    EXPECT_EQ(Peak(Tick()), 0.0);
    EXPECT_EQ(sounds->GetNumSounds(), 0);
    playing->Release();
}

TEST_F(Sounds, PlaySampleThroughTheApplicationPlaysOnceAndReleasesItself) {
    const std::string path = folder.Write("flat.caf", "0.25", kRate, 4800, "pcm_s16le");
    ASSERT_TRUE(sounds->LoadSound(kSoundId, Stem(path)));
    mRun.mApp->PlaySample(kSoundId, 5000);
    const std::vector<float> heard = Tick(20);
    // Right only: the left side is cos(90°) of it, far below anything heard.
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(), [](float s) { return s > 1e-6f; }), 4800);
    EXPECT_NEAR(Peak(Channel(heard, 1)), 0.25, 1e-4);
    // It gave its channel back and the sound plays again.
    SoundInstance* again = sounds->GetSoundInstance(kSoundId);
    ASSERT_NE(again, nullptr);
    again->Release();
}

// ---- Bad files ----------------------------------------------------------------------------------------------------

TEST_F(Sounds, BadFilesAreRefusedWithOneLineNamingThemWhileOtherSoundsPlayOn) {
    LoadTone();
    SoundInstance* playing = sounds->GetSoundInstance(kSoundId);
    playing->Play(true, false);
    Tick(2);
    const std::vector<uint8_t> good =
        host::testing::ReadBytes(folder.WriteSine("good.caf", 440, 0.5, 22050, 4000, "pcm_s16le"));
    std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
    std::vector<uint8_t> pastTheEnd = good;
    // A chunk starts with its 4-byte type, then a 64-bit big-endian size; the size written here
    // reaches past the end of the file.
    host::testing::PutBigEndian(pastTheEnd, host::testing::FindChunk(pastTheEnd, "data") + 4, good.size() * 2, 8);
    std::vector<uint8_t> noChannels = good;
    // 12 bytes of chunk header, then 24 into the description to the 32-bit count of channels per
    // frame.
    host::testing::PutBigEndian(noChannels, host::testing::FindChunk(noChannels, "desc") + 12 + 24, 0, 4);
    std::vector<uint8_t> random(4000);
    std::mt19937 generator(11);
    for (uint8_t& byte : random) byte = uint8_t(generator());
    const std::vector<std::pair<std::string, std::string>> files = {
        {"truncated", folder.WriteBytes("truncated.caf", truncated)},
        {"past the end", folder.WriteBytes("pastend.caf", pastTheEnd)},
        {"no channels", folder.WriteBytes("nochannels.caf", noChannels)},
        {"packets of differing sizes", folder.WriteSine("variable.caf", 440, 0.5, 44100, 20000, "alac")},
        {"random bytes", folder.WriteBytes("random.caf", random)},
    };
    for (const auto& [what, path] : files) {
        SCOPED_TRACE(what);
        const std::string name = std::filesystem::path(path).filename().string();
        mLog.clear();
        EXPECT_FALSE(sounds->LoadSound(10, Stem(path)));
        EXPECT_EQ(sounds->LoadSound(Stem(path)), -1);
        EXPECT_EQ(LinesNaming(name), 2);  // one for each attempt
        // Packets of differing sizes are refused for effects alone; music plays such files, so
        // this case has no failing music load to look for.
        if (what != "packets of differing sizes") {
            mLog.clear();
            EXPECT_FALSE(music->LoadMusic(1, path));
            EXPECT_EQ(LinesNaming(name), 1);
        }
    }
    // The tone has looped through ten refused loads of effects and four of music and must still be
    // at its full level.
    EXPECT_NEAR(Peak(Channel(Tick(5), 0)), std::sqrt(0.5) * kFullScale, 1e-3);
    playing->Release();
}

}  // namespace
}  // namespace Kavo::testing
