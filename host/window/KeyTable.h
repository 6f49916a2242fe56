#pragma once

#include "host/core/Input.h"

#include <cstdint>
#include <optional>

namespace host {

/// The host's key of an SDL key (an SDL_Keycode); none for a key the host does not report.
std::optional<Key> KeyOfSdl(int32_t sdlKey);

}  // namespace host
