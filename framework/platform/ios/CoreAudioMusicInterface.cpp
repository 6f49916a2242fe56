/*
 * Plays one tune at a time through one shared audio queue, with volume fades. Loading checks a
 * file and, while active, fills a primed set of buffers with its opening packets; starting a tune
 * copies these into a second set that circulates through the queue. A play request starts at once
 * if nothing is playing; otherwise the new tune waits while Update fades the old one out and the
 * queue reports that it stopped. Queue callbacks and public calls share their state under mLock.
 * Deactivation disposes of the queue but remembers the requested tune, and activation starts it
 * again.
 */
#include "framework/platform/ios/CoreAudioMusicInterface.h"

#include <algorithm>
#include <cstring>

#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/iPhoneOSAudioDriver.h"
#include "host/audio/AudioFileReader.h"
#include "host/audio/MusicQueue.h"
#include "host/audio/PacketDecoder.h"
#include "host/core/Host.h"
#include "host/core/Log.h"

namespace Kavo {

namespace {

constexpr const char* kPrimingReadText = "AudioFileReadPackets( mAudioFile, false, &numBytes, "
                                         "buffer->mPacketDescriptions, mNumPrimedPackets, &nPackets, "
                                         "buffer->mAudioData )";
constexpr const char* kPlayingReadText = "AudioFileReadPackets( mAudioFile, false, &numBytes, "
                                         "buffer->mPacketDescriptions, mCurrentPacket, &nPackets, "
                                         "buffer->mAudioData )";

void LogRefusal(const std::string& fileName, const std::string& reason) {
    host::Log("Music file " + fileName + " not loaded: " + reason);
}

void LogReadFailure(const char* callText) {
    host::Log(std::string(callText) + " error -1 (read)");
}

/// Reads the next packets of the stream's file into the buffer; the number read.
uint32_t ReadInto(MusicStream& stream, uint64_t first, host::QueueBuffer& buffer) {
    // Both counts are stored whatever the outcome, so a read of nothing leaves packetCount at 0,
    // which StartStream takes as a buffer to skip.
    uint32_t bytes = 0;
    const uint32_t read = stream.file->ReadPackets(first, stream.packetsPerBuffer, buffer.audio.data(),
                                                   uint32_t(buffer.audio.size()), buffer.packets.data(), &bytes);
    buffer.audioBytes = bytes;
    buffer.packetCount = read;
    return read;
}

}  // namespace

MusicStream::MusicStream() = default;
MusicStream::~MusicStream() = default;

CoreAudioMusicInterface::CoreAudioMusicInterface() = default;

CoreAudioMusicInterface::~CoreAudioMusicInterface() {
    std::unique_ptr<host::MusicQueue> queue;
    {
        Lock hold(mLock);
        mActive = false;
        mCurrent = nullptr;
        mNext = nullptr;
        queue = std::move(mQueue);
    }
    // The queue's thread may be waiting for the lock to hand back a buffer; it finds the queue gone and returns.
    queue.reset();
    mTunes.clear();
}

uint32_t CoreAudioMusicInterface::BufferBytesFor(const host::StreamDescription& format, uint32_t packetSizeBound) {
    // Worked out in double: half a second of large packets at a high rate does not fit 32 bits.
    double size = 0;
    // For 44100 Hz, 1024 frames per packet, half a second and a bound of 1536 bytes this is 43.07
    // * 0.5 * 1536 = 33075 bytes, before the limits below. Without a fixed packet duration no time
    // can be worked out, so the largest size is taken, or one packet if that is larger.
    if (format.framesPerPacket != 0)
        size = format.sampleRate / format.framesPerPacket * kBufferSeconds * packetSizeBound;
    else
        size = std::max(kMaxBufferBytes, packetSizeBound);
    if (size > kMaxBufferBytes && packetSizeBound < size) return kMaxBufferBytes;
    if (size < kMinBufferBytes) return kMinBufferBytes;
    return uint32_t(size);  // at most the packet bound here
}

// ---- Loading ----------------------------------------------------------------------------------------------------

bool CoreAudioMusicInterface::OpenStream(MusicStream& stream, const std::string& fileName) {
    std::string error;
    stream.file = host::AudioFileReader::OpenPath(ResolveAudioPath(fileName), &error);
    if (stream.file == nullptr) {
        LogRefusal(fileName, error);
        return false;
    }
    const host::AudioFileReader& file = *stream.file;
    stream.format = file.Description();
    const uint32_t bound = file.PacketSizeBound();
    stream.packetCount = file.PacketCount();
    if (bound == 0 || stream.packetCount == 0) {
        LogRefusal(fileName, "no audio");
        return false;
    }
    stream.bufferBytes = BufferBytesFor(stream.format, bound);
    // Rounded down so that the packets fit even when each is as large as the bound: 33075 / 1536
    // gives 21. A bound of 0 was refused above, so the division is defined.
    stream.packetsPerBuffer = stream.bufferBytes / bound;
    stream.cookie = file.Cookie();
    // BufferDone later cuts these frames from the start and end of the tune when it refills
    // buffers.
    if (!stream.cookie.empty() && file.PacketTable() != nullptr) {
        stream.primingFrames = file.PacketTable()->primingFrames;
        stream.remainderFrames = file.PacketTable()->remainderFrames;
    }
    // The decoder is thrown away at once; creating it only proves that the format can be decoded,
    // so an unplayable file is refused at load time and not when it is started.
    if (host::PacketDecoder::Create(stream.format, stream.cookie, host::PacketDecoder::Output::FloatStereo,
                                    host::AudioDevice::kSampleRate, &error) == nullptr) {
        LogRefusal(fileName, error);
        return false;
    }
    return true;
}

bool CoreAudioMusicInterface::LoadMusic(int tuneId, const std::string& fileName) {
    auto stream = std::make_unique<MusicStream>();
    stream->tuneId = tuneId;
    // The file is opened and tested before the lock is taken, so a slow read does not hold up the
    // queue's callbacks. A failure here, or a format mismatch below, leaves an earlier tune with
    // this id in place.
    if (!OpenStream(*stream, fileName)) return false;
    Lock hold(mLock);
    // One queue plays every tune, so every tune must share the first one's format.
    if (mQueueFormat.IsSet() && !(stream->format == mQueueFormat)) {
        LogRefusal(fileName, "its format differs from the other tunes'");
        return false;
    }
    // The old stream may be the one playing; it goes the whole way before the new one takes the id.
    UnloadLocked(tuneId);
    // The map owns the stream through a pointer, so its address stays the same after the move.
    // mCurrent and mNext rely on this too.
    MusicStream* added = stream.get();
    mTunes[tuneId] = std::move(stream);
    // Set before CreateQueue, which does nothing without a format. Unloading does not clear it, so
    // the first tune's format also binds tunes loaded after all others are gone.
    if (!mQueueFormat.IsSet()) mQueueFormat = added->format;
    // CreateQueue primes every tune in the map, the new one included, so only an existing queue
    // needs the separate call. While inactive nothing is primed; SetActive does it later.
    if (mActive) {
        if (mQueue != nullptr)
            Prime(*added);
        else
            CreateQueue();
    }
    return true;
}

void CoreAudioMusicInterface::CreateQueue() {
    if (mQueue != nullptr || !mQueueFormat.IsSet()) return;
    host::Host* attached = GetHost();
    host::AudioDevice* device = attached != nullptr ? attached->GetAudioDevice() : nullptr;
    // Without a host or an audio device there is simply no queue: StartStream then returns early,
    // and a later LoadMusic while active tries again.
    if (device == nullptr) return;
    mQueue = host::MusicQueue::Create(*device, mQueueFormat, &CoreAudioMusicInterface::BufferDone,
                                      &CoreAudioMusicInterface::RunningChanged, this);
    if (mQueue == nullptr) return;
    for (auto& [id, stream] : mTunes) Prime(*stream);
}

// May be called repeatedly: each set is allocated only while its first pointer is null, and
// FreeBuffers restores that state. The primed set is read once and then left unchanged, so
// restarting a tune needs no file access for its opening.
void CoreAudioMusicInterface::Prime(MusicStream& stream) {
    if (mQueue == nullptr) return;
    if (stream.playBuffers[0] == nullptr) {
        for (host::QueueBuffer*& buffer : stream.playBuffers)
            buffer = mQueue->AllocateBuffer(stream.bufferBytes, stream.packetsPerBuffer);
    }
    if (stream.primedBuffers[0] != nullptr) return;
    stream.primedPackets = 0;
    for (host::QueueBuffer*& buffer : stream.primedBuffers) {
        buffer = mQueue->AllocateBuffer(stream.bufferBytes, stream.packetsPerBuffer);
        // Each buffer goes on where the last one ended: with 21 packets per buffer the second
        // starts at packet 21. A short file leaves the later buffers empty, which is not logged
        // because no packets remained.
        const uint32_t read = ReadInto(stream, stream.primedPackets, *buffer);
        if (read == 0 && stream.primedPackets < stream.packetCount) LogReadFailure(kPrimingReadText);
        stream.primedPackets += read;
    }
}

// Buffers go back through mQueue, so this must run before the queue is moved away; without a queue
// only the pointers are cleared.
void CoreAudioMusicInterface::FreeBuffers(MusicStream& stream) {
    for (auto* buffers : {&stream.playBuffers, &stream.primedBuffers}) {
        for (host::QueueBuffer*& buffer : *buffers) {
            if (buffer != nullptr && mQueue != nullptr) mQueue->FreeBuffer(buffer);
            buffer = nullptr;
        }
    }
}

void CoreAudioMusicInterface::UnloadLocked(int tuneId) {
    auto found = mTunes.find(tuneId);
    if (found == mTunes.end()) return;
    MusicStream* stream = found->second.get();
    if (stream == mCurrent) {
        // Its buffers are about to go, so the queue must let go of them now.
        mCurrent = nullptr;
        if (mQueue != nullptr) mQueue->Stop(true);
    }
    // Both raw pointers must be cleared before the erase below destroys the stream. The caller
    // holds mLock.
    if (stream == mNext) mNext = nullptr;
    FreeBuffers(*stream);
    mTunes.erase(found);
}

void CoreAudioMusicInterface::UnloadMusic(int tuneId) {
    Lock hold(mLock);
    UnloadLocked(tuneId);
}

void CoreAudioMusicInterface::UnloadAllMusic() {
    Lock hold(mLock);
    while (!mTunes.empty()) UnloadLocked(mTunes.begin()->first);
}

// ---- Playing ----------------------------------------------------------------------------------------------------

void CoreAudioMusicInterface::ApplyVolume() {
    if (mCurrent != nullptr && mQueue != nullptr) mQueue->SetVolume(mCurrentVolume);
}

// Starts from the tune's first packet; the caller holds mLock. Without a queue nothing changes, so
// the tune does not count as current.
void CoreAudioMusicInterface::StartStream(MusicStream* stream, float fadeInLength, bool loop) {
    if (mQueue == nullptr) return;
    mCurrentVolume = 0.0;
    mFadeTarget = mUserVolume;
    if (fadeInLength > 0) {
        // Fade lengths count calls of Update: a user volume of 0.8 over 40 updates gives a step of
        // 0.02.
        mFadeStep = (mFadeTarget - mCurrentVolume) / fadeInLength;
    } else {
        mCurrentVolume = mFadeTarget;
        mFadeStep = 0.0;
    }
    mCurrent = stream;
    Prime(*stream);
    stream->done.store(false);
    stream->looping = loop;
    if (!stream->cookie.empty()) mQueue->SetMagicCookie(stream->cookie);
    for (int i = 0; i < MusicStream::kBufferCount; ++i) {
        const host::QueueBuffer& primed = *stream->primedBuffers[size_t(i)];
        host::QueueBuffer& play = *stream->playBuffers[size_t(i)];
        if (primed.packetCount == 0 || primed.audioBytes > play.audio.size() ||
            primed.packetCount > play.packets.size())
            continue;
        // Copied rather than queued directly, because BufferDone overwrites the play buffers with
        // later packets while the primed ones must keep the opening.
        std::memcpy(play.audio.data(), primed.audio.data(), primed.audioBytes);
        std::copy_n(primed.packets.begin(), primed.packetCount, play.packets.begin());
        play.audioBytes = primed.audioBytes;
        play.packetCount = primed.packetCount;
        mQueue->Enqueue(&play, 0, 0);
    }
    // The primed packets are already queued, so the first refill in BufferDone must read the ones
    // after them.
    stream->currentPacket.store(stream->primedPackets);
    mPaused = false;
    // Set before Start so that a fade-in begins silent and not at the previous tune's volume.
    mQueue->SetVolume(mCurrentVolume);
    mQueue->Start();
}

void CoreAudioMusicInterface::BufferDone(void* user, host::MusicQueue& queue, host::QueueBuffer* buffer) {
    auto& self = *static_cast<CoreAudioMusicInterface*>(user);
    Lock hold(self.mLock);
    MusicStream* stream = self.mCurrent;
    // A callback may have waited for the lock while the queue was replaced or the tune stopped.
    // Once done is set, the buffers still coming back are not refilled.
    if (&queue != self.mQueue.get() || stream == nullptr || stream->done.load()) return;
    const auto& mine = stream->playBuffers;
    // A buffer of the tune played before may still come back after a switch; filling it with this
    // tune's packets would mix the two.
    if (std::find(mine.begin(), mine.end(), buffer) == mine.end()) return;
    const uint64_t first = stream->currentPacket.load();
    const uint32_t read = ReadInto(*stream, first, *buffer);
    if (read == 0) {
        if (first < stream->packetCount) LogReadFailure(kPlayingReadText);
        return;
    }
    // StartStream queues the opening itself and moves currentPacket past it, so once a tune has
    // primed packets, packet 0 comes up here when a loop has wrapped round.
    const uint32_t trimStart = first == 0 ? stream->primingFrames : 0;
    uint32_t trimEnd = 0;
    uint64_t next = first + read;
    bool ended = false;
    // With 1000 packets and first at 990, a read of 10 brings next to 1000: a looping tune goes on
    // from packet 0, any other ends with this buffer.
    if (next >= stream->packetCount) {
        trimEnd = stream->remainderFrames;
        if (stream->looping) {
            next = 0;
        } else {
            ended = true;
            stream->done.store(true);
        }
    }
    stream->currentPacket.store(next);
    queue.Enqueue(buffer, trimStart, trimEnd);
    if (ended) {
        // The queue plays out what it holds, then reports that it stopped.
        queue.Flush();
        queue.Stop(false);
    }
}

void CoreAudioMusicInterface::RunningChanged(void* user, host::MusicQueue& queue) {
    auto& self = *static_cast<CoreAudioMusicInterface*>(user);
    Lock hold(self.mLock);
    if (&queue != self.mQueue.get()) return;
    self.mQueueRunning = queue.IsRunning();
    // This also clears a tune that ended by itself, which lets Update start a waiting one.
    if (!self.mQueueRunning) self.mCurrent = nullptr;
}

void CoreAudioMusicInterface::PlayMusic(int tuneId, int startPosition, bool noLoop, int64_t reserved) {
    (void)reserved;
    PlayMusicFaded(tuneId, startPosition, kDefaultFadeOutUpdates, kDefaultFadeInUpdates, !noLoop);
}

void CoreAudioMusicInterface::PlayMusicFaded(int tuneId, int startPosition, float fadeOutLength, float fadeInLength,
                                             bool loop) {
    (void)startPosition;
    Lock hold(mLock);
    PlayFadedLocked(tuneId, fadeOutLength, fadeInLength, loop);
}

void CoreAudioMusicInterface::PlayFadedLocked(int tuneId, float fadeOutLength, float fadeInLength, bool loop) {
    // The request is recorded even while inactive, so that SetActive can start it later.
    mRequestedTune = tuneId;
    mRequestedFadeIn = fadeInLength;
    mRequestedLoop = loop;
    if (!mActive) return;
    auto found = mTunes.find(tuneId);
    MusicStream* stream = found != mTunes.end() ? found->second.get() : nullptr;
    // This also returns when the id is not loaded and nothing plays. With a tune playing, an id
    // that is not loaded goes on below, leaves mNext null and fades the current tune out.
    if (stream == mCurrent) return;
    if (mCurrent != nullptr) {
        mNext = stream;
        mNextLoop = loop;
        mNextFadeIn = fadeInLength;
        FadeOutCurrent(fadeOutLength);
    } else if (stream != nullptr) {
        StartStream(stream, fadeInLength, loop);
    }
}

void CoreAudioMusicInterface::FadeOutCurrent(float length) {
    // From volume 0.8 a length of 40 gives a step of -0.02 per update. A silent tune or a length
    // of zero or less has nothing to fade, and the test also keeps the division from a zero
    // length.
    if (mCurrentVolume > 0 && length > 0) {
        mFadeTarget = 0.0;
        mFadeStep = -mCurrentVolume / length;
        return;
    }
    StopAtOnce(false);
}

void CoreAudioMusicInterface::StopAtOnce(bool keepRequest) {
    mCurrent = nullptr;
    // A waiting tune is the one asked for; it must survive into reactivation.
    if (!keepRequest && mNext == nullptr) mRequestedTune = -1;
    mPaused = false;
    if (mQueue != nullptr) mQueue->Stop(true);
}

bool CoreAudioMusicInterface::IsCurrent(int tuneId) const {
    return mCurrent != nullptr && mCurrent->tuneId == tuneId;
}

void CoreAudioMusicInterface::CancelWaiting(int tuneId) {
    if (mNext == nullptr || mNext->tuneId != tuneId) return;
    mNext = nullptr;
    // The waiting tune was the remembered request; without this, reactivation would start a tune
    // that was called off.
    mRequestedTune = -1;
}

void CoreAudioMusicInterface::StopFadedLocked(float fadeOutLength) {
    mRequestedTune = -1;
    // A tune waiting for the current one to fade out stops with it.
    mNext = nullptr;
    if (mCurrent != nullptr) FadeOutCurrent(fadeOutLength);
}

void CoreAudioMusicInterface::StopMusicFaded(float fadeOutLength) {
    Lock hold(mLock);
    StopFadedLocked(fadeOutLength);
}

void CoreAudioMusicInterface::StopMusic(int tuneId) {
    Lock hold(mLock);
    if (IsCurrent(tuneId))
        StopFadedLocked(kDefaultFadeOutUpdates);
    else
        CancelWaiting(tuneId);
}

void CoreAudioMusicInterface::StopAllMusic() {
    StopMusicFaded(kDefaultFadeOutUpdates);
}

void CoreAudioMusicInterface::PauseMusic(int tuneId) {
    if (IsPlaying(tuneId)) PauseCurrent();
}

void CoreAudioMusicInterface::ResumeMusic(int tuneId) {
    if (IsPlaying(tuneId)) ResumeCurrent();
}

void CoreAudioMusicInterface::PauseCurrent() {
    Lock hold(mLock);
    // PauseMusic gave up the lock after IsPlaying, so the tune may have ended in between and is
    // tested again.
    if (mCurrent == nullptr || mQueue == nullptr) return;
    mQueue->Pause();
    mPaused = true;
}

void CoreAudioMusicInterface::ResumeCurrent() {
    Lock hold(mLock);
    if (mCurrent == nullptr || mQueue == nullptr) return;
    mQueue->Start();
    mPaused = false;
}

void CoreAudioMusicInterface::FadeIn(int tuneId, int startPosition, double speed, bool noLoop) {
    // The speed has no meaning here: every fade-in has the default length.
    (void)speed;
    // A fade-out length of 0 cuts off another tune that is playing; the new one then waits for
    // Update to see the queue stopped.
    PlayMusicFaded(tuneId, startPosition, 0.0f, kDefaultFadeInUpdates, !noLoop);
}

void CoreAudioMusicInterface::FadeOut(int tuneId, bool stopWhenFaded, double length) {
    (void)stopWhenFaded;
    Lock hold(mLock);
    // Mid-switch the caller's tune is the one waiting: it is called off, and the old one fades on as it was.
    if (IsCurrent(tuneId))
        FadeOutCurrent(float(length));
    else
        CancelWaiting(tuneId);
}

void CoreAudioMusicInterface::FadeOutAll(bool stopWhenFaded, double length) {
    (void)stopWhenFaded;
    Lock hold(mLock);
    // Dropped first, so that StopAtOnce finds nothing waiting when the fade ends and clears the
    // remembered request as well.
    mNext = nullptr;
    if (mCurrent != nullptr) FadeOutCurrent(float(length));
}

bool CoreAudioMusicInterface::IsPlaying(int tuneId) {
    Lock hold(mLock);
    return IsCurrent(tuneId);
}

void CoreAudioMusicInterface::SetVolume(double volume) {
    Lock hold(mLock);
    // Heard at once if a tune is current, and the level that the next StartStream fades up to.
    mUserVolume = volume;
    mCurrentVolume = volume;
    ApplyVolume();
}

void CoreAudioMusicInterface::Update() {
    Lock hold(mLock);
    if (!mActive) return;
    if (mCurrent != nullptr) {
        const double volume = mCurrentVolume + mFadeStep;
        if (mFadeStep > 0) {
            // Overshoot is cut: 0.79 + 0.02 = 0.81 becomes the target 0.8, and the fade ends.
            mCurrentVolume = volume > mFadeTarget ? mFadeTarget : volume;
            if (volume > mFadeTarget) mFadeStep = 0.0;
            ApplyVolume();
        } else if (mFadeStep < 0) {
            // Only a value below the target ends the fade: from 0.02 a step of -0.02 first gives
            // 0, which is applied, and the next call gives -0.02 and stops the tune.
            if (volume < mFadeTarget) {
                mFadeStep = 0.0;
                StopAtOnce(false);
            } else {
                mCurrentVolume = volume;
                ApplyVolume();
            }
        }
    }
    // mQueueRunning changes when the queue reports, which may come after Stop returns, so the
    // waiting tune may start some updates after the old one has gone.
    if (mCurrent == nullptr && !mQueueRunning && mNext != nullptr) {
        mPaused = false;
        MusicStream* next = std::exchange(mNext, nullptr);
        StartStream(next, mNextFadeIn, mNextLoop);
    }
}

// ---- Activity ---------------------------------------------------------------------------------------------------

void CoreAudioMusicInterface::SetActive(bool active) {
    std::unique_ptr<host::MusicQueue> disposed;
    {
        Lock hold(mLock);
        if (active && !mActive) {
            CreateQueue();
            mActive = true;
            if (mRequestedTune >= 0) {
                // Read first, because StartStream clears mPaused. The tune is started and then
                // paused again, so a later resume finds it in the queue.
                const bool wasPaused = mPaused;
                PlayFadedLocked(mRequestedTune, 0.0f, mRequestedFadeIn, mRequestedLoop);
                if (wasPaused && mCurrent != nullptr && mQueue != nullptr) {
                    mQueue->Pause();
                    mPaused = true;
                }
            }
        } else if (!active && mActive) {
            // The tune stops with the queue, and reactivation brings it back as it was, paused or not.
            const bool paused = mPaused;
            if (mCurrent != nullptr) StopAtOnce(true);
            mPaused = paused;
            // The requested tune names a waiting one, and reactivation plays it.
            mNext = nullptr;
            mActive = false;
            // Done while mQueue still holds the queue that owns these buffers. The cleared
            // pointers make Prime allocate new ones from the next queue.
            for (auto& [id, stream] : mTunes) FreeBuffers(*stream);
            disposed = std::move(mQueue);
            // Cleared by hand, because RunningChanged ignores reports from a queue that is no
            // longer mQueue; a stale true would keep Update from ever starting a waiting tune.
            mQueueRunning = false;
        }
    }
    // Disposed without the lock: the queue's thread may be waiting for it.
    disposed.reset();
}

bool CoreAudioMusicInterface::IsActive() const {
    Lock hold(mLock);
    return mActive;
}

bool CoreAudioMusicInterface::IsPaused() const {
    Lock hold(mLock);
    return mPaused;
}

}  // namespace Kavo
