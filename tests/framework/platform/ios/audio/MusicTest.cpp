// Music on the headless output: tune switches with their fades, gapless loops with the packet table's trims, and
// reactivation.

#include <atomic>
#include <functional>
#include <thread>

#include "host/audio/AudioFileReader.h"
#include "tests/framework/platform/ios/audio/AudioRun.h"

namespace Kavo::testing {
namespace {

using host::testing::ZeroCrossingHz;

constexpr int kRate = 48000;
// The product comes first, so this is 432000 / 2 = 216000 frames; 9 / 2 on its own would truncate
// to 4. It is also 3375 whole IMA4 packets of 64 frames, so the tones end on a packet boundary.
constexpr int kTuneFrames = kRate * 9 / 2;  // 4.5 s: longer than the three primed buffers
constexpr double kAmplitude = 0.5;
constexpr double kUserVolume = 0.8;
constexpr int kTuneA = 1;
constexpr int kTuneB = 2;
// A frame index that survives 16 bits: no two frames of a wrap's neighbourhood share a value.
constexpr const char* kIndexExpression = "(mod(n,30011)-15000)/32768";

class Music : public AudioRun {
protected:
    // The tones lie far enough apart for the 40 Hz windows of the switch test not to meet: 400 to
    // 480 Hz against 620 to 700 Hz. A failed ASSERT returns from this helper alone, so the calling
    // test still runs on.
    void LoadTones() {
        ASSERT_TRUE(
            music->LoadMusic(kTuneA, folder.WriteSine("a.caf", 440, kAmplitude, kRate, kTuneFrames, "adpcm_ima_qt")));
        ASSERT_TRUE(
            music->LoadMusic(kTuneB, folder.WriteSine("b.caf", 660, kAmplitude, kRate, kTuneFrames, "adpcm_ima_qt")));
        mRun.mApp->SetMusicVolume(kUserVolume);
    }
    /// The decoded frames of a file, as floats.
    static std::vector<float> Decoded(const std::string& path) {
        std::string error;
        auto reader = host::AudioFileReader::OpenPath(path, &error);
        std::vector<int16_t> pcm;
        // An ASSERT needs a void function, so a failure is recorded and the function goes on; when
        // the file does not open, the result is an empty vector.
        EXPECT_TRUE(reader != nullptr && reader->DecodePcm16(&pcm, &error)) << error;
        std::vector<float> out;
        // Dividing a 16-bit value by a power of two is exact in a float, which lets Mismatches
        // compare with != and no tolerance.
        for (int16_t s : pcm) out.push_back(float(s) / 32768.0f);
        return out;
    }
    /// Ticks until `expected` has come out whole from the tick after now, skipping the fade-in's first `skip`
    /// ticks; the number of frames that differ.
    int Mismatches(const std::vector<float>& expected, int skip) {
        // The comparison is exact, so the caller must have set the music volume to 1.0. Skipped
        // frames still advance `at`, which keeps output and expectation aligned after the fade-in;
        // frames of the last tick beyond `expected` are ignored.
        int wrong = 0;
        size_t at = 0;
        while (at < expected.size()) {
            const std::vector<float> left = Channel(Tick(), 0);
            for (size_t i = 0; i < left.size() && at < expected.size(); ++i, ++at) {
                if (at >= size_t(skip) * host::HeadlessAudioDevice::kTickFrames && left[i] != expected[at]) ++wrong;
            }
        }
        return wrong;
    }
};

struct TickLevel {
    double peak;
    double hz;
};

TickLevel Measure(const std::vector<float>& tick) {
    const std::vector<float> left = Channel(tick, 0);
    return {Peak(left), ZeroCrossingHz(left, kRate)};
}

TEST_F(Music, ASwitchFadesTheOldTuneOutThenTheNewOneInAndNeverSoundsBoth) {
    LoadTones();
    music->PlayMusic(kTuneA, 0, false, 0);
    Tick(20);
    EXPECT_NEAR(Measure(Tick()).peak, kUserVolume * kAmplitude, 0.02);

    music->PlayMusic(kTuneB, 0, false, 0);
    std::vector<TickLevel> levels;
    for (int update = 1; update <= 80; ++update) levels.push_back(Measure(Tick()));
    const double full = kUserVolume * kAmplitude;
    int lastA = 0;
    int firstB = 0;
    for (int k = 1; k <= 80; ++k) {
        SCOPED_TRACE(k);
        const TickLevel& level = levels[size_t(k - 1)];
        if (level.peak < 0.01) continue;
        const bool isA = std::fabs(level.hz - 440) < 40;
        const bool isB = std::fabs(level.hz - 660) < 40;
        EXPECT_TRUE(isA != isB) << level.hz;  // one pure tone a tick
        if (isA) {
            lastA = k;
            // The fade-out loses a fiftieth of the level per update, and the bounds allow one
            // update either way. At k = 25 the peak must lie between 0.4 * 24/50 - 0.02 = 0.172
            // and 0.4 * 26/50 + 0.02 = 0.228.
            EXPECT_LE(level.peak, full * (1 - (k - 1) / 50.0) + 0.02);
            EXPECT_GE(level.peak, full * (1 - (k + 1) / 50.0) - 0.02);
        } else if (firstB == 0) {
            firstB = k;
        }
    }
    EXPECT_GE(lastA, 48);
    EXPECT_LT(lastA, 50);
    EXPECT_GT(firstB, lastA + 1);  // a silent update between
    for (int k = 50; k < firstB; ++k) EXPECT_EQ(levels[size_t(k - 1)].peak, 0.0) << k;
    // The new tune rises by a tenth of the level per update: 0.04 at firstB, which is above the
    // 0.01 threshold and so is not passed over, up to 0.4 nine updates later.
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(levels[size_t(firstB - 1 + i)].peak, full * (i + 1) / 10.0, 0.025);
    }
    EXPECT_NEAR(levels.back().peak, full, 0.02);

