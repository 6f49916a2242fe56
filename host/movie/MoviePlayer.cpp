/*
 * Decodes a movie with FFmpeg and plays it against the host clock. Open starts a detached thread
 * whose MovieDecoder fills a picture queue and a ring of sound in the shared State. Pictures leave
 * the queue on the loop's thread, in OnFirstFrame and then Tick, while the audio device drains the
 * ring through Render. The mutex and condition variable in State pace the two sides, and Stop cuts
 * the link by clearing the loop and setting the abandoned flag. DecodeMovie runs the same decoder
 * on the calling thread with no pacing, and LayMovieFrame draws a picture into a pixel buffer.
 */
#include "host/movie/MoviePlayer.h"

#include <algorithm>
#include <cmath>

#include "host/audio/AudioDevice.h"
#include "host/core/Clock.h"
#include "host/core/Log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace host {

namespace {

constexpr const char* kProtocols = "file";
// 134,217,728 bytes. FFmpeg keeps this limit for the whole process, not for one movie.
constexpr size_t kMaxBlockBytes = size_t(128) << 20;
// These are the names of FFmpeg's QuickTime and MPEG-4 demuxer; a file of another container fails
// to open.
constexpr const char* kFormats = "mov,mp4,m4a,3gp,3g2,mj2";
/// Pictures decoded ahead of the one showing.
constexpr size_t kAheadFrames = 8;
/// However much the sound lags, never more pictures than this wait in memory.
constexpr size_t kMostFrames = 96;
/// Sound kept ahead of the device, in frames of stereo.
constexpr size_t kSoundRingFrames = size_t(AudioDevice::kSampleRate) * 4;
/// The sound a starving picture queue may still wait on before the decoder lets the pictures grow.
constexpr size_t kSoundEnoughFrames = AudioDevice::kSampleRate / 4;
/// How long the main thread of an inline device waits for the decoder before it shows or sounds what there is.
constexpr auto kInlineWaitLimit = std::chrono::seconds(5);
// Render does not signal when it frees room in the ring, so a decoder facing a full ring looks
// again at this interval.
constexpr auto kDecoderPoll = std::chrono::milliseconds(5);

// Raised in Open before the thread starts and lowered once its decoder is destroyed, so a count of
// 0 also means those threads have released their FFmpeg objects.
std::atomic<int> gRunningThreads{0};

}  // namespace

/// What the player and its decoding thread share. The thread holds it while it runs, so it outlives a player that
/// has been destroyed meanwhile.
struct MoviePlayer::State final : AudioSource {
    // Guards the picture queue, the loop pointer and the waits on `changed`. The sound ring does
    // without it and relies on its atomic counters.
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::shared_ptr<MovieFrame>> frames;  // decoded, not yet shown
    RunLoop* loop = nullptr;                         // null once the player no longer listens
    MoviePlayer* owner = nullptr;                    // main thread only
    bool decodedFirst = false;
    // Set after errors as well as at a normal end, since Tick needs it to finish a movie that
    // broke off halfway.
    bool ended = false;  // the decoder has delivered everything it ever will
    bool hasSound = false;
    // With a last picture at 9.96 s and 0.04 s per picture this is 10.0, so the last picture gets
    // its full time before Tick finishes.
    double videoEnd = 0;  // movie time after the last picture
    bool inlineRender = false;
    /// Set when nobody shows or sounds the movie (`DecodeMovie`): each picture goes here as it is made, the sound
    /// is converted and let go, and the decoder never waits. False from it ends decoding.
    std::function<bool(const MovieFrame&)> unpaced;
    uint64_t unpacedSoundFrames = 0;  // the sound converted and let go meanwhile, in frames of stereo
    bool waitingForPicture = false;   // an inline device's main thread waits for the picture due now
    std::atomic<bool> abandoned{false};

    // The sound, interleaved stereo: one writer (the decoder), one reader (the device).
    std::vector<float> ring = std::vector<float>(kSoundRingFrames * 2);
    // Both counters only grow and are reduced modulo the ring size just for indexing. Equal
    // counters therefore mean an empty ring, and a difference of the whole ring size means a full
    // one.
    std::atomic<uint64_t> written{0};  // samples
    std::atomic<uint64_t> read{0};
    std::atomic<bool> soundEnded{false};

