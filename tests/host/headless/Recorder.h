/*
 * Turns the callbacks of a host into plain lists that a test can compare as a whole. Life cycle
 * events, keys, wheel turns and cancelled touches share one list, so their order among each other
 * can be checked. Touches and typed text go into lists of their own. The fuller recorder also
 * creates the view at launch and registers itself for its input, without which no touch or key
 * would reach it.
 */
#pragma once

#include "host/core/Host.h"

#include <string>
#include <vector>

namespace host {

/// Writes down every application event it gets by a short name.
class LifeRecorder : public AppListener {
public:
    std::vector<std::string> events;

    void DidFinishLaunching() override { events.push_back("launch"); }
    void DidBecomeActive() override { events.push_back("active"); }
    void WillResignActive() override { events.push_back("resign"); }
    void DidEnterBackground() override { events.push_back("background"); }
    void WillEnterForeground() override { events.push_back("foreground"); }
    void WillTerminate() override { events.push_back("terminate"); }
    bool OpenUrl(const std::string& url) override {
        events.push_back("url " + url);
        // Tells the host that the address was handled.
        return true;
    }
    void DidReceiveMemoryWarning() override { events.push_back("memory"); }
    void DidRotate(Orientation from, Orientation to) override {
        // Orientations are noted as their enum numbers, so renumbering the enum changes the text
        // that tests expect.
        events.push_back("rotate " + std::to_string(int(from)) + " " + std::to_string(int(to)));
    }
    void DidFailToRegisterForRemoteNotifications(std::string_view error) override {
        events.push_back("push failed: " + std::string(error));
    }
};

/// A stand-in for the application: it makes and shows the view at launch, as the platform layer will, and writes
/// down its events, touches, keys and typed text.
class Recorder : public LifeRecorder, public InputListener {
public:
    // Keeps only a reference, so the host must still be alive when the launch arrives.
    explicit Recorder(Host& host, ViewOptions options = {}) : host_(host), options_(options) {}

    std::vector<Touch> touches;
    // Runs parallel to touches: the kind at an index belongs to the touch at the same index.
    std::vector<std::string> touchKinds;
    std::u32string typed;

    void DidFinishLaunching() override {
        // Noted first, so that launch stands ahead of whatever showing the view brings about.
        LifeRecorder::DidFinishLaunching();
        View& view = host_.CreateView(options_);
        // Set before Show, so that no input can arrive while the view has no listener.
        view.SetInputListener(this);
        view.Show();
    }

    void TouchesBegan(std::span<const Touch> t) override { Add("began", t); }
    void TouchesMoved(std::span<const Touch> t) override { Add("moved", t); }
    void TouchesEnded(std::span<const Touch> t) override { Add("ended", t); }
    // This call carries no touches, so it goes to events, where its place relative to resign can
    // be seen.
    void TouchesCancelled() override { events.push_back("touches cancelled"); }
    void KeyDown(Key key) override { events.push_back("down " + std::to_string(int(key))); }
    void KeyUp(Key key) override { events.push_back("up " + std::to_string(int(key))); }
    void TextTyped(char32_t c) override { typed.push_back(c); }
    void WheelTurned(ViewPoint at, int steps) override {
        // The casts drop fractions, so 468.9 would be noted as 468.
        events.push_back("wheel " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)) + " " +
                         std::to_string(steps));
    }

private:
    // Adds one entry to both lists for each touch, so two fingers reported together give began
    // twice. The touches are copied because a span does not own what it points to.
    void Add(const char* kind, std::span<const Touch> list) {
        for (const Touch& t : list) {
            touches.push_back(t);
            touchKinds.emplace_back(kind);
        }
    }

    Host& host_;
    ViewOptions options_;
};

}  // namespace host
