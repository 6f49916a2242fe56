/*
 * Checks how the application passes volumes, mutes and sound samples on to its music interface and
 * sound manager. Recording versions of both are installed, which note each volume they receive,
 * and each sample logs its own calls. The application keeps the chosen volumes itself and sends
 * the music zero while muted, so the tests compare the stored value with the last one sent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/MusicInterface.h"
#include "framework/app/SoundManager.h"
#include "tests/framework/app/support/AppTestEnvironment.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

// Keeps every volume received, so repeated sends of the same value can be counted.
class RecordingMusic : public MusicInterface {
public:
    void SetVolume(double volume) override { mVolumes.push_back(volume); }
    std::vector<double> mVolumes;
};

// One playable sample. It writes to the manager's log rather than its own, because it is gone once
// Play returns.
class RecordingSound : public SoundInstance {
public:
    RecordingSound(std::vector<std::string>* log, int id) : mLog(log), mId(id) {}
    void SetPan(int pan) override { mLog->push_back("pan " + std::to_string(pan)); }
    bool Play(bool looping, bool autoRelease) override {
        mLog->push_back("play " + std::to_string(mId) + (looping ? " looping" : " once") +
                        (autoRelease ? " released" : ""));
        // Must come after the log entry, which reads mId and mLog; from here on no member may be
        // used, and the instance must have been made with new.
        delete this;  // as a released instance does once it has played
        return true;
    }
    std::vector<std::string>* mLog;
    int mId;
};

class RecordingSoundManager : public SoundManager {
public:
    // Gives a new instance per call, since each one deletes itself after playing, and null for any
    // other id.
    SoundInstance* GetSoundInstance(int soundId) override {
        return soundId == kKnownSound ? new RecordingSound(&mLog, soundId) : nullptr;
    }
    void SetVolume(double volume) override { mVolumes.push_back(volume); }
    double GetMasterVolume() override { return mMaster; }
    void SetMasterVolume(double volume) override { mMaster = volume; }
    void Update() override {}

    static constexpr int kKnownSound = 4;
    std::vector<std::string> mLog;
    std::vector<double> mVolumes;
    // Differs from the application's effects volume of 0.85, so a test can tell which of the two
    // was returned.
    double mMaster = 0.25;
};

class VolumeTest : public ::testing::Test {
protected:
    // The pointers are declared after the application, so they are installed in the body, when all
    // members are initialised.
    VolumeTest() {
        app.mMusicInterface = music;
        app.mSoundManager = sounds;
    }
    TestApp app;
    RecordingMusic* music = new RecordingMusic();  // owned by the application
    RecordingSoundManager* sounds = new RecordingSoundManager();
};

TEST_F(VolumeTest, CountedMutesSilenceTheMusicUntilTheLastUnmute) {
    app.Mute(false);
    app.Mute(false);
    app.Unmute(false);
    EXPECT_TRUE(app.IsMuted());
    // Two mutes and one unmute leave a count of 1, so all three calls send silence.
    EXPECT_EQ(music->mVolumes, (std::vector<double>{0.0, 0.0, 0.0}));
    // A volume set while muted is remembered but not heard: the getter gives 0.5 and the music
    // still receives 0.0.
    app.SetMusicVolume(0.5);
    EXPECT_DOUBLE_EQ(app.GetMusicVolume(), 0.5);
    EXPECT_DOUBLE_EQ(music->mVolumes.back(), 0.0);
    // The count drops to 0, and the volume stored during the mute is sent at last.
    app.Unmute(false);
    EXPECT_FALSE(app.IsMuted());
    EXPECT_DOUBLE_EQ(music->mVolumes.back(), 0.5);
    // Effects keep their stored volume throughout.
    for (double volume : sounds->mVolumes) EXPECT_DOUBLE_EQ(volume, 0.85);
}

TEST_F(VolumeTest, UnmutingWhenNotMutedChangesNoCountButReappliesBothVolumes) {
    // The argument true marks the mute as automatic and counts it in mAutoMuteCount as well.
    app.Mute(true);
    app.Unmute(true);
    EXPECT_EQ(app.mAutoMuteCount, 0);
    // Taken before the surplus call, so that exactly one more send to each side can be shown.
    const size_t musicCalls = music->mVolumes.size();
    const size_t soundCalls = sounds->mVolumes.size();
    // Both counts are already 0 and must not become -1, or the next mute would have no effect.
    app.Unmute(true);
    EXPECT_EQ(app.mMuteCount, 0);
    EXPECT_EQ(app.mAutoMuteCount, 0);
    EXPECT_EQ(music->mVolumes.size(), musicCalls + 1);
    EXPECT_EQ(sounds->mVolumes.size(), soundCalls + 1);
}

TEST_F(VolumeTest, TheMasterVolumeIsTheSoundManagersAndIsStoredAsTheEffectsVolume) {
    EXPECT_DOUBLE_EQ(app.GetMasterVolume(), 0.25);
    // Goes to the sound manager and into the stored effects volume, so both getters then give 0.6.
    app.SetMasterVolume(0.6);
    EXPECT_DOUBLE_EQ(app.GetSfxVolume(), 0.6);
    EXPECT_DOUBLE_EQ(app.GetMasterVolume(), 0.6);
    app.SetSfxVolume(0.3);
    EXPECT_DOUBLE_EQ(sounds->mVolumes.back(), 0.3);
    EXPECT_DOUBLE_EQ(app.GetSfxVolume(), 0.3);
}

TEST_F(VolumeTest, SamplesPlayOnceAndReleaseThemselvesAndUnknownOnesDoNothing) {
    app.PlaySample(RecordingSoundManager::kKnownSound);
    // The pan has to be set before Play, because the instance no longer exists afterwards.
    app.PlaySample(RecordingSoundManager::kKnownSound, -20);
    // The manager returns null for this id, and the log must show no trace of the call.
    app.PlaySample(99);
    EXPECT_EQ(sounds->mLog, (std::vector<std::string>{"play 4 once released", "pan -20", "play 4 once released"}));
}

TEST(Music, WithoutAudioOrWithSoundOffThePlainInterfaceDoesNothingAndAnswersNo) {
    TestApp app;
    app.mSoundOff = true;
    // The caller owns the result, so the test deletes it here and again after the second call.
    MusicInterface* music = app.CreateMusicInterface();
    EXPECT_FALSE(music->LoadMusic(1, "day.caf"));
    EXPECT_FALSE(music->IsPlaying(1));
    // Queries on the plain interface answer -1, which cannot be mistaken for a real order, row or
    // volume of zero.
    EXPECT_EQ(music->GetMusicOrder(1), -1);
    EXPECT_EQ(music->GetMusicRow(1), -1);
    EXPECT_EQ(music->GetMusicSpeed(1), -1);
    EXPECT_EQ(music->GetChannelVolume(1, 0), -1);
    delete music;
    app.mSoundOff = false;
    music = app.CreateMusicInterface();  // no audio driver
    EXPECT_NE(music, nullptr);
    delete music;
    app.mSoundManager = nullptr;
    app.PlaySample(1);  // nothing to play it with
    // Without a sound manager there is nothing to ask, so the answer is zero rather than the
    // stored effects volume.
    EXPECT_DOUBLE_EQ(app.GetMasterVolume(), 0.0);
}

}  // namespace
}  // namespace Kavo::Testing
