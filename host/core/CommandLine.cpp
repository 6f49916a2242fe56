/*
 * Declares the host's options on a CLI11 parser and fills an `Options` from the arguments. The
 * options are bound by reference, so the `Options` must outlive the parsing.
 */
#include "host/core/CommandLine.h"

#include <CLI/CLI.hpp>

namespace host {

namespace {

/// KEY=VALUE with a key that is not empty; the value may hold further '=' signs.
std::string CheckSetting(const std::string& text) {
    // An empty result means valid to CLI11; any other text is the error shown.
    size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) return "expected KEY=VALUE, got \"" + text + "\"";
    return {};
}

}  // namespace

void AddHostOptions(CLI::App& app, Options& options) {
    app.add_option("--art", options.art, "Art resolution: 1024 or 2048 (default: from the display)")
        ->check(CLI::IsMember({1024, 2048}));
    app.add_flag("--fullscreen", options.fullscreen, "Open the window full screen");
    app.add_flag("--gles1", options.gles1, "Draw with OpenGL ES 1.1 even where 2.0 is available");
    app.add_option("--user-dir", options.userDir, "Keep player files, caches and preferences in DIR");
    app.add_option("--resources", options.resources, "Read the game's content from DIR");
    // Each `--set` takes exactly one value, so an address after it is not swallowed as a second
    // pair; repeated ones are all collected.
    app.add_option_function<std::vector<std::string>>(
           "--set",
           [&options](const std::vector<std::string>& pairs) {
               for (const std::string& pair : pairs) {
                   // The check has already run, so an '=' is there. Splitting at the first one
                   // turns "a=b=c" into "a" and "b=c".
                   size_t equals = pair.find('=');
                   options.settings.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
               }
           },
           "Set a property, KEY=VALUE (repeatable)")
        ->check(CLI::Validator(CheckSetting, "KEY=VALUE"))
        ->type_name("KEY=VALUE")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_flag("--dev-keys", options.devKeys, "Enable the development keys and cheat codes");
}

std::optional<int> ParseCommandLine(int argc, const char* const* argv, Options& options,
                                    const std::string& description) {
    CLI::App app(description);
    AddHostOptions(app, options);
    app.add_option("url", options.url, "An address to open once the game runs");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // A request for help also arrives as a ParseError; `exit` prints the fitting text and
        // returns 0 for help, nonzero for real errors.
        return app.exit(error);
    }
    return std::nullopt;
}

}  // namespace host
