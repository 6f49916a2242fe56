#pragma once

#include "host/core/Geometry.h"
#include "host/core/Input.h"
#include "host/core/LifeCycle.h"
#include "host/core/Reachability.h"

#include <functional>
#include <string>
#include <variant>

/// What a headless run's script can make happen. Touches are in points of the 1024x768 picture; fingers are
/// numbered by the script.
namespace host::script {

struct TouchDown {
    int finger = 0;
    PicturePoint at;
};
struct TouchMove {
    int finger = 0;
    PicturePoint at;
};
struct TouchUp {
    int finger = 0;
    PicturePoint at;
};
struct CancelTouches {};
struct Key {
    host::Key code = host::Key::Enter;
    bool down = true;
};
/// Wheel steps with the pointer over a point; positive turned away from the player.
struct Wheel {
    PicturePoint at;
    int steps = 1;
};
/// Typed text as UTF-8, invalid bytes dropped: each code point arrives on its own, or, while the view's text
/// field is active, the whole text is one edit of the field, as an input method's commit.
struct Text {
    std::string utf8;
};
/// Ctrl+V with this text on the clipboard: one edit of the active text field; nothing otherwise.
struct Paste {
    std::string utf8;
};
struct FocusLost {};
struct FocusGained {};
struct Minimise {};
struct Restore {};
struct Close {};
struct MemoryWarning {};
struct OpenUrl {
    std::string url;
};
struct OtherAudio {
    bool playing = true;
};
/// The platform turned the interface; the status bar follows and the application is told.
struct Rotate {
    Orientation from = Orientation::LandscapeRight;
    Orientation to = Orientation::LandscapeLeft;
};
/// The back end's next network report.
struct Reachability {
    NetworkReach reach = NetworkReach::Direct;
};
/// The push service hands the device its token (raw bytes).
struct DeviceToken {
    std::string bytes;
};
/// A remote notification arrives, its user info as JSON text.
struct RemoteNotification {
    std::string userInfoJson;
};
/// Any work of the test's own, on the loop's thread.
struct Call {
    std::function<void()> run;
};

using Event = std::variant<TouchDown, TouchMove, TouchUp, CancelTouches, Key, Wheel, Text, Paste, FocusLost,
                           FocusGained, Minimise, Restore, Close, MemoryWarning, OpenUrl, OtherAudio, Rotate,
                           Reachability, DeviceToken, RemoteNotification, Call>;

}  // namespace host::script