    // Two samples make one stereo frame: 24000 samples unread are 12000 frames, a quarter of a
    // second at 48000 Hz.
    size_t SoundBufferedFrames() const { return size_t(written.load() - read.load()) / 2; }

    // Adds the movie's samples to what the buffer already holds instead of overwriting it. When
    // fewer are ready than wanted, the rest of the buffer stays as it was and the read position
    // moves only by what was used.
    void Render(float* stereo, uint32_t count) override {
        const uint64_t wanted = uint64_t(count) * 2;
        if (inlineRender) WaitForSound(wanted);
        const uint64_t r = read.load(std::memory_order_relaxed);
        // The acquire pairs with the release store in TakeSound, so the samples counted here are
        // already in the ring.
        const uint64_t available = written.load(std::memory_order_acquire) - r;
        const uint64_t n = std::min(wanted, available);
        for (uint64_t i = 0; i < n; ++i) stereo[i] += ring[size_t((r + i) % ring.size())];
        // Published after the copy: from here on the decoder may overwrite these samples.
        read.store(r + n, std::memory_order_release);
    }

    /// Inline devices only (the main thread): waits until the decoder has that much sound or has no more.
    void WaitForSound(uint64_t samples) {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait_for(guard, kInlineWaitLimit, [&] {
            return abandoned.load() || soundEnded.load() || written.load() - read.load() >= samples;
        });
    }

    bool Wanted() const { return !abandoned.load(); }

    static void FirstFrame(MoviePlayer& player) { player.OnFirstFrame(); }
    static void Failed(MoviePlayer& player, const std::string& error) { player.OnFailed(error); }

    /// Tells the player on its loop's thread, if it still listens.
    void Notify(std::function<void(MoviePlayer&)> what, const std::shared_ptr<State>& self) {
        // Stop clears `loop` under the same lock, so nothing is posted to the loop once Stop has
        // cleared it.
        std::lock_guard<std::mutex> guard(lock);
        if (loop == nullptr) return;
        loop->Post([self, what = std::move(what)] {
            // Stop may run between the post and this call, so the owner is checked again here.
            // Both happen on the loop's thread, and `self` keeps the State alive until then.
            if (self->owner != nullptr) what(*self->owner);
        });
    }
};

namespace {

// FFmpeg polls this during blocking input; a nonzero result makes the operation give up, which
// lets an abandoned thread end.
int Interrupt(void* opaque) {
    return static_cast<MoviePlayer::State*>(opaque)->abandoned.load() ? 1 : 0;
}

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

/// A movie's bytes in memory as FFmpeg's input.
struct MemoryInput {
    // Borrowed, not copied: the caller's bytes must stay in place until decoding is over.
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;

    // Hands out at most what is left. With 100 bytes and `at` at 90, a request for 32 gives 10,
    // and the next one reports the end. FFmpeg expects AVERROR_EOF there rather than 0.
    static int Read(void* opaque, uint8_t* into, int wanted) {
        auto* in = static_cast<MemoryInput*>(opaque);
        const size_t n = std::min(size_t(std::max(wanted, 0)), in->size - in->at);
        if (n == 0) return AVERROR_EOF;
        std::copy_n(in->data + in->at, n, into);
        in->at += n;
        return int(n);
    }
    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        auto* in = static_cast<MemoryInput*>(opaque);
        // FFmpeg asks for the total size through this flag; the position must not move.
        if ((whence & AVSEEK_SIZE) != 0) return int64_t(in->size);
        int64_t base = 0;
        switch (whence & ~AVSEEK_FORCE) {
            case SEEK_SET:
                base = 0;
                break;
            case SEEK_CUR:
                base = int64_t(in->at);
                break;
            case SEEK_END:
                base = int64_t(in->size);
                break;
            default:
                return AVERROR(EINVAL);
        }
        // The offset is compared with the room on either side of `base`, so the sum is formed only
        // when it lies in range. With 100 bytes, SEEK_END and -20 land at 80, while SEEK_END and 1
        // are refused. Landing exactly on the end is allowed.
        if (offset > int64_t(in->size) - base || offset < -base) return AVERROR(EINVAL);
        in->at = size_t(base + offset);
        return int64_t(in->at);
    }
};

