#pragma once

#include <filesystem>

#include "tests/game/support/RunningGame.h"

// The dialogs' runs of the real application: a fresh user folder, and (unless asked otherwise) a player named Ann.

namespace fs = std::filesystem;

class DialogsRun : public RunningGame<FenkApp> {};
