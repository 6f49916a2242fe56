// fenk-drive: runs the game without a window from a script, one command a line, and prints what `state` asks.

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "framework/platform/ios/entry/PlatformMain.h"
#include "game/app/FenkApp.h"
#include "host/core/CommandLine.h"
#include "host/headless/HeadlessHost.h"
#include "tools/drive/Drive.h"

namespace {

// Parses standard input one line at a time, when the next command is asked for. A bad line
// therefore throws out of `Next`, not up front as in a script file.
class InputCommands : public drive::CommandSource {
public:
    std::optional<drive::Command> Next() override {
        std::string line;
        while (std::getline(std::cin, line)) {
            // `mLine` rises for skipped lines too, so errors name the true input line.
            if (std::optional<drive::Command> command = drive::ParseLine(line, ++mLine)) return command;
        }
        return std::nullopt;
    }

private:
    int mLine = 0;
};

}  // namespace

// Exit codes: 2 for a script that can't be read or parsed, otherwise the driver's code when it
// isn't 0, otherwise the run's.
int main(int argc, char** argv) {
    CLI::App cli{"Runs the game without a window from a script (- reads standard input)."};
    host::Options options;
    host::AddHostOptions(cli, options);
    std::string script;
    cli.add_option("SCRIPT", script, "the script, or - for standard input")->required();
    // This macro returns from main itself on bad options or a request for help.
    CLI11_PARSE(cli, argc, argv);

    std::unique_ptr<drive::CommandSource> source;
    const std::string name = script == "-" ? "-" : script;
    if (script == "-") {
        source = std::make_unique<InputCommands>();
    } else {
        std::ifstream file(script, std::ios::binary);
        if (!file) {
            std::cerr << script << ": cannot be read\n";
            return 2;
        }
        std::stringstream text;
        text << file.rdbuf();
        try {
            // The whole file is parsed before the host exists, so a bad line stops the tool before
            // the game starts, with a message such as "demo.txt:3: unknown command jump".
            source = std::make_unique<drive::ScriptCommands>(drive::ParseScript(text.str()));
        } catch (const drive::ScriptError& error) {
            std::cerr << script << ":" << error.line << ": " << error.reason << "\n";
            return 2;
        }
    }

    host::HeadlessHost host(options, host::ProcessEnvironment, host::HeadlessGraphics::Surfaceless);
    drive::Driver driver(host, name, *source, std::cout);
    driver.Begin();
    const int runCode = Kavo::RunApplication(host, [] {
        auto app = std::make_unique<FenkApp>();
        // The global is a plain pointer; ownership goes to the caller with the returned
        // unique_ptr.
        gFenkApp = app.get();
        return app;
    });
    if (driver.GetExitCode() != 0) return driver.GetExitCode();
    return runCode;
}