constexpr int kMemoryInputBlock = 32 * 1024;

/// One stream's decoder.
struct Decoder {
    AVCodecContext* context = nullptr;
    int stream = -1;
    ~Decoder() { avcodec_free_context(&context); }

    // Returns an empty text on success. After a failure `stream` is -1, which matches no packet,
    // and `context` is null, so the destructor has nothing left to free.
    std::string Open(AVFormatContext* format, AVMediaType type) {
        const AVCodec* codec = nullptr;
        stream = av_find_best_stream(format, type, -1, -1, &codec, 0);
        if (stream < 0 || codec == nullptr) {
            stream = -1;
            return "no stream";
        }
        context = avcodec_alloc_context3(codec);
        if (context == nullptr) return "out of memory";
        int rc = avcodec_parameters_to_context(context, format->streams[stream]->codecpar);
        if (rc >= 0) {
            // Zero lets FFmpeg choose the number of decoding threads itself.
            context->thread_count = 0;
            rc = avcodec_open2(context, codec, nullptr);
        }
        if (rc < 0) {
            avcodec_free_context(&context);
            stream = -1;
            return AvError(rc);
        }
        return {};
    }
};

/// The decoding thread's work: everything FFmpeg owns lives here.
class MovieDecoder {
public:
    MovieDecoder(std::shared_ptr<MoviePlayer::State> state) : s_(std::move(state)) {}
    // The format context goes before the input it reads from, because closing it leaves a caller's
    // own `pb` alone. The block is freed through `io_->buffer`, as FFmpeg may have replaced the
    // one first handed over. The codec contexts follow when the members are destroyed.
    ~MovieDecoder() {
        sws_freeContext(scaler_);
        swr_free(&resampler_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avformat_close_input(&format_);
        if (io_ != nullptr) av_freep(&io_->buffer);
        avio_context_free(&io_);
    }

    void Run(const std::string& path) {
        std::string error = OpenFile(path);
        if (error.empty()) error = DecodeAll();
        {
            // The flags change under the lock so that a waiter cannot test them, miss the change
            // and then sleep through the signal. The guard ends before Notify below, which takes
            // the same lock.
            std::lock_guard<std::mutex> guard(s_->lock);
            s_->ended = true;
            s_->soundEnded = true;
        }
        s_->changed.notify_all();
        // Only this thread writes `decodedFirst`, so it can read it here without the lock. A later
        // error is not reported, as the player has already been told of its first picture. After
        // Stop the text is "abandoned", and Notify drops it because the loop is gone.
        if (!s_->decodedFirst) {
            if (error.empty()) error = "the movie holds no picture";
            s_->Notify([error](MoviePlayer& p) { MoviePlayer::State::Failed(p, error); }, s_);
        }
    }

    /// Decodes bytes in memory on the calling thread; the state's `unpaced` takes the pictures.
    std::string RunInMemory(const uint8_t* data, size_t size) {
        memory_ = {data, size, 0};
        auto* block = static_cast<uint8_t*>(av_malloc(kMemoryInputBlock));
        if (block == nullptr) return "out of memory";
        io_ =
            avio_alloc_context(block, kMemoryInputBlock, 0, &memory_, &MemoryInput::Read, nullptr, &MemoryInput::Seek);
        if (io_ == nullptr) {
            // The block passes to `io_` only when the call succeeds, so here it is still ours to
            // free.
            av_free(block);
            return "out of memory";
        }
        std::string error = OpenFile("the movie in memory");
        if (error.empty()) error = DecodeAll();
        if (error.empty() && !s_->decodedFirst) error = "the movie holds no picture";
        // One decoded picture counts as success. This also covers a callback that returned false:
        // decoding then ends with "abandoned", but the caller gets an empty text.
        return s_->decodedFirst ? std::string() : error;
    }

private:
    /// Opens `path`, or the memory input when there is one (`path` then only names it).
    std::string OpenFile(const std::string& path) {
        // A damaged header can ask the demuxer for any size of block: no single allocation may pass 128 MiB, so
        // such a file fails to open as out of memory instead of taking the machine's.
        av_max_alloc(kMaxBlockBytes);
        format_ = avformat_alloc_context();
        if (format_ == nullptr) return "out of memory";
        // Set before opening, so that Stop can also interrupt the opening itself.
        format_->interrupt_callback = {&Interrupt, s_.get()};
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", kProtocols, 0);
        av_dict_set(&options, "format_whitelist", kFormats, 0);
        int rc = 0;
        if (io_ != nullptr) {
            format_->pb = io_;
            rc = avformat_open_input(&format_, nullptr, nullptr, &options);
        } else {
            // The "file:" scheme keeps a colon in the name from naming another protocol.
            rc = avformat_open_input(&format_, ("file:" + path).c_str(), nullptr, &options);
        }
        av_dict_free(&options);
        if (rc < 0) return "cannot open '" + path + "': " + AvError(rc);
        // The player may have been stopped while the file was opening; probing the streams would
        // be wasted work.
        if (!s_->Wanted()) return "abandoned";
        rc = avformat_find_stream_info(format_, nullptr);
        if (rc < 0) return "cannot read '" + path + "': " + AvError(rc);
        std::string error = video_.Open(format_, AVMEDIA_TYPE_VIDEO);
        if (!error.empty()) return "no picture in '" + path + "': " + error;
        const AVCodecParameters* vp = format_->streams[video_.stream]->codecpar;
        // Checked before any picture is decoded. TakePicture checks each frame again, because the
        // size can change within a stream.
        if (vp->width <= 0 || vp->height <= 0 || vp->width > MoviePlayer::kMaxSide ||
            vp->height > MoviePlayer::kMaxSide) {
            return "picture size not supported";
        }
        const AVStream* vs = format_->streams[video_.stream];
        // The average rate comes first, then FFmpeg's guess at the base rate, then 30 per second.
        // A rate of 30000/1001 gives about 0.0334 s per picture.
        const AVRational rate = vs->avg_frame_rate.num > 0 ? vs->avg_frame_rate : vs->r_frame_rate;
        frameSeconds_ = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 30;
        // Sound is optional: without an audio stream or a decoder for it, the movie plays silent.
        if (audio_.Open(format_, AVMEDIA_TYPE_AUDIO).empty()) {
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            AVChannelLayout in{};
            // Some streams give only a channel count. The resampler needs a real layout, so the
            // default one for that count is used, with at least one channel.
            if (audio_.context->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC ||
                audio_.context->ch_layout.nb_channels == 0) {
                av_channel_layout_default(&in, std::max(1, audio_.context->ch_layout.nb_channels));
            } else {
                av_channel_layout_copy(&in, &audio_.context->ch_layout);
            }
            rc = swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_FLT, int(AudioDevice::kSampleRate), &in,
                                     audio_.context->sample_fmt, audio_.context->sample_rate, 0, nullptr);
            av_channel_layout_uninit(&in);
            // A resampler that cannot be set up is freed and left null, which is how the rest of
            // the decoder knows there is no sound.
            if (rc < 0 || swr_init(resampler_) < 0) swr_free(&resampler_);
        }
        {
            std::lock_guard<std::mutex> guard(s_->lock);
            s_->hasSound = resampler_ != nullptr;
        }
        // Otherwise a wait for sound would last until its time limit.
        if (resampler_ == nullptr) s_->soundEnded = true;
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (frame_ == nullptr || packet_ == nullptr) return "out of memory";
        return {};
    }