    // B again changes nothing; B's immediate fade-out silences it from the next update.
    music->PlayMusic(kTuneB, 0, false, 0);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(Measure(Tick()).peak, full, 0.02);
    // The master volume is the effects' alone.
    sounds->SetMasterVolume(0.5);
    EXPECT_NEAR(Measure(Tick()).peak, full, 0.02);
    music->FadeOut(kTuneB, true, 0);
    EXPECT_FALSE(music->IsPlaying(kTuneB));
    EXPECT_EQ(Peak(Tick(20)), 0.0);
}

TEST_F(Music, ALoopingLinearPcmTuneWrapsSampleExactWithoutAGap) {
    const std::string path = folder.Write("index.caf", kIndexExpression, kRate, kTuneFrames, "pcm_s16le");
    ASSERT_TRUE(music->LoadMusic(kTuneA, path));
    mRun.mApp->SetMusicVolume(1.0);
    const std::vector<float> tune = Decoded(path);
    ASSERT_EQ(tune.size(), size_t(kTuneFrames));
    std::vector<float> threePasses;
    for (int pass = 0; pass < 3; ++pass) threePasses.insert(threePasses.end(), tune.begin(), tune.end());
    // The start of a fourth pass puts the third wrap under test too; in total 3 * 216000 + 4800 =
    // 652800 frames are played through, less the skipped fade-in.
    threePasses.insert(threePasses.end(), tune.begin(), tune.begin() + 4800);
    music->PlayMusic(kTuneA, 0, false, 0);
    EXPECT_EQ(Mismatches(threePasses, 12), 0);
}

TEST_F(Music, TheAlacPacketTableCutsPrimingAndRemainderAtEveryWrap) {
    constexpr uint32_t kPriming = 2112;
    constexpr uint32_t kRemainder = 1000;
    const std::string written = folder.Write("alac.caf", kIndexExpression, kRate, kTuneFrames, "alac");
    std::vector<uint8_t> bytes = host::testing::ReadBytes(written);
    const size_t pakt = host::testing::FindChunk(bytes, "pakt");
    ASSERT_NE(pakt, std::string::npos);
    // `pakt` is where the chunk's type stands; the chunk header takes 12 bytes, then come two
    // 64-bit counts, so the priming frames are at byte 16 of the chunk's data and the remainder at
    // 20, both big-endian 32-bit numbers. The audio data stays as it was written.
    host::testing::PutBigEndian(bytes, pakt + 12 + 16, kPriming, 4);
    host::testing::PutBigEndian(bytes, pakt + 12 + 20, kRemainder, 4);
    const std::string path = folder.WriteBytes("trimmed.caf", bytes);
    ASSERT_TRUE(music->LoadMusic(kTuneA, path));
    mRun.mApp->SetMusicVolume(1.0);
    const std::vector<float> decoded = Decoded(path);
    ASSERT_GT(decoded.size(), size_t(kPriming + kRemainder));
    const auto end = decoded.end() - kRemainder;
    // The first pass starts from the primed buffers, untrimmed; every later one is cut at both ends.
    std::vector<float> expected(decoded.begin(), end);
    // Each later pass is 2112 + 1000 = 3112 frames shorter than the decoded file, so a trim left
    // out at one wrap would shift the frames after it and show up as mismatches.
    for (int pass = 0; pass < 2; ++pass) expected.insert(expected.end(), decoded.begin() + kPriming, end);
    music->PlayMusic(kTuneA, 0, false, 0);
    EXPECT_EQ(Mismatches(expected, 12), 0);
}

TEST(MusicBuffers, HoldHalfASecondWithinTheirBounds) {
    struct Case {
        double rate;
        uint32_t framesPerPacket;
        uint32_t bound;
        uint32_t bytes;
    };
    constexpr uint32_t kMax = CoreAudioMusicInterface::kMaxBufferBytes;
    constexpr uint32_t kMin = CoreAudioMusicInterface::kMinBufferBytes;
    // The expected size is half a second of packets times the bound: 24000 * 4 = 96000 for the
    // first case, and 22050 / 4096 * 8000 = 43066.4, truncated, for ALAC, so packets count in
    // fractions. The IMA4 case gives 375 * 34 = 12750 and is raised to the minimum. With zero
    // frames per packet no duration can be worked out, and the larger of kMax and the bound is
    // expected.
    for (const Case& c : {
             Case{48000, 1, 4, 96000},         // 16-bit stereo
             Case{44100, 4096, 8000, 43066},   // ALAC
             Case{48000, 64, 34, kMin},        // IMA4: too small
             Case{192000, 1, 32, kMax},        // too large, the bound smaller
             Case{384000, 1, 1u << 20, kMax},  // beyond 32 bits
             Case{2, 1, 1u << 20, 1u << 20},   // the bound itself, not cut below it
             Case{44100, 0, 1000, kMax},       // no frames per packet
             Case{44100, 0, 400000, 400000},   // no frames per packet, a bound above the largest
         }) {
        SCOPED_TRACE(c.bound);
        host::StreamDescription format;
        format.sampleRate = c.rate;
        format.framesPerPacket = c.framesPerPacket;
        EXPECT_EQ(CoreAudioMusicInterface::BufferBytesFor(format, c.bound), c.bytes);
    }
}

// ---- Activity -----------------------------------------------------------------------------------------------------

TEST_F(Music, ReactivationRestartsThePausedTuneFromItsStartStillPaused) {
    const std::string path = folder.Write("index.caf", kIndexExpression, kRate, kTuneFrames, "pcm_s16le");
    ASSERT_TRUE(music->LoadMusic(kTuneA, path));
    mRun.mApp->SetMusicVolume(1.0);
    music->PlayMusic(kTuneA, 0, false, 0);
    // The tune has to be well away from its first frame before the pause, or a resume in place
    // would look like a restart.
    Tick(100);
    music->PauseMusic(kTuneA);
    EXPECT_EQ(Peak(Tick(3)), 0.0);
    music->SetActive(false);
    music->SetActive(true);
    EXPECT_TRUE(music->IsPlaying(kTuneA));
    EXPECT_TRUE(music->IsPaused());
    EXPECT_EQ(Peak(Tick(5)), 0.0);
    music->ResumeMusic(kTuneA);
    const std::vector<float> tune = Decoded(path);
    EXPECT_EQ(Mismatches(std::vector<float>(tune.begin(), tune.begin() + kRate), 12), 0);
}

TEST_F(Music, ReactivationAfterACompletedSwitchRestoresTheNewTune) {
    LoadTones();
    music->PlayMusic(kTuneA, 0, false, 0);
    Tick(20);
    music->PlayMusic(kTuneB, 0, false, 0);
    Tick(80);
    mRun.mDriver->AppWillResignActive();
    mRun.mDriver->AppDidBecomeActive();
    EXPECT_TRUE(music->IsPlaying(kTuneB));
    Tick(15);
    EXPECT_NEAR(Measure(Tick()).hz, 660, 40);
}

TEST_F(Music, ASwitchCutOffByDeactivationEndsInTheNewTuneWhichTheGamesStopSilencesForGood) {
    LoadTones();
    music->PlayMusic(kTuneA, 0, false, 0);
    Tick(20);
    music->PlayMusic(kTuneB, 0, false, 0);
    // Twenty-five updates are half of A's fade-out, so B is still waiting when the application
    // goes inactive.
    Tick(25);
    mRun.mDriver->AppWillResignActive();
    mRun.mDriver->AppDidBecomeActive();
    EXPECT_TRUE(music->IsPlaying(kTuneB));
    Tick(15);
    EXPECT_NEAR(Measure(Tick()).hz, 660, 40);
    music->FadeOut(kTuneB, true, 0);
    EXPECT_EQ(Peak(Tick(150)), 0.0);
    EXPECT_FALSE(music->IsPlaying(kTuneA));
    EXPECT_FALSE(music->IsPlaying(kTuneB));
}

TEST_F(Music, StoppingMidSwitchCallsOffTheWaitingTune) {
    LoadTones();
    struct Case {
        const char* what;
        std::function<void(MusicInterface&)> stop;
    };
    const Case cases[] = {
        {"the game's stop of the tune it asked for", [](MusicInterface& m) { m.FadeOut(kTuneB, true, 0); }},
        {"stop of the waiting tune", [](MusicInterface& m) { m.StopMusic(kTuneB); }},
        {"stop of all", [](MusicInterface& m) { m.StopAllMusic(); }},
        {"fade-out of all", [](MusicInterface& m) { m.FadeOutAll(true, 30); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        music->PlayMusic(kTuneA, 0, false, 0);
        Tick(20);
        music->PlayMusic(kTuneB, 0, false, 0);
        // A is ten updates into its fade-out here and B has not sounded, so the stop meets a
        // switch in progress.
        Tick(10);
        c.stop(*music);
        Tick(60);
        EXPECT_EQ(Peak(Tick(100)), 0.0);
        EXPECT_FALSE(music->IsPlaying(kTuneA));
        EXPECT_FALSE(music->IsPlaying(kTuneB));
        // Nothing is asked for any more, so nothing comes back with the next activation.
        music->SetActive(false);
        music->SetActive(true);
        EXPECT_EQ(Peak(Tick(20)), 0.0);
    }
}

TEST_F(Music, TunesLoadOnASecondThreadWhileTheTitleTunePlaysAndSwitches) {
    constexpr int kTitleTune = 7;
    ASSERT_TRUE(
        music->LoadMusic(kTitleTune, folder.WriteSine("title.caf", 440, 0.5, kRate, kTuneFrames, "adpcm_ima_qt")));
    std::vector<std::string> paths;
    for (int id = 1; id <= 6; ++id)
        paths.push_back(folder.WriteSine("t" + std::to_string(id) + ".caf", 300 + 50 * id, 0.5, kRate, kTuneFrames,
                                         "adpcm_ima_qt"));
    music->PlayMusic(kTitleTune, 0, false, 0);
    std::atomic<int> loaded{0};
    std::thread loader([&] {
        for (int round = 0; round < 3; ++round) {
            for (int id = 1; id <= 6; ++id) {
                // EXPECT, not ASSERT: a failed ASSERT would return from the lambda before `loaded`
                // reached 18, and the loop below would not end.
                EXPECT_TRUE(music->LoadMusic(id, paths[size_t(id - 1)]));
                loaded.fetch_add(1);
            }
        }
    });
    // Runs at least 300 steps, and longer if the 3 * 6 = 18 loads take more time.
    for (int step = 0; loaded.load() < 18 || step < 300; ++step) {
        // Requests alternate between the title tune and the others: step 0 title, 40 tune 1, 80
        // title, 120 tune 2. A switch takes over 50 updates, so a request every 40 can land in the
        // middle of the one before.
        if (step % 40 == 0) music->PlayMusic(step % 80 == 0 ? kTitleTune : 1 + (step / 80) % 6, 0, false, 0);
        Tick();
    }
    loader.join();
    music->PlayMusic(kTitleTune, 0, false, 0);
    Tick(100);
    // The id has to be checked as well as the pitch, as tune 3 at 450 Hz also lies within 40 Hz of
    // 440.
    EXPECT_TRUE(music->IsPlaying(kTitleTune));
    EXPECT_NEAR(Measure(Tick()).hz, 440, 40);
}

}  // namespace
}  // namespace Kavo::testing
