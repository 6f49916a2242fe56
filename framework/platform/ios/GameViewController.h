#pragma once

#include <cstdint>
#include <memory>

#include "framework/platform/ios/GameView.h"

namespace host {
class View;
}

namespace Kavo {

class MovieViewController;

/// Owns the game view, keeps the status bar hidden, allows the two landscape orientations only and hands every
/// completed turn of the interface to the application driver, which animates the game's own rotation. While
/// `lockViewOrientation` is set (a system view that must not turn the game is shown) it refuses rotations and
/// records no targets.
class GameViewController {
public:
    GameViewController() = default;
    GameViewController(const GameViewController&) = delete;
    GameViewController& operator=(const GameViewController&) = delete;

    /// Makes the game view over the host's view, with its bounds locked and multiple touch on.
    void loadView(host::View& hostView);
    GameView* view() const { return mView.get(); }

    bool prefersStatusBarHidden() const { return true; }
    bool shouldAutorotateToInterfaceOrientation(int orientation) const;
    void willRotateToInterfaceOrientation(int orientation);
    void didRotateFromInterfaceOrientation(int fromOrientation);
    bool shouldAutorotate() const;
    int supportedInterfaceOrientations() const;
    bool lockViewOrientation() const { return mLockViewOrientation; }
    void setLockViewOrientation(bool locked) { mLockViewOrientation = locked; }
    int toOrientation() const { return mToOrientation; }

    /// A full-screen movie over the game; presenting another dismisses the one there is first.
    void presentMoviePlayerViewControllerAnimated(std::shared_ptr<MovieViewController> controller);
    /// The presented movie's controller leaves the screen: it hears `viewWillDisappear`, then `viewDidDisappear`.
    void dismissMoviePlayerViewControllerAnimated();
    MovieViewController* presentedMovieController() const { return mPresentedMovie.get(); }

private:
    std::shared_ptr<MovieViewController> mPresentedMovie;
    std::unique_ptr<GameView> mView;
    bool mLockViewOrientation = false;
    int mToOrientation = 0;  // the interface orientation of the turn announced last
};

// Bridges from the view controller and the delegate into the framework. The application is the global one and its
// driver the application's; each answers as without an application when there is none.

/// Starts the driver's animated turn from one orientation to the other.
void RotateInterface(int fromOrientation, int toOrientation);
bool ShouldAutorotate();
/// The driver's mask of allowed orientations (landscape left and right); 0 without a driver.
int SupportedInterfaceOrientations();
/// False without an application and while the native text field is shown, so the keyboard never turns; otherwise
/// whether the application allows the orientation.
bool ShouldAutorotateTo(int orientation);
/// The native text field's reports, passed to the text-field bridge; the replacement is zero-terminated UTF-16.
void TextFieldDidEndEditing();
bool TextFieldShouldChangeCharacters(int32_t location, int32_t length, const char16_t* replacement);
bool TextFieldShouldClear();

/// A keyboard frame as the platform's notices carry it, in view points.
struct KeyboardFrame {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};
/// The keyboard's notices, with the frame truncated to whole points, for the application.
void KeyboardWillShow(const KeyboardFrame& frame);
void KeyboardDidShow(const KeyboardFrame& frame);
void KeyboardWillHide(const KeyboardFrame& frame);
void KeyboardDidHide(const KeyboardFrame& frame);

/// Switch the game view's multiple touch on and off (the board and the level intro ask).
void EnableMultiTouch();
void DisableMultiTouch();

}  // namespace Kavo