    std::string DecodeAll() {
        while (s_->Wanted()) {
            const int rc = av_read_frame(format_, packet_);
            if (rc < 0) break;  // the end, or a damaged rest: what was decoded plays
            std::string error;
            if (packet_->stream_index == video_.stream) {
                error = Feed(video_, packet_);
            } else if (resampler_ != nullptr && packet_->stream_index == audio_.stream) {
                error = Feed(audio_, packet_);
            }
            // The packet is reused for the next read, so its data is released whether or not it
            // belonged to a stream in use.
            av_packet_unref(packet_);
            if (!error.empty()) return error;
        }
        if (!s_->Wanted()) return "abandoned";
        // A null packet makes a decoder give out the frames it still holds back, such as reordered
        // pictures.
        std::string error = Feed(video_, nullptr);
        if (error.empty() && resampler_ != nullptr) error = Feed(audio_, nullptr);
        return error;
    }

    /// Sends a packet (null: the end) and takes every frame it gives. Decoding errors of a picture after the
    /// first one only end the movie early.
    std::string Feed(Decoder& decoder, AVPacket* packet) {
        int rc = avcodec_send_packet(decoder.context, packet);
        if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_EOF) {
            // Once a picture exists, a packet that fails gives an empty text, and DecodeAll goes
            // on with the next packet. Before that, the failure ends decoding and becomes the
            // reason reported.
            return s_->decodedFirst ? std::string() : "cannot decode: " + AvError(rc);
        }
        while (s_->Wanted()) {
            rc = avcodec_receive_frame(decoder.context, frame_);
            // EAGAIN means the decoder wants another packet, EOF that it has been drained; neither
            // is an error.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) break;
            if (rc < 0) return s_->decodedFirst ? std::string() : "cannot decode: " + AvError(rc);
            std::string error = &decoder == &video_ ? TakePicture() : TakeSound();
            av_frame_unref(frame_);
            if (!error.empty()) return error;
        }
        return {};
    }

    // Converts the frame to BGRA, works out its movie time and queues it, waiting while enough
    // pictures are ahead. A text returned from here ends decoding, even after the first picture.
    std::string TakePicture() {
        const int w = frame_->width;
        const int h = frame_->height;
        if (w <= 0 || h <= 0 || w > MoviePlayer::kMaxSide || h > MoviePlayer::kMaxSide) return "bad picture size";
        // The cached context is reused while size and format stay the same and rebuilt when either
        // changes. Width and height are equal on both sides, so only the pixel format is
        // converted.
        scaler_ = sws_getCachedContext(scaler_, w, h, AVPixelFormat(frame_->format), w, h, AV_PIX_FMT_BGRA,
                                       SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (scaler_ == nullptr) return "picture format not supported";
        auto picture = std::make_shared<MovieFrame>();
        picture->width = w;
        picture->height = h;
        picture->pixels.resize(size_t(w) * size_t(h));
        uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(picture->pixels.data()), nullptr, nullptr, nullptr};
        int strides[4] = {w * 4, 0, 0, 0};
        sws_scale(scaler_, frame_->data, frame_->linesize, 0, h, planes, strides);
        const AVStream* vs = format_->streams[video_.stream];
        const int64_t start = vs->start_time == AV_NOPTS_VALUE ? 0 : vs->start_time;
        const int64_t pts = frame_->best_effort_timestamp;
        // Times count from the stream's own start: with a time base of 1/600, start 1000 and
        // timestamp 1600 give 1.0 s. A frame without a timestamp takes the time predicted from the
        // one before, and a time before the start becomes 0.
        picture->seconds =
            pts == AV_NOPTS_VALUE ? nextSeconds_ : std::max(0.0, double(pts - start) * av_q2d(vs->time_base));
        nextSeconds_ = picture->seconds + frameSeconds_;
        if (s_->unpaced) {
            s_->decodedFirst = true;
            // DecodeAll and Feed both test this flag, so no further picture is taken.
            if (!s_->unpaced(*picture)) s_->abandoned = true;
            return {};
        }

        std::unique_lock<std::mutex> guard(s_->lock);
        // The queue waits while it is full, unless the sound starves behind it (an inline device then cannot
        // take pictures until it has sound).
        s_->changed.wait(guard, [&] {
            if (!s_->Wanted()) return true;
            if (s_->frames.size() >= kMostFrames) return false;
            if (s_->frames.size() < kAheadFrames || s_->waitingForPicture) return true;
            return s_->hasSound && s_->SoundBufferedFrames() < kSoundEnoughFrames;
        });
        if (!s_->Wanted()) return "abandoned";
        s_->frames.push_back(std::move(picture));
        s_->videoEnd = std::max(s_->videoEnd, nextSeconds_);
        const bool first = !s_->decodedFirst;
        s_->decodedFirst = true;
        guard.unlock();
        s_->changed.notify_all();
        // Sent after the picture is in the queue, since OnFirstFrame takes the front without
        // checking, and after unlocking, since Notify locks again.
        if (first) s_->Notify(&MoviePlayer::State::FirstFrame, s_);
        return {};
    }

    std::string TakeSound() {
        // An upper bound that includes samples the resampler still holds. 1024 samples at 44100 Hz
        // become about 1115 at 48000 Hz; `made` below is the real number.
        const int most = swr_get_out_samples(resampler_, frame_->nb_samples);
        if (most < 0) return {};
        sound_.resize(size_t(most) * 2);
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(sound_.data())};
        const int made =
            swr_convert(resampler_, out, most, const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples);
        if (made <= 0) return {};
        if (s_->unpaced) {
            // Only the length is kept, for the `soundSeconds` of DecodeMovie.
            s_->unpacedSoundFrames += uint64_t(made);
            return {};
        }
        size_t done = 0;
        const size_t total = size_t(made) * 2;
        while (done < total && s_->Wanted()) {
            // Counted in samples. Only the device moves `read`, so the room can grow after this
            // line but not shrink.
            const size_t room = s_->ring.size() - size_t(s_->written.load() - s_->read.load());
            if (room == 0) {
                // A full ring waits for the device, unless the pictures starve behind it.
                std::unique_lock<std::mutex> guard(s_->lock);
                // Pictures and sound come from the same thread in file order, so waiting here also
                // holds up the next picture.
                if (s_->frames.empty() || s_->waitingForPicture) {
                    guard.unlock();
                    return {};  // this sound is dropped rather than the pictures stall
                }
                s_->changed.wait_for(guard, kDecoderPoll);
                continue;
            }
            // Sound may go in by pieces: with room for 500 of 2048 samples, 500 are copied now and
            // the loop returns for the other 1548.
            const size_t n = std::min(room, total - done);
            const uint64_t w = s_->written.load(std::memory_order_relaxed);
            for (size_t i = 0; i < n; ++i) s_->ring[size_t((w + i) % s_->ring.size())] = sound_[done + i];
            // The release store comes after the copy, so Render never counts samples that are not
            // yet written.
            s_->written.store(w + n, std::memory_order_release);
            done += n;
            s_->changed.notify_all();
        }
        return {};
    }

    std::shared_ptr<MoviePlayer::State> s_;
    AVFormatContext* format_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVIOContext* io_ = nullptr;
    MemoryInput memory_;
    Decoder video_;
    Decoder audio_;
    double frameSeconds_ = 1.0 / 30;
    double nextSeconds_ = 0;
    std::vector<float> sound_;
};

}  // namespace

