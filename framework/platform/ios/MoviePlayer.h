#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/core/RunLoop.h"
#include "host/movie/MoviePlayer.h"

namespace Kavo {

/// The full-screen controller of one movie: it owns the host's player of the file, shows its pictures over
/// everything while it is presented (laid into the host view's overlay at each new picture) and takes every touch and
/// key meanwhile (a tap, Return or Escape ends the movie as the viewer's exit). Once the movie has ended, or failed to
/// load, it asks to be dismissed; dismissal resumes the game's frames.
class MovieViewController : public std::enable_shared_from_this<MovieViewController> {
public:
    explicit MovieViewController(const std::string& path);
    ~MovieViewController();
    MovieViewController(const MovieViewController&) = delete;
    MovieViewController& operator=(const MovieViewController&) = delete;

    host::MoviePlayer* moviePlayer() const { return mPlayer.get(); }
    /// Starts loading the file.
    void prepareToPlay();

    bool shouldAutorotateToInterfaceOrientation(int orientation) const;
    void viewWillDisappear();
    void viewDidDisappear();

    /// The viewer's exit; nothing before the movie has loaded.
    void ViewerExit();

private:
    void DismissLater();
    /// The player's new picture over everything in the host's view, while this controller is presented.
    void ShowPicture();

    std::unique_ptr<host::MoviePlayer> mPlayer;
    std::string mPath;
};

/// The one movie player of the process: it owns the controller of the movie being shown, stops the game's frames
/// while it shows, watches that the movie loads within four seconds and tells the application when the movie has
/// started (or failed to) and when it has finished or was cancelled. Main thread only.
class MoviePlayer {
public:
    static constexpr double kStartWatchdogSeconds = 4.0;

    /// The shared instance, made on first use.
    static MoviePlayer& initialize();
    /// Drops the movie there is without a word to the application and makes the controller of the file.
    static host::MoviePlayer* newMoviePlayer(const std::string& path);
    /// Stops the game's frames, presents the controller and starts the watchdog.
    static void showMoviePlayer();
    static void cancelGlobalMoviePlayer(bool cancelled);
    /// Stops the movie there is and drops its controller without a word to the application, while the host whose
    /// run loop and audio device it plays on still exists: the host calls it as it goes.
    static void dropMovieOfHost();

    void moviePreloadDidFinish(const std::string& error);
    /// The player's end, or the controller's disappearance: ignored unless the movie is playing.
    void moviePlayBackDidFinish();
    void movieScalingModeDidChange();
    void cancelMoviePlayer(bool cancelled);

    MovieViewController* mMoviePlayer() const { return mController.get(); }
    bool mAppPlayingMovie() const { return mPlaying; }
    void setAppPlayingMovie(bool playing) { mPlaying = playing; }
    bool watchdogRunning() const { return mTimer != host::TimerId::None; }

private:
    void StopWatchdog();

    std::shared_ptr<MovieViewController> mController;
    host::TimerId mTimer = host::TimerId::None;
    bool mPlaying = false;
};

/// Plays the movie file full screen; `scaling` is a host::MovieScaling code. The control mode and the colour are
/// settings of the player of systems before 3.2; the host reports a later system, whose full-screen movie view
/// takes neither: the viewer's exit is the only control and the background behind a smaller movie is black.
void PlayMovie(const std::string& path, int scaling, int control, uint32_t colour);
/// Cancels the movie there is, telling the application `MovieFinished` with the flag.
void CancelMovie(bool cancelled);
/// The application's `MovieStarted`: true when the movie loaded, false when it failed.
void SendMovieStartedToApp(bool loaded);
/// The application's `MovieFinished`: true when the movie was cancelled, false when it played to its end.
void SendMovieFinishedToApp(bool cancelled);

/// The controller presented over the game, or null.
MovieViewController* GetPresentedMovieController();
/// The picture of the presented movie and where it lies in the landscape picture; null when none shows.
std::shared_ptr<const host::MovieFrame> GetShowingMovieFrame(host::Rect* place);

}  // namespace Kavo
