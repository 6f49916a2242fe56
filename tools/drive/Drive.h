#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/modes/autoplay/AutoPlayer.h"
#include "tools/drive/DriveScript.h"

namespace host {
class HeadlessHost;
}
class FenkApp;

namespace drive {

/// One key of the `state` line: its name and its JSON value, read from the application. The base keys come first
/// in a fixed order; the board and its objects add "sun", "wave", "coins", "plants", "zombies" and "tutorial", in
/// that order, to `StateContributors` as their rooms arrive.
struct StateKey {
    const char* name;
    std::function<std::string(FenkApp& app)> value;
};
std::vector<StateKey>& StateContributors();

/// The `state` line of the application as it stands.
std::string StateLine(FenkApp& app);

/// Where the commands come from: a script checked whole, or standard input read a line at a time.
class CommandSource {
public:
    virtual ~CommandSource() = default;
    /// The next command; none at the end. A bad line throws `ScriptError`.
    virtual std::optional<Command> Next() = 0;
};

/// The commands of a script checked whole, in their order.
class ScriptCommands : public CommandSource {
public:
    explicit ScriptCommands(std::vector<Command> commands) : mCommands(std::move(commands)) {}
    std::optional<Command> Next() override {
        if (mNext >= mCommands.size()) return std::nullopt;
        return mCommands[mNext++];
    }

private:
    std::vector<Command> mCommands;
    size_t mNext = 0;
};

/// Runs commands against the real application on a headless host, from the host's own loop: each command is
/// carried out when the one before has finished, a `wait` after as many update steps as it counts.
class Driver {
public:
    Driver(host::HeadlessHost& host, std::string scriptName, CommandSource& source, std::ostream& out);
    /// Schedules the first command; the host's run then carries them all out.
    void Begin();
    /// 0 once the script ran to its end or quit, 1 after a command failed, 2 after a bad line of standard input.
    int GetExitCode() const { return mExitCode; }

private:
    void Poll();
    void Reschedule(uint64_t delayMs);
    /// Carries out one command; false when it leaves something to wait for.
    bool Execute(const Command& command);
    void UsePlayer(FenkApp& app, const Command& command);
    void Fail(int line, const std::string& reason, int exitCode);
    uint64_t NowMs() const;
    FenkApp* App() const;

    host::HeadlessHost& mHost;
    std::string mScriptName;
    CommandSource& mSource;
    std::ostream& mOut;
    int mExitCode = 0;
    bool mFinished = false;
    // What the command in progress waits for.
    std::optional<int> mUpdateTarget;
    std::optional<uint64_t> mTimeTarget;
    std::optional<Command> mStarting;
    // The automatic player while `autoplay` runs, and the update it started on.
    std::optional<AutoPlayer> mAutoPlayer;
    int mAutoplayLine = 0;
    int mAutoplayStart = 0;
    int mAutoplayLastTick = 0;
    /// One update of the automatic player; false while it plays on.
    bool StepAutoplay(FenkApp& app);
    void Touch(const AutoTouch& touch);
};

}  // namespace drive