std::string DecodeMovie(const uint8_t* data, size_t size, const std::function<bool(const MovieFrame&)>& picture,
                        double* soundSeconds) {
    auto state = std::make_shared<MoviePlayer::State>();
    // An empty `picture` is replaced by one that accepts everything, because an empty `unpaced`
    // would select the paced path, where the decoder waits for a player.
    state->unpaced = picture ? picture : [](const MovieFrame&) { return true; };
    std::string error;
    {
        MovieDecoder decoder(state);
        error = decoder.RunInMemory(data, size);
    }
    // Filled in even when decoding failed. 144000 frames give 3.0 seconds.
    if (soundSeconds != nullptr) *soundSeconds = double(state->unpacedSoundFrames) / AudioDevice::kSampleRate;
    return error;
}

// An unusable movie size gives an empty rectangle. The result may reach outside the picture, with
// a negative x or y, and LayMovieFrame does the clipping.
Rect PlaceMovie(MovieScaling scaling, int movieWidth, int movieHeight) {
    const int w = kPictureWidth;
    const int h = kPictureHeight;
    if (movieWidth <= 0 || movieHeight <= 0) return {0, 0, 0, 0};
    switch (scaling) {
        case MovieScaling::Fill:
            return {0, 0, w, h};
        case MovieScaling::AspectFit:
        case MovieScaling::AspectFill: {
            const double sx = double(w) / movieWidth;
            const double sy = double(h) / movieHeight;
            // For 1920x1080 the factors are about 0.533 and 0.711. AspectFit takes the smaller and
            // gives 1024x576 at (0, 96); AspectFill takes the larger and gives 1365x768 at (-170,
            // 0).
            const double s = scaling == MovieScaling::AspectFit ? std::min(sx, sy) : std::max(sx, sy);
            const int mw = int(movieWidth * s + 0.5);
            const int mh = int(movieHeight * s + 0.5);
            return {(w - mw) / 2, (h - mh) / 2, mw, mh};
        }
        case MovieScaling::None:
        default:
            return {(w - movieWidth) / 2, (h - movieHeight) / 2, movieWidth, movieHeight};
    }
}

