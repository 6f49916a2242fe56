#pragma once

#include "framework/widgets/KeyCode.h"
#include "host/core/Input.h"

namespace Kavo {

/// The toolkit's code of a key the host reports: the one table between the host's names and the toolkit's numbers.
KeyCode ToolkitKeyCode(host::Key key);

}  // namespace Kavo
