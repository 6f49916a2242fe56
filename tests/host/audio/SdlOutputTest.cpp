// The window's sound output on SDL's dummy driver: it opens, and its callbacks drive the sources. On ALSA it says
// in one line of its own why it has no sound.

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "host/audio/MusicQueue.h"
#include "host/audio/SdlAudioDevice.h"

namespace host::testing {
namespace {

class CountingSource : public AudioSource {
public:
    void Render(float* stereo, uint32_t frames) override {
        // Runs on the device's thread while the test thread reads the count, hence the atomic.
        frames_.fetch_add(frames);
        for (uint32_t i = 0; i < frames * 2; ++i) stereo[i] += 2.0f;  // clipped to 1
    }
    std::atomic<uint64_t> frames_{0};
};

TEST(SdlOutput, CallbacksComeOnTheirOwnThreadOnceOpenedAndStopReachingADetachedSource) {
    // SDL reads the variable when its audio starts, so it must be set before the device opens.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudioDevice device;
    EXPECT_FALSE(device.IsDelivering());
    ASSERT_TRUE(device.Open());
    CountingSource source;
    ASSERT_TRUE(device.Attach(&source));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waits for a tenth of a second of sound at 48000 frames a second. The deadline turns a device
    // that never calls back into a failure instead of a hang.
    while (source.frames_.load() < 48000 / 10 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(source.frames_.load(), 48000u / 10);
    EXPECT_TRUE(device.IsDelivering());
    device.Detach(&source);
    // Read straight after Detach, so a Render still under way when Detach returned could show up
    // as a higher count below. The source is destroyed before the device, so no call may reach it
    // after this point.
    const uint64_t after = source.frames_.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(source.frames_.load(), after);
}

/// What the process writes to its standard error while `run` runs.
std::string StandardErrorOf(const std::function<void()>& run) {
    // Text buffered earlier goes to the real standard error first, and not into the file.
    std::fflush(stderr);
    char path[] = "/tmp/fenk-stderr-XXXXXX";
    const int file = mkstemp(path);
    const int saved = dup(STDERR_FILENO);
    // The swap is made on the descriptor, so what C libraries write is caught as well as what this
    // code writes.
    dup2(file, STDERR_FILENO);
    run();
    // Must come before the descriptor is put back, or buffered text would miss the file.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(file);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    unlink(path);
    return text.str();
}

TEST(SdlOutput, AlsaSaysNothingWhileSdlOpensButAfterwardsSpeaksAgain) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    SdlAudioDevice device;
    // The result of Open is not checked, since the machine may have no sound card; only the text
    // matters.
    const std::string opening = StandardErrorOf([&] { device.Open(); });
    EXPECT_EQ(opening.find("ALSA lib"), std::string::npos) << opening;
    // A later error of the library itself still reaches the terminal.
    const std::string later = StandardErrorOf([] {
        snd_pcm_t* pcm = nullptr;
        if (snd_pcm_open(&pcm, "fenk_no_such_device", SND_PCM_STREAM_PLAYBACK, 0) == 0) snd_pcm_close(pcm);
    });
    EXPECT_NE(later.find("ALSA lib"), std::string::npos) << later;
    unsetenv("SDL_AUDIODRIVER");
}

/// Hands every finished buffer back until `rounds` buffers have been decoded, then lets the queue play out.
struct QueueOwner {
    static constexpr int kRounds = 12;
    // Set where the owner is constructed, which is on the test's thread.
    std::thread::id testThread = std::this_thread::get_id();
    std::atomic<int> done{0};
    std::atomic<bool> doneOnTestThread{false};
    std::atomic<int> changes{0};
    // Starts as true so that the false expected at the end can only come from Changed.
    std::atomic<bool> lastRunning{true};

    static void Done(void* user, MusicQueue& queue, QueueBuffer* buffer) {
        auto& self = *static_cast<QueueOwner*>(user);
        if (std::this_thread::get_id() == self.testThread) self.doneOnTestThread.store(true);
        // fetch_add gives the old count, so + 1 is the number of this call. Calls 1 to 11 queue
        // their buffer again and call 12 stops the queue; the two buffers still queued then arrive
        // as calls 13 and 14, and ask for the stop again.
        if (self.done.fetch_add(1) + 1 < kRounds) {
            queue.Enqueue(buffer, 0, 0);
        } else {
            queue.Stop(false);
        }
    }
    static void Changed(void* user, MusicQueue& queue) {
        auto& self = *static_cast<QueueOwner*>(user);
        // Stored before the count goes up, so a test thread that sees the second change also sees
        // its state.
        self.lastRunning.store(queue.IsRunning());
        self.changes.fetch_add(1);
    }
};

TEST(SdlOutput, MusicStreamsOnItsOwnThreadAndReportsWhenItHasPlayedOut) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudioDevice device;
    StreamDescription pcm;
    pcm.sampleRate = AudioDevice::kSampleRate;
    pcm.formatId = uint32_t(AudioFormatId::LinearPcm);
    pcm.formatFlags = kLinearPcmIsLittleEndian;
    pcm.bytesPerPacket = 2;
    pcm.framesPerPacket = 1;
    pcm.channelsPerFrame = 1;
    pcm.bitsPerChannel = 16;
    // Declared before the queue and so destroyed after it: the callbacks hold a pointer to it.
    QueueOwner owner;
    auto queue = MusicQueue::Create(device, pcm, &QueueOwner::Done, &QueueOwner::Changed, &owner);
    ASSERT_NE(queue, nullptr);
    constexpr uint32_t kFrames = 2400;
    for (int i = 0; i < 3; ++i) {
        QueueBuffer* buffer = queue->AllocateBuffer(kFrames * 2, kFrames);
        for (uint32_t f = 0; f < kFrames; ++f) {
            buffer->audio[2 * f] = 0x00;
            // The low byte comes first: 0x2000 is 8192, and 8192 / 32768 is 0.25.
            buffer->audio[2 * f + 1] = 0x20;  // 0.25
            buffer->packets[f] = {f * 2, 2, 1};
        }
        buffer->audioBytes = kFrames * 2;
        buffer->packetCount = kFrames;
        queue->Enqueue(buffer, 0, 0);
    }
    queue->Start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (owner.changes.load() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(owner.changes.load(), 2);  // started, then played out
    EXPECT_FALSE(owner.lastRunning.load());
    EXPECT_FALSE(queue->IsRunning());
    // The same number from the other side: 3 buffers queued at first and 11 queued again make 14.
    EXPECT_EQ(owner.done.load(), QueueOwner::kRounds + 2);  // the two buffers still queued play out too
    EXPECT_FALSE(owner.doneOnTestThread.load());
}

}  // namespace
}  // namespace host::testing