void LayMovieFrame(const MovieFrame& frame, MovieScaling scaling, uint32_t* pixels, int width, int height) {
    constexpr uint32_t kBlack = 0xFF000000;
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    // Black goes down first, so borders and a frame with too few pixels need no further handling.
    std::fill(pixels, pixels + size_t(width) * size_t(height), kBlack);
    if (frame.width <= 0 || frame.height <= 0 || frame.pixels.size() < size_t(frame.width) * size_t(frame.height)) {
        return;
    }
    const Rect place = PlaceMovie(scaling, frame.width, frame.height);
    if (place.width <= 0 || place.height <= 0) return;
    // Points to pixels: the picture is the landscape picture at its own size.
    const double sx = double(width) / kPictureWidth;
    const double sy = double(height) / kPictureHeight;
    // The edges are rounded outward, so a partly covered pixel is drawn, and then clipped to the
    // buffer.
    const int left = std::max(0, int(std::floor(place.x * sx)));
    const int top = std::max(0, int(std::floor(place.y * sy)));
    const int right = std::min(width, int(std::ceil((place.x + place.width) * sx)));
    const int bottom = std::min(height, int(std::ceil((place.y + place.height) * sy)));
    for (int y = top; y < bottom; ++y) {
        // Each target pixel is traced back from its centre to points and then to a frame row. At
        // 1536 rows, row 0 has its centre at 0.25 points. The clamp catches centres just outside
        // the frame, which the outward rounding allows.
        const double pointY = (y + 0.5) / sy;
        const int fy = std::clamp(int((pointY - place.y) * frame.height / place.height), 0, frame.height - 1);
        const uint32_t* row = frame.pixels.data() + size_t(fy) * size_t(frame.width);
        for (int x = left; x < right; ++x) {
            const double pointX = (x + 0.5) / sx;
            const int fx = std::clamp(int((pointX - place.x) * frame.width / place.width), 0, frame.width - 1);
            // Forces the alpha to opaque whatever the decoded pixel holds.
            pixels[size_t(y) * size_t(width) + size_t(x)] = row[fx] | kBlack;
        }
    }
}

