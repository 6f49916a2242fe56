#pragma once

#include "host/core/Input.h"

#include <cstdint>
#include <optional>

namespace host {

/// The toolkit's code of an SDL key (an SDL_Keycode); none for a key the toolkit has no code for.
std::optional<KeyCode> ToolkitKeyCode(int32_t sdlKey);

}  // namespace host
