#pragma once

#include "host/core/Geometry.h"
#include "host/core/RunLoop.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

class AudioDevice;

/// One decoded picture of a movie: rows of BGRA pixels, top row first, and the movie time it shows at.
struct MovieFrame {
    int width = 0;
    int height = 0;
    double seconds = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, which is B, G, R, A in memory
};

/// Decodes a movie held in memory as the player does (the same formats; pictures to BGRA, sound resampled to
/// 48000 Hz float stereo) on the calling thread as fast as it goes: no clock, no device, no thread of its own.
/// `picture` gets each picture in order; false from it ends decoding there. Returns the reason when the bytes open
/// to no movie or hold no picture that decodes, else an empty text. `soundSeconds`, when given, gets the length of
/// the sound decoded meanwhile (0 for a silent movie).
std::string DecodeMovie(const uint8_t* data, size_t size, const std::function<bool(const MovieFrame&)>& picture,
                        double* soundSeconds = nullptr);

/// How a movie's picture fills the landscape picture of 1024x768 points.
enum class MovieScaling : int {
    None = 0,        // its own size in points, centred
    AspectFit = 1,   // as large as fits whole, centred
    AspectFill = 2,  // as small as covers the picture, centred and cropped
    Fill = 3,        // stretched over the picture
};

/// Where a movie of that size lies in the landscape picture, in points.
Rect PlaceMovie(MovieScaling scaling, int movieWidth, int movieHeight);

/// Lays a movie's picture over a landscape picture of `width` x `height` pixels (0xAARRGGBB, top row first) as the
/// movie view shows it: black where the movie does not reach, the frame placed by `PlaceMovie` and scaled to the
/// picture's pixels by nearest sample.
void LayMovieFrame(const MovieFrame& frame, MovieScaling scaling, uint32_t* pixels, int width, int height);

/// Plays one movie file: FFmpeg opens it (local files of the QuickTime and MPEG-4 family only), a thread of its own
/// decodes its pictures into BGRA frames and its sound into a source of the host's audio device at 48000 Hz float
/// stereo, and the run loop shows each picture at the movie's own time on the host clock.
///
/// `loaded` comes once, on the loop's thread: after the first picture has been decoded with an empty text, or with
/// the reason when the file cannot be opened or holds no picture. `ended` comes once after a loaded movie has shown
/// its last picture and sounded its last sample, or when the viewer exits it (`Exit`). Neither comes after `Stop`
/// or destruction. On a device that renders inline (headless), decoding follows the clock: each display frame and
/// each render pass waits for the decoder to reach the clock's time, so a scripted run shows and sounds the same.
///
/// Destruction never waits for the decoding thread: a thread blocked in opening a file that never answers (a named
/// pipe) ends on its own once the file does, having seen that it is no longer wanted.
class MoviePlayer {
public:
    struct Events {
        std::function<void(const std::string& error)> loaded;
        std::function<void()> ended;
        /// A new picture is showing (`LastFrame`), the first one just before `loaded`.
        std::function<void()> shown;
    };

    /// The widest and tallest picture accepted.
    static constexpr int kMaxSide = 4096;

    MoviePlayer(RunLoop& loop, AudioDevice* audio, Events events);
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    /// Starts opening and decoding the file; once only.
    void Open(const std::string& path);
    /// Ends playback at once: no more notices, the sound is off the device.
    void Stop();
    /// The viewer's own exit (a tap, Return or Escape): playback finishes as if the movie had ended.
    void Exit();

    void SetScaling(MovieScaling scaling) { scaling_ = scaling; }
    MovieScaling Scaling() const { return scaling_; }
    /// The picture showing now, or null before the first.
    std::shared_ptr<const MovieFrame> LastFrame() const { return shown_; }
    /// Seconds of movie time since the first picture showed; 0 before.
    double PlayedSeconds() const;
    bool IsLoaded() const { return loaded_; }
    bool IsFinished() const { return finished_; }

    /// Decoding threads of every player still running, the ones left behind by destroyed players included.
    static int RunningThreads();

    struct State;

private:
    void OnFirstFrame();
    void OnFailed(const std::string& error);
    void Tick();
    void Finish();

    RunLoop& loop_;
    AudioDevice* audio_;
    Events events_;
    std::shared_ptr<State> state_;
    MovieScaling scaling_ = MovieScaling::None;
    DisplayLinkId link_ = DisplayLinkId::None;
    std::shared_ptr<const MovieFrame> shown_;
    uint64_t startNs_ = 0;
    bool opened_ = false;
    bool loaded_ = false;
    bool finished_ = false;
    bool pendingWork_ = false;
};

}  // namespace host