MoviePlayer::MoviePlayer(RunLoop& loop, AudioDevice* audio, Events events)
    : loop_(loop), audio_(audio), events_(std::move(events)), state_(std::make_shared<State>()) {
    state_->loop = &loop_;
    state_->owner = this;
    state_->inlineRender = audio_ != nullptr && audio_->RendersInline();
}

MoviePlayer::~MoviePlayer() {
    Stop();
}

void MoviePlayer::Open(const std::string& path) {
    if (opened_) return;
    opened_ = true;
    // Counted before the thread starts, and given back once, by OnFirstFrame or Stop, whichever
    // comes first; `pendingWork_` records that it is still owed.
    loop_.AddPendingWork();
    pendingWork_ = true;
    gRunningThreads.fetch_add(1);
    // The thread captures the State and the path but not `this`, so the player can be destroyed
    // while it runs.
    std::thread([state = state_, path] {
        {
            MovieDecoder decoder(state);
            decoder.Run(path);
        }
        gRunningThreads.fetch_sub(1);
    }).detach();
}

void MoviePlayer::Stop() {
    // A null owner means Stop has already run, which makes repeated calls harmless, including the
    // destructor's after Finish.
    if (state_->owner == nullptr) return;
    if (audio_ != nullptr && loaded_) audio_->Detach(state_.get());
    if (link_ != DisplayLinkId::None) loop_.RemoveDisplayLink(link_);
    link_ = DisplayLinkId::None;
    {
        // `abandoned` is set under the lock so that a decoder about to wait in TakePicture cannot
        // miss it. The thread is not joined; it ends when it next sees the flag.
        std::lock_guard<std::mutex> guard(state_->lock);
        state_->loop = nullptr;
        state_->abandoned = true;
    }
    state_->changed.notify_all();
    state_->owner = nullptr;
    if (pendingWork_) loop_.RemovePendingWork();
    pendingWork_ = false;
}

