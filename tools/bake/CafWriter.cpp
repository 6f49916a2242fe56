/*
 * Turns interleaved 16-bit samples into the bytes of a CAF file by having libavformat write a
 * scratch file and reading that back. EncodeCaf makes one CafEncoder for one run; Run opens the
 * muxer and the encoder, then cuts the samples into frames for Send, which drains the encoder's
 * packets into the file and drops those of the priming part. The order is fixed: header, frames, a
 * flush, then the trailer. A failure at any step ends the run through Fail, and the destructor
 * releases whatever had been opened by then.
 */
#include "tools/bake/CafWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include "tools/bake/StageSupport.h"

namespace bake {

namespace {

/// Owns the muxer's and encoder's state for one file.
class CafEncoder {
public:
    // Run may return after any step, so members can still be null here; the FFmpeg free functions
    // accept that. The output is closed before its context is freed, because avformat_free_context
    // does not close it.
    ~CafEncoder() {
        av_packet_free(&mPacket);
        av_frame_free(&mFrame);
        avcodec_free_context(&mCodec);
        if (mFormat != nullptr) {
            if (mFormat->pb != nullptr) avio_closep(&mFormat->pb);
            avformat_free_context(mFormat);
        }
    }

    bool Run(const std::vector<int16_t>& samples, int rate, int channels, CafCodec codec, const std::string& path,
             int64_t primeFrames, std::string* error) {
        mPrimeFrames = primeFrames;
        if (avformat_alloc_output_context2(&mFormat, nullptr, "caf", path.c_str()) < 0 || mFormat == nullptr)
            return Fail(error, "no CAF muxer");
        mFormat->flags |= AVFMT_FLAG_BITEXACT;
        const AVCodec* encoder =
            avcodec_find_encoder(codec == CafCodec::Ima4 ? AV_CODEC_ID_ADPCM_IMA_QT : AV_CODEC_ID_PCM_S16LE);
        if (encoder == nullptr) return Fail(error, "no encoder");
        AVStream* stream = avformat_new_stream(mFormat, nullptr);
        mCodec = avcodec_alloc_context3(encoder);
        if (stream == nullptr || mCodec == nullptr) return Fail(error, "out of memory");
        mCodec->flags |= AV_CODEC_FLAG_BITEXACT;
        mCodec->sample_rate = rate;
        av_channel_layout_default(&mCodec->ch_layout, channels);
        // The IMA4 encoder takes one plane per channel, the PCM encoder a single interleaved
        // plane; the copy loop below must match this choice.
        mCodec->sample_fmt = codec == CafCodec::Ima4 ? AV_SAMPLE_FMT_S16P : AV_SAMPLE_FMT_S16;
        mCodec->time_base = {1, rate};
        if (avcodec_open2(mCodec, encoder, nullptr) < 0) return Fail(error, "the encoder cannot be opened");
        // Copied only after the encoder is open, since opening it settles values such as the
        // packet size that the muxer puts in the header.
        if (avcodec_parameters_from_context(stream->codecpar, mCodec) < 0) return Fail(error, "bad parameters");
        stream->time_base = {1, rate};
        if (avio_open(&mFormat->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return Fail(error, path + ": cannot be opened");
        if (avformat_write_header(mFormat, nullptr) < 0) return Fail(error, "the header cannot be written");

        // PCM encoders report a frame size of 0 and accept any count, so 1024 is used: 2500 frames
        // go out as 1024, 1024 and 452.
        const int frameSize = mCodec->frame_size > 0 ? mCodec->frame_size : 1024;
        const size_t frames = samples.size() / static_cast<size_t>(channels);
        mFrame = av_frame_alloc();
        mPacket = av_packet_alloc();
        for (size_t at = 0; at < frames; at += static_cast<size_t>(frameSize)) {
            const int count = static_cast<int>(std::min<size_t>(frameSize, frames - at));
            // With packets of 64, 192 frames pass, while 200 fail at the fourth round, where only
            // 8 remain.
            if (codec == CafCodec::Ima4 && count != frameSize) return Fail(error, "IMA4 needs whole packets");
            // Unref also resets the frame's fields, so they are set again each round, and before
            // av_frame_get_buffer, which sizes the planes from the count, format and layout.
            av_frame_unref(mFrame);
            mFrame->nb_samples = count;
            mFrame->format = mCodec->sample_fmt;
            mFrame->sample_rate = rate;
            av_channel_layout_copy(&mFrame->ch_layout, &mCodec->ch_layout);
            // Counted in sample frames from the start of the input, priming included; Send
            // compares against this.
            mFrame->pts = static_cast<int64_t>(at);
            if (av_frame_get_buffer(mFrame, 0) < 0) return Fail(error, "out of memory");
            for (int i = 0; i < count; ++i) {
                for (int c = 0; c < channels; ++c) {
                    // In stereo, frame 65 of the right channel is sample 65 * 2 + 1 = 131.
                    const int16_t value =
                        samples[(at + static_cast<size_t>(i)) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
                    if (codec == CafCodec::Ima4) {
                        reinterpret_cast<int16_t*>(mFrame->data[c])[i] = value;
                    } else {
                        reinterpret_cast<int16_t*>(mFrame->data[0])[i * channels + c] = value;
                    }
                }
            }
            if (!Send(mFrame, error)) return false;
        }
        // A null frame flushes the encoder, so packets it still holds reach the file before the
        // trailer.
        if (!Send(nullptr, error)) return false;
        if (av_write_trailer(mFormat) < 0) return Fail(error, "the trailer cannot be written");
        return true;
    }

private:
    // One frame may yield no packet or several, so this reads until the encoder wants more input
    // (EAGAIN) or, after the flush, has ended (EOF).
    bool Send(AVFrame* frame, std::string* error) {
        if (avcodec_send_frame(mCodec, frame) < 0) return Fail(error, "the encoder refused a frame");
        for (;;) {
            const int got = avcodec_receive_packet(mCodec, mPacket);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
            if (got < 0) return Fail(error, "the encoder failed");
            // With 128 priming frames, the IMA4 packets at 0 and 64 are dropped and the one at 128
            // is written as time 0.
            if (mPacket->pts < mPrimeFrames) {
                av_packet_unref(mPacket);
                continue;
            }
            mPacket->pts -= mPrimeFrames;
            mPacket->dts -= mPrimeFrames;
            mPacket->stream_index = 0;
            // The muxer may have changed the stream's time base while writing the header, so times
            // are converted rather than assumed equal.
            av_packet_rescale_ts(mPacket, mCodec->time_base, mFormat->streams[0]->time_base);
            // This call takes over the packet's data and leaves it blank, so only the skipped
            // packets above need an unref.
            if (av_interleaved_write_frame(mFormat, mPacket) < 0) return Fail(error, "a packet cannot be written");
        }
    }

    static bool Fail(std::string* error, const std::string& reason) {
        *error = "CAF: " + reason;
        return false;
    }

    AVFormatContext* mFormat = nullptr;
    AVCodecContext* mCodec = nullptr;
    AVFrame* mFrame = nullptr;
    AVPacket* mPacket = nullptr;
    int64_t mPrimeFrames = 0;
};

}  // namespace

std::vector<uint8_t> EncodeCaf(const std::vector<int16_t>& samples, int rate, int channels, CafCodec codec,
                               const std::filesystem::path& scratch, std::string* error, int64_t primeFrames) {
    std::filesystem::create_directories(scratch.parent_path());
    bool written = false;
    {
        // The inner scope destroys the encoder, which closes the scratch file, before it is read
        // and removed.
        CafEncoder encoder;
        written = encoder.Run(samples, rate, channels, codec, scratch.string(), primeFrames, error);
    }
    std::vector<uint8_t> bytes;
    if (written) bytes = ReadBinaryFile(scratch);
    // Removed after a failed run too; a file that was never created is no error here.
    std::filesystem::remove(scratch);
    return bytes;
}

}  // namespace bake
