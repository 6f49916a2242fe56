/*
 * Plays one movie at a time over the paused game. PlayMovie makes a controller around a host
 * player, starts opening the file, presents the controller and starts a watchdog timer. The host
 * player's notices reach the controller, which passes them to the shared MoviePlayer; that one
 * tells the application and drops its reference, while the controller asks separately to be
 * dismissed. mPlaying is true from a successful load to the finish or cancel, and it keeps one
 * movie from being reported finished twice. The view controller may hold the movie's controller
 * longer than the shared player does.
 */
#include "framework/platform/ios/MoviePlayer.h"

#include "framework/app/KavoAppBase.h"
#include "framework/platform/ios/GameViewController.h"
#include "framework/platform/ios/KavoApplicationDelegate.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "host/core/Host.h"

namespace Kavo {

namespace {

host::RunLoop* Loop() {
    host::Host* h = GetHost();
    return h != nullptr ? &h->GetRunLoop() : nullptr;
}

GameViewController* ViewController() {
    KavoApplicationDelegate* d = KavoApplicationDelegate::sharedAppDelegate();
    return d != nullptr ? d->viewController() : nullptr;
}

/// The interface orientations the controller knows; others count as unknown (0).
int KnownOrientation(int orientation) {
    return orientation >= 1 && orientation <= 4 ? orientation : 0;
}

}  // namespace

// ---- MovieViewController ------------------------------------------------------------------------------------------

MovieViewController::MovieViewController(const std::string& path) : mPath(path) {
    host::Host* h = GetHost();
    // Without a host there is no player: mPlayer stays null, and the methods that use it check for
    // that.
    if (h == nullptr) return;
    host::MoviePlayer::Events events;
    // Each notice keeps the controller alive through it: the shared player may drop it meanwhile.
    events.loaded = [this](const std::string& error) {
        std::shared_ptr<MovieViewController> keep = shared_from_this();
        MoviePlayer::initialize().moviePreloadDidFinish(error);
        // The platform takes a movie that cannot play off the screen.
        if (!error.empty()) DismissLater();
    };
    events.ended = [this] {
        std::shared_ptr<MovieViewController> keep = shared_from_this();
        MoviePlayer::initialize().moviePlayBackDidFinish();
        DismissLater();
    };
    events.shown = [this] { ShowPicture(); };
    mPlayer = std::make_unique<host::MoviePlayer>(h->GetRunLoop(), h->GetAudioDevice(), std::move(events));
}

void MovieViewController::ShowPicture() {
    host::Host* h = GetHost();
    // Only the presented controller may draw, so a player that is still held after its dismissal
    // cannot cover the game.
    if (!mPlayer || h == nullptr || h->GetView() == nullptr || GetPresentedMovieController() != this) return;
    std::shared_ptr<const host::MovieFrame> frame = mPlayer->LastFrame();
    if (!frame) return;
    const host::MovieScaling scaling = mPlayer->Scaling();
    h->GetView()->ShowOverlay(
        [&](uint32_t* pixels, int width, int height) { host::LayMovieFrame(*frame, scaling, pixels, width, height); });
}

MovieViewController::~MovieViewController() = default;

// Kept out of the constructor because the notices call shared_from_this, which throws until a
// shared_ptr owns the controller.
void MovieViewController::prepareToPlay() {
    if (mPlayer) mPlayer->Open(mPath);
}

bool MovieViewController::shouldAutorotateToInterfaceOrientation(int orientation) const {
    return ShouldAutorotateTo(KnownOrientation(orientation));
}

void MovieViewController::viewWillDisappear() {
    if (mPlayer) mPlayer->Stop();
    // Reports the finish when the movie is taken away while playing; after a normal end mPlaying
    // is already false and this does nothing. The call may drop the shared player's reference, so
    // no member is used after it.
    MoviePlayer::initialize().moviePlayBackDidFinish();
    if (KavoApplicationDelegate* d = KavoApplicationDelegate::sharedAppDelegate()) d->resumeVsync();
}

void MovieViewController::viewDidDisappear() {
    if (KavoApplicationDelegate* d = KavoApplicationDelegate::sharedAppDelegate()) d->ApplyOrientationFix();
}

void MovieViewController::ViewerExit() {
    if (mPlayer) mPlayer->Exit();
}

// Posts the dismissal so that the player's notice can return first. The weak pointer does not
// prolong the controller's life, and the comparison with the presented controller keeps a late
// dismissal from closing a movie that was shown after this one.
void MovieViewController::DismissLater() {
    host::RunLoop* loop = Loop();
    if (loop == nullptr) return;
    std::weak_ptr<MovieViewController> self = weak_from_this();
    loop->Post([self] {
        std::shared_ptr<MovieViewController> controller = self.lock();
        GameViewController* vc = ViewController();
        if (controller && vc != nullptr && vc->presentedMovieController() == controller.get()) {
            vc->dismissMoviePlayerViewControllerAnimated();
        }
    });
}

// ---- MoviePlayer --------------------------------------------------------------------------------------------------

MoviePlayer& MoviePlayer::initialize() {
    static MoviePlayer shared;
    return shared;
}

host::MoviePlayer* MoviePlayer::newMoviePlayer(const std::string& path) {
    MoviePlayer& shared = initialize();
    // Releases the old controller before the new one is built; assigning alone would have both
    // exist for a moment.
    shared.mController.reset();
    shared.mController = std::make_shared<MovieViewController>(path);
    shared.mController->prepareToPlay();
    // The controller owns the returned player, so the pointer is good only as long as the
    // controller lives. It is null without a host.
    return shared.mController->moviePlayer();
}

void MoviePlayer::showMoviePlayer() {
    MoviePlayer& shared = initialize();
    if (KavoApplicationDelegate* d = KavoApplicationDelegate::sharedAppDelegate()) {
        d->SetOrientationFix();
        d->pauseVsync();
    }
    if (GameViewController* vc = ViewController()) vc->presentMoviePlayerViewControllerAnimated(shared.mController);
    // Drops the timer of an earlier movie, which would otherwise cancel this one too early.
    shared.StopWatchdog();
    if (host::RunLoop* loop = Loop()) {
        // A one-shot timer: the first firing removes it. The watchdog's cancel counts as a cancellation.
        shared.mTimer = loop->AddTimer(kStartWatchdogSeconds, [] {
            MoviePlayer& p = initialize();
            p.cancelMoviePlayer(true);
        });
    }
}

void MoviePlayer::cancelGlobalMoviePlayer(bool cancelled) {
    MoviePlayer& shared = initialize();
    // With no movie there is nothing to cancel, and the application hears nothing.
    if (shared.mController) shared.cancelMoviePlayer(cancelled);
}

void MoviePlayer::dropMovieOfHost() {
    MoviePlayer& shared = initialize();
    shared.StopWatchdog();
    // A controller still held elsewhere (the view controller presenting it) keeps a stopped player, which no longer
    // reaches the loop.
    if (shared.mController && shared.mController->moviePlayer() != nullptr) shared.mController->moviePlayer()->Stop();
    shared.mController.reset();
    shared.mPlaying = false;
}

void MoviePlayer::moviePreloadDidFinish(const std::string& error) {
    // A notice that arrives after the movie was cancelled or dropped is ignored.
    if (!mController) return;
    StopWatchdog();
    if (!error.empty()) {
        mController.reset();
        // A failed load is reported only as MovieStarted(false): mPlaying is not set here, so the
        // dismissal that follows sends no MovieFinished for it.
        SendMovieStartedToApp(false);
        return;
    }
    // Set before the application is told, so that a cancel from inside MovieStarted can clear it
    // for good.
    mPlaying = true;
    SendMovieStartedToApp(true);
}

void MoviePlayer::moviePlayBackDidFinish() {
    // A finish before the start, or a second one, is ignored.
    if (!mPlaying) return;
    StopWatchdog();
    if (mController && mController->moviePlayer() != nullptr) mController->moviePlayer()->Stop();
    // The controller goes before the application is told, so that a movie started from inside
    // MovieFinished is not dropped here.
    mController.reset();
    SendMovieFinishedToApp(false);
    mPlaying = false;
    HideStatusBar();
}

void MoviePlayer::movieScalingModeDidChange() {
    HideStatusBar();
}

void MoviePlayer::cancelMoviePlayer(bool cancelled) {
    mController.reset();
    SendMovieFinishedToApp(cancelled);
    // Cleared before the dismissal, so that the controller's viewWillDisappear does not report a
    // second finish.
    mPlaying = false;
    if (GameViewController* vc = ViewController()) vc->dismissMoviePlayerViewControllerAnimated();
    if (KavoApplicationDelegate* d = KavoApplicationDelegate::sharedAppDelegate()) {
        // Done here as well as in the controller's disappearance, so the game's frames return even
        // when no view controller was there to present the movie.
        d->resumeVsync();
        d->ApplyOrientationFix();
    }
    // When the watchdog itself made this call, its timer has fired but mTimer still holds the id;
    // this clears it.
    StopWatchdog();
}

void MoviePlayer::StopWatchdog() {
    if (mTimer == host::TimerId::None) return;
    if (host::RunLoop* loop = Loop()) loop->RemoveTimer(mTimer);
    mTimer = host::TimerId::None;
}

// ---- The game's calls -----------------------------------------------------------------------------------------------

void PlayMovie(const std::string& path, int scaling, int control, uint32_t colour) {
    (void)control;
    (void)colour;
    host::MoviePlayer* player = MoviePlayer::newMoviePlayer(path);
    // A scaling code outside 0 to 3 counts as 0, so 7 plays like 0.
    if (player != nullptr) player->SetScaling(host::MovieScaling(scaling >= 0 && scaling <= 3 ? scaling : 0));
    MoviePlayer::showMoviePlayer();
}

void CancelMovie(bool cancelled) {
    MoviePlayer::cancelGlobalMoviePlayer(cancelled);
}

void SendMovieStartedToApp(bool loaded) {
    if (gAppBase != nullptr) gAppBase->MovieStarted(loaded);
}

void SendMovieFinishedToApp(bool cancelled) {
    if (gAppBase != nullptr) gAppBase->MovieFinished(cancelled);
}

MovieViewController* GetPresentedMovieController() {
    GameViewController* vc = ViewController();
    return vc != nullptr ? vc->presentedMovieController() : nullptr;
}

// Writes place only when there is a picture; otherwise the caller's rectangle keeps its old value.
// A null place is allowed.
std::shared_ptr<const host::MovieFrame> GetShowingMovieFrame(host::Rect* place) {
    MovieViewController* controller = GetPresentedMovieController();
    if (controller == nullptr || controller->moviePlayer() == nullptr) return nullptr;
    std::shared_ptr<const host::MovieFrame> frame = controller->moviePlayer()->LastFrame();
    if (frame && place != nullptr)
        *place = host::PlaceMovie(controller->moviePlayer()->Scaling(), frame->width, frame->height);
    return frame;
}

}  // namespace Kavo