void MoviePlayer::Exit() {
    // Does nothing before the first picture, so an early exit brings no `ended`.
    if (loaded_ && !finished_) Finish();
}

double MoviePlayer::PlayedSeconds() const {
    if (!loaded_) return 0;
    return double(loop_.GetClock().NowNs() - startNs_) / 1e9;
}

int MoviePlayer::RunningThreads() {
    return gRunningThreads.load();
}

void MoviePlayer::OnFirstFrame() {
    if (loaded_ || finished_) return;
    loaded_ = true;
    if (pendingWork_) loop_.RemovePendingWork();
    pendingWork_ = false;
    // Movie time starts here, not at Open, so time spent opening the file is not skipped from the
    // movie.
    startNs_ = loop_.GetClock().NowNs();
    {
        std::lock_guard<std::mutex> guard(state_->lock);
        shown_ = state_->frames.front();
        state_->frames.pop_front();
    }
    // A place in the queue is free now, and the decoder may be waiting for it.
    state_->changed.notify_all();
    if (audio_ != nullptr && state_->hasSound && audio_->Open() && !audio_->Attach(state_.get())) {
        Log("movie: no free sound source; the movie plays silent");
    }
    // Stored before the notices go out, so a handler that calls Stop finds the link to remove.
    link_ = loop_.AddDisplayLink(1, [this](double) { Tick(); });
    if (events_.shown) events_.shown();
    if (events_.loaded) events_.loaded({});
}

void MoviePlayer::OnFailed(const std::string& error) {
    if (loaded_ || finished_) return;
    finished_ = true;
    Log("movie: " + error);
    // The handler is copied because it may destroy the player; after Stop only the local copy is
    // used.
    Events events = events_;
    Stop();
    if (events.loaded) events.loaded(error);
}

// Runs at each display frame: takes the pictures that are due, then decides whether the movie is
// over.
void MoviePlayer::Tick() {
    if (finished_) return;
    const double now = PlayedSeconds();
    bool done = false;
    bool took = false;
    {
        std::unique_lock<std::mutex> guard(state_->lock);
        if (state_->inlineRender) {
            // Decoding follows the clock: the picture due now is waited for.
            state_->waitingForPicture = true;
            state_->changed.notify_all();
            state_->changed.wait_for(guard, kInlineWaitLimit, [&] {
                // Pictures arrive in order, so once the newest is later than `now`, every picture
                // due now has been queued.
                return state_->ended || (!state_->frames.empty() && state_->frames.back()->seconds > now);
            });
            state_->waitingForPicture = false;
        }
        // Takes all pictures that are due and keeps only the last. At 0.10 s with 0.04, 0.08 and
        // 0.12 queued, 0.08 is shown and 0.12 stays.
        while (!state_->frames.empty() && state_->frames.front()->seconds <= now) {
            shown_ = state_->frames.front();
            state_->frames.pop_front();
            took = true;
        }
        // The movie is over only when the decoder has finished, the last picture has had its time
        // and the buffered sound has been played. Sound that outlasts the pictures thus keeps the
        // last one showing.
        done = state_->ended && state_->frames.empty() && now >= state_->videoEnd &&
               (!state_->hasSound || state_->SoundBufferedFrames() == 0);
        if (took) {
            guard.unlock();
            state_->changed.notify_all();
        }
    }
    if (done) {
        Finish();
    } else if (took && events_.shown) {
        events_.shown();
    }
}

void MoviePlayer::Finish() {
    finished_ = true;
    // Copied before Stop and called last, since the handler may destroy the player.
    std::function<void()> ended = events_.ended;
    Stop();
    if (ended) ended();
}

}  // namespace host
